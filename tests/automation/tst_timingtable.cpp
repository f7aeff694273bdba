// Timing entries, their encodings, the table file and the entry editor's logic.

#include "addtime.h"
#include "projectstore.h"
#include "recordinglog.h"
#include "scriptedprompter.h"
#include "testfiles.h"
#include "timingcodes.h"
#include "timingtablefile.h"
#include "translationcheck.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace lumaro;

namespace {
const char *const kDb = "[M1]\r\nNAME=Hall\r\n[M1A3]\r\nNAME=Door\r\n[M1G2]\r\nNAME=Lights\r\n"
                        "[M1A5]\r\nNAME=Lamp\r\nCOOLEST=200\r\nWARMEST=400\r\n[M4]\r\nNAME=Store\r\n";

// Holds one temporary project for a single test; dir is declared first, so the directory exists
// before the store that reads it is built.
struct Project {
    QTemporaryDir dir;
    std::unique_ptr<ProjectStore> store;
    ScriptedPrompter prompter;
    explicit Project(const char *db = kDb)
    {
        // The database file has to be written before the store is created and loaded, because
        // load() reads it from the directory.
        writeAll(QDir(dir.path()).filePath(QStringLiteral("db.ctt")), db);
        store = std::make_unique<ProjectStore>(dir.path());
        store->load();
    }
    // Gives the path of the table file with the given id inside this project, computed by
    // TimingTableFile.
    QString tablePath(const QString &id) const { return TimingTableFile::path(*store, id); }
};
}  // namespace

class TestTimingTable : public QObject
{
    Q_OBJECT
private slots:
    void commandTexts_data();
    void commandTexts();
    void sequenceTime_data();
    void sequenceTime();
    void derivedNames_data();
    void derivedNames();
    void fileLayout();
    void readsTimingLine();
    void readsSequenceLines();
    void skipsLinesThatAreNoEntries();
    void missingFileIsEmpty();
    void editorBuildsTimingEntries_data();
    void editorBuildsTimingEntries();
    void editorRefusesBadSequenceTimes_data();
    void editorRefusesBadSequenceTimes();
    void editorSequenceEntries();
    void editorValues();
    void editorTree();
    void editorLoadsEditedEntry();
};

// Codes 0 to 127 each map to a text: 0 is OFF, 1 to 100 are percentages, 101 to 116 recall scenes
// 0 to 15, and 117 to 120 and 121 to 124 turn sequences 1 to 4 off and on. Codes 125 to 127 are
// the three commands that carry a value. The rows pin both ends of each range.
void TestTimingTable::commandTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "OFF";
    QTest::newRow("1") << 1 << "1%";
    QTest::newRow("100") << 100 << "100%";
    QTest::newRow("101") << 101 << "Recall_Scene_0";
    QTest::newRow("116") << 116 << "Recall_Scene_15";
    QTest::newRow("117") << 117 << "Turn_Off_Sequence_1";
    QTest::newRow("120") << 120 << "Turn_Off_Sequence_4";
    QTest::newRow("121") << 121 << "Turn_On_Sequence_1";
    QTest::newRow("124") << 124 << "Turn_On_Sequence_4";
    QTest::newRow("125") << 125 << "DT8_Tc_Control";
    QTest::newRow("126") << 126 << "DT8_RGBW_Control";
    QTest::newRow("127") << 127 << "Set_Fadetime";
}

void TestTimingTable::commandTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(TimingCodes::commandText(code), text);
    QCOMPARE(TimingCodes::commandTexts().at(code), text);
    // The single lookup and the full list must agree, and the list must hold exactly 128 texts so
    // that a code indexes it directly.
    QCOMPARE(TimingCodes::commandTexts().size(), 128);
}

void TestTimingTable::sequenceTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("tenths");  // -1: refused
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5") << 12.5 << 125 << "12.5S";
    QTest::newRow("0.04") << 0.04 << 0 << "0.0S";
    QTest::newRow("0.0") << 0.0 << 0 << "0.0S";
    QTest::newRow("6553.0") << 6553.0 << 65530 << "6553.0S";
    QTest::newRow("6553.05") << 6553.05 << -1 << "";
    QTest::newRow("-0.1") << -0.1 << -1 << "";
}

void TestTimingTable::sequenceTime()
{
    QFETCH(double, seconds);
    QFETCH(int, tenths);
    QFETCH(QString, text);
    // value_or(-1) lets the refused rows match the -1 marker in the tenths column; the text is
    // checked only for accepted times.
    QCOMPARE(TimingCodes::sequenceTenths(seconds).value_or(-1), tenths);
    if (tenths >= 0)
        QCOMPARE(TimingCodes::sequenceText(seconds), text);
}

