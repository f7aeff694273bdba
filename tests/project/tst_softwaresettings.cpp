/*
 * Checks how SoftwareSettings::read turns the SOFTWARE section of the project's settings file into
 * typed fields, and how ProjectStore::writeSetting edits that file. Each test builds a
 * ProjectStore on its own QTemporaryDir, so no test sees another's file. Reading falls back to a
 * default when the file or key is missing, or when the value is out of range or not a plain
 * number. Writing changes only the line of the key, or appends it, and keeps the rest of the file
 * byte for byte. A failed write returns false and leaves one Failure line in the log given to the
 * store.
 */
#include "ccfgdata.h"
#include "projectstore.h"
#include "recordinglog.h"
#include "softwaresettings.h"
#include "testfiles.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using lumaro::ProjectFile;
using lumaro::ProjectStore;
using lumaro::SoftwareSettings;

class TestSoftwareSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutFile();
    void values_data();
    void values();
    void writeSettingKeepsOtherKeys();
    void writeSettingKeepsAHandEditedFile();
    void failedWriteIsLogged();
};

// The directory is empty, so read finds no file and every field keeps its default; noCheckFlag
// stays the text "0", from which statusPollPaused() is false.
void TestSoftwareSettings::defaultsWithoutFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const SoftwareSettings s = SoftwareSettings::read(ProjectStore(dir.path()));
    QCOMPARE(s.language, 0);
    QCOMPARE(s.comTimeout, 1500);
    QCOMPARE(s.checkThreadCount, 60);
    QCOMPARE(s.allCheckThreadCount, 15);
    QCOMPARE(s.noCheckFlag, QStringLiteral("0"));
    QVERIFY(!s.statusPollPaused());
    QCOMPARE(s.logDayClear, 180);
    QVERIFY(!s.restoreFactory);
    QVERIFY(!s.manuallyAddId);
}

// Each row: one line of section SOFTWARE, the setting it concerns and the value taken.
void TestSoftwareSettings::values_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");

    const QString timeout = QStringLiteral("comTimeout");
    QTest::newRow("COMTIMEOUT=500") << QByteArray("COMTIMEOUT=500") << timeout << 500;
    QTest::newRow("COMTIMEOUT=5000") << QByteArray("COMTIMEOUT=5000") << timeout << 5000;
    // 499 and 5001 lie just outside 500..5000 and give the default 1500, not the nearer bound, so
    // out-of-range values are replaced rather than clamped.
    QTest::newRow("COMTIMEOUT=499") << QByteArray("COMTIMEOUT=499") << timeout << 1500;
    QTest::newRow("COMTIMEOUT=5001") << QByteArray("COMTIMEOUT=5001") << timeout << 1500;
    // A number with a unit, an empty value and a lower-case key all read as missing.
    QTest::newRow("COMTIMEOUT=2000ms") << QByteArray("COMTIMEOUT=2000ms") << timeout << 1500;
    QTest::newRow("COMTIMEOUT=") << QByteArray("COMTIMEOUT=") << timeout << 1500;
    QTest::newRow("comtimeout=800") << QByteArray("comtimeout=800") << timeout << 1500;

    const QString check = QStringLiteral("checkThreadCount");
    QTest::newRow("CHECKTHREADCOUNT=1") << QByteArray("CHECKTHREADCOUNT=1") << check << 1;
    QTest::newRow("CHECKTHREADCOUNT=300") << QByteArray("CHECKTHREADCOUNT=300") << check << 300;
    // The accepted range is 1..300; 0 and 301 give the default 60.
    QTest::newRow("CHECKTHREADCOUNT=0") << QByteArray("CHECKTHREADCOUNT=0") << check << 60;
    QTest::newRow("CHECKTHREADCOUNT=301") << QByteArray("CHECKTHREADCOUNT=301") << check << 60;

    const QString allCheck = QStringLiteral("allCheckThreadCount");
    QTest::newRow("ALLCHECKTHREADCOUNT=60") << QByteArray("ALLCHECKTHREADCOUNT=60") << allCheck << 60;
    // 60 is still taken, while 61 and -5 give the default 15.
    QTest::newRow("ALLCHECKTHREADCOUNT=61") << QByteArray("ALLCHECKTHREADCOUNT=61") << allCheck << 15;
    QTest::newRow("ALLCHECKTHREADCOUNT=-5") << QByteArray("ALLCHECKTHREADCOUNT=-5") << allCheck << 15;

    const QString paused = QStringLiteral("statusPollPaused");
    // Only the exact value "0" leaves polling running; "1", "no" and an empty value all pause it.
    QTest::newRow("NOCHECKFLAG=0") << QByteArray("NOCHECKFLAG=0") << paused << 0;
    QTest::newRow("NOCHECKFLAG=1") << QByteArray("NOCHECKFLAG=1") << paused << 1;
    QTest::newRow("NOCHECKFLAG=no") << QByteArray("NOCHECKFLAG=no") << paused << 1;
    QTest::newRow("NOCHECKFLAG=") << QByteArray("NOCHECKFLAG=") << paused << 1;

    const QString days = QStringLiteral("logDayClear");
    QTest::newRow("LOGDAYCLR=30") << QByteArray("LOGDAYCLR=30") << days << 30;
    // A count of days must be positive: 0 and -1 give 180.
    QTest::newRow("LOGDAYCLR=0") << QByteArray("LOGDAYCLR=0") << days << 180;
    QTest::newRow("LOGDAYCLR=-1") << QByteArray("LOGDAYCLR=-1") << days << 180;

    const QString language = QStringLiteral("language");
    QTest::newRow("LANGUAGE=1") << QByteArray("LANGUAGE=1") << language << 1;
    // LANGUAGE=2 reads as 0, not as 2.
    QTest::newRow("LANGUAGE=2") << QByteArray("LANGUAGE=2") << language << 0;

    // RESTOREFACTORY=2 reads as false, but MANUALLYADDID=2 reads as true, so the two flags are
    // parsed differently.
    QTest::newRow("RESTOREFACTORY=1") << QByteArray("RESTOREFACTORY=1") << QStringLiteral("restoreFactory") << 1;
    QTest::newRow("RESTOREFACTORY=2") << QByteArray("RESTOREFACTORY=2") << QStringLiteral("restoreFactory") << 0;
    QTest::newRow("MANUALLYADDID=2") << QByteArray("MANUALLYADDID=2") << QStringLiteral("manuallyAddId") << 1;
    QTest::newRow("MANUALLYADDID=0") << QByteArray("MANUALLYADDID=0") << QStringLiteral("manuallyAddId") << 0;
}

