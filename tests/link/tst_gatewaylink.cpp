/*
 * Drives a GatewayLink over a FakeTransport by calling tick() directly, each call standing for 10
 * ms, and checks what the link writes, logs, prompts and signals. init() builds a fresh open link
 * for every test. Requests go in through send() or sendWithNotice() and leave on later ticks.
 * Answers and time-outs come back either to a RecordingRequester registered for an id or to the
 * generic handling, which completes the open log line. The cases cover refusals, the 32-entry
 * queue, answer waits and gaps, byte bursts, routing, and the signals that say when ticking is
 * needed.
 */
#include "faketransport.h"
#include "frame.h"
#include "gatewaylink.h"
#include "recordinglog.h"
#include "requester.h"
#include "requesterid.h"
#include "scriptedprompter.h"
#include "translationcheck.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumaro;
using SendResult = GatewayLink::SendResult;

namespace {

// One callback seen by RecordingRequester; the defaulted == lets QCOMPARE compare whole event
// lists.
struct Event {
    QString kind;   // "answer" or "timeout"
    int tag;
    QByteArray bytes;
    bool operator==(const Event &) const = default;
};

// Requester that only records each callback in arrival order, so a test can check which tag got an
// answer or a time-out, and with which bytes.
class RecordingRequester final : public Requester
{
public:
    void onAnswer(int tag, const Frame &answer) override { events.append({QStringLiteral("answer"), tag, answer.bytes()}); }
    void onTimeout(int tag) override { events.append({QStringLiteral("timeout"), tag, {}}); }
    QList<Event> events;
};

// Read request for one register of the given item on target 5 of the given address, without
// checksum: the written frames compared in ringHoldsThirtyTwo show that the link appends it.
QByteArray request(uint8_t address, uint8_t item = protocol::item::Presence)
{
    return Frame::readRegisters(address, protocol::reg::make(5, item), 1);
}

// A complete answer as it would arrive from the line: address byte, the read function code and
// dataHex, with the checksum appended.
QByteArray answerTo(uint8_t address, const char *dataHex = "020001")
{
    return Frame::withChecksum(QByteArray(1, char(address)) + char(protocol::function::ReadRegisters)
                               + QByteArray::fromHex(dataHex)).bytes();
}

}  // namespace

class TestGatewayLink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void noticeWhenPortClosed();
    void broadcastNeverWaits();
    void ringHoldsThirtyTwo();
    void timeoutAfterAnswerWait();
    void waitBelowOneTickIsNoAnswer();
    void bursts_data();
    void bursts();
    void genericRequesterLogsResult_data();
    void genericRequesterLogsResult();
    void routing_data();
    void routing();
    void lateAnswerGoesToGeneric();
    void oversizedReceptionIsDropped();
    void openAndCloseClearEverything();
    void descriptionIsCut();
    void ticksNeededOnlyWhileBusy();
    void quietTicksCanBeSkipped();

private:
    // Nothing else drives the link in these tests, so elapsed time is counted in calls, 10 ms
    // each.
    void ticks(int n) { for (int i = 0; i < n; ++i) m_link->tick(); }

    RecordingLog m_log;
    ScriptedPrompter m_prompter;
    FakeTransport *m_transport = nullptr;
    GatewayLink *m_link = nullptr;
};

void TestGatewayLink::init()
{
    // Every test starts with an empty log, no scripted prompts, and a new open link on a new
    // transport.
    m_log.clear();
    m_prompter = ScriptedPrompter();
    m_transport = new FakeTransport;
    m_link = new GatewayLink(m_log, m_prompter);
    m_link->setTransport(m_transport);
    QVERIFY(m_link->open());
}

void TestGatewayLink::cleanup()
{
    // The link goes first because it holds the transport pointer given to setTransport.
    delete m_link;
    delete m_transport;
}

