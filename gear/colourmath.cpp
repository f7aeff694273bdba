/*
 * Converts between HSV and RGB on 0..255 integer channels for the colour window. hsvToRgb() finds
 * the hue's 60-degree sector and builds two channels from chroma and minimum and ramps the third.
 * rgbToHsv() takes the largest channel as value and the spread as saturation. Both use integer
 * division, which truncates.
 */
#include "colourmath.h"

#include <algorithm>

namespace lumaro::colourmath {

namespace {
constexpr int kSector = 60;
constexpr int kFullCircle = 360;
}  // namespace

Rgb hsvToRgb(const Hsv &hsv)
{
    const int v = hsv.value;
    // Chroma and minimum: with value 200 and saturation 128, k = 25600/255 = 100 and m = 100.
    const int k = v * hsv.saturation / kMaxComponent;
    const int m = v - k;
    // Hues outside 0..359 are clamped, so the switch only ever sees sectors 0 to 5.
    const int h = std::clamp(hsv.hue, 0, kFullCircle - 1);
    switch (h / kSector) {
    case 0: return {v, m + k * h / kSector, m};
    // With v 200, k 100, m 100 and hue 90, this gives red 100 + 100·30/60 = 150, green 200, blue
    // 100.
    case 1: return {m + k * (120 - h) / kSector, v, m};
    case 2: return {m, v, m + k * (h - 120) / kSector};
    case 3: return {m, m + k * (240 - h) / kSector, v};
    case 4: return {m + k * (h - 240) / kSector, m, v};
    // Sector 5, hues 300..359: red is full and blue falls towards m as the hue nears 360.
    default: return {v, m, m + k * (kFullCircle - h) / kSector};
    }
}

Hsv rgbToHsv(const Rgb &rgb)
{
    const int largest = std::max({rgb.red, rgb.green, rgb.blue});
    const int smallest = std::min({rgb.red, rgb.green, rgb.blue});
    Hsv hsv;
    hsv.value = largest;
    // Black ends here with saturation and hue both 0.
    if (largest == 0)
        return hsv;
    const int d = largest - smallest;
    hsv.saturation = d * kMaxComponent / largest;
    // A grey, with all channels equal, keeps hue 0.
    if (d == 0)
        return hsv;
    int hue = 0;
    if (largest == rgb.red)
        hue = kSector * (rgb.green - rgb.blue) / d;
    else if (largest == rgb.green)
        hue = 120 + kSector * (rgb.blue - rgb.red) / d;
    else
        hue = 240 + kSector * (rgb.red - rgb.green) / d;
    // A red maximum with blue above green gives a negative hue, for example -60, which becomes
    // 300.
    if (hue < 0)
        hue += kFullCircle;
    hsv.hue = hue >= kFullCircle ? 0 : hue;
    return hsv;
}

}  // namespace lumaro::colourmath
