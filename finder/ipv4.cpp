/*
 * Converts between the packed Ipv4 value and its dotted decimal text. dotted() shifts each octet
 * out from the top byte down, and parseDotted() shifts each parsed octet in at the bottom, so the
 * first octet ends up in the top byte.
 */
#include "ipv4.h"

namespace tessaro {

QString dotted(Ipv4 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

std::optional<Ipv4> parseDotted(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    Ipv4 address = 0;
    int parts = 0;
    qsizetype i = 0;
    while (parts < 4) {
        int value = 0;
        int digits = 0;
        while (i < trimmed.size() && trimmed[i] >= QLatin1Char('0') && trimmed[i] <= QLatin1Char('9')) {
            value = value * 10 + (trimmed[i].unicode() - '0');
            // Each octet allows at most three digits and a value of at most 255: "256" fails at
            // its third digit and "0001" at its fourth, while "001" is read as 1.
            if (++digits > 3 || value > 255)
                return std::nullopt;
            ++i;
        }
        if (digits == 0)
            return std::nullopt;
        address = (address << 8) | Ipv4(value);
        ++parts;
        if (parts < 4) {
            if (i >= trimmed.size() || trimmed[i] != QLatin1Char('.'))
                return std::nullopt;
            ++i;
        }
    }
    if (i != trimmed.size())
        return std::nullopt;
    return address;
}

}  // namespace tessaro
