// The group dialog: its two lists, moving gear into and out of the group on the simulated bus,
// the answers it may get, closing with the name check, and the tree's group node afterwards.
#include "addgroup.h"
#include "caddgroup.h"
#include "cmytreectrldevice.h"
#include "devicefixture.h"
#include "requesterid.h"
#include "simgear.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace lumaro;

namespace {

// Gateway 2 with group 4 (members 1 and 9) and gear 1, 3 and 9 in project and on the bus.
const char *const kDb = "[M2]\nNAME=Hall\n[M2G4]\nNAME=Lights\n"
                        "[M2A1]\nNAME=Door\nGROUP4=TRUE\n[M2A3]\nNAME=Desk\nGROUP4=FALSE\n[M2A9]\nNAME=Wall\nGROUP4=TRUE\n";
// The bus side of the same state: gear 1 and 9 report group 4 and gear 3 reports no groups, so the
// project and the bus agree before any move.
const char *const kInstallation = "[M2A1]\nGROUPS=4\n[M2A3]\n[M2A9]\nGROUPS=4\n";

// Renders each list entry as "id name", for example "M2A3 Desk", so that a dialog list compares as
// a string list in its own order.
QStringList ids(const QList<AddGroup::Gear> &gear)
{
    QStringList out;
    for (const AddGroup::Gear &g : gear)
        out << g.id + u' ' + g.name;
    return out;
}

// Builds the fixture from both texts and rebuilds the device data from its store, so the dialog
// reads group 4 as it stands; the dialog itself exists only after open().
struct Bench {
    Bench() : f(kDb, kInstallation) { f.data.rebuild(*f.store); }

    AddGroup &open()
    {
        group = std::make_unique<AddGroup>(*f.context, 2, 4);
        return *group;
    }
    // Runs the fixture for ms milliseconds and ticks the dialog alongside the link while one is
    // open; after group.reset() only the link runs.
    void run(int ms)
    {
        f.run(ms, [this] {
            if (group)
                group->tick();
        });
    }
    // Asks the simulated gateway 2, not the project, whether the gear at address is in group 4, so
    // a test can see that the bus followed the dialog.
    bool inBusGroup(int address) { return f.line->gateway(2)->gear(address)->inGroup(4); }

    // Declared before group, so the dialog is destroyed before the fixture it was built on.
    DeviceFixture f;
    std::unique_ptr<AddGroup> group;
};

}  // namespace

// Each slot is a Qt Test case; each _data slot supplies the rows of the case of the same name.
class TestAddGroup : public QObject
{
    Q_OBJECT
private slots:
    void lists();
    void moves_data();
    void moves();
    void answers_data();
    void answers();
    void noSelection();
    void refusedOrDroppedRequest();
    void closing_data();
    void closing();
    void treeEditsGroupNode();
    void dialogFitsItsTexts_data();
    void dialogFitsItsTexts();
};

// Opening on gateway 2, group 4 splits the gear into non-members and members in address order, and
// holds the background poll off until the dialog is gone.
void TestAddGroup::lists()
{
    Bench b;
    AddGroup &g = b.open();
    QCOMPARE(g.title(), QStringLiteral("Edit Group"));
    QCOMPARE(g.groupListTitle(), QStringLiteral("Group4"));
    QCOMPARE(g.name(), QStringLiteral("Lights"));
    QCOMPARE(ids(g.others()), QStringList{"M2A3 Desk"});
    QCOMPARE(ids(g.members()), (QStringList{"M2A1 Door", "M2A9 Wall"}));
    QVERIFY(g.areButtonsEnabled());
    // While the dialog exists the poll is off; destroying it through reset() turns the poll back
    // on.
    QVERIFY(!b.f.poll->isEnabled());
    b.group.reset();
    QVERIFY(b.f.poll->isEnabled());
}

