// SimLine and SimGateway through frames built with lumaro::Frame: the answers Lumaro reads,
// the requests nothing answers, exceptions, targets and injected faults.

#include "dalicommand.h"
#include "frame.h"
#include "protocol.h"
#include "simline.h"

#include <QTest>

using lumaro::Frame;
using lumaro::FrameError;
using namespace lumaro::sim;
namespace cmd = lumaro::dali::cmd;
namespace st = lumaro::dali::status;
namespace item = lumaro::protocol::item;
namespace reg = lumaro::protocol::reg;

namespace {

// Appends the checksum to a payload and returns the raw bytes, the form SimLine::handleRequest
// takes and returns; the tests also build expected answers with it from hex written without a
// checksum.
QByteArray request(const QByteArray &payload)
{
    return Frame::withChecksum(payload).bytes();
}

// Request that reads count registers from r on gateway gw; read(1, reg::ModelVersion, 2) gives 01
// 43 50 f8 00 02 plus the two checksum bytes.
QByteArray read(uint8_t gw, uint16_t r, uint16_t count)
{
    return request(Frame::readRegisters(gw, r, count));
}

// Request that writes one register; the simulator's normal answer to it is the same bytes, so
// callers compare the answer with the request itself.
QByteArray write(uint8_t gw, uint16_t r, uint16_t value)
{
    return request(Frame::writeRegister(gw, r, value));
}

// Gear register number: target in the high byte, item in the low byte. Target 80 with item 0x12
// gives 0x5012, the 50 12 seen in the scene-remove frame.
uint16_t gearRegister(int target, uint8_t it)
{
    return uint16_t(target << 8 | it);
}

// Gateway 1 (model 0x80, version 16, debug flag) with gear 5 and 6 in group 2, gear 7 in group 2
// that does not answer, and gear 9 with a failed lamp; gateway 2 (model 0x79) with gear 5.
SimLine fixture()
{
    // Each test starts from its own fresh line, so no state carries over between tests or data
    // rows.
    SimLine line;
    SimGateway one(1);
    // Read back unchanged through reg::StatusFlags as 0x0002.
    one.setStatusFlags(0x02);
    // g serves as a template for gear 5, 6 and 7 of gateway 1 and gear 5 of gateway 2, all at
    // level 150 in group 2 unless a chained setter changes one of them.
    SimGear g;
    // Group bit mask: bit 2 set means group 2 only.
    g.setGroups(1 << 2);
    g.setActualLevel(150);
    one.addGear(5, g);
    // The setter chained on addGear's result applies to gear 6 alone; gear 5 keeps 150, as later
    // comparisons of A5 rely on.
    one.addGear(6, g).setActualLevel(200);
    one.addGear(7, g).setResponds(false);
    SimGear failed;
    failed.setLampFailure(true);
    failed.setActualLevel(254);
    // Mask 1 puts gear 9 in group 0 only, so group 2 commands leave it alone.
    failed.setGroups(1);
    one.addGear(9, failed);
    line.addGateway(one);
    SimGateway two(2);
    two.setModel(0x79);
    two.addGear(5, g);
    line.addGateway(two);
    return line;
}

// Precondition: both the gateway and a gear at address a must exist, since the returned pointers
// are dereferenced without a check.
int level(const SimLine &line, int gw, int a)
{
    return line.gateway(gw)->gear(a)->actualLevel();
}

}  // namespace

// Qt Test runs each private slot as a test case, and each slot whose name ends in _data supplies
// the rows for the slot of the same name.
class TestSimLine : public QObject
{
    Q_OBJECT
private slots:
    void workedExample();
    void gatewayRegisters_data();
    void gatewayRegisters();
    void ignoredRequests_data();
    void ignoredRequests();
    void allGatewaysCarryOutAndNobodyAnswers();
    void exceptions_data();
    void exceptions();
    void statusAndLevelAfterCommands_data();
    void statusAndLevelAfterCommands();
    void gearReadLayouts();
    void writeAnswers();
    void groupAndBroadcastTargets();
    void scenesThroughRegisters();
    void deletingTheShortAddress();
    void fadeThroughLineTime();
    void silentGateway();
    void lostAnswersAreDeterministic();
    void damagedAnswersFailTheChecksum();
};

