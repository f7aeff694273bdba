// Extended groups: the member file byte for byte, its 64 KB bound and its reading rules; the
// group's list rules and its paced send against the in-process simulated line.
#include "devicefixture.h"
#include "expandmember.h"
#include "expandmemberfile.h"
#include "extendgroup.h"
#include "frame.h"
#include "gatewaylink.h"
#include "requesterid.h"
#include "statuspoll.h"
#include "translationcheck.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lumaro;

namespace {

// Tests the expanded-group member file and the ExtendGroup logic that sends to its members. The
// Group fixture builds a device fixture from the project text kDb and the installation text. It
// writes a member list into the store's expand folder as E0.epc, and only then opens E0, so the
// rows come from that file. runSend steps the simulated link and the group's tick together, and
// sentHex reads back what reached the line. kDb gives gateway 3 a group G2 and gear A5 and A6, and
// gateway 5 a gear A1, and gives E0 a name for scene 2 only.
const char *const kDb = "[M3]\nNAME=Hall\n[M3G2]\nNAME=Lights\n[M3A5]\nNAME=Door\n[M3A6]\nNAME=Desk\n"
                        "[M5]\nNAME=Attic\n[M5A1]\nNAME=Lamp\n[E0]\nNAME=Exp0\nNAMES2=Evening\n";
// Gateway 5 is in the project but not on the line: its members stay silent.
const char *const kInstallation = "[M3A5]\n[M3A6]\n";

struct Group {
    // comTimeout goes into the fixture's quick settings, and the silent-member timing checks rely
    // on its default of 500 ms.
    explicit Group(const QList<ExpandMember> &members, int comTimeout = 500)
        : f(kDb, kInstallation, DeviceFixture::quickSettings(comTimeout)), group(*f.context)
    {
        // The file has to be written before open on the next line, because open loads the rows
        // from it.
        ExpandMemberFile::write(QDir(f.store->expandFolder()).filePath(QStringLiteral("E0.epc")), members);
        group.open(QStringLiteral("E0"), QStringLiteral("Exp0#E0"));
    }
    // Sends skip unchecked rows, so tests that expect every member on the line call this first.
    void checkAll()
    {
        for (int i = 0; i < group.rowCount(); ++i)
            group.setChecked(i, true);
    }
    // Runs the link and the group's tick together until the send ends (or the limit).
    void runSend(int limitMs = 20000)
    {
        // The loop ends as soon as isSending turns false, or after limitMs of simulated time. The
        // link is run before each tick, so the tick sees what the link did in that step.
        for (int t = 0; t < limitMs && group.isSending(); t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            group.tick();
        }
        f.settle();
    }
    // Only 8-byte writes are kept, and only their first six bytes are shown in upper-case hex. For
    // example, bytes 03 46 05 00 00 12 become "034605000012". In these frames byte 0 is the
    // gateway and byte 2 is the target code.
    QStringList sentHex() const
    {
        QStringList out;
        for (const QByteArray &b : f.written())
            if (b.size() == 8)   // the group's frames; the poll is not ticked here
                out << QString::fromLatin1(b.left(6).toHex().toUpper());
        return out;
    }
    DeviceFixture f;
    ExtendGroup group;
};

// The members are in the order 3/5, 5/1, 3/6. The middle one is on gateway 5, which the
// installation text does not list, so it never answers.
const QList<ExpandMember> kThree{ExpandMember::fromTarget(3, 5), ExpandMember::fromTarget(5, 1),
                                 ExpandMember::fromTarget(3, 6)};

}  // namespace

class TestExpandGroup : public QObject
{
    Q_OBJECT
private slots:
    void memberLine_data();
    void memberLine();
    void fileRoundTrip();
    void emptyAndMissingFiles();
    void readingRules_data();
    void readingRules();
    void refusesToWritePastTheBound();
    void rowNamesAndIcons();
    void silentMemberTimesOutAndTheSendGoesOn();
    void groupCommands_data();
    void groupCommands();
    void uncheckedRowsAreSkipped();
    void noRowsNoSend();
    void stopDropsTheRest();
    void headerClickRule();
    void deleteRow();
    void addMemberRules();
    void rememberedLevelPerGroup();
    void dimmingTargetOfARow();
    void closedPortIsToldOnce();
    void waitsForAnEmptyRing();
    void impossibleTargetsAreNotSent();
};

