// The gateway's own automation on the simulated line: timing entries and clearings written through
// 0x4EE6, the timing table carried out on the gateway clock, sequences stepping through their
// entries, the timing switch and state, the linked-control records and a key panel's frame on
// the bus switching timing or a sequence.

#include "frame.h"
#include "levelpercent.h"
#include "protocol.h"
#include "simline.h"

#include <QTest>

using lumaro::Frame;
using namespace lumaro::sim;
namespace reg = lumaro::protocol::reg;

namespace {

constexpr int kGearA5 = 5;
constexpr int kGearA6 = 6;

QByteArray frame(const QByteArray &hex)
{
    return Frame::withChecksum(QByteArray::fromHex(hex)).bytes();
}

// The answer without its checksum, as hex.
QByteArray answerHex(SimLine &line, const QByteArray &requestHex)
{
    const QByteArray a = line.handleRequest(frame(requestHex));
    return a.isEmpty() ? QByteArray() : a.first(a.size() - 2).toHex();
}

struct EntryBytes {
    int table = 0;
    int index = 0;
    int time = 0;
    int weekdays = 0x7F;
    int gateway = 1;
    int target = kGearA5;
    int command = 0;
    QByteArray value = QByteArray(5, 0);   // value bytes 0..4 in their stored order
};

// The entry request as the transfer sends it: value bytes 1, 0, 3, 2, then 0 and byte 4.
QByteArray entryRequest(const EntryBytes &e)
{
    const auto v = [&](int k) { return char(e.value[k]); };
    QByteArray r = QByteArray::fromHex("01504EE6000810");
    r += char(e.table);
    r += char(e.index);
    r += char(e.time >> 8);
    r += char(e.time & 0xFF);
    r += char(0);
    r += char(e.weekdays);
    r += char(e.gateway);
    r += char(e.target);
    r += char(e.command >> 8);
    r += char(e.command & 0xFF);
    for (const char b : {v(1), v(0), v(3), v(2), char(0), v(4)})
        r += b;
    return r.toHex();
}

void send(SimLine &line, const QByteArray &requestHex)
{
    const QByteArray answer = answerHex(line, requestHex);
    QVERIFY2(answer.size() >= 4 && answer.mid(2, 2).toInt(nullptr, 16) < 0x80, answer.constData());
}

// One gateway with a DT8 gear (Tc and four channels) at A5 in group 1 and a plain gear at A6,
// both at full level.
SimLine lineWithGear()
{
    SimLine line;
    SimGateway &gw = line.addGateway(SimGateway(1));
    SimGear colour;
    colour.setDeviceType(8);
    colour.setColourType(0x02 | 4 << 5);
    colour.setGroups(1u << 1);
    gw.addGear(kGearA5, colour).setActualLevel(254);
    SimGear plain;
    plain.setScene(2, 100);
    gw.addGear(kGearA6, plain).setActualLevel(254);
    return line;
}

// Monday 2024-03-18 08:29:50, weekday byte 2 as the timing transfer writes it (1 = Sunday).
const QByteArray kMonday0829 = "01504FE6000408" "0018031208 1D3202";

int level(SimLine &line, int shortAddress)
{
    return line.gateway(1)->gear(shortAddress)->actualLevel();
}

}  // namespace

class TestSimTiming : public QObject
{
    Q_OBJECT
private slots:
    void entryAndClearing();
    void refusedEntries_data();
    void refusedEntries();
    void clockRunsOnFromWhatWasWritten();
    void timingTableWeekdays_data();
    void timingTableWeekdays();
    void entryCommands_data();
    void entryCommands();
    void fasterClock();
    void sequenceSteps();
    void linkedControlRecords();
    void keyPanelFrames_data();
    void keyPanelFrames();
};

void TestSimTiming::entryAndClearing()
{
    SimLine line;
    line.addGateway(SimGateway(1));
    // 08:30 on Monday and Friday for gear 5 of gateway 1 at 75 %, as entry 3 of the timing table.
    QCOMPARE(answerHex(line, "01504EE6000810 0003 081E 0022 0105 004B 0000 0000 0000"),
             QByteArray("01504ee60008"));
    const SimTiming::Entry stored = line.gateway(1)->timing().entry(0, 3);
    QCOMPARE(stored.time, uint16_t(0x081E));
    QCOMPARE(stored.weekdays, uint8_t(0x22));
    QCOMPARE(stored.gateway, uint8_t(1));
    QCOMPARE(stored.target, uint8_t(5));
    QCOMPARE(stored.command, uint16_t(75));

    // A Tc entry of sequence slot 2: value bytes travel as 1, 0, 3, 2, 0, 4.
    EntryBytes tc;
    tc.table = 2;
    tc.index = 63;
    tc.time = 125;
    tc.command = 125;
    tc.value = QByteArray::fromHex("7201FE0000");
    send(line, entryRequest(tc));
    const SimTiming::Entry tcStored = line.gateway(1)->timing().entry(2, 63);
    QCOMPARE(tcStored.value, (std::array<uint8_t, 5>{114, 1, 254, 0, 0}));

    // The clearing of entry 3.
    QCOMPARE(answerHex(line, "01504EE6000810 0003 FFFF FF00 0000 0000 0000 0000 0000"),
             QByteArray("01504ee60008"));
    QVERIFY(line.gateway(1)->timing().entry(0, 3).isCleared());
    QCOMPARE(line.gateway(1)->timing().entry(2, 63), tcStored);
}

