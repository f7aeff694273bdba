/*
 * Holds the fire-fighting linkage of one gateway as a target index, an action index and a voltage
 * flag, packed into one 16-bit register value through OneRegisterPage. The text lists define the
 * index encoding: a list index is the number stored in the register. select clamps the indexes and
 * emits changed on every call; show unpacks a register value through select.
 */
#include "firelinkage.h"

#include "frame.h"
#include "protocol.h"
#include "requesterid.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
const OneRegisterPage::Register kRegister{protocol::reg::FireLinkage, "FIRECONTROL", FireLinkage::ReadTag,
                                          FireLinkage::WriteTag,
                                          QT_TRANSLATE_NOOP("CGateProperties", " Read fire fighting linkage ... "),
                                          QT_TRANSLATE_NOOP("CGateProperties", " Setting fire fighting linkage ... ")};
constexpr int kBroadcastTarget = protocol::target::Broadcast;
constexpr int kFullLevelAction = 100;
constexpr int kFirstScene = 101;
constexpr int kActionBits = 0x7F;

QString translated(const char *text)
{
    return QCoreApplication::translate("CGateProperties", text);
}
}  // namespace

FireLinkage::FireLinkage(DeviceContext &context, int gateway, QObject *parent)
    : OneRegisterPage(context, gateway, requester::FireLinkagePage, kRegister, parent)
{
    // The lists' presets, then what the project kept (an absent key reads as 0).
    select(kBroadcastTarget, kFullLevelAction, false);
    showStored();
}

QStringList FireLinkage::targetTexts()
{
    QStringList out;
    for (int a = 0; a < protocol::target::GearCount; ++a)
        out << translated(QT_TRANSLATE_NOOP("CGateProperties", "Address %d")).replace(QLatin1String("%d"), QString::number(a));
    for (int g = 0; g < protocol::target::GroupCount; ++g)
        out << translated(QT_TRANSLATE_NOOP("CGateProperties", "Group %d")).replace(QLatin1String("%d"), QString::number(g));
    out << translated(QT_TRANSLATE_NOOP("CGateProperties", "Broadcast")) << translated(QT_TRANSLATE_NOOP("CGateProperties", "Mask"));
    return out;
}

QStringList FireLinkage::actionTexts()
{
    QStringList out{translated(QT_TRANSLATE_NOOP("CGateProperties", "OFF"))};
    for (int p = 1; p <= kFullLevelAction; ++p)
        out << translated(QT_TRANSLATE_NOOP("CGateProperties", "ON %d%%")).replace(QLatin1String("%d%%"), QString::number(p) + QLatin1Char('%'));
    for (int s = 0; s < protocol::target::SceneCount; ++s)
        out << translated(QT_TRANSLATE_NOOP("CGateProperties", "Goto Scene %d")).replace(QLatin1String("%d"), QString::number(s));
    out << translated(QT_TRANSLATE_NOOP("CGateProperties", "None"));
    return out;
}

void FireLinkage::select(int target, int action, bool withVoltage)
{
    // Clamping keeps the indexes inside the lists: target 255 becomes 81 and action -1 becomes 0.
    m_target = std::clamp(target, 0, kTargets - 1);
    m_action = std::clamp(action, 0, kActions - 1);
    m_withVoltage = withVoltage;
    emit changed();
}

uint16_t FireLinkage::value() const
{
    // Target in the high byte, action in the low seven bits, the flag in bit 7: target 3, action
    // 50 with voltage gives 0x0300 | 0x32 | 0x80 = 0x03B2.
    return uint16_t(m_target << 8 | m_action | (m_withVoltage ? kWithVoltage : 0));
}

// A target above broadcast shows as "Mask", an action above the last scene as "None".
void FireLinkage::show(uint16_t value)
{
    // Only the low seven bits are the action; 0x7F gives 127, which select clamps to 117.
    select(value >> 8, value & kActionBits, (value & kWithVoltage) != 0);
}

}  // namespace lumaro
