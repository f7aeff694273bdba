// Tessaro's windows on the real UDP layer against unit-sim serving the demo units (moved to a
// loopback network of this test's own, 127.0.66.0/24): the main window lists them after "Scan",
// a double click opens the setting window of the unit, OK changes it in unit-sim, and the
// upgrade window takes a unit through a whole upgrade. With LUMARO_SCREENSHOT_DIR set the windows
// are saved there (tessaro-main.png, tessaro-setting.png, tessaro-update.png).
#include "cfinderdlg.h"
#include "csettingdlg.h"
#include "cunitupdatedlg.h"
#include "finderfiles.h"
#include "finderprompter.h"
#include "monotonicclock.h"
#include "prescanscript.h"
#include "udpdatagramport.h"
#include "upgradefile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

constexpr int kWaitMs = 20000;

// Stands in for the message boxes. It records every text shown or asked and answers every yes/no
// question with No, so the last check can compare the whole list of texts.
class RecordingPrompter final : public FinderPrompter
{
public:
    void show(Icon, const QString &text) override { texts << text; }
    Answer askYesNo(const QString &text) override
    {
        texts << text;
        return Answer::No;
    }
    QStringList texts;
};

// A prescan runner that does nothing, so a scan involves only the UDP port.
class NoPrescan final : public PrescanRunner
{
public:
    void run() override {}
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so the contains check in initTestCase fails
    // instead.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void save(QWidget *w, const char *name)
{
    // Without LUMARO_SCREENSHOT_DIR nothing is grabbed; otherwise the name is joined to that
    // folder.
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        w->grab().save(QDir(out).filePath(QLatin1String(name)));
}

}  // namespace

class TestTessaroWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void scanSetAndUpgrade();

private:
    // Holds units.ini and DeviceType.ini for unit-sim and FinderFiles, and later hall.upda. It
    // lives for the whole test case.
    QTemporaryDir m_dir;
    QProcess m_sim;
    // Collected standard output of unit-sim; the checks wait for lines such as "unit-sim: ready",
    // "<mac>: set" and "check passed" in it.
    QString m_simOutput;
};

void TestTessaroWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QDir source(QStringLiteral(LUMARO_SOURCE_DIR_PATH));
    QByteArray units = readFile(source.filePath(QStringLiteral("data/demo/units.ini")));
    QVERIFY(units.contains("127.0.0.11"));
    units.replace("127.0.0.", "127.0.66.");
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("units.ini")), units));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("DeviceType.ini")),
                      readFile(source.filePath(QStringLiteral("data/DeviceType.ini")))));

    // Connected before start, so no output is missed; each chunk is appended as it arrives.
    connect(&m_sim, &QProcess::readyReadStandardOutput, this,
            [this] { m_simOutput += QString::fromUtf8(m_sim.readAllStandardOutput()); });
    // Standard error goes to the test's own stderr, while standard output stays readable for
    // m_simOutput.
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(QStringLiteral(UNIT_SIM_PATH), {QStringLiteral("--units"), m_dir.filePath(QStringLiteral("units.ini")),
                                                 QStringLiteral("--address"), QStringLiteral("127.0.66.1"),
                                                 QStringLiteral("--restart-ms"), QStringLiteral("100")});
    QVERIFY(m_sim.waitForStarted(kWaitMs));
    // Started is not enough: the tests go on only once unit-sim prints its ready line.
    QVERIFY(QTest::qWaitFor([this] { return m_simOutput.contains(QLatin1String("unit-sim: ready")); }, kWaitMs));
}

void TestTessaroWindow::cleanupTestCase()
{
    // terminate asks unit-sim to stop; kill follows only if it has not ended within kWaitMs.
    m_sim.terminate();
    if (!m_sim.waitForFinished(kWaitMs))
        m_sim.kill();
}