void TestGatewayLink::refusals_data()
{
    // The pairs 126/127 bytes and address 16/17 mark the limits. The 127-byte row with the port
    // closed shows that the length check comes before the port check.
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("open");
    QTest::addColumn<SendResult>("result");
    QTest::newRow("126 bytes before the checksum") << QByteArray(126, '\x01') << true << SendResult::Queued;
    QTest::newRow("127 bytes before the checksum") << QByteArray(127, '\x01') << true << SendResult::TooLong;
    QTest::newRow("127 bytes, port closed") << QByteArray(127, '\x01') << false << SendResult::TooLong;
    QTest::newRow("address 16") << request(16) << true << SendResult::Queued;
    QTest::newRow("address 17") << request(17) << true << SendResult::BadAddress;
    QTest::newRow("port closed") << request(1) << false << SendResult::PortClosed;
}

void TestGatewayLink::refusals()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, open);
    QFETCH(SendResult, result);
    // A queued request is written on the next tick and logged; a refused one leaves the queue, the
    // transport, the prompts and the log untouched.
    if (!open)
        m_link->close();
    QCOMPARE(m_link->send(requester::Generic, 1, payload, 1500, QStringLiteral("request ")), result);
    QCOMPARE(m_link->queuedCount(), result == SendResult::Queued ? 1 : 0);
    QVERIFY(m_prompter.shown().isEmpty());
    ticks(1);
    QCOMPARE(m_transport->written.size(), result == SendResult::Queued ? 1 : 0);
    // A refusal leaves nothing in the log.
    QCOMPARE(m_log.lines().isEmpty(), result != SendResult::Queued);
}

void TestGatewayLink::noticeWhenPortClosed()
{
    // Unlike send, sendWithNotice tells the user about a closed port with an OK/Cancel prompt; the
    // oversized payload gets no prompt, so the count stays at one.
    m_link->close();
    QCOMPARE(m_link->sendWithNotice(220, 1, request(1), 1500, {}), SendResult::PortClosed);
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Failure,Please open the serial port first.")});
    QCOMPARE(m_prompter.shown().first().buttons, Prompter::Buttons::OkCancel);
    // Oversized requests are refused without a word, even with the port closed.
    QCOMPARE(m_link->sendWithNotice(220, 1, QByteArray(127, '\x01'), 1500, {}), SendResult::TooLong);
    QCOMPARE(m_prompter.shown().size(), 1);
}

void TestGatewayLink::broadcastNeverWaits()
{
    // A write to address 0 gets no answer wait: one tick to send, then 10 quiet ticks, and the
    // second request goes out on tick 12. Neither request produces a time-out event.
    RecordingRequester r;
    m_link->registerRequester(requester::GearList, &r);
    m_link->send(requester::GearList, 7, Frame::writeRegister(0, 0x5000, 0), 1500, {});
    m_link->send(requester::GearList, 8, request(1), 1500, {});
    ticks(1);
    QCOMPARE(m_transport->written.size(), 1);
    // 100 ms of quiet after a frame without answer, then the next request, and never a time-out.
    ticks(10);
    QCOMPARE(m_transport->written.size(), 1);
    ticks(1);
    QCOMPARE(m_transport->written.size(), 2);
    QVERIFY(r.events.isEmpty());
}

void TestGatewayLink::ringHoldsThirtyTwo()
{
    // With wait 0, each frame takes one sending tick and ten gap ticks, so 32 × 11 = 352 ticks
    // plus 20 to spare send all of them, in queue order and each with its checksum.
    for (int i = 0; i < 32; ++i)
        QCOMPARE(m_link->send(requester::Generic, i, Frame::writeRegister(1, 0x0500, uint16_t(i)), 0, {}), SendResult::Queued);
    QCOMPARE(m_link->send(requester::Generic, 32, Frame::writeRegister(1, 0x0500, 32), 0, {}), SendResult::RingFull);
    QCOMPARE(m_link->queuedCount(), 32);
    ticks(32 * 11 + 20);
    QCOMPARE(m_transport->written.size(), 32);
    for (int i = 0; i < 32; ++i)
        QCOMPARE(m_transport->written[i], Frame::withChecksum(Frame::writeRegister(1, 0x0500, uint16_t(i))).bytes());
}

