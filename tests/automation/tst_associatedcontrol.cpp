// The linked slave control: the record register of each function, the read and save frames,
// the project keys, clamping of values the lists do not hold, answers of another gateway, and
// the window fitting its texts in English and Chinese.
#include "associatedcontrol.h"
#include "cassociatedcontrol.h"
#include "devicefixture.h"
#include "requesterid.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace lumaro;
using Field = AssociatedControl::Field;

namespace {

// The tests work on gateway 3, whose project keys sit under [M3]; each file holds two gateways'
// sections.
const char *const kDb = "[M3]\nNAME=Hall\n[M4]\nNAME=Store\n";
const char *const kInstallation = "[M3A5]\n[M4A1]\n";

// Maps each field's selection index to the text its list shows, using the address texts for
// address fields and the command texts for the rest.
QStringList selections(const AssociatedControl &c)
{
    QStringList out;
    const QStringList addresses = AssociatedControl::addressTexts();
    const QStringList commands = AssociatedControl::commandTexts();
    for (int f = 0; f < AssociatedControl::FieldCount; ++f) {
        const int s = c.selection(Field(f));
        out << (AssociatedControl::isAddress(Field(f)) ? addresses : commands).at(s);
    }
    return out;
}

// Reads the four project keys of record index under [M3] in field order; index 1, for example,
// gives T1ACOnAddr first.
QStringList keys(const DeviceFixture &f, int index)
{
    QStringList out;
    for (const char *k : {"T%1ACOnAddr", "T%1ACOnCommand", "T%1ACOffAddr", "T%1ACOffCommand"})
        out << f.dbText(QStringLiteral("M3"), QString::fromLatin1(k).arg(index));
    return out;
}

// The last frame written, as upper-case hex without its final two bytes, so expected requests are
// written without them; it is empty when nothing was sent.
QString sentHex(const DeviceFixture &f)
{
    const QByteArray last = f.written().isEmpty() ? QByteArray() : f.written().last();
    return QString::fromLatin1(last.left(last.size() - 2).toHex().toUpper());
}

}  // namespace

class TestAssociatedControl : public QObject
{
    Q_OBJECT
private slots:
    void readRequest_data();
    void readRequest();
    void saveThenReadBack();
    void answers_data();
    void answers();
    void openingSelections();
    void portClosed();
    void windowFitsItsTexts_data();
    void windowFitsItsTexts();
};

void TestAssociatedControl::readRequest_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("title");
    // Record 0 is the timing record and higher indexes are sequence slots, which the window title
    // follows.
    QTest::newRow("timing: 0x4DE6") << 0 << "03434DE60002" << "Link to slave control - Timing";
    QTest::newRow("slot 3: 0x4DF2") << 3 << "03434DF20002" << "Link to slave control - Sequence 3";
    QTest::newRow("slot 4: 0x4DF6") << 4 << "03434DF60002" << "Link to slave control - Sequence 4";
}

void TestAssociatedControl::readRequest()
{
    QFETCH(int, index);
    QFETCH(QString, request);
    QFETCH(QString, title);
    DeviceFixture f(kDb, kInstallation);
    AssociatedControl control(*f.context, 3, index);
    QCOMPARE(control.title(), title);
    QVERIFY(control.read());
    // read() only sends the request; settle lets the fixture's gateway answer before the frame and
    // the results are checked.
    f.settle();
    QCOMPARE(sentHex(f), request);
    // A gateway whose record was never written holds FF FF FF FF: every list shows "None".
    QCOMPARE(selections(control), (QStringList{"None", "None", "None", "None"}));
    // None is stored as 81 for addresses and 18 for commands: the lists hold 82 and 19 entries, so
    // None is each list's last index.
    QCOMPARE(keys(f, index), (QStringList{"81", "18", "81", "18"}));
    QCOMPARE(f.log.lines().last(), QStringLiteral("M3 Read %1  ...  Success.\r\n").arg(title));
}

