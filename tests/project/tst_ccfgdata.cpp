/*
 * Tests CCfgData, a store of named sections holding key=value pairs that is read from and written
 * to raw bytes. Most checks load bytes with loadBytes, write them back with toBytes, compare the
 * result with an expected copy, then reload that copy and require an equal object, so the reader
 * and the writer are tested together. Other cases cover lookups, edits and deletions, saving a
 * file and loading it again, and the failure paths of save and load.
 */
#include "ccfgdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using lumaro::CCfgData;

// QTest runs each private slot as one test case, and it feeds the rows from readingRules_data to
// readingRules.
class TestCCfgData : public QObject
{
    Q_OBJECT

private slots:
    void readingRules_data();
    void readingRules();
    void lookups();
    void editsAndWriting();
    void saveAndReloadKeepsGbkBytes();
    void saveFailureLeavesFileAlone();
};

// Each row: file bytes, and the copy written back (sections and keys in file order).
void TestCCfgData::readingRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("written");

    // The written copy keeps only b as the value, not a=b.
    QTest::newRow("NAME=a=b") << QByteArray("[S]\r\nNAME=a=b\r\n") << QByteArray("[S]\r\nNAME=b\r\n");
    // Trimming removes the spaces around the key and the value, but the inner space in Hall 1
    // stays.
    QTest::newRow("  NAME  =   Hall 1  ")
        << QByteArray("[S]\r\n  NAME  =   Hall 1  \r\n") << QByteArray("[S]\r\nNAME=Hall 1\r\n");
    QTest::newRow("[M3] without keys") << QByteArray("[M3]\r\n") << QByteArray("[M3]\r\n");
    QTest::newRow("[ M3 ]") << QByteArray("[ M3 ]\r\nA=1\r\n") << QByteArray("[M3]\r\nA=1\r\n");
    // A key that comes before the first section header is dropped.
    QTest::newRow("A=1 before any section") << QByteArray("A=1\r\n[S]\r\nB=2\r\n") << QByteArray("[S]\r\nB=2\r\n");
    // A final line with no line end is not kept, so B=2 disappears.
    QTest::newRow("B=2 last line without line end")
        << QByteArray("[S]\r\nA=1\r\nB=2") << QByteArray("[S]\r\nA=1\r\n");
    // A bare LF or a bare CR also ends a line, and each line is written back with CR LF.
    QTest::newRow("A=1 LF B=2 CR C=3")
        << QByteArray("[S]\nA=1\nB=2\rC=3\r\n") << QByteArray("[S]\r\nA=1\r\nB=2\r\nC=3\r\n");
    // A ';' starts a comment even in the middle of a value. A line that begins with ';' is skipped
    // whole.
    QTest::newRow("A=1;comment B=2") << QByteArray("[S]\r\nA=1;comment B=2\r\n") << QByteArray("[S]\r\nA=1\r\n");
    QTest::newRow(";A=1") << QByteArray("[S]\r\n;A=1\r\nB=2\r\n") << QByteArray("[S]\r\nB=2\r\n");
    // A header that holds ';' opens no section, so A=1 stays in S.
    QTest::newRow("[T;]") << QByteArray("[S]\r\n[T;]\r\nA=1\r\n") << QByteArray("[S]\r\nA=1\r\n");
    // A repeated key replaces the value but keeps its first position, before B.
    QTest::newRow("A=1 then A=2") << QByteArray("[S]\r\nA=1\r\nB=0\r\nA=2\r\n") << QByteArray("[S]\r\nA=2\r\nB=0\r\n");
    // Reopening a section clears its earlier keys, but the section keeps its first position,
    // before T.
    QTest::newRow("[S] twice starts afresh")
        << QByteArray("[S]\r\nA=1\r\n[T]\r\nB=1\r\n[S]\r\nC=1\r\n")
        << QByteArray("[S]\r\nC=1\r\n[T]\r\nB=1\r\n");
    QTest::newRow("  [T] after blanks") << QByteArray("[S]\r\n  [T]\r\nA=1\r\n") << QByteArray("[S]\r\n[T]\r\nA=1\r\n");
    QTest::newRow("A[1]=x") << QByteArray("[S]\r\nA[1]=x\r\n") << QByteArray("[S]\r\nA[1]=x\r\n");
    QTest::newRow("A=[x]") << QByteArray("[S]\r\nA=[x]\r\n") << QByteArray("[S]\r\nA=[x]\r\n");
    // A blank header and an unclosed header are both ignored, so keys stay in the section that is
    // open.
    QTest::newRow("[ ] keeps the open section") << QByteArray("[S]\r\n[ ]\r\nA=1\r\n") << QByteArray("[S]\r\nA=1\r\n");
    QTest::newRow("[T without ]") << QByteArray("[S]\r\n[T\r\nA=1\r\n") << QByteArray("[S]\r\nA=1\r\n");
    // Text after ']' on a header line is read as a key line.
    QTest::newRow("[T]A=1") << QByteArray("[T]A=1\r\n") << QByteArray("[T]\r\nA=1\r\n");
    // A line without '=' becomes a key with an empty value. A line with an empty key, as in the
    // next row, is dropped.
    QTest::newRow("FLAG") << QByteArray("[S]\r\nFLAG\r\n") << QByteArray("[S]\r\nFLAG=\r\n");
    QTest::newRow("=1") << QByteArray("[S]\r\n=1\r\n") << QByteArray("[S]\r\n");
    // Keys are case sensitive, so name and NAME are two separate keys.
    QTest::newRow("name=a NAME=b") << QByteArray("[S]\r\nname=a\r\nNAME=b\r\n") << QByteArray("[S]\r\nname=a\r\nNAME=b\r\n");
    // GBK: the second byte of a character is text even when it is ']', '=', ';', '[' or CR.
    QTest::newRow("NAME=<81 5D><81 3D><81 3B>")
        << QByteArray("[S]\r\nNAME=\x81\x5d\x81\x3d\x81\x3b\r\n")
        << QByteArray("[S]\r\nNAME=\x81\x5d\x81\x3d\x81\x3b\r\n");
    QTest::newRow("[<81 5D>x]") << QByteArray("[\x81\x5d" "x]\r\nA=1\r\n") << QByteArray("[\x81\x5d" "x]\r\nA=1\r\n");
    QTest::newRow("K<81 3D>=v") << QByteArray("[S]\r\nK\x81\x3d=v\r\n") << QByteArray("[S]\r\nK\x81\x3d=v\r\n");
    QTest::newRow("A=<81 0D>B") << QByteArray("[S]\r\nA=\x81\rB\r\n") << QByteArray("[S]\r\nA=\x81\rB\r\n");
    // Only the outer spaces are trimmed, and the spaces between the two-byte pairs stay.
    QTest::newRow("A=<B5 C6> <B5 C6>")
        << QByteArray("[S]\r\nA= \xb5\xc6 \xb5\xc6 \r\n") << QByteArray("[S]\r\nA=\xb5\xc6 \xb5\xc6\r\n");
    // A UTF-8 byte order mark is skipped only at the very start of the file. Later, the same bytes
    // are kept as text.
    QTest::newRow("UTF-8 byte order mark before [S]")
        << QByteArray("\xEF\xBB\xBF[S]\r\nA=1\r\n") << QByteArray("[S]\r\nA=1\r\n");
    QTest::newRow("EF BB BF later is text") << QByteArray("[S]\r\nA=\xEF\xBB\xBFx\r\n")
                                            << QByteArray("[S]\r\nA=\xEF\xBB\xBFx\r\n");
    // A lone lead byte at the end of the file is dropped.
    QTest::newRow("lead byte at the end") << QByteArray("[S]\r\nA=1\r\n\x81") << QByteArray("[S]\r\nA=1\r\n");
}

