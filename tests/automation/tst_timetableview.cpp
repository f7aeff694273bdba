// The table view and its frame, sequences in the project, renaming, and the entry editor's window.

#include "caddtime.h"
#include "cmytimechildfrm.h"
#include "cmytreectrldevice.h"
#include "cseqedit.h"
#include "ctsview.h"
#include "devicefixture.h"
#include "devicetree.h"
#include "seqedit.h"
#include "testfiles.h"
#include "timingcodes.h"
#include "timingtablefile.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace lumaro;

namespace {
const char *const kDb = "[M1]\nNAME=Hall\n[M1A3]\nNAME=Door\n[SEQ]\nT0NAME=Week\n[S0]\nNAME=SeqTab0\n[S1]\nNAME=SeqTab1\n"
                        "[S2]\nNAME=SeqTab2\n[S3]\nNAME=SeqTab3\n[S4]\nNAME=SeqTab4\n";

struct ViewFixture : DeviceFixture {
    // The fixture's data is rebuilt from the store before any test uses it.
    ViewFixture() : DeviceFixture(kDb, "") { data.rebuild(*store); }
    // Gives the path of a table's file in the store, by table id.
    QString path(const QString &id) const { return TimingTableFile::path(*store, id); }
};

// The entry targets M1 gear A3 on all days, since 127 sets bits 0..6. The time code is hour * 256
// + minute: 8:00 gives 2048 and 10:00 gives 2560, the numbers compared below.
TimingEntry entryAt(int hour, int minute, int command)
{
    TimingEntry e;
    e.timeText = TimingCodes::clockText(hour, minute);
    e.td = TimingCodes::clockTime(hour, minute);
    e.gd = 1;
    e.sd = 3;
    e.cd = command;
    TimingCodes::fillCodeTexts(e);
    e.weekText = QStringLiteral("0,1,2,3,4,5,6");
    e.wd = 127;
    return e;
}

// Gives the entries' time codes in table order.
QList<int> times(const TimeTable &table)
{
    QList<int> out;
    for (const TimingEntry &e : table.entries())
        out << e.td;
    return out;
}
}  // namespace

class TestTimeTableView : public QObject
{
    Q_OBJECT
private slots:
    void changesRewriteTheFile();
    void insertRereadsTheFile();
    void deleteAsksAndWritesPerRow();
    void writeFailureIsToldOnce();
    void frameEnablesEditAndInsert();
    void showsTheTableAndItsHeader();
    void sequencesInTheProject();
    void deletingTheTimingTable();
    void treeAddsSequences();
    void renaming_data();
    void renaming();
    void editorWindow_data();
    void editorWindow();
};

void TestTimeTableView::changesRewriteTheFile()
{
    ViewFixture f;
    // A fresh project has no file for T0, so the table starts empty.
    TimeTable table(*f.store, f.log, f.prompter);
    table.show(QStringLiteral("T0"));
    QCOMPARE(table.count(), 0);
    table.addEntry(entryAt(8, 0, 50));
    table.addEntry(entryAt(9, 0, 0));
    table.replaceEntry(1, entryAt(10, 0, 0));
    // Each add or replace rewrites the file once: three changes, three writes.
    QCOMPARE(table.writeCount(), 3);
    // The file holds a header, one line per entry and a closing NULL line; the replaced 9:00 line
    // is gone.
    QCOMPARE(readAll(f.path(QStringLiteral("T0"))),
             QByteArray("TIME SERIES:\r\n08:00 M1 A3 50% 2048 1 3 50 0,1,2,3,4,5,6 127  0 0 0 0 0"
                        "\r\n10:00 M1 A3 OFF 2560 1 3 0 0,1,2,3,4,5,6 127  0 0 0 0 0\r\nNULL\r\n"));
    TimeTable again(*f.store, f.log, f.prompter);
    again.show(QStringLiteral("T0"));
    QCOMPARE(times(again), (QList<int>{2048, 2560}));
    // Reading the file back builds the display name from the gateway and gear names in the
    // database.
    QCOMPARE(again.entries().first().name, QStringLiteral("Hall#M1 \\ Door#A3"));
}

