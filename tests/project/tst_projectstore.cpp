/*
 * Tests ProjectStore, which keeps in-memory copies of project files in one directory and writes
 * them back as GBK-encoded INI text. init() gives each test function and data row a fresh
 * QTemporaryDir. The helpers write and read raw bytes, and onDisk parses the file itself with
 * CCfgData, so assertions can tell the store's copy (read) apart from the file. writeThrough
 * updates the copy and rewrites the file, while writeToCopy waits for saveCopy; Batch defers
 * rewrites until the outermost one ends. The tests also cover loads that race with writes, backups
 * of files the copy cannot reproduce, failures reported through RecordingLog or the load list,
 * startup checks, and the creators that report limits through ScriptedPrompter.
 */
#include "ccfgdata.h"
#include "gbktext.h"
#include "projectstore.h"
#include "recordinglog.h"
#include "scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using lumaro::CCfgData;
using lumaro::ProjectFile;
using lumaro::ProjectStore;

namespace {

QString dataPath(const QString &name)
{
    // The runner must set LUMARO_TEST_DATA; if it is unset, the path starts at "/project/".
    return qEnvironmentVariable("LUMARO_TEST_DATA") + QStringLiteral("/project/") + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY failing here returns from this helper only; the calling test carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What the file on disk holds, read with the same rules as the copies.
QByteArray onDisk(const ProjectStore &store, ProjectFile file, const char *section, const char *key)
{
    // Parses the file afresh on each call, ignoring the store's copy; "<missing>" separates an
    // absent key from an empty value.
    CCfgData data;
    data.load(store.filePath(file));
    return data.get(section, key, "<missing>");
}

}  // namespace

class TestProjectStore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void gbkConversion_data();
    void gbkConversion();
    void writeThroughAndWriteToCopy();
    void deletions_data();
    void deletions();
    void readSectionInMemoryAndOnDisk();
    void readCutsToTheBuffer_data();
    void readCutsToTheBuffer();
    void batchSharesOneRewrite();
    void failedWriteIsLoggedAndKeptInMemory();
    void fileChangedOnDiskIsKeptBeforeARewrite();
    void writesBeforeLoadAreKept();
    void writesDuringLoadAreKept();
    void unreadableFileIsNotCached();
    void fileThatIsNoProjectTextIsLeftAlone();
    void backupBeforeTheFirstRewrite_data();
    void backupBeforeTheFirstRewrite();
    void startupChecks_data();
    void startupChecks();
    void deviceTypeName_data();
    void deviceTypeName();
    void createExpandGroup();
    void createSequence();

private:
    // Replaced by init() before every test, so files never carry over between tests or rows.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProjectStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProjectStore::gbkConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("gbk");

    // Plain ASCII must come out byte for byte the same, and the empty row checks that nothing maps
    // to nothing.
    QTest::newRow("Hall 1") << QStringLiteral("Hall 1") << QByteArray("Hall 1");
    QTest::newRow("C4E3 BAC3") << QStringLiteral("你好") << QByteArray("\xc4\xe3\xba\xc3");
    QTest::newRow("B5C6 815D") << QStringLiteral("灯乚") << QByteArray("\xb5\xc6\x81\x5d");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestProjectStore::gbkConversion()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, gbk);
    // Checked first, so a missing codec shows up as that and not as a byte mismatch.
    QVERIFY(lumaro::gbkAvailable());
    QCOMPARE(lumaro::toGbk(text), gbk);
    QCOMPARE(lumaro::fromGbk(gbk), text);
}

