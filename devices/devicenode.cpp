/*
 * Derives what a device-tree node needs without a widget. It splits the "name#key" label into key
 * and display name, and names the project section the node stands for. It also works out the
 * gateway and target code a command on the node addresses, and the status-bar application id.
 * target() takes its label from fullKey(), and appId() is built from target(), so a change to the
 * target mapping also changes the status text.
 */
#include "devicenode.h"

#include "protocol.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
const QString kAllDevice = QStringLiteral("AllDevice");

// The last part of the status bar's application id for a target of the whole gateway or a
// group: groups count from 3, the gear folder is 19 and any other broadcast 20.
constexpr int kAppIdGroupBase = 3;
constexpr int kAppIdGearFolder = 19;
constexpr int kAppIdBroadcast = 20;
}  // namespace

QString DeviceNode::key() const
{
    // These four kinds return fixed keys, so a translated label never changes their key.
    switch (kind) {
    case Kind::Root: return QStringLiteral("Devices");
    case Kind::ExpandFolder: return QStringLiteral("ExpandControl");
    case Kind::TimingFolder: return QStringLiteral("TimingControl");
    case Kind::TimeControl: return QStringLiteral("PCTimeControl");
    default: break;
    }
    // Only the first "#" splits the label: "Hall#M3" gives "M3", and "A#B#C" gives "B#C".
    const qsizetype hash = label.indexOf(u'#');
    return hash < 0 ? label : label.mid(hash + 1);
}

QString DeviceNode::displayName() const
{
    const qsizetype hash = label.indexOf(u'#');
    return hash < 0 ? label : label.left(hash);
}

QString DeviceNode::fullKey() const
{
    switch (kind) {
    case Kind::Gateway: return QStringLiteral("M%1").arg(gateway);
    case Kind::Group: return QStringLiteral("M%1G%2").arg(gateway).arg(group);
    case Kind::GearFolder: return QStringLiteral("M%1CG").arg(gateway);
    case Kind::Gear:
    // A gear and a member node with the same gateway and address give the same key: gateway 3,
    // address 17 gives "M3A17" for both, so both name one section.
    case Kind::Member: return QStringLiteral("M%1A%2").arg(gateway).arg(address);
    default: return key();
    }
}

CurrentTarget DeviceNode::target() const
{
    CurrentTarget t;
    switch (kind) {
    case Kind::Gear:
    case Kind::Member:
        t.gateway = gateway;
        t.targetCode = address;
        break;
    case Kind::Group:
        t.gateway = gateway;
        t.targetCode = protocol::target::group(group);
        break;
    case Kind::GearFolder:
    case Kind::Gateway:
        t.gateway = gateway;
        t.targetCode = protocol::target::Broadcast;
        break;
    // Nodes outside any gateway address every gateway at once with a broadcast.
    default:
        t.gateway = protocol::kAllGateways;
        t.targetCode = protocol::target::Broadcast;
        break;
    }
    switch (kind) {
    case Kind::Root:
    case Kind::ExpandFolder:
    case Kind::TimingFolder:
    case Kind::TimeControl: t.label = kAllDevice; break;
    default: t.label = fullKey(); break;
    }
    return t;
}

QString DeviceNode::appId() const
{
    const CurrentTarget t = target();
    if (t.isGear())
        return QStringLiteral("App ID = B%1M%2A%3R0").arg(t.bus).arg(t.gateway).arg(t.targetCode);
    // A group target whose code is FirstGroup + 2 gives 2 + 3 = R5. The gear folder gives R19, and
    // a gateway or any other broadcast keeps R20.
    int r = kAppIdBroadcast;
    if (t.isGroup())
        r = t.targetCode - protocol::target::FirstGroup + kAppIdGroupBase;
    else if (kind == Kind::GearFolder)
        r = kAppIdGearFolder;
    return QStringLiteral("App ID = B%1M%2R%3").arg(t.bus).arg(t.gateway).arg(r);
}

}  // namespace lumaro
