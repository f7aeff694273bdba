#pragma once

#include "ipv4.h"
#include "unitrecord.h"

#include <QByteArray>

namespace tessaro {

// The 45-byte request that changes a unit's network parameters. The unit does not answer it.
//
// Layout: 0x65, MAC (6), flag (0x5A when the MAC is being changed, else 0x00), Nexalu IP (4),
// Modbus ID (2, little-endian), the unit's new IP (4), its new port (2, little-endian), default
// gateway (4), 0x00, network name (16, zero-padded), subnet mask (4). The addresses go last octet
// first, the reverse of the discovery answer: a.b.c.d is sent as d, c, b, a.
struct SetParametersRequest {
    static constexpr int kSize = 45;
    static constexpr quint8 kFunction = 0x65;
    static constexpr quint8 kChangeMacFlag = 0x5A;

    // The unit's current MAC for a normal set, the new one when the MAC is being changed.
    MacAddress mac{};
    bool changeMac = false;
    Ipv4 softwareIp = 0;   // the Nexalu PC software's
    quint16 modbusId = 0;
    Ipv4 ip = 0;
    quint16 port = 0;
    Ipv4 gateway = 0;
    // At most UnitRecord::kNameSize bytes are sent; a longer name is cut.
    QByteArray name;
    Ipv4 mask = 0;

    QByteArray bytes() const;
};

}  // namespace tessaro
