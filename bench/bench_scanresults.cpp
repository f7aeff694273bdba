// "Read the last scan results" of a full bus: the scan window of one gateway with 64 gear reads
// the gateway's list (prepare, count, 64 next results), queries every row (device type and
// random address: 128 queries) and checks them, over gateway-sim on a pseudo-terminal at 9600
// baud 8N1. Measures the wall time from the first request to the end of the check and compares
// it with the line floor of the same exchanges:
// - the bytes of every request and answer at the line speed (10 bits a byte),
// - the simulator's turnaround, as gateway-sim is configured (LineTiming: its processing time,
//   the DALI frames a request puts on the bus at the --fast-bus factor, and its line times
//   rounded up to whole milliseconds),
// - the link's silence gap: three ticks of 10 ms after each answer, before the link takes it as
//   complete,
// - and the pauses the scan window must keep between its steps (10 ms before the count, 50 ms
//   before the first result, 200 ms after the last row), shown apart.
// Target: at most 1.15 times the floor; PASS needs the target less a third of its margin (1.10).
//
// Lumaro's side is the program's own code: the scan window (CScanSlave, offscreen) with its
// logic, the real GatewayLink and SerialTransport, the link ticked by a TickDriver wired as the
// main window wires it. The gateway holds its 64 results after an Expand scan of 64 unaddressed
// gear (with the faster bus; not timed), made through the same window.
//
// The exchanges and their answers come from gateway-sim's trace; the DALI frames of each request
// from replaying it on an in-process copy of the line that has made the same scan.
//
// Build in Release without sanitizers; run `bench_scanresults [FAST_BUS_FACTOR]` (default 100).

#include "clock.h"
#include "cscanslave.h"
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
#include "simline.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "tickdriver.h"

#include "benchline.h"
#include "benchsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <functional>

using namespace lumaro;

