#pragma once

#include "faults.h"
#include "linetiming.h"

#include <QString>

class QCommandLineParser;

namespace lumaro::sim {

// The command line of gateway-sim: its options with their ranges, and what they set. main()
// adds the options to its parser, lets the parser process the arguments (help, version, unknown
// options) and then reads them here; a value out of range is refused with a message that names
// the option and its range, never used as it stands.
struct SimOptions {
    QString installationPath;   // empty: the demo installation
    QString linkPath;           // empty: no link
    LineTiming timing;
    Faults faults;
    int clockSpeed = 1;         // the gateway clocks run this many times faster than real time
    static constexpr int kMaxClockSpeed = 3600;
    bool verbose = false;

    static void addTo(QCommandLineParser &parser);
    // Reads the options of a parser that has parsed the command line. Returns the message for
    // the user when an option is out of range (or an argument is left over), empty when all is
    // well.
    QString readFrom(const QCommandLineParser &parser);
};

}  // namespace lumaro::sim
