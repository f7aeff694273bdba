// The DALI frame exchange of the input device pages against the in-process simulated line: the
// frame and reply requests byte by byte with their pauses, single- and two-byte queries, a
// silent device, a silent gateway, a sequence replaced while its request is on the line, and a
// closed port told once.
#include "daliexchange.h"
#include "devicefixture.h"
#include "requesterid.h"
#include "simgateway.h"
#include "siminputdevice.h"
#include "translationcheck.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumaro;

namespace {

// Gateway 2 with a sensor at 7; 8 is in the project but not on the bus; gateway 5 is silent.
const char *const kDb = "[M2]\nNAME=Hall\n[M2A7]\nNAME=Sensor\nMODEL=E8\n[M2A8]\nNAME=Gone\nMODEL=E8\n"
                        "[M5]\nNAME=Far\n[M5A7]\nNAME=Far sensor\nMODEL=E8\n";
const char *const kInstallation = "[M2I7]\nTYPE=E8\n";
constexpr int kWaitMs = 500;

CurrentTarget targetOf(int gateway, int address)
{
    CurrentTarget t;
    t.gateway = gateway;
    t.targetCode = address;
    t.label = QStringLiteral("M%1A%2").arg(gateway).arg(address);
    return t;
}

struct Bench {
    explicit Bench(int gateway = 2, int address = 7)
        : exchange(*f.context, targetOf(gateway, address), requester::DaliSensorPage)
    {
    }
    void run(int ms)
    {
        for (int t = 0; t < ms; t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            exchange.tick();
        }
    }
    void runToEnd(int limitMs = 30000)
    {
        for (int t = 0; t < limitMs && exchange.isRunning(); t += GatewayLink::kTickMs)
            run(GatewayLink::kTickMs);
    }
    sim::SimInputDevice::SensorSettings &sensor()
    {
        return f.line->gateway(2)->bus().inputDevices().front().sensor();
    }
    QStringList sentHex() const
    {
        QStringList out;
        for (const QByteArray &b : f.written())
            out << QString::fromLatin1(b.left(b.size() - 2).toHex().toUpper());
        return out;
    }

    DeviceFixture f{kDb, kInstallation, DeviceFixture::quickSettings(kWaitMs)};
    DaliExchange exchange;
};

}  // namespace

class TestDaliExchange : public QObject
{
    Q_OBJECT
private slots:
    void framesByteByByte();
    void twoByteQuery();
    void silentDevice();
    void silentGateway();
    void replacedSequenceIgnoresLateAnswer();
    void closedPortToldOnce();
    void groupTargetSendsNothing();
    void replyStartsNextSequence();
};

// DTR0 := 5, the mode command 233 sent twice after ENABLE DEVICE TYPE, then the mode query 240
// and its reply: the device holds mode 5 with reporting on (bit 0).
void TestDaliExchange::framesByteByByte()
{
    Bench b;
    std::optional<uint8_t> mode;
    bool called = false;
    DaliExchange::Sequence s;
    s.load(DaliExchange::Dtr::Dtr0, 5).command(233).query(240, [&](std::optional<uint8_t> v) {
        called = true;
        mode = v;
    });
    QCOMPARE(s.size(), 4);
    QSignalSpy finished(&b.exchange, &DaliExchange::finished);
    b.exchange.start(s);
    b.runToEnd();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(b.sentHex(), QStringList({
                              // gateway, 0x50, register 0x5064, two registers, four bytes: frame, type, control
                              QStringLiteral("02505064000204A305E880"),
                              QStringLiteral("025050640002040FE9E8C1"),
                              QStringLiteral("025050640002040FF0E8C2"),
                              QStringLiteral("0243506400" "01"),
                          }));
    QVERIFY(called);
    QCOMPARE(mode, std::optional<uint8_t>(5 << 1 | 1));
    QCOMPARE(b.f.log.lines(), QStringList({QStringLiteral("M2A7 Send dali cmd  ...  Success.\r\n"),
                                           QStringLiteral("M2A7 Send dali cmd  ...  Success.\r\n"),
                                           QStringLiteral("M2A7 Send dali cmd  ...  Success.\r\n"),
                                           QStringLiteral("M2A7 Get dali cmd query ...  Success.\r\n")}));
    // 50 ms before each frame, 100 ms before the reply request, counted from the answer before.
    const QList<int> at = b.f.writtenAt;
    QCOMPARE(at.size(), 4);
    QVERIFY2(at[0] >= DaliExchange::kFramePauseMs, qPrintable(QString::number(at[0])));
    for (int i = 1; i < 3; ++i)
        QVERIFY(at[i] - at[i - 1] > DaliExchange::kFramePauseMs);
    QVERIFY(at[3] - at[2] > DaliExchange::kReplyPauseMs);
}

