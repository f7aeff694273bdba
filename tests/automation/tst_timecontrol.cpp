// The PC-side time control against the in-process simulated line, with an injected clock and
// every timer driven by hand: the frames and log texts of day-table rows, the queue's second
// sending and its pause behind a busy link, the restore after start-up, the sequence slots in
// repeat and stop mode, and tables written by the table editor read back by the time control.
#include "addtime.h"
#include "ctimecontrolchildfrm.h"
#include "ctimecontroltables.h"
#include "cmytimechildfrm.h"
#include "ctsview.h"
#include "devicefixture.h"
#include "messageview.h"
#include "requesterid.h"
#include "timecontrol.h"
#include "timecontroltablefile.h"
#include "tickdriver.h"
#include "timetable.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace lumaro;

namespace {

// Gateway 3 is Hall, with gear A5 named Door, and these names appear in the expected log texts.
// Gateway 4 is Store.
const char *const kDb = "[M3]\nNAME=Hall\n[M3A5]\nNAME=Door\n[M4]\nNAME=Store\n";
const char *const kInstallation = "[M3A5]\n[M4A1]\n";
// Monday 2026-01-05.
const QDate kMonday(2026, 1, 5);

// One frame seen on the line. at is the fixture's millisecond count when the link wrote it, and
// hex holds its bytes without the trailing two.
struct Sent {
    int at;
    QString hex;
};

// The time control with its three ticks and the link's driven together, 10 ms a step.
struct TimeControlFixture : DeviceFixture
{
    // The clock starts at 08:29:58, so driving for 2000 ms reaches 08:30:00 and rows for 08:30
    // fall due.
    TimeControlFixture() : DeviceFixture(kDb, kInstallation)
    {
        clock.set(QDateTime(kMonday, QTime(8, 29, 58)));
        control = std::make_unique<TimeControl>(*store, *link, prompter, settings, clock);
    }
    // Writes a table file in the form the time control reads: the TIME SERIES: header, one line
    // per entry, then a closing NULL line, all with \n line ends.
    void table(const QString &name, const QStringList &lines)
    {
        QByteArray text("TIME SERIES:");
        for (const QString &l : lines)
            text += "\n" + l.toLatin1();
        text += "\nNULL\n";
        write(name, text.constData());
    }
    // Advances in link ticks. Each whole second of fixture time also moves the clock one second
    // and runs secondTick first. The queue ticks every step, the sequence tick runs on its own
    // period, and the link ticks last.
    void drive(int ms)
    {
        for (const int end = now + ms; now < end;) {
            now += GatewayLink::kTickMs;
            if (now % 1000 == 0) {
                clock.advanceSeconds(1);
                control->secondTick();
            }
            control->queue().tick();
            if (now % SequenceSlot::kTickMs == 0)
                control->sequenceTick();
            // Only frames written during this step's link tick are recorded, stamped with the
            // step's time, so gaps between sends are multiples of kTickMs.
            const qsizetype before = transport->written().size();
            link->tick();
            for (qsizetype i = before; i < transport->written().size(); ++i) {
                const QByteArray f = transport->written().at(i);
                sent.append({now, QString::fromLatin1(f.left(f.size() - 2).toHex(' ').toUpper())});
            }
        }
    }
    QStringList sentHex() const
    {
        QStringList out;
        for (const Sent &s : sent)
            out << s.hex;
        return out;
    }
    // Keeps only the log lines that start with prefix, so repeats of one log text can be counted.
    QStringList logStarting(const QString &prefix) const
    {
        QStringList out;
        for (const QString &l : log.lines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    std::unique_ptr<TimeControl> control;
    QList<Sent> sent;
};

// A day-table or old-form sequence line: fields 1..16.
QString line(const QString &time, int td, int gd, int sd, int cd, const QString &command)
{
    const QString gateway = gd == 0 ? QStringLiteral("All") : QStringLiteral("M%1").arg(gd);
    const QString target = sd < 64 ? QStringLiteral("A%1").arg(sd) : QStringLiteral("CG");
    // For example, line("08:30", 2078, 3, 80, 75, "75%") gives "08:30 M3 CG 75% 2078 3 80 75
    // 0,1,2,3,4,5,6 127  0 0 0 0 0", with two spaces before the zeros.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 0,1,2,3,4,5,6 127  0 0 0 0 0")
        .arg(time, gateway, target, command).arg(td).arg(gd).arg(sd).arg(cd);
}

}  // namespace

class TestTimeControl : public QObject
{
    Q_OBJECT
private slots:
    void filesWrittenByOthers_data();
    void filesWrittenByOthers();
    void dayTableRows_data();
    void dayTableRows();
    void twoRowsInOneMinuteEmptyTheQueueOnce();
    void queueWaitsForABusyLink();
    void startAndStopKeepTheirKeys();
    void restoredThreeSecondsAfterCreation();
    void sequenceRepeatAndStop();
    void emptySequenceSlot();
    void editedTablesReadBack();
    void editorLimitsForTimeControlSequences_data();
    void editorLimitsForTimeControlSequences();
    void idleViewSleeps();
    void viewFitsItsTexts_data();
    void viewFitsItsTexts();
};

void TestTimeControl::filesWrittenByOthers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("td");
    // Eight fields are enough, and a sixteen-field line decodes to the same entry. A one-digit
    // hour, the seconds and --- forms, a number that does not read, or fewer than eight fields
    // give no entry.
    QTest::newRow("eight fields only") << QByteArray("08:30 M3 CG 75% 2078 3 80 75") << 1 << 2078;
    QTest::newRow("sixteen fields, weekday mask ignored")
        << QByteArray("08:30 M3 CG 75% 2078 3 80 75 1 2  0 0 0 0 0") << 1 << 2078;
    QTest::newRow("older sequence 01:30 is TD 286") << QByteArray("01:30 M3 A5 50% 286 3 5 50") << 1 << 286;
    QTest::newRow("hour of one digit") << QByteArray("8:30 M3 CG 75% 2078 3 80 75") << 0 << 0;
    QTest::newRow("seconds form of the project's sequences") << QByteArray("12.5S M3 CG 75% 125 3 80 75") << 0 << 0;
    QTest::newRow("--- of the project's sequences") << QByteArray("--- M3 CG OFF 65534 3 80 0") << 0 << 0;
    QTest::newRow("a number that does not read") << QByteArray("08:30 M3 CG 75% x 3 80 75") << 0 << 0;
    QTest::newRow("seven fields") << QByteArray("08:30 M3 CG 75% 2078 3 80") << 0 << 0;
}

void TestTimeControl::filesWrittenByOthers()
{
    QFETCH(QByteArray, line);
    QFETCH(int, entries);
    QFETCH(int, td);
    // Here the line is wrapped in the header and the NULL trailer with \r\n ends. td is checked
    // only when a row was decoded.
    const QList<TimingEntry> rows = TimeControlTableFile::decodeForTimeControl("TIME SERIES:\r\n" + line + "\r\nNULL\r\n");
    QCOMPARE(rows.size(), entries);
    if (entries)
        QCOMPARE(rows[0].td, td);
}

void TestTimeControl::dayTableRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<QStringList>("logTexts");
    // A broadcast row (gd 0) is sent once and logged with OK?. Rows for gateway 3 go out a second
    // time 500 ms later, with ReSend... on the second log line. 50 is target 80, and for level
    // commands the last byte is the level: 4B for 75.
    QTest::newRow("broadcast 75%: 00 46 50 3A 00 4B once")
        << line("08:30", 2078, 0, 80, 75, "75%") << QStringList{"00 46 50 3A 00 4B"} << QList<int>{}
        << QStringList{"AllDevice-08:30-75% time control ... OK?\r\n"};
    QTest::newRow("gateway 3 75%: 03 46 50 3A 00 4B twice, 500 ms apart")
        << line("08:30", 2078, 3, 80, 75, "75%") << QStringList{"03 46 50 3A 00 4B", "03 46 50 3A 00 4B"}
        << QList<int>{500}
        << QStringList{"Hall#M3 \\ ControlGear#CG-08:30-75% time control ...  ",
                       "Hall#M3 \\ ControlGear#CG-08:30-75% time control ...  ReSend..."};
    // Command 103 sends 00 00 12 to gear 5 in place of 3A 00 and a level.
    QTest::newRow("scene 2 of gear 5: GO TO SCENE 2")
        << line("08:30", 2078, 3, 5, 103, "Recall_Scene_2") << QStringList{"03 46 05 00 00 12", "03 46 05 00 00 12"}
        << QList<int>{500}
        << QStringList{"Hall#M3 \\ Door#A5-08:30-Recall_Scene_2 time control ...  ",
                       "Hall#M3 \\ Door#A5-08:30-Recall_Scene_2 time control ...  ReSend..."};
    // Command 117 and a row for 08:31 produce no frames or log lines within the 4000 ms drive, yet
    // each still counts in today's list checked below.
    QTest::newRow("command 117 sends nothing")
        << line("08:30", 2078, 3, 80, 117, "Turn_Off_Sequence_1") << QStringList{} << QList<int>{} << QStringList{};
    QTest::newRow("another minute sends nothing")
        << line("08:31", 2079, 0, 80, 75, "75%") << QStringList{} << QList<int>{} << QStringList{};
}

