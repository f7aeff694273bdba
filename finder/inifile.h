#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

namespace tessaro {

// Read-only copy of an INI-style settings file (softset.ini, DeviceType.ini) on its raw GBK
// bytes, read with the rules Lumaro uses for the same files, so that both programs see the same
// values:
// - CR, LF and ';' end a line; ';' also skips the rest of the line as a comment.
// - At each line end the key and the value, trimmed of blanks, are stored when the key is not
//   empty and a section is open; a later line with the same key replaces the value.
// - The first '=' ends the key; every further '=' starts the value afresh.
// - '[' opens a section name only while the line holds nothing but blanks; ']' closes it, and a
//   non-empty trimmed name opens a new, empty section that replaces any earlier one of that name.
// - A byte of 0x80 or more and the byte after it are text, whatever that second byte is.
// - A last line without a line end is not stored by parse(); load() reads a file as Lumaro reads
//   it directly, with a line end after the last line, so that line counts.
// Section and key names compare exactly.
class IniFile
{
public:
    // A missing or unreadable file, or one that is no text, gives an empty copy: every lookup then
    // takes its default.
    static IniFile load(const QString &path);
    static IniFile parse(QByteArrayView bytes);

    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;
    // The value as text (GBK), or the default when the key is missing.
    QString text(QByteArrayView section, QByteArrayView key, const QString &defaultValue = QString()) const;

private:
    QHash<QByteArray, QHash<QByteArray, QByteArray>> m_sections;
};

}  // namespace tessaro
