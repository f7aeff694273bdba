#pragma once

#include "timingentry.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumaro {



// How the PC-side time control turns a row of a day table or a sequence into one register write
// to its gateway: a percentage through item 0x3A, a scene through the DALI command GO TO SCENE;
// every other command (sequences on the gateway, DT8, fade time) has no frame here.
class TimeControlCommand
{
public:
    enum class Source { DayTable, Sequence };

    // Address, function, register high and low, value high and low; none for commands that
    // send nothing.
    static std::optional<QByteArray> frame(const TimingEntry &row);
    // The row's name, time and command, then " time control ... OK?\r\n" (or the sequence's
    // text) for a broadcast row, " time control ...  " for a row of one gateway.
    static QString logText(const TimingEntry &row, Source source);
    static bool isBroadcast(const TimingEntry &row) { return row.gd == 0; }
};

}  // namespace lumaro