void TestSimLine::workedExample()
{
    // The request bytes are pinned first, so a change in Frame shows up here separately from any
    // change in the simulator.
    const QByteArray frame = read(1, reg::ModelVersion, 2);
    QCOMPARE(frame.toHex(' '), QByteArray("01 43 50 f8 00 02 4f b1"));

    SimLine line = fixture();
    const QByteArray answer = line.handleRequest(frame);
    // The answer must carry a valid checksum of its own before its content is compared.
    QCOMPARE(Frame::check(answer), FrameError::None);
    // byte 4 model, byte 6 version
    QCOMPARE(answer, request(QByteArray::fromHex("0143040080" "0010")));
}

void TestSimLine::gatewayRegisters_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("M1 0x50FA version") << read(1, reg::Version, 1) << QByteArray("0143020010");
    QTest::newRow("M1 0x50FE status flags") << read(1, reg::StatusFlags, 1) << QByteArray("0143020002");
    QTest::newRow("M2 0x50F8 model and version") << read(2, reg::ModelVersion, 2) << QByteArray("02430400790010");
}

void TestSimLine::gatewayRegisters()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);
    SimLine line = fixture();
    // Comparing hex strings makes a failure print readable bytes instead of raw data.
    QCOMPARE(line.handleRequest(frame).toHex(), request(QByteArray::fromHex(answer)).toHex());
}

void TestSimLine::ignoredRequests_data()
{
    QTest::addColumn<QByteArray>("frame");

    // Flipping the lowest bit of byte 7, the second checksum byte, turns b1 into b0 and leaves the
    // rest of the frame intact.
    QByteArray badChecksum = read(1, reg::ModelVersion, 2);
    badChecksum[7] = char(badChecksum[7] ^ 0x01);
    QTest::newRow("01 43 50 F8 00 02 4F B0: wrong checksum") << badChecksum;
    // Address 0 gets no answer even to a read; the next test shows that writes to it are still
    // carried out.
    QTest::newRow("address 0") << read(0, reg::ModelVersion, 2);
    QTest::newRow("address 3: no gateway") << read(3, reg::ModelVersion, 2);
    QTest::newRow("address 17") << read(17, reg::ModelVersion, 2);
    // Two payload bytes plus two checksum bytes give a frame too short to hold a request.
    QTest::newRow("4 bytes") << request(QByteArray::fromHex("0143"));
    QTest::newRow("empty") << QByteArray();
    // 127 payload bytes plus the two checksum bytes make 129.
    QTest::newRow("129 bytes") << request(QByteArray(127, '\x01'));
}

void TestSimLine::ignoredRequests()
{
    QFETCH(QByteArray, frame);
    SimLine line = fixture();
    // An empty result means silence, which differs from an exception answer.
    QCOMPARE(line.handleRequest(frame), QByteArray());
}

void TestSimLine::allGatewaysCarryOutAndNobodyAnswers()
{
    SimLine line = fixture();
    // Target 80 addresses all gear, and address 0 reaches every gateway, so the levels on both
    // gateways drop to 0.
    const QByteArray off = write(0, gearRegister(80, item::DaliCommand), cmd::Off);
    QCOMPARE(line.handleRequest(off), QByteArray());
    QCOMPARE(level(line, 1, 5), 0);
    QCOMPARE(level(line, 1, 6), 0);
    QCOMPARE(level(line, 2, 5), 0);
}