// Each row moves one list entry: adding takes row 0 of the others list (Desk, address 3), removing
// takes row 1 of the members list (Wall, address 9); the row name shows the frame expected on the
// line.
void TestAddGroup::moves_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QStringList>("members");

    QTest::newRow("02 46 03 00 00 64: M2A3 into group 4")
        << true << 0 << 3 << QByteArray("024603000064") << "Add M2A3 to G4 ... OK.\r\n" << QStringList()
        << QStringList{"M2A1 Door", "M2A3 Desk", "M2A9 Wall"};
    // After the removal the others list is again in address order, Desk before Wall.
    QTest::newRow("02 46 09 00 00 74: M2A9 out of group 4")
        << false << 1 << 9 << QByteArray("024609000074") << "Remove M2A9 from G4 ... OK.\r\n"
        << QStringList{"M2A3 Desk", "M2A9 Wall"} << QStringList{"M2A1 Door"};
}

void TestAddGroup::moves()
{
    QFETCH(bool, adding);
    QFETCH(int, row);
    QFETCH(int, address);
    QFETCH(QByteArray, request);
    QFETCH(QString, log);
    QFETCH(QStringList, others);
    QFETCH(QStringList, members);

    Bench b;
    AddGroup &g = b.open();
    // One request goes out and the buttons lock until its answer arrives.
    adding ? g.add(row) : g.remove(row);
    QVERIFY(!g.areButtonsEnabled());
    // Another click while the answer is awaited sends nothing.
    g.add(0);
    // Runs the link until the request has been written, answered and logged.
    b.f.settle();
    // Exactly one frame on the line: the click made while waiting queued nothing.
    QCOMPARE(b.f.written(), QList<QByteArray>{DeviceFixture::frame(request.constData())});
    QCOMPARE(b.f.log.lines(), QStringList{log});
    QVERIFY(g.areButtonsEnabled());
    QCOMPARE(ids(g.others()), others);
    QCOMPARE(ids(g.members()), members);
    // The project key of the moved gear and the simulated bus both follow the answer.
    QCOMPARE(b.f.dbText(QStringLiteral("M2A%1").arg(address), QStringLiteral("GROUP4")),
             adding ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    QCOMPARE(b.inBusGroup(address), adding);
    // A successful move shows no message.
    QVERIFY(b.f.prompter.texts().isEmpty());
}

// Each row feeds the dialog one answer to its add request for Desk; of these rows only the 46
// answer from gateway 2 counts as a move, and an empty answer stands for a time-out.
void TestAddGroup::answers_data()
{
    QTest::addColumn<QByteArray>("answer");   // empty: time-out
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("46 answer: moved") << QByteArray("024603000064") << true << "OK.\r\n" << QStringList();
    // An answer of another function only re-enables the buttons: nothing is logged, shown or
    // moved.
    QTest::newRow("43 answer: buttons only") << QByteArray("0243020000") << false << QString() << QStringList();
    QTest::newRow("exception C6 04") << QByteArray("02C604") << false << "Response error, failure.\r\n"
                                     << QStringList{"Response error, failure"};
    // The right function from the wrong gateway is handled like an error answer.
    QTest::newRow("46 answer of gateway 5") << QByteArray("054603000064") << false << "Response error, failure.\r\n"
                                            << QStringList{"Response error, failure"};
    QTest::newRow("time-out") << QByteArray() << false << "Time-out, failure.\r\n"
                              << QStringList{"Response time-out,failure."};
}

void TestAddGroup::answers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, moved);
    QFETCH(QString, log);
    QFETCH(QStringList, texts);

    Bench b;
    AddGroup &g = b.open();
    // Starts the add of Desk, row 0 of the others list, so the dialog waits under AddTag.
    g.add(0);
    // The link hands over any answer with a good checksum; the dialog looks at address and function.
    if (answer.isEmpty())
        g.onTimeout(AddGroup::AddTag);
    else
        g.onAnswer(AddGroup::AddTag, Frame::parse(DeviceFixture::frame(answer.constData())));
    // Every outcome, success or failure, ends the wait and frees the buttons.
    QVERIFY(g.areButtonsEnabled());
    // The log's unfinished text and its finished lines are joined into one string, so each row
    // gives the whole text the answer left, for example "Time-out, failure.".
    QCOMPARE(b.f.log.pending() + b.f.log.lines().join(QString()), log);
    QCOMPARE(b.f.prompter.texts(), texts);
    // The member count grows from 2 to 3 only when Desk moved, and the project key agrees with it.
    QCOMPARE(g.members().size(), moved ? 3 : 2);
    QCOMPARE(b.f.dbText(QStringLiteral("M2A3"), QStringLiteral("GROUP4")), moved ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// Row -1 stands for no selection: both buttons prompt and nothing is written.
void TestAddGroup::noSelection()
{
    Bench b;
    AddGroup &g = b.open();
    g.add(-1);
    g.remove(-1);
    // A further second of ticks shows that no request was queued for later.
    b.run(1000);
    QCOMPARE(b.f.prompter.texts(), (QStringList{"Please select one slave.", "Please select one slave."}));
    QVERIFY(b.f.written().isEmpty());
}

void TestAddGroup::refusedOrDroppedRequest()
{
    Bench b;
    AddGroup &g = b.open();
    // With the port closed the link refuses the request at once.
    b.f.link->close();
    g.add(0);
    // Refused: nothing waits, the buttons stay usable.
    QCOMPARE(b.f.prompter.texts(), QStringList{"Failure,Please open the serial port first."});
    QVERIFY(g.areButtonsEnabled());

    b.f.link->open();
    g.add(0);
    // Ten milliseconds are enough here for the request to reach the line, as the next check shows.
    b.run(10);
    QCOMPARE(b.f.written().size(), 1);
    // The port closes before the answer: the request is dropped, and the dialog stops waiting.
    b.f.link->close();
    // The request dropped with the port ends in the time-out message within these two seconds.
    b.run(2000);
    QVERIFY(g.areButtonsEnabled());
    QCOMPARE(b.f.prompter.texts().last(), QStringLiteral("Response time-out,failure."));
    // Desk stays out of group 4 in the project.
    QCOMPARE(b.f.dbText(QStringLiteral("M2A3"), QStringLiteral("GROUP4")), QStringLiteral("FALSE"));
}

// With ok the dialog closes through accept(), which checks the name and may refuse to close; the
// other rows close through close(), which keeps the old name when the new one is not valid.
void TestAddGroup::closing_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("OK, Spots") << true << "Spots" << true << "Spots" << QStringList();
    // An empty name, or one with '#', keeps the dialog open with a message and leaves the stored
    // name as it was.
    QTest::newRow("OK, empty: stays open") << true << "" << false << "Lights" << QStringList{"Please input the Name."};
    QTest::newRow("OK, A#B: stays open") << true << "A#B" << false << "Lights" << QStringList{"The Name has error symbol #"};
    QTest::newRow("closed, Spots") << false << "Spots" << true << "Spots" << QStringList();
    // close() shows no message for a bad name and simply keeps Lights.
    QTest::newRow("closed, A#B: old name kept") << false << "A#B" << true << "Lights" << QStringList();
}

