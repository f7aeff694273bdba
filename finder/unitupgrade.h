#pragma once

#include "ipv4.h"
#include "upgradedatagram.h"
#include "upgradefile.h"

#include <QObject>
#include <QString>

namespace tessaro {

class MonotonicClock;
class FinderPrompter;
class UnitFinder;

// The waits of the upgrade, as the protocol has them; tests and benchmarks may shorten the unit's
// self-check wait.
struct UpgradeTimings {
    int answerWaitMs = 5000;   // per attempt of a step
    int attempts = 4;
    int blockPauseMs = 10;     // after an accepted block, before the next
    int selfCheckMs = 10000;   // after the reset
    int selfCheckStepMs = 500; // the progress bar moves on by one
};

// The network upgrade of one unit, owned by the upgrade window: the file checks, then start,
// the blocks in offset order, check and reset, each sent as a datagram through the finder and
// sent again when no accepting answer arrives in time, then the unit's self-check wait.
//
// Answer-driven on the window's thread: answers come from the finder while the window is open,
// and tick() acts on the waits; msToNextWake() tells the window when the next one falls due.
// Nothing here reads the wall clock but the injected clock.
class UnitUpgrade final : public QObject
{
    Q_OBJECT
public:
    using Timings = UpgradeTimings;
    enum class State { Idle, Start, Block, Pause, Check, Reset, SelfCheck };
    enum class Result { None, Complete, Failed };
    static constexpr int kProgressMax = 120;
    static constexpr int kTransferDone = 100;

    UnitUpgrade(UnitFinder &finder, FinderPrompter &prompter, MonotonicClock &clock, Ipv4 unit, quint8 model,
                Timings timings = Timings(), QObject *parent = nullptr);
    ~UnitUpgrade() override;

    Ipv4 unit() const { return m_unit; }
    quint8 model() const { return m_model; }

    // The file picked in the window; its image size is the file size less the four header bytes.
    void chooseFile(const QString &path, qint64 fileSize);
    const QString &path() const { return m_path; }
    qint64 imageSize() const { return m_chosenImageSize; }

    // "Update": checks the file and starts the transfer; a refused file ends it as failed at
    // once. Does nothing while a transfer runs.
    void start();
    // The window closes: the transfer stops where it is.
    void cancel();

    void tick();
    // Milliseconds until tick() has something to do, or -1 when nothing is waiting.
    qint64 msToNextWake() const;
    // An answer from the unit (any datagram the finder routed here).
    void answer(QByteArrayView bytes);

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }
    Result result() const { return m_result; }
    bool isUpdateEnabled() const { return m_state == State::Idle; }
    const QString &status() const { return m_status; }
    const QString &percent() const { return m_percent; }
    // The warning shown for the whole transfer.
    const QString &warning() const { return m_warning; }
    int progress() const { return m_progress; }
    int attempt() const { return m_attempt; }
    int offset() const { return m_offset; }

signals:
    void changed();
    void finished(tessaro::UnitUpgrade::Result result);

private:
    void send(State state, const QByteArray &datagram);
    void sendBlock();
    void accepted();
    void timedOut();
    void finish(Result result, const QString &reason = QString());
    void setPercent(int percent);

    UnitFinder &m_finder;
    FinderPrompter &m_prompter;
    MonotonicClock &m_clock;
    const Ipv4 m_unit;
    const quint8 m_model;
    const Timings m_timings;

    QString m_path;
    qint64 m_chosenImageSize = 0;
    lumaro::UpgradeFile m_file;

    State m_state = State::Idle;
    Result m_result = Result::None;
    QByteArray m_datagram;   // the step's datagram, sent again on a time-out
    int m_attempt = 0;
    int m_offset = 0;
    qint64 m_deadline = 0;
    qint64 m_selfCheckStart = 0;
    int m_selfCheckSteps = 0;

    QString m_status;
    QString m_percent;
    QString m_warning;
    int m_progress = 0;
};

}  // namespace tessaro
