// The automatic search of the port setting dialog through the real serial code: two gateway-sim
// pseudo-terminals, the first without gateway 1, the second with the demo installation. The
// dialog's own timers and a 10 ms link timer drive it, as in the program.
#include "cportsetting.h"
#include "gatewaylink.h"
#include "portlist.h"
#include "portsetting.h"
#include "projectdata.h"
#include "projectstore.h"
#include "recordinglog.h"
#include "scriptedprompter.h"
#include "serialline.h"
#include "translationcheck.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lumaro;

namespace {
// Limit for each wait on a simulator's start and on the dialog closing itself.
constexpr int kWaitMs = 20000;
// Handed to the dialog's context as its last value, next to the shared session.
constexpr int kAnswerWaitMs = 500;
}  // namespace

// Runs both simulators for the whole test case: initTestCase starts them and stores their
// pseudo-terminal paths in m_first and m_second, and cleanupTestCase stops them.
class TestPortSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void findsGatewayOneOnTheSecondLine();

private:
    void startSim(QProcess &sim, const QStringList &arguments, QString *device);
    static void stopSim(QProcess &sim);

    QTemporaryDir m_dir;
    QProcess m_withoutGatewayOne;
    QProcess m_demo;
    QString m_first;
    QString m_second;
};

void TestPortSearch::startSim(QProcess &sim, const QStringList &arguments, QString *device)
{
    // Only standard error is forwarded, so standard output stays readable for the device line.
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(GATEWAY_SIM_PATH), arguments);
    QVERIFY2(sim.waitForStarted(kWaitMs), qPrintable(sim.errorString()));
    // The simulator's first line on standard output is its device path; QTRY keeps the event loop
    // running until that line has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), kWaitMs);
    *device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(device->startsWith(QLatin1String("/dev/")), qPrintable(*device));
}

void TestPortSearch::stopSim(QProcess &sim)
{
    if (sim.state() == QProcess::NotRunning)
        return;
    // A polite end first; kill only if the simulator is still running after kWaitMs.
    sim.terminate();
    if (!sim.waitForFinished(kWaitMs))
        sim.kill();
}

void TestPortSearch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString installation = m_dir.filePath(QStringLiteral("gateway2.ini"));
    QFile file(installation);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only gateway 2 is on this bus, so a request for gateway 1 on the first line gets no answer.
    file.write("; one gateway at address 2, none at address 1\n[M2]\nMODEL=80\nVER=16\n[M2A0]\nTYPE=06\n");
    file.close();
    // The order matters: m_first is listed first below, so the search tries the line without
    // gateway 1 before the demo line.
    startSim(m_withoutGatewayOne, {QStringLiteral("--installation"), installation}, &m_first);
    startSim(m_demo, {}, &m_second);
}

void TestPortSearch::cleanupTestCase()
{
    stopSim(m_withoutGatewayOne);
    stopSim(m_demo);
}

void TestPortSearch::findsGatewayOneOnTheSecondLine()
{
    QTemporaryDir project;
    ProjectStore store(project.path());
    // The temporary folder has no project files; the load must still succeed so that the search
    // can store what it reads.
    QVERIFY(store.load());
    RecordingLog log;
    ScriptedPrompter prompter;
    ProjectData data;
    GatewayLink link(log, prompter);
    // The two lines in search order; the expected log below shows m_first opened, tried and closed
    // before m_second.
    const PortList ports({}, {m_first, m_second});
    SerialLine line(link, store, data, log, prompter, ports, SerialLine::serialPortFactory());

    // The main window's link tick runs while the line is open.
    QTimer linkTimer;
    linkTimer.setInterval(GatewayLink::kTickMs);
    connect(&linkTimer, &QTimer::timeout, &link, &GatewayLink::tick);
    // As in the main window, the link ticks only between the line's opened and closed signals.
    connect(&line, &SerialLine::opened, &linkTimer, qOverload<>(&QTimer::start));
    connect(&line, &SerialLine::closed, &linkTimer, &QTimer::stop);

    PortSetting::Session session;
    session.dialogShown = true;   // not the first opening: no ten-second countdown
    CPortSetting dialog(PortSetting::Context{line, link, store, log, prompter, session, kAnswerWaitMs});
    // Counts emissions of gatewayOneFound; exactly one is expected, although two lines are
    // searched.
    QSignalSpy found(&dialog.logic(), &PortSetting::gatewayOneFound);
    dialog.show();

    auto *portList = dialog.findChild<QComboBox *>(QStringLiteral("port"));
    QVERIFY(portList);
    // AUTO/USB is preselected, so clicking Open Port starts the automatic search across every
    // listed port.
    QCOMPARE(portList->currentText(), QStringLiteral("AUTO/USB"));
    auto *open = dialog.findChild<QPushButton *>(QStringLiteral("openPort"));
    QVERIFY(open);
    QCOMPARE(open->text(), QStringLiteral("Open Port"));
    QTest::mouseClick(open, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kWaitMs);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(found.count(), 1);
    const QString read = QStringLiteral("Read M1 gatewayunit data ...  ");
    // The whole log, in order: the failed read on the first line ends with that line's close, and
    // the second line's read succeeds.
    QCOMPARE(log.lines(), (QStringList{
        m_first + QStringLiteral(",9600,N,8,2 Open  success.\r\n"),
        read + m_first + QStringLiteral(" close success.\r\n"),
        m_second + QStringLiteral(",9600,N,8,2 Open  success.\r\n"),
        read + QStringLiteral("Success.\r\n"),
    }));
    QVERIFY(prompter.shown().isEmpty());
    QVERIFY(data.bus.connected);
    QCOMPARE(line.device(), m_second);

    // A new store on the folder checks what reached the disk, not what sits in the running store.
    const ProjectStore disk(project.path());
    QCOMPARE(disk.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME")), QStringLiteral("GatewayUnit1"));
    QCOMPARE(disk.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("MODEL")), QStringLiteral("80"));
    QCOMPARE(disk.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("VER")), QStringLiteral("16"));
    // Closing emits closed, which stops linkTimer before the objects it ticks are destroyed.
    line.closeLine();
}

LUMARO_TEST_MAIN(TestPortSearch)
#include "tst_portsearch.moc"