void TestAddGroup::closing()
{
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    QFETCH(QStringList, texts);

    Bench b;
    AddGroup &g = b.open();
    // Desk is moved in first, so the member bitmap checked at the end holds three members.
    g.add(0);
    b.f.settle();
    // The spy starts after the move, so it counts only the signal sent on closing.
    QSignalSpy changed(&g, &AddGroup::groupChanged);
    g.setName(name);
    if (ok)
        QCOMPARE(g.accept(), closed);
    else
        g.close();
    QCOMPARE(b.f.prompter.texts(), texts);
    QCOMPARE(b.f.dbText(QStringLiteral("M2G4"), QStringLiteral("NAME")), stored);
    // groupChanged comes once, and only when the dialog closes; the poll comes back at the same
    // moment.
    QCOMPARE(changed.size(), closed ? 1 : 0);
    QCOMPARE(b.f.poll->isEnabled(), closed);
    if (!closed)
        return;
    // The signal carries the gateway, the group and the stored name.
    QCOMPARE(changed.first(), (QList<QVariant>{2, 4, stored}));
    // The member bitmap follows the GROUP keys: 1, 3 and 9.
    const GroupRecord &record = b.f.data.group(2, 4);
    // All 64 short addresses are checked, so a stray set bit would also fail.
    for (int a = 0; a < 64; ++a)
        QCOMPARE(record.hasMember(a), a == 1 || a == 3 || a == 9);
}

