#include "simgateway.h"

#include "dalicommand.h"
#include "frame.h"
#include "levelpercent.h"
#include "protocol.h"

#include <algorithm>

namespace lumaro::sim {

namespace {
namespace ex = protocol::exception;
namespace item = protocol::item;
namespace reg = protocol::reg;
namespace target = protocol::target;

// Items that the shared protocol vocabulary does not name yet.

// A 0x43 answer holds address, function, byte count, the registers and the checksum in at most
// 127 bytes.
constexpr int kMaxReadCount = (protocol::kMaxAnswer - 5) / 2;
constexpr int kRegisterWidth = 2;   // items per register
constexpr uint16_t kRebootValue = 1;
constexpr uint16_t kBroadcastCrossOn = 0x80;
constexpr uint8_t kYes = 0xFF;     // IEC 62386-102: the backward frame of a YES
constexpr int kBaudRates = 7;      // 1200 .. 38400
constexpr int kParities = 3;       // none, odd, even
constexpr int kMaxStopBits = 2;
constexpr int kClockRegisters = SimGateway::kClockBytes / 2;
constexpr int kCenturyBase = 2000;   // the clock keeps the year modulo 100

// The gateway sends one frame for a command, two for a configuration command (sent twice).
int commandFrames(uint8_t opcode)
{
    const auto info = dali::commandInfo(opcode);
    return info && info->twice ? 2 : 1;
}

std::optional<uint16_t> query(SimGear &gear, uint8_t opcode)
{
    const auto answer = gear.command(opcode);
    if (!answer)
        return std::nullopt;
    return *answer;
}

// The six variables from item 0x2E, one register each: maximum, minimum, power-on and
// system-failure level, fade time, fade rate. A write loads DTR0 and sends the SET command twice.
constexpr uint8_t kVariables = 0x2E;
constexpr int kVariableCount = 6;
constexpr int kDtrAndTwice = 3;

int variableOfItem(uint8_t it)
{
    return (it - kVariables) / 2;
}

std::optional<uint16_t> readVariable(SimGear &g, uint8_t it)
{
    using namespace dali::cmd;
    constexpr uint8_t kQueries[kVariableCount] = {QueryMaxLevel, QueryMinLevel, QueryPowerOnLevel,
                                                  QuerySystemFailureLevel, QueryFadeTimeRate, QueryFadeTimeRate};
    const int v = variableOfItem(it);
    const auto answer = g.command(kQueries[v]);
    if (!answer)
        return std::nullopt;
    // Fade time in the high nibble of the answer, fade rate in the low one.
    if (v == 4)
        return uint16_t(*answer >> 4);
    if (v == 5)
        return uint16_t(*answer & 0x0F);
    return *answer;
}

void writeVariable(SimGear &g, uint8_t it, uint16_t value)
{
    using namespace dali::cmd;
    constexpr uint8_t kSetters[kVariableCount] = {SetMaxLevel, SetMinLevel, SetPowerOnLevel,
                                                  SetSystemFailureLevel, SetFadeTime, SetFadeRate};
    g.setDtr0(uint8_t(value));
    g.command(kSetters[variableOfItem(it)]);
}

// The DT8 colour block, one register each: 0x70 RGBWAF control, 0x72 colour type (0x20 Tc,
// 0x80 RGBWAF, 0xFF none), 0x74 the colour temperature in mirek when the colour type is Tc and
// red otherwise, 0x76..0x7E green, blue, white, amber, free colour, 0x80 a DT8 command (write
// only). Reads give the colour in view: that of the scene, power-on or system-failure level
// read just before, else the gear's actual colour. Writes set the temporary colour, which a
// DT8 command ACTIVATE at 0x80 applies, or a level written next (a scene, the power-on or the
// system-failure level) stores with it: so the Tc request (0x72, 8 registers) and the RGBW
// request (0x70, 9 registers) end with ACTIVATE, and a scene's colour is written before its
// level. Each value read is one QUERY COLOUR VALUE exchange on the bus (DTR0 selector, ENABLE
// DEVICE TYPE 8, the query, QUERY CONTENT DTR1); a gear of another device type does not answer.
constexpr uint8_t kRgbwafControl = 0x70;
constexpr uint8_t kColourTypeItem = 0x72;
constexpr uint8_t kTcOrRed = 0x74;
constexpr uint8_t kDt8Command = 0x80;
constexpr int kColourValueFrames = 4;
constexpr int kColourTypeFrames = 2;   // ENABLE DEVICE TYPE 8, QUERY COLOUR STATUS
constexpr int kChannelItems = 5;       // green .. free colour

std::optional<uint16_t> readColour(SimGear &g, uint8_t it)
{
    if (!g.hasColour() || !g.responds())
        return std::nullopt;
    const Dt8Colour c = g.colourInView();
    if (it == kRgbwafControl)
        return c.control;
    if (it == kColourTypeItem)
        return c.type;
    if (it == kTcOrRed && c.type == Dt8Colour::kTypeTc)
        return c.mirek;
    return c.channels[size_t((it - kTcOrRed) / 2)];
}

uint8_t acceptColourType(uint16_t v)
{
    return v == Dt8Colour::kTypeTc || v == Dt8Colour::kTypeRgbwaf || v == Dt8Colour::kMask ? 0 : ex::IllegalValue;
}

uint8_t acceptAny(uint16_t)
{
    return 0;
}

void writeTcOrRed(SimGear &g, uint8_t, uint16_t v)
{
    // The colour type written before (in the same request, as a rule) says what the value is.
    const uint8_t type = g.temporaryColour().type;
    if (type == Dt8Colour::kTypeTc || (type == Dt8Colour::kMask && g.activeColourType() == Dt8Colour::kTypeTc))
        g.setTemporaryColourTemperature(v);
    else if (v <= 0xFF)
        g.setTemporaryChannel(0, uint8_t(v));
}

// The DT8 values behind item 0x86, by the selector written to item 0x84.
constexpr uint16_t kSelectFeatures = 300;
constexpr uint16_t kSelectColourStatus = 301;
constexpr uint16_t kSelectColourType = 302;
constexpr uint16_t kSelectAssignedColour0 = 303;
constexpr uint16_t kSelectLast = 306;
constexpr uint16_t kMaskWord = 0xFFFF;

// QUERY COLOUR VALUE selectors of IEC 62386-209 that the gateway serves.
constexpr uint16_t kSelectTc = 2;
constexpr uint16_t kSelectRed = 9;
constexpr uint16_t kSelectControl = 15;
constexpr uint16_t kSelectTcCoolest = 128;
constexpr uint16_t kSelectTcPhysicalWarmest = 131;

// Selectors 128..131 in the order of the query (coolest, physical coolest, warmest, physical
// warmest), which is not the order of STORE COLOUR TEMPERATURE Tc LIMIT.
dt8::TcLimit limitOfSelector(uint16_t selector)
{
    constexpr dt8::TcLimit kLimits[] = {dt8::TcLimit::Coolest, dt8::TcLimit::PhysicalCoolest,
                                        dt8::TcLimit::Warmest, dt8::TcLimit::PhysicalWarmest};
    return kLimits[selector - kSelectTcCoolest];
}

std::optional<uint16_t> dt8Value(SimGear &g, uint16_t selector)
{
    if (!g.hasColour() || !g.responds())
        return std::nullopt;
    const bool tc = g.colourByTemperature();
    switch (selector) {
    case kSelectFeatures: return g.featuresStatus();
    case kSelectColourStatus: return g.colourStatus();
    case kSelectColourType: return g.colourType();
    case kSelectControl: return g.rgbwafControl();
    case kSelectTc: return tc ? g.colourTemperature() : kMaskWord;
    default: break;
    }
    if (selector >= kSelectAssignedColour0 && selector <= kSelectLast)
        return g.assignedColour(selector - kSelectAssignedColour0);
    if (selector >= kSelectTcCoolest && selector <= kSelectTcPhysicalWarmest)
        return tc ? g.tcLimit(limitOfSelector(selector)) : kMaskWord;
    if (selector >= kSelectRed && selector < kSelectControl && selector - kSelectRed < g.channelCount())
        return g.channel(selector - kSelectRed);
    return kMaskWord;
}

// Writes one DT8 value through item 0x84 (selector, value): the colour temperature limits,
// the automatic activation and the colour assigned to a channel. Returns an exception code,
// 0 when the value can be written.
uint8_t checkDt8Write(uint16_t selector, uint16_t value)
{
    if (selector >= kSelectTcCoolest && selector <= kSelectTcPhysicalWarmest)
        return value == 0 || value == kMaskWord ? ex::IllegalValue : 0;
    if (selector == kSelectFeatures)
        return value <= 0xFF ? 0 : ex::IllegalValue;
    if (selector >= kSelectAssignedColour0 && selector <= kSelectLast)
        return value <= dt8::LastColour ? 0 : ex::IllegalValue;
    // The rest can only be read.
    return ex::IllegalRegister;
}

void writeDt8(SimGear &g, uint16_t selector, uint16_t value)
{
    if (!g.hasColour())
        return;
    if (selector >= kSelectTcCoolest && selector <= kSelectTcPhysicalWarmest)
        g.storeTcLimit(limitOfSelector(selector), value);
    else if (selector == kSelectFeatures)
        g.storeFeaturesStatus(uint8_t(value));
    else
        g.assignColour(selector - kSelectAssignedColour0, uint8_t(value));
}

int sceneOfItem(uint8_t it)
{
    return (it - item::SceneRemoveBase) / kRegisterWidth;
}

uint8_t acceptByte(uint16_t value)
{
    return value <= 0xFF ? 0 : ex::IllegalValue;
}

uint16_t word(QByteArrayView bytes, int at)
{
    return uint16_t(uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]));
}
}  // namespace

