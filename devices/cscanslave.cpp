/*
 * Dialog that scans the slave gear of one gateway: the constructor builds the widgets and wires
 * them to the ScanSlave object m_logic, which holds all state and decides what may be used. User
 * actions go to m_logic; its changed() signal brings everything back through showState(), and the
 * ScanResults signals fill the result table row by row through showRow(). A precise QTimer calls
 * m_logic.tick() only while the logic reports needsTicks(), and syncTimer() starts or stops it
 * after each refresh and each tick. However the dialog closes, done() closes the logic and stops
 * the timer.
 */
#include "cscanslave.h"

#include "caddid.h"
#include "devicecontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace lumaro {

namespace {

// Looks the text up in the "CScanSlave" context, the same context the QT_TRANSLATE_NOOP marks
// below use, so the marked strings and their lookups match.
QString translated(const char *source)
{
    return QCoreApplication::translate("CScanSlave", source);
}

// The red of a doubtful cell.
const QColor kMarked(255, 0, 0);
constexpr int kListMinimumHeight = 220;
// Serves both as the label's minimum width and as the width at which every description's wrapped
// height is measured.
constexpr int kDescriptionWidth = 300;

struct ColumnInfo {
    const char *title;
    // A zero width hides the column and also adds nothing to the table's minimum width.
    int width;   // 0: hidden
    bool translate;
};

// Entry c configures column c; entries with translate false keep their titles as written.
constexpr ColumnInfo kColumns[CScanSlave::ColumnCount] = {
    {QT_TRANSLATE_NOOP("CScanSlave", "ID"), 80, true},
    {QT_TRANSLATE_NOOP("CScanSlave", "Model"), 200, true},
    {QT_TRANSLATE_NOOP("CScanSlave", "Status"), 120, true},
    {"TD", 0, false},
    {QT_TRANSLATE_NOOP("CScanSlave", "Address"), 100, true},
    {"MH", 0, false},
    {"MM", 0, false},
    {"ML", 0, false},
    {"DT", 80, false},
};

// Keeps only the low eight bits as two upper-case hex digits, e.g. 0x7 gives "07"; with the shifts
// in showRow, a random address 0x1A2B3C shows as 1A, 2B and 3C.
QString hexByte(uint32_t value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

CScanSlave::CScanSlave(DeviceContext &context, int gateway, QWidget *parent)
    : QDialog(parent), m_logic(context, gateway), m_context(context)
{
    setModal(true);
    setWindowTitle(translated(QT_TRANSLATE_NOOP("CScanSlave", "Scan Slave Gear")));

    m_gatewayId = new QComboBox(this);
    m_gatewayId->setObjectName(QStringLiteral("gatewayId"));
    // The gateway list holds only this dialog's gateway.
    m_gatewayId->addItem(m_logic.gatewayId());

    // Scan modes.
    auto *modes = new QGroupBox(translated(QT_TRANSLATE_NOOP("CScanSlave", "Scan mode")), this);
    // The radio buttons report through clicked, which fires only on user action, so the
    // setChecked() made on scanModeChanged does not call chooseMode() again.
    m_expand = new QRadioButton(translated(QT_TRANSLATE_NOOP("CScanSlave", "Expand")), modes);
    m_expand->setObjectName(QStringLiteral("expand"));
    m_anew = new QRadioButton(translated(QT_TRANSLATE_NOOP("CScanSlave", "Anew")), modes);
    m_anew->setObjectName(QStringLiteral("anew"));
    m_location = new QRadioButton(translated(QT_TRANSLATE_NOOP("CScanSlave", "Location")), modes);
    m_location->setObjectName(QStringLiteral("location"));
    m_address = new QComboBox(modes);
    m_address->setObjectName(QStringLiteral("locationAddress"));
    // Filling the list sets its index before the connections below exist, so the logic is not told
    // of it.
    m_address->addItems(m_logic.addressIds());
    auto *modeGrid = new QGridLayout(modes);
    modeGrid->addWidget(m_expand, 0, 0);
    modeGrid->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CScanSlave", "(Safe)")), modes), 0, 1);
    modeGrid->addWidget(m_anew, 1, 0);
    modeGrid->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CScanSlave", "(Devastating)")), modes), 1, 1);
    modeGrid->addWidget(m_location, 2, 0);
    modeGrid->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CScanSlave", "(Dangerous)")), modes), 2, 1);
    modeGrid->addWidget(m_address, 2, 2);
    // Expand is the initial choice; Anew and Location stay disabled until showState sees the
    // danger confirmed.
    m_expand->setChecked(true);

    m_danger = new QCheckBox(translated(QT_TRANSLATE_NOOP("CScanSlave", "Known danger, still operate")), this);
    m_danger->setObjectName(QStringLiteral("danger"));
    m_manualAdd = new QPushButton(translated(QT_TRANSLATE_NOOP("CScanSlave", "Manual add ID")), this);
    m_manualAdd->setObjectName(QStringLiteral("manualAdd"));
    m_manualAdd->setVisible(m_logic.isManualAddAvailable());

    // Test installation.
    auto *test = new QGroupBox(translated(QT_TRANSLATE_NOOP("CScanSlave", "Test installation")), this);
    m_interval = new QComboBox(test);
    m_interval->setObjectName(QStringLiteral("interval"));
    m_interval->addItems(ScanSlave::intervalTexts());
    // The logic's stored interval is shown before the connection is made, so it is not written
    // back.
    m_interval->setCurrentIndex(m_logic.intervalIndex());
    m_mode = new QComboBox(test);
    m_mode->setObjectName(QStringLiteral("flashMode"));
    m_mode->addItems(ScanSlave::flashModeTexts());
    m_selectId = new QComboBox(test);
    m_selectId->setObjectName(QStringLiteral("selectId"));
    m_offMax = new QCheckBox(translated(QT_TRANSLATE_NOOP("CScanSlave", "OFF + Max level")), test);
    m_offMax->setObjectName(QStringLiteral("offMax"));
    m_minMax = new QCheckBox(translated(QT_TRANSLATE_NOOP("CScanSlave", "Min level + Max level")), test);
    m_minMax->setObjectName(QStringLiteral("minMax"));
    m_description = new QLabel(test);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_description->setMinimumWidth(kDescriptionWidth);
    auto *testForm = new QFormLayout;
    testForm->addRow(translated(QT_TRANSLATE_NOOP("CScanSlave", "Interval [S]")), m_interval);
    testForm->addRow(translated(QT_TRANSLATE_NOOP("CScanSlave", "Mode")), m_mode);
    testForm->addRow(translated(QT_TRANSLATE_NOOP("CScanSlave", "Select ID")), m_selectId);
    auto *testLayout = new QVBoxLayout(test);
    testLayout->addLayout(testForm);
    testLayout->addWidget(m_offMax);
    testLayout->addWidget(m_minMax);
    testLayout->addWidget(m_description, 1);

    m_readLast = new QCheckBox(translated(QT_TRANSLATE_NOOP("CScanSlave", "Read the last scan results")), this);
    m_readLast->setObjectName(QStringLiteral("readLast"));

    // The result list.
    m_list = new QTableWidget(0, ColumnCount, this);
    m_list->setObjectName(QStringLiteral("results"));
    QStringList titles;
    for (const ColumnInfo &c : kColumns)
        titles << (c.translate ? translated(c.title) : QString::fromLatin1(c.title));
    m_list->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < ColumnCount; ++c) {
        if (kColumns[c].width == 0)
            m_list->setColumnHidden(c, true);
        else
            m_list->setColumnWidth(c, kColumns[c].width);
    }
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Both frame edges plus the visible column widths: 80 + 200 + 120 + 100 + 80 = 580 pixels plus
    // twice the frame.
    int listWidth = 2 * m_list->frameWidth();
    for (const ColumnInfo &c : kColumns)
        listWidth += c.width;
    m_list->setMinimumSize(listWidth, kListMinimumHeight);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, ScanSlave::kProgressMax);
    m_progress->setTextVisible(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    // Reserves the width of a sample text so the label does not change size as its text changes.
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(QStringLiteral("00:00 ")));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("64pcs ")));

    m_scan = new QPushButton(translated(QT_TRANSLATE_NOOP("CScanSlave", "Scan")), this);
    m_scan->setObjectName(QStringLiteral("scan"));
    m_add = new QPushButton(translated(QT_TRANSLATE_NOOP("CScanSlave", "Add")), this);
    m_add->setObjectName(QStringLiteral("add"));
    m_changeId = new QPushButton(translated(QT_TRANSLATE_NOOP("CScanSlave", "Change ID")), this);
    m_changeId->setObjectName(QStringLiteral("changeId"));
    m_ok = new QPushButton(translated(QT_TRANSLATE_NOOP("CScanSlave", "OK")), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    // Neither OK nor Scan becomes the default button when it takes focus.
    m_ok->setAutoDefault(false);
    m_scan->setAutoDefault(false);

    auto *gatewayForm = new QFormLayout;
    gatewayForm->addRow(translated(QT_TRANSLATE_NOOP("CScanSlave", "Gateway ID:")), m_gatewayId);
    auto *left = new QVBoxLayout;
    left->addLayout(gatewayForm);
    left->addWidget(modes);
    left->addWidget(m_danger);
    left->addWidget(m_manualAdd, 0, Qt::AlignLeft);
    left->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(test, 1);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_progress, 1);
    statusRow->addWidget(m_status);
    statusRow->addWidget(m_count);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_scan);
    buttonRow->addWidget(m_add);
    buttonRow->addWidget(m_changeId);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_readLast);
    layout->addWidget(m_list, 1);
    layout->addLayout(statusRow);
    layout->addLayout(buttonRow);
    // The description wraps; it keeps the room of the longest one, so that choosing another
    // mode never squeezes the lists above it.
    int descriptionHeight = 0;
    // Each flash mode is set in turn only to measure its description; none of the logic's signals
    // reaches a slot yet, and the mode is set back to AddressingTest afterwards.
    for (int mode = 0; mode < int(ScanSlave::flashModeTexts().size()); ++mode) {
        m_logic.setFlashMode(ScanSlave::FlashMode(mode));
        m_description->setText(m_logic.flashModeDescription());
        descriptionHeight = std::max(descriptionHeight, m_description->heightForWidth(kDescriptionWidth));
    }
    m_logic.setFlashMode(ScanSlave::FlashMode::AddressingTest);
    m_description->setMinimumHeight(descriptionHeight);
    // The dialog cannot be shrunk below the room its layout needs, description included.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // The user's actions go to the logic; what it shows comes back through changed().
    connect(m_expand, &QRadioButton::clicked, this, [this] { m_logic.chooseMode(ScanSlave::ScanMode::Expand); });
    connect(m_anew, &QRadioButton::clicked, this, [this] { m_logic.chooseMode(ScanSlave::ScanMode::Anew); });
    connect(m_location, &QRadioButton::clicked, this, [this] { m_logic.chooseMode(ScanSlave::ScanMode::Location); });
    connect(m_address, &QComboBox::currentIndexChanged, &m_logic, &ScanSlave::setLocationAddress);
    connect(m_danger, &QCheckBox::toggled, &m_logic, &ScanSlave::setDangerConfirmed);
    connect(m_manualAdd, &QPushButton::clicked, this, &CScanSlave::manualAdd);
    connect(m_interval, &QComboBox::currentIndexChanged, &m_logic, &ScanSlave::setIntervalIndex);
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_logic.setFlashMode(ScanSlave::FlashMode(index));
    });
    connect(m_selectId, &QComboBox::currentIndexChanged, &m_logic, &ScanSlave::setSelectIdIndex);
    connect(m_offMax, &QCheckBox::clicked, this, [this](bool on) { m_logic.setFlashBox(ScanSlave::FlashBox::OffMax, on); });
    connect(m_minMax, &QCheckBox::clicked, this, [this](bool on) { m_logic.setFlashBox(ScanSlave::FlashBox::MinMax, on); });
    // showState() then sets the box from the logic's readLastChecked, so a change the logic does
    // not keep is undone.
    connect(m_readLast, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_logic.readLastResults();
        showState();
    });
    // Only the row is passed; the logic answers with rowSelected, which selects the row in the
    // table.
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row) { m_logic.selectRow(row); });
    connect(m_scan, &QPushButton::clicked, &m_logic, &ScanSlave::scan);
    connect(m_add, &QPushButton::clicked, &m_logic, &ScanSlave::add);
    connect(m_changeId, &QPushButton::clicked, &m_logic, &ScanSlave::changeId);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    connect(&m_logic, &ScanSlave::changed, this, &CScanSlave::showState);
    connect(&m_logic, &ScanSlave::scanModeChanged, this, [this](ScanSlave::ScanMode mode) {
        // setChecked() on a radio button does not emit clicked, so this does not loop back into
        // chooseMode().
        QRadioButton *button = mode == ScanSlave::ScanMode::Anew ? m_anew : mode == ScanSlave::ScanMode::Location ? m_location : m_expand;
        button->setChecked(true);
    });
    connect(&m_logic, &ScanSlave::rowSelected, this, [this](int row) { m_list->selectRow(row); });
    connect(&m_logic, &ScanSlave::gearDialogRequested, this, &CScanSlave::gearDialogRequested);
    connect(&m_logic, &ScanSlave::refreshRequested, this, &CScanSlave::refreshRequested);
    ScanResults &results = m_logic.results();
    // A cleared result set empties the table; appended and changed rows redraw only their own row.
    connect(&results, &ScanResults::cleared, this, [this] { m_list->setRowCount(0); });
    connect(&results, &ScanResults::rowAppended, this, &CScanSlave::showRow);
    connect(&results, &ScanResults::rowChanged, this, &CScanSlave::showRow);

    // The timer is never started here; syncTimer() starts it when the logic needs ticks.
    m_timer = new QTimer(this);
    m_timer->setInterval(ScanSlave::kTickMs);
    m_timer->setTimerType(Qt::PreciseTimer);
    // syncTimer() after each tick stops the timer as soon as the logic no longer needs ticks.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_logic.tick();
        syncTimer();
    });
    // Rows already in the results are shown first, then showState() sets the controls and may
    // start the timer.
    fillRows();
    showState();
}

