// The upgrade of a gateway with a 256 KiB image (8192 blocks) over gateway-sim on a
// pseudo-terminal at 9600 baud 8N1. Measures the wall time from the "Update" button to the
// gateway's accepting answer to the reset (the gateway's ten-second self-check that follows is
// a fixed wait of the window, not line work, and is not measured) and compares it with the line
// floor of the same exchanges:
// - the bytes of every request and answer at the line speed (10 bits a byte),
// - the simulator's turnaround, as gateway-sim is configured (LineTiming: its processing time and
//   its line times rounded up to whole milliseconds; upgrade requests put no frame on a DALI bus),
// - the link's silence gap: three ticks of 10 ms after each answer, before the link takes it as
//   complete,
// - the pause of 10 ms the window keeps between two blocks.
// Target: at most 1.10 times the floor, measured in one run.
//
// Lumaro's side is the program's own code: the upgrade window (CUpdataDlg, offscreen) with its
// logic and its tick driver, the real GatewayLink and SerialTransport, the link ticked by a
// TickDriver wired as the main window wires it. The exchanges and their answers come from
// gateway-sim's trace and are checked against a replay on an in-process copy of the line, which
// must end with the new image in the gateway's flash and its new version.
//
// Build in Release without sanitizers; run `bench_upgrade [--size BYTES]` (default 262144, a
// multiple of 32; a smaller image makes a quicker run).

#include "clock.h"
#include "cupdatadlg.h"
#include "devicecontext.h"
#include "gatewaylink.h"
#include "installation.h"
#include "linetiming.h"
#include "logsink.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "serialtransport.h"
#include "simgateway.h"
#include "simline.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "tickdriver.h"
#include "upgradefile.h"

#include "benchline.h"
#include "benchsupport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

using namespace lumaro;