void TestSimTiming::refusedEntries_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("table 5") << QByteArray("01504EE6000810 0500 081E 0022 0105 004B 0000 0000 0000");
    QTest::newRow("index 64") << QByteArray("01504EE6000810 0040 081E 0022 0105 004B 0000 0000 0000");
    QTest::newRow("24:00") << QByteArray("01504EE6000810 0000 1800 0022 0105 004B 0000 0000 0000");
    QTest::newRow("08:60") << QByteArray("01504EE6000810 0000 083C 0022 0105 004B 0000 0000 0000");
    QTest::newRow("sequence 6553.1 s") << QByteArray("01504EE6000810 0100 FFFB 007F 0105 004B 0000 0000 0000");
    QTest::newRow("command 128") << QByteArray("01504EE6000810 0000 081E 0022 0105 0080 0000 0000 0000");
    QTest::newRow("target 81") << QByteArray("01504EE6000810 0000 081E 0022 0151 004B 0000 0000 0000");
    QTest::newRow("gateway 17") << QByteArray("01504EE6000810 0000 081E 0022 1105 004B 0000 0000 0000");
    QTest::newRow("last register alone") << QByteArray("01464EF40000");
    QTest::newRow("seven registers") << QByteArray("01504EE600070E 0000 081E 0022 0105 004B 0000 0000");
}

void TestSimTiming::refusedEntries()
{
    QFETCH(QByteArray, request);
    SimLine line;
    line.addGateway(SimGateway(1));
    const QByteArray answer = answerHex(line, request);
    QCOMPARE(answer, request.mid(2, 2) == "46" ? QByteArray("01c603") : QByteArray("01d003"));
    for (int table = 0; table < SimTiming::kTables; ++table)
        QVERIFY(line.gateway(1)->timing().entry(table, 0).isCleared());
}

void TestSimTiming::clockRunsOnFromWhatWasWritten()
{
    SimLine line;
    line.addGateway(SimGateway(1));
    // Sunday 2024-03-17 14:05:09 as the timing transfer sets it.
    QCOMPARE(answerHex(line, "01504FE6000408 0018 0311 0E05 0901"), QByteArray("01504fe60004"));
    QCOMPARE(answerHex(line, "01434FE60004"), QByteArray("014308 0018 0311 0e05 0901").replace(' ', ""));
    line.advance(61 * 1000 + 500);
    QCOMPARE(answerHex(line, "01434FE60004"), QByteArray("014308 0018 0311 0e06 0a01").replace(' ', ""));
}

void TestSimTiming::timingTableWeekdays_data()
{
    QTest::addColumn<int>("weekdays");
    QTest::addColumn<QByteArray>("clock");
    QTest::addColumn<bool>("timingOn");
    QTest::addColumn<bool>("switched");
    QTest::newRow("Monday and Friday, on a Monday") << 0x22 << kMonday0829 << true << true;
    QTest::newRow("Monday and Friday, on a Friday")
        << 0x22 << QByteArray("01504FE6000408 0018031608 1D3206") << true << true;
    QTest::newRow("Sunday only, on a Monday") << 0x01 << kMonday0829 << true << false;
    QTest::newRow("no weekday") << 0x00 << kMonday0829 << true << false;
    QTest::newRow("timing off") << 0x22 << kMonday0829 << false << false;
    // The gateway list writes the weekday counted from 0 = Sunday; the date decides.
    QTest::newRow("clock set with weekday byte 1 for Monday")
        << 0x22 << QByteArray("01504FE6000408 0018031208 1D3201") << true << true;
}

