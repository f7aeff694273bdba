#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tessaro {

// The datagram form of the upgrade protocol between Tessaro and one unit: a function byte, a byte
// count, the data, and the CRC-16/MODBUS of all preceding bytes, high byte first. The four steps
// carry what the gateway's serial upgrade carries (model and size, 32-byte blocks scrambled with
// the block key, size and file checksum, reset); every accepting answer is function, count and
// 'Y' (a block answer has three more data bytes), followed by its CRC.
namespace upgradedatagram {

enum class Step : quint8 { Start = 0x30, Block = 0x31, Check = 0x32, Reset = 0x33 };

inline constexpr char kYes = 0x59;   // 'Y'
inline constexpr int kCrcBytes = 2;
inline constexpr int kBlockBytes = 32;

QByteArray start(quint8 model, quint32 imageSize);
// `scrambled` is the block as it goes on the line, 32 bytes.
QByteArray block(quint32 offset, QByteArrayView scrambled);
QByteArray check(quint32 imageSize, quint16 fileChecksum);
QByteArray reset();

// Appends the CRC of `bytes`, high byte first.
QByteArray withCrc(QByteArray bytes);

// Why an answer does not accept a step, checked in this order; no byte is read before its place
// is known to be inside the answer.
enum class AnswerError {
    None,
    TooShort,      // fewer bytes than function, count, 'Y' and the CRC
    BadCrc,        // the last two bytes are not the CRC of the others
    OtherStep,     // a well-formed answer to another step
    NotAccepted,   // the step's answer, but not a 'Y' with the step's count
};
AnswerError checkAnswer(QByteArrayView answer, Step step);

}  // namespace upgradedatagram

}  // namespace tessaro