CScanSlave::~CScanSlave() = default;

bool CScanSlave::isTimerRunning() const
{
    return m_timer->isActive();
}

// The timer is started or stopped only when that changes its state, since starting a running
// QTimer restarts its interval.
void CScanSlave::syncTimer()
{
    if (m_logic.needsTicks() && !m_timer->isActive())
        m_timer->start();
    else if (!m_logic.needsTicks() && m_timer->isActive())
        m_timer->stop();
}

// Every control is set from the logic on each call, so no widget keeps a state the logic does not
// hold.
void CScanSlave::showState()
{
    const ScanSlave::Controls &c = m_logic.controls();
    m_anew->setEnabled(m_logic.isDangerConfirmed());
    m_location->setEnabled(m_logic.isDangerConfirmed());
    m_address->setEnabled(m_logic.isAddressListEnabled());
    m_manualAdd->setEnabled(m_logic.isManualAddEnabled());
    m_scan->setEnabled(c.scan);
    m_add->setEnabled(c.add);
    m_changeId->setEnabled(c.changeId);
    m_readLast->setEnabled(c.readLast);
    m_readLast->setChecked(c.readLastChecked);
    m_offMax->setEnabled(c.flashBoxes);
    m_minMax->setEnabled(c.flashBoxes);
    m_offMax->setChecked(m_logic.flashBox() == ScanSlave::FlashBox::OffMax);
    m_minMax->setChecked(m_logic.flashBox() == ScanSlave::FlashBox::MinMax);
    m_interval->setEnabled(c.intervalList);
    m_mode->setEnabled(c.modeList);
    {
        // Signals are blocked so that setting the mode index, clearing the ID list (index -1) and
        // refilling it are not sent back as setFlashMode() or setSelectIdIndex().
        const QSignalBlocker blockMode(m_mode);
        m_mode->setCurrentIndex(int(m_logic.flashMode()));
        const QSignalBlocker blockSelect(m_selectId);
        const QStringList ids = m_logic.selectIdTexts();
        QStringList shown;
        for (int i = 0; i < m_selectId->count(); ++i)
            shown << m_selectId->itemText(i);
        // The list is rebuilt only when its texts differ from the logic's, so repeated refreshes
        // keep it untouched.
        if (shown != ids) {
            m_selectId->clear();
            m_selectId->addItems(ids);
        }
        m_selectId->setCurrentIndex(m_logic.selectIdIndex());
    }
    // Enabled after the blockers end, outside the block that refills the list.
    m_selectId->setEnabled(c.selectId);
    m_description->setText(m_logic.flashModeDescription());
    m_progress->setValue(m_logic.progress());
    m_status->setText(m_logic.statusText());
    m_count->setText(m_logic.countText());
    syncTimer();
}