void TestExpandGroup::memberLine_data()
{
    QTest::addColumn<int>("gateway");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("gear 17 of gateway 3") << 3 << 17 << QByteArray("M3A17 M3 A17 ??? 0 3 17 255");
    QTest::newRow("group 2 of gateway 3") << 3 << 66 << QByteArray("M3G2 M3 Group2 ??? 0 3 66 255");
    QTest::newRow("gateway 3 itself") << 3 << 80 << QByteArray("M3 M3 All ??? 0 3 80 255");
    QTest::newRow("gear 0 of gateway 16") << 16 << 0 << QByteArray("M16A0 M16 A0 ??? 0 16 0 255");
    QTest::newRow("group 15 of gateway 1") << 1 << 79 << QByteArray("M1G15 M1 Group15 ??? 0 1 79 255");
}

void TestExpandGroup::memberLine()
{
    QFETCH(int, gateway);
    QFETCH(int, code);
    QFETCH(QByteArray, line);
    QCOMPARE(ExpandMemberFile::line(ExpandMember::fromTarget(gateway, code)), line);
}

// The path has an "Expand" subfolder that QTemporaryDir does not create, so a successful write
// means write made the folder. The file is the "EXPAND:" line, one CRLF-ended member line each,
// and a "NULL" line.
void TestExpandGroup::fileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Expand/E3.epc"));
    const QList<ExpandMember> members{ExpandMember::fromTarget(3, 17), ExpandMember::fromTarget(3, 66),
                                      ExpandMember::fromTarget(3, 80)};
    QVERIFY(ExpandMemberFile::write(path, members));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("EXPAND:\r\nM3A17 M3 A17 ??? 0 3 17 255\r\nM3G2 M3 Group2 ??? 0 3 66 255"
                                     "\r\nM3 M3 All ??? 0 3 80 255\r\nNULL\r\n"));
    // Reading the written file gives back an equal list in the same order.
    QCOMPARE(ExpandMemberFile::read(path), members);
}

// The file does not exist when read is first called. Once read returns an empty list, the file
// exists and holds just the header and NULL, and reading it again still gives nothing.
void TestExpandGroup::emptyAndMissingFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Expand/E0.epc"));
    QVERIFY(ExpandMemberFile::read(path).isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("EXPAND:\r\nNULL\r\n"));
    QVERIFY(ExpandMemberFile::read(path).isEmpty());
}

// A NULL line ends the list even if members follow it. A line with too few fields is skipped while
// later lines still count. A last line without CRLF is dropped, a missing NULL is accepted, and
// empty text gives no members.
void TestExpandGroup::readingRules_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("lines after NULL are ignored")
        << QByteArray("EXPAND:\r\nM3 M3 All ??? 0 3 80 255\r\nNULL\r\nM4 M4 All ??? 0 4 80 255\r\n")
        << QStringList{"M3"};
    QTest::newRow("short line skipped") << QByteArray("EXPAND:\r\nM3 M3 All\r\nM4 M4 All ??? 0 4 80 255\r\nNULL\r\n")
                                        << QStringList{"M4"};
    QTest::newRow("unterminated last line dropped") << QByteArray("EXPAND:\r\nM3 M3 All ??? 0 3 80 255")
                                                    << QStringList{};
    QTest::newRow("no NULL line") << QByteArray("EXPAND:\r\nM3 M3 All ??? 0 3 80 255\r\n") << QStringList{"M3"};
    QTest::newRow("empty text") << QByteArray() << QStringList{};
}

void TestExpandGroup::readingRules()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, ids);
    QStringList got;
    for (const ExpandMember &m : ExpandMemberFile::parse(text))
        got << m.id;
    QCOMPARE(got, ids);
}

