// The gear property sheet's logic: which pages a model gets, the variables, scene and group
// pages' requests, answers and project keys, the group walk's repeats and bounds, and the
// setting variable dialog's record.
#include "comvariable.h"
#include "devicefixture.h"
#include "properties.h"
#include "propertylists.h"
#include "scriptedgear.h"
#include "simgateway.h"
#include "simgear.h"
#include "slavegroups.h"
#include "slavescenes.h"
#include "slavevariables.h"
#include "translationcheck.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumaro;

namespace {

// Gateway 2 with gear 5 (model 06, an LED gear) in groups 1 and 9, group 3, and a sensor 7.
const char *const kDb = "[M2]\nNAME=Hall\n"
                        "[M2A5]\nNAME=Lamp\nMODEL=06\nMAXLEVE=250\nMINLEVE=100\nPOWERONLEVE=255\nSYSFAUITLEVE=200\n"
                        "FADETIME=4\nFADERATE=7\nGROUP1=TRUE\nGROUP9=TRUE\nSCENE0=10\nSCENE15=254\n"
                        "[M2A7]\nNAME=Sensor\nMODEL=E7\n[M2G3]\nNAME=Row\n";
const char *const kInstallation = "[M2A5]\nGROUPS=1,9\n[M2A7]\n";
constexpr int kGear = 5;

CurrentTarget gearTarget(int address = kGear)
{
    CurrentTarget t;
    t.gateway = 2;
    t.targetCode = address;
    t.label = QStringLiteral("M2A%1").arg(address);
    return t;
}

// Same gateway, but the code comes from protocol::target::group(3), so pages see a group and not a
// gear; the label matches the [M2G3] section in kDb.
CurrentTarget groupTarget()
{
    CurrentTarget t;
    t.gateway = 2;
    t.targetCode = protocol::target::group(3);
    t.label = QStringLiteral("M2G3");
    return t;
}

// Lets expected requests be written as hex text; the fixture's frame includes the checksum, as the
// size check in scenesSaveWithMask counts.
QByteArray frameOf(const char *hex)
{
    return DeviceFixture::frame(hex);
}

// Parses such bytes into the Frame that a page's onAnswer takes, so answers can be fed to a page
// without the link.
Frame answerOf(const char *hex)
{
    return Frame::parse(frameOf(hex));
}

// The fixture with the link's ticks also driving a group page, and optionally the scripted gear
// on the line instead of the simulated one.
struct Bench {
    Bench() : f(kDb, kInstallation) {}

    // The link is closed around the transport swap and reopened, so every request after this call
    // reaches the scripted gear, whose registers and written list the tests then set and read.
    void useScriptedGear()
    {
        scripted = std::make_unique<ScriptedGear>(2);
        f.link->close();
        f.link->setTransport(scripted.get());
        f.link->open();
    }
    // Advances the fixture one link tick at a time and ticks the group page after each, because
    // the group walk only moves on tick(); ms is rounded up to whole ticks, since the loop runs
    // while t < ms.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            if (groups)
                groups->tick();
        }
    }
    // Reads back what went on the line from whichever transport is active, so assertions hold with
    // either gear.
    QList<QByteArray> written() const { return scripted ? scripted->written : f.written(); }
    // The simulated gear at gateway 2, address kGear; the tests call it only when they have not
    // switched to the scripted gear.
    sim::SimGear &gear() { return *f.line->gateway(2)->gear(kGear); }

    DeviceFixture f;
    std::unique_ptr<ScriptedGear> scripted;
    // Stays null unless a group test sets it; run() ticks it only when set.
    std::unique_ptr<SlaveGroups> groups;
};

using Page = Properties::Page;

}  // namespace

class TestProperties : public QObject
{
    Q_OBJECT
private slots:
    void pagesByModel_data();
    void pagesByModel();
    void sheetDisablesStatusPoll();

    void variablesOpen_data();
    void variablesOpen();
    void variablesRead();
    void variablesSave_data();
    void variablesSave();
    void variablesRoundTrip();
    void sensorCheck_data();
    void sensorCheck();
    void answersOfOtherGatewayIgnored_data();
    void answersOfOtherGatewayIgnored();

    void scenesSaveWithMask();
    void scenesRoundTrip();
    void scenesOfGroupOnlySave();

    void groupRead();
    void groupRoundTrip();
    void groupWalkTimeouts_data();
    void groupWalkTimeouts();
    void groupWalkRefusals_data();
    void groupWalkRefusals();

    void comVariableValues_data();
    void comVariableValues();
    void comVariableFadeRateNone();
    void comVariableColourRows();
};

