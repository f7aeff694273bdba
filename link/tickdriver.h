#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <climits>
#include <functional>

namespace lumaro {

// Runs a logic object's tick() every period, as a periodic timer would, but sleeps through the
// stretches of ticks that would only count down: after each tick it asks how many of the next
// ticks are quiet, sleeps until the first one that is not, hands the quiet ones over in one call
// and runs that tick. Every wake-up costs the program more CPU than the counting it saves, so a
// program that waits most of the time wakes only when there is something to do.
//
// A change of the object's schedule from outside its ticks (an answer, a command, a user's
// action, another object's tick) must call wake() *before* it is made: the ticks that passed
// meanwhile are counted under the old schedule, and the driver looks at the new one once the
// change is done (in the same turn of the event loop).
class TickDriver final : public QObject
{
    Q_OBJECT
public:
    // quietTicks() for an object with nothing to do until its schedule changes.
    static constexpr int kUntilWoken = INT_MAX;

    struct Client {
        std::function<void()> tick;
        // Ticks ahead that would do nothing but count down (0 = the next tick does something).
        std::function<int()> quietTicks;
        // Counts that many quiet ticks at once; never more than quietTicks() said.
        std::function<void(int)> skipTicks;
    };
    // Milliseconds of a monotonic clock; the default is the program's own.
    using Clock = std::function<qint64()>;

    TickDriver(int periodMs, Client client, QObject *parent = nullptr, Clock clock = {});

    // The first tick comes one period from now, or in this turn of the event loop.
    void start(bool tickAtOnce = false);
    void stop();
    bool isActive() const { return m_active; }
    int periodMs() const { return m_period; }

    // The object's schedule is about to change from outside its ticks.
    void wake();

    // For tests with their own clock: the time the driver will next act (-1 while it sleeps
    // until woken or is stopped), and acting now as the timer would.
    qint64 nextTimeout() const;
    void timeout();

private:
    void catchUp(qint64 now);
    void arm();
    void rearmLater();

    const int m_period;
    Client m_client;
    Clock m_clock;
    QElapsedTimer m_ownClock;
    QTimer m_timer;
    bool m_active = false;
    bool m_inTick = false;
    bool m_rearmQueued = false;
    qint64 m_lastTick = 0;      // the time of the last tick, run or counted
    qint64 m_nextTimeout = -1;
};

}  // namespace lumaro
