// The network upgrade of a unit with a 256 KiB image over UDP against unit-sim on loopback:
// Tessaro's own logic (UnitFinder, UnitUpgrade, the real UdpDatagramPort and clock), woken by a
// precise timer as its window wakes it, with the protocol's real waits.
//
// Reference: the same number of datagram round trips (start, 8192 blocks, check, reset; requests
// and answers of the same sizes) done by a bare QUdpSocket echo loop on loopback, plus the
// protocol's fixed pauses: 10 ms between blocks (8191 of them) and the unit's 10 s self-check
// wait after the reset. A pause lasts as long as a bare single-shot precise QTimer of 10 ms takes
// on this event loop (measured: the loop waits in whole milliseconds, so a 10 ms timer takes up to
// a millisecond more); the nominal figure is printed too. Target: at most 1.10 times the
// reference; PASS needs the target less a third of its margin (1.067).
//
// Build in Release without sanitizers; run `bench_unitupgrade` (it starts unit-sim on
// 127.0.99.1 and 127.0.99.2, port 1500; nothing leaves the machine).

#include "finderfiles.h"
#include "finderprompter.h"
#include "monotonicclock.h"
#include "prescanscript.h"
#include "udpdatagramport.h"
#include "unitfinder.h"
#include "unitupgrade.h"
#include "upgradefile.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

using namespace tessaro;

