// The scan window's logic over the real serial code against gateway-sim --fast-bus on a
// pseudo-terminal, with real timers as in the program: an Expand scan of the demo's gateway 3,
// whose seven new gear take the addresses 11 to 16 (two of them 14 together, and 12 is reported
// with another type than its own), then the results read, queried and checked. Every wait is for
// an event, with a generous limit.
#include "clock.h"
#include "devicecontext.h"
#include "gatewaylink.h"
#include "projectdata.h"
#include "projectstore.h"
#include "recordinglog.h"
#include "scanslave.h"
#include "scriptedprompter.h"
#include "serialtransport.h"
#include "softwaresettings.h"
#include "statuspoll.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lumaro;

namespace {
constexpr int kStartMs = 10000;
constexpr int kScanLimitMs = 60000;
constexpr int kGateway = 3;
}  // namespace

class TestScanSerial : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void expandScanOfTheDemo();
    void cleanupTestCase();

private:
    QProcess m_sim;
    QString m_device;
};

void TestScanSerial::initTestCase()
{
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(QStringLiteral(GATEWAY_SIM_PATH), {QStringLiteral("--fast-bus"), QStringLiteral("20")});
    QVERIFY2(m_sim.waitForStarted(kStartMs), qPrintable(m_sim.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.canReadLine(), kStartMs);
    m_device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
    QVERIFY(m_device.startsWith(QLatin1String("/dev/")));
}

void TestScanSerial::expandScanOfTheDemo()
{
    // A copy of the demo project, which has M3A0..M3A10.
    QTemporaryDir dir;
    const QDir source(qEnvironmentVariable("LUMARO_SOURCE_DIR") + QStringLiteral("/data"));
    QVERIFY(QFile::copy(source.filePath(QStringLiteral("demo/db.ctt")), dir.filePath(QStringLiteral("db.ctt"))));
    QVERIFY(QFile::copy(source.filePath(QStringLiteral("DeviceType.ini")), dir.filePath(QStringLiteral("DeviceType.ini"))));
    ProjectStore store(dir.path());
    store.load();
    ProjectData data;
    data.rebuild(store);

    RecordingLog log;
    ScriptedPrompter prompter;
    SystemClock clock;
    SoftwareSettings settings;
    SerialTransport port;
    port.setPortName(m_device);
    GatewayLink link(log, prompter);
    link.setTransport(&port);
    QVERIFY2(link.open(), qPrintable(port.errorString()));
    StatusPoll poll(link, data, log, settings);
    DeviceContext context{link, store, data, log, prompter, settings, poll, clock};

    ScanSlave scan(context, kGateway);
    QTimer linkTimer;
    connect(&linkTimer, &QTimer::timeout, &link, &GatewayLink::tick);
    linkTimer.start(GatewayLink::kTickMs);
    QTimer scanTimer;
    scanTimer.setTimerType(Qt::PreciseTimer);
    connect(&scanTimer, &QTimer::timeout, &scan, &ScanSlave::tick);
    scanTimer.start(ScanSlave::kTickMs);

    scan.scan();
    QTRY_VERIFY_WITH_TIMEOUT(scan.step() != ScanSlave::Step::Starting, kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(scan.step() == ScanSlave::Step::Idle, kScanLimitMs);
    link.close();

    const QString logText = log.lines().join(QString());
    QVERIFY2(logText.contains(QStringLiteral("Scan complete.\r\n")), qPrintable(logText));
    QVERIFY2(logText.contains(QStringLiteral("Check scan results ...Find 18pcs slave.\r\n")), qPrintable(logText));
    QVERIFY2(!logText.contains(QStringLiteral("failure")), qPrintable(logText));

    const ScanResults &results = scan.results();
    // The seventeen gear, and the key panel at 40 with its own type.
    QCOMPARE(results.rowCount(), 18);
    QCOMPARE(scan.countText(), QStringLiteral("18pcs"));
    const ScanResults::Row &panel = results.row(17);
    QCOMPARE(panel.address, 40);
    QCOMPARE(panel.gearType, std::optional<uint8_t>(0xE4));
    QCOMPARE(panel.randomAddress, std::optional<uint32_t>(0xE45A28));
    QVERIFY(panel.exists && !panel.idMarked && !panel.modelMarked);
    for (int i = 0; i < 17; ++i) {
        const ScanResults::Row &row = results.row(i);
        QCOMPARE(row.address, i);
        QCOMPARE(row.id, QStringLiteral("M3A%1").arg(i));
        QCOMPARE(row.exists, i <= 10);
        // The two spots on 14 answer together: nothing readable, the ID in red.
        QCOMPARE(row.idMarked, i == 14);
        QCOMPARE(row.randomAddress.has_value(), i != 14);
        QCOMPARE(row.gearType.has_value(), i != 14);
        // The downlight on 12 is a colour gear that the gateway lists as an LED module.
        QCOMPARE(row.modelMarked, i == 12);
    }
    QCOMPARE(results.row(12).reportedType, uint8_t(0x06));
    QCOMPARE(results.row(12).gearType, std::optional<uint8_t>(8));
    QCOMPARE(results.row(14).reportedType, uint8_t(0xFF));
    QCOMPARE(results.row(14).model, QStringLiteral("unknown"));
    QCOMPARE(results.row(10).randomAddress, std::optional<uint32_t>(0xA4B503));   // the lectern kept its own
    QCOMPARE(prompter.texts().last(),
             QStringLiteral("It is detected that the  M3A14, may an address conflict or communication failure,please check."));
    QVERIFY(scan.controls().scan && scan.controls().add);
    QCOMPARE(scan.progress(), ScanSlave::kProgressMax);
}

void TestScanSerial::cleanupTestCase()
{
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(kStartMs))
            m_sim.kill();
    }
}

QTEST_GUILESS_MAIN(TestScanSerial)
#include "tst_scanserial.moc"
