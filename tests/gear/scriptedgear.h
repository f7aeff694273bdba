#pragma once
// A gateway with one scripted gear for the registers the simulated line does not serve: it
// keeps every register written to it and reads them back, answers a write of one register with
// its echo or, when told to, with an exception answer. Answers come three link ticks later.

#include "frame.h"
#include "gatewaylink.h"
#include "protocol.h"
#include "transport.h"

#include <QHash>
#include <QList>

class ScriptedGear final : public lumaro::Transport
{
public:
    explicit ScriptedGear(int gateway) : m_gateway(gateway) {}

    bool open() override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool countsTicks() const override { return true; }

    bool write(const QByteArray &bytes) override
    {
        namespace fn = lumaro::protocol::function;
        written.append(bytes);
        const auto b = [&](int i) { return uint8_t(bytes[i]); };
        if (b(0) != m_gateway || bytes.size() < 8)
            return true;
        const uint16_t first = uint16_t(b(2) << 8 | b(3));
        QByteArray answer;
        if (refuseWrites && (b(1) == fn::WriteRegister || b(1) == fn::WriteRegisters)) {
            answer = lumaro::Frame::exceptionAnswer(uint8_t(m_gateway), b(1), lumaro::protocol::exception::IllegalValue);
        } else if (b(1) == fn::ReadRegisters) {
            const int count = b(4) << 8 | b(5);
            answer.append(char(m_gateway)).append(char(fn::ReadRegisters)).append(char(2 * count));
            for (int k = 0; k < count; ++k) {
                const uint16_t v = registers.value(uint16_t(first + 2 * k));
                answer.append(char(v >> 8)).append(char(v));
            }
            answer = lumaro::Frame::withChecksum(answer).bytes();
        } else if (b(1) == fn::WriteRegisters) {
            const int count = b(4) << 8 | b(5);
            for (int k = 0; k < count && 7 + 2 * k + 1 < bytes.size(); ++k)
                registers[uint16_t(first + 2 * k)] = uint16_t(b(7 + 2 * k) << 8 | b(8 + 2 * k));
            answer = lumaro::Frame::withChecksum(bytes.left(6)).bytes();
        } else if (b(1) == fn::WriteRegister) {
            registers[first] = uint16_t(b(4) << 8 | b(5));
            answer = bytes;
        }
        m_pending = answer;
        m_ticks = 3;
        return true;
    }

    void tick() override
    {
        if (m_ticks > 0 && --m_ticks == 0 && m_open)
            emit bytesArrived(m_pending);
    }

    // Register (target code << 8 | item) to value.
    QHash<uint16_t, uint16_t> registers;
    QList<QByteArray> written;
    bool refuseWrites = false;

private:
    int m_gateway;
    bool m_open = false;
    QByteArray m_pending;
    int m_ticks = 0;
};
