/*
 * Assembles the property dialog: a tab widget whose tabs and their order come from GateProperties,
 * each built from a logic object and its widget, plus OK and Cancel. Logic objects that are
 * GatewayPages go into m_pages and share one TickDriver, which ticks them all, takes the fewest
 * quiet ticks any page reports and skips that many on each. A page's scheduleChanging signal wakes
 * the driver. OK saves the software settings first when that tab exists. Destruction removes the
 * driver, then the tabs, then the pages.
 */
#include "cgateproperties.h"

#include "cdalicmddebug.h"
#include "controlpassword.h"
#include "crosscontrol.h"
#include "ctimecontrolsetting.h"
#include "firelinkage.h"
#include "ccrosscontrolsetting.h"
#include "cfirelinkage.h"
#include "cr485portsetting.h"
#include "csettingcontrolpassword.h"
#include "gateproperties.h"
#include "rs485portsetting.h"
#include "tickdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    // QT_TRANSLATE_NOOP only marks a string for extraction; the lookup in the CGateProperties
    // context happens here, at run time.
    return QCoreApplication::translate("CGateProperties", text);
}
}  // namespace

CGateProperties::CGateProperties(DeviceContext &context, int gateway, const QString &itemText,
                                 SoftwareSettingsPage::Apply apply, QWidget *parent)
    : QDialog(parent), m_logic(std::make_unique<GateProperties>(context, gateway, itemText)), m_tabs(new QTabWidget(this))
{
    setModal(true);
    setWindowTitle(m_logic->title());
    m_tabs->setObjectName(QStringLiteral("pages"));
    // Every tab stays in sight: the window grows to its tabs instead of scrolling them.
    m_tabs->setUsesScrollButtons(false);
    // One driver for the pages' 200 ms steps; it sleeps while none is pending.
    m_driver = new TickDriver(GatewayPage::kTickMs,
                              {[this] { for (GatewayPage *p : m_pages) p->tick(); },
                               [this] {
                                   // The smallest count over all pages is returned: pages quiet
                                   // for 3 and 1 ticks give 1, and with no pages registered
                                   // INT_MAX comes back.
                                   int quiet = INT_MAX;
                                   for (GatewayPage *p : m_pages)
                                       quiet = std::min(quiet, p->quietTicks());
                                   return quiet;
                               },
                               [this](int n) { for (GatewayPage *p : m_pages) p->skipTicks(n); }},
                              this);
    using Tab = GateProperties::Tab;
    for (Tab tab : m_logic->tabs()) {
        QWidget *widget = nullptr;
        // widget stays null for any Tab value without a case, and such a value adds no tab.
        switch (tab) {
        case Tab::General: widget = generalPage(); break;
        case Tab::Settings:
            // The settings logic exists only when a Settings tab is listed, which is why accept
            // checks m_settings for null.
            m_settings = std::make_unique<SoftwareSettingsPage>(context, std::move(apply));
            widget = settingsWidget();
            break;
        case Tab::CrossControl:
            // The driver is created above this loop because addPage connects each page to it; the
            // logic is parented to the dialog and its widget to the tab widget.
            addPage(m_cross = new CrossControl(context, gateway, this));
            widget = new CCrossControlSetting(*m_cross, m_tabs);
            break;
        case Tab::Linkage:
            addPage(m_linkage = new FireLinkage(context, gateway, this));
            widget = new CFireLinkage(*m_linkage, m_tabs);
            break;
        case Tab::Rs485:
            addPage(m_rs485 = new Rs485PortSetting(context, gateway, this));
            widget = new CR485PortSetting(*m_rs485, m_tabs);
            break;
        // The command debugger and the time control page are widgets built from the context alone
        // and are never registered with the driver, so they get no ticks.
        case Tab::CmdDebug: widget = m_debug = new CDaliCmdDebug(context, gateway, m_tabs); break;
        case Tab::ControlPassword:
            addPage(m_password = new ControlPassword(context, gateway, this));
            widget = new CSettingControlPassword(*m_password, m_tabs);
            break;
        case Tab::TimeControl: widget = m_timeControl = new CTimeControlSetting(context, gateway, m_tabs); break;
        }
        if (widget)
            m_tabs->addTab(widget, GateProperties::tabText(tab));
    }
    m_driver->start();
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CGateProperties", "OK")), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CGateProperties", "Cancel")), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

