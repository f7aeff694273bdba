// The DT8 General page's logic: its rows from the project, the three-step read chain and its
// failures, the colour and level writes, the scene removal, and a round trip against the
// simulated colour gear.
#include "devicefixture.h"
#include "dt8general.h"
#include "scriptedgear.h"
#include "simgateway.h"
#include "simgear.h"
#include "translationcheck.h"

#include <QTest>

using namespace lumaro;

namespace {

// Gateway 2 with the colour gear 4: scene 3 with a colour temperature, scene 5 with an RGBWAF
// colour whose green and control byte are missing, the system-failure level with a colour.
const char *const kDb = "[M2]\nNAME=Hall\n"
                        "[M2A4]\nNAME=Colour\nMODEL=08\nSCENE3=100\nSCENE3_TYPE=32\nSCENE3_TC=250\n"
                        "SCENE5=20\nSCENE5_TYPE=128\nSCENE5_RED=254\nSCENE5_BLUE=30\nSCENE5_WHITE=40\n"
                        "SCENE6=0\nSCENE6_TYPE=32\nSCENE6_TC=0\nSCENE7_TYPE=32\nSCENE7_TC=500\n"
                        "SYSFAUITLEVE=60\nSYSFAUITLEVE_TYPE=128\nSYSFAUITLEVE_TC=300\nSYSFAUITLEVE_RGBWAF_MODE=64\n"
                        "SYSFAUITLEVE_RED=1\nSYSFAUITLEVE_GREEN=2\nSYSFAUITLEVE_BLUE=3\nSYSFAUITLEVE_WHITE=4\n"
                        "MINLEVE=90\n";
// Colour type features 0x82: colour temperature and four RGBWAF channels.
const char *const kInstallation = "[M2A4]\nTYPE=8\nCOLOURTYPE=130\n";
// Every bench and page in this file targets this gear on gateway 2.
constexpr int kGear = 4;

// The target code equals the gear address, labelled M2A4.
CurrentTarget gearTarget()
{
    CurrentTarget t;
    t.gateway = 2;
    t.targetCode = kGear;
    t.label = QStringLiteral("M2A4");
    return t;
}

// Lets expected frames be compared whole with what the link wrote.
QByteArray frameOf(const char *hex)
{
    return DeviceFixture::frame(hex);
}

// The page on the simulated line or on a scripted gear, its ticks driven with the link's.
struct Bench {
    // With `scripted` set, frames go to a ScriptedGear; otherwise they go to the fixture's
    // simulated line. The page is created after any transport swap.
    explicit Bench(bool scripted)
    {
        if (scripted) {
            gear = std::make_unique<ScriptedGear>(2);
            f.link->close();
            f.link->setTransport(gear.get());
            f.link->open();
        }
        page = std::make_unique<Dt8General>(*f.context, gearTarget());
    }
    // Taken from the scripted gear when present, otherwise from the fixture.
    QList<QByteArray> written() const { return gear ? gear->written : f.written(); }
    void run(int ms)
    {
        // In each tick the fixture, the scripted gear and the page advance in that order. A tick
        // that grew the written list records the fixture's time in sentAt, once per tick even if
        // it wrote more than one frame.
        for (int t = 0; t < ms; t += GatewayLink::kTickMs) {
            const qsizetype before = written().size();
            f.run(GatewayLink::kTickMs);
            if (gear)
                gear->tick();
            page->tick();
            if (written().size() > before)
                sentAt.append(f.now);
        }
    }
    // Runs until the page waits for the answer of `step`.
    void runUntil(Dt8General::Step step)
    {
        // Capped at 200 ticks (2000 ms), so a step that is never reached ends the loop instead of
        // hanging.
        for (int i = 0; i < 200 && page->step() != step; ++i)
            run(GatewayLink::kTickMs);
    }
    sim::SimGear &simGear() { return *f.line->gateway(2)->gear(kGear); }

