// A simulated gateway addressing its own bus, driven through its registers as the scan window
// and the gear dialogs drive it: the scan modes with their bus time, collisions, the result
// registers, stopping, the DALI frame register 0x5064 and the gear items that the dialogs read
// after a scan (0x42, 0x44, 0x4E, 0x84/0x86) and the group commands they send.

#include "frame.h"
#include "installation.h"
#include "protocol.h"
#include "simline.h"

#include <QSet>
#include <QTest>

using lumaro::Frame;
using namespace lumaro::sim;
namespace reg = lumaro::protocol::reg;
namespace scanmode = lumaro::protocol::scanmode;

namespace {

constexpr uint32_t kPairRandom = 0x5A5A5A;
constexpr int kPollMs = 2000;   // the scan window asks for the state every two seconds

QByteArray request(const QByteArray &payload)
{
    return Frame::withChecksum(payload).bytes();
}

// The answer without its checksum, as hex; empty when nothing answers.
QByteArray answerHex(SimLine &line, const QByteArray &payload)
{
    const QByteArray a = line.handleRequest(request(payload));
    return a.isEmpty() ? QByteArray() : a.first(a.size() - 2).toHex();
}

QByteArray hexAnswer(SimLine &line, const QByteArray &hex)
{
    return answerHex(line, QByteArray::fromHex(hex));
}

uint16_t readOne(SimLine &line, uint16_t r, uint8_t gateway = 1)
{
    const QByteArray a = line.handleRequest(request(Frame::readRegisters(gateway, r, 1)));
    if (a.size() != 7 || uint8_t(a[1]) != 0x43)
        return 0xDEAD;
    return uint16_t(uint8_t(a[3]) << 8 | uint8_t(a[4]));
}

bool scanning(SimLine &line)
{
    return (readOne(line, reg::StatusFlags) & 0x05) == 0x05;
}

// Starts a scan and polls its state every two seconds until the gateway is done; returns the
// bus time it took, in ms (-1 when it outlasts 15 minutes).
int runScan(SimLine &line, int mode)
{
    const QByteArray start = request(Frame::writeRegister(1, reg::ScanControl, uint16_t(mode)));
    if (line.handleRequest(start) != start)
        return -2;
    for (int elapsed = 0; elapsed <= 15 * 60 * 1000; elapsed += kPollMs) {
        if (!scanning(line))
            return elapsed;
        line.advance(kPollMs);
    }
    return -1;
}

struct Result {
    int address;
    int type;
};

// Reads the results as the scan window does: prepare, count, one next result per entry.
QList<Result> results(SimLine &line)
{
    if (hexAnswer(line, "014650EC0000") != "014650ec0000")
        return {};
    const int count = readOne(line, reg::ScanResultCount);
    QList<Result> list;
    for (int k = 0; k < count; ++k) {
        const uint16_t r = readOne(line, reg::ScanNextResult);
        list.append({r >> 8, r & 0xFF});
    }
    return list;
}

// Gateway 1 with 20 gear without a short address, made by an installation file: two of them
// (sections 7 and 13) share a fixed random address, gear 4 is a DT8 gear that the gateway
// reports as type 06.
SimLine twentyUnaddressed()
{
    QByteArray text = "[M1]\n";
    for (int k = 0; k < 20; ++k) {
        text += "[M1A" + QByteArray::number(k) + "]\nUNADDRESSED=TRUE\nPHYMIN=" + QByteArray::number(60 + k) + "\n";
        if (k == 7 || k == 13)
            text += "FIXEDRANDOM=" + QByteArray::number(kPairRandom, 16) + "\n";
        if (k == 4)
            text += "TYPE=08\nREPORTEDTYPE=06\n";
    }
    const Installation inst = Installation::fromText(text);
    Q_ASSERT(inst.warnings().isEmpty());
    return SimLine(inst);
}

// Gateway 1 with gear at 0, 1 and 3 and two gear without a short address.
SimLine partlyAddressed()
{
    SimLine line;
    SimGateway gw(1);
    for (int a : {0, 1, 3}) {
        SimGear g;
        g.setRandomAddress(uint32_t(0x100000 * (a + 1)));
        gw.addGear(a, g);
    }
    gw.addUnaddressedGear().setDeviceType(4);
    gw.addUnaddressedGear().setDeviceType(5);
    line.addGateway(gw);
    return line;
}

}  // namespace

