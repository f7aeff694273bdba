// The upgrade of the demo's gateway 1 over the real serial code against gateway-sim on a
// pseudo-terminal, with the program's timers: a short image (four blocks) that carries version
// 42, the gateway's self-check waited out, then the version read anew by the gateway list, which
// keeps it in the project. Every wait is for an event, with a generous limit.
#include "clock.h"
#include "devicecontext.h"
#include "firmwareupgrade.h"
#include "gatewaylink.h"
#include "gatewaylist.h"
#include "projectdata.h"
#include "projectstore.h"
#include "recordinglog.h"
#include "scriptedprompter.h"
#include "serialtransport.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "tickdriver.h"
#include "upgradefile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lumaro;

namespace {
constexpr int kStartMs = 10000;
// Four blocks on the line and the self-check's ten seconds, on a loaded machine.
constexpr int kUpgradeLimitMs = 90000;
constexpr int kReadLimitMs = 20000;
constexpr int kGateway = 1;
}  // namespace

class TestUpgradeSerial : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void upgradeThenReadTheVersion();
    void cleanupTestCase();

private:
    QProcess m_sim;
    QString m_device;
};

void TestUpgradeSerial::initTestCase()
{
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(QStringLiteral(GATEWAY_SIM_PATH), {});
    QVERIFY2(m_sim.waitForStarted(kStartMs), qPrintable(m_sim.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.canReadLine(), kStartMs);
    m_device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
    QVERIFY(m_device.startsWith(QLatin1String("/dev/")));
}

void TestUpgradeSerial::upgradeThenReadTheVersion()
{
    // A copy of the demo project, whose M1 is an ARVO-LN-A (model 80) at version 16.
    QTemporaryDir dir;
    const QDir source(qEnvironmentVariable("LUMARO_SOURCE_DIR") + QStringLiteral("/data"));
    QVERIFY(QFile::copy(source.filePath(QStringLiteral("demo/db.ctt")), dir.filePath(QStringLiteral("db.ctt"))));
    QVERIFY(QFile::copy(source.filePath(QStringLiteral("DeviceType.ini")), dir.filePath(QStringLiteral("DeviceType.ini"))));
    ProjectStore store(dir.path());
    store.load();
    ProjectData data;
    data.rebuild(store);
    QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("VER")), QStringLiteral("16"));

    QByteArray plain("VER=42\r\n");
    while (plain.size() < 4 * UpgradeFile::kBlockBytes)
        plain.append(char(plain.size() * 37));
    const QString path = dir.filePath(QStringLiteral("arvo-ln-a-42.upda"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(UpgradeFile::make(0x80, plain));
    file.close();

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

    // The link's timer as the main window runs it: it ticks while the link has work.
    TickDriver linkTimer(GatewayLink::kTickMs, {[&link] { link.tick(); }, [&link] { return link.quietTicks(); },
                                                [&link](int ticks) { link.skipQuietTicks(ticks); }});
    connect(&link, &GatewayLink::scheduleChanging, &linkTimer, &TickDriver::wake);
    connect(&link, &GatewayLink::tickingNeeded, &linkTimer, [&](bool needed) {
        if (needed && !linkTimer.isActive())
            linkTimer.start(true);
        else if (!needed)
            linkTimer.stop();
    });

    {
        FirmwareUpgrade upgrade(link, log, prompter, settings, poll);
        TickDriver upgradeTimer(FirmwareUpgrade::kTickMs,
                                {[&] { upgrade.tick(); }, [&] { return upgrade.quietTicks(); },
                                 [&](int ticks) { upgrade.skipTicks(ticks); }});
        connect(&upgrade, &FirmwareUpgrade::scheduleChanging, &upgradeTimer, &TickDriver::wake);
        upgrade.setGateway(kGateway);
        upgrade.setFile(path);
        QVERIFY(upgrade.update());
        upgradeTimer.start();
        QTRY_VERIFY_WITH_TIMEOUT(!upgrade.isRunning(), kUpgradeLimitMs);
        const QString logText = log.lines().join(QString());
        QCOMPARE(upgrade.result(), FirmwareUpgrade::Result::Complete);
        QCOMPARE(upgrade.requestsSent(), 4 + 3);
        QVERIFY2(!logText.contains(QStringLiteral("Failure")) && !logText.contains(QStringLiteral("Time-out")),
                 qPrintable(logText));
        QCOMPARE(prompter.texts().size(), 2);
        QVERIFY(prompter.texts().last().startsWith(QStringLiteral("Upgrade complete! gateway reboot")));
    }

    // The gateway list asks for the version again and keeps it in the project.
    GatewayList list(context);
    list.fill();
    QTimer listTimer;
    connect(&listTimer, &QTimer::timeout, &list, &GatewayList::tick);
    listTimer.start(GatewayList::kTickMs);
    int row = -1;
    for (int i = 0; i < list.rows().size(); ++i)
        if (list.rows().at(i).gateway == kGateway)
            row = i;
    QVERIFY(row >= 0);
    QVERIFY(list.run(GatewayList::Command::ReadVersion, {row}));
    QTRY_VERIFY_WITH_TIMEOUT(!list.isCommandRunning(), kReadLimitMs);
    link.close();
    QCOMPARE(list.rows().at(row).cells.at(GatewayList::Version), QStringLiteral("42"));
    QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("VER")), QStringLiteral("42"));
    QVERIFY2(log.lines().last().contains(QStringLiteral("Version=42")), qPrintable(log.lines().last()));
}

void TestUpgradeSerial::cleanupTestCase()
{
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(kStartMs))
            m_sim.kill();
    }
}

QTEST_GUILESS_MAIN(TestUpgradeSerial)
#include "tst_upgradeserial.moc"