    // Declared first, so the fixture exists before the constructor body swaps its transport and
    // builds the page.
    DeviceFixture f{kDb, kInstallation};
    std::unique_ptr<ScriptedGear> gear;
    std::unique_ptr<Dt8General> page;
    QList<int> sentAt;
};

// A colour-temperature record whose mirek goes in colourTemperature. Other colour fields keep
// their defaults.
CommandVariable tcRecord(uint8_t level, uint32_t mirek)
{
    CommandVariable r;
    r.value = level;
    r.colourType = CommandVariable::kColourTemperature;
    r.colourTemperature = mirek;
    return r;
}

// An RGBWAF record with red, green, blue, white and the control byte.
CommandVariable rgbwafRecord(uint8_t level, uint8_t red, uint8_t green, uint8_t blue, uint8_t white, uint8_t control)
{
    CommandVariable r;
    r.value = level;
    r.colourType = CommandVariable::kRgbwaf;
    r.red = red;
    r.green = green;
    r.blue = blue;
    r.white = white;
    r.control = control;
    return r;
}

using Colour = std::optional<gearcells::Colour>;
using Registers = QList<QPair<int, int>>;

}  // namespace

// Lets the optional colour serve as a QTest data column and be fetched.
Q_DECLARE_METATYPE(Colour)

class TestDt8General : public QObject
{
    Q_OBJECT
private slots:
    void rowsFromProject_data();
    void rowsFromProject();
    void readChain_data();
    void readChain();
    void wrongFunctionCodeEndsChain_data();
    void wrongFunctionCodeEndsChain();
    void settingWrites_data();
    void settingWrites();
    void removeColourScene();
    void roundTripAgainstSimulatedGear();
};

// Items follow 12 + 2 × scene, so scene 3 is 18 and scene 7 is 26. Missing keys show MASK or the
// defaults 254, 0 and 7. Max, Min, Fade Time and Fade Rate have an empty colour column. Tc text is
// 1000000/mirek: 250 gives 4000K, 500 gives 2000K, and 0 is taken as 1.
void TestDt8General::rowsFromProject_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<Colour>("cell");
    QTest::newRow("scene 0 without keys") << 0 << "Scene 0" << 12 << "MASK" << "MASK" << Colour();
    QTest::newRow("scene 3 Tc 250 = 4000 K, white face") << 3 << "Scene 3" << 18 << "100" << "TC,250(4000K)"
                                                         << Colour(gearcells::Colour{255, 255, 255});
    // Missing channels read as 255 and a missing control byte as 128; the cell is the linear
    // colour of R, G, B (254 and 255 both full).
    QTest::newRow("scene 5 RGBWAF with defaults") << 5 << "Scene 5" << 22 << "20" << "RGBWAF,R:254,G:255,B:30,W:40,Control:128"
                                                  << Colour(gearcells::Colour{254, 254, 0});
    // Mirek 0 is shown as 1000000K and gets its own cell colour.
    QTest::newRow("scene 6 Tc 0 taken as 1") << 6 << "Scene 6" << 24 << "0" << "TC,0(1000000K)"
                                             << Colour(gearcells::Colour{62, 148, 209});
    QTest::newRow("scene 7 Tc 500 = 2000 K") << 7 << "Scene 7" << 26 << "MASK" << "TC,500(2000K)"
                                             << Colour(gearcells::Colour{218, 160, 0});
    QTest::newRow("power on default") << 16 << "Power On Level" << 50 << "254" << "MASK" << Colour();
    // R 1, G 2, B 3 give a black cell.
    QTest::newRow("system failure RGBWAF") << 17 << "System Failure Level" << 52 << "60" << "RGBWAF,R:1,G:2,B:3,W:4,Control:64"
                                           << Colour(gearcells::Colour{0, 0, 0});
    QTest::newRow("max level default, no colour") << 18 << "Max Level" << 46 << "254" << "" << Colour();
    QTest::newRow("min level") << 19 << "Min Level" << 48 << "90" << "" << Colour();
    QTest::newRow("fade time default") << 20 << "Fade Time" << 54 << "0" << "" << Colour();
    QTest::newRow("fade rate default") << 21 << "Fade Rate" << 56 << "7" << "" << Colour();
}

