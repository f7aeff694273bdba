#pragma once

#include "sequenceslot.h"
#include "tableprint.h"
#include "timecontrolqueue.h"
#include "timingentry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace lumaro {

class Clock;
class GatewayLink;
class LogSink;
class ProjectStore;
class Prompter;
struct SoftwareSettings;

// The PC-side time control behind the view messageView: while the program runs it switches gear
// at the times of the day table chosen for today's weekday, and runs up to four sequences of its
// own. Timing control and each sequence slot survive a restart through the keys START and
// "S%dSTART" of section SEQ, restored three seconds after the view is made.
//
// Driven by three ticks the window wires to timers: secondTick() every second (the clock, the
// minute step, the restore), the queue's tick every 10 ms while it has frames, and sequenceTick()
// every 50 ms while a slot runs. Local time comes from the injected clock.
class TimeControl final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWeekdays = 7;
    static constexpr int kSlots = 4;
    static constexpr int kRestoreSeconds = 3;

    TimeControl(ProjectStore &store, GatewayLink &link, Prompter &prompter, const SoftwareSettings &settings,
                const Clock &clock, QObject *parent = nullptr);
    ~TimeControl() override;

    static QString weekdayName(int weekday);   // 0 = Sunday
    // The seven day tables T0..T6 by their names, as each weekday list offers them.
    QStringList dayTableNames() const;
    QString dayTableName(int table) const;
    // The table each weekday list shows; kept in SEQ "T%d" when timing control starts.
    int weekdayChoice(int weekday) const { return m_choice[size_t(weekday)]; }
    void setWeekdayChoice(int weekday, int table);

    bool isRunning() const { return m_running; }
    void start();
    void stop();

    void secondTick();
    // The clock's texts, now, without the minute step.
    void updateClock();
    // The restore three seconds after the view is made is still to come.
    bool restorePending() const { return m_restoreIn > 0; }
    // The printout: "Sequential for a week", one line per weekday with its chosen day table.
    TablePrint printout() const;

    QString clockText() const { return m_clockText; }
    QString weekdayText() const { return m_weekdayText; }
    // Today's rows (read when the weekday changes) and the text above them.
    const QList<TimingEntry> &today() const { return m_today; }
    QString todayText() const;
    // Runs now what the time control runs when a new minute begins.
    void minuteStep();

    TimeControlQueue &queue() { return m_queue; }

    // Slot i (0..3) runs sequence "S%d" from the working folder.
    QString slotCaption(int slot) const;
    const QList<TimingEntry> &slotRows(int slot) const { return m_slotRows[size_t(slot)]; }
    SequenceSlot &sequenceSlot(int slot) { return *m_slots[size_t(slot)]; }
    // The box of slot i was ticked or unticked: loads the sequence, starts it in repeat or stop
    // mode; false (and the box is to be unticked) when the sequence has no rows.
    bool toggleSlot(int slot, bool ticked);
    // Reads the weekday choices (while stopped), the names, the idle slots' rows and today's table:
    // once the project is loaded (nothing is read before), and after the tables were edited.
    void reloadTables();

    void sequenceTick();
    int quietSequenceTicks() const;
    void skipSequenceTicks(int ticks);
    bool sequencesRunning() const;

signals:
    void clockChanged();
    void todayChanged();
    void runningChanged(bool running);
    void slotChanged(int slot);
    void namesChanged();
    // "Timing Control Start" or "Timing Control Stop" for the main window's status bar.
    void statusMessage(const QString &text);
    // The weekday, two blanks and the time, every second.
    void statusClock(const QString &text);
    // A slot has started, or all have ended: the 50 ms tick is needed, or not.
    void sequenceTickingNeeded(bool needed);
    // A slot's schedule is about to change from outside its tick.
    void sequenceScheduleChanging();

private:
    QString seq(const QString &key, const QString &defaultValue) const;
    void writeSeq(const QString &key, const QString &value);
    void loadDay(int weekday);
    void readChoices();

    ProjectStore &m_store;
    GatewayLink &m_link;
    Prompter &m_prompter;
    const Clock &m_clock;
    TimeControlQueue m_queue;
    std::array<std::unique_ptr<SequenceSlot>, kSlots> m_slots;
    std::array<QList<TimingEntry>, kSlots> m_slotRows;
    std::array<int, kWeekdays> m_choice{};
    bool m_running = false;
    int m_restoreIn = kRestoreSeconds;
    QString m_clockText;
    QString m_weekdayText;
    QString m_lastMinute;
    int m_loadedDay = -1;
    QString m_todayName;
    QList<TimingEntry> m_today;
};

}  // namespace lumaro
