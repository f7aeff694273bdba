#pragma once

#include "oneregisterpage.h"

#include <QStringList>

namespace lumaro {

// The "Linkage" page: what the gateway does when its fire-fighting input changes — a target
// (short address, group, broadcast) and an action (off, a level, a scene), with or without
// voltage on the input. Register 0x50E2; kept in FIRECONTROL. Requester 327.
class FireLinkage final : public OneRegisterPage
{
    Q_OBJECT
public:
    enum Tag { ReadTag = 225, WriteTag = 226 };
    static constexpr int kTargets = 82;    // 64 addresses, 16 groups, broadcast, mask
    static constexpr int kActions = 118;   // off, 1..100 %, 16 scenes, none
    static constexpr uint8_t kWithVoltage = 0x80;

    FireLinkage(DeviceContext &context, int gateway, QObject *parent = nullptr);

    static QStringList targetTexts();
    static QStringList actionTexts();
    int target() const { return m_target; }
    int action() const { return m_action; }
    bool withVoltage() const { return m_withVoltage; }
    void select(int target, int action, bool withVoltage);
    // The register value of the selection: target byte, action byte.
    uint16_t value() const override;

private:
    void show(uint16_t value) override;
    int m_target = 0;
    int m_action = 0;
    bool m_withVoltage = false;
};

}  // namespace lumaro
