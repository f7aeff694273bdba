#include "lineport.h"

#include "protocol.h"
#include "simline.h"

#include <algorithm>
#include <limits>

namespace lumaro::sim {

LinePort::LinePort(SimLine &line, const LineTiming &timing)
    : m_line(line), m_timing(timing), m_assembler(timing.silenceGapMs())
{
}

void LinePort::receive(QByteArrayView bytes, qint64 nowMs)
{
    runUntil(nowMs);
    // A frame at a time, so that a long burst never lies cut up in memory all at once.
    for (qsizetype at = 0; at < bytes.size(); at += protocol::kMaxFrame) {
        enqueue(m_assembler.feed(bytes.sliced(at, std::min<qsizetype>(protocol::kMaxFrame, bytes.size() - at)),
                                 m_nowMs));
        serveWaiting();
    }
}

void LinePort::runUntil(qint64 nowMs)
{
    for (;;) {
        const std::optional<qint64> event = nextEventAt();
        if (!event || *event > nowMs)
            break;
        advanceTo(*event);
        if (m_inService && m_inService->dueMs <= m_nowMs) {
            if (m_output.size() + m_inService->bytes.size() > kOutputBufferBytes) {
                ++m_lostAnswers;
            } else {
                trace(true, m_inService->bytes);
                m_output.append(m_inService->bytes);
            }
            m_inService.reset();
        } else {
            enqueue(m_assembler.idle(m_nowMs));
        }
        serveWaiting();
    }
    advanceTo(nowMs);
}

std::optional<qint64> LinePort::nextEventAt() const
{
    std::optional<qint64> next;
    if (m_inService)
        next = m_inService->dueMs;
    if (m_assembler.hasPartial())
        next = std::min(next.value_or(m_assembler.gapEndsAt()), m_assembler.gapEndsAt());
    // Whatever is overdue happens now, never in the past of the line.
    if (next)
        next = std::max(*next, m_nowMs);
    return next;
}

void LinePort::consumeOutput(qsizetype count)
{
    m_output.remove(0, std::clamp<qsizetype>(count, 0, m_output.size()));
}

void LinePort::enqueue(const QList<QByteArray> &requests)
{
    for (const QByteArray &request : requests) {
        if (m_queuedBytes + request.size() > kReceiveBufferBytes) {
            m_droppedRequestBytes += request.size();
            continue;
        }
        m_waiting.push_back(request);
        m_queuedBytes += request.size();
    }
}

void LinePort::serveWaiting()
{
    // One line, one talker: the next request is carried out when the answer before it has gone.
    while (!m_inService && !m_waiting.empty()) {
        const QByteArray request = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_queuedBytes -= request.size();
        trace(false, request);
        const SimLine::Exchange exchange = m_line.exchange(request);
        if (exchange.answer.isEmpty())
            continue;
        const int delay = m_timing.answerDelayMs(int(request.size()), int(exchange.answer.size()),
                                                 exchange.busFrames, m_line.faults().extraDelayMs);
        m_inService = Answer{exchange.answer, m_nowMs + delay};
    }
}

void LinePort::advanceTo(qint64 ms)
{
    // SimLine counts in int milliseconds; a longer pause (a suspended machine) passes in steps.
    constexpr qint64 kLongestStepMs = std::numeric_limits<int>::max();
    while (m_nowMs < ms) {
        const qint64 step = std::min(ms - m_nowMs, kLongestStepMs);
        m_line.advance(int(step));
        m_nowMs += step;
    }
}

void LinePort::trace(bool outgoing, const QByteArray &frame) const
{
    if (m_tracer)
        m_tracer(outgoing, frame);
}

}  // namespace lumaro::sim
