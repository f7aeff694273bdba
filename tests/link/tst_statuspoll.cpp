// The background status poll with driven timers: against the simulated line for what the gear
// and gateways really answer, and against a hand-fed transport for answers no gateway should send.
#include "faketransport.h"
#include "frame.h"
#include "gatewaylink.h"
#include "inprocesstransport.h"
#include "installation.h"
#include "projectdata.h"
#include "projectstore.h"
#include "recordinglog.h"
#include "requesterid.h"
#include "scriptedprompter.h"
#include "simline.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "tickdriver.h"
#include "translationcheck.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace lumaro;
namespace p = lumaro::protocol;

namespace {

// How a gear misses its presence checks on the simulated line.
enum class Miss {
    GearSilent,     // the gateway answers with an exception: the gear does not answer on its bus
    GatewaySilent,  // nothing answers: the link times out
};

// A request or answer given as the hex of its bytes without the checksum.
QByteArray frame(const char *hex)
{
    // Parses the hex, appends the checksum and returns the complete frame, so expectations can be
    // compared with written frames byte for byte. The first byte is the gateway, which
    // silentGateway relies on.
    return Frame::withChecksum(QByteArray::fromHex(hex)).bytes();
}

// comTimeout 500 ms gives 50 link ticks of 10 ms each. allCheckThreadCount 1 gives a cycle pause
// of 600 poll ticks (noPresentGear), i.e. 60 s at 100 ms a tick. noCheckFlag "0" lets the poll
// start unpaused.
SoftwareSettings quickSettings(const char *noCheckFlag = "0")
{
    SoftwareSettings s;
    s.comTimeout = 500;           // 50 link ticks: time-outs come quickly
    s.allCheckThreadCount = 1;    // one minute between cycles
    s.noCheckFlag = QString::fromLatin1(noCheckFlag);
    return s;
}

}  // namespace

// Needed so Miss can be a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(Miss)

class TestStatusPoll : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void startUp();
    void normalCycle();
    void statusBits_data();
    void statusBits();
    void presenceMisses_data();
    void presenceMisses();
    void silentGateway_data();
    void silentGateway();
    void statusQueryMissed_data();
    void statusQueryMissed();
    void unusableAnswers_data();
    void unusableAnswers();
    void noCheckFlag_data();
    void noCheckFlag();
    void noPresentGear();
    void disabledWaits();
    void waitsForIdleLink_data();
    void waitsForIdleLink();
    void suspendStopsThePoll();
    void refusedRequestIsAskedAgain();
    void removedGearIsNotQueried();
    void drivenTimersKeepTheSchedule();

private:
    // db.ctt of the project, then the line it talks to, then the poll.
    void setUpProject(const char *dbText);
    // Creates the simulated line, its transport and the link, then opens the link; m_link must
    // exist before startPoll().
    void useSimulatedLine(QByteArrayView installationText);
    // The fake transport sends no answers of its own. The test hands each answer in through
    // deliver(), which allows answers the simulated gear would never give.
    void useFakeLine();
    void startPoll(const SoftwareSettings &settings = quickSettings());

    // Lets time pass as the main window's timers would: the link tick every 10 ms, the poll tick
    // every 100 ms, the two one-second timers every second. With driven timers, as the main
    // window's TickDrivers do on a clock of the test's own: only when a tick has work.
    void run(int ms);
    // Must be called after startPoll(): the drivers capture references to the current link and
    // poll. cleanup() clears them first for that reason.
    void useDrivenTimers();
    // Instead of ticking every 10 ms, moves the clock straight to the next moment a driver is due.
    // run() uses it whenever drivers exist.
    void runDriven(int ms);
    // Checks `done` after each step, for at most `limitMs` of test time. It returns done()'s last
    // value, so a timed-out wait fails the QVERIFY around it.
    bool runUntil(const std::function<bool()> &done, int limitMs = 120000);
    // Counts every frame the transport has written since it was made, not only frames written
    // during this wait.
    bool runUntilWritten(int count) { return runUntil([&] { return written().size() >= count; }); }
    // Searches the log lines joined with nothing between them, so a piece may cross the end of one
    // line and the start of the next.
    bool runUntilLogged(const QString &piece, int times = 1);
    // Hands an answer to the link as if it arrived on the line, and lets it be taken.
    void deliver(const QByteArray &answer);

    // Uses the simulated transport when one exists, otherwise the fake one; exactly one of them is
    // set up per test.
    QList<QByteArray> written() const { return m_sim ? m_sim->written() : m_fake->written; }

    // One directory for the whole class: setUpProject truncates db.ctt each time, so no project
    // carries over.
    QTemporaryDir m_dir;
    ProjectData m_data;
    RecordingLog m_log;
    ScriptedPrompter m_prompter;
    std::unique_ptr<sim::SimLine> m_line;
    std::unique_ptr<InProcessTransport> m_sim;
    std::unique_ptr<FakeTransport> m_fake;
    std::unique_ptr<GatewayLink> m_link;
    std::unique_ptr<StatusPoll> m_poll;
    QList<int> m_writtenAt;   // ms at which each frame left
    // The test's clock, which both run() and the drivers' clock read. cleanup() puts it back to 0.
    int m_ms = 0;
    // Link, poll and one-second timers when driven, in the order they act at the same moment.
    std::vector<std::unique_ptr<TickDriver>> m_drivers;
    // Counts driver timeouts. It is reset only by cleanup(), so after the second pass of
    // drivenTimersKeepTheSchedule it holds that pass alone.
    int m_wakeUps = 0;
};