void TestSimLine::exceptions_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");

    // An exception answer sets bit 7 of the function byte (0x43 becomes c3, 0x46 c6, 0x50 d0, 0x41
    // c1), followed by one code: 04 for absent or silent gear, 02 for unknown or read-only
    // registers and unusable targets, 03 for bad values, counts or lengths, 01 for an unknown
    // function.
    QTest::newRow("M1A40 status: no gear") << read(1, gearRegister(40, item::StatusLevel), 2) << QByteArray("01c304");
    QTest::newRow("M1A7 presence: gear does not answer") << read(1, gearRegister(7, item::Presence), 1)
                                                         << QByteArray("01c304");
    QTest::newRow("M1A40 OFF: no gear") << write(1, gearRegister(40, item::DaliCommand), 0) << QByteArray("01c604");
    QTest::newRow("M1A7 OFF: gear does not answer") << write(1, gearRegister(7, item::DaliCommand), 0)
                                                    << QByteArray("01c604");
    QTest::newRow("0x50F2: unknown register") << read(1, 0x50F2, 1) << QByteArray("01c302");
    // A read whose range meets an unknown register is refused as a whole, not cut short.
    QTest::newRow("0x50F8 count 3 runs into an unknown register") << read(1, reg::ModelVersion, 3)
                                                                  << QByteArray("01c302");
    QTest::newRow("M1A5 item 0x41: unknown item") << read(1, gearRegister(5, 0x41), 1) << QByteArray("01c302");
    QTest::newRow("write 0x50F8: read only") << write(1, reg::ModelVersion, 1) << QByteArray("01c602");
    QTest::newRow("write several 0x50F8, count 1: read only")
        << request(Frame::writeRegisters(1, reg::ModelVersion, QByteArray::fromHex("0001"))) << QByteArray("01d002");
    QTest::newRow("write several M1A5 0x4A: read only")
        << request(Frame::writeRegisters(1, gearRegister(5, item::StatusLevel), QByteArray::fromHex("00010002")))
        << QByteArray("01d002");
    // The row name gives target 66 as group 2; reading status from a group is refused, since
    // several gear cannot answer as one.
    QTest::newRow("read 0x4A of group 2") << read(1, gearRegister(66, item::StatusLevel), 2) << QByteArray("01c302");
    QTest::newRow("OFF to target 81") << write(1, gearRegister(81, item::DaliCommand), 0)
                                            << QByteArray("01c602");
    QTest::newRow("read count 0") << read(1, reg::Version, 0) << QByteArray("01c303");
    // 62 registers make 124 data bytes; with address, function, byte count and checksum the answer
    // would be 129 bytes, the length the ignored requests already show as too long.
    QTest::newRow("read count 62: answer too long") << read(1, gearRegister(5, item::SceneRemoveBase), 62)
                                                    << QByteArray("01c303");
    // A DALI command has to fit the low byte; any bit in the high byte is refused.
    QTest::newRow("DALI command 0x0100") << write(1, gearRegister(5, item::DaliCommand), 0x0100)
                                         << QByteArray("01c603");
    QTest::newRow("store scene 16") << write(1, gearRegister(5, item::StoreScene), 16) << QByteArray("01c603");
    QTest::newRow("scene register value 0x0200") << write(1, gearRegister(5, item::sceneRemove(3)), 0x0200)
                                                 << QByteArray("01c603");
    QTest::newRow("function 0x41") << request(QByteArray::fromHex("014150f80001")) << QByteArray("01c101");
    // Seven payload bytes plus the checksum make 9, one byte more than the 8 of a read request.
    QTest::newRow("0x43 of 9 bytes") << request(QByteArray::fromHex("014350f8000100")) << QByteArray("01c303");
    // Register 0x050c with count 2 needs a byte count of 4; the byte count of 3 is refused even
    // though three data bytes follow.
    QTest::newRow("0x50 byte count 3 for count 2")
        << request(QByteArray::fromHex("0150050c000203000000")) << QByteArray("01d003");
}

void TestSimLine::exceptions()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);
    SimLine line = fixture();
    // Gear 7 stays at 150 from the template, so a refused OFF that still acted would show up as
    // level 0 here.
    const int before = level(line, 1, 7);
    const QByteArray got = line.handleRequest(frame);
    QCOMPARE(got.toHex(), request(QByteArray::fromHex(answer)).toHex());
    QVERIFY(Frame::parse(got).isException());
    QCOMPARE(level(line, 1, 7), before);   // a refused request changes nothing
}

void TestSimLine::statusAndLevelAfterCommands_data()
{
    QTest::addColumn<int>("shortAddress");
    QTest::addColumn<int>("itemNumber");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("level");

    // Each row starts from the fixture, with A5 at 150, and gives the status byte and level read
    // right after the one command.
    QTest::newRow("A5 RECALL MAX") << 5 << int(item::DaliCommand) << int(cmd::RecallMaxLevel) << int(st::LampPowerOn)
                                   << 254;
    QTest::newRow("A5 OFF") << 5 << int(item::DaliCommand) << int(cmd::Off) << 0 << 0;
    QTest::newRow("A5 RECALL MIN") << 5 << int(item::DaliCommand) << int(cmd::RecallMinLevel) << int(st::LampPowerOn)
                                   << 85;
    // Arc level 10 lies below the 85 that RECALL MIN reaches, so the level is clamped to 85 and
    // LimitError is added to the status.
    QTest::newRow("A5 arc level 10: limit error") << 5 << int(item::ArcLevel) << 10
                                                  << int(st::LampPowerOn | st::LimitError) << 85;
    QTest::newRow("A5 arc level 120") << 5 << int(item::ArcLevel) << 120 << int(st::LampPowerOn) << 120;
    QTest::newRow("A5 RESET") << 5 << int(item::DaliCommand) << int(cmd::Reset)
                              << int(st::LampPowerOn | st::ResetState) << 254;
    // A9 has a failed lamp: its status shows LampFailure without LampPowerOn, while its level
    // still reads 254.
    QTest::newRow("A9 lamp failure RECALL MAX") << 9 << int(item::DaliCommand) << int(cmd::RecallMaxLevel)
                                                << int(st::LampFailure) << 254;
}

