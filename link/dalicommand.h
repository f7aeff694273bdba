#pragma once
// IEC 62386-102 standard commands (address byte with S = 1) that the program sends through item
// 0x00 of a target and that the simulated gear obey.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumaro::dali {

enum class Answer : uint8_t { None, Byte, YesNo };

struct CommandInfo {
    uint8_t opcode;
    uint8_t span;            // number of consecutive opcodes the row covers (scenes, groups)
    std::string_view name;
    bool twice;              // takes effect only when received twice within 100 ms
    Answer answer;
};

namespace cmd {
inline constexpr uint8_t Off = 0;
inline constexpr uint8_t Up = 1;
inline constexpr uint8_t Down = 2;
inline constexpr uint8_t StepUp = 3;
inline constexpr uint8_t StepDown = 4;
inline constexpr uint8_t RecallMaxLevel = 5;
inline constexpr uint8_t RecallMinLevel = 6;
inline constexpr uint8_t StepDownAndOff = 7;
inline constexpr uint8_t OnAndStepUp = 8;
inline constexpr uint8_t GoToLastActiveLevel = 10;
inline constexpr uint8_t GoToScene0 = 16;
inline constexpr uint8_t Reset = 32;
inline constexpr uint8_t StoreActualLevelInDtr0 = 33;
inline constexpr uint8_t SetMaxLevel = 42;
inline constexpr uint8_t SetMinLevel = 43;
inline constexpr uint8_t SetSystemFailureLevel = 44;
inline constexpr uint8_t SetPowerOnLevel = 45;
inline constexpr uint8_t SetFadeTime = 46;
inline constexpr uint8_t SetFadeRate = 47;
inline constexpr uint8_t SetScene0 = 64;
inline constexpr uint8_t RemoveFromScene0 = 80;
inline constexpr uint8_t AddToGroup0 = 96;
inline constexpr uint8_t RemoveFromGroup0 = 112;
inline constexpr uint8_t SetShortAddress = 128;
inline constexpr uint8_t QueryStatus = 144;
inline constexpr uint8_t QueryControlGearPresent = 145;
inline constexpr uint8_t QueryLampFailure = 146;
inline constexpr uint8_t QueryLampPowerOn = 147;
inline constexpr uint8_t QueryLimitError = 148;
inline constexpr uint8_t QueryResetState = 149;
inline constexpr uint8_t QueryMissingShortAddress = 150;
inline constexpr uint8_t QueryVersionNumber = 151;
inline constexpr uint8_t QueryContentDtr0 = 152;
inline constexpr uint8_t QueryDeviceType = 153;
inline constexpr uint8_t QueryPhysicalMinimum = 154;
inline constexpr uint8_t QueryActualLevel = 160;
inline constexpr uint8_t QueryMaxLevel = 161;
inline constexpr uint8_t QueryMinLevel = 162;
inline constexpr uint8_t QueryPowerOnLevel = 163;
inline constexpr uint8_t QuerySystemFailureLevel = 164;
inline constexpr uint8_t QueryFadeTimeRate = 165;
inline constexpr uint8_t QuerySceneLevel0 = 176;
inline constexpr uint8_t QueryGroups0To7 = 192;
inline constexpr uint8_t QueryGroups8To15 = 193;
inline constexpr uint8_t QueryRandomAddressH = 194;
inline constexpr uint8_t QueryRandomAddressM = 195;
inline constexpr uint8_t QueryRandomAddressL = 196;

constexpr uint8_t goToScene(int n) { return uint8_t(GoToScene0 + n); }
constexpr uint8_t addToGroup(int g) { return uint8_t(AddToGroup0 + g); }
constexpr uint8_t removeFromGroup(int g) { return uint8_t(RemoveFromGroup0 + g); }
}  // namespace cmd

