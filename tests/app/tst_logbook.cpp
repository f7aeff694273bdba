/*
 * Tests how LogBook joins text pieces into time-stamped lines, writes them to a daily file named
 * from the clock's date and removes old log files. Before each test, init() gives a fresh
 * temporary folder and sets the fixed clock back to kMorning. The tests check when held lines move
 * to the file: after 250 entries, on a day change, and on clear(). They also check what stays in
 * the book when the file cannot be written or the disk fills.
 */
#include "clock.h"
#include "filesizelimit.h"
#include "logbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lumaro;

namespace {
const QDateTime kMorning(QDate(2024, 5, 17), QTime(8, 9, 10));
// The stamp of kMorning as lines carry it: date, two spaces, time, two spaces, then '>'.
const QString kPrefix = QStringLiteral("2024-05-17  08:09:10  >");

// Returns "<missing>" when the file cannot be opened, so an empty QString means the file exists
// but is empty.
QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}
}  // namespace

class TestLogBook : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void linesAreBuiltFromPieces();
    void shortPendingTextWaits();
    void firstLineCreatesTodaysFile();
    void flushAfter250Entries();
    void flushOnDayChange();
    void clear();
    void keepDays_data();
    void keepDays();
    void unwritableFileKeepsEntries();
    void fullDiskKeepsWholeLines_data();
    void fullDiskKeepsWholeLines();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QDir m_dir;
    FixedClock m_clock{kMorning};
};

void TestLogBook::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_dir.setPath(m_tmp->path());
    m_clock.set(kMorning);
}

// A line keeps the time at which its first piece came: "Finish." arrives two seconds later but
// joins the 08:09:10 line, and the next line starts at 08:09:12.
void TestLogBook::linesAreBuiltFromPieces()
{
    LogBook log(m_dir.path(), m_clock);
    log.log(QStringLiteral("Lumaro software open success.\r\n"));
    log.log(QStringLiteral("Loading data,Please wait ... "));
    m_clock.advanceSeconds(2);
    log.log(QStringLiteral("Finish.\r\n"));
    log.log(QStringLiteral("M1A5 OFF ... "));
    log.log(QStringLiteral("OK.\r\n"));
    QCOMPARE(log.entries(), (QStringList{
        kPrefix + QStringLiteral("Lumaro software open success.\r\n"),
        kPrefix + QStringLiteral("Loading data,Please wait ... Finish.\r\n"),
        QStringLiteral("2024-05-17  08:09:12  >M1A5 OFF ... OK.\r\n"),
    }));
}

void TestLogBook::shortPendingTextWaits()
{
    LogBook log(m_dir.path(), m_clock);
    log.appendPending(QStringLiteral("ab"));
    log.writePending();
    QVERIFY(log.entries().isEmpty());
    QCOMPARE(log.pending(), QStringLiteral("ab"));
    log.log(QStringLiteral("cd\r\n"));
    QCOMPARE(log.entries(), QStringList{kPrefix + QStringLiteral("abcd\r\n")});
}

// Text without a line end creates no file; the first whole line creates an empty file and stays in
// the book.
void TestLogBook::firstLineCreatesTodaysFile()
{
    LogBook log(m_dir.path(), m_clock);
    const QString file = m_dir.filePath(QStringLiteral("2024-05-17-log.txt"));
    QCOMPARE(log.dailyFilePath(), file);
    log.log(QStringLiteral("no line end yet "));
    QVERIFY(!QFile::exists(file));
    log.log(QStringLiteral("done\r\n"));
    QCOMPARE(readFile(file), QString());
    QCOMPARE(log.entries().size(), 1);
}

void TestLogBook::flushAfter250Entries()
{
    LogBook log(m_dir.path(), m_clock);
    for (int i = 1; i <= 251; ++i)
        log.log(QStringLiteral("line %1\r\n").arg(i));
    QCOMPARE(log.entries(), QStringList{kPrefix + QStringLiteral("line 251\r\n")});
    // SkipEmptyParts drops the empty piece after the final "\r\n".
    const QStringList fileLines = readFile(log.dailyFilePath()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(fileLines.size(), 250);
    QCOMPARE(fileLines.first(), kPrefix + QStringLiteral("line 1"));
    QCOMPARE(fileLines.last(), kPrefix + QStringLiteral("line 250"));
}

void TestLogBook::flushOnDayChange()
{
    LogBook log(m_dir.path(), m_clock);
    log.log(QStringLiteral("first\r\n"));
    log.log(QStringLiteral("second\r\n"));
    m_clock.set(kMorning.addDays(1));
    // An open line is never split by the flush.
    log.log(QStringLiteral("third "));
    // The open line counts as an entry while the two finished lines are still held.
    QCOMPARE(log.entries().size(), 3);
    log.log(QStringLiteral("ends\r\n"));
    QCOMPARE(log.entries(), QStringList{QStringLiteral("2024-05-18  08:09:10  >third ends\r\n")});
    // The held lines of the 17th land in the file named for the new day, which is current when
    // they are flushed.
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("2024-05-18-log.txt"))),
             kPrefix + QStringLiteral("first\r\n") + kPrefix + QStringLiteral("second\r\n"));
}

