// Commissioning a bus from start to end against the simulated line, with the scan window's and
// the gear dialog's logic driven tick by tick: the gateway addresses its new gear frame by frame
// in real bus time, the scan window reads, queries and checks what it found, "All add" puts the
// found gear into the project with the data read from them, and "Change ID" moves a gear to
// another short address on the bus.
#include "addslave.h"
#include "devicefixture.h"
#include "protocol.h"
#include "scanslave.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumaro;

namespace {

constexpr int kGateway = 1;
constexpr int kGearCount = 20;
// The two gear that always draw this random address: they take one short address together.
constexpr uint32_t kPairRandom = 0x7A7A7A;
constexpr int kPairA = 6;
constexpr int kPairB = 15;
// A DT8 RGBW gear, and a colour gear that the gateway lists as an LED module.
constexpr int kRgbw = 3;
constexpr int kMisreported = 11;

const char *const kDeviceTypes = "[DEV-06]\nMODEL=LED module\n[DEV-08]\nMODEL=Colour control\n";

// Twenty gear without a short address on gateway 1, each with its own version and physical
// minimum, so that every key read after the scan shows which gear it came from.
QByteArray twentyNewGear()
{
    QByteArray text = "[M1]\nNAME=Hall\n";
    for (int k = 0; k < kGearCount; ++k) {
        text += "[M1A" + QByteArray::number(k) + "]\nUNADDRESSED=TRUE\nVER=" + QByteArray::number(20 + k)
                + "\nPHYMIN=" + QByteArray::number(100 + k) + "\n";
        if (k == kPairA || k == kPairB)
            text += "FIXEDRANDOM=" + QByteArray::number(kPairRandom, 16) + "\n";
        if (k == kRgbw)
            text += "TYPE=08\nCOLOURTYPE=128\n";
        if (k == kMisreported)
            text += "TYPE=08\nREPORTEDTYPE=06\n";
    }
    return text;
}

QString gearId(int address)
{
    return ProjectData::gearSection(kGateway, address);
}

// The project, the line and the two logic objects; the link, the scan window and the gear
// dialog tick every 10 ms, as their windows' timers would.
struct Commissioning : DeviceFixture
{
    explicit Commissioning(const char *project, const QByteArray &installation)
        : DeviceFixture(project, installation.constData(), quickSettings(500), kDeviceTypes)
    {
        data.rebuild(*store);
        scan = std::make_unique<ScanSlave>(*context, kGateway);
        QObject::connect(scan.get(), &ScanSlave::gearDialogRequested, [this](int mode, const QString &text) {
            gear = std::make_unique<AddSlave>(*context, AddSlave::Mode(mode), text, &scan->results());
        });
    }

    bool runUntil(const std::function<bool()> &done, int limitMs)
    {
        for (int t = 0; t < limitMs && !done(); t += GatewayLink::kTickMs) {
            now += GatewayLink::kTickMs;
            link->tick();
            scan->tick();
            if (gear)
                gear->tick();
        }
        return done();
    }
    bool scanIdle(int limitMs)
    {
        return runUntil([this] { return scan->step() == ScanSlave::Step::Idle; }, limitMs);
    }
    sim::SimGateway &gateway() { return *line->gateway(kGateway); }
    // What gateway 1 answers on the line to a request, without its checksum, as hex.
    QByteArray ask(const QByteArray &payload)
    {
        const QByteArray a = line->handleRequest(Frame::withChecksum(payload).bytes());
        return a.isEmpty() ? QByteArray() : a.first(a.size() - 2).toHex();
    }
    QByteArray deviceTypeAt(int address)
    {
        return ask(Frame::readRegisters(kGateway, protocol::reg::make(uint8_t(address), protocol::item::DeviceType), 1));
    }

    std::unique_ptr<ScanSlave> scan;
    std::unique_ptr<AddSlave> gear;
};

}  // namespace

class TestCommissioning : public QObject
{
    Q_OBJECT
private slots:
    void anewScanAndAllAdd();
    void changeIdMovesTheGearOnTheBus();
};