void TestTimeControl::dayTableRows()
{
    QFETCH(QString, row);
    QFETCH(QStringList, frames);
    QFETCH(QList<int>, gaps);
    QFETCH(QStringList, logTexts);
    TimeControlFixture f;
    // Monday runs day table 1 unless SEQ T1 says otherwise.
    f.table(QStringLiteral("T1.tct"), {row});
    f.control->start();
    f.drive(4000);   // through 08:30:00
    QCOMPARE(f.sentHex(), frames);
    // gaps[i] is the time between send i and send i + 1.
    for (int i = 0; i < gaps.size(); ++i)
        QCOMPARE(f.sent[i + 1].at - f.sent[i].at, gaps[i]);
    // The gateway's answer, when one comes, follows on the same line.
    QStringList logged;
    for (const QString &l : f.log.lines())
        if (l.contains(QLatin1String(" time control ...")))
            logged << l;
    // Only lines with the time control marker are compared, and only by prefix, because an answer
    // may be appended to them.
    QCOMPARE(logged.size(), logTexts.size());
    for (int i = 0; i < logTexts.size(); ++i)
        QVERIFY2(logged[i].startsWith(logTexts[i]), qPrintable(logged[i]));
    // Every row of the day table counts for Monday, whether it sent anything or not.
    QCOMPARE(f.control->today().size(), 1);
    QCOMPARE(f.control->todayText(), QStringLiteral("Monday  Total: 1"));
}