// Each row writes its model text into M2A5 and gives the target code plus the expected pages and
// available pages. Only the model's first byte counts ("0601" acts as "06"), case is ignored
// ("e0"), and an empty or non-hexadecimal MODEL falls back to the FF pages.
void TestProperties::pagesByModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("targetCode");
    QTest::addColumn<QList<Page>>("pages");
    QTest::addColumn<QList<Page>>("available");

    const QList<Page> ordinary{Page::Variables, Page::Group, Page::Scene};
    QTest::newRow("06 gear") << "06" << 5 << ordinary << ordinary;
    // Code 64, named a group in this row, drops the Group page from the 06 set.
    QTest::newRow("07 group: no Group page") << "07" << 64 << QList<Page>{Page::Variables, Page::Scene}
                                             << QList<Page>{Page::Variables, Page::Scene};
    // Code 80, named broadcast here, also loses the Group page.
    QTest::newRow("06 broadcast") << "06" << 80 << QList<Page>{Page::Variables, Page::Scene}
                                  << QList<Page>{Page::Variables, Page::Scene};
    QTest::newRow("FF gear (never read)") << "FF" << 5 << QList<Page>{Page::General, Page::Group, Page::Colour}
                                          << QList<Page>{Page::General, Page::Group, Page::Colour};
    QTest::newRow("missing MODEL: FF") << "" << 5 << QList<Page>{Page::General, Page::Group, Page::Colour}
                                       << QList<Page>{Page::General, Page::Group, Page::Colour};
    QTest::newRow("08 group") << "08" << 70 << QList<Page>{Page::General, Page::Colour} << QList<Page>{Page::General, Page::Colour};
    // E7 gets the same pages as 06; its sensor form lives inside the Variables page, as
    // variablesOpen shows.
    QTest::newRow("E7 gear: sensor form") << "E7" << 5 << ordinary << ordinary;
    QTest::newRow("E8 gear") << "E8" << 5 << QList<Page>{Page::SensorPage, Page::Group, Page::Scene}
                             << QList<Page>{Page::SensorPage, Page::Group, Page::Scene};
    // Key models get the key page alone.
    QTest::newRow("E4 gear: key page") << "E4" << 5 << QList<Page>{Page::KeyPage} << QList<Page>{Page::KeyPage};
    QTest::newRow("e0 lower case") << "e0" << 5 << QList<Page>{Page::KeyPage} << QList<Page>{Page::KeyPage};
    QTest::newRow("0601: first byte") << "0601" << 5 << ordinary << ordinary;
    QTest::newRow("not hexadecimal: FF") << "zz" << 5 << QList<Page>{Page::General, Page::Group, Page::Colour}
                                         << QList<Page>{Page::General, Page::Group, Page::Colour};
}

void TestProperties::pagesByModel()
{
    QFETCH(QString, model);
    QFETCH(int, targetCode);
    QFETCH(QList<Page>, pages);
    QFETCH(QList<Page>, available);
    // Starts from a section with no MODEL key, so the row's text alone decides the pages.
    DeviceFixture f("[M2A5]\nNAME=Lamp\n", "");
    // The empty row leaves the key absent instead of writing an empty value.
    if (!model.isEmpty())
        f.store->writeThrough(ProjectFile::Db, QStringLiteral("M2A5"), QStringLiteral("MODEL"), model);
    CurrentTarget t = gearTarget();
    // Only the code is replaced; gateway and label stay those of M2A5.
    t.targetCode = targetCode;
    Properties p(*f.context, t);
    QCOMPARE(p.pages(), pages);
    QCOMPARE(p.availablePages(), available);
}

// The status poll is off for exactly the Properties object's lifetime: constructing it turns
// polling off, and destruction at the end of the inner block turns it on again.
void TestProperties::sheetDisablesStatusPoll()
{
    DeviceFixture f(kDb, kInstallation);
    {
        Properties p(*f.context, gearTarget());
        QCOMPARE(p.title(), QStringLiteral("Properties - M2A5"));
        QVERIFY(!f.poll->isEnabled());
    }
    QVERIFY(f.poll->isEnabled());
}

void TestProperties::variablesOpen_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QList<int>>("selections");
    QTest::addColumn<bool>("sensor");
    // Keys as the project has them; fade rate 7 is list index 6; a POWERONLEVE of 255 is MASK.
    QTest::newRow("M2A5 from its keys") << 5 << QList<int>{250, 100, 255, 200, 4, 6} << false;
    // No keys: 254, 85, 254, 254, no fade, fade rate 7.
    QTest::newRow("M2A7 E7 defaults") << 7 << QList<int>{254, 85, 254, 254, 0, 6} << true;
}

