// The plain logic of gateway-sim: cutting the byte stream into requests, the answer timing, the
// bounded buffers of the line port, and the ranges of the command line.

#include "frame.h"
#include "lineport.h"
#include "linetiming.h"
#include "requestassembler.h"
#include "simline.h"
#include "simoptions.h"

#include <QCommandLineParser>
#include <QTest>
#include <limits>

using lumaro::Frame;
using namespace lumaro::sim;

namespace {
// Silence gap handed to every RequestAssembler here and used by the rows as their time scale: a
// pause of this many ms or more between pieces ends whatever is buffered.
constexpr int kGapMs = 10;
// One day in ms (86 400 000), held as qint64 so that 2 * kDay and the offsets added to it stay
// 64-bit; it is long enough for every queued request to be served.
constexpr qint64 kDay = qint64(24) * 3600 * 1000;

// Turns hex into bytes and appends the checksum with Frame::withChecksum, so requests and expected
// answers are whole frames and compare byte for byte with what the port sends.
QByteArray frame(const char *hex)
{
    return Frame::withChecksum(QByteArray::fromHex(hex)).bytes();
}

// One arrival: bytes (hex) at a time in ms.
struct Chunk {
    // Raw bytes of this piece, checksum included where the row built them with frame().
    QByteArray bytes;
    // Arrival time in ms; rows give these in rising order and the assembler compares them with
    // kGapMs.
    qint64 at;
};
}  // namespace

// Lets QTest::addColumn and QFETCH carry a QList<Chunk> through the data table.
Q_DECLARE_METATYPE(QList<Chunk>)

class TestSimServing : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot fills the table that the slot of the same name runs once per row.
    void assembler_data();
    void assembler();
    void overlongGarbageIsDropped();
    void lineTiming_data();
    void lineTiming();
    void portServesOneRequestAtATime();
    void floodIsBoundedAndTheLineRecovers();
    void longestDelayAndLongestPause();
    void options_data();
    void options();
};

void TestSimServing::assembler_data()
{
    QTest::addColumn<QList<Chunk>>("chunks");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<int>("dropped");

    // The second byte of each frame is the function code that the row names refer to (0x43, 0x46,
    // 0x50, 0x10, 0x71).
    const QByteArray read = frame("014350f80002");
    const QByteArray write = frame("014605000005");
    const QByteArray several = frame("0150050c00020400640065");
    const QByteArray unknown = frame("011001020304");
    // 64 hex digits '5' give 32 bytes of 0x55, matching the 0x20 count that ends the header 01 71
    // 23 00 00 20.
    const QByteArray block = frame("017123000020" + QByteArray(64, '5'));

    QTest::newRow("0x43 in one piece") << QList<Chunk>{{read, 0}} << QList<QByteArray>{read} << 0;
    QTest::newRow("0x43 then 0x46 in one piece") << QList<Chunk>{{read + write, 0}}
                                                 << QList<QByteArray>{read, write} << 0;
    // The second piece comes at kGapMs - 1 = 9 ms, one short of the gap, so both pieces join into
    // one request.
    QTest::newRow("0x43 in two pieces within the gap")
        << QList<Chunk>{{read.left(3), 0}, {read.mid(3), kGapMs - 1}} << QList<QByteArray>{read} << 0;
    // The first 7 bytes reach the byte count (04); the rest and a whole read frame come 1 ms
    // later, and the count alone lets the assembler end the first request and start the next in
    // the same chunk.
    QTest::newRow("0x50 by its byte count") << QList<Chunk>{{several.left(7), 0}, {several.mid(7) + read, 1}}
                                            << QList<QByteArray>{several, read} << 0;
    // The pause is exactly kGapMs, so equality already counts as a gap; the 3 stale bytes are
    // counted as dropped and only the full frame survives.
    QTest::newRow("a pause longer than the gap drops the first piece")
        << QList<Chunk>{{read.left(3), 0}, {read, kGapMs}} << QList<QByteArray>{read} << 3;
    // Bytes of no known function are handed on at the gap; the line refuses them.
    QTest::newRow("garbage, a gap, then a request")
        << QList<Chunk>{{QByteArray::fromHex("ff0143"), 0}, {read, 50}}
        << QList<QByteArray>{QByteArray::fromHex("ff0143"), read} << 0;
    // Function 0x10 gives no length, so this frame stays buffered until the 20 ms arrival passes
    // the gap.
    QTest::newRow("unknown length ends with the gap") << QList<Chunk>{{unknown, 0}, {read, 20}}
                                                      << QList<QByteArray>{unknown, read} << 0;
    // An upgrade request ends after its byte count and the checksum: no gap to wait for.
    QTest::newRow("0x71 by its byte count") << QList<Chunk>{{block.left(2), 0}, {block.mid(2) + read, 1}}
                                            << QList<QByteArray>{block, read} << 0;
    // A zero byte count means the checksum follows at once, so the read frame glued behind it
    // still comes out as its own request.
    QTest::newRow("0x73 with byte count 0") << QList<Chunk>{{frame("017300") + read, 0}}
                                            << QList<QByteArray>{frame("017300"), read} << 0;
}