void TestTimeControl::twoRowsInOneMinuteEmptyTheQueueOnce()
{
    TimeControlFixture f;
    // Starting exactly at 08:30:00 lets start() queue this minute's rows at once.
    f.clock.set(QDateTime(kMonday, QTime(8, 30, 0)));
    // Two of the three rows are for 08:30. The 08:29 row is already past and is never sent.
    f.table(QStringLiteral("T1.tct"), {line("08:30", 2078, 3, 80, 75, "75%"), line("08:29", 2077, 3, 80, 10, "10%"),
                                       line("08:30", 2078, 4, 80, 20, "20%")});
    // Left over from an earlier minute: this minute's first row clears it, the second row does not.
    f.control->queue().push(QByteArray::fromHex("034650 3A0001"), QStringLiteral("old"));
    f.control->start();
    // Two entries are left: the stale push was cleared and the 08:29 row was not added.
    QCOMPARE(f.control->queue().size(), 2);
    f.drive(3000);
    // Each queued row goes out twice, gateway 3's pair before gateway 4's; 14 is level 20.
    QCOMPARE(f.sentHex(), (QStringList{"03 46 50 3A 00 4B", "03 46 50 3A 00 4B", "04 46 50 3A 00 14", "04 46 50 3A 00 14"}));
}

void TestTimeControl::queueWaitsForABusyLink()
{
    TimeControlFixture f;
    // Gateway 9 is not on the line: the link waits out the answer time, 500 ms.
    QCOMPARE(f.link->send(requester::Generic, 0, QByteArray::fromHex("09434000 0001"), 500, QStringLiteral("probe ")),
             GatewayLink::SendResult::Queued);
    // This broadcast can go out only after the link has waited out the probe's answer time.
    f.control->queue().push(QByteArray::fromHex("00 46 50 3A 00 4B"), QStringLiteral("now "));
    // tickingNeeded carries whether the queue still needs its timer, and its last emission is
    // checked below.
    QSignalSpy ranEmpty(&f.control->queue(), &TimeControlQueue::tickingNeeded);
    f.drive(2000);
    // Two frames in all: the probe, then the queued broadcast, each sent once.
    QCOMPARE(f.sent.size(), 2);
    QCOMPARE(f.sent[1].hex, QStringLiteral("00 46 50 3A 00 4B"));
    // Held back while the link waited, then by a pause of 500 ms from the tick that saw it busy.
    QVERIFY2(f.sent[1].at - f.sent[0].at >= 500, qPrintable(QString::number(f.sent[1].at - f.sent[0].at)));
    QVERIFY(f.control->queue().isEmpty());
    // Run empty, the queue lets its timer stop.
    QVERIFY(!ranEmpty.isEmpty());
    QCOMPARE(ranEmpty.last()[0].toBool(), false);
}

