// Extended groups: the member file byte for byte, its 64 KB bound and its reading rules.
#include "expandmember.h"
#include "expandmemberfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumaro;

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
    QCOMPARE(ExpandMemberFile::read(path), members);
}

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

void TestExpandGroup::refusesToWritePastTheBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("E1.epc"));
    // 256 members with long IDs stay far below the bound; a row with an absurd ID does not.
    QList<ExpandMember> members;
    for (int i = 0; i < 256; ++i)
        members << ExpandMember::fromTarget(16, i % 64);
    QVERIFY(ExpandMemberFile::write(path, members));
    const QByteArray before = ExpandMemberFile::text(members);
    ExpandMember huge = members.first();
    huge.id = QString(ExpandMemberFile::kMaxBytes, QLatin1Char('x'));
    QVERIFY(!ExpandMemberFile::write(path, members + QList<ExpandMember>{huge}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

QTEST_GUILESS_MAIN(TestExpandGroup)
#include "tst_expandgroup.moc"
