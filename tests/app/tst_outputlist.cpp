// The log pane over a log book: it shows the book's lines in batches, joins the pieces of a line
// that arrive in different batches, and follows the book when it moves lines to the daily file
// or is cleared.
#include "clock.h"
#include "coutputlist.h"
#include "logbook.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace lumaro;

namespace {
// Every line in a row is stamped with this moment, so kPrefix below is the exact text each shown
// line is expected to start with.
const QDateTime kMorning(QDate(2024, 5, 17), QTime(8, 9, 10));
const QString kPrefix = QStringLiteral("2024-05-17  08:09:10  >");
// Steps of a row: a text the book is given, or one of these.
const QString kShow = QStringLiteral("<show>");
// A step equal to kShow or kClear is treated as a command by followsTheBook, so no row can log
// either text literally.
const QString kClear = QStringLiteral("<clear>");

// Both bounds are inclusive, so numberedLines(1, 250) yields 250 texts; each ends in "\r\n" and so
// is a complete line, and from greater than to yields an empty list.
QStringList numberedLines(int from, int to)
{
    QStringList steps;
    for (int i = from; i <= to; ++i)
        steps.append(QStringLiteral("line %1\r\n").arg(i));
    return steps;
}
}  // namespace

class TestOutputList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void followsTheBook_data();
    void followsTheBook();
    void batchIsOneEdit();

private:
    // Qt Test calls init before each row of each test, so every row gets a new, empty directory
    // for the book's files.
    std::unique_ptr<QTemporaryDir> m_tmp;
    FixedClock m_clock{kMorning};
};

void TestOutputList::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
}

void TestOutputList::followsTheBook_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");

    // "OK.\r\n" closes the open description within the same batch, so the pane shows one joined
    // line with one prefix.
    QTest::newRow("description and result in one batch")
        << QStringList{QStringLiteral("M1A5 OFF ... "), QStringLiteral("OK.\r\n"), kShow}
        << QStringList{kPrefix + QStringLiteral("M1A5 OFF ... OK.")};
    // Here the open description is already on screen when its result arrives, so the pane must
    // extend that line instead of adding a second one.
    QTest::newRow("result after its description was shown")
        << QStringList{QStringLiteral("M1A5 OFF ... "), kShow, QStringLiteral("OK.\r\n"), kShow}
        << QStringList{kPrefix + QStringLiteral("M1A5 OFF ... OK.")};
    QTest::newRow("result and the next lines in one batch")
        << QStringList{QStringLiteral("M1A0 Check gear ... "), kShow, QStringLiteral(" OK.\r\n"),
                       QStringLiteral("M1A0 Query volue and status... "), kShow,
                       QStringLiteral(" success. Volue=254, Status=OK. \r\n"), QStringLiteral("M1A1 Check gear ... "), kShow}
        << QStringList{kPrefix + QStringLiteral("M1A0 Check gear ...  OK."),
                       kPrefix + QStringLiteral("M1A0 Query volue and status...  success. Volue=254, Status=OK. "),
                       kPrefix + QStringLiteral("M1A1 Check gear ... ")};
    QTest::newRow("two characters wait for the rest")
        << QStringList{QStringLiteral("ab"), kShow, QStringLiteral("cd\r\n"), kShow}
        << QStringList{kPrefix + QStringLiteral("abcd")};
    // Only the start of a logged text gets the prefix: "second " follows a line end inside the
    // same text, so the expected line has none.
    QTest::newRow("a line end inside a text breaks the line")
        << QStringList{QStringLiteral("first\r\nsecond "), kShow, QStringLiteral("end\r\n"), kShow}
        << QStringList{kPrefix + QStringLiteral("first"), QStringLiteral("second end")};
    QTest::newRow("251st line moves 250 to the file")
        << numberedLines(1, 100) + QStringList{kShow} + numberedLines(101, 251) + QStringList{kShow}
        << QStringList{kPrefix + QStringLiteral("line 251")};
    QTest::newRow("open 251st line shown before it ends")
        << numberedLines(1, 250) + QStringList{QStringLiteral("line 251 "), kShow, QStringLiteral("ends\r\n"),
                                               QStringLiteral("line 252\r\n"), kShow}
        << QStringList{kPrefix + QStringLiteral("line 251 ends"), kPrefix + QStringLiteral("line 252")};
    QTest::newRow("clear, then a new line")
        << QStringList{QStringLiteral("one\r\n"), QStringLiteral("two\r\n"), kShow, kClear, kShow,
                       QStringLiteral("three\r\n"), kShow}
        << QStringList{kPrefix + QStringLiteral("three")};
    // The clear comes before the batch is shown, so "two" must never appear and nothing is
    // selected.
    QTest::newRow("clear in the same batch")
        << QStringList{QStringLiteral("one\r\n"), kShow, QStringLiteral("two\r\n"), kClear, kShow}
        << QStringList{};
}

void TestOutputList::followsTheBook()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    LogBook log(m_tmp->path(), m_clock);
    COutputList pane(log);
    // Steps run in order, and text reaches the pane only at a kShow step, which lets a row place a
    // batch boundary anywhere.
    for (const QString &step : steps) {
        if (step == kShow)
            pane.showNewEntries();
        else if (step == kClear)
            QVERIFY(log.clear());
        else
            log.log(step);
    }
    // toPlainText joins blocks with '\n', so the expected lines are joined the same way; an empty
    // list compares as an empty string.
    QCOMPARE(pane.toPlainText(), shown.join(u'\n'));
    // The last line is the selected one.
    const QList<QTextEdit::ExtraSelection> selected = pane.extraSelections();
    QCOMPARE(selected.size(), shown.isEmpty() ? 0 : 1);
    if (!shown.isEmpty())
        QCOMPARE(selected.first().cursor.block().text(), shown.last());
}

void TestOutputList::batchIsOneEdit()
{
    LogBook log(m_tmp->path(), m_clock);
    COutputList pane(log);
    // The small height makes 40 lines overflow, so the scroll bar has a real range to check
    // against.
    pane.resize(400, 120);
    // Each contentsChange signal is one document edit, so its count shows whether a batch was
    // applied in a single step.
    QSignalSpy edits(pane.document(), &QTextDocument::contentsChange);
    // Text given to the book waits for the batch: the pane does not change at once.
    for (const QString &line : numberedLines(1, 40))
        log.log(line);
    QVERIFY(pane.hasUnshownEntries());
    QCOMPARE(pane.toPlainText(), QString());
    QCOMPARE(edits.count(), 0);

    pane.showNewEntries();
    QVERIFY(!pane.hasUnshownEntries());
    QCOMPARE(pane.document()->blockCount(), 40);
    // All 40 lines arrive in one edit rather than one per line.
    QCOMPARE(edits.count(), 1);
    // The last line is in view.
    QVERIFY(pane.verticalScrollBar()->maximum() > 0);
    QCOMPARE(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
}

QTEST_MAIN(TestOutputList)
#include "tst_outputlist.moc"
