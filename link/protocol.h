#pragma once
// The gateway register protocol in one place: function codes, target codes, register items and
// the gateway's own registers. The link's callers, the simulated line and the tests all use these
// names; no feature writes a bare 0x46 or 96 + g.

#include <cstdint>

namespace lumaro::protocol {

// Frame limits of the RS485 register protocol.
inline constexpr int kMaxFrame = 128;                 // bytes on the line, checksum included
inline constexpr int kMaxRequestPayload = kMaxFrame - 2;
inline constexpr int kMinAnswer = 5;                  // address, function, one data byte, checksum
inline constexpr int kMaxAnswer = kMaxFrame - 1;
inline constexpr int kMaxGatewayAddress = 16;
inline constexpr int kGatewayCount = 16;
inline constexpr uint8_t kAllGateways = 0;           // frame broadcast to every gateway; never answered

namespace function {
inline constexpr uint8_t ReadRegisters = 0x43;
inline constexpr uint8_t WriteRegister = 0x46;
inline constexpr uint8_t WriteRegisters = 0x50;
inline constexpr uint8_t UpgradeStart = 0x70;
inline constexpr uint8_t UpgradeBlock = 0x71;
inline constexpr uint8_t UpgradeCheck = 0x72;
inline constexpr uint8_t UpgradeFinish = 0x73;
inline constexpr uint8_t ExceptionFlag = 0x80;        // set in the function byte of an exception answer

constexpr bool isException(uint8_t f) { return (f & ExceptionFlag) != 0; }
}  // namespace function

// Exception codes the gateways send (Modbus-like meaning).
namespace exception {
inline constexpr uint8_t IllegalFunction = 1;
inline constexpr uint8_t IllegalRegister = 2;
inline constexpr uint8_t IllegalValue = 3;
inline constexpr uint8_t GearNoAnswer = 4;
inline constexpr uint8_t Busy = 6;                    // the gateway is addressing its bus
}  // namespace exception

// High byte of a register number: what on one gateway's bus is addressed.
namespace target {
inline constexpr uint8_t FirstShortAddress = 0;
inline constexpr uint8_t LastShortAddress = 63;
inline constexpr uint8_t FirstGroup = 64;            // groups 0..15 are 64..79
inline constexpr uint8_t LastGroup = 79;
inline constexpr uint8_t Broadcast = 80;             // the gateway itself and all gear of its bus
inline constexpr int GearCount = 64;
inline constexpr int GroupCount = 16;
inline constexpr int SceneCount = 16;

constexpr uint8_t group(int g) { return uint8_t(FirstGroup + g); }
constexpr bool isShortAddress(int t) { return t >= FirstShortAddress && t <= LastShortAddress; }
constexpr bool isGroup(int t) { return t >= FirstGroup && t <= LastGroup; }
}  // namespace target

// Low byte of a register number for a gear, group or broadcast target.
namespace item {
inline constexpr uint8_t DaliCommand = 0x00;         // write: value is the DALI command opcode
inline constexpr uint8_t ShortAddress = 0x02;
inline constexpr uint8_t StoreScene = 0x04;          // write: value n stores the actual level as scene n
inline constexpr uint8_t SceneRemoveBase = 0x0C;     // 0x0C + 2n removes the target from scene n
inline constexpr uint16_t SceneRemoveValue = 0x0100;
inline constexpr uint8_t ArcLevel = 0x2C;            // write: direct arc power level 0..254
inline constexpr uint8_t LevelPercent = 0x3A;
inline constexpr uint8_t Presence = 0x40;            // read, count 1: any normal answer means present
inline constexpr uint8_t DeviceType = 0x42;
inline constexpr uint8_t Version = 0x44;
inline constexpr uint8_t PhysicalMinimum = 0x46;
inline constexpr uint8_t GroupMembership = 0x48;
inline constexpr uint8_t StatusLevel = 0x4A;         // read, count 2: status register, level register
inline constexpr uint8_t ActualLevel = 0x4C;         // the second register of that read
inline constexpr uint8_t RandomAddress = 0x4E;       // read, count 2: L, M in the first register, H in the second
inline constexpr uint8_t ColourRgbwaf = 0x70;     // write several: control, colour type, R, G, B, W, A, F, command
inline constexpr uint8_t Colour = 0x72;
inline constexpr uint8_t Dt8Select = 0x84;           // write: which DT8 value item 0x86 reads
inline constexpr uint8_t Dt8Value = 0x86;

constexpr uint8_t sceneRemove(int scene) { return uint8_t(SceneRemoveBase + 2 * scene); }
}  // namespace item

// Registers of the gateway itself (high byte 0x50 = Broadcast, or one of the pages 0x4C..0x4F).
namespace reg {
inline constexpr uint16_t make(uint8_t high, uint8_t low) { return uint16_t(high << 8 | low); }
inline constexpr uint16_t NetworkParameters = 0x50CA;
inline constexpr uint16_t GroupCrossControl = 0x50E0;
inline constexpr uint16_t FireLinkage = 0x50E2;
inline constexpr uint16_t Rs485Parameters = 0x50E4;
inline constexpr uint16_t Reboot = 0x50E6;
// The same register as Reboot: the value 1 restarts the gateway, 0x00 and 0x80 set whether
// broadcasts from another bus are passed on (bit 7), and a read gives that setting.
inline constexpr uint16_t BroadcastCrossControl = 0x50E6;
inline constexpr uint16_t CommandDebugFrame = 0x5062;  // write, three registers: 0 and data, code 1 and 2, device type and control
inline constexpr uint16_t CommandDebugResult = 0x5068; // read: debugresult status (high), backward frame (low)
inline constexpr uint16_t ControlPassword = 0x4CE6;   // three registers, six ASCII characters
inline constexpr int ControlPasswordRegisters = 3;
inline constexpr uint16_t DaliFrame = 0x5064;         // write: command, data, 0x06, flag; read: backward frame
inline constexpr uint16_t ScanControl = 0x50EA;       // write: a scan mode
inline constexpr uint16_t ScanResultsPrepare = 0x50EC;
inline constexpr uint16_t ScanResultCount = 0x50EE;
inline constexpr uint16_t ScanNextResult = 0x50F0;    // read: short address (high), device type (low)
inline constexpr uint16_t ModelVersion = 0x50F8;      // two registers: model, version
inline constexpr uint16_t Version = 0x50FA;
inline constexpr uint16_t StatusFlags = 0x50FE;
inline constexpr uint16_t TimingEntries = 0x4EE6;      // write, eight registers: one entry
inline constexpr uint16_t LinkedControls = 0x4DE6;     // + 4 x index, two registers each
inline constexpr uint16_t TimingSwitch = 0x4EF6;
inline constexpr uint16_t TimingState = 0x4EF8;
inline constexpr uint16_t Clock = 0x4FE6;
}  // namespace reg

// Values of the scan control register: Expand addresses only gear without a short address, Anew
// deletes every address first, a short address 0..63 (Location) readdresses the gear holding it.
namespace scanmode {
inline constexpr uint8_t Expand = 0xA5;
inline constexpr uint8_t Anew = 0xAA;
inline constexpr uint8_t Stop = 0xFF;
}  // namespace scanmode

// The DALI frame register 0x5064: the first word is the forward frame (address byte, data
// byte), the second Marker and a flag; reading it gives BackwardFrame and the backward frame
// when one came.
namespace daliframe {
inline constexpr uint8_t Marker = 0x06;
inline constexpr uint8_t FlagSend = 0x80;            // a 16-bit forward frame
inline constexpr uint8_t FlagTwice = 0x01;           // sent twice (commands that need it)
inline constexpr uint8_t FlagAnswer = 0x02;          // a query: wait for the backward frame
inline constexpr uint8_t BackwardFrame = 0xA5;
}  // namespace daliframe

// The control byte of a debug frame (register 0x5062) and the status of its result (0x5068).
namespace debugcontrol {
inline constexpr uint8_t Send = 0x80;                // always set
inline constexpr uint8_t EDali = 0x10;               // a 24-bit eDALI frame
inline constexpr uint8_t DDali = 0x20;               // a 24-bit dDALI frame
inline constexpr uint8_t EnableDeviceType = 0x40;    // ENABLE DEVICE TYPE (device type byte) first
inline constexpr uint8_t KindMask = 0x03;
inline constexpr uint8_t Control = 0;
inline constexpr uint8_t SendTwice = 1;              // configuration commands: twice within 100 ms
inline constexpr uint8_t QueryData = 2;              // wait for a backward frame
inline constexpr uint8_t QueryYesNo = 3;             // any answer on the bus is YES
constexpr bool isQuery(uint8_t control) { return (control & KindMask) >= QueryData; }
}  // namespace debugcontrol

namespace debugresult {
inline constexpr uint8_t Answered = 0xA5;            // the low byte holds the backward frame
inline constexpr uint8_t NoAnswer = 0x55;
inline constexpr uint8_t Waiting = 0x00;             // (any other value) the gateway is still at it
}  // namespace debugresult

// Bits of the gateway's status flags register (0x50FE), as the gateway list shows them.
namespace gatewayflag {
inline constexpr uint8_t Busy = 0x01;
inline constexpr uint8_t Debug = 0x02;
inline constexpr uint8_t ScanningBus = 0x04;
inline constexpr uint8_t BusLocked = 0x08;
inline constexpr uint8_t FireLinkage = 0x20;
}  // namespace gatewayflag

}  // namespace lumaro::protocol
