// Moving a project between PCs: the import and the export over real folders, with file
// operations that fail where a test needs them to (an unreadable source, a full disk, a rename
// refused half-way), the recovery of an import cut short, and the window in both languages.
#include "cimport.h"
#include "importstaging.h"
#include "projecttransfer.h"
#include "recordinglog.h"
#include "scriptedprompter.h"
#include "testfiles.h"
#include "transferfilesystem.h"
#include "translationcheck.h"
#include "travelfile.h"
#include "widgetfit.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace lumaro;

namespace {

using Tree = QMap<QString, QByteArray>;

// Collects every file under folder, hidden ones included, keyed by its path relative to folder
// with '/' separators. Two trees then compare file for file and byte for byte. Empty folders do
// not show.
Tree snapshot(const QString &folder)
{
    Tree tree;
    const QDir root(folder);
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        tree.insert(root.relativeFilePath(path), readAll(path));
    }
    return tree;
}

// Creates the parent folders each path needs. A failed write is recorded as a test failure, but
// QVERIFY returns only from this helper.
void write(const QString &folder, const Tree &tree)
{
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(writeAll(path, it.value()));
    }
}

// The file system with one operation failing: the copy of a source of that name (unreadable,
// or a disk that fills up after half the file), or the rename onto a target of that name.
class FailingFileSystem final : public TransferFileSystem
{
public:
    // Which operation fails; None passes every call to the base TransferFileSystem.
    enum class Fault { None, UnreadableSource, DiskFull, RenameRefused };
    Fault fault = Fault::None;
    // The bare file name the fault applies to: the source's name for copy, the target's for
    // replace.
    QString name;

    bool copy(const QString &from, const QString &to, QString *error) override
    {
        if (QFileInfo(from).fileName() == name && fault == Fault::UnreadableSource) {
            *error = QStringLiteral("Permission denied");
            return false;
        }
        // Half the bytes reach the target before the failure, so a test can check that a
        // half-written file never ends up in the project.
        if (QFileInfo(from).fileName() == name && fault == Fault::DiskFull) {
            // A copy that writes in place would leave half a file.
            const QByteArray bytes = readAll(from);
            writeAll(to, bytes.left(bytes.size() / 2));
            *error = QStringLiteral("No space left on device");
            return false;
        }
        return TransferFileSystem::copy(from, to, error);
    }
    bool replace(const QString &from, const QString &to, QString *error) override
    {
        if (QFileInfo(to).fileName() == name && fault == Fault::RenameRefused) {
            *error = QStringLiteral("Permission denied");
            return false;
        }
        return TransferFileSystem::replace(from, to, error);
    }
};

// The working folder every test starts from. exportTwiceIntoOneFolder expects only db.ctt and the
// Sequence and Expand files in the exchange folder, so DeviceType.ini and the log file stand for
// files outside the exported set.
const Tree kOldProject{
    {QStringLiteral("db.ctt"), "[B0]\r\nCOM=0\r\n[M1]\r\nNAME=Old hall\r\n"},
    {QStringLiteral("DeviceType.ini"), "[DEV-00]\r\nMODEL=Fluorescent\r\n"},
    {QStringLiteral("Sequence/T0.tct"), "old timing"},
    {QStringLiteral("Sequence/S3.tct"), "old sequence 3"},
    {QStringLiteral("Expand/E5.epc"), "old group 5"},
    {QStringLiteral("2024-05-17-log.txt"), "a log line\r\n"},
};

// A complete exchange folder with flat names that an import places under Sequence and Expand. It
// has neither S3 nor E5 of the old project, so an import must remove those.
const Tree kFullExchange{
    {QStringLiteral("db.ctt"), "[B0]\r\nCOM=0\r\n[M1]\r\nNAME=New hall\r\n"},
    {QStringLiteral("T0.tct"), "new timing"},
    {QStringLiteral("S0.tct"), "new sequence 0"},
    {QStringLiteral("S67.tct"), "new sequence 67"},
    {QStringLiteral("E0.epc"), "new group 0"},
    {QStringLiteral("E255.epc"), "new group 255"},
};

// The working folder after importing `exchange` into the old project.
Tree importedInto(const Tree &project, const Tree &exchange)
{
    // Starts from the project and, for every travelling file, removes its working path, then puts
    // the exchange's file back if there is one. With kOldProject and a folder holding only db.ctt,
    // Sequence/T0.tct, Sequence/S3.tct and Expand/E5.epc all go, while files outside
    // TravelFile::all stay.
    Tree tree = project;
    for (const TravelFile &f : TravelFile::all()) {
        tree.remove(f.workingPath);
        if (exchange.contains(f.exchangeName))
            tree.insert(f.workingPath, exchange.value(f.exchangeName));
    }
    return tree;
}