void TestProjectStore::writeThroughAndWriteToCopy()
{
    writeBytes(m_dir->filePath(QStringLiteral("db.ctt")), "[M1]\r\nNAME=old\r\n");
    ProjectStore store(m_dir->path());
    QVERIFY(store.load());

    // Both sides are checked: read shows the copy, and onDisk shows the file holds the GBK bytes.
    QVERIFY(store.writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME"), QStringLiteral("大厅")));
    QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME")), QStringLiteral("大厅"));
    QCOMPARE(onDisk(store, ProjectFile::Db, "M1", "NAME"), lumaro::toGbk(u"大厅"));

    // The copy has STATUS at once, but the file lacks it until saveCopy.
    QVERIFY(store.writeToCopy(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("STATUS"), QStringLiteral("1")));
    QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("STATUS")), QStringLiteral("1"));
    QCOMPARE(onDisk(store, ProjectFile::Db, "M1", "STATUS"), QByteArray("<missing>"));
    QVERIFY(store.saveCopy(ProjectFile::Db));
    QCOMPARE(onDisk(store, ProjectFile::Db, "M1", "STATUS"), QByteArray("1"));

    // softset.ini has no copy: both kinds of write land in the file.
    QVERIFY(store.writeToCopy(ProjectFile::SoftSet, QStringLiteral("SOFTWARE"), QStringLiteral("LANGUAGE"), QStringLiteral("1")));
    QCOMPARE(onDisk(store, ProjectFile::SoftSet, "SOFTWARE", "LANGUAGE"), QByteArray("1"));
    // Returns false because SoftSet has no copy to save.
    QVERIFY(!store.saveCopy(ProjectFile::SoftSet));
}

void TestProjectStore::deletions_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<ProjectFile>("file");
    // The same deletions are checked on a loaded copy, before any load, and on a file without a
    // copy.
    QTest::newRow("db.ctt copy") << true << ProjectFile::Db;
    QTest::newRow("db.ctt before load") << false << ProjectFile::Db;
    QTest::newRow("softset.ini") << true << ProjectFile::SoftSet;
}

void TestProjectStore::deletions()
{
    QFETCH(bool, loaded);
    QFETCH(ProjectFile, file);
    ProjectStore store(m_dir->path());
    // Written after the store exists but before any load, which the second row never does.
    writeBytes(store.filePath(file), "[A]\r\nK=1\r\nL=2\r\n[B]\r\nK=3\r\n");
    if (loaded)
        store.load();

    // A missing value deletes the key, a missing key the section: in memory and in the file.
    QVERIFY(store.writeThrough(file, QStringLiteral("A"), QStringLiteral("K")));
    QVERIFY(store.writeThrough(file, QStringLiteral("B")));
    // K is gone, so the default "none" comes back, while its neighbour L survives.
    QCOMPARE(store.read(file, QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("none")), QStringLiteral("none"));
    QCOMPARE(store.read(file, QStringLiteral("A"), QStringLiteral("L")), QStringLiteral("2"));
    QVERIFY(!store.readSection(file, QStringLiteral("B")));
    // The file keeps only [A] and L: the K line and the whole [B] block are gone.
    QCOMPARE(fileBytes(store.filePath(file)), QByteArray("[A]\r\nL=2\r\n"));
}

void TestProjectStore::readSectionInMemoryAndOnDisk()
{
    // [EMPTY] is a header with no keys under it.
    const QByteArray text = "[EMPTY]\r\n[FULL]\r\nK=1\r\n";
    ProjectStore store(m_dir->path());
    writeBytes(store.filePath(ProjectFile::Db), text);
    writeBytes(store.filePath(ProjectFile::SoftSet), text);

    // On disk a section counts only with a key, in a copy its header is enough.
    QVERIFY(!store.readSection(ProjectFile::Db, QStringLiteral("EMPTY")));
    QVERIFY(store.readSection(ProjectFile::Db, QStringLiteral("FULL")));
    QVERIFY(store.load());
    // After load, Db reads from its copy, so the bare header counts.
    QVERIFY(store.readSection(ProjectFile::Db, QStringLiteral("EMPTY")));
    // Section names are matched case-sensitively.
    QVERIFY(!store.readSection(ProjectFile::Db, QStringLiteral("empty")));
    // SoftSet has no copy, so the on-disk rule still applies after load.
    QVERIFY(!store.readSection(ProjectFile::SoftSet, QStringLiteral("EMPTY")));
    QVERIFY(store.readSection(ProjectFile::SoftSet, QStringLiteral("FULL")));
}

