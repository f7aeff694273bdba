#pragma once

#include <array>
#include <cstdint>

namespace lumaro::sim {

// One colour of a DT8 gear as IEC 62386-209 keeps it: the temporary colour that SET TEMPORARY
// commands build up, the colour stored with a scene, the power-on or the system-failure level,
// and the colour a query of such a level reports. A field holding MASK means "no value": the
// colour type MASK is no colour at all, a channel or Tc at MASK leaves that part unchanged.
struct Dt8Colour {
    // IEC 62386-209 colour types (one bit each, as in the colour status).
    static constexpr uint8_t kTypeTc = 0x20;
    static constexpr uint8_t kTypeRgbwaf = 0x80;
    static constexpr uint8_t kMask = 0xFF;
    static constexpr uint16_t kMirekMask = 0xFFFF;
    static constexpr int kChannels = 6;   // red, green, blue, white, amber, free colour

    uint8_t type = kMask;
    uint16_t mirek = kMirekMask;
    std::array<uint8_t, kChannels> channels{kMask, kMask, kMask, kMask, kMask, kMask};
    uint8_t control = kMask;   // RGBWAF control byte

    bool isMask() const { return type != kTypeTc && type != kTypeRgbwaf; }
    friend bool operator==(const Dt8Colour &, const Dt8Colour &) = default;
};

}  // namespace lumaro::sim

namespace lumaro::sim::dt8 {
// IEC 62386-209 application extended commands (after ENABLE DEVICE TYPE 8) that the gear obey.
inline constexpr uint8_t Activate = 226;
inline constexpr uint8_t StepCooler = 232;
inline constexpr uint8_t StepWarmer = 233;
// STORE COLOUR TEMPERATURE Tc LIMIT: the limit DTR2 selects.
enum class TcLimit : uint8_t { Coolest = 0, Warmest = 1, PhysicalCoolest = 2, PhysicalWarmest = 3 };
// Colour status bits (QUERY COLOUR STATUS).
inline constexpr uint8_t StatusTcOutOfRange = 0x02;
inline constexpr uint8_t StatusTcActive = 0x20;
inline constexpr uint8_t StatusRgbwafActive = 0x80;
// Gear features/status bit 0: a level command activates the temporary colour as well.
inline constexpr uint8_t FeatureAutoActivate = 0x01;
// Assigned colour of a channel: 0 none, 1 red ... 6 free colour.
inline constexpr uint8_t LastColour = 6;
}  // namespace lumaro::sim::dt8
