#pragma once

#include "unitparameters.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace lumaro::unitsim {

// The units unit-sim serves, read from a units file: INI-like text, one section per unit (its
// name is only a label), KEY=VALUE lines, ';' comments, CR LF or LF line ends, UTF-8.
//
// Keys: MAC (twelve hexadecimal digits, ':' or '-' between pairs allowed; required), IP (a
// loopback address 127.x.y.z; required), NAME (at most 16 bytes in GBK), VERSION (0..255,
// default 1), TYPE (two hexadecimal digits, default 80), PORT (default 502), MODBUSID (default 1),
// GATEWAY (default 127.0.0.1), MASK (default 255.0.0.0), SOFTWAREIP (default 127.0.0.1), SILENT
// (TRUE/FALSE, default FALSE).
//
// Every unit's "network" is the loopback interface: an IP elsewhere would send the finder's
// upgrade datagrams out onto a real network, so such a unit is refused. A unit without a MAC or
// IP, or sharing one with a unit before it, is skipped with a warning; unknown keys and bad
// values are warned about and take their defaults. A file without any unit is an error.
class UnitFile
{
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    static UnitFile demo();
    static UnitFile fromFile(const QString &path);
    static UnitFile fromText(QByteArrayView text, const QString &origin = QString());

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QStringList warnings() const { return m_warnings; }
    const QList<UnitParameters> &units() const { return m_units; }

private:
    QList<UnitParameters> m_units;
    QString m_error;
    QStringList m_warnings;
};

// Text into the bytes a unit keeps for its name: GBK where the codec exists, at most
// UnitParameters::kNameBytes bytes, never half a character. `cut` tells whether text was lost.
QByteArray nameBytes(const QString &text, bool *cut = nullptr);
bool parseMac(const QString &text, Mac *out);

}  // namespace lumaro::unitsim
