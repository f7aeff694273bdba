// The upgrade of a gateway against the simulated line, with driven ticks and a scripted prompter:
// the request bytes, a whole run of a 64-byte image with the self-check and the new version, the
// files refused before anything is sent, the gateway's refusal, an answer that does not accept a
// block, steps that stay unanswered, cancelling mid-transfer, and the window in both languages.
#include "cupdatadlg.h"
#include "firmwareupgrade.h"
#include "gatewayfixture.h"
#include "simgateway.h"
#include "simupgrade.h"
#include "translationcheck.h"
#include "upgradefile.h"
#include "widgetfit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

using namespace lumaro;

namespace {

const char *const kDb = "[M1]\nNAME=Hall\nMODEL=80\nVER=16\n[M2]\nNAME=Store\nMODEL=79\nVER=16\n";
const char *const kInstallation = "[M1]\nMODEL=80\nVER=16\n[M2]\nMODEL=79\nVER=16\n";
constexpr int kArvoLnA = 2;    // model 0x80
constexpr int kArvoLnBa = 1;   // model 0x79

const QString kPowerWarning = QStringLiteral("Device update process, do not disconnect the power!");
const QString kComplete = QStringLiteral(
    "Upgrade complete! gateway reboot ,please wait for one munute.\r\nPlease re-request the version in the gateway list.");
const QString kFails = QStringLiteral("Upgrade  fails!");
const QString kTimeout = QStringLiteral("Device is not responding, timeout!");

// An image of `size` bytes that begins with `head`.
QByteArray image(int size, const QByteArray &head = QByteArray())
{
    QByteArray b = head;
    for (int i = int(b.size()); i < size; ++i)
        b.append(char(i * 29 + 3));
    return b;
}

QString writeFile(const GatewayFixture &f, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(f.dir.path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString hex(const QByteArray &withChecksum)
{
    return QString::fromLatin1(withChecksum.left(withChecksum.size() - 2).toHex().toUpper());
}

// The function byte and what follows up to the data of each request written: "70", "71 000020".
QStringList steps(const QList<QByteArray> &written)
{
    QStringList out;
    for (const QByteArray &w : written) {
        const QString h = hex(w);
        out << (w.at(1) == 0x71 ? h.mid(2, 2) + u' ' + h.mid(6, 6) : h.mid(2, 2));
    }
    return out;
}

// The simulated line behind the link, with a hook that may change or drop an answer on its way
// (an empty result drops it). Answers arrive three link ticks after their request.
class EditedLine final : public Transport
{
public:
    using Edit = std::function<QByteArray(const QByteArray &request, const QByteArray &answer)>;
    // `now`: the test's clock, to note when each request was written.
    EditedLine(sim::SimLine &line, const int &now, Edit edit) : m_line(line), m_now(now), m_edit(std::move(edit)) {}

    bool open() override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool countsTicks() const override { return true; }
    bool write(const QByteArray &bytes) override
    {
        written.append(bytes);
        writtenAt.append(m_now);
        const QByteArray answer = m_edit(bytes, m_line.handleRequest(bytes));
        if (!answer.isEmpty())
            m_pending.append({answer, 3});
        return true;
    }
    void tick() override
    {
        m_line.advance(GatewayLink::kTickMs);
        for (qsizetype i = 0; i < m_pending.size();) {
            if (--m_pending[i].second <= 0)
                emit bytesArrived(m_pending.takeAt(i).first);
            else
                ++i;
        }
    }
    QList<QByteArray> written;
    QList<int> writtenAt;

private:
    sim::SimLine &m_line;
    const int &m_now;
    Edit m_edit;
    bool m_open = false;
    QList<std::pair<QByteArray, int>> m_pending;
};

struct UpgradeFixture : GatewayFixture
{
    explicit UpgradeFixture(int comTimeout = 500) : GatewayFixture(kDb, kInstallation, comTimeout) {}

    // Puts an editing transport under the link.
    void editAnswers(EditedLine::Edit edit)
    {
        edited = std::make_unique<EditedLine>(*line, now, std::move(edit));
        link->setTransport(edited.get());
        link->open();
    }
    QList<QByteArray> sent() const { return edited ? edited->written : written(); }
    QList<int> sentAt() const { return edited ? edited->writtenAt : writtenAt; }

    // The link and the upgrade's tick, 10 ms at a time, as the window's timers run them.
    void run(FirmwareUpgrade &u, int ms)
    {
        for (const int end = now + ms; now < end;) {
            GatewayFixture::run(GatewayLink::kTickMs);
            u.tick();
        }
    }
    bool runToEnd(FirmwareUpgrade &u, int limitMs = 600000)
    {
        for (const int end = now + limitMs; u.isRunning() && now < end;)
            run(u, GatewayLink::kTickMs);
        return !u.isRunning();
    }

    std::unique_ptr<EditedLine> edited;
};

}  // namespace

Q_DECLARE_METATYPE(lumaro::FirmwareUpgrade::Step)

class TestFirmwareUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void requestBytes_data();
    void requestBytes();
    void answers_data();
    void answers();
    void wholeUpgradeOf64Bytes();
    void refusedFiles_data();
    void refusedFiles();
    void gatewayRefusesTheFile();
    void blockAnsweredNoIsRepeated();
    void unansweredStepsTimeOut_data();
    void unansweredStepsTimeOut();
    void cancelMidTransferStopsSending();
    void windowInBothLanguages_data();
    void windowInBothLanguages();
};

void TestFirmwareUpgrade::requestBytes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("start, 1024 bytes for 80") << FirmwareUpgrade::startRequest(1, 0x80, 1024) << "0170048000" "0400";
    QTest::newRow("start, 256 KiB for 78 on M16") << FirmwareUpgrade::startRequest(16, 0x78, 256 * 1024)
                                                 << "1070047804" "0000";
    QTest::newRow("block at 0x012340")
        << FirmwareUpgrade::blockRequest(3, 0x012340, QByteArray(32, '\x5A'))
        << "037123012340" + QString(QStringLiteral("5A")).repeated(32);
    QTest::newRow("check of 64 bytes, CRC 0xA1B2") << FirmwareUpgrade::checkRequest(1, 64, 0xA1B2) << "017205000040A1B2";
    QTest::newRow("reset") << FirmwareUpgrade::resetRequest(2) << "027300";
}