// A register of the gateway itself. read or write is null when the register cannot be read or
// written; write returns an exception code, 0 when carried out.
struct SimGateway::GatewayRegister {
    uint16_t number;
    uint16_t (*read)(SimGateway &);
    uint8_t (*write)(SimGateway &, uint16_t value);
};

// An item of a gear target, covering `span` registers from `first` (scenes 0..15 are one row).
// read asks one gear and gives nothing when it does not answer (readSelected does the same with
// what the gateway has selected for it); check looks at a value before anything is sent, write
// carries it out on one gear; the frame counts are what the gateway puts on the bus (once per
// request, whatever the number of gear addressed).
struct SimGateway::GearItem {
    uint8_t first;
    int span;
    std::optional<uint16_t> (*read)(SimGear &, uint8_t item);
    int readFrames;
    uint8_t (*check)(uint16_t value);
    void (*write)(SimGear &, uint8_t item, uint16_t value);
    int (*writeFrames)(uint16_t value);
    std::optional<uint16_t> (*readSelected)(const SimGateway &, SimGear &) = nullptr;
};

namespace {
using GatewayRegister = SimGateway::GatewayRegister;
using GearItem = SimGateway::GearItem;

constexpr uint16_t networkRegister(int k) { return uint16_t(reg::NetworkParameters + kRegisterWidth * k); }
constexpr uint16_t clockRegister(int k) { return uint16_t(reg::Clock + kRegisterWidth * k); }

template <int k>
uint16_t readNetwork(SimGateway &g)
{
    return uint16_t(g.networkParameters()[2 * k] << 8 | g.networkParameters()[2 * k + 1]);
}

template <int k>
uint16_t readClock(SimGateway &g)
{
    const SimGateway::ClockBytes c = g.clock();
    return uint16_t(c[2 * k] << 8 | c[2 * k + 1]);
}

// The clock changes only when its last register arrives, so that a date is never half set.
template <int k>
uint8_t writeClock(SimGateway &g, uint16_t v)
{
    g.stageClockRegister(k, v);
    if (k < kClockRegisters - 1)
        return 0;
    return g.setClock(g.stagedClock()) ? 0 : ex::IllegalValue;
}

constexpr uint16_t passwordRegister(int k) { return uint16_t(reg::ControlPassword + kRegisterWidth * k); }

template <int k>
uint16_t readPassword(SimGateway &g)
{
    const QByteArray p = g.controlPassword();
    return uint16_t(uint8_t(p.at(2 * k)) << 8 | uint8_t(p.at(2 * k + 1)));
}

// Timing entries and linked controls: SimTiming keeps them.
constexpr uint16_t entryRegister(int k) { return uint16_t(reg::TimingEntries + kRegisterWidth * k); }
constexpr uint16_t linkedRegister(int k) { return uint16_t(reg::LinkedControls + kRegisterWidth * k); }

template <int k>
uint8_t writeEntry(SimGateway &g, uint16_t v)
{
    return g.timing().writeEntryRegister(k, v) ? 0 : ex::IllegalValue;
}

template <int k>
uint16_t readLinked(SimGateway &g)
{
    return g.timing().linkedRegister(k);
}

template <int k>
uint8_t writeLinked(SimGateway &g, uint16_t v)
{
    return g.timing().writeLinkedRegister(k, v) ? 0 : ex::IllegalValue;
}

// Later features add their gateway registers here.
const GatewayRegister kGatewayRegisters[] = {
    {reg::ModelVersion, [](SimGateway &g) -> uint16_t { return g.model(); }, nullptr},
    {reg::Version, [](SimGateway &g) -> uint16_t { return g.version(); }, nullptr},
    {reg::StatusFlags, [](SimGateway &g) -> uint16_t { return g.statusWithScan(); }, nullptr},
    {networkRegister(0), readNetwork<0>, nullptr}, {networkRegister(1), readNetwork<1>, nullptr},
    {networkRegister(2), readNetwork<2>, nullptr}, {networkRegister(3), readNetwork<3>, nullptr},
    {networkRegister(4), readNetwork<4>, nullptr}, {networkRegister(5), readNetwork<5>, nullptr},
    {networkRegister(6), readNetwork<6>, nullptr}, {networkRegister(7), readNetwork<7>, nullptr},
    {networkRegister(8), readNetwork<8>, nullptr}, {networkRegister(9), readNetwork<9>, nullptr},
    {reg::BroadcastCrossControl, [](SimGateway &g) { return g.broadcastCrossControl(); },
     [](SimGateway &g, uint16_t v) { return g.writeResetOrBroadcastCross(v); }},
    {reg::GroupCrossControl, [](SimGateway &g) { return g.groupCrossControl(); },
     [](SimGateway &g, uint16_t v) { return g.setGroupCrossControl(v); }},
    {reg::FireLinkage, [](SimGateway &g) { return g.fireLinkage(); },
     [](SimGateway &g, uint16_t v) { return g.setFireLinkage(v); }},
    {reg::Rs485Parameters, [](SimGateway &g) { return g.rs485Parameters(); },
     [](SimGateway &g, uint16_t v) { return g.setRs485Parameters(v); }},
    // Written as three registers at once only (SimGateway::writeRegisters).
    {passwordRegister(0), readPassword<0>, nullptr}, {passwordRegister(1), readPassword<1>, nullptr},
    {passwordRegister(2), readPassword<2>, nullptr},
    {reg::CommandDebugResult, [](SimGateway &g) { return g.debugResult(); }, nullptr},
    {clockRegister(0), readClock<0>, writeClock<0>}, {clockRegister(1), readClock<1>, writeClock<1>},
    {clockRegister(2), readClock<2>, writeClock<2>}, {clockRegister(3), readClock<3>, writeClock<3>},
    {reg::TimingSwitch, nullptr,
     [](SimGateway &g, uint16_t v) -> uint8_t { return g.switchTiming(v) ? 0 : ex::IllegalValue; }},
    {reg::TimingState, [](SimGateway &g) -> uint16_t { return g.timingState(); }, nullptr},
    {entryRegister(0), nullptr, writeEntry<0>}, {entryRegister(1), nullptr, writeEntry<1>},
    {entryRegister(2), nullptr, writeEntry<2>}, {entryRegister(3), nullptr, writeEntry<3>},
    {entryRegister(4), nullptr, writeEntry<4>}, {entryRegister(5), nullptr, writeEntry<5>},
    {entryRegister(6), nullptr, writeEntry<6>}, {entryRegister(7), nullptr, writeEntry<7>},
    {linkedRegister(0), readLinked<0>, writeLinked<0>}, {linkedRegister(1), readLinked<1>, writeLinked<1>},
    {linkedRegister(2), readLinked<2>, writeLinked<2>}, {linkedRegister(3), readLinked<3>, writeLinked<3>},
    {linkedRegister(4), readLinked<4>, writeLinked<4>}, {linkedRegister(5), readLinked<5>, writeLinked<5>},
    {linkedRegister(6), readLinked<6>, writeLinked<6>}, {linkedRegister(7), readLinked<7>, writeLinked<7>},
    {linkedRegister(8), readLinked<8>, writeLinked<8>}, {linkedRegister(9), readLinked<9>, writeLinked<9>},
    {reg::ScanControl, nullptr, [](SimGateway &g, uint16_t v) { return g.startScan(v); }},
    {reg::ScanResultsPrepare, nullptr,
     [](SimGateway &g, uint16_t) -> uint8_t {
         g.rewindResults();
         return 0;
     }},
    {reg::ScanResultCount, [](SimGateway &g) { return uint16_t(g.scanResults().size()); }, nullptr},
    {reg::ScanNextResult, [](SimGateway &g) { return g.nextResult(); }, nullptr},
    // Written as a pair of registers only (SimGateway::writeRegisters).
    {reg::DaliFrame, [](SimGateway &g) { return g.lastBackwardFrame(); }, nullptr},
};

// Later features add their gear items here.
const GearItem kGearItems[] = {
    {item::DaliCommand, 1, nullptr, 0, acceptByte,
     [](SimGear &g, uint8_t, uint16_t v) { g.command(uint8_t(v)); },
     [](uint16_t v) { return commandFrames(uint8_t(v)); }},
    // 255 deletes the short address (DTR0 = 255, then SET SHORT ADDRESS twice). The gear stays on
    // the bus without an address.
    {item::ShortAddress, 1, nullptr, 0,
     [](uint16_t v) -> uint8_t { return v == dali::kMask ? 0 : ex::IllegalValue; },
     [](SimGear &g, uint8_t, uint16_t) { g.setShortAddress(dali::kMask); },
     [](uint16_t) { return 3; }},
    {item::StoreScene, 1, nullptr, 0,
     [](uint16_t v) -> uint8_t { return v < target::SceneCount ? 0 : ex::IllegalValue; },
     [](SimGear &g, uint8_t, uint16_t v) { g.storeActualLevelAsScene(v); },
     // STORE ACTUAL LEVEL IN DTR0 and SET SCENE n, each twice
     [](uint16_t) { return 4; }},
    {item::SceneRemoveBase, target::SceneCount,
     [](SimGear &g, uint8_t it) { return query(g, uint8_t(dali::cmd::QuerySceneLevel0 + sceneOfItem(it))); }, 1,
     [](uint16_t v) -> uint8_t { return v <= 0xFF || v == item::SceneRemoveValue ? 0 : ex::IllegalValue; },
     [](SimGear &g, uint8_t it, uint16_t v) {
         if (v == item::SceneRemoveValue) {
             g.removeFromScene(sceneOfItem(it));
         } else {
             g.setDtr0(uint8_t(v));
             g.command(uint8_t(dali::cmd::SetScene0 + sceneOfItem(it)));
         }
     },
     // REMOVE FROM SCENE twice, or DTR0 and SET SCENE twice
     [](uint16_t v) { return v == item::SceneRemoveValue ? 2 : 3; }},
    {item::ArcLevel, 1, nullptr, 0, acceptByte,
     [](SimGear &g, uint8_t, uint16_t v) { g.directArcPower(uint8_t(v)); },
     [](uint16_t) { return 1; }},
    {kVariables, kVariableCount, readVariable, 1, acceptByte, writeVariable,
     [](uint16_t) { return kDtrAndTwice; }},
    // The level in percent: written as direct arc power of the matching level, read from the
    // actual level.
    {item::LevelPercent, 1,
     [](SimGear &g, uint8_t) -> std::optional<uint16_t> {
         const auto level = g.command(dali::cmd::QueryActualLevel);
         if (!level)
             return std::nullopt;
         return uint16_t(percentFromLevel(*level));
     },
     1, [](uint16_t v) -> uint8_t { return v <= 100 ? 0 : ex::IllegalValue; },
     [](SimGear &g, uint8_t, uint16_t v) { g.directArcPower(levelFromPercent(v)); }, [](uint16_t) { return 1; }},
    {item::Presence, 1, [](SimGear &g, uint8_t) { return query(g, dali::cmd::QueryControlGearPresent); }, 1,
     nullptr, nullptr, nullptr},
    {item::DeviceType, 1, [](SimGear &g, uint8_t) { return query(g, dali::cmd::QueryDeviceType); }, 1,
     nullptr, nullptr, nullptr},
    {item::Version, 1, [](SimGear &g, uint8_t) { return query(g, dali::cmd::QueryVersionNumber); }, 1,
     nullptr, nullptr, nullptr},
    {protocol::item::PhysicalMinimum, 1, [](SimGear &g, uint8_t) { return query(g, dali::cmd::QueryPhysicalMinimum); }, 1,
     nullptr, nullptr, nullptr},
    {item::GroupMembership, 1,
     [](SimGear &g, uint8_t) -> std::optional<uint16_t> {
         const auto low = g.command(dali::cmd::QueryGroups0To7);
         const auto high = g.command(dali::cmd::QueryGroups8To15);
         if (!low || !high)
             return std::nullopt;
         return uint16_t(*high << 8 | *low);
     },
     2, acceptAny,
     // ADD TO GROUP or REMOVE FROM GROUP, each twice, for every group.
     [](SimGear &g, uint8_t, uint16_t v) {
         for (int i = 0; i < target::GroupCount; ++i)
             g.command(v >> i & 1 ? dali::cmd::addToGroup(i) : dali::cmd::removeFromGroup(i));
     },
     [](uint16_t) { return 2 * target::GroupCount; }},
    {item::StatusLevel, 1, [](SimGear &g, uint8_t) { return query(g, dali::cmd::QueryStatus); }, 1,
     nullptr, nullptr, nullptr},
    {protocol::item::ActualLevel, 1, [](SimGear &g, uint8_t) { return query(g, dali::cmd::QueryActualLevel); }, 1,
     nullptr, nullptr, nullptr},
    {kRgbwafControl, 1, readColour, kColourValueFrames, acceptByte,
     [](SimGear &g, uint8_t, uint16_t v) { g.setTemporaryControl(uint8_t(v)); }, [](uint16_t) { return 3; }},
    {kColourTypeItem, 1, readColour, kColourTypeFrames, acceptColourType,
     [](SimGear &g, uint8_t, uint16_t v) { g.setTemporaryColourType(uint8_t(v)); }, [](uint16_t) { return 0; }},
    // SET TEMPORARY COLOUR TEMPERATURE: DTR0, DTR1, ENABLE DEVICE TYPE 8, the command.
    {kTcOrRed, 1, readColour, kColourValueFrames, acceptAny, writeTcOrRed, [](uint16_t) { return 4; }},
    {uint8_t(kTcOrRed + 2), kChannelItems, readColour, kColourValueFrames, acceptByte,
     [](SimGear &g, uint8_t it, uint16_t v) { g.setTemporaryChannel((it - kTcOrRed) / 2, uint8_t(v)); },
     [](uint16_t) { return 2; }},
    {kDt8Command, 1, nullptr, 0, acceptByte, [](SimGear &g, uint8_t, uint16_t v) { g.dt8Command(uint8_t(v)); },
     [](uint16_t) { return 2; }},
    // QUERY RANDOM ADDRESS (L) and (M) in one register, (H) in the next, as the scan window
    // reads them with count 2 (bytes 3, 4 and 6 of the answer).
    {item::RandomAddress, 1,
     [](SimGear &g, uint8_t) -> std::optional<uint16_t> {
         const auto low = g.command(dali::cmd::QueryRandomAddressL);
         const auto middle = g.command(dali::cmd::QueryRandomAddressM);
         if (!low || !middle)
             return std::nullopt;
         return uint16_t(*low << 8 | *middle);
     },
     2, nullptr, nullptr, nullptr},
    {uint8_t(item::RandomAddress + 2), 1, [](SimGear &g, uint8_t) { return query(g, dali::cmd::QueryRandomAddressH); },
     1, nullptr, nullptr, nullptr},
    {item::Dt8Value, 1, nullptr, kColourValueFrames, nullptr, nullptr, nullptr,
     [](const SimGateway &gw, SimGear &g) { return dt8Value(g, gw.selectedDt8()); }},
};

const GatewayRegister *findGatewayRegister(uint32_t number)
{
    for (const GatewayRegister &r : kGatewayRegisters)
        if (r.number == number)
            return &r;
    return nullptr;
}

const GearItem *findGearItem(int it)
{
    for (const GearItem &g : kGearItems)
        if (it >= g.first && it < g.first + kRegisterWidth * g.span && (it - g.first) % kRegisterWidth == 0)
            return &g;
    return nullptr;
}
}  // namespace

