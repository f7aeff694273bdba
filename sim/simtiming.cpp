#include "simtiming.h"

#include "dalicommand.h"
#include "levelpercent.h"
#include "protocol.h"
#include "simbus.h"

#include <algorithm>

namespace lumaro::sim {

namespace {
namespace target = protocol::target;

constexpr int kMinuteMs = 60 * 1000;
constexpr int kTenthMs = 100;
// A sequence whose entries all take no time still rests this long between passes, so that it
// cannot keep the gateway busy for ever.
constexpr int kRestMs = kTenthMs;
// A longer jump of the clock (a simulator left running for weeks in one step) is cut to this:
// every weekday's minutes come round within it.
constexpr qint64 kLongestRunMs = qint64(7) * 24 * 3600 * 1000;
constexpr int kSwitchStep = 10;   // switch value 10 n (+ 1) stops (starts) slot n
constexpr int kLastGateway = protocol::kMaxGatewayAddress;
constexpr uint8_t kAllWeekdays = 0x7F;
constexpr int kHours = 24;
constexpr int kMinutes = 60;

bool isTimed(const SimTiming::Entry &e)
{
    return !e.isCleared() && e.time <= SimTiming::kLongestStep;
}

std::vector<SimGear *> gearOf(SimBus &bus, int code)
{
    if (target::isShortAddress(code))
        return bus.holding(code);
    std::vector<SimGear *> gear;
    if (target::isGroup(code) || code == target::Broadcast)
        for (SimGear &g : bus.allGear())
            if (code == target::Broadcast || g.inGroup(code - target::FirstGroup))
                gear.push_back(&g);
    return gear;
}

// Whether a forward frame is meant for a record's address (YAAAAAAS with either S).
bool addressMatches(uint8_t recordAddress, uint8_t addressByte)
{
    constexpr uint8_t kGroupBits = 0x80;
    constexpr uint8_t kBroadcastBits = 0xFE;
    if (target::isShortAddress(recordAddress))
        return (addressByte & kGroupBits) == 0 && addressByte >> 1 == recordAddress;
    if (target::isGroup(recordAddress))
        return (addressByte & 0xE0) == kGroupBits && (addressByte >> 1 & 0x0F) == recordAddress - target::FirstGroup;
    if (recordAddress == target::Broadcast)
        return (addressByte & kBroadcastBits) == kBroadcastBits;
    return false;
}

bool commandMatches(uint8_t recordCommand, uint8_t addressByte, uint8_t data)
{
    const bool command = (addressByte & 1) != 0;
    if (recordCommand < SimTiming::kSceneCommands)
        return command && data == dali::cmd::goToScene(recordCommand);
    if (recordCommand == SimTiming::kOffCommand)
        return data == dali::cmd::Off;   // OFF, or direct arc power 0
    if (recordCommand == SimTiming::kLevelCommand)
        return command ? data == dali::cmd::RecallMaxLevel : data != 0 && data != dali::kMask;
    return false;
}

bool frameMatches(uint8_t recordAddress, uint8_t recordCommand, uint16_t frame)
{
    const auto addressByte = uint8_t(frame >> 8);
    const auto data = uint8_t(frame & 0xFF);
    if (dali::special::isSpecial(addressByte))
        return false;
    return addressMatches(recordAddress, addressByte) && commandMatches(recordCommand, addressByte, data);
}
}  // namespace

SimTiming::SimTiming()
{
    // An erased record: no address, no command.
    m_linked.fill(LinkedRecord{0xFF, 0xFF, 0xFF, 0xFF});
}

bool SimTiming::writeEntryRegister(int index, uint16_t value)
{
    if (index == 0)
        m_stagedMask = 0;
    m_staged[size_t(index)] = value;
    m_stagedMask = uint8_t(m_stagedMask | 1u << index);
    if (index < kEntryRegisters - 1)
        return true;
    // Taken only as a whole request: a stray write of the last register stores nothing.
    const bool complete = m_stagedMask == 0xFF;
    m_stagedMask = 0;
    if (!complete)
        return false;

    const auto hi = [this](int k) { return uint8_t(m_staged[size_t(k)] >> 8); };
    const auto lo = [this](int k) { return uint8_t(m_staged[size_t(k)] & 0xFF); };
    const int table = hi(0);
    const int slotIndex = lo(0);
    if (table >= kTables || slotIndex >= kEntries)
        return false;
    Entry e;
    e.time = m_staged[1];
    if (!e.isCleared()) {
        e.weekdays = lo(2);
        e.gateway = hi(3);
        e.target = lo(3);
        e.command = m_staged[4];
        // The value bytes travel in swapped pairs: byte 1, byte 0, byte 3, byte 2, then 0, byte 4.
        e.value = {lo(5), hi(5), lo(6), hi(6), lo(7)};
        const bool timeOk = table == 0 ? (e.time >> 8) < kHours && (e.time & 0xFF) < kMinutes
                                       : e.time <= kLongestStep || e.time == kStopEntry;
        if (!timeOk || e.weekdays > kAllWeekdays || e.gateway > kLastGateway || e.target > target::Broadcast
            || e.command > kFadeTime)
            return false;
    }
    m_tables[size_t(table)][size_t(slotIndex)] = e;
    return true;
}

bool SimTiming::switchValue(uint16_t value, SimBus &bus, int gatewayAddress)
{
    if (value <= 1) {
        setTiming(value == 1);
        return true;
    }
    const int slot = value / kSwitchStep;
    if (slot < 1 || slot > kSlots || value % kSwitchStep > 1)
        return false;
    setSequence(slot, value % kSwitchStep == 1, bus, gatewayAddress);
    return true;
}

void SimTiming::setTiming(bool on)
{
    m_state = uint8_t(on ? m_state | 1u : m_state & ~1u);
}

void SimTiming::setState(uint8_t state)
{
    constexpr uint8_t kStateBits = (1u << (kSlots + 1)) - 1;
    const uint8_t before = m_state;
    m_state = uint8_t(state & kStateBits);
    for (int s = 1; s <= kSlots; ++s) {
        if (sequenceRunning(s) && !(before >> s & 1)) {
            m_slots[size_t(s)] = Slot();
            if (!seekTimed(s, 0))
                m_slots[size_t(s)].leftMs = -1;
        }
    }
}

void SimTiming::setSequence(int slot, bool on, SimBus &bus, int gatewayAddress)
{
    const auto bit = uint8_t(1u << slot);
    // A stop entry that switches its own slot again is ignored, or stopping would never end.
    if (m_stopping & bit)
        return;
    if (on) {
        // Starting a running sequence leaves it where it is.
        if (m_state & bit)
            return;
        m_state = uint8_t(m_state | bit);
        m_slots[size_t(slot)] = Slot();
        if (!seekTimed(slot, 0))
            m_slots[size_t(slot)].leftMs = -1;
        return;
    }
    if (!(m_state & bit))
        return;
    m_state = uint8_t(m_state & ~bit);
    m_stopping = uint8_t(m_stopping | bit);
    for (const Entry &e : m_tables[size_t(slot)])
        if (e.time == kStopEntry)
            carryOut(e, bus, gatewayAddress);
    m_stopping = uint8_t(m_stopping & ~bit);
}

uint16_t SimTiming::linkedRegister(int k) const
{
    const LinkedRecord &r = m_linked[size_t(k / 2)];
    const int at = 2 * (k % 2);
    return uint16_t(r[size_t(at)] << 8 | r[size_t(at + 1)]);
}

bool SimTiming::writeLinkedRegister(int k, uint16_t value)
{
    const auto address = uint8_t(value >> 8);
    const auto command = uint8_t(value & 0xFF);
    if (address > kNoAddress || command > kNoCommand)
        return false;
    LinkedRecord &r = m_linked[size_t(k / 2)];
    const int at = 2 * (k % 2);
    r[size_t(at)] = address;
    r[size_t(at + 1)] = command;
    return true;
}

void SimTiming::hear(uint16_t frame, SimBus &bus, int gatewayAddress)
{
    for (int i = 0; i < kLinkedControls; ++i) {
        const LinkedRecord &r = m_linked[size_t(i)];
        std::optional<bool> on;
        if (frameMatches(r[0], r[1], frame))
            on = true;
        else if (frameMatches(r[2], r[3], frame))
            on = false;
        if (!on)
            continue;
        if (i == 0)
            setTiming(*on);
        else
            setSequence(i, *on, bus, gatewayAddress);
    }
}

void SimTiming::run(const QDateTime &from, qint64 elapsedMs, SimBus &bus, int gatewayAddress)
{
    if (elapsedMs <= 0)
        return;
    QDateTime start = from;
    if (elapsedMs > kLongestRunMs) {
        start = from.addMSecs(elapsedMs - kLongestRunMs);
        elapsedMs = kLongestRunMs;
    }
    const qint64 startMs = start.toMSecsSinceEpoch();
    const auto waitingSlots = [this](auto &&visit) {
        for (int s = 1; s <= kSlots; ++s)
            if (sequenceRunning(s) && m_slots[size_t(s)].leftMs >= 0)
                visit(s, m_slots[size_t(s)]);
    };
    const auto letPass = [&](qint64 ms) {
        waitingSlots([ms](int, Slot &slot) {
            slot.leftMs -= ms;
            slot.stepped = slot.stepped || ms > 0;
        });
    };

    qint64 done = 0;
    for (;;) {
        // A minute that starts exactly at `from` belonged to the run before (or to a clock just
        // set, which carries out nothing).
        const qint64 toMinute = kMinuteMs - (startMs + done) % kMinuteMs;
        qint64 step = toMinute;
        waitingSlots([&step](int, Slot &slot) { step = std::min(step, slot.leftMs); });
        if (done + step > elapsedMs) {
            letPass(elapsedMs - done);
            return;
        }
        letPass(step);
        done += step;
        if (step == toMinute)
            runMinute(start.addMSecs(done), bus, gatewayAddress);
        for (int s = 1; s <= kSlots; ++s)
            if (sequenceRunning(s) && m_slots[size_t(s)].leftMs == 0)
                stepSlot(s, bus, gatewayAddress);
    }
}

void SimTiming::runMinute(const QDateTime &at, SimBus &bus, int gatewayAddress)
{
    if (!(m_state & 1))
        return;
    // The weekday comes from the date: the two ways the PC sets the clock disagree about the
    // weekday byte (0..6 or 1..7 from Sunday), never about the date.
    const int weekday = at.date().dayOfWeek() % 7;
    const auto time = uint16_t(at.time().hour() << 8 | at.time().minute());
    for (const Entry &e : m_tables[0])
        if (!e.isCleared() && e.time == time && (e.weekdays >> weekday & 1))
            carryOut(e, bus, gatewayAddress);
}

bool SimTiming::seekTimed(int slot, int from)
{
    for (int i = from; i < kEntries; ++i) {
        const Entry &e = m_tables[size_t(slot)][size_t(i)];
        if (isTimed(e)) {
            m_slots[size_t(slot)].next = i;
            m_slots[size_t(slot)].leftMs = qint64(e.time) * kTenthMs;
            return true;
        }
    }
    return false;
}

void SimTiming::stepSlot(int slot, SimBus &bus, int gatewayAddress)
{
    const int current = m_slots[size_t(slot)].next;
    // The PC may have rewritten the entry meanwhile.
    const Entry e = m_tables[size_t(slot)][size_t(current)];
    if (isTimed(e))
        carryOut(e, bus, gatewayAddress);
    if (!sequenceRunning(slot) || seekTimed(slot, current + 1))
        return;
    Slot &s = m_slots[size_t(slot)];
    const bool rest = !s.stepped;
    s.stepped = false;
    if (!seekTimed(slot, 0))
        s.leftMs = -1;
    else if (rest)
        s.leftMs = std::max<qint64>(s.leftMs, kRestMs);
}

void SimTiming::carryOut(const Entry &e, SimBus &bus, int gatewayAddress)
{
    if (e.gateway != 0 && e.gateway != gatewayAddress)
        return;
    const uint16_t c = e.command;
    if (c >= kFirstSequenceOff && c < kFirstSequenceOn) {
        setSequence(c - kFirstSequenceOff + 1, false, bus, gatewayAddress);
        return;
    }
    if (c >= kFirstSequenceOn && c < kTcControl) {
        setSequence(c - kFirstSequenceOn + 1, true, bus, gatewayAddress);
        return;
    }
    for (SimGear *g : gearOf(bus, e.target)) {
        if (c == kOff) {
            g->command(dali::cmd::Off);
        } else if (c <= kLastPercent) {
            g->directArcPower(levelFromPercent(c));
        } else if (c < kFirstSequenceOff) {
            g->command(dali::cmd::goToScene(c - kFirstScene));
        } else if (c == kTcControl) {
            // Tc low and high byte, then the arc level: the colour first, then the level that
            // shows it (a gear without colour ignores the colour part).
            g->setTemporaryColourType(Dt8Colour::kTypeTc);
            g->setTemporaryColourTemperature(uint16_t(e.value[1] << 8 | e.value[0]));
            g->dt8Command(dt8::Activate);
            g->directArcPower(e.value[2]);
        } else if (c == kRgbwControl) {
            g->setTemporaryColourType(Dt8Colour::kTypeRgbwaf);
            for (int ch = 0; ch < 4; ++ch)
                g->setTemporaryChannel(ch, e.value[size_t(ch)]);
            g->setTemporaryControl(e.value[4]);
            g->dt8Command(dt8::Activate);
        } else if (c == kFadeTime) {
            g->setDtr0(e.value[0]);
            g->command(dali::cmd::SetFadeTime);
        }
    }
}

}  // namespace lumaro::sim
