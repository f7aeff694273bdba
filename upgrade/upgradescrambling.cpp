/*
 * Implements the two XOR scramblings with keys fixed in this file. Each function is its own
 * inverse, so the same call both scrambles and unscrambles.
 */
#include "upgradescrambling.h"

namespace lumaro {

namespace {
// The file key K and the block constants c0..c3: random bytes drawn once for this program.
constexpr std::array<uint8_t, 16> kFileKey{0xB7, 0xA5, 0xEE, 0x59, 0x9C, 0x0B, 0x7A, 0x1A,
                                           0x51, 0xD1, 0x73, 0x1B, 0x5E, 0x74, 0x5C, 0x03};
constexpr std::array<uint8_t, kUpgradeBlockKeyBytes> kBlockConstants{0x44, 0x16, 0xA7, 0x3E};
// The file key stream repeats every 16 image bytes, the length of the key.
constexpr uint32_t kKeyPeriod = kFileKey.size();
}  // namespace

void scrambleUpgradeImage(char *bytes, qsizetype size, uint32_t firstIndex)
{
    for (qsizetype k = 0; k < size; ++k) {
        // With firstIndex, a piece continues the stream where the previous one stopped. For i = 31
        // the phase is 15 and the extra mask is 465 mod 256 = 209.
        const uint32_t i = firstIndex + uint32_t(k);
        const uint32_t phase = i % kKeyPeriod;
        bytes[k] = char(uint8_t(bytes[k]) ^ kFileKey[phase] ^ uint8_t(i * phase));
    }
}

QByteArray scrambledUpgradeImage(QByteArrayView image)
{
    QByteArray out = image.toByteArray();
    scrambleUpgradeImage(out.data(), out.size());
    return out;
}

UpgradeBlockKey upgradeBlockKey(uint8_t model, uint32_t offset)
{
    // Only the low 24 bits of the offset enter the key.
    const auto o2 = uint8_t(offset >> 16);
    const auto o1 = uint8_t(offset >> 8);
    const auto o0 = uint8_t(offset);
    return {uint8_t(model ^ kBlockConstants[0]), uint8_t(model ^ o2 ^ kBlockConstants[1]),
            uint8_t(model ^ o2 ^ o1 ^ kBlockConstants[2]), uint8_t(o2 ^ o1 ^ o0 ^ kBlockConstants[3])};
}

QByteArray scrambledUpgradeBlock(QByteArrayView block, uint8_t model, uint32_t offset)
{
    const UpgradeBlockKey key = upgradeBlockKey(model, offset);
    QByteArray out = block.toByteArray();
    for (qsizetype b = 0; b < out.size(); ++b) {
        const auto j = uint32_t(b % kUpgradeBlockKeyBytes);
        // fourG is 4g, the index of the block's first byte in this group of four; for b = 6, j is
        // 2, fourG is 4 and the extra mask is 8.
        const auto fourG = uint32_t(b - qsizetype(j));
        out[b] = char(uint8_t(out[b]) ^ key[j] ^ uint8_t(j * fourG));
    }
    return out;
}

}  // namespace lumaro