void TestSimServing::assembler()
{
    QFETCH(QList<Chunk>, chunks);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(int, dropped);

    RequestAssembler assembler(kGapMs);
    QList<QByteArray> got;
    // feed returns the requests that each chunk completes; pieces still waiting for the gap stay
    // inside the assembler.
    for (const Chunk &c : chunks)
        got += assembler.feed(c.bytes, c.at);
    // Every row has at least one chunk; idling a full gap after the last arrival flushes anything
    // that ends only at the gap, such as the unknown function.
    got += assembler.idle(chunks.last().at + kGapMs);
    QCOMPARE(got, requests);
    QVERIFY(!assembler.hasPartial());
    // Only bytes thrown away count here; garbage handed on at the gap (the ff0143 row) leaves this
    // at 0.
    QCOMPARE(int(assembler.droppedBytes()), dropped);
}

void TestSimServing::overlongGarbageIsDropped()
{
    RequestAssembler assembler(kGapMs);
    // 200 bytes that cannot start a request are all discarded during feed itself, with no gap
    // needed and nothing kept as partial.
    QVERIFY(assembler.feed(QByteArray(200, '\x05'), 0).isEmpty());
    QVERIFY(!assembler.hasPartial());
    QCOMPARE(int(assembler.droppedBytes()), 200);
    // Before the gap nothing is decided about a request of unknown length.
    const QByteArray unknown = frame("011001020304");
    QVERIFY(assembler.feed(unknown, 100).isEmpty());
    // At 109 ms the frame is still held; at exactly 110 ms it is handed on whole.
    QVERIFY(assembler.idle(100 + kGapMs - 1).isEmpty());
    QCOMPARE(assembler.idle(100 + kGapMs), QList<QByteArray>{unknown});
}

void TestSimServing::lineTiming_data()
{
    // Each row gives a line setting, the expected time for 9 bytes, and the expected silence gap,
    // all in whole ms.
    QTest::addColumn<int>("baud");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("nineBytesMs");
    QTest::addColumn<int>("gapMs");

    // 9 bytes of 11 bits at 9600 baud: 10.3 ms
    QTest::newRow("9600 N 2") << 9600 << 'N' << 2 << 11 << 10;
    // Start bit, 8 data bits, parity and one stop also make 11 bits, so the expectations match
    // 9600 N 2; the 10.3 ms above comes out as 11, so bytesMs rounds up.
    QTest::newRow("9600 E 1") << 9600 << 'E' << 1 << 11 << 10;
    // 9 bytes of 10 bits at 19200 baud: 4.7 ms
    QTest::newRow("19200 N 1") << 19200 << 'N' << 1 << 5 << 10;
    // 9 bytes of 12 bits at 1200 baud: 90 ms; 4 characters 40 ms
    QTest::newRow("1200 O 2") << 1200 << 'O' << 2 << 90 << 40;
}

