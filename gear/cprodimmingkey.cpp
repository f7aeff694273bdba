/*
 * Builds the key page widgets and keeps them in step with a ProDimmingKey that holds all the
 * state. Each user choice goes straight to the logic. The logic's changed signal makes showState
 * refill every list and field from it. Its scheduleChanging signal wakes the TickDriver, which
 * runs the logic's tick, asks how many quiet ticks follow and skips them. The limit fields
 * exchange text for mirek, with an empty or unparsable text standing for kEmpty.
 */
#include "cprodimmingkey.h"

#include "devicecontext.h"
#include "pagelayout.h"
#include "prodimmingkey.h"
#include "tckelvintomirek.h"
#include "tickdriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CProDimmingKey", text);
}

QComboBox *newList(QWidget *parent, const char *name)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setMaxVisibleItems(20);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

// kEmpty shows as an empty field; every other value shows as its number.
QString mirekText(int mirek)
{
    return mirek == ProDimmingKey::kEmpty ? QString() : QString::number(mirek);
}

int mirekOf(const QString &text)
{
    bool ok = false;
    const int mirek = text.toInt(&ok);
    // An empty or non-numeric text gives kEmpty, so clearing a field clears the limit.
    return ok ? mirek : int(ProDimmingKey::kEmpty);
}
}  // namespace