class TestSimScan : public QObject
{
    Q_OBJECT
private slots:
    void anewScanOfTwentyGearWithACollision_data();
    void anewScanOfTwentyGearWithACollision();
    void expandAddressesOnlyGearWithoutAnAddress();
    void locationSeparatesACollisionPair();
    void stopEndsTheScan();
    void demoScanOfMeetingRooms();
    void requestsWhileScanning_data();
    void requestsWhileScanning();
    void daliFrameRegister_data();
    void daliFrameRegister();
    void changeShortAddressThroughTheFrameRegister();
    void gearItems_data();
    void gearItems();
};

void TestSimScan::anewScanOfTwentyGearWithACollision_data()
{
    QTest::addColumn<int>("speedup");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");
    // Eighteen binary searches of 24 COMPARE steps and the two rounds of 64 queries: about 80 s
    // on a real bus.
    QTest::newRow("real time") << 1 << 60000 << 150000;
    QTest::newRow("--fast-bus 20") << 20 << 2000 << 8000;
}

void TestSimScan::anewScanOfTwentyGearWithACollision()
{
    QFETCH(int, speedup);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    SimLine line = twentyUnaddressed();
    line.setBusSpeedup(speedup);
    QCOMPARE(readOne(line, reg::StatusFlags), uint16_t(0));

    const int ms = runScan(line, scanmode::Anew);
    QVERIFY2(ms >= minMs && ms <= maxMs, qPrintable(QString::number(ms)));

    // Nineteen addresses: eighteen gear alone and the pair on one address, which the gateway
    // cannot read the type of.
    const QList<Result> list = results(line);
    QCOMPARE(list.size(), 19);
    QSet<int> addresses;
    for (const Result &r : list)
        addresses.insert(r.address);
    QCOMPARE(addresses.size(), 19);
    QCOMPARE(readOne(line, reg::ScanNextResult), uint16_t(0xFFFF));   // past the last one

    SimGateway &gw = *line.gateway(1);
    QCOMPARE(gw.unaddressedCount(), 0);
    int pairAddress = -1;
    for (const SimGear &g : gw.bus().allGear())
        if (g.randomAddress() == kPairRandom)
            pairAddress = g.shortAddress();
    QVERIFY(pairAddress >= 0);
    QCOMPARE(int(gw.bus().holding(pairAddress).size()), 2);

    for (const Result &r : list) {
        const QByteArray a = QByteArray::number(r.address, 16).rightJustified(2, '0');
        const QByteArray type = hexAnswer(line, "0143" + a + "420001");
        const QByteArray random = hexAnswer(line, "0143" + a + "4E0002");
        if (r.address == pairAddress) {
            // Two backward frames at once: the gateway reports that the gear did not answer.
            QCOMPARE(r.type, 0xFF);
            QCOMPARE(type, QByteArray("01c304"));
            QCOMPARE(random, QByteArray("01c304"));
            continue;
        }
        const SimGear *g = gw.gear(r.address);
        QVERIFY(g);
        // The gateway's type is the gear's own, except for the gear it misreads.
        QCOMPARE(type, "01430200" + QByteArray::number(g->deviceType(), 16).rightJustified(2, '0'));
        QCOMPARE(r.type, g->physicalMinimum() == 64 ? 0x06 : int(g->deviceType()));
        // Random address: L and M in the first register, H in the low byte of the second.
        const uint32_t ra = g->randomAddress();
        const QByteArray expected = QByteArray::fromHex("014304")
            + QByteArray(1, char(ra & 0xFF)) + QByteArray(1, char(ra >> 8 & 0xFF)) + QByteArray(1, '\0')
            + QByteArray(1, char(ra >> 16));
        QCOMPARE(random, expected.toHex());
    }
    // Addresses were given from 0 upwards, in the order of the random addresses.
    QCOMPARE(list.first().address, 0);
    QCOMPARE(list.last().address, 18);
}