void TestSoftwareSettings::values()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, setting);
    QFETCH(int, value);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProjectStore store(dir.path());
    QFile file(store.filePath(ProjectFile::SoftSet));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A file with the section header and a single key, with CRLF line ends, so every other field
    // stays at its default.
    file.write("[SOFTWARE]\r\n" + line + "\r\n");
    file.close();

    const SoftwareSettings s = SoftwareSettings::read(store);
    // Maps each setting name to its field, with bools stored as 0 or 1, so one row can check any
    // field by name.
    const QHash<QString, int> taken = {
        {QStringLiteral("comTimeout"), s.comTimeout},
        {QStringLiteral("checkThreadCount"), s.checkThreadCount},
        {QStringLiteral("allCheckThreadCount"), s.allCheckThreadCount},
        {QStringLiteral("statusPollPaused"), s.statusPollPaused()},
        {QStringLiteral("logDayClear"), s.logDayClear},
        {QStringLiteral("language"), s.language},
        {QStringLiteral("restoreFactory"), s.restoreFactory},
        {QStringLiteral("manuallyAddId"), s.manuallyAddId},
    };
    // Without this check, a misspelt setting would make value() return 0 and could silently match
    // an expected 0.
    QVERIFY(taken.contains(setting));
    QCOMPARE(taken.value(setting), value);
}

void TestSoftwareSettings::writeSettingKeepsOtherKeys()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProjectStore store(dir.path());
    // No file exists yet, so the first write creates it together with its section header.
    QVERIFY(store.writeSetting(QStringLiteral("COMTIMEOUT"), QStringLiteral("2000")));
    QVERIFY(store.writeSetting(QStringLiteral("LANGUAGE"), QStringLiteral("1")));

    const SoftwareSettings s = SoftwareSettings::read(store);
    QCOMPARE(s.comTimeout, 2000);
    QCOMPARE(s.language, 1);
    QFile file(store.filePath(ProjectFile::SoftSet));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The created file uses CRLF, key=value without spaces, and keys in the order they were
    // written.
    QCOMPARE(file.readAll(), QByteArray("[SOFTWARE]\r\nCOMTIMEOUT=2000\r\nLANGUAGE=1\r\n"));
}

// A file written by hand keeps its comments, blank lines, spacing and its last line without a
// line end; only the line of the key written changes, or the key is added to its section.
void TestSoftwareSettings::writeSettingKeepsAHandEditedFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProjectStore store(dir.path());
    const QString path = store.filePath(ProjectFile::SoftSet);
    const QByteArray original = readAll(qEnvironmentVariable("LUMARO_TEST_DATA") + "/project/softset-handedited.ini");
    // Makes sure the fixture really has a comment and a last line without a line end, the cases
    // this test is about.
    QVERIFY(original.contains("; refresh of the views") && !original.endsWith('\n'));
    QVERIFY(writeAll(path, original));

    // The last line counts even without its line end, as the platform reads such a file.
    SoftwareSettings s = SoftwareSettings::read(store);
    QCOMPARE(s.language, 0);
    QCOMPARE(s.comTimeout, 2000);
    QCOMPARE(s.checkThreadCount, 30);
    QCOMPARE(s.logDayClear, 90);

    QVERIFY(store.writeSetting(QStringLiteral("LANGUAGE"), QStringLiteral("1")));
    QByteArray expected = original;
    // Only the value changes; the spaces around '=' and the trailing comment stay as written.
    expected.replace("LANGUAGE = 0      ;", "LANGUAGE = 1      ;");
    QCOMPARE(readAll(path), expected);

    QVERIFY(store.writeSetting(QStringLiteral("NOCHECKFLAG"), QStringLiteral("1")));
    // Because the last line had no line end, a CRLF is written before the new key line.
    expected += "\r\nNOCHECKFLAG=1\r\n";
    QCOMPARE(readAll(path), expected);

    // Reading again shows both written keys taken and the hand-written values unchanged.
    s = SoftwareSettings::read(store);
    QCOMPARE(s.language, 1);
    QVERIFY(s.statusPollPaused());
    QCOMPARE(s.logDayClear, 90);
    QCOMPARE(s.comTimeout, 2000);
}

void TestSoftwareSettings::failedWriteIsLogged()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RecordingLog log;
    ProjectStore store(dir.path(), &log);
    // A directory in place of the file: it can be neither read nor replaced.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("softset.ini")));
    QVERIFY(!store.writeSetting(QStringLiteral("LANGUAGE"), QStringLiteral("1")));
    // Exactly one log line is written for the failed write.
    QCOMPARE(log.lines().size(), 1);
    // On failure, QVERIFY2 prints the actual log line.
    QVERIFY2(log.lines().first().startsWith(QStringLiteral("Failure,Cannot write ")), qPrintable(log.lines().first()));
}

QTEST_GUILESS_MAIN(TestSoftwareSettings)
#include "tst_softwaresettings.moc"
