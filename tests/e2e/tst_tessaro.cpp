// The tessaro program: its command line, and its local socket, through which Lumaro's
// "Scan Setting" (FinderTool, the real one) starts it, brings it forward and closes it. The
// program runs offscreen under a user name of its own, so that its socket meets no other.
#include "finderchannel.h"
#include "findertool.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kWaitMs = 20000;

bool tell(const char *line)
{
    QLocalSocket socket;
    socket.connectToServer(tessaro::channel::serverName());
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(QByteArray(line) + '\n');
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

}  // namespace

class TestTessaro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusesABadBroadcastAddress_data();
    void refusesABadBroadcastAddress();
    void raiseAndClose();
    void scanSettingStartsItOnce();

private:
    QProcessEnvironment environment() const;
    QTemporaryDir m_dir;
};

void TestTessaro::initTestCase()
{
    QVERIFY(QFileInfo(QStringLiteral(TESSARO_PATH)).isExecutable());
    // The finder's socket is named after the user: a name of this run's own.
    qputenv("USER", QStringLiteral("tessaro-e2e-%1").arg(QCoreApplication::applicationPid()).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QVERIFY(m_dir.isValid());
}

QProcessEnvironment TestTessaro::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whatever it would send goes to loopback only.
    env.insert(QStringLiteral("TESSARO_BROADCAST"), QStringLiteral("127.0.65.1"));
    return env;
}

void TestTessaro::refusesABadBroadcastAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("127.0.0") << "127.0.0";
    QTest::newRow("a name") << "localhost";
    QTest::newRow("an octet of 256") << "127.0.0.256";
}

void TestTessaro::refusesABadBroadcastAddress()
{
    QFETCH(QString, address);
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral(TESSARO_PATH), {QStringLiteral("--broadcast"), address});
    QVERIFY(p.waitForFinished(kWaitMs));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().contains("--broadcast needs an IPv4 address"));
}

void TestTessaro::raiseAndClose()
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setWorkingDirectory(m_dir.path());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(TESSARO_PATH), {QStringLiteral("--broadcast"), QStringLiteral("127.0.65.1")});
    QVERIFY(p.waitForStarted(kWaitMs));
    QVERIFY(QTest::qWaitFor([] { return tell(tessaro::channel::kRaise); }, kWaitMs));
    QVERIFY(tell("something else"));
    QCOMPARE(p.state(), QProcess::Running);
    QVERIFY(tell(tessaro::channel::kClose));
    QVERIFY(p.waitForFinished(kWaitMs));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Its socket went with it.
    QVERIFY(!tell(tessaro::channel::kRaise));
}

void TestTessaro::scanSettingStartsItOnce()
{
    // Lumaro's FinderTool takes the program from its working folder: the build's bin folder,
    // where tessaro lands beside lumaro.
    const QString bin = QFileInfo(QStringLiteral(TESSARO_PATH)).absolutePath();
    qputenv("TESSARO_BROADCAST", "127.0.65.1");
    lumaro::FinderTool tool(bin);
    QSignalSpy failed(&tool, &lumaro::FinderTool::startFailed);
    tool.showOrStart();
    QVERIFY(tool.isStarted());
    QVERIFY(QTest::qWaitFor([] { return tell(tessaro::channel::kRaise); }, kWaitMs));
    // The second "Scan Setting" brings the running one forward instead of starting another.
    tool.showOrStart();
    QVERIFY(tool.isStarted());
    tool.closeRunning();
    QVERIFY(QTest::qWaitFor([&] { return !tool.isStarted(); }, kWaitMs));
    QVERIFY(failed.isEmpty());
}

QTEST_GUILESS_MAIN(TestTessaro)
#include "tst_tessaro.moc"