void TestProjectStore::readCutsToTheBuffer_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QString>("read");

    // At most bufferSize − 1 bytes come back, and a two-byte character that would cross that limit
    // is dropped whole. For example, a plus one two-byte character fills 3 bytes of a 4-byte
    // buffer, so the next character is cut.
    QTest::newRow("abcdef in 4") << QStringLiteral("abcdef") << 4 << QStringLiteral("abc");
    QTest::newRow("abc in 4") << QStringLiteral("abc") << 4 << QStringLiteral("abc");
    QTest::newRow("a+C4E3 in 4") << QStringLiteral("a你好") << 4 << QStringLiteral("a你");
    QTest::newRow("C4E3 BAC3 in 4 splits nothing") << QStringLiteral("你好") << 4 << QStringLiteral("你");
    QTest::newRow("C4E3 in 2") << QStringLiteral("你") << 2 << QString();
    QTest::newRow("abc in 1") << QStringLiteral("abc") << 1 << QString();
}

void TestProjectStore::readCutsToTheBuffer()
{
    QFETCH(QString, value);
    QFETCH(int, bufferSize);
    QFETCH(QString, read);

    ProjectStore store(m_dir->path());
    store.load();
    // Its result is not checked; only the cut on reading is under test.
    store.writeThrough(ProjectFile::Db, QStringLiteral("S"), QStringLiteral("K"), value);
    QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("S"), QStringLiteral("K"), QString(), bufferSize), read);
    // Defaults go through the same buffer.
    QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("S"), QStringLiteral("X"), value, bufferSize), read);
}

void TestProjectStore::batchSharesOneRewrite()
{
    ProjectStore store(m_dir->path());
    store.load();
    // Taken after load, so only the rewrites made by the batch are counted.
    const int before = store.rewriteCount(ProjectFile::Db);
    {
        // 64 inner batches, each with two writes, all end inside the outer one, so none may
        // trigger a rewrite on its own.
        ProjectStore::Batch outer(store);
        for (int a = 0; a < 64; ++a) {
            ProjectStore::Batch inner(store);
            const QString section = QStringLiteral("M1A%1").arg(a);
            store.writeThrough(ProjectFile::Db, section, QStringLiteral("NAME"), section);
            store.writeThrough(ProjectFile::Db, section, QStringLiteral("STATUS"), QStringLiteral("0"));
        }
        QCOMPARE(store.rewriteCount(ProjectFile::Db), before);
        QCOMPARE(onDisk(store, ProjectFile::Db, "M1A63", "NAME"), QByteArray("<missing>"));
        // Reads inside the batch see the copy.
        QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("M1A63"), QStringLiteral("NAME")), QStringLiteral("M1A63"));
    }
    // Exactly one rewrite happens, when the outermost batch ends.
    QCOMPARE(store.rewriteCount(ProjectFile::Db), before + 1);
    QCOMPARE(onDisk(store, ProjectFile::Db, "M1A63", "NAME"), QByteArray("M1A63"));

    // A batch without writes rewrites nothing.
    { ProjectStore::Batch idle(store); }
    QCOMPARE(store.rewriteCount(ProjectFile::Db), before + 1);
}

