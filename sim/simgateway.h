#pragma once

#include "busscan.h"
#include "protocol.h"
#include "simbus.h"
#include "simgear.h"
#include "simtiming.h"
#include "simupgrade.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumaro::sim {

namespace gatewayflag = protocol::gatewayflag;

// One simulated DALI gateway (address 1..16) with its model, firmware version, status flags and
// a DALI bus of up to 64 gear by short address. It answers the register protocol: 0x43 read
// registers, 0x46 write one register, 0x50 write several. SimLine hands it the requests for its
// address and for all gateways; tests may also drive it directly.
//
// Register numbers: a register of the gateway itself when the gateway register table has it,
// otherwise the high byte is a target (0..63 short address, 64..79 group, 80 all gear) and the
// low byte an item of the gear item table. Registers are two items wide: a read of count c at
// item i returns items i, i + 2, ... (0x4A with count 2 is status 0x4A and level 0x4C). Every
// register carries its value in the low byte unless the table says otherwise.
//
// Registers served (value layouts, high byte first on the line):
//   0x50F8  model code (low byte)           0x50FA  firmware version (low byte)
//   0x50FE  status flags (low byte, gatewayflag bits)
//   0x50CA..0x50DC  network parameters, ten registers of two bytes: IP address, default gateway,
//           subnet mask (four bytes each, most significant first), port (high byte first), MAC
//   0x50E6  write 1: reboot; the gateway answers, then stays silent for kRebootMs. Write 0x00 or
//           0x80: cross control of broadcasts off / on (bit 7); a read gives that setting
//   0x50E0  cross control of groups, bit g = group g      0x50E2  fire linkage: target, action
//   0x50E4  RS485 parameters: parity x 16 + stop bits (1 or 2), baud index 0..6
//   0x4CE6..0x4CEA  control password, six ASCII characters, written as three registers at once;
//           the gateway answers, then restarts its connection and is silent for a while
//   0x5062  write, three registers: 0 and data, code 1 and code 2, device type and control byte
//           (debugcontrol): one frame on the bus as the control byte says
//   0x5068  read: result of that frame, debugresult status (high byte) and backward frame (low);
//           "waiting" until the gateway has had the frame's answer time
//   0x4FE6..0x4FEC  clock, four registers: 0, year % 100, month, day, hour, minute, second,
//           weekday; it runs on with advance(); a write takes effect with its last register
//   0x4EF6  write: timing switch, 0 / 1 timing off / on, 10 n / 10 n + 1 sequence n (1..4) off / on
//   0x4EF8  timing state: bit 0 timing on, bits 1..4 sequences 1..4 on
//   0x4EE6..0x4EF4  write, eight registers: one timing entry or its clearing (SimTiming)
//   0x4DE6 + 4 i, two registers: linked-control record i (0 timing, 1..4 sequence slots):
//           turn-on address and command, turn-off address and command
//   0x50EA  write: scan mode, 0xA5 Expand, 0xAA Anew, 0..63 Location, 0xFF stop (BusScan); while
//           a scan runs 0x50FE has bits 0 (busy) and 2 (scanning) set
//   0x50EC  write: the next 0x50F0 read gives the first result again
//   0x50EE  read: number of results of the last scan
//   0x50F0  read: next result, short address (high byte) and device type (low); 0xFFFF past the
//           last one
//   0x5064  write, two registers: address byte and data byte of one forward frame, then 0x06
//           and a flag (bit 7 always, bit 0 send it twice, bit 1 a query); read: 0xA5 and the
//           backward frame when one came, 0x00 0x00 when none did, 0xFE 0x00 for a framing error
//   item 0x00  write: DALI command (value = opcode 0..255)
//   item 0x02  write: 255 deletes the short address; the gear stays on the bus unaddressed
//   item 0x04  write: store the actual level as scene n (value n = 0..15)
//   item 0x0C + 2n  scene n level; write 0x0100 removes the target from scene n, 0..255 sets it
//              (a colour gear stores its temporary colour with it, see 0x70)
//   item 0x2C  write: direct arc power level 0..255 (with the gear's fade time)
//   items 0x2E..0x38  maximum, minimum, power-on, system-failure level, fade time, fade rate
//   item 0x3A  level in percent 0..100 (read: the actual level, the nearest percentage)
//   item 0x40  read: presence, 0x00FF when the gear answers
//   item 0x42  read: device type    item 0x44  read: version    item 0x46  read: physical min
//   item 0x48  groups, high byte groups 8..15, low byte groups 0..7; a write adds to and
//              removes from all sixteen
//   item 0x4A  read: DALI status byte    item 0x4C  read: actual level
//   item 0x4E  read: random address, L (high byte) and M (low byte); item 0x50: H (low byte)
//   items 0x70..0x80  DT8 colour: RGBWAF control, colour type (0x20 Tc, 0x80 RGBWAF, 0xFF
//              none), Tc in mirek (colour type Tc) or R, then G, B, W, A, F, and at 0x80 a DT8
//              command (write only). Reads give the colour of the scene, power-on or
//              system-failure level read just before, else the actual colour; writes build
//              the temporary colour that ACTIVATE (226 at 0x80) applies or the next level
//              write stores
//   item 0x84  write: selects the DT8 value that item 0x86 reads: 0..255 a QUERY COLOUR VALUE
//              selector, 300 features/status, 301 colour status, 302 colour type features,
//              303..306 assigned colour of channels 0..3; refused for a gear that is not DT8.
//              Written with two registers (selector, value) it stores the value of 128..131
//              (Tc coolest, physical coolest, warmest, physical warmest), 300 or 303..306
//   item 0x86  read: the selected DT8 value
// Gear items are read from one gear only (a short address); writes go to the gear at a short
// address (all of them after a collision), the members of a group or all gear. Configuration
// commands are sent twice on the bus by the gateway. A query of a short address that two gear
// hold meets two backward frames, a framing error, and is answered as a gear that did not answer.
//
// Functions 0x70..0x73: a firmware upgrade (SimUpgrade). After the reset into a new image the
// gateway is silent for SimUpgrade::kRestartMs and then reports the new image's version.
//
// Exception answers (function | 0x80, code): 1 unknown function, 2 unknown register or a
// register that cannot be read or written that way (reading a group, for example), 3 a bad
// value, count or frame length, 4 the addressed gear is not on the bus or does not answer
// (nothing is carried out then), 6 the gateway is addressing its bus (gear and frame requests,
// a second scan).
class SimGateway
{
public:
    static constexpr uint8_t kDefaultModel = 0x80;
    static constexpr uint8_t kDefaultVersion = 16;
    static constexpr int kRebootMs = 10000;
    static constexpr int kNetworkBytes = 20;
    static constexpr int kClockBytes = 8;
    static constexpr int kPasswordBytes = 6;
    static constexpr int kDefaultPasswordRestartMs = 5000;
    static constexpr int kDefaultDebugResultDelayMs = 300;

