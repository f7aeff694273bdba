/*
 * Describes every gateway-sim option in one table, which addTo() turns into parser options.
 * readFrom() checks each parsed value and fills the fields in order, stopping at the first bad
 * value with a translated message. Option names and defaults stay untranslated. Descriptions and
 * value names are only marked with QT_TRANSLATE_NOOP here and are translated when the option is
 * built. Because the defaults come from the table, readFrom() can call value() for any valued
 * option whether or not the user gave it.
 */
#include "simoptions.h"

#include "protocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace lumaro::sim {

namespace {

// Name, description, value name (none for a switch) and default value.
struct OptionRow {
    const char *name;
    const char *description;
    // nullptr makes the option a switch that takes no value, as for verbose.
    const char *valueName;
    // nullptr leaves the value empty when the option is absent; readFrom() relies on that for
    // installation and link.
    const char *defaultValue;
};

// Rows are added in this order, and the parser's help text lists them in the same order.
const OptionRow kOptions[] = {
    {"installation", QT_TRANSLATE_NOOP("GatewaySim", "Installation file to serve (default: the demo installation)."),
     QT_TRANSLATE_NOOP("GatewaySim", "FILE"), nullptr},
    {"link", QT_TRANSLATE_NOOP("GatewaySim", "Make a symbolic link PATH to the device (removed at exit)."),
     QT_TRANSLATE_NOOP("GatewaySim", "PATH"), nullptr},
    {"baud",
     QT_TRANSLATE_NOOP("GatewaySim", "Baud rate of the line: 1200, 2400, 4800, 9600, 14400, 19200 or 38400 "
                                     "(default 9600)."),
     "N", "9600"},
    {"parity", QT_TRANSLATE_NOOP("GatewaySim", "Parity: N, O or E (default N)."), "N|O|E", "N"},
    {"stop-bits", QT_TRANSLATE_NOOP("GatewaySim", "Stop bits: 1 or 2 (default 2)."), "1|2", "2"},
    {"fast-bus",
     QT_TRANSLATE_NOOP("GatewaySim", "Run the DALI buses N times faster than real ones, 1..1000 (default 1: real "
                                     "time); a scan then takes 1/N of its minutes."),
     "N", "1"},
    {"clock-speed",
     QT_TRANSLATE_NOOP("GatewaySim", "Run the gateway clocks N times faster than real time, 1..3600 (default 1), "
                                     "so that timing tables and sequences can be watched in a demo: at 60 a "
                                     "minute of the timing table passes every second."),
     "N", "1"},
    {"silent", QT_TRANSLATE_NOOP("GatewaySim", "Gateway address 1..16 that does not answer (repeatable)."), "ADDR",
     nullptr},
    {"lose", QT_TRANSLATE_NOOP("GatewaySim", "Fraction 0..1 of answers lost."), "FRACTION", "0"},
    {"damage", QT_TRANSLATE_NOOP("GatewaySim", "Fraction 0..1 of answers with one damaged byte."), "FRACTION", "0"},
    {"delay", QT_TRANSLATE_NOOP("GatewaySim", "Extra delay of every answer in ms, 0..60000."), "MS", "0"},
    {"seed", QT_TRANSLATE_NOOP("GatewaySim", "Seed of the fault generator, 0..4294967295."), "N", "1"},
    {"verbose", QT_TRANSLATE_NOOP("GatewaySim", "Print every request and answer on standard error."), nullptr,
     nullptr},
};

// Uses the same GatewaySim context as the QT_TRANSLATE_NOOP marks, so the marked texts are found
// in the translations.
QString text(const char *source)
{
    return QCoreApplication::translate("GatewaySim", source);
}

// Examples: "0.25" gives 0.25 and true, while "1.5" and "abc" give false. out is written before
// the range check, so a refused value is left in it.
bool fraction(const QString &value, double *out)
{
    bool ok = false;
    *out = value.toDouble(&ok);
    // NaN fails both comparisons.
    return ok && *out >= 0.0 && *out <= 1.0;
}

}  // namespace

void SimOptions::addTo(QCommandLineParser &parser)
{
    for (const OptionRow &row : kOptions) {
        // Names are taken as Latin-1 because users type them as they are; only the help text is
        // translated.
        QCommandLineOption option(QString::fromLatin1(row.name), text(row.description));
        if (row.valueName)
            option.setValueName(text(row.valueName));
        // With a default set, value() returns it when the option is missing, so readFrom() needs
        // no fallback of its own.
        if (row.defaultValue)
            option.setDefaultValue(QString::fromLatin1(row.defaultValue));
        parser.addOption(option);
    }
}

