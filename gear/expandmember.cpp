/*
 * Builds one extended-group member from a gateway address and a target code, filling the texts the
 * member file stores; number and cd keep their defaults 0 and 255.
 */
#include "expandmember.h"

#include "protocol.h"

namespace lumaro {

namespace target = protocol::target;

ExpandMember ExpandMember::fromTarget(int gatewayAddress, int targetCode)
{
    ExpandMember m;
    m.gd = gatewayAddress;
    m.sd = targetCode;
    m.cmd = QStringLiteral("???");
    m.gatewayId = QStringLiteral("M%1").arg(gatewayAddress);
    if (target::isShortAddress(targetCode)) {
        m.id = m.gatewayId + QStringLiteral("A%1").arg(targetCode);
        m.slaveId = QStringLiteral("A%1").arg(targetCode);
    } else if (target::isGroup(targetCode)) {
        // The group index counts from FirstGroup, so the fourth group's code gives "G3" and
        // "Group3".
        const int g = targetCode - target::FirstGroup;
        m.id = m.gatewayId + QStringLiteral("G%1").arg(g);
        m.slaveId = QStringLiteral("Group%1").arg(g);
    } else if (targetCode == target::Broadcast) {
        m.id = m.gatewayId;
        m.slaveId = QStringLiteral("All");
    } else {
        // An unknown code leaves id, gatewayId and slaveId all empty.
        m.gatewayId.clear();
    }
    return m;
}

}  // namespace lumaro