void TestSimScan::expandAddressesOnlyGearWithoutAnAddress()
{
    SimLine line = partlyAddressed();
    QVERIFY(runScan(line, scanmode::Expand) > 0);
    SimGateway &gw = *line.gateway(1);
    // The addressed gear keep address and random address; the two new ones fill 2 and 4.
    for (int a : {0, 1, 3})
        QCOMPARE(gw.gear(a)->randomAddress(), uint32_t(0x100000 * (a + 1)));
    QCOMPARE(gw.unaddressedCount(), 0);
    const QList<Result> list = results(line);
    QCOMPARE(list.size(), 5);
    QList<int> addresses, types;
    for (const Result &r : list) {
        addresses.append(r.address);
        types.append(r.type);
    }
    QCOMPARE(addresses, (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(types[0], 6);
    QCOMPARE(QSet<int>({types[2], types[4]}), QSet<int>({4, 5}));

    // Nothing left to address: a second Expand changes nothing and lists the same.
    QVERIFY(runScan(line, scanmode::Expand) > 0);
    QCOMPARE(results(line).size(), 5);
    QCOMPARE(gw.gear(2)->deviceType(), uint8_t(types[2]));
}

void TestSimScan::locationSeparatesACollisionPair()
{
    SimLine line = twentyUnaddressed();
    line.setBusSpeedup(20);
    QVERIFY(runScan(line, scanmode::Anew) > 0);
    SimGateway &gw = *line.gateway(1);
    int pairAddress = -1;
    for (const SimGear &g : gw.bus().allGear())
        if (g.randomAddress() == kPairRandom)
            pairAddress = g.shortAddress();
    QCOMPARE(int(gw.bus().holding(pairAddress).size()), 2);
    const SimGear *before = gw.gear(0);
    const uint32_t untouched = before->randomAddress();

    // Location resets the pair, they draw different random addresses (their fixed one is kept,
    // so one of them is made to draw afresh), and each gets an address of its own.
    for (SimGear *g : gw.bus().holding(pairAddress)) {
        g->setFixedRandomAddress(std::nullopt);
        break;
    }
    QVERIFY(runScan(line, pairAddress) > 0);
    QCOMPARE(int(gw.bus().holding(pairAddress).size()), 1);
    QCOMPARE(gw.gearCount(), 20);
    const QList<Result> list = results(line);
    QCOMPARE(list.size(), 20);
    for (const Result &r : list)
        QVERIFY(r.type != 0xFF);
    QCOMPARE(list.last().address, 19);
    // The others were not touched.
    QCOMPARE(gw.gear(0)->randomAddress(), untouched);
}

void TestSimScan::stopEndsTheScan()
{
    SimLine line = twentyUnaddressed();
    QCOMPARE(hexAnswer(line, "014650EA00AA"), QByteArray("014650ea00aa"));
    line.advance(10000);
    QVERIFY(scanning(line));
    QCOMPARE(hexAnswer(line, "014650EA00FF"), QByteArray("014650ea00ff"));
    line.advance(100);   // the TERMINATE frame
    QVERIFY(!scanning(line));
    QCOMPARE(readOne(line, reg::ScanResultCount), uint16_t(0));
    SimGateway &gw = *line.gateway(1);
    // Some gear got their address before the stop; none is left in the initialise state.
    QVERIFY(gw.gearCount() > 0 && gw.gearCount() < 20);
    for (const SimGear &g : gw.bus().allGear())
        QVERIFY(!g.initialised());
    // A stop while idle is answered and changes nothing.
    QCOMPARE(hexAnswer(line, "014650EA00FF"), QByteArray("014650ea00ff"));
}

void TestSimScan::demoScanOfMeetingRooms()
{
    // What data/demo/README.md promises: an Expand scan of M3 takes about half a minute and gives
    // its seven new gear the addresses 11 to 16, two of them share 14, and 12 is reported with
    // another type than its own. The key panel at 40 is found too, with its own device type.
    SimLine line(Installation::demo());
    SimGateway &gw = *line.gateway(3);
    QCOMPARE(gw.unaddressedCount(), 7);
    QCOMPARE(hexAnswer(line, "034650EA00A5"), QByteArray("034650ea00a5"));
    int ms = 0;
    for (; (readOne(line, reg::StatusFlags, 3) & 0x05) != 0 && ms < 60000; ms += 1000)
        line.advance(1000);
    QVERIFY2(ms >= 20000 && ms <= 40000, qPrintable(QString::number(ms)));
    QCOMPARE(gw.unaddressedCount(), 0);

    QCOMPARE(hexAnswer(line, "034650EC0000"), QByteArray("034650ec0000"));
    QCOMPARE(hexAnswer(line, "034350EE0001"), QByteArray("0343020012"));
    QList<int> addresses;
    int shared = -1, misread = -1;
    for (int k = 0; k < 18; ++k) {
        const QByteArray a = line.handleRequest(request(Frame::readRegisters(3, reg::ScanNextResult, 1)));
        addresses.append(uint8_t(a[3]));
        if (!gw.gear(uint8_t(a[3])))
            QCOMPARE(uint8_t(a[4]), SimInputDevice::kKeys12);
        else if (uint8_t(a[4]) == 0xFF)
            shared = uint8_t(a[3]);
        else if (gw.gear(uint8_t(a[3]))->deviceType() != uint8_t(a[4]))
            misread = uint8_t(a[3]);
    }
    QCOMPARE(addresses.size(), 18);
    QCOMPARE(addresses[16], 16);
    QCOMPARE(addresses.last(), 40);
    QCOMPARE(int(gw.bus().holding(shared).size()), 2);
    QCOMPARE(gw.gear(shared)->fixedRandomAddress(), std::optional<uint32_t>(0x6C6C6C));
    QCOMPARE(int(gw.gear(misread)->deviceType()), 8);
    QCOMPARE(gw.gear(10)->randomAddress(), 0xA4B503u);   // the lectern kept its address
    // The addresses the README names.
    QCOMPARE(shared, 14);
    QCOMPARE(misread, 12);
}

void TestSimScan::requestsWhileScanning_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("a second start: busy") << QByteArray("014650EA00A5") << QByteArray("01c606");
    QTest::newRow("gear query: busy") << QByteArray("014300420001") << QByteArray("01c306");
    QTest::newRow("broadcast command: busy") << QByteArray("014650000005") << QByteArray("01c606");
    QTest::newRow("DALI frame: busy") << QByteArray("01505064000204A1000681") << QByteArray("01d006");
    QTest::newRow("state") << QByteArray("014350FE0001") << QByteArray("0143020005");
    QTest::newRow("model") << QByteArray("014350F80001") << QByteArray("0143020080");
}

void TestSimScan::requestsWhileScanning()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    SimLine line = twentyUnaddressed();
    // Mode values other than the three modes and stop are refused.
    QCOMPARE(hexAnswer(line, "014650EA0040"), QByteArray("01c603"));
    QCOMPARE(hexAnswer(line, "014650EA00A5"), QByteArray("014650ea00a5"));
    line.advance(1000);
    QCOMPARE(hexAnswer(line, request), answer);
}