void TestAssociatedControl::saveThenReadBack()
{
    DeviceFixture f(kDb, kInstallation);
    {
        AssociatedControl control(*f.context, 3, 0);
        // The indexes 5, 2, 65 and 16 are written to the four keys at once, as the check below
        // shows.
        control.select(AssociatedControl::OnAddress, 5);
        control.select(AssociatedControl::OnCommand, 2);
        control.select(AssociatedControl::OffAddress, 65);
        control.select(AssociatedControl::OffCommand, 16);
        QVERIFY(control.save());
        // Kept at once, before the gateway answers.
        QCOMPARE(keys(f, 0), (QStringList{"5", "2", "65", "16"}));
        f.settle();
        QCOMPARE(sentHex(f), QStringLiteral("03504DE600020405024110"));
        QCOMPARE(f.log.lines().last(), QStringLiteral("M3 Save Link to slave control - Timing  ...  Success.\r\n"));
    }
    // The gateway keeps the record: a window opened on a project without the keys reads it back.
    f.store->writeThrough(ProjectFile::Db, QStringLiteral("M3"), QStringLiteral("T0ACOnAddr"), QStringLiteral("81"));
    // With the address key back at 81 the new control opens on None, and read then replaces every
    // selection with what the gateway kept.
    AssociatedControl again(*f.context, 3, 0);
    QCOMPARE(again.selection(AssociatedControl::OnAddress), 81);
    QVERIFY(again.read());
    f.settle();
    QCOMPARE(selections(again), (QStringList{"A5", "Scene 2", "G1", "Off,0%"}));
}

void TestAssociatedControl::answers_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("answer");   // hex without checksum
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("logged");      // empty: nothing

    // The selections the seeded keys 7, 1, 80 and 17 give, kept whenever an answer fails or is
    // ignored.
    const QStringList unchanged{"A7", "Scene 1", "CG", "Max,1%-100%"};
    // An address beyond the 82-entry list shows None and is stored as 81.
    QTest::newRow("address 200 shows None, stored 81")
        << int(AssociatedControl::ReadTag) << QByteArray("034304C8024110")
        << QStringList{"None", "Scene 2", "G1", "Off,0%"} << "Success.\r\n";
    QTest::newRow("command 19 shows None") << int(AssociatedControl::ReadTag) << QByteArray("0343040513FF11")
                                           << QStringList{"A5", "None", "None", "Max,1%-100%"} << "Success.\r\n";
    QTest::newRow("exception answer to Read") << int(AssociatedControl::ReadTag) << QByteArray("03C302") << unchanged
                                              << "Failure.\r\n";
    QTest::newRow("Read answer too short") << int(AssociatedControl::ReadTag) << QByteArray("0343020502") << unchanged
                                           << "Failure.\r\n";
    QTest::newRow("exception answer to Save") << int(AssociatedControl::SaveTag) << QByteArray("03D003") << unchanged
                                              << "Failure.\r\n";
    // The control belongs to gateway 3, so answers from gateway 4 change neither the selections
    // nor the log.
    QTest::newRow("answer from gateway 4 ignored")
        << int(AssociatedControl::ReadTag) << QByteArray("044304C8024110") << unchanged << QString();
    QTest::newRow("exception from gateway 4 ignored")
        << int(AssociatedControl::SaveTag) << QByteArray("04D003") << unchanged << QString();
}