void TestSimLine::statusAndLevelAfterCommands()
{
    QFETCH(int, shortAddress);
    QFETCH(int, itemNumber);
    QFETCH(int, value);
    QFETCH(int, status);
    QFETCH(int, level);

    SimLine line = fixture();
    const QByteArray command = write(1, gearRegister(shortAddress, uint8_t(itemNumber)), uint16_t(value));
    // The normal answer to a single write echoes the request byte for byte.
    QCOMPARE(line.handleRequest(command), command);

    const Frame answer = Frame::parse(line.handleRequest(read(1, gearRegister(shortAddress, item::StatusLevel), 2)));
    QCOMPARE(int(answer.function()), 0x43);
    // Byte 2 is the byte count: 4 for the two registers requested.
    QCOMPARE(int(uint8_t(answer.bytes()[2])), 4);
    // Lumaro reads byte 4 (status) and byte 6 (level).
    QCOMPARE(int(uint8_t(answer.bytes()[4])), status);
    QCOMPARE(int(uint8_t(answer.bytes()[6])), level);
    // The first register is 16 bits wide, and its equality to the status byte shows that its high
    // byte is 0.
    QCOMPARE(answer.answerRegister(0), std::optional<uint16_t>(uint16_t(status)));
}

void TestSimLine::gearReadLayouts()
{
    SimLine line = fixture();
    // Changes made through the pointer are seen by the next register read, so the gear is kept in
    // the line, not copied out.
    SimGear *g = line.gateway(1)->gear(6);
    g->setVersion(3);
    g->setPhysicalMinimum(40);
    // 0x0105 means groups 0, 2 and 8; the answer below carries 01 (groups 8..15) before 05 (groups
    // 0..7), and physical minimum 40 is 0x28.
    g->setGroups(0x0105);

    // Presence: any normal answer; the register holds YES.
    QCOMPARE(line.handleRequest(read(1, gearRegister(6, item::Presence), 1)),
             request(QByteArray::fromHex("01430200ff")));
    // Version with count 3: byte 4 version, byte 6 physical minimum, byte 7 groups 8..15, byte 8
    // groups 0..7.
    QCOMPARE(line.handleRequest(read(1, gearRegister(6, item::Version), 3)).toHex(),
             request(QByteArray::fromHex("01430600030028" "0105")).toHex());
    // The fixture never sets a device type, so 6 is what a plain SimGear reports.
    QCOMPARE(line.handleRequest(read(1, gearRegister(6, item::DeviceType), 1)),
             request(QByteArray::fromHex("0143020006")));
}

void TestSimLine::writeAnswers()
{
    SimLine line = fixture();
    // 0x46: the normal answer echoes the request.
    const QByteArray one = write(1, gearRegister(5, item::DaliCommand), cmd::RecallMaxLevel);
    QCOMPARE(line.handleRequest(one), one);
    // 0x50: address, function, register number and count.
    const QByteArray several =
        request(Frame::writeRegisters(1, gearRegister(5, item::SceneRemoveBase), QByteArray::fromHex("00640065")));
    // The answer to a 0x50 write is address, function 0x50, start register 0x050c and count 2,
    // with no data.
    QCOMPARE(line.handleRequest(several).toHex(), request(QByteArray::fromHex("0150050c0002")).toHex());
    // The two values written, 100 and 101, land in scenes 0 and 1.
    QCOMPARE(int(line.gateway(1)->gear(5)->scene(0)), 100);
    QCOMPARE(int(line.gateway(1)->gear(5)->scene(1)), 101);
}