// Torn down from the most dependent part outward: drivers (their lambdas use link and poll), the
// poll (holds the link), the link (uses the transport), the transports, and last the simulated
// line the in-process transport was built on.
void TestStatusPoll::cleanup()
{
    m_drivers.clear();
    m_wakeUps = 0;
    m_poll.reset();
    m_link.reset();
    m_sim.reset();
    m_fake.reset();
    m_line.reset();
    m_data = ProjectData();
    m_log.clear();
    m_writtenAt.clear();
    m_ms = 0;
}

void TestStatusPoll::setUpProject(const char *dbText)
{
    QVERIFY(m_dir.isValid());
    ProjectStore store(m_dir.path());
    QFile file(store.filePath(ProjectFile::Db));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The project file uses CRLF line ends, so the test texts written with \n are converted.
    file.write(QByteArray(dbText).replace("\n", "\r\n"));
    file.close();
    QVERIFY(store.load());
    // Calling this again while the poll runs changes the project under it; removedGearIsNotQueried
    // relies on that.
    m_data.rebuild(store);
}

void TestStatusPoll::useSimulatedLine(QByteArrayView installationText)
{
    const sim::Installation installation = sim::Installation::fromText(installationText);
    // Any warning from reading the installation fails the test and shows the warnings joined by
    // newlines.
    QVERIFY2(installation.warnings().isEmpty(), qPrintable(installation.warnings().join(u'\n')));
    m_line = std::make_unique<sim::SimLine>(installation);
    m_sim = std::make_unique<InProcessTransport>(*m_line, 3);
    m_link = std::make_unique<GatewayLink>(m_log, m_prompter);
    m_link->setTransport(m_sim.get());
    QVERIFY(m_link->open());
}

void TestStatusPoll::useFakeLine()
{
    m_fake = std::make_unique<FakeTransport>();
    m_link = std::make_unique<GatewayLink>(m_log, m_prompter);
    m_link->setTransport(m_fake.get());
    QVERIFY(m_link->open());
}

void TestStatusPoll::startPoll(const SoftwareSettings &settings)
{
    m_poll = std::make_unique<StatusPoll>(*m_link, m_data, m_log, settings);
}

void TestStatusPoll::useDrivenTimers()
{
    // The drivers read the test's clock, not wall time, so runDriven can jump m_ms forward.
    const TickDriver::Clock clock = [this] { return qint64(m_ms); };
    GatewayLink &link = *m_link;
    StatusPoll &poll = *m_poll;
    // Each client gives the driver three things: the tick to run, how many coming ticks would only
    // count down, and a way to skip that many. With them the driver can sleep through quiet ticks.
    m_drivers.push_back(std::make_unique<TickDriver>(
        GatewayLink::kTickMs,
        TickDriver::Client{[&link] { link.tick(); }, [&link] { return link.quietTicks(); },
                           [&link](int n) { link.skipQuietTicks(n); }},
        nullptr, clock));
    m_drivers.push_back(std::make_unique<TickDriver>(
        100,
        TickDriver::Client{[&poll] { poll.pollTick(); }, [&poll] { return poll.quietPollTicks(); },
                           [&poll](int n) { poll.skipPollTicks(n); }},
        nullptr, clock));
    // The one-second tick runs resume and then pause, in the same order as run() calls them.
    m_drivers.push_back(std::make_unique<TickDriver>(
        1000,
        TickDriver::Client{[&poll] {
                               poll.resumeTick();
                               poll.pauseTick();
                           },
                           [&poll] { return poll.quietSecondTicks(); },
                           [&poll](int n) { poll.skipSecondTicks(n); }},
        nullptr, clock));
    TickDriver *linkDriver = m_drivers[0].get();
    // The link asks for a wake-up when its schedule changes, so the link driver works out its next
    // timeout again.
    QObject::connect(&link, &GatewayLink::scheduleChanging, linkDriver, &TickDriver::wake);
    // The link driver runs only while the link needs ticks. start() is called only when the driver
    // is not already active.
    QObject::connect(&link, &GatewayLink::tickingNeeded, linkDriver, [linkDriver](bool needed) {
        if (!needed)
            linkDriver->stop();
        else if (!linkDriver->isActive())
            linkDriver->start();
    });
    // Index 0 is the link's driver, which starts on the link's request; the poll's and the
    // one-second drivers start at once and wake on the poll's schedule changes.
    for (size_t i = 1; i < m_drivers.size(); ++i) {
        QObject::connect(&poll, &StatusPoll::scheduleChanging, m_drivers[i].get(), &TickDriver::wake);
        m_drivers[i]->start();
    }
}