// The target number picks the node under the gateway: 3 is gear A3, 66 is group G2 (64 + 2), and
// 80 is the whole bus, named ControlGear#CG. Gateway 0 means all devices, whatever the target.
void TestTimingTable::derivedNames_data()
{
    QTest::addColumn<int>("gateway");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("name");
    QTest::newRow("all") << 0 << 3 << "AllDevice";
    QTest::newRow("gear") << 1 << 3 << "Hall#M1 \\ Door#A3";
    QTest::newRow("group") << 1 << 66 << "Hall#M1 \\ Lights#G2";
    QTest::newRow("bus") << 4 << 80 << "Store#M4 \\ ControlGear#CG";
}

void TestTimingTable::derivedNames()
{
    QFETCH(int, gateway);
    QFETCH(int, target);
    QFETCH(QString, name);
    Project p;
    QCOMPARE(TimingCodes::derivedName(*p.store, gateway, target), name);
}

void TestTimingTable::fileLayout()
{
    Project p;
    // An empty list still writes the header and the closing NULL line.
    QCOMPARE(TimingTableFile::encode({}), QByteArray("TIME SERIES:\r\nNULL\r\n"));

    // td packs the clock as hour * 256 + minute, so 00:05 gives 5 and 23:59 gives 23 * 256 + 59 =
    // 5947. An entry with no weekdays has an empty week text and wd 0, which appears as two spaces
    // in the written line.
    TimingEntry noWeekday;
    noWeekday.timeText = QStringLiteral("00:05");
    noWeekday.td = 5;
    noWeekday.gd = 1;
    noWeekday.sd = 3;
    noWeekday.cd = 50;
    TimingCodes::fillCodeTexts(noWeekday);
    TimingEntry tc = noWeekday;
    tc.timeText = QStringLiteral("23:59");
    tc.td = 5947;
    tc.cd = 125;
    tc.commandText = TimingCodes::commandText(125);
    // wd sets bit d for each listed day d, so days 0 and 6 give 1 + 64 = 65.
    tc.weekText = QStringLiteral("0,6");
    tc.wd = 65;
    tc.valueText = QStringLiteral("Tc:370,Arc:254");
    // The five value bytes hold Tc 370 as low byte 114 and high byte 1 (256 + 114), followed by
    // the arc level 254.
    tc.value = {114, 1, 254, 0, 0};
    // Each line holds, separated by single spaces: time text, gateway and target ids, command
    // text, td, gd, sd, cd, week text, wd, value text and the five value bytes.
    const QByteArray expected = "TIME SERIES:"
                                "\r\n00:05 M1 A3 50% 5 1 3 50  0  0 0 0 0 0"
                                "\r\n23:59 M1 A3 DT8_Tc_Control 5947 1 3 125 0,6 65 Tc:370,Arc:254 114 1 254 0 0"
                                "\r\nNULL\r\n";
    QVERIFY(TimingTableFile::write(*p.store, QStringLiteral("T0"), {noWeekday, tc}));
    QCOMPARE(readAll(p.tablePath(QStringLiteral("T0"))), expected);

    // Read back: the same fields, with the names derived.
    const QList<TimingEntry> back = TimingTableFile::read(*p.store, QStringLiteral("T0"));
    QCOMPARE(back.size(), 2);
    // The name is not stored in the file but derived from the project on reading, so it is set
    // here before the comparison.
    noWeekday.name = tc.name = QStringLiteral("Hall#M1 \\ Door#A3");
    QCOMPARE(back.at(0), noWeekday);
    QCOMPARE(back.at(1), tc);
}

void TestTimingTable::readsTimingLine()
{
    // The empty field between wd and the five bytes reads back as an empty value text; the days
    // 1,2,3,4,5 give 2 + 4 + 8 + 16 + 32 = 62.
    const QList<TimingEntry> entries = TimingTableFile::decode(
        "TIME SERIES:\r\n08:00 M1 A3 50% 2048 1 3 50 1,2,3,4,5 62  0 0 0 0 0\r\nNULL\r\n", false);
    QCOMPARE(entries.size(), 1);
    const TimingEntry &e = entries.first();
    QCOMPARE(e.timeText, QStringLiteral("08:00"));
    QCOMPARE(e.td, 2048);
    QCOMPARE(e.gd, 1);
    QCOMPARE(e.sd, 3);
    QCOMPARE(e.cd, 50);
    QCOMPARE(e.weekText, QStringLiteral("1,2,3,4,5"));
    QCOMPARE(e.wd, 62);
    QCOMPARE(e.valueText, QString());
}