void TestTimeControl::startAndStopKeepTheirKeys()
{
    TimeControlFixture f;
    QSignalSpy status(f.control.get(), &TimeControl::statusMessage);
    // Weekday 1 is set to use day table 4. Starting writes START and the weekday choices, and the
    // untouched T0 is written as 0.
    f.control->setWeekdayChoice(1, 4);
    f.control->start();
    QCOMPARE(f.dbText("SEQ", "START"), QStringLiteral("TRUE"));
    QCOMPARE(f.dbText("SEQ", "T1"), QStringLiteral("4"));
    QCOMPARE(f.dbText("SEQ", "T0"), QStringLiteral("0"));
    f.control->stop();
    QCOMPARE(f.dbText("SEQ", "START"), QStringLiteral("FALSE"));
    // Each start and each stop emits one status message.
    QCOMPARE(status.size(), 2);
    QCOMPARE(status[0][0].toString(), QStringLiteral("Timing Control Start"));
    QCOMPARE(status[1][0].toString(), QStringLiteral("Timing Control Stop"));
    // Day table names: the key, or the weekday's name.
    f.store->writeThrough(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("T2NAME"), QStringLiteral("Holiday"));
    // Index 1 is Monday, and T2NAME replaces the weekday's name for index 2 only.
    QCOMPARE(f.control->dayTableNames().mid(1, 3), (QStringList{"Monday", "Holiday", "Wednesday"}));
}

void TestTimeControl::restoredThreeSecondsAfterCreation()
{
    TimeControlFixture f;
    // START and S1START are written before this control is made, so it has them to restore.
    f.store->writeThrough(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("START"), QStringLiteral("TRUE"));
    f.store->writeThrough(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("S1START"), QStringLiteral("TRUE"));
    f.table(QStringLiteral("S1.tct"), {line("00:05", 5, 3, 80, 50, "50%")});
    TimeControl control(*f.store, *f.link, f.prompter, f.settings, f.clock);
    // This control is ticked by hand, one secondTick per second. Nothing is restored after two
    // ticks; on the third, both the time control and slot 1 run, and the slot runs in Repeat mode.
    control.secondTick();
    control.secondTick();
    QVERIFY(!control.isRunning());
    QVERIFY(!control.sequenceSlot(1).isRunning());
    control.secondTick();
    QVERIFY(control.isRunning());
    QVERIFY(control.sequenceSlot(1).isRunning());
    QCOMPARE(control.sequenceSlot(1).mode(), SequenceSlot::Mode::Repeat);
    // Slot 0 has no START key and stays stopped.
    QVERIFY(!control.sequenceSlot(0).isRunning());
    control.secondTick();
    // Neither the restore nor the tick after it raises a prompt.
    QVERIFY(f.prompter.texts().isEmpty());
}

