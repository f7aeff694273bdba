#pragma once

#include <QString>

namespace lumaro {

// What a dimming window (and its Tc and colour windows) works on, as its opener hands it in:
// one gateway (1..16; 0 = all gateways) and a target code on it (0..63 a gear, 64..79 a group,
// 80 every gear of the gateway). The caption names the target in the window title and starts
// every log text; the description is shown at the top of the window.
struct DimmingTarget {
    int gateway = 0;
    int targetCode = 80;
    QString caption;
    QString description;

    friend bool operator==(const DimmingTarget &, const DimmingTarget &) = default;
};

}  // namespace lumaro
