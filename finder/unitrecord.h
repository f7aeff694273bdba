#pragma once

#include "ipv4.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

namespace tessaro {

using MacAddress = std::array<quint8, 6>;

// Twelve upper-case hexadecimal digits, no separators: how a unit is shown and told apart.
QString macText(const MacAddress &mac);
// The inverse: twelve hexadecimal digits read in pairs, left to right; anything else is refused.
std::optional<MacAddress> parseMacText(QStringView text);

// One Ethernet interface unit (a Portavo unit) as its discovery answer describes it.
//
// Answer layout (at least kAnswerSize bytes, extra bytes ignored): MAC (6), firmware version (1),
// the IP of the Nexalu PC software it serves (4, first octet first), Modbus ID (2, little-endian), the unit's IP
// (4), its port (2, little-endian), default gateway (4), device type (1), network name (16, text
// up to the first zero byte), subnet mask (4), four unused bytes.
struct UnitRecord {
    static constexpr int kAnswerSize = 48;
    static constexpr int kNameSize = 16;

    MacAddress mac{};
    quint8 version = 0;
    Ipv4 softwareIp = 0;   // the Nexalu PC software's
    quint16 modbusId = 0;
    Ipv4 ip = 0;
    quint16 port = 0;
    Ipv4 gateway = 0;
    quint8 type = 0;
    QByteArray name;   // the name's bytes up to its first zero byte, at most kNameSize
    Ipv4 mask = 0;

    enum class Error { None, TooShort };
    // Reads an answer; bytes are read only once the size is known to hold them.
    static Error parse(QByteArrayView answer, UnitRecord *out);

    // The type as two upper-case hexadecimal digits ("80"), as DeviceType.ini names its sections.
    QString typeText() const;

    friend bool operator==(const UnitRecord &, const UnitRecord &) = default;
};

}  // namespace tessaro
