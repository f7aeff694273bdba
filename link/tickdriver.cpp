#include "tickdriver.h"

#include <algorithm>

namespace lumaro {

TickDriver::TickDriver(int periodMs, Client client, QObject *parent, Clock clock)
    : QObject(parent), m_period(std::max(1, periodMs)), m_client(std::move(client)), m_clock(std::move(clock))
{
    if (!m_clock) {
        m_ownClock.start();
        m_clock = [this] { return m_ownClock.elapsed(); };
    }
    m_timer.setSingleShot(true);
    // The sleeps are timed to the tick; a coarse timer would move them by up to 5 %.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TickDriver::timeout);
}

void TickDriver::start(bool tickAtOnce)
{
    m_active = true;
    m_lastTick = m_clock() - (tickAtOnce ? m_period : 0);
    arm();
}

void TickDriver::stop()
{
    m_active = false;
    m_timer.stop();
    m_nextTimeout = -1;
}

qint64 TickDriver::nextTimeout() const
{
    return m_nextTimeout;
}

void TickDriver::timeout()
{
    if (!m_active)
        return;
    catchUp(m_clock());
    arm();
}

void TickDriver::wake()
{
    if (!m_active || m_inTick)
        return;   // a tick of its own is followed by a fresh look anyway
    catchUp(m_clock());
    rearmLater();
}

void TickDriver::catchUp(qint64 now)
{
    const qint64 due = (now - m_lastTick) / m_period;
    if (due <= 0)
        return;
    const int quiet = std::max(0, m_client.quietTicks());
    if (quiet >= due) {
        m_client.skipTicks(int(due));
        m_lastTick += due * m_period;
        return;
    }
    if (quiet > 0)
        m_client.skipTicks(quiet);
    m_inTick = true;
    m_client.tick();
    m_inTick = false;
    m_lastTick += qint64(quiet + 1) * m_period;
    // Late by more than a period (a busy event loop): like a periodic timer, the ticks missed
    // are not made up, and the next one keeps the rhythm.
    if (now - m_lastTick >= m_period)
        m_lastTick += (now - m_lastTick) / m_period * m_period;
}

void TickDriver::arm()
{
    if (!m_active)
        return;
    const int quiet = std::max(0, m_client.quietTicks());
    if (quiet == kUntilWoken) {
        m_timer.stop();
        m_nextTimeout = -1;
        return;
    }
    m_nextTimeout = m_lastTick + (qint64(quiet) + 1) * m_period;
    const qint64 wait = std::clamp<qint64>(m_nextTimeout - m_clock(), 0, INT_MAX / 2);
    m_timer.start(int(wait));
}

void TickDriver::rearmLater()
{
    if (m_rearmQueued)
        return;
    m_rearmQueued = true;
    // Posted, so that it runs after the change that woke the driver, in the same turn.
    QMetaObject::invokeMethod(this, [this] {
        m_rearmQueued = false;
        arm();
    }, Qt::QueuedConnection);
}

}  // namespace lumaro
