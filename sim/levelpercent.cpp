/*
 * Converts between percentages and arc levels through one 101-entry table: levelFromPercent
 * indexes it, and percentFromLevel searches it for the nearest entry.
 */
#include "levelpercent.h"

#include <algorithm>
#include <array>

namespace lumaro::sim {

namespace {
// Arc level of each percentage 0..100.
constexpr std::array<uint8_t, 101> kLevelOfPercent = {
    0,   85,  110, 125, 136, 145, 150, 156, 161, 165, 170, 173, 176, 179, 181, 185, 186,
    189, 191, 193, 195, 196, 198, 200, 201, 203, 204, 206, 207, 208, 210, 211, 212, 213,
    214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 227, 228, 229,
    229, 230, 230, 231, 232, 232, 233, 234, 234, 235, 236, 237, 237, 238, 238, 239, 239,
    240, 240, 241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 246, 246, 247, 247, 248,
    248, 248, 249, 249, 250, 250, 250, 251, 251, 252, 252, 252, 253, 253, 253, 254};
constexpr uint8_t kOnePercentLevel = 85;
}  // namespace

uint8_t levelFromPercent(int percent)
{
    return kLevelOfPercent[size_t(std::clamp(percent, 0, 100))];
}

int percentFromLevel(uint8_t level)
{
    if (level == 0)
        return 0;
    if (level <= kOnePercentLevel)
        return 1;
    // The table never decreases, as lower_bound needs, and a repeated level returns its first,
    // lowest percentage.
    const auto at = std::lower_bound(kLevelOfPercent.begin(), kLevelOfPercent.end(), level);
    if (at == kLevelOfPercent.end())
        return 100;
    const int i = int(at - kLevelOfPercent.begin());
    if (*at == level)
        return i;
    // The nearer neighbour wins and a tie keeps i - 1: level 100 finds 110 at index 2, and 10 < 15
    // returns 2. Here i is at least 2, since levels up to 85 returned earlier.
    return *at - level < level - kLevelOfPercent[size_t(i - 1)] ? i : i - 1;
}

}  // namespace lumaro::sim
