// "Send To" of a full timing table: 16 gateways, 64 entries each, then each gateway's clock and
// timing on (16 x 66 = 1056 requests), over gateway-sim on a pseudo-terminal at 9600 baud 8N1.
// Measures the wall time from the button to the end of the run and compares it with the line
// floor of the same exchanges:
// - the bytes of every request and answer at the line speed (10 bits a byte),
// - the simulator's turnaround, as gateway-sim is configured (LineTiming: its processing time and
//   its line times rounded up to whole milliseconds; these writes put no frame on a DALI bus),
// - the link's silence gap: three ticks of 10 ms after each answer, before the link takes it as
//   complete.
// Target: at most 1.15 times the floor; PASS needs the target less a third of its margin (1.10).
//
// Lumaro's side is the program's own code: the transfer window (CTimeSendTo, offscreen) with its
// logic and its tick driver, the real GatewayLink and SerialTransport, the link ticked by a
// TickDriver wired as the main window wires it. The exchanges and their answers come from
// gateway-sim's trace and are checked against a replay on an in-process copy of the line.
//
// Build in Release without sanitizers; run `bench_timetransfer`.

#include "clock.h"
#include "ctimesendto.h"
#include "devicecontext.h"
#include "frame.h"
#include "gatewaylink.h"
#include "installation.h"
#include "linetiming.h"
#include "logsink.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "protocol.h"
#include "serialtransport.h"
#include "simgateway.h"
#include "simline.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "tickdriver.h"
#include "timingcodes.h"

#include "benchline.h"
#include "benchsupport.h"

#include <QApplication>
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

constexpr int kGateways = 16;
constexpr int kEntries = 64;
constexpr int kRequestsPerGateway = kEntries + 2;   // the entries, the clock, timing on
constexpr int kBaud = 9600;
constexpr int kStartLimitMs = 60000;
constexpr int kRunLimitMs = 10 * 60 * 1000;
constexpr double kTarget = 1.15;
constexpr double kHeadroomTarget = 1.0 + (kTarget - 1.0) * 2.0 / 3.0;
constexpr int kSilenceGapMs = GatewayLink::kSilentTicks * GatewayLink::kTickMs;

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QByteArray installation()
{
    QByteArray text = "; Sixteen gateways with one gear each.\r\n";
    for (int g = 1; g <= kGateways; ++g)
        text += "[M" + QByteArray::number(g) + "]\r\nMODEL=80\r\nVER=16\r\n[M" + QByteArray::number(g) + "A0]\r\nLEVEL=0\r\n";
    return text;
}

QByteArray project()
{
    QByteArray text = "[B0]\r\nCOM=0\r\nBAUDRATE=3\r\nPARITY=0\r\nSTOPBIT=0\r\n";
    for (int g = 1; g <= kGateways; ++g)
        text += "[M" + QByteArray::number(g) + "]\r\nNAME=Floor " + QByteArray::number(g)
                + "\r\nMODEL=80\r\nVER=16\r\nSTATUS=0\r\n[M" + QByteArray::number(g) + "A0]\r\nNAME=Lamp\r\n";
    return text;
}

// 64 entries for every gateway: each minute of a day's first hour, all weekdays.
QList<TimingEntry> table()
{
    QList<TimingEntry> list;
    for (int g = 1; g <= kGateways; ++g) {
        for (int i = 0; i < kEntries; ++i) {
            TimingEntry e;
            e.td = TimingCodes::clockTime(i / 60, i % 60);
            e.gd = g;
            e.sd = 0;
            e.cd = i % (TimingCodes::kLastPercent + 1);
            e.wd = TimingCodes::kAllWeekdays;
            list.append(e);
        }
    }
    return list;
}