// Twenty new gear, an Anew scan, "All add": nineteen short addresses, the pair on one of them in
// red, the misreported gear with a red "Model", and every other gear in the project with what it
// answered for itself.
void TestCommissioning::anewScanAndAllAdd()
{
    Commissioning f("[M1]\nNAME=Hall\n", twentyNewGear());
    ScanSlave &scan = *f.scan;
    scan.setDangerConfirmed(true);
    scan.chooseMode(ScanSlave::ScanMode::Anew);
    QCOMPARE(scan.scanMode(), ScanSlave::ScanMode::Anew);
    scan.scan();
    QVERIFY(f.runUntil([&] { return scan.step() == ScanSlave::Step::Scanning; }, 1000));
    QCOMPARE(f.written().first(), DeviceFixture::frame("014650EA00AA"));

    // A real bus takes over a minute for twenty gear; the window polls through it and reads,
    // queries and checks the results when the gateway is done.
    QVERIFY(f.scanIdle(5 * 60 * 1000));
    QVERIFY2(f.now > 60000, qPrintable(QString::number(f.now)));
    QCOMPARE(f.gateway().unaddressedCount(), 0);
    const QStringList lines = f.log.lines();
    QVERIFY(lines.first().startsWith(QStringLiteral("M1 Start scan slave  ...  Success. It takes a few minutes to wait ?=?=")));
    QVERIFY2(lines.contains(QStringLiteral("Check scan results ...Find 19pcs slave.\r\n")), qPrintable(lines.join(u'|')));

    const ScanResults &results = scan.results();
    QCOMPARE(results.rowCount(), 19);
    QCOMPARE(scan.countText(), QStringLiteral("19pcs"));
    int pairAddress = -1;
    for (int i = 0; i < results.rowCount(); ++i) {
        const ScanResults::Row &row = results.row(i);
        QCOMPARE(row.address, i);
        QCOMPARE(row.id, gearId(i));
        QVERIFY(!row.exists);
        const std::vector<sim::SimGear *> holders = f.gateway().bus().holding(i);
        QVERIFY(!holders.empty());
        if (holders.size() == 2) {
            // The pair: the gateway cannot read its type, the gear cannot answer their queries.
            pairAddress = i;
            QCOMPARE(row.reportedType, uint8_t(0xFF));
            QCOMPARE(row.model, QStringLiteral("unknown"));
            QVERIFY(!row.gearType && !row.randomAddress);
            QVERIFY(row.idMarked);
            QVERIFY(!row.modelMarked);
            continue;
        }
        const sim::SimGear &g = *holders.front();
        QCOMPARE(row.gearType, std::optional<uint8_t>(g.deviceType()));
        QCOMPARE(row.randomAddress, std::optional<uint32_t>(g.randomAddress()));
        QVERIFY(!row.idMarked);
        const bool misreported = g.typeAsReported().has_value();
        QCOMPARE(row.modelMarked, misreported);
        QCOMPARE(row.reportedType, misreported ? uint8_t(6) : g.deviceType());
        QCOMPARE(row.model, row.reportedType == 8 ? QStringLiteral("Colour control") : QStringLiteral("LED module"));
    }
    QVERIFY(pairAddress >= 0);
    // The pair is not the last address, so that "All add" meets it before the end of its chain.
    QVERIFY(pairAddress < 18);
    QCOMPARE(f.prompter.texts().last(),
             QStringLiteral("It is detected that the  %1, may an address conflict or communication failure,please check.")
                 .arg(gearId(pairAddress)));
    QVERIFY(scan.controls().add && scan.controls().scan);

    // The installer puts the gear into groups before adding them (the groups are read from
    // the gear); the Anew scan reset every group membership.
    for (int a = 0; a < 19; ++a)
        if (a != pairAddress)
            f.gateway().gear(a)->setGroups(uint16_t(1u << (a % 16) | 0x8000));

    // "All add" from the first row.
    scan.selectRow(0);
    scan.add();
    QVERIFY(f.gear);
    AddSlave &add = *f.gear;
    QCOMPARE(add.checkText(), QStringLiteral("All add (19)"));
    QSignalSpy finished(&add, &AddSlave::finished);
    add.setChecked(true);
    add.press();
    QVERIFY(f.runUntil([&] { return !finished.isEmpty() || add.isButtonEnabled(); }, 60000));

    // The chain goes past the pair, which cannot be read, and adds every other gear; the pair
    // stays in the list for the installer to resolve, and the dialog stays open to show it.
    QVERIFY(finished.isEmpty());
    QCOMPARE(add.idList(), QStringList{gearId(pairAddress)});
    QVERIFY(f.log.lines().contains(QStringLiteral("Searching for DT8 colour type %1 ...  Fail.This gateway may not support this type of lamp.\r\n")
                                       .arg(gearId(pairAddress))));
    QVERIFY(!f.hasSection(gearId(pairAddress)));
    for (int a = 0; a < 19; ++a) {
        if (a == pairAddress)
            continue;
        const sim::SimGear &g = *f.gateway().gear(a);
        const QString id = gearId(a);
        QCOMPARE(f.dbText(id, QStringLiteral("NAME")), QStringLiteral("Gear%1").arg(a));
        QCOMPARE(f.dbText(id, QStringLiteral("MODEL")), g.typeAsReported() ? QStringLiteral("06")
                                                                             : QStringLiteral("%1").arg(g.deviceType(), 2, 16, QLatin1Char('0')).toUpper());
        QCOMPARE(f.dbText(id, QStringLiteral("VER")), QString::number(g.version()));
        QCOMPARE(f.dbText(id, QStringLiteral("PHYMIN")), QString::number(g.physicalMinimum()));
        for (int group = 0; group < 16; ++group)
            QCOMPARE(f.dbText(id, QStringLiteral("GROUP%1").arg(group)),
                     g.inGroup(group) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        // The colour type is asked for only where the gateway lists a colour gear.
        QCOMPARE(f.dbText(id, QStringLiteral("COLOUR_TYPE")),
                 g.typeAsReported() || g.deviceType() != 8 ? QStringLiteral("<none>") : QStringLiteral("128"));
        QVERIFY(results.row(a).exists);
    }
    QVERIFY(!results.row(pairAddress).exists);

    // Closing the dialog refreshes the gateway's subtree and gear list; the project knows the
    // eighteen gear.
    QSignalSpy refresh(&add, &AddSlave::subtreeRefreshRequested);
    add.close();
    QCOMPARE(refresh.size(), 1);
    f.data.rebuild(*f.store);
    int present = 0;
    for (int a = 0; a < 64; ++a)
        present += f.data.gear(kGateway, a).present ? 1 : 0;
    QCOMPARE(present, 18);
}

// A found gear moved from 5 to 9 through "Change ID": afterwards it answers at 9 and nothing
// answers at 5, and the scan row follows it.
void TestCommissioning::changeIdMovesTheGearOnTheBus()
{
    Commissioning f("[M1]\nNAME=Hall\n",
                    "[M1A5]\nRANDOM=123456\nTYPE=08\n[M1A6]\nRANDOM=654321\n[M1A9]\nUNADDRESSED=TRUE\nFIXEDRANDOM=ABCDEF\n");
    ScanSlave &scan = *f.scan;
    // Expand: the new gear takes the lowest free address, 0; 5 and 6 keep theirs.
    scan.scan();
    QVERIFY(f.scanIdle(5 * 60 * 1000));
    QCOMPARE(scan.results().rowCount(), 3);
    const int row = scan.results().rowOfAddress(5);
    QVERIFY(row >= 0);
    QCOMPARE(scan.results().row(row).randomAddress, std::optional<uint32_t>(0x123456));

    scan.selectRow(row);
    scan.changeId();
    QVERIFY(f.gear);
    AddSlave &change = *f.gear;
    QCOMPARE(change.mode(), AddSlave::Mode::ChangeId);
    QCOMPARE(change.selectedId(), gearId(5));
    change.selectId(gearId(9));
    QSignalSpy finished(&change, &AddSlave::finished);
    f.transport->clearWritten();
    change.press();
    QVERIFY(f.runUntil([&] { return !finished.isEmpty(); }, 20000));
    QCOMPARE(f.prompter.texts().last(), QStringLiteral("Changed ID Success"));
    QVERIFY(f.log.lines().contains(QStringLiteral("M1 Get dali cmd query ...  Success.Address=9\r\n")));
    QCOMPARE(f.written().first(), DeviceFixture::frame("01505064000204A50B0681"));

    // On the bus: the gear answers at 9 with its own type and random address, 5 is free, and
    // no gear is left in its initialise state.
    QCOMPARE(f.deviceTypeAt(9), QByteArray("0143020008"));
    QCOMPARE(f.ask(Frame::readRegisters(kGateway, protocol::reg::make(9, protocol::item::RandomAddress), 2)),
             QByteArray("01430456340012"));
    QCOMPARE(f.deviceTypeAt(5), QByteArray("01c304"));
    QCOMPARE(f.deviceTypeAt(6), QByteArray("0143020006"));
    for (const sim::SimGear &g : f.gateway().bus().allGear())
        QVERIFY(!g.initialised());

    const ScanResults::Row &moved = scan.results().row(row);
    QCOMPARE(moved.address, 9);
    QCOMPARE(moved.id, gearId(9));
    QVERIFY(moved.idHighlighted);
}

QTEST_GUILESS_MAIN(TestCommissioning)
#include "tst_commissioning.moc"
