// Reading installation files, and the shipped demo: its installation, its project file and the
// device type table must describe the same installation.

#include "inidocument.h"
#include "installation.h"
#include "testfiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace lumaro::sim;

namespace {

// The way the project file writes model codes: two upper-case hexadecimal digits.
QString hex2(int value)
{
    // Pads to at least two digits and upper-cases, so 8 gives "08" and 0x83 gives "83"; a value
    // above 0xFF would give three digits and never match a two-digit code.
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Joins the source tree root from the LUMARO_SOURCE_DIR environment variable with a relative path;
// when the variable is unset the path begins at the root directory, the read fails and the
// callers' non-empty checks fail.
QString sourceFile(const QString &relative)
{
    return qEnvironmentVariable("LUMARO_SOURCE_DIR") + QLatin1Char('/') + relative;
}

// Returns an empty array when the file cannot be opened, so callers check only for emptiness and
// need no separate error path.
QByteArray contents(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Sets every key the reader knows: gateway M3 with gear 12, an unaddressed gear in M3A20 whose
// second section adds its level, and M4A63 whose gateway has no section of its own. A trailing ";
// mask" after a value must be dropped without a warning, since readsEveryKey expects none.
const char kExample[] =
    "; an example\n"
    "[M3]\n"
    "MODEL=83\n"
    "VER=17\n"
    "STATUSFLAGS=0x22\n"
    "[M3A12]\n"
    "TYPE=08\n"
    "VER=1\n"
    "PHYMIN=60\n"
    "MAX=200\n"
    "MIN=70\n"
    "POWERON=255   ; mask\n"
    "SYSFAIL=100\n"
    "FADETIME=4\n"
    "FADERATE=9\n"
    "GROUPS=0, 3,15\n"
    "SCENE0=254\n"
    "SCENE15=20\n"
    "RANDOM=A1B2C3\n"
    "LAMPFAILURE=TRUE\n"
    "GEARFAILURE=false\n"
    "POWERCYCLE=1\n"
    "TCPHYSCOOLEST=142\n"
    "TCPHYSWARMEST=500\n"
    "TCCOOLEST=160\n"
    "TCWARMEST=400\n"
    "AUTOACTIVATE=FALSE\n"
    "LEVEL=150\n"
    "[M3A20]\n"
    "UNADDRESSED=TRUE\n"
    "FIXEDRANDOM=5A5A5A\n"
    "REPORTEDTYPE=08\n"
    "[M3A20]\n"
    "LEVEL=200\n"
    "[M4A63]\n"
    "SILENT=TRUE\n"
    "LEVEL=254";   // a last line without a line end still counts

}  // namespace

// Reads installation text and files, and checks the shipped demo installation, project file and
// device type table against one another.
class TestSimInstallation : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryKey_data();
    void readsEveryKey();
    void warnings_data();
    void warnings();
    void repeatedGearSectionKeepsTheLevelInItsLimits_data();
    void repeatedGearSectionKeepsTheLevelInItsLimits();
    void refusedFiles_data();
    void refusedFiles();
    void demoInstallation();
    void demoProjectMatchesTheInstallation();
    void deviceTypeTable();
};

// Same text twice, so every expectation must hold whether lines end in LF or CR LF.
void TestSimInstallation::readsEveryKey_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("LF line ends") << QByteArray(kExample);
    QTest::newRow("CR LF line ends") << QByteArray(kExample).replace("\n", "\r\n");
}