void TestTimingTable::readsSequenceLines()
{
    // Decoding with true reads a sequence table. Times ending in S give tenths directly, and "---"
    // marks a switched-off sequence with td 65534. Nothing after the NULL line is read, so the
    // fourth line yields no entry.
    const QList<TimingEntry> entries = TimingTableFile::decode(
        "TIME SERIES:"
        "\r\n01:30 M1 A3 Recall_Scene_2 286 1 3 103 0,1,2,3,4,5,6 127  0 0 0 0 0"
        "\r\n12.5S All CG OFF 125 0 80 0 0,1,2,3,4,5,6 127  0 0 0 0 0"
        "\r\n--- All CG Turn_Off_Sequence_1 65534 0 80 117 0,1,2,3,4,5,6 127  0 0 0 0 0"
        "\r\nNULL\r\n12.5S All CG OFF 125 0 80 0 0,1,2,3,4,5,6 127  0 0 0 0 0\r\n",
        true);
    QCOMPARE(entries.size(), 3);
    // The older form kept minutes and seconds.
    QCOMPARE(entries.at(0).timeText, QStringLiteral("90.0S"));
    // td 286 in the file is 1 * 256 + 30, the minutes-and-seconds form of 01:30, which is read as
    // 90 seconds, that is 900 tenths.
    QCOMPARE(entries.at(0).td, 900);
    QCOMPARE(entries.at(1).td, 125);
    QCOMPARE(entries.at(2).timeText, QStringLiteral("---"));
    QCOMPARE(entries.at(2).td, 65534);
}

void TestTimingTable::skipsLinesThatAreNoEntries()
{
    // Each malformed line is skipped on its own while later lines are still read; the last line is
    // taken even though no NULL line follows it.
    const QList<TimingEntry> entries = TimingTableFile::decode(
        "TIME SERIES:"
        "\r\n12.5S All CG OFF 125 0 80 0 0,1,2,3,4,5,6 127  0 0 0 0 0"  // a sequence line in a timing table
        "\r\n08:00 M1 A3 50% x 1 3 50 1 2  0 0 0 0 0"                   // a number that does not read
        "\r\n08:00 M1 A3 50% 2048 1 3 50 1 2  0 0 999 0 0"              // a byte out of range
        "\r\n08:00 M1 A3 50%"                                            // cut short
        "\r\n09:15 M1 A3 50% 2319 1 3 50 1 2  0 0 0 0 0",
        false);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().td, 2319);
}

void TestTimingTable::missingFileIsEmpty()
{
    Project p;
    // A table with no file on disk reads as an empty list rather than failing.
    QVERIFY(TimingTableFile::read(*p.store, QStringLiteral("S4")).isEmpty());
}

void TestTimingTable::editorBuildsTimingEntries_data()
{
    // Every weekday starts ticked, and unticking a day clears its bit from 127. Unticking 0 and 6
    // leaves 62; unticking all seven leaves 0 and an empty week text. 08:30 gives 8 * 256 + 30 =
    // 2078.
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QList<int>>("unticked");
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<int>("td");
    QTest::addColumn<QString>("weekText");
    QTest::addColumn<int>("wd");
    QTest::newRow("23:59 every day") << 23 << 59 << QList<int>{} << "23:59" << 5947 << "0,1,2,3,4,5,6" << 127;
    QTest::newRow("00:05 weekdays") << 0 << 5 << QList<int>{0, 6} << "00:05" << 5 << "1,2,3,4,5" << 62;
    QTest::newRow("08:30 no weekday") << 8 << 30 << QList<int>{0, 1, 2, 3, 4, 5, 6} << "08:30" << 2078 << "" << 0;
}

void TestTimingTable::editorBuildsTimingEntries()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QList<int>, unticked);
    QFETCH(QString, timeText);
    QFETCH(int, td);
    QFETCH(QString, weekText);
    QFETCH(int, wd);
    Project p;
    AddTime editor(*p.store, p.prompter, QStringLiteral("T0"), AddTime::Mode::Add);
    editor.setClock(hour, minute);
    for (int d : unticked)
        editor.setWeekday(d, false);
    // Gateway 1 with target 3 names the entry after Door#A3 of Hall#M1.
    editor.selectNode({QString(), 1, 3, {}});
    editor.setCommand(50);
    const std::optional<TimingEntry> e = editor.accept();
    QVERIFY(e);
    QCOMPARE(e->timeText, timeText);
    QCOMPARE(e->td, td);
    QCOMPARE(e->weekText, weekText);
    QCOMPARE(e->wd, wd);
    QCOMPARE(e->name, QStringLiteral("Hall#M1 \\ Door#A3"));
    QCOMPARE(e->commandText, QStringLiteral("50%"));
    // A valid entry is accepted without any message.
    QVERIFY(p.prompter.shown().isEmpty());
}