void TestFirmwareUpgrade::requestBytes()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, bytes);
    QCOMPARE(QString::fromLatin1(request.toHex().toUpper()), bytes);
    QVERIFY(request.size() + 2 <= protocol::kMaxFrame);
}

void TestFirmwareUpgrade::answers_data()
{
    QTest::addColumn<FirmwareUpgrade::Step>("step");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    using S = FirmwareUpgrade::Step;
    QTest::newRow("70 01 59") << S::Start << QByteArray("017001" "59") << true;
    QTest::newRow("30 01 59, bit 6 masked off") << S::Start << QByteArray("013001" "59") << true;
    QTest::newRow("70 01 4E") << S::Start << QByteArray("017001" "4E") << false;
    QTest::newRow("70 02 59") << S::Start << QByteArray("017002" "5900") << false;
    QTest::newRow("72 01 59 to the start") << S::Start << QByteArray("017201" "59") << false;
    QTest::newRow("F0 03, an exception") << S::Start << QByteArray("01F003") << false;
    QTest::newRow("71 04 59 and the offset") << S::Block << QByteArray("017104" "59000020") << true;
    QTest::newRow("71 04 4E") << S::Block << QByteArray("017104" "4E000020") << false;
    QTest::newRow("71 01 59") << S::Block << QByteArray("017101" "59") << false;
    QTest::newRow("71 04 59 without the three bytes") << S::Block << QByteArray("017104" "59") << false;
    QTest::newRow("72 01 59") << S::Check << QByteArray("017201" "59") << true;
    QTest::newRow("73 01 59") << S::Reset << QByteArray("017301" "59") << true;
    QTest::newRow("73 01 4E") << S::Reset << QByteArray("017301" "4E") << false;
}

void TestFirmwareUpgrade::answers()
{
    QFETCH(FirmwareUpgrade::Step, step);
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    QCOMPARE(FirmwareUpgrade::accepts(step, GatewayFixture::answer(answer.constData())), accepted);
}