void TestStatusPoll::runDriven(int ms)
{
    // Each pass moves m_ms to the earliest timeout of an active driver, but never past `end`, and
    // then fires every driver due at that moment in vector order (link, poll, second). This is the
    // same order run() uses.
    const int end = m_ms + ms;
    for (;;) {
        // What the test changed from outside is looked at in the same turn, as in the program.
        QCoreApplication::sendPostedEvents();
        qint64 next = end;
        for (const auto &d : m_drivers)
            if (d->isActive() && d->nextTimeout() >= 0)
                next = std::min(next, d->nextTimeout());
        // Time may never run backwards; a driver due before now would show up here. On failure
        // QVERIFY returns from runDriven.
        QVERIFY(next >= m_ms);
        m_ms = int(next);
        bool acted = false;
        for (const auto &d : m_drivers) {
            if (!d->isActive() || d->nextTimeout() < 0 || d->nextTimeout() > m_ms)
                continue;
            const qsizetype before = written().size();
            d->timeout();
            ++m_wakeUps;
            acted = true;
            // A write is stamped with the moment of the timeout that caused it, as run() stamps it
            // with the link tick.
            if (written().size() > before)
                m_writtenAt.append(m_ms);
            // Posted events a timeout caused are handled before the next driver acts, as they
            // would be in the program's event loop.
            QCoreApplication::sendPostedEvents();
        }
        // A pass that fired something at `end` is followed by another, so drivers re-armed for
        // that same moment fire too before returning.
        if (!acted && m_ms >= end)
            return;
    }
}

void TestStatusPoll::run(int ms)
{
    if (!m_drivers.empty()) {
        runDriven(ms);
        return;
    }
    // Steps in 10 ms link ticks and fires the poll and one-second ticks by absolute time, so their
    // phase carries over between calls. For example, run(3100) from 0 gives 310 link ticks, 31
    // poll ticks and 3 one-second ticks.
    for (const int end = m_ms + ms; m_ms < end;) {
        m_ms += GatewayLink::kTickMs;
        const qsizetype before = written().size();
        m_link->tick();
        if (written().size() > before)
            m_writtenAt.append(m_ms);
        if (m_ms % 100 == 0)
            m_poll->pollTick();
        if (m_ms % 1000 == 0) {
            m_poll->resumeTick();
            m_poll->pauseTick();
        }
    }
}

bool TestStatusPoll::runUntil(const std::function<bool()> &done, int limitMs)
{
    // runDriven(1) moves at most 1 ms at a time, but still fires every driver due in it, so `done`
    // is checked after each of them.
    if (!m_drivers.empty()) {
        // Driven timers act at their own moments: look after each of them.
        for (const int end = m_ms + limitMs; m_ms < end; runDriven(1))
            if (done())
                return true;
        return done();
    }
    for (const int end = m_ms + limitMs; m_ms < end; run(GatewayLink::kTickMs))
        if (done())
            return true;
    return done();
}

bool TestStatusPoll::runUntilLogged(const QString &piece, int times)
{
    return runUntil([&] { return m_log.lines().join(QString()).count(piece) >= times; });
}

void TestStatusPoll::deliver(const QByteArray &answer)
{
    m_fake->deliver(answer);
    // Runs kSilentTicks link ticks after handing in the bytes.
    run(GatewayLink::kSilentTicks * GatewayLink::kTickMs);
}

void TestStatusPoll::startUp()
{
    setUpProject("[M1]\n[M1A0]\n");
    useSimulatedLine("[M1A0]\n");
    startPoll();
    // Right after construction only the resume timer runs, due after one second; the poll timer is
    // set to wait 20 ticks once it starts.
    QVERIFY(m_poll->isEnabled());
    QVERIFY(!m_poll->isPaused());
    QVERIFY(m_poll->isResumeTimerRunning());
    QVERIFY(!m_poll->isPollTimerRunning());
    QVERIFY(!m_poll->isPauseTimerRunning());
    QCOMPARE(m_poll->resumeCountdown(), 1);
    QCOMPARE(m_poll->pollCountdown(), 20);
    QCOMPARE(m_poll->pauseCountdown(), 1);

    // A stopped poll timer ignores its ticks.
    m_poll->pollTick();
    QCOMPARE(m_poll->pollCountdown(), 20);
    // The resume countdown of 1 ends on this tick and starts the poll timer; a further resume tick
    // has nothing left to do.
    m_poll->resumeTick();
    QVERIFY(!m_poll->isResumeTimerRunning());
    QVERIFY(m_poll->isPollTimerRunning());
    m_poll->resumeTick();
    QVERIFY(!m_poll->isResumeTimerRunning());
    m_poll->pollTick();
    QCOMPARE(m_poll->pollCountdown(), 19);
}

