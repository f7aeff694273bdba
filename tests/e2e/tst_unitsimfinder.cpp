// Tessaro's UDP layer and logic (the real QUdpSocket, the real clock) against unit-sim as a
// process: a scan, a set and an upgrade on loopback. Port 1500 is fixed by the protocol, so every
// test function has a loopback network of its own (127.0.6x.0/24) and nothing can clash; nothing
// is sent anywhere else. Every wait is for an event, with a generous limit.
#include "finderfiles.h"
#include "finderprompter.h"
#include "monotonicclock.h"
#include "prescanscript.h"
#include "udpdatagramport.h"
#include "unitfinder.h"
#include "unitupgrade.h"
#include "upgradefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tessaro;

namespace {

constexpr int kWaitMs = 20000;

class RecordingPrompter final : public FinderPrompter
{
public:
    void show(Icon, const QString &text) override { texts << text; }
    Answer askYesNo(const QString &text) override
    {
        texts << text;
        return Answer::Yes;
    }
    QStringList texts;
};

class NoPrescan final : public PrescanRunner
{
public:
    void run() override {}
};

// Units on 127.0.<net>.2, .3 and .4; the scan address is 127.0.<net>.1.
QByteArray units(int net)
{
    QByteArray text;
    for (int i = 2; i <= 4; ++i)
        text += QStringLiteral("[U%1]\nNAME=Unit %1\nMAC=00:1A:2B:3C:%3:0%1\nIP=127.0.%2.%1\nTYPE=80\nVERSION=3\n"
                               "SOFTWAREIP=127.0.%2.250\n")
                    .arg(i).arg(net).arg(net, 2, 16, QLatin1Char('0')).toUtf8();
    return text;
}

Ipv4 address(int net, int host)
{
    return (Ipv4(127) << 24) | (Ipv4(net) << 8) | Ipv4(host);
}

}  // namespace

class TestUnitSimFinder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scan();
    void set();
    void upgrade();
    void faults();

private:
    // Starts unit-sim for 127.0.<net>.0/24 with extra options and waits until it serves.
    bool startSim(int net, const QStringList &extra = {});
    void makeFinder(int net);
    // Scans until `done` holds for the list.
    bool scanUntil(const std::function<bool()> &done);
    int rowOf(const QString &mac) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_sim;
    QString m_simOutput;
    RecordingPrompter m_prompter;
    NoPrescan m_prescan;
    SteadyClock m_clock;
    std::unique_ptr<FinderFiles> m_files;
    std::unique_ptr<UdpDatagramPort> m_port;
    std::unique_ptr<UnitFinder> m_finder;
};

void TestUnitSimFinder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_simOutput.clear();
    m_prompter.texts.clear();
}

void TestUnitSimFinder::cleanup()
{
    m_finder.reset();
    m_port.reset();
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(kWaitMs))
            m_sim.kill();
    }
}

bool TestUnitSimFinder::startSim(int net, const QStringList &extra)
{
    const QString file = m_dir->filePath(QStringLiteral("units.ini"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(units(net)) < 0)
        return false;
    f.close();
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    disconnect(&m_sim, &QProcess::readyReadStandardOutput, nullptr, nullptr);
    connect(&m_sim, &QProcess::readyReadStandardOutput, this,
            [this] { m_simOutput += QString::fromUtf8(m_sim.readAllStandardOutput()); });
    m_sim.start(QStringLiteral(UNIT_SIM_PATH),
                QStringList{QStringLiteral("--units"), file, QStringLiteral("--address"), dotted(address(net, 1))} + extra);
    if (!m_sim.waitForStarted(kWaitMs))
        return false;
    return QTest::qWaitFor([this] { return m_simOutput.contains(QLatin1String("unit-sim: ready")); }, kWaitMs);
}

void TestUnitSimFinder::makeFinder(int net)
{
    m_files = std::make_unique<FinderFiles>(m_dir->path());
    m_port = std::make_unique<UdpDatagramPort>();
    m_port->setBroadcastAddress(address(net, 1));
    QVERIFY2(m_port->open(), qPrintable(m_port->errorString()));
    QVERIFY(m_port->localPort() != 0);
    m_finder = std::make_unique<UnitFinder>(*m_port, m_prompter, m_prescan, *m_files);
}

bool TestUnitSimFinder::scanUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor([&] {
        m_finder->scan(kLimitedBroadcast);
        return QTest::qWaitFor(done, 500);
    }, kWaitMs);
}

