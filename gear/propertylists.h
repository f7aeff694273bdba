#pragma once

#include <QStringList>

namespace lumaro::propertylists {

// The entries of the lists of the property pages and of the setting variable dialog; the list
// index is the DALI value (fade rate: code - 1), unless a function says otherwise.

inline constexpr int kMask = 255;
inline constexpr int kLevelCount = 255;       // 0..254
inline constexpr int kFadeTimeCount = 16;     // codes 0..15
inline constexpr int kFadeRateCount = 15;     // codes 1..15

// "0 (OFF)", then "n (p%)" with the IEC 62386-102 dimming curve; with `mask` a 256th entry
// "255 (MASK)".
QStringList levels(bool mask);
// Plain numbers "0" .. "254" (the sensor form's maximum and minimum).
QStringList numbers();
QStringList fadeTimes();
// "0 (No Delay)", "1 (Delay 10S)" .. "15 (Delay 150S)": the sensor form's delay codes.
QStringList delays();
// "1 (358steps/s)" .. "15 (2.8steps/s)", index = code - 1.
QStringList fadeRates();

}  // namespace lumaro::propertylists
