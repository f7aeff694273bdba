// Loading timing tables and sequences into gateways against the in-process simulated line: the
// target list and its counts, what each gateway is sent (entries, clearings to index 63, clock,
// timing on), the request bytes, the over-limit remark, exception answers, closing mid-run, a
// whole run whose entry falls due on the gateways' clocks; and the gateway's sequence slot page.
#include "cassociatedcontrol.h"
#include "ctimecontrolsetting.h"
#include "ctimesendto.h"
#include "gatewayfixture.h"
#include "levelpercent.h"
#include "requesterid.h"
#include "simgateway.h"
#include "simgear.h"
#include "timecontrolsetting.h"
#include "timesendto.h"
#include "timingcodes.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace lumaro;

namespace {

// Test project database: three gateways with one gear each. Only M7 names sequences in its slots:
// S1 in slots 1 and 3, and S4, which has no section here, in slot 2. Rows come out as M2, M5, M7,
// and the row indexes below rely on that order.
const char *const kDb = "[M2]\nNAME=Hall\nMODEL=80\n[M5]\nNAME=Store\nMODEL=80\n[M7]\nNAME=Attic\nMODEL=80\n"
                        "S1SEL=S1\nS3SEL=S1\nS2SEL=S4\n[M2A1]\n[M5A1]\n[M7A1]\n[S1]\nNAME=Evening\n[S2]\nNAME=Night\n";
// Every gear starts at level 254, the level the whole-run test expects to be unchanged until the
// entries fall due.
const char *const kInstallation = "[M2A1]\nLEVEL=254\n[M5A1]\nLEVEL=254\n[M7A1]\nLEVEL=254\n";

// The weekdays mask has Monday as bit 1 and Friday as bit 5, as the first request row uses it. The
// time code keeps the hour in the high byte: 9:00 gives 0x0900, which the M2 check reads back.
TimingEntry entry(int hour, int minute, int gateway, int target, int command, int weekdays = TimingCodes::kAllWeekdays)
{
    TimingEntry e;
    e.td = TimingCodes::clockTime(hour, minute);
    e.timeText = TimingCodes::clockText(hour, minute);
    e.gd = gateway;
    e.sd = target;
    e.cd = command;
    e.wd = weekdays;
    TimingCodes::fillCodeTexts(e);
    return e;
}

// All entries address the whole bus, with commands cycling 0..99. Each time is then overwritten
// with 10 * (i + 1), so entry 1 holds 20, the value read back from slot 3 of M7.
QList<TimingEntry> sequence(int count)
{
    QList<TimingEntry> list;
    for (int i = 0; i < count; ++i) {
        TimingEntry e = entry(0, 0, 0, TimingCodes::kWholeBus, i % 100);
        e.td = 10 * (i + 1);
        list.append(e);
    }
    return list;
}

// Ticks the link and the transfer as the window's timers do, 10 ms at a time.
void run(GatewayFixture &f, TimeSendTo &t, int ms)
{
    // The end is fixed before the loop, so stepping stops after ms even though f.run moves f.now
    // on. Each step is one link tick followed by one transfer tick.
    for (int end = f.now + ms; f.now < end;) {
        f.run(GatewayLink::kTickMs);
        t.tick();
    }
}

// Gives true only if the transfer stopped within limitMs, so a run that never ends fails the test
// instead of looping forever.
bool runToEnd(GatewayFixture &f, TimeSendTo &t, int limitMs = 600000)
{
    for (int end = f.now + limitMs; t.isRunning() && f.now < end;)
        run(f, t, GatewayLink::kTickMs);
    f.settle();
    return !t.isRunning();
}

QString hex(const QByteArray &withChecksum)
{
    // Written frames end in a two-byte checksum, dropped here. The builders' requests carry none,
    // as the requestBytes rows show, so the two can be compared directly.
    return QString::fromLatin1(withChecksum.left(withChecksum.size() - 2).toHex().toUpper());
}

// The requests written to one gateway, by their register and table: "E0:2" an entry of table 0
// at index 2, "C0:3" a clearing, "clock", "on", "off".
QStringList requestsTo(const GatewayFixture &f, int gateway)
{
    // Frames to other addresses are skipped. For entries, 0xFF in byte 9 marks a clearing, and
    // bytes 7 and 8 give table and index; any other register falls back to its hex.
    QStringList out;
    for (const QByteArray &w : f.written()) {
        const Frame frame = Frame::parse(w);
        if (frame.address() != gateway)
            continue;
        const QByteArray d = frame.bytes();
        switch (frame.registerNumber()) {
        case protocol::reg::TimingEntries:
            out << QStringLiteral("%1%2:%3").arg(uint8_t(d[9]) == 0xFF ? QLatin1Char('C') : QLatin1Char('E')).arg(int(d[7])).arg(int(d[8]));
            break;
        case protocol::reg::Clock: out << QStringLiteral("clock"); break;
        case protocol::reg::TimingSwitch: out << (d[8] ? QStringLiteral("on") : QStringLiteral("off")); break;
        default: out << hex(w);
        }
    }
    return out;
}

// Indexes run from 'from' to 'to' inclusive: ("C", 0, 3, 63) gives the 61 clearings C0:3 .. C0:63.
QStringList expected(const QString &kind, int table, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2:%3").arg(kind).arg(table).arg(i);
    return out;
}

// All ColumnCount cells of each row are joined with '|'. In the strings below, the fourth cell
// holds the timing-table count and the next four the counts for sequence slots 1 to 4.
QStringList rowTexts(const TimeSendTo &t)
{
    QStringList out;
    for (int r = 0; r < t.rows().size(); ++r) {
        QStringList cells;
        for (int c = 0; c < TimeSendTo::ColumnCount; ++c)
            cells << t.cellText(r, c);
        out << cells.join(u'|');
    }
    return out;
}

}  // namespace

