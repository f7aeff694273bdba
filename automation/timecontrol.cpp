/*
 * Runs the weekday schedule and four sequence slots, keeping their state in section SEQ of the
 * project database. secondTick() updates the clock texts, calls minuteStep() whenever the HH:mm
 * text changes while running, and does the one restore after kRestoreSeconds. minuteStep() reloads
 * today's table when the weekday changes and queues the frames of rows whose time matches the
 * current minute. Each slot is a SequenceSlot fed by toggleSlot(), and signals report whether the
 * 50 ms sequence tick is still needed.
 */
#include "timecontrol.h"

#include "clock.h"
#include "gatewaylink.h"
#include "projectstore.h"
#include "prompter.h"
#include "tickdriver.h"
#include "timecontrolcommand.h"
#include "timecontroltablefile.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("messageView", text);
}
const QString kSeq = QStringLiteral("SEQ");
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");

constexpr const char *kWeekdayNames[TimeControl::kWeekdays] = {
    QT_TRANSLATE_NOOP("messageView", "Sunday"),   QT_TRANSLATE_NOOP("messageView", "Monday"),
    QT_TRANSLATE_NOOP("messageView", "Tuesday"),  QT_TRANSLATE_NOOP("messageView", "Wednesday"),
    QT_TRANSLATE_NOOP("messageView", "Thursday"), QT_TRANSLATE_NOOP("messageView", "Friday"),
    QT_TRANSLATE_NOOP("messageView", "Saturday"),
};

int weekdayOf(const QDateTime &t)
{
    // Sunday's 7 becomes 0 while Monday to Saturday keep 1..6, matching the order of
    // kWeekdayNames.
    return t.date().dayOfWeek() % 7;   // Qt counts Monday 1 .. Sunday 7
}
}  // namespace

TimeControl::TimeControl(ProjectStore &store, GatewayLink &link, Prompter &prompter, const SoftwareSettings &settings,
                         const Clock &clock, QObject *parent)
    : QObject(parent), m_store(store), m_link(link), m_prompter(prompter), m_clock(clock),
      m_queue(link, settings)
{
    // The project may still be loading: nothing is read from it before reloadTables().
    for (int w = 0; w < kWeekdays; ++w)
        m_choice[size_t(w)] = w;
    for (int i = 0; i < kSlots; ++i) {
        m_slots[size_t(i)] = std::make_unique<SequenceSlot>(link, settings);
        // When a stop-mode run ends, the view is told, and once no slot runs any more the 50 ms
        // tick is released.
        connect(m_slots[size_t(i)].get(), &SequenceSlot::finished, this, [this, i] {
            emit slotChanged(i);
            if (!sequencesRunning())
                emit sequenceTickingNeeded(false);
        });
    }
}

TimeControl::~TimeControl() = default;

void TimeControl::readChoices()
{
    for (int w = 0; w < kWeekdays; ++w) {
        bool ok = false;
        const int k = seq(QStringLiteral("T%1").arg(w), QString::number(w)).toInt(&ok);
        // A stored choice that is not a number in 0..6 falls back to the weekday's own table; for
        // example, "9" stored for Tuesday gives table 2.
        m_choice[size_t(w)] = ok && k >= 0 && k < kWeekdays ? k : w;
    }
}

QString TimeControl::weekdayName(int weekday)
{
    return translated(kWeekdayNames[std::clamp(weekday, 0, kWeekdays - 1)]);
}

QString TimeControl::seq(const QString &key, const QString &defaultValue) const
{
    return m_store.read(ProjectFile::Db, kSeq, key, defaultValue);
}

void TimeControl::writeSeq(const QString &key, const QString &value)
{
    m_store.writeThrough(ProjectFile::Db, kSeq, key, value);
}

QString TimeControl::dayTableName(int table) const
{
    // A day table with no stored name shows its weekday's name, for example "Wednesday" for table
    // 3.
    return seq(QStringLiteral("T%1NAME").arg(table), weekdayName(table));
}

