// IEC 62386-102 addressing on a simulated bus, frame by frame: which gear INITIALISE selects,
// the "twice" rule, the 15 minutes of the initialise state, RANDOMISE, COMPARE and WITHDRAW,
// programming, verifying and querying a short address, SET SHORT ADDRESS from DTR0, and two gear
// answering at once.

#include "dalicommand.h"
#include "simbus.h"

#include <QTest>

using lumaro::sim::SimBus;
using lumaro::sim::SimGear;
namespace cmd = lumaro::dali::cmd;
namespace sp = lumaro::dali::special;
namespace fa = lumaro::dali::frameaddress;
using Kind = SimBus::Backward::Kind;

namespace {
constexpr uint8_t kNone = lumaro::dali::kMask;

// Three gear: A3 (random 0x100000), A7 (random 0x200000) and one without a short address
// (random 0x300000), in that order on the bus.
SimBus threeGear()
{
    SimBus bus;
    const struct {
        uint8_t address;
        uint32_t random;
    } rows[] = {{3, 0x100000}, {7, 0x200000}, {kNone, 0x300000}};
    for (const auto &r : rows) {
        SimGear g;
        g.setShortAddress(r.address);
        g.setRandomAddress(r.random);
        bus.add(g);
    }
    return bus;
}

void search(SimBus &bus, uint32_t address)
{
    bus.send(sp::SearchAddrH, uint8_t(address >> 16));
    bus.send(sp::SearchAddrM, uint8_t(address >> 8));
    bus.send(sp::SearchAddrL, uint8_t(address));
}

// Which gear (by their place on the bus) are in the initialise state, as a string of 0 and 1.
QString initialised(const SimBus &bus)
{
    QString s;
    for (const SimGear &g : bus.allGear())
        s += g.initialised() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
}  // namespace

class TestSimAddressing : public QObject
{
    Q_OBJECT
private slots:
    void initialiseSelects_data();
    void initialiseSelects();
    void twiceWithin100ms_data();
    void twiceWithin100ms();
    void initialiseStateEndsAfter15Minutes();
    void randomiseOnlyInitialisedGear();
    void compareAndWithdraw();
    void programVerifyAndQueryShortAddress();
    void setShortAddressFromDtr0();
    void twoAnswersAreAFramingError();
};

void TestSimAddressing::initialiseSelects_data()
{
    QTest::addColumn<int>("data");
    QTest::addColumn<QString>("selected");
    QTest::newRow("A5 00: all gear") << 0x00 << "111";
    QTest::newRow("A5 FF: gear without a short address") << 0xFF << "001";
    QTest::newRow("A5 0F: the gear with address 7") << 0x0F << "010";
    QTest::newRow("A5 07: the gear with address 3") << 0x07 << "100";
    QTest::newRow("A5 09: address 4, nobody") << 0x09 << "000";
    QTest::newRow("A5 10: not an address byte") << 0x10 << "000";
}

void TestSimAddressing::initialiseSelects()
{
    QFETCH(int, data);
    QFETCH(QString, selected);
    SimBus bus = threeGear();
    bus.sendTwice(sp::Initialise, uint8_t(data));
    QCOMPARE(initialised(bus), selected);
    bus.send(sp::Terminate, 0);
    QCOMPARE(initialised(bus), QStringLiteral("000"));
}

void TestSimAddressing::twiceWithin100ms_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("frameBetween");
    QTest::addColumn<bool>("acts");
    QTest::newRow("once only") << -1 << false << false;
    QTest::newRow("again after 100 ms") << 100 << false << true;
    QTest::newRow("again after 101 ms") << 101 << false << false;
    QTest::newRow("another frame between") << 20 << true << false;
}

