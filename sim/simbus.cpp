/*
 * Puts forward frames on a simulated bus and merges what the gear and input devices answer. send()
 * routes special commands to every gear and other frames to the gear that addressed() picks out.
 * Every frame passes through secondOfPair(), so any frame in between breaks a pending "twice"
 * pair. Frames from input devices also go through send() and are kept in m_heard. advance() moves
 * bus time and delivers the queued repeats of a held key, each at its due time.
 */
#include "simbus.h"

#include <algorithm>
#include <utility>

namespace lumaro::sim {

namespace {
constexpr uint8_t kGroupAddresses = 0x80;   // 100GGGGS
constexpr uint8_t kLastGroupAddress = 0x9F;
constexpr uint8_t kBroadcastUnaddressed = 0xFC;   // 1111110S
constexpr uint8_t kBroadcast = 0xFE;              // 1111111S
// QRandomGenerator::bounded excludes its bound, so a drawn random address lies in 0..0xFFFFFE.
constexpr uint32_t kRandomRange = 0xFFFFFF;

// No answer gives None, exactly one gives a Frame with its value, and two or more give a
// FramingError with value 0. For example, {none, 0x12, none} gives Frame 0x12, and {0xFF, 0xFF}
// gives FramingError.
SimBus::Backward collect(const std::vector<std::optional<uint8_t>> &answers)
{
    SimBus::Backward b;
    for (const auto &a : answers) {
        if (!a)
            continue;
        if (b.kind == SimBus::Backward::Kind::None) {
            b.kind = SimBus::Backward::Kind::Frame;
            b.value = *a;
        } else {
            b.kind = SimBus::Backward::Kind::FramingError;
            b.value = 0;
        }
    }
    return b;
}
}  // namespace

// Returns the first match in bus order; gear without a short address never match.
SimGear *SimBus::find(int shortAddress)
{
    for (SimGear &g : m_gear)
        if (g.hasShortAddress() && g.shortAddress() == shortAddress)
            return &g;
    return nullptr;
}

const SimGear *SimBus::find(int shortAddress) const
{
    // The non-const find() changes nothing, so the const overload can reuse it.
    return const_cast<SimBus *>(this)->find(shortAddress);
}

std::vector<SimGear *> SimBus::holding(int shortAddress)
{
    std::vector<SimGear *> gear;
    for (SimGear &g : m_gear)
        if (g.hasShortAddress() && g.shortAddress() == shortAddress)
            gear.push_back(&g);
    return gear;
}

SimGear &SimBus::add(const SimGear &gear)
{
    return m_gear.emplace_back(gear);
}

void SimBus::removeHolding(int shortAddress)
{
    // Only gear with that short address are removed; unaddressed gear stay on the bus.
    m_gear.erase(std::remove_if(m_gear.begin(), m_gear.end(),
                                [&](const SimGear &g) { return g.hasShortAddress() && g.shortAddress() == shortAddress; }),
                 m_gear.end());
}

SimInputDevice *SimBus::findInputDevice(int shortAddress)
{
    return const_cast<SimInputDevice *>(std::as_const(*this).findInputDevice(shortAddress));
}

const SimInputDevice *SimBus::findInputDevice(int shortAddress) const
{
    for (const SimInputDevice &d : m_inputs)
        if (d.shortAddress() == shortAddress)
            return &d;
    return nullptr;
}

SimInputDevice &SimBus::addInputDevice(const SimInputDevice &device)
{
    // A replaced device keeps its place in bus order.
    if (SimInputDevice *same = findInputDevice(device.shortAddress()))
        return *same = device;
    return m_inputs.emplace_back(device);
}

int SimBus::addressedCount() const
{
    return int(std::count_if(m_gear.begin(), m_gear.end(), [](const SimGear &g) { return g.hasShortAddress(); }));
}

int SimBus::unaddressedCount() const
{
    return int(m_gear.size()) - addressedCount();
}

bool SimBus::secondOfPair(uint16_t frame)
{
    // The window is inclusive. For frame A at 0 ms, A at 40 ms is the second of the pair; a
    // further A at 60 ms starts a new pair. A frame B at 20 ms would have replaced A and broken
    // the pair.
    const bool second = m_lastFrame == frame && m_nowMs - m_lastFrameMs <= kTwiceWindowMs;
    // A pair is used up by its second frame; a third one starts a new pair.
    m_lastFrame = second ? std::nullopt : std::optional<uint16_t>(frame);
    m_lastFrameMs = m_nowMs;
    return second;
}

std::vector<SimGear *> SimBus::addressed(uint8_t addressByte)
{
    std::vector<SimGear *> gear;
    for (SimGear &g : m_gear) {
        bool meant = false;
        // Byte 0x05 means short address 2 with S = 1; group byte 0x83 means group 1. Bytes that
        // match no range mean no gear.
        if (addressByte < kGroupAddresses)
            meant = g.hasShortAddress() && g.shortAddress() == addressByte >> 1;
        else if (addressByte <= kLastGroupAddress)
            meant = g.inGroup((addressByte >> 1) & 0x0F);
        else if ((addressByte & 0xFE) == kBroadcast)
            meant = true;
        else if ((addressByte & 0xFE) == kBroadcastUnaddressed)
            meant = !g.hasShortAddress();
        if (meant)
            gear.push_back(&g);
    }
    return gear;
}

SimBus::Backward SimBus::send(uint8_t addressByte, uint8_t data)
{
    const auto frame = uint16_t(addressByte << 8 | data);
    std::vector<std::optional<uint8_t>> answers;

    if (dali::special::isSpecial(addressByte)) {
        // Special frames reach every gear, and each gear decides for itself whether the frame
        // applies to it.
        const bool twice = addressByte == dali::special::Initialise || addressByte == dali::special::Randomise;
        if (twice && !secondOfPair(frame))
            return {};
        // Calling secondOfPair() here lets an unrelated special frame break a pending INITIALISE
        // or RANDOMISE pair.
        if (!twice)
            secondOfPair(frame);
        for (SimGear &g : m_gear) {
            // Only initialised gear draw, in bus order, so the same seed gives the same random
            // addresses every time.
            const uint32_t draw = addressByte == dali::special::Randomise && g.initialised()
                ? m_random.bounded(kRandomRange)
                : 0;
            answers.push_back(g.special(addressByte, data, draw));
        }
        for (SimInputDevice &d : m_inputs)
            d.special(addressByte, data);
        return collect(answers);
    }

    // S = 0 is a direct arc power level: it gets no answer, and input devices only note that it
    // passed.
    const bool command = (addressByte & 1) != 0;
    if (command) {
        const auto info = dali::commandInfo(data);
        const bool twice = info && info->twice;
        if (twice && !secondOfPair(frame))
            return {};
        if (!twice)
            secondOfPair(frame);
    } else {
        secondOfPair(frame);
    }
    for (SimGear *g : addressed(addressByte)) {
        if (command) {
            answers.push_back(g->command(data));
        } else {
            g->directArcPower(data);
        }
    }
    for (SimInputDevice &d : m_inputs) {
        // Every input device hears each command frame, whatever its address byte, and decides in
        // frame() whether to answer.
        if (command)
            answers.push_back(d.frame(addressByte, data));
        else
            d.passBy();
    }
    return collect(answers);
}

SimBus::Backward SimBus::sendTwice(uint8_t addressByte, uint8_t data)
{
    // The first answer is dropped. No bus time passes between the two sends, so the second one
    // completes the pair.
    send(addressByte, data);
    return send(addressByte, data);
}

void SimBus::sendFromInputDevice(uint8_t addressByte, uint8_t data)
{
    send(addressByte, data);
    // A panel left talking to a gateway that never looks stops being heard after a while, as
    // a receive buffer would.
    constexpr size_t kHeardLimit = 64;
    // Frames beyond the limit are lost until takeHeardFrames() empties the buffer.
    if (m_heard.size() < kHeardLimit)
        m_heard.push_back(uint16_t(addressByte << 8 | data));
}

bool SimBus::pressKey(int shortAddress, int key, bool longPress)
{
    SimInputDevice *panel = findInputDevice(shortAddress);
    if (!panel || panel->isSensor() || key < 0 || key >= panel->keyCount())
        return false;
    // A key held down repeats its command as long as it is held; a short press sends one frame.
    constexpr int kRepeatMs = 200;
    const std::vector<uint16_t> frames = panel->press(key, longPress);
    // For three frames, the first goes out at once and the others fall due at now + 200 ms and now
    // + 400 ms.
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i == 0)
            sendFromInputDevice(uint8_t(frames[i] >> 8), uint8_t(frames[i] & 0xFF));
        else
            m_keyRepeats.emplace_back(m_nowMs + qint64(i) * kRepeatMs, frames[i]);
    }
    return true;
}

std::vector<uint16_t> SimBus::takeHeardFrames()
{
    return std::exchange(m_heard, {});
}

void SimBus::advance(int ms)
{
    if (ms <= 0)
        return;
    const auto pass = [this](qint64 step) {
        // A repeat that is already due is sent without moving bus time.
        if (step <= 0)
            return;
        m_nowMs += step;
        for (SimGear &g : m_gear)
            g.advance(int(step));
        for (SimInputDevice &d : m_inputs)
            d.advance(int(step));
    };
    // Repeats of a held key fall due on the way; each reaches the gear at its own time.
    const qint64 end = m_nowMs + ms;
    // From 0 ms with advance(500) and repeats due at 200 and 400 ms, the steps are: pass 200,
    // send, pass 200, send, pass 100.
    while (!m_keyRepeats.empty() && m_keyRepeats.front().first <= end) {
        const auto [due, frame] = m_keyRepeats.front();
        m_keyRepeats.pop_front();
        pass(due - m_nowMs);
        sendFromInputDevice(uint8_t(frame >> 8), uint8_t(frame & 0xFF));
    }
    pass(end - m_nowMs);
}

}  // namespace lumaro::sim
