#pragma once

#include <QDateTime>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumaro::sim {

class SimBus;

// The automation a gateway runs on its own: the weekly timing table and four sequence slots (64
// entries each, loaded entry by entry through register 0x4EE6), the timing switch (0x4EF6) and
// state (0x4EF8), and the five linked-control records (0x4DE6 + 4 x index) that let a key panel
// on the bus switch the timing or a sequence. SimGateway owns one and drives it from advance():
// run() is told how far the gateway clock moved and carries out what falls due on the bus.
//
// Timing table: at the start of each minute of the gateway clock, while timing is on, every
// entry whose hour and minute and weekday (taken from the clock's date, Sunday = bit 0) match
// is carried out. Sequences: a started slot waits each entry's time (tenths of a second) in
// turn and then carries it out, and starts over after the last one; its stop entries ("---",
// 0xFFFE) are carried out once when the slot is turned off. Entries meant for another gateway
// (a gateway number that is neither 0 nor this gateway's address) are passed over.
class SimTiming
{
public:
    static constexpr int kTables = 5;            // 0 the timing table, 1..4 the sequence slots
    static constexpr int kSlots = 4;
    static constexpr int kEntries = 64;
    static constexpr int kEntryRegisters = 8;    // 16 bytes per entry
    static constexpr int kLinkedControls = 5;    // 0 timing, 1..4 sequence slots
    static constexpr int kLinkedRegisters = 2 * kLinkedControls;
    static constexpr uint16_t kCleared = 0xFFFF;
    static constexpr uint16_t kStopEntry = 0xFFFE;
    static constexpr uint16_t kLongestStep = 65530;   // 6553.0 s
    // Linked-control record values: 0..63 short address, 64..79 group, 80 broadcast, 81 none;
    // commands 0..15 scene, 16 off, 17 any level from 1 % to 100 %, 18 none.
    static constexpr uint8_t kNoAddress = 81;
    static constexpr uint8_t kSceneCommands = 16;
    static constexpr uint8_t kOffCommand = 16;
    static constexpr uint8_t kLevelCommand = 17;
    static constexpr uint8_t kNoCommand = 18;

    // Command codes of a timing entry.
    static constexpr uint16_t kOff = 0;
    static constexpr uint16_t kLastPercent = 100;
    static constexpr uint16_t kFirstScene = 101;
    static constexpr uint16_t kFirstSequenceOff = 117;
    static constexpr uint16_t kFirstSequenceOn = 121;
    static constexpr uint16_t kTcControl = 125;
    static constexpr uint16_t kRgbwControl = 126;
    static constexpr uint16_t kFadeTime = 127;

    struct Entry {
        uint16_t time = kCleared;   // timing table: hour x 256 + minute; sequence: tenths of a second
        uint8_t weekdays = 0;       // bit 0 Sunday .. bit 6 Saturday
        uint8_t gateway = 0;        // 0 all gateways, else 1..16
        uint8_t target = 0;         // 0..63 short address, 64..79 group, 80 the whole bus
        uint16_t command = 0;       // 0..127
        std::array<uint8_t, 5> value{};   // value bytes 0..4 in their stored order

        bool isCleared() const { return time == kCleared; }
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    SimTiming();

    const Entry &entry(int table, int index) const { return m_tables[size_t(table)][size_t(index)]; }
    // One register of an entry request (0..7, in request order); the entry is taken when its
    // last register arrives after the other seven. False for a request that is incomplete or
    // holds a value out of range (nothing is stored then).
    bool writeEntryRegister(int index, uint16_t value);

    // Bit 0 timing on, bit n sequence slot n running.
    uint8_t state() const { return m_state; }
    // A value of the timing switch: 0 / 1 timing off / on, 10 n / 10 n + 1 slot n off / on.
    // False when the value means nothing.
    bool switchValue(uint16_t value, SimBus &bus, int gatewayAddress);
    void setTiming(bool on);
    // Sets every bit at once, as an installation or a test finds the gateway: slots that come on
    // start from their first entry; nothing is carried out.
    void setState(uint8_t state);
    // Starts a slot from its first entry, or stops it and carries out its stop entries on the bus.
    void setSequence(int slot, bool on, SimBus &bus, int gatewayAddress);
    bool sequenceRunning(int slot) const { return (m_state >> slot & 1) != 0; }

    // Register k (0..9) of the linked-control records: record k / 2, its turn-on (even k) or
    // turn-off (odd k) half, address in the high byte and command in the low byte.
    uint16_t linkedRegister(int k) const;
    bool writeLinkedRegister(int k, uint16_t value);
    using LinkedRecord = std::array<uint8_t, 4>;
    const LinkedRecord &linkedRecord(int index) const { return m_linked[size_t(index)]; }

    // A forward frame that an input device put on the bus: a record that matches it turns its
    // timing or sequence on or off.
    void hear(uint16_t frame, SimBus &bus, int gatewayAddress);

    // The gateway clock moved on by elapsedMs from `from`: carries out what falls due meanwhile,
    // in the order it falls due.
    void run(const QDateTime &from, qint64 elapsedMs, SimBus &bus, int gatewayAddress);

private:
    struct Slot {
        int next = 0;              // entry index to wait for
        qint64 leftMs = 0;         // until it is carried out
        bool stepped = false;      // some time passed in this pass (a pass of no time rests)
    };

    void runMinute(const QDateTime &at, SimBus &bus, int gatewayAddress);
    void stepSlot(int slot, SimBus &bus, int gatewayAddress);
    // Positions the slot on its next timed entry from `from` on; false when it has none.
    bool seekTimed(int slot, int from);
    void carryOut(const Entry &e, SimBus &bus, int gatewayAddress);

    std::array<std::array<Entry, kEntries>, kTables> m_tables{};
    std::array<uint16_t, kEntryRegisters> m_staged{};
    uint8_t m_stagedMask = 0;
    uint8_t m_state = 0;
    uint8_t m_stopping = 0;   // slots whose stop entries are being carried out
    std::array<Slot, kSlots + 1> m_slots{};   // index = slot number; 0 unused
    std::array<LinkedRecord, kLinkedControls> m_linked;
};

}  // namespace lumaro::sim