// write refuses any text longer than kMaxBytes and leaves the file on disk as it was.
void TestExpandGroup::refusesToWritePastTheBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("E1.epc"));
    // 256 members with long IDs stay far below the bound; a row with an absurd ID does not.
    QList<ExpandMember> members;
    // Codes i % 64 repeat, so the list holds duplicates. write still takes them, because the bound
    // is on bytes, not on distinct members.
    for (int i = 0; i < 256; ++i)
        members << ExpandMember::fromTarget(16, i % 64);
    QVERIFY(ExpandMemberFile::write(path, members));
    // text gives the same bytes that write put on disk, so it serves as the expected file content
    // after the refused write.
    const QByteArray before = ExpandMemberFile::text(members);
    ExpandMember huge = members.first();
    // An id that alone has kMaxBytes characters pushes the whole text past the bound.
    huge.id = QString(ExpandMemberFile::kMaxBytes, QLatin1Char('x'));
    QVERIFY(!ExpandMemberFile::write(path, members + QList<ExpandMember>{huge}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestExpandGroup::rowNamesAndIcons()
{
    ExpandMember all = ExpandMember::fromTarget(0, 80);
    Group g({ExpandMember::fromTarget(3, 6), ExpandMember::fromTarget(3, 66), ExpandMember::fromTarget(3, 80), all});
    QCOMPARE(g.group.rowCount(), 4);
    QCOMPARE(g.group.rows()[0].name, QStringLiteral("Hall#M3 \\ Desk#A6"));
    QCOMPARE(g.group.rows()[1].name, QStringLiteral("Hall#M3 \\ Lights#G2"));
    QCOMPARE(g.group.rows()[2].name, QStringLiteral("Hall#M3"));
    QCOMPARE(g.group.rows()[3].name, QStringLiteral("AllDevice"));
    QCOMPARE(g.group.rows()[0].icon, ExtendGroup::Icon::Gear);
    QCOMPARE(g.group.rows()[1].icon, ExtendGroup::Icon::Group);
    QCOMPARE(g.group.rows()[2].icon, ExtendGroup::Icon::Gateway);
    QCOMPARE(g.group.rows()[3].icon, ExtendGroup::Icon::AllDevice);
    QCOMPARE(g.group.headerText(), QStringLiteral("[Select] Exp0#E0"));
    QCOMPARE(g.group.totalText(), QStringLiteral("Total: 4"));
    QCOMPARE(g.group.sceneName(2), QStringLiteral("Evening"));
    QCOMPARE(g.group.sceneName(3), QStringLiteral("Scene3"));
    const ExtendGroupPrint::Content print = g.group.printContent();
    QCOMPARE(print.title, QStringLiteral("Exp0#E0"));
    QCOMPARE(print.members.value(1), (QPair<QString, QString>{"Hall#M3 \\ Lights#G2", "M3G2"}));
    QCOMPARE(print.sceneNames.value(2), QStringLiteral("Evening"));
    QCOMPARE(print.date, QDate(2026, 1, 5));
}

// recallScene reports progress 0 at once, before any tick, and progressMaximum counts the checked
// rows, here 3. The frames go out in row order, and each log line ends with Ok. or Time-out. for
// its member.
void TestExpandGroup::silentMemberTimesOutAndTheSendGoesOn()
{
    Group g(kThree, 500);
    g.checkAll();
    QSignalSpy status(&g.group, &ExtendGroup::statusMessage);
    g.group.recallScene(2);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Please wait, E0 sending ... 0"));
    QCOMPARE(g.group.progressMaximum(), 3);
    g.runSend();
    QCOMPARE(g.sentHex(), (QStringList{"034605000012", "054601000012", "034606000012"}));
    // Each frame leaves only after the one before was answered or timed out.
    const QList<int> &at = g.f.writtenAt;
    QCOMPARE(at.size(), 3);
    // Frame 2 waits for the member 3/5 to answer, and frame 3 waits the full 500 ms time-out of
    // the silent 5/1.
    QVERIFY2(at[1] - at[0] < 500, "the answer of the first member ends the pause");
    QVERIFY2(at[2] - at[1] >= 500, "the silent member is waited for until its time-out");
    QCOMPARE(g.f.log.lines(), (QStringList{"E0-M3A5 Recall scene2 ... Ok.\r\n", "E0-M5A1 Recall scene2 ... Time-out.\r\n",
                                           "E0-M3A6 Recall scene2 ... Ok.\r\n"}));
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Send finish"));
    QCOMPARE(g.group.progressValue(), 3);
    QVERIFY(!g.group.isSending());
    // After the send the status poll is still paused, which is why sentHex only ever sees the
    // group's frames.
    QVERIFY2(g.f.poll->isPaused(), "the status poll keeps out of the group's way");
}

// Each row gives the action index, the expected frame for member 3/5 and that member's log text
// before "Ok.".
void TestExpandGroup::groupCommands_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("frame5");
    QTest::addColumn<QString>("text");
    QTest::newRow("Scene 2 Store: 0346050400 02") << 0 << "034605040002" << "E0-M3A5store actual level as scene 2";
    QTest::newRow("Scene 2 Remove: 0346051000 FF") << 1 << "0346051000FF" << "E0-M3A5Remove scene 2";
    // percentButton(1) sends level 203, which is 0xCB in the last byte, and dimTo(86) sends 0x56.
    QTest::newRow("25%: level 203") << 2 << "0346052C00CB" << "E0-M3A5 25% ... ";
    QTest::newRow("Max.: command 5") << 3 << "034605000005" << "E0-M3A5 Recall max level ... ";
    QTest::newRow("level 86") << 4 << "0346052C0056" << "E0-M3A5 Dimming ... ";
}

void TestExpandGroup::groupCommands()
{
    QFETCH(int, action);
    QFETCH(QString, frame5);
    QFETCH(QString, text);
    Group g({ExpandMember::fromTarget(3, 5), ExpandMember::fromTarget(3, 66)});
    g.checkAll();
    switch (action) {
    case 0: g.group.storeScene(2); break;
    case 1: g.group.removeFromScene(2); break;
    case 2: g.group.percentButton(1); break;
    case 3: g.group.command(ExtendGroup::Command::Max); break;
    case 4: g.group.dimTo(86); break;
    }
    g.runSend();
    // The frame for 3/66 differs only in byte 2, hex characters 4 and 5, where 66 is 0x42. So
    // "034605040002" becomes "034642040002".
    QString frame66 = frame5;
    frame66.replace(4, 2, QStringLiteral("42"));
    QCOMPARE(g.sentHex(), (QStringList{frame5, frame66}));
    QCOMPARE(g.f.log.lines().value(0), text + QStringLiteral("Ok.\r\n"));
    QVERIFY(g.f.log.lines().value(1).startsWith(QStringLiteral("E0-M3G2")));
}

// Only row 2 (3/6) is checked, so one frame is planned and sent, with Off as "034606000000".
void TestExpandGroup::uncheckedRowsAreSkipped()
{
    Group g(kThree);
    g.group.setChecked(2, true);
    g.group.command(ExtendGroup::Command::Off);
    QCOMPARE(g.group.progressMaximum(), 1);
    g.runSend();
    QCOMPARE(g.sentHex(), QStringList{"034606000000"});

    // Nothing checked: the first tick finishes.
    g.group.setChecked(2, false);
    QSignalSpy status(&g.group, &ExtendGroup::statusMessage);
    g.group.command(ExtendGroup::Command::Off);
    g.group.tick();
    QVERIFY(!g.group.isSending());
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Send finish"));
}

// An empty group never starts sending. recallScene reports "No massage to send" as the text
// stands, sendingChanged carries false, and nothing is written.
void TestExpandGroup::noRowsNoSend()
{
    Group g({});
    QCOMPARE(g.group.totalText(), QStringLiteral("Total: 0"));
    QSignalSpy status(&g.group, &ExtendGroup::statusMessage);
    QSignalSpy sending(&g.group, &ExtendGroup::sendingChanged);
    g.group.recallScene(0);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("No massage to send"));
    QCOMPARE(sending.last().at(0).toBool(), false);
    QVERIFY(!g.group.isSending());
    g.runSend();
    QCOMPARE(g.f.written().size(), 0);
}