void TestSimScan::daliFrameRegister_data()
{
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("writeAnswer");
    QTest::addColumn<QByteArray>("read");
    // Gear at 5 (version 8) and 6, random addresses 0x123456 and 0x654321.
    QTest::newRow("QUERY VERSION NUMBER to A5: A5 08") << QByteArray("01505064000204 0B97 0682")
                                                     << QByteArray("015050640002") << QByteArray("014302a508");
    QTest::newRow("QUERY ACTUAL LEVEL to A9: nobody") << QByteArray("01505064000204 13A0 0682")
                                                     << QByteArray("015050640002") << QByteArray("0143020000");
    QTest::newRow("broadcast QUERY STATUS: framing error") << QByteArray("01505064000204 FF90 0682")
                                                           << QByteArray("015050640002") << QByteArray("014302fe00");
    QTest::newRow("flag without bit 7 refused") << QByteArray("01505064000204 0B97 0002")
                                               << QByteArray("01d003") << QByteArray("0143020000");
    QTest::newRow("device type and control byte: query answered") << QByteArray("01505064000204 0B97 0582")
                                                                 << QByteArray("015050640002") << QByteArray("014302a508");
    QTest::newRow("one register only refused") << QByteArray("014650640B97") << QByteArray("01c603")
                                              << QByteArray("0143020000");
}

void TestSimScan::daliFrameRegister()
{
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, writeAnswer);
    QFETCH(QByteArray, read);
    SimLine line;
    SimGateway gw(1);
    gw.addGear(5).setRandomAddress(0x123456);
    gw.addGear(6).setRandomAddress(0x654321);
    line.addGateway(gw);
    QCOMPARE(hexAnswer(line, "014350640001"), QByteArray("0143020000"));   // nothing sent yet
    QCOMPARE(hexAnswer(line, write), writeAnswer);
    QCOMPARE(hexAnswer(line, "014350640001"), read);
}