void TestTimingTable::editorRefusesBadSequenceTimes_data()
{
    // The sequence editor refuses a time above 6553.0, a negative one, unparsable text and empty
    // text, each with the same range message.
    QTest::addColumn<QString>("seconds");
    QTest::newRow("6553.05") << "6553.05";
    QTest::newRow("negative") << "-1";
    QTest::newRow("not a number") << "12,5x";
    QTest::newRow("empty") << "";
}

void TestTimingTable::editorRefusesBadSequenceTimes()
{
    QFETCH(QString, seconds);
    Project p;
    // For table S2 the editor works in sequence mode, as editorSequenceEntries checks with
    // isSequence().
    AddTime editor(*p.store, p.prompter, QStringLiteral("S2"), AddTime::Mode::Add);
    editor.setSecondsText(seconds);
    QVERIFY(!editor.accept());
    QCOMPARE(p.prompter.texts(), QStringList{"Time setting error, the time range:0.0-6553.0 Second"});
}

void TestTimingTable::editorSequenceEntries()
{
    Project p;
    AddTime editor(*p.store, p.prompter, QStringLiteral("S2"), AddTime::Mode::Add);
    QVERIFY(editor.isSequence());
    editor.setSecondsText(QStringLiteral("6553.0"));
    std::optional<TimingEntry> e = editor.accept();
    QVERIFY(e);
    QCOMPARE(e->td, 65530);
    QCOMPARE(e->timeText, QStringLiteral("6553.0S"));
    // The sequence entry has wd 127, every day, and with no node selected its name is AllDevice.
    QCOMPARE(e->wd, 127);
    QCOMPARE(e->name, QStringLiteral("AllDevice"));

    // Ticked "Turn off sequential execution": the time field does not matter.
    editor.setSecondsText(QStringLiteral("99999"));
    // With the sequence switched off, the out-of-range 99999 is not checked, and the entry gets
    // the "---" text and td 65534 that decoding also uses.
    editor.setSequenceOff(true);
    e = editor.accept();
    QVERIFY(e);
    QCOMPARE(e->timeText, QStringLiteral("---"));
    QCOMPARE(e->td, 65534);
    QVERIFY(p.prompter.shown().isEmpty());
}

void TestTimingTable::editorValues()
{
    Project p;
    AddTime editor(*p.store, p.prompter, QStringLiteral("T0"), AddTime::Mode::Add);
    // Commands 125 to 127 need a value taken from a separate window before accept succeeds, and
    // the button text names which value.
    editor.selectNode({QString(), 1, 5, {}});
    editor.setCommand(125);
    QVERIFY(editor.hasValue());
    QCOMPARE(editor.valueButtonText(), QStringLiteral("Get colour value"));
    // No value yet: refused with the message.
    QVERIFY(!editor.accept());
    QCOMPARE(p.prompter.texts(), QStringList{"Please add the colour / value ."});

    // The Tc window starts half way between the gear's limits, at full arc level.
    const AddTime::TcStart start = editor.tcStart();
    QCOMPARE(start.section, QStringLiteral("M1A5"));
    // Lamp A5 has the limits 200 and 400 in kDb, so the start is 200 + (400 - 200) / 2 = 300.
    QCOMPARE(start.mirek, 300);
    QCOMPARE(start.level, 254);
    // Tc 370 is stored as bytes 114 and 1, followed by level 254, the same layout that fileLayout
    // writes.
    editor.takeTc(370, 254);
    std::optional<TimingEntry> e = editor.accept();
    QVERIFY(e);
    QCOMPARE(e->valueText, QStringLiteral("Tc:370,Arc:254"));
    QCOMPARE(e->value, (std::array<quint8, 5>{114, 1, 254, 0, 0}));

    // A command change clears the value.
    editor.setCommand(126);
    // Changing the command clears the old bytes, so a Tc value never goes out with an RGBW
    // command.
    QCOMPARE(editor.valueText(), QString());
    QCOMPARE(editor.valueBytes(), (std::array<quint8, 5>{}));
    editor.takeRgbw(1, 2, 3, 4, 5);
    QCOMPARE(editor.accept()->valueText, QStringLiteral("R:1,G:2,B:3,W:4,Control:5"));

    editor.setCommand(127);
    QCOMPARE(editor.valueButtonText(), QStringLiteral("Get fadetime"));
    // The fade time fills only the first byte, and fadeTimeStart reopens the window at the value
    // taken last.
    editor.takeFadeTime(7);
    e = editor.accept();
    QCOMPARE(e->valueText, QStringLiteral("7"));
    QCOMPARE(e->value, (std::array<quint8, 5>{7, 0, 0, 0, 0}));
    QCOMPARE(editor.fadeTimeStart(), 7);

    // Code 124 turns on a sequence and carries no value.
    editor.setCommand(124);
    QVERIFY(!editor.hasValue());

    // Without limits in the project the Tc window starts at 142 + (500 - 142) / 2.
    editor.selectNode({QString(), 0, 80, {}});
    editor.setCommand(125);
    QCOMPARE(editor.tcStart().mirek, 321);
}