void TestTimeTableView::insertRereadsTheFile()
{
    ViewFixture f;
    TimeTable table(*f.store, f.log, f.prompter);
    table.show(QStringLiteral("T0"));
    table.addEntry(entryAt(8, 0, 50));
    table.addEntry(entryAt(10, 0, 0));
    // Someone else changed the file since: the file is the authority for an insert.
    QVERIFY(TimingTableFile::write(*f.store, QStringLiteral("T0"), {entryAt(8, 0, 50), entryAt(11, 0, 0), entryAt(12, 0, 0)}));
    // The insert rereads the file first. The 11:00 and 12:00 written behind the table's back are
    // kept, and the table's own 10:00 is lost.
    table.insertEntry(1, entryAt(9, 0, 0));
    // 2304 is 9:00, inserted at row 1 of the file's three entries.
    QCOMPARE(times(table), (QList<int>{2048, 2304, 2816, 3072}));
    QCOMPARE(TimingTableFile::read(*f.store, QStringLiteral("T0")).size(), 4);
    QCOMPARE(table.totalText(), QStringLiteral("Total: 4"));
}

void TestTimeTableView::deleteAsksAndWritesPerRow()
{
    ViewFixture f;
    TimeTable table(*f.store, f.log, f.prompter);
    table.show(QStringLiteral("S1"));
    for (int h = 0; h < 5; ++h)
        table.addEntry(entryAt(h, 0, 0));
    const int before = table.writeCount();
    QStringList totals;
    connect(&table, &TimeTable::totalChanged, [&](const QString &t) { totals << t; });

    // An empty selection only prompts; nothing is deleted.
    table.deleteRows({});
    QCOMPARE(f.prompter.texts(), QStringList{"Please select one list message."});
    // The scripted No cancels the next deletion, and the row count stays at 5.
    f.prompter.script(Prompter::Answer::No);
    table.deleteRows({1});
    QCOMPARE(table.count(), 5);

    // One confirmation covers all three rows, but the file is written once per removed row. Rows
    // 0, 1 and 3 go, leaving 2:00 and 4:00 (512 and 1024).
    table.deleteRows({3, 0, 1});
    QCOMPARE(f.prompter.texts().mid(1), (QStringList{"Are you sure to delete?", "Are you sure to delete?"}));
    QCOMPARE(table.writeCount() - before, 3);
    QCOMPARE(times(table), (QList<int>{512, 1024}));
    // totalChanged fires once, for the deletion that went through, with the final count; the
    // cancelled deletion sends nothing.
    QCOMPARE(totals, QStringList{"Total: 2"});

    table.deleteRows({0, 1});
    // With every row deleted, the file keeps only its header and the NULL line.
    QCOMPARE(readAll(f.path(QStringLiteral("S1"))), QByteArray("TIME SERIES:\r\nNULL\r\n"));
}

void TestTimeTableView::writeFailureIsToldOnce()
{
    ViewFixture f;
    // A file where the Sequence folder belongs: no table file can be written below it.
    QVERIFY(writeAll(f.store->sequenceFolder(), "not a folder"));
    // A plain file at the sequence folder's path makes every table write fail.
    TimeTable table(*f.store, f.log, f.prompter);
    table.show(QStringLiteral("T0"));
    table.addEntry(entryAt(8, 0, 50));
    table.addEntry(entryAt(9, 0, 50));
    table.addEntry(entryAt(10, 0, 50));
    f.prompter.script(Prompter::Answer::Yes);
    table.deleteRows({0, 1});
    // The table still changes without a single successful write: three added minus two deleted
    // leaves one row.
    QCOMPARE(table.count(), 1);
    QCOMPARE(table.writeCount(), 0);
    // Every failed write is logged: three adds and two row deletions make five lines.
    QCOMPARE(f.log.lines().size(), 5);
    QVERIFY(f.log.lines().first().startsWith(QStringLiteral("Failed to write the table file ")));
    const QStringList shown = f.prompter.texts();
    // Of all these failures only the first is shown to the user, next to the delete confirmation.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.first().startsWith(QStringLiteral("The table file ")));
    QCOMPARE(shown.last(), QStringLiteral("Are you sure to delete?"));

    // Once writing works again, a later failure is told again.
    QVERIFY(QFile::remove(f.store->sequenceFolder()));
    // With the file gone, writes succeed again: the one remaining row plus the new one put two
    // entries in the file.
    table.addEntry(entryAt(11, 0, 50));
    QCOMPARE(table.writeCount(), 1);
    QCOMPARE(TimingTableFile::read(*f.store, QStringLiteral("T0")).size(), 2);
}

