#pragma once
// One member of an extended group: a gear, a DALI group or the broadcast of one gateway. The
// fields are the eight of a member line of the group's .epc file, in file order.

#include <QString>

namespace lumaro {

struct ExpandMember {
    QString id;         // project key: M3, M3G2 or M3A17
    QString gatewayId;  // "M%d"
    QString slaveId;    // "A%d", "Group%d" or "All"
    QString cmd;        // always "???"
    int number = 0;
    int gd = 0;         // gateway address 1..16
    int sd = 0;         // target code: short address, 64 + group, or 80
    int cd = 255;

    // The member for a target code on a gateway: a short address 0..63, a group 64..79 or the
    // gateway's broadcast 80. Any other code gives a member with an empty id.
    static ExpandMember fromTarget(int gatewayAddress, int targetCode);

    bool operator==(const ExpandMember &) const = default;
};

}  // namespace lumaro