// One pass over kExample checks each key's effect on the gateway and gear it names.
void TestSimInstallation::readsEveryKey()
{
    QFETCH(QByteArray, text);
    const Installation inst = Installation::fromText(text);
    QVERIFY(inst.isValid());
    QCOMPARE(inst.warnings(), QStringList());
    // Gateways 3 and 4: the second exists only because of the [M4A63] gear section.
    QCOMPARE(int(inst.gateways().size()), 2);

    const SimGateway *gw = inst.gateway(3);
    QVERIFY(gw);
    QCOMPARE(int(gw->model()), 0x83);
    QCOMPARE(int(gw->version()), 17);
    QCOMPARE(int(gw->statusFlags()), 0x22);
    // Counts only addressed gear; the gear from M3A20 has no short address and is not included.
    QCOMPARE(gw->gearCount(), 1);

    const SimGear *g = gw->gear(12);
    QVERIFY(g);
    QCOMPARE(int(g->deviceType()), 8);
    QCOMPARE(int(g->version()), 1);
    QCOMPARE(int(g->physicalMinimum()), 60);
    QCOMPARE(int(g->maxLevel()), 200);
    QCOMPARE(int(g->minLevel()), 70);
    QCOMPARE(int(g->powerOnLevel()), 255);
    QCOMPARE(int(g->systemFailureLevel()), 100);
    QCOMPARE(int(g->fadeTime()), 4);
    QCOMPARE(int(g->fadeRate()), 9);
    // "0, 3,15" sets bits 0, 3 and 15: 0x0001 + 0x0008 + 0x8000 = 0x8009, so spaces after commas
    // are allowed.
    QCOMPARE(int(g->groups()), 0x8009);
    QCOMPARE(int(g->scene(0)), 254);
    QCOMPARE(int(g->scene(15)), 20);
    // Scene 7 is not in the file and keeps 255.
    QCOMPARE(int(g->scene(7)), 255);
    QCOMPARE(g->randomAddress(), 0xA1B2C3u);
    QVERIFY(g->lampFailure());
    QVERIFY(!g->gearFailure());
    QVERIFY(g->powerCycleSeen());
    QVERIFY(g->responds());
    QCOMPARE(int(g->tcLimit(dt8::TcLimit::PhysicalCoolest)), 142);
    QCOMPARE(int(g->tcLimit(dt8::TcLimit::PhysicalWarmest)), 500);
    QCOMPARE(int(g->tcLimit(dt8::TcLimit::Coolest)), 160);
    QCOMPARE(int(g->tcLimit(dt8::TcLimit::Warmest)), 400);
    QCOMPARE(int(g->featuresStatus()), 0);
    QCOMPARE(int(g->actualLevel()), 150);
    // Both optionals stay empty because REPORTEDTYPE and FIXEDRANDOM appear only in the M3A20
    // section.
    QVERIFY(!g->typeAsReported());
    QVERIFY(!g->fixedRandomAddress());

    // The gear of section M3A20 is on the bus without a short address; a later section of the
    // same name still reaches it.
    QCOMPARE(gw->unaddressedCount(), 1);
    QVERIFY(!gw->gear(20));
    // Depends on the unaddressed gear being the last one placed on the bus, after gear 12.
    const SimGear &unaddressed = gw->bus().allGear().back();
    QVERIFY(unaddressed.missingShortAddress());
    QCOMPARE(unaddressed.randomAddress(), 0x5A5A5Au);
    QCOMPARE(unaddressed.fixedRandomAddress(), std::optional<uint32_t>(0x5A5A5A));
    QCOMPARE(unaddressed.typeAsReported(), std::optional<uint8_t>(8));
    // 200 comes from the repeated [M3A20] section, so a second section with the same name edits
    // the same gear rather than adding one.
    QCOMPARE(int(unaddressed.actualLevel()), 200);

    // A gear section brings its gateway, with the default model and version.
    const SimGateway *four = inst.gateway(4);
    QVERIFY(four);
    QCOMPARE(int(four->model()), int(SimGateway::kDefaultModel));
    // SILENT=TRUE makes the gear not respond, and LEVEL=254 comes from the final line, which has
    // no line end.
    QVERIFY(!four->gear(63)->responds());
    QCOMPARE(int(four->gear(63)->actualLevel()), 254);
}