// The loop steps 10 ms at a time until the first frame reaches the line, or for at most 1000 ms.
// stop then empties the group's buffer, so only the Up frame for 3/5 is ever sent.
void TestExpandGroup::stopDropsTheRest()
{
    Group g(kThree);
    g.checkAll();
    g.group.command(ExtendGroup::Command::Up);
    for (int t = 0; t < 1000 && g.f.written().isEmpty(); t += 10) {
        g.f.run(10);
        g.group.tick();
    }
    g.group.stop();
    QCOMPARE(g.group.buffer().waiting(), 0);
    g.runSend();
    QCOMPARE(g.sentHex(), QStringList{"034605000001"});
    QVERIFY(!g.group.isSending());
}

// toggleAll checks every row when none is checked and clears every row when any is checked. So
// with one of three rows checked, all three end up unchecked.
void TestExpandGroup::headerClickRule()
{
    Group g(kThree);
    auto checks = [&g] {
        QList<bool> out;
        for (const ExtendGroup::Row &r : g.group.rows())
            out << r.checked;
        return out;
    };
    g.group.toggleAll();
    QCOMPARE(checks(), (QList<bool>{true, true, true}));
    g.group.toggleAll();
    QCOMPARE(checks(), (QList<bool>{false, false, false}));
    g.group.setChecked(1, true);
    g.group.toggleAll();
    QCOMPARE(checks(), (QList<bool>{false, false, false}));
}

