/*
 * Runs one unit's network upgrade as a state machine. start() loads the file and sends the start
 * datagram. Each accepting answer the finder routes here goes through accepted(), which moves from
 * Start to the blocks, with a short Pause between blocks, then to Check, Reset and the timed
 * SelfCheck. tick() acts on the single deadline: it sends the next block after a pause, advances
 * the self-check progress, or else resends the stored datagram until the attempts run out. The
 * owner must call tick() when msToNextWake() falls due.
 */
#include "unitupgrade.h"

#include "monotonicclock.h"
#include "finderprompter.h"
#include "unitfinder.h"

#include <QCoreApplication>

namespace tessaro {

namespace {

upgradedatagram::Step stepOf(UnitUpgrade::State state)
{
    switch (state) {
    case UnitUpgrade::State::Start: return upgradedatagram::Step::Start;
    case UnitUpgrade::State::Block: return upgradedatagram::Step::Block;
    case UnitUpgrade::State::Check: return upgradedatagram::Step::Check;
    // Reached only for Reset, because answer() calls this only in the four waiting states.
    default: return upgradedatagram::Step::Reset;
    }
}

bool waitsForAnswer(UnitUpgrade::State state)
{
    return state == UnitUpgrade::State::Start || state == UnitUpgrade::State::Block
           || state == UnitUpgrade::State::Check || state == UnitUpgrade::State::Reset;
}

}  // namespace

UnitUpgrade::UnitUpgrade(UnitFinder &finder, FinderPrompter &prompter, MonotonicClock &clock, Ipv4 unit, quint8 model,
                         Timings timings, QObject *parent)
    : QObject(parent), m_finder(finder), m_prompter(prompter), m_clock(clock), m_unit(unit), m_model(model),
      m_timings(timings)
{
    // The finder calls back into this object; the destructor unregisters the callback so no answer
    // reaches a destroyed upgrade.
    m_finder.setUpgradeSink([this](QByteArrayView bytes) { answer(bytes); });
}

UnitUpgrade::~UnitUpgrade()
{
    m_finder.setUpgradeSink(nullptr);
}

void UnitUpgrade::chooseFile(const QString &path, qint64 fileSize)
{
    if (isRunning())
        return;
    m_path = path;
    // Clamped at zero, so a file shorter than the header gives an image size of 0.
    m_chosenImageSize = qMax<qint64>(0, fileSize - lumaro::UpgradeFile::kHeaderBytes);
    m_progress = 0;
    setPercent(0);
    emit changed();
}

void UnitUpgrade::setPercent(int percent)
{
    m_percent = QStringLiteral("%1%").arg(percent);
}

void UnitUpgrade::start()
{
    if (isRunning())
        return;
    m_result = Result::None;
    m_progress = 0;
    setPercent(0);
    m_warning = tr("Device update process, do not disconnect the power!");
    m_status.clear();
    // The file is read now, not when it was picked: what is sent is what the file holds now.
    m_file = lumaro::UpgradeFile::load(m_path, m_model);
    if (!m_file.isValid()) {
        finish(Result::Failed, m_file.errorText());
        return;
    }
    m_status = tr("Ready to upgrade...");
    m_offset = 0;
    send(State::Start, upgradedatagram::start(m_model, quint32(m_file.imageSize())));
}

void UnitUpgrade::cancel()
{
    if (!isRunning())
        return;
    // Nothing is sent to the unit, and neither finished() nor a prompt follows, unlike in
    // finish().
    m_state = State::Idle;
    m_result = Result::Failed;
    m_warning.clear();
    emit changed();
}

void UnitUpgrade::send(State state, const QByteArray &datagram)
{
    m_state = state;
    m_datagram = datagram;
    m_attempt = 1;
    // Each step starts at attempt 1 with a fresh wait; m_datagram is kept for the resends in
    // timedOut().
    m_deadline = m_clock.nowMs() + m_timings.answerWaitMs;
    emit changed();
    // A datagram that cannot be sent is an attempt that gets no answer.
    m_finder.sendUpgrade(m_datagram, m_unit);
}

void UnitUpgrade::sendBlock()
{
    m_status = tr(" Upgrading, please wait...");
    // For example, 320 bytes sent of a 1000-byte image shows 32%.
    const int percent = int(qint64(m_offset) * 100 / m_file.imageSize());
    setPercent(percent);
    m_progress = percent;
    send(State::Block, upgradedatagram::block(quint32(m_offset), m_file.lineBlock(m_offset)));
}

void UnitUpgrade::answer(QByteArrayView bytes)
{
    if (!waitsForAnswer(m_state))
        return;
    // A rejected or foreign answer is dropped, and the step keeps waiting until its deadline.
    if (upgradedatagram::checkAnswer(bytes, stepOf(m_state)) != upgradedatagram::AnswerError::None)
        return;
    accepted();
}

void UnitUpgrade::accepted()
{
    switch (m_state) {
    case State::Start:
        sendBlock();
        break;
    case State::Block:
        // With a 70-byte image, offsets 0, 32 and 64 are sent; after the third block m_offset is
        // 96, and the check follows.
        m_offset += lumaro::UpgradeFile::kBlockBytes;
        if (m_offset < m_file.imageSize()) {
            m_state = State::Pause;
            m_deadline = m_clock.nowMs() + m_timings.blockPauseMs;
            emit changed();
            break;
        }
        setPercent(kTransferDone);
        m_progress = kTransferDone;
        m_status = tr("Checking...");
        send(State::Check, upgradedatagram::check(quint32(m_file.imageSize()), m_file.checksum()));
        break;
    case State::Check:
        m_status = tr("Reset...");
        send(State::Reset, upgradedatagram::reset());
        break;
    case State::Reset:
        m_state = State::SelfCheck;
        m_status = tr("Device is self check, please wait...");
        m_selfCheckStart = m_clock.nowMs();
        m_selfCheckSteps = 0;
        m_deadline = m_selfCheckStart + m_timings.selfCheckStepMs;
        emit changed();
        break;
    case State::Idle:
    case State::Pause:
    case State::SelfCheck:
        break;
    }
}

void UnitUpgrade::tick()
{
    if (m_state == State::Idle || m_clock.nowMs() < m_deadline)
        return;
    switch (m_state) {
    case State::Pause:
        sendBlock();
        break;
    case State::SelfCheck: {
        const qint64 elapsed = m_clock.nowMs() - m_selfCheckStart;
        // With the default timings at most 20 steps count. At 1300 ms elapsed with one step
        // already counted, due is 2 and the progress gains one point; the 20 steps take the
        // transfer's 100 up to kProgressMax.
        const int due = int(qMin<qint64>(elapsed / m_timings.selfCheckStepMs, m_timings.selfCheckMs / m_timings.selfCheckStepMs));
        m_progress = qMin(kProgressMax, m_progress + (due - m_selfCheckSteps));
        m_selfCheckSteps = due;
        if (elapsed >= m_timings.selfCheckMs) {
            m_status = tr("Upgrade is complete!");
            finish(Result::Complete);
            break;
        }
        // The next wake falls on the next whole step and never past the end of the wait, so the
        // last tick finishes at exactly selfCheckMs.
        m_deadline = qMin(m_selfCheckStart + qint64(m_selfCheckSteps + 1) * m_timings.selfCheckStepMs,
                          m_selfCheckStart + m_timings.selfCheckMs);
        emit changed();
        break;
    }
    default:
        timedOut();
        break;
    }
}

void UnitUpgrade::timedOut()
{
    // With four attempts the step is sent four times and fails after four waits of 5000 ms, 20 s
    // in all.
    if (m_attempt >= m_timings.attempts) {
        finish(Result::Failed, tr("Device is not responding, timeout!"));
        return;
    }
    ++m_attempt;
    m_deadline = m_clock.nowMs() + m_timings.answerWaitMs;
    emit changed();
    m_finder.sendUpgrade(m_datagram, m_unit);
}

qint64 UnitUpgrade::msToNextWake() const
{
    if (m_state == State::Idle)
        return -1;
    // Zero when the deadline has already passed, so the owner ticks at once.
    return qMax<qint64>(0, m_deadline - m_clock.nowMs());
}

void UnitUpgrade::finish(Result result, const QString &reason)
{
    m_state = State::Idle;
    m_result = result;
    m_datagram.clear();
    m_warning.clear();
    if (!reason.isEmpty())
        m_status = reason;
    if (result == Result::Complete)
        m_progress = kProgressMax;
    emit changed();
    // The signals go out before the prompt, which with a modal prompter waits for the user.
    emit finished(result);
    if (result == Result::Complete)
        m_prompter.inform(tr("Upgrade complete!"));
    else
        m_prompter.warn(tr("Upgrade  fails!"));
}

}  // namespace tessaro
