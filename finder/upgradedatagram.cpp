#include "upgradedatagram.h"

#include "crc16modbus.h"

namespace tessaro::upgradedatagram {

namespace {

void append24(QByteArray &out, quint32 value)
{
    out.append(char((value >> 16) & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// The byte count of each step's accepting answer: 'Y' alone, or 'Y' and three more for a block.
int answerCount(Step step)
{
    return step == Step::Block ? 4 : 1;
}

constexpr int kAnswerHead = 3;   // function, count, 'Y'

}  // namespace

QByteArray withCrc(QByteArray bytes)
{
    const quint16 crc = lumaro::crc16Modbus(bytes);
    bytes.append(char(crc >> 8));
    bytes.append(char(crc & 0xFF));
    return bytes;
}

QByteArray start(quint8 model, quint32 imageSize)
{
    QByteArray out;
    out.append(char(Step::Start));
    out.append(char(0x04));
    out.append(char(model));
    append24(out, imageSize);
    return withCrc(out);
}

QByteArray block(quint32 offset, QByteArrayView scrambled)
{
    Q_ASSERT(scrambled.size() == kBlockBytes);
    QByteArray out;
    out.reserve(5 + kBlockBytes + kCrcBytes);
    out.append(char(Step::Block));
    out.append(char(0x23));
    append24(out, offset);
    out.append(scrambled);
    return withCrc(out);
}

QByteArray check(quint32 imageSize, quint16 fileChecksum)
{
    QByteArray out;
    out.append(char(Step::Check));
    out.append(char(0x05));
    append24(out, imageSize);
    out.append(char(fileChecksum >> 8));
    out.append(char(fileChecksum & 0xFF));
    return withCrc(out);
}

QByteArray reset()
{
    return withCrc(QByteArray::fromRawData("\x33\x01\x00", 3));
}

AnswerError checkAnswer(QByteArrayView answer, Step step)
{
    if (answer.size() < kAnswerHead + kCrcBytes)
        return AnswerError::TooShort;
    const qsizetype body = answer.size() - kCrcBytes;
    const quint16 crc = quint16(quint8(answer[body]) << 8 | quint8(answer[body + 1]));
    if (lumaro::crc16Modbus(answer.first(body)) != crc)
        return AnswerError::BadCrc;
    // An answer to an earlier step that arrives late (after its step was sent again and answered)
    // must not stand for the answer of the step now waiting.
    if (quint8(answer[0]) != quint8(step))
        return AnswerError::OtherStep;
    if (quint8(answer[1]) != answerCount(step) || answer[2] != kYes)
        return AnswerError::NotAccepted;
    return AnswerError::None;
}

}  // namespace tessaro::upgradedatagram