inline constexpr CommandInfo kCommands[] = {
    {cmd::Off, 1, "OFF", false, Answer::None},
    {cmd::Up, 1, "UP", false, Answer::None},
    {cmd::Down, 1, "DOWN", false, Answer::None},
    {cmd::StepUp, 1, "STEP UP", false, Answer::None},
    {cmd::StepDown, 1, "STEP DOWN", false, Answer::None},
    {cmd::RecallMaxLevel, 1, "RECALL MAX LEVEL", false, Answer::None},
    {cmd::RecallMinLevel, 1, "RECALL MIN LEVEL", false, Answer::None},
    {cmd::StepDownAndOff, 1, "STEP DOWN AND OFF", false, Answer::None},
    {cmd::OnAndStepUp, 1, "ON AND STEP UP", false, Answer::None},
    {cmd::GoToLastActiveLevel, 1, "GO TO LAST ACTIVE LEVEL", false, Answer::None},
    {cmd::GoToScene0, 16, "GO TO SCENE", false, Answer::None},
    {cmd::Reset, 1, "RESET", true, Answer::None},
    {cmd::StoreActualLevelInDtr0, 1, "STORE ACTUAL LEVEL IN DTR0", true, Answer::None},
    {cmd::SetMaxLevel, 1, "SET MAX LEVEL", true, Answer::None},
    {cmd::SetMinLevel, 1, "SET MIN LEVEL", true, Answer::None},
    {cmd::SetSystemFailureLevel, 1, "SET SYSTEM FAILURE LEVEL", true, Answer::None},
    {cmd::SetPowerOnLevel, 1, "SET POWER ON LEVEL", true, Answer::None},
    {cmd::SetFadeTime, 1, "SET FADE TIME", true, Answer::None},
    {cmd::SetFadeRate, 1, "SET FADE RATE", true, Answer::None},
    {cmd::SetScene0, 16, "SET SCENE", true, Answer::None},
    {cmd::RemoveFromScene0, 16, "REMOVE FROM SCENE", true, Answer::None},
    {cmd::AddToGroup0, 16, "ADD TO GROUP", true, Answer::None},
    {cmd::RemoveFromGroup0, 16, "REMOVE FROM GROUP", true, Answer::None},
    {cmd::SetShortAddress, 1, "SET SHORT ADDRESS", true, Answer::None},
    {cmd::QueryStatus, 1, "QUERY STATUS", false, Answer::Byte},
    {cmd::QueryControlGearPresent, 1, "QUERY CONTROL GEAR PRESENT", false, Answer::YesNo},
    {cmd::QueryLampFailure, 1, "QUERY LAMP FAILURE", false, Answer::YesNo},
    {cmd::QueryLampPowerOn, 1, "QUERY LAMP POWER ON", false, Answer::YesNo},
    {cmd::QueryLimitError, 1, "QUERY LIMIT ERROR", false, Answer::YesNo},
    {cmd::QueryResetState, 1, "QUERY RESET STATE", false, Answer::YesNo},
    {cmd::QueryMissingShortAddress, 1, "QUERY MISSING SHORT ADDRESS", false, Answer::YesNo},
    {cmd::QueryVersionNumber, 1, "QUERY VERSION NUMBER", false, Answer::Byte},
    {cmd::QueryContentDtr0, 1, "QUERY CONTENT DTR0", false, Answer::Byte},
    {cmd::QueryDeviceType, 1, "QUERY DEVICE TYPE", false, Answer::Byte},
    {cmd::QueryPhysicalMinimum, 1, "QUERY PHYSICAL MINIMUM", false, Answer::Byte},
    {cmd::QueryActualLevel, 1, "QUERY ACTUAL LEVEL", false, Answer::Byte},
    {cmd::QueryMaxLevel, 1, "QUERY MAX LEVEL", false, Answer::Byte},
    {cmd::QueryMinLevel, 1, "QUERY MIN LEVEL", false, Answer::Byte},
    {cmd::QueryPowerOnLevel, 1, "QUERY POWER ON LEVEL", false, Answer::Byte},
    {cmd::QuerySystemFailureLevel, 1, "QUERY SYSTEM FAILURE LEVEL", false, Answer::Byte},
    {cmd::QueryFadeTimeRate, 1, "QUERY FADE TIME/FADE RATE", false, Answer::Byte},
    {cmd::QuerySceneLevel0, 16, "QUERY SCENE LEVEL", false, Answer::Byte},
    {cmd::QueryGroups0To7, 1, "QUERY GROUPS 0-7", false, Answer::Byte},
    {cmd::QueryGroups8To15, 1, "QUERY GROUPS 8-15", false, Answer::Byte},
    {cmd::QueryRandomAddressH, 1, "QUERY RANDOM ADDRESS (H)", false, Answer::Byte},
    {cmd::QueryRandomAddressM, 1, "QUERY RANDOM ADDRESS (M)", false, Answer::Byte},
    {cmd::QueryRandomAddressL, 1, "QUERY RANDOM ADDRESS (L)", false, Answer::Byte},
};