void TestProjectStore::failedWriteIsLoggedAndKeptInMemory()
{
    // Collects the store's log lines so the test can check their count and text.
    RecordingLog log;
    ProjectStore store(m_dir->path(), &log);
    const QString db = store.filePath(ProjectFile::Db);
    writeBytes(db, "[M1]\r\nNAME=a\r\n");
    QVERIFY(store.load());

    // A directory in place of the file: no rewrite can succeed.
    QVERIFY(QFile::remove(db));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("db.ctt")));
    // The rewrite fails but the copy keeps "b". The test expects one log line: it starts
    // "Failure,Cannot write ", names the native path, and ends ".\r\n".
    QVERIFY(!store.writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME"), QStringLiteral("b")));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith(QStringLiteral("Failure,Cannot write ")), qPrintable(log.lines().first()));
    QVERIFY(log.lines().first().contains(QDir::toNativeSeparators(db)));
    QVERIFY(log.lines().first().endsWith(QStringLiteral(".\r\n")));
    QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME")), QStringLiteral("b"));
    // The store leaves the directory in place.
    QVERIFY(QFileInfo(db).isDir());

    // Once the file can be written again the change reaches it.
    QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("db.ctt")));
    // The copy kept from the failed write is saved once a file can be created again.
    QVERIFY(store.saveCopy(ProjectFile::Db));
    QCOMPARE(fileBytes(db), QByteArray("[M1]\r\nNAME=b\r\n"));
}

void TestProjectStore::fileChangedOnDiskIsKeptBeforeARewrite()
{
    RecordingLog log;
    ProjectStore store(m_dir->path(), &log);
    const QString db = store.filePath(ProjectFile::Db);
    writeBytes(db, "[M1]\r\nNAME=a\r\n");
    QVERIFY(store.load());
    QVERIFY(store.writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME"), QStringLiteral("b")));
    // The store's own rewrite does not count as a change from outside, and nothing is logged.
    QVERIFY(!store.changedOnDisk(ProjectFile::Db));
    QVERIFY(log.lines().isEmpty());

    // An editor saves its version twice within one second; each is kept under its own name.
    const QDateTime edited(QDate(2024, 5, 17), QTime(10, 1, 5));
    const QString kept = db + QStringLiteral(".20240517-100105.bak");
    const QString keptSecond = db + QStringLiteral(".20240517-100105-2.bak");
    // Each pass writes another program's content with the same time, expects changedOnDisk, and
    // then lets one writeThrough keep that content as a backup before writing the copy.
    for (const auto &[theirs, backup] : {std::pair{QByteArray("[M1]\r\nNAME=editor\r\n"), kept},
                                         std::pair{QByteArray("[M1]\r\nNAME=editor again\r\n"), keptSecond}}) {
        log.clear();
        writeBytes(db, theirs);
        QFile file(db);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(edited, QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(store.changedOnDisk(ProjectFile::Db));

        QVERIFY(store.writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("LOCATION"), QStringLiteral("x")));
        QCOMPARE(fileBytes(backup), theirs);
        // The other program's NAME is not merged: the file holds the store's copy plus LOCATION.
        QCOMPARE(fileBytes(db), QByteArray("[M1]\r\nNAME=b\r\nLOCATION=x\r\n"));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("%1 was changed by another program; that version is kept as %2.\r\n")
                                              .arg(QDir::toNativeSeparators(db), QDir::toNativeSeparators(backup))});
        // After the rewrite, the file counts as the store's own again.
        QVERIFY(!store.changedOnDisk(ProjectFile::Db));
    }

    // Deleted meanwhile: nothing to keep, the rewrite makes the file again.
    log.clear();
    QVERIFY(QFile::remove(db));
    QVERIFY(store.saveCopy(ProjectFile::Db));
    QVERIFY(log.lines().isEmpty());
    // Only the two backups from the loop exist; the deleted file made none.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 2);
}

