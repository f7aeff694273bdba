/*
 * Builds the time-control view and keeps it in step with its TimeControl. The logic's signals
 * redraw the clock, today's list, the sequence slots and the weekday choices, while clicks and
 * choices go back into the logic. Three TickDrivers run the logic: a one-second clock that sleeps
 * when nothing needs it, the command queue, and the sequences. The last two are started and
 * stopped by the logic's tickingNeeded signals. The table editor is modal, and the tables are
 * reloaded after each close.
 */
#include "messageview.h"

#include "clock.h"
#include "ctimecontroltables.h"
#include "devicecontext.h"
#include "gatewaylink.h"
#include "tickdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("messageView", text);
}

// Name, time, gateway, target, command, then the hidden numbers TD, GD, SD, CD.
constexpr int kListColumns = 9;
// Columns 5 to 8, which hold TD, GD, SD and CD, are hidden in every list made by makeList.
constexpr int kFirstHidden = 5;

// Every list is read only and selects whole rows. Only the time header and the width of the name
// column differ between today's list and the slot lists.
QTableWidget *makeList(const QString &timeHeader, int nameWidth, QWidget *parent)
{
    auto *list = new QTableWidget(0, kListColumns, parent);
    list->setHorizontalHeaderLabels({translated(QT_TRANSLATE_NOOP("messageView", "Name")), timeHeader,
                                     translated(QT_TRANSLATE_NOOP("messageView", "Gateway ID")),
                                     translated(QT_TRANSLATE_NOOP("messageView", "Slave ID")),
                                     translated(QT_TRANSLATE_NOOP("messageView", "Command")),
                                     QStringLiteral("TD"), QStringLiteral("GD"), QStringLiteral("SD"), QStringLiteral("CD")});
    for (int c = kFirstHidden; c < kListColumns; ++c)
        list->setColumnHidden(c, true);
    list->setColumnWidth(0, nameWidth);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setShowGrid(true);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

void fillList(QTableWidget *list, const QList<TimingEntry> &rows)
{
    // The row count is set before the items, so setItem lands in existing rows and rows left from
    // a longer earlier fill are dropped. An empty list clears the table.
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TimingEntry &e = rows[r];
        const QStringList cells{e.name, e.timeText, e.gatewayText, e.targetText, e.commandText,
                                QString::number(e.td), QString::number(e.gd), QString::number(e.sd), QString::number(e.cd)};
        for (int c = 0; c < kListColumns; ++c)
            list->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}
}  // namespace

