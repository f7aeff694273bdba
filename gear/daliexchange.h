#pragma once

#include "propertypage.h"

#include <QList>
#include <cstdint>
#include <functional>
#include <optional>

namespace lumaro {

// The conversation of an input device page (sensor, key panel) with its device: plain DALI
// forward frames that the gateway puts on the bus through its DALI frame register 0x5064, and
// the backward frame read from the same register afterwards. A page builds a Sequence of such
// steps and start()s it; the steps run one at a time, each after its pause (50 ms, 100 ms before
// a reply request) and each waiting for its answer or for the answer wait ("COMTIMEOUT") to run
// out, then the next one goes. A device that does not answer leaves its reply invalid; a silent
// gateway costs its wait per step. A closed port is told to the user once and ends the sequence.
//
// One sequence per page: starting one ends the one still running, stop() or destroying the
// exchange ends it too. The exchange registers the page's requester id with the link for its
// lifetime, so a page owns exactly one exchange.
//
// Driven time: the page's window calls tick() every kTickMs (through a TickDriver with
// quietTicks()/skipTicks(), woken by scheduleChanging()); tests call tick() themselves.
class DaliExchange final : public PropertyPage
{
    Q_OBJECT
public:
    static constexpr int kFrameTag = 100;
    static constexpr int kReplyTag = 101;
    static constexpr int kTickMs = 10;
    static constexpr int kFramePauseMs = 50;
    static constexpr int kReplyPauseMs = 100;
    // The reply value before an answer sets it: high byte not 0xA5, so not valid.
    static constexpr uint16_t kNoReply = 0xFF00;

    // The control byte of a frame (bit 7 send; bit 6 ENABLE DEVICE TYPE first; bits 1..0 the
    // kind: control, setting sent twice, query with data return).
    enum Control : uint8_t {
        LoadRegister = 0x80,       // DTR0/1/2 loads
        Configure = 0xC1,          // device commands that store a setting
        PrepareReply = 0xC0,       // device commands that put a two-byte value into DTR2/DTR1
        DeviceQuery = 0xC2,        // device queries answering one byte
        StandardQuery = 0x82,      // QUERY CONTENT DTR1/DTR2, the sensor's measurement queries
    };
    enum class Dtr { Dtr0, Dtr1, Dtr2 };

    // A reply value (byte 3 x 256 + byte 4 of the reply request's answer) with 0xA5 as high byte.
    static bool isValid(uint16_t reply) { return reply >> 8 == 0xA5; }

    // The steps of one exchange with the device, in order. Callbacks run when their reply step
    // ends: with the device's byte, or nullopt when no valid reply came.
    class Sequence
    {
    public:
        using ByteReply = std::function<void(std::optional<uint8_t>)>;
        using WordReply = std::function<void(std::optional<uint16_t>)>;

        // DTR0 := value (0xA3), DTR1 := value (0xC3) or DTR2 := value (0xC5).
        Sequence &load(Dtr dtr, uint8_t value);
        // A 16-bit value: DTR1 := low byte, then DTR2 := high byte.
        Sequence &loadWord(uint16_t value);
        // The device command `opcode` addressed to the device (address byte 2a + 1).
        Sequence &command(uint8_t opcode, uint8_t control = Configure);
        // A single-byte query: the command with `control`, then the reply request.
        Sequence &query(uint8_t opcode, ByteReply done, uint8_t control = DeviceQuery);
        // A two-byte query: the command (0xC0), then QUERY CONTENT DTR2 and its reply (high
        // byte), QUERY CONTENT DTR1 and its reply (low byte). Valid only when both replies are.
        Sequence &queryWord(uint8_t opcode, WordReply done);

        int size() const { return int(m_steps.size()); }
        bool isEmpty() const { return m_steps.isEmpty(); }

    private:
        friend class DaliExchange;
        struct Step {
            bool isReply = false;
            uint8_t addressByte = 0;     // forward frame: address or special-command byte
            uint8_t data = 0;            // then data or opcode byte
            uint8_t control = LoadRegister;
            bool addressed = false;      // addressByte still to be made from the short address
            std::function<void(uint16_t)> onReply;
        };
        Sequence &frame(uint8_t addressByte, uint8_t data, uint8_t control, bool addressed);
        Sequence &reply(std::function<void(uint16_t)> onReply);
        QList<Step> m_steps;
    };

    // `requesterId` is the page's (293 sensor, 280 keys). The device type byte is the target's
    // MODEL byte.
    DaliExchange(DeviceContext &context, const CurrentTarget &target, int requesterId, QObject *parent = nullptr);
    ~DaliExchange() override;

    uint8_t deviceType() const { return m_deviceType; }
    // Ends the sequence still running, if any, without finished(), and starts this one. A target
    // that is not a single device (a group, a broadcast) sends nothing: finished() at once.
    void start(const Sequence &sequence);
    // Ends the running sequence without finished().
    void stop();
    bool isRunning() const { return m_state != State::Idle; }

    void tick();
    int quietTicks() const;
    void skipTicks(int ticks);

    void onAnswer(int tag, const Frame &answer) override;

signals:
    // The sequence ran to its end or was ended by a refused send (closed port).
    void finished();
    // About to change the tick schedule from outside tick().
    void scheduleChanging();

private:
    // Pause: counting down the step's pause before it is queued. Draining: the step is due but
    // the link still works on a request this exchange gave up on (replaced sequence, wait run
    // out); its late answer must not be taken for this step's. Waiting: the step's request is
    // queued, its answer or the end of its wait is awaited.
    enum class State { Idle, Pause, Draining, Waiting };

    void beginStep();
    void sendStep();
    void endStep();
    void end(bool notify);
    QByteArray requestOf(const Sequence::Step &step) const;

    QList<Sequence::Step> m_steps;
    int m_index = 0;
    State m_state = State::Idle;
    int m_countdown = 0;
    int m_drainTicks = 0;
    bool m_linkOwesAnswer = false;
    uint16_t m_reply = kNoReply;
    quint64 m_generation = 0;
    uint8_t m_deviceType = 0xFF;
};

}  // namespace lumaro
