#include "daliexchange.h"

#include "dalicommand.h"
#include "devicecontext.h"
#include "frame.h"
#include "gatewaylink.h"
#include "projectstore.h"
#include "properties.h"
#include "protocol.h"
#include "tickdriver.h"

#include <algorithm>
#include <memory>

namespace lumaro {

namespace {
// IEC 62386-102 QUERY CONTENT DTR1 / DTR2.
constexpr uint8_t kQueryContentDtr1 = 156;
constexpr uint8_t kQueryContentDtr2 = 157;
constexpr uint16_t kFrameRegisters = 2;
constexpr int kReplyHighByte = 3;
constexpr int kReplyLowByte = 4;
// How long a due step waits at most for the link to finish a request given up on.
constexpr int kDrainMarginMs = 200;

int ticksOf(int ms)
{
    return std::max(1, (ms + DaliExchange::kTickMs - 1) / DaliExchange::kTickMs);
}

uint8_t dtrByte(DaliExchange::Dtr dtr)
{
    switch (dtr) {
    case DaliExchange::Dtr::Dtr0: return dali::special::Dtr0;
    case DaliExchange::Dtr::Dtr1: return dali::special::Dtr1;
    case DaliExchange::Dtr::Dtr2: return dali::special::Dtr2;
    }
    return dali::special::Dtr0;
}
}  // namespace

DaliExchange::Sequence &DaliExchange::Sequence::frame(uint8_t addressByte, uint8_t data, uint8_t control, bool addressed)
{
    Step s;
    s.addressByte = addressByte;
    s.data = data;
    s.control = control;
    s.addressed = addressed;
    m_steps.append(std::move(s));
    return *this;
}

DaliExchange::Sequence &DaliExchange::Sequence::reply(std::function<void(uint16_t)> onReply)
{
    Step s;
    s.isReply = true;
    s.onReply = std::move(onReply);
    m_steps.append(std::move(s));
    return *this;
}

DaliExchange::Sequence &DaliExchange::Sequence::load(Dtr dtr, uint8_t value)
{
    return frame(dtrByte(dtr), value, LoadRegister, false);
}

DaliExchange::Sequence &DaliExchange::Sequence::loadWord(uint16_t value)
{
    load(Dtr::Dtr1, uint8_t(value & 0xFF));
    return load(Dtr::Dtr2, uint8_t(value >> 8));
}

DaliExchange::Sequence &DaliExchange::Sequence::command(uint8_t opcode, uint8_t control)
{
    return frame(0, opcode, control, true);
}

DaliExchange::Sequence &DaliExchange::Sequence::query(uint8_t opcode, ByteReply done, uint8_t control)
{
    command(opcode, control);
    return reply([done = std::move(done)](uint16_t r) {
        if (done)
            done(isValid(r) ? std::optional<uint8_t>(uint8_t(r & 0xFF)) : std::nullopt);
    });
}

DaliExchange::Sequence &DaliExchange::Sequence::queryWord(uint8_t opcode, WordReply done)
{
    // The high byte's reply is kept until the low byte's comes.
    auto high = std::make_shared<std::optional<uint8_t>>();
    command(opcode, PrepareReply);
    command(kQueryContentDtr2, StandardQuery);
    reply([high](uint16_t r) { *high = isValid(r) ? std::optional<uint8_t>(uint8_t(r & 0xFF)) : std::nullopt; });
    command(kQueryContentDtr1, StandardQuery);
    return reply([high, done = std::move(done)](uint16_t r) {
        if (!done)
            return;
        if (high->has_value() && isValid(r))
            done(uint16_t(**high << 8 | (r & 0xFF)));
        else
            done(std::nullopt);
    });
}

DaliExchange::DaliExchange(DeviceContext &context, const CurrentTarget &target, int requesterId, QObject *parent)
    : PropertyPage(context, target, requesterId, parent),
      m_deviceType(uint8_t(Properties::modelOf(readKey(QStringLiteral("MODEL"), QStringLiteral("FF")))))
{
}

DaliExchange::~DaliExchange() = default;

void DaliExchange::start(const Sequence &sequence)
{
    emit scheduleChanging();
    end(false);
    ++m_generation;
    // Only a device at a short address can be talked to: the address byte of a group code would
    // make the device commands reach a whole group of gear.
    m_steps = isGear() ? sequence.m_steps : QList<Sequence::Step>();
    m_index = 0;
    if (m_steps.isEmpty()) {
        emit finished();
        return;
    }
    beginStep();
}

void DaliExchange::stop()
{
    emit scheduleChanging();
    end(false);
}

void DaliExchange::end(bool notify)
{
    // A request still on the line answers later; the next sequence must not take that answer.
    if (m_state == State::Waiting)
        m_linkOwesAnswer = true;
    m_state = State::Idle;
    m_steps.clear();
    m_index = 0;
    m_countdown = 0;
    ++m_generation;
    if (notify)
        emit finished();
}

void DaliExchange::beginStep()
{
    m_state = State::Pause;
    m_countdown = ticksOf(m_steps[m_index].isReply ? kReplyPauseMs : kFramePauseMs);
}

QByteArray DaliExchange::requestOf(const Sequence::Step &step) const
{
    const auto gateway = uint8_t(target().gateway);
    if (step.isReply)
        return Frame::readRegisters(gateway, protocol::reg::DaliFrame, 1);
    const uint8_t addressByte = step.addressed ? dali::frameaddress::shortAddress(target().targetCode, true) : step.addressByte;
    QByteArray values;
    values.append(char(addressByte)).append(char(step.data)).append(char(m_deviceType)).append(char(step.control));
    Q_ASSERT(values.size() == 2 * kFrameRegisters);
    return Frame::writeRegisters(gateway, protocol::reg::DaliFrame, values);
}

void DaliExchange::sendStep()
{
    const Sequence::Step &step = m_steps[m_index];
    const int wait = answerWaitMs();
    m_reply = kNoReply;
    const bool queued =
        step.isReply ? send(kReplyTag, requestOf(step), wait + kAnswerMarginMs, QT_TRANSLATE_NOOP("CProperties", " Get dali cmd query ...  "))
                     : send(kFrameTag, requestOf(step), wait, QT_TRANSLATE_NOOP("CProperties", " Send dali cmd  ...  "));
    if (!queued && !m_ctx.link.isOpen()) {
        // The link has told the user that the port is closed; every further step would tell it
        // again and send nothing, so the sequence ends here.
        end(true);
        return;
    }
    // A request the link turned away (a full ring) is waited for like an unanswered one.
    m_state = State::Waiting;
    m_linkOwesAnswer = queued;
    m_countdown = ticksOf(wait);
}

void DaliExchange::endStep()
{
    const Sequence::Step &step = m_steps[m_index];
    if (step.isReply && step.onReply) {
        const quint64 generation = m_generation;
        // A copy: the callback may start another sequence, which replaces the steps.
        const std::function<void(uint16_t)> onReply = step.onReply;
        onReply(m_reply);
        // The callback may have started another sequence or stopped this one.
        if (generation != m_generation)
            return;
    }
    if (++m_index >= m_steps.size()) {
        end(true);
        return;
    }
    beginStep();
}

void DaliExchange::tick()
{
    switch (m_state) {
    case State::Idle: return;
    case State::Pause:
        if (--m_countdown > 0)
            return;
        m_state = State::Draining;
        m_drainTicks = ticksOf(answerWaitMs() + kAnswerMarginMs + kDrainMarginMs);
        [[fallthrough]];
    case State::Draining:
        if (m_linkOwesAnswer && !m_ctx.link.isIdle() && --m_drainTicks > 0)
            return;
        m_linkOwesAnswer = false;
        sendStep();
        return;
    case State::Waiting:
        if (--m_countdown > 0)
            return;
        // The wait ran out: the reply stays invalid, the sequence goes on.
        endStep();
        return;
    }
}

int DaliExchange::quietTicks() const
{
    switch (m_state) {
    case State::Pause:
    case State::Waiting: return m_countdown - 1;
    case State::Draining: return 0;
    case State::Idle: break;
    }
    return TickDriver::kUntilWoken;
}

void DaliExchange::skipTicks(int ticks)
{
    if (m_state == State::Pause || m_state == State::Waiting)
        m_countdown -= std::min(ticks, m_countdown - 1);
}

void DaliExchange::onAnswer(int tag, const Frame &answer)
{
    if (!isFromOwnGateway(answer))
        return;
    // Every answer completes its log line; only the one the current step waits for moves the
    // sequence on. A late one belongs to a step that already gave up, or to an ended sequence.
    const bool current = m_state == State::Waiting && tag == (m_steps[m_index].isReply ? kReplyTag : kFrameTag);
    if (current) {
        emit scheduleChanging();
        m_linkOwesAnswer = false;
    }
    if (tag == kReplyTag && isAnswer(answer, protocol::function::ReadRegisters, kReplyLowByte + 1)) {
        const auto reply = uint16_t(byteOf(answer, kReplyHighByte) << 8 | byteOf(answer, kReplyLowByte));
        if (isValid(reply))
            logSuccess();
        else
            logResult(QT_TRANSLATE_NOOP("CProperties", "Slave time-out.\r\n"));
        if (current) {
            m_reply = reply;
            endStep();
        }
    } else if (tag == kFrameTag && isAnswer(answer, protocol::function::WriteRegisters)) {
        logSuccess();
        if (current)
            endStep();
    } else {
        // An exception or a malformed answer: logged, and the step's wait runs out.
        logFailure();
    }
}

}  // namespace lumaro