void TestTimeControl::sequenceRepeatAndStop()
{
    TimeControlFixture f;
    f.store->writeThrough(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("S0NAME"), QStringLiteral("Lobby"));
    // The caption joins the S0NAME value and the slot id with #.
    QCOMPARE(f.control->slotCaption(0), QStringLiteral("Lobby#S0"));
    // Waits of 2 s and 1 s; the stop entry runs only when the slot is stopped.
    f.table(QStringLiteral("S0.tct"), {line("00:02", 2, 3, 5, 50, "50%"), line("--:--", 65534, 0, 80, 0, "OFF"),
                                       line("00:01", 1, 3, 5, 20, "20%")});
    // toggleSlot returns true when the slot starts, and it writes S0START.
    QVERIFY(f.control->toggleSlot(0, true));
    QCOMPARE(f.dbText("SEQ", "S0START"), QStringLiteral("TRUE"));
    // started marks the fixture time at the start, so the send times below count from it.
    const int started = f.now;
    f.drive(6500);
    // Each wait begins once the link is free again: whole seconds apart, give or take the answer.
    QList<int> at;
    // 50% is sent at 2 s and 20% one second later. The sequence then repeats from its first wait,
    // with 50% at 5 s and 20% at 6 s; the stop entry is skipped while the slot runs.
    QCOMPARE(f.sentHex(), (QStringList{"03 46 05 3A 00 32", "03 46 05 3A 00 14", "03 46 05 3A 00 32", "03 46 05 3A 00 14"}));
    for (const Sent &s : f.sent)
        at << (s.at - started) / 1000;
    QCOMPARE(at, (QList<int>{2, 3, 5, 6}));
    // Each of the two 50% sends logs its own line.
    QVERIFY(f.logStarting("Hall#M3 \\ Door#A5-00:02-50% Sequence control ...  ").size() == 2);

    f.sent.clear();
    // Turning the slot off returns false and clears the key, but the slot keeps running until it
    // reaches its stop entry.
    QVERIFY(!f.control->toggleSlot(0, false));
    QCOMPARE(f.dbText("SEQ", "S0START"), QStringLiteral("FALSE"));
    QVERIFY(f.control->sequenceSlot(0).isRunning());
    f.drive(3000);
    // The stop entry goes out once as a broadcast OFF (gd 0, target 80, level 00), and the slot
    // then ends.
    QCOMPARE(f.sentHex(), QStringList{"00 46 50 3A 00 00"});
    QVERIFY(!f.control->sequenceSlot(0).isRunning());
    QCOMPARE(f.logStarting("AllDevice---:---OFF Sequence control ... OK?\r\n").size(), 1);

    // Repeating a sequence of stop entries only sends nothing and leaves the tick asleep.
    f.table(QStringLiteral("S1.tct"), {line("--:--", 65534, 0, 80, 0, "OFF")});
    // A table of stop entries alone still starts, sends nothing while it repeats, and lets the
    // sequence tick sleep until it is woken.
    QVERIFY(f.control->toggleSlot(1, true));
    f.sent.clear();
    f.drive(2000);
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(f.control->quietSequenceTicks(), TickDriver::kUntilWoken);
}

void TestTimeControl::emptySequenceSlot()
{
    TimeControlFixture f;
    // START is written TRUE beforehand, to show that a refused start sets it back to FALSE.
    f.store->writeThrough(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("S2START"), QStringLiteral("TRUE"));
    f.table(QStringLiteral("S2.tct"), {});
    // An empty table refuses the start and prompts once.
    QVERIFY(!f.control->toggleSlot(2, true));
    QCOMPARE(f.prompter.texts(), QStringList{"The table is not data,Please add data to the sequence table first!"});
    QCOMPARE(f.dbText("SEQ", "S2START"), QStringLiteral("FALSE"));
    QVERIFY(!f.control->sequenceSlot(2).isRunning());
}