SimGateway::SimGateway(int address)
    : m_address(address),
      // 192.168.1.100 behind 192.168.1.1 in a /24, Modbus/TCP port 502, a MAC ending in the address
      m_network{192, 168, 1, 100, 192, 168, 1, 1, 255, 255, 255, 0, 0x01, 0xF6,
                0x00, 0x1A, 0x2B, 0x3C, 0x4D, uint8_t(address)},
      m_clock(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC),
      // Each bus draws its own random addresses, the same ones on every run.
      m_bus(uint32_t(address))
{
}

SimGateway::ClockBytes SimGateway::clock() const
{
    const QDate d = m_clock.date();
    const QTime t = m_clock.time();
    return {0, uint8_t(d.year() % 100), uint8_t(d.month()), uint8_t(d.day()), uint8_t(t.hour()),
            uint8_t(t.minute()), uint8_t(t.second()), m_weekday};
}

bool SimGateway::setClock(const ClockBytes &b)
{
    const QDate d(kCenturyBase + b[1], b[2], b[3]);
    const QTime t(b[4], b[5], b[6]);
    // The PC writes weekday 0..6 (0 = Sunday), the timing transfer 1..7; both are kept as sent.
    if (!d.isValid() || !t.isValid() || b[7] > 7)
        return false;
    m_clock = QDateTime(d, t, Qt::UTC);
    m_clockMs = 0;
    m_weekday = b[7];
    return true;
}