class TestTimeSendTo : public QObject
{
    Q_OBJECT
private slots:
    void requestBytes_data();
    void requestBytes();
    void timingTableToEachGateway();
    void sequenceToItsSlots();
    void overLimit();
    void exceptionAnswerGoesOn();
    void switchingAndPortClosed();
    void closingMidRun();
    void wholeRunFallsDueOnTheGatewayClocks();
    void sequenceSlotPage();
    void windowsFitTheirTexts_data();
    void windowsFitTheirTexts();
};

// Each row pairs a built request with its expected bytes as upper-case hex, without checksum. The
// clock rows use three dates between 2000 and 2099, on three different weekdays.
void TestTimeSendTo::requestBytes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("bytes");
    TimingEntry e = entry(8, 30, 1, 5, 75, 1 << 1 | 1 << 5);
    QTest::newRow("08:30 Monday and Friday, gear 5 of M1 at 75 %, index 7")
        << TimeSendTo::entryRequest(1, 0, 7, e) << "01504EE6000810" "0007081E00220105004B000000000000";
    e = entry(18, 5, 3, 66, TimingCodes::kDt8Rgbw);
    e.value = {0x11, 0x22, 0x33, 0x44, 0x55};
    QTest::newRow("RGBW values in swapped pairs, sequence slot 2")
        << TimeSendTo::entryRequest(3, 2, 63, e) << "03504EE6000810" "023F1205007F0342007E221144330055";
    QTest::newRow("clearing of index 3") << TimeSendTo::clearingRequest(2, 0, 3) << "02504EE6000810" "0003FFFFFF0000000000000000000000";
    QTest::newRow("clock, Sunday 2024-03-17 14:05:09")
        << TimeSendTo::clockRequest(2, QDateTime(QDate(2024, 3, 17), QTime(14, 5, 9))) << "02504FE6000408" "0018031" "10E050901";
    QTest::newRow("clock, Thursday 2099-12-31 23:59:59")
        << TimeSendTo::clockRequest(16, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))) << "10504FE6000408" "00630C1F173B3B05";
    QTest::newRow("clock, Saturday 2000-01-01 00:00:00")
        << TimeSendTo::clockRequest(1, QDateTime(QDate(2000, 1, 1), QTime(0, 0))) << "01504FE6000408" "0000010100000007";
    QTest::newRow("timing on") << TimeSendTo::switchRequest(2, true) << "02504EF60001020001";
    QTest::newRow("timing off") << TimeSendTo::switchRequest(2, false) << "02504EF60001020000";
}

