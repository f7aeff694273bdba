#pragma once

#include <QtGlobal>

namespace lumaro::colourmath {

// The colour window's HSV model on linear channel values (0..255), with the truncations the
// window has always made: every result is cut to an integer, so a colour taken through HSV and
// back may differ in the last unit.
struct Hsv {
    int hue = 0;          // 0..359
    int saturation = 0;   // 0..255
    int value = 0;        // 0..255
    friend bool operator==(const Hsv &, const Hsv &) = default;
};
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// Six sectors of 60 degrees; chroma k = value x saturation / 255, minimum m = value - k.
Rgb hsvToRgb(const Hsv &hsv);
// Value = the largest channel, saturation = (largest - smallest) / largest x 255, hue from the
// sector of the largest channel (360 taken as 0).
Hsv rgbToHsv(const Rgb &rgb);

inline constexpr int kMaxComponent = 255;

}  // namespace lumaro::colourmath