void TestGatewayLink::timeoutAfterAnswerWait()
{
    // 1500 ms is 150 ticks. The sending tick plus 149 ticks of counting down keep the link busy
    // through tick 150, and tick 151 reports the time-out of tag 0x40. The next request follows on
    // the very next tick, with no gap after a time-out.
    RecordingRequester r;
    m_link->registerRequester(requester::StatusPoll, &r);
    m_link->send(requester::StatusPoll, 0x40, request(3), 1500, QStringLiteral("check "));
    m_link->send(requester::StatusPoll, 0x4A, request(1), 1500, {});
    ticks(150);
    QVERIFY(r.events.isEmpty());
    QVERIFY(m_link->isBusy());
    ticks(1);
    QCOMPARE(r.events, (QList<Event>{{QStringLiteral("timeout"), 0x40, {}}}));
    QVERIFY(!m_link->isBusy());
    QCOMPARE(m_transport->written.size(), 1);
    ticks(1);
    QCOMPARE(m_transport->written.size(), 2);
    // A requester with its own time-out handling writes its own log text.
    QCOMPARE(m_log.lines(), QStringList{QStringLiteral("check ")});
}

void TestGatewayLink::waitBelowOneTickIsNoAnswer()
{
    // A 5 ms wait, shorter than one 10 ms tick, is handled like a frame without answer: the
    // 10-tick gap, the second request on tick 12, and no time-out even after 30 more ticks.
    RecordingRequester r;
    m_link->registerRequester(requester::StatusPoll, &r);
    m_link->send(requester::StatusPoll, 1, request(1), 5, {});
    m_link->send(requester::StatusPoll, 2, request(2), 5, {});
    ticks(11);
    QCOMPARE(m_transport->written.size(), 1);
    ticks(1);
    QCOMPARE(m_transport->written.size(), 2);
    ticks(30);
    QVERIFY(r.events.isEmpty());
}

void TestGatewayLink::bursts_data()
{
    // A pause of 1 or 2 ticks keeps both halves in one reception. A pause of 4 ticks splits them
    // into two receptions, neither of them a valid answer, so nothing is routed.
    QTest::addColumn<int>("ticksBetween");
    QTest::addColumn<int>("answers");
    QTest::newRow("15 ms apart: one answer") << 1 << 1;
    QTest::newRow("25 ms apart: one answer") << 2 << 1;
    QTest::newRow("40 ms apart: two receptions") << 4 << 0;
}

void TestGatewayLink::bursts()
{
    QFETCH(int, ticksBetween);
    QFETCH(int, answers);
    RecordingRequester r;
    m_link->registerRequester(requester::GearList, &r);
    m_link->send(requester::GearList, 9, request(1), 1500, {});
    ticks(1);
    const QByteArray answer = answerTo(1);
    // The answer arrives as its first 3 bytes and then the rest; the 3 closing ticks give the
    // silence that ends the reception.
    m_transport->deliver(answer.left(3));
    ticks(ticksBetween);
    m_transport->deliver(answer.mid(3));
    ticks(3);
    QCOMPARE(r.events.size(), answers);
    if (answers)
        QCOMPARE(r.events.first(), (Event{QStringLiteral("answer"), 9, answer}));
}

void TestGatewayLink::genericRequesterLogsResult_data()
{
    // Generic requests write their description at the sending tick and add the result to that open
    // line: OK for an answer, the exception number for an exception answer, and Time-out when
    // nothing valid arrives. A damaged reception counts as no answer.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("normal answer") << answerTo(1) << QStringLiteral("M1A5 OFF ... OK.\r\n");
    QTest::newRow("01 C3 02: exception 2")
        << Frame::exceptionAnswer(1, protocol::function::ReadRegisters, 2)
        << QStringLiteral("M1A5 OFF ... Failure,Abnormal number=2.\r\n");
    QTest::newRow("no answer") << QByteArray() << QStringLiteral("M1A5 OFF ... Time-out.\r\n");
    QTest::newRow("damaged answer") << QByteArray::fromHex("0143020001FFFF") << QStringLiteral("M1A5 OFF ... Time-out.\r\n");
}

void TestGatewayLink::genericRequesterLogsResult()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, line);
    m_link->send(requester::Generic, 0x8039, request(1), 1500, QStringLiteral("M1A5 OFF ... "));
    ticks(1);
    QCOMPARE(m_log.lines(), QStringList{QStringLiteral("M1A5 OFF ... ")});
    if (!answer.isEmpty())
        m_transport->deliver(answer);
    // 152 ticks run past tick 151, where the 1500 ms wait runs out, so every case has ended and
    // the link is idle.
    ticks(152);
    QCOMPARE(m_log.lines(), QStringList{line});
    QCOMPARE(m_link->isBusy(), false);
}

