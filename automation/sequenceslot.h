#pragma once

#include "timingentry.h"

#include <QList>
#include <QObject>

namespace lumaro {

class GatewayLink;
struct SoftwareSettings;

// One of the time control's four sequence slots, run on the PC: in repeat mode it waits each
// timed entry's minutes and seconds and then sends its command, round and round; in stop mode it
// sends the stop entries once and ends. Driven by tick() every 50 ms; a command goes out only
// while the link is not busy, and a refused command is tried once more (its wait included)
// before the slot moves on.
class SequenceSlot final : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Repeat, Stop };
    static constexpr int kTickMs = 50;
    static constexpr int kTicksPerSecond = 1000 / kTickMs;
    static constexpr int kRingCheckTicks = 2;   // waiting for room in the link's ring: every 100 ms
    static constexpr int kRingLimit = 15;

    SequenceSlot(GatewayLink &link, const SoftwareSettings &settings, QObject *parent = nullptr);

    void start(const QList<TimingEntry> &rows, Mode mode);
    void stop();
    bool isRunning() const { return m_running; }
    Mode mode() const { return m_mode; }
    int index() const { return int(m_index); }

    void tick();
    int quietTicks() const;
    void skipTicks(int ticks);

signals:
    // A stop-mode run has carried out its stop entries.
    void finished();

private:
    enum class Phase { Fresh, Waiting, Ready };
    void step();
    void send(const TimingEntry &row);

    GatewayLink &m_link;
    const SoftwareSettings &m_settings;
    QList<TimingEntry> m_rows;
    Mode m_mode = Mode::Repeat;
    bool m_running = false;
    qsizetype m_index = 0;
    Phase m_phase = Phase::Fresh;
    int m_waitTicks = 0;
    int m_ringTicks = 0;
    bool m_retried = false;
    bool m_idleRepeat = false;   // repeat mode over stop entries only: nothing ever to send
};

}  // namespace lumaro