// m_logic is declared before the widgets, so it exists before any of them is connected to it.
messageView::messageView(DeviceContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_logic(context.store, context.link, context.prompter, context.settings, context.clock),
      m_clock(new QLabel(this)), m_weekday(new QLabel(this)), m_start(new QPushButton(this)),
      m_edit(new QPushButton(translated(QT_TRANSLATE_NOOP("messageView", "Edit tables...")), this)),
      m_todayText(new QLabel(this)),
      m_today(makeList(translated(QT_TRANSLATE_NOOP("messageView", "Time(H:M)")), 200, this))
{
    setObjectName(QStringLiteral("messageView"));
    m_start->setObjectName(QStringLiteral("startButton"));
    m_edit->setObjectName(QStringLiteral("editTablesButton"));
    m_today->setObjectName(QStringLiteral("todayList"));
    m_clock->setObjectName(QStringLiteral("clockText"));
    m_weekday->setObjectName(QStringLiteral("weekdayText"));
    m_todayText->setObjectName(QStringLiteral("todayText"));

    auto *timing = new QGroupBox(translated(QT_TRANSLATE_NOOP("messageView", "Timing  control")), this);
    auto *clockRow = new QHBoxLayout;
    clockRow->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("messageView", "CurrentTime:")), timing));
    clockRow->addWidget(m_clock);
    clockRow->addWidget(m_weekday);
    clockRow->addStretch(1);
    clockRow->addWidget(m_edit);
    clockRow->addWidget(m_start);
    auto *days = new QGridLayout;
    for (int w = 0; w < TimeControl::kWeekdays; ++w) {
        auto *list = new QComboBox(timing);
        list->setObjectName(QStringLiteral("weekday%1").arg(w));
        // Seven lists side by side: each as wide as a short name, wider when there is room.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
        m_weekdays[size_t(w)] = list;
        days->addWidget(new QLabel(TimeControl::weekdayName(w), timing), 0, w);
        days->addWidget(list, 1, w);
        // activated fires only on a user's choice, so refilling the list in showNames does not
        // write the choice back into the logic.
        connect(list, &QComboBox::activated, this, [this, w](int k) { m_logic.setWeekdayChoice(w, k); });
    }
    auto *timingLayout = new QVBoxLayout(timing);
    timingLayout->addLayout(clockRow);
    timingLayout->addLayout(days);
    timingLayout->addWidget(m_todayText);
    timingLayout->addWidget(m_today, 1);

    auto *sequences = new QGroupBox(translated(QT_TRANSLATE_NOOP("messageView", "Sequence control")), this);
    auto *slotsLayout = new QGridLayout(sequences);
    for (int i = 0; i < TimeControl::kSlots; ++i) {
        auto *box = new QCheckBox(sequences);
        box->setObjectName(QStringLiteral("slot%1").arg(i));
        auto *list = makeList(translated(QT_TRANSLATE_NOOP("messageView", "Time(M:S)")), 120, sequences);
        list->setObjectName(QStringLiteral("slotList%1").arg(i));
        m_slotBoxes[size_t(i)] = box;
        m_slotLists[size_t(i)] = list;
        slotsLayout->addWidget(box, 0, i);
        slotsLayout->addWidget(list, 1, i);
        // The box is redrawn from the logic right after the toggle. It ends checked only if the
        // slot then runs in Repeat mode, whatever was clicked.
        connect(box, &QCheckBox::clicked, this, [this, i](bool ticked) {
            m_logic.toggleSlot(i, ticked);
            showSlot(i);
        });
        // Double-clicking a slot's list opens the editor on sequence "S<i>", for example "S2" for
        // the third slot.
        connect(list, &QTableWidget::doubleClicked, this, [this, i] { editTables(QStringLiteral("S%1").arg(i)); });
    }

    // Kept for the layout of the view; it does nothing.
    auto *emergency = new QGroupBox(translated(QT_TRANSLATE_NOOP("messageView", "Emergency control")), this);
    emergency->hide();

    // Texts keep their height when the view is short; the lists give way.
    for (QLabel *label : findChildren<QLabel *>())
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    // Timing control gets three parts of the spare height and the sequences get two.
    layout->addWidget(timing, 3);
    layout->addWidget(sequences, 2);
    layout->addWidget(emergency);

    connect(m_start, &QPushButton::clicked, this, &messageView::toggleStart);
    connect(m_edit, &QPushButton::clicked, this, [this] { editTables(); });
    connect(m_today, &QTableWidget::doubleClicked, this, [this] {
        // dayOfWeek gives 1 for Monday up to 7 for Sunday; taking it modulo 7 turns Sunday into 0,
        // so weekday 0 here is Sunday and Monday is 1.
        const int w = m_context.clock.now().date().dayOfWeek() % 7;
        editTables(QStringLiteral("T%1").arg(m_logic.weekdayChoice(w)));
    });
    connect(&m_logic, &TimeControl::runningChanged, this, &messageView::showRunning);
    connect(&m_logic, &TimeControl::clockChanged, this, &messageView::showClock);
    connect(&m_logic, &TimeControl::todayChanged, this, &messageView::showToday);
    connect(&m_logic, &TimeControl::slotChanged, this, &messageView::showSlot);
    connect(&m_logic, &TimeControl::namesChanged, this, &messageView::showNames);
    connect(&m_logic, &TimeControl::statusMessage, this, &messageView::statusMessage);
    connect(&m_logic, &TimeControl::statusClock, this, &messageView::statusClock);

    // The clock ticks every second while it is seen or timing control runs, and not at all when
    // neither.
    m_secondTimer = new TickDriver(1000, {[this] { secondTick(); }, [this] { return quietSecondTicks(); },
                                          [](int) {}},
                                   this);
    // The lambdas capture a reference to the queue inside m_logic, not a copy.
    TimeControlQueue &queue = m_logic.queue();
    m_queueTimer = new TickDriver(GatewayLink::kTickMs,
                                  {[&queue] { queue.tick(); }, [&queue] { return queue.quietTicks(); },
                                   [&queue](int ticks) { queue.skipTicks(ticks); }},
                                  this);
    // start() is called only when the driver is not already active, so a repeated true leaves a
    // running driver alone; false always stops it.
    connect(&queue, &TimeControlQueue::tickingNeeded, this, [this](bool needed) {
        if (needed && !m_queueTimer->isActive())
            m_queueTimer->start();
        else if (!needed)
            m_queueTimer->stop();
    });
    // Works like the queue driver, but at the sequence slots' tick length, with the logic
    // reporting how many sequence ticks may be skipped.
    m_sequenceTimer = new TickDriver(SequenceSlot::kTickMs,
                                     {[this] { m_logic.sequenceTick(); }, [this] { return m_logic.quietSequenceTicks(); },
                                      [this](int ticks) { m_logic.skipSequenceTicks(ticks); }},
                                     this);
    // A changed sequence schedule calls wake() on the sequence driver, because the quiet-tick
    // count it last read may no longer hold.
    connect(&m_logic, &TimeControl::sequenceScheduleChanging, m_sequenceTimer, &TickDriver::wake);
    connect(&m_logic, &TimeControl::sequenceTickingNeeded, this, [this](bool needed) {
        if (needed && !m_sequenceTimer->isActive())
            m_sequenceTimer->start();
        else if (!needed)
            m_sequenceTimer->stop();
    });
    // quietSecondTicks depends on isRunning, so a change of running state wakes the clock driver
    // to read it again.
    connect(&m_logic, &TimeControl::runningChanged, m_secondTimer, &TickDriver::wake);

    // Sets the first state: "Start" on the button and the weekday lists enabled.
    showRunning(false);
}