void SimGateway::stageClockRegister(int index, uint16_t value)
{
    m_clockStaged[size_t(2 * index)] = uint8_t(value >> 8);
    m_clockStaged[size_t(2 * index + 1)] = uint8_t(value & 0xFF);
}

SimGear *SimGateway::gear(int shortAddress)
{
    return target::isShortAddress(shortAddress) ? m_bus.find(shortAddress) : nullptr;
}

const SimGear *SimGateway::gear(int shortAddress) const
{
    return const_cast<SimGateway *>(this)->gear(shortAddress);
}

SimGear &SimGateway::addGear(int shortAddress, const SimGear &gear)
{
    Q_ASSERT(target::isShortAddress(shortAddress));
    m_bus.removeHolding(shortAddress);
    SimGear &added = m_bus.add(gear);
    added.setShortAddress(uint8_t(shortAddress));
    return added;
}

SimGear &SimGateway::addUnaddressedGear(const SimGear &gear)
{
    SimGear &added = m_bus.add(gear);
    added.setShortAddress(dali::kMask);
    return added;
}

void SimGateway::removeGear(int shortAddress)
{
    if (target::isShortAddress(shortAddress))
        m_bus.removeHolding(shortAddress);
}

uint8_t SimGateway::startScan(uint16_t mode)
{
    if (mode == protocol::scanmode::Stop) {
        if (m_scan)
            m_scan->stop();
        return 0;
    }
    if (m_scan)
        return ex::Busy;
    if (mode == protocol::scanmode::Expand)
        m_scan.emplace(BusScan::Mode::Expand);
    else if (mode == protocol::scanmode::Anew)
        m_scan.emplace(BusScan::Mode::Anew);
    else if (target::isShortAddress(mode))
        m_scan.emplace(BusScan::Mode::Location, mode);
    else
        return ex::IllegalValue;
    m_scanOwedUs = 0;
    m_results.clear();
    m_resultCursor = 0;
    return 0;
}

