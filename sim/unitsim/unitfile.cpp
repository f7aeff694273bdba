/*
 * Reads a units file into the UnitParameters that unit-sim serves. fromFile opens the file and
 * checks its size, then hands the bytes to fromText. fromText first splits the text into sections
 * of numbered KEY=VALUE lines, then turns each section into a unit, filling defaults before it
 * reads the keys. Each problem becomes a warning naming the origin and the 1-based line. Only an
 * unreadable or oversized file, or a text that yields no unit, sets the error. parseMac is shared
 * with the command-line reader.
 */
#include "unitfile.h"

#include <QFile>
#include <QSet>
#include <QStringEncoder>

namespace lumaro::unitsim {

namespace {

// A KEY=VALUE line as kept for its section: the 1-based line number for warnings, the key
// upper-cased and the value trimmed.
struct Line {
    int number = 0;
    QString key;
    QString value;
};
// A [name] section with the line of its header, which warnings about the whole unit point to.
struct Section {
    QString name;
    int number = 0;
    QList<Line> lines;
};

// Case-insensitive, so "yes", "True" and "1" all give true. On any other text *out is left alone
// and false is returned, so the caller's default stays.
bool parseBool(const QString &text, bool *out)
{
    const QString t = text.toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("1")) {
        *out = true;
        return true;
    }
    if (t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("0")) {
        *out = false;
        return true;
    }
    return false;
}

// Decimal only, within 0..max, and *out is untouched on failure. For example, "65536" with max
// 65535 is refused, and "-1" fails the lower bound.
bool parseNumber(const QString &text, int max, int *out)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0 || value > max)
        return false;
    *out = value;
    return true;
}

}  // namespace

// Separators are removed anywhere, not only between pairs, so "00:1A-2B3C4D5E" passes as twelve
// digits. Pair i is then read from offset 2*i, which gives mac[1] = 0x1A here. *out is written
// only when all six pairs parse.
bool parseMac(const QString &text, Mac *out)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(':'));
    digits.remove(QLatin1Char('-'));
    if (digits.size() != 12)
        return false;
    Mac mac{};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint value = digits.mid(2 * i, 2).toUInt(&ok, 16);
        if (!ok)
            return false;
        mac[size_t(i)] = quint8(value);
    }
    *out = mac;
    return true;
}

QByteArray nameBytes(const QString &text, bool *cut)
{
    // Stateless, so each piece below is encoded on its own and its byte count is exactly what it
    // adds to out.
    QStringEncoder gbk("GBK", QStringConverter::Flag::Stateless);
    QByteArray out;
    qsizetype i = 0;
    // Adds one character at a time, treating a surrogate pair as one, and stops before the first
    // character that would pass kNameBytes, so no character is split. With a limit of 16, nine
    // two-byte GBK characters give the first eight (16 bytes) and cut is set.
    for (; i < text.size();) {
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString piece = text.mid(i, length);
        // Without the GBK codec the name is stored as UTF-8, where one character may take up to
        // four bytes.
        const QByteArray bytes = gbk.isValid() ? QByteArray(gbk.encode(piece)) : piece.toUtf8();
        if (out.size() + bytes.size() > UnitParameters::kNameBytes)
            break;
        out += bytes;
        i += length;
    }
    // True when the loop stopped before the end of text.
    if (cut)
        *cut = i < text.size();
    return out;
}

UnitFile UnitFile::demo()
{
    // A Qt resource path (the ':' prefix), read through QFile like any other file.
    return fromFile(QStringLiteral(":/lumaro/unitsim/units.ini"));
}

UnitFile UnitFile::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        UnitFile f;
        f.m_error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return f;
    }
    // Checked before readAll, so an oversized file is refused without being loaded. The returned
    // UnitFile holds only the error, with no units or warnings.
    if (file.size() > kMaxFileBytes) {
        UnitFile f;
        f.m_error = QStringLiteral("%1: larger than %2 bytes").arg(path).arg(kMaxFileBytes);
        return f;
    }
    return fromText(file.readAll(), path);
}