void TestProperties::variablesOpen()
{
    QFETCH(int, address);
    QFETCH(QList<int>, selections);
    QFETCH(bool, sensor);
    DeviceFixture f(kDb, kInstallation);
    // The model is passed in, not read from the project: 0xE7 for gear 7, 0x06 for gear 5,
    // matching kDb.
    SlaveVariables v(*f.context, gearTarget(address), address == 7 ? 0xE7 : 0x06);
    QCOMPARE(v.isSensorForm(), sensor);
    // Walks every row in Row order, so each selections list must have RowCount entries.
    for (int r = 0; r < SlaveVariables::RowCount; ++r)
        QCOMPARE(v.selection(SlaveVariables::Row(r)), selections[r]);
    // Read and Save stay off until listsFilled() reports the lists ready.
    QVERIFY(!v.isReadEnabled());
    QVERIFY(!v.isSaveEnabled());
    v.listsFilled();
    QVERIFY(v.isReadEnabled());
    QVERIFY(v.isSaveEnabled());
    // Entry texts depend on the form: the sensor form labels fade-time entries as delays and shows
    // levels without a percentage.
    QCOMPARE(v.entries(SlaveVariables::FadeTime).value(1), sensor ? QStringLiteral("1 (Delay 10S)") : QStringLiteral("1 (0.7s)"));
    QCOMPARE(v.entries(SlaveVariables::MaxLevel).value(1), sensor ? QStringLiteral("1") : QStringLiteral("1 (0.100%)"));
}

void TestProperties::variablesRead()
{
    Bench b;
    b.useScriptedGear();
    // Registers 0x052E..0x0538: max 200, min 90, power on 255, failure 0, fade time 15, fade rate 7.
    const uint16_t values[] = {200, 90, 255, 0, 15, 7};
    // Registers are two apart, so the loop fills 0x052E, 0x0530, up to 0x0538.
    for (int k = 0; k < 6; ++k)
        b.scripted->registers[uint16_t(0x052E + 2 * k)] = values[k];
    SlaveVariables v(*b.f.context, gearTarget(), 0x06);
    v.read();
    b.run(300);
    // All six variables come from a single request.
    QCOMPARE(b.written(), QList<QByteArray>{frameOf("024305" "2E0006")});
    // The fade rate row selects register value minus one (7 gives index 6), while power on level
    // and fade time select the raw value (255, 15).
    QCOMPARE(v.selection(SlaveVariables::FadeRate), 6);
    QCOMPARE(v.entries(SlaveVariables::FadeRate).value(6), QStringLiteral("7 (44.7steps/s)"));
    QCOMPARE(v.selection(SlaveVariables::PowerOnLevel), 255);
    QCOMPARE(v.selection(SlaveVariables::FadeTime), 15);
    // The project stores the register's value, 7, not the list index.
    QCOMPARE(b.f.dbText("M2A5", "FADERATE"), QStringLiteral("7"));
    QCOMPARE(b.f.dbText("M2A5", "MAXLEVE"), QStringLiteral("200"));
    QCOMPARE(b.f.dbText("M2A5", "POWERONLEVE"), QStringLiteral("255"));
    QCOMPARE(b.f.log.lines(), QStringList{"M2A5 Read variables  ...  Success.\r\n"});
}

void TestProperties::variablesSave_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("request");
    // Max 250, min 100 (the sensor form: max again), power on 255, failure 200, fade time 4,
    // fade rate index 6 + 1.
    QTest::newRow("02 50 05 2E ... 00 64 (minimum)") << 5 << 0x06
        << frameOf("0250052E00060C" "00FA" "0064" "00FF" "00C8" "0004" "0007");
    QTest::newRow("02 50 07 2E ... 00 FA (E7: maximum again)") << 7 << 0xE7
        << frameOf("0250072E00060C" "00FE" "00FE" "00FE" "00FE" "0000" "0007");
}