uint16_t SimGateway::statusWithScan() const
{
    return m_scan ? uint16_t(m_statusFlags | gatewayflag::Busy | gatewayflag::ScanningBus) : m_statusFlags;
}

uint16_t SimGateway::nextResult()
{
    // Past the last result: short address 255, "no gear".
    if (m_resultCursor >= m_results.size())
        return 0xFFFF;
    const BusScan::Result r = m_results[m_resultCursor++];
    return uint16_t(r.address << 8 | r.deviceType);
}

// Two layouts share the register's second word: the marker 0x06 with the frame's flags, or the
// device type byte with a control byte as the command debugger uses it (send, ENABLE DEVICE TYPE
// with that device type first, setting sent twice, query), which the pages of input devices send.
uint8_t SimGateway::sendDaliFrame(uint16_t frame, uint16_t flags, int &frames)
{
    namespace df = protocol::daliframe;
    namespace dc = protocol::debugcontrol;
    constexpr uint8_t kKnownFlags = df::FlagSend | df::FlagTwice | df::FlagAnswer;
    constexpr uint16_t kFramingError = 0xFE00;
    const auto flag = uint8_t(flags & 0xFF);
    const auto addressByte = uint8_t(frame >> 8);
    const auto data = uint8_t(frame & 0xFF);
    frames = 0;
    SimBus::Backward b;
    if (flags >> 8 == df::Marker && (flag & df::FlagSend) != 0 && (flag & ~kKnownFlags) == 0) {
        const bool twice = (flag & df::FlagTwice) != 0;
        b = twice ? m_bus.sendTwice(addressByte, data) : m_bus.send(addressByte, data);
        frames = twice ? 2 : 1;
    } else {
        if ((flag & dc::Send) == 0)
            return ex::IllegalValue;
        if (flag & dc::EnableDeviceType) {
            m_bus.send(dali::special::EnableDeviceType, uint8_t(flags >> 8));
            ++frames;
        }
        const bool twice = (flag & dc::KindMask) == dc::SendTwice;
        // A 24-bit frame is for devices this bus does not carry: nobody answers it.
        if ((flag & (dc::EDali | dc::DDali)) == 0)
            b = twice ? m_bus.sendTwice(addressByte, data) : m_bus.send(addressByte, data);
        frames += twice ? 2 : 1;
    }
    // The gateway listens after every frame; the register keeps what came until the next frame.
    if (b.isFrame())
        m_lastBackward = uint16_t(df::BackwardFrame << 8 | b.value);
    else
        m_lastBackward = b.any() ? kFramingError : 0;
    return 0;
}

uint8_t SimGateway::setFireLinkage(uint16_t v)
{
    m_fireLinkage = v;
    return 0;
}

uint8_t SimGateway::setGroupCrossControl(uint16_t v)
{
    m_groupCross = v;
    return 0;
}

uint8_t SimGateway::writeResetOrBroadcastCross(uint16_t v)
{
    if (v == kRebootValue) {
        reboot();
        return 0;
    }
    if (v != 0 && v != kBroadcastCrossOn)
        return ex::IllegalValue;
    m_broadcastCross = v;
    return 0;
}

