#pragma once

#include <cstdint>
#include <optional>

namespace lumaro {

// Asks the user for the new value of one row of the Colour page. The page opens the " Mirek and
// Kelvin conversion", "Setting Auto Active " and "Setting RGBW cnannel colour" dialogs through
// it; tests answer from a script. Each returns nothing when the user cancels.
class Dt8Editor
{
public:
    virtual ~Dt8Editor() = default;
    // A colour temperature limit in mirek.
    virtual std::optional<uint16_t> mirek(uint16_t current) = 0;
    // 0 (Disable) or 1 (Enable), preset from bit 0 of the gear features/status.
    virtual std::optional<int> autoActive(int current) = 0;
    // The colour assigned to a channel, 0 (No colour) .. 6 (Freecolour).
    virtual std::optional<int> channelColour(int current) = 0;
};

}  // namespace lumaro
