#include "inifile.h"

#include "findergbk.h"

#include <QFile>

namespace tessaro {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The extent of a piece of a line: from its first to after its last non-blank byte.
struct Extent {
    qsizetype begin = -1;
    qsizetype end = -1;

    void extend(qsizetype from, qsizetype to)
    {
        if (begin < 0)
            begin = from;
        end = to;
    }
    bool isEmpty() const { return begin < 0; }
    QByteArray in(QByteArrayView bytes) const
    {
        return isEmpty() ? QByteArray() : bytes.sliced(begin, end - begin).toByteArray();
    }
};

}  // namespace

IniFile IniFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IniFile();
    const QByteArray bytes = file.readAll();
    // UTF-16 (with or without its byte order mark) and binary files hold NUL bytes, which no GBK
    // text does: such a file holds no settings.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0'))
        return IniFile();
    // Read directly, as Lumaro reads these files outside its in-memory copies: a last line
    // without a line end counts like any other.
    return parse(bytes + "\r\n");
}

IniFile IniFile::parse(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);

    enum class State { Blank, Key, Value, Name, Comment };
    IniFile ini;
    QHash<QByteArray, QByteArray> *current = nullptr;
    State state = State::Blank;
    Extent key, value, name;

    auto endLine = [&] {
        if ((state == State::Key || state == State::Value) && current && !key.isEmpty())
            current->insert(key.in(bytes), value.in(bytes));
        state = State::Blank;
        key = value = name = Extent();
    };
    auto extend = [&](qsizetype from, qsizetype to) {
        switch (state) {
        case State::Blank:
            state = State::Key;
            key.extend(from, to);
            break;
        case State::Key:
            key.extend(from, to);
            break;
        case State::Value:
            value.extend(from, to);
            break;
        case State::Name:
            name.extend(from, to);
            break;
        case State::Comment:
            break;
        }
    };

    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (quint8(c) >= 0x80) {
            // First byte of a GBK character: the pair is text, whatever its second byte is.
            const qsizetype next = qMin(i + 2, bytes.size());
            extend(i, next);
            i = next;
            continue;
        }
        const qsizetype at = i++;
        if (c == '\r' || c == '\n') {
            endLine();
        } else if (state == State::Comment) {
            continue;
        } else if (c == ';') {
            endLine();
            state = State::Comment;
        } else if (state == State::Name) {
            if (c == ']') {
                if (!name.isEmpty()) {
                    current = &ini.m_sections[name.in(bytes)];
                    current->clear();
                }
                state = State::Blank;
                name = Extent();
            } else if (!isBlank(c)) {
                extend(at, at + 1);
            }
        } else if (isBlank(c)) {
            continue;
        } else if (c == '[' && state == State::Blank) {
            state = State::Name;
        } else if (c == '=') {
            // The first '=' ends the key; a later one drops the value collected so far.
            state = State::Value;
            value = Extent();
        } else {
            extend(at, at + 1);
        }
    }
    // Whatever the last line collected without a line end is dropped.
    return ini;
}

std::optional<QByteArray> IniFile::value(QByteArrayView section, QByteArrayView key) const
{
    const auto s = m_sections.constFind(section.toByteArray());
    if (s == m_sections.cend())
        return std::nullopt;
    const auto k = s->constFind(key.toByteArray());
    if (k == s->cend())
        return std::nullopt;
    return *k;
}

QString IniFile::text(QByteArrayView section, QByteArrayView key, const QString &defaultValue) const
{
    const std::optional<QByteArray> v = value(section, key);
    return v ? fromGbk(*v) : defaultValue;
}

}  // namespace tessaro