    explicit SimGateway(int address = 1);

    int address() const { return m_address; }
    uint8_t model() const { return m_model; }
    void setModel(uint8_t model) { m_model = model; }
    uint8_t version() const { return m_version; }
    void setVersion(uint8_t version) { m_version = version; }
    uint8_t statusFlags() const { return m_statusFlags; }
    void setStatusFlags(uint8_t flags) { m_statusFlags = flags; }

    using NetworkParameters = std::array<uint8_t, kNetworkBytes>;
    const NetworkParameters &networkParameters() const { return m_network; }
    void setNetworkParameters(const NetworkParameters &p) { m_network = p; }
    // A rebooting gateway does not answer until its restart time has passed.
    bool isRebooting() const { return m_rebootLeftMs > 0; }
    void reboot() { m_rebootLeftMs = kRebootMs; }
    // The gateway's own settings, as their registers hold them.
    uint16_t fireLinkage() const { return m_fireLinkage; }
    uint16_t groupCrossControl() const { return m_groupCross; }
    uint16_t broadcastCrossControl() const { return m_broadcastCross; }
    uint16_t rs485Parameters() const { return m_rs485; }
    QByteArray controlPassword() const { return m_password; }
    void setControlPassword(const QByteArray &password) { m_password = password.left(kPasswordBytes); }
    // How long the gateway stays off the line after its password has changed.
    void setPasswordRestartMs(int ms) { m_passwordRestartMs = ms; }
    // How long the result of a debug frame reads "waiting".
    void setDebugResultDelayMs(int ms) { m_debugDelayMs = ms; }
    uint16_t debugResult() const;

    // The clock as its registers hold it: 0, year % 100, month, day, hour, minute, second, weekday.
    using ClockBytes = std::array<uint8_t, kClockBytes>;
    ClockBytes clock() const;
    // False (and the clock unchanged) for a date or time that does not exist.
    bool setClock(const ClockBytes &bytes);
    uint8_t timingState() const { return m_timing.state(); }
    void setTimingState(uint8_t state) { m_timing.setState(state); }
    // A value of the timing switch register; false when it means nothing.
    bool switchTiming(uint16_t value) { return m_timing.switchValue(value, m_bus, m_address); }
    // The timing table, the sequences and the linked controls the gateway runs on its clock.
    SimTiming &timing() { return m_timing; }
    const SimTiming &timing() const { return m_timing; }
    // The clock runs this many times faster than real time (gateway-sim --clock-speed).
    void setClockSpeed(int factor) { m_clockSpeed = factor < 1 ? 1 : factor; }
    int clockSpeed() const { return m_clockSpeed; }
    // Register writes of the clock collect here until its last register arrives.
    void stageClockRegister(int index, uint16_t value);
    const ClockBytes &stagedClock() const { return m_clockStaged; }