QStringList TimeControl::dayTableNames() const
{
    QStringList out;
    for (int k = 0; k < kWeekdays; ++k)
        out << dayTableName(k);
    return out;
}

TablePrint TimeControl::printout() const
{
    TablePrint::Content c;
    c.title = translated(QT_TRANSLATE_NOOP("messageView", "Sequential for a week"));
    c.date = m_clock.now().toString(QStringLiteral("yyyy-MM-dd"));
    c.columns = {translated(QT_TRANSLATE_NOOP("messageView", "Week")),
                 translated(QT_TRANSLATE_NOOP("messageView", "Select Time Tab"))};
    c.widths = {100, 167};
    for (int w = 0; w < kWeekdays; ++w)
        c.rows.append({weekdayName(w), dayTableName(weekdayChoice(w))});
    return TablePrint(std::move(c));
}

void TimeControl::setWeekdayChoice(int weekday, int table)
{
    if (weekday >= 0 && weekday < kWeekdays && table >= 0 && table < kWeekdays)
        m_choice[size_t(weekday)] = table;
}

void TimeControl::start()
{
    // The choices reach the store only here. Until then, reloadTables() while stopped reads the
    // stored ones back over them.
    for (int w = 0; w < kWeekdays; ++w)
        writeSeq(QStringLiteral("T%1").arg(w), QString::number(m_choice[size_t(w)]));
    writeSeq(QStringLiteral("START"), kTrue);
    m_running = true;
    // This minute runs now, and not once more when the clock next ticks.
    if (m_lastMinute.isEmpty())
        m_lastMinute = m_clock.now().toString(QStringLiteral("HH:mm"));
    // Today's table is read again at once.
    m_loadedDay = -1;
    emit runningChanged(true);
    minuteStep();
    emit statusMessage(translated(QT_TRANSLATE_NOOP("messageView", "Timing Control Start")));
}

void TimeControl::stop()
{
    writeSeq(QStringLiteral("START"), kFalse);
    m_running = false;
    emit runningChanged(false);
    emit statusMessage(translated(QT_TRANSLATE_NOOP("messageView", "Timing Control Stop")));
}

void TimeControl::updateClock()
{
    const QDateTime now = m_clock.now();
    m_clockText = now.toString(QStringLiteral("HH:mm:ss"));
    m_weekdayText = weekdayName(weekdayOf(now));
    emit clockChanged();
    emit statusClock(m_weekdayText + QStringLiteral("  ") + m_clockText);
}

void TimeControl::secondTick()
{
    updateClock();
    const QDateTime now = m_clock.now();
    const QString minute = now.toString(QStringLiteral("HH:mm"));
    // Comparing HH:mm texts runs minuteStep() at most once per minute even if ticks come late. A
    // minute that no tick falls into is not made up.
    if (minute != m_lastMinute) {
        m_lastMinute = minute;
        if (m_running)
            minuteStep();
    }
    // m_restoreIn counts 3, 2, 1 down with the seconds, and the restore runs once when it reaches
    // 0; after that it stays 0.
    if (m_restoreIn > 0 && --m_restoreIn == 0) {
        if (seq(QStringLiteral("START"), kFalse) == kTrue && !m_running)
            start();
        // A slot ticked since the view was made keeps running as it is.
        for (int i = 0; i < kSlots; ++i)
            if (seq(QStringLiteral("S%1START").arg(i), kFalse) == kTrue && !m_slots[size_t(i)]->isRunning())
                toggleSlot(i, true);
    }
}

void TimeControl::loadDay(int weekday)
{
    // The weekday's table comes from the store rather than from m_choice, so a running schedule
    // uses the choices that start() saved.
    const int k = seq(QStringLiteral("T%1").arg(weekday), QString::number(weekday)).toInt();
    m_todayName = dayTableName(k);
    m_today = TimeControlTableFile::readForTimeControl(m_store, QStringLiteral("T%1").arg(k));
    m_loadedDay = weekday;
    emit todayChanged();
}