int TestUnitSimFinder::rowOf(const QString &mac) const
{
    for (int row = 0; row < m_finder->count(); ++row)
        if (m_finder->text(row, UnitFinder::Mac) == mac)
            return row;
    return -1;
}

void TestUnitSimFinder::scan()
{
    constexpr int net = 61;
    QVERIFY(startSim(net, {QStringLiteral("--silent"), QStringLiteral("001A2B3C3D04")}));
    makeFinder(net);
    // The "broadcast" reaches the scan address; the silent unit stays out of the list.
    QVERIFY(scanUntil([this] { return m_finder->count() == 2; }));
    QTest::qWait(300);
    QCOMPARE(m_finder->count(), 2);
    const int row = rowOf(QStringLiteral("001A2B3C3D03"));
    QVERIFY(row >= 0);
    QCOMPARE(m_finder->text(row, UnitFinder::Ip), QStringLiteral("127.0.61.3"));
    QCOMPARE(m_finder->text(row, UnitFinder::NetName), QStringLiteral("Unit 3"));
    QCOMPARE(m_finder->text(row, UnitFinder::Model), QStringLiteral("unknown-MODEL"));

    // A scan of one unit's address reaches that unit only.
    QVERIFY(QTest::qWaitFor([&] {
        m_finder->scan(address(net, 2));
        return QTest::qWaitFor([this] { return m_finder->count() == 1; }, 500);
    }, kWaitMs));
    QTest::qWait(300);
    QCOMPARE(m_finder->count(), 1);
    QCOMPARE(m_finder->text(0, UnitFinder::Mac), QStringLiteral("001A2B3C3D02"));
    QVERIFY(m_prompter.texts.isEmpty());
}

void TestUnitSimFinder::set()
{
    constexpr int net = 62;
    QVERIFY(startSim(net));
    makeFinder(net);
    QVERIFY(scanUntil([this] { return m_finder->count() == 3; }));
    const int row = rowOf(QStringLiteral("001A2B3C3E02"));
    QVERIFY(row >= 0);
    UnitFinder::Settings s{QStringLiteral("Renamed"), QStringLiteral("127.0.62.12"), 8001, QStringLiteral("127.0.62.254"),
                           QStringLiteral("255.255.0.0"), QStringLiteral("127.0.62.250"), 7, false, QString()};
    QCOMPARE(m_finder->setParameters(row, s), UnitFinder::SetOutcome::Sent);
    QVERIFY(QTest::qWaitFor([this] { return m_simOutput.contains(QLatin1String("001A2B3C3E02: set")); }, kWaitMs));

    // Success shows only in a new scan, as the message says.
    QVERIFY(scanUntil([this] {
        const int r = rowOf(QStringLiteral("001A2B3C3E02"));
        return m_finder->count() == 3 && r >= 0 && m_finder->text(r, UnitFinder::Ip) == QLatin1String("127.0.62.12");
    }));
    const int moved = rowOf(QStringLiteral("001A2B3C3E02"));
    QCOMPARE(m_finder->rowTexts(moved).mid(0, 10),
             (QStringList{"Renamed", "001A2B3C3E02", "127.0.62.12", "8001", "127.0.62.250", "7", "127.0.62.254",
                          "255.255.0.0", "80", "3"}));
    // It answers at its new address.
    QVERIFY(QTest::qWaitFor([&] {
        m_finder->scan(address(net, 12));
        return QTest::qWaitFor([this] { return m_finder->count() == 1; }, 500);
    }, kWaitMs));
}

