/*
 * Steps one sequence slot through its rows on a 50 ms tick. tick() counts down the current wait or
 * ring pause; once both are spent and the link is free, step() picks the next row for the mode and
 * send() hands its frame to the link. Phase carries a row from Fresh (wait not yet set) through
 * Waiting to Ready. quietTicks() and skipTicks() let the tick driver pass over ticks in which
 * nothing can happen.
 */
#include "sequenceslot.h"

#include "gatewaylink.h"
#include "requesterid.h"
#include "softwaresettings.h"
#include "tickdriver.h"
#include "timecontrolcommand.h"
#include "timecontrolqueue.h"
#include "timecontroltablefile.h"

#include <algorithm>

namespace lumaro {

SequenceSlot::SequenceSlot(GatewayLink &link, const SoftwareSettings &settings, QObject *parent)
    : QObject(parent), m_link(link), m_settings(settings)
{
}

void SequenceSlot::start(const QList<TimingEntry> &rows, Mode mode)
{
    m_rows = rows;
    m_mode = mode;
    m_running = !rows.isEmpty();
    m_index = 0;
    m_phase = Phase::Fresh;
    m_waitTicks = 0;
    m_ringTicks = 0;
    m_retried = false;
    // A repeat run over stop entries alone has no row step() could take, so it is marked idle and
    // tick() returns at once.
    m_idleRepeat = mode == Mode::Repeat
                   && std::all_of(rows.begin(), rows.end(), [](const TimingEntry &e) { return TimeControlTableFile::isStopEntry(e.td); });
}

void SequenceSlot::stop()
{
    m_running = false;
}

void SequenceSlot::tick()
{
    if (!m_running || m_idleRepeat)
        return;
    // The wait counts down whatever the line does; the commands wait for a free link.
    if (m_phase == Phase::Waiting && m_waitTicks > 0 && --m_waitTicks > 0)
        return;
    if (m_ringTicks > 0 && --m_ringTicks > 0)
        return;
    if (m_link.isBusy())
        return;
    step();
}

void SequenceSlot::step()
{
    // Every row may be skipped once per pass; a pass that finds nothing to do stops there.
    for (qsizetype guard = 0; guard <= m_rows.size(); ++guard) {
        if (m_index >= m_rows.size()) {
            m_index = 0;
            if (m_mode == Mode::Stop) {
                m_running = false;
                emit finished();
                return;
            }
        }
        const TimingEntry &row = m_rows.at(m_index);
        const bool stopEntry = TimeControlTableFile::isStopEntry(row.td);
        if (stopEntry != (m_mode == Mode::Stop)) {
            ++m_index;
            continue;
        }
        if (m_mode == Mode::Repeat) {
            if (m_phase == Phase::Fresh) {
                // A row whose wait is 2 s gets 2 × 20 = 40 ticks. A zero wait falls through and
                // the row is sent on this same call.
                m_waitTicks = TimeControlTableFile::waitSeconds(row.td) * kTicksPerSecond;
                m_phase = Phase::Waiting;
                if (m_waitTicks > 0)
                    return;
            }
            if (m_phase == Phase::Waiting && m_waitTicks > 0)
                return;
            m_phase = Phase::Ready;
            // With more than 15 frames queued on the link, the row asks again every 2 ticks (100
            // ms). It keeps its Ready phase, so its wait is not restarted.
            if (m_link.queuedCount() > kRingLimit) {
                m_ringTicks = kRingCheckTicks;
                return;
            }
        }
        send(row);
        return;
    }
}

void SequenceSlot::send(const TimingEntry &row)
{
    m_phase = Phase::Fresh;
    const std::optional<QByteArray> frame = TimeControlCommand::frame(row);
    if (frame) {
        // Nobody answers a broadcast, so the link is given no answer wait for it.
        const int wait = TimeControlCommand::isBroadcast(row) ? 0 : m_settings.comTimeout;
        const QString text = TimeControlCommand::logText(row, TimeControlCommand::Source::Sequence);
        const GatewayLink::SendResult result =
            m_link.send(requester::TimeControl, TimeControlQueue::kRequestTag, *frame, wait, text);
        if (result != GatewayLink::SendResult::Queued && !m_retried) {
            // Taken again on the next pass, its wait included.
            m_retried = true;
            return;
        }
    }
    m_retried = false;
    ++m_index;
}

int SequenceSlot::quietTicks() const
{
    if (!m_running || m_idleRepeat)
        return TickDriver::kUntilWoken;
    // Counts the coming ticks that would only count down. With 5 wait ticks left, 4 can be
    // skipped, because the fifth is the one that acts.
    if (m_phase == Phase::Waiting && m_waitTicks > 1)
        return m_waitTicks - 1;
    if (m_ringTicks > 1)
        return m_ringTicks - 1;
    return 0;
}

void SequenceSlot::skipTicks(int ticks)
{
    // At least 1 tick is always left, so the tick that acts still runs through tick().
    if (m_phase == Phase::Waiting)
        m_waitTicks = std::max(1, m_waitTicks - ticks);
    else if (m_ringTicks > 0)
        m_ringTicks = std::max(1, m_ringTicks - ticks);
}

}  // namespace lumaro
