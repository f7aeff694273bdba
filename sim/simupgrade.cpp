/*
 * Handles a gateway's four firmware-upgrade requests and keeps the image being loaded between
 * them. handle() checks the frame's byte count against its length and the data length each
 * function needs, then passes the data to start, block, check or reset. These share the image, the
 * per-block received flags and the checked flag. A start must come first: it sizes the image and
 * fills it. Blocks unscramble into it, a check compares the CRC of the whole image, and only a
 * reset after a passing check returns a restart version and forgets the image.
 */
#include "simupgrade.h"

#include "crc16modbus.h"
#include "protocol.h"
#include "upgradescrambling.h"

namespace lumaro::sim {

namespace {
namespace fn = protocol::function;

constexpr uint8_t kYes = 'Y';
constexpr uint8_t kNo = 'N';
constexpr int kHead = 3;                 // address, function, byte count
// Data bytes of the four requests (SimUpgrade's own kBlockBytes is the block alone).
constexpr int kStartData = 4;                               // model, size
// 35 data bytes, a three-byte offset and then one 32-byte block; this is the 0x23 count of a block
// request.
constexpr int kBlockData = 3 + SimUpgrade::kBlockBytes;     // offset, block
constexpr int kCheckData = 5;                               // size, CRC
constexpr int kResetData = 0;
const QByteArrayView kVersionTag("VER=");
constexpr int kMaxVersionDigits = 3;

// Big-endian 24-bit value from the three bytes at `at`; the caller has already checked the length.
// Example: 00 01 20 gives 288.
uint32_t threeBytes(QByteArrayView b, int at)
{
    return uint32_t(uint8_t(b[at])) << 16 | uint32_t(uint8_t(b[at + 1])) << 8 | uint8_t(b[at + 2]);
}

// Function, byte count and data only; the caller adds the address and checksum, as Outcome::answer
// is defined without them.
QByteArray answer(uint8_t function, QByteArrayView data)
{
    QByteArray a;
    a.append(char(function));
    a.append(char(data.size()));
    a.append(data.data(), data.size());
    return a;
}

QByteArray yesNo(uint8_t function, bool yes)
{
    const char c = char(yes ? kYes : kNo);
    return answer(function, QByteArrayView(&c, 1));
}
}  // namespace

SimUpgrade::Outcome SimUpgrade::handle(QByteArrayView request, uint8_t model, uint8_t version)
{
    // Address, function, byte count, data, checksum.
    if (request.size() < kHead + 2 || uint8_t(request[2]) != request.size() - kHead - 2)
        return {QByteArray(), protocol::exception::IllegalValue, std::nullopt};
    // Example: a block request is 40 bytes with count 35, and its data runs from index 3 up to the
    // two trailing checksum bytes.
    const QByteArrayView data = request.sliced(kHead, request.size() - kHead - 2);
    auto sized = [&](int bytes) { return data.size() == bytes; };
    switch (uint8_t(request[1])) {
    case fn::UpgradeStart:
        if (sized(kStartData))
            return start(data, model);
        break;
    case fn::UpgradeBlock:
        if (sized(kBlockData))
            return block(data);
        break;
    case fn::UpgradeCheck:
        if (sized(kCheckData))
            return check(data);
        break;
    case fn::UpgradeFinish:
        if (sized(kResetData))
            return reset(version);
        break;
    // An unknown function gets IllegalFunction, while a known one with the wrong data length
    // leaves the switch and gets IllegalValue.
    default:
        return {QByteArray(), protocol::exception::IllegalFunction, std::nullopt};
    }
    return {QByteArray(), protocol::exception::IllegalValue, std::nullopt};
}

void SimUpgrade::forget()
{
    m_size = 0;
    m_image.clear();
    m_received.clear();
    m_blocksReceived = 0;
    m_checked = false;
}

SimUpgrade::Outcome SimUpgrade::start(QByteArrayView data, uint8_t model)
{
    // The size is bytes 1..3 after the model byte; 00 04 00 is 1024 bytes, or 32 blocks.
    const auto size = int(threeBytes(data, 1));
    // An image for another device, or one the flash cannot take, is refused before anything of
    // the running firmware is touched.
    if (uint8_t(data[0]) != model || size == 0 || size % kBlockBytes != 0 || size > kMaxImageBytes)
        return {QByteArray(), protocol::exception::IllegalValue, std::nullopt};
    // A new start drops any image already in progress, even one that has passed its check.
    forget();
    m_size = size;
    m_model = model;
    // Bytes that no block has written stay 0xFF.
    m_image = QByteArray(size, char(0xFF));
    m_received.assign(size_t(size / kBlockBytes), false);
    return {yesNo(fn::UpgradeStart, true), 0, std::nullopt};
}

SimUpgrade::Outcome SimUpgrade::block(QByteArrayView data)
{
    const uint32_t offset = threeBytes(data, 0);
    // m_size > 0 means a start was accepted. The offset must be block-aligned and its block must
    // end inside the image, so a 1024-byte image takes offsets 0..992.
    const bool fits = m_size > 0 && offset % kBlockBytes == 0 && offset + kBlockBytes <= uint32_t(m_size);
    QByteArray a = yesNo(fn::UpgradeBlock, fits);
    // yesNo set the count to 1, and the three echoed offset bytes make it 4.
    a[1] = char(4);
    a.append(data.first(3).toByteArray());
    if (!fits)
        return {a, 0, std::nullopt};
    // Unscrambled with the model recorded at the start and this block's offset.
    const QByteArray plain = scrambledUpgradeBlock(data.sliced(3), m_model, offset);
    std::copy(plain.begin(), plain.end(), m_image.begin() + offset);
    const size_t index = offset / kBlockBytes;
    // A repeated block overwrites its bytes but is counted only once, so m_blocksReceived reaches
    // size / 32 only when each block has arrived.
    if (!m_received[index]) {
        m_received[index] = true;
        ++m_blocksReceived;
    }
    // A block changes the image: it must be checked again.
    m_checked = false;
    return {a, 0, std::nullopt};
}

SimUpgrade::Outcome SimUpgrade::check(QByteArrayView data)
{
    const auto size = int(threeBytes(data, 0));
    const auto crc = uint16_t(uint8_t(data[3]) << 8 | uint8_t(data[4]));
    // Every condition is evaluated anew, so a failing check also clears an earlier pass.
    m_checked = m_size > 0 && size == m_size && m_blocksReceived == m_size / kBlockBytes
                && crc16Modbus(m_image) == crc;
    return {yesNo(fn::UpgradeCheck, m_checked), 0, std::nullopt};
}

SimUpgrade::Outcome SimUpgrade::reset(uint8_t version)
{
    if (!m_checked)
        return {yesNo(fn::UpgradeFinish, false), 0, std::nullopt};
    // The version must be read before forget() clears the image.
    const uint8_t next = versionOf(m_image, version);
    forget();
    return {yesNo(fn::UpgradeFinish, true), 0, next};
}

uint8_t SimUpgrade::versionOf(QByteArrayView image, uint8_t current)
{
    // Example: "VER=17x" reads 1 and then 7 and stops at x with two digits, giving 17. With
    // "VER=1234" the loop reads a fourth digit, digits becomes 4 and the image falls through to
    // counting up.
    if (image.startsWith(kVersionTag)) {
        int value = 0;
        int digits = 0;
        for (qsizetype i = kVersionTag.size(); i < image.size() && digits <= kMaxVersionDigits; ++i, ++digits) {
            const char c = image[i];
            if (c < '0' || c > '9')
                break;
            value = value * 10 + (c - '0');
        }
        if (digits >= 1 && digits <= kMaxVersionDigits && value >= 1 && value <= 255)
            return uint8_t(value);
    }
    // 254 gives 255, and 255 gives 255 % 255 + 1 = 1, so the result is never 0.
    return uint8_t(current % 255 + 1);
}

}  // namespace lumaro::sim