void TestSimServing::lineTiming()
{
    QFETCH(int, baud);
    QFETCH(char, parity);
    QFETCH(int, stopBits);
    QFETCH(int, nineBytesMs);
    QFETCH(int, gapMs);

    const LineTiming s{baud, parity, stopBits};
    QCOMPARE(s.bytesMs(9), nineBytesMs);
    // At 9600 baud four 11-bit characters take about 4.6 ms, and the row still expects 10.
    QCOMPARE(s.silenceGapMs(), gapMs);
    // request, processing, two DALI frames, extra delay, answer
    QCOMPARE(s.answerDelayMs(8, 9, 2, 100),
             s.bytesMs(8) + LineTiming::kGatewayProcessingMs + 2 * LineTiming::kDaliFrameMs + 100 + nineBytesMs);
    // A faster bus shortens only the DALI frames.
    LineTiming fast = s;
    // A copy, so s keeps the normal bus for the comparison below.
    fast.busSpeedup = 25;
    // With a speedup of 25 the two DALI frames are expected to take 2 ms together; transmission,
    // processing and the extra 100 ms are unchanged.
    QCOMPARE(fast.answerDelayMs(8, 9, 2, 100), s.answerDelayMs(8, 9, 2, 100) - 2 * LineTiming::kDaliFrameMs + 2);
}

namespace {
// Gateway 1 with gear 5 at level 100 and fade time 15 (a fade of 90 s).
SimLine portFixture()
{
    SimLine line;
    SimGateway gw(1);
    SimGear gear;
    gear.setActualLevel(100);
    gear.setFadeTime(15);
    // The gear is registered under bus address 5 and the gateway under 1; the requests below
    // address them by these numbers.
    gw.addGear(5, gear);
    line.addGateway(gw);
    return line;
}
}  // namespace

void TestSimServing::portServesOneRequestAtATime()
{
    SimLine line = portFixture();
    const LineTiming timing;
    LinePort port(line, timing);
    const QByteArray version = frame("014350fa0001");
    const QByteArray level = frame("0143054c0001");
    const QByteArray answerVersion = frame("0143020010");
    // 0x64 is 100, the level the fixture set.
    const QByteArray answerLevel = frame("0143020064");
    // 8 and 7 are the request and answer byte counts; the version read uses no DALI frame, the
    // level read of gear 5 uses one.
    const int versionMs = timing.answerDelayMs(8, 7, 0, 0);
    const int levelMs = timing.answerDelayMs(8, 7, 1, 0);

    port.receive(version + level, 0);
    // The first request goes into service at once, so only the second one's bytes wait in the
    // queue.
    QCOMPARE(port.queuedBytes(), level.size());
    // The version answer is due versionMs after arrival at 0.
    QCOMPARE(port.nextEventAt(), std::optional<qint64>(versionMs));
    port.runUntil(versionMs - 1);
    QVERIFY(port.output().isEmpty());
    // The second request is carried out when the first answer has gone, and takes its own time.
    port.runUntil(versionMs);
    QCOMPARE(port.output().toByteArray(), answerVersion);
    QCOMPARE(port.queuedBytes(), 0);
    // The level request starts only when the first answer has gone, so its answer is due levelMs
    // later, not levelMs after its own arrival.
    QCOMPARE(port.nextEventAt(), std::optional<qint64>(versionMs + levelMs));
    // The client has read 3 bytes; they leave the output and the rest stays in front of the next
    // answer.
    port.consumeOutput(3);
    port.runUntil(versionMs + levelMs);
    QCOMPARE(port.output().toByteArray(), answerVersion.mid(3) + answerLevel);
    // Nothing is left to do, so no further event is scheduled.
    QVERIFY(!port.nextEventAt());
}

