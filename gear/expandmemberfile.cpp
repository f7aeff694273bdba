/*
 * Turns member lists into the .epc text and back, and reads and writes that text as a file. text()
 * and line() build the text; parse() takes it apart. read() and write() add the file handling and
 * the size limit.
 */
#include "expandmemberfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lumaro {

namespace {
const QByteArray kHead = QByteArrayLiteral("EXPAND:");
const QByteArray kEnd = QByteArrayLiteral("NULL");
const QByteArray kBreak = QByteArrayLiteral("\r\n");
}  // namespace

QByteArray ExpandMemberFile::line(const ExpandMember &m)
{
    // The four strings fill %1..%4 in one pass; each later int arg() fills the lowest placeholder
    // left, %5 to %8. Characters outside Latin-1 become '?'.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(m.id, m.gatewayId, m.slaveId, m.cmd)
        .arg(m.number)
        .arg(m.gd)
        .arg(m.sd)
        .arg(m.cd)
        .toLatin1();
}

QByteArray ExpandMemberFile::text(const QList<ExpandMember> &members)
{
    QByteArray out = kHead;
    for (const ExpandMember &m : members)
        out += kBreak + line(m);
    out += kBreak + kEnd + kBreak;
    return out;
}

QList<ExpandMember> ExpandMemberFile::parse(const QByteArray &text)
{
    QList<ExpandMember> members;
    // A line is the text between one "\r\n" and the next; the head before the first is skipped.
    qsizetype from = text.indexOf(kBreak);
    while (from >= 0) {
        from += kBreak.size();
        const qsizetype to = text.indexOf(kBreak, from);
        // A line without a closing "\r\n", such as one cut at the read limit, ends the parse and
        // is dropped.
        if (to < 0)
            break;
        const QByteArray l = text.mid(from, to - from);
        // Lines after "NULL" are never read.
        if (l == kEnd)
            break;
        const QList<QByteArray> f = l.split(' ');
        QList<QByteArray> fields;
        // Runs of blanks split into empty pieces, which are dropped, so "M3  M3" still gives two
        // fields.
        for (const QByteArray &x : f)
            if (!x.isEmpty())
                fields.append(x);
        // Fields past the eighth are ignored.
        if (fields.size() >= 8) {
            ExpandMember m;
            m.id = QString::fromLatin1(fields[0]);
            m.gatewayId = QString::fromLatin1(fields[1]);
            m.slaveId = QString::fromLatin1(fields[2]);
            m.cmd = QString::fromLatin1(fields[3]);
            // A field that is not a number reads as 0.
            m.number = fields[4].toInt();
            m.gd = fields[5].toInt();
            m.sd = fields[6].toInt();
            m.cd = fields[7].toInt();
            members.append(m);
        }
        // The break at `to` is skipped at the loop's start.
        from = to;
    }
    return members;
}

QList<ExpandMember> ExpandMemberFile::read(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // An empty list writes "EXPAND:\r\nNULL\r\n".
        write(path, {});
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.read(kMaxBytes));
}

bool ExpandMemberFile::write(const QString &path, const QList<ExpandMember> &members)
{
    const QByteArray out = text(members);
    // Checked before the folder or file is touched.
    if (out.size() > kMaxBytes)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(out);
    // The target is replaced only if commit succeeds; otherwise it stays as it was.
    return file.commit();
}

}  // namespace lumaro
