/*
 * Simulates a DALI input device, either a light and presence sensor or a key panel, as a sequence
 * of frames it receives and answers. special() fills DTR0..DTR2 or records an ENABLE DEVICE TYPE,
 * and frame() checks the address before passing the opcode to command(). command() answers the
 * common queries itself and sends the rest to sensorCommand() or keyCommand(). Application
 * extended opcodes 224..254 only act right after the device's own type was enabled. Word-sized
 * answers come back through report() in DTR2:DTR1 instead of as a backward frame. Time moves only
 * through advance(), which drives the simulated lux wave and presence cycle, and press() turns a
 * key press into the forward frames a panel would send.
 */
#include "siminputdevice.h"

#include "dalicommand.h"
#include "levelpercent.h"

#include <algorithm>
#include <cmath>

namespace lumaro::sim {

namespace {
// The device commands (application extended range) of the sensor.
namespace sensorcmd {
constexpr uint8_t StoreControlAddress = 224;
constexpr uint8_t StorePresenceAction = 225;
constexpr uint8_t StoreTrigger = 226;
constexpr uint8_t StoreLuxMin = 227;
constexpr uint8_t StoreLuxMax = 228;
constexpr uint8_t StoreLuxDeviation = 229;
constexpr uint8_t StoreReportEnable = 231;
constexpr uint8_t StoreTimingReport = 232;
constexpr uint8_t StoreMode = 233;
constexpr uint8_t StoreDelay1 = 234;
constexpr uint8_t StoreAction1 = 235;
constexpr uint8_t StoreDelay2 = 237;
constexpr uint8_t StoreAction2 = 238;
constexpr uint8_t QueryTimingReport = 239;
constexpr uint8_t QueryModeAndReport = 240;
constexpr uint8_t QueryControlAddress = 241;
constexpr uint8_t QueryPresenceAction = 242;
constexpr uint8_t QueryTrigger = 243;
constexpr uint8_t QueryLuxMin = 244;
constexpr uint8_t QueryLuxMax = 245;
constexpr uint8_t QueryLuxDeviation = 246;
constexpr uint8_t QueryDelay1 = 247;
constexpr uint8_t QueryAction1 = 248;
constexpr uint8_t QueryDelay2 = 249;
constexpr uint8_t QueryAction2 = 250;
constexpr uint8_t QueryMultiple = 251;
constexpr uint8_t QueryOffset = 252;
constexpr uint8_t StoreMultiple = 253;
constexpr uint8_t StoreOffset = 254;
// Measurement queries, answered without enabling.
constexpr uint8_t QueryPresence = 200;
constexpr uint8_t QueryLuxHigh = 201;
constexpr uint8_t QueryLuxLow = 202;
}  // namespace sensorcmd

// The device commands of a key panel; DTR0 holds the key index for each of them.
namespace keycmd {
constexpr uint8_t StoreTarget = 224;
constexpr uint8_t StoreShort = 225;
constexpr uint8_t StoreLong = 226;
constexpr uint8_t ReportOn = 227;
constexpr uint8_t ReportOff = 228;
constexpr uint8_t StoreOnPercent = 229;
constexpr uint8_t StoreTcCoolest = 233;
constexpr uint8_t StoreTcWarmest = 234;
constexpr uint8_t QueryKind = 237;
constexpr uint8_t QueryKeyTotal = 239;
constexpr uint8_t QueryReport = 240;
constexpr uint8_t QueryTarget = 241;
constexpr uint8_t QueryShort = 242;
constexpr uint8_t QueryLong = 243;
constexpr uint8_t QueryOnPercent = 244;
constexpr uint8_t QueryTcCoolest = 245;
constexpr uint8_t QueryTcWarmest = 246;
}  // namespace keycmd

// IEC 62386-102 queries of the data transfer registers 1 and 2.
constexpr uint8_t kQueryContentDtr1 = 156;
constexpr uint8_t kQueryContentDtr2 = 157;

constexpr uint8_t kApplicationExtendedFirst = 224;
constexpr uint8_t kApplicationExtendedLast = 254;
constexpr int kSensorModes = 7;

// The key actions by list index, as the configuration page numbers them.
namespace keyaction {
constexpr uint8_t None = 0;
constexpr uint8_t On = 1;
constexpr uint8_t Off = 2;
constexpr uint8_t OnOff = 3;
constexpr uint8_t Up = 4;
constexpr uint8_t Down = 5;
constexpr uint8_t LastToggling = 10;  // SWITCH .. MOTOR (6..10) toggle on a short press
constexpr uint8_t LongUp = 1;
constexpr uint8_t LongDown = 2;
constexpr uint8_t LongUpDown = 3;
}  // namespace keyaction

// Key targets: addresses 0..63, groups 64..79, scenes 80..95, broadcast above.
constexpr uint8_t kFirstGroupTarget = 64;
constexpr uint8_t kFirstSceneTarget = 80;
constexpr uint8_t kFirstBroadcastTarget = 96;
// On-level entries: 0 off, 1..100 percent, 101..116 scenes 0..15.
constexpr uint8_t kFirstSceneOnLevel = 101;
constexpr uint8_t kScenes = 16;
// A held key repeats UP or DOWN every 200 ms (IEC 62386-102 runs each for 200 ms).
constexpr int kLongPressRepeats = 5;
}  // namespace

bool SimInputDevice::isInputDeviceType(uint8_t type)
{
    return type == kSensor || type == kKeys8 || type == kKeys12 || type == kKeysRotary || type == kKeys16;
}

// The per-key vectors are sized from keyCount(). A sensor gets none, so press() always returns
// nothing and keyCommand() treats every DTR0 as an absent key.
SimInputDevice::SimInputDevice(uint8_t deviceType, uint8_t shortAddress)
    : m_type(deviceType), m_shortAddress(shortAddress)
{
    m_keys.resize(size_t(keyCount()));
    m_toggledOn.resize(m_keys.size());
    m_lastLongUp.resize(m_keys.size());
    if (m_type == kKeysRotary)
        m_kind = KeyKind::RotarySwitch;
}

int SimInputDevice::keyCount() const
{
    // The default of 8 covers kKeys8, kKeysRotary and any other type value.
    switch (m_type) {
    case kSensor:
        return 0;
    case kKeys12:
        return 12;
    case kKeys16:
        return 16;
    default:
        return 8;
    }
}

void SimInputDevice::setLuxRange(uint16_t low, uint16_t high, int periodMs)
{
    // The bounds are swapped if given in the wrong order, and the period is at least 1 ms so
    // rawLux() never divides by zero.
    m_luxLow = std::min(low, high);
    m_luxHigh = std::max(low, high);
    m_luxPeriodMs = std::max(1, periodMs);
}

void SimInputDevice::setPresence(int presentMs, int absentMs)
{
    m_presentMs = std::max(0, presentMs);
    m_absentMs = std::max(0, absentMs);
}

uint16_t SimInputDevice::rawLux() const
{
    // Up from low to high in the first half of the period, back down in the second.
    const int64_t half = std::max<int64_t>(1, m_luxPeriodMs / 2);
    // This is a triangle wave over 2 * half ms. With low 100, high 500 and period 1000: half =
    // 500, and at now = 250 the rise is 250, giving 100 + 400 * 250 / 500 = 300. At now = 750 the
    // rise is 1000 - 750 = 250, giving 300 again. An odd period loses its last millisecond to the
    // integer division.
    const int64_t at = m_nowMs % (2 * half);
    const int64_t rise = at < half ? at : 2 * half - at;
    return uint16_t(m_luxLow + (int64_t(m_luxHigh - m_luxLow) * rise) / half);
}

uint16_t SimInputDevice::lux() const
{
    // The high byte of multiple is the whole factor and the low byte, taken modulo 100, the
    // hundredths. So 0x0132 gives 1 + 50 / 100 = 1.50, and a raw 300 becomes 450 plus the offset.
    // The result is rounded and clamped to 0..65535.
    const double k = (m_sensor.multiple >> 8) + (m_sensor.multiple & 0xFF) % 100 / 100.0;
    const double v = std::round(rawLux() * k + m_sensor.offset);
    return uint16_t(std::clamp(v, 0.0, 65535.0));
}

bool SimInputDevice::presence() const
{
    // Each cycle is present first, then absent. With present 3000 and absent 7000, at now = 12000
    // the remainder is 2000 < 3000, so it is present. When both are 0 the device is never present.
    const int64_t cycle = int64_t(m_presentMs) + m_absentMs;
    if (cycle == 0)
        return false;
    return m_nowMs % cycle < m_presentMs;
}

void SimInputDevice::advance(int ms)
{
    // Zero or negative steps are ignored, so simulated time only moves forward.
    if (ms > 0)
        m_nowMs += ms;
}

void SimInputDevice::special(uint8_t addressByte, uint8_t data)
{
    namespace sp = dali::special;
    // Every special frame cancels a pending enable; only ENABLE DEVICE TYPE sets a new one. An
    // enable therefore lasts exactly until the next frame.
    m_enabledType.reset();
    switch (addressByte) {
    case sp::Dtr0:
        m_dtr[0] = data;
        break;
    case sp::Dtr1:
        m_dtr[1] = data;
        break;
    case sp::Dtr2:
        m_dtr[2] = data;
        break;
    case sp::EnableDeviceType:
        m_enabledType = data;
        break;
    default:
        break;
    }
}

std::optional<uint8_t> SimInputDevice::frame(uint8_t addressByte, uint8_t opcode)
{
    // The enable is read before it is cleared. It is cleared even when the frame goes to another
    // address, so it is used up by the very next frame, whoever that frame addresses.
    const bool enabled = m_enabledType == m_type;
    m_enabledType.reset();
    // Only the address byte derived from its own short address is answered. Any other address byte
    // gets no answer.
    if (addressByte != dali::special::addressByte(m_shortAddress))
        return std::nullopt;
    return command(opcode, enabled);
}

std::optional<uint8_t> SimInputDevice::command(uint8_t opcode, bool enabled)
{
    // These queries are answered whatever the enable state and whatever the device's kind.
    switch (opcode) {
    case dali::cmd::QueryContentDtr0:
        return m_dtr[0];
    case kQueryContentDtr1:
        return m_dtr[1];
    case kQueryContentDtr2:
        return m_dtr[2];
    case dali::cmd::QueryDeviceType:
        return m_type;
    // It is there and well, and puts out no light: the answers of the status poll's queries.
    case dali::cmd::QueryControlGearPresent:
        return dali::kYes;
    case dali::cmd::QueryStatus:
    case dali::cmd::QueryActualLevel:
        return 0;
    // The random address it was given when it was made, so that a scan that finds it at its
    // short address reads it like any gear's.
    case dali::cmd::QueryRandomAddressH:
        return uint8_t(randomAddress() >> 16);
    case dali::cmd::QueryRandomAddressM:
        return uint8_t(randomAddress() >> 8);
    case dali::cmd::QueryRandomAddressL:
        return uint8_t(randomAddress());
    default:
        break;
    }
    // Opcodes outside 224..254, such as the measurement queries 200..202, pass on without
    // enabling. Anything neither handler knows returns no answer.
    if (opcode >= kApplicationExtendedFirst && opcode <= kApplicationExtendedLast && !enabled)
        return std::nullopt;
    return isSensor() ? sensorCommand(opcode) : keyCommand(opcode);
}

void SimInputDevice::report(uint16_t value)
{
    // A word value is split high byte to DTR2, low byte to DTR1. For example, 1000 = 0x03E8 leaves
    // DTR2 = 0x03 and DTR1 = 0xE8, to be read back with QUERY CONTENT DTR1/DTR2.
    m_dtr[2] = uint8_t(value >> 8);
    m_dtr[1] = uint8_t(value & 0xFF);
}

std::optional<uint8_t> SimInputDevice::sensorCommand(uint8_t opcode)
{
    namespace c = sensorcmd;
    SensorSettings &s = m_sensor;
    switch (opcode) {
    case c::StoreMode:
        // A mode the device does not have is refused; it keeps the one it has.
        if (m_dtr[0] < kSensorModes)
            s.mode = m_dtr[0];
        return std::nullopt;
    case c::StoreReportEnable:
        s.reportEnabled = m_dtr[0] != 0;
        return std::nullopt;
    case c::StoreLuxMin:
        s.luxMin = dtrWord();
        return std::nullopt;
    case c::StoreLuxMax:
        s.luxMax = dtrWord();
        return std::nullopt;
    case c::StoreTrigger:
        s.trigger = dtrWord();
        return std::nullopt;
    case c::StoreTimingReport:
        s.timingReport = m_dtr[0];
        return std::nullopt;
    case c::StoreLuxDeviation:
        s.luxDeviation = m_dtr[0];
        return std::nullopt;
    case c::StoreControlAddress:
        s.controlAddress = m_dtr[0];
        return std::nullopt;
    case c::StorePresenceAction:
        s.presenceAction = m_dtr[0];
        return std::nullopt;
    case c::StoreDelay1:
        s.delay1 = dtrWord();
        return std::nullopt;
    case c::StoreAction1:
        s.action1 = m_dtr[0];
        return std::nullopt;
    case c::StoreDelay2:
        s.delay2 = dtrWord();
        return std::nullopt;
    case c::StoreAction2:
        s.action2 = m_dtr[0];
        return std::nullopt;
    case c::StoreMultiple:
        s.multiple = dtrWord();
        return std::nullopt;
    case c::StoreOffset:
        s.offset = dtrWord();
        return std::nullopt;
    case c::QueryModeAndReport:
        // The mode sits above bit 0, which holds report enable. Mode 3 with reporting on answers
        // 7.
        return uint8_t(s.mode << 1 | (s.reportEnabled ? 1 : 0));
    case c::QueryTimingReport:
        return s.timingReport;
    case c::QueryLuxDeviation:
        return s.luxDeviation;
    case c::QueryControlAddress:
        return s.controlAddress;
    case c::QueryPresenceAction:
        return s.presenceAction;
    case c::QueryAction1:
        return s.action1;
    case c::QueryAction2:
        return s.action2;
    case c::QueryLuxMin:
        report(s.luxMin);
        return std::nullopt;
    case c::QueryLuxMax:
        report(s.luxMax);
        return std::nullopt;
    case c::QueryTrigger:
        report(s.trigger);
        return std::nullopt;
    case c::QueryDelay1:
        report(s.delay1);
        return std::nullopt;
    case c::QueryDelay2:
        report(s.delay2);
        return std::nullopt;
    case c::QueryMultiple:
        report(s.multiple);
        return std::nullopt;
    case c::QueryOffset:
        report(s.offset);
        return std::nullopt;
    case c::QueryPresence:
        return uint8_t(presence() ? 1 : 0);
    case c::QueryLuxHigh:
        // The high-byte query latches one reading, so the following low-byte query returns the
        // same measurement even if advance() ran in between. Lux can only be read in this order.
        m_latchedLux = lux();
        return uint8_t(m_latchedLux >> 8);
    case c::QueryLuxLow:
        return uint8_t(m_latchedLux & 0xFF);
    default:
        return std::nullopt;
    }
}

std::optional<uint8_t> SimInputDevice::keyCommand(uint8_t opcode)
{
    namespace c = keycmd;
    switch (opcode) {
    // These two need no key in DTR0, so they answer even when DTR0 is out of range.
    case c::QueryKind:
        return uint8_t(m_kind);
    case c::QueryKeyTotal:
        return uint8_t(keyCount());
    default:
        break;
    }
    // Every other command is about the key in DTR0; a key the panel does not have is silent.
    if (m_dtr[0] >= m_keys.size())
        return std::nullopt;
    KeySettings &k = m_keys[m_dtr[0]];
    switch (opcode) {
    case c::StoreTarget:
        k.target = m_dtr[1];
        return std::nullopt;
    case c::StoreShort:
        k.shortAction = m_dtr[1];
        return std::nullopt;
    case c::StoreLong:
        k.longAction = m_dtr[1];
        return std::nullopt;
    case c::StoreOnPercent:
        k.onPercent = m_dtr[1];
        return std::nullopt;
    case c::ReportOn:
    case c::ReportOff:
        // ON and OFF are two opcodes writing the one report flag.
        k.report = opcode == c::ReportOn;
        return std::nullopt;
    case c::StoreTcCoolest:
        k.tcCoolest = dtrWord();
        return std::nullopt;
    case c::StoreTcWarmest:
        k.tcWarmest = dtrWord();
        return std::nullopt;
    case c::QueryReport:
        return uint8_t(k.report ? 1 : 0);
    case c::QueryTarget:
        return k.target;
    case c::QueryShort:
        return k.shortAction;
    case c::QueryLong:
        return k.longAction;
    case c::QueryOnPercent:
        return k.onPercent;
    case c::QueryTcCoolest:
        report(k.tcCoolest);
        return std::nullopt;
    case c::QueryTcWarmest:
        report(k.tcWarmest);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::vector<uint16_t> SimInputDevice::press(int index, bool longPress)
{
    // Each returned value is a forward frame with the address byte in the high 8 bits and the data
    // in the low 8. A key index outside the panel gives no frames.
    if (index < 0 || size_t(index) >= m_keys.size())
        return {};
    namespace a = keyaction;
    namespace fa = dali::frameaddress;
    const KeySettings &k = m_keys[size_t(index)];
    const bool sceneTarget = k.target >= kFirstSceneTarget && k.target < kFirstBroadcastTarget;
    // A scene target recalls its scene on the whole bus; the other targets are addressed.
    const auto addressByte = [&](bool command) -> uint8_t {
        // Targets 0..63 become a short address and 64..79 a group. Scene targets and 96 and above
        // use broadcast. The flag picks the command form or the direct arc power form of the
        // address byte.
        if (k.target < kFirstGroupTarget)
            return fa::shortAddress(k.target, command);
        if (k.target < kFirstSceneTarget)
            return fa::group(k.target - kFirstGroupTarget, command);
        return command ? fa::BroadcastCommand : fa::BroadcastArcPower;
    };
    const auto frame = [&](bool command, uint8_t data) { return uint16_t(addressByte(command) << 8 | data); };
    const auto on = [&]() -> uint16_t {
        // The order of precedence is: a scene target recalls its scene; an on-level of 101..116
        // recalls scene onPercent - 101 (105 gives GO TO SCENE 4); 0 sends OFF; anything else is a
        // direct arc power level, with values 117..255 treated as 100 percent.
        if (sceneTarget)
            return frame(true, dali::cmd::goToScene(k.target - kFirstSceneTarget));
        if (k.onPercent >= kFirstSceneOnLevel && k.onPercent < kFirstSceneOnLevel + kScenes)
            return frame(true, dali::cmd::goToScene(k.onPercent - kFirstSceneOnLevel));
        if (k.onPercent == 0)
            return frame(true, dali::cmd::Off);
        return frame(false, levelFromPercent(std::min<int>(k.onPercent, 100)));
    };

    if (longPress) {
        bool up = false;
        switch (k.longAction) {
        case a::LongUp:
            up = true;
            break;
        case a::LongDown:
            up = false;
            break;
        case a::LongUpDown:
            // The up/down action alternates per key. The vector starts false, so the first long
            // press goes up.
            up = !m_lastLongUp[size_t(index)];
            break;
        default:
            return {};
        }
        m_lastLongUp[size_t(index)] = up;
        // Five identical UP or DOWN frames, at 200 ms each, stand for one second of holding the
        // key.
        return std::vector<uint16_t>(kLongPressRepeats, frame(true, up ? dali::cmd::Up : dali::cmd::Down));
    }

    switch (k.shortAction) {
    case a::None:
        return {};
    // On and Off also set the toggle state, so a later toggling press goes the opposite way. Up
    // and Down leave the toggle state as it is.
    case a::On:
        m_toggledOn[size_t(index)] = true;
        return {on()};
    case a::Off:
        m_toggledOn[size_t(index)] = false;
        return {frame(true, dali::cmd::Off)};
    case a::Up:
        return {frame(true, dali::cmd::Up)};
    case a::Down:
        return {frame(true, dali::cmd::Down)};
    default:
        // OnOff and the codes 6..10 fall through to the toggle below. Any code above 10 sends
        // nothing.
        if (k.shortAction != a::OnOff && k.shortAction > a::LastToggling)
            return {};
        break;
    }
    // Toggle state starts off, so the first toggling press of a key sends the on frame.
    const bool nowOn = !m_toggledOn[size_t(index)];
    m_toggledOn[size_t(index)] = nowOn;
    return {nowOn ? on() : frame(true, dali::cmd::Off)};
}

}  // namespace lumaro::sim