uint8_t SimGateway::setRs485Parameters(uint16_t v)
{
    const int parity = v >> 12;
    const int stopBits = (v >> 8) & 0x0F;
    const int baud = v & 0xFF;
    if (parity >= kParities || stopBits < 1 || stopBits > kMaxStopBits || baud >= kBaudRates)
        return ex::IllegalValue;
    m_rs485 = v;
    return 0;
}

SimGateway::Outcome SimGateway::writePassword(const std::vector<uint16_t> &values)
{
    constexpr char kFirstPrintable = 0x21;
    constexpr char kLastPrintable = 0x7E;
    if (values.size() != size_t(protocol::reg::ControlPasswordRegisters))
        return {ex::IllegalValue, 0};
    QByteArray password;
    for (uint16_t v : values) {
        password.append(char(v >> 8));
        password.append(char(v & 0xFF));
    }
    for (char c : password)
        if (c < kFirstPrintable || c > kLastPrintable)
            return {ex::IllegalValue, 0};
    m_password = password;
    // The gateway answers first, then restarts its connection with the new password.
    m_rebootLeftMs = m_passwordRestartMs;
    return {};
}

// The gateway puts the frame on its bus at once and has the answer after the frame's answer
// time; until then the result register reads "waiting". 24-bit frames are for input devices,
// which this bus has none of: nobody answers them.
SimGateway::Outcome SimGateway::sendDebugFrame(const std::vector<uint16_t> &values)
{
    namespace dc = protocol::debugcontrol;
    namespace dr = protocol::debugresult;
    if (values.size() != 3)
        return {ex::IllegalValue, 0};
    const auto codes = values[1];
    const auto deviceType = uint8_t(values[2] >> 8);
    const auto control = uint8_t(values[2] & 0xFF);
    if ((control & dc::Send) == 0)
        return {ex::IllegalValue, 0};
    if (m_scan)
        return {ex::Busy, 0};
    int frames = 0;
    if (control & dc::EnableDeviceType) {
        m_bus.send(dali::special::EnableDeviceType, deviceType);
        ++frames;
    }
    const uint8_t kind = control & dc::KindMask;
    SimBus::Backward b;
    if ((control & (dc::EDali | dc::DDali)) == 0) {
        const auto addressByte = uint8_t(codes >> 8);
        const auto data = uint8_t(codes & 0xFF);
        b = kind == dc::SendTwice ? m_bus.sendTwice(addressByte, data) : m_bus.send(addressByte, data);
    }
    frames += kind == dc::SendTwice ? 2 : 1;
    uint16_t result = uint16_t(dr::NoAnswer << 8);
    if (kind == dc::QueryYesNo && b.any())
        result = uint16_t(dr::Answered << 8 | kYes);
    else if (kind == dc::QueryData && b.isFrame())
        result = uint16_t(dr::Answered << 8 | b.value);
    m_debugResult = result;
    m_debugLeftMs = dc::isQuery(control) ? m_debugDelayMs : 0;
    return {0, frames};
}

uint16_t SimGateway::debugResult() const
{
    return m_debugLeftMs > 0 ? uint16_t(protocol::debugresult::Waiting << 8) : m_debugResult;
}

void SimGateway::advance(int ms)
{
    m_debugLeftMs = std::max(0, m_debugLeftMs - ms);
    if (ms <= 0)
        return;
    // The scan puts its frames on the bus one after the other, each when the one before has had
    // its bus time.
    qint64 budgetUs = qint64(ms) * 1000;
    while (m_scan && budgetUs >= m_scanOwedUs) {
        budgetUs -= m_scanOwedUs;
        const int frameUs = m_scan->step(m_bus);
        if (frameUs == 0) {
            m_results = m_scan->results();
            m_resultCursor = 0;
            m_scan.reset();
            m_scanOwedUs = 0;
            break;
        }
        m_scanOwedUs = std::max(1, frameUs / m_busSpeedup);
    }
    if (m_scan)
        m_scanOwedUs -= int(budgetUs);
    m_rebootLeftMs = std::max(0, m_rebootLeftMs - ms);
    // The clock runs at its own speed; what falls due on it meanwhile (timing entries, sequence
    // steps) is carried out by the timing as it goes.
    const qint64 clockMs = qint64(ms) * m_clockSpeed;
    const QDateTime from = m_clock.addMSecs(m_clockMs);
    const qint64 seconds = (m_clockMs + clockMs) / 1000;
    m_clockMs = int((m_clockMs + clockMs) % 1000);
    if (seconds > 0) {
        const QDate before = m_clock.date();
        m_clock = m_clock.addSecs(seconds);
        const auto days = before.daysTo(m_clock.date());
        // The gateway counts the weekday 0..6 from Sunday; a 7 (Sunday as the timing transfer
        // writes it) turns into Monday, 1, like a 0 does.
        m_weekday = uint8_t((m_weekday % 7 + days) % 7);
    }
    for (const uint16_t frame : m_bus.takeHeardFrames())
        m_timing.hear(frame, m_bus, m_address);
    m_timing.run(from, clockMs, m_bus, m_address);
    m_bus.advance(ms);
}

QByteArray SimGateway::exception(uint8_t function, uint8_t code) const
{
    return Frame::exceptionAnswer(uint8_t(m_address), function, code);
}

