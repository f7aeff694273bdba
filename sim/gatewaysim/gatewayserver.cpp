#include "gatewayserver.h"

#include "pseudoterminal.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace lumaro::sim {

namespace {
// While no client has the device open the master side may report hang-up over and over; look
// again this often instead of spinning on the notifier.
constexpr int kHangUpRetryMs = 100;
// Simulated time (fades) follows the wall clock in steps of this size.
constexpr int kTimeTickMs = 20;
// Bytes read in one go before the event loop gets its turn again: a client that writes without
// pause must not keep the answers and the timers waiting.
constexpr int kReadChunk = 512;
constexpr int kChunksPerWakeUp = 8;
}  // namespace

GatewayServer::GatewayServer(PseudoTerminal &terminal, SimLine &line, const LineTiming &settings, bool verbose,
                             QObject *parent)
    : QObject(parent), m_terminal(terminal), m_port(line, settings)
{
    if (verbose) {
        m_port.setTracer([](bool outgoing, const QByteArray &frame) {
            std::fprintf(stderr, "%s %s\n", outgoing ? "->" : "<-", frame.toHex(' ').constData());
        });
    }
}

bool GatewayServer::start()
{
    if (m_terminal.masterDescriptor() < 0)
        return false;
    m_clock.start();

    m_readNotifier = new QSocketNotifier(m_terminal.masterDescriptor(), QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &GatewayServer::readTerminal);
    m_writeNotifier = new QSocketNotifier(m_terminal.masterDescriptor(), QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &GatewayServer::flushOutput);

    m_eventTimer = new QTimer(this);
    m_eventTimer->setSingleShot(true);
    m_eventTimer->setTimerType(Qt::PreciseTimer);
    connect(m_eventTimer, &QTimer::timeout, this, &GatewayServer::pump);

    m_hangUpRetry = new QTimer(this);
    m_hangUpRetry->setSingleShot(true);
    m_hangUpRetry->setInterval(kHangUpRetryMs);
    connect(m_hangUpRetry, &QTimer::timeout, this, [this] { m_readNotifier->setEnabled(true); });

    m_timeTick = new QTimer(this);
    m_timeTick->setInterval(kTimeTickMs);
    connect(m_timeTick, &QTimer::timeout, this, &GatewayServer::pump);
    m_timeTick->start();
    return true;
}

void GatewayServer::readTerminal()
{
    char buffer[kReadChunk];
    for (int chunk = 0; chunk < kChunksPerWakeUp; ++chunk) {
        const qint64 n = m_terminal.read(buffer, sizeof buffer);
        if (n > 0) {
            m_port.receive(QByteArrayView(buffer, n), m_clock.elapsed());
            continue;
        }
        if (n < 0) {
            // Hang-up: wait for a client quietly; a real error is reported once and handled the
            // same way, so that the simulator stays up.
            if (!m_terminal.hungUp())
                std::fprintf(stderr, "%s\n", qPrintable(m_terminal.errorString()));
            m_readNotifier->setEnabled(false);
            m_hangUpRetry->start();
        }
        break;
    }
    pump();
}

void GatewayServer::pump()
{
    const qint64 now = m_clock.elapsed();
    m_port.runUntil(now);
    flushOutput();
    if (const std::optional<qint64> next = m_port.nextEventAt())
        m_eventTimer->start(int(std::clamp<qint64>(*next - now, 0, std::numeric_limits<int>::max())));
    else
        m_eventTimer->stop();
}

void GatewayServer::flushOutput()
{
    while (!m_port.output().isEmpty()) {
        const qint64 n = m_terminal.write(m_port.output().data(), m_port.output().size());
        if (n <= 0)
            break;
        m_port.consumeOutput(n);
    }
    // The terminal's queue is full (a client that does not read): go on when it takes more.
    m_writeNotifier->setEnabled(!m_port.output().isEmpty());
}

}  // namespace lumaro::sim