UnitFile UnitFile::fromText(QByteArrayView text, const QString &origin)
{
    UnitFile f;
    // Prefix of every warning, which reads "where:line: message".
    const QString where = origin.isEmpty() ? QStringLiteral("units") : origin;
    auto warn = [&](int line, const QString &message) {
        f.m_warnings << QStringLiteral("%1:%2: %3").arg(where).arg(line).arg(message);
    };

    QList<Section> sections;
    // Splitting on LF alone leaves a CR at the end of CR LF lines; trimmed() below removes it.
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // A ';' anywhere ends the line, so no value, not even a NAME, can contain one.
        if (const qsizetype semicolon = line.indexOf(QLatin1Char(';')); semicolon >= 0)
            line.truncate(semicolon);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // "[]" is not a header: it falls through to the key test and is warned about as ignored.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() > 2) {
            sections.append(Section{line.mid(1, line.size() - 2).trimmed(), i + 1, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without '=', with an empty key such as "=x", or before any section is warned
        // about and dropped.
        if (equals <= 0 || sections.isEmpty()) {
            warn(i + 1, QStringLiteral("ignored: %1").arg(line));
            continue;
        }
        // The key is upper-cased so "mac" and "MAC" match. A repeated key is kept as another line,
        // and the last one read wins.
        sections.last().lines.append(Line{i + 1, line.left(equals).trimmed().toUpper(), line.mid(equals + 1).trimmed()});
    }

    QSet<QString> macs;
    QSet<Address> ips;
    for (const Section &section : std::as_const(sections)) {
        UnitParameters unit;
        unit.label = section.name;
        // Defaults that UnitParameters does not give itself; a missing or bad GATEWAY, MASK or
        // SOFTWAREIP leaves these in place.
        parseAddress(QStringLiteral("127.0.0.1"), &unit.softwareIp);
        parseAddress(QStringLiteral("127.0.0.1"), &unit.gateway);
        parseAddress(QStringLiteral("255.0.0.0"), &unit.mask);
        bool hasMac = false;
        bool hasIp = false;
        for (const Line &l : section.lines) {
            int number = 0;
            bool ok = true;
            if (l.key == QLatin1String("MAC")) {
                // hasMac follows the last MAC line, so a bad MAC after a good one leaves the unit
                // without a MAC and it is skipped.
                ok = hasMac = parseMac(l.value, &unit.mac);
            } else if (l.key == QLatin1String("IP")) {
                ok = hasIp = parseAddress(l.value, &unit.ip);
                // A valid non-loopback IP gets its own warning instead of "bad value", and hasIp
                // is cleared so the unit is skipped.
                if (ok && !isLoopback(unit.ip)) {
                    warn(l.number, QStringLiteral("IP %1 is not a loopback address (127.x.y.z); unit-sim serves only "
                                                  "loopback").arg(l.value));
                    hasIp = false;
                    continue;
                }
            } else if (l.key == QLatin1String("NAME")) {
                bool cut = false;
                unit.name = nameBytes(l.value, &cut);
                if (cut)
                    warn(l.number, QStringLiteral("NAME cut to %1 bytes").arg(UnitParameters::kNameBytes));
            } else if (l.key == QLatin1String("VERSION")) {
                ok = parseNumber(l.value, 255, &number);
                if (ok)
                    unit.version = quint8(number);
            } else if (l.key == QLatin1String("TYPE")) {
                // Hexadecimal with no fixed digit count: "80" gives 0x80, while "100" is over 0xFF
                // and refused.
                const uint value = l.value.toUInt(&ok, 16);
                ok = ok && value <= 0xFF && !l.value.isEmpty();
                if (ok)
                    unit.type = quint8(value);
            } else if (l.key == QLatin1String("PORT")) {
                ok = parseNumber(l.value, 65535, &number);
                if (ok)
                    unit.port = quint16(number);
            } else if (l.key == QLatin1String("MODBUSID")) {
                ok = parseNumber(l.value, 65535, &number);
                if (ok)
                    unit.modbusId = quint16(number);
            } else if (l.key == QLatin1String("GATEWAY")) {
                ok = parseAddress(l.value, &unit.gateway);
            } else if (l.key == QLatin1String("MASK")) {
                ok = parseAddress(l.value, &unit.mask);
            } else if (l.key == QLatin1String("SOFTWAREIP")) {
                ok = parseAddress(l.value, &unit.softwareIp);
            } else if (l.key == QLatin1String("SILENT")) {
                ok = parseBool(l.value, &unit.silent);
            } else {
                warn(l.number, QStringLiteral("unknown key %1").arg(l.key));
                continue;
            }
            // The parsers leave their field untouched on failure, so a bad value keeps the default
            // or an earlier good value.
            if (!ok)
                warn(l.number, QStringLiteral("bad value for %1: %2").arg(l.key, l.value));
        }
        if (!hasMac || !hasIp) {
            warn(section.number, QStringLiteral("unit [%1] skipped: it needs a MAC and a loopback IP").arg(section.name));
            continue;
        }
        // Compared as macString text, so "00:1a:..." and "001A..." are the same MAC. The first
        // section with a given MAC or IP keeps it, and any later one is skipped.
        const QString mac = macString(unit.mac);
        if (macs.contains(mac) || ips.contains(unit.ip)) {
            warn(section.number, QStringLiteral("unit [%1] skipped: its MAC or IP is taken by another unit").arg(section.name));
            continue;
        }
        macs.insert(mac);
        ips.insert(unit.ip);
        f.m_units.append(unit);
    }
    // The warnings are kept even when this makes the file invalid.
    if (f.m_units.isEmpty())
        f.m_error = QStringLiteral("%1: no unit to serve").arg(where);
    return f;
}

}  // namespace lumaro::unitsim