void TestCCfgData::readingRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, written);

    CCfgData data;
    data.loadBytes(file);
    QCOMPARE(data.toBytes(), written);

    // What was written reads back as the same copy.
    CCfgData again;
    // The output of toBytes must parse into an equal object.
    again.loadBytes(data.toBytes());
    QVERIFY(again == data);
}

void TestCCfgData::lookups()
{
    CCfgData data;
    data.loadBytes("[M3]\r\n[M4]\r\nNAME=Hall\r\nEMPTY=\r\n");

    QVERIFY(data.sectionExists("M3"));
    // Section names are case sensitive, and a section with no keys still exists.
    QVERIFY(!data.sectionExists("m3"));
    QVERIFY(!data.sectionExists("M5"));
    QCOMPARE(data.get("M4", "NAME", "x"), QByteArray("Hall"));
    // A stored empty value is returned as it is, not replaced by the default.
    QCOMPARE(data.get("M4", "EMPTY", "x"), QByteArray(""));
    QCOMPARE(data.get("M4", "name", "x"), QByteArray("x"));
    QCOMPARE(data.get("M5", "NAME", "x"), QByteArray("x"));
    // Both sectionNames and keys list their names in file order.
    QCOMPARE(data.sectionNames(), (QList<QByteArray>{"M3", "M4"}));
    QCOMPARE(data.keys("M4"), (QList<QByteArray>{"NAME", "EMPTY"}));
}