void TestSimInstallation::warnings_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("warning");

    QTest::newRow("unknown key") << QByteArray("[M1A1]\nLEVLE=3\n") << "line 2: unknown key LEVLE";
    QTest::newRow("unknown section") << QByteArray("[B0]\nCOM=0\n") << "line 1: unknown section [B0]; ignored";
    QTest::newRow("gateway 17") << QByteArray("[M17]\n") << "line 1: unknown section [M17]; ignored";
    QTest::newRow("short address 64") << QByteArray("[M1A64]\n") << "line 1: unknown section [M1A64]; ignored";
    QTest::newRow("level 300") << QByteArray("[M1A1]\nLEVEL=300\n") << "line 2: LEVEL=300 is not valid; ignored";
    QTest::newRow("group 16") << QByteArray("[M1A1]\nGROUPS=1,16\n") << "line 2: GROUPS=1,16 is not valid; ignored";
    QTest::newRow("not a boolean") << QByteArray("[M1A1]\nSILENT=maybe\n")
                                   << "line 2: SILENT=maybe is not valid; ignored";
    // FFFFFF is the reset value, which RANDOMISE never draws.
    QTest::newRow("fixed random address FFFFFF") << QByteArray("[M1A1]\nFIXEDRANDOM=FFFFFF\n")
                                                 << "line 2: FIXEDRANDOM=FFFFFF is not valid; ignored";
    // 100 is given in hex, that is 0x100, which does not fit one byte.
    QTest::newRow("reported type 100") << QByteArray("[M1A1]\nREPORTEDTYPE=100\n")
                                       << "line 2: REPORTEDTYPE=100 is not valid; ignored";
    // MIN=50 is below PHYMIN=90, so it is raised to 90 and a warning is given instead of the line
    // being ignored.
    QTest::newRow("MIN below PHYMIN") << QByteArray("[M1A1]\nPHYMIN=90\nMIN=50\n")
                                      << "line 3: MIN=50 is out of range; 90 is used";
    // No TCPHYSWARMEST is given, so 400 is clamped to the 370 limit this gear gets.
    QTest::newRow("TCWARMEST past the physical limit") << QByteArray("[M1A1]\nTCWARMEST=400\n")
                                                       << "line 2: TCWARMEST=400 is out of range; 370 is used";
    QTest::newRow("TCCOOLEST 0") << QByteArray("[M1A1]\nTCCOOLEST=0\n") << "line 2: TCCOOLEST=0 is not valid; ignored";
    QTest::newRow("stray line") << QByteArray("[M1]\nMODEL 80\n")
                                << "line 2: not a section or KEY=VALUE line: MODEL 80";
}

// Warnings never make the installation invalid; bad lines are dropped or clamped and reading
// continues.
void TestSimInstallation::warnings()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, warning);
    const Installation inst = Installation::fromText(text);
    QVERIFY(inst.isValid());
    QCOMPARE(inst.warnings(), QStringList{warning});
}

// A later section that changes the limits must pull the level set earlier back inside them: 254
// with MAX=200 gives 200, 10 with PHYMIN=85 gives 85. Level 0 (off) is left alone.
void TestSimInstallation::repeatedGearSectionKeepsTheLevelInItsLimits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("level");

    QTest::newRow("MAX below the earlier LEVEL") << QByteArray("[M1A5]\nLEVEL=254\n[M1A5]\nMAX=200\n") << 200;
    QTest::newRow("PHYMIN above the earlier LEVEL") << QByteArray("[M1A5]\nPHYMIN=1\nLEVEL=10\n[M1A5]\nPHYMIN=85\n")
                                                    << 85;
    QTest::newRow("off stays off") << QByteArray("[M1A5]\nLEVEL=0\n[M1A5]\nMIN=100\n") << 0;
}

void TestSimInstallation::repeatedGearSectionKeepsTheLevelInItsLimits()
{
    QFETCH(QByteArray, text);
    QFETCH(int, level);

    const Installation inst = Installation::fromText(text);
    QCOMPARE(inst.warnings(), QStringList());
    QCOMPARE(int(inst.gateway(1)->gear(5)->actualLevel()), level);
}

// A null array means no file is written, so fromFile finds nothing at the path.
void TestSimInstallation::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("text");   // null: no file at all
    QTest::addColumn<QString>("error");     // part of the error; empty: the file is read

    // Padding makes the file exactly limit + 1 bytes or exactly limit bytes; the first must be
    // refused and the second read.
    const qsizetype limit = Installation::kMaxFileBytes;
    const QByteArray gateway("[M1]\r\nVER=5\r\n");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("missing.ini");
    QTest::newRow("4 MiB + 1 byte") << gateway + QByteArray(limit + 1 - gateway.size(), ' ')
                                    << QStringLiteral("larger than 4 MiB");
    QTest::newRow("4 MiB") << gateway + QByteArray(limit - gateway.size(), ' ') << QString();
}

