#include "profilefile.h"

#include <QVarLengthArray>
#include <algorithm>
#include <optional>
#include <vector>

namespace lumaro {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

inline bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A "[" name "]" on a line that opened a section; offsets into the text.
struct Header {
    qsizetype begin;  // the '['
    qsizetype end;    // after the ']'
    QByteArrayView name;
};

// One line of the text as CCfgData reads it; offsets into the text.
struct Line {
    qsizetype begin = 0;
    qsizetype contentEnd = 0;  // where the line end starts
    qsizetype end = 0;         // after the line end; == contentEnd for a last line without one
    QVarLengthArray<Header, 1> headers;
    bool hasEntry = false;
    qsizetype entryBegin = 0;  // first byte of the key
    qsizetype keyEnd = 0;
    QByteArrayView key;
    qsizetype lastEquals = -1;  // the '=' that starts the value; -1 without one
    qsizetype valueBegin = 0;   // trimmed value; both at lastEquals + 1 when it is empty
    qsizetype valueEnd = 0;
    qsizetype commentBegin = 0;  // the ';', or contentEnd
    // The text ends in the first byte of a GBK character: it would take the next byte with it.
    bool danglingLead = false;

    bool hasLineEnd() const { return end > contentEnd; }
    // What ends this line when it has no line end: a dangling lead byte swallows the first byte
    // of a line end, so it gets one more.
    QByteArray missingLineEnd(const QByteArray &eol) const
    {
        if (hasLineEnd())
            return QByteArray();
        return danglingLead ? eol + eol : eol;
    }
};

// Reads one line's content with the states of CCfgData::loadBytes, byte by byte.
void scanContent(const QByteArray &text, Line &line)
{
    enum class State { Blank, Key, Value, Name, Comment };
    const char *const base = text.constData();
    State state = State::Blank;
    qsizetype keyBegin = -1, keyEnd = -1, valueBegin = -1, valueEnd = -1;
    qsizetype nameOpen = -1, nameBegin = -1, nameEnd = -1;
    line.commentBegin = line.contentEnd;

    auto extend = [&](qsizetype from, qsizetype to) {
        switch (state) {
        case State::Blank:
            state = State::Key;
            keyBegin = from;
            keyEnd = to;
            break;
        case State::Key:
            keyEnd = to;
            break;
        case State::Value:
            if (valueBegin < 0)
                valueBegin = from;
            valueEnd = to;
            break;
        case State::Name:
            if (nameBegin < 0)
                nameBegin = from;
            nameEnd = to;
            break;
        case State::Comment:
            break;
        }
    };

    qsizetype p = line.begin;
    while (p < line.contentEnd && state != State::Comment) {
        const unsigned char c = static_cast<unsigned char>(base[p]);
        if (c >= 0x80) {
            const qsizetype next = std::min(p + 2, line.contentEnd);
            extend(p, next);
            p = next;
            continue;
        }
        if (c == ';') {
            line.commentBegin = p;
            break;
        }
        if (state == State::Name) {
            if (c == ']') {
                if (nameBegin >= 0)
                    line.headers.append({nameOpen, p + 1, QByteArrayView(base + nameBegin, nameEnd - nameBegin)});
                state = State::Blank;
                nameBegin = nameEnd = -1;
            } else if (!isBlank(c)) {
                extend(p, p + 1);
            }
            ++p;
            continue;
        }
        if (isBlank(c)) {
            ++p;
            continue;
        }
        if (c == '[' && state == State::Blank) {
            state = State::Name;
            nameOpen = p;
            ++p;
            continue;
        }
        if (c == '=') {
            state = State::Value;
            valueBegin = valueEnd = -1;
            line.lastEquals = p;
            ++p;
            continue;
        }
        extend(p, p + 1);
        ++p;
    }
    if ((state == State::Key || state == State::Value) && keyBegin >= 0) {
        line.hasEntry = true;
        line.entryBegin = keyBegin;
        line.keyEnd = keyEnd;
        line.key = QByteArrayView(base + keyBegin, keyEnd - keyBegin);
        if (valueBegin >= 0) {
            line.valueBegin = valueBegin;
            line.valueEnd = valueEnd;
        } else {
            line.valueBegin = line.valueEnd = line.lastEquals + 1;
        }
    }
}

// Lines end at CR, LF or CR LF; the second byte of a GBK character never ends one, as in the
// copies' reading rules.
std::vector<Line> scanLines(const QByteArray &text)
{
    std::vector<Line> lines;
    const qsizetype size = text.size();
    // A UTF-8 byte order mark belongs to no line; it stays where it is.
    qsizetype p = text.startsWith(kUtf8Bom) ? qsizetype(sizeof kUtf8Bom - 1) : 0;
    while (p < size) {
        Line line;
        line.begin = p;
        while (p < size) {
            const unsigned char c = static_cast<unsigned char>(text[p]);
            if (c == '\r' || c == '\n')
                break;
            if (c >= 0x80 && p + 2 > size)
                line.danglingLead = true;
            p = c >= 0x80 ? std::min(p + 2, size) : p + 1;
        }
        line.contentEnd = p;
        if (p < size) {
            const bool crlf = text[p] == '\r' && p + 1 < size && text[p + 1] == '\n';
            p += crlf ? 2 : 1;
        }
        line.end = p;
        scanContent(text, line);
        lines.push_back(std::move(line));
    }
    return lines;
}

// The line end the file uses: that of its first line, CR LF for a file without one.
QByteArray lineEndOf(const QByteArray &text, const std::vector<Line> &lines)
{
    for (const Line &line : lines)
        if (line.hasLineEnd())
            return text.mid(line.contentEnd, line.end - line.contentEnd);
    return QByteArrayLiteral("\r\n");
}

// The lines of the section that counts: from the line of its last header (whose entry belongs to
// it when that header is the line's last) up to the next line with a header.
struct SectionLines {
    size_t first;  // the header line
    size_t last;   // the last line before the next header
};

std::optional<SectionLines> effectiveSection(const std::vector<Line> &lines, QByteArrayView name)
{
    std::optional<size_t> header;
    for (size_t i = 0; i < lines.size(); ++i)
        for (const Header &h : lines[i].headers)
            if (h.name == name)
                header = i;
    if (!header || lines[*header].headers.back().name != name)
        return std::nullopt;
    size_t last = *header;
    while (last + 1 < lines.size() && lines[last + 1].headers.isEmpty())
        ++last;
    return SectionLines{*header, last};
}

bool hasKey(const Line &line, QByteArrayView key)
{
    return line.hasEntry && line.key == key;
}

struct Cut {
    qsizetype begin;
    qsizetype end;
};

// Erases the ranges, which must not overlap, from the back so that the offsets stay valid.
void erase(QByteArray &text, std::vector<Cut> cuts)
{
    std::sort(cuts.begin(), cuts.end(), [](const Cut &a, const Cut &b) { return a.begin > b.begin; });
    for (const Cut &c : cuts)
        text.remove(c.begin, c.end - c.begin);
}

}  // namespace

