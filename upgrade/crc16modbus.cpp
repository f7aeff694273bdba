#include "crc16modbus.h"

#include <array>

namespace lumaro {

namespace {
constexpr uint16_t kPolynomial = 0xA001;   // 0x8005 bit-reversed

// One table row per byte value: the eight shifts of the bitwise algorithm done at once, so that a
// large image costs one lookup per byte.
constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        auto crc = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ kPolynomial) : uint16_t(crc >> 1);
        table[size_t(i)] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();
}  // namespace

uint16_t crc16Modbus(QByteArrayView bytes, uint16_t crc)
{
    for (const char c : bytes)
        crc = uint16_t((crc >> 8) ^ kTable[(crc ^ uint8_t(c)) & 0xFF]);
    return crc;
}

}  // namespace lumaro
