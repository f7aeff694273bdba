#pragma once

#include "requester.h"
#include "timingentry.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <array>

namespace lumaro {

struct DeviceContext;

// Loads the timing table or one sequence into gateways: per target gateway its entries, then
// clearings of the remaining places up to index 63, and for the timing table the gateway clock
// (from the PC's local time) and timing on; or only timing on or off. One request at a time:
// each waits for its answer or at most the answer wait + 100 ms, and none is repeated.
// Requester 344 while it exists; the background status poll is disabled for as long.
//
// An answer-driven sequence on the user-interface thread: the next request is queued from the
// answer handler, so it leaves in the same link tick that took the answer; the wait without an
// answer is counted by tick() every 10 ms (CTimeSendTo runs a TickDriver).
class TimeSendTo final : public QObject, public Requester
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    static constexpr int kEntryPlaces = 64;
    static constexpr int kSlots = 4;
    static constexpr int kExtraWaitMs = 100;
    static constexpr int kEntryRegisters = 8;

    enum class Mode { Timing, Sequence };
    enum class Run { None, SendTo, TurnOn, TurnOff };
    enum Column { IdColumn, GdColumn, NameColumn, TimingColumn, FirstSlotColumn, RemarkColumn = FirstSlotColumn + kSlots,
                  ColumnCount };

    struct Row {
        int gateway = 0;
        QString name;
        // Entries to send per column: [0] the timing table, [1..4] the sequence slots; -1 empty.
        std::array<int, 1 + kSlots> counts{-1, -1, -1, -1, -1};
        bool overLimit = false;
    };

    // `tableId` and `entries`: the table shown in the table view ("T0" or "S%d").
    TimeSendTo(DeviceContext &context, const QString &tableId, const QList<TimingEntry> &entries,
               QObject *parent = nullptr);
    ~TimeSendTo() override;

    Mode mode() const { return m_mode; }
    const QString &tableId() const { return m_tableId; }
    const QList<Row> &rows() const { return m_rows; }
    QString cellText(int row, int column) const;
    static QString headerText(int column);
    static int columnWidth(int column);

    // The buttons: each starts a run; false while one runs.
    bool sendTo();
    bool turnOnTiming();
    bool turnOffTiming();
    // Ends a run at once (closing the window); an answer still on its way is dropped.
    void stop();

    Run running() const { return m_run; }
    bool isRunning() const { return m_run != Run::None; }
    bool canSendTo() const { return !isRunning(); }
    bool canSwitchTiming() const { return !isRunning() && m_mode == Mode::Timing; }
    int progressMaximum() const { return m_progressMax; }
    int progressValue() const { return m_progress; }
    // Requests handed to the link in the current or last run.
    int requestsSent() const { return m_next; }

    // Every 10 ms: counts the wait of the request in flight down and goes on at its end.
    void tick();
    // For a TickDriver: ticks ahead that only count down, and counting them at once.
    int quietTicks() const;
    void skipTicks(int ticks);

    void onAnswer(int tag, const Frame &answer) override;

    // The request bytes (without checksum) of one entry or clearing and of the clock.
    static QByteArray entryRequest(int gateway, int table, int index, const TimingEntry &entry);
    static QByteArray clearingRequest(int gateway, int table, int index);
    static QByteArray clockRequest(int gateway, const QDateTime &now);
    static QByteArray switchRequest(int gateway, bool on);

signals:
    void stateChanged();
    void progressChanged(int value);
    void scheduleChanging();

private:
    enum class Kind { Entry, Clearing, Clock, Switch };
    struct Step {
        Kind kind;
        int gateway;
        int table = 0;       // entry and clearing: 0 timing, 1..4 slot
        int index = 0;       // entry place, or the switch value
        int entry = -1;      // row of the table for an entry
    };

    void fillRows();
    void start(Run run);
    void planSendTo();
    void sendNext();
    void finish();
    QByteArray requestOf(const Step &s) const;
    QString descriptionOf(const Step &s) const;
    static int tagOf(Kind kind);

    DeviceContext &m_ctx;
    const QString m_tableId;
    const QList<TimingEntry> m_entries;
    const Mode m_mode;
    QList<Row> m_rows;

    Run m_run = Run::None;
    QList<Step> m_plan;
    int m_next = 0;          // steps handed to the link
    int m_waitLeft = 0;      // ticks until the request in flight is given up
    bool m_waiting = false;
    int m_progressMax = 0;
    int m_progress = 0;
};

}  // namespace lumaro
