#pragma once

#include "timingentry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lumaro {

class ProjectStore;

// The table files of the PC-side time control: "T%d.tct" (day tables) and "S%d.tct" (sequences)
// in the working folder beside db.ctt. The time control takes a line only when its third
// character is ":" and its sixth a blank, reads fields 1..8 of it and ignores the weekday mask;
// its sequence times are minutes and seconds, TD = minutes * 256 + seconds, and a TD of 59:60 or
// more marks an entry that runs when the sequence is stopped.
//
// The editing side reads and writes the same files for the table view: day tables as timing
// tables, sequences converted to the seconds form the entry editor works in and back.
class TimeControlTableFile
{
public:
    static constexpr int kStopTime = 59 * 256 + 60;
    // Whole seconds up to 59:59; a later time would read as a stop entry.
    static constexpr int kMaxSeconds = 59 * 60 + 59;
    // The text of a stop entry: the clock shape the time control needs, with no time in it.
    static constexpr char kStopText[] = "--:--";

    static QString path(const ProjectStore &store, const QString &tableId);
    static bool isStopEntry(int td) { return td >= kStopTime; }
    // The wait of a timed sequence entry.
    static int waitSeconds(int td) { return td / 256 * 60 + td % 256; }

    // The time control's reading: names derived, fields 9..16 left at their defaults.
    static QList<TimingEntry> decodeForTimeControl(const QByteArray &bytes);
    static QList<TimingEntry> readForTimeControl(const ProjectStore &store, const QString &tableId);

    // The table view's reading and writing (sequences in seconds while edited).
    static QList<TimingEntry> decodeForEditing(const QByteArray &bytes, bool sequence);
    static QByteArray encode(const QList<TimingEntry> &entries, bool sequence);
    static QList<TimingEntry> read(const ProjectStore &store, const QString &tableId);
    static bool write(const ProjectStore &store, const QString &tableId, const QList<TimingEntry> &entries,
                      QString *error = nullptr);
};

}  // namespace lumaro