void TestProperties::variablesSave()
{
    QFETCH(int, address);
    QFETCH(int, model);
    QFETCH(QByteArray, request);
    Bench b;
    b.useScriptedGear();
    SlaveVariables v(*b.f.context, gearTarget(address), model);
    v.save();
    b.run(300);
    // One save writes one request holding all six variables.
    QCOMPARE(b.written(), QList<QByteArray>{request});
    QCOMPARE(b.f.log.lines(), QStringList{QStringLiteral("M2A%1 Save variables  ...  Success.\r\n").arg(address)});
    // Gear 7 had no FADERATE key before; the save writes it.
    QCOMPARE(b.f.dbText(gearTarget(address).label, "FADERATE"), QStringLiteral("7"));

    b.f.log.clear();
    // From here the scripted gear refuses every write, so the same page's second save logs
    // Failure.
    b.scripted->refuseWrites = true;
    v.save();
    b.run(300);
    QCOMPARE(b.f.log.lines(), QStringList{QStringLiteral("M2A%1 Save variables  ...  Failure.\r\n").arg(address)});
}

void TestProperties::variablesRoundTrip()
{
    // Against the simulated gear: six registers from 0x2E are its variables.
    Bench b;
    SlaveVariables v(*b.f.context, gearTarget(), 0x06);
    // FadeRate takes a list index; index 2 is saved as rate 3 on the gear, as the check below
    // shows.
    v.select(SlaveVariables::MinLevel, 120);
    v.select(SlaveVariables::FadeRate, 2);
    v.save();
    b.run(3000);
    QCOMPARE(int(b.gear().minLevel()), 120);
    QCOMPARE(int(b.gear().fadeRate()), 3);
    // The gear is changed behind the page's back; reading shows the gear's values.
    b.gear().setMinLevel(140);
    b.gear().setFadeRate(12);
    v.read();
    b.run(3000);
    QCOMPARE(v.selection(SlaveVariables::MinLevel), 140);
    // The gear's rate 12 selects index 11, the same minus-one mapping as in variablesRead.
    QCOMPARE(v.selection(SlaveVariables::FadeRate), 11);
    // Reading also rewrites the project keys with the gear's values.
    QCOMPARE(b.f.dbText("M2A5", "MINLEVE"), QStringLiteral("140"));
    QCOMPARE(b.f.dbText("M2A5", "FADERATE"), QStringLiteral("12"));
}

void TestProperties::sensorCheck_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("presence");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("log");
    // Presence follows the status byte, and the measurement is the level in decimal, 0x0057
    // showing as 87; a level of 0xFF shows "Out of range".
    QTest::newRow("status 04, level 87") << QByteArray("0243040004" "0057") << "Yes" << "87" << "Success.\r\n";
    QTest::newRow("status 00, level FF") << QByteArray("0243040000" "00FF") << "No" << "Out of range" << "Success.\r\n";
    // An exception answer leaves both fields empty and logs Failure.
    QTest::newRow("exception") << QByteArray("02C302") << "" << "" << "Failure.\r\n";
}

void TestProperties::sensorCheck()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, presence);
    QFETCH(QString, measured);
    QFETCH(QString, log);
    Bench b;
    b.useScriptedGear();
    SlaveVariables v(*b.f.context, gearTarget(7), 0xE7);
    // The first check goes out through the link to show its request; the answer under test is then
    // fed by hand with CheckTag.
    v.check();
    b.run(300);
    QCOMPARE(b.written(), QList<QByteArray>{frameOf("0243074A0002")});
    // Each check starts with empty fields.
    v.check();
    QCOMPARE(v.presenceText(), QString());
    // Clearing the log leaves only the hand-fed answer's line to compare.
    b.f.log.clear();
    v.onAnswer(SlaveVariables::CheckTag, Frame::parse(frameOf(answer.constData())));
    QCOMPARE(v.presenceText(), presence);
    QCOMPARE(v.measurementText(), measured);
    QCOMPARE(b.f.log.lines(), QStringList{log});
}

void TestProperties::answersOfOtherGatewayIgnored_data()
{
    // 0 is the variables page, 1 the scenes page, 2 the groups page.
    QTest::addColumn<int>("page");
    QTest::newRow("variables") << 0;
    QTest::newRow("scenes") << 1;
    QTest::newRow("groups") << 2;
}

void TestProperties::answersOfOtherGatewayIgnored()
{
    QFETCH(int, page);
    DeviceFixture f(kDb, kInstallation);
    // Gateway 3's answer to a read: the page's values and the project stay, nothing is logged.
    const Frame foreign = answerOf("034320" "00010002000300040005000600070008000900100011001200130014001500FF");
    if (page == 0) {
        SlaveVariables v(*f.context, gearTarget(), 0x06);
        v.onAnswer(SlaveVariables::ReadTag, foreign);
        // Still kDb's MAXLEVE of 250.
        QCOMPARE(v.selection(SlaveVariables::MaxLevel), 250);
    } else if (page == 1) {
        SlaveScenes s(*f.context, gearTarget());
        s.onAnswer(SlaveScenes::ReadTag, foreign);
        QCOMPARE(s.scene(0), 10);
    } else {
        SlaveGroups g(*f.context, gearTarget());
        g.onAnswer(SlaveGroups::ReadTag, foreign);
        // Membership is still kDb's: group 1 in, group 0 out.
        QVERIFY(g.isMember(1));
        QVERIFY(!g.isMember(0));
    }
    QCOMPARE(f.dbText("M2A5", "MAXLEVE"), QStringLiteral("250"));
    QCOMPARE(f.dbText("M2A5", "SCENE0"), QStringLiteral("10"));
    QCOMPARE(f.log.lines(), QStringList());
}

