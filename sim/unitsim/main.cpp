// unit-sim: simulated Ethernet interface units of DALI gateways on UDP port 1500 of loopback
// addresses, so that Tessaro can be tried, tested and demonstrated without hardware and without
// sending anything onto a network.

#include "unitfile.h"
#include "unitserver.h"
#include "unitsimoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

using namespace lumaro::unitsim;

namespace {

// Flushes after each line so that a process reading the output through a pipe sees each line, the
// closing ready line included, as soon as it is printed.
void print(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Prints the message with the program's prefix on stderr and returns 1, which main returns as the
// exit status.
int fail(const QString &message)
{
    std::fprintf(stderr, "unit-sim: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("unit-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMARO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates the Ethernet interface units of DALI gateways on loopback, for Tessaro: they answer its scan, "
        "take new network parameters and accept a firmware upgrade, after which they restart with the version one "
        "higher. Point Tessaro at the scan address with `tessaro --broadcast ADDRESS`. The output says what is "
        "served and what happens; its last start-up line is \"unit-sim: ready\"."));
    parser.addHelpOption();
    parser.addVersionOption();
    UnitSimOptions options;
    // addTo registers the options before process() parses the command line; readFrom then fills
    // this object from the parser and returns an error text, which is empty on success.
    UnitSimOptions::addTo(parser);
    parser.process(app);
    if (const QString error = options.readFrom(parser); !error.isEmpty())
        return fail(error);

    // Without a units path, the built-in demo units are served.
    const UnitFile file = options.unitsPath.isEmpty() ? UnitFile::demo() : UnitFile::fromFile(options.unitsPath);
    // Warnings are printed even when the file turns out to be invalid, and they come before its
    // error.
    for (const QString &warning : file.warnings())
        std::fprintf(stderr, "unit-sim: %s\n", qPrintable(warning));
    if (!file.isValid())
        return fail(file.error());

    // The server reports its events through print, so they reach stdout together with the start-up
    // lines.
    UnitServer server(file.units(), options, print);
    if (const QString error = server.start(); !error.isEmpty())
        return fail(error);
    print(QStringLiteral("unit-sim: %1 unit(s); scan address %2:%3 (tessaro --broadcast %2)")
              .arg(server.unitCount())
              .arg(QHostAddress(options.scanAddress).toString())
              .arg(UnitServer::kUnitPort));
    for (int i = 0; i < server.unitCount(); ++i)
        print(QStringLiteral("  ") + server.describe(i));
    print(QStringLiteral("unit-sim: ready"));
    // All serving runs in the Qt event loop, and its exit code becomes the program's.
    return app.exec();
}