// The tree has one child per gateway section, here M1 and M4. Under a gateway come the 16 groups,
// named GroupN#GN unless the database names them, then the bus node ControlGear#CG, then the gear
// found in the database.
void TestTimingTable::editorTree()
{
    Project p;
    AddTime editor(*p.store, p.prompter, QStringLiteral("T0"), AddTime::Mode::Add);
    const AddTime::Node root = editor.buildTree();
    QCOMPARE(root.children.size(), 2);
    const AddTime::Node &hall = root.children.first();
    QCOMPARE(hall.label, QStringLiteral("Hall#M1"));
    QStringList labels;
    for (const AddTime::Node &n : hall.children)
        labels << n.label;
    QCOMPARE(labels.size(), 16 + 1 + 2);
    QCOMPARE(labels.at(0), QStringLiteral("Group0#G0"));
    QCOMPARE(labels.at(2), QStringLiteral("Lights#G2"));
    QCOMPARE(labels.mid(16), (QStringList{"ControlGear#CG", "Door#A3", "Lamp#A5"}));
    // Group 2 is target 66, and Lamp A5, the last child, is target 5.
    QCOMPARE(hall.children.at(2).target, 66);
    QCOMPARE(hall.children.at(18).target, 5);

    // Selecting a gateway node addresses its whole bus, target 80, while the root selects gateway
    // 0, all devices.
    editor.selectNode(hall);
    QCOMPARE(editor.gateway(), 1);
    QCOMPARE(editor.target(), 80);
    editor.selectNode(root);
    QCOMPARE(editor.gateway(), 0);
    QCOMPARE(editor.target(), 80);
}

void TestTimingTable::editorLoadsEditedEntry()
{
    Project p;
    // Edit mode takes an entry as decoded from a file, and loadEdited spreads it back over the
    // controls. td 5947 gives 23:59, wd 65 ticks days 0 and 6, and the value bytes restore the Tc
    // window at 370 and level 254.
    const QList<TimingEntry> file = TimingTableFile::decode(
        "TIME SERIES:\r\n23:59 M1 A5 DT8_Tc_Control 5947 1 5 125 0,6 65 Tc:370,Arc:254 114 1 254 0 0\r\nNULL\r\n", false);
    AddTime editor(*p.store, p.prompter, QStringLiteral("T0"), AddTime::Mode::Edit, file.first());
    QCOMPARE(editor.title(), QStringLiteral("Edit timing information"));
    QCOMPARE(editor.acceptText(), QStringLiteral("Edit"));
    editor.loadEdited();
    QCOMPARE(editor.hour(), 23);
    QCOMPARE(editor.minute(), 59);
    QCOMPARE(editor.target(), 5);
    QVERIFY(editor.weekday(0) && editor.weekday(6) && !editor.weekday(1));
    QCOMPARE(editor.tcStart().mirek, 370);
    QCOMPARE(editor.tcStart().level, 254);
    // Accepting without changes rebuilds the same entry, except for the name, which is derived
    // from the project.
    std::optional<TimingEntry> e = editor.accept();
    QVERIFY(e);
    TimingEntry expected = file.first();
    expected.name = QStringLiteral("Hall#M1 \\ Lamp#A5");
    QCOMPARE(*e, expected);

    AddTime sequence(*p.store, p.prompter, QStringLiteral("S0"), AddTime::Mode::Edit,
                     TimingTableFile::decode("--- All CG OFF 65534 0 80 0 0,1,2,3,4,5,6 127  0 0 0 0 0", true).first());
    // A sequence entry with time "---" loads with the sequence-off box ticked.
    sequence.loadEdited();
    QVERIFY(sequence.sequenceOff());
}

LUMARO_TEST_GUILESS_MAIN(TestTimingTable)
#include "tst_timingtable.moc"
