// The logic of the port setting dialog with driven ticks: preselection from B0, the countdown of
// the first opening, confirming a choice, and the automatic search for gateway 1 over simulated
// lines, one per port.
#include "frame.h"
#include "gatewaylink.h"
#include "inprocesstransport.h"
#include "installation.h"
#include "portlist.h"
#include "portsetting.h"
#include "projectdata.h"
#include "projectstore.h"
#include "protocol.h"
#include "recordinglog.h"
#include "requesterid.h"
#include "scriptedprompter.h"
#include "serialline.h"
#include "simline.h"
#include "translationcheck.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

using namespace lumaro;
namespace p = lumaro::protocol;

namespace {

constexpr int kAnswerWaitMs = 500;   // 50 link ticks per time-out

// Log text the search writes before asking gateway 1; the result or the close message is appended
// to it.
const QString kReadM1 = QStringLiteral("Read M1 gatewayunit data ...  ");

// Log line of a successful opening; the default settings are the ones preselected when B0 has no
// keys.
QString opened(const char *device, const char *settings = "9600,N,8,2")
{
    return QStringLiteral("%1,%2 Open  success.\r\n").arg(QLatin1String(device), QLatin1String(settings));
}

// Port entry with its name and its device path under /dev.
PortList::Port port(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("/dev/") + QLatin1String(name)};
}

}  // namespace

class TestPortSetting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void preselection_data();
    void preselection();
    void confirmStoresAndOpens();
    void portNameSurvivesNewOrder();
    void reopenWithNewSettings();
    void countdownOnlyAtFirstOpening();
    void changingAListStopsCountdown_data();
    void changingAListStopsCountdown();
    void searchFindsGatewayOne_data();
    void searchFindsGatewayOne();
    void searchFindsNothing_data();
    void searchFindsNothing();
    void lineGoneDuringSearch_data();
    void lineGoneDuringSearch();
    void answersOutsideSearch_data();
    void answersOutsideSearch();

private:
    void start(const QByteArray &db = QByteArray());
    std::unique_ptr<PortSetting> dialog();
    // The main window's two timers: the link tick and the search step, both 10 ms.
    void run(PortSetting &logic, int ticks);
    QString stored(const char *section, const char *key) const;

    // Recreated in init, so every test starts with an empty project directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingLog m_log;
    ScriptedPrompter m_prompter;
    ProjectData m_data;
    // Shared by every dialog() call within one test, which lets a later dialog know that an
    // earlier one was shown.
    PortSetting::Session m_session;
    PortList m_ports;
    // The simulated line behind each port: ttyS0 has no gateway 1, ttyS1 has a silent one,
    // ttyS2 carries the demo installation. Other devices cannot be opened.
    std::map<QString, std::unique_ptr<sim::SimLine>> m_lines;
    std::unique_ptr<ProjectStore> m_store;
    std::unique_ptr<GatewayLink> m_link;
    std::unique_ptr<SerialLine> m_line;
};

void TestPortSetting::init()
{
    // Only the ports and the simulated lines are set up here; start() builds the store, link and
    // serial line, so a test can change m_ports before calling it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_log.clear();
    m_prompter = ScriptedPrompter();
    m_data = ProjectData();
    m_session = PortSetting::Session();
    m_ports = PortList({port("ttyS0"), port("ttyS1"), port("ttyS2")}, {});

    m_lines.clear();
    // Only gateway 2 is on this line, so the search's request to address 1 gets no answer.
    auto withoutGatewayOne = std::make_unique<sim::SimLine>();
    withoutGatewayOne->addGateway(sim::SimGateway(2));
    m_lines[QStringLiteral("ttyS0")] = std::move(withoutGatewayOne);
    auto silentGatewayOne = std::make_unique<sim::SimLine>(sim::Installation::demo());
    // The demo installation with gateway 1 made silent.
    sim::Faults silent;
    silent.silentGateways = {1};
    silentGatewayOne->setFaults(silent);
    m_lines[QStringLiteral("ttyS1")] = std::move(silentGatewayOne);
    auto demo = std::make_unique<sim::SimLine>(sim::Installation::demo());
    // A model code below 0x10 with a letter in it shows how MODEL is written: "%02X".
    demo->gateway(1)->setModel(0x0E);
    demo->gateway(1)->setVersion(21);
    m_lines[QStringLiteral("ttyS2")] = std::move(demo);
}

