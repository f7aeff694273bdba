/*
 * Queues requests into a fixed ring and sends them one at a time from tick(). Received bytes
 * gather until kSilentTicks ticks of silence, are parsed as a frame and go to the registered
 * requester of the request in flight, or are logged as a generic result. When the wait runs out
 * first, the time-out goes to that requester or to the log. While any of this is pending,
 * tickingNeeded(true) asks for ticks; tick() gives them up once isIdle() holds.
 */
#include "gatewaylink.h"

#include "logsink.h"
#include "prompter.h"
#include "requester.h"
#include "requesterid.h"
#include "transport.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>

namespace lumaro {

GatewayLink::GatewayLink(LogSink &log, Prompter &prompter, QObject *parent)
    : QObject(parent), m_log(log), m_prompter(prompter)
{
    // receive() never lets the buffer grow past kReceiveCapacity, so it never reallocates.
    m_receiveBuffer.reserve(kReceiveCapacity);
}

GatewayLink::~GatewayLink() = default;

void GatewayLink::setTransport(Transport *transport)
{
    // The old transport's bytes no longer reach this link.
    if (m_transport)
        disconnect(m_transport, nullptr, this, nullptr);
    m_transport = transport;
    if (m_transport)
        connect(m_transport, &Transport::bytesArrived, this, &GatewayLink::receive);
}

bool GatewayLink::open()
{
    if (!m_transport)
        return false;
    // An already open transport is reused; either way, leftovers of an earlier session are
    // cleared.
    if (!m_transport->isOpen() && !m_transport->open())
        return false;
    clearState();
    emit opened();
    return true;
}

void GatewayLink::close()
{
    // Queued and in-flight requests are dropped without answers or time-outs; closed() is emitted
    // even when the link was already closed.
    clearState();
    if (m_transport && m_transport->isOpen())
        m_transport->close();
    emit closed();
}

bool GatewayLink::isOpen() const
{
    return m_transport && m_transport->isOpen();
}

void GatewayLink::clearState()
{
    for (Slot &s : m_ring)
        s = Slot();
    m_writeIndex = m_readIndex = m_count = 0;
    m_currentRequester = m_currentTag = 0;
    m_busy = false;
    m_waitCountdown = 0;
    m_answerExpected = false;
    m_receiveBuffer.clear();
    m_silence = 0;
    m_receiving = false;
    setTickingNeeded(false);
}

GatewayLink::SendResult GatewayLink::send(int requesterId, int tag, QByteArrayView payload,
                                          int answerWaitMs, const QString &description)
{
    // Length is checked before the port, so an over-long request reports TooLong even on a closed
    // port.
    if (payload.size() + 2 > protocol::kMaxFrame)
        return SendResult::TooLong;
    if (!isOpen())
        return SendResult::PortClosed;
    // The first payload byte is the gateway address; an empty payload has none.
    if (payload.isEmpty() || uint8_t(payload[0]) > protocol::kMaxGatewayAddress)
        return SendResult::BadAddress;
    // The ring turns a request away without a word when it is full; the caller learns it from
    // the result (a full ring is not a success).
    if (m_count >= kRingSlots)
        return SendResult::RingFull;

    // Emitted before the ring changes, so that a sleeping tick driver looks again.
    emit scheduleChanging();
    Slot &slot = m_ring[m_writeIndex];
    slot.frame = Frame::withChecksum(payload).bytes();
    slot.requester = requesterId;
    slot.tag = tag;
    // A request to all gateways gets no wait, so transmitStep() treats it as a request without
    // answer and keeps the line quiet for kNoAnswerGapTicks.
    slot.answerWaitMs = uint8_t(payload[0]) == protocol::kAllGateways ? 0 : answerWaitMs;
    slot.description = description.left(kDescriptionLimit);
    // The index wraps around, for example from 31 back to 0.
    m_writeIndex = uint8_t((m_writeIndex + 1) % kRingSlots);
    ++m_count;
    setTickingNeeded(true);
    return SendResult::Queued;
}

GatewayLink::SendResult GatewayLink::sendWithNotice(int requesterId, int tag,
                                                    QByteArrayView payload, int answerWaitMs,
                                                    const QString &description)
{
    if (payload.size() + 2 > protocol::kMaxFrame)
        return SendResult::TooLong;
    if (!isOpen()) {
        m_prompter.ask(Prompter::Icon::Warning, Prompter::Buttons::OkCancel,
                       QCoreApplication::translate("GatewayLink",
                                                   "Failure,Please open the serial port first."));
        return SendResult::PortClosed;
    }
    return send(requesterId, tag, payload, answerWaitMs, description);
}

void GatewayLink::registerRequester(int id, Requester *requester)
{
    // An earlier requester with the same id is replaced.
    m_requesters.insert(id, requester);
}

void GatewayLink::unregisterRequester(int id)
{
    m_requesters.remove(id);
}

void GatewayLink::receive(const QByteArray &bytes)
{
    emit scheduleChanging();
    // The first bytes after an answer was taken start a fresh buffer; later chunks append to it.
    if (!m_receiving) {
        m_receiving = true;
        m_receiveBuffer.clear();
    }
    const qsizetype room = kReceiveCapacity - m_receiveBuffer.size();
    // Bytes beyond the capacity are dropped: with 240 held and 20 arriving, 10 are kept.
    m_receiveBuffer.append(bytes.constData(), qMin(room, bytes.size()));
    // Each chunk restarts the silence count, so an answer ends only after kSilentTicks ticks
    // without bytes.
    m_silence = 0;
    setTickingNeeded(true);
}

int GatewayLink::quietTicks() const
{
    // Such a transport must see every tick, so none may be skipped.
    if (m_transport && m_transport->countsTicks())
        return 0;
    int quiet = INT_MAX;
    // The tick at which the silence reaches kSilentTicks takes the answer.
    if (m_receiving)
        quiet = std::max(0, kSilentTicks - 1 - m_silence);
    // The tick at which the wait runs out ends it; without a wait a queued request leaves.
    if (m_waitCountdown > 0)
        quiet = std::min(quiet, m_waitCountdown - 1);
    else if (m_count > 0)
        quiet = 0;
    // INT_MAX here means nothing is waiting to be counted, so there is nothing to skip.
    return quiet == INT_MAX ? 0 : quiet;
}

void GatewayLink::skipQuietTicks(int ticks)
{
    ticks = std::max(0, ticks);
    // Only counting: the silence and the wait stay short of the tick that acts on them.
    m_silence = std::min(m_silence + std::min(ticks, kSilentTicks), kSilentTicks);
    if (m_receiving)
        m_silence = std::min(m_silence, kSilentTicks - 1);
    if (m_waitCountdown > 1)
        m_waitCountdown = std::max(1, m_waitCountdown - ticks);
}

bool GatewayLink::isIdle() const
{
    return m_count == 0 && !m_busy && m_waitCountdown == 0 && !m_receiving;
}

void GatewayLink::setTickingNeeded(bool needed)
{
    if (needed == m_tickingNeeded)
        return;
    m_tickingNeeded = needed;
    emit tickingNeeded(needed);
}

void GatewayLink::tick()
{
    if (m_transport)
        m_transport->tick();
    // The silence stops at kSilentTicks rather than counting on through long quiet spells.
    if (m_silence < kSilentTicks)
        ++m_silence;
    if (m_receiving && m_silence >= kSilentTicks) {
        m_receiving = false;
        takeAnswer();
    }
    transmitStep();
    // isIdle() is checked after transmitStep(), which may have just sent a request.
    if (isIdle())
        setTickingNeeded(false);
}

void GatewayLink::takeAnswer()
{
    // Anything the transport still holds unread is discarded.
    if (m_transport)
        m_transport->discardInput();
    const QByteArray bytes = m_receiveBuffer;
    m_receiveBuffer.clear();
    // Too short, too long or damaged: the request in flight stays in flight and times out.
    const Frame frame = Frame::parse(bytes);
    if (!frame.isValid())
        return;

    routeAnswer(frame);
    // Only a valid frame ends the request in flight, so the next request may go out on this same
    // tick.
    m_currentRequester = m_currentTag = 0;
    m_waitCountdown = 0;
    m_busy = false;
}

void GatewayLink::routeAnswer(const Frame &frame)
{
    const auto known = requester::info(m_currentRequester);
    // Unknown ids and the generic requester get the result written to the log instead.
    if (!known || known->id == requester::Generic) {
        logGeneric(frame);
        return;
    }
    // A window that is closed (or a page not yet created) gets nothing.
    if (Requester *r = m_requesters.value(m_currentRequester))
        r->onAnswer(m_currentTag, frame);
}

void GatewayLink::logGeneric(const Frame &frame)
{
    // "%d" is replaced as text in the translated string rather than through arg().
    if (frame.isException())
        m_log.appendPending(QCoreApplication::translate("GatewayLink",
                                                        "Failure,Abnormal number=%d.\r\n")
                                .replace(QLatin1String("%d"), QString::number(frame.exceptionCode())));
    else
        m_log.appendPending(QCoreApplication::translate("GatewayLink", "OK.\r\n"));
    m_log.writePending();
}

void GatewayLink::transmitStep()
{
    // While a wait runs nothing is sent; the tick that brings it to 0 ends the wait but sends
    // nothing.
    if (m_waitCountdown != 0) {
        if (--m_waitCountdown == 0) {
            // Only a request that expected an answer times out; the gap after a frame without
            // answer ends silently.
            if (m_answerExpected)
                timeOut();
            m_busy = false;
        }
        return;
    }
    if (!isOpen() || m_count == 0)
        return;

    Slot &slot = m_ring[m_readIndex];
    m_currentRequester = slot.requester;
    m_currentTag = slot.tag;
    m_transport->write(slot.frame);
    m_busy = true;
    m_log.appendPending(slot.description);
    // Integer division: 25 ms gives 2 ticks, while 5 ms gives 0 and is treated as a request
    // without answer.
    const int waitTicks = slot.answerWaitMs / kTickMs;
    // Clearing the slot releases its frame and description.
    slot = Slot();
    m_readIndex = uint8_t((m_readIndex + 1) % kRingSlots);
    --m_count;

    m_log.writePending();

    // A wait shorter than one tick cannot be counted: it is a request without answer.
    if (waitTicks > 0) {
        m_waitCountdown = waitTicks;
        m_answerExpected = true;
    } else {
        m_waitCountdown = kNoAnswerGapTicks;
        m_answerExpected = false;
    }
}

void GatewayLink::timeOut()
{
    m_log.writePending();
    const auto known = requester::info(m_currentRequester);
    Requester *r = known ? m_requesters.value(m_currentRequester) : nullptr;
    const bool generic = !known || known->id == requester::Generic;
    // A requester that handles its own time-outs is told; otherwise the time-out is logged for the
    // generic requester or a registered one, and a known but unregistered requester leaves nothing
    // logged.
    if (r && known->ownTimeout) {
        r->onTimeout(m_currentTag);
    } else if (generic || r) {
        m_log.appendPending(QCoreApplication::translate("GatewayLink", "Time-out.\r\n"));
        m_log.writePending();
    }
    m_currentRequester = m_currentTag = 0;
}

}  // namespace lumaro
