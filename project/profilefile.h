#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace lumaro {

// The text of an INI-style file edited line by line, as the platform's profile functions edit a
// file they write directly (softset.ini, and the cached project files before their copies have
// loaded): one write changes the one key=value line it concerns, adds the key after the last key
// of its section, or adds the section at the end of the file. Every other byte stays as it was:
// comments, blank lines, spacing, the line end style, a last line without a line end.
//
// Lines are read with the reading rules of CCfgData, so that an edited key reads back as written
// and no other key changes. When a section header appears more than once, the last one is the
// section that counts (a repeated header starts it afresh), and within it the last line of a key
// gives its value; edits go there. A line that is written gets a line end, so that a value
// written at the end of a file is read back by the copies too.
class ProfileFile
{
public:
    explicit ProfileFile(QByteArray text = QByteArray());

    const QByteArray &text() const { return m_text; }

    // Each returns whether the text changed.
    bool setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    // Removes every line of the key in the section that counts, so that no earlier one takes
    // its place.
    bool removeKey(QByteArrayView section, QByteArrayView key);
    // Removes every header of the section with its key lines; comments and blank lines after
    // the last key of a section stay, as they usually introduce what follows.
    bool removeSection(QByteArrayView section);

private:
    QByteArray m_text;
};

}  // namespace lumaro