void TestProjectStore::writesBeforeLoadAreKept()
{
    ProjectStore store(m_dir->path());
    writeBytes(store.filePath(ProjectFile::Db), "[B0]\r\nCOM=0\r\n");
    QVERIFY(!store.isLoaded(ProjectFile::Db));
    store.writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME"), QStringLiteral("early"));
    store.writeToCopy(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("STATUS"), QStringLiteral("1"));
    // Before load, the write is already visible to read.
    QCOMPARE(store.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME")), QStringLiteral("early"));

    // Load must keep the earlier NAME and STATUS, which saveCopy then writes together.
    QVERIFY(store.load());
    QVERIFY(store.isLoaded(ProjectFile::Db));
    QVERIFY(store.saveCopy(ProjectFile::Db));
    QCOMPARE(onDisk(store, ProjectFile::Db, "M1", "NAME"), QByteArray("early"));
    QCOMPARE(onDisk(store, ProjectFile::Db, "M1", "STATUS"), QByteArray("1"));
}

void TestProjectStore::writesDuringLoadAreKept()
{
    // A large db.ctt so that the load takes a while on the worker.
    CCfgData big;
    // 500 sections × 20 keys = 10000 keys.
    for (int s = 0; s < 500; ++s)
        for (int k = 0; k < 20; ++k)
            big.set(QByteArray("S") + QByteArray::number(s), QByteArray("K") + QByteArray::number(k), "value");
    ProjectStore store(m_dir->path());
    QVERIFY(big.save(store.filePath(ProjectFile::Db)));

    // load runs on its own thread while this thread writes, so writes can fall before, during or
    // after it.
    QThread *loader = QThread::create([&store] { store.load(); });
    loader->start();
    // Whichever side of the load each write falls on, none may be lost.
    for (int i = 0; i < 10; ++i)
        store.writeThrough(ProjectFile::Db, QStringLiteral("EARLY"), QStringLiteral("K%1").arg(i), QString::number(i));
    // Waits up to 60 seconds; a timeout fails the test.
    QVERIFY(loader->wait(60000));
    delete loader;

    QVERIFY(store.isLoaded(ProjectFile::Db));
    QVERIFY(store.saveCopy(ProjectFile::Db));
    CCfgData saved;
    QVERIFY(saved.load(store.filePath(ProjectFile::Db)));
    // All ten EARLY keys survive, and the last generated key shows the whole file was loaded.
    QCOMPARE(saved.keys("EARLY").size(), 10);
    QCOMPARE(saved.get("EARLY", "K9"), QByteArray("9"));
    QCOMPARE(saved.get("S499", "K19"), QByteArray("value"));
}

void TestProjectStore::unreadableFileIsNotCached()
{
    ProjectStore store(m_dir->path());
    writeBytes(store.filePath(ProjectFile::Db), "[B0]\r\nCOM=0\r\n");
    // A directory named like the file makes DeviceType.ini unreadable.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("DeviceType.ini")));

    QStringList failures;
    // load reports false and lists one failure, yet still loads Db.
    QVERIFY(!store.load(&failures));
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures.first().startsWith(QStringLiteral("Failure,Cannot read ")));
    QVERIFY(store.isLoaded(ProjectFile::Db));
    QVERIFY(!store.isLoaded(ProjectFile::DeviceType));
    // No copy was made, so saveCopy refuses and the directory stays.
    QVERIFY(!store.saveCopy(ProjectFile::DeviceType));
    QVERIFY(QFileInfo(store.filePath(ProjectFile::DeviceType)).isDir());
}

// UTF-16 and binary files: loading them by the project's reading rules would give an empty
// project, which the next rewrite would put in their place.
void TestProjectStore::fileThatIsNoProjectTextIsLeftAlone()
{
    RecordingLog log;
    ProjectStore store(m_dir->path(), &log);
    const QString db = store.filePath(ProjectFile::Db);
    // The 13 characters take 2 bytes each, giving 26 and leaving out the terminator.
    const QByteArray utf16(reinterpret_cast<const char *>(u"[B0]\r\nCOM=3\r\n"), 26);
    writeBytes(db, utf16);

    // Even before any load, writeThrough refuses this file and logs a write failure.
    QVERIFY(!store.writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME"), QStringLiteral("x")));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith(QStringLiteral("Failure,Cannot write ")), qPrintable(log.lines().first()));

    QStringList failures;
    QVERIFY(!store.load(&failures));
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().startsWith(QStringLiteral("Failure,Cannot read ")), qPrintable(failures.first()));
    QVERIFY(!store.isLoaded(ProjectFile::Db));
    QVERIFY(!store.saveCopy(ProjectFile::Db));
    QVERIFY(!store.writeToCopy(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("STATUS"), QStringLiteral("0")));
    // After every refused write, load and save, the file holds the same bytes.
    QCOMPARE(fileBytes(db), utf16);
}