// An index of -1 only shows the "select" prompt. Answering No keeps the row and returns false,
// while Yes removes it and rewrites the member file. Removing index 1 (5/1) leaves M3A6 at
// position 1.
void TestExpandGroup::deleteRow()
{
    Group g(kThree);
    g.group.deleteRow(-1);
    QCOMPARE(g.f.prompter.shown().last().text, QStringLiteral("Please select one list message."));
    g.f.prompter.script(Prompter::Answer::No);
    QVERIFY(!g.group.deleteRow(1));
    QCOMPARE(g.group.rowCount(), 3);
    g.f.prompter.script(Prompter::Answer::Yes);
    QVERIFY(g.group.deleteRow(1));
    QCOMPARE(g.f.prompter.shown().last().text, QStringLiteral("Are you sure to delete?"));
    QCOMPARE(g.group.totalText(), QStringLiteral("Total: 2"));
    const QList<ExpandMember> left = ExpandMemberFile::read(g.group.memberFilePath());
    QCOMPARE(left.size(), 2);
    QCOMPARE(left[1].id, QStringLiteral("M3A6"));
}

// A duplicate is refused as AlreadyMember, and an added member is in the file at once. The fill
// loop stops at kMaxMembers, and the row count of 256 shows the limit. A member past it gets Full
// and the file keeps 256 lines. Codes 0 to 63 never reach 66, and 3/5 is refused as a duplicate,
// so it is not counted twice.
void TestExpandGroup::addMemberRules()
{
    Group g({ExpandMember::fromTarget(3, 5)});
    QCOMPARE(g.group.addMember(ExpandMember::fromTarget(3, 5)), ExtendGroup::AddResult::AlreadyMember);
    QCOMPARE(g.group.addMember(ExpandMember::fromTarget(3, 66)), ExtendGroup::AddResult::Added);
    QCOMPARE(ExpandMemberFile::read(g.group.memberFilePath()).size(), 2);
    for (int gw = 1; gw <= 16 && g.group.rowCount() < ExtendGroup::kMaxMembers; ++gw)
        for (int a = 0; a < 64 && g.group.rowCount() < ExtendGroup::kMaxMembers; ++a)
            g.group.addMember(ExpandMember::fromTarget(gw, a));
    QCOMPARE(g.group.rowCount(), 256);
    QCOMPARE(g.group.addMember(ExpandMember::fromTarget(16, 80)), ExtendGroup::AddResult::Full);
    QCOMPARE(ExpandMemberFile::read(g.group.memberFilePath()).size(), 256);
}

