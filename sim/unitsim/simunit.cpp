/*
 * Answers one simulated interface unit's datagrams: it recognises discovery requests and answers
 * them with the unit's parameters, applies set-parameters requests, and runs the upgrade exchange.
 * The parameters in m_p are read by discoveryAnswer and replaced as a whole by an accepted set.
 * The upgrade state (started, size, image, received flags, count, checked) is built up by the
 * Start, Block and Check datagrams. A Reset only asks for a restart; the server later calls
 * restart(), which uses the checked flag to decide whether the version rises and clears the
 * upgrade state either way.
 */
#include "simunit.h"

#include "crc16modbus.h"
#include "upgradescrambling.h"

namespace lumaro::unitsim {

namespace {

constexpr char kDiscovery[] = "daligateway01234567890123456789brimtavex";
// A discovery request is these 40 bytes alone, or the same 40 followed by 70 zero bytes, 110 in
// all.
constexpr int kDiscoverySize = 40;
constexpr int kExtendedDiscoverySize = 110;
constexpr int kBlockBytes = 32;
constexpr char kYes = 'Y';
constexpr char kNo = 'N';

// Function codes of the datagram form of the upgrade; isUpgrade accepts any first byte from Start
// through Reset.
enum Function : quint8 { Start = 0x30, Block = 0x31, Check = 0x32, Reset = 0x33 };

// Big-endian, high byte first, so 0x7F000001 is written 7F 00 00 01.
void appendAddress(QByteArray &out, Address a)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((a >> shift) & 0xFF));
}

// Low byte first: port 1500 (0x05DC) is written DC 05.
void appendLittleEndian(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

quint8 at(QByteArrayView b, int i)
{
    return quint8(b[i]);
}

// The set request carries addresses last octet first.
Address reversedAddressAt(QByteArrayView b, int i)
{
    // Example: bytes 01 00 00 7F at i give 0x7F000001, the reverse of the order appendAddress
    // writes.
    return (Address(at(b, i + 3)) << 24) | (Address(at(b, i + 2)) << 16) | (Address(at(b, i + 1)) << 8) | at(b, i);
}

quint32 be24At(QByteArrayView b, int i)
{
    return (quint32(at(b, i)) << 16) | (quint32(at(b, i + 1)) << 8) | at(b, i + 2);
}

// Unlike the gateway-side answer, this one ends with its own CRC-16/MODBUS, high byte first,
// computed over function, count and data.
QByteArray answer(quint8 function, QByteArray data)
{
    QByteArray out;
    out.append(char(function));
    out.append(char(data.size()));
    out.append(data);
    const quint16 crc = crc16Modbus(out);
    out.append(char(crc >> 8));
    out.append(char(crc & 0xFF));
    return out;
}

QByteArray offsetBytes(quint32 offset)
{
    QByteArray b;
    b.append(char((offset >> 16) & 0xFF));
    b.append(char((offset >> 8) & 0xFF));
    b.append(char(offset & 0xFF));
    return b;
}

}  // namespace

SimUnit::SimUnit(UnitParameters parameters) : m_p(std::move(parameters)) {}

bool SimUnit::isDiscovery(QByteArrayView d)
{
    if (d.size() != kDiscoverySize && d.size() != kExtendedDiscoverySize)
        return false;
    if (d.first(kDiscoverySize) != QByteArrayView(kDiscovery, kDiscoverySize))
        return false;
    // Any non-zero byte among the 70 extra bytes means the datagram is not a discovery request.
    for (qsizetype i = kDiscoverySize; i < d.size(); ++i)
        if (d[i] != '\0')
            return false;
    return true;
}

QByteArray SimUnit::discoveryAnswer() const
{
    // Layout: MAC, version, software IP, Modbus ID (low byte first), IP, port (low byte first),
    // gateway, type, the name padded with zeros to kNameBytes, mask, and four zero bytes.
    QByteArray out;
    out.reserve(kAnswerSize);
    for (quint8 b : m_p.mac)
        out.append(char(b));
    out.append(char(m_p.version));
    appendAddress(out, m_p.softwareIp);
    appendLittleEndian(out, m_p.modbusId);
    appendAddress(out, m_p.ip);
    appendLittleEndian(out, m_p.port);
    appendAddress(out, m_p.gateway);
    out.append(char(m_p.type));
    // A longer name is cut to fit the field, and a shorter one is followed by zero bytes.
    const QByteArray name = m_p.name.left(UnitParameters::kNameBytes);
    out.append(name);
    out.append(UnitParameters::kNameBytes - name.size(), '\0');
    appendAddress(out, m_p.mask);
    out.append(4, '\0');
    return out;
}

bool SimUnit::isSetRequest(QByteArrayView d)
{
    return d.size() == kSetRequestSize && at(d, 0) == kSetFunction;
}