ProfileFile::ProfileFile(QByteArray text) : m_text(std::move(text)) {}

bool ProfileFile::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    const std::vector<Line> lines = scanLines(m_text);
    const QByteArray eol = lineEndOf(m_text, lines);
    const std::optional<SectionLines> found = effectiveSection(lines, section);
    const QByteArray entry = key.toByteArray() + '=' + value.toByteArray();

    if (!found) {
        // A new section at the end, after a line end for a last line that has none.
        const QByteArray before = m_text;
        if (!lines.empty())
            m_text += lines.back().missingLineEnd(eol);
        m_text += '[' + section.toByteArray() + ']' + eol + entry + eol;
        return m_text != before;
    }

    std::optional<size_t> keyLine, lastEntry;
    for (size_t i = found->first; i <= found->last; ++i) {
        if (!lines[i].hasEntry)
            continue;
        lastEntry = i;
        if (hasKey(lines[i], key))
            keyLine = i;
    }

    if (keyLine) {
        const Line &line = lines[*keyLine];
        const QByteArray before = m_text;
        // The later position first, so that the earlier one stays valid.
        m_text.insert(line.contentEnd, line.missingLineEnd(eol));
        if (line.lastEquals < 0)
            m_text.insert(line.keyEnd, '=' + value.toByteArray());
        else
            m_text.replace(line.valueBegin, line.valueEnd - line.valueBegin, value.toByteArray());
        return m_text != before;
    }

    const Line &after = lines[lastEntry.value_or(found->first)];
    m_text.insert(after.end, after.missingLineEnd(eol) + entry + eol);
    return true;
}

bool ProfileFile::removeKey(QByteArrayView section, QByteArrayView key)
{
    const std::vector<Line> lines = scanLines(m_text);
    const std::optional<SectionLines> found = effectiveSection(lines, section);
    if (!found)
        return false;
    std::vector<Cut> cuts;
    for (size_t i = found->first; i <= found->last; ++i) {
        const Line &line = lines[i];
        if (!hasKey(line, key))
            continue;
        // A key on its header's line goes without the header.
        if (line.headers.isEmpty())
            cuts.push_back({line.begin, line.end});
        else
            cuts.push_back({line.entryBegin, line.commentBegin});
    }
    erase(m_text, cuts);
    return !cuts.empty();
}

bool ProfileFile::removeSection(QByteArrayView section)
{
    const std::vector<Line> lines = scanLines(m_text);
    std::vector<Cut> cuts;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        std::vector<Cut> inLine;
        for (const Header &h : line.headers)
            if (h.name == section)
                inLine.push_back({h.begin, h.end});
        if (inLine.empty())
            continue;
        const bool ownsWhatFollows = line.headers.back().name == section;
        if (ownsWhatFollows) {
            if (line.hasEntry)
                inLine.push_back({line.entryBegin, line.commentBegin});
            // Its key lines, up to the last one before the next header.
            size_t lastKey = i;
            for (size_t j = i + 1; j < lines.size() && lines[j].headers.isEmpty(); ++j)
                if (lines[j].hasEntry)
                    lastKey = j;
            if (lastKey > i)
                cuts.push_back({lines[i + 1].begin, lines[lastKey].end});
        }
        // A header line that holds nothing else goes as a whole.
        qsizetype kept = 0;
        qsizetype at = line.begin;
        std::sort(inLine.begin(), inLine.end(), [](const Cut &a, const Cut &b) { return a.begin < b.begin; });
        for (const Cut &c : inLine) {
            for (qsizetype p = at; p < c.begin; ++p)
                kept += isBlank(static_cast<unsigned char>(m_text[p])) ? 0 : 1;
            at = c.end;
        }
        for (qsizetype p = at; p < line.commentBegin; ++p)
            kept += isBlank(static_cast<unsigned char>(m_text[p])) ? 0 : 1;
        if (kept == 0)
            cuts.push_back({line.begin, line.end});
        else
            cuts.insert(cuts.end(), inLine.begin(), inLine.end());
    }
    erase(m_text, cuts);
    return !cuts.empty();
}

}  // namespace lumaro