// The exact text the prompter and the log expect after an import, compared character for
// character.
QString importOk() { return QStringLiteral("Import project data OK,after reboot software take effect."); }

}  // namespace

// A QtTest object. init gives every test function, and every data row of one, a fresh temporary
// folder holding kOldProject.
class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void import_data();
    void import();
    void refusedFolders_data();
    void refusedFolders();
    void failedImportLeavesTheOldProject_data();
    void failedImportLeavesTheOldProject();
    void refusedRenameIsFinishedAtTheNextStart();
    void recovery_data();
    void recovery();
    void exportTwiceIntoOneFolder();
    void failedExport_data();
    void failedExport();
    void window_data();
    void window();

private:
    // project and exchange sit side by side inside the temporary folder.
    QString working() const { return QDir(m_dir->path()).filePath(QStringLiteral("project")); }
    QString exchange() const { return QDir(m_dir->path()).filePath(QStringLiteral("exchange")); }
    // files is passed to ProjectTransfer as given; tests pass a FailingFileSystem to make one
    // operation fail.
    ProjectTransfer::Result run(ProjectTransfer::Mode mode, const QString &folder, TransferFileSystem *files = nullptr);

    // Optional so that init can replace the folder for each row; emplace destroys the old
    // QTemporaryDir, which removes its folder.
    std::optional<QTemporaryDir> m_dir;
    ScriptedPrompter m_prompter;
    RecordingLog m_log;
};

void TestImport::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // Prompts and log lines are compared whole, so each row starts with none recorded.
    m_prompter = ScriptedPrompter();
    m_log = RecordingLog();
    write(working(), kOldProject);
}

ProjectTransfer::Result TestImport::run(ProjectTransfer::Mode mode, const QString &folder, TransferFileSystem *files)
{
    ProjectTransfer transfer(mode, working(), m_prompter, m_log, files);
    return transfer.run(folder);
}

void TestImport::import_data()
{
    QTest::addColumn<Tree>("exchanged");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("shown");

    // Every travelling file the folder lacks is gone afterwards: the working folder holds the
    // imported project and nothing of the old one.
    QTest::newRow("only db.ctt: no timing or group files stay")
        << Tree{{QStringLiteral("db.ctt"), kFullExchange.value(QStringLiteral("db.ctt"))}}
        << int(ProjectTransfer::Result::Imported) << QStringList{importOk()};
    // Every old timing and group file is replaced, and S3 and E5, which the exchange lacks,
    // disappear.
    QTest::newRow("T0, S0, S67, E0, E255 into Sequence and Expand")
        << kFullExchange << int(ProjectTransfer::Result::Imported) << QStringList{importOk()};
    // Without db.ctt the import fails, the project stays as it was and nothing reaches the log.
    QTest::newRow("no db.ctt: nothing changes")
        << Tree{{QStringLiteral("T0.tct"), "new timing"}}
        << int(ProjectTransfer::Result::Failed) << QStringList{QStringLiteral("Import file failure !")};
}

void TestImport::import()
{
    QFETCH(Tree, exchanged);
    QFETCH(int, result);
    QFETCH(QStringList, shown);
    write(exchange(), exchanged);
    // Set by the hook that ProjectTransfer calls just before it replaces project files; it must
    // run only when the import succeeds.
    bool replacing = false;
    ProjectTransfer transfer(ProjectTransfer::Mode::Import, working(), m_prompter, m_log);
    Tree atReplace;
    transfer.setBeforeReplace([&replacing, &atReplace, this] {
        replacing = true;
        atReplace = snapshot(working());
    });
    QCOMPARE(int(transfer.run(exchange())), result);
    QCOMPARE(m_prompter.texts(), shown);

    const bool imported = result == int(ProjectTransfer::Result::Imported);
    QCOMPARE(replacing, imported);
    if (imported) {
        // Until every file was staged and the commit written, nothing of the project changed.
        for (auto it = atReplace.begin(); it != atReplace.end();)
            it = it.key().startsWith(QLatin1String("import-staging/")) ? atReplace.erase(it) : std::next(it);
        // Files under import-staging/ were dropped above because staging lives inside the working
        // folder; what remains must equal the old project.
        QCOMPARE(atReplace, kOldProject);
    }
    QCOMPARE(snapshot(working()), imported ? importedInto(kOldProject, exchanged) : kOldProject);
    // An import logs one line ending in CR LF, and a failed one logs nothing.
    QCOMPARE(m_log.lines(), imported ? QStringList{importOk() + QStringLiteral("\r\n")} : QStringList{});
    // An import only reads the exchange folder and never changes it.
    QCOMPARE(snapshot(exchange()), exchanged);
}