void TestTimeTableView::frameEnablesEditAndInsert()
{
    ViewFixture f;
    CMyTimeChildFrm frame(*f.context);
    frame.showTable(QStringLiteral("T0"));
    for (int h = 0; h < 3; ++h)
        frame.view()->logic().addEntry(entryAt(h, 0, 0));
    // Reads the add, edit, delete and insert actions, in that order.
    auto enabled = [&] {
        return QList<bool>{frame.addAction()->isEnabled(), frame.editAction()->isEnabled(),
                           frame.deleteAction()->isEnabled(), frame.insertAction()->isEnabled()};
    };
    // With no row selected, only add and delete are enabled; edit and insert need exactly one
    // selected row.
    QCOMPARE(enabled(), (QList<bool>{true, false, true, false}));
    frame.view()->selectRow(1);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
    frame.view()->selectionModel()->select(frame.view()->model()->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(frame.view()->selectedRowList(), (QList<int>{1, 2}));
    // Selecting a second row turns edit and insert off again.
    QCOMPARE(enabled(), (QList<bool>{true, false, true, false}));
    std::unique_ptr<QMenu> menu(frame.view()->createContextMenu(nullptr));
    QCOMPARE(menu->objectName(), QStringLiteral("TimeTab"));
    // The context menu follows the same rule at its second and fourth actions.
    QCOMPARE(menu->actions().at(1)->isEnabled(), false);
    QCOMPARE(menu->actions().at(3)->isEnabled(), false);

    // Deleting the two selected rows leaves one, and nothing selected.
    frame.view()->deleteSelected();
    QCOMPARE(frame.statusText(0), QStringLiteral("Total: 1"));
    QCOMPARE(enabled(), (QList<bool>{true, false, true, false}));
}

void TestTimeTableView::showsTheTableAndItsHeader()
{
    ViewFixture f;
    QVERIFY(TimingTableFile::write(*f.store, QStringLiteral("T0"), {entryAt(8, 0, 50)}));
    // The sequence folder is created so the old-form file can be written into it directly.
    QDir().mkpath(f.store->sequenceFolder());
    // A sequence of the older minutes-and-seconds form: converted on display, the file unchanged.
    const QByteArray old = "TIME SERIES:\r\n01:30 M1 A3 OFF 286 1 3 0 0,1,2,3,4,5,6 127  0 0 0 0 0\r\nNULL\r\n";
    // 286 is 1 * 256 + 30, the 01:30 in the line's text.
    QVERIFY(writeAll(f.path(QStringLiteral("S3")), old));
    CMyTimeChildFrm frame(*f.context);
    QAbstractItemModel *model = frame.view()->model();
    // The same model pointer serves both tables shown.
    frame.showTable(QStringLiteral("T0"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time(H:M)"));
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Hall#M1 \\ Door#A3"));
    QCOMPARE(frame.statusText(0), QStringLiteral("Total: 1"));
    QCOMPARE(frame.statusText(1), QStringLiteral("ActiveView T0"));
    frame.showTable(QStringLiteral("S3"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time(S)"));
    // The old 01:30 is shown as 90.0 seconds and its code column as 900; the next check shows the
    // file is left as written.
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("90.0S"));
    QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("900"));
    QCOMPARE(readAll(f.path(QStringLiteral("S3"))), old);
    // The codes are there but hidden.
    for (int c = 0; c < TimingEntry::ColumnCount; ++c)
        QCOMPARE(frame.view()->isColumnHidden(c), QList<int>({5, 6, 7, 8, 10, 12, 13, 14, 15, 16}).contains(c));
    QCOMPARE(frame.view()->columnWidth(0), 250);
}

void TestTimeTableView::sequencesInTheProject()
{
    ViewFixture f;
    // After deleting S2 from S0..S4, the next sequence is S2 again.
    DeviceTree tree(*f.context);
    // S2's table file is written so that its removal can be checked.
    QVERIFY(TimingTableFile::write(*f.store, QStringLiteral("S2"), {entryAt(8, 0, 50)}));
    DeviceNode node;
    node.kind = DeviceNode::Kind::TimingTable;
    node.label = QStringLiteral("SeqTab2#S2");
    // Deleting the node removes both S2's section and its table file.
    QCOMPARE(tree.deleteNode(node, false), DeviceTree::DeleteOutcome::RemoveNode);
    QVERIFY(!f.hasSection(QStringLiteral("S2")));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("S2"))));
    // createSequence takes the lowest free number, 2, and gives it the name SeqTab2.
    QCOMPARE(f.store->createSequence(f.prompter), std::optional<int>(2));
    QCOMPARE(f.dbText(QStringLiteral("S2"), QStringLiteral("NAME")), QStringLiteral("SeqTab2"));

    // With all 68 taken nothing is created.
    for (int i = 5; i < 68; ++i)
        QCOMPARE(f.store->createSequence(f.prompter), std::optional<int>(i));
    const QByteArray full = readAll(f.store->filePath(ProjectFile::Db));
    // At the limit nothing is created and the user is told. The database file stays byte for byte
    // unchanged.
    QCOMPARE(f.store->createSequence(f.prompter), std::nullopt);
    // The prompter still holds the confirmation shown by the earlier delete.
    QCOMPARE(f.prompter.texts(), (QStringList{"Are you sure to delete?", "Failure,Allowed only 68 sequence tables."}));
    QCOMPARE(readAll(f.store->filePath(ProjectFile::Db)), full);
}