// Each row: db.ctt as found. When the copy does not keep all of it, the file as it was is kept
// as db.ctt.bak before the first rewrite of the run, once, and the log says so.
void TestProjectStore::backupBeforeTheFirstRewrite_data()
{
    QTest::addColumn<QByteArray>("db");
    QTest::addColumn<bool>("backup");

    // Only text the program itself writes, and the empty file, need no backup. A missing last line
    // end, a comment, a byte order mark, LF line ends or a repeated key each do.
    QTest::newRow("as the program writes it") << QByteArray("[B0]\r\nCOM=0\r\n[M1]\r\nNAME=a\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("NAME=a without line end") << QByteArray("[B0]\r\nCOM=0\r\n[M1]\r\nNAME=a") << true;
    QTest::newRow("; comment") << QByteArray("; my project\r\n[B0]\r\nCOM=0\r\n") << true;
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF[B0]\r\nCOM=0\r\n") << true;
    QTest::newRow("LF line ends") << QByteArray("[B0]\nCOM=0\n") << true;
    QTest::newRow("COM=1 then COM=0") << QByteArray("[B0]\r\nCOM=1\r\nCOM=0\r\n") << true;
}

void TestProjectStore::backupBeforeTheFirstRewrite()
{
    QFETCH(QByteArray, db);
    QFETCH(bool, backup);

    RecordingLog log;
    const QString bak = m_dir->filePath(QStringLiteral("db.ctt.bak"));
    {
        ProjectStore store(m_dir->path(), &log);
        writeBytes(store.filePath(ProjectFile::Db), db);
        QVERIFY(store.load());
        // Load alone makes no backup; only a rewrite does.
        QVERIFY(!QFileInfo::exists(bak));
        QVERIFY(store.writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("STATUS"), QStringLiteral("1")));
        QCOMPARE(QFileInfo::exists(bak), backup);
        // A second rewrite and a save must not make another backup, so the log holds at most one
        // line.
        QVERIFY(store.writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("STATUS"), QStringLiteral("2")));
        QVERIFY(store.saveCopy(ProjectFile::Db));
    }
    QCOMPARE(log.lines().size(), backup ? 1 : 0);
    if (backup) {
        QCOMPARE(fileBytes(bak), db);
        QVERIFY2(log.lines().first().contains(QDir::toNativeSeparators(bak)), qPrintable(log.lines().first()));
    }

    // The file the program wrote holds all the copy does: the next run keeps no backup.
    QVERIFY(!QFileInfo::exists(bak) || QFile::remove(bak));
    log.clear();
    // A new store on the file just written finds nothing its copy would lose.
    ProjectStore next(m_dir->path(), &log);
    QVERIFY(next.load());
    QCOMPARE(next.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("STATUS")), QStringLiteral("2"));
    QVERIFY(next.saveCopy(ProjectFile::Db));
    QVERIFY(!QFileInfo::exists(bak));
    QVERIFY(log.lines().isEmpty());
}