void TestImport::refusedFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("isImport");
    QTest::newRow("import, empty field") << QString() << true;
    QTest::newRow("export, blanks") << QStringLiteral("   ") << false;
    // Importing the working folder into itself would remove its timing and group files.
    QTest::newRow("import, the working folder") << QStringLiteral("<working>") << true;
    QTest::newRow("export, the working folder") << QStringLiteral("<working>") << false;
}

void TestImport::refusedFolders()
{
    QFETCH(QString, folder);
    QFETCH(bool, isImport);
    // working()/. names the working folder with a different spelling, so the refusal must come
    // from comparing folders rather than their text.
    if (folder == QLatin1String("<working>"))
        folder = working() + QStringLiteral("/.");
    QCOMPARE(int(run(isImport ? ProjectTransfer::Mode::Import : ProjectTransfer::Mode::Export, folder)),
             int(ProjectTransfer::Result::Refused));
    // Every refusal shows the same prompt and leaves the project as it was.
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Please select a valid folder!")});
    QCOMPARE(snapshot(working()), kOldProject);
}

void TestImport::failedImportLeavesTheOldProject_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("name");
    using F = FailingFileSystem::Fault;
    // The rows fail at the first file and at the last one, covering both an early stop and a stop
    // after most files were staged.
    QTest::newRow("db.ctt unreadable") << int(F::UnreadableSource) << QStringLiteral("db.ctt");
    QTest::newRow("S67.tct unreadable, after db.ctt and T0") << int(F::UnreadableSource) << QStringLiteral("S67.tct");
    QTest::newRow("disk full at db.ctt") << int(F::DiskFull) << QStringLiteral("db.ctt");
    QTest::newRow("disk full at E255.epc, the last file") << int(F::DiskFull) << QStringLiteral("E255.epc");
}

void TestImport::failedImportLeavesTheOldProject()
{
    QFETCH(int, fault);
    QFETCH(QString, name);
    write(exchange(), kFullExchange);
    FailingFileSystem files;
    files.fault = FailingFileSystem::Fault(fault);
    files.name = name;
    QCOMPARE(int(run(ProjectTransfer::Mode::Import, exchange(), &files)), int(ProjectTransfer::Result::Failed));
    // The prompt names the exchange file that failed, with native separators.
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Import file %1 failure !").arg(QDir::toNativeSeparators(QDir(exchange()).filePath(name)))});
    // Byte for byte, and no staging folder left behind.
    QCOMPARE(snapshot(working()), kOldProject);
    QVERIFY(!QFileInfo::exists(QDir(working()).filePath(QStringLiteral("import-staging"))));
    QVERIFY(m_log.lines().isEmpty());
}

void TestImport::refusedRenameIsFinishedAtTheNextStart()
{
    write(exchange(), kFullExchange);
    FailingFileSystem files;
    files.fault = FailingFileSystem::Fault::RenameRefused;
    files.name = QStringLiteral("S0.tct");
    // A replace refused on Sequence/S0.tct still counts as Imported, and the prompt says the
    // change takes effect at the next start.
    QCOMPARE(int(run(ProjectTransfer::Mode::Import, exchange(), &files)), int(ProjectTransfer::Result::Imported));
    const QString target = QDir::toNativeSeparators(QDir(working()).filePath(QStringLiteral("Sequence/S0.tct")));
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("The imported project could not yet replace %1 (Permission denied); it takes effect at the next start.").arg(target)});
    // The working folder is not yet the imported project at this point.
    QVERIFY(snapshot(working()) != importedInto(kOldProject, kFullExchange));

    // A fresh ImportStaging over the real file system stands for the next start and finishes what
    // the earlier run left staged.
    TransferFileSystem real;
    QCOMPARE(int(ImportStaging(working(), real).recover()), int(ImportStaging::Recovery::Finished));
    QCOMPARE(snapshot(working()), importedInto(kOldProject, kFullExchange));
}

void TestImport::recovery_data()
{
    QTest::addColumn<bool>("committed");
    QTest::addColumn<int>("movedBeforeTheCut");
    QTest::addColumn<int>("recovery");
    QTest::addColumn<bool>("newProject");
    using R = ImportStaging::Recovery;
    // Without a commit marker the staged files are thrown away; with one, recovery finishes the
    // import however many files had already been moved.
    QTest::newRow("staged, no marker: dropped") << false << 0 << int(R::Discarded) << false;
    QTest::newRow("marker, nothing moved yet") << true << 0 << int(R::Finished) << true;
    QTest::newRow("marker, db.ctt and T0 moved") << true << 2 << int(R::Finished) << true;
}