void TestPortSetting::cleanup()
{
    // SerialLine refers to the link and the store, so it goes first.
    m_line.reset();
    m_link.reset();
    m_store.reset();
}

void TestPortSetting::start(const QByteArray &db)
{
    // The database is written before the store loads it, so load() sees the given sections; when
    // no bytes are given, no file is written.
    if (!db.isEmpty()) {
        QFile f(m_dir->filePath(QStringLiteral("db.ctt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(db);
    }
    m_store = std::make_unique<ProjectStore>(m_dir->path());
    QVERIFY(m_store->load());
    m_link = std::make_unique<GatewayLink>(m_log, m_prompter);
    // The factory opens only devices that have a simulated line; for any other device it returns
    // nullptr, and that is how a port fails to open.
    auto factory = [this](const QString &device, const LineSettings &) -> std::unique_ptr<Transport> {
        const auto it = m_lines.find(device);
        if (it == m_lines.end())
            return nullptr;
        return std::make_unique<InProcessTransport>(*it->second, 2);
    };
    m_line = std::make_unique<SerialLine>(*m_link, *m_store, m_data, m_log, m_prompter, m_ports, factory);
}

std::unique_ptr<PortSetting> TestPortSetting::dialog()
{
    // A new dialog logic over the shared line, link, store, log, prompter and session, with a 500
    // ms answer wait for the search.
    return std::make_unique<PortSetting>(
        PortSetting::Context{*m_line, *m_link, *m_store, m_log, m_prompter, m_session, kAnswerWaitMs});
}

void TestPortSetting::run(PortSetting &logic, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        m_link->tick();
        logic.searchTick();
    }
}

QString TestPortSetting::stored(const char *section, const char *key) const
{
    // A store of its own reads the file itself: what was written reached the disk.
    const ProjectStore disk(m_dir->path());
    // The "<missing>" default tells an absent key apart from an empty one.
    return disk.read(ProjectFile::Db, QString::fromLatin1(section), QString::fromLatin1(key),
                     QStringLiteral("<missing>"));
}

void TestPortSetting::preselection_data()
{
    QTest::addColumn<QByteArray>("b0");
    QTest::addColumn<QList<int>>("indices");   // port, baud, parity, stop bit
    // AUTO/USB is port 0, so COM=2 selects ttyS1 at index 2. Values outside a list fall back to
    // the defaults. PORTNAME, given as a name or as a device path, wins over COM when that port is
    // listed.
    QTest::newRow("no keys: AUTO/USB, 9600, None, 2")
        << QByteArray() << QList<int>{0, 3, 0, 1};
    QTest::newRow("COM=2 BAUDRATE=6 PARITY=2 STOPBIT=0")
        << QByteArray("COM=2\r\nBAUDRATE=6\r\nPARITY=2\r\nSTOPBIT=0\r\n") << QList<int>{2, 6, 2, 0};
    QTest::newRow("indices outside their lists")
        << QByteArray("COM=4\r\nBAUDRATE=7\r\nPARITY=3\r\nSTOPBIT=2\r\n") << QList<int>{0, 3, 0, 1};
    QTest::newRow("PORTNAME=ttyS2 wins over COM=1")
        << QByteArray("COM=1\r\nPORTNAME=ttyS2\r\n") << QList<int>{3, 3, 0, 1};
    QTest::newRow("PORTNAME=/dev/ttyS2, the device path")
        << QByteArray("COM=1\r\nPORTNAME=/dev/ttyS2\r\n") << QList<int>{3, 3, 0, 1};
    QTest::newRow("PORTNAME not in the list: COM=2")
        << QByteArray("COM=2\r\nPORTNAME=ttyACM0\r\n") << QList<int>{2, 3, 0, 1};
}

void TestPortSetting::preselection()
{
    QFETCH(QByteArray, b0);
    QFETCH(QList<int>, indices);
    start("[B0]\r\n" + b0);
    const auto logic = dialog();
    QCOMPARE((QList<int>{logic->portIndex(), logic->baudIndex(), logic->parityIndex(), logic->stopBitIndex()}),
             indices);
    QCOMPARE(logic->portTexts(), (QStringList{QStringLiteral("AUTO/USB"), QStringLiteral("ttyS0"),
                                              QStringLiteral("ttyS1"), QStringLiteral("ttyS2")}));
    // Before any opening, only Open and the port list are enabled.
    QVERIFY(logic->isOpenEnabled());
    QVERIFY(logic->isPortListEnabled());
    QVERIFY(!logic->isCloseEnabled());
}

void TestPortSetting::confirmStoresAndOpens()
{
    start("[B0]\r\nCOM=0\r\n");
    const auto logic = dialog();
    QSignalSpy finished(logic.get(), &PortSetting::finished);
    // Port 2 is ttyS1; baud 5, parity 1 and stop bit 0 give the 19200,O,8,1 seen in the log. B0
    // keeps the indices plus the port name.
    logic->choosePort(2);
    logic->chooseBaud(5);
    logic->chooseParity(1);
    logic->chooseStopBit(0);
    logic->confirm();

    QCOMPARE(stored("B0", "COM"), QStringLiteral("2"));
    QCOMPARE(stored("B0", "PORTNAME"), QStringLiteral("ttyS1"));
    QCOMPARE(stored("B0", "BAUDRATE"), QStringLiteral("5"));
    QCOMPARE(stored("B0", "PARITY"), QStringLiteral("1"));
    QCOMPARE(stored("B0", "STOPBIT"), QStringLiteral("0"));
    QCOMPARE(logic->statusText(), QStringLiteral("Connecting ttyS1, please wait......"));
    QCOMPARE(m_log.lines(), QStringList{opened("ttyS1", "19200,O,8,1")});
    QVERIFY(m_data.bus.connected);
    QCOMPARE(finished.count(), 1);
    // With the line open the port list is locked and only "Close Port" is offered.
    QVERIFY(!logic->isOpenEnabled());
    QVERIFY(!logic->isPortListEnabled());
    QVERIFY(logic->isCloseEnabled());
    // A port choice while the line is open is ignored, so the index stays 2.
    logic->choosePort(3);
    QCOMPARE(logic->portIndex(), 2);

    logic->closePort();
    QCOMPARE(m_log.lines().last(), QStringLiteral("ttyS1 close success.\r\n"));
    QVERIFY(logic->isOpenEnabled());
}

void TestPortSetting::portNameSurvivesNewOrder()
{
    start();
    {
        const auto logic = dialog();
        logic->choosePort(3);
        logic->confirm();
        QCOMPARE(stored("B0", "PORTNAME"), QStringLiteral("ttyS2"));
    }
    m_line->closeLine();
    // An adapter came and the system lists the ports in another order now.
    m_ports = PortList({port("ttyACM0"), port("ttyS2"), port("ttyS0"), port("ttyS1")}, {});
    const auto logic = dialog();
    QCOMPARE(logic->portIndex(), 2);
    QCOMPARE(logic->portTexts()[logic->portIndex()], QStringLiteral("ttyS2"));
    logic->confirm();
    QCOMPARE(stored("B0", "COM"), QStringLiteral("2"));
    QCOMPARE(m_log.lines().last(), opened("ttyS2"));
    QCOMPARE(m_data.bus.comPort, quint8(2));
}

void TestPortSetting::reopenWithNewSettings()
{
    // The search opened the line, so COM still says AUTO/USB: confirming keeps the port in use
    // and applies the line settings chosen now.
    start("[B0]\r\nCOM=0\r\n");
    QVERIFY(m_line->openLine(QStringLiteral("ttyS2"), LineSettings()));
    const auto logic = dialog();
    QSignalSpy finished(logic.get(), &PortSetting::finished);
    QCOMPARE(logic->portIndex(), 0);
    // Baud index 6 shows as 38400 in the log; the port stays ttyS2 and COM stays 0.
    logic->chooseBaud(6);
    logic->confirm();
    QCOMPARE(m_log.lines().last(), opened("ttyS2", "38400,N,8,2"));
    QCOMPARE(stored("B0", "BAUDRATE"), QStringLiteral("6"));
    QCOMPARE(stored("B0", "COM"), QStringLiteral("0"));
    QVERIFY(m_data.bus.connected);
    QCOMPARE(finished.count(), 1);
}

void TestPortSetting::countdownOnlyAtFirstOpening()
{
    start("[B0]\r\nCOM=1\r\n");
    {
        // The first dialog counts down ten seconds and then confirms on its own, opening ttyS0
        // from COM=1 with the default settings.
        const auto first = dialog();
        QSignalSpy finished(first.get(), &PortSetting::finished);
        QCOMPARE(first->promptText(), QStringLiteral("Please select the COM port number  ... 10 Second"));
        for (int s = 0; s < 9; ++s)
            first->secondTick();
        QCOMPARE(first->promptText(), QStringLiteral("Please select the COM port number  ... 1 Second"));
        QCOMPARE(finished.count(), 0);
        QVERIFY(!m_data.bus.connected);
        first->secondTick();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_log.lines(), QStringList{opened("ttyS0")});
        QCOMPARE(first->promptText(), QStringLiteral("Please select the COM port number"));
    }
    // The line is closed, so the second dialog starts from a closed line. The session remembers
    // that a dialog was shown, so this one has no countdown and never finishes on its own.
    m_line->closeLine();
    const auto second = dialog();
    QSignalSpy finished(second.get(), &PortSetting::finished);
    QVERIFY(!second->isCountdownRunning());
    QCOMPARE(second->promptText(), QStringLiteral("Please select the COM port number"));
    for (int s = 0; s < 20; ++s)
        second->secondTick();
    QCOMPARE(finished.count(), 0);
    QVERIFY(!m_data.bus.connected);
}

void TestPortSetting::changingAListStopsCountdown_data()
{
    QTest::addColumn<int>("list");
    QTest::newRow("Port:") << 0;
    QTest::newRow("Baud rate:") << 1;
    QTest::newRow("Parity:") << 2;
    QTest::newRow("Stop Bit:") << 3;
}

void TestPortSetting::changingAListStopsCountdown()
{
    QFETCH(int, list);
    start("[B0]\r\nCOM=1\r\n");
    const auto logic = dialog();
    QSignalSpy finished(logic.get(), &PortSetting::finished);
    // After one second, a choice in any of the four lists stops the countdown for good: twenty
    // further seconds open nothing.
    logic->secondTick();
    switch (list) {
    case 0: logic->choosePort(2); break;
    case 1: logic->chooseBaud(0); break;
    case 2: logic->chooseParity(2); break;
    case 3: logic->chooseStopBit(0); break;
    }
    QVERIFY(!logic->isCountdownRunning());
    QCOMPARE(logic->promptText(), QStringLiteral("Please select the COM port number"));
    for (int s = 0; s < 20; ++s)
        logic->secondTick();
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_log.lines().isEmpty());
}