void TestAddGroup::treeEditsGroupNode()
{
    Bench b;
    CMyTreeCtrlDevice tree(*b.f.context);
    // The tree is built from the project: group 4 starts with the two members Door and Wall.
    tree.build();
    QTreeWidgetItem *groupNode = tree.findItem(QStringLiteral("M2G4"));
    QVERIFY(groupNode);
    QCOMPARE(groupNode->childCount(), 2);
    tree.setCurrentItem(groupNode);
    QSignalSpy editGroup(&tree, &CMyTreeCtrlDevice::requestEditGroup);
    // The context menu for the current node; its first action is Edit.
    std::unique_ptr<QMenu> menu(tree.createContextMenu(nullptr));
    QAction *edit = menu->actions().value(0);
    QVERIFY(edit && edit->isEnabled());
    // Edit on a group node only asks for the group dialog, with gateway and group.
    edit->trigger();
    QCOMPARE(editGroup.size(), 1);
    QCOMPARE(editGroup.first(), (QList<QVariant>{2, 4}));

    // As the main window does when the dialog closes.
    CAddGroup dialog(*b.f.context, 2, 4);
    // The handler relabels the selected node, still the group node, and refills its members from
    // the project.
    connect(&dialog, &CAddGroup::groupChanged, &tree, [&](int g, int k, const QString &name) {
        tree.relabelSelected(name);
        tree.rebuildGroupMembers(g, k);
    });
    // Desk is moved in through the dialog's logic before the name is changed in the widgets.
    dialog.logic().add(0);
    b.f.settle();
    dialog.findChild<QLineEdit *>(QStringLiteral("groupName"))->setText(QStringLiteral("Spots"));
    // Clicking OK runs the name check and closes the dialog as accepted.
    dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A group node's label is the name, then "#G" and the group number.
    QCOMPARE(groupNode->text(0), QStringLiteral("Spots#G4"));
    QStringList members;
    for (int i = 0; i < groupNode->childCount(); ++i)
        members << groupNode->child(i)->text(0);
    // The members are listed in address order, Desk now between Door and Wall.
    QCOMPARE(members, (QStringList{"Door#A1", "Desk#A3", "Wall#A9"}));
    // The rebuilt group node is left expanded.
    QVERIFY(groupNode->isExpanded());

    // Edit on a gear node asks for the gear dialog; on a member node it is off.
    QSignalSpy editGear(&tree, &CMyTreeCtrlDevice::requestEditGear);
    tree.setCurrentItem(tree.findItem(QStringLiteral("M2A3")));
    menu.reset(tree.createContextMenu(nullptr));
    menu->actions().value(0)->trigger();
    QCOMPARE(editGear.size(), 1);
    // The gear request carries the gear's full key.
    QCOMPARE(editGear.first().first().toString(), QStringLiteral("M2A3"));
    tree.setCurrentItem(groupNode->child(0));
    menu.reset(tree.createContextMenu(nullptr));
    // A member node under a group gets a disabled Edit.
    QVERIFY(!menu->actions().value(0)->isEnabled());
}

void TestAddGroup::dialogFitsItsTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestAddGroup::dialogFitsItsTexts()
{
    QFETCH(bool, chinese);
    // With chinese set, a ChineseRun lives for the whole case and is checked with
    // QVERIFY_ALL_TRANSLATED at its end.
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    Bench b;
    CAddGroup dialog(*b.f.context, 2, 4);
    dialog.show();
    // Posted layout requests are delivered first, so the sizes are final before the widgets are
    // checked for cut-off text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // cutOff lists the widgets whose text does not fit; the case fails and prints that list.
    const QStringList cut = widgetfit::cutOff(&dialog);
    // A screenshot is saved only when the environment variable names a folder; the Chinese one
    // gets a -zh_CN suffix.
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        dialog.grab().save(QDir(out).filePath(QStringLiteral("edit-group%1.png").arg(chinese ? "-zh_CN" : "")));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // A double click moves the gear, as ">>" does.
    auto *others = dialog.findChild<QTreeWidget *>(QStringLiteral("others"));
    QVERIFY(others);
    // The signal is emitted directly, as the view would emit it for a double click on the first
    // and only non-member, Desk.
    emit others->itemDoubleClicked(others->topLevelItem(0), 0);
    b.f.settle();
    QCOMPARE(dialog.logic().members().size(), 3);
    // Desk has left the others list, which is now empty.
    QCOMPARE(others->topLevelItemCount(), 0);
    dialog.reject();
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestAddGroup)
#include "tst_addgroup.moc"