SimUnit::SetOutcome SimUnit::applySet(QByteArrayView r, bool sentToUnit, const std::function<bool(Address)> &taken)
{
    // Request bytes: 0 function, 1..6 MAC, 7 MAC-change flag, 8 software IP, 12 Modbus ID, 14 IP,
    // 18 port, 20 gateway, 25 name, 41 mask; byte 24 is not read.
    Mac mac{};
    for (int i = 0; i < 6; ++i)
        mac[size_t(i)] = at(r, 1 + i);
    // With the flag set, the MAC field holds the new MAC, so the unit can only be named by the
    // address the datagram reached. Without it, the MAC must equal the current one, and any other
    // request yields the default NotForUnit with no event.
    const bool changeMac = at(r, 7) == kChangeMacFlag;
    // A normal set names the unit by its MAC; a MAC change is sent to the unit's own address.
    if (changeMac ? !sentToUnit : mac != m_p.mac)
        return {};

    // Changes go into a copy, so a refused set leaves the unit as it was.
    UnitParameters next = m_p;
    if (changeMac)
        next.mac = mac;
    next.softwareIp = reversedAddressAt(r, 8);
    next.modbusId = quint16(at(r, 12) | (at(r, 13) << 8));
    next.ip = reversedAddressAt(r, 14);
    next.port = quint16(at(r, 18) | (at(r, 19) << 8));
    next.gateway = reversedAddressAt(r, 20);
    const QByteArrayView nameField = r.sliced(25, UnitParameters::kNameBytes);
    const qsizetype end = nameField.indexOf('\0');
    // The name ends at the first zero byte, or fills all kNameBytes when there is none.
    next.name = nameField.first(end < 0 ? UnitParameters::kNameBytes : end).toByteArray();
    next.mask = reversedAddressAt(r, 41);

    const QString who = macString(m_p.mac);
    if (!isLoopback(next.ip))
        return {SetResult::Refused,
                QStringLiteral("%1: set refused: IP %2 is not a loopback address").arg(who, dottedText(next.ip))};
    // Keeping the current IP is allowed; only a move to a different address consults `taken`.
    if (next.ip != m_p.ip && taken(next.ip))
        return {SetResult::Refused,
                QStringLiteral("%1: set refused: IP %2 is taken on this simulated network").arg(who, dottedText(next.ip))};
    m_p = next;
    return {SetResult::Applied,
            QStringLiteral("%1: set%2: name \"%3\" IP %4 port %5 gateway %6 mask %7 Modbus ID %8 software IP %9")
                .arg(who, changeMac ? QStringLiteral(" (new MAC %1)").arg(macString(m_p.mac)) : QString(),
                     nameText(m_p.name), dottedText(m_p.ip))
                .arg(m_p.port)
                .arg(dottedText(m_p.gateway), dottedText(m_p.mask))
                .arg(m_p.modbusId)
                .arg(dottedText(m_p.softwareIp))};
}

bool SimUnit::isUpgrade(QByteArrayView d)
{
    // Only the first byte is examined here; upgrade() checks the length and the CRC.
    return !d.isEmpty() && at(d, 0) >= Start && at(d, 0) <= Reset;
}

SimUnit::UpgradeOutcome SimUnit::refuse(quint8 function, QByteArray data, const QString &event)
{
    return {answer(function, std::move(data)), QStringLiteral("%1: %2").arg(macString(m_p.mac), event)};
}