namespace {

using bench::stop;
using bench::writeAll;

// Looks every 5 ms: the run is timed to the millisecond.
bool waitFor(const std::function<bool()> &done, int limitMs)
{
    return bench::waitFor(done, limitMs, 5);
}

constexpr int kGateway = 1;
constexpr int kGear = 64;
constexpr int kBaud = 9600;
constexpr int kDefaultBusSpeedup = 100;
constexpr int kStartLimitMs = 60000;
constexpr int kScanLimitMs = 10 * 60 * 1000;
constexpr int kReadLimitMs = 120000;
constexpr double kTarget = 1.15;
constexpr double kHeadroomTarget = 1.0 + (kTarget - 1.0) * 2.0 / 3.0;
// The pauses of the scan window between its steps: before the count, before the first result,
// after the last row.
constexpr int kWindowPausesMs = ScanSlave::kPrepareDelayMs + ScanSlave::kResultsDelayMs + ScanSlave::kCheckDelayMs;
constexpr int kSilenceGapMs = GatewayLink::kSilentTicks * GatewayLink::kTickMs;

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// One gateway with 64 new gear, each with a random address of its own, so that the scan finds
// them all without a collision and in the same order every time.
QByteArray installation()
{
    QByteArray text = "; A full bus of new gear on gateway 1.\r\n[M1]\r\nMODEL=80\r\nVER=16\r\n";
    for (int a = 0; a < kGear; ++a)
        text += "[M1A" + QByteArray::number(a) + "]\r\nUNADDRESSED=TRUE\r\nTYPE=06\r\nPHYMIN=85\r\n"
                + "FIXEDRANDOM=" + QByteArray::number(0x123400 + a * 0x111, 16).rightJustified(6, '0').toUpper()
                + "\r\n";
    return text;
}

QByteArray project()
{
    return "[B0]\r\nCOM=0\r\nBAUDRATE=3\r\nPARITY=0\r\nSTOPBIT=0\r\n"
           "[M1]\r\nNAME=Floor 1\r\nLOCATION=\r\nMODEL=80\r\nVER=16\r\nSTATUS=0\r\nGATEIP=0\r\nGATEPORT=502\r\n";
}

// Says Yes to the scan's questions and keeps every message, so that a red mark shows.
class YesPrompter final : public Prompter
{
public:
    Answer ask(Icon icon, Buttons buttons, const QString &text) override
    {
        if (icon != Icon::Question)
            messages << text;
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QStringList messages;
};

int run(int busSpeedup)
{
    auto failed = [](const QString &message) {
        out() << "bench_scanresults: " << message << Qt::endl;
        return 2;
    };

    QTemporaryDir dir;
    if (!dir.isValid())
        return failed(QStringLiteral("no temporary folder"));
    const QDir folder(dir.path());
    const QString installationPath = folder.filePath(QStringLiteral("installation.ini"));
    if (!writeAll(installationPath, installation()) || !writeAll(folder.filePath(QStringLiteral("db.ctt")), project()))
        return failed(QStringLiteral("cannot write the installation or the project"));
    QFile::copy(QDir(QStringLiteral(LUMARO_SOURCE_DIR_PATH)).filePath(QStringLiteral("data/DeviceType.ini")),
                folder.filePath(QStringLiteral("DeviceType.ini")));

    sim::LineTiming timing;
    timing.baud = kBaud;
    timing.parity = 'N';
    timing.stopBits = 1;
    timing.busSpeedup = busSpeedup;

    QProcess gatewaySim;
    QByteArray trace;
    QObject::connect(&gatewaySim, &QProcess::readyReadStandardError, [&] { trace += gatewaySim.readAllStandardError(); });
    gatewaySim.start(QStringLiteral(GATEWAY_SIM_PATH),
                     {QStringLiteral("--installation"), installationPath, QStringLiteral("--baud"), QString::number(kBaud),
                      QStringLiteral("--parity"), QStringLiteral("N"), QStringLiteral("--stop-bits"), QStringLiteral("1"),
                      QStringLiteral("--fast-bus"), QString::number(busSpeedup), QStringLiteral("--verbose")});
    if (!gatewaySim.waitForStarted(kStartLimitMs) || !waitFor([&] { return gatewaySim.canReadLine(); }, kStartLimitMs))
        return failed(QStringLiteral("gateway-sim did not start"));
    const QString device = QString::fromLocal8Bit(gatewaySim.readLine().trimmed());

    // What the main window's core holds.
    bench::CountingLog log;
    YesPrompter prompter;
    SystemClock clock;
    SoftwareSettings settings;
    ProjectStore store(dir.path());
    store.load();
    ProjectData data;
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

    // The link's timer, wired as the main window wires it.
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

    CScanSlave window(context, kGateway);
    ScanSlave &logic = window.logic();
    auto idle = [&] { return logic.step() == ScanSlave::Step::Idle; };

    // The gateway addresses its bus and lists what it found (not timed).
    QElapsedTimer scanClock;
    scanClock.start();
    logic.scan();
    if (idle() || !waitFor(idle, kScanLimitMs) || logic.results().rowCount() != kGear) {
        stop(gatewaySim);
        return failed(QStringLiteral("the scan found %1 gear, not %2").arg(logic.results().rowCount()).arg(kGear));
    }
    const qint64 scanMs = scanClock.elapsed();
    prompter.messages.clear();

    // The measured run: "Read the last scan results" checked.
    QCheckBox *readLast = nullptr;
    for (QCheckBox *box : window.findChildren<QCheckBox *>())
        if (box->text() == QLatin1String("Read the last scan results"))
            readLast = box;
    if (!readLast) {
        stop(gatewaySim);
        return failed(QStringLiteral("the window has no \"Read the last scan results\""));
    }
    const qsizetype traceBefore = trace.size();
    QElapsedTimer wall;
    wall.start();
    readLast->click();
    const bool done = !idle() && waitFor(idle, kReadLimitMs);
    const qint64 wallMs = wall.elapsed();
    // The last answers of the trace may still be on their way from gateway-sim's stderr.
    waitFor([&] { return bench::exchangesOf(trace.mid(traceBefore)).size() >= 2 + 3 * kGear; }, 5000);
    const QList<bench::Exchange> exchanges = bench::exchangesOf(trace.mid(traceBefore));
    link.close();
    stop(gatewaySim);

    int marked = 0;
    for (int i = 0; i < logic.results().rowCount(); ++i)
        marked += logic.results().row(i).idMarked || logic.results().row(i).modelMarked;
    if (!done)
        return failed(QStringLiteral("the reading did not end within %1 s").arg(kReadLimitMs / 1000));
    if (logic.results().rowCount() != kGear || marked > 0 || !prompter.messages.isEmpty())
        return failed(QStringLiteral("%1 rows, %2 marked red, %3 messages").arg(logic.results().rowCount()).arg(marked).arg(prompter.messages.size()));
    if (exchanges.size() != 2 + 3 * kGear)
        return failed(QStringLiteral("%1 exchanges on the line, not %2").arg(exchanges.size()).arg(2 + 3 * kGear));

    // The same scan on an in-process copy of the line tells the DALI frames of every request.
    sim::SimLine copy(sim::Installation::fromText(installation()));
    copy.setBusSpeedup(busSpeedup);
    copy.exchange(Frame::withChecksum(Frame::writeRegister(kGateway, protocol::reg::ScanControl, protocol::scanmode::Expand)).bytes());
    while (copy.gateway(kGateway)->statusWithScan() & protocol::gatewayflag::Busy)
        copy.advance(1000);

    double bytesMs = 0;
    qint64 byteCount = 0;
    qint64 turnaroundMs = 0;
    double roundingMs = 0;
    int busFrames = 0;
    for (const bench::Exchange &e : exchanges) {
        const sim::SimLine::Exchange replay = copy.exchange(e.request);
        if (replay.answer != e.answer)
            return failed(QStringLiteral("the copy of the line answers %1 with %2, gateway-sim with %3")
                              .arg(QString::fromLatin1(e.request.toHex(' ')), QString::fromLatin1(replay.answer.toHex(' ')),
                                   QString::fromLatin1(e.answer.toHex(' '))));
        const double exact = bench::lineMs(e.request.size() + e.answer.size(), kBaud);
        const int simulated = timing.answerDelayMs(int(e.request.size()), int(e.answer.size()), replay.busFrames, 0);
        bytesMs += exact;
        byteCount += e.request.size() + e.answer.size();
        turnaroundMs += simulated;
        roundingMs += timing.bytesMs(int(e.request.size())) + timing.bytesMs(int(e.answer.size())) - exact;
        busFrames += replay.busFrames;
    }
    const double turnaround = double(turnaroundMs) - bytesMs;
    const double gaps = double(exchanges.size()) * kSilenceGapMs;
    const double exchangeFloor = bytesMs + turnaround + gaps;
    const double floor = exchangeFloor + kWindowPausesMs;
    const double ratio = double(wallMs) / floor;
    const bool pass = ratio <= kHeadroomTarget;

    const int n = int(exchanges.size());
    out() << "== reading and checking the results of a full bus: " << kGear << " gear on gateway-sim, "
          << kBaud << " baud 8N1, --fast-bus " << busSpeedup << "\n"
          << "scan before it (not timed):            " << scanMs << " ms\n"
          << "exchanges:                             " << n << " (prepare, count, " << kGear << " results, "
          << 2 * kGear << " row queries)\n"
          << "  bytes on the line:                   " << byteCount << " bytes = " << QString::number(bytesMs, 'f', 1) << " ms\n"
          << "  simulator turnaround:                " << QString::number(turnaround, 'f', 1) << " ms ("
          << sim::LineTiming::kGatewayProcessingMs << " ms each, " << busFrames << " DALI frames of "
          << sim::LineTiming::kDaliFrameMs << "/" << busSpeedup << " ms, "
          << QString::number(roundingMs, 'f', 1) << " ms of line times rounded up to whole ms)\n"
          << "  link silence gap:                    " << QString::number(gaps, 'f', 0) << " ms (" << n << " x "
          << kSilenceGapMs << " ms)\n"
          << "  floor of the exchanges:              " << QString::number(exchangeFloor, 'f', 1) << " ms ("
          << QString::number(exchangeFloor / n, 'f', 2) << " ms each)\n"
          << "pauses of the scan window:             " << kWindowPausesMs << " ms (" << ScanSlave::kPrepareDelayMs
          << " + " << ScanSlave::kResultsDelayMs << " + " << ScanSlave::kCheckDelayMs << ")\n"
          << "line floor:                            " << QString::number(floor, 'f', 1) << " ms\n"
          << "measured, first request to the check:  " << wallMs << " ms ("
          << QString::number(double(wallMs - kWindowPausesMs) / n, 'f', 2) << " ms per exchange without the pauses)\n"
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
    int busSpeedup = kDefaultBusSpeedup;
    const QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty()) {
        bool ok = false;
        busSpeedup = arguments.first().toInt(&ok);
        if (arguments.size() > 1 || !ok || busSpeedup < 1 || busSpeedup > sim::LineTiming::kMaxBusSpeedup) {
            out() << "usage: bench_scanresults [FAST_BUS_FACTOR 1.." << sim::LineTiming::kMaxBusSpeedup << "]" << Qt::endl;
            return 2;
        }
    }
    return run(busSpeedup);
}