// A 64-byte image goes out as blocks 0 and 32; the check carries 00 00 40. After the reset the
// window waits out the gateway's self-check, 10 s with a step of the bar every 500 ms, and the
// gateway comes back with the version of its new image.
void TestFirmwareUpgrade::wholeUpgradeOf64Bytes()
{
    UpgradeFixture f;
    const QByteArray plain = image(64, "VER=17");
    FirmwareUpgrade u(*f.link, f.log, f.prompter, f.settings, *f.poll);
    QVERIFY(!f.poll->isEnabled());
    QCOMPARE(u.modelIndex(), kArvoLnA);
    QCOMPARE(u.gateway(), 1);
    u.setFile(writeFile(f, QStringLiteral("fw.upda"), UpgradeFile::make(0x80, plain)));
    QCOMPARE(u.chosenImageSize(), 64);
    QCOMPARE(u.percentText(), QStringLiteral("0%"));

    QStringList statuses, percents;
    QList<int> selfCheckSteps;   // when the bar moved during the self-check
    int selfCheckFrom = -1;
    connect(&u, &FirmwareUpgrade::changed, this, [&] {
        if (statuses.isEmpty() || statuses.last() != u.statusText())
            statuses << u.statusText();
        if (percents.isEmpty() || percents.last() != u.percentText())
            percents << u.percentText();
        if (u.step() == FirmwareUpgrade::Step::SelfCheck && selfCheckFrom < 0)
            selfCheckFrom = f.now;
        else if (u.step() == FirmwareUpgrade::Step::SelfCheck)
            selfCheckSteps << f.now - selfCheckFrom;
    });
    QVERIFY(u.update());
    QVERIFY(!u.canUpdate());
    QVERIFY(f.runToEnd(u));
    QCOMPARE(u.result(), FirmwareUpgrade::Result::Complete);

    QCOMPARE(steps(f.sent()), (QStringList{"70", "71 000000", "71 000020", "72", "73"}));
    const UpgradeFile file = UpgradeFile::fromBytes(UpgradeFile::make(0x80, plain), 0x80);
    QCOMPARE(hex(f.sent().at(0)), QStringLiteral("017004800000" "40"));
    QCOMPARE(f.sent().at(2).mid(6, 32), file.lineBlock(32));
    QCOMPARE(hex(f.sent().at(3)), QStringLiteral("017205000040") + QStringLiteral("%1").arg(file.checksum(), 4, 16, QLatin1Char('0')).toUpper());
    QCOMPARE(u.requestsSent(), 5);

    QCOMPARE(statuses, (QStringList{"", "Ready to upgrade...", " Upgrading, please wait...", "Checking...", "Reset...",
                                    "Device is self check, please wait...", "Upgrade is complete!"}));
    QCOMPARE(percents, (QStringList{"0%", "50%", "100%"}));
    // Twenty steps of 500 ms take the bar from 100 to 120 in the ten seconds, and the run ends
    // with the last.
    QCOMPARE(selfCheckSteps.size(), 20);
    for (int i = 1; i < selfCheckSteps.size(); ++i)
        QCOMPARE(selfCheckSteps.at(i) - selfCheckSteps.at(i - 1), FirmwareUpgrade::kSelfCheckStepMs);
    QVERIFY(qAbs(selfCheckSteps.last() - FirmwareUpgrade::kSelfCheckMs) <= GatewayLink::kTickMs);
    QCOMPARE(u.progress(), FirmwareUpgrade::kProgressMax);
    QCOMPARE(f.prompter.texts(), (QStringList{kPowerWarning, kComplete}));
    QCOMPARE(f.log.lines(), (QStringList{"M1 Upgrade start, OK.\r\n", "M1 Upgrade data 0, OK.\r\n", "M1 Upgrade data 32, OK.\r\n",
                                         "M1 Upgrade check, OK.\r\n", "M1 Upgrade reset, OK.\r\n"}));
    QVERIFY(u.canUpdate());

    // The gateway runs the new image.
    QCOMPARE(int(f.line->gateway(1)->version()), 17);
    QVERIFY(!f.line->gateway(1)->isRebooting());
}

void TestFirmwareUpgrade::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray good = UpgradeFile::make(0x80, image(64));
    QByteArray badCrc = good;
    badCrc[2] = char(badCrc[2] ^ 0x40);
    QTest::newRow("model 121 with ARVO-LN-A chosen") << "fw.upda" << UpgradeFile::make(0x79, image(64))
                                                     << "Error ! File is not the device.";
    QTest::newRow("4 bytes, no image") << "fw.upda" << good.left(4) << "File error!";
    QTest::newRow("wrong extension") << "fw.bin" << good << "File error!";
    QTest::newRow("bad CRC") << "fw.upda" << badCrc << "File error!";
    QTest::newRow("63-byte image") << "fw.upda" << good.left(4 + 63) << "File read error!";
    QTest::newRow("no file chosen") << "" << QByteArray() << "File error!";
}