QString SimOptions::readFrom(const QCommandLineParser &parser)
{
    auto value = [&](const char *name) { return parser.value(QString::fromLatin1(name)); };
    auto isSet = [&](const char *name) { return parser.isSet(QString::fromLatin1(name)); };

    // Positional arguments are refused, and the message names only the first of them.
    if (!parser.positionalArguments().isEmpty())
        return QCoreApplication::translate("GatewaySim", "unexpected argument %1").arg(parser.positionalArguments().first());

    bool ok = false;
    // ok is shared: each toInt or toUInt call sets it again before its own check reads it.
    timing.baud = value("baud").toInt(&ok);
    if (!ok || !LineTiming::isSupportedBaud(timing.baud))
        return QCoreApplication::translate("GatewaySim",
                                           "--baud must be 1200, 2400, 4800, 9600, 14400, 19200 or 38400");
    const QString parity = value("parity").toUpper();
    if (parity != QLatin1String("N") && parity != QLatin1String("O") && parity != QLatin1String("E"))
        return QCoreApplication::translate("GatewaySim", "--parity must be N, O or E");
    // After upper-casing and the check, the string is exactly N, O or E, so its first character is
    // the parity letter; a lower-case "e" is accepted too.
    timing.parity = parity.at(0).toLatin1();
    timing.stopBits = value("stop-bits").toInt(&ok);
    if (!ok || (timing.stopBits != 1 && timing.stopBits != 2))
        return QCoreApplication::translate("GatewaySim", "--stop-bits must be 1 or 2");

    timing.busSpeedup = value("fast-bus").toInt(&ok);
    if (!ok || timing.busSpeedup < 1 || timing.busSpeedup > LineTiming::kMaxBusSpeedup)
        return QCoreApplication::translate("GatewaySim", "--fast-bus needs a factor from 1 to %1")
            .arg(LineTiming::kMaxBusSpeedup);

    clockSpeed = value("clock-speed").toInt(&ok);
    if (!ok || clockSpeed < 1 || clockSpeed > kMaxClockSpeed)
        return QCoreApplication::translate("GatewaySim", "--clock-speed needs a factor from 1 to %1").arg(kMaxClockSpeed);

    // Faults start from their defaults, so a second readFrom() call does not keep silent addresses
    // from an earlier read.
    faults = Faults();
    // values() gives one entry for each --silent given, and every entry is checked against the
    // range 1..16.
    for (const QString &address : parser.values(QStringLiteral("silent"))) {
        const int a = address.toInt(&ok);
        if (!ok || a < 1 || a > protocol::kMaxGatewayAddress)
            return QCoreApplication::translate("GatewaySim", "--silent needs a gateway address 1..16");
        faults.silentGateways.insert(a);
    }
    if (!fraction(value("lose"), &faults.loseFraction))
        return QCoreApplication::translate("GatewaySim", "--lose needs a fraction 0..1");
    if (!fraction(value("damage"), &faults.damageFraction))
        return QCoreApplication::translate("GatewaySim", "--damage needs a fraction 0..1");
    faults.extraDelayMs = value("delay").toInt(&ok);
    if (!ok || faults.extraDelayMs < 0 || faults.extraDelayMs > LineTiming::kMaxExtraDelayMs)
        return QCoreApplication::translate("GatewaySim", "--delay needs a number of ms from 0 to %1")
            .arg(LineTiming::kMaxExtraDelayMs);
    // toUInt fails on a non-number, a negative value or anything above 4294967295, so any value it
    // accepts is in range.
    faults.seed = value("seed").toUInt(&ok);
    if (!ok)
        return QCoreApplication::translate("GatewaySim", "--seed needs a number from 0 to 4294967295");

    // isSet separates a missing option (empty path, the demo installation) from one given with an
    // empty value, which is refused.
    installationPath = isSet("installation") ? value("installation") : QString();
    if (isSet("installation") && installationPath.isEmpty())
        return QCoreApplication::translate("GatewaySim", "--installation needs a file name");
    linkPath = isSet("link") ? value("link") : QString();
    if (isSet("link") && linkPath.isEmpty())
        return QCoreApplication::translate("GatewaySim", "--link needs a path");
    verbose = isSet("verbose");
    return QString();
}

}  // namespace lumaro::sim
