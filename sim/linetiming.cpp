/*
 * Turns the serial settings' character time into whole-millisecond line, gap and answer times.
 */
#include "linetiming.h"

#include <algorithm>
#include <cmath>

namespace lumaro::sim {

bool LineTiming::isSupportedBaud(int baud)
{
    return std::find(kBaudRates.begin(), kBaudRates.end(), baud) != kBaudRates.end();
}

int LineTiming::bytesMs(int count) const
{
    return int(std::ceil(count * characterMs()));
}

int LineTiming::silenceGapMs() const
{
    constexpr int kMinimumGapMs = 10;
    return std::max(kMinimumGapMs, int(std::ceil(4 * characterMs())));
}

int LineTiming::answerDelayMs(int requestBytes, int answerBytes, int busFrames, int extraDelayMs) const
{
    // Bus time divides in integers and rounds down, so 3 frames at speedup 2 give 37 ms; the max
    // keeps a zero speedup from dividing by zero.
    return bytesMs(requestBytes) + kGatewayProcessingMs + busFrames * kDaliFrameMs / std::max(1, busSpeedup)
        + std::clamp(extraDelayMs, 0, kMaxExtraDelayMs) + bytesMs(answerBytes);
}

}  // namespace lumaro::sim
