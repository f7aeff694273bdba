/*
 * Declares unit-sim's command-line options from one table and reads their values back into
 * UnitSimOptions, checking each range. addTo must run on the parser before it processes the
 * arguments, and readFrom after. Every option with a default in the table therefore always has a
 * value to read.
 */
#include "unitsimoptions.h"

#include "unitfile.h"

#include <QCommandLineParser>
#include <QStringList>

namespace lumaro::unitsim {

namespace {

// One option: a null valueName makes it a flag, and a null defaultValue leaves it without a
// default.
struct OptionRow {
    const char *name;
    const char *description;
    const char *valueName;
    const char *defaultValue;
};

// The defaults here are what readFrom reads when an option is absent; the struct's own initial
// values hold only until readFrom runs.
const OptionRow kOptions[] = {
    {"units", "Units file to serve (default: the demo units).", "FILE", nullptr},
    {"address",
     "Loopback address whose port 1500 stands for the network's broadcast address: a discovery or set "
     "request sent there reaches every unit (default 127.0.0.1). Each unit also listens on port 1500 of its own "
     "IP, which must be a loopback address too.",
     "ADDRESS", "127.0.0.1"},
    {"silent", "MAC of a unit that is off line: it neither answers nor obeys (repeatable).", "MAC", nullptr},
    {"lose", "Fraction 0..1 of answers lost.", "FRACTION", "0"},
    {"damage",
     "Fraction 0..1 of answers damaged: an upgrade answer gets one byte changed, a discovery answer is cut short.",
     "FRACTION", "0"},
    {"delay", "Extra delay of every answer in ms, 0..60000.", "MS", "0"},
    {"seed", "Seed of the fault generator, 0..4294967295.", "N", "1"},
    {"restart-ms", "How long a unit is off line restarting after an upgrade's reset, in ms, 0..600000 (default 3000).",
     "MS", "3000"},
    {"verbose", "Print every datagram received and every block of an upgrade.", nullptr, nullptr},
};

// Accepts any number text from 0 to 1, such as "0.25", and refuses "1.5". *out is written even
// when the value is refused.
bool fraction(const QString &value, double *out)
{
    bool ok = false;
    *out = value.toDouble(&ok);
    // NaN fails both comparisons.
    return ok && *out >= 0.0 && *out <= 1.0;
}

}  // namespace

void UnitSimOptions::addTo(QCommandLineParser &parser)
{
    for (const OptionRow &row : kOptions) {
        QCommandLineOption option(QString::fromLatin1(row.name), QString::fromLatin1(row.description));
        if (row.valueName)
            option.setValueName(QString::fromLatin1(row.valueName));
        if (row.defaultValue)
            option.setDefaultValue(QString::fromLatin1(row.defaultValue));
        parser.addOption(option);
    }
}

QString UnitSimOptions::readFrom(const QCommandLineParser &parser)
{
    auto value = [&](const char *name) { return parser.value(QString::fromLatin1(name)); };
    auto isSet = [&](const char *name) { return parser.isSet(QString::fromLatin1(name)); };

    // Any positional argument is refused, and the message names the first one.
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());

    // Checks run in this order, and the first failure returns its message. Fields assigned before
    // it keep their new values.
    if (!parseAddress(value("address"), &scanAddress) || !isLoopback(scanAddress))
        return QStringLiteral("--address needs a loopback address 127.x.y.z");
    // Reset so that silent MACs from an earlier readFrom do not add up.
    faults = UnitFaults();
    for (const QString &text : parser.values(QStringLiteral("silent"))) {
        Mac mac{};
        if (!parseMac(text, &mac))
            return QStringLiteral("--silent needs a MAC of twelve hexadecimal digits");
        // Stored as macString, so "00-1a-2b-3c-4d-5e" and "001A2B3C4D5E" name the same unit when
        // the server compares them.
        faults.silentMacs.insert(macString(mac));
    }
    if (!fraction(value("lose"), &faults.loseFraction))
        return QStringLiteral("--lose needs a fraction 0..1");
    if (!fraction(value("damage"), &faults.damageFraction))
        return QStringLiteral("--damage needs a fraction 0..1");
    bool ok = false;
    faults.delayMs = value("delay").toInt(&ok);
    if (!ok || faults.delayMs < 0 || faults.delayMs > kMaxDelayMs)
        return QStringLiteral("--delay needs a number of ms from 0 to %1").arg(kMaxDelayMs);
    // toUInt fails above 4294967295, so ok alone bounds the seed.
    faults.seed = value("seed").toUInt(&ok);
    if (!ok)
        return QStringLiteral("--seed needs a number from 0 to 4294967295");
    restartMs = value("restart-ms").toInt(&ok);
    if (!ok || restartMs < 0 || restartMs > kMaxRestartMs)
        return QStringLiteral("--restart-ms needs a number of ms from 0 to %1").arg(kMaxRestartMs);
    unitsPath = isSet("units") ? value("units") : QString();
    // "--units=" is set but empty, which would otherwise be taken to mean the demo units.
    if (isSet("units") && unitsPath.isEmpty())
        return QStringLiteral("--units needs a file name");
    verbose = isSet("verbose");
    return QString();
}

}  // namespace lumaro::unitsim
