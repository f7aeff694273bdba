#pragma once

#include "unitparameters.h"

#include <QSet>
#include <QString>
#include <cstdint>

class QCommandLineParser;

namespace lumaro::unitsim {

// Faults unit-sim puts into its answers. The fractions are drawn from a generator seeded with
// `seed`, so a run repeats its faults.
struct UnitFaults {
    // Units (by MAC, twelve upper-case digits) that are off line: they neither answer nor obey.
    QSet<QString> silentMacs;
    // Share 0..1 of the answers lost.
    double loseFraction = 0.0;
    // Share 0..1 of the answers damaged: an upgrade answer gets one byte changed (its CRC shows
    // it), a discovery answer is cut short of its 48 bytes (the finder drops it).
    double damageFraction = 0.0;
    // Extra delay of every answer in ms.
    int delayMs = 0;
    uint32_t seed = 1;
};

// The command line of unit-sim, read after the parser has processed the arguments. A value out
// of range is refused with a message naming the option, never used as it stands.
struct UnitSimOptions {
    static constexpr int kMaxDelayMs = 60000;
    static constexpr int kMaxRestartMs = 600000;

    QString unitsPath;                 // empty: the demo units
    Address scanAddress = 0x7F000001;  // 127.0.0.1
    UnitFaults faults;
    int restartMs = 3000;
    bool verbose = false;

    static void addTo(QCommandLineParser &parser);
    // The message for the user when an option is out of range, empty when all is well.
    QString readFrom(const QCommandLineParser &parser);
};

}  // namespace lumaro::unitsim