// The pages go before the logic that disabled the status poll.
CGateProperties::~CGateProperties()
{
    // The driver goes first, so its callbacks cannot walk pages that are being deleted. The tabs
    // and their widgets, which hold references to the pages, go next. Only then are the pages
    // deleted, by hand, although the dialog is their parent.
    delete m_driver;
    m_driver = nullptr;
    delete m_tabs;
    qDeleteAll(m_pages);
    m_pages.clear();
}

void CGateProperties::addPage(GatewayPage *page)
{
    m_pages.append(page);
    connect(page, &GatewayPage::scheduleChanging, m_driver, &TickDriver::wake);
}

QWidget *CGateProperties::generalPage()
{
    auto *page = new QWidget(m_tabs);
    auto *grid = new QGridLayout(page);
    int row = 0;
    for (const QStringList &line : m_logic->generalLines()) {
        // Each line gives a caption in column 0 and a value in column 1, named count0, count1 and
        // so on by row; a missing entry becomes an empty label.
        grid->addWidget(new QLabel(line.value(0), page), row, 0);
        auto *count = new QLabel(line.value(1), page);
        count->setObjectName(QStringLiteral("count%1").arg(row));
        grid->addWidget(count, row, 1);
        ++row;
    }
    // The stretch row under the last line and the empty stretch column 2 keep the grid packed into
    // the top-left corner.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget *CGateProperties::settingsWidget()
{
    SoftwareSettingsPage &s = *m_settings;
    auto *page = new QWidget(m_tabs);
    auto *check = new QCheckBox(translated(QT_TRANSLATE_NOOP("CGateProperties", "Use status checking function")), page);
    check->setObjectName(QStringLiteral("statusChecking"));
    check->setChecked(s.statusChecking());
    // Every control writes into the settings object as soon as it changes; the lambdas hold s by
    // reference, which stays valid because m_settings outlives these widgets.
    connect(check, &QCheckBox::clicked, page, [&s](bool on) { s.setStatusChecking(on); });
    auto *timeout = new QComboBox(page);
    timeout->setObjectName(QStringLiteral("comTimeout"));
    timeout->addItems(SoftwareSettingsPage::timeoutTexts());
    timeout->setCurrentIndex(s.timeoutIndex());
    connect(timeout, &QComboBox::currentIndexChanged, page, [&s](int i) { s.setTimeoutIndex(i); });
    // field binds a line edit to a QString of the settings: each text change overwrites that
    // string, so the settings hold raw typed text until accept calls save.
    auto field = [page](const char *name, const QString &text, QString &target) {
        auto *edit = new QLineEdit(text, page);
        edit->setObjectName(QLatin1String(name));
        QObject::connect(edit, &QLineEdit::textChanged, page, [&target](const QString &t) { target = t; });
        return edit;
    };
    auto withUnit = [page](QWidget *w, const QString &unit) {
        auto *row = new QHBoxLayout;
        row->addWidget(w);
        row->addWidget(new QLabel(unit, page));
        return row;
    };
    auto *form = new QFormLayout;
    form->addRow(check);
    form->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Communication wait timeout")), withUnit(timeout, QStringLiteral("S")));
    form->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Current query interval")),
                 withUnit(field("currentInterval", s.currentInterval, s.currentInterval), translated(QT_TRANSLATE_NOOP("CGateProperties", "S(1~300)"))));
    form->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Global query interval")),
                 withUnit(field("globalInterval", s.globalInterval, s.globalInterval), translated(QT_TRANSLATE_NOOP("CGateProperties", "M(1~60)"))));
    form->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Output log file is saved in days")),
                 field("logDays", s.logDays, s.logDays));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

void CGateProperties::accept()
{
    // A failed save keeps the dialog open with its input; without a settings tab the dialog closes
    // at once.
    if (m_settings && !m_settings->save())
        return;
    QDialog::accept();
}

}  // namespace lumaro