// The table row covering an opcode, if the program knows it.
constexpr std::optional<CommandInfo> commandInfo(uint8_t opcode)
{
    for (const CommandInfo &c : kCommands)
        if (opcode >= c.opcode && opcode < c.opcode + c.span)
            return c;
    return std::nullopt;
}

// IEC 62386-102 status byte.
namespace status {
inline constexpr uint8_t ControlGearFailure = 0x01;
inline constexpr uint8_t LampFailure = 0x02;
inline constexpr uint8_t LampPowerOn = 0x04;
inline constexpr uint8_t LimitError = 0x08;
inline constexpr uint8_t FadeRunning = 0x10;
inline constexpr uint8_t ResetState = 0x20;
inline constexpr uint8_t MissingShortAddress = 0x40;
inline constexpr uint8_t PowerCycleSeen = 0x80;
}  // namespace status

// IEC 62386-102 special commands: the address byte of the forward frame names the command
// (101CCCC1 or 110CCCC1), the second byte carries its data. They reach every gear on the bus;
// the addressing commands act only on gear in the initialise state.
namespace special {
inline constexpr uint8_t Terminate = 0xA1;
inline constexpr uint8_t Dtr0 = 0xA3;
inline constexpr uint8_t Initialise = 0xA5;           // twice
inline constexpr uint8_t Randomise = 0xA7;            // twice
inline constexpr uint8_t Compare = 0xA9;
inline constexpr uint8_t Withdraw = 0xAB;
inline constexpr uint8_t SearchAddrH = 0xB1;
inline constexpr uint8_t SearchAddrM = 0xB3;
inline constexpr uint8_t SearchAddrL = 0xB5;
inline constexpr uint8_t ProgramShortAddress = 0xB7;
inline constexpr uint8_t VerifyShortAddress = 0xB9;
inline constexpr uint8_t QueryShortAddress = 0xBB;
inline constexpr uint8_t EnableDeviceType = 0xC1;
inline constexpr uint8_t Dtr1 = 0xC3;
inline constexpr uint8_t Dtr2 = 0xC5;

// Data of INITIALISE: every gear, or only the gear without a short address; otherwise
// addressByte(a) selects the gear with short address a.
inline constexpr uint8_t InitialiseAll = 0x00;
inline constexpr uint8_t InitialiseUnaddressed = 0xFF;
// A short address as the addressing commands carry it (and as QUERY SHORT ADDRESS answers it):
// 2a + 1; kMask deletes the address.
constexpr uint8_t addressByte(int a) { return uint8_t(2 * a + 1); }

constexpr bool isSpecial(uint8_t addressByte) { return addressByte >= 0xA0 && addressByte <= 0xDF && (addressByte & 1) != 0; }
}  // namespace special

// Address bytes of forward frames (YAAAAAAS): short address, group, broadcast and broadcast to
// gear without a short address, each with S = 1 (a command) or S = 0 (direct arc power).
namespace frameaddress {
constexpr uint8_t shortAddress(int a, bool command) { return uint8_t(a << 1 | (command ? 1 : 0)); }
constexpr uint8_t group(int g, bool command) { return uint8_t(0x80 | g << 1 | (command ? 1 : 0)); }
inline constexpr uint8_t BroadcastCommand = 0xFF;
inline constexpr uint8_t BroadcastArcPower = 0xFE;
inline constexpr uint8_t BroadcastUnaddressedCommand = 0xFD;
}  // namespace frameaddress

inline constexpr uint8_t kYes = 0xFF;        // the backward frame of a YES (IEC 62386-102)
inline constexpr uint8_t kMask = 255;        // "no value": scene not set, level not given
inline constexpr uint8_t kMaxArcLevel = 254;

}  // namespace lumaro::dali