// m_logic is declared, and so built, before m_driver; the driver's callbacks reach the logic only
// through this.
CProDimmingKey::CProDimmingKey(DeviceContext &context, const CurrentTarget &target, QWidget *parent)
    : QWidget(parent),
      m_context(context),
      m_logic(new ProDimmingKey(context, target, this)),
      m_driver(new TickDriver(ProDimmingKey::kTickMs,
                              {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                               [this](int n) { m_logic->skipTicks(n); }},
                              this)),
      m_targetKind(newList(this, "targetKind")),
      m_targetNumber(newList(this, "targetNumber")),
      m_short(newList(this, "shortAction")),
      m_long(newList(this, "longAction")),
      m_onPercent(newList(this, "onPercent")),
      m_report(newList(this, "report")),
      m_coolest(new QLineEdit(this)),
      m_warmest(new QLineEdit(this)),
      m_coolestButton(new QToolButton(this)),
      m_warmestButton(new QToolButton(this)),
      m_key(newList(this, "key")),
      m_information(new QLineEdit(this)),
      m_query(new QToolButton(this)),
      m_read(new QPushButton(translated(QT_TRANSLATE_NOOP("CProDimmingKey", "Read")), this)),
      m_save(new QPushButton(translated(QT_TRANSLATE_NOOP("CProDimmingKey", "Save")), this))
{
    setObjectName(QStringLiteral("keyPage"));
    m_coolest->setObjectName(QStringLiteral("tcCoolest"));
    m_warmest->setObjectName(QStringLiteral("tcWarmest"));
    m_coolestButton->setObjectName(QStringLiteral("tcCoolestButton"));
    m_warmestButton->setObjectName(QStringLiteral("tcWarmestButton"));
    m_information->setObjectName(QStringLiteral("keyInformation"));
    m_query->setObjectName(QStringLiteral("queryButton"));
    m_read->setObjectName(QStringLiteral("readButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_information->setReadOnly(true);
    // The field is wide enough for the sample text plus 16 pixels.
    m_information->setMinimumWidth(m_information->fontMetrics().horizontalAdvance(QStringLiteral("LcdDimmingPanel; Key total = 16 ")) + 16);
    for (QLineEdit *edit : {m_coolest, m_warmest})
        edit->setValidator(new QIntValidator(0, ProDimmingKey::kHighestMirek, edit));
    m_coolestButton->setText(QStringLiteral("..."));
    m_warmestButton->setText(QStringLiteral("..."));
    m_query->setText(QStringLiteral("?"));

    auto *grid = new QGridLayout;
    grid->addWidget(m_key, 0, 0);
    grid->addWidget(m_information, 0, 1, 1, 2);
    grid->addWidget(m_query, 0, 3);
    int row = 1;
    // A field with nothing beside it spans columns 1 to 3. Otherwise it takes column 1 and the
    // widget beside it takes column 2. The target number list alone also spans column 3, lining up
    // with the query button in row 0.
    auto addRow = [&](const char *label, QWidget *field, QWidget *beside = nullptr) {
        grid->addWidget(new QLabel(translated(label), this), row, 0);
        grid->addWidget(field, row, 1, 1, beside ? 1 : 3);
        if (beside)
            grid->addWidget(beside, row, 2, 1, beside == m_targetNumber ? 2 : 1);
        ++row;
    };
    addRow(QT_TRANSLATE_NOOP("CProDimmingKey", "Targer"), m_targetKind, m_targetNumber);
    addRow(QT_TRANSLATE_NOOP("CProDimmingKey", "Short"), m_short);
    addRow(QT_TRANSLATE_NOOP("CProDimmingKey", "Long"), m_long);
    addRow(QT_TRANSLATE_NOOP("CProDimmingKey", "OnPercent"), m_onPercent);
    addRow(QT_TRANSLATE_NOOP("CProDimmingKey", "Report"), m_report);
    addRow(QT_TRANSLATE_NOOP("CProDimmingKey", "TcCoolest"), m_coolest, m_coolestButton);
    addRow(QT_TRANSLATE_NOOP("CProDimmingKey", "TcWarmest"), m_warmest, m_warmestButton);
    grid->setColumnStretch(1, 1);
    arrangePropertyPage(this, grid, m_read, m_save);

    connect(m_targetKind, &QComboBox::activated, m_logic, &ProDimmingKey::chooseTargetKind);
    connect(m_targetNumber, &QComboBox::activated, m_logic, &ProDimmingKey::chooseTargetNumber);
    connect(m_short, &QComboBox::activated, m_logic, &ProDimmingKey::chooseShort);
    connect(m_long, &QComboBox::activated, m_logic, &ProDimmingKey::chooseLong);
    connect(m_onPercent, &QComboBox::activated, m_logic, &ProDimmingKey::chooseOnPercent);
    connect(m_report, &QComboBox::activated, m_logic, &ProDimmingKey::chooseReport);
    connect(m_key, &QComboBox::activated, m_logic, &ProDimmingKey::chooseKey);
    // textEdited fires only on typing, not on setText, so showState rewriting a field does not
    // feed back into the logic.
    connect(m_coolest, &QLineEdit::textEdited, this, [this](const QString &text) { m_logic->setTcCoolest(mirekOf(text)); });
    connect(m_warmest, &QLineEdit::textEdited, this, [this](const QString &text) { m_logic->setTcWarmest(mirekOf(text)); });
    connect(m_coolestButton, &QToolButton::clicked, this, &CProDimmingKey::editCoolest);
    connect(m_warmestButton, &QToolButton::clicked, this, &CProDimmingKey::editWarmest);
    connect(m_query, &QToolButton::clicked, m_logic, &ProDimmingKey::queryInformation);
    connect(m_read, &QPushButton::clicked, m_logic, &ProDimmingKey::read);
    connect(m_save, &QPushButton::clicked, m_logic, &ProDimmingKey::save);
    connect(m_logic, &ProDimmingKey::changed, this, &CProDimmingKey::showState);
    connect(m_logic, &ProDimmingKey::scheduleChanging, m_driver, &TickDriver::wake);
    // The default opener runs the real dialog; setMirekOpener replaces it.
    m_opener = [this](int mirek) { return openMirekDialog(mirek); };
    // The driver is started and the page is filled before the logic opens, so whatever open
    // schedules or changes reaches both.
    m_driver->start();
    showState();
    m_logic->open();
}

CProDimmingKey::~CProDimmingKey()
{
    // Stopped here, before the child objects are deleted, so no tick reaches the logic while the
    // page is torn down.
    m_driver->stop();
}

void CProDimmingKey::fill(QComboBox *list, const QStringList &entries, int selection)
{
    // Signals are blocked so that rebuilding or reselecting a list does not report index changes.
    const QSignalBlocker blocker(list);
    bool same = list->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = list->itemText(i) == entries[i];
    // The items are rebuilt only when a text differs, so an unchanged list is not cleared on every
    // change.
    if (!same) {
        list->clear();
        list->addItems(entries);
    }
    list->setCurrentIndex(selection);
}

void CProDimmingKey::showState()
{
    fill(m_targetKind, ProDimmingKey::targetKindTexts(), m_logic->targetKind());
    fill(m_targetNumber, m_logic->targetNumberTexts(), m_logic->targetNumber());
    fill(m_short, m_logic->shortActionTexts(), m_logic->shortAction());
    fill(m_long, m_logic->longActionTexts(), m_logic->longAction());
    fill(m_onPercent, ProDimmingKey::onPercentTexts(), m_logic->onPercent());
    fill(m_report, ProDimmingKey::reportTexts(), m_logic->report());
    fill(m_key, m_logic->keyTexts(), m_logic->key());
    // The on-percent list stays in place but is greyed out whenever the logic disables it.
    m_onPercent->setEnabled(m_logic->isOnPercentEnabled());
    // Only the fields the user did not just type in are rewritten, so the cursor stays put.
    if (mirekOf(m_coolest->text()) != m_logic->tcCoolest() || m_logic->tcCoolest() == ProDimmingKey::kEmpty)
        m_coolest->setText(mirekText(m_logic->tcCoolest()));
    // A field is rewritten when its parsed text differs from the logic's limit, or when the limit
    // is kEmpty. If the logic holds 250, a typed "0250" parses to 250 and stays as the user typed
    // it.
    if (mirekOf(m_warmest->text()) != m_logic->tcWarmest() || m_logic->tcWarmest() == ProDimmingKey::kEmpty)
        m_warmest->setText(mirekText(m_logic->tcWarmest()));
    m_information->setText(m_logic->informationText());
    // Read, Save and the query button are enabled and disabled together.
    const bool enabled = m_logic->isExchangeEnabled();
    m_read->setEnabled(enabled);
    m_save->setEnabled(enabled);
    m_query->setEnabled(enabled);
}

void CProDimmingKey::editCoolest()
{
    // An empty limit opens the dialog at 0; a cancelled dialog leaves the limit unchanged.
    if (const auto mirek = m_opener(m_logic->tcCoolest() == ProDimmingKey::kEmpty ? 0 : m_logic->tcCoolest()))
        m_logic->setTcCoolest(*mirek);
}

void CProDimmingKey::editWarmest()
{
    if (const auto mirek = m_opener(m_logic->tcWarmest() == ProDimmingKey::kEmpty ? 0 : m_logic->tcWarmest()))
        m_logic->setTcWarmest(*mirek);
}

std::optional<int> CProDimmingKey::openMirekDialog(int mirek)
{
    // The dialog takes a 16-bit value, so the mirek is cast to uint16_t.
    TcKelvinToMirek dialog(uint16_t(mirek), m_context.prompter, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.mirek();
}

}  // namespace lumaro