void TestProjectStore::startupChecks_data()
{
    QTest::addColumn<QByteArray>("db");          // null: missing; "dir": a directory in its place
    QTest::addColumn<bool>("deviceTypeExists");
    QTest::addColumn<ProjectStore::StartupResult>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("dbAfter");
    QTest::addColumn<int>("comPort");

    using R = ProjectStore::StartupResult;
    QTest::newRow("both present") << QByteArray("[B0]\r\nCOM=4\r\n") << true << R::Ready << QString()
                                  << QByteArray("[B0]\r\nCOM=4\r\n") << 4;
    // A missing db.ctt is created with COM=0, and the COM port index reads 0.
    QTest::newRow("db.ctt missing is created") << QByteArray() << true << R::Ready << QString()
                                               << QByteArray("[B0]\r\nCOM=0\r\n") << 0;
    // The db.ctt is still created even though the check fails.
    QTest::newRow("DeviceType.ini missing") << QByteArray() << false << R::MissingDeviceType
                                            << QStringLiteral("Missing files, failure!")
                                            << QByteArray("[B0]\r\nCOM=0\r\n") << 0;
    const QString damaged = QStringLiteral("Project data loss or damage, open failed!");
    // fileBytes cannot read a directory, hence the empty dbAfter.
    QTest::newRow("db.ctt unreadable") << QByteArray("dir") << true << R::ProjectUnreadable << damaged
                                       << QByteArray() << 0;
    // Files that are no project text are refused as they are, and left untouched.
    const char16_t text[] = u"[B0]\r\nCOM=4\r\n";
    // The 14 char16_t units make 28 bytes; subtracting 2 drops the terminator, leaving 26.
    const QByteArray utf16le(reinterpret_cast<const char *>(text), sizeof text - 2);
    QByteArray utf16be = utf16le;
    // Swaps each byte pair to turn the little-endian bytes into big-endian.
    for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2)
        std::swap(utf16be[i], utf16be[i + 1]);
    for (const auto &[name, bytes] : {std::pair{"UTF-16 LE with byte order mark", "\xFF\xFE" + utf16le},
                                      std::pair{"UTF-16 LE", utf16le},
                                      std::pair{"UTF-16 BE with byte order mark", "\xFE\xFF" + utf16be},
                                      std::pair{"UTF-16 byte order mark alone", QByteArray("\xFF\xFE")},
                                      std::pair{"binary", QByteArray("[B0]\r\nCOM=4\r\n\0\x01\x02", 15)}})
        QTest::newRow(name) << bytes << true << R::ProjectUnreadable << damaged << bytes << 0;
    // Unlike the UTF-16 marks, a UTF-8 byte order mark is accepted and left in the file.
    QTest::newRow("UTF-8 byte order mark is read past")
        << QByteArray("\xEF\xBB\xBF[B0]\r\nCOM=4\r\n") << true << R::Ready << QString()
        << QByteArray("\xEF\xBB\xBF[B0]\r\nCOM=4\r\n") << 4;
}

void TestProjectStore::startupChecks()
{
    QFETCH(QByteArray, db);
    QFETCH(bool, deviceTypeExists);
    QFETCH(ProjectStore::StartupResult, result);
    QFETCH(QString, message);
    QFETCH(QByteArray, dbAfter);
    QFETCH(int, comPort);

    RecordingLog log;
    ProjectStore store(m_dir->path(), &log);
    if (db == "dir")
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("db.ctt")));
    else if (!db.isNull())
        writeBytes(store.filePath(ProjectFile::Db), db);
    if (deviceTypeExists)
        QVERIFY(QFile::copy(dataPath(QStringLiteral("DeviceType.ini")), store.filePath(ProjectFile::DeviceType)));

    // Problems come back in the result and message; the log must stay empty in every row.
    const ProjectStore::StartupCheck check = store.prepareFiles();
    QCOMPARE(check.result, result);
    QCOMPARE(check.message, message);
    QCOMPARE(fileBytes(store.filePath(ProjectFile::Db)), dbAfter);
    // The rows expect this to come from COM in [B0], or 0 when that is not read.
    QCOMPARE(store.comPortIndex(), comPort);
    QVERIFY(log.lines().isEmpty());
}

