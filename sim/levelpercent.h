#pragma once

#include <cstdint>

namespace lumaro::sim {

// The gateway's percentage item: a percentage 0..100 becomes the arc level of the same light
// output on the logarithmic curve of IEC 62386-102 (the table the program's percentage buttons
// use too), and an arc level reads back as the nearest percentage.
uint8_t levelFromPercent(int percent);
// Level 0 is 0 %; levels 1..85 (below 1 %) read 1; a tie goes to the lower percentage.
int percentFromLevel(uint8_t level);

}  // namespace lumaro::sim
