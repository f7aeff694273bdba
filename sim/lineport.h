#pragma once

#include "linetiming.h"
#include "requestassembler.h"

#include <QByteArray>
#include <QByteArrayView>
#include <deque>
#include <functional>
#include <optional>

namespace lumaro::sim {

class SimLine;

// The gateways' end of the RS485 line in real time, as gateway-sim serves it: request bytes come
// in at a moment, are cut into frames and wait in the receive buffer; the line carries out one
// request at a time and puts its answer on the line when a real gateway's answer would have
// been sent (LineTiming); answers wait in an output buffer until the terminal takes them. Time
// is given by the caller (driven time): gateway-sim passes its wall clock, tests any moment.
//
// Every buffer is bounded, as a real device's are, so that a master that floods the line, or
// one that never reads, costs bytes that are dropped and never memory:
// - the receive buffer holds at most kReceiveBufferBytes of complete requests that wait for the
//   request in service; a request that does not fit is dropped whole (on a device its tail
//   would be lost, the frame would fail its checksum and be dropped all the same);
// - a request still being collected is bounded by the assembler (one frame at most);
// - answers due while the output buffer holds kOutputBufferBytes are lost, as bytes sent on a
//   line that nobody reads are.
class LinePort
{
public:
    // A gateway's UART buffer is small: 256 bytes hold two frames of the longest kind, or
    // thirty-two register requests, far more than a master that waits for each answer ever has
    // outstanding.
    static constexpr int kReceiveBufferBytes = 256;
    // What a client that has stopped reading may find waiting when it reads again.
    static constexpr int kOutputBufferBytes = 4096;

    LinePort(SimLine &line, const LineTiming &timing);

    // Bytes from the master that arrived at nowMs.
    void receive(QByteArrayView bytes, qint64 nowMs);
    // Lets time pass until nowMs: requests of unknown length end at their silence gap, answers
    // fall due, waiting requests are served, fades run. Earlier moments than the last one
    // given change nothing.
    void runUntil(qint64 nowMs);
    // The next moment at which runUntil() has something to do, if any.
    std::optional<qint64> nextEventAt() const;

    // Answer bytes on the line that the client has not taken yet.
    QByteArrayView output() const { return m_output; }
    void consumeOutput(qsizetype count);

    qsizetype queuedBytes() const { return m_queuedBytes; }
    bool isServing() const { return m_inService.has_value(); }
    // Bytes dropped so far: requests that found the receive buffer full, and garbage or
    // incomplete requests that the assembler dropped.
    qint64 droppedRequestBytes() const { return m_droppedRequestBytes + m_assembler.droppedBytes(); }
    // Answers lost because the output buffer was full.
    qint64 lostAnswers() const { return m_lostAnswers; }

    // Told of every request taken into service (outgoing false) and every answer put on the
    // line (outgoing true); gateway-sim --verbose prints them.
    using Tracer = std::function<void(bool outgoing, const QByteArray &frame)>;
    void setTracer(Tracer tracer) { m_tracer = std::move(tracer); }

private:
    struct Answer {
        QByteArray bytes;
        qint64 dueMs;
    };

    void enqueue(const QList<QByteArray> &requests);
    void serveWaiting();
    void advanceTo(qint64 ms);
    void trace(bool outgoing, const QByteArray &frame) const;

    SimLine &m_line;
    LineTiming m_timing;
    RequestAssembler m_assembler;
    qint64 m_nowMs = 0;
    std::deque<QByteArray> m_waiting;
    qsizetype m_queuedBytes = 0;
    std::optional<Answer> m_inService;
    QByteArray m_output;
    qint64 m_droppedRequestBytes = 0;
    qint64 m_lostAnswers = 0;
    Tracer m_tracer;
};

}  // namespace lumaro::sim