void TestStatusPoll::normalCycle()
{
    // Three gear on gateways 1 and 16. M1A63 is the highest address listed for gateway 1.
    setUpProject("[B0]\nCOM=0\n[M1]\n[M1A0]\n[M1A63]\n[M16]\n[M16A5]\n");
    useSimulatedLine("[M1A0]\nLEVEL=254\n[M1A63]\nLEVEL=120\n[M16A5]\nLEVEL=0\n");
    startPoll();
    QSignalSpy gearSpy(m_poll.get(), &StatusPoll::gearStateChanged);
    QSignalSpy gatewaySpy(m_poll.get(), &StatusPoll::gatewayStateChanged);

    // Each gear gets a presence check and then a level query, so six frames make one full cycle.
    QVERIFY(runUntilWritten(6));
    QVERIFY(runUntilLogged(QStringLiteral("M16A5 Query volue and status...  success.")));
    const QList<QByteArray> cycle = {
        frame("014300400001"), frame("0143004A0002"),
        frame("01433F400001"), frame("01433F4A0002"),
        frame("104305400001"), frame("1043054A0002"),
    };
    QCOMPARE(written(), cycle);
    // Poll timer from 1 s, first step after 20 ticks; the level query 200 ms after an answer,
    // but after the full 30 ticks for the last address of a bus (the answer does not shorten it).
    QCOMPARE(m_writtenAt, (QList<int>{3210, 3410, 3710, 6810, 10010, 10210}));
    QCOMPARE(m_log.lines(), (QStringList{
        QStringLiteral("M1A0 Check gear ...  OK.\r\n"),
        QStringLiteral("M1A0 Query volue and status...  success. Volue=254, Status=OK. \r\n"),
        QStringLiteral("M1A63 Check gear ...  OK.\r\n"),
        QStringLiteral("M1A63 Query volue and status...  success. Volue=120, Status=OK. \r\n"),
        QStringLiteral("M16A5 Check gear ...  OK.\r\n"),
        QStringLiteral("M16A5 Query volue and status...  success. Volue=0, Status=OK. \r\n"),
    }));

    // Each gear signals twice, once for its check and once for its query. Gateway 1 signals twice
    // and gateway 16 once, as compared below.
    const struct { int g, a, level; } gear[] = {{1, 0, 254}, {1, 63, 120}, {16, 5, 0}};
    QList<QList<QVariant>> gearSignals;
    for (const auto &e : gear) {
        const GearRecord &r = m_data.gear(e.g, e.a);
        QVERIFY(r.stateKnown);
        QCOMPARE(r.status, quint8(GearRecord::Answering));
        QCOMPARE(r.level, quint8(e.level));
        QCOMPARE(r.missCount, quint8(0));
        gearSignals << QList<QVariant>{e.g, e.a} << QList<QVariant>{e.g, e.a};
    }
    QCOMPARE(QList<QList<QVariant>>(gearSpy), gearSignals);
    QCOMPARE(QList<QList<QVariant>>(gatewaySpy),
             (QList<QList<QVariant>>{{1}, {1}, {16}}));
    for (int g : {1, 16}) {
        QVERIFY(m_data.gateway(g).stateKnown);
        QCOMPARE(m_data.gateway(g).status, quint8(GatewayRecord::Answering));
    }
    // Gateway 2 is not in the project, so its state is never set.
    QVERIFY(!m_data.gateway(2).stateKnown);

    // After the last gear the poll waits one minute and starts again at the first gateway.
    QVERIFY(runUntilWritten(7));
    QCOMPARE(written().last(), cycle.first());
    // The 7th frame repeats the cycle's first: 70610 − 10210 = 60400 ms after the last query.
    QCOMPARE(m_writtenAt.last(), 70610);
}

void TestStatusPoll::statusBits_data()
{
    QTest::addColumn<QByteArray>("gearKeys");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("result");
    // Lamp or gear failure gives status 2 and "Failure"; a power cycle alone leaves status 0 and
    // "OK".
    QTest::newRow("LAMPFAILURE=TRUE") << QByteArray("LAMPFAILURE=TRUE\n") << 2 << QStringLiteral(", Status=Failure.");
    QTest::newRow("GEARFAILURE=TRUE") << QByteArray("GEARFAILURE=TRUE\n") << 2 << QStringLiteral(", Status=Failure.");
    QTest::newRow("POWERCYCLE=TRUE is no failure") << QByteArray("POWERCYCLE=TRUE\n") << 0 << QStringLiteral(", Status=OK.");
}

void TestStatusPoll::statusBits()
{
    QFETCH(QByteArray, gearKeys);
    QFETCH(int, status);
    QFETCH(QString, result);
    setUpProject("[M2]\n[M2A11]\n");
    useSimulatedLine(QByteArray("[M2A11]\nLEVEL=200\n" + gearKeys));
    startPoll();
    // The query's log line is the only one ending in a space before CRLF.
    QVERIFY(runUntilLogged(QStringLiteral(" \r\n")));
    QCOMPARE(m_log.lines().last(),
             QStringLiteral("M2A11 Query volue and status...  success. Volue=200") + result + QStringLiteral(" \r\n"));
    QCOMPARE(m_data.gear(2, 11).status, quint8(status));
    QCOMPARE(m_data.gear(2, 11).level, quint8(200));
}