namespace {

using bench::stop;
using bench::writeAll;

bool waitFor(const std::function<bool()> &done, int limitMs)
{
    return bench::waitFor(done, limitMs, 5);
}

constexpr int kDefaultImageBytes = 256 * 1024;
constexpr uint8_t kModel = 0x80;
constexpr int kNewVersion = 42;
constexpr int kBaud = 9600;
constexpr int kStartLimitMs = 60000;
constexpr double kTarget = 1.10;
constexpr int kSilenceGapMs = GatewayLink::kSilentTicks * GatewayLink::kTickMs;

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

const char *const kInstallation = "; One ARVO-LN-A at version 16.\r\n[M1]\r\nMODEL=80\r\nVER=16\r\n";
const char *const kProject = "[B0]\r\nCOM=0\r\nBAUDRATE=3\r\nPARITY=0\r\nSTOPBIT=0\r\n"
                             "[M1]\r\nNAME=Hall\r\nMODEL=80\r\nVER=16\r\nSTATUS=0\r\n";

// An image that carries its version, then bytes that differ from block to block.
QByteArray image(int size)
{
    QByteArray b = "VER=" + QByteArray::number(kNewVersion) + "\r\n";
    for (int i = int(b.size()); i < size; ++i)
        b.append(char((i * 131 + i / 251) & 0xFF));
    return b;
}

int run(int imageBytes)
{
    auto failed = [](const QString &message) {
        out() << "bench_upgrade: " << message << Qt::endl;
        return 2;
    };

    QTemporaryDir dir;
    if (!dir.isValid())
        return failed(QStringLiteral("no temporary folder"));
    const QDir folder(dir.path());
    const QString installationPath = folder.filePath(QStringLiteral("installation.ini"));
    const QString filePath = folder.filePath(QStringLiteral("firmware.upda"));
    const QByteArray plain = image(imageBytes);
    if (!writeAll(installationPath, kInstallation) || !writeAll(folder.filePath(QStringLiteral("db.ctt")), kProject)
        || !writeAll(filePath, UpgradeFile::make(kModel, plain)))
        return failed(QStringLiteral("cannot write the installation, the project or the upgrade file"));

    sim::LineTiming timing;
    timing.baud = kBaud;
    timing.parity = 'N';
    timing.stopBits = 1;

    QProcess gatewaySim;
    QByteArray trace;
    QObject::connect(&gatewaySim, &QProcess::readyReadStandardError, [&] { trace += gatewaySim.readAllStandardError(); });
    gatewaySim.start(QStringLiteral(GATEWAY_SIM_PATH),
                     {QStringLiteral("--installation"), installationPath, QStringLiteral("--baud"), QString::number(kBaud),
                      QStringLiteral("--parity"), QStringLiteral("N"), QStringLiteral("--stop-bits"), QStringLiteral("1"),
                      QStringLiteral("--verbose")});
    if (!gatewaySim.waitForStarted(kStartLimitMs) || !waitFor([&] { return gatewaySim.canReadLine(); }, kStartLimitMs))
        return failed(QStringLiteral("gateway-sim did not start"));
    const QString device = QString::fromLocal8Bit(gatewaySim.readLine().trimmed());

    bench::CountingLog log;
    bench::YesPrompter prompter;
    SystemClock clock;
    SoftwareSettings settings;
    ProjectStore store(dir.path());
    store.load();
    ProjectData data;
    data.rebuild(store);
    SerialTransport transport;
    transport.setPortName(device);
    LineSettings line;
    line.baudRate = kBaud;
    line.parity = QSerialPort::NoParity;
    line.stopBits = QSerialPort::OneStop;
    transport.setLineSettings(line);
    GatewayLink link(log, prompter);
    link.setTransport(&transport);
    StatusPoll poll(link, data, log, settings);
    DeviceContext context{link, store, data, log, prompter, settings, poll, clock};

    TickDriver linkTimer(GatewayLink::kTickMs,
                         {[&link] { link.tick(); }, [&link] { return link.quietTicks(); },
                          [&link](int ticks) { link.skipQuietTicks(ticks); }});
    QObject::connect(&link, &GatewayLink::scheduleChanging, &linkTimer, &TickDriver::wake);
    QObject::connect(&link, &GatewayLink::closed, &linkTimer, &TickDriver::stop);
    QObject::connect(&link, &GatewayLink::tickingNeeded, &linkTimer, [&](bool needed) {
        if (needed && link.isOpen()) {
            if (!linkTimer.isActive())
                linkTimer.start(true);
        } else if (!needed) {
            linkTimer.stop();
        }
    });
    if (!link.open()) {
        stop(gatewaySim);
        return failed(QStringLiteral("cannot open %1: %2").arg(device, transport.errorString()));
    }

    CUpdataDlg window(context);
    window.show();
    FirmwareUpgrade &logic = window.logic();
    logic.setFile(filePath);
    auto *update = window.findChild<QPushButton *>(QStringLiteral("updateButton"));

    const int blocks = imageBytes / UpgradeFile::kBlockBytes;
    const int expected = 1 + blocks + 2;   // start, the blocks, check, reset
    // Line time of the whole run and a generous margin for a loaded machine.
    const int runLimitMs = 60000 + blocks * 400;
    const qsizetype traceBefore = trace.size();
    QElapsedTimer wall;
    qint64 resetAnsweredMs = -1;
    QObject::connect(&logic, &FirmwareUpgrade::changed, &logic, [&] {
        if (resetAnsweredMs < 0 && logic.step() == FirmwareUpgrade::Step::SelfCheck)
            resetAnsweredMs = wall.elapsed();
    });
    wall.start();
    update->click();
    const bool transferred = waitFor([&] { return resetAnsweredMs >= 0 || !logic.isRunning(); }, runLimitMs);
    // The self-check wait, then the result.
    const bool done = waitFor([&] { return !logic.isRunning(); }, 60000);
    waitFor([&] { return bench::exchangesOf(trace.mid(traceBefore)).size() >= expected; }, 5000);
    const QList<bench::Exchange> exchanges = bench::exchangesOf(trace.mid(traceBefore));
    link.close();
    stop(gatewaySim);

    if (!transferred || resetAnsweredMs < 0)
        return failed(QStringLiteral("the transfer did not reach the reset within %1 s (%2)")
                          .arg(runLimitMs / 1000).arg(logic.statusText()));
    if (!done || logic.result() != FirmwareUpgrade::Result::Complete)
        return failed(QStringLiteral("the upgrade did not complete: %1").arg(prompter.messages.join(QStringLiteral(" / "))));
    if (exchanges.size() != expected || logic.requestsSent() != expected)
        return failed(QStringLiteral("%1 exchanges on the line, %2 requests sent, not %3")
                          .arg(exchanges.size()).arg(logic.requestsSent()).arg(expected));
    if (log.failures > 0)
        return failed(QStringLiteral("%1 failures or time-outs logged").arg(log.failures));

    // The same requests on an in-process copy of the line: the same answers, and the gateway
    // restarts into the new image.
    sim::SimLine copy(sim::Installation::fromText(kInstallation));
    double bytesMs = 0;
    qint64 byteCount = 0;
    qint64 turnaroundMs = 0;
    double roundingMs = 0;
    for (const bench::Exchange &e : exchanges) {
        const sim::SimLine::Exchange replay = copy.exchange(e.request);
        if (replay.answer != e.answer || e.answer.isEmpty())
            return failed(QStringLiteral("the copy of the line answers %1 with %2, gateway-sim with %3")
                              .arg(QString::fromLatin1(e.request.toHex(' ')), QString::fromLatin1(replay.answer.toHex(' ')),
                                   QString::fromLatin1(e.answer.toHex(' '))));
        const double exact = bench::lineMs(e.request.size() + e.answer.size(), kBaud);
        bytesMs += exact;
        byteCount += e.request.size() + e.answer.size();
        turnaroundMs += timing.answerDelayMs(int(e.request.size()), int(e.answer.size()), replay.busFrames, 0);
        roundingMs += timing.bytesMs(int(e.request.size())) + timing.bytesMs(int(e.answer.size())) - exact;
    }
    copy.advance(sim::SimUpgrade::kRestartMs);
    if (copy.gateway(1)->version() != kNewVersion)
        return failed(QStringLiteral("the gateway runs version %1, not %2").arg(copy.gateway(1)->version()).arg(kNewVersion));

    const int n = int(exchanges.size());
    const double turnaround = double(turnaroundMs) - bytesMs;
    const double gaps = double(n) * kSilenceGapMs;
    const double pauses = double(blocks - 1) * FirmwareUpgrade::kBlockPauseMs;
    const double floor = bytesMs + turnaround + gaps + pauses;
    const double ratio = double(resetAnsweredMs) / floor;
    const bool pass = ratio <= kTarget;
    out() << "== Upgrade of a " << imageBytes / 1024.0 << " KiB image (" << blocks << " blocks) over gateway-sim at "
          << kBaud << " baud 8N1\n"
          << "exchanges:                             " << n << " (start, " << blocks << " blocks, check, reset)\n"
          << "  bytes on the line:                   " << byteCount << " bytes = " << QString::number(bytesMs, 'f', 1) << " ms\n"
          << "  simulator turnaround:                " << QString::number(turnaround, 'f', 1) << " ms ("
          << sim::LineTiming::kGatewayProcessingMs << " ms each, " << QString::number(roundingMs, 'f', 1)
          << " ms of line times rounded up to whole ms)\n"
          << "  link silence gap:                    " << QString::number(gaps, 'f', 0) << " ms (" << n << " x "
          << kSilenceGapMs << " ms)\n"
          << "  pause between blocks:                " << QString::number(pauses, 'f', 0) << " ms (" << blocks - 1
          << " x " << FirmwareUpgrade::kBlockPauseMs << " ms)\n"
          << "line floor:                            " << QString::number(floor, 'f', 1) << " ms ("
          << QString::number(floor / n, 'f', 2) << " ms each)\n"
          << "measured, button to the reset answer:  " << resetAnsweredMs << " ms ("
          << QString::number(double(resetAnsweredMs) / n, 'f', 2) << " ms per exchange)\n"
          << "ratio:                                 " << QString::number(ratio, 'f', 3) << "\n"
          << (pass ? "PASS" : "FAIL") << ": target " << QString::number(kTarget, 'f', 2) << " times the floor" << Qt::endl;
    return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The upgrade of a gateway over gateway-sim against its line floor."));
    parser.addHelpOption();
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Image size in bytes, a multiple of 32 (default 262144)."),
                                  QStringLiteral("BYTES"), QString::number(kDefaultImageBytes));
    parser.addOption(size);
    parser.process(app);
    bool ok = false;
    const int bytes = parser.value(size).toInt(&ok);
    if (!ok || bytes < UpgradeFile::kBlockBytes || bytes % UpgradeFile::kBlockBytes != 0 || bytes > sim::SimUpgrade::kMaxImageBytes) {
        out() << "bench_upgrade: --size needs a multiple of 32 from 32 to " << sim::SimUpgrade::kMaxImageBytes << Qt::endl;
        return 2;
    }
    return run(bytes);
}
