#pragma once
// The datagrams between Tessaro and the Ethernet interface units: the fixed discovery request,
// the kinds of request the finder remembers, and the sizes it relies on.

#include <QByteArray>
#include <QtGlobal>

namespace tessaro {

// The units listen on this port, and answers from any other port are not theirs.
inline constexpr quint16 kUnitPort = 1500;

// The listener of the units' own tool receives into a buffer of this size; a longer datagram is
// cut there, as it was on the units' side of the protocol from the start.
inline constexpr int kMaxDatagramSize = 256;

// The discovery request: "daligateway", the digits twice, "brimtavex"; no terminator.
inline constexpr char kDiscoveryText[] = "daligateway01234567890123456789brimtavex";
inline constexpr int kDiscoverySize = 40;
static_assert(sizeof(kDiscoveryText) - 1 == kDiscoverySize);
// The extended form adds zero bytes up to this size.
inline constexpr int kExtendedDiscoverySize = 110;

inline QByteArray discoveryRequest(bool extended = false)
{
    QByteArray request(kDiscoveryText, kDiscoverySize);
    if (extended)
        request.append(kExtendedDiscoverySize - kDiscoverySize, '\0');
    return request;
}

// What the finder sent last; every answer is read as an answer to that kind.
enum class RequestKind { None, Discovery, SetParameters, Upgrade };

}  // namespace tessaro
