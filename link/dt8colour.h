#pragma once
// IEC 62386-209 (device type 8, colour control) values that the colour requests carry in their
// register words.

#include <cstdint>

namespace lumaro::dt8 {

// Colour types as the colour registers and colour scenes carry them.
inline constexpr uint16_t ColourTypeTc = 0x0020;
inline constexpr uint16_t ColourTypeRgbwaf = 0x0080;
// "No change" for a colour field the request does not set.
inline constexpr uint16_t NoChange = 0x00FF;
// ACTIVATE: the gear applies the temporary colour just set.
inline constexpr uint16_t Activate = 226;
// RGBWAF control byte: bits 0..5 the output channels, bits 7..6 the control type.
inline constexpr int ControlTypeShift = 6;
inline constexpr uint8_t ChannelMask = 0x3F;
inline constexpr uint8_t ColourControl = 1 << ControlTypeShift;

// Kelvin of a colour temperature in mirek; 0 mirek is taken as 1, never divided by.
constexpr int kelvin(int mirek) { return 1000000 / (mirek == 0 ? 1 : mirek); }

}  // namespace lumaro::dt8