void TestProperties::scenesSaveWithMask()
{
    Bench b;
    b.useScriptedGear();
    SlaveScenes s(*b.f.context, gearTarget());
    // Scenes load from the project: SCENE0=10, and a scene with no key is MASK.
    QCOMPARE(s.scene(0), 10);
    QCOMPARE(s.scene(1), propertylists::kMask);   // no key: MASK
    s.select(0, propertylists::kMask);
    s.select(3, 0);
    // The save sends all sixteen scenes in one request: MASK goes as 0x00FF, scene 3 as 0x0000,
    // and scene 15 keeps kDb's 254 as 0x00FE.
    s.save();
    b.run(300);
    const QByteArray request = frameOf("0250050C001020" "00FF00FF00FF0000" "00FF00FF00FF00FF" "00FF00FF00FF00FF"
                                       "00FF00FF00FF00FE");
    QCOMPARE(request.size(), 41);   // 39 bytes and the checksum
    QCOMPARE(b.written(), QList<QByteArray>{request});
    // MASK is stored in the project as 255.
    QCOMPARE(b.f.dbText("M2A5", "SCENE0"), QStringLiteral("255"));
    QCOMPARE(b.f.dbText("M2A5", "SCENE3"), QStringLiteral("0"));
    QCOMPARE(b.f.log.lines(), QStringList{"M2A5 Save scene  ...  Success.\r\n"});
}

void TestProperties::scenesRoundTrip()
{
    // Against the simulated gear: sixteen registers from 0x0C are its scene levels.
    Bench b;
    // The scripted gear is not used here, so the save really changes the simulated gear.
    SlaveScenes s(*b.f.context, gearTarget());
    s.select(2, 180);
    s.select(15, propertylists::kMask);
    s.save();
    b.run(3000);
    QCOMPARE(b.f.log.lines(), QStringList{"M2A5 Save scene  ...  Success.\r\n"});
    QCOMPARE(int(b.gear().scene(2)), 180);
    // Scene 0 was never selected, yet it keeps 10 on the gear because all sixteen loaded values
    // are written.
    QCOMPARE(int(b.gear().scene(0)), 10);
    b.gear().setScene(2, 30);
    b.gear().setScene(15, 200);
    s.read();
    b.run(3000);
    QCOMPARE(s.scene(2), 30);
    QCOMPARE(s.scene(15), 200);
    QCOMPARE(s.scene(0), 10);
    QCOMPARE(b.f.dbText("M2A5", "SCENE15"), QStringLiteral("200"));
    // The log's first line is the save; the read's line comes last.
    QCOMPARE(b.f.log.lines().last(), QStringLiteral("M2A5 Read scene  ...  Success.\r\n"));
}

void TestProperties::scenesOfGroupOnlySave()
{
    Bench b;
    // Both pages get the group target; the variables page is given model 0xFF.
    SlaveScenes s(*b.f.context, groupTarget());
    SlaveVariables v(*b.f.context, groupTarget(), 0xFF);
    s.listsFilled();
    v.listsFilled();
    // For a group, Read stays off after the lists are filled while Save turns on, on both pages.
    QVERIFY(!s.isReadEnabled());
    QVERIFY(s.isSaveEnabled());
    QVERIFY(!v.isReadEnabled());
    QVERIFY(v.isSaveEnabled());
    s.select(4, 100);
    s.save();
    b.run(3000);
    // Only the header is compared; it matches gear 5's scene save except that the address byte is
    // the group's code.
    QCOMPARE(b.written().value(0).left(7), QByteArray::fromHex("0250430C001020"));
    // A group's scenes live in its gear, not in the group's section.
    QCOMPARE(b.f.dbText("M2G3", "SCENE4"), QStringLiteral("<none>"));
}