SimGateway::Reply SimGateway::handle(QByteArrayView request)
{
    if (request.size() < 4)
        return {};
    const auto function = uint8_t(request[1]);
    // Register requests have a fixed layout; one whose length disagrees with it is refused
    // rather than guessed at.
    constexpr int kFixedRequest = 8;
    constexpr int kWriteSeveralHeader = 7;
    switch (function) {
    case protocol::function::ReadRegisters:
        if (request.size() != kFixedRequest)
            return {exception(function, ex::IllegalValue), 0};
        return readRegisters(word(request, 2), word(request, 4));
    case protocol::function::WriteRegister: {
        if (request.size() != kFixedRequest)
            return {exception(function, ex::IllegalValue), 0};
        Reply reply = writeRegisters(function, word(request, 2), {word(request, 4)});
        if (reply.answer.isEmpty())
            reply.answer = request.toByteArray();   // the normal answer echoes the request
        return reply;
    }
    case protocol::function::WriteRegisters: {
        if (request.size() < kWriteSeveralHeader + 2)
            return {exception(function, ex::IllegalValue), 0};
        const int count = word(request, 4);
        const int byteCount = uint8_t(request[6]);
        if (count == 0 || byteCount != 2 * count || request.size() != kWriteSeveralHeader + byteCount + 2)
            return {exception(function, ex::IllegalValue), 0};
        std::vector<uint16_t> values;
        for (int k = 0; k < count; ++k)
            values.push_back(word(request, kWriteSeveralHeader + 2 * k));
        Reply reply = writeRegisters(function, word(request, 2), values);
        if (reply.answer.isEmpty()) {
            // The normal answer repeats address, function, register number and count.
            QByteArray head = request.first(6).toByteArray();
            head[0] = char(m_address);
            reply.answer = Frame::withChecksum(head).bytes();
        }
        return reply;
    }
    case protocol::function::UpgradeStart:
    case protocol::function::UpgradeBlock:
    case protocol::function::UpgradeCheck:
    case protocol::function::UpgradeFinish: {
        const SimUpgrade::Outcome outcome = m_upgrade.handle(request, m_model, m_version);
        if (outcome.exception)
            return {exception(function, outcome.exception), 0};
        if (outcome.restartVersion) {
            // The answer goes out first; then the gateway restarts into the new image.
            m_version = *outcome.restartVersion;
            m_rebootLeftMs = SimUpgrade::kRestartMs;
        }
        return {Frame::withChecksum(QByteArray(1, char(m_address)) + outcome.answer).bytes(), 0};
    }
    default:
        return {exception(function, ex::IllegalFunction), 0};
    }
}

bool SimGateway::readInputDevice(int shortAddress, int firstItem, int count, std::vector<uint16_t> &values,
                                 int &busFrames)
{
    // An input device (a sensor, a key panel) at the address answers the queries of its identity
    // and presence on the bus as gear do: its device type and random address, so that a scan that
    // finds it reads it, and presence, status and level, so that the status poll finds it well.
    // It has no gear variables; any other item stays unanswered.
    if (!m_bus.findInputDevice(shortAddress))
        return false;
    const uint8_t address = dali::frameaddress::shortAddress(shortAddress, true);
    const auto ask = [&](uint8_t opcode) -> std::optional<uint8_t> {
        ++busFrames;
        const SimBus::Backward b = m_bus.send(address, opcode);
        return b.isFrame() ? std::optional<uint8_t>(b.value) : std::nullopt;
    };
    for (int k = 0; k < count; ++k) {
        const int item = firstItem + kRegisterWidth * k;
        std::optional<uint8_t> high = 0, low;
        if (item == item::RandomAddress) {
            high = ask(dali::cmd::QueryRandomAddressL);
            low = ask(dali::cmd::QueryRandomAddressM);
        } else if (item == item::RandomAddress + 2) {
            low = ask(dali::cmd::QueryRandomAddressH);
        } else if (item == item::DeviceType) {
            low = ask(dali::cmd::QueryDeviceType);
        } else if (item == item::Presence) {
            low = ask(dali::cmd::QueryControlGearPresent);
        } else if (item == item::StatusLevel) {
            low = ask(dali::cmd::QueryStatus);
        } else if (item == item::ActualLevel) {
            low = ask(dali::cmd::QueryActualLevel);
        }
        if (!high || !low)
            return false;
        values.push_back(uint16_t(*high << 8 | *low));
    }
    return true;
}

SimGateway::Reply SimGateway::readRegisters(uint16_t first, int count)
{
    const uint8_t function = protocol::function::ReadRegisters;
    if (count < 1 || count > kMaxReadCount)
        return {exception(function, ex::IllegalValue), 0};

    std::vector<uint16_t> values;
    int busFrames = 0;
    if (findGatewayRegister(first)) {
        // Every register is checked before any is read: reading the next scan result moves on.
        std::vector<const GatewayRegister *> regs;
        for (int k = 0; k < count; ++k) {
            const GatewayRegister *r = findGatewayRegister(uint32_t(first) + uint32_t(kRegisterWidth * k));
            if (!r || !r->read)
                return {exception(function, ex::IllegalRegister), 0};
            regs.push_back(r);
        }
        for (const GatewayRegister *r : regs)
            values.push_back(r->read(*this));
    } else {
        const int tgt = first >> 8;
        const int firstItem = first & 0xFF;
        std::vector<const GearItem *> items;
        for (int k = 0; k < count; ++k) {
            const GearItem *it = findGearItem(firstItem + kRegisterWidth * k);
            if (!it || (!it->read && !it->readSelected))
                return {exception(function, ex::IllegalRegister), 0};
            items.push_back(it);
        }
        // A query needs exactly one gear to answer it.
        if (!target::isShortAddress(tgt))
            return {exception(function, ex::IllegalRegister), 0};
        if (m_scan)
            return {exception(function, ex::Busy), 0};
        const std::vector<SimGear *> gear = m_bus.holding(tgt);
        if (gear.empty() && !readInputDevice(tgt, firstItem, count, values, busFrames))
            return {exception(function, ex::GearNoAnswer), std::max(1, busFrames)};
        if (!gear.empty()) {
            for (int k = 0; k < count; ++k) {
                const GearItem *it = items[size_t(k)];
                busFrames += it->readFrames;
                // Every gear holding the address hears the queries; two answers at once are a
                // framing error, which the gateway cannot read.
                std::optional<uint16_t> value;
                int answers = 0;
                for (SimGear *g : gear) {
                    const auto v = it->readSelected ? it->readSelected(*this, *g)
                                                    : it->read(*g, uint8_t(firstItem + kRegisterWidth * k));
                    if (v) {
                        value = v;
                        ++answers;
                    }
                }
                if (answers != 1)
                    return {exception(function, ex::GearNoAnswer), busFrames};
                values.push_back(*value);
            }
        }
    }

    QByteArray payload;
    payload.append(char(m_address));
    payload.append(char(function));
    payload.append(char(2 * count));
    for (uint16_t v : values) {
        payload.append(char(v >> 8));
        payload.append(char(v & 0xFF));
    }
    return {Frame::withChecksum(payload).bytes(), busFrames};
}