SimUnit::UpgradeOutcome SimUnit::upgrade(QByteArrayView d)
{
    const QString who = macString(m_p.mac);
    // Function, count, the data of that count, and the CRC: anything else is line noise.
    if (d.size() < 4 || d.size() != 2 + at(d, 1) + 2)
        return {{}, QStringLiteral("%1: upgrade datagram of %2 bytes ignored: its count says otherwise").arg(who).arg(d.size())};
    // Example: a Start datagram is 30 04 model n2 n1 n0 crcH crcL, which is 2 + 4 + 2 = 8 bytes,
    // and its CRC covers the first 6.
    const qsizetype body = d.size() - 2;
    if (crc16Modbus(d.first(body)) != quint16(at(d, body) << 8 | at(d, body + 1)))
        return {{}, QStringLiteral("%1: upgrade datagram with a bad CRC ignored").arg(who)};

    // Malformed datagrams above get no answer at all; from here on, every refusal still answers
    // with 'N'.
    const quint8 function = at(d, 0);
    const int count = at(d, 1);
    switch (function) {
    case Start: {
        if (count != 4)
            return refuse(Start, QByteArray(1, kNo), QStringLiteral("start refused: count %1").arg(count));
        const quint8 model = at(d, 2);
        const quint32 size = be24At(d, 3);
        if (model != m_p.type)
            return refuse(Start, QByteArray(1, kNo),
                          QStringLiteral("start refused: the image is for model %1, this unit is %2")
                              .arg(model, 2, 16, QLatin1Char('0')).arg(m_p.type, 2, 16, QLatin1Char('0')));
        // The size must be whole blocks: 96 bytes is three blocks, while 100 is refused.
        if (size == 0 || size % kBlockBytes != 0)
            return refuse(Start, QByteArray(1, kNo), QStringLiteral("start refused: image size %1").arg(size));
        // A new start discards any earlier image and check, and the new image begins as zero
        // bytes.
        m_started = true;
        m_checked = false;
        m_imageSize = size;
        m_image = QByteArray(int(size), '\0');
        m_received.assign(size / kBlockBytes, false);
        m_blocksReceived = 0;
        return {answer(Start, QByteArray(1, kYes)), QStringLiteral("%1: upgrade start, %2 bytes").arg(who).arg(size)};
    }
    case Block: {
        // 35 is three offset bytes plus one 32-byte block; when the count is wrong, the answer
        // echoes a zero offset.
        if (count != 3 + kBlockBytes)
            return refuse(Block, QByteArray(1, kNo) + QByteArray(3, '\0'), QStringLiteral("block refused: count %1").arg(count));
        const quint32 offset = be24At(d, 2);
        // m_started also guards m_received, which stays empty until a start.
        if (!m_started || offset % kBlockBytes != 0 || offset + kBlockBytes > m_imageSize)
            return refuse(Block, QByteArray(1, kNo) + offsetBytes(offset),
                          QStringLiteral("block at %1 refused: outside the image").arg(offset));
        // The block data starts at index 5, after the function, the count and the three offset
        // bytes.
        const QByteArray plain = scrambledUpgradeBlock(d.sliced(5, kBlockBytes), m_p.type, offset);
        m_image.replace(int(offset), kBlockBytes, plain);
        const size_t index = offset / kBlockBytes;
        // A repeated block is written again but counted only once.
        if (!m_received[index]) {
            m_received[index] = true;
            ++m_blocksReceived;
        }
        // Any block, even a repeat, voids an earlier check.
        m_checked = false;
        UpgradeOutcome out{answer(Block, QByteArray(1, kYes) + offsetBytes(offset)),
                           QStringLiteral("%1: block at %2 (%3 of %4)").arg(who).arg(offset).arg(m_blocksReceived)
                               .arg(m_received.size())};
        // quiet lets the server print per-block progress only when verbose.
        out.quiet = true;
        return out;
    }
    case Check: {
        if (count != 5)
            return refuse(Check, QByteArray(1, kNo), QStringLiteral("check refused: count %1").arg(count));
        const quint32 size = be24At(d, 2);
        const quint16 checksum = quint16(at(d, 5) << 8 | at(d, 6));
        if (!m_started || size != m_imageSize)
            return refuse(Check, QByteArray(1, kNo), QStringLiteral("check failed: size %1 is not that of the start").arg(size));
        // m_received.size() is the block count fixed at the start, for example 32 for a 1024-byte
        // image.
        if (m_blocksReceived != int(m_received.size()))
            return refuse(Check, QByteArray(1, kNo),
                          QStringLiteral("check failed: %1 of %2 blocks received").arg(m_blocksReceived).arg(m_received.size()));
        const quint16 crc = crc16Modbus(m_image);
        if (crc != checksum)
            return refuse(Check, QByteArray(1, kNo),
                          QStringLiteral("check failed: the image's CRC is %1, the file says %2")
                              .arg(crc, 4, 16, QLatin1Char('0')).arg(checksum, 4, 16, QLatin1Char('0')));
        m_checked = true;
        return {answer(Check, QByteArray(1, kYes)), QStringLiteral("%1: check passed, CRC %2").arg(who).arg(crc, 4, 16, QLatin1Char('0'))};
    }
    case Reset: {
        // A reset carries exactly one zero data byte: 33 01 00 crcH crcL.
        if (count != 1 || at(d, 2) != 0)
            return refuse(Reset, QByteArray(1, kNo), QStringLiteral("reset refused"));
        // restart is set whether or not the image was checked; restart() decides which firmware
        // comes up.
        UpgradeOutcome out{answer(Reset, QByteArray(1, kYes)), QStringLiteral("%1: reset, restarting").arg(who)};
        out.restart = true;
        return out;
    }
    default:
        return {};
    }
}

QString SimUnit::restart()
{
    const QString who = macString(m_p.mac);
    QString event;
    if (m_checked) {
        // The version rises by one only after a passed check.
        m_p.version = quint8(m_p.version + 1);
        event = QStringLiteral("%1: restarted with the new firmware, version %2").arg(who).arg(m_p.version);
    } else {
        event = QStringLiteral("%1: restarted with the old firmware, version %2 (no checked image)").arg(who).arg(m_p.version);
    }
    // Both paths clear the upgrade state, so a new upgrade must begin again with Start.
    m_started = m_checked = false;
    m_image.clear();
    m_received.clear();
    m_blocksReceived = 0;
    m_imageSize = 0;
    return event;
}

}  // namespace lumaro::unitsim