void TestStatusPoll::presenceMisses_data()
{
    QTest::addColumn<Miss>("miss");
    QTest::addColumn<int>("misses");
    QTest::addColumn<int>("missCountBefore");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("missCount");
    QTest::addColumn<bool>("gatewayKnown");
    QTest::addColumn<int>("gatewayStatus");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("next");

    const QString exception = QStringLiteral("M1A3 Check gear ...  Slave time-out.\r\n");
    const QString timeout = QStringLiteral("M1A3 Check gear ...  Gateway response time-out.\r\n");
    const QString failure = QStringLiteral("M1A3 Failure.\r\n");
    // One miss raises missCount to 1, keeps the known state (status 0, level 150) and checks M1A3
    // again. Two misses set status 1, level 0 and log "Failure", then move on to M1A4. The
    // gateway's status tells the cases apart: 0 after gear exceptions, 1 after time-outs.
    QTest::newRow("one exception keeps the state, 01 43 03 40 00 01 again")
        << Miss::GearSilent << 1 << 0 << 0 << 150 << 1 << false << 0
        << QStringList{exception} << frame("014303400001");
    QTest::newRow("two exceptions: gear not answering, gateway answering")
        << Miss::GearSilent << 2 << 0 << 1 << 0 << 2 << true << 0
        << QStringList{exception, exception, failure} << frame("014304400001");
    QTest::newRow("one time-out keeps the state, 01 43 03 40 00 01 again")
        << Miss::GatewaySilent << 1 << 0 << 0 << 150 << 1 << false << 0
        << QStringList{timeout} << frame("014303400001");
    QTest::newRow("two time-outs: gear and gateway not answering")
        << Miss::GatewaySilent << 2 << 0 << 1 << 0 << 2 << true << 1
        << QStringList{timeout, timeout, failure} << frame("014304400001");
    // Starting at 250, one more miss leaves the count at 250 and marks the gear as failed at once.
    QTest::newRow("miss count stays at 250")
        << Miss::GearSilent << 1 << 250 << 1 << 0 << 250 << true << 0
        << QStringList{exception, failure} << frame("014304400001");
}

void TestStatusPoll::presenceMisses()
{
    QFETCH(Miss, miss);
    QFETCH(int, misses);
    QFETCH(int, missCountBefore);
    QFETCH(int, status);
    QFETCH(int, level);
    QFETCH(int, missCount);
    QFETCH(bool, gatewayKnown);
    QFETCH(int, gatewayStatus);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, next);

    setUpProject("[M1]\n[M1A3]\n[M1A4]\n");
    useSimulatedLine("[M1A3]\nLEVEL=150\n[M1A4]\nLEVEL=90\n");
    // As the gear list loads it from the store.
    GearRecord &gear = m_data.gear(1, 3);
    gear.stateKnown = true;
    gear.level = 150;
    gear.missCount = quint8(missCountBefore);
    startPoll();

    // GearSilent leaves the gateway answering and only makes gear 3 stop responding; GatewaySilent
    // silences the whole gateway.
    sim::Faults silent;
    if (miss == Miss::GearSilent)
        m_line->gateway(1)->gear(3)->setResponds(false);
    else
        silent.silentGateways = {1};
    m_line->setFaults(silent);
    // Both miss texts end in " time-out.", so `misses` counts either kind.
    QVERIFY(runUntilLogged(QStringLiteral(" time-out."), misses));
    // The line recovers before the next request.
    m_line->gateway(1)->gear(3)->setResponds(true);
    m_line->setFaults({});
    // Frames sent so far; the next one written is the poll's next request.
    const qsizetype sent = written().size();

    QCOMPARE(m_log.lines(), lines);
    QCOMPARE(gear.status, quint8(status));
    QCOMPARE(gear.level, quint8(level));
    QCOMPARE(gear.missCount, quint8(missCount));
    QVERIFY(gear.stateKnown);
    QCOMPARE(m_data.gateway(1).stateKnown, gatewayKnown);
    QCOMPARE(m_data.gateway(1).status, quint8(gatewayStatus));

    QVERIFY(runUntilWritten(int(sent) + 1));
    QCOMPARE(written().last(), next);
    // Once the check is answered the misses are forgotten.
    if (next == frame("014303400001")) {
        QVERIFY(runUntilLogged(QStringLiteral(" OK.\r\n")));
        QCOMPARE(gear.missCount, quint8(0));
    }
}

void TestStatusPoll::silentGateway_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("gateway 2 silent") << false;
    QTest::newRow("gateway 2 removed from the line") << true;
}

void TestStatusPoll::silentGateway()
{
    QFETCH(bool, removed);
    setUpProject("[M1]\n[M1A0]\n[M2]\n[M2A1]\n[M2A2]\n[M3]\n[M3A0]\n");
    useSimulatedLine("[M1A0]\nLEVEL=254\n[M2A1]\nLEVEL=254\n[M2A2]\nLEVEL=254\n[M3A0]\nLEVEL=254\n");
    if (removed) {
        m_line->removeGateway(2);
    } else {
        sim::Faults faults;
        faults.silentGateways = {2};
        m_line->setFaults(faults);
    }
    startPoll();
    QVERIFY(runUntilLogged(QStringLiteral("M3A0 Query volue and status...  success.")));

    QList<QByteArray> toGateway2;
    for (const QByteArray &f : written())
        if (uint8_t(f[0]) == 2)
            toGateway2 << f;
    // Each gear of gateway 2 is checked twice and then given up, whether the gateway is silent or
    // gone; gateways 1 and 3 are not affected.
    QCOMPARE(toGateway2, (QList<QByteArray>{frame("024301400001"), frame("024301400001"),
                                             frame("024302400001"), frame("024302400001")}));
    for (int a : {1, 2}) {
        const GearRecord &gear = m_data.gear(2, a);
        QVERIFY(gear.stateKnown);
        QCOMPARE(gear.status, quint8(GearRecord::NotAnswering));
        QCOMPARE(gear.level, quint8(0));
        QVERIFY(m_log.lines().contains(QStringLiteral("M2A%1 Failure.\r\n").arg(a)));
    }
    QVERIFY(m_data.gateway(2).stateKnown);
    QCOMPARE(m_data.gateway(2).status, quint8(GatewayRecord::NotAnswering));
    for (int g : {1, 3}) {
        QCOMPARE(m_data.gateway(g).status, quint8(GatewayRecord::Answering));
        QCOMPARE(m_data.gear(g, 0).status, quint8(GearRecord::Answering));
        QCOMPARE(m_data.gear(g, 0).level, quint8(254));
    }
}

