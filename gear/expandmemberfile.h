#pragma once
// The member file of an extended group (Expand\E<n>.epc in the project folder): "EXPAND:", one
// "\r\n"-led line of eight blank-separated fields per member, then "\r\n" "NULL" "\r\n". The
// file is read from and written to a 64 KB buffer, so its whole text stays within kMaxBytes.

#include "expandmember.h"

#include <QList>
#include <QString>

namespace lumaro {

class ExpandMemberFile {
public:
    static constexpr qsizetype kMaxBytes = 65534;

    // The members in file order. A missing file is created empty (its folder too) and gives an
    // empty list; lines with fewer than eight fields are skipped.
    static QList<ExpandMember> read(const QString &path);
    // Rewrites the file atomically. Refuses (false, file untouched) when the text would pass
    // kMaxBytes, so no member line is ever cut; false also when the file cannot be written.
    static bool write(const QString &path, const QList<ExpandMember> &members);

    static QByteArray text(const QList<ExpandMember> &members);
    static QByteArray line(const ExpandMember &member);
    static QList<ExpandMember> parse(const QByteArray &text);
};

}  // namespace lumaro