int run()
{
    auto failed = [](const QString &message) {
        out() << "bench_timetransfer: " << message << Qt::endl;
        return 2;
    };

    QTemporaryDir dir;
    if (!dir.isValid())
        return failed(QStringLiteral("no temporary folder"));
    const QDir folder(dir.path());
    const QString installationPath = folder.filePath(QStringLiteral("installation.ini"));
    if (!writeAll(installationPath, installation()) || !writeAll(folder.filePath(QStringLiteral("db.ctt")), project()))
        return failed(QStringLiteral("cannot write the installation or the project"));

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

    CTimeSendTo window(context, QStringLiteral("T0"), table());
    window.show();
    TimeSendTo &logic = window.logic();
    if (logic.rows().size() != kGateways)
        return failed(QStringLiteral("%1 target gateways, not %2").arg(logic.rows().size()).arg(kGateways));
    auto *sendTo = window.findChild<QPushButton *>(QStringLiteral("sendToButton"));

    const qsizetype traceBefore = trace.size();
    QElapsedTimer wall;
    wall.start();
    sendTo->click();
    const bool done = waitFor([&] { return !logic.isRunning(); }, kRunLimitMs);
    const qint64 wallMs = wall.elapsed();
    const int expected = kGateways * kRequestsPerGateway;
    waitFor([&] { return bench::exchangesOf(trace.mid(traceBefore)).size() >= expected; }, 5000);
    const QList<bench::Exchange> exchanges = bench::exchangesOf(trace.mid(traceBefore));
    link.close();
    stop(gatewaySim);

    if (!done)
        return failed(QStringLiteral("the transfer did not end within %1 s").arg(kRunLimitMs / 1000));
    if (exchanges.size() != expected || logic.requestsSent() != expected)
        return failed(QStringLiteral("%1 exchanges on the line, %2 requests sent, not %3")
                          .arg(exchanges.size()).arg(logic.requestsSent()).arg(expected));
    if (log.failures > 0 || !prompter.messages.isEmpty())
        return failed(QStringLiteral("%1 failures or time-outs logged, %2 messages").arg(log.failures).arg(prompter.messages.size()));

    // The same requests on an in-process copy of the line: the same answers, and what the
    // gateways hold afterwards.
    sim::SimLine copy(sim::Installation::fromText(installation()));
    double bytesMs = 0;
    qint64 byteCount = 0;
    qint64 turnaroundMs = 0;
    double roundingMs = 0;
    int busFrames = 0;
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
        busFrames += replay.busFrames;
    }
    for (int g = 1; g <= kGateways; ++g)
        if (copy.gateway(g)->timing().entry(0, kEntries - 1).isCleared() || (copy.gateway(g)->timing().state() & 1) == 0)
            return failed(QStringLiteral("gateway %1 does not hold the whole table with timing on").arg(g));

    const double turnaround = double(turnaroundMs) - bytesMs;
    const double gaps = double(exchanges.size()) * kSilenceGapMs;
    const double floor = bytesMs + turnaround + gaps;
    const double ratio = double(wallMs) / floor;
    const bool pass = ratio <= kHeadroomTarget;
    const int n = int(exchanges.size());
    out() << "== Send To of a full timing table: " << kGateways << " gateways x " << kEntries
          << " entries, then clock and timing on, gateway-sim at " << kBaud << " baud 8N1\n"
          << "exchanges:                             " << n << " (" << kGateways << " x " << kRequestsPerGateway << ")\n"
          << "  bytes on the line:                   " << byteCount << " bytes = " << QString::number(bytesMs, 'f', 1) << " ms\n"
          << "  simulator turnaround:                " << QString::number(turnaround, 'f', 1) << " ms ("
          << sim::LineTiming::kGatewayProcessingMs << " ms each, " << busFrames << " DALI frames, "
          << QString::number(roundingMs, 'f', 1) << " ms of line times rounded up to whole ms)\n"
          << "  link silence gap:                    " << QString::number(gaps, 'f', 0) << " ms (" << n << " x "
          << kSilenceGapMs << " ms)\n"
          << "line floor:                            " << QString::number(floor, 'f', 1) << " ms ("
          << QString::number(floor / n, 'f', 2) << " ms each)\n"
          << "measured, button to the end of the run: " << wallMs << " ms ("
          << QString::number(double(wallMs) / n, 'f', 2) << " ms per exchange)\n"
          << "ratio:                                 " << QString::number(ratio, 'f', 3) << "\n"
          << (pass ? "PASS" : "FAIL") << ": target " << QString::number(kTarget, 'f', 2)
          << " times the floor, with a third of headroom " << QString::number(kHeadroomTarget, 'f', 2) << Qt::endl;
    return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return run();
}