void TestStatusPoll::statusQueryMissed_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("01 C3 04: exception answer") << frame("01C304")
        << QStringList{QStringLiteral("M1A3 Check gear ...  OK.\r\n"),
                       QStringLiteral("M1A3 Query volue and status...  Slave time-out.\r\n"),
                       QStringLiteral("M1A3 Failure.\r\n"),
                       QStringLiteral("M1A4 Check gear ... ")};
    QTest::newRow("no answer") << QByteArray()
        << QStringList{QStringLiteral("M1A3 Check gear ...  OK.\r\n"),
                       QStringLiteral("M1A3 Query volue and status...  Gateway response time-out.\r\n"),
                       QStringLiteral("M1A4 Check gear ... ")};
}

void TestStatusPoll::statusQueryMissed()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, lines);
    setUpProject("[M1]\n[M1A3]\n[M1A4]\n");
    useFakeLine();
    // A level that the failed query must clear to 0.
    m_data.gear(1, 3).level = 150;
    startPoll();
    QVERIFY(runUntilWritten(1));
    // Answers the presence check, so the poll sends M1A3's level query next.
    deliver(frame("01430200FF"));
    QVERIFY(runUntilWritten(2));
    QCOMPARE(written().last(), frame("0143034A0002"));
    // With no answer the query times out after comTimeout; only the exception answer logs
    // "Failure".
    if (!answer.isEmpty())
        deliver(answer);
    QVERIFY(runUntilWritten(3));

    // The last entry is M1A4's check, logged before any answer to it.
    QCOMPARE(m_log.lines(), lines);
    const GearRecord &gear = m_data.gear(1, 3);
    QVERIFY(gear.stateKnown);
    QCOMPARE(gear.level, quint8(0));
    // A missed status query clears the level but leaves the gear answering, and the poll moves on
    // to M1A4.
    QCOMPARE(gear.status, quint8(GearRecord::Answering));
    QCOMPARE(written().last(), frame("014304400001"));
}

void TestStatusPoll::unusableAnswers_data()
{
    QTest::addColumn<bool>("toStatusQuery");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("line");
    const QString presence = QStringLiteral("M1A3 Check gear ... Response error.\r\n");
    const QString status = QStringLiteral("M1A3 Query volue and status... Response error.\r\n");
    // Answers from another gateway, of another function, or too short: each is logged as "Response
    // error." and leaves the gear as it was.
    QTest::newRow("02 43 02 00 FF: presence answer of gateway 2") << false << frame("02430200FF") << presence;
    QTest::newRow("02 C3 04: exception answer of gateway 2") << false << frame("02C304") << presence;
    QTest::newRow("01 46 03 40 00 01: write answer") << false << frame("014603400001") << presence;
    QTest::newRow("02 43 04 00 00 00 C8: status answer of gateway 2") << true << frame("024304000000C8") << status;
    QTest::newRow("01 43 02 00 00: status answer without the level") << true << frame("0143020000") << status;
}

void TestStatusPoll::unusableAnswers()
{
    QFETCH(bool, toStatusQuery);
    QFETCH(QByteArray, answer);
    QFETCH(QString, line);
    setUpProject("[M1]\n[M1A3]\n[M1A4]\n");
    useFakeLine();
    GearRecord &gear = m_data.gear(1, 3);
    gear.stateKnown = true;
    gear.level = 150;
    gear.status = GearRecord::LampFailure;
    startPoll();
    QVERIFY(runUntilWritten(1));
    if (toStatusQuery) {
        deliver(frame("01430200FF"));
        QVERIFY(runUntilWritten(2));
        // The status is set back after the presence answer, so the checks below see only the
        // unusable answer's effect.
        gear.status = GearRecord::LampFailure;
    }
    QSignalSpy gearSpy(m_poll.get(), &StatusPoll::gearStateChanged);
    QSignalSpy gatewaySpy(m_poll.get(), &StatusPoll::gatewayStateChanged);
    const quint8 missCount = gear.missCount;
    deliver(answer);

    QCOMPARE(m_log.lines().last(), line);
    QCOMPARE(gear.status, quint8(GearRecord::LampFailure));
    QCOMPARE(gear.level, quint8(150));
    QCOMPARE(gear.missCount, missCount);
    QCOMPARE(gearSpy.size(), 0);
    QCOMPARE(gatewaySpy.size(), 0);
    // Asked again at once: the same check, or the next gear after a status query.
    const int sentAt = m_ms;
    QVERIFY(runUntilWritten(toStatusQuery ? 3 : 2));
    // The request is repeated within 300 ms, without waiting for a time-out.
    QVERIFY(m_ms - sentAt <= 300);
    QCOMPARE(written().last(), frame(toStatusQuery ? "014304400001" : "014303400001"));
}