void TestPortSetting::searchFindsGatewayOne_data()
{
    QTest::addColumn<QByteArray>("db");
    QTest::addColumn<QString>("name");
    // Gateway 1 is found on ttyS2. A missing M1 section is created with a default name, while an
    // existing NAME is kept even though MODEL and VER are rewritten.
    QTest::newRow("no section M1: created as GatewayUnit1")
        << QByteArray("[B0]\r\nCOM=0\r\n") << QStringLiteral("GatewayUnit1");
    QTest::newRow("M1 Hall with another model: name kept")
        << QByteArray("[B0]\r\nCOM=0\r\n[M1]\r\nNAME=Hall\r\nMODEL=79\r\nVER=3\r\n") << QStringLiteral("Hall");
}

void TestPortSetting::searchFindsGatewayOne()
{
    QFETCH(QByteArray, db);
    QFETCH(QString, name);
    start(db);
    const auto logic = dialog();
    QSignalSpy finished(logic.get(), &PortSetting::finished);
    QSignalSpy found(logic.get(), &PortSetting::gatewayOneFound);
    logic->confirm();
    // The first port is tried one step later, not at once.
    QCOMPARE(logic->search(), PortSetting::Search::StepDue);
    QVERIFY(!m_data.bus.connected);
    run(*logic, 1);
    QCOMPARE(logic->statusText(), QStringLiteral("Connecting ttyS0, please wait......"));
    QVERIFY(m_data.bus.connected);

    // Up to 400 steps, stopping early once the dialog finishes.
    for (int i = 0; i < 400 && finished.isEmpty(); ++i)
        run(*logic, 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(found.count(), 1);
    // ttyS0 and ttyS1 each get the read line and are closed again once their wait runs out. On
    // ttyS2 the line ends with Success and stays open, and no prompt is shown.
    QCOMPARE(m_log.lines(), (QStringList{
        opened("ttyS0"), kReadM1 + QStringLiteral("ttyS0 close success.\r\n"),
        opened("ttyS1"), kReadM1 + QStringLiteral("ttyS1 close success.\r\n"),
        opened("ttyS2"), kReadM1 + QStringLiteral("Success.\r\n"),
    }));
    QCOMPARE(m_prompter.shown().size(), 0);
    QVERIFY(m_data.bus.connected);
    QCOMPARE(m_line->device(), QStringLiteral("ttyS2"));
    // The transport of the found port has written only the one request of the search.
    const auto *transport = static_cast<const InProcessTransport *>(m_link->transport());
    QCOMPARE(transport->written(),
             QList<QByteArray>{Frame::withChecksum(QByteArray::fromHex("014350f80002")).bytes()});
    QCOMPARE(logic->search(), PortSetting::Search::Idle);
    QCOMPARE(logic->statusText(), QString());
    QCOMPARE(stored("M1", "NAME"), name);
    // MODEL is written as two hex digits, VER in decimal.
    QCOMPARE(stored("M1", "MODEL"), QStringLiteral("0E"));
    QCOMPARE(stored("M1", "VER"), QStringLiteral("21"));
    QCOMPARE(stored("B0", "COM"), QStringLiteral("0"));
}

void TestPortSetting::searchFindsNothing_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("message");
    // Each ending has its own prompt: no port opens at all, or ports open but none carries gateway
    // 1. In the second case, the last read line is completed with Time-out before the close
    // message.
    QTest::newRow("no port opens")
        << QStringList{QStringLiteral("ttyACM0"), QStringLiteral("ttyACM1")} << QStringList()
        << QStringLiteral("Connect M1 GatewayUnit Timeout! please check the connection and try again.");
    QTest::newRow("no port carries gateway 1")
        << QStringList{QStringLiteral("ttyACM0"), QStringLiteral("ttyS0"), QStringLiteral("ttyS1")}
        << QStringList{opened("ttyS0"), kReadM1 + QStringLiteral("ttyS0 close success.\r\n"),
                       opened("ttyS1"), kReadM1 + QStringLiteral("ttyS1 close success.\r\n"),
                       QStringLiteral("Time-out.\r\n"), QStringLiteral("COM close Failed.\r\n")}
        << QStringLiteral("Connect M1 GatewayUnit time-out! please check the connection and try again.");
}

