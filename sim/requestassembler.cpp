#include "requestassembler.h"

#include "protocol.h"

namespace lumaro::sim {

namespace {
constexpr int kFixedRequest = 8;        // 0x43 and 0x46: 6 bytes and the checksum
constexpr int kWriteSeveralHeader = 7;  // 0x50 up to and with its byte count
constexpr int kUpgradeHeader = 3;       // 0x70..0x73 up to and with their byte count
}  // namespace

int RequestAssembler::expectedLength(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return 0;
    switch (uint8_t(bytes[1])) {
    case protocol::function::ReadRegisters:
    case protocol::function::WriteRegister:
        return kFixedRequest;
    case protocol::function::WriteRegisters: {
        if (bytes.size() < kWriteSeveralHeader)
            return 0;
        const int length = kWriteSeveralHeader + uint8_t(bytes[kWriteSeveralHeader - 1]) + 2;
        // A byte count that no frame can carry is garbage: let the gap end it.
        return length <= protocol::kMaxFrame ? length : -1;
    }
    case protocol::function::UpgradeStart:
    case protocol::function::UpgradeBlock:
    case protocol::function::UpgradeCheck:
    case protocol::function::UpgradeFinish: {
        // Address, function, byte count, the data and the checksum.
        if (bytes.size() < kUpgradeHeader)
            return 0;
        const int length = kUpgradeHeader + uint8_t(bytes[kUpgradeHeader - 1]) + 2;
        return length <= protocol::kMaxFrame ? length : -1;
    }
    default:
        return -1;
    }
}

void RequestAssembler::cutComplete(QList<QByteArray> &out)
{
    // Cut from the front and drop the cut bytes once: a long burst of requests costs its length,
    // not its length times the number of requests in it.
    qsizetype at = 0;
    for (;;) {
        const QByteArrayView rest = QByteArrayView(m_buffer).sliced(at);
        const int length = expectedLength(rest);
        if (length <= 0 || rest.size() < length)
            break;
        out.append(rest.first(length).toByteArray());
        at += length;
    }
    m_buffer.remove(0, at);
    // Nothing longer than a frame can be a request; keep the memory bounded under garbage.
    if (m_buffer.size() > protocol::kMaxFrame) {
        m_dropped += m_buffer.size();
        m_buffer.clear();
    }
}

QList<QByteArray> RequestAssembler::feed(QByteArrayView bytes, qint64 nowMs)
{
    QList<QByteArray> out = idle(nowMs);
    if (bytes.isEmpty())
        return out;
    m_buffer.append(bytes.data(), bytes.size());
    m_lastByteMs = nowMs;
    cutComplete(out);
    return out;
}

QList<QByteArray> RequestAssembler::idle(qint64 nowMs)
{
    QList<QByteArray> out;
    if (m_buffer.isEmpty() || nowMs < gapEndsAt())
        return out;
    if (expectedLength(m_buffer) < 0)
        out.append(m_buffer);
    else
        m_dropped += m_buffer.size();
    m_buffer.clear();
    return out;
}

}  // namespace lumaro::sim
