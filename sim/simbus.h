#pragma once

#include "simgear.h"
#include "siminputdevice.h"

#include <QRandomGenerator>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace lumaro::sim {

// The DALI bus of one simulated gateway: its control gear and the forward frames the gateway puts
// on it. Every gear sees every frame and decides by the frame's address byte whether it is meant;
// the answers of all gear meet on the bus, so two or more backward frames at once reach the
// gateway as one framing error, as they do on a real bus. Gear may share a short address (after
// a collision in addressing) or have none.
//
// Commands that IEC 62386-102 marks "twice" (the configuration commands, INITIALISE, RANDOMISE)
// act only when the same frame comes again within 100 ms of bus time; time passes through
// advance().
class SimBus
{
public:
    // Bus time of the frames a gateway sends, as IEC 62386-101 times them at 1200 bit/s: a forward
    // frame (start bit, 16 bits, stop condition: about 22 ms) and the settling time of at least
    // 13.5 ms before the next forward frame; a query instead waits for the backward frame (it
    // starts 5.5..10.5 ms after the forward frame and its 11 bits take about 11 ms) and settles
    // 2.4 ms. A query that nobody answers takes as long: the gateway waits out the window.
    static constexpr int kForwardFrameUs = 22000 + 13500;
    static constexpr int kQueryFrameUs = 22000 + 7000 + 11000 + 2400;
    static constexpr int kTwiceWindowMs = 100;

    // What the gateway receives after a forward frame.
    struct Backward {
        enum class Kind { None, Frame, FramingError };
        Kind kind = Kind::None;
        uint8_t value = 0;

        // Something answered: a frame, or several at once (a YES for YES/NO queries).
        bool any() const { return kind != Kind::None; }
        bool isFrame() const { return kind == Kind::Frame; }
    };

    // seed: the random generator of RANDOMISE (gear draw their random addresses from it in bus
    // order), so that a simulated bus addresses itself the same way every time.
    explicit SimBus(uint32_t seed = 1) : m_random(seed) {}

    std::deque<SimGear> &allGear() { return m_gear; }
    const std::deque<SimGear> &allGear() const { return m_gear; }
    // The first gear with a short address 0..63, or nullptr.
    SimGear *find(int shortAddress);
    const SimGear *find(int shortAddress) const;
    // Every gear holding a short address (more than one after a collision).
    std::vector<SimGear *> holding(int shortAddress);
    // Adds a gear as it is (its short address, or none).
    SimGear &add(const SimGear &gear);
    // Takes every gear with that short address off the bus.
    void removeHolding(int shortAddress);
    int addressedCount() const;

    // The input devices (sensors, key panels) on the bus, at short addresses of their own: they
    // hear every frame as the gear do, and answer those meant for them.
    std::deque<SimInputDevice> &inputDevices() { return m_inputs; }
    const std::deque<SimInputDevice> &inputDevices() const { return m_inputs; }
    SimInputDevice *findInputDevice(int shortAddress);
    const SimInputDevice *findInputDevice(int shortAddress) const;
    // Adds an input device, replacing one at the same short address.
    SimInputDevice &addInputDevice(const SimInputDevice &device);
    int unaddressedCount() const;

    // Puts one forward frame on the bus: an address byte (short address, group, broadcast,
    // broadcast unaddressed with S = 1 for a command and S = 0 for a direct arc power level, or a
    // special command) and its data byte.
    Backward send(uint8_t addressByte, uint8_t data);
    // Sends a frame twice, as a gateway sends the commands that need it.
    Backward sendTwice(uint8_t addressByte, uint8_t data);
    // A forward frame that an input device on the bus (a key panel) sends: the gear obey it as
    // any frame, and the gateway hears it (takeHeardFrames) to match its linked controls.
    void sendFromInputDevice(uint8_t addressByte, uint8_t data);
    // A press of key `key` (0-based) of the panel at shortAddress: the panel sends the frames of
    // the key's action, the first at once and the repeats of a held key every 200 ms of bus time.
    // False when there is no such panel or key.
    bool pressKey(int shortAddress, int key, bool longPress);
    // The frames of input devices since the last call, oldest first (address byte high).
    std::vector<uint16_t> takeHeardFrames();

    // Lets bus time pass: fades, the initialise state's 15 minutes, the 100 ms of "twice".
    void advance(int ms);

private:
    // True when this frame is the second of a pair (and consumes the pair).
    bool secondOfPair(uint16_t frame);
    std::vector<SimGear *> addressed(uint8_t addressByte);

    std::deque<SimGear> m_gear;
    std::deque<SimInputDevice> m_inputs;
    QRandomGenerator m_random;
    qint64 m_nowMs = 0;
    std::optional<uint16_t> m_lastFrame;
    qint64 m_lastFrameMs = 0;
    std::vector<uint16_t> m_heard;
    // Frames of a held key still to come: bus time due, frame.
    std::deque<std::pair<qint64, uint16_t>> m_keyRepeats;
};

}  // namespace lumaro::sim