void TestTimeSendTo::requestBytes()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, bytes);
    // The whole request is compared, so a builder that adds or drops a byte fails here.
    QCOMPARE(QString::fromLatin1(request.toHex().toUpper()), bytes);
}

// Three entries for M2, one for all gateways, none for M5 or M7.
void TestTimeSendTo::timingTableToEachGateway()
{
    // The clock is fixed so that the bytes of each clock request are known in advance; frame 64 is
    // checked against them below.
    GatewayFixture f(kDb, kInstallation);
    f.clock.set(QDateTime(QDate(2024, 3, 17), QTime(14, 5, 9)));
    const QList<TimingEntry> table{entry(7, 0, 2, 1, 50), entry(8, 0, 0, 80, 0), entry(9, 0, 2, 1, 60),
                                   entry(22, 0, 2, 80, 0)};
    TimeSendTo t(*f.context, QStringLiteral("T0"), table);
    // Polling stays off while the transfer exists; closingMidRun shows it returns once the window
    // is gone.
    QVERIFY(!f.poll->isEnabled());
    QCOMPARE(t.mode(), TimeSendTo::Mode::Timing);
    // The gateway-0 entry counts for no row, so M2 shows 3 and M5 and M7 show 0.
    QCOMPARE(rowTexts(t), (QStringList{"M2|2|Hall|3|||||", "M5|5|Store|0|||||", "M7|7|Attic|0|||||"}));
    QVERIFY(t.canSwitchTiming());

    QVERIFY(t.sendTo());
    // While a run is going on, neither sending again nor switching timing is offered; both come
    // back once runToEnd has finished.
    QVERIFY(!t.canSendTo() && !t.canSwitchTiming());
    // Every gateway gets all 64 indexes, as entries or clearings: 3 * 64 = 192. The clock and
    // timing-on requests do not count toward the maximum.
    QCOMPARE(t.progressMaximum(), 3 * 64);
    QVERIFY(runToEnd(f, t));
    QCOMPARE(t.progressValue(), 3 * 64);
    QVERIFY(t.canSendTo() && t.canSwitchTiming());

    // The entry for all gateways goes to none of them.
    QCOMPARE(requestsTo(f, 2), expected("E", 0, 0, 2) + expected("C", 0, 3, 63) + QStringList({"clock", "on"}));
    for (int g : {5, 7})
        QCOMPARE(requestsTo(f, g), expected("C", 0, 0, 63) + QStringList({"clock", "on"}));
    // 64 index requests plus clock and on make 66 per gateway, 198 in all. The log below also has
    // one line per request.
    QCOMPARE(f.written().size(), 3 * 66);
    // Frame 64 follows M2's index requests 0..63, so it is M2's clock request, compared here
    // without its checksum.
    QCOMPARE(hex(f.written().at(64)), QStringLiteral("02504FE6000408" "001803110E050901"));

    sim::SimGateway &m2 = *f.line->gateway(2);
    // The M2 entries close up because the gateway-0 entry is left out: 7:00, 9:00 and 22:00 sit at
    // indexes 0, 1 and 2.
    QCOMPARE(m2.timing().entry(0, 1).time, uint16_t(0x0900));
    QVERIFY(m2.timing().entry(0, 3).isCleared());
    // The on request sets bit 0 of the timing state.
    QCOMPARE(m2.timing().state() & 1, 1);
    // Byte 4 of the simulated clock holds the hour that the clock request set, 14.
    QCOMPARE(m2.clock()[4], uint8_t(14));

    const QStringList &lines = f.log.lines();
    QCOMPARE(lines.size(), 3 * 66);
    // Log texts are compared exactly, spacing and spelling included, so rewording them breaks
    // these checks.
    QCOMPARE(lines.at(0), QStringLiteral("M2 set the timing info 0, OK.\r\n"));
    QCOMPARE(lines.at(3), QStringLiteral("M2 delete the timing info 3,OK.\r\n"));
    QCOMPARE(lines.at(64), QStringLiteral("M2 Calibration time,OK.\r\n"));
    QCOMPARE(lines.at(65), QStringLiteral("M2 Turn on timming,OK.\r\n"));
}

