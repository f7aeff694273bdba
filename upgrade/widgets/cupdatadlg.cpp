/*
 * Builds the firmware upgrade window around a FirmwareUpgrade it owns. The lists, the file field
 * and the buttons feed the logic's setters and update(), and the logic's changed() signal redraws
 * the whole window through showState(). The constructor creates a TickDriver on the logic's
 * tick(), quietTicks() and skipTicks(); showState() starts it when a run begins and stops it when
 * the run ends, and scheduleChanging() wakes it. Closing the window stops any run, through done()
 * and through the destructor.
 */
#include "cupdatadlg.h"

#include "devicecontext.h"
#include "tickdriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CUpdataDlg", text);
}

// Room for a long path in the file field, in average characters.
constexpr int kFileChars = 36;
}  // namespace

CUpdataDlg::CUpdataDlg(DeviceContext &context, QWidget *parent)
    : QDialog(parent),
      m_logic(new FirmwareUpgrade(context.link, context.log, context.prompter, context.settings, context.poll, this)),
      m_gateway(new QComboBox(this)),
      m_model(new QComboBox(this)),
      m_file(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("..."), this)),
      m_progress(new QProgressBar(this)),
      m_status(new QLabel(this)),
      m_percent(new QLabel(this)),
      m_update(new QPushButton(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Update")), this)),
      m_cancel(new QPushButton(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Cancel")), this))
{
    setObjectName(QStringLiteral("updataDlg"));
    setWindowTitle(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Update firmware")));
    // The driver calls back through lambdas that capture this, so it must not outlive the window;
    // the destructor deletes it explicitly.
    m_driver = new TickDriver(FirmwareUpgrade::kTickMs,
                              {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                               [this](int n) { m_logic->skipTicks(n); }},
                              this);
    // Lets the driver recompute its schedule when the logic changes it outside a tick.
    connect(m_logic, &FirmwareUpgrade::scheduleChanging, m_driver, &TickDriver::wake);

    m_gateway->setObjectName(QStringLiteral("gatewayList"));
    for (int g = 1; g <= FirmwareUpgrade::kGateways; ++g)
        m_gateway->addItem(FirmwareUpgrade::gatewayText(g), g);
    // Gateway 1 is the first item, so the index is the address minus one.
    m_gateway->setCurrentIndex(m_logic->gateway() - 1);
    m_model->setObjectName(QStringLiteral("modelList"));
    for (int i = 0; i < int(FirmwareUpgrade::kModels.size()); ++i)
        m_model->addItem(FirmwareUpgrade::modelText(i));
    // The initial selections are made before the connections below exist, so they do not call back
    // into the logic.
    m_model->setCurrentIndex(m_logic->modelIndex());
    m_file->setObjectName(QStringLiteral("fileName"));
    // Read-only, so the file reaches the logic only through the picker and setFile().
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(m_file->fontMetrics().averageCharWidth() * kFileChars);
    m_browse->setObjectName(QStringLiteral("browseButton"));
    m_progress->setObjectName(QStringLiteral("progress"));
    // The bar runs from 0 to 120, not 100; the percentage is shown separately in m_percent.
    m_progress->setRange(0, FirmwareUpgrade::kProgressMax);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_status->setObjectName(QStringLiteral("statusText"));
    m_percent->setObjectName(QStringLiteral("percentText"));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_update->setObjectName(QStringLiteral("updateButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_update->setDefault(true);

    // The status and the percentage keep one size through the run: wide enough for the longest
    // of the texts they show, in the language of this run.
    int statusWidth = 0;
    // Measures each translated status text so that the label's width does not change as the texts
    // change during a run.
    for (const char *text : {QT_TRANSLATE_NOOP("CUpdataDlg", "Ready to upgrade..."),
                             QT_TRANSLATE_NOOP("CUpdataDlg", " Upgrading, please wait..."),
                             QT_TRANSLATE_NOOP("CUpdataDlg", "Checking..."), QT_TRANSLATE_NOOP("CUpdataDlg", "Reset..."),
                             QT_TRANSLATE_NOOP("CUpdataDlg", "Device is self check, please wait..."),
                             QT_TRANSLATE_NOOP("CUpdataDlg", "Upgrade is complete!"),
                             QT_TRANSLATE_NOOP("CUpdataDlg", "Device is not responding, timeout!"),
                             QT_TRANSLATE_NOOP("CUpdataDlg", "The upgrade file does not match the device!")})
        statusWidth = std::max(statusWidth, m_status->fontMetrics().horizontalAdvance(translated(text)));
    m_status->setMinimumWidth(statusWidth);
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")));

    auto *fields = new QGridLayout;
    auto label = [this](const char *text, QWidget *buddy) {
        auto *l = new QLabel(translated(text), this);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label(QT_TRANSLATE_NOOP("CUpdataDlg", "Gateway ID:"), m_gateway), 0, 0);
    fields->addWidget(m_gateway, 0, 1);
    fields->addWidget(label(QT_TRANSLATE_NOOP("CUpdataDlg", "Model:"), m_model), 1, 0);
    fields->addWidget(m_model, 1, 1);
    fields->addWidget(label(QT_TRANSLATE_NOOP("CUpdataDlg", "File:"), m_file), 2, 0);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    fields->addLayout(fileRow, 2, 1);
    fields->setColumnStretch(1, 1);

    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_percent);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(layout->spacing());
    layout->addLayout(progressRow);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    // The window can never be shrunk below what its contents need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_gateway, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_logic->setGateway(m_gateway->itemData(index).toInt()); });
    connect(m_model, &QComboBox::currentIndexChanged, m_logic, &FirmwareUpgrade::setModelIndex);
    connect(m_browse, &QPushButton::clicked, this, &CUpdataDlg::chooseFile);
    // The bool that update() returns is dropped here; the window learns the state only through
    // changed().
    connect(m_update, &QPushButton::clicked, m_logic, &FirmwareUpgrade::update);
    // reject() goes through done(), so Cancel also stops a run.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_logic, &FirmwareUpgrade::changed, this, &CUpdataDlg::showState);
    showState();
}

CUpdataDlg::~CUpdataDlg()
{
    // The run is stopped before the driver goes; the child widgets, m_logic included, are
    // destroyed only after this body.
    m_logic->stop();
    delete m_driver;
    m_driver = nullptr;
}

void CUpdataDlg::done(int result)
{
    // Closing the window ends the run at once; an answer still on its way is dropped.
    m_logic->stop();
    QDialog::done(result);
}

void CUpdataDlg::chooseFile()
{
    // The picker opens in the folder of the last file; an empty start leaves the choice to the
    // dialog.
    const QString start = m_logic->file().isEmpty() ? QString() : QFileInfo(m_logic->file()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, QString(), start,
                                                      translated(QT_TRANSLATE_NOOP("CUpdataDlg", "All Files(*.upda)")));
    // Cancelling the picker keeps the file chosen before.
    if (path.isEmpty())
        return;
    m_logic->setFile(path);
}

void CUpdataDlg::showState()
{
    // While a run is going on, every choice and the Update button are locked.
    const bool idle = m_logic->canUpdate();
    m_update->setEnabled(idle);
    m_gateway->setEnabled(idle);
    m_model->setEnabled(idle);
    m_browse->setEnabled(idle);
    m_file->setText(QDir::toNativeSeparators(m_logic->file()));
    m_status->setText(m_logic->statusText());
    m_percent->setText(m_logic->percentText());
    // The clamp keeps the bar inside its range whatever progress() reports.
    m_progress->setValue(std::clamp(m_logic->progress(), 0, FirmwareUpgrade::kProgressMax));
    // Started once per run: its rhythm carries the waits from one step to the next.
    if (!m_logic->isRunning())
        m_driver->stop();
    else if (!m_driver->isActive())
        m_driver->start();
}

}  // namespace lumaro