void TestTimeTableView::deletingTheTimingTable()
{
    ViewFixture f;
    QVERIFY(TimingTableFile::write(*f.store, QStringLiteral("T0"), {entryAt(8, 0, 50)}));
    DeviceTree tree(*f.context);
    DeviceNode node;
    node.kind = DeviceNode::Kind::TimingTable;
    node.label = QStringLiteral("Week#T0");
    // Deleting the timing table removes only its file. Its name under SEQ stays, the rename model
    // still reads it, and showing T0 gives an empty table.
    QCOMPARE(tree.deleteNode(node, false), DeviceTree::DeleteOutcome::RemoveNode);
    QVERIFY(!QFile::exists(f.path(QStringLiteral("T0"))));
    QCOMPARE(f.dbText(QStringLiteral("SEQ"), QStringLiteral("T0NAME")), QStringLiteral("Week"));
    QCOMPARE(SeqEdit(*f.store, f.prompter, QStringLiteral("T0")).currentName(), QStringLiteral("Week"));
    TimeTable table(*f.store, f.log, f.prompter);
    table.show(QStringLiteral("T0"));
    QCOMPARE(table.count(), 0);
}

void TestTimeTableView::treeAddsSequences()
{
    ViewFixture f;
    CMyTreeCtrlDevice tree(*f.context);
    tree.build();
    // The third top-level item is the folder holding the PC time control, the timing table and the
    // sequences.
    QTreeWidgetItem *folder = tree.topLevelItem(2);
    // The PC time control comes first, then the timing table and the sequences.
    QCOMPARE(folder->child(0)->text(0), QStringLiteral("PC Time Control"));
    QCOMPARE(folder->child(1)->text(0), QStringLiteral("Week#T0"));
    tree.setCurrentItem(folder);
    std::unique_ptr<QMenu> menu(tree.createContextMenu(nullptr));
    QCOMPARE(menu->objectName(), QStringLiteral("SEQ"));
    QList<bool> enabled;
    for (QAction *a : menu->actions())
        enabled << a->isEnabled();
    // Edit, Delete, Add Sequence, Send To on the folder.
    QCOMPARE(enabled, (QList<bool>{false, false, true, true}));
    // Triggering the third action, Add Sequence, appends S5 as the eighth child, after PC Time
    // Control, Week#T0 and S0..S4.
    menu->actions().at(2)->trigger();
    QCOMPARE(folder = tree.topLevelItem(2), tree.topLevelItem(2));
    QCOMPARE(folder->childCount(), 8);
    QCOMPARE(folder->child(7)->text(0), QStringLiteral("SeqTab5#S5"));

    tree.setCurrentItem(folder->child(1));
    menu.reset(tree.createContextMenu(nullptr));
    enabled.clear();
    for (QAction *a : menu->actions())
        enabled << a->isEnabled();
    // On the timing-table item, edit and send to are enabled, but delete and add sequence are not.
    QCOMPARE(enabled, (QList<bool>{true, false, false, true}));
}

void TestTimeTableView::renaming_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // Sequence names are stored under their own section's NAME, and the timing table's under SEQ's
    // T0NAME. An empty name is accepted.
    QTest::newRow("sequence") << "S1" << "Evening" << true << "S1" << "NAME";
    QTest::newRow("empty name") << "S1" << "" << true << "S1" << "NAME";
    QTest::newRow("timing table") << "T0" << "Weekdays" << true << "SEQ" << "T0NAME";
    // A '#' anywhere in the name is refused.
    QTest::newRow("# first") << "S1" << "#Evening" << false << "S1" << "NAME";
    QTest::newRow("# inside") << "S1" << "Eve#ning" << false << "S1" << "NAME";
    QTest::newRow("# last") << "T0" << "Week#" << false << "SEQ" << "T0NAME";
}