// The remembered level is kept per group id. dimTo(200) stores 200 for E0, E1 starts at 0, and
// reopening E0 brings back 200. stop ends the send before another group is opened.
void TestExpandGroup::rememberedLevelPerGroup()
{
    Group g({ExpandMember::fromTarget(3, 5)});
    QCOMPARE(g.group.rememberedLevel(), 0);
    g.group.dimTo(200);
    g.group.stop();
    g.group.open(QStringLiteral("E1"), QStringLiteral("Exp1#E1"));
    QCOMPARE(g.group.rememberedLevel(), 0);
    g.group.open(QStringLiteral("E0"), QStringLiteral("Exp0#E0"));
    QCOMPARE(g.group.rememberedLevel(), 200);
}

void TestExpandGroup::dimmingTargetOfARow()
{
    Group g({ExpandMember::fromTarget(3, 66), ExpandMember::fromTarget(3, 80)});
    // A group row's name has a leading space and no gateway part (" Lights#G2"), while a gateway
    // row uses the gateway's own name "Hall#M3".
    QCOMPARE(g.group.dimmingTarget(0), (DimmingTarget{3, 66, QStringLiteral("M3G2"), QStringLiteral(" Lights#G2")}));
    QCOMPARE(g.group.dimmingTarget(1), (DimmingTarget{3, 80, QStringLiteral("M3"), QStringLiteral("Hall#M3")}));
}

// With the link closed, a send to three members shows a single prompt, not one per member. The
// send ends without reporting "Send finish".
void TestExpandGroup::closedPortIsToldOnce()
{
    Group g(kThree);
    g.checkAll();
    g.f.link->close();
    QSignalSpy status(&g.group, &ExtendGroup::statusMessage);
    g.group.recallScene(1);
    g.runSend();
    QCOMPARE(g.f.prompter.shown().size(), 1);
    QVERIFY(!g.group.isSending());
    QVERIFY(status.last().at(0).toString() != QStringLiteral("Send finish"));
}

// The three queued writes to 3 all produce "0346050000FE", which is not the Off frame. So the
// first three frames on the line are the others' requests, and the group's three Off frames come
// after them.
void TestExpandGroup::waitsForAnEmptyRing()
{
    Group g(kThree);
    g.checkAll();
    // Three requests of someone else are queued first: the group's frames never join them.
    for (int i = 0; i < 3; ++i)
        g.f.link->send(requester::Generic, 0, Frame::writeRegister(3, 0x0500, 254), 500, QStringLiteral("other "));
    g.group.command(ExtendGroup::Command::Off);
    int most = 0;
    for (int t = 0; t < 20000 && g.group.isSending(); t += GatewayLink::kTickMs) {
        g.f.run(GatewayLink::kTickMs);
        g.group.tick();
        // The largest queue length seen over the whole run stays at 3, so the group never put a
        // frame into the queue while the other requests were waiting.
        most = std::max(most, g.f.link->queuedCount());
    }
    QCOMPARE(g.sentHex().mid(0, 3), (QStringList{"0346050000FE", "0346050000FE", "0346050000FE"}));
    QCOMPARE(g.sentHex().size(), 6);
    QVERIFY2(most <= 3, "the group adds at most one frame to an empty ring");
}

// A gateway of 17 and a target code of 300 keep their rows in the list. They are left out of
// progressMaximum and never sent, so only 3/6 reaches the line.
void TestExpandGroup::impossibleTargetsAreNotSent()
{
    ExpandMember farGateway = ExpandMember::fromTarget(3, 5);
    farGateway.gd = 17;
    ExpandMember farTarget = ExpandMember::fromTarget(3, 5);
    farTarget.sd = 300;
    Group g({farGateway, farTarget, ExpandMember::fromTarget(3, 6)});
    QCOMPARE(g.group.rowCount(), 3);
    g.checkAll();
    g.group.command(ExtendGroup::Command::Max);
    QCOMPARE(g.group.progressMaximum(), 1);
    g.runSend();
    QCOMPARE(g.sentHex(), QStringList{"034606000005"});
}

LUMARO_TEST_GUILESS_MAIN(TestExpandGroup)
#include "tst_expandgroup.moc"
