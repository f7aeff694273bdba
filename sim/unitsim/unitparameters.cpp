/*
 * Converts addresses between Address and dotted text and tests them for loopback, and renders MACs
 * and GBK names as text for printing and comparison.
 */
#include "unitparameters.h"

#include <QStringDecoder>
#include <QStringList>

namespace lumaro::unitsim {

QString dottedText(Address address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

bool parseAddress(const QString &text, Address *out)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    Address address = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // Each part must be 1 to 3 characters starting with a digit, so "+1" or " 1" fail, while
        // "010" reads as 10.
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255 || !part.at(0).isDigit())
            return false;
        address = (address << 8) | Address(value);
    }
    *out = address;
    return true;
}

bool isLoopback(Address address)
{
    return (address >> 24) == 127;
}

QString macString(const Mac &mac)
{
    QString text;
    for (quint8 b : mac)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString nameText(const QByteArray &name)
{
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    return gbk.isValid() ? QString(gbk.decode(name)) : QString::fromLatin1(name);
}

}  // namespace lumaro::unitsim