void TestImport::recovery()
{
    QFETCH(bool, committed);
    QFETCH(int, movedBeforeTheCut);
    QFETCH(int, recovery);
    QFETCH(bool, newProject);
    TransferFileSystem files;
    ImportStaging staging(working(), files);
    // A fresh working folder has nothing to recover.
    QCOMPARE(int(staging.recover()), int(ImportStaging::Recovery::Nothing));

    QString error;
    QVERIFY(staging.begin(&error));
    QStringList staged;
    // Stages the files as an import would, in TravelFile::all order, which the rows' moved counts
    // rely on.
    for (const TravelFile &f : TravelFile::all()) {
        if (!kFullExchange.contains(f.exchangeName))
            continue;
        QVERIFY(writeAll(staging.stagedPath(f.workingPath), kFullExchange.value(f.exchangeName)));
        staged << f.workingPath;
    }
    if (committed)
        QVERIFY(staging.commit(staged, &error));
    // A cut while the files were moved in: some are in place, the rest still staged.
    for (int i = 0; i < movedBeforeTheCut; ++i)
        QVERIFY(files.replace(staging.stagedPath(staged[i]), QDir(working()).filePath(staged[i]), &error));

    QCOMPARE(int(staging.recover()), recovery);
    QCOMPARE(snapshot(working()), newProject ? importedInto(kOldProject, kFullExchange) : kOldProject);
    // A second recover finds nothing, so recovery leaves no staging state behind.
    QCOMPARE(int(staging.recover()), int(ImportStaging::Recovery::Nothing));
}

void TestImport::exportTwiceIntoOneFolder()
{
    // A file of the user's own in the exchange folder, which exports must leave in place.
    write(exchange(), {{QStringLiteral("notes.txt"), "kept"}});
    QCOMPARE(int(run(ProjectTransfer::Mode::Export, exchange())), int(ProjectTransfer::Result::Exported));
    // Exported files are flattened: Sequence/T0.tct becomes T0.tct and Expand/E5.epc becomes
    // E5.epc.
    QCOMPARE(snapshot(exchange()), (Tree{{QStringLiteral("notes.txt"), "kept"},
                                         {QStringLiteral("db.ctt"), kOldProject.value(QStringLiteral("db.ctt"))},
                                         {QStringLiteral("T0.tct"), "old timing"},
                                         {QStringLiteral("S3.tct"), "old sequence 3"},
                                         {QStringLiteral("E5.epc"), "old group 5"}}));

    // The second export replaces what the first one wrote, and a file the project no longer has
    // does not stay behind as if it belonged to it.
    QVERIFY(QFile::remove(QDir(working()).filePath(QStringLiteral("Sequence/S3.tct"))));
    // Between the two exports, S3 is removed, db.ctt changed and E9 added.
    write(working(), {{QStringLiteral("db.ctt"), "[B0]\r\nCOM=2\r\n"}, {QStringLiteral("Expand/E9.epc"), "group 9"}});
    QCOMPARE(int(run(ProjectTransfer::Mode::Export, exchange())), int(ProjectTransfer::Result::Exported));
    QCOMPARE(snapshot(exchange()), (Tree{{QStringLiteral("notes.txt"), "kept"},
                                         {QStringLiteral("db.ctt"), "[B0]\r\nCOM=2\r\n"},
                                         {QStringLiteral("T0.tct"), "old timing"},
                                         {QStringLiteral("E5.epc"), "old group 5"},
                                         {QStringLiteral("E9.epc"), "group 9"}}));
    // Each export shows one prompt and logs one line ending in CR LF.
    QCOMPARE(m_prompter.texts(), (QStringList{QStringLiteral("Export project data OK!"), QStringLiteral("Export project data OK!")}));
    QCOMPARE(m_log.lines(), (QStringList{QStringLiteral("Export project data OK!\r\n"), QStringLiteral("Export project data OK!\r\n")}));
}

void TestImport::failedExport_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no working db.ctt") << QStringLiteral("db.ctt") << QString() << QStringLiteral("Export file failure !");
    QTest::newRow("disk full at T0.tct") << QString() << QStringLiteral("T0.tct") << QStringLiteral("Export file %1 failure !");
}