QString TimeControl::todayText() const
{
    // A table named "Workday" with 12 rows reads "Workday  Total: 12".
    return translated(QT_TRANSLATE_NOOP("messageView", "%1  Total: %2")).arg(m_todayName).arg(m_today.size());
}

void TimeControl::minuteStep()
{
    const QDateTime now = m_clock.now();
    const int weekday = weekdayOf(now);
    if (weekday != m_loadedDay)
        loadDay(weekday);
    const QString minute = now.toString(QStringLiteral("HH:mm"));
    // The queue is cleared only on the first matching row, so a minute with no rows leaves earlier
    // frames queued.
    bool first = true;
    for (const TimingEntry &row : std::as_const(m_today)) {
        if (row.timeText != minute)
            continue;
        // What is still queued from an earlier minute gives way to this minute's commands.
        if (first) {
            m_queue.clear();
            first = false;
        }
        if (const std::optional<QByteArray> frame = TimeControlCommand::frame(row))
            m_queue.push(*frame, TimeControlCommand::logText(row, TimeControlCommand::Source::DayTable));
    }
}

QString TimeControl::slotCaption(int slot) const
{
    const QString id = QStringLiteral("S%1").arg(slot);
    // The slot's id follows "#", as in "Hall#S1"; an unnamed slot shows "#S1".
    return seq(QStringLiteral("S%1NAME").arg(slot), QString()) + u'#' + id;
}

bool TimeControl::toggleSlot(int slot, bool ticked)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    // This is announced first, because the slot is stopped and restarted below whatever its state.
    emit sequenceScheduleChanging();
    SequenceSlot &s = *m_slots[size_t(slot)];
    s.stop();
    const QString id = QStringLiteral("S%1").arg(slot);
    // Rows are read again on every toggle, so edits to the sequence apply from the next toggle on.
    m_slotRows[size_t(slot)] = TimeControlTableFile::readForTimeControl(m_store, id);
    const QString key = QStringLiteral("S%1START").arg(slot);
    if (m_slotRows[size_t(slot)].isEmpty()) {
        writeSeq(key, kFalse);
        emit slotChanged(slot);
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("messageView", "The table is not data,Please add data to the sequence table first!")));
        return false;
    }
    // Ticked means repeat mode. Unticked runs the stop entries once, which is why unticking also
    // starts the slot and asks for the 50 ms tick.
    s.start(m_slotRows[size_t(slot)], ticked ? SequenceSlot::Mode::Repeat : SequenceSlot::Mode::Stop);
    writeSeq(key, ticked ? kTrue : kFalse);
    emit slotChanged(slot);
    emit sequenceTickingNeeded(true);
    // Unticking also returns false, so false alone does not mean the sequence was empty.
    return ticked;
}

void TimeControl::reloadTables()
{
    // While running, m_choice keeps the choices that start() saved.
    if (!m_running)
        readChoices();
    for (int i = 0; i < kSlots; ++i)
        if (!m_slots[size_t(i)]->isRunning())
            m_slotRows[size_t(i)] = TimeControlTableFile::readForTimeControl(m_store, QStringLiteral("S%1").arg(i));
    if (m_loadedDay >= 0)
        loadDay(m_loadedDay);
    emit namesChanged();
}

void TimeControl::sequenceTick()
{
    for (auto &s : m_slots)
        s->tick();
}

int TimeControl::quietSequenceTicks() const
{
    int quiet = TickDriver::kUntilWoken;
    for (const auto &s : m_slots)
        quiet = std::min(quiet, s->quietTicks());
    return quiet;
}

void TimeControl::skipSequenceTicks(int ticks)
{
    // Stopped slots are passed over; running ones keep at least one tick left.
    for (auto &s : m_slots)
        if (s->isRunning())
            s->skipTicks(ticks);
}

bool TimeControl::sequencesRunning() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const auto &s) { return s->isRunning(); });
}

}  // namespace lumaro