// S1 sits in slots 1 and 3 of M7 and nowhere else.
void TestTimeSendTo::sequenceToItsSlots()
{
    GatewayFixture f(kDb, kInstallation);
    // With S1 the mode is Sequence, where T0 gave Timing. Only M7 names S1, so it is the single
    // row, with 2 in the cells for slots 1 and 3.
    TimeSendTo t(*f.context, QStringLiteral("S1"), sequence(2));
    QCOMPARE(t.mode(), TimeSendTo::Mode::Sequence);
    QCOMPARE(rowTexts(t), QStringList{"M7|7|Attic||2||2||"});
    // In sequence mode timing cannot be switched, and turnOnTiming refuses at once.
    QVERIFY(!t.canSwitchTiming());
    QVERIFY(!t.turnOnTiming());
    QVERIFY(t.sendTo());
    // Two slots hold S1, so there are 2 * 64 index requests and no clock or on requests: 128
    // frames in all.
    QCOMPARE(t.progressMaximum(), 2 * 64);
    QVERIFY(runToEnd(f, t));
    // Slots go out in order. Each gets its two entries and then clearings 2..63, with the slot
    // number used as the table.
    QCOMPARE(requestsTo(f, 7), expected("E", 1, 0, 1) + expected("C", 1, 2, 63) + expected("E", 3, 0, 1)
                                   + expected("C", 3, 2, 63));
    QCOMPARE(f.written().size(), 128);
    // Index 1 of slot 3 holds the second entry's time, 20.
    QCOMPARE(f.line->gateway(7)->timing().entry(3, 1).time, uint16_t(20));
    QCOMPARE(f.log.lines().at(0), QStringLiteral("M7 set the sequence 1 info 0, OK.\r\n"));
    QCOMPARE(f.log.lines().at(127), QStringLiteral("M7 delete the sequence 3 info 63, OK.\r\n"));
    QVERIFY(!t.canSwitchTiming());

    // A sequence no gateway holds has nobody to go to.
    TimeSendTo none(*f.context, QStringLiteral("S2"), sequence(2));
    // S2 is named in no slot of any gateway, so the transfer has no rows.
    QVERIFY(none.rows().isEmpty());
}

void TestTimeSendTo::overLimit()
{
    GatewayFixture f(kDb, kInstallation);
    QList<TimingEntry> table;
    // Seventy entries for M5, with times 0:00 to 1:09 and each command equal to its index.
    for (int i = 0; i < 70; ++i)
        table.append(entry(i / 60, i % 60, 5, 1, i));
    TimeSendTo t(*f.context, QStringLiteral("T0"), table);
    // Row 1 is M5. The count shows all 70 entries, the remark warns of the limit, and M2's row has
    // no remark.
    QCOMPARE(t.cellText(1, TimeSendTo::TimingColumn), QStringLiteral("70"));
    QCOMPARE(t.cellText(1, TimeSendTo::RemarkColumn), QStringLiteral("Info beyond 64 will be ignored."));
    QCOMPARE(t.cellText(0, TimeSendTo::RemarkColumn), QString());
    QVERIFY(t.sendTo());
    QVERIFY(runToEnd(f, t));
    // The 65th entry on is not sent; index 63 is the last and nothing is cleared.
    QCOMPARE(requestsTo(f, 5), expected("E", 0, 0, 63) + QStringList({"clock", "on"}));
    // Index 63 holds the 64th entry, whose command is 63.
    QCOMPARE(f.line->gateway(5)->timing().entry(0, 63).command, uint16_t(63));
}