void TestTimeTableView::renaming()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(QString, section);
    QFETCH(QString, key);
    ViewFixture f;
    const QString before = f.dbText(section, key);
    CSeqEdit dialog(*f.context, id);
    // The title carries the table id, and the field starts with the stored name.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit - ") + id);
    QCOMPARE(dialog.nameField()->text(), before);
    QStringList renamed;
    connect(&dialog, &CSeqEdit::renamed, [&](const QString &n) { renamed << n; });
    dialog.nameField()->setText(name);
    // accept validates the name. A refused name leaves the database unchanged, emits no renamed,
    // shows one message and ends the dialog rejected.
    dialog.accept();
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(f.dbText(section, key), accepted ? name : before);
    QCOMPARE(renamed, accepted ? QStringList{name} : QStringList{});
    QCOMPARE(f.prompter.texts(), accepted ? QStringList{} : QStringList{"The Name has error symbol #"});
}

void TestTimeTableView::editorWindow_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestTimeTableView::editorWindow()
{
    QFETCH(bool, chinese);
    // The ChineseRun is created only for the Chinese row and is held to the end of the test.
    std::unique_ptr<ChineseRun> run(chinese ? new ChineseRun : nullptr);
    ViewFixture f;
    const QString shots = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR");
    const QString language = chinese ? QStringLiteral("-zh_CN") : QStringLiteral("-en");
    QStringList cut;
    // Shows the widget, lays it out, collects any cut-off texts and saves a screenshot when a
    // folder is set. All the cut texts are checked together at the end.
    const auto look = [&](QWidget *w, const QString &name) {
        w->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        cut += widgetfit::cutOff(w);
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(name + language + QStringLiteral(".png")));
    };

    CMyTimeChildFrm frame(*f.context);
    // The frame's size is fixed so its fit check and screenshot always use the same size.
    frame.resize(1000, 400);
    frame.showTable(QStringLiteral("T0"));

    // Add mode: the editor stays open and hands over each entry.
    CAddTime editor(*f.context, QStringLiteral("T0"), AddTime::Mode::Add, {}, &frame);
    // In Add mode each accepted entry goes out through entryAccepted, here into the table's
    // addEntry, and the editor stays open for the next one.
    connect(&editor, &CAddTime::entryAccepted, &frame.view()->logic(), &TimeTable::addEntry);
    QCOMPARE(editor.tree()->topLevelItemCount(), 1);
    // The gateway appears under the tree's top item only later, so the test waits for it.
    QTRY_COMPARE(editor.tree()->topLevelItem(0)->childCount(), 1);
    QTreeWidgetItem *hall = editor.tree()->topLevelItem(0)->child(0);
    // Selecting the gear sets the target list to A3 and disables it.
    editor.tree()->setCurrentItem(hall->child(17));  // Door#A3
    auto *target = editor.findChild<QComboBox *>(QStringLiteral("targetList"));
    QCOMPARE(target->currentText(), QStringLiteral("A3"));
    QVERIFY(!target->isEnabled());
    auto *command = editor.findChild<QComboBox *>(QStringLiteral("commandList"));
    // Command 125 makes the value button visible; activated is emitted explicitly because
    // setCurrentIndex does not emit it.
    command->setCurrentIndex(125);
    emit command->activated(125);
    QVERIFY(editor.findChild<QPushButton *>(QStringLiteral("valueButton"))->isVisibleTo(&editor));
    // takeTc sets the values directly, and they end up as the first entry's valueText.
    editor.logic().takeTc(370, 254);
    // Emitting activated with 8 picks the hour without touching the list's current index.
    editor.findChild<QComboBox *>(QStringLiteral("hourList"))->activated(8);
    editor.findChild<QPushButton *>(QStringLiteral("acceptButton"))->click();
    // The second accept sends another entry with command 60, so the table ends with two entries.
    editor.logic().setCommand(60);
    editor.findChild<QPushButton *>(QStringLiteral("acceptButton"))->click();
    QCOMPARE(frame.view()->logic().count(), 2);
    QCOMPARE(frame.view()->logic().entries().first().valueText, QStringLiteral("Tc:370,Arc:254"));
    look(&editor, QStringLiteral("timing-entry"));
    look(&frame, QStringLiteral("timing-table"));

    // A sequence editor shows the seconds field in place of the hour list.
    CAddTime sequence(*f.context, QStringLiteral("S0"), AddTime::Mode::Insert, {}, &frame);
    QVERIFY(sequence.findChild<QLineEdit *>(QStringLiteral("secondsField"))->isVisibleTo(&sequence));
    QVERIFY(!sequence.findChild<QComboBox *>(QStringLiteral("hourList"))->isVisibleTo(&sequence));
    look(&sequence, QStringLiteral("timing-entry-sequence"));

    CSeqEdit rename(*f.context, QStringLiteral("S0"));
    look(&rename, QStringLiteral("sequence-rename"));
    // Cut-off texts from all four windows are reported together.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestTimeTableView)
#include "tst_timetableview.moc"