namespace {

constexpr int kImageBytes = 256 * 1024;
constexpr int kBlocks = kImageBytes / 32;
constexpr int kRoundTrips = kBlocks + 3;
constexpr int kBlockPauseMs = 10;
constexpr int kSelfCheckMs = 10000;
constexpr double kTarget = 1.10;
constexpr double kHeadroomTarget = 1.0 + (kTarget - 1.0) * 2.0 / 3.0;
constexpr quint32 kScanAddress = 0x7F006301;   // 127.0.99.1
constexpr quint32 kUnitAddress = 0x7F006302;   // 127.0.99.2
constexpr quint32 kEchoAddress = 0x7F006303;   // 127.0.99.3

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

int fail(const QString &message)
{
    out() << "bench_unitupgrade: " << message << Qt::endl;
    return 2;
}

class Quiet final : public FinderPrompter
{
public:
    void show(Icon, const QString &text) override { shown << text; }
    Answer askYesNo(const QString &) override { return Answer::No; }
    QStringList shown;
};

class NoPrescan final : public PrescanRunner
{
public:
    void run() override {}
};

// Answers every datagram with 8 bytes, as a unit answers a block, from a thread of its own.
class Echo final : public QObject
{
public:
    bool start()
    {
        m_thread.start();
        bool bound = false;
        QMetaObject::invokeMethod(this, [this, &bound] {
            m_socket = new QUdpSocket(this);
            bound = m_socket->bind(QHostAddress(kEchoAddress), 0);
            connect(m_socket, &QUdpSocket::readyRead, this, [this] {
                while (m_socket->hasPendingDatagrams()) {
                    const QNetworkDatagram d = m_socket->receiveDatagram();
                    m_socket->writeDatagram(QByteArray(8, 'Y'), d.senderAddress(), quint16(d.senderPort()));
                }
            });
        }, Qt::BlockingQueuedConnection);
        return bound;
    }
    quint16 port() const { return m_socket->localPort(); }
    void stop()
    {
        QMetaObject::invokeMethod(this, [this] { delete m_socket; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    Echo() { moveToThread(&m_thread); }

private:
    QThread m_thread;
    QUdpSocket *m_socket = nullptr;
};

// The mean time of a bare single-shot precise 10 ms timer, in microseconds.
double pauseUs()
{
    constexpr int kPauses = 300;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    int left = kPauses;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        if (--left > 0)
            timer.start(kBlockPauseMs);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    timer.start(kBlockPauseMs);
    if (!bench::waitFor([&] { return left == 0; }, 60000, 1))
        return -1;
    return double(elapsed.nsecsElapsed()) / 1000.0 / kPauses;
}

// The round trips of the reference, one after the other from the event loop.
qint64 echoLoop(quint16 port)
{
    QUdpSocket client;
    if (!client.bind(QHostAddress(0x7F000001), 0))
        return -1;
    const QByteArray request(39, 'x');
    int left = kRoundTrips;
    QElapsedTimer timer;
    QObject::connect(&client, &QUdpSocket::readyRead, &client, [&] {
        while (client.hasPendingDatagrams()) {
            client.receiveDatagram();
            if (--left > 0)
                client.writeDatagram(request, QHostAddress(kEchoAddress), port);
        }
    });
    timer.start();
    client.writeDatagram(request, QHostAddress(kEchoAddress), port);
    if (!bench::waitFor([&] { return left == 0; }, 120000, 1))
        return -1;
    return timer.elapsed();
}

int run()
{
    QTemporaryDir dir;
    const QString units = dir.filePath(QStringLiteral("units.ini"));
    if (!bench::writeAll(units, "[Bench]\nNAME=Bench\nMAC=001A2B3C4D99\nIP=127.0.99.2\nTYPE=80\nVERSION=1\n"))
        return fail(QStringLiteral("cannot write the units file"));
    QByteArray image(kImageBytes, Qt::Uninitialized);
    for (int i = 0; i < kImageBytes; ++i)
        image[i] = char((i * 131) ^ (i >> 9));
    const QString upda = dir.filePath(QStringLiteral("bench.upda"));
    if (!bench::writeAll(upda, lumaro::UpgradeFile::make(0x80, image)))
        return fail(QStringLiteral("cannot write the upgrade file"));

    // The reference first, on a quiet machine.
    Echo echo;
    if (!echo.start())
        return fail(QStringLiteral("cannot bind the echo socket"));
    const qint64 echoMs = echoLoop(echo.port());
    echo.stop();
    if (echoMs < 0)
        return fail(QStringLiteral("the echo loop did not finish"));
    const double pauseMs = pauseUs() / 1000.0;
    if (pauseMs < 0)
        return fail(QStringLiteral("the timer did not run"));

    QProcess sim;
    QString simOutput;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, &sim,
                     [&] { simOutput += QString::fromUtf8(sim.readAllStandardOutput()); });
    sim.start(QStringLiteral(UNIT_SIM_PATH), {QStringLiteral("--units"), units, QStringLiteral("--address"),
                                               QStringLiteral("127.0.99.1"), QStringLiteral("--restart-ms"),
                                               QStringLiteral("0")});
    if (!bench::waitFor([&] { return simOutput.contains(QLatin1String("unit-sim: ready")); }, 30000))
        return fail(QStringLiteral("unit-sim did not start"));

    Quiet prompter;
    NoPrescan prescan;
    SteadyClock clock;
    const FinderFiles files(dir.path());
    UdpDatagramPort port;
    port.setBroadcastAddress(kScanAddress);
    if (!port.open())
        return fail(port.errorString());
    UnitFinder finder(port, prompter, prescan, files);
    if (!bench::waitFor([&] {
            finder.scan(kLimitedBroadcast);
            return bench::waitFor([&] { return finder.count() == 1; }, 500, 5);
        }, 30000))
        return fail(QStringLiteral("unit-sim's unit does not answer"));

    UnitUpgrade upgrade(finder, prompter, clock, kUnitAddress, 0x80);
    upgrade.chooseFile(upda, kImageBytes + lumaro::UpgradeFile::kHeaderBytes);
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    auto schedule = [&] {
        const qint64 ms = upgrade.msToNextWake();
        if (ms >= 0)
            wake.start(int(ms));
    };
    QObject::connect(&wake, &QTimer::timeout, &upgrade, [&] {
        upgrade.tick();
        schedule();
    });
    QObject::connect(&upgrade, &UnitUpgrade::changed, &upgrade, schedule);
    qint64 transferMs = -1;
    QElapsedTimer timer;
    QObject::connect(&upgrade, &UnitUpgrade::changed, &upgrade, [&] {
        if (transferMs < 0 && upgrade.state() == UnitUpgrade::State::SelfCheck)
            transferMs = timer.elapsed();
    });
    int attempts = 0;
    QObject::connect(&upgrade, &UnitUpgrade::changed, &upgrade, [&] { attempts = qMax(attempts, upgrade.attempt()); });
    timer.start();
    upgrade.start();
    if (!bench::waitFor([&] { return !upgrade.isRunning(); }, 10 * 60 * 1000, 50))
        return fail(QStringLiteral("the upgrade did not end"));
    const qint64 wallMs = timer.elapsed();
    bench::stop(sim);
    if (upgrade.result() != UnitUpgrade::Result::Complete || !simOutput.contains(QLatin1String("check passed")))
        return fail(QStringLiteral("the upgrade failed: %1").arg(upgrade.status()));

    const double nominalPausesMs = double(kBlocks - 1) * kBlockPauseMs;
    const double pausesMs = double(kBlocks - 1) * pauseMs;
    const double referenceMs = double(echoMs) + pausesMs + kSelfCheckMs;
    const double ratio = double(wallMs) / referenceMs;
    const double transferRatio = double(transferMs) / (double(echoMs) + pausesMs);
    const bool pass = ratio <= kHeadroomTarget;
    out() << "bench_unitupgrade: " << kImageBytes / 1024 << " KiB image, " << kBlocks << " blocks, " << kRoundTrips
          << " round trips over UDP on loopback (unit-sim)\n"
          << "bare QUdpSocket echo loop, " << kRoundTrips << " round trips: " << echoMs << " ms ("
          << QString::number(double(echoMs) * 1000.0 / kRoundTrips, 'f', 1) << " us each)\n"
          << "a bare 10 ms precise timer takes " << QString::number(pauseMs, 'f', 3) << " ms\n"
          << "fixed pauses: " << qint64(pausesMs) << " ms between blocks (nominal " << qint64(nominalPausesMs)
          << ") + " << kSelfCheckMs << " ms self-check\n"
          << "reference:                       " << qint64(referenceMs) << " ms\n"
          << "measured, Update to the end:     " << wallMs << " ms (transfer " << transferMs << " ms, then the self-check)\n"
          << "transfer against echo + pauses:  " << QString::number(transferRatio, 'f', 3) << "\n"
          << "most attempts of one step:       " << attempts << "\n"
          << "ratio:                           " << QString::number(ratio, 'f', 3) << " (against the nominal pauses "
          << QString::number(double(wallMs) / (double(echoMs) + nominalPausesMs + kSelfCheckMs), 'f', 3) << ")\n"
          << (pass ? "PASS" : "FAIL") << ": target " << QString::number(kTarget, 'f', 2)
          << " times the reference, with a third of headroom " << QString::number(kHeadroomTarget, 'f', 3) << Qt::endl;
    return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return run();
}
