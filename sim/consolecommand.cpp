/*
 * Carries out one console line on the simulated line and returns a confirmation, the help text, an
 * "error: " message, or nothing. run() splits the line into words and dispatches on the first one.
 * press() checks every argument against the line's gateways and panels before pressing anything.
 */
#include "consolecommand.h"

#include "simline.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace lumaro::sim {

namespace {
QString tr(const char *text)
{
    // All texts are translated under the ConsoleCommand context.
    return QCoreApplication::translate("ConsoleCommand", text);
}

QString error(const QString &message)
{
    return QStringLiteral("error: ") + message;
}

// A number within low..high, with an optional prefix letter (M2 for gateway 2).
int number(QString text, int low, int high, QChar prefix = {})
{
    // The prefix is matched case-insensitively, so M2 and m2 both give 2; when no prefix is given,
    // "M2" fails to parse.
    if (!prefix.isNull() && text.startsWith(prefix, Qt::CaseInsensitive))
        text.remove(0, 1);
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    // -1 marks any failure, and it can never be a valid value because every caller's low bound is
    // 0 or more.
    return ok && v >= low && v <= high ? v : -1;
}

QString press(SimLine &line, const QStringList &args)
{
    // Three or four words, where a fourth is allowed only when it is "long" in any case.
    if (args.size() < 3 || args.size() > 4 || (args.size() == 4 && args[3].compare(QLatin1String("long"), Qt::CaseInsensitive) != 0))
        return error(tr("usage: press GATEWAY ADDRESS KEY [long]"));
    const int gatewayAddress = number(args[0], 1, 16, QLatin1Char('M'));
    const int shortAddress = number(args[1], 0, 63);
    const int key = number(args[2], 1, 16);
    const bool longPress = args.size() == 4;
    // The range check comes after all three numbers are parsed, so one message covers any bad one.
    if (gatewayAddress < 0 || shortAddress < 0 || key < 0)
        return error(tr("gateway 1..16, address 0..63, key 1..16 expected"));
    SimGateway *gateway = line.gateway(gatewayAddress);
    if (!gateway)
        return error(tr("there is no gateway M%1 on the line").arg(gatewayAddress));
    SimInputDevice *panel = gateway->bus().findInputDevice(shortAddress);
    // A sensor at that address counts as no panel.
    if (!panel || panel->isSensor())
        return error(tr("there is no key panel at M%1 address %2").arg(gatewayAddress).arg(shortAddress));
    if (key > panel->keyCount())
        return error(tr("the panel at M%1 address %2 has %3 keys").arg(gatewayAddress).arg(shortAddress).arg(panel->keyCount()));
    // Keys are numbered from 1 on the console and from 0 on the bus: "press M2 5 3 long" holds key
    // index 2 of the panel at address 5 on gateway 2.
    gateway->bus().pressKey(shortAddress, key - 1, longPress);
    return (longPress ? tr("M%1 address %2: key %3 held") : tr("M%1 address %2: key %3 pressed"))
        .arg(gatewayAddress)
        .arg(shortAddress)
        .arg(key);
}
}  // namespace

QString ConsoleCommand::help()
{
    return tr("commands:\n"
              "  press GATEWAY ADDRESS KEY [long]  press a key of a key panel (long: hold it for a second)\n"
              "  help                              this list");
}

QString ConsoleCommand::run(SimLine &line, const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty result means there is nothing to print.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return {};
    // The line is non-empty after trimming, so takeFirst always finds a word; only the command is
    // lowercased, and the arguments keep their case.
    QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
    const QString command = words.takeFirst().toLower();
    if (command == QLatin1String("press"))
        return press(line, words);
    if (command == QLatin1String("help"))
        return help();
    return error(tr("unknown command %1 (try help)").arg(command));
}

}  // namespace lumaro::sim