void TestProperties::groupRead()
{
    Bench b;
    // Bit n stands for group n, so the gear is in groups 0 and 14.
    b.gear().setGroups(uint16_t(1 << 0 | 1 << 14));
    // Assigning b.groups makes Bench::run tick this page.
    b.groups = std::make_unique<SlaveGroups>(*b.f.context, gearTarget());
    // Before reading, the page shows kDb's membership, which includes group 1.
    QVERIFY(b.groups->isMember(1));
    QSignalSpy refresh(b.groups.get(), &SlaveGroups::subtreeRefreshRequested);
    b.groups->read();
    b.run(1000);
    // Membership is read with a single request.
    QCOMPARE(b.written().value(0), frameOf("024305480001"));
    QVERIFY(b.groups->isMember(0));
    QVERIFY(!b.groups->isMember(1));
    QVERIFY(b.groups->isMember(14));
    // The read writes TRUE or FALSE keys from the gear's bits, replacing kDb's GROUP1=TRUE.
    QCOMPARE(b.f.dbText("M2A5", "GROUP0"), QStringLiteral("TRUE"));
    QCOMPARE(b.f.dbText("M2A5", "GROUP1"), QStringLiteral("FALSE"));
    QCOMPARE(b.f.dbText("M2A5", "GROUP14"), QStringLiteral("TRUE"));
    // One read emits one subtree refresh.
    QCOMPARE(refresh.count(), 1);
    QCOMPARE(b.f.log.lines(), QStringList{"M2A5 Read group  ...  Success.\r\n"});
}

void TestProperties::groupRoundTrip()
{
    Bench b;
    b.groups = std::make_unique<SlaveGroups>(*b.f.context, gearTarget());
    // Starting from kDb's groups 1 and 9, group 1 is cleared and group 2 set.
    b.groups->setMember(1, false);
    b.groups->setMember(2, true);
    QSignalSpy refresh(b.groups.get(), &SlaveGroups::subtreeRefreshRequested);
    b.groups->save();
    // The walk runs from ticks, so the buttons are off right after save() and come back only once
    // run() has let it finish.
    QVERIFY(!b.groups->areButtonsEnabled());
    b.run(20000);
    QVERIFY(b.groups->areButtonsEnabled());
    QCOMPARE(refresh.count(), 1);
    const QList<QByteArray> w = b.written();
    // The walk sends one command for each of the sixteen groups, unchanged ones included.
    QCOMPARE(w.size(), 16);
    QCOMPARE(w[0], frameOf("024605000070"));   // REMOVE FROM GROUP 0
    QCOMPARE(w[2], frameOf("024605000062"));   // ADD TO GROUP 2
    // Group 9 stays a member through kDb's GROUP9, so its command takes the same form as group 2's
    // add.
    QCOMPARE(w[9], frameOf("024605000069"));
    // Group log lines name the group and use single spaces around the dots, unlike the variables
    // and scene lines; index 2 is group 2's line.
    QCOMPARE(b.f.log.lines().value(2), QStringLiteral("M2A5 Save group2 ... Success.\r\n"));
    // The gear ends in groups 2 and 9.
    QCOMPARE(b.gear().groups(), uint16_t(1 << 2 | 1 << 9));
    QCOMPARE(b.f.dbText("M2A5", "GROUP1"), QStringLiteral("FALSE"));
    QCOMPARE(b.f.dbText("M2A5", "GROUP2"), QStringLiteral("TRUE"));

    // Changed behind the page's back, read back.
    b.gear().setGroups(uint16_t(1 << 15));
    b.groups->read();
    b.run(1000);
    QVERIFY(b.groups->isMember(15));
    QVERIFY(!b.groups->isMember(2));
    QCOMPARE(b.f.dbText("M2A5", "GROUP2"), QStringLiteral("FALSE"));
}

void TestProperties::groupWalkTimeouts_data()
{
    // silentMs is how long gateway 2 stays silent, sent the number of frames written, timeouts the
    // count of group 0 Time-out lines, completed whether group 0 got set.
    QTest::addColumn<int>("silentMs");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("timeouts");
    QTest::addColumn<bool>("completed");
    // W = 500 ms: the link gives up on a request 500 ms after it left.
    QTest::newRow("one time-out: group 0 again, then all") << 100 << 17 << 1 << true;
    // Silence for the whole run gives two time-outs in a row and stops the walk after two frames.
    QTest::newRow("two in a row: stopped at group 0") << 100000 << 2 << 2 << false;
}

