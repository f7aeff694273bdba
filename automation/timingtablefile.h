#pragma once

#include "timingentry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lumaro {

class ProjectStore;

// A table's file "<id>.tct" in the project's Sequence folder: the header "TIME SERIES:", one
// line per entry with fields 1..16 separated by single blanks, then "NULL"; CR LF line ends.
// Reading takes the entries of the table's own shape and converts sequence lines of the older
// minutes-and-seconds form to seconds.
class TimingTableFile
{
public:
    static QString fileName(const QString &tableId) { return tableId + QStringLiteral(".tct"); }
    static QString path(const ProjectStore &store, const QString &tableId);

    static QByteArray encode(const QList<TimingEntry> &entries);
    // Entries without their derived names. Lines that are not entries, or that do not hold
    // sixteen fields with numbers where numbers belong, are skipped.
    static QList<TimingEntry> decode(const QByteArray &bytes, bool sequence);
    // The first eight fields of an entry line (time, gateway, target and command texts; TD, GD,
    // SD, CD) into `entry`; false when a number does not read.
    static bool readLeadingFields(const QList<QByteArray> &fields, TimingEntry &entry);

    // Missing or unreadable file: no entries. Names are derived from the project.
    static QList<TimingEntry> read(const ProjectStore &store, const QString &tableId);
    // Replaces the file atomically (creating the folder); false with the reason in `error`.
    static bool write(const ProjectStore &store, const QString &tableId, const QList<TimingEntry> &entries,
                      QString *error = nullptr);
};

}  // namespace lumaro
