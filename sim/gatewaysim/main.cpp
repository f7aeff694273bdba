// gateway-sim: a simulated RS485 line of DALI gateways on a pseudo-terminal, so that Lumaro can
// be tried, tested or prepared without hardware.

#include "consolecommand.h"
#include "consolereader.h"
#include "devicelink.h"
#include "gatewayserver.h"
#include "installation.h"
#include "pseudoterminal.h"
#include "simline.h"
#include "simoptions.h"
#include "terminationsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace lumaro::sim;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "gateway-sim: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gateway-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMARO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("GatewaySim", "Simulates a line of DALI gateways and their gear on a "
                                                  "pseudo-terminal. The first line of the output is the device path.\n"
                                                  "The gateways take firmware upgrades for their model; an image that "
                                                  "begins with VER= and one to three digits (1..255) gives the gateway "
                                                  "that version, any other image counts its version up by one.\n"
                                                  "Commands on the standard input act on the line:\n")
        + ConsoleCommand::help());
    parser.addHelpOption();
    parser.addVersionOption();
    SimOptions options;
    SimOptions::addTo(parser);
    parser.process(app);
    if (const QString error = options.readFrom(parser); !error.isEmpty())
        return fail(error);

    const Installation installation = options.installationPath.isEmpty()
        ? Installation::demo()
        : Installation::fromFile(options.installationPath);
    if (!installation.isValid())
        return fail(installation.error());
    for (const QString &warning : installation.warnings())
        std::fprintf(stderr, "gateway-sim: %s\n", qPrintable(warning));

    SimLine line(installation);
    line.setFaults(options.faults);
    line.setBusSpeedup(options.timing.busSpeedup);
    line.setClockSpeed(options.clockSpeed);

    lumaro::TerminationSignals signals_;
    if (!signals_.install())
        return fail(signals_.errorString());
    QObject::connect(&signals_, &lumaro::TerminationSignals::terminationRequested, &app, [] { QCoreApplication::quit(); });

    PseudoTerminal terminal;
    if (!terminal.open())
        return fail(terminal.errorString());

    DeviceLink link;
    if (!options.linkPath.isEmpty()) {
        const QString error = link.make(options.linkPath, terminal.slavePath());
        if (!error.isEmpty())
            return fail(error);
    }

    {
        // The device path first, on a line of its own and at once: whoever started the simulator
        // waits for it, and may use the link as soon as it has it.
        QTextStream out(stdout);
        out << terminal.slavePath() << Qt::endl;
    }

    GatewayServer server(terminal, line, options.timing, options.verbose);
    server.start();

    // Commands on the standard input act on the line: a key press on a panel, for example.
    ConsoleReader console;
    QObject::connect(&console, &ConsoleReader::lineRead, &app, [&line](const QString &text) {
        const QString result = ConsoleCommand::run(line, text);
        if (result.isEmpty())
            return;
        std::FILE *to = result.startsWith(QLatin1String("error: ")) ? stderr : stdout;
        std::fprintf(to, "%s\n", qPrintable(result));
        std::fflush(to);
    });
    console.start();
    return app.exec();
}
