#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumaro::sim {

// One DALI input device on a simulated bus: a light and presence sensor (device type 0xE8) or a
// key panel (0xE0, 0xE4, 0xE5, 0xE6). It sits on the bus at a short address of its own, as the
// gateways of this product address it: plain forward frames with the address byte 2a + 1. It
// keeps the data transfer registers DTR0..DTR2, answers QUERY CONTENT DTR0/1/2 and QUERY DEVICE
// TYPE, and takes its device commands 224..254 only right after an ENABLE DEVICE TYPE of its
// own type (any other frame ends the enabling). Settings are kept as they are saved.
//
// Commands that set a 16-bit value take it from DTR2 (high byte) and DTR1 (low byte); commands
// that report one put it there, to be read with QUERY CONTENT DTR2 and DTR1. Commands that
// report one byte answer it as their backward frame.
//
// The sensor also measures: the lux value swings between a low and a high level over a period,
// and presence comes and goes in a fixed rhythm, both as simulated time passes through
// advance(). Its measurement commands 200 (presence), 201 and 202 (lux high and low byte) need
// no enabling; 201 takes the reading that 202 then completes, so the two halves belong together.
class SimInputDevice
{
public:
    static constexpr uint8_t kSensor = 0xE8;
    static constexpr uint8_t kKeys8 = 0xE0;
    static constexpr uint8_t kKeys12 = 0xE4;
    static constexpr uint8_t kKeysRotary = 0xE5;
    static constexpr uint8_t kKeys16 = 0xE6;
    static bool isInputDeviceType(uint8_t type);

    // Sensor settings: mode index 0..6, thresholds in lux, delays in seconds, list indexes as
    // the configuration pages number them (control address 0..79, 254 mask, 255 broadcast;
    // action 0 off, 1..100 on at that percent, 101..116 scene, 255 automatic).
    struct SensorSettings {
        uint8_t mode = 0;
        bool reportEnabled = true;
        uint16_t luxMin = 100;
        uint16_t luxMax = 300;
        uint16_t trigger = 400;
        uint8_t timingReport = 0;
        uint8_t luxDeviation = 25;
        uint8_t controlAddress = 255;
        uint8_t presenceAction = 100;
        uint16_t delay1 = 10;
        uint8_t action1 = 20;
        uint16_t delay2 = 20;
        uint8_t action2 = 0;
        // Calibration: lux = raw x k + b, k kept as hundreds (high byte) and hundredths (low).
        uint16_t multiple = 1 << 8;
        uint16_t offset = 0;
    };

    // What one key does: its target (0..63 address, 64..79 group, 80..95 scene, 255
    // broadcast), short- and long-press actions, on-level entry, reporting and the colour
    // temperature limits of a DT8_TC action in mirek.
    struct KeySettings {
        uint8_t target = 0;
        uint8_t shortAction = 0;
        uint8_t longAction = 0;
        uint8_t onPercent = 100;
        bool report = false;
        uint16_t tcCoolest = 142;
        uint16_t tcWarmest = 500;
    };

    // The kind a key panel reports (0 touch keys, 1 push switches, 2 rotary switch, 3 LCD dimming
    // panel, 4 LCD colour panel, 5 Tc rotary switch).
    enum class KeyKind : uint8_t { TouchKey = 0, PushSwitch, RotarySwitch, LcdDimmingPanel, LcdColourPanel, TcRotarySwitch };

    SimInputDevice(uint8_t deviceType, uint8_t shortAddress);

    uint8_t deviceType() const { return m_type; }
    uint8_t shortAddress() const { return m_shortAddress; }
    bool isSensor() const { return m_type == kSensor; }
    // Keys of a panel: 12 for 0xE4, 16 for 0xE6, else 8; none for a sensor.
    int keyCount() const;

    const SensorSettings &sensor() const { return m_sensor; }
    SensorSettings &sensor() { return m_sensor; }
    const KeySettings &key(int index) const { return m_keys.at(size_t(index)); }
    KeySettings &key(int index) { return m_keys.at(size_t(index)); }
    KeyKind keyKind() const { return m_kind; }
    void setKeyKind(KeyKind kind) { m_kind = kind; }

    // A press of key `index` (0-based) of a panel: the forward frames the panel puts on the bus
    // for the key's configured action at its target, oldest first (address byte high). A short
    // press: "ON" goes to the on level (a percentage, or a scene when the on level is one or the
    // target is a scene), "OFF" switches off, "ON/OFF" and the panel actions of the larger panels
    // (SWITCH, DIMMING, DT8_TC, DT8_RGBW, MOTOR) toggle between the two, "UP" and "DOWN" step
    // once. A long press holds the key for about a second: UP or DOWN repeated every 200 ms, and
    // "UP/DOWN" alternates its direction from one long press to the next. A key the panel does not
    // have, or an action of "None", sends nothing.
    std::vector<uint16_t> press(int index, bool longPress);

    // The measurement: raw lux from low to high and back over periodMs (a triangle), presence
    // for presentMs out of every presentMs + absentMs, starting present.
    void setLuxRange(uint16_t low, uint16_t high, int periodMs);
    void setPresence(int presentMs, int absentMs);
    uint16_t rawLux() const;
    // The raw lux through the calibration, within 0..65535.
    uint16_t lux() const;
    bool presence() const;

    uint8_t dtr(int n) const { return m_dtr.at(size_t(n)); }
    // A fixed 24-bit random address of its own: its device type, 0x5A, its short address.
    uint32_t randomAddress() const { return uint32_t(m_type) << 16 | 0x5A00u | m_shortAddress; }

    // A special command on the bus (DTR0..DTR2, ENABLE DEVICE TYPE; the others pass it by).
    void special(uint8_t addressByte, uint8_t data);
    // A command frame on the bus (S = 1): carried out when it is meant for this device, and it
    // ends any enabling. Returns the backward frame.
    std::optional<uint8_t> frame(uint8_t addressByte, uint8_t opcode);
    // A direct arc power frame on the bus: nothing for this device, but it ends any enabling.
    void passBy() { m_enabledType.reset(); }
    void advance(int ms);

private:
    std::optional<uint8_t> command(uint8_t opcode, bool enabled);
    std::optional<uint8_t> sensorCommand(uint8_t opcode);
    std::optional<uint8_t> keyCommand(uint8_t opcode);
    uint16_t dtrWord() const { return uint16_t(m_dtr[2] << 8 | m_dtr[1]); }
    void report(uint16_t value);

    uint8_t m_type;
    uint8_t m_shortAddress;
    std::array<uint8_t, 3> m_dtr{};
    std::optional<uint8_t> m_enabledType;
    SensorSettings m_sensor;
    std::vector<KeySettings> m_keys;
    KeyKind m_kind = KeyKind::PushSwitch;
    uint16_t m_luxLow = 200;
    uint16_t m_luxHigh = 600;
    int m_luxPeriodMs = 60000;
    int m_presentMs = 20000;
    int m_absentMs = 40000;
    int64_t m_nowMs = 0;
    uint16_t m_latchedLux = 0;
    // Per key: whether the last toggle switched on, and the direction of the last long press.
    std::vector<uint8_t> m_toggledOn;
    std::vector<uint8_t> m_lastLongUp;
};

}  // namespace lumaro::sim