void TestDt8General::rowsFromProject()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(int, item);
    QFETCH(QString, value);
    QFETCH(QString, colour);
    QFETCH(Colour, cell);
    DeviceFixture f(kDb, kInstallation);
    Dt8General page(*f.context, gearTarget());
    QCOMPARE(Dt8General::name(row), name);
    QCOMPARE(int(Dt8General::itemOf(row)), item);
    // Values come from the project alone; no frames are involved.
    QCOMPARE(page.valueText(row), value);
    QCOMPARE(page.colourText(row), colour);
    QCOMPARE(page.cellColour(row), cell);
}

void TestDt8General::readChain_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Registers>("registers");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("log");

    // In these rows the level register is 0x0400 plus the item, so scene 1 (item 14) is 0x040E and
    // power on (item 50) is 0x0432. Colour type 0xFF ends the chain after the type read and leaves
    // SCENE0_TC absent. Tc 370 gives 1000000/370 = 2702.7, shown as 2702K.
    QTest::newRow("scene 0, colour type FF: ends after the type")
        << 0 << Registers{{0x040C, 50}, {0x0472, 0xFF}}
        << QList<QByteArray>{frameOf("0243040C0001"), frameOf("024304720001")} << "50" << "MASK"
        << QStringList{"SCENE0=50", "SCENE0_TYPE=255", "SCENE0_TC=<none>"}
        << QStringList{"M2A4Read variable Scene 0...  Success. =50\r\n", "M2A4Read colour type Scene 0...  Success. =MASK\r\n"};
    QTest::newRow("scene 1, Tc 370")
        << 1 << Registers{{0x040E, 200}, {0x0472, 0x20}, {0x0474, 370}}
        << QList<QByteArray>{frameOf("0243040E0001"), frameOf("024304720001"), frameOf("024304740001")} << "200"
        << "TC,370(2702K)" << QStringList{"SCENE1=200", "SCENE1_TYPE=32", "SCENE1_TC=370"}
        << QStringList{"M2A4Read variable Scene 1...  Success. =200\r\n", "M2A4Read colour type Scene 1...  Success. =TC\r\n",
                       "M2A4Read colour level Scene 1...   Success.\r\n"};
    // RGBWAF is read as six registers from 0x0470: control (0x41 shows as 65), type, then R, G, B,
    // W. A level of 255 is shown as MASK but stored as 255.
    QTest::newRow("power on, RGBWAF")
        << 16 << Registers{{0x0432, 255}, {0x0470, 0x41}, {0x0472, 0x80}, {0x0474, 10}, {0x0476, 20}, {0x0478, 30}, {0x047A, 40}}
        << QList<QByteArray>{frameOf("024304320001"), frameOf("024304720001"), frameOf("024304700006")} << "MASK"
        << "RGBWAF,R:10,G:20,B:30,W:40,Control:65"
        << QStringList{"POWERONLEVE=255", "POWERONLEVE_TYPE=128", "POWERONLEVE_RGBWAF_MODE=65", "POWERONLEVE_RED=10",
                       "POWERONLEVE_WHITE=40"}
        << QStringList{"M2A4Read variable Power On Level...  Success. =MASK\r\n",
                       "M2A4Read colour type Power On Level...  Success. =RGBWAF\r\n",
                       "M2A4Read colour level Power On Level...   Success.\r\n"};
    // Fade Rate has no colour, so the chain is the level read alone.
    QTest::newRow("fade rate: the level alone")
        << 21 << Registers{{0x0438, 3}} << QList<QByteArray>{frameOf("024304380001")} << "3" << ""
        << QStringList{"FADERATE=3"} << QStringList{"M2A4Read variable Fade Rate...  Success. =3\r\n"};
}