void TestTimeControl::editedTablesReadBack()
{
    TimeControlFixture f;
    f.clock.set(QDateTime(kMonday, QTime(8, 30, 0)));
    // Monday runs day table 5, made in the editor.
    f.store->writeThrough(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("T1"), QStringLiteral("5"));
    // This control is made after T1 is set to 5.
    TimeControl control(*f.store, *f.link, f.prompter, f.settings, f.clock);
    // The dialog opens on T5, so the table logic under its view edits that table.
    CTimeControlTables dialog(*f.context, control.dayTableNames(), {control.slotCaption(0)}, QStringLiteral("T5"));
    TimeTable &table = dialog.frame()->view()->logic();
    QCOMPARE(table.tableId(), QStringLiteral("T5"));
    AddTime editor(*f.store, f.prompter, QStringLiteral("T5"), AddTime::Mode::Add, {}, TableForm::TimeControl);
    // In the time control form, the editor shows no weekdays.
    QVERIFY(!editor.showsWeekdays());
    // Gateway 3 and target 80 make a CG row. Clock 8:30 and command 75 match the Monday time set
    // above.
    editor.selectNode({QString(), 3, 80, {}});
    editor.setClock(8, 30);
    editor.setCommand(75);
    table.addEntry(*editor.accept());
    // Tables are written into the fixture's directory, not into the store's sequence folder.
    QVERIFY(QFile::exists(QDir(f.dir.path()).filePath("T5.tct")));
    QVERIFY(!QFile::exists(QDir(f.store->sequenceFolder()).filePath("T5.tct")));

    // A sequence: 90 s are kept as 01:30, an entry of the turned-off sequence as --:--.
    dialog.showTable(QStringLiteral("S0"));
    TimeTable &sequence = dialog.frame()->view()->logic();
    QCOMPARE(sequence.tableId(), QStringLiteral("S0"));
    AddTime timed(*f.store, f.prompter, QStringLiteral("S0"), AddTime::Mode::Add, {}, TableForm::TimeControl);
    timed.selectNode({QString(), 3, 5, {}});
    // 90 seconds become 01:30, which is TD 286 (1 * 256 + 30), as the file line below shows.
    timed.setSecondsText(QStringLiteral("90"));
    timed.setCommand(50);
    sequence.addEntry(*timed.accept());
    AddTime off(*f.store, f.prompter, QStringLiteral("S0"), AddTime::Mode::Add, {}, TableForm::TimeControl);
    // setSequenceOff makes a stop entry with no node selected: All, CG, TD 65534 and gateway 0.
    off.setSequenceOff(true);
    sequence.addEntry(*off.accept());
    QFile file(QDir(f.dir.path()).filePath("S0.tct"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's first line is the TIME SERIES: header. Lines end in \r\n, so splitting on \n
    // leaves the \r on each line.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.value(1), QByteArray("01:30 M3 A5 50% 286 3 5 50 0,1,2,3,4,5,6 127  0 0 0 0 0\r"));
    QCOMPARE(lines.value(2), QByteArray("--:-- All CG OFF 65534 0 80 0 0,1,2,3,4,5,6 127  0 0 0 0 0\r"));
    // The editor shows it again in seconds.
    dialog.showTable(QStringLiteral("T5"));
    dialog.showTable(QStringLiteral("S0"));
    QCOMPARE(sequence.entries().value(0).timeText, QStringLiteral("90.0S"));
    QCOMPARE(sequence.entries().value(1).timeText, QStringLiteral("---"));

    // reloadTables picks up the sequence the editor wrote: TD 286 reads back as a 90 s wait, and
    // 65534 as a stop entry.
    control.reloadTables();
    QCOMPARE(control.slotRows(0).size(), 2);
    QCOMPARE(TimeControlTableFile::waitSeconds(control.slotRows(0)[0].td), 90);
    QVERIFY(TimeControlTableFile::isStopEntry(control.slotRows(0)[1].td));
    // At 08:30:00, start() queues the one 08:30 row of T5 and raises no prompt.
    control.start();
    QCOMPARE(control.today().size(), 1);
    QCOMPARE(control.queue().size(), 1);
    QVERIFY(f.prompter.texts().isEmpty());
}

void TestTimeControl::editorLimitsForTimeControlSequences_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("accepted");
    // Waits must be whole seconds from 0 to 3599. A refused value prompts once, and accept()
    // returns no value.
    QTest::newRow("0") << "0" << true;
    QTest::newRow("3599 is 59:59") << "3599" << true;
    QTest::newRow("3600 would read as a stop entry") << "3600" << false;
    QTest::newRow("12.5 is not whole") << "12.5" << false;
}

void TestTimeControl::editorLimitsForTimeControlSequences()
{
    QFETCH(QString, seconds);
    QFETCH(bool, accepted);
    TimeControlFixture f;
    AddTime editor(*f.store, f.prompter, QStringLiteral("S1"), AddTime::Mode::Add, {}, TableForm::TimeControl);
    editor.setSecondsText(seconds);
    QCOMPARE(editor.accept().has_value(), accepted);
    QCOMPARE(f.prompter.texts(),
             accepted ? QStringList{} : QStringList{"Time setting error, the time control takes whole seconds 0-3599."});
}

void TestTimeControl::idleViewSleeps()
{
    TimeControlFixture f;
    messageView view(*f.context);
    view.startClock();
    // The view owns three TickDrivers. armedDrivers wakes each one, delivers posted events and
    // counts those whose nextTimeout is not negative.
    const QList<TickDriver *> drivers = view.findChildren<TickDriver *>();
    QCOMPARE(drivers.size(), 3);
    const auto armedDrivers = [&drivers] {
        for (TickDriver *d : drivers)
            d->wake();
        QCoreApplication::sendPostedEvents();
        int armed = 0;
        for (TickDriver *d : drivers)
            armed += d->nextTimeout() >= 0 ? 1 : 0;
        return armed;
    };
    // Until the restore three seconds after start-up the clock ticks, hidden or not.
    QCOMPARE(armedDrivers(), 1);
    // statusClock records each clock text: the first must be a time, and the last must be empty
    // once the clock sleeps.
    QSignalSpy statusClock(&view, &messageView::statusClock);
    // kRestoreSeconds second ticks reach the restore, after which nothing in this setup keeps a
    // driver armed.
    for (int i = 0; i < TimeControl::kRestoreSeconds; ++i)
        view.secondTick();
    // Hidden, stopped, no sequence, nothing queued: no timer is left to wake the program, and
    // the clock's last time is not left standing in the status bar.
    QCOMPARE(armedDrivers(), 0);
    QVERIFY(!statusClock.first().first().toString().isEmpty());
    QCOMPARE(statusClock.last().first().toString(), QString());
    // A running time control keeps one driver armed. After stop, showing the view arms one, and
    // hiding it disarms them all.
    view.logic().start();
    QCOMPARE(armedDrivers(), 1);
    view.logic().stop();
    view.show();
    QCOMPARE(armedDrivers(), 1);
    view.hide();
    QCOMPARE(armedDrivers(), 0);
}

void TestTimeControl::viewFitsItsTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestTimeControl::viewFitsItsTexts()
{
    QFETCH(bool, chinese);
    std::unique_ptr<ChineseRun> run(chinese ? new ChineseRun : nullptr);
    TimeControlFixture f;
    f.clock.set(QDateTime(kMonday, QTime(8, 30, 0)));
    f.table(QStringLiteral("T1.tct"), {line("08:30", 2078, 3, 80, 75, "75%"), line("18:00", 4608, 3, 5, 0, "OFF")});
    f.table(QStringLiteral("S0.tct"), {line("00:10", 10, 3, 5, 100, "100%"), line("00:10", 10, 3, 5, 0, "OFF")});
    f.store->writeThrough(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("S0NAME"), QStringLiteral("Lobby"));
    CTimeControlChildFrm frame(*f.context);
    messageView *view = frame.view();
    // The clipped-text check runs at a frame size of 1280 by 800.
    frame.resize(1280, 800);
    view->startClock();
    // Clicking Start runs the time control: the button then reads Stop, weekday choices are
    // locked, and today's list holds both T1 rows.
    view->startButton()->click();
    QCOMPARE(view->startButton()->text(), chinese ? run->text("messageView", "Stop") : QStringLiteral("Stop"));
    QVERIFY(!view->weekdayList(3)->isEnabled());
    QCOMPARE(view->todayList()->rowCount(), 2);
    // Clicking slot 0's box starts the S0 sequence, whose table has two entries.
    view->slotBox(0)->click();
    QVERIFY(view->slotBox(0)->isChecked());
    frame.show();
    QCoreApplication::processEvents();
    // Pending layout requests are delivered first, so cutOff measures the final geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList cut = widgetfit::cutOff(view);
    if (const QString shots = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !shots.isEmpty())
        frame.grab().save(QDir(shots).filePath(chinese ? "time-control-view-zh_CN.png" : "time-control-view.png"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));

    // The tables dialog opens on S0 as a child of the frame and lists the two entries of S0.tct.
    CTimeControlTables tables(*f.context, view->logic().dayTableNames(), {view->logic().slotCaption(0)}, QStringLiteral("S0"), &frame);
    tables.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(tables.frame()->view()->logic().count(), 2);
    QVERIFY2(widgetfit::cutOff(&tables).isEmpty(), qPrintable(widgetfit::cutOff(&tables).join(u'\n')));
    if (const QString shots = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !shots.isEmpty())
        tables.grab().save(QDir(shots).filePath(chinese ? "time-control-tables-zh_CN.png" : "time-control-tables.png"));
    // Slot 0 is clicked off again before the test ends.
    view->slotBox(0)->click();
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestTimeControl)
#include "tst_timecontrol.moc"