void TestProjectStore::deviceTypeName_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    // The rows expect types not in the file to give "unknown"; the names say the lookup uses
    // upper-case hex, so DEV-0b does not match 0x0B.
    QTest::newRow("DEV-08") << 0x08 << QStringLiteral("Colour control");
    QTest::newRow("DEV-00") << 0x00 << QStringLiteral("Fluorescent lamp");
    QTest::newRow("DEV-0A upper case hex") << 0x0A << QStringLiteral("开关");
    QTest::newRow("DEV-0B is not DEV-0b") << 0x0B << QStringLiteral("unknown");
    QTest::newRow("DEV-FF missing") << 0xFF << QStringLiteral("unknown");
}

void TestProjectStore::deviceTypeName()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    ProjectStore store(m_dir->path());
    QVERIFY(QFile::copy(dataPath(QStringLiteral("DeviceType.ini")), store.filePath(ProjectFile::DeviceType)));
    // The name is checked before load and again after it, and must be the same both times.
    QCOMPARE(store.deviceTypeName(quint8(type)), name);
    QVERIFY(store.load());
    QCOMPARE(store.deviceTypeName(quint8(type)), name);
}

void TestProjectStore::createExpandGroup()
{
    ScriptedPrompter prompter;
    ProjectStore store(m_dir->path());
    // E1 is the first free index; E2 is only a header but counts as taken.
    writeBytes(store.filePath(ProjectFile::Db), "[E0]\r\nNAME=first\r\n[E2]\r\n");
    store.load();

    // The new group is written to the file at once with default names, and NAMES0 to NAMES15 are
    // filled.
    QCOMPARE(store.createExpandGroup(prompter), std::optional<int>(1));
    QCOMPARE(onDisk(store, ProjectFile::Db, "E1", "NAME"), QByteArray("Exp1"));
    QCOMPARE(onDisk(store, ProjectFile::Db, "E1", "NAMES0"), QByteArray("Scene0"));
    QCOMPARE(onDisk(store, ProjectFile::Db, "E1", "NAMES15"), QByteArray("Scene15"));
    // The next free index is 3, since E0 to E2 are all taken.
    QCOMPARE(store.createExpandGroup(prompter), std::optional<int>(3));

    {
        // One batch fills every index up to the limit with a single rewrite.
        ProjectStore::Batch batch(store);
        for (int i = 0; i < ProjectStore::kExpandGroupLimit; ++i)
            store.writeThrough(ProjectFile::Db, QStringLiteral("E%1").arg(i), QStringLiteral("NAME"), QStringLiteral("x"));
    }
    const int rewrites = store.rewriteCount(ProjectFile::Db);
    // At the limit, nothing is created, the prompter shows one failure, and no rewrite happens.
    QCOMPARE(store.createExpandGroup(prompter), std::nullopt);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Failure,Allowed only 256 expand group.")});
    QCOMPARE(store.rewriteCount(ProjectFile::Db), rewrites);
}

void TestProjectStore::createSequence()
{
    ScriptedPrompter prompter;
    ProjectStore store(m_dir->path());
    store.load();

    // Sequences start at 0 and are written to the file at once.
    QCOMPARE(store.createSequence(prompter), std::optional<int>(0));
    QCOMPARE(onDisk(store, ProjectFile::Db, "S0", "NAME"), QByteArray("SeqTab0"));
    // Fills every index below kSequenceLimit without any prompt.
    for (int i = 1; i < ProjectStore::kSequenceLimit; ++i)
        QCOMPARE(store.createSequence(prompter), std::optional<int>(i));
    QCOMPARE(onDisk(store, ProjectFile::Db, "S67", "NAME"), QByteArray("SeqTab67"));
    QVERIFY(prompter.texts().isEmpty());
    // One past the limit fails with a single failure message.
    QCOMPARE(store.createSequence(prompter), std::nullopt);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Failure,Allowed only 68 sequence tables.")});
}

QTEST_GUILESS_MAIN(TestProjectStore)
#include "tst_projectstore.moc"