void TestGatewayLink::routing_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("answerLog");
    QTest::addColumn<QStringList>("timeoutLog");
    QTest::addColumn<int>("events");
    // Ids in the table that have no registered requester drop answers and leave the line as
    // written. An id without a table entry is handled as generic and completes the line itself.
    const QString d = QStringLiteral("req ");
    QTest::newRow("registered gear list") << requester::GearList << true << true << QStringList{d} << QStringList{d} << 1;
    QTest::newRow("closed gear list: dropped") << requester::GearList << false << true << QStringList{d} << QStringList{d} << 0;
    QTest::newRow("page without own time-out") << requester::SlaveScenePage << true << true
                                               << QStringList{d} << QStringList{d + QStringLiteral("Time-out.\r\n")} << 1;
    QTest::newRow("page not created: dropped") << requester::SlaveScenePage << false << true << QStringList{d} << QStringList{d} << 0;
    QTest::newRow("id outside the table: generic") << 999 << false << true
                                                   << QStringList{d + QStringLiteral("OK.\r\n")}
                                                   << QStringList{d + QStringLiteral("Time-out.\r\n")} << 0;
}

void TestGatewayLink::routing()
{
    QFETCH(int, id);
    QFETCH(bool, registered);
    QFETCH(QStringList, answerLog);
    QFETCH(QStringList, timeoutLog);
    QFETCH(int, events);
    // Both outcomes run within one data row, each with a cleared log and a new local requester.
    for (bool answered : {true, false}) {
        m_log.clear();
        RecordingRequester r;
        if (registered)
            m_link->registerRequester(id, &r);
        m_link->send(id, 5, request(1), 1500, QStringLiteral("req "));
        ticks(1);
        if (answered)
            m_transport->deliver(answerTo(1));
        ticks(152);
        QCOMPARE(m_log.lines(), answered ? answerLog : timeoutLog);
        // Requesters without their own time-out handling hear only of answers.
        const bool ownTimeout = requester::info(id) && requester::info(id)->ownTimeout;
        QCOMPARE(r.events.size(), answered || ownTimeout ? events : 0);
        // Unregistering before r goes out of scope keeps the link from holding a pointer to it in
        // the next round.
        m_link->unregisterRequester(id);
    }
}

void TestGatewayLink::lateAnswerGoesToGeneric()
{
    RecordingRequester r;
    m_link->registerRequester(requester::StatusPoll, &r);
    // 500 ms is 50 ticks, so the poll has timed out once by tick 60; the answer that arrives after
    // that does not reach r again.
    m_link->send(requester::StatusPoll, 1, request(1), 500, QStringLiteral("poll "));
    ticks(60);
    QCOMPARE(r.events.size(), 1);
    m_transport->deliver(answerTo(1));
    ticks(3);
    QCOMPARE(r.events.size(), 1);
    // Routed to requester 0, handled like the generic one: its result joins the open line.
    QCOMPARE(m_log.lines(), QStringList{QStringLiteral("poll OK.\r\n")});
}

void TestGatewayLink::oversizedReceptionIsDropped()
{
    RecordingRequester r;
    m_link->registerRequester(requester::GearList, &r);
    m_link->send(requester::GearList, 1, request(1), 1500, {});
    ticks(1);
    // 300 bytes are more than one reception may hold: the transport counts them as discarded and
    // no answer is routed.
    m_transport->deliver(QByteArray(300, '\x01'));
    ticks(3);
    QVERIFY(r.events.isEmpty());
    QVERIFY(m_transport->discards > 0);
    // The next reception starts afresh and is taken.
    m_transport->deliver(answerTo(1));
    ticks(3);
    QCOMPARE(r.events.size(), 1);
}