void TestPortSetting::searchFindsNothing()
{
    QFETCH(QStringList, devices);
    QFETCH(QStringList, log);
    QFETCH(QString, message);
    // With an empty first list, the search tries the devices of the second one; ttyACM devices
    // have no simulated line and fail to open.
    m_ports = PortList({}, devices);
    start("[B0]\r\nCOM=2\r\nBAUDRATE=6\r\nPARITY=0\r\nSTOPBIT=1\r\n");
    const auto logic = dialog();
    QSignalSpy finished(logic.get(), &PortSetting::finished);
    logic->choosePort(PortList::kAuto);
    logic->chooseBaud(3);
    logic->confirm();
    run(*logic, 400);
    // AUTO/USB is stored at once; line settings that found no gateway are not.
    QCOMPARE(stored("B0", "COM"), QStringLiteral("0"));
    QCOMPARE(stored("B0", "BAUDRATE"), QStringLiteral("6"));
    QCOMPARE(m_log.lines(), log);
    QCOMPARE(m_prompter.texts(), QStringList{message});
    // The dialog stays open and usable, and no M1 section is written.
    QCOMPARE(logic->search(), PortSetting::Search::Idle);
    QCOMPARE(logic->statusText(), QString());
    QVERIFY(!m_data.bus.connected);
    QVERIFY(logic->isOpenEnabled());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(stored("M1", "NAME"), QStringLiteral("<missing>"));
}

