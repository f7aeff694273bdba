/*
 * Converts a DALI arc power level (0..254, with 255 as MASK) between four forms: the logarithmic
 * dimming curve, the slider percentage of a 102-entry table, a linear 0..254 channel value, and
 * the text of a level-list entry. The functions keep no state and share only the table and
 * constants.
 */
#include "levelscale.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>

namespace lumaro::levelscale {

namespace {
// Percent 0..100 to arc level, closed by the search sentinel 255.
constexpr std::array<int, 102> kPercentToLevel = {
    0,   85,  110, 125, 136, 145, 150, 156, 161, 165, 170, 173, 176, 179, 181, 185, 186,
    189, 191, 193, 195, 196, 198, 200, 201, 203, 204, 206, 207, 208, 210, 211, 212, 213,
    214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 227, 228, 229,
    229, 230, 230, 231, 232, 232, 233, 234, 234, 235, 236, 237, 237, 238, 238, 239, 239,
    240, 240, 241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 246, 246, 247, 247, 248,
    248, 248, 249, 249, 250, 250, 250, 251, 251, 252, 252, 252, 253, 253, 253, 254, 255,
};
constexpr int kMask = 255;
constexpr int kMaxLevel = 254;
constexpr int kLowestTableLevel = 85;
// The curve spans 253 steps over three decades: level 1 gives 10^(0 - 1) = 0.1 % and level 254
// gives 10^(3 - 1) = 100 %.
constexpr double kStepsPerDecade = 253.0 / 3.0;
}  // namespace

double curvePercent(int level)
{
    if (level <= 0)
        return 0.0;
    return std::pow(10.0, (level - 1) / kStepsPerDecade - 1.0);
}

int levelToPercent(int level)
{
    if (level <= 0)
        return 0;
    if (level >= kMask)
        return kMask;
    // Levels 1..85 all sit at or below the entry at index 1, so they map to 1 % without a search.
    if (level <= kLowestTableLevel)
        return 1;
    for (int i = 1; i < int(kPercentToLevel.size()); ++i) {
        const int t = kPercentToLevel[size_t(i)];
        if (t < level)
            continue;
        if (t == level)
            return i;
        // The first entry not below the level brackets it with the entry before. For example,
        // level 100 meets 110 at index 2, and 110 - 100 = 10 < 100 - 85 = 15, so 2 is returned.
        // Equal distances fail the strict test and give i - 1.
        return t - level < level - kPercentToLevel[size_t(i - 1)] ? i : i - 1;
    }
    return 100;
}

int linearValue(int level)
{
    if (level <= 0)
        return 0;
    if (level >= kMaxLevel)
        return kMaxLevel;
    // Single precision, as the colour window computes it, so both show the same channel values.
    const float percent = std::pow(10.0f, float((level - 1) / kStepsPerDecade - 1.0));
    return int(percent / 100.0f * float(kMaxLevel));
}

int levelFromLinear(int linear)
{
    if (linear <= 0)
        return 0;
    // Inverts the curve and truncates. For example, 127 gives 127 / 254 * 100 = 50 %, log10 gives
    // 1.699, and (1.699 + 1) * 84.33 + 1 = 228.6, which becomes 228.
    return int(std::trunc((std::log10(linear / double(kMaxLevel) * 100.0) + 1.0) * kStepsPerDecade + 1.0));
}

int percentToLevel(int percent)
{
    // The clamp keeps the index within 0..100, so the sentinel at index 101 is never returned.
    return kPercentToLevel[size_t(std::clamp(percent, 0, 100))];
}

QString levelEntryText(int level)
{
    if (level <= 0)
        return QCoreApplication::translate("GearList", "0 (OFF)");
    return QString::number(level) + QStringLiteral(" (") + QString::number(curvePercent(level), 'f', 3)
           + QStringLiteral("%)");
}

}  // namespace lumaro::levelscale