void TestAssociatedControl::answers()
{
    QFETCH(int, tag);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, shown);
    QFETCH(QString, logged);
    DeviceFixture f(kDb, kInstallation);
    // The keys are seeded before the control is built, so it opens with the unchanged selections.
    for (const auto &[key, value] : {std::pair{"T0ACOnAddr", "7"}, std::pair{"T0ACOnCommand", "1"},
                                     std::pair{"T0ACOffAddr", "80"}, std::pair{"T0ACOffCommand", "17"}})
        f.store->writeThrough(ProjectFile::Db, QStringLiteral("M3"), QString::fromLatin1(key), QString::fromLatin1(value));
    AssociatedControl control(*f.context, 3, 0);
    const QStringList before = keys(f, 0);
    const qsizetype lines = f.log.lines().size();
    // The answer is fed straight to onAnswer with its checksum added; no request is sent.
    control.onAnswer(tag, Frame::withChecksum(QByteArray::fromHex(answer)));
    QCOMPARE(selections(control), shown);
    // When the first list falls to None its key must read 81; a failure or an ignored answer
    // leaves all four keys as they were.
    if (shown.first() == QLatin1String("None"))
        QCOMPARE(keys(f, 0).first(), QStringLiteral("81"));
    else if (logged.isEmpty() || logged.startsWith(QLatin1String("Failure")))
        QCOMPARE(keys(f, 0), before);
    // An answer from gateway 3 adds one log line and an ignored one adds none.
    QCOMPARE(f.log.lines().size() - lines, logged.isEmpty() ? 0 : 1);
    if (!logged.isEmpty())
        QCOMPARE(f.log.lines().last(), logged);
}

void TestAssociatedControl::openingSelections()
{
    // For record 2 the on address 63 is valid, the on command 300 is beyond the 19 entries, the
    // off address is not a number and the off command is absent.
    DeviceFixture f("[M3]\nT2ACOnAddr=63\nT2ACOnCommand=300\nT2ACOffAddr=x\n", kInstallation);
    AssociatedControl control(*f.context, 3, 2);
    // Absent, not a number or beyond the list: "None".
    QCOMPARE(selections(control), (QStringList{"A63", "None", "None", "None"}));
}

void TestAssociatedControl::portClosed()
{
    DeviceFixture f(kDb, kInstallation);
    // With the link closed both read and save return false.
    f.link->close();
    AssociatedControl control(*f.context, 3, 1);
    QVERIFY(!control.read());
    // A failed read writes no key for the record.
    QCOMPARE(f.dbText(QStringLiteral("M3"), QStringLiteral("T1ACOnAddr")), QStringLiteral("<none>"));
    control.select(AssociatedControl::OnAddress, 4);
    QVERIFY(!control.save());
    // The keys are written before the request, so they hold what the user chose.
    QCOMPARE(keys(f, 1), (QStringList{"4", "18", "81", "18"}));
    // Failing on a closed port shows no message; only the false results report it.
    QVERIFY(f.prompter.shown().isEmpty());
}

void TestAssociatedControl::windowFitsItsTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<int>("index");
    QTest::newRow("English, timing") << false << 0;
    QTest::newRow("Chinese, sequence 2") << true << 2;
}

void TestAssociatedControl::windowFitsItsTexts()
{
    QFETCH(bool, chinese);
    QFETCH(int, index);
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    DeviceFixture f(kDb, kInstallation);
    CAssociatedControl window(*f.context, 3, index);
    // The lists hold 82 addresses and 19 commands, and with no keys in the project the off address
    // opens at 81, None.
    QCOMPARE(window.list(AssociatedControl::OnAddress)->count(), 82);
    QCOMPARE(window.list(AssociatedControl::OnCommand)->count(), 19);
    QCOMPARE(window.list(AssociatedControl::OffAddress)->currentIndex(), 81);
    window.show();
    // Read fills the lists from the gateway's answer.
    f.line->gateway(3)->timing().writeLinkedRegister(2 * index, 0x4210);
    // The gateway's register for this record was set just before, so Read has something to fill
    // the lists with: indexes 66 and 16.
    window.findChild<QPushButton *>(QStringLiteral("readButton"))->click();
    f.settle();
    QCOMPARE(window.list(AssociatedControl::OnAddress)->currentIndex(), 66);
    QCOMPARE(window.list(AssociatedControl::OnCommand)->currentIndex(), 16);
    // Pending layout requests are handled so widget sizes reflect the filled lists before cutOff
    // measures them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList cut = widgetfit::cutOff(&window);
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        window.grab().save(QDir(out).filePath(QStringLiteral("link-to-slave%1.png").arg(chinese ? "-zh_CN" : "")));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // The check comes last, after every text of the window has been shown.
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestAssociatedControl)
#include "tst_associatedcontrol.moc"
