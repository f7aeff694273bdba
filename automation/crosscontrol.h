#pragma once

#include "gatewaypage.h"

namespace lumaro {

// The "CrossControl" page: which groups' commands (and whether broadcasts) from another bus the
// gateway passes on. Two registers, read and written one after the other with 200 ms between:
// the group mask 0x50E0 (GROUPCORSS) and the broadcast setting 0x50E6 (BROADCASTCORSS). A failed
// first step ends the exchange. Requester 326.
class CrossControl final : public GatewayPage
{
    Q_OBJECT
public:
    enum Tag { ReadGroupsTag = 223, WriteGroupsTag = 224, ReadBroadcastTag = 229, WriteBroadcastTag = 230 };
    static constexpr uint8_t kBroadcastAllowed = 0x80;

    CrossControl(DeviceContext &context, int gateway, QObject *parent = nullptr);

    // Bit g = group g.
    uint16_t groupMask() const { return m_groups; }
    bool broadcast() const { return m_broadcast; }
    void select(uint16_t groupMask, bool broadcast);

    void read();
    void setting();
    void onAnswer(int tag, const Frame &answer) override;

private:
    enum class Next { None, ReadBroadcast, WriteBroadcast };
    void step() override;

    uint16_t m_groups = 0;
    bool m_broadcast = false;
    uint16_t m_writtenGroups = 0;
    uint16_t m_writtenBroadcast = 0;
    Next m_next = Next::None;
};

}  // namespace lumaro
