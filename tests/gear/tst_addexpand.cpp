// The add dialog of an extended group (what it offers, its refusals, the member lines it writes)
// and the name dialog of a group (NAME and the sixteen scene captions).
#include "addexpand.h"
#include "caddexpand.h"
#include "cmyrename.h"
#include "devicefixture.h"
#include "expandmemberfile.h"
#include "extendgroup.h"
#include "myrename.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace lumaro;

namespace {

// Gateway 3 with groups 2 and 5 and gear 17 and 20; gateway 4 with gear 1; extended group E0.
const char *const kDb = "[M3]\nNAME=Hall\n[M3G2]\nNAME=Lights\n[M3G5]\nNAME=Spots\n"
                        "[M3A17]\nNAME=Lamp\n[M3A20]\nNAME=Desk\n[M4]\nNAME=Roof\n[M4A1]\nNAME=Sign\n"
                        "[E0]\nNAME=Floor\nNAMES0=Scene0\nNAMES1=Evening\n";

// Holds one project fixture with the view logic of extended group E0 and the add dialog's logic on
// it; openWith builds both again, so a reference it returns belongs to that opening.
struct Bench {
    // The project file is kDb and the installation text is empty.
    Bench() : f(kDb, "") {}

    // Group E0 shown with these members, in its view's logic, and the add dialog's logic on it.
    AddExpand &open(const QStringList &memberIds = {})
    {
        // Member IDs are turned into members by memberOf, the same rule the add dialog uses, so a
        // listed ID and one added through the dialog match.
        QList<ExpandMember> members;
        for (const QString &id : memberIds)
            members.append(memberOf(id));
        return openWith(members);
    }
    AddExpand &openWith(const QList<ExpandMember> &members)
    {
        // With no members nothing is written here, and the group opens on whatever member file the
        // store already has.
        if (!members.isEmpty())
            ExpandMemberFile::write(memberFile(), members);
        // The group is made and opened first, because AddExpand is given the group and reads its
        // members to decide what to offer.
        group = std::make_unique<ExtendGroup>(*f.context);
        group->open(QStringLiteral("E0"), QStringLiteral("Floor#E0"));
        add = std::make_unique<AddExpand>(*f.store, f.prompter, *group);
        return *add;
    }
    // M3A17, M3G2, M3 as the member the add dialog makes of them.
    static ExpandMember memberOf(const QString &id)
    {
        static const QRegularExpression pattern(QStringLiteral("^M(\\d+)(?:([AG])(\\d+))?$"));
        const QRegularExpressionMatch m = pattern.match(id);
        const int n = m.captured(3).toInt();
        // Gear An keeps code n, group Gn becomes 64 + n, and a bare gateway becomes 80; for
        // example M3G2 gives gateway 3 and code 66, and M3 gives gateway 3 and code 80, as the
        // member lines in addingWritesTheMemberLines show.
        const int code = m.captured(2) == u'A' ? n : m.captured(2) == u'G' ? 64 + n : 80;
        return ExpandMember::fromTarget(m.captured(1).toInt(), code);
    }
    // Each offered node as its ID, a space and its label, in the order of nodes(), so it can be
    // compared with kAllNodes.
    QStringList offered() const
    {
        QStringList out;
        for (const AddExpand::Node &n : add->nodes())
            out << n.id + u' ' + n.label;
        return out;
    }
    // Member IDs in the group's row order, which is the order they were added.
    QStringList memberIds() const
    {
        QStringList out;
        for (const ExtendGroup::Row &r : group->rows())
            out << r.member.id;
        return out;
    }
    // The member file of E0, named E0.epc, in the store's Expand folder.
    QString memberFile() const { return QDir(f.store->expandFolder()).filePath(QStringLiteral("E0.epc")); }
    QByteArray memberFileText() const
    {
        QFile file(memberFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // The project folder, store, prompter, log and context the dialogs are given.
    DeviceFixture f;
    std::unique_ptr<ExtendGroup> group;
    std::unique_ptr<AddExpand> add;
};

// The whole tree with no members: each gateway comes first, then its groups, then its gear, and
// each label is the name followed by "#" and the short ID.
const QStringList kAllNodes{"M3 Hall#M3", "M3G2 Lights#G2", "M3G5 Spots#G5", "M3A17 Lamp#A17", "M3A20 Desk#A20",
                            "M4 Roof#M4", "M4A1 Sign#A1"};

}  // namespace

class TestAddExpand : public QObject
{
    Q_OBJECT
private slots:
    void membersAreNotOfferedAgain_data();
    void membersAreNotOfferedAgain();
    void refusals_data();
    void refusals();
    void addingWritesTheMemberLines();
    void failedRewriteKeepsTheNodeOffered();
    void dialogAddsTheSelectedNode();
    void renameStoresNameAndScenes();
    void renameRefusesBadNames_data();
    void renameRefusesBadNames();
    void dialogsFitTheirTexts_data();
    void dialogsFitTheirTexts();
};

// Rows give the members already in the group and the nodes still offered after the tree is filled.
void TestAddExpand::membersAreNotOfferedAgain_data()
{
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("no members") << QStringList{} << kAllNodes;
    QTest::newRow("gear M3A17") << QStringList{"M3A17"}
                                << QStringList{"M3 Hall#M3", "M3G2 Lights#G2", "M3G5 Spots#G5", "M3A20 Desk#A20",
                                               "M4 Roof#M4", "M4A1 Sign#A1"};
    QTest::newRow("group M3G2") << QStringList{"M3G2"}
                                << QStringList{"M3 Hall#M3", "M3G5 Spots#G5", "M3A17 Lamp#A17", "M3A20 Desk#A20",
                                               "M4 Roof#M4", "M4A1 Sign#A1"};
    // A gateway member takes the gateway node out along with its groups and gear, and only gateway
    // 4 is left.
    QTest::newRow("gateway M3 hides its groups and gear") << QStringList{"M3"} << QStringList{"M4 Roof#M4", "M4A1 Sign#A1"};
    QTest::newRow("gear M4A1 and gateway M3") << QStringList{"M4A1", "M3"} << QStringList{"M4 Roof#M4"};
}

// The tree starts empty and is filled by ticking; two ticks still give one filled signal, so
// filling happens once. The title comes from the name the group was opened with.
void TestAddExpand::membersAreNotOfferedAgain()
{
    QFETCH(QStringList, members);
    QFETCH(QStringList, offered);
    Bench b;
    AddExpand &add = b.open(members);
    QCOMPARE(add.title(), QStringLiteral("Add - Floor#E0"));
    QVERIFY(!add.isFilled());
    QVERIFY(add.nodes().isEmpty());
    QSignalSpy filled(&add, &AddExpand::filled);
    add.tick();
    add.tick();
    QCOMPARE(filled.size(), 1);
    QCOMPARE(b.offered(), offered);
}

// Each row gives the members present, the ID selected, the result expected and the one message
// shown.
void TestAddExpand::refusals_data()
{
    QTest::addColumn<int>("memberCount");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    const QString noDevice = QStringLiteral("Failure,No select device.");
    QTest::newRow("nothing selected") << 0 << "" << int(AddExpand::Result::NoSelection) << noDevice;
    // An ID that is not in the tree is refused like an empty selection, with the same message.
    QTest::newRow("an ID the tree does not offer") << 0 << "M9A1" << int(AddExpand::Result::NoSelection) << noDevice;
    QTest::newRow("already a member") << 1 << "M3A17" << int(AddExpand::Result::AlreadyMember)
                                      << "The ID has been added!";
    // 256 is the limit: the dialog refuses a member for a gateway that is still offered.
    QTest::newRow("256 members") << 256 << "M4" << int(AddExpand::Result::Full) << "Failure,Allowed only 256 devices.";
}

void TestAddExpand::refusals()
{
    QFETCH(int, memberCount);
    QFETCH(QString, selected);
    QFETCH(int, result);
    QFETCH(QString, message);
    Bench b;
    // M3A17 first, then gear of gateways 5.. that the project does not hold.
    QList<ExpandMember> members;
    // After M3A17 come gateways 5 and up, 64 gear each: i = 1 gives gateway 5 code 1, i = 64 gives
    // gateway 6 code 0, i = 255 gives gateway 8 code 63. All 256 are distinct, and none of them
    // hides a node the tree offers.
    for (int i = 0; i < memberCount; ++i)
        members.append(i == 0 ? Bench::memberOf(QStringLiteral("M3A17")) : ExpandMember::fromTarget(5 + i / 64, i % 64));
    AddExpand &add = b.openWith(members);
    add.tick();
    // The file as it stands, so that a refusal can be shown to leave its bytes alone.
    const QByteArray file = b.memberFileText();
    QSignalSpy rows(b.group.get(), &ExtendGroup::rowsChanged);
    const qsizetype offered = add.nodes().size();
    // A refusal shows exactly one message and changes nothing: not the rows, not the nodes
    // offered, no rowsChanged and not the file.
    QCOMPARE(int(add.add(selected)), result);
    QCOMPARE(b.f.prompter.texts(), QStringList{message});
    QCOMPARE(b.group->rowCount(), memberCount);
    QCOMPARE(add.nodes().size(), offered);
    QCOMPARE(rows.size(), 0);
    QCOMPARE(b.memberFileText(), file);
}

// Each add rewrites the whole member file at once: an "EXPAND:" line, one line per member in
// order, and "NULL" at the end, with CRLF line ends.
void TestAddExpand::addingWritesTheMemberLines()
{
    Bench b;
    AddExpand &add = b.open();
    add.tick();
    QSignalSpy removed(&add, &AddExpand::nodeRemoved);
    QSignalSpy rows(b.group.get(), &ExtendGroup::rowsChanged);

    QCOMPARE(add.add(QStringLiteral("M3A17")), AddExpand::Result::Added);
    QCOMPARE(b.memberFileText(), QByteArray("EXPAND:\r\nM3A17 M3 A17 ??? 0 3 17 255\r\nNULL\r\n"));
    QCOMPARE(add.add(QStringLiteral("M3G2")), AddExpand::Result::Added);
    QCOMPARE(b.offered(), (QStringList{"M3 Hall#M3", "M3G5 Spots#G5", "M3A20 Desk#A20", "M4 Roof#M4", "M4A1 Sign#A1"}));
    // The gateway's broadcast takes its remaining groups and gear out of the tree with it.
    QCOMPARE(add.add(QStringLiteral("M3")), AddExpand::Result::Added);
    QCOMPARE(b.offered(), (QStringList{"M4 Roof#M4", "M4A1 Sign#A1"}));
    QCOMPARE(b.memberFileText(), QByteArray("EXPAND:\r\nM3A17 M3 A17 ??? 0 3 17 255\r\nM3G2 M3 Group2 ??? 0 3 66 255"
                                            "\r\nM3 M3 All ??? 0 3 80 255\r\nNULL\r\n"));
    QVERIFY(b.f.prompter.texts().isEmpty());

    // One nodeRemoved per add, carrying the added ID, even when the gateway's add takes G5 and A20
    // out with it.
    QCOMPARE(removed.size(), 3);
    QCOMPARE(removed.last().first().toString(), QStringLiteral("M3"));
    // The view's list has them at once, with their names.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(b.memberIds(), (QStringList{"M3A17", "M3G2", "M3"}));
    QCOMPARE(b.group->rows().first().name, QStringLiteral("Hall#M3 \\ Lamp#A17"));
}

// A member file that cannot be written: the group stays as its file is, and the node stays
// offered, so that "Add" can be tried again.
void TestAddExpand::failedRewriteKeepsTheNodeOffered()
{
    // The member file and the Expand folder are deleted and a plain file is put at the folder's
    // path, so that rewriting E0.epc has to fail.
    Bench b;
    AddExpand &add = b.open();
    add.tick();
    QVERIFY(QFile::remove(b.memberFile()));
    QVERIFY(QDir().rmdir(b.f.store->expandFolder()));
    // A file where the Expand folder should be.
    QFile blocker(b.f.store->expandFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The failure goes to the log, naming the file, and not to the prompter; the group keeps no
    // row for the node.
    QCOMPARE(add.add(QStringLiteral("M4A1")), AddExpand::Result::NotWritten);
    QCOMPARE(b.group->rowCount(), 0);
    QVERIFY(b.offered().contains(QStringLiteral("M4A1 Sign#A1")));
    QVERIFY(b.f.prompter.texts().isEmpty());
    QCOMPARE(b.f.log.lines().size(), 1);
    QVERIFY2(b.f.log.lines().first().contains(QStringLiteral("E0.epc")), qPrintable(b.f.log.lines().first()));
}

// The real dialog on the same logic: it shows a loading line until its logic ticks, then the tree;
// each add moves the selection as the comments below say.
void TestAddExpand::dialogAddsTheSelectedNode()
{
    Bench b;
    b.open({"M4"});
    CAddExpand dialog(*b.f.context, *b.group);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add - Floor#E0"));
    QTreeWidget *tree = dialog.tree();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Loading,Please wait..."));
    // "Add" on the loading line adds nothing.
    tree->setCurrentItem(tree->topLevelItem(0));
    dialog.addSelected();
    QCOMPARE(b.f.prompter.texts(), QStringList{"Failure,No select device."});

    // M4 is a member, so gateway 4 and its gear are hidden and only Hall is left, with G2, G5, A17
    // and A20 as its children; child 2 is A17.
    dialog.logic().tick();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *hall = tree->topLevelItem(0);
    QCOMPARE(hall->text(0), QStringLiteral("Hall#M3"));
    QCOMPARE(hall->childCount(), 4);
    tree->setCurrentItem(hall->child(2));
    QPushButton *addButton = dialog.findChild<QPushButton *>(QStringLiteral("addButton"));
    addButton->click();
    QCOMPARE(b.memberIds(), (QStringList{"M4", "M3A17"}));
    // The next node of the level takes the selection; past the last one nothing is selected, so
    // that one more "Add" does not take the gateway.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Desk#A20"));
    // Desk is the last child, so after this add nothing is selected and the next click shows the
    // second "No select device." message.
    addButton->click();
    QVERIFY(tree->selectedItems().isEmpty());
    addButton->click();
    QCOMPARE(b.f.prompter.texts().size(), 2);
    QCOMPARE(b.memberIds(), (QStringList{"M4", "M3A17", "M3A20"}));
    // With A17 and A20 gone, child 0 is G2; afterwards only G5 is left, and it takes the
    // selection.
    tree->setCurrentItem(hall->child(0));
    addButton->click();
    QCOMPARE(hall->childCount(), 1);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Spots#G5"));
    // Adding the gateway takes its last group with it and empties the tree.
    tree->setCurrentItem(hall);
    dialog.addSelected();
    QCOMPARE(tree->topLevelItemCount(), 0);
    QCOMPARE(b.memberIds(), (QStringList{"M4", "M3A17", "M3A20", "M3G2", "M3"}));
}

// The logic of the name dialog: title, name and sixteen scene captions read from the db; accept
// stores all of them and reports the id together with the new name.
void TestAddExpand::renameStoresNameAndScenes()
{
    Bench b;
    MyRename rename(*b.f.store, b.f.prompter, QStringLiteral("E0"));
    QCOMPARE(rename.title(), QStringLiteral("Edit - E0"));
    QCOMPARE(rename.name(), QStringLiteral("Floor"));
    // A scene without a caption in the file shows the caption its button has.
    const QStringList stored = rename.sceneNames();
    QCOMPARE(stored.size(), 16);
    QCOMPARE(stored.mid(0, 3), (QStringList{"Scene0", "Evening", "Scene2"}));
    QCOMPARE(stored.last(), QStringLiteral("Scene15"));

    QSignalSpy renamed(&rename, &MyRename::renamed);
    QStringList scenes = stored;
    scenes[2] = QStringLiteral("Cleaning");
    scenes[15] = QStringLiteral("Night #2");
    // A caption may contain "#"; only the name is checked for it, as renameRefusesBadNames shows.
    QVERIFY(rename.accept(QStringLiteral("Stairs"), scenes));
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first(), (QVariantList{"E0", "Stairs"}));
    // A new store read from the same folder shows that NAME and NAMES0 to NAMES15 reached the file
    // and were not only cached.
    ProjectStore reread(b.f.dir.path());
    QCOMPARE(reread.read(ProjectFile::Db, QStringLiteral("E0"), QStringLiteral("NAME")), QStringLiteral("Stairs"));
    for (int n = 0; n < 16; ++n)
        QCOMPARE(reread.read(ProjectFile::Db, QStringLiteral("E0"), QStringLiteral("NAMES%1").arg(n)), scenes.at(n));
}

// emptyScene -1 leaves every scene filled; an empty scene gets the same message as an empty name.
void TestAddExpand::renameRefusesBadNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("emptyScene");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "" << -1 << "Please input the Name.";
    QTest::newRow("name with #") << "Floor#2" << -1 << "The Name has error symbol #";
    QTest::newRow("empty scene 0") << "Stairs" << 0 << "Please input the Name.";
    QTest::newRow("empty scene 9") << "Stairs" << 9 << "Please input the Name.";
}

// A refused dialog stays open and leaves the group as it was: no name and no scene before the
// empty one is stored.
void TestAddExpand::renameRefusesBadNames()
{
    QFETCH(QString, name);
    QFETCH(int, emptyScene);
    QFETCH(QString, message);
    Bench b;
    // The db file's bytes before the dialog, so that a refusal can be shown to write nothing at
    // all.
    const QByteArray before = [&] {
        QFile f(b.f.store->filePath(ProjectFile::Db));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    CMyRename dialog(*b.f.context, QStringLiteral("E0"));
    QSignalSpy renamed(&dialog, &CMyRename::renamed);
    dialog.show();
    dialog.nameField()->setText(name);
    // Every scene gets a new caption, so that a partial store of the scenes before the empty one
    // would show in the file.
    for (int n = 0; n < 16; ++n)
        dialog.sceneField(n)->setText(QStringLiteral("New%1").arg(n));
    if (emptyScene >= 0)
        dialog.sceneField(emptyScene)->clear();
    // The accept is refused: the dialog stays visible and no renamed signal is sent.
    dialog.accept();
    QCOMPARE(b.f.prompter.texts(), QStringList{message});
    QVERIFY(dialog.isVisible());
    QCOMPARE(renamed.size(), 0);
    QCOMPARE(b.f.dbText(QStringLiteral("E0"), QStringLiteral("NAME")), QStringLiteral("Floor"));
    QCOMPARE(b.f.dbText(QStringLiteral("E0"), QStringLiteral("NAMES0")), QStringLiteral("Scene0"));
    QFile f(b.f.store->filePath(ProjectFile::Db));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestAddExpand::dialogsFitTheirTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// Shows both dialogs in English and in Chinese and checks that no text is cut off. With
// LUMARO_SCREENSHOT_DIR set, it saves an image of each dialog. It ends by checking that every text
// shown was translated.
void TestAddExpand::dialogsFitTheirTexts()
{
    QFETCH(bool, chinese);
    std::optional<ChineseRun> run;
    // The Chinese run is made before the fixture and dialogs and lives until the end of the test,
    // so every text they show passes through it.
    if (chinese)
        run.emplace();
    Bench b;
    const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR");
    const QString suffix = chinese ? QStringLiteral("-zh_CN") : QString();

    b.open({"M3A20"});
    CAddExpand add(*b.f.context, *b.group);
    add.show();
    add.logic().tick();
    add.tree()->setCurrentItem(add.tree()->topLevelItem(0)->child(0));
    // Pending layout requests are carried out first, so cutOff measures the laid-out sizes and not
    // the sizes before layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList cut = widgetfit::cutOff(&add);
    if (!out.isEmpty())
        add.grab().save(QDir(out).filePath(QStringLiteral("add-expand%1.png").arg(suffix)));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // The first add takes the selected node; the second, with nothing selected, brings up the
    // refusal message, so that its text is checked for fit and translation too.
    add.addSelected();
    add.tree()->clearSelection();
    add.addSelected();
    QCOMPARE(b.f.prompter.texts(), QStringList{chinese ? run->text("CAddExpand", "Failure,No select device.")
                                                       : QStringLiteral("Failure,No select device.")});
    add.reject();

    CMyRename rename(*b.f.context, QStringLiteral("E0"));
    rename.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    cut = widgetfit::cutOff(&rename);
    if (!out.isEmpty())
        rename.grab().save(QDir(out).filePath(QStringLiteral("rename-expand%1.png").arg(suffix)));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // A name with "#" is refused, so its message is shown and checked for translation; reject then
    // closes the dialog.
    rename.nameField()->setText(QStringLiteral("A#B"));
    rename.accept();
    rename.reject();
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

// Runs the test class under the project's own test main.
LUMARO_TEST_MAIN(TestAddExpand)
#include "tst_addexpand.moc"