// Empties the table and draws each current result row again.
void CScanSlave::fillRows()
{
    m_list->setRowCount(0);
    for (int i = 0; i < m_logic.results().rowCount(); ++i)
        showRow(i);
}

void CScanSlave::showRow(int index)
{
    const ScanResults &results = m_logic.results();
    // An index outside the results is ignored; one past the table's end grows the table to index +
    // 1 rows.
    if (index < 0 || index >= results.rowCount())
        return;
    if (index >= m_list->rowCount())
        m_list->setRowCount(index + 1);
    const ScanResults::Row &row = results.row(index);
    // Reuses the cell's item when there is one, so a changed row is redrawn in place.
    const auto cell = [&](int column, const QString &text) {
        QTableWidgetItem *item = m_list->item(index, column);
        if (!item) {
            item = new QTableWidgetItem;
            m_list->setItem(index, column, item);
        }
        item->setText(text);
        return item;
    };
    QTableWidgetItem *id = cell(ColId, row.id);
    // A marked ID is red and a highlighted one bold; an empty brush returns the default colour.
    id->setForeground(row.idMarked ? QBrush(kMarked) : QBrush());
    QFont font = id->font();
    font.setBold(row.idHighlighted);
    id->setFont(font);
    cell(ColModel, row.model)->setForeground(row.modelMarked ? QBrush(kMarked) : QBrush());
    // Only existing gear shows "Exist"; otherwise the status cell is emptied.
    cell(ColStatus, row.exists ? translated(QT_TRANSLATE_NOOP("CScanSlave", "Exist")) : QString());
    cell(ColTd, hexByte(row.reportedType));
    cell(ColAddress, QString::number(row.address));
    // Without a random address all three byte cells are emptied rather than left with old values.
    cell(ColMh, row.randomAddress ? hexByte(*row.randomAddress >> 16) : QString());
    cell(ColMm, row.randomAddress ? hexByte(*row.randomAddress >> 8) : QString());
    cell(ColMl, row.randomAddress ? hexByte(*row.randomAddress) : QString());
    cell(ColDt, row.gearType ? QString::number(*row.gearType) : QString());
}

// Nothing opens unless the logic confirms; an accepted CAddId dialog hands its new row back to the
// logic.
void CScanSlave::manualAdd()
{
    if (!m_logic.confirmManualAdd())
        return;
    CAddId dialog(m_context, m_logic.results(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_logic.manualRowAdded(dialog.addedRow());
}

// Overrides done() so OK, the close box and any other way of closing all end the scan the same
// way.
void CScanSlave::done(int result)
{
    // OK and the close box alike: a running scan is stopped, and nothing outlives the window.
    m_logic.close();
    m_timer->stop();
    QDialog::done(result);
}

}  // namespace lumaro
