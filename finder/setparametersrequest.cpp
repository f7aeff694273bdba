/*
 * Serialises a SetParametersRequest field by field into its 45-byte datagram, with every address
 * written low byte first and every 16-bit number little-endian.
 */
#include "setparametersrequest.h"

namespace tessaro {

namespace {

void appendReversed(QByteArray &out, Ipv4 address)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((address >> shift) & 0xFF));
}

void appendLittleEndian(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

}  // namespace

QByteArray SetParametersRequest::bytes() const
{
    QByteArray out;
    out.reserve(kSize);
    out.append(char(kFunction));
    for (quint8 b : mac)
        out.append(char(b));
    out.append(char(changeMac ? kChangeMacFlag : 0x00));
    appendReversed(out, softwareIp);
    appendLittleEndian(out, modbusId);
    appendReversed(out, ip);
    appendLittleEndian(out, port);
    appendReversed(out, gateway);
    out.append('\0');
    const QByteArray field = name.left(UnitRecord::kNameSize);
    out.append(field);
    // A shorter name is padded with zeros to kNameSize bytes, so the subnet mask always lands in
    // the last four bytes.
    out.append(UnitRecord::kNameSize - field.size(), '\0');
    appendReversed(out, mask);
    Q_ASSERT(out.size() == kSize);
    return out;
}

}  // namespace tessaro
