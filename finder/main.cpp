// Tessaro: finds the DALI gateways' Ethernet interface units on the local network, changes their
// network parameters and upgrades their firmware.

#include "cfinderdlg.h"
#include "finderchannel.h"
#include "finderfiles.h"
#include "finderserver.h"
#include "boxprompter.h"
#include "monotonicclock.h"
#include "prescanscript.h"
#include "tessarotexts.h"
#include "udpdatagramport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

using namespace tessaro;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    // The version option prints versionText() with its first character dropped.
    QApplication::setApplicationVersion(CFinderDlg::versionText().mid(1));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds the gateways' Ethernet interface units on the network, sets their network parameters "
                       "and upgrades their firmware. Reads softset.ini and DeviceType.ini from the current folder."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption broadcastOption(
        QStringLiteral("broadcast"),
        QStringLiteral("Sends what goes to every unit (255.255.255.255) to ADDRESS instead, for example a loopback "
                       "address served by unit-sim. Default: the environment variable TESSARO_BROADCAST, else "
                       "255.255.255.255."),
        QStringLiteral("ADDRESS"));
    parser.addOption(broadcastOption);
    parser.process(app);

    // The command-line option wins over the environment variable, and an empty result from both
    // keeps the limited broadcast address.
    const QString broadcastText = parser.isSet(broadcastOption) ? parser.value(broadcastOption)
                                                                : qEnvironmentVariable("TESSARO_BROADCAST");
    Ipv4 broadcast = kLimitedBroadcast;
    if (!broadcastText.isEmpty()) {
        const std::optional<Ipv4> address = parseDotted(broadcastText);
        // A text that is not four dotted octets ends the program with exit code 2 before any
        // window opens.
        if (!address) {
            std::fprintf(stderr, "tessaro: --broadcast needs an IPv4 address such as 127.0.0.1, not %s\n",
                         qPrintable(broadcastText));
            return 2;
        }
        broadcast = *address;
    }

    // The settings files are read from the current folder, and the language choice among them is
    // applied before any text is translated.
    const FinderFiles files(QDir::currentPath());
    // The language is chosen once, before the first text.
    TessaroTexts chinese;
    if (files.chinese())
        chinese.install();

    BoxPrompter prompter;
    UdpDatagramPort port;
    port.setBroadcastAddress(broadcast);
    // A failed bind does not stop the program; it is reported only once the main window is shown.
    const bool open = port.open();
    // The script is looked for beside the program's binary but runs in the settings folder.
    PrescanScript prescan(QCoreApplication::applicationDirPath(), files.folder());
    SteadyClock clock;

    // The window holds references to the port, prompter, prescan runner, files and clock, so these
    // are declared first and outlive it until app.exec() returns.
    CFinderDlg window(CFinderDlg::Context{port, prompter, prescan, files, clock});
    FinderServer server(channel::serverName());
    // When the name is taken the program still runs, just without the channel that lets Lumaro
    // raise or close this window.
    if (!server.listen())
        std::fprintf(stderr, "tessaro: %s is in use; Lumaro cannot bring this window forward\n",
                     qPrintable(channel::serverName()));
    QObject::connect(&server, &FinderServer::raiseRequested, &window, [&window] {
        // showNormal() comes first so that a minimised window is restored before it is raised and
        // given focus.
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&server, &FinderServer::closeRequested, &window, [&window] {
        // A window of the upgrade or the setting is closed with it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible())
                w->close();
        window.close();
    });

    window.show();
    if (!open)
        prompter.warn(QCoreApplication::translate(
            "Tessaro", "Network port parameter error or disconnect, please check and re-open the software."));
    return app.exec();
}
