#pragma once

#include <QString>

namespace lumaro::sim {

class SimLine;

// The commands gateway-sim takes on its standard input, one per line, so that whoever runs it
// can act as the people in the building do:
//
//   press GATEWAY ADDRESS KEY [long]   presses key KEY (1..16) of the key panel at short address
//                                      ADDRESS on the bus of gateway GATEWAY (1..16 or M1..M16)
//   help                               lists the commands
//
// run() carries one line out on the line and returns what to print: a confirmation, or an error
// text starting with "error: ". Empty lines and lines starting with '#' do nothing.
class ConsoleCommand
{
public:
    static QString run(SimLine &line, const QString &text);
    static QString help();
};

}  // namespace lumaro::sim