// LuxMin 100 by default: command 244 with 0xC0, then QUERY CONTENT DTR2 and DTR1 with 0x82.
void TestDaliExchange::twoByteQuery()
{
    Bench b;
    b.sensor().luxMin = 0x1234;
    std::optional<uint16_t> value;
    DaliExchange::Sequence s;
    s.queryWord(244, [&](std::optional<uint16_t> v) { value = v; });
    b.exchange.start(s);
    b.runToEnd();
    QCOMPARE(b.sentHex(), QStringList({QStringLiteral("025050640002040FF4E8C0"), QStringLiteral("025050640002040F9DE882"),
                                       QStringLiteral("024350640001"), QStringLiteral("025050640002040F9CE882"),
                                       QStringLiteral("024350640001")}));
    QCOMPARE(value, std::optional<uint16_t>(0x1234));
}

// No device at 8: the reply request answers without 0xA5, "Slave time-out." is logged, the
// value stays unset and the sequence goes on to its end.
void TestDaliExchange::silentDevice()
{
    Bench b(2, 8);
    int replies = 0;
    std::optional<uint8_t> single = 0;
    std::optional<uint16_t> word = 0;
    DaliExchange::Sequence s;
    s.query(240, [&](std::optional<uint8_t> v) { ++replies, single = v; }).queryWord(244, [&](std::optional<uint16_t> v) {
        ++replies, word = v;
    });
    QSignalSpy finished(&b.exchange, &DaliExchange::finished);
    b.exchange.start(s);
    b.runToEnd();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(replies, 2);
    QCOMPARE(single, std::nullopt);
    QCOMPARE(word, std::nullopt);
    QCOMPARE(b.f.log.lines().count(QStringLiteral("M2A8 Get dali cmd query ...  Slave time-out.\r\n")), 3);
}

// Gateway 5 does not answer: every step waits its answer wait and the next one follows; the
// link logs the time-outs.
void TestDaliExchange::silentGateway()
{
    Bench b(5, 7);
    std::optional<uint8_t> value = 0;
    DaliExchange::Sequence s;
    s.load(DaliExchange::Dtr::Dtr0, 1).query(240, [&](std::optional<uint8_t> v) { value = v; });
    b.exchange.start(s);
    b.runToEnd();
    QVERIFY(!b.exchange.isRunning());
    QCOMPARE(b.f.written().size(), 3);
    QCOMPARE(value, std::nullopt);
    // Each step gave the gateway at least its answer wait.
    const QList<int> at = b.f.writtenAt;
    QVERIFY(at[1] - at[0] >= kWaitMs);
    QVERIFY(at[2] - at[1] >= kWaitMs);
    // The last request's link wait (W + 100) outlasts the step's.
    b.run(kWaitMs + 200);
    int timeOuts = 0;
    for (const QString &line : b.f.log.lines())
        timeOuts += line.endsWith(QLatin1String("Time-out.\r\n")) ? 1 : 0;
    QCOMPARE(timeOuts, 3);
}