void TestPortSetting::lineGoneDuringSearch_data()
{
    QTest::addColumn<bool>("userCloses");
    QTest::newRow("adapter pulled out: the next port is tried") << false;
    QTest::newRow("Close Port: the search ends") << true;
}

void TestPortSetting::lineGoneDuringSearch()
{
    QFETCH(bool, userCloses);
    // Two ports, with gateway 1 only on the second one.
    m_ports = PortList({port("ttyS0"), port("ttyS2")}, {});
    start();
    const auto logic = dialog();
    QSignalSpy finished(logic.get(), &PortSetting::finished);
    logic->confirm();
    run(*logic, 5);
    // After 5 steps the search is waiting for gateway 1 on ttyS0, which has none. Closing the port
    // ends the search without finishing the dialog. Losing the line, with the transport closed and
    // lineError emitted, makes the search go on to ttyS2 and find gateway 1. Neither path shows a
    // prompt.
    QCOMPARE(logic->search(), PortSetting::Search::Asking);
    if (userCloses) {
        logic->closePort();
    } else {
        Transport *transport = m_link->transport();
        transport->close();
        emit transport->lineError(QStringLiteral("No such device"));
    }
    run(*logic, 100);
    if (userCloses) {
        QCOMPARE(logic->search(), PortSetting::Search::Idle);
        QCOMPARE(m_log.lines().last(), kReadM1 + QStringLiteral("ttyS0 close success.\r\n"));
        QCOMPARE(logic->statusText(), QString());
        QVERIFY(!m_data.bus.connected);
        QCOMPARE(finished.count(), 0);
    } else {
        QCOMPARE(m_log.lines().last(), kReadM1 + QStringLiteral("Success.\r\n"));
        QCOMPARE(m_line->device(), QStringLiteral("ttyS2"));
        QCOMPARE(finished.count(), 1);
    }
    QVERIFY(m_prompter.shown().isEmpty());
}