void TestSimTiming::timingTableWeekdays()
{
    QFETCH(int, weekdays);
    QFETCH(QByteArray, clock);
    QFETCH(bool, timingOn);
    QFETCH(bool, switched);
    SimLine line = lineWithGear();
    EntryBytes e;
    e.time = 8 << 8 | 30;
    e.weekdays = weekdays;
    e.command = 75;
    send(line, entryRequest(e));
    send(line, clock);
    if (timingOn)
        send(line, "01464EF60001");
    line.advance(9999);
    QCOMPARE(level(line, kGearA5), 254);
    line.advance(1);
    QCOMPARE(level(line, kGearA5), switched ? int(levelFromPercent(75)) : 254);
    // Once at the start of the minute: a level set by hand afterwards stays.
    line.gateway(1)->gear(kGearA5)->setActualLevel(254);
    line.advance(59 * 1000);
    QCOMPARE(level(line, kGearA5), 254);
}

void TestSimTiming::entryCommands_data()
{
    QTest::addColumn<int>("gateway");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("value");   // stored order, hex
    QTest::addColumn<int>("a5Level");
    QTest::addColumn<int>("a6Level");
    QTest::addColumn<int>("state");          // 0x4EF8 afterwards

    const int l75 = levelFromPercent(75);
    const int l50 = levelFromPercent(50);
    const int l1 = levelFromPercent(1);
    QTest::newRow("A5 75%") << 1 << 5 << 75 << QByteArray("0000000000") << l75 << 254 << 0x01;
    QTest::newRow("A5 OFF") << 1 << 5 << 0 << QByteArray("0000000000") << 0 << 254 << 0x01;
    QTest::newRow("G1 50%") << 1 << 65 << 50 << QByteArray("0000000000") << l50 << 254 << 0x01;
    QTest::newRow("CG 1%, entry for all gateways") << 0 << 80 << 1 << QByteArray("0000000000") << l1 << l1 << 0x01;
    QTest::newRow("A6 Recall_Scene_2") << 1 << 6 << 103 << QByteArray("0000000000") << 254 << 100 << 0x01;
    QTest::newRow("A5 Tc 370 at arc 200") << 1 << 5 << 125 << QByteArray("7201C80000") << 200 << 254 << 0x01;
    QTest::newRow("CG RGBW") << 1 << 80 << 126 << QByteArray("0A141E280F") << 254 << 254 << 0x01;
    QTest::newRow("A5 Set_Fadetime 4") << 1 << 5 << 127 << QByteArray("0400000000") << 254 << 254 << 0x01;
    QTest::newRow("Turn_On_Sequence_2") << 1 << 80 << 122 << QByteArray("0000000000") << 254 << 254 << 0x05;
    QTest::newRow("entry for gateway 2 passed over") << 2 << 80 << 0 << QByteArray("0000000000") << 254 << 254 << 0x01;
}

void TestSimTiming::entryCommands()
{
    QFETCH(int, gateway);
    QFETCH(int, target);
    QFETCH(int, command);
    QFETCH(QByteArray, value);
    QFETCH(int, a5Level);
    QFETCH(int, a6Level);
    QFETCH(int, state);
    SimLine line = lineWithGear();
    EntryBytes e;
    e.time = 8 << 8 | 30;
    e.gateway = gateway;
    e.target = target;
    e.command = command;
    e.value = QByteArray::fromHex(value);
    send(line, entryRequest(e));
    send(line, kMonday0829);
    send(line, "01464EF60001");
    line.advance(10 * 1000);

    QCOMPARE(level(line, kGearA5), a5Level);
    QCOMPARE(level(line, kGearA6), a6Level);
    QCOMPARE(answerHex(line, "01434EF80001"), QByteArray("014302") + QByteArray::number(state, 16).rightJustified(4, '0'));
    const SimGear &a5 = *line.gateway(1)->gear(kGearA5);
    if (command == 125)
        QCOMPARE(a5.colourTemperature(), uint16_t(370));
    if (command == 126) {
        QCOMPARE(a5.activeColourType(), uint8_t(Dt8Colour::kTypeRgbwaf));
        QCOMPARE(a5.channel(0), uint8_t(10));
        QCOMPARE(a5.channel(3), uint8_t(40));
    }
    QCOMPARE(a5.fadeTime(), uint8_t(command == 127 ? 4 : 0));
}

void TestSimTiming::fasterClock()
{
    SimLine line = lineWithGear();
    line.setClockSpeed(60);
    EntryBytes e;
    e.time = 8 << 8 | 31;
    e.command = 0;
    send(line, entryRequest(e));
    send(line, kMonday0829);
    send(line, "01464EF60001");
    // 08:29:50 to 08:31:00 is 70 s of gateway time: a little over a second at 60 times.
    line.advance(1150);
    QCOMPARE(level(line, kGearA5), 254);
    line.advance(20);
    QCOMPARE(level(line, kGearA5), 0);
}