// A Read started while the previous sequence waits for an answer: the old callbacks never run,
// and the new query gets its own reply, not the answer that was still on the line.
void TestDaliExchange::replacedSequenceIgnoresLateAnswer()
{
    Bench b;
    // Answers slower than the 50 ms pause, as on a busy line: the old answer comes while the
    // new sequence's first step is due.
    b.f.transport->setAnswerDelayTicks(9);
    b.sensor().timingReport = 33;
    b.sensor().luxDeviation = 44;
    int oldCalls = 0;
    DaliExchange::Sequence first;
    first.query(239, [&](std::optional<uint8_t>) { ++oldCalls; });
    b.exchange.start(first);
    // Until the query's frame is on the line: its answer comes after the bus frames, later
    // than the next sequence's first pause.
    for (int i = 0; i < 100 && b.f.written().isEmpty(); ++i)
        b.run(GatewayLink::kTickMs);
    QCOMPARE(b.f.written().size(), 1);
    std::optional<uint8_t> value;
    DaliExchange::Sequence second;
    second.query(246, [&](std::optional<uint8_t> v) { value = v; });
    b.exchange.start(second);
    b.runToEnd();
    QCOMPARE(oldCalls, 0);
    QCOMPARE(value, std::optional<uint8_t>(44));
    // The late answer still completes its own log line.
    b.run(kWaitMs);
    QCOMPARE(b.f.log.lines().size(), b.f.written().size());
    for (const QString &line : b.f.log.lines())
        QVERIFY2(line.endsWith(QLatin1String("Success.\r\n")), qPrintable(line));
}

// With the port closed the link tells the user once, and nothing more is tried.
void TestDaliExchange::closedPortToldOnce()
{
    Bench b;
    b.f.link->close();
    int replies = 0;
    DaliExchange::Sequence s;
    s.loadWord(300).command(228).query(240, [&](std::optional<uint8_t>) { ++replies; });
    QSignalSpy finished(&b.exchange, &DaliExchange::finished);
    b.exchange.start(s);
    b.runToEnd();
    QVERIFY(!b.exchange.isRunning());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(b.f.prompter.texts(), QStringList{QStringLiteral("Failure,Please open the serial port first.")});
    QCOMPARE(replies, 0);
    QVERIFY(b.f.written().isEmpty());
}

// A group code as address would turn 2a + 1 into a group's address byte.
void TestDaliExchange::groupTargetSendsNothing()
{
    Bench b(2, 64);
    QSignalSpy finished(&b.exchange, &DaliExchange::finished);
    DaliExchange::Sequence s;
    s.load(DaliExchange::Dtr::Dtr0, 1).command(233);
    b.exchange.start(s);
    b.runToEnd();
    QCOMPARE(finished.size(), 1);
    QVERIFY(b.f.written().isEmpty());
}

// A page may chain its next exchange from a reply (the key page reads a key's kind, then its
// total): the new sequence replaces the one whose callback is running.
void TestDaliExchange::replyStartsNextSequence()
{
    Bench b;
    b.sensor().luxDeviation = 44;
    std::optional<uint8_t> second;
    int firstCalls = 0;
    DaliExchange::Sequence next;
    next.query(246, [&](std::optional<uint8_t> v) { second = v; });
    QSignalSpy finished(&b.exchange, &DaliExchange::finished);
    {
        // Held by the exchange alone, as a page's sequence is once its button returns.
        DaliExchange::Sequence first;
        first.query(240, [&](std::optional<uint8_t>) {
            b.exchange.start(next);
            ++firstCalls;   // the callback goes on after replacing its own sequence
        });
        first.load(DaliExchange::Dtr::Dtr0, 9);
        b.exchange.start(first);
    }
    b.runToEnd();
    QCOMPARE(firstCalls, 1);
    QCOMPARE(second, std::optional<uint8_t>(44));
    QCOMPARE(finished.size(), 1);
    // The load after the first query never went out.
    QCOMPARE(b.f.written().size(), 4);
}

LUMARO_TEST_GUILESS_MAIN(TestDaliExchange)
#include "tst_daliexchange.moc"
