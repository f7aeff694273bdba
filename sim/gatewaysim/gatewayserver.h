#pragma once

#include "lineport.h"

#include <QElapsedTimer>
#include <QObject>

class QSocketNotifier;
class QTimer;

namespace lumaro::sim {

class PseudoTerminal;
class SimLine;

// Serves a simulated line in real time on a pseudo-terminal: hands the bytes that arrive to the
// LinePort with the wall clock's time, wakes it when its next answer or silence gap is due, and
// writes its answers to the terminal as fast as the terminal takes them. Simulated time follows
// the wall clock.
class GatewayServer : public QObject
{
    Q_OBJECT
public:
    GatewayServer(PseudoTerminal &terminal, SimLine &line, const LineTiming &settings, bool verbose,
                  QObject *parent = nullptr);

    // Starts watching the terminal; false when it is not open.
    bool start();

private:
    void readTerminal();
    // Lets the port catch up with the wall clock, sends what is due and sets the next wake-up.
    void pump();
    void flushOutput();

    PseudoTerminal &m_terminal;
    LinePort m_port;
    QElapsedTimer m_clock;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer *m_eventTimer = nullptr;
    QTimer *m_hangUpRetry = nullptr;
    QTimer *m_timeTick = nullptr;
};

}  // namespace lumaro::sim