void TestStatusPoll::noCheckFlag_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("pausedAfter");
    QTest::newRow("NOCHECKFLAG=0 resumes") << QStringLiteral("0") << false;
    QTest::newRow("NOCHECKFLAG=1 stays paused") << QStringLiteral("1") << true;
}

void TestStatusPoll::noCheckFlag()
{
    QFETCH(QString, flag);
    QFETCH(bool, pausedAfter);
    setUpProject("[M1]\n[M1A0]\n");
    useSimulatedLine("[M1A0]\n");
    startPoll(quickSettings(qPrintable(flag)));
    // NOCHECKFLAG=1 makes the poll start paused.
    QCOMPARE(m_poll->isPaused(), pausedAfter);

    // Pauses for 8 seconds of one-second ticks: still paused after 7000 ms, ended after 8000 ms.
    // Afterwards the poll is back in the paused state the flag sets.
    m_poll->pause(8);
    QVERIFY(m_poll->isPaused());
    QVERIFY(m_data.bus.statusPollPaused);
    QVERIFY(m_poll->isPauseTimerRunning());
    run(7000);
    QVERIFY(m_poll->isPaused());
    QVERIFY(written().isEmpty());
    run(1000);
    QVERIFY(!m_poll->isPauseTimerRunning());
    QCOMPARE(m_poll->isPaused(), pausedAfter);
    QCOMPARE(m_data.bus.statusPollPaused, pausedAfter);
    run(1000);
    QCOMPARE(written().isEmpty(), pausedAfter);
}

void TestStatusPoll::noPresentGear()
{
    // Gateways and groups, but no gear.
    setUpProject("[M1]\n[M1G0]\n[M16]\n");
    useSimulatedLine("[M1A0]\n");
    startPoll();
    // 600 poll ticks of 100 ms: the one-minute pause of quickSettings.
    const int cyclePause = m_poll->cyclePauseTicks();
    QCOMPARE(cyclePause, 600);
    run(3100);   // the first step
    // With no gear to ask, the first step goes straight to the cycle pause with the cursor at
    // gateway 0, address 0.
    QCOMPARE(m_poll->pollCountdown(), cyclePause);
    QCOMPARE(m_poll->cursorGateway(), 0);
    QCOMPARE(m_poll->cursorAddress(), 0);
    run(cyclePause * 100 + 100);   // the pause, then the next step
    QCOMPARE(m_poll->pollCountdown(), cyclePause);
    QVERIFY(written().isEmpty());
    QVERIFY(m_log.lines().isEmpty());
}

void TestStatusPoll::disabledWaits()
{
    setUpProject("[M1]\n[M1A0]\n");
    useSimulatedLine("[M1A0]\n");
    startPoll();
    // A dialog opened from another dialog clears it too; it stays cleared until both closed.
    m_poll->setEnabled(false);
    m_poll->setEnabled(false);
    m_poll->setEnabled(true);
    QVERIFY(!m_poll->isEnabled());
    run(3100);   // the first step
    // While disabled, each step only waits another 30 ticks and sends nothing.
    QCOMPARE(m_poll->pollCountdown(), 30);
    run(3000);
    QCOMPARE(m_poll->pollCountdown(), 0);
    run(100);    // the next step waits again
    QCOMPARE(m_poll->pollCountdown(), 30);
    QVERIFY(written().isEmpty());

    m_poll->setEnabled(true);
    QVERIFY(runUntilWritten(1));
    // m_ms is 6200 when the poll is enabled again. The waiting step comes 30 ticks (3000 ms)
    // later, the check 200 ms after that, and the frame leaves on the next 10 ms link tick: 9410.
    QCOMPARE(m_writtenAt.first(), 6200 + 3000 + 200 + 10);
}

void TestStatusPoll::waitsForIdleLink_data()
{
    QTest::addColumn<bool>("inFlight");
    QTest::addColumn<int>("countdown");
    QTest::newRow("a request in the ring waits 10 ticks") << false << 10;
    QTest::newRow("a request in flight: the next tick tries again") << true << 0;
}

void TestStatusPoll::waitsForIdleLink()
{
    QFETCH(bool, inFlight);
    QFETCH(int, countdown);
    setUpProject("[M1]\n[M1A0]\n");
    useSimulatedLine("[M1A0]\n");
    startPoll();
    run(3100);   // the cursor stands on M1A0; the next step would send
    // A request from a window, queued at the moment the poll's step is due.
    QCOMPARE(m_link->send(requester::Generic, 0x8039, QByteArray::fromHex("014350F80002"), 500,
                          QStringLiteral("M1 ... ")),
             GatewayLink::SendResult::Queued);
    // One link tick takes the request out of the queue and sends it, so the link is busy but its
    // queue is empty.
    if (inFlight) {
        m_link->tick();
        QVERIFY(m_link->isBusy());
    }
    m_poll->pollTick();
    // A queued request makes the poll wait 10 ticks; a request in flight only makes it try again
    // on the next tick.
    QCOMPARE(m_poll->pollCountdown(), countdown);
    QCOMPARE(m_link->queuedCount(), inFlight ? 0 : 1);

    // Once the window's request is done the poll goes on.
    QVERIFY(runUntilWritten(2));
    QCOMPARE(written().last(), frame("014300400001"));
}

