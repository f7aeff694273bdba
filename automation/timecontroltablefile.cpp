/*
 * Reads and writes the .tct table files. entryLines cuts the text after the header, up to "NULL",
 * into candidate lines, and parse turns each into a TimingEntry. The decode functions then convert
 * sequence times into the editor's form or back. Names are never taken from the file: after
 * decoding they are derived again from the store's gateway and scene data. Writing goes through
 * QSaveFile, so the old file stays in place unless the new content is committed.
 */
#include "timecontroltablefile.h"

#include "projectstore.h"
#include "timingcodes.h"
#include "timingtablefile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <functional>
#include <optional>

namespace lumaro {

namespace {
constexpr char kHeader[] = "TIME SERIES:";
constexpr char kEnd[] = "NULL";
constexpr int kViewFields = 8;
// The field count of a fully stored line; only a line with exactly this many fields has its
// weekday and value fields read.
constexpr int kStoredFields = TimingEntry::ColumnCount - 1;

// The entry lines after the header, up to "NULL"; lines that have lost their CRs are taken too.
QList<QByteArray> entryLines(const QByteArray &bytes)
{
    QList<QByteArray> out;
    const qsizetype at = bytes.indexOf(kHeader);
    // The header is skipped without its terminating NUL; with no header, the whole file is
    // scanned.
    const QByteArray body = at >= 0 ? bytes.mid(at + qsizetype(sizeof(kHeader) - 1)) : bytes;
    for (QByteArray line : body.split('\n')) {
        // Dropping a trailing CR lets CRLF and LF files read the same.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == kEnd)
            break;
        // Only clock-shaped lines pass, for example "08:30 ..." with ':' at index 2 and a blank at
        // index 5; anything else is skipped.
        if (line.size() > 5 && line.at(2) == ':' && line.at(5) == ' ')
            out.append(line);
    }
    return out;
}

// Fields 1..8; with all sixteen present also the weekdays and the value. None when a number of
// the first eight does not read.
std::optional<TimingEntry> parse(const QByteArray &line)
{
    const QList<QByteArray> f = line.split(' ');
    if (f.size() < kViewFields)
        return std::nullopt;
    TimingEntry e;
    if (!TimingTableFile::readLeadingFields(f, e))
        return std::nullopt;
    // Defaults of every weekday, kept unless all the tail fields read.
    e.weekText = QStringLiteral("0,1,2,3,4,5,6");
    e.wd = TimingCodes::kAllWeekdays;
    if (f.size() == kStoredFields) {
        bool rest = true;
        auto byte = [&rest](const QByteArray &text) {
            bool good = false;
            const int v = text.toInt(&good);
            rest = rest && good && v >= 0 && v <= 255;
            return quint8(v);
        };
        // toInt sets rest first, and each value byte then ANDs its own check into it. One bad
        // field leaves all the defaults in place, while the texts of fields 8 and 10 are taken
        // unchecked.
        const int wd = f[9].toInt(&rest);
        std::array<quint8, TimingEntry::kValueBytes> value{};
        for (int i = 0; i < TimingEntry::kValueBytes; ++i)
            value[size_t(i)] = byte(f[11 + i]);
        if (rest) {
            e.weekText = QString::fromLatin1(f[8]);
            e.wd = wd;
            e.valueText = QString::fromLatin1(f[10]);
            e.value = value;
        }
    }
    return e;
}

QList<TimingEntry> readFile(const QString &path, const std::function<QList<TimingEntry>(const QByteArray &)> &decode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that cannot be opened reads as an empty table.
    return decode(file.readAll());
}
}  // namespace

QString TimeControlTableFile::path(const ProjectStore &store, const QString &tableId)
{
    return QDir(store.workingFolder()).filePath(TimingTableFile::fileName(tableId));
}

QList<TimingEntry> TimeControlTableFile::decodeForTimeControl(const QByteArray &bytes)
{
    QList<TimingEntry> out;
    for (const QByteArray &line : entryLines(bytes))
        if (std::optional<TimingEntry> e = parse(line))
            out.append(*e);
    return out;
}

QList<TimingEntry> TimeControlTableFile::readForTimeControl(const ProjectStore &store, const QString &tableId)
{
    QList<TimingEntry> entries = readFile(path(store, tableId), &decodeForTimeControl);
    for (TimingEntry &e : entries)
        e.name = TimingCodes::derivedName(store, e.gd, e.sd);
    return entries;
}

QList<TimingEntry> TimeControlTableFile::decodeForEditing(const QByteArray &bytes, bool sequence)
{
    QList<TimingEntry> entries = decodeForTimeControl(bytes);
    if (!sequence)
        return entries;
    for (TimingEntry &e : entries) {
        // A stop entry shows "---" in the editor and carries kSequenceOffTime.
        if (isStopEntry(e.td)) {
            e.timeText = QStringLiteral("---");
            e.td = TimingCodes::kSequenceOffTime;
        } else {
            // For example, a TD of 2*256+5 = 517 is 125 seconds, kept as 1250 tenths.
            const int seconds = waitSeconds(e.td);
            e.timeText = TimingCodes::sequenceText(seconds);
            e.td = seconds * 10;
        }
    }
    return entries;
}

QByteArray TimeControlTableFile::encode(const QList<TimingEntry> &entries, bool sequence)
{
    if (!sequence)
        return TimingTableFile::encode(entries);
    // The conversion works on a copy, so the caller's entries stay in the editor's form.
    QList<TimingEntry> old = entries;
    for (TimingEntry &e : old) {
        // A time past the sequence maximum is written as a stop entry.
        if (e.td > TimingCodes::kMaxSequenceTenths) {
            e.timeText = QString::fromLatin1(kStopText);
            e.td = TimingCodes::kSequenceOffTime;
            continue;
        }
        // The entry editor keeps these tables to whole seconds within 59:59.
        const int seconds = std::min(e.td / 10, kMaxSeconds);
        const int minutes = seconds / 60;
        e.timeText = TimingCodes::clockText(minutes, seconds % 60);
        e.td = minutes * 256 + seconds % 60;
    }
    return TimingTableFile::encode(old);
}

QList<TimingEntry> TimeControlTableFile::read(const ProjectStore &store, const QString &tableId)
{
    const bool sequence = TimingCodes::isSequence(tableId);
    QList<TimingEntry> entries = readFile(path(store, tableId), [sequence](const QByteArray &bytes) {
        return decodeForEditing(bytes, sequence);
    });
    for (TimingEntry &e : entries)
        e.name = TimingCodes::derivedName(store, e.gd, e.sd);
    return entries;
}

bool TimeControlTableFile::write(const ProjectStore &store, const QString &tableId, const QList<TimingEntry> &entries,
                                 QString *error)
{
    QSaveFile file(path(store, tableId));
    // Short-circuiting commits only after a successful open and write; on failure, the error text
    // of the first failing step is reported.
    const bool ok = file.open(QIODevice::WriteOnly)
                    && file.write(encode(entries, TimingCodes::isSequence(tableId))) >= 0 && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

}  // namespace lumaro