void TestImport::failedExport()
{
    QFETCH(QString, missing);
    QFETCH(QString, failing);
    QFETCH(QString, shown);
    // An earlier export's T0.tct sits in the exchange folder before the failing run.
    write(exchange(), {{QStringLiteral("T0.tct"), "earlier export"}});
    if (!missing.isEmpty())
        QVERIFY(QFile::remove(QDir(working()).filePath(missing)));
    FailingFileSystem files;
    files.fault = FailingFileSystem::Fault::DiskFull;
    // With failing empty, no file name matches, so in that row only the missing db.ctt makes the
    // run fail.
    files.name = failing;
    QCOMPARE(int(run(ProjectTransfer::Mode::Export, exchange(), &files)), int(ProjectTransfer::Result::Failed));
    // Only the disk-full row's text has %1, which is filled with the working file Sequence/T0.tct
    // in native separators.
    if (shown.contains(QLatin1String("%1")))
        shown = shown.arg(QDir::toNativeSeparators(QDir(working()).filePath(QStringLiteral("Sequence/") + failing)));
    QCOMPARE(m_prompter.texts(), QStringList{shown});
    // A failed export logs nothing.
    QVERIFY(m_log.lines().isEmpty());
}

void TestImport::window_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("isImport");
    QTest::newRow("import, English") << false << true;
    QTest::newRow("export, English") << false << false;
    QTest::newRow("import, Chinese") << true << true;
    QTest::newRow("export, Chinese") << true << false;
}

void TestImport::window()
{
    QFETCH(bool, chinese);
    QFETCH(bool, isImport);
    // Exists only in Chinese rows, and is checked at the end by QVERIFY_ALL_TRANSLATED.
    std::optional<ChineseRun> chineseRun;
    if (chinese)
        chineseRun.emplace();
    write(exchange(), kFullExchange);
    const auto mode = isImport ? ProjectTransfer::Mode::Import : ProjectTransfer::Mode::Export;
    CImport dialog(mode, working(), m_prompter, m_log);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Texts are compared only in English; in Chinese the translation check at the end takes their
    // place.
    if (!chinese) {
        QCOMPARE(dialog.windowTitle(), isImport ? QStringLiteral("Import project data") : QStringLiteral("Export project data"));
        QVERIFY(dialog.findChild<QLabel *>()->text()
                == (isImport ? QStringLiteral("Import the project data folder") : QStringLiteral("Export the project data folder")));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("run"))->text(), isImport ? QStringLiteral("Import") : QStringLiteral("Export"));
    }
    // widgetfit::cutOff is expected to report nothing in either language.
    QCOMPARE(widgetfit::cutOff(&dialog), QStringList());
    // When LUMARO_SCREENSHOT_DIR is set, a picture of each window is saved, named by mode and
    // language.
    if (const QString dir = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !dir.isEmpty())
        dialog.grab().save(QDir(dir).filePath(QStringLiteral("import-window-%1-%2.png")
                                                  .arg(isImport ? QStringLiteral("import") : QStringLiteral("export"),
                                                       chinese ? QStringLiteral("zh") : QStringLiteral("en"))));

    // The picker: its title, a place without a file-system path, then a folder.
    QString pickerTitle;
    // An smb URL has no local file path, so the pick is refused with a critical prompt and the
    // field stays empty.
    QUrl picked(QStringLiteral("smb://server/share"));
    dialog.setFolderPicker([&](const QString &title, const QString &) {
        pickerTitle = title;
        return picked;
    });
    auto *browse = dialog.findChild<QPushButton *>(QStringLiteral("browse"));
    browse->click();
    QCOMPARE(pickerTitle, dialog.logic().pickerTitle());
    QCOMPARE(m_prompter.shown().size(), 1);
    QVERIFY(m_prompter.shown().constFirst().icon == Prompter::Icon::Critical);
    QVERIFY(dialog.folderField()->text().isEmpty());
    // A local folder then fills the field with native separators.
    picked = QUrl::fromLocalFile(exchange());
    browse->click();
    QCOMPARE(dialog.folderField()->text(), QDir::toNativeSeparators(exchange()));

    // An import closes the window; an export leaves it open.
    dialog.findChild<QPushButton *>(QStringLiteral("run"))->click();
    // With a full exchange folder both runs succeed. An import closes the window and reports
    // imported() as true, while an export keeps it open; both show an information prompt.
    QCOMPARE(dialog.imported(), isImport);
    QCOMPARE(dialog.isVisible(), !isImport);
    QCOMPARE(m_prompter.shown().size(), 2);
    QVERIFY(m_prompter.shown().last().icon == Prompter::Icon::Information);
    if (chineseRun)
        QVERIFY_ALL_TRANSLATED(*chineseRun);
}

LUMARO_TEST_MAIN(TestImport)
#include "tst_import.moc"
