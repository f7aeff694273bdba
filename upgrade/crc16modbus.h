#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace lumaro {

inline constexpr uint16_t kCrc16ModbusStart = 0xFFFF;

// CRC-16/MODBUS: reflected polynomial 0xA001, start value 0xFFFF, no final XOR. The checksum of
// an upgrade image, and of each upgrade datagram of the network units; not the frame checksum of
// the RS485 gateway protocol. Pass the result of one call as `crc` of the next to go on over
// several pieces: the result is that of the pieces joined.
uint16_t crc16Modbus(QByteArrayView bytes, uint16_t crc = kCrc16ModbusStart);

}  // namespace lumaro