// Nothing is sent for a file that fails its checks; the user is told why, then that it failed.
void TestFirmwareUpgrade::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    UpgradeFixture f;
    FirmwareUpgrade u(*f.link, f.log, f.prompter, f.settings, *f.poll);
    if (!name.isEmpty())
        u.setFile(writeFile(f, name, bytes));
    QVERIFY(u.update());
    QVERIFY(f.runToEnd(u, 1000));
    QCOMPARE(u.result(), FirmwareUpgrade::Result::Failed);
    QCOMPARE(f.prompter.texts(), (QStringList{kPowerWarning, message, kFails}));
    QCOMPARE(u.statusText(), message);
    f.run(u, 1000);
    QVERIFY(f.sent().isEmpty());
    QVERIFY(u.canUpdate());
}

// A file for an ARVO-LN-A sent to an ARVO-LN-BA gateway: the gateway refuses the start with an
// exception answer, and nothing more is sent.
void TestFirmwareUpgrade::gatewayRefusesTheFile()
{
    UpgradeFixture f;
    FirmwareUpgrade u(*f.link, f.log, f.prompter, f.settings, *f.poll);
    u.setGateway(2);
    u.setFile(writeFile(f, QStringLiteral("fw.upda"), UpgradeFile::make(0x80, image(64))));
    QVERIFY(u.update());
    QVERIFY(f.runToEnd(u));
    f.run(u, 6000);
    QCOMPARE(steps(f.sent()), QStringList{"70"});
    QCOMPARE(f.prompter.texts(),
             (QStringList{kPowerWarning, QStringLiteral("The upgrade file does not match the device!"), kFails}));
    QCOMPARE(f.log.lines(), QStringList{"M2 Upgrade start, Failure,Abnormal number=3.\r\n"});
    QCOMPARE(int(f.line->gateway(2)->version()), 16);

    // Chosen right, the same gateway takes an image for its model.
    f.prompter = ScriptedPrompter();
    u.setModelIndex(kArvoLnBa);
    u.setFile(writeFile(f, QStringLiteral("fw79.upda"), UpgradeFile::make(0x79, image(64))));
    QVERIFY(u.update());
    QVERIFY(f.runToEnd(u));
    QCOMPARE(u.result(), FirmwareUpgrade::Result::Complete);
    QCOMPARE(int(f.line->gateway(2)->version()), 17);
}

// "N" instead of "Y" does not accept the block: the attempt runs out its five seconds and the
// same block goes again.
void TestFirmwareUpgrade::blockAnsweredNoIsRepeated()
{
    UpgradeFixture f;
    int firstBlocks = 0;
    f.editAnswers([&](const QByteArray &request, const QByteArray &answer) {
        if (request.at(1) == 0x71 && request.mid(3, 3) == QByteArray(3, '\0') && firstBlocks++ == 0)
            return DeviceFixture::frame("0171044E000000");
        return answer;
    });
    FirmwareUpgrade u(*f.link, f.log, f.prompter, f.settings, *f.poll);
    u.setFile(writeFile(f, QStringLiteral("fw.upda"), UpgradeFile::make(0x80, image(64))));
    QVERIFY(u.update());
    QVERIFY(f.runToEnd(u));
    QCOMPARE(u.result(), FirmwareUpgrade::Result::Complete);
    QCOMPARE(steps(f.sent()), (QStringList{"70", "71 000000", "71 000000", "71 000020", "72", "73"}));
    QCOMPARE(f.sentAt().at(2) - f.sentAt().at(1), FirmwareUpgrade::kStepWaitMs);
    QCOMPARE(f.log.lines().at(1), QStringLiteral("M1 Upgrade data 0, Failure.\r\n"));
    QCOMPARE(f.log.lines().at(2), QStringLiteral("M1 Upgrade data 0, OK.\r\n"));
}

void TestFirmwareUpgrade::unansweredStepsTimeOut_data()
{
    QTest::addColumn<int>("comTimeout");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("attemptMs");
    // The link refuses every request: the start is tried four times without a frame on the line.
    QTest::newRow("port closed") << 500 << false << QStringList{} << FirmwareUpgrade::kStepWaitMs;
    QTest::newRow("gateway silent after the start")
        << 500 << true << QStringList{"70", "71 000000", "71 000000", "71 000000", "71 000000"} << FirmwareUpgrade::kStepWaitMs;
    // Twice a COMTIMEOUT of 5 s is the link's own wait: each attempt waits that out and 100 ms.
    QTest::newRow("COMTIMEOUT 5000") << 5000 << true
                                     << QStringList{"70", "71 000000", "71 000000", "71 000000", "71 000000"} << 10100;
}