void TestTessaroWindow::scanSetAndUpgrade()
{
    RecordingPrompter prompter;
    NoPrescan prescan;
    SteadyClock clock;
    const FinderFiles files(m_dir.path());
    UdpDatagramPort port;
    port.setBroadcastAddress(0x7F004201);   // 127.0.66.1
    QVERIFY(port.open());
    CFinderDlg window(CFinderDlg::Context{port, prompter, prescan, files, clock});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *list = window.findChild<QTableWidget *>(QStringLiteral("units"));
    auto *scan = window.findChild<QPushButton *>(QStringLiteral("scan"));
    // Scans repeatedly. Each round clicks Scan and gives the answers 500 ms to make done true, and
    // rounds repeat until done holds or kWaitMs runs out, which covers late or lost answers.
    auto scanUntil = [&](const std::function<bool()> &done) {
        return QTest::qWaitFor([&] {
            scan->click();
            return QTest::qWaitFor(done, 500);
        }, kWaitMs);
    };
    QVERIFY(scanUntil([&] { return list->rowCount() == 3; }));
    // The label reads "Find:" followed by the number of units listed.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("found"))->text(), QStringLiteral("Find:3"));
    // The units answer in the order unit-sim serves them, which the list keeps.
    QStringList names, models;
    for (int r = 0; r < 3; ++r) {
        names << list->item(r, UnitFinder::NetName)->text();
        models << list->item(r, UnitFinder::Model)->text();
    }
    QCOMPARE(names, (QStringList{QStringLiteral("Hall"), QStringLiteral("Offices"), QStringLiteral("会议室")}));
    QCOMPARE(models, (QStringList{QStringLiteral("DALI gateway 128"), QStringLiteral("DALI gateway 121"),
                                  QStringLiteral("unknown-MODEL")}));
    // Row 1 is the Offices unit, by the order checked above; the clicks below all go to the centre
    // of its first cell.
    const QRect second = list->visualItemRect(list->item(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // Lets the selection repaint before the window is grabbed.
    QCoreApplication::processEvents();
    save(&window, "tessaro-main.png");

    // A double click opens the marked unit's settings; OK sends them to unit-sim.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // The setting window opens as a child of the main window, which is how findChild reaches it.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    auto *setting = window.findChild<CSettingDlg *>();
    QVERIFY(setting);
    // The MAC is read before OK so that the wait can match unit-sim's "<mac>: set" line.
    const QString mac = setting->findChild<QLineEdit *>(QStringLiteral("mac"))->text();
    QVERIFY(QTest::qWaitForWindowExposed(setting));
    save(setting, "tessaro-setting.png");
    setting->findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("Offices 2F"));
    setting->findChild<QLineEdit *>(QStringLiteral("ip"))->setText(QStringLiteral("127.0.66.22"));
    setting->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    QVERIFY(QTest::qWaitFor([&] { return m_simOutput.contains(mac + QStringLiteral(": set")); }, kWaitMs));
    QVERIFY(scanUntil([&] {
        return list->rowCount() == 3 && !list->findItems(QStringLiteral("127.0.66.22"), Qt::MatchExactly).isEmpty();
    }));

    // The Hall unit (model 80) takes a firmware of 4 KiB through the upgrade window.
    const QList<QTableWidgetItem *> hall = list->findItems(QStringLiteral("Hall"), Qt::MatchExactly);
    QCOMPARE(hall.size(), 1);
    list->selectRow(hall.first()->row());
    QByteArray image(4096, Qt::Uninitialized);
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 3 + 1);
    const QString upda = m_dir.filePath(QStringLiteral("hall.upda"));
    QVERIFY(writeFile(upda, lumaro::UpgradeFile::make(0x80, image)));
    window.findChild<QPushButton *>(QStringLiteral("update"))->click();
    auto *update = window.findChild<CUnitUpdateDlg *>();
    QVERIFY(update);
    update->chooseFile(upda);
    update->findChild<QPushButton *>(QStringLiteral("update"))->click();
    // The wait ends at SelfCheck; by then unit-sim has already checked the image, which the next
    // line confirms.
    QVERIFY(QTest::qWaitFor([&] { return update->upgrade().state() == UnitUpgrade::State::SelfCheck; }, kWaitMs));
    QVERIFY(m_simOutput.contains(QLatin1String("check passed")));
    save(update, "tessaro-update.png");
    // The self-check wait of ten seconds is the protocol's; the window is closed instead, which
    // stops the transfer where it is (the unit has restarted already).
    update->close();
    QVERIFY(QTest::qWaitFor([&] { return m_simOutput.contains(QLatin1String("restarted with the new firmware")); },
                            kWaitMs));
    // Exactly one text must have been recorded, this one; on failure the message lists every
    // recorded text.
    QVERIFY2(prompter.texts == QStringList{QStringLiteral("Settings , wait two seconds , then scan again, to confirm "
                                                          "whether successfully.")},
             qPrintable(prompter.texts.join(u'\n')));
}

// QTEST_MAIN rather than the GUI-less form, because the test shows real widgets and needs a
// QApplication.
QTEST_MAIN(TestTessaroWindow)
#include "tst_tessarowindow.moc"