void TestSimAddressing::twiceWithin100ms()
{
    QFETCH(int, gapMs);
    QFETCH(bool, frameBetween);
    QFETCH(bool, acts);
    // INITIALISE, then a configuration command (SET SHORT ADDRESS from DTR0 to A3), each sent
    // once, or again after the gap.
    SimBus bus = threeGear();
    bus.send(sp::Dtr0, sp::addressByte(20));
    const struct {
        uint8_t address;
        uint8_t data;
    } frames[] = {{sp::Initialise, sp::InitialiseAll}, {fa::shortAddress(3, true), cmd::SetShortAddress}};
    for (const auto &f : frames) {
        bus.send(f.address, f.data);
        if (gapMs < 0)
            continue;
        bus.advance(gapMs);
        if (frameBetween)
            bus.send(sp::Dtr1, 0);
        bus.send(f.address, f.data);
    }
    QCOMPARE(initialised(bus), acts ? QStringLiteral("111") : QStringLiteral("000"));
    QCOMPARE(bus.find(20) != nullptr, acts);
    QCOMPARE(bus.find(3) == nullptr, acts);
}

void TestSimAddressing::initialiseStateEndsAfter15Minutes()
{
    SimBus bus = threeGear();
    bus.sendTwice(sp::Initialise, sp::InitialiseAll);
    search(bus, 0xFFFFFF);
    bus.advance(SimGear::kInitialiseMs - 1);
    QCOMPARE(bus.send(sp::Compare, 0).kind, Kind::FramingError);
    bus.advance(1);
    QCOMPARE(initialised(bus), QStringLiteral("000"));
    QCOMPARE(bus.send(sp::Compare, 0).kind, Kind::None);
    // Outside the initialise state the search address stays where it was.
    search(bus, 0x000001);
    QCOMPARE(bus.allGear().front().searchAddress(), 0xFFFFFFu);
}

void TestSimAddressing::randomiseOnlyInitialisedGear()
{
    SimBus bus = threeGear();
    bus.allGear()[1].setFixedRandomAddress(0x200000);
    bus.sendTwice(sp::Initialise, sp::InitialiseAll);
    bus.send(sp::Randomise, 0);   // once: nothing
    QCOMPARE(bus.allGear()[0].randomAddress(), 0x100000u);
    bus.sendTwice(sp::Randomise, 0);
    QVERIFY(bus.allGear()[0].randomAddress() != 0x100000u);
    QVERIFY(bus.allGear()[0].randomAddress() < 0xFFFFFFu);
    QCOMPARE(bus.allGear()[1].randomAddress(), 0x200000u);   // fixed
    QVERIFY(bus.allGear()[2].randomAddress() != bus.allGear()[0].randomAddress());

    // Only the gear without a short address this time.
    SimBus expand = threeGear();
    expand.sendTwice(sp::Initialise, sp::InitialiseUnaddressed);
    expand.sendTwice(sp::Randomise, 0);
    QCOMPARE(expand.allGear()[0].randomAddress(), 0x100000u);
    QCOMPARE(expand.allGear()[1].randomAddress(), 0x200000u);
    QVERIFY(expand.allGear()[2].randomAddress() != 0x300000u);
}

void TestSimAddressing::compareAndWithdraw()
{
    SimBus bus = threeGear();
    bus.sendTwice(sp::Initialise, sp::InitialiseAll);
    const struct {
        uint32_t search;
        Kind answer;
    } rows[] = {{0x0FFFFF, Kind::None}, {0x100000, Kind::Frame}, {0x1FFFFF, Kind::Frame},
                {0x200000, Kind::FramingError}, {0xFFFFFF, Kind::FramingError}};
    for (const auto &r : rows) {
        search(bus, r.search);
        QCOMPARE(bus.send(sp::Compare, 0).kind, r.answer);
    }
    // WITHDRAW takes only the gear whose random address equals the search address.
    search(bus, 0x100001);
    bus.send(sp::Withdraw, 0);
    search(bus, 0x100000);
    QCOMPARE(bus.send(sp::Compare, 0).kind, Kind::Frame);
    bus.send(sp::Withdraw, 0);
    QCOMPARE(bus.send(sp::Compare, 0).kind, Kind::None);
    search(bus, 0x200000);
    const SimBus::Backward b = bus.send(sp::Compare, 0);
    QCOMPARE(b.kind, Kind::Frame);
    QCOMPARE(b.value, uint8_t(0xFF));
    // A new INITIALISE brings the withdrawn gear back.
    bus.sendTwice(sp::Initialise, sp::InitialiseAll);
    QCOMPARE(bus.send(sp::Compare, 0).kind, Kind::FramingError);
}