    // The gear at a short address 0..63 (the first of them after a collision), or nullptr when
    // the bus has none there.
    SimGear *gear(int shortAddress);
    const SimGear *gear(int shortAddress) const;
    // Puts a gear on the bus at a short address (replacing those that are there).
    SimGear &addGear(int shortAddress, const SimGear &gear = SimGear());
    // Puts a gear on the bus without a short address.
    SimGear &addUnaddressedGear(const SimGear &gear = SimGear());
    void removeGear(int shortAddress);
    // Gear on the bus with a short address.
    int gearCount() const { return m_bus.addressedCount(); }
    // Gear on the bus that have no short address.
    int unaddressedCount() const { return m_bus.unaddressedCount(); }
    SimBus &bus() { return m_bus; }
    const SimBus &bus() const { return m_bus; }

    // The firmware upgrade in progress, if any.
    const SimUpgrade &upgrade() const { return m_upgrade; }

    // Addressing the bus (register 0x50EA). Bus frames take their DALI time divided by the
    // speed-up (1: real time).
    bool isScanning() const { return m_scan.has_value(); }
    void setBusSpeedup(int factor) { m_busSpeedup = factor < 1 ? 1 : factor; }
    int busSpeedup() const { return m_busSpeedup; }
    // The results of the last finished scan.
    const std::vector<BusScan::Result> &scanResults() const { return m_results; }

    struct Reply {
        QByteArray answer;   // the complete answer frame, checksum included
        int busFrames = 0;   // DALI frames the request put on the bus (for the answer timing)
    };
    // Carries out one request frame (checksum already checked) addressed to this gateway or to
    // all gateways. The answer carries this gateway's address.
    Reply handle(QByteArrayView request);

    // Lets simulated time pass on the bus: fades, a running scan.
    void advance(int ms);

    // What the gateway's registers of the scan and the frame register do; the register table
    // calls them.
    uint8_t startScan(uint16_t mode);
    uint16_t statusWithScan() const;
    void rewindResults() { m_resultCursor = 0; }
    uint16_t nextResult();
    // frames: how many forward frames went on the bus.
    uint8_t sendDaliFrame(uint16_t frame, uint16_t flags, int &frames);
    uint8_t setFireLinkage(uint16_t v);
    uint8_t setGroupCrossControl(uint16_t v);
    uint8_t writeResetOrBroadcastCross(uint16_t v);
    uint8_t setRs485Parameters(uint16_t v);
    uint16_t lastBackwardFrame() const { return m_lastBackward; }
    uint8_t dt8Selector(uint16_t value);
    uint16_t selectedDt8() const { return m_dt8Selector; }

    // Register table rows; public so that the tables in the implementation can name them.
    struct GatewayRegister;
    struct GearItem;

private:
    struct Outcome {
        uint8_t exception = 0;   // 0: carried out
        int busFrames = 0;
    };

    Reply readRegisters(uint16_t first, int count);
    // The items of an input device at shortAddress that it answers; false when it answers none.
    bool readInputDevice(int shortAddress, int firstItem, int count, std::vector<uint16_t> &values, int &busFrames);
    Reply writeRegisters(uint8_t function, uint16_t first, const std::vector<uint16_t> &values);
    Outcome writeGear(uint8_t target, uint8_t firstItem, const std::vector<uint16_t> &values);
    QByteArray exception(uint8_t function, uint8_t code) const;
    Outcome writePassword(const std::vector<uint16_t> &values);
    Outcome sendDebugFrame(const std::vector<uint16_t> &values);

    int m_address;
    uint8_t m_model = kDefaultModel;
    uint8_t m_version = kDefaultVersion;
    uint8_t m_statusFlags = 0;
    NetworkParameters m_network;
    int m_rebootLeftMs = 0;
    QDateTime m_clock;          // kept in UTC so that simulated time knows no daylight saving
    int m_clockMs = 0;          // below one second, carried between advances
    uint8_t m_weekday = 1;
    ClockBytes m_clockStaged{};
    SimTiming m_timing;
    SimUpgrade m_upgrade;
    int m_clockSpeed = 1;
    SimBus m_bus;
    std::optional<BusScan> m_scan;
    int m_busSpeedup = 1;
    int m_scanOwedUs = 0;          // bus time the scan's last frame still occupies
    std::vector<BusScan::Result> m_results;
    size_t m_resultCursor = 0;
    uint16_t m_lastBackward = 0;
    uint16_t m_dt8Selector = 302;
    // Factory settings: no fire linkage action, no cross control, 9600 baud, no parity, 1 stop bit.
    uint16_t m_fireLinkage = 0x5075;
    uint16_t m_groupCross = 0;
    uint16_t m_broadcastCross = 0;
    uint16_t m_rs485 = 0x0103;
    QByteArray m_password = QByteArrayLiteral("000000");
    int m_passwordRestartMs = kDefaultPasswordRestartMs;
    int m_debugDelayMs = kDefaultDebugResultDelayMs;
    int m_debugLeftMs = 0;
    uint16_t m_debugResult = uint16_t(protocol::debugresult::NoAnswer << 8);
};

}  // namespace lumaro::sim