void TestSimTiming::sequenceSteps()
{
    SimLine line = lineWithGear();
    line.gateway(1)->gear(kGearA5)->setActualLevel(0);
    // Slot 1: after 2.0 s 100 %, after 1.5 s more OFF; "---" 50 % when it is turned off.
    const struct {
        int time;
        int command;
    } steps[] = {{20, 100}, {15, 0}, {SimTiming::kStopEntry, 50}};
    for (int i = 0; i < 3; ++i) {
        EntryBytes e;
        e.table = 1;
        e.index = i;
        e.time = steps[i].time;
        e.command = steps[i].command;
        send(line, entryRequest(e));
    }
    send(line, "01464EF6000B");
    QCOMPARE(answerHex(line, "01434EF80001"), QByteArray("0143020002"));

    const struct {
        int afterMs;
        int level;
    } expected[] = {{1999, 0}, {1, 254}, {1499, 254}, {1, 0}, {2000, 254}, {1500, 0}};
    for (const auto &x : expected) {
        line.advance(x.afterMs);
        QCOMPARE(level(line, kGearA5), x.level);
    }
    // Turning it off carries out its stop entry once and ends the steps.
    send(line, "01464EF6000A");
    QCOMPARE(level(line, kGearA5), int(levelFromPercent(50)));
    QCOMPARE(answerHex(line, "01434EF80001"), QByteArray("0143020000"));
    line.advance(10 * 1000);
    QCOMPARE(level(line, kGearA5), int(levelFromPercent(50)));
}

void TestSimTiming::linkedControlRecords()
{
    SimLine line;
    line.addGateway(SimGateway(1));
    // An erased record reads as bytes the PC shows as "None".
    QCOMPARE(answerHex(line, "01434DF20002"), QByteArray("014304ffffffff"));
    // Turn on by A5 scene 2, turn off by G1 off, for the timing control.
    QCOMPARE(answerHex(line, "01504DE6000204 0502 4110"), QByteArray("01504de60002"));
    QCOMPARE(answerHex(line, "01434DE60002"), QByteArray("01430405024110"));
    QCOMPARE(line.gateway(1)->timing().linkedRecord(0), (SimTiming::LinkedRecord{5, 2, 0x41, 0x10}));
    // Address 82 and command 19 mean nothing.
    QCOMPARE(answerHex(line, "01504DF2000204 5202 4110"), QByteArray("01d003"));
    QCOMPARE(answerHex(line, "01504DF2000204 0513 4110"), QByteArray("01d003"));
}

void TestSimTiming::keyPanelFrames_data()
{
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<int>("state");
    QTest::newRow("A5 GO TO SCENE 2 turns timing on") << QList<int>{0x0B12} << 0x01;
    QTest::newRow("then G1 OFF turns it off") << QList<int>{0x0B12, 0x8300} << 0x00;
    QTest::newRow("G1 direct arc power 0 is off too") << QList<int>{0x0B12, 0x8200} << 0x00;
    QTest::newRow("A5 GO TO SCENE 3 is no match") << QList<int>{0x0B13} << 0x00;
    QTest::newRow("A5 direct arc power 18 is no match") << QList<int>{0x0A12} << 0x00;
    QTest::newRow("A4 GO TO SCENE 2 is no match") << QList<int>{0x0912} << 0x00;
    QTest::newRow("broadcast level starts sequence 2") << QList<int>{0xFE80} << 0x04;
    QTest::newRow("broadcast RECALL MAX LEVEL starts sequence 2") << QList<int>{0xFF05} << 0x04;
    QTest::newRow("A7 OFF stops it") << QList<int>{0xFE80, 0x0F00} << 0x00;
}

void TestSimTiming::keyPanelFrames()
{
    QFETCH(QList<int>, frames);
    QFETCH(int, state);
    SimLine line = lineWithGear();
    send(line, "01504DE6000204 0502 4110");
    // Sequence slot 2: on by any level 1 %..100 % to the whole bus, off by A7 off.
    send(line, "01504DEE000204 5011 0710");
    SimGateway &gw = *line.gateway(1);
    for (const int f : frames) {
        gw.bus().sendFromInputDevice(uint8_t(f >> 8), uint8_t(f & 0xFF));
        line.advance(20);
    }
    QCOMPARE(gw.timingState(), uint8_t(state));
    // The gear hear the panel as well.
    if (frames.last() == 0xFE80)
        QCOMPARE(level(line, kGearA6), 0x80);
}

QTEST_GUILESS_MAIN(TestSimTiming)
#include "tst_simtiming.moc"