void TestProperties::groupWalkTimeouts()
{
    QFETCH(int, silentMs);
    QFETCH(int, sent);
    QFETCH(int, timeouts);
    QFETCH(bool, completed);
    Bench b;
    sim::Faults silent;
    silent.silentGateways = {2};
    b.f.line->setFaults(silent);
    b.groups = std::make_unique<SlaveGroups>(*b.f.context, gearTarget());
    b.groups->setMember(0, true);
    b.groups->save();
    b.run(silentMs);
    // The fault is lifted after silentMs; the following 30 s lets the walk either finish or stay
    // stopped.
    b.f.line->setFaults(sim::Faults());
    b.run(30000);
    // The buttons come back whether the walk completed or stopped.
    QVERIFY(b.groups->areButtonsEnabled());
    const QList<QByteArray> w = b.written();
    QCOMPARE(w.size(), sent);
    QCOMPARE(w[0], frameOf("024605000060"));
    // The second frame repeats group 0's add after its time-out.
    QCOMPARE(w[1], frameOf("024605000060"));
    QCOMPARE(b.f.log.lines().count(QStringLiteral("M2A5 Save group0 ... Time-out.\r\n")), timeouts);
    // A stopped walk writes no GROUP0 key and leaves the gear out of group 0.
    QCOMPARE(b.f.dbText("M2A5", "GROUP0"), completed ? QStringLiteral("TRUE") : QStringLiteral("<none>"));
    QCOMPARE(b.gear().inGroup(0), completed);
}

void TestProperties::groupWalkRefusals_data()
{
    QTest::addColumn<bool>("portClosed");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("failures");
    // Refused writes resend group 0 up to kRefusalLimit times and log one Failure each.
    QTest::newRow("exception answers") << false << SlaveGroups::kRefusalLimit << SlaveGroups::kRefusalLimit;
    // With the port closed before the page exists, nothing is queued and nothing is logged.
    QTest::newRow("port closed: nothing queued") << true << 0 << 0;
}

void TestProperties::groupWalkRefusals()
{
    QFETCH(bool, portClosed);
    QFETCH(int, sent);
    QFETCH(int, failures);
    Bench b;
    b.useScriptedGear();
    b.scripted->refuseWrites = true;
    if (portClosed)
        b.f.link->close();
    b.groups = std::make_unique<SlaveGroups>(*b.f.context, gearTarget());
    b.groups->save();
    // Each refused group is sent again after its wait (W + 100 ms), until the bound.
    b.run(SlaveGroups::kRefusalLimit * 600 + 100);
    QVERIFY(b.groups->areButtonsEnabled());
    // Another 5 s shows that no frames follow once the bound is reached.
    b.run(5000);
    QCOMPARE(b.written().size(), sent);
    QCOMPARE(b.f.log.lines().count(QStringLiteral("M2A5 Save group0 ... Failure.\r\n")), failures);
    QCOMPARE(b.f.prompter.shown().size(), 0);   // the membership writes refuse silently
    // Neither case writes a GROUP0 key.
    QCOMPARE(b.f.dbText("M2A5", "GROUP0"), QStringLiteral("<none>"));
}

void TestProperties::comVariableValues_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("selectedText");
    QTest::addColumn<bool>("colourVisible");
    // Level kinds list 256 entries and fade kinds 16; the index equals the value here, so fade
    // rate 7 sits at index 7, unlike the minus-one mapping of SlaveVariables.
    QTest::newRow("kind 0: level 254") << 0 << 254 << 256 << "254 (100.000%)" << true;
    QTest::newRow("kind 17: MASK") << 17 << 255 << 256 << "255 (MASK)" << true;
    QTest::newRow("kind 18: level, no colour") << 18 << 0 << 256 << "0 (OFF)" << false;
    QTest::newRow("kind 20: fade time 15") << 20 << 15 << 16 << "15 (90.5s)" << false;
    QTest::newRow("kind 21: fade rate 7") << 21 << 7 << 16 << "7 (44.7steps/s)" << false;
}

void TestProperties::comVariableValues()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(int, entries);
    QFETCH(QString, selectedText);
    QFETCH(bool, colourVisible);
    // The record starts with a colour temperature of 250, so the rows show whether each kind keeps
    // the colour or drops it.
    CommandVariable r;
    r.value = uint8_t(value);
    r.colourType = CommandVariable::kColourTemperature;
    r.colourTemperature = 250;
    ComVariable c(QStringLiteral("M2A5"), r, kind);
    QCOMPARE(c.title(), QStringLiteral("M2A5 setting variables"));
    QCOMPARE(c.valueEntries().size(), entries);
    QCOMPARE(c.valueEntries().value(c.valueIndex()), selectedText);
    QCOMPARE(c.isColourVisible(), colourVisible);
    // accept() takes an optional error pointer; nullptr is allowed.
    QVERIFY(c.accept(nullptr));
    QCOMPARE(int(c.record().value), value);
    // Kinds above 17 carry no colour.
    QCOMPARE(int(c.record().colourType), colourVisible ? 32 : 255);
    // Kinds with colour keep the Tc of 250, the others get 65535.
    QCOMPARE(c.record().colourTemperature, colourVisible ? 250u : 65535u);
}

