#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tessaro {

// An IPv4 address as the units' datagrams carry it, first octet in the top byte: a.b.c.d is
// (a << 24) | (b << 16) | (c << 8) | d.
using Ipv4 = quint32;

inline constexpr Ipv4 kLimitedBroadcast = 0xFFFFFFFFu;

// "a.b.c.d" in decimal.
QString dotted(Ipv4 address);
// Four decimal numbers 0..255 separated by dots, blanks around the whole allowed; nothing else.
std::optional<Ipv4> parseDotted(QStringView text);

}  // namespace tessaro