// Returns an empty answer when carried out, so that the caller builds the normal answer.
SimGateway::Reply SimGateway::writeRegisters(uint8_t function, uint16_t first, const std::vector<uint16_t> &values)
{
    if (first == reg::DaliFrame) {
        // One forward frame: address and data byte, then the marker and the flag, or the device
        // type and the control byte.
        if (values.size() != 2)
            return {exception(function, ex::IllegalValue), 0};
        if (m_scan)
            return {exception(function, ex::Busy), 0};
        int frames = 0;
        if (const uint8_t code = sendDaliFrame(values[0], values[1], frames))
            return {exception(function, code), 0};
        return {QByteArray(), frames};
    }
    if (first == reg::ControlPassword || first == reg::CommandDebugFrame) {
        if (function != protocol::function::WriteRegisters)
            return {exception(function, ex::IllegalValue), 0};
        const Outcome outcome = first == reg::ControlPassword ? writePassword(values) : sendDebugFrame(values);
        if (outcome.exception)
            return {exception(function, outcome.exception), 0};
        return {QByteArray(), outcome.busFrames};
    }
    // A timing entry is written whole, in one request, or not at all.
    if (first >= reg::TimingEntries && first < reg::TimingSwitch
        && (first != reg::TimingEntries || values.size() != SimTiming::kEntryRegisters))
        return {exception(function, ex::IllegalValue), 0};
    if (findGatewayRegister(first)) {
        std::vector<const GatewayRegister *> regs;
        for (size_t k = 0; k < values.size(); ++k) {
            const GatewayRegister *r = findGatewayRegister(uint32_t(first) + uint32_t(kRegisterWidth * k));
            if (!r || !r->write)
                return {exception(function, ex::IllegalRegister), 0};
            regs.push_back(r);
        }
        for (size_t k = 0; k < values.size(); ++k)
            if (const uint8_t code = regs[k]->write(*this, values[k]))
                return {exception(function, code), 0};
        return {};
    }
    const Outcome outcome = writeGear(uint8_t(first >> 8), uint8_t(first & 0xFF), values);
    if (outcome.exception)
        return {exception(function, outcome.exception), outcome.busFrames};
    return {QByteArray(), outcome.busFrames};
}

uint8_t SimGateway::dt8Selector(uint16_t value)
{
    if (value > 0xFF && (value < kSelectFeatures || value > kSelectLast))
        return ex::IllegalValue;
    m_dt8Selector = value;
    return 0;
}

SimGateway::Outcome SimGateway::writeGear(uint8_t tgt, uint8_t firstItem, const std::vector<uint16_t> &values)
{
    if (firstItem == item::Dt8Select && values.size() == 1) {
        // The gateway makes sure that the gear is a DT8 gear (ENABLE DEVICE TYPE 8 and a DT8
        // query) before it takes the selection.
        constexpr int kProbeFrames = 2;
        if (!target::isShortAddress(tgt))
            return {ex::IllegalRegister, 0};
        if (values[0] > 0xFF && (values[0] < kSelectFeatures || values[0] > kSelectLast))
            return {ex::IllegalValue, 0};
        if (m_scan)
            return {ex::Busy, 0};
        const std::vector<SimGear *> gear = m_bus.holding(tgt);
        if (gear.size() != 1 || !dt8Value(*gear.front(), kSelectColourType))
            return {ex::GearNoAnswer, kProbeFrames};
        dt8Selector(values[0]);
        return {0, kProbeFrames};
    }
    if (firstItem == item::Dt8Select && values.size() == 2) {
        // Selector and value: the gateway stores the value with the DT8 command that the
        // selector names (STORE COLOUR TEMPERATURE Tc LIMIT, STORE GEAR FEATURES/STATUS, ASSIGN
        // COLOUR TO LINKED CHANNEL) and selects it, so that item 0x86 reads it back.
        constexpr int kStoreFrames = 5;   // DTR0, DTR1, DTR2, ENABLE DEVICE TYPE 8, the command
        if (const uint8_t code = checkDt8Write(values[0], values[1]))
            return {code, 0};
        if (m_scan)
            return {ex::Busy, 0};
        std::vector<SimGear *> gear;
        if (target::isShortAddress(tgt)) {
            gear = m_bus.holding(tgt);
            if (gear.size() != 1 || !dt8Value(*gear.front(), kSelectColourType))
                return {ex::GearNoAnswer, 2};
        } else if (target::isGroup(tgt) || tgt == target::Broadcast) {
            for (SimGear &g : m_bus.allGear())
                if (tgt == target::Broadcast || g.inGroup(tgt - target::FirstGroup))
                    gear.push_back(&g);
        } else {
            return {ex::IllegalRegister, 0};
        }
        for (SimGear *g : gear)
            writeDt8(*g, values[0], values[1]);
        m_dt8Selector = values[0];
        return {0, kStoreFrames};
    }

    // Everything is checked before anything goes on the bus, so a refused request changes nothing.
    std::vector<const GearItem *> items;
    for (size_t k = 0; k < values.size(); ++k) {
        const GearItem *it = findGearItem(firstItem + kRegisterWidth * int(k));
        if (!it || !it->write)
            return {ex::IllegalRegister, 0};
        if (const uint8_t code = it->check(values[k]))
            return {code, 0};
        items.push_back(it);
    }

    std::vector<SimGear *> gear;
    int busFrames = 0;
    if (target::isShortAddress(tgt)) {
        if (m_scan)
            return {ex::Busy, 0};
        // The gateway makes sure that the gear answers before it commands it; two answers at
        // once (a collision) still mean that gear are there, and all of them obey.
        busFrames = 1;
        gear = m_bus.holding(tgt);
        const bool present = std::any_of(gear.begin(), gear.end(), [](SimGear *g) {
            return g->command(dali::cmd::QueryControlGearPresent).has_value();
        });
        if (!present)
            return {ex::GearNoAnswer, busFrames};
    } else if (target::isGroup(tgt)) {
        if (m_scan)
            return {ex::Busy, 0};
        for (SimGear &g : m_bus.allGear())
            if (g.inGroup(tgt - target::FirstGroup))
                gear.push_back(&g);
    } else if (tgt == target::Broadcast) {
        if (m_scan)
            return {ex::Busy, 0};
        for (SimGear &g : m_bus.allGear())
            gear.push_back(&g);
    } else {
        return {ex::IllegalRegister, 0};
    }

    for (size_t k = 0; k < values.size(); ++k) {
        const auto it = uint8_t(firstItem + kRegisterWidth * int(k));
        for (SimGear *g : gear)
            items[k]->write(*g, it, values[k]);
        busFrames += items[k]->writeFrames(values[k]);
    }
    return {0, busFrames};
}

}  // namespace lumaro::sim