void TestGatewayLink::openAndCloseClearEverything()
{
    RecordingRequester r;
    m_link->registerRequester(requester::GearList, &r);
    // Three requests wait, one of them sent, with a partial answer received. Closing clears the
    // queue and the busy state, so after reopening, 200 ticks bring no event and no further frame.
    for (int i = 0; i < 3; ++i)
        m_link->send(requester::GearList, i, request(1), 1500, {});
    ticks(1);
    m_transport->deliver(answerTo(1).left(4));
    m_link->close();
    QCOMPARE(m_link->queuedCount(), 0);
    QVERIFY(!m_link->isBusy());
    QVERIFY(m_link->open());
    ticks(200);
    QVERIFY(r.events.isEmpty());
    QCOMPARE(m_transport->written.size(), 1);
}

void TestGatewayLink::descriptionIsCut()
{
    // The description may sit in the open pending line or in the first finished line, so both
    // sizes are summed: 99 of the 150 characters are kept.
    m_link->send(requester::Generic, 1, request(1), 0, QString(150, QLatin1Char('d')));
    ticks(1);
    QCOMPARE(m_log.pending().size() + m_log.lines().value(0).size(), 99);
}

void TestGatewayLink::ticksNeededOnlyWhileBusy()
{
    QList<bool> changes;
    // tickingNeeded fires only on changes. It goes true when a send creates work and false once
    // the gap after the frame ends on tick 11. It goes true again when bytes arrive while idle,
    // and false once their silence has passed.
    connect(m_link, &GatewayLink::tickingNeeded, this, [&changes](bool needed) { changes.append(needed); });
    QVERIFY(m_link->isIdle());
    m_link->send(requester::Generic, 1, request(1), 0, {});
    QCOMPARE(changes, QList<bool>{true});
    // Sent, then the 100 ms gap after a frame without answer; idle after that.
    ticks(10);
    QCOMPARE(changes, QList<bool>{true});
    ticks(1);
    QCOMPARE(changes, (QList<bool>{true, false}));
    // An answer nobody waits for still has to be collected.
    m_transport->deliver(answerTo(1));
    QCOMPARE(changes, (QList<bool>{true, false, true}));
    ticks(3);
    QCOMPARE(changes, (QList<bool>{true, false, true, false}));
}

void TestGatewayLink::quietTicksCanBeSkipped()
{
    // A wait of 150 ticks: after the frame leaves, 149 of them only count down.
    RecordingRequester r;
    m_link->registerRequester(requester::StatusPoll, &r);
    QCOMPARE(m_link->quietTicks(), 0);
    m_link->send(requester::StatusPoll, 0x40, request(3), 1500, {});
    QCOMPARE(m_link->quietTicks(), 0);   // nothing in flight before the tick that sends
    ticks(1);
    QCOMPARE(m_link->quietTicks(), 149);
    // Sleeping through them, the time-out comes at the same tick as with every tick run.
    m_link->skipQuietTicks(1000);
    QCOMPARE(m_link->quietTicks(), 0);
    QVERIFY(r.events.isEmpty());
    ticks(1);
    QCOMPARE(r.events, (QList<Event>{{QStringLiteral("timeout"), 0x40, {}}}));

    // Bytes that arrive are announced before they are taken in; the silence that ends the
    // answer is quiet too, and the answer is taken at the same tick as with every tick run.
    r.events.clear();
    m_link->send(requester::StatusPoll, 0x40, request(3), 1500, {});
    ticks(1);
    // Connected only now, so the spy counts just the announcement made for the delivered bytes.
    QSignalSpy changing(m_link, &GatewayLink::scheduleChanging);
    // Twenty of the 149 waiting ticks pass unrun before the answer arrives.
    m_link->skipQuietTicks(20);
    m_transport->deliver(answerTo(3));
    QCOMPARE(changing.size(), 1);
    // Right after delivery the quiet span is the silence window less one; its last tick does work,
    // because that is where the answer is taken.
    QCOMPARE(m_link->quietTicks(), GatewayLink::kSilentTicks - 1);
    m_link->skipQuietTicks(100);
    QCOMPARE(m_link->quietTicks(), 0);
    QVERIFY(r.events.isEmpty());
    ticks(1);
    QCOMPARE(r.events.size(), 1);
    QCOMPARE(r.events.first().kind, QStringLiteral("answer"));
}

LUMARO_TEST_GUILESS_MAIN(TestGatewayLink)
#include "tst_gatewaylink.moc"