void messageView::startClock()
{
    // A second call while the clock runs does nothing, so the tables are not reloaded twice.
    if (m_secondTimer->isActive())
        return;
    m_logic.reloadTables();
    for (int i = 0; i < TimeControl::kSlots; ++i)
        showSlot(i);
    // One tick at once, so the clock shows the time before the first second has passed.
    m_logic.secondTick();
    m_secondTimer->start();
}

void messageView::secondTick()
{
    m_logic.secondTick();
    // The clock goes to sleep after this tick (the restore just done, the view hidden and
    // timing control stopped): its last time is not left standing in the status bar.
    if (quietSecondTicks() == TickDriver::kUntilWoken)
        emit statusClock(QString());
}

int messageView::quietSecondTicks() const
{
    // Idle (hidden, timing control stopped, the restore done), the clock sleeps until woken.
    return isVisible() || m_logic.isRunning() || m_logic.restorePending() ? 0 : TickDriver::kUntilWoken;
}

void messageView::showEvent(QShowEvent *event)
{
    // Wakes the driver first, because the view now counts as visible and a sleeping clock must
    // resume. The clock text is refreshed only if the driver is running.
    m_secondTimer->wake();
    if (m_secondTimer->isActive())
        m_logic.updateClock();
    QWidget::showEvent(event);
}

void messageView::hideEvent(QHideEvent *event)
{
    // Once the view is hidden, quietSecondTicks may report sleep, so the driver is woken to read
    // it again.
    m_secondTimer->wake();
    // A clock that no longer ticks is not shown.
    if (!m_logic.isRunning())
        emit statusClock(QString());
    QWidget::hideEvent(event);
}

void messageView::toggleStart()
{
    if (m_logic.isRunning())
        m_logic.stop();
    else
        m_logic.start();
}

void messageView::showRunning(bool running)
{
    m_start->setText(running ? translated(QT_TRANSLATE_NOOP("messageView", "Stop"))
                             : translated(QT_TRANSLATE_NOOP("messageView", "Start")));
    // The weekday choices cannot be changed while timing control runs.
    for (QComboBox *list : m_weekdays)
        list->setEnabled(!running);
    if (!running && !isVisible())
        emit statusClock(QString());
}

void messageView::showClock()
{
    m_clock->setText(m_logic.clockText());
    m_weekday->setText(m_logic.weekdayText());
}

void messageView::showToday()
{
    m_todayText->setText(m_logic.todayText());
    fillList(m_today, m_logic.today());
}

void messageView::showSlot(int slot)
{
    QCheckBox *box = m_slotBoxes[size_t(slot)];
    const SequenceSlot &s = m_logic.sequenceSlot(slot);
    // Checked only for a slot that runs in Repeat mode; a running slot in any other mode shows
    // unchecked.
    box->setChecked(s.isRunning() && s.mode() == SequenceSlot::Mode::Repeat);
    fillList(m_slotLists[size_t(slot)], m_logic.slotRows(slot));
}

void messageView::showNames()
{
    const QStringList names = m_logic.dayTableNames();
    for (int w = 0; w < TimeControl::kWeekdays; ++w) {
        QComboBox *list = m_weekdays[size_t(w)];
        // Each list is cleared and refilled with every day-table name, then set to the weekday's
        // stored choice.
        list->clear();
        list->addItems(names);
        list->setCurrentIndex(m_logic.weekdayChoice(w));
    }
    for (int i = 0; i < TimeControl::kSlots; ++i) {
        m_slotBoxes[size_t(i)]->setText(m_logic.slotCaption(i));
        fillList(m_slotLists[size_t(i)], m_logic.slotRows(i));
    }
    // Today's list is redrawn only if it was filled before, which the non-empty caption shows.
    if (!m_todayText->text().isEmpty())
        showToday();
}

void messageView::editTables(const QString &tableId)
{
    QStringList captions;
    for (int i = 0; i < TimeControl::kSlots; ++i)
        captions << m_logic.slotCaption(i);
    CTimeControlTables dialog(m_context, m_logic.dayTableNames(), captions, tableId, this);
    // exec blocks until the dialog closes, and the tables are reloaded whatever the dialog's
    // result.
    dialog.exec();
    m_logic.reloadTables();
}

}  // namespace lumaro