void TestStatusPoll::suspendStopsThePoll()
{
    setUpProject("[M1]\n[M1A0]\n");
    useSimulatedLine("[M1A0]\n");
    startPoll();
    m_poll->resumeTick();
    QVERIFY(m_poll->isPollTimerRunning());

    // Suspending stops the poll timer and sets the resume countdown; meanwhile poll ticks change
    // nothing.
    m_poll->suspend(10);
    QVERIFY(!m_poll->isPollTimerRunning());
    QVERIFY(m_poll->isResumeTimerRunning());
    QCOMPARE(m_poll->resumeCountdown(), 10);
    m_poll->pollTick();
    QCOMPARE(m_poll->pollCountdown(), 20);
    // Nine resume ticks are not enough; the tenth restarts the poll timer.
    for (int i = 0; i < 9; ++i)
        m_poll->resumeTick();
    QVERIFY(!m_poll->isPollTimerRunning());
    m_poll->resumeTick();
    QVERIFY(m_poll->isPollTimerRunning());
    QVERIFY(!m_poll->isResumeTimerRunning());
    m_poll->pollTick();
    QCOMPARE(m_poll->pollCountdown(), 19);
}

void TestStatusPoll::refusedRequestIsAskedAgain()
{
    setUpProject("[M1]\n[M1A0]\n[M1A1]\n");
    useSimulatedLine("[M1A0]\nLEVEL=254\n[M1A1]\n");
    startPoll();
    QVERIFY(runUntilLogged(QStringLiteral(" OK.\r\n")));
    // The port closes between the presence check and the status query.
    m_link->close();
    // The poll's level query for M1A0 falls in the time the port is closed.
    run(5000);
    QVERIFY(m_link->open());   // the transport forgets what it wrote
    QVERIFY(runUntilWritten(1));
    // After reopening, the first frame is M1A0's level query again, not a new presence check.
    QCOMPARE(written().first(), frame("0143004A0002"));
    QVERIFY(runUntilLogged(QStringLiteral("Volue=254")));
    QCOMPARE(m_data.gear(1, 0).level, quint8(254));
}

void TestStatusPoll::removedGearIsNotQueried()
{
    setUpProject("[M1]\n[M1A3]\n[M1A4]\n");
    useSimulatedLine("[M1A3]\n[M1A4]\n");
    startPoll();
    QVERIFY(runUntilLogged(QStringLiteral("M1A3 Check gear ...  OK.\r\n")));
    // The gear leaves the project before its status query is due.
    setUpProject("[M1]\n[M1A4]\n");
    QVERIFY(runUntilWritten(2));
    // The next frame is M1A4's check; M1A3's level query is dropped.
    QCOMPARE(written().last(), frame("014304400001"));
}

LUMARO_TEST_GUILESS_MAIN(TestStatusPoll)
#include "tst_statuspoll.moc"

void TestStatusPoll::drivenTimersKeepTheSchedule()
{
    // The same two minutes, once with every tick run and once with the timers sleeping through
    // the ticks that only count down: answers, an absent gear, a silent gateway, a suspension and
    // a pause from outside, the pause between cycles. Every frame leaves at the same moment and
    // the log is the same, with a fraction of the wake-ups.
    struct Outcome {
        QList<QByteArray> written;
        QList<int> writtenAt;
        QStringList log;
    };
    Outcome outcomes[2];
    int plainTicks = 0;
    for (int driven = 0; driven < 2; ++driven) {
        // Both passes run inside one test function, so the fixture is reset by hand. This also
        // zeroes m_wakeUps, which then counts only the driven pass.
        cleanup();
        setUpProject("[M1]\n[M1A0]\n[M1A7]\n[M1A63]\n[M2]\n[M2A1]\n");
        useSimulatedLine("[M1A0]\nLEVEL=254\n[M1A63]\nLEVEL=120\n[M2A1]\nLEVEL=254\n");
        sim::Faults faults;
        faults.silentGateways = {2};
        m_line->setFaults(faults);
        startPoll();
        if (driven)
            useDrivenTimers();
        // From 0 ms, run() lands exactly on 4530, then 12530, then 120000, in both passes.
        run(4530);
        m_poll->suspend(3);
        run(8000);
        m_poll->pause(2);
        run(120000 - m_ms);
        outcomes[driven] = {written(), m_writtenAt, m_log.lines()};
        if (!driven)
            plainTicks = m_ms / GatewayLink::kTickMs + m_ms / 100 + m_ms / 1000;
    }
    // Makes sure the comparison below covers real traffic, not two empty runs.
    QVERIFY(outcomes[0].written.size() > 10);
    QCOMPARE(outcomes[1].written, outcomes[0].written);
    QCOMPARE(outcomes[1].writtenAt, outcomes[0].writtenAt);
    QCOMPARE(outcomes[1].log, outcomes[0].log);
    // The driven pass must wake fewer than a fifth as often: under 2664 times against 13320.
    QVERIFY2(m_wakeUps * 5 < plainTicks, qPrintable(QStringLiteral("%1 wake-ups against %2 ticks").arg(m_wakeUps).arg(plainTicks)));
}
