/*
 * Holds up to kCapacity frames and sends at most one per tick while the gateway link is idle. A
 * broadcast is sent once and dropped. A frame to one gateway is sent, followed by a pause, then
 * sent once more marked "ReSend..." and dropped. tickingNeeded() asks for the 10 ms tick when the
 * first entry arrives and releases it when a tick finds the queue empty.
 */
#include "timecontrolqueue.h"

#include "gatewaylink.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"
#include "tickdriver.h"

#include <QCoreApplication>

namespace lumaro {

TimeControlQueue::TimeControlQueue(GatewayLink &link, const SoftwareSettings &settings, QObject *parent)
    : QObject(parent), m_link(link), m_settings(settings)
{
}

bool TimeControlQueue::push(const QByteArray &frame, const QString &logText)
{
    // A full queue refuses the frame and returns false. The log text is cut to kLogTextLimit
    // characters.
    if (m_entries.size() >= kCapacity)
        return false;
    const bool wasEmpty = m_entries.isEmpty();
    m_entries.append({frame, logText.left(kLogTextLimit), false});
    if (wasEmpty)
        emit tickingNeeded(true);
    return true;
}

void TimeControlQueue::clear()
{
    m_entries.clear();
    m_pauseTicks = 0;
}

void TimeControlQueue::tick()
{
    if (m_entries.isEmpty()) {
        emit tickingNeeded(false);
        return;
    }
    // A pause of n ticks ends on its n-th tick, which goes on at once.
    if (m_pauseTicks > 0 && --m_pauseTicks > 0)
        return;
    if (m_link.isBusy() || m_link.queuedCount() > 0) {
        // A busy link, or frames still waiting in it, restarts the full pause of kPauseUnits ×
        // kTicksPerPauseUnit ticks.
        m_pauseTicks = kPauseUnits * kTicksPerPauseUnit;
        return;
    }
    Entry &head = m_entries.first();
    const bool broadcast = quint8(head.frame.at(0)) == protocol::kAllGateways;
    if (broadcast) {
        // Nobody answers a broadcast; the link's gap after it holds the next entry back.
        m_link.send(requester::TimeControl, kRequestTag, head.frame, 0, head.logText);
        m_entries.removeFirst();
    } else if (!head.sentOnce) {
        m_link.send(requester::TimeControl, kRequestTag, head.frame, m_settings.comTimeout, head.logText);
        head.sentOnce = true;
        m_pauseTicks = kPauseUnits * kTicksPerPauseUnit;
    } else {
        const QString again = head.logText + QCoreApplication::translate("messageView", "ReSend...");
        m_link.send(requester::TimeControl, kRequestTag, head.frame, m_settings.comTimeout, again);
        m_entries.removeFirst();
    }
}

int TimeControlQueue::quietTicks() const
{
    return m_entries.isEmpty() ? 0 : std::max(0, m_pauseTicks - 1);
}

void TimeControlQueue::skipTicks(int ticks)
{
    // A pause of 1 or more never drops below 1, so the tick that ends it still runs, and 0 stays
    // 0. For example, 5 with 10 skipped gives 1.
    m_pauseTicks = std::max(std::min(m_pauseTicks, 1), m_pauseTicks - ticks);
}

}  // namespace lumaro