void TestDt8General::readChain()
{
    QFETCH(int, row);
    QFETCH(Registers, registers);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QString, value);
    QFETCH(QString, colour);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, log);
    Bench b(true);
    // The scripted gear answers reads from these preloaded registers.
    for (const auto &[reg, v] : registers)
        b.gear->registers[uint16_t(reg)] = uint16_t(v);
    b.page->read(row);
    // Starting a read blanks both columns until answers arrive.
    QCOMPARE(b.page->valueText(row), QString());
    QCOMPARE(b.page->colourText(row), QString());
    b.run(2000);
    QCOMPARE(b.written(), frames);
    QCOMPARE(b.page->step(), Dt8General::Step::Idle);
    QCOMPARE(b.page->valueText(row), value);
    QCOMPARE(b.page->colourText(row), colour);
    for (const QString &kv : keys)
        QCOMPARE(kv.section(u'=', 0, 0) + u'=' + b.f.dbText("M2A4", kv.section(u'=', 0, 0)), kv);
    QCOMPARE(b.f.log.lines(), log);
    // Each step waits 100 ms after the answer before it sends.
    for (int i = 1; i < b.sentAt.size(); ++i)
        QVERIFY2(b.sentAt[i] - b.sentAt[i - 1] >= Dt8General::kStepDelayMs, qPrintable(QString::number(b.sentAt[i])));
}

// The count is how many frames went out before the failing step, which is also the number of steps
// reached.
void TestDt8General::wrongFunctionCodeEndsChain_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("frames");
    QTest::newRow("level read") << int(Dt8General::Step::LevelRead) << 1;
    QTest::newRow("colour type read") << int(Dt8General::Step::ColourTypeRead) << 2;
    QTest::newRow("colour read") << int(Dt8General::Step::ColourRead) << 3;
}

void TestDt8General::wrongFunctionCodeEndsChain()
{
    QFETCH(int, step);
    QFETCH(int, frames);
    Bench b(true);
    // Type 0x20 lets scene 1's chain go on to the colour read, so all three steps can be reached.
    b.gear->registers[0x0472] = 0x20;
    b.page->read(1);
    b.runUntil(Dt8General::Step(step));
    // An exception answer (function code 0xC3) comes before the gear's own.
    b.page->onAnswer(step == int(Dt8General::Step::LevelRead)        ? Dt8General::LevelReadTag
                     : step == int(Dt8General::Step::ColourTypeRead) ? Dt8General::ColourTypeReadTag
                                                                     : Dt8General::ColourReadTag,
                     Frame::parse(frameOf("02C302")));
    QCOMPARE(b.page->step(), Dt8General::Step::Idle);
    QVERIFY(b.f.log.lines().last().endsWith(QLatin1String("Failure.\r\n")));
    b.run(1000);
    QCOMPARE(b.written().size(), frames);
}