void TestSimServing::floodIsBoundedAndTheLineRecovers()
{
    SimLine line = portFixture();
    LinePort port(line, LineTiming{});
    const QByteArray version = frame("014350fa0001");
    const QByteArray answer = frame("0143020010");

    // A megabyte of requests back to back: what does not fit in the receive buffer is dropped.
    const int count = 1 << 17;
    // 131 072 eight-byte requests, 1 048 576 bytes in one call at time 0.
    port.receive(version.repeated(count), 0);
    // How many whole requests the receive buffer holds.
    const int waiting = LinePort::kReceiveBufferBytes / int(version.size());
    QCOMPARE(port.queuedBytes(), waiting * version.size());
    // The first request is taken into service at once and waiting more fill the buffer; every
    // other request is dropped.
    QCOMPARE(port.droppedRequestBytes(), qint64(count - 1 - waiting) * version.size());
    port.runUntil(kDay);
    QVERIFY(!port.nextEventAt());
    // The day is long enough to answer the request in service and all waiting ones, in order.
    QCOMPARE(port.output().toByteArray(), answer.repeated(1 + waiting));

    // A client that does not read: answers beyond the output buffer are lost.
    const int more = 1000;
    for (int k = 1; k <= more; ++k)
        port.receive(version, kDay + 100 * k);
    port.runUntil(2 * kDay);
    const int kept = LinePort::kOutputBufferBytes / int(answer.size());
    QCOMPARE(port.output().toByteArray(), answer.repeated(kept));
    // Of all 1 + waiting + more answers since the flood only kept fit the output buffer, so the
    // count of lost answers covers both rounds.
    QCOMPARE(port.lostAnswers(), qint64(1 + waiting + more - kept));

    // Once the client reads again, the next request is answered as usual.
    port.consumeOutput(port.output().size());
    port.receive(version, 2 * kDay);
    port.runUntil(2 * kDay + 1000);
    // Only the new answer is there: nothing from the lost ones reappears.
    QCOMPARE(port.output().toByteArray(), answer);
}

void TestSimServing::longestDelayAndLongestPause()
{
    SimLine line = portFixture();
    Faults faults;
    // INT_MAX as extra delay would overflow if added unchecked to the other parts of the timing.
    faults.extraDelayMs = std::numeric_limits<int>::max();
    line.setFaults(faults);
    const LineTiming timing;
    LinePort port(line, timing);

    // An extra delay beyond the longest one is held at it instead of overflowing the timing.
    port.receive(frame("014350fa0001"), 0);
    // The scheduled time equals a normal answer delay computed with kMaxExtraDelayMs as the extra
    // delay.
    QCOMPARE(port.nextEventAt(), std::optional<qint64>(timing.answerDelayMs(8, 7, 0, LineTiming::kMaxExtraDelayMs)));

    // A pause of several times the int range of milliseconds (a suspended machine): the fade
    // ends and the gateway's clock runs on by exactly that time.
    line.gateway(1)->gear(5)->directArcPower(200);
    QVERIFY(line.gateway(1)->gear(5)->fadeRunning());
    // Indices 1 to 6 are read below as year offset from 2000, month, day, hour, minute and second.
    const SimGateway::ClockBytes before = line.gateway(1)->clock();
    // 3 * 2 147 483 647 + 999 = 6 442 451 940 ms, about 74.6 days, beyond the int range, so
    // runUntil must take qint64.
    const qint64 pause = 3 * qint64(std::numeric_limits<int>::max()) + 999;
    port.runUntil(pause);
    QCOMPARE(line.gateway(1)->gear(5)->actualLevel(), 200);
    const QDateTime start(QDate(2000 + before[1], before[2], before[3]), QTime(before[4], before[5], before[6]), Qt::UTC);
    const SimGateway::ClockBytes after = line.gateway(1)->clock();
    QCOMPARE(QDateTime(QDate(2000 + after[1], after[2], after[3]), QTime(after[4], after[5], after[6]), Qt::UTC),
             start.addMSecs(pause - pause % 1000));
}