void TestFirmwareUpgrade::unansweredStepsTimeOut()
{
    QFETCH(int, comTimeout);
    QFETCH(bool, portOpen);
    QFETCH(QStringList, sent);
    QFETCH(int, attemptMs);
    UpgradeFixture f(comTimeout);
    f.editAnswers([](const QByteArray &request, const QByteArray &answer) {
        return request.at(1) == 0x70 ? answer : QByteArray();
    });
    if (!portOpen)
        f.link->close();
    FirmwareUpgrade u(*f.link, f.log, f.prompter, f.settings, *f.poll);
    u.setFile(writeFile(f, QStringLiteral("fw.upda"), UpgradeFile::make(0x80, image(64))));
    QVERIFY(u.update());
    const int start = f.now;
    QVERIFY(f.runToEnd(u));
    QCOMPARE(u.result(), FirmwareUpgrade::Result::Failed);
    QCOMPARE(steps(f.sent()), sent);
    QCOMPARE(u.attempt(), FirmwareUpgrade::kAttempts);
    QCOMPARE(f.prompter.texts(), (QStringList{kPowerWarning, kTimeout, kFails}));
    // Four attempts of the last step, each waited out in full (to the tick).
    const int took = f.now - (portOpen ? f.sentAt().at(1) : start);
    QVERIFY2(qAbs(took - 4 * attemptMs) <= GatewayLink::kTickMs, qPrintable(QString::number(took)));
    if (portOpen)
        QVERIFY(f.log.lines().contains(QStringLiteral("M1 Upgrade data 0, Time-out.\r\n")));
}

// Cancel closes the window and stops the transfer at once: no further block, no message.
void TestFirmwareUpgrade::cancelMidTransferStopsSending()
{
    UpgradeFixture f;
    CUpdataDlg window(*f.context);
    FirmwareUpgrade &u = window.logic();
    u.setFile(writeFile(f, QStringLiteral("fw.upda"), UpgradeFile::make(0x80, image(32 * 40))));
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("updateButton"))->click();
    QVERIFY(f.runUntil([&] { u.tick(); return u.blockOffset() >= 5 * 32; }));
    QVERIFY(u.isRunning());
    const qsizetype before = f.sent().size();
    window.findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    QVERIFY(!window.isVisible());
    QVERIFY(!u.isRunning());
    f.run(u, 30000);
    // The block in flight may still have gone out in the link's tick; nothing after it.
    QVERIFY(f.sent().size() <= before + 1);
    QCOMPARE(f.prompter.texts(), QStringList{kPowerWarning});
    QVERIFY(f.line->gateway(1)->upgrade().isReceiving());
    QCOMPARE(int(f.line->gateway(1)->version()), 16);
}

void TestFirmwareUpgrade::windowInBothLanguages_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// During a transfer and at its end, nothing of the window is cut off and every text is
// translated, the messages included.
void TestFirmwareUpgrade::windowInBothLanguages()
{
    QFETCH(bool, chinese);
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    UpgradeFixture f;
    CUpdataDlg window(*f.context);
    FirmwareUpgrade &u = window.logic();
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("gatewayList"))->count(), 16);
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("modelList"))->currentText(), QStringLiteral("ARVO-LN-A"));
    u.setFile(writeFile(f, QStringLiteral("firmware-2024-06.upda"), UpgradeFile::make(0x80, image(32 * 64))));
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("updateButton"))->click();
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("updateButton"))->isEnabled());
    QVERIFY(f.runUntil([&] { u.tick(); return u.blockOffset() >= 37 * 32; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(window.percent()->text(), QStringLiteral("57%"));
    QCOMPARE(window.progress()->value(), 57);
    const QStringList cut = widgetfit::cutOff(&window);
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        window.grab().save(QDir(out).filePath(QStringLiteral("upgrade-window%1.png").arg(chinese ? "-zh_CN" : "")));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));

    QVERIFY(f.runToEnd(u));
    QCOMPARE(u.result(), FirmwareUpgrade::Result::Complete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY2(widgetfit::cutOff(&window).isEmpty(), qPrintable(widgetfit::cutOff(&window).join(u'\n')));
    QCOMPARE(window.progress()->value(), FirmwareUpgrade::kProgressMax);
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("updateButton"))->isEnabled());
    if (run) {
        QCOMPARE(window.windowTitle(), run->text("CUpdataDlg", "Update firmware"));
        QCOMPARE(window.status()->text(), run->text("CUpdataDlg", "Upgrade is complete!"));
        QVERIFY_ALL_TRANSLATED(*run);
    }
}

LUMARO_TEST_MAIN(TestFirmwareUpgrade)
#include "tst_firmwareupgrade.moc"