void TestSimScan::changeShortAddressThroughTheFrameRegister()
{
    // The gear dialog's change of address 5 to 9, frame by frame: INITIALISE 0x0B, the search
    // address from the row, PROGRAM 0x13, QUERY SHORT ADDRESS answered A5 13, WITHDRAW, TERMINATE.
    SimLine line;
    SimGateway gw(1);
    gw.addGear(5).setRandomAddress(0x123456);
    gw.addGear(6).setRandomAddress(0x654321);
    line.addGateway(gw);
    const char *frames[] = {"A50B0681", "B1120680", "B3340680", "B5560680", "B7130680", "BB000682"};
    for (const char *f : frames)
        QCOMPARE(hexAnswer(line, QByteArray("01505064000204") + f), QByteArray("015050640002"));
    QCOMPARE(hexAnswer(line, "014350640001"), QByteArray("014302a513"));
    for (const char *f : {"AB000681", "A1000681"})
        QCOMPARE(hexAnswer(line, QByteArray("01505064000204") + f), QByteArray("015050640002"));
    SimGateway &after = *line.gateway(1);
    QVERIFY(!after.gear(5));
    QCOMPARE(after.gear(9)->randomAddress(), 0x123456u);
    QCOMPARE(after.gear(6)->randomAddress(), 0x654321u);
    QVERIFY(!after.gear(9)->initialised());

    // INITIALISE sent once (flag 0x80) does not act, so nothing is programmed.
    for (const char *f : {"A5130680", "B7150680"})
        hexAnswer(line, QByteArray("01505064000204") + f);
    QVERIFY(!after.gear(10));
    QVERIFY(after.gear(9));
}

void TestSimScan::gearItems_data()
{
    QTest::addColumn<QByteArrayList>("requests");
    QTest::addColumn<QByteArray>("answer");
    // Gateway 2: A3 a DT6 gear (version 8, physical minimum 85) in groups 0, 2 and 8, A4 a DT8
    // Tc gear (colour type 2), A5 an RGBW gear (colour type 0x80), A6 of device type 0x20.
    QTest::newRow("0x44 count 3: version, physical minimum, groups 8..15 and 0..7")
        << QByteArrayList{"024303440003"} << QByteArray("02430600080055" "0105");
    QTest::newRow("0x44 count 1 of device type 0x20") << QByteArrayList{"024306440001"} << QByteArray("0243020008");
    QTest::newRow("0x42 of A6") << QByteArrayList{"024306420001"} << QByteArray("0243020020");
    QTest::newRow("0x4E count 2 of A3 (random 0xABCDEF)") << QByteArrayList{"0243034E0002"}
                                                          << QByteArray("024304efcd00ab");
    QTest::newRow("DT8 probe and colour type of a Tc gear")
        << QByteArrayList{"02460484012E", "024304860001"} << QByteArray("0243020002");
    QTest::newRow("DT8 probe and colour type of an RGBW gear")
        << QByteArrayList{"02460584012E", "024305860001"} << QByteArray("0243020080");
    QTest::newRow("DT8 probe refused by a DT6 gear") << QByteArrayList{"02460384012E"} << QByteArray("02c604");
    QTest::newRow("colour type of a DT6 gear") << QByteArrayList{"024303860001"} << QByteArray("02c304");
    QTest::newRow("selector 299 refused") << QByteArrayList{"02460484012B"} << QByteArray("02c603");
    QTest::newRow("colour temperature (selector 2)")
        << QByteArrayList{"024604840002", "024304860001"} << QByteArray("02430200fa");
    QTest::newRow("ADD TO GROUP 4: 02 46 03 00 00 64")
        << QByteArrayList{"024603000064", "024303480001"} << QByteArray("0243020115");
    QTest::newRow("REMOVE FROM GROUP 8: 02 46 03 00 00 78")
        << QByteArrayList{"024603000078", "024303480001"} << QByteArray("0243020005");
    QTest::newRow("ADD TO GROUP 0 already there") << QByteArrayList{"024603000060", "024303480001"}
                                                  << QByteArray("0243020105");
}

void TestSimScan::gearItems()
{
    QFETCH(QByteArrayList, requests);
    QFETCH(QByteArray, answer);
    SimLine line;
    SimGateway gw(2);
    SimGear dt6;
    dt6.setGroups(0x0105);
    dt6.setRandomAddress(0xABCDEF);
    gw.addGear(3, dt6);
    SimGear tc;
    tc.setDeviceType(8);
    gw.addGear(4, tc);
    SimGear rgbw = tc;
    rgbw.setColourType(0x80);
    gw.addGear(5, rgbw);
    gw.addGear(6).setDeviceType(0x20);
    line.addGateway(gw);
    QByteArray last;
    for (const QByteArray &r : requests)
        last = hexAnswer(line, r);
    QCOMPARE(last, answer);
}

QTEST_GUILESS_MAIN(TestSimScan)
#include "tst_simscan.moc"
