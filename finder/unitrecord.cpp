/*
 * Decodes a unit's fixed-layout discovery answer into a UnitRecord, and converts MAC addresses to
 * and from twelve-digit text. parse() reads each field at its offset through helpers for single
 * bytes, addresses sent first octet first, and little-endian 16-bit numbers; the MAC helpers stand
 * apart from it.
 */
#include "unitrecord.h"

namespace tessaro {

namespace {

quint8 byteAt(QByteArrayView bytes, int i)
{
    // Read as unsigned so that bytes of 0x80 and above do not sign-extend when shifted.
    return quint8(bytes[i]);
}

// First octet first, as the discovery answer carries addresses.
Ipv4 addressAt(QByteArrayView bytes, int i)
{
    // Bytes C0 A8 01 14 give 0xC0A80114, which is 192.168.1.20.
    return (Ipv4(byteAt(bytes, i)) << 24) | (Ipv4(byteAt(bytes, i + 1)) << 16) | (Ipv4(byteAt(bytes, i + 2)) << 8)
           | Ipv4(byteAt(bytes, i + 3));
}

quint16 littleEndianAt(QByteArrayView bytes, int i)
{
    // Bytes DC 05 give 0x05DC, which is 1500.
    return quint16(byteAt(bytes, i) | (byteAt(bytes, i + 1) << 8));
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Offsets of the answer's fields.
enum Offset : int {
    kMac = 0,
    kVersion = 6,
    kSoftwareIp = 7,
    kModbusId = 11,
    kIp = 13,
    kPort = 17,
    kGateway = 19,
    kType = 23,
    kName = 24,
    // The name runs from 24 to 39 and the mask from 40 to 43, so a 48-byte answer ends with four
    // bytes that nothing reads.
    kMask = 40,
};

}  // namespace

QString macText(const MacAddress &mac)
{
    QString text;
    text.reserve(12);
    for (quint8 b : mac)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

std::optional<MacAddress> parseMacText(QStringView text)
{
    if (text.size() != 12)
        return std::nullopt;
    MacAddress mac{};
    for (int i = 0; i < 6; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Lower-case digits are accepted too, so "0a" and "0A" both give 0x0A.
        mac[size_t(i)] = quint8(high * 16 + low);
    }
    return mac;
}

UnitRecord::Error UnitRecord::parse(QByteArrayView answer, UnitRecord *out)
{
    if (answer.size() < kAnswerSize)
        return Error::TooShort;
    UnitRecord unit;
    for (int i = 0; i < 6; ++i)
        unit.mac[size_t(i)] = byteAt(answer, kMac + i);
    unit.version = byteAt(answer, kVersion);
    unit.softwareIp = addressAt(answer, kSoftwareIp);
    unit.modbusId = littleEndianAt(answer, kModbusId);
    unit.ip = addressAt(answer, kIp);
    unit.port = littleEndianAt(answer, kPort);
    unit.gateway = addressAt(answer, kGateway);
    unit.type = byteAt(answer, kType);
    const QByteArrayView nameField = answer.sliced(kName, kNameSize);
    const qsizetype end = nameField.indexOf('\0');
    // With no zero byte the whole 16-byte field is kept.
    unit.name = nameField.first(end < 0 ? kNameSize : end).toByteArray();
    unit.mask = addressAt(answer, kMask);
    *out = unit;
    return Error::None;
}

QString UnitRecord::typeText() const
{
    return QStringLiteral("%1").arg(type, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace tessaro