void TestDt8General::settingWrites_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<CommandVariable>("record");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("log");

    // The colour write goes first, carrying type 0x0020 and mirek 0x0172 (370). The level write
    // follows with 0xC8 (200) at 0x0410, scene 2's item 16 plus 0x0400.
    QTest::newRow("scene 2, Tc 370 at 200: 0x72 type and Tc, then the level")
        << 2 << tcRecord(200, 370) << QList<QByteArray>{frameOf("02500472000204" "0020" "0172"), frameOf("0246041000C8")}
        << QStringList{"SCENE2=200", "SCENE2_TYPE=32", "SCENE2_TC=370"}
        << QStringList{"M2A4Set variable colour Scene 2 =TC,370(2702K) Success.\r\n",
                       "M2A4Set variable value Scene 2 =200...   Success.\r\n"};
    // One write from 0x0470 carries control 0x40, type 0x80 and the channels 10, 20, 30, 40. The
    // level write then sends 0xFE (254) to 0x0432.
    QTest::newRow("power on, RGBWAF: control, type, R, G, B, W from 0x70")
        << 16 << rgbwafRecord(254, 10, 20, 30, 40, 0x40)
        << QList<QByteArray>{frameOf("0250047000060C" "0040" "0080" "000A" "0014" "001E" "0028"), frameOf("0246043200FE")}
        << QStringList{"POWERONLEVE=254", "POWERONLEVE_TYPE=128", "POWERONLEVE_RGBWAF_MODE=64", "POWERONLEVE_GREEN=20"}
        << QStringList{"M2A4Set variable colour Power On Level =RGBWAF,R:10,G:20,B:30,W:40,Control:64 Success.\r\n",
                       "M2A4Set variable value Power On Level =254...   Success.\r\n"};
    // No colour: ACTIVATE alone, and the stored colour's keys go.
    CommandVariable none;
    none.value = 100;
    // Type becomes 255 and the colour keys are removed. The level 0x64 (100) goes to 0x0434.
    QTest::newRow("system failure, no colour: ACTIVATE")
        << 17 << none << QList<QByteArray>{frameOf("02500480000102" "00E2"), frameOf("024604340064")}
        << QStringList{"SYSFAUITLEVE=100", "SYSFAUITLEVE_TYPE=255", "SYSFAUITLEVE_TC=<none>", "SYSFAUITLEVE_RGBWAF_MODE=<none>",
                       "SYSFAUITLEVE_RED=<none>", "SYSFAUITLEVE_WHITE=<none>"}
        << QStringList{"M2A4Set variable colour System Failure Level =MASK Success.\r\n",
                       "M2A4Set variable value System Failure Level =100...   Success.\r\n"};
    // Max Level: only the level write, 100 ms after OK.
    QTest::newRow("max level: the level write alone") << 18 << tcRecord(200, 370) << QList<QByteArray>{frameOf("0246042E00C8")}
                                                      << QStringList{"MAXLEVE=200", "MAXLEVE_TYPE=<none>"}
                                                      << QStringList{"M2A4Set variable value Max Level =200...   Success.\r\n"};
}

void TestDt8General::settingWrites()
{
    QFETCH(int, row);
    QFETCH(CommandVariable, record);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, log);
    Bench b(true);
    b.page->applySetting(row, record);
    b.run(2000);
    QCOMPARE(b.written(), frames);
    for (const QString &kv : keys)
        QCOMPARE(kv.section(u'=', 0, 0) + u'=' + b.f.dbText("M2A4", kv.section(u'=', 0, 0)), kv);
    QCOMPARE(b.f.log.lines(), log);
    // The level write waits 100 ms: after OK, or after the colour write's answer.
    QVERIFY(b.sentAt.last() - (frames.size() == 1 ? 0 : b.sentAt.first()) >= Dt8General::kStepDelayMs);

    // A refused colour write ends the chain before the level.
    if (frames.size() > 1) {
        // Sent frames and log are cleared, and the gear now refuses writes, so the second
        // application can be checked alone.
        b.gear->written.clear();
        b.gear->refuseWrites = true;
        b.f.log.clear();
        b.page->applySetting(row, record);
        b.run(2000);
        // Only the refused colour write goes out; the level is never sent.
        QCOMPARE(b.written().size(), 1);
        QVERIFY(b.f.log.lines().last().endsWith(QLatin1String("Failure.\r\n")));
    }
}