void TestSimInstallation::refusedFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);

    QTemporaryDir dir;
    // The file is named missing.ini so that the "missing" row can look for its name in the error.
    const QString path = dir.filePath(QStringLiteral("missing.ini"));
    if (!text.isNull())
        QVERIFY(writeAll(path, text));
    const Installation inst = Installation::fromFile(path);
    if (error.isEmpty()) {
        QVERIFY2(inst.isValid(), qPrintable(inst.error()));
        // VER=5 being read shows the padded file was really parsed, not only accepted.
        QCOMPARE(inst.gateway(1)->version(), 5);
        return;
    }
    QVERIFY(!inst.isValid());
    QVERIFY2(inst.error().contains(error), qPrintable(inst.error()));
    // A refused file leaves no gateways behind, not even part of the file.
    QVERIFY(inst.gateways().empty());
}

// Checks the built-in demo only within ranges (gear count, colour gear, failures, groups), so
// small edits to the demo do not break it.
void TestSimInstallation::demoInstallation()
{
    const Installation demo = Installation::demo();
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    QCOMPARE(demo.warnings(), QStringList());
    QVERIFY(demo.gateway(1));
    QVERIFY(demo.gateways().size() >= 3);

    int gear = 0, colour = 0, lampFailures = 0, grouped = 0;
    for (const SimGateway &gw : demo.gateways()) {
        for (int a = 0; a < 64; ++a) {
            const SimGear *g = gw.gear(a);
            if (!g)
                continue;
            ++gear;
            // The demo may contain only device types 6 and 8.
            QVERIFY(g->deviceType() == 6 || g->deviceType() == 8);
            colour += g->deviceType() == 8;
            lampFailures += g->lampFailure();
            grouped += g->groups() != 0;
        }
    }
    QVERIFY2(gear >= 35 && gear <= 45, qPrintable(QString::number(gear)));
    QVERIFY(colour >= 2);
    QVERIFY(lampFailures >= 2);
    QVERIFY(grouped >= 5);

    // The compiled-in copy is the shipped file.
    QCOMPARE(Installation::fromFile(sourceFile(QStringLiteral("data/demo/installation.ini"))).gateways().size(),
             demo.gateways().size());
}