void TestProperties::comVariableFadeRateNone()
{
    CommandVariable r;
    r.value = 0;   // a stored fade rate of 0
    ComVariable c(QStringLiteral("M2A5"), r, ComVariable::kFadeRateKind);
    QCOMPARE(c.valueEntries().first(), QStringLiteral("(None)"));
    // A stored fade rate of 0 has no valid entry, so it shows "(None)" at index 0.
    QCOMPARE(c.valueIndex(), 0);
    QString error;
    QVERIFY(!c.accept(&error));
    QCOMPARE(error, QStringLiteral("Value range error!"));
    // A failed accept leaves the record as it was given.
    QCOMPARE(c.record(), r);
    // "(None)" cannot be chosen: it selects fade rate 1 instead.
    c.selectValue(3);
    c.selectValue(0);
    QCOMPARE(c.valueIndex(), 1);
    QVERIFY(c.accept(&error));
    QCOMPARE(int(c.record().value), 1);
}

void TestProperties::comVariableColourRows()
{
    CommandVariable r;
    r.value = 100;
    r.colourType = CommandVariable::kRgbwaf;
    r.red = 10;
    r.green = 255;
    r.blue = 30;
    r.white = 40;
    r.control = 2;
    r.colourTemperature = 0;
    ComVariable c(QStringLiteral("M2A5"), r, 0);
    // An RGBWAF record gives five rows, in the order red, green, blue, white, control.
    QCOMPARE(c.rowCount(), 5);
    QCOMPARE(c.rowLabel(0), QStringLiteral("Red Value:"));
    QVERIFY(!c.isRowMasked(0));
    // A row counts as masked when its value is 255.
    QVERIFY(c.isRowMasked(1));   // green 255
    // Clearing a box whose value is the mask checks it again.
    c.setRowMasked(1, false);
    QVERIFY(c.isRowMasked(1));
    // Masking shows 255; unmasking brings back the earlier value, 30.
    c.setRowMasked(2, true);
    QCOMPARE(c.rowText(2), QStringLiteral("255"));
    c.setRowMasked(2, false);
    QCOMPARE(c.rowText(2), QStringLiteral("30"));
    c.setRowMasked(3, true);
    // Accepting writes a masked row as 255 (white) and keeps the others' values.
    QVERIFY(c.accept(nullptr));
    QCOMPARE(int(c.record().red), 10);
    QCOMPARE(int(c.record().white), 255);
    QCOMPARE(int(c.record().blue), 30);
    QCOMPARE(int(c.record().control), 2);

    // Tc 0 mirek shows as 1 mirek's Kelvin; a Tc of 65535 checks the box.
    c.selectColourType(ComVariable::Tc);
    // The Tc type has a single row.
    QCOMPARE(c.rowCount(), 1);
    QCOMPARE(c.rowText(0), QStringLiteral("0(1000000K)"));
    // takeTcPick(index, value) moves valueIndex to the index, and a value of 65535 masks the row.
    c.takeTcPick(200, 65535);
    QVERIFY(c.isRowMasked(0));
    QCOMPARE(c.valueIndex(), 200);
    c.takeTcPick(200, 250);
    // A real mirek value shows its Kelvin: 1,000,000 / 250 = 4000K.
    QCOMPARE(c.rowText(0), QStringLiteral("250(4000K)"));

    // MASK: every colour value 255 and every box checked; the record says so.
    c.selectColourType(ComVariable::MaskType);
    QCOMPARE(c.rowCount(), 0);
    QVERIFY(c.accept(nullptr));
    QCOMPARE(int(c.record().colourType), 255);
    QCOMPARE(c.record().colourTemperature, 65535u);
    QCOMPARE(int(c.record().red), 255);
    QCOMPARE(int(c.record().control), 255);
    // The pickers open for a colour type with values, not for MASK.
    QVERIFY(!c.isGetColourEnabled());
    c.selectColourType(ComVariable::Rgbwaf);
    QVERIFY(c.isGetColourEnabled());
}

LUMARO_TEST_GUILESS_MAIN(TestProperties)
#include "tst_properties.moc"