void TestSimLine::groupAndBroadcastTargets()
{
    SimLine line = fixture();
    // Group 2 holds A5, A6 and A7; A7 does not answer but still obeys the group command.
    const QByteArray groupMin = write(1, gearRegister(lumaro::protocol::target::group(2), item::DaliCommand),
                                      cmd::RecallMinLevel);
    QCOMPARE(line.handleRequest(groupMin), groupMin);
    QCOMPARE(level(line, 1, 5), 85);
    QCOMPARE(level(line, 1, 6), 85);
    QCOMPARE(level(line, 1, 7), 85);
    QCOMPARE(level(line, 1, 9), 254);
    // A command sent through gateway 1 never reaches the bus of gateway 2.
    QCOMPARE(level(line, 2, 5), 150);   // another gateway's bus

    // A group without members: the gateway cannot know, the answer is normal.
    const QByteArray emptyGroup = write(1, gearRegister(lumaro::protocol::target::group(15), item::DaliCommand), 0);
    QCOMPARE(line.handleRequest(emptyGroup), emptyGroup);

    // Target 80 through gateway 1 reaches only that gateway's gear, including silent A7 and failed
    // A9.
    const QByteArray allOff = write(1, gearRegister(80, item::DaliCommand), cmd::Off);
    QCOMPARE(line.handleRequest(allOff), allOff);
    for (int a : {5, 6, 7, 9})
        QCOMPARE(level(line, 1, a), 0);
    QCOMPARE(level(line, 2, 5), 150);

    // ADD TO GROUP through the short address, then the group reaches it.
    QCOMPARE(line.handleRequest(write(1, gearRegister(9, item::DaliCommand), cmd::addToGroup(2))).size(), 8);
    // The group arc level now reaches A9, which is in group 0 and newly in group 2, as well as the
    // original members.
    line.handleRequest(write(1, gearRegister(lumaro::protocol::target::group(2), item::ArcLevel), 180));
    QCOMPARE(level(line, 1, 9), 180);
    QCOMPARE(level(line, 1, 5), 180);
}

void TestSimLine::scenesThroughRegisters()
{
    SimLine line = fixture();
    // Store the actual level of every gear of gateway 1 as scene 3, each its own level.
    line.handleRequest(write(1, gearRegister(80, item::StoreScene), 3));
    QCOMPARE(int(line.gateway(1)->gear(5)->scene(3)), 150);
    QCOMPARE(int(line.gateway(1)->gear(9)->scene(3)), 254);

    // All gear are switched off first, so 150 after GO TO SCENE can only come from scene 3.
    line.handleRequest(write(1, gearRegister(80, item::DaliCommand), cmd::Off));
    line.handleRequest(write(1, gearRegister(5, item::DaliCommand), cmd::goToScene(3)));
    QCOMPARE(level(line, 1, 5), 150);

    // "Scene 3 Remove" on the gear folder: 01 46 50 12 01 00.
    const QByteArray remove = write(1, gearRegister(80, item::sceneRemove(3)), item::SceneRemoveValue);
    QCOMPARE(remove.left(6).toHex(' '), QByteArray("01 46 50 12 01 00"));
    QCOMPARE(line.handleRequest(remove), remove);
    // A removed scene reads back as 255, both through the gear and through the register read
    // below.
    QCOMPARE(int(line.gateway(1)->gear(5)->scene(3)), 255);
    QCOMPARE(line.handleRequest(read(1, gearRegister(5, item::sceneRemove(3)), 1)),
             request(QByteArray::fromHex("01430200ff")));
}

void TestSimLine::deletingTheShortAddress()
{
    SimLine line = fixture();
    // The reference is kept across requests; after the delete, gear(5) returns null through it.
    SimGateway &gw = *line.gateway(1);
    const int before = gw.gearCount();
    // Only 255 (delete) is a short-address value the gateway takes from this item.
    QCOMPARE(Frame::parse(line.handleRequest(write(1, gearRegister(5, item::ShortAddress), 7))).exceptionCode(),
             uint8_t(lumaro::protocol::exception::IllegalValue));
    const QByteArray erase = write(1, gearRegister(5, item::ShortAddress), 255);
    QCOMPARE(line.handleRequest(erase), erase);
    QVERIFY(!gw.gear(5));
    QCOMPARE(gw.gearCount(), before - 1);
    // The deleted gear stays on the bus without an address; the fixture had none, so the count
    // becomes 1.
    QCOMPARE(gw.unaddressedCount(), 1);
    // The address answers no more.
    QVERIFY(Frame::parse(line.handleRequest(read(1, gearRegister(5, item::Presence), 1))).isException());
}

