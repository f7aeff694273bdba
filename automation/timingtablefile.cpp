/*
 * Reads and writes a table's entries as a plain-text file in the project's sequence folder. encode
 * writes each entry's columns from Time onward through TimingEntry::field, and decode reverses
 * this line by line, with parseFields and readLeadingFields turning sixteen blank-separated fields
 * back into an entry. read adds the display names, which the file never holds. write goes through
 * QSaveFile, so the new text replaces the file only on commit.
 */
#include "timingtablefile.h"

#include "projectstore.h"
#include "timingcodes.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace lumaro {

namespace {
constexpr char kHeader[] = "TIME SERIES:";
constexpr char kEnd[] = "NULL";
// Every column except Name, sixteen in all.
constexpr int kStoredFields = TimingEntry::ColumnCount - 1;

bool hasClockShape(const QByteArray &line)
{
    // Checks only the shape "hh:mm " by the bytes at positions 2 and 5, not the digits; a sequence
    // time such as "12.5S" fails it.
    return line.size() > 5 && line.at(2) == ':' && line.at(5) == ' ';
}

// Fields 1..16 of one line; none when a number does not read or a byte is out of range.
std::optional<TimingEntry> parseFields(const QByteArray &line)
{
    const QList<QByteArray> f = line.split(' ');
    // The count must match exactly: a text field holding a blank splits into more fields and drops
    // the line.
    if (f.size() != kStoredFields)
        return std::nullopt;
    TimingEntry e;
    // ok starts from the leading fields' result and the lambda can only clear it, so one bad
    // number anywhere rejects the line.
    bool ok = TimingTableFile::readLeadingFields(f, e);
    auto number = [&ok](const QByteArray &text) {
        bool good = false;
        const int v = text.toInt(&good);
        ok = ok && good;
        return v;
    };
    e.weekText = QString::fromLatin1(f[8]);
    e.wd = number(f[9]);
    e.valueText = QString::fromLatin1(f[10]);
    for (int i = 0; i < TimingEntry::kValueBytes; ++i) {
        const int v = number(f[11 + i]);
        // A number outside 0..255 rejects the line; the truncating cast below never reaches a
        // returned entry.
        ok = ok && v >= 0 && v <= 255;
        e.value[size_t(i)] = quint8(v);
    }
    if (!ok)
        return std::nullopt;
    return e;
}
}  // namespace

bool TimingTableFile::readLeadingFields(const QList<QByteArray> &f, TimingEntry &e)
{
    constexpr int kLeadingFields = 8;
    if (f.size() < kLeadingFields)
        return false;
    bool ok = true;
    auto number = [&ok](const QByteArray &text) {
        bool good = false;
        const int v = text.toInt(&good);
        ok = ok && good;
        return v;
    };
    e.timeText = QString::fromLatin1(f[0]);
    e.gatewayText = QString::fromLatin1(f[1]);
    e.targetText = QString::fromLatin1(f[2]);
    e.commandText = QString::fromLatin1(f[3]);
    e.td = number(f[4]);
    e.gd = number(f[5]);
    e.sd = number(f[6]);
    e.cd = number(f[7]);
    return ok;
}

QString TimingTableFile::path(const ProjectStore &store, const QString &tableId)
{
    return QDir(store.sequenceFolder()).filePath(fileName(tableId));
}

QByteArray TimingTableFile::encode(const QList<TimingEntry> &entries)
{
    QByteArray out(kHeader);
    for (const TimingEntry &e : entries) {
        out += "\r\n";
        for (int column = TimingEntry::Time; column < TimingEntry::ColumnCount; ++column) {
            if (column > TimingEntry::Time)
                out += ' ';
            out += e.field(column).toLatin1();
        }
    }
    out += "\r\n";
    out += kEnd;
    out += "\r\n";
    return out;
}

QList<TimingEntry> TimingTableFile::decode(const QByteArray &bytes, bool sequence)
{
    QList<TimingEntry> out;
    // Anything before the header is ignored; with no header, the whole input is read as body.
    const qsizetype at = bytes.indexOf(kHeader);
    const QByteArray body = at >= 0 ? bytes.mid(at + qsizetype(sizeof(kHeader) - 1)) : bytes;
    // Lines end in CR LF; a file edited by hand may have lost the CRs.
    for (QByteArray line : body.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == kEnd)
            break;
        const bool clock = hasClockShape(line);
        // A timing table keeps only clock-shaped lines; a sequence also keeps lines with an S
        // after their first two bytes, such as "12.5S", and "---" lines.
        if (!sequence && !clock)
            continue;
        if (sequence && !clock && line.indexOf('S', 2) < 0 && !line.contains("---"))
            continue;
        std::optional<TimingEntry> e = parseFields(line);
        if (!e)
            continue;
        // Example: td 258 is 1 * 256 + 2, one minute two seconds, which gives 62 s, timeText
        // "62.0S" and td 620.
        if (sequence && clock) {
            // The older sequence form kept minutes and seconds, as minute * 256 + second.
            const int seconds = e->td % 256 + e->td / 256 * 60;
            e->timeText = QString::number(seconds) + QStringLiteral(".0S");
            e->td = seconds * 10;
        }
        out.append(*e);
    }
    return out;
}

QList<TimingEntry> TimingTableFile::read(const ProjectStore &store, const QString &tableId)
{
    QFile file(path(store, tableId));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TimingEntry> entries = decode(file.readAll(), TimingCodes::isSequence(tableId));
    for (TimingEntry &e : entries)
        e.name = TimingCodes::derivedName(store, e.gd, e.sd);
    return entries;
}

bool TimingTableFile::write(const ProjectStore &store, const QString &tableId, const QList<TimingEntry> &entries,
                            QString *error)
{
    const QString target = path(store, tableId);
    QSaveFile file(target);
    // The steps short-circuit, so commit runs only after the folder exists, the file opened and
    // every byte was written.
    const bool ok = QDir().mkpath(store.sequenceFolder()) && file.open(QIODevice::WriteOnly)
                    && file.write(encode(entries)) >= 0 && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

}  // namespace lumaro