void TestDt8General::removeColourScene()
{
    Bench b(true);
    // Power On cannot be removed, and asking for it starts nothing.
    QVERIFY(!Dt8General::isRemoveEnabled(Dt8General::kPowerOnRow));
    b.page->removeScene(Dt8General::kPowerOnRow);
    QCOMPARE(b.page->step(), Dt8General::Step::Idle);

    b.page->removeScene(5);
    // The list shows the scene removed at once.
    QCOMPARE(b.page->valueText(5), QStringLiteral("MASK"));
    QCOMPARE(b.page->colourText(5), QStringLiteral("MASK"));
    // One level write to 0x0416, scene 5's register, removes the scene.
    b.run(1000);
    QCOMPARE(b.written(), QList<QByteArray>{frameOf("024604160100")});
    // The level and type are stored as 255 and every colour key of scene 5 is removed. Scene 3's
    // keys are untouched.
    QCOMPARE(b.f.dbText("M2A4", "SCENE5"), QStringLiteral("255"));
    QCOMPARE(b.f.dbText("M2A4", "SCENE5_TYPE"), QStringLiteral("255"));
    for (const char *key : {"SCENE5_TC", "SCENE5_RGBWAF_MODE", "SCENE5_RED", "SCENE5_GREEN", "SCENE5_BLUE", "SCENE5_WHITE"})
        QCOMPARE(b.f.dbText("M2A4", key), QStringLiteral("<none>"));
    QCOMPARE(b.f.dbText("M2A4", "SCENE3_TC"), QStringLiteral("250"));
    QCOMPARE(b.f.log.lines(), QStringList{"M2A4 Remove scene5 ... Success.\r\n"});
}

void TestDt8General::roundTripAgainstSimulatedGear()
{
    Bench b(false);
    // Each application gets 3000 ms to finish its colour and level writes before the next starts.
    b.page->applySetting(1, tcRecord(150, 300));
    b.run(3000);
    b.page->applySetting(2, rgbwafRecord(120, 10, 20, 30, 40, 0x40));
    b.run(3000);
    // Written values are checked in the simulated gear itself, not in the project.
    QCOMPARE(int(b.simGear().scene(1)), 150);
    QCOMPARE(int(b.simGear().sceneColour(1).type), 0x20);
    QCOMPARE(int(b.simGear().sceneColour(1).mirek), 300);
    QCOMPARE(int(b.simGear().scene(2)), 120);
    QCOMPARE(int(b.simGear().sceneColour(2).channels[1]), 20);

    // The gear changes behind the page's back; reading shows the gear's values.
    b.simGear().setScene(1, 90);
    // Only mirek changes in scene 1 and only the channels in scene 2. The RGBWAF control stays at
    // the written 0x40, which the read shows as 64.
    sim::Dt8Colour warm = b.simGear().sceneColour(1);
    warm.mirek = 400;
    b.simGear().setSceneColour(1, warm);
    b.simGear().setScene(2, 60);
    sim::Dt8Colour rgb = b.simGear().sceneColour(2);
    rgb.channels = {200, 100, 50, 0, 0xFF, 0xFF};
    b.simGear().setSceneColour(2, rgb);
    b.f.log.clear();
    b.page->read(1);
    b.run(3000);
    b.page->read(2);
    b.run(3000);
    QCOMPARE(b.page->valueText(1), QStringLiteral("90"));
    // Reading 400 mirek gives 1000000/400 = 2500K.
    QCOMPARE(b.page->colourText(1), QStringLiteral("TC,400(2500K)"));
    QCOMPARE(b.page->valueText(2), QStringLiteral("60"));
    QCOMPARE(b.page->colourText(2), QStringLiteral("RGBWAF,R:200,G:100,B:50,W:0,Control:64"));
    QCOMPARE(b.f.dbText("M2A4", "SCENE1_TC"), QStringLiteral("400"));
    QCOMPARE(b.f.dbText("M2A4", "SCENE2_RED"), QStringLiteral("200"));
    // Each read logs three lines (variable, colour type, colour level), so two reads give six.
    QCOMPARE(b.f.log.lines().size(), 6);
}

LUMARO_TEST_GUILESS_MAIN(TestDt8General)
#include "tst_dt8general.moc"
