/*
 * Reads and writes a gateway's cross-control settings as a chain of two register exchanges. read()
 * clears the group mask and reads the group register; that answer stores the mask, sets m_next and
 * schedules step(), which reads the broadcast register. setting() snapshots the current choice and
 * writes the group register, and its answer schedules the broadcast write the same way. Each good
 * answer is stored under its key with writeNumber, and the constructor loads both keys back.
 */
#include "crosscontrol.h"

#include "frame.h"
#include "protocol.h"
#include "requesterid.h"

namespace lumaro {

namespace {
constexpr char kGroupsKey[] = "GROUPCORSS";
constexpr char kBroadcastKey[] = "BROADCASTCORSS";
constexpr int kReadAnswerBytes = 5;
constexpr int kWriteAnswerBytes = 6;
}  // namespace

CrossControl::CrossControl(DeviceContext &context, int gateway, QObject *parent)
    : GatewayPage(context, gateway, requester::CrossControlPage, parent)
{
    // Only bit 0x80 of the stored broadcast value counts, so a stored 0x81 still reads as allowed.
    select(uint16_t(readNumber(kGroupsKey)), (readNumber(kBroadcastKey) & kBroadcastAllowed) != 0);
}

void CrossControl::select(uint16_t groupMask, bool broadcast)
{
    m_groups = groupMask;
    m_broadcast = broadcast;
    emit changed();
}

void CrossControl::read()
{
    // The mask is cleared before reading, so no groups show until the answer arrives; step()
    // clears the broadcast flag the same way before its read.
    select(0, m_broadcast);
    send(ReadGroupsTag, Frame::readRegisters(uint8_t(gateway()), protocol::reg::GroupCrossControl, 1),
         QT_TRANSLATE_NOOP("CGateProperties", " Read group cross control ... "));
}

void CrossControl::setting()
{
    // The sent values are kept apart from the selection, so the stored keys record what was
    // written even if the selection changes before the answers arrive.
    m_writtenGroups = m_groups;
    m_writtenBroadcast = m_broadcast ? kBroadcastAllowed : 0;
    send(WriteGroupsTag, Frame::writeRegister(uint8_t(gateway()), protocol::reg::GroupCrossControl, m_writtenGroups),
         QT_TRANSLATE_NOOP("CGateProperties", " Setting cross control ... "));
}

void CrossControl::step()
{
    // m_next is cleared before sending, so each scheduled step acts at most once.
    const Next next = m_next;
    m_next = Next::None;
    if (next == Next::ReadBroadcast) {
        select(m_groups, false);
        send(ReadBroadcastTag, Frame::readRegisters(uint8_t(gateway()), protocol::reg::BroadcastCrossControl, 1),
             QT_TRANSLATE_NOOP("CGateProperties", " Read broadcast cross control ... "));
    } else if (next == Next::WriteBroadcast) {
        // Only 0x00 or 0x80: the value 1 of this register would restart the gateway.
        send(WriteBroadcastTag,
             Frame::writeRegister(uint8_t(gateway()), protocol::reg::BroadcastCrossControl, m_writtenBroadcast),
             QT_TRANSLATE_NOOP("CGateProperties", " Setting cross control ... "));
    }
}

void CrossControl::onAnswer(int tag, const Frame &answer)
{
    const bool read = tag == ReadGroupsTag || tag == ReadBroadcastTag;
    const bool write = tag == WriteGroupsTag || tag == WriteBroadcastTag;
    // A read answer is checked against 5 bytes and a write answer against 6; an unknown tag or a
    // bad answer ends the chain here, because no next step is set.
    if ((!read && !write) || !isGood(answer, read ? kReadAnswerBytes : kWriteAnswerBytes)) {
        logFailure();
        return;
    }
    switch (tag) {
    case ReadGroupsTag: {
        const uint16_t mask = readValue(answer);
        writeNumber(kGroupsKey, mask);
        select(mask, m_broadcast);
        m_next = Next::ReadBroadcast;
        scheduleStep();
        break;
    }
    case ReadBroadcastTag: {
        const uint16_t v = readValue(answer);
        writeNumber(kBroadcastKey, v);
        select(m_groups, (v & kBroadcastAllowed) != 0);
        break;
    }
    case WriteGroupsTag:
        writeNumber(kGroupsKey, m_writtenGroups);
        m_next = Next::WriteBroadcast;
        scheduleStep();
        break;
    case WriteBroadcastTag: writeNumber(kBroadcastKey, m_writtenBroadcast); break;
    default: break;
    }
    logOk();
}

}  // namespace lumaro