void TestCCfgData::editsAndWriting()
{
    CCfgData data;
    const QByteArray original = "[B0]\r\nCOM=0\r\n[M1]\r\nNAME=a\r\nLOCATION=b\r\nVER=1\r\n[M2]\r\nNAME=c\r\n";
    data.loadBytes(original);
    // Written once before the edits, so that what was written then must not come back.
    QCOMPARE(data.toBytes(), original);

    data.set("M1", "NAME", "Hall");
    // Calling set on a missing section creates that section at the end.
    data.set("M3", "NAME", "new");
    // Each delete returns false once there is nothing left to remove.
    QVERIFY(data.deleteKey("M1", "LOCATION"));
    QVERIFY(!data.deleteKey("M1", "LOCATION"));
    QVERIFY(data.deleteSection("B0"));
    QVERIFY(!data.deleteSection("B0"));
    data.addSection("M4");
    // The expected output shows that set ignores an empty section name and an empty key.
    data.set("", "K", "v");
    data.set("M1", "", "v");

    QCOMPARE(data.toBytes(), QByteArray("[M1]\r\nNAME=Hall\r\nVER=1\r\n"
                                        "[M2]\r\nNAME=c\r\n"
                                        "[M3]\r\nNAME=new\r\n"
                                        "[M4]\r\n"));
    // Lookups still find what moved up after the deletions.
    QCOMPARE(data.get("M1", "VER"), QByteArray("1"));
    QCOMPARE(data.get("M2", "NAME"), QByteArray("c"));
}

void TestCCfgData::saveAndReloadKeepsGbkBytes()
{
    // The fixture is looked up under the directory named by LUMARO_TEST_DATA.
    const QString fixture = qEnvironmentVariable("LUMARO_TEST_DATA") + QStringLiteral("/project/gbk.ini");
    CCfgData data;
    QVERIFY(data.load(fixture));
    QCOMPARE(data.get("M1A9", "NAME"), QByteArray("\xb5\xc6\x81\x5d"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("copy.ini"));
    QVERIFY(data.save(path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The saved file must hold exactly the bytes that toBytes returns.
    QCOMPARE(written.readAll(), data.toBytes());

    CCfgData reloaded;
    QVERIFY(reloaded.load(path));
    QVERIFY(reloaded == data);
}

void TestCCfgData::saveFailureLeavesFileAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("taken"));
    // A directory with the same name makes save fail. The error text must then be filled, and the
    // directory must stay in place.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));

    CCfgData data;
    data.set("S", "K", "v");
    QString error;
    QVERIFY(!data.save(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(path).isDir());

    CCfgData missing;
    // Loading a missing file returns false and leaves the object empty.
    QVERIFY(!missing.load(dir.filePath(QStringLiteral("none.ini"))));
    QVERIFY(missing.isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCCfgData)
#include "tst_ccfgdata.moc"