void TestSimAddressing::programVerifyAndQueryShortAddress()
{
    SimBus bus = threeGear();
    // Not initialised: nothing happens.
    search(bus, 0x300000);
    bus.send(sp::ProgramShortAddress, sp::addressByte(12));
    QVERIFY(!bus.find(12));

    bus.sendTwice(sp::Initialise, sp::InitialiseAll);
    search(bus, 0x300000);
    QCOMPARE(bus.send(sp::QueryShortAddress, 0).value, kNone);   // no short address yet
    bus.send(sp::ProgramShortAddress, sp::addressByte(12));
    QCOMPARE(bus.find(12), &bus.allGear()[2]);
    QCOMPARE(bus.send(sp::VerifyShortAddress, sp::addressByte(12)).kind, Kind::Frame);
    QCOMPARE(bus.send(sp::VerifyShortAddress, sp::addressByte(13)).kind, Kind::None);
    const SimBus::Backward q = bus.send(sp::QueryShortAddress, 0);
    QCOMPARE(q.kind, Kind::Frame);
    QCOMPARE(q.value, uint8_t(0x19));
    // A withdrawn gear still tells its address (DALI-2).
    bus.send(sp::Withdraw, 0);
    QCOMPARE(bus.send(sp::QueryShortAddress, 0).value, uint8_t(0x19));

    // 255 deletes the address; a data byte that is no address changes nothing.
    search(bus, 0x100000);
    bus.send(sp::ProgramShortAddress, 0x40);
    QCOMPARE(bus.find(3), &bus.allGear()[0]);
    bus.send(sp::ProgramShortAddress, kNone);
    QVERIFY(!bus.find(3));
    QVERIFY(bus.allGear()[0].missingShortAddress());
}

void TestSimAddressing::setShortAddressFromDtr0()
{
    SimBus bus = threeGear();
    bus.send(sp::Dtr0, sp::addressByte(40));
    bus.sendTwice(fa::BroadcastUnaddressedCommand, cmd::SetShortAddress);
    QCOMPARE(bus.find(40), &bus.allGear()[2]);
    QCOMPARE(bus.unaddressedCount(), 0);

    bus.send(sp::Dtr0, kNone);
    bus.sendTwice(fa::shortAddress(7, true), cmd::SetShortAddress);
    QVERIFY(!bus.find(7));
    QCOMPARE(bus.unaddressedCount(), 1);
    // The gear without an address still hears broadcasts, and tells that it misses one.
    const SimBus::Backward b = bus.send(fa::BroadcastUnaddressedCommand, cmd::QueryMissingShortAddress);
    QCOMPARE(b.kind, Kind::Frame);
    QCOMPARE(bus.allGear()[1].status() & lumaro::dali::status::MissingShortAddress,
             int(lumaro::dali::status::MissingShortAddress));
}

void TestSimAddressing::twoAnswersAreAFramingError()
{
    SimBus bus;
    SimGear g;
    g.setShortAddress(kNone);
    g.setRandomAddress(0x445566);
    bus.add(g);
    bus.add(g);
    bus.sendTwice(sp::Initialise, sp::InitialiseUnaddressed);
    search(bus, 0x445566);
    bus.send(sp::ProgramShortAddress, sp::addressByte(9));
    QCOMPARE(int(bus.holding(9).size()), 2);
    // Even identical answers meet on the bus.
    QCOMPARE(bus.send(sp::VerifyShortAddress, sp::addressByte(9)).kind, Kind::FramingError);
    QCOMPARE(bus.send(fa::shortAddress(9, true), cmd::QueryDeviceType).kind, Kind::FramingError);
    // Commands reach both.
    bus.send(fa::shortAddress(9, true), cmd::RecallMaxLevel);
    QCOMPARE(bus.allGear()[0].actualLevel(), uint8_t(254));
    QCOMPARE(bus.allGear()[1].actualLevel(), uint8_t(254));
    // A gear that never answers leaves the other one alone on the bus.
    bus.allGear()[1].setResponds(false);
    QCOMPARE(bus.send(fa::shortAddress(9, true), cmd::QueryDeviceType).kind, Kind::Frame);
}

QTEST_GUILESS_MAIN(TestSimAddressing)
#include "tst_simaddressing.moc"