void TestUnitSimFinder::upgrade()
{
    constexpr int net = 63;
    // Every eighth answer lost, and a short restart: the transfer sends the lost steps again.
    QVERIFY(startSim(net, {QStringLiteral("--lose"), QStringLiteral("0.125"), QStringLiteral("--seed"),
                           QStringLiteral("7"), QStringLiteral("--restart-ms"), QStringLiteral("300")}));
    makeFinder(net);
    QVERIFY(scanUntil([this] { return rowOf(QStringLiteral("001A2B3C3F04")) >= 0; }));
    const int row = rowOf(QStringLiteral("001A2B3C3F04"));

    QByteArray image(1024, Qt::Uninitialized);
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 31 + 7);
    const QString path = m_dir->filePath(QStringLiteral("unit.upda"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lumaro::UpgradeFile::make(0x80, image));
    f.close();

    // The protocol's waits but two: a lost answer costs 500 ms instead of 5 s, and the unit's
    // self-check wait is cut to 200 ms, so that the test stays short.
    UpgradeTimings timings;
    timings.answerWaitMs = 500;
    timings.selfCheckMs = 200;
    timings.selfCheckStepMs = 50;
    UnitUpgrade upgrade(*m_finder, m_prompter, m_clock, m_finder->unit(row).ip, m_finder->unit(row).type, timings);
    QCOMPARE(dotted(upgrade.unit()), QStringLiteral("127.0.63.4"));
    upgrade.chooseFile(path, QFileInfo(path).size());
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    auto schedule = [&] {
        const qint64 ms = upgrade.msToNextWake();
        if (ms >= 0)
            wake.start(int(ms));
    };
    connect(&wake, &QTimer::timeout, &upgrade, [&] {
        upgrade.tick();
        schedule();
    });
    connect(&upgrade, &UnitUpgrade::changed, &upgrade, schedule);
    upgrade.start();
    QVERIFY(QTest::qWaitFor([&] { return !upgrade.isRunning(); }, 60000));
    QCOMPARE(upgrade.result(), UnitUpgrade::Result::Complete);
    QCOMPARE(m_prompter.texts, QStringList{QStringLiteral("Upgrade complete!")});
    QVERIFY2(m_simOutput.contains(QLatin1String("check passed")), qPrintable(m_simOutput));
    QVERIFY(m_simOutput.contains(QLatin1String("answer lost")));

    // The unit restarts with the new firmware and says so in its discovery answer.
    QVERIFY(scanUntil([this] {
        const int r = rowOf(QStringLiteral("001A2B3C3F04"));
        return r >= 0 && m_finder->text(r, UnitFinder::Version) == QLatin1String("4");
    }));
}

void TestUnitSimFinder::faults()
{
    constexpr int net = 64;
    // Every answer delayed, and the discovery answers of the first scan cut short by damage: the
    // finder drops them, and a later scan lists the units.
    QVERIFY(startSim(net, {QStringLiteral("--delay"), QStringLiteral("200"), QStringLiteral("--damage"),
                           QStringLiteral("0.5"), QStringLiteral("--seed"), QStringLiteral("11")}));
    makeFinder(net);
    QVERIFY(scanUntil([this] { return m_finder->count() == 3; }));
    QVERIFY(m_simOutput.contains(QLatin1String("answer damaged")));

    // Answers that arrive after a request of another kind are not read as units: a scan, and
    // before its delayed answers arrive an upgrade datagram (to the scan address, where unit-sim
    // ignores it).
    m_finder->scan(kLimitedBroadcast);
    QVERIFY(m_finder->sendUpgrade(QByteArray::fromHex("3301005f80"), address(net, 1)));
    QVERIFY(QTest::qWaitFor([this] { return m_simOutput.count(QLatin1String("upgrade datagram")) == 1; }, kWaitMs));
    QTest::qWait(600);
    QCOMPARE(m_finder->count(), 0);
}

QTEST_GUILESS_MAIN(TestUnitSimFinder)
#include "tst_unitsimfinder.moc"
