/*
 * Reads a gear's membership of the sixteen groups from one register and saves it by a walk of
 * single requests driven by the window's ticks. save() starts the walk and sendGroup() sends the
 * current group and arms a wait in ticks; the walk moves on from onAnswer() on success, from
 * onTimeout() on a link time-out, or from tick() when the wait runs out, each time through
 * afterWait(). m_index, the two failure counters and m_waitTicks are shared by those paths.
 */
#include "slavegroups.h"

#include "dalicommand.h"
#include "devicecontext.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "frame.h"
#include "protocol.h"
#include "requesterid.h"
#include "tickdriver.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
constexpr int kGroupsHighByte = 3;   // groups 8..15
constexpr int kGroupsLowByte = 4;    // groups 0..7
constexpr int kGroupsPerByte = 8;

const char *const kTimeout = QT_TRANSLATE_NOOP("CProperties", "Time-out.\r\n");

QString groupKey(int g)
{
    return QStringLiteral("GROUP%1").arg(g);
}

QString boolText(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
}  // namespace

SlaveGroups::SlaveGroups(DeviceContext &context, const CurrentTarget &target, QObject *parent)
    : PropertyPage(context, target, requester::SlaveGroupPage, parent)
{
    // Any stored text other than "TRUE", or no key at all, reads as not a member.
    for (int g = 0; g < kGroups; ++g)
        m_members[size_t(g)] = readKey(groupKey(g), QString()) == QLatin1String("TRUE");
}

void SlaveGroups::setMember(int group, bool member)
{
    m_members[size_t(group)] = member;
}

void SlaveGroups::read()
{
    send(ReadTag, Frame::readRegisters(uint8_t(target().gateway), registerOf(protocol::item::GroupMembership), 1),
         answerWaitMs() + kAnswerMarginMs, QT_TRANSLATE_NOOP("CProperties", " Read group  ...  "));
}

void SlaveGroups::save()
{
    // A second save while a walk runs is ignored, so the walk has at most one request outstanding.
    if (m_state != State::Idle)
        return;
    emit scheduleChanging();
    m_state = State::Saving;
    m_index = 0;
    m_timeouts = 0;
    m_refusals = 0;
    emit changed();
    sendGroup();
}

void SlaveGroups::sendGroup()
{
    // The sent value is kept in m_noted, so the project stores what the gear was told even if
    // setMember() changes m_members before the answer arrives.
    m_noted = m_members[size_t(m_index)];
    const uint8_t command = m_noted ? dali::cmd::addToGroup(m_index) : dali::cmd::removeFromGroup(m_index);
    // The translated text keeps a literal "%d" that is replaced by the group number: group 3 gives
    // " Save group3 ... ".
    const QString text = QCoreApplication::translate("CProperties", " Save group%d ... ")
                             .replace(QLatin1String("%d"), QString::number(m_index));
    const QString description = target().label + text;
    // The membership writes go without notice: a closed port refuses them silently.
    const bool queued = m_ctx.link.send(requester::SlaveGroupPage, SaveTag,
                                        Frame::writeRegister(uint8_t(target().gateway), registerOf(protocol::item::DaliCommand), command),
                                        answerWaitMs(), description)
                        == GatewayLink::SendResult::Queued;
    if (!queued)
        ++m_refusals;
    // The wait is rounded up to whole ticks and armed even after a refusal, so a refused group is
    // retried after the same pause: an answer wait of 200 ms gives (200 + 100 + 9) / 10 = 30
    // ticks.
    m_waitTicks = (answerWaitMs() + kAnswerMarginMs + kTickMs - 1) / kTickMs;
}

void SlaveGroups::tick()
{
    if (m_state != State::Saving || m_waitTicks <= 0)
        return;
    if (--m_waitTicks == 0)
        afterWait();
}

int SlaveGroups::quietTicks() const
{
    if (m_state != State::Saving || m_waitTicks <= 0)
        return TickDriver::kUntilWoken;
    // The last tick does work through afterWait(), so one fewer than the remaining ticks only
    // count down: 30 ticks left gives 29.
    return m_waitTicks - 1;
}

void SlaveGroups::skipTicks(int ticks)
{
    if (m_state == State::Saving && m_waitTicks > 0)
        m_waitTicks -= ticks;
}

void SlaveGroups::afterWait()
{
    m_waitTicks = 0;
    // The limits are checked before the index, so a walk stopped by failures ends without the
    // subtree refresh.
    if (m_timeouts >= kTimeoutLimit || m_refusals >= kRefusalLimit) {
        finish();
        return;
    }
    if (m_index >= kGroups) {
        emit subtreeRefreshRequested(target().gateway);
        finish();
        return;
    }
    // m_index is unchanged after a time-out, a refusal or an expired wait, so the same group is
    // sent again.
    sendGroup();
}

void SlaveGroups::finish()
{
    m_state = State::Idle;
    m_waitTicks = 0;
    emit changed();
}

void SlaveGroups::onAnswer(int tag, const Frame &answer)
{
    if (!isFromOwnGateway(answer))
        return;
    if (tag == ReadTag) {
        if (!isAnswer(answer, protocol::function::ReadRegisters, kGroupsLowByte + 1)) {
            logFailure();
            return;
        }
        // Example: a low byte 0x05 and a high byte 0x80 make groups 0, 2 and 15 members.
        for (int i = 0; i < kGroupsPerByte; ++i) {
            m_members[size_t(i)] = (byteOf(answer, kGroupsLowByte) >> i & 1) != 0;
            m_members[size_t(kGroupsPerByte + i)] = (byteOf(answer, kGroupsHighByte) >> i & 1) != 0;
        }
        if (isGear()) {
            for (int g = 0; g < kGroups; ++g)
                writeKey(groupKey(g), boolText(m_members[size_t(g)]));
        }
        emit changed();
        emit subtreeRefreshRequested(target().gateway);
        logSuccess();
        return;
    }
    // Save answers that arrive while no wait is armed, such as after the walk finished, are
    // dropped.
    if (tag != SaveTag || m_state != State::Saving || m_waitTicks <= 0)
        return;
    emit scheduleChanging();
    if (!isAnswer(answer, protocol::function::WriteRegister)) {
        // The group is sent again once the wait is over.
        ++m_refusals;
        logFailure();
        return;
    }
    if (isGear())
        writeKey(groupKey(m_index), boolText(m_noted));
    ++m_index;
    // Success clears both counters, so the limits count failures in a row for one group.
    m_timeouts = 0;
    m_refusals = 0;
    logSuccess();
    // The next group goes out at once instead of after the remaining ticks.
    afterWait();
}

void SlaveGroups::onTimeout(int tag)
{
    // The page counts the walk's time-outs itself, so it logs all of its own.
    if (tag == ReadTag)
        logResult(kTimeout);
    // A read's time-out ends here; only a save time-out during an armed wait counts toward
    // kTimeoutLimit.
    if (tag != SaveTag || m_state != State::Saving || m_waitTicks <= 0)
        return;
    emit scheduleChanging();
    logResult(kTimeout);
    ++m_timeouts;
    afterWait();
}

}  // namespace lumaro
