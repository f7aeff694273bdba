#pragma once
// The two scramblings of firmware images: the file scrambling of the image stored in a .upda file,
// and the block scrambling of each 32-byte block sent to a gateway or a network unit. Both are an
// XOR with a key stream, so applying one twice gives the plain bytes back: the packer, the
// senders and the simulated gateways use the same functions in both directions. The keys are
// fixed values of this program, defined once (upgradescrambling.cpp); upgrade files and the
// devices' firmware must be prepared with the same values.

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace lumaro {

inline constexpr int kUpgradeBlockKeyBytes = 4;
using UpgradeBlockKey = std::array<uint8_t, kUpgradeBlockKeyBytes>;

// File scrambling of image bytes, in place: image byte i (counted from 0 at the first image byte
// of the file) becomes byte XOR K[i mod 16] XOR ((i x (i mod 16)) mod 256), K the 16-byte file
// key. `firstIndex` is the image index of bytes[0], for images handled in pieces.
void scrambleUpgradeImage(char *bytes, qsizetype size, uint32_t firstIndex = 0);
QByteArray scrambledUpgradeImage(QByteArrayView image);

// The block key of the block at the 24-bit image offset `offset` for the model byte `model`
// (o2, o1, o0 the offset's bytes from the most significant, c0..c3 the block constants):
// k0 = m ^ c0, k1 = m ^ o2 ^ c1, k2 = m ^ o2 ^ o1 ^ c2, k3 = o2 ^ o1 ^ o0 ^ c3.
UpgradeBlockKey upgradeBlockKey(uint8_t model, uint32_t offset);

// Block scrambling: block byte b = 4g + j (g = 0..7, j = 0..3) becomes byte XOR k[j] XOR
// ((j x 4g) mod 256). Works on any length, a block being 32 bytes.
QByteArray scrambledUpgradeBlock(QByteArrayView block, uint8_t model, uint32_t offset);

}  // namespace lumaro