void TestLogBook::clear()
{
    LogBook log(m_dir.path(), m_clock);
    // clear() on an empty book still creates today's file and returns true.
    QVERIFY(log.clear());
    QCOMPARE(readFile(log.dailyFilePath()), QString());
    log.log(QStringLiteral("one\r\n"));
    log.log(QStringLiteral("unfinished "));
    QVERIFY(log.clear());
    QVERIFY(log.entries().isEmpty());
    // clear() closes the unfinished line with "\r\n" and writes it with the rest.
    QCOMPARE(readFile(log.dailyFilePath()),
             kPrefix + QStringLiteral("one\r\n") + kPrefix + QStringLiteral("unfinished \r\n"));
}

void TestLogBook::keepDays_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<bool>("kept");
    // Setting 0 keeps files younger than 180 days: 179 days old is kept, 181 is removed.
    QTest::newRow("LOGDAYCLR 0, 179 days old") << 0 << 179 << true;
    QTest::newRow("LOGDAYCLR 0, 181 days old") << 0 << 181 << false;
    QTest::newRow("LOGDAYCLR 7, 6 days old") << 7 << 6 << true;
    QTest::newRow("LOGDAYCLR 7, 8 days old") << 7 << 8 << false;
}

void TestLogBook::keepDays()
{
    QFETCH(int, setting);
    QFETCH(int, ageDays);
    QFETCH(bool, kept);
    // The real current time, so the modification times set below and the age check use the same
    // base.
    m_clock.set(QDateTime::currentDateTime());
    const QString old = m_dir.filePath(QStringLiteral("2020-01-01-log.txt"));
    const QString other = m_dir.filePath(QStringLiteral("notes.txt"));
    for (const QString &path : {old, other}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setFileTime(m_clock.now().addDays(-ageDays), QFileDevice::FileModificationTime));
    }
    LogBook log(m_dir.path(), m_clock);
    log.setKeepDays(setting);
    log.log(QStringLiteral("start\r\n"));
    QCOMPARE(QFile::exists(old), kept);
    // A file whose name does not follow the log pattern stays however old it is.
    QVERIFY(QFile::exists(other));
}

void TestLogBook::unwritableFileKeepsEntries()
{
    LogBook log(m_dir.path(), m_clock);
    // A folder where today's file should be: the file cannot be opened.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("2024-05-17-log.txt")));
    log.log(QStringLiteral("kept\r\n"));
    // clear() returns false when the file cannot be opened, and the entry stays in the book.
    QVERIFY(!log.clear());
    QCOMPARE(log.entries(), QStringList{kPrefix + QStringLiteral("kept\r\n")});
}

void TestLogBook::fullDiskKeepsWholeLines_data()
{
    // Three entries of 31 bytes each ("2024-05-17  08:09:10  >line N\r\n") after what the file held.
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("linesWritten");
    // Room counts bytes after "earlier run\r\n": 12 is less than one line, 40 = 31 + 9 fits one
    // whole line, 62 = 2 × 31 fits two.
    QTest::newRow("no room") << 0 << 0;
    QTest::newRow("room ends inside the first line") << 12 << 0;
    QTest::newRow("room ends inside the second line") << 40 << 1;
    QTest::newRow("room ends after the second line") << 62 << 2;
}

void TestLogBook::fullDiskKeepsWholeLines()
{
    QFETCH(int, room);
    QFETCH(int, linesWritten);
    const QString earlier = QStringLiteral("earlier run\r\n");
    LogBook log(m_dir.path(), m_clock);
    {
        QFile f(log.dailyFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier.toUtf8());
    }
    const QStringList lines{kPrefix + QStringLiteral("line 1\r\n"), kPrefix + QStringLiteral("line 2\r\n"),
                            kPrefix + QStringLiteral("line 3\r\n")};
    QCOMPARE(lines.first().toUtf8().size(), 31);
    // The first text of the day flushes (nothing yet); the three lines stay in the book.
    for (const QString &line : lines)
        log.log(line.mid(kPrefix.size()));
    QCOMPARE(log.entries(), lines);

    {
        // "earlier run\r\n" is ASCII, so its QChar count equals its 13 bytes in the file.
        const FileSizeLimit full(rlim_t(earlier.size() + room));
        QVERIFY(full.isActive());
        QVERIFY(!log.writeLogFile());
    }
    QVERIFY(!log.fileError().isEmpty());
    // Never a part of a line: the file has what it had and the lines that fitted whole.
    QCOMPARE(readFile(log.dailyFilePath()), earlier + lines.mid(0, linesWritten).join(QString()));
    // Lines that did not fit stay in the book in order, ready for the next write.
    QCOMPARE(log.entries(), lines.mid(linesWritten));

    // With room again, the rest follows, and no line is there twice.
    QVERIFY(log.clear());
    // Once the limit's scope has ended, clear() writes the held lines after those already written.
    QCOMPARE(readFile(log.dailyFilePath()), earlier + lines.join(QString()));
}

QTEST_GUILESS_MAIN(TestLogBook)
#include "tst_logbook.moc"