// The gateway refuses entry 1 (command 200): "Failure." and the next request goes out at once.
void TestTimeSendTo::exceptionAnswerGoesOn()
{
    // With 1500 given to the fixture, waiting for a reply after the refusal would take far longer
    // than the 200 ms allowed between writes 1 and 2.
    GatewayFixture f(kDb, kInstallation, 1500);
    const QList<TimingEntry> table{entry(7, 0, 2, 1, 50), entry(8, 0, 2, 1, 200), entry(9, 0, 2, 1, 60)};
    TimeSendTo t(*f.context, QStringLiteral("T0"), table);
    QVERIFY(t.sendTo());
    QVERIFY(runToEnd(f, t));
    // The refused entry still uses index 1; later entries are not shifted down.
    QCOMPARE(requestsTo(f, 2).mid(0, 4), (QStringList{"E0:0", "E0:1", "E0:2", "C0:3"}));
    QCOMPARE(f.log.lines().at(1), QStringLiteral("M2 set the timing info 1, Failure.\r\n"));
    QCOMPARE(f.log.lines().at(2), QStringLiteral("M2 set the timing info 2, OK.\r\n"));
    QVERIFY(f.writtenAt.at(2) - f.writtenAt.at(1) < 200);
    // After the refusal, index 1 stays cleared, while index 2 received its entry.
    QVERIFY(f.line->gateway(2)->timing().entry(0, 1).isCleared());
    QCOMPARE(f.line->gateway(2)->timing().entry(0, 2).command, uint16_t(60));
}

void TestTimeSendTo::switchingAndPortClosed()
{
    GatewayFixture f(kDb, kInstallation, 500);
    // With an empty table, turning timing off is a run of its own, one off request per gateway.
    // sendTo is refused while that run is going on.
    TimeSendTo t(*f.context, QStringLiteral("T0"), {});
    QVERIFY(t.turnOffTiming());
    QVERIFY(!t.sendTo());
    QVERIFY(runToEnd(f, t));
    for (int g : {2, 5, 7})
        QCOMPARE(requestsTo(f, g), QStringList{"off"});
    QCOMPARE(f.log.lines().at(0), QStringLiteral("M2 Turn off timming,OK.\r\n"));
    QVERIFY(t.turnOnTiming());
    QVERIFY(runToEnd(f, t));
    // requestsTo reads every frame written so far, so M7 shows the earlier off followed by the new
    // on.
    QCOMPARE(requestsTo(f, 7), (QStringList{"off", "on"}));
    QCOMPARE(f.line->gateway(7)->timing().state() & 1, 1);

    // A gateway that does not answer: its request waits the answer wait and 100 ms, no more.
    sim::Faults silent;
    // Gateway 5 stops answering. Clearing the written frames and their times makes indexes 1 and 2
    // the M5 and M7 off requests.
    silent.silentGateways = {5};
    f.line->setFaults(silent);
    f.transport->clearWritten();
    f.writtenAt.clear();
    QVERIFY(t.turnOffTiming());
    QVERIFY(runToEnd(f, t));
    QCOMPARE(f.written().size(), 3);
    // With the 500 ms answer wait, M5's request waits 500 + 100 = 600 ms, plus at most one 10 ms
    // tick before M7's request goes out: 610 at most.
    QVERIFY2(f.writtenAt.at(2) - f.writtenAt.at(1) <= 610, qPrintable(QString::number(f.writtenAt.at(2) - f.writtenAt.at(1))));
    QVERIFY(f.log.lines().contains(QStringLiteral("M5 Turn off timming,Time-out.\r\n")));

    // With the port closed the user is told once and the run ends at its first request.
    f.link->close();
    f.transport->clearWritten();
    // sendTo still returns true, but the failed first request ends the run at once. That request
    // is counted, nothing is written, and one prompt is shown rather than one per request.
    QVERIFY(t.sendTo());
    QVERIFY(!t.isRunning());
    QCOMPARE(t.requestsSent(), 1);
    QVERIFY(f.written().isEmpty());
    QCOMPARE(f.prompter.shown().size(), 1);
}