// Every gateway and gear of the demo must have a project section with matching values, and every
// project gear section must match a simulated gear or input device, except one.
void TestSimInstallation::demoProjectMatchesTheInstallation()
{
    const QByteArray text = contents(sourceFile(QStringLiteral("data/demo/db.ctt")));
    QVERIFY(!text.isEmpty());
    // Equal counts mean every LF is preceded by CR.
    QCOMPARE(text.count("\n"), text.count("\r\n"));   // CR LF throughout
    const IniDocument db = IniDocument::parse(text);
    QVERIFY(db.strayLines().isEmpty());
    QCOMPARE(db.value(QStringLiteral("B0"), QStringLiteral("COM")), QStringLiteral("0"));

    const Installation demo = Installation::demo();
    for (const SimGateway &gw : demo.gateways()) {
        const QString m = QStringLiteral("M%1").arg(gw.address());
        QVERIFY2(db.section(m), qPrintable(m));
        QCOMPARE(db.value(m, QStringLiteral("MODEL")), hex2(gw.model()));
        QCOMPARE(db.value(m, QStringLiteral("VER")), QString::number(gw.version()));
        // With "?" as the fallback, an absent key gives a value starting with '?', which fails the
        // check.
        for (const char *key : {"NAME", "LOCATION", "STATUS", "GATEIP", "GATEPORT"})
            QVERIFY2(!db.value(m, QLatin1String(key), QStringLiteral("?")).startsWith(QLatin1Char('?')),
                     qPrintable(m + QLatin1Char(' ') + QLatin1String(key)));
        for (int a = 0; a < 64; ++a) {
            const SimGear *g = gw.gear(a);
            if (!g)
                continue;
            const QString s = m + QStringLiteral("A%1").arg(a);
            QVERIFY2(db.section(s), qPrintable(s));
            QCOMPARE(db.value(s, QStringLiteral("MODEL")), hex2(g->deviceType()));
            QCOMPARE(db.value(s, QStringLiteral("VER")), QString::number(g->version()));
            QCOMPARE(db.value(s, QStringLiteral("PHYMIN")), QString::number(g->physicalMinimum()));
            // The key VOLUE, spelled as the project file spells it, holds the actual level.
            QCOMPARE(db.value(s, QStringLiteral("VOLUE")), QString::number(g->actualLevel()));
            const bool failed = g->lampFailure() || g->gearFailure();
            // Either failure sets STATUS to 2; otherwise it is 0.
            QCOMPARE(db.value(s, QStringLiteral("STATUS")), failed ? QStringLiteral("2") : QStringLiteral("0"));
            QCOMPARE(db.value(s, QStringLiteral("MAXLEVE")), QString::number(g->maxLevel()));
            QCOMPARE(db.value(s, QStringLiteral("MINLEVE")), QString::number(g->minLevel()));
            // COLOUR_TYPE is present exactly for type 8 gear.
            QCOMPARE(db.value(s, QStringLiteral("COLOUR_TYPE")).isEmpty(), g->deviceType() != 8);
            for (int k = 0; k < 16; ++k) {
                QCOMPARE(db.value(s, QStringLiteral("GROUP%1").arg(k)),
                         g->inGroup(k) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                QCOMPARE(db.value(s, QStringLiteral("SCENE%1").arg(k)), QString::number(g->scene(k)));
                // Every group a gear is in has its section.
                if (g->inGroup(k))
                    QVERIFY(db.section(m + QStringLiteral("G%1").arg(k)));
            }
        }
    }

    // Exactly one gear of the project is missing on the simulated bus; the input devices of the
    // project are on it, of the project's model.
    static const QRegularExpression gearSection(QStringLiteral("^M(\\d+)A(\\d+)$"));
    QStringList missing;
    int inputDevices = 0;
    // Only names like M2A7 match; gateway sections (M1) and group sections (M1G3) are skipped.
    for (const IniDocument::Section &s : db.sections()) {
        const auto match = gearSection.match(s.name);
        if (!match.hasMatch())
            continue;
        const SimGateway *gw = demo.gateway(match.captured(1).toInt());
        const int a = match.captured(2).toInt();
        // An address with an input device and no gear counts as an input device, and its project
        // MODEL must be that device's type.
        if (gw && !gw->gear(a) && gw->bus().findInputDevice(a)) {
            QCOMPARE(db.value(s.name, QStringLiteral("MODEL")), hex2(gw->bus().findInputDevice(a)->deviceType()));
            ++inputDevices;
        } else if (!gw || !gw->gear(a)) {
            missing.append(s.name);
        }
    }
    QCOMPARE(inputDevices, 3);
    // Only M2A7 may be absent from the simulated bus.
    QCOMPARE(missing, QStringList{QStringLiteral("M2A7")});
}

// Every device type the program handles must have a non-empty MODEL in its DEV- section, and the
// table must use CR LF line ends.
void TestSimInstallation::deviceTypeTable()
{
    const QByteArray text = contents(sourceFile(QStringLiteral("data/DeviceType.ini")));
    QVERIFY(!text.isEmpty());
    QCOMPARE(text.count("\n"), text.count("\r\n"));
    const IniDocument table = IniDocument::parse(text);
    QVERIFY(table.strayLines().isEmpty());
    for (const char *type : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "79", "80", "83", "E0",
                             "E4", "E5", "E6", "E8"})
        QVERIFY2(!table.value(QStringLiteral("DEV-") + QLatin1String(type), QStringLiteral("MODEL")).isEmpty(), type);
    QCOMPARE(table.value(QStringLiteral("DEV-06"), QStringLiteral("MODEL")), QStringLiteral("LED module"));
    QCOMPARE(table.value(QStringLiteral("DEV-08"), QStringLiteral("MODEL")), QStringLiteral("Colour control"));
}

// Runs without a GUI application object, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestSimInstallation)
#include "tst_siminstallation.moc"