void TestSimLine::fadeThroughLineTime()
{
    SimLine line = fixture();
    // Fade time 4 gives a 2 s fade, so the level moves only as line time advances.
    line.gateway(1)->gear(5)->setFadeTime(4);   // 2 s
    line.handleRequest(write(1, gearRegister(5, item::ArcLevel), 250));
    Frame status = Frame::parse(line.handleRequest(read(1, gearRegister(5, item::StatusLevel), 2)));
    // Right after the write, the fade is still running.
    QVERIFY(status.bytes()[4] & st::FadeRunning);
    // Advancing 2000 ms of line time completes the fade: the flag clears and the level reaches
    // 250.
    line.advance(2000);
    status = Frame::parse(line.handleRequest(read(1, gearRegister(5, item::StatusLevel), 2)));
    QVERIFY(!(status.bytes()[4] & st::FadeRunning));
    QCOMPARE(int(uint8_t(status.bytes()[6])), 250);
}

void TestSimLine::silentGateway()
{
    SimLine line = fixture();
    Faults faults;
    // Gateway 1 acts as if absent: it neither answers nor carries out commands.
    faults.silentGateways = {1};
    line.setFaults(faults);
    QCOMPARE(line.handleRequest(read(1, reg::ModelVersion, 2)), QByteArray());
    // Off line: it does not carry out frames to all gateways either.
    line.handleRequest(write(0, gearRegister(80, item::DaliCommand), cmd::Off));
    QCOMPARE(level(line, 1, 5), 150);
    QCOMPARE(level(line, 2, 5), 0);
    QVERIFY(!line.handleRequest(read(2, reg::ModelVersion, 2)).isEmpty());
}

void TestSimLine::lostAnswersAreDeterministic()
{
    // Each call builds its own fixture and fault settings, so the pattern of lost answers depends
    // only on the seed.
    auto pattern = [](uint32_t seed) {
        SimLine line = fixture();
        Faults faults;
        faults.loseFraction = 0.5;
        faults.seed = seed;
        line.setFaults(faults);
        QString answered;
        for (int i = 0; i < 200; ++i) {
            const QByteArray off = write(1, gearRegister(5, item::DaliCommand), cmd::Off);
            const QByteArray answer = line.handleRequest(off);
            // Each character records one request: '-' when its answer was lost, 'A' when it came
            // back.
            answered += answer.isEmpty() ? QLatin1Char('-') : QLatin1Char('A');
        }
        // A lost answer is lost on the line: the request was carried out.
        return std::pair(answered, level(line, 1, 5));
    };
    const auto [first, level1] = pattern(7);
    const auto [again, level2] = pattern(7);
    const auto [other, level3] = pattern(8);
    QCOMPARE(first, again);
    // Equal seeds give equal patterns, and a different seed gives a different one.
    QVERIFY(first != other);
    // Level 0 shows the OFF was carried out even when its answer was lost.
    QCOMPARE(level1, 0);
    const auto lost = first.count(QLatin1Char('-'));
    // With loseFraction 0.5, about 100 of the 200 answers are expected lost; the bounds 60..140
    // allow for chance.
    QVERIFY2(lost > 60 && lost < 140, qPrintable(QString::number(lost)));
}

void TestSimLine::damagedAnswersFailTheChecksum()
{
    // Both lines get the same requests, so the clean answer is the reference for what the noisy
    // one damaged.
    SimLine clean = fixture();
    SimLine noisy = fixture();
    Faults faults;
    faults.damageFraction = 1.0;
    faults.seed = 3;
    noisy.setFaults(faults);
    for (int i = 0; i < 100; ++i) {
        // Reads alternate between a gateway register and a gear register, so both kinds of answer
        // are checked.
        const QByteArray frame = i % 2 ? read(1, reg::ModelVersion, 2) : read(1, gearRegister(5, item::StatusLevel), 2);
        const QByteArray good = clean.handleRequest(frame);
        const QByteArray bad = noisy.handleRequest(frame);
        QCOMPARE(bad.size(), good.size());
        int differing = 0;
        for (int k = 0; k < good.size(); ++k)
            differing += good[k] != bad[k];
        // With damageFraction 1.0, every answer keeps its length but differs in exactly one byte,
        // which the checksum catches.
        QCOMPARE(differing, 1);
        QCOMPARE(Frame::check(bad), FrameError::BadChecksum);
    }
}

// Builds main with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestSimLine)
#include "tst_simline.moc"