void TestTimeSendTo::closingMidRun()
{
    GatewayFixture f(kDb, kInstallation);
    {
        // The window sits in its own scope so the test can check that its destruction turns
        // polling back on.
        CTimeSendTo window(*f.context, QStringLiteral("T0"), {entry(7, 0, 2, 1, 50)});
        window.show();
        auto *sendTo = window.findChild<QPushButton *>(QStringLiteral("sendToButton"));
        sendTo->click();
        QVERIFY(!sendTo->isEnabled());
        // 500 ms is enough for more than two requests and some progress, so the run really is
        // midway when the window closes.
        run(f, window.logic(), 500);
        const qsizetype sent = f.written().size();
        QVERIFY(sent > 2);
        QVERIFY(window.progress()->value() > 0);
        // Rejecting the window stops the transfer at once; later ticks add at most the request
        // already in flight.
        window.reject();
        QVERIFY(!window.logic().isRunning());
        run(f, window.logic(), 3000);
        // At most the request that was in flight when the window closed.
        QVERIFY(f.written().size() <= sent + 1);
        QVERIFY(!f.poll->isEnabled());
    }
    // Polling, off for the window's lifetime, is back once the window has been destroyed.
    QVERIFY(f.poll->isEnabled());
}

// Monday 2024-03-18: the table switches gear A1 of M2 to 75 % and of M5 to 40 % at 08:30 on
// weekdays; both gateways get their clocks at 08:29:50 and switch on their own.
void TestTimeSendTo::wholeRunFallsDueOnTheGatewayClocks()
{
    // This database names only M2 and M5, while kInstallation still puts M7 on the line. M7
    // therefore gets no row and is sent nothing.
    GatewayFixture f("[M2]\nNAME=Hall\n[M2A1]\n[M5]\nNAME=Store\n[M5A1]\n", kInstallation, 500);
    // Ten seconds before the entries fall due. The run must end before 08:30 on the line, or the
    // levels would no longer be 254 afterwards.
    f.clock.set(QDateTime(QDate(2024, 3, 18), QTime(8, 29, 50)));
    // 0x3E sets bits 1..5, Monday to Friday; 0x41 sets bits 0 and 6, Sunday and Saturday.
    const QList<TimingEntry> table{entry(8, 30, 2, 1, 75, 0x3E), entry(8, 30, 5, 1, 40, 0x3E),
                                   entry(8, 31, 5, 1, 0, 0x41)};
    TimeSendTo t(*f.context, QStringLiteral("T0"), table);
    QCOMPARE(t.rows().size(), 2);
    QVERIFY(t.sendTo());
    // Each gateway's clock is set to 08:29:50; the run ends before either reaches 08:30.
    QVERIFY(runToEnd(f, t));
    for (int g : {2, 5})
        QCOMPARE(int(f.line->gateway(g)->gear(1)->actualLevel()), 254);
    // Twelve more seconds carry the gateway clocks past 08:30, and each gateway applies its own
    // entry without further requests.
    f.line->advance(12000);
    QCOMPARE(int(f.line->gateway(2)->gear(1)->actualLevel()), int(sim::levelFromPercent(75)));
    QCOMPARE(int(f.line->gateway(5)->gear(1)->actualLevel()), int(sim::levelFromPercent(40)));
    // M7 received nothing, so its gear keeps 254.
    QCOMPARE(int(f.line->gateway(7)->gear(1)->actualLevel()), 254);
    // The Sunday and Saturday entry does not fall due on a Monday.
    f.line->advance(60000);
    // A further minute passes 08:31, but the 0x41 entry does not fire on a Monday, so M5 stays at
    // 40 %.
    QCOMPARE(int(f.line->gateway(5)->gear(1)->actualLevel()), int(sim::levelFromPercent(40)));
}

