/*
 * Builds the transfer dialog around a TimeSendTo created for one table id and its entries: a
 * read-only target table filled from its rows and cell texts, a progress bar and buttons that call
 * its slots. A TickDriver calls TimeSendTo::tick every kTickMs and is started or stopped by
 * showState whenever the logic's state changes, while the logic's scheduleChanging wakes it.
 * Closing or destroying the dialog stops the logic first.
 */
#include "ctimesendto.h"

#include "tickdriver.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CTimeSendTo", text);
}

constexpr int kVisibleRows = 8;
constexpr int kCellMargin = 16;
}  // namespace

CTimeSendTo::CTimeSendTo(DeviceContext &context, const QString &tableId, const QList<TimingEntry> &entries,
                         QWidget *parent)
    : QDialog(parent),
      m_logic(new TimeSendTo(context, tableId, entries, this)),
      m_list(new QTableWidget(this)),
      m_progress(new QProgressBar(this)),
      m_sendTo(new QPushButton(translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Send To")), this)),
      m_turnOn(new QPushButton(translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Turn On Timing")), this)),
      m_turnOff(new QPushButton(translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Turn Off Timing")), this)),
      m_ok(new QPushButton(translated(QT_TRANSLATE_NOOP("CTimeSendTo", "OK")), this))
{
    setObjectName(QStringLiteral("timeSendTo"));
    setWindowTitle(translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Send To")));
    // The three callbacks reach m_logic; the destructor deletes the driver after stopping the
    // logic.
    m_driver = new TickDriver(TimeSendTo::kTickMs,
                              {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                               [this](int n) { m_logic->skipTicks(n); }},
                              this);
    connect(m_logic, &TimeSendTo::scheduleChanging, m_driver, &TickDriver::wake);

    m_list->setObjectName(QStringLiteral("targets"));
    m_list->setColumnCount(TimeSendTo::ColumnCount);
    QStringList headers;
    for (int c = 0; c < TimeSendTo::ColumnCount; ++c)
        headers << TimeSendTo::headerText(c);
    m_list->setHorizontalHeaderLabels(headers);
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setWordWrap(false);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Must run before the width loop, which reads every cell's text; fillList creates an item for
    // each cell, so item(r, c) is never null there.
    fillList();
    // The widths of the list, widened where a header or a cell (the remark, the Chinese texts)
    // needs more.
    int width = 0;
    for (int c = 0; c < TimeSendTo::ColumnCount; ++c) {
        const int w = TimeSendTo::columnWidth(c);
        // A preset width of 0 hides the column and leaves it out of the total width.
        if (w == 0) {
            m_list->setColumnHidden(c, true);
            continue;
        }
        int need = m_list->horizontalHeader()->fontMetrics().horizontalAdvance(headers[c]);
        for (int r = 0; r < m_list->rowCount(); ++r)
            need = std::max(need, m_list->fontMetrics().horizontalAdvance(m_list->item(r, c)->text()));
        // The wider of the preset and the widest text plus margin: a preset of 80 with widest text
        // 100 gives 116.
        m_list->setColumnWidth(c, std::max(w, need + kCellMargin));
        width += m_list->columnWidth(c);
    }
    // Wide enough for all shown columns, both frame edges and a margin, and tall enough for the
    // header plus eight rows.
    m_list->setMinimumSize(width + 2 * m_list->frameWidth() + kCellMargin,
                           m_list->horizontalHeader()->sizeHint().height()
                               + kVisibleRows * m_list->verticalHeader()->defaultSectionSize() + 2 * m_list->frameWidth());

    m_progress->setObjectName(QStringLiteral("progress"));
    // A 0..1 range at value 0 shows an empty bar before any progress arrives.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_sendTo->setObjectName(QStringLiteral("sendToButton"));
    m_turnOn->setObjectName(QStringLiteral("turnOnButton"));
    m_turnOff->setObjectName(QStringLiteral("turnOffButton"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    // Only the timing table is switched on and off as a whole.
    m_turnOn->setVisible(m_logic->mode() == TimeSendTo::Mode::Timing);
    m_turnOff->setVisible(m_logic->mode() == TimeSendTo::Mode::Timing);
    connect(m_sendTo, &QPushButton::clicked, m_logic, &TimeSendTo::sendTo);
    connect(m_turnOn, &QPushButton::clicked, m_logic, &TimeSendTo::turnOnTiming);
    connect(m_turnOff, &QPushButton::clicked, m_logic, &TimeSendTo::turnOffTiming);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_logic, &TimeSendTo::stateChanged, this, &CTimeSendTo::showState);
    connect(m_logic, &TimeSendTo::progressChanged, this, [this](int value) {
        // The range is at least 0..1, so a maximum of 0 never gives Qt's 0..0 busy indicator, and
        // the value is capped: maximum 5 with value 7 shows 5.
        m_progress->setRange(0, std::max(1, m_logic->progressMaximum()));
        m_progress->setValue(std::min(value, m_progress->maximum()));
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sendTo);
    buttons->addWidget(m_turnOn);
    buttons->addWidget(m_turnOff);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    // Sets the first button enabling and starts the driver if the logic is already running.
    showState();
}

CTimeSendTo::~CTimeSendTo()
{
    // The logic is stopped and the driver deleted while m_logic, a child of this dialog, still
    // exists.
    m_logic->stop();
    delete m_driver;
    m_driver = nullptr;
}

void CTimeSendTo::done(int result)
{
    // Closing the window ends the run; an answer still on its way is dropped.
    m_logic->stop();
    QDialog::done(result);
}

void CTimeSendTo::fillList()
{
    const int rows = int(m_logic->rows().size());
    m_list->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < TimeSendTo::ColumnCount; ++c)
            m_list->setItem(r, c, new QTableWidgetItem(m_logic->cellText(r, c)));
}

void CTimeSendTo::showState()
{
    m_sendTo->setEnabled(m_logic->canSendTo());
    m_turnOn->setEnabled(m_logic->canSwitchTiming());
    m_turnOff->setEnabled(m_logic->canSwitchTiming());
    // Called on every stateChanged, so the driver runs exactly while the logic reports a run.
    if (m_logic->isRunning())
        m_driver->start();
    else
        m_driver->stop();
}

}  // namespace lumaro