void TestSimServing::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");   // empty: accepted

    QTest::newRow("defaults") << QStringList() << QString();
    // --silent appears twice and both addresses are collected; every value sits on a range end.
    QTest::newRow("every option at its limits")
        << QStringList{"--baud", "38400", "--parity", "e", "--stop-bits", "1", "--silent", "1", "--silent", "16",
                       "--lose", "1", "--damage", "0", "--delay", "60000", "--seed", "4294967295", "--fast-bus", "1000",
                       "--clock-speed", "3600"}
        << QString();
    QTest::newRow("--fast-bus 0") << QStringList{"--fast-bus", "0"}
                                  << QStringLiteral("--fast-bus needs a factor from 1 to 1000");
    QTest::newRow("--fast-bus 1001") << QStringList{"--fast-bus", "1001"}
                                     << QStringLiteral("--fast-bus needs a factor from 1 to 1000");
    QTest::newRow("--clock-speed 0") << QStringList{"--clock-speed", "0"}
                                     << QStringLiteral("--clock-speed needs a factor from 1 to 3600");
    QTest::newRow("--clock-speed 3601") << QStringList{"--clock-speed", "3601"}
                                        << QStringLiteral("--clock-speed needs a factor from 1 to 3600");
    // INT_MAX is still rejected by the range check, not taken as a delay.
    QTest::newRow("--delay 2147483647") << QStringList{"--delay", "2147483647"}
                                        << QStringLiteral("--delay needs a number of ms from 0 to 60000");
    QTest::newRow("--delay 60001") << QStringList{"--delay", "60001"}
                                   << QStringLiteral("--delay needs a number of ms from 0 to 60000");
    QTest::newRow("--delay -1") << QStringList{"--delay", "-1"}
                                << QStringLiteral("--delay needs a number of ms from 0 to 60000");
    QTest::newRow("--baud 0") << QStringList{"--baud", "0"}
                              << QStringLiteral("--baud must be 1200, 2400, 4800, 9600, 14400, 19200 or 38400");
    QTest::newRow("--baud 115200") << QStringList{"--baud", "115200"}
                                   << QStringLiteral("--baud must be 1200, 2400, 4800, 9600, 14400, 19200 or 38400");
    QTest::newRow("--parity X") << QStringList{"--parity", "X"} << QStringLiteral("--parity must be N, O or E");
    QTest::newRow("--stop-bits 3") << QStringList{"--stop-bits", "3"} << QStringLiteral("--stop-bits must be 1 or 2");
    QTest::newRow("--silent 17") << QStringList{"--silent", "17"}
                                 << QStringLiteral("--silent needs a gateway address 1..16");
    QTest::newRow("--silent 0") << QStringList{"--silent", "0"}
                                << QStringLiteral("--silent needs a gateway address 1..16");
    QTest::newRow("--lose 1.5") << QStringList{"--lose", "1.5"} << QStringLiteral("--lose needs a fraction 0..1");
    // NaN fails the 0..1 range check, just like 1.5 does.
    QTest::newRow("--damage nan") << QStringList{"--damage", "nan"}
                                  << QStringLiteral("--damage needs a fraction 0..1");
    // 2^32, one past the largest seed.
    QTest::newRow("--seed 4294967296") << QStringList{"--seed", "4294967296"}
                                       << QStringLiteral("--seed needs a number from 0 to 4294967295");
    QTest::newRow("--seed -1") << QStringList{"--seed", "-1"}
                               << QStringLiteral("--seed needs a number from 0 to 4294967295");
    QTest::newRow("--installation ''") << QStringList{"--installation", ""}
                                       << QStringLiteral("--installation needs a file name");
    // Positional arguments are not accepted.
    QTest::newRow("a stray argument") << QStringList{"demo.ini"} << QStringLiteral("unexpected argument demo.ini");
}

void TestSimServing::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    QCommandLineParser parser;
    SimOptions::addTo(parser);
    // The parser checks only the option syntax, so every row parses; it takes the first element as
    // the program name, hence the leading "gateway-sim". Ranges are checked by readFrom, which
    // returns an empty string on success.
    QVERIFY(parser.parse(QStringList{QStringLiteral("gateway-sim")} + arguments));
    SimOptions options;
    QCOMPARE(options.readFrom(parser), error);
    // Only the row with every option at its limits gets past here; the defaults row has no values
    // to check.
    if (!error.isEmpty() || arguments.isEmpty())
        return;
    QCOMPARE(options.timing.baud, 38400);
    QCOMPARE(options.timing.parity, 'E');
    QCOMPARE(options.timing.stopBits, 1);
    QCOMPARE(options.faults.silentGateways, (QSet<int>{1, 16}));
    QCOMPARE(options.faults.loseFraction, 1.0);
    QCOMPARE(options.faults.extraDelayMs, 60000);
    QCOMPARE(options.faults.seed, 4294967295u);
    QCOMPARE(options.timing.busSpeedup, 1000);
    QCOMPARE(options.clockSpeed, 3600);
}

// Builds main with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestSimServing)
#include "tst_simserving.moc"