void TestTimeSendTo::sequenceSlotPage()
{
    GatewayFixture f(kDb, kInstallation);
    // M7: S1 in slots 1 and 3; slot 2 names S4, which does not exist.
    CTimeControlSetting page(*f.context, 7);
    TimeControlSetting &logic = page.logic();
    // The page for gateway 7 offers the timing table and the sequences defined in the database.
    QCOMPARE(logic.timingItem(), QStringLiteral("Timer#T0"));
    // Only sequences that have a section are offered, S1 and S2; S4 is not among them.
    QCOMPARE(logic.sequenceItems(), (QStringList{"Evening#S1", "Night#S2"}));
    QCOMPARE(page.list(0)->currentText(), QStringLiteral("Timer#T0"));
    QStringList shown;
    for (int slot = 1; slot <= 4; ++slot)
        shown << page.list(slot)->currentText();
    // A slot naming an unknown sequence shows empty, as does a slot with no setting.
    QCOMPARE(shown, (QStringList{"Evening#S1", "", "Evening#S1", ""}));

    // setCurrentIndex does not emit activated, so the signal is emitted as a user's choice would
    // emit it. The page then stores S4SEL=S2 for M7.
    page.list(4)->setCurrentIndex(1);
    emit page.list(4)->activated(1);
    QCOMPARE(f.db(QStringLiteral("M7"), QStringLiteral("S4SEL")), QStringLiteral("S2"));
    // The transfer of S2 now finds it in slot 4.
    TimeSendTo t(*f.context, QStringLiteral("S2"), sequence(1));
    // The transfer reads the changed slot and shows S2's one entry in the slot 4 cell.
    QCOMPARE(rowTexts(t), QStringList{"M7|7|Attic|||||1|"});

    // Each "Link to slave" opens the linked slave control of its function.
    QStringList titles;
    for (int i : {0, 3}) {
        // Queued before the click, the timer fires inside the modal dialog's event loop. It
        // records the dialog's title and closes it, so click() returns.
        QTimer::singleShot(0, this, [&titles] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                titles << w->windowTitle();
                w->close();
            }
        });
        page.linkButton(i)->click();
    }
    // Button 0 belongs to the timing list and button 3 to slot 3.
    QCOMPARE(titles, (QStringList{"Link to slave control - Timing", "Link to slave control - Sequence 3"}));
}

void TestTimeSendTo::windowsFitTheirTexts_data()
{
    // Each row checks the window in one language, for either the timing table or a sequence.
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("table");
    QTest::newRow("English, timing") << false << "T0";
    QTest::newRow("English, sequence") << false << "S1";
    QTest::newRow("Chinese, timing") << true << "T0";
    QTest::newRow("Chinese, sequence") << true << "S1";
}

void TestTimeSendTo::windowsFitTheirTexts()
{
    QFETCH(bool, chinese);
    QFETCH(QString, table);
    // ChineseRun exists only for Chinese rows and lives to the end, where the translations are
    // checked. This local run hides the helper, which is why the later call is written ::run.
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    GatewayFixture f(kDb, kInstallation);
    // The 66 extra entries for M7 go past 64, so M7's row shows the remark, the widest cell text
    // that must fit.
    QList<TimingEntry> entries = table == QLatin1String("T0") ? QList<TimingEntry>{entry(7, 0, 2, 1, 50)} : sequence(3);
    for (int i = 0; i < 66; ++i)
        entries.append(entry(8, i % 60, 7, 1, 50));
    CTimeSendTo window(*f.context, table, entries);
    // The GdColumn is hidden before the window is shown, and the cell check below skips hidden
    // columns.
    QCOMPARE(window.list()->isColumnHidden(TimeSendTo::GdColumn), true);
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("sendToButton"))->click();
    ::run(f, window.logic(), 600000);
    QVERIFY(!window.logic().isRunning());
    // The bar at its maximum shows the run finished rather than stopping early.
    QCOMPARE(window.progress()->value(), window.progress()->maximum());
    // Pending layout requests are handled now, so sizes are final before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList cut = widgetfit::cutOff(&window);
    // Screenshots are saved only when the environment variable names a folder.
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        window.grab().save(QDir(out).filePath(QStringLiteral("transfer-window-%1%2.png").arg(table, chinese ? "-zh_CN" : "")));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // No cell text is cut short either (the remark is the longest).
    const QTableWidget *list = window.list();
    // The text width of every visible cell must stay below its column's width.
    for (int r = 0; r < list->rowCount(); ++r)
        for (int c = 0; c < list->columnCount(); ++c)
            if (!list->isColumnHidden(c))
                QVERIFY2(list->fontMetrics().horizontalAdvance(list->item(r, c)->text()) < list->columnWidth(c),
                         qPrintable(list->item(r, c)->text()));

    // The gateway's slot page is also checked for cut-off texts in the same language.
    CTimeControlSetting page(*f.context, 7);
    page.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY2(widgetfit::cutOff(&page).isEmpty(), qPrintable(widgetfit::cutOff(&page).join(u'\n')));
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestTimeSendTo)
#include "tst_timesendto.moc"