void TestPortSetting::answersOutsideSearch_data()
{
    // Three answers to the search's tag: an exception answer from gateway 1, no answer from an
    // absent gateway 9, and an answer from gateway 2.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("01 C3 04: exception answer")
        << Frame::readRegisters(1, p::reg::make(63, p::item::Presence), 1) << QStringLiteral("Failure.\r\n")
        << QStringLiteral("Connect M1 GatewayUnit failure! please check the connection and try again.");
    QTest::newRow("09 43 50 F8: no answer")
        << Frame::readRegisters(9, p::reg::ModelVersion, 2) << QStringLiteral("Time-out.\r\n")
        << QStringLiteral("Connect M1 GatewayUnit time-out! please check the connection and try again.");
    QTest::newRow("02 43 04: answer of gateway 2 is ignored")
        << Frame::readRegisters(2, p::reg::ModelVersion, 2) << QString() << QString();
}

void TestPortSetting::answersOutsideSearch()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, result);
    QFETCH(QString, message);
    // dialogShown keeps the countdown off. The line is opened directly, and the search's request
    // is sent under the PortSetting requester with the search's tag, so the dialog judges the
    // answer with no search running.
    m_session.dialogShown = true;
    start();
    QVERIFY(m_line->openLine(QStringLiteral("ttyS2"), LineSettings()));
    const auto logic = dialog();
    QSignalSpy finished(logic.get(), &PortSetting::finished);
    QCOMPARE(m_link->send(requester::PortSetting, PortSetting::kModelVersionTag, request, kAnswerWaitMs, kReadM1),
             GatewayLink::SendResult::Queued);
    // 100 steps are 1000 ms, past the 500 ms wait.
    run(*logic, 100);

    if (result.isEmpty()) {
        // An answer from gateway 2 leaves the read line open and the line connected.
        QCOMPARE(m_log.lines().last(), kReadM1);
        QVERIFY(m_data.bus.connected);
        QVERIFY(m_prompter.shown().isEmpty());
    } else {
        // The first log line is the opening. The completed read line and the close follow, the
        // line is disconnected, and the user is told.
        QCOMPARE(m_log.lines().mid(1), (QStringList{kReadM1 + result, QStringLiteral("ttyS2 close success.\r\n")}));
        QVERIFY(!m_data.bus.connected);
        QCOMPARE(m_prompter.texts(), QStringList{message});
    }
    QCOMPARE(finished.count(), 0);
    QCOMPARE(stored("M1", "NAME"), QStringLiteral("<missing>"));
}

LUMARO_TEST_GUILESS_MAIN(TestPortSetting)
#include "tst_portsetting.moc"
