// The gateway property window: the tabs by model, the linkage, cross control, RS485 and control
// password pages against the simulated gateway (requests, project keys, the two-step exchanges
// and their failures), the installation's settings, and the window fitting its texts.
#include "cdalicmddebug.h"
#include "cgateproperties.h"
#include "controlpassword.h"
#include "crosscontrol.h"
#include "devicefixture.h"
#include "firelinkage.h"
#include "gateproperties.h"
#include "rs485portsetting.h"
#include "simgateway.h"
#include "softwaresettingspage.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QDir>
#include <QTabWidget>
#include <QTest>

using namespace lumaro;
using Tab = GateProperties::Tab;

namespace {

// Gateway 3 (Hall) has the slaves A6 and A7 and the group G2 in the database, and gateway 4
// (Store) has none there. The installation lists three slave keys, and generalCounts checks the
// totals the windows show for these texts.
const char *const kDb = "[M3]\nNAME=Hall\nMODEL=86\n[M3A6]\nNAME=Desk\n[M3A7]\nNAME=Wall\n[M3G2]\nNAME=Row\n"
                        "[M4]\nNAME=Store\nMODEL=80\n";
const char *const kInstallation = "[M3A6]\n[M3A7]\n[M4A1]\n";

struct Bench {
    // The fixture's data is rebuilt from its store once, at construction, so every page made on
    // this bench starts from kDb and kInstallation.
    Bench() : f(kDb, kInstallation) { f.data.rebuild(*f.store); }
    // Advances the fixture and the page together in steps of GatewayLink::kTickMs. The page ticks
    // after the fixture in each step, so it handles an answer in the step where it arrives. A
    // duration that is not a multiple of the tick still runs one last whole step.
    void run(int ms, GatewayPage &page)
    {
        for (int t = 0; t < ms; t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            page.tick();
        }
    }
    QStringList sentHex() const
    {
        QStringList out;
        for (const QByteArray &b : f.written())
            out << QString::fromLatin1(b.left(b.size() - 2).toHex().toUpper());
        return out;
    }
    // Every page in these tests addresses gateway 3, so this is the simulated device whose state
    // the tests set and then check.
    sim::SimGateway &gateway() { return *f.line->gateway(3); }
    DeviceFixture f;
};

// Collects the captions in display order, so a whole tab list can be compared as one string list.
QStringList tabTexts(const QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

}  // namespace

class TestGateProperties : public QObject
{
    Q_OBJECT
private slots:
    void tabsByModel_data();
    void tabsByModel();
    void generalCounts();
    void linkage();
    void linkageShowsMaskAndNone();
    void crossControlTwoSteps();
    void failedFirstStepEndsTheExchange_data();
    void failedFirstStepEndsTheExchange();
    void rs485();
    void passwordRefusals_data();
    void passwordRefusals();
    void passwordChange();
    void settings();
    void windowFitsItsTexts_data();
    void windowFitsItsTexts();
};

// The root window gets only General and Settings, even with model 0xFF. Among device windows, 121
// and 128 get no cross control, only 134 adds the control password tab, and 0xFF gets every tab
// but that one.
void TestGateProperties::tabsByModel_data()
{
    QTest::addColumn<bool>("root");
    QTest::addColumn<int>("model");
    QTest::addColumn<QList<Tab>>("tabs");
    QTest::newRow("root") << true << 0xFF << QList<Tab>{Tab::General, Tab::Settings};
    QTest::newRow("121") << false << 121 << QList<Tab>{Tab::General, Tab::Linkage, Tab::Rs485, Tab::CmdDebug, Tab::TimeControl};
    QTest::newRow("128") << false << 128 << QList<Tab>{Tab::General, Tab::Linkage, Tab::Rs485, Tab::CmdDebug, Tab::TimeControl};
    QTest::newRow("134") << false << 134 << QList<Tab>{Tab::General, Tab::CrossControl, Tab::Linkage, Tab::Rs485, Tab::CmdDebug, Tab::TimeControl, Tab::ControlPassword};
    QTest::newRow("FF") << false << 0xFF << QList<Tab>{Tab::General, Tab::CrossControl, Tab::Linkage, Tab::Rs485, Tab::CmdDebug, Tab::TimeControl};
}

void TestGateProperties::tabsByModel()
{
    QFETCH(bool, root);
    QFETCH(int, model);
    QFETCH(QList<Tab>, tabs);
    QCOMPARE(GateProperties::tabsFor(root, model), tabs);
}

void TestGateProperties::generalCounts()
{
    Bench b;
    {
        // The root window lives in its own block: status polling must be off while it exists and
        // on again once it is destroyed.
        GateProperties root(*b.f.context, 0, QStringLiteral("Devices"));
        QCOMPARE(root.title(), QStringLiteral("Properties - Devices"));
        QCOMPARE(root.generalLines(), (QList<QStringList>{{"Gateway total: ", "2 pcs"}, {"Slave total: ", "2 pcs"}}));
        QVERIFY(!b.f.poll->isEnabled());
    }
    QVERIFY(b.f.poll->isEnabled());
    GateProperties gateway(*b.f.context, 3, QStringLiteral("Hall"));
    // A gateway's window counts that gateway's slaves and groups instead of gateways: A6, A7 and
    // G2 under M3 in kDb.
    QCOMPARE(gateway.generalLines(), (QList<QStringList>{{"Slave total: ", "2 pcs"}, {"Group total: ", "1 pcs"}}));
}

// Group 3 (target 67 = 0x43), "Goto Scene 2" (action 103) with voltage (0x80): 0x43E7 = 17383.
void TestGateProperties::linkage()
{
    Bench b;
    FireLinkage page(*b.f.context, 3);
    // There are 82 target texts and 118 action texts, and the values passed to select index into
    // these lists.
    QCOMPARE(FireLinkage::targetTexts().size(), 82);
    QCOMPARE(FireLinkage::actionTexts().size(), 118);
    QCOMPARE(FireLinkage::actionTexts().at(50), QStringLiteral("ON 50%"));
    // Nothing kept yet: an absent key reads as 0.
    QCOMPARE(page.target(), 0);
    QCOMPARE(page.action(), 0);
    // Target 67 and action 103 with voltage on; the frame and key value expected below are the
    // packed word from the comment above.
    page.select(67, 103, true);
    QCOMPARE(FireLinkage::actionTexts().at(103), QStringLiteral("Goto Scene 2"));
    page.setting();
    b.run(300, page);
    // The write goes to gateway 3 with the packed word 43E7 as data, and the project key keeps
    // that word as decimal 17383.
    QCOMPARE(b.sentHex(), QStringList{"034650E243E7"});
    QCOMPARE(b.f.dbText("M3", "FIRECONTROL"), QStringLiteral("17383"));
    QCOMPARE(b.gateway().fireLinkage(), 0x43E7);
    QCOMPARE(b.f.log.lines(), QStringList{"M3 Setting fire fighting linkage ...  OK. \r\n"});
    // A page opened afterwards shows the stored choice without a read, so its target, action and
    // voltage come from the FIRECONTROL key.
    FireLinkage reopened(*b.f.context, 3);
    QCOMPARE(reopened.target(), 67);
    QCOMPARE(reopened.action(), 103);
    QVERIFY(reopened.withVoltage());
}

void TestGateProperties::linkageShowsMaskAndNone()
{
    Bench b;
    FireLinkage page(*b.f.context, 3);
    // In 0x557F the high byte is 85 and the low byte 127 with bit 0x80 clear, both past the ends
    // of the target and action lists; the test expects them shown as Mask and None, without
    // voltage.
    b.gateway().setFireLinkage(0x557F);
    page.read();
    b.run(300, page);
    QCOMPARE(FireLinkage::targetTexts().at(page.target()), QStringLiteral("Mask"));
    QCOMPARE(FireLinkage::actionTexts().at(page.action()), QStringLiteral("None"));
    QVERIFY(!page.withVoltage());
    // The read also stores the raw word in the project key, in decimal.
    QCOMPARE(b.f.dbText("M3", "FIRECONTROL"), QString::number(0x557F));
}

void TestGateProperties::crossControlTwoSteps()
{
    Bench b;
    CrossControl page(*b.f.context, 3);
    // Group mask 0x8001 with broadcast on: the groups are written first, and the broadcast flag
    // only once the gateway has answered.
    page.select(0x8001, true);
    page.setting();
    b.run(100, page);
    QCOMPARE(b.sentHex(), QStringList{"034650E08001"});
    // After 100 ms only the first write is out, and the second step is still waiting.
    QVERIFY(page.hasPendingStep());
    b.run(300, page);
    QCOMPARE(b.sentHex(), (QStringList{"034650E08001", "034650E60080"}));
    // Both keys, spelled as in the project, hold decimal values: 0x8001 is 32769 and the broadcast
    // word 0x0080 is 128.
    QCOMPARE(b.f.dbText("M3", "GROUPCORSS"), QStringLiteral("32769"));
    QCOMPARE(b.f.dbText("M3", "BROADCASTCORSS"), QStringLiteral("128"));
    // Unlike the password change, this exchange leaves the gateway running.
    QVERIFY(!b.gateway().isRebooting());

    // Read back into a page that starts from other values.
    b.gateway().setGroupCrossControl(0x0004);
    // A read clears the shown mask until the answer comes. The two reads use function 43 with a
    // count of 0001, as the expected frames show.
    page.read();
    QCOMPARE(page.groupMask(), 0);
    b.run(400, page);
    QCOMPARE(page.groupMask(), 0x0004);
    QVERIFY(page.broadcast());
    // The first two frames and log lines belong to the earlier write, so only the two reads are
    // compared.
    QCOMPARE(b.sentHex().mid(2), (QStringList{"034350E00001", "034350E60001"}));
    QCOMPARE(b.f.log.lines().mid(2), (QStringList{"M3 Read group cross control ...  OK. \r\n", "M3 Read broadcast cross control ...  OK. \r\n"}));
}

void TestGateProperties::failedFirstStepEndsTheExchange_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("answer");
    // Each row feeds an answer for the first step straight to onAnswer: an exception answer
    // (function C6), or a write or read answer that comes from gateway 4 instead of 3.
    QTest::newRow("exception answer") << int(CrossControl::WriteGroupsTag) << QByteArray("03C602");
    QTest::newRow("from gateway 4") << int(CrossControl::WriteGroupsTag) << QByteArray("044650E08001");
    QTest::newRow("read answer from gateway 4") << int(CrossControl::ReadGroupsTag) << QByteArray("0443028001");
}

void TestGateProperties::failedFirstStepEndsTheExchange()
{
    QFETCH(int, tag);
    QFETCH(QByteArray, answer);
    Bench b;
    CrossControl page(*b.f.context, 3);
    page.onAnswer(tag, Frame::parse(DeviceFixture::frame(answer.constData())));
    b.run(1000, page);
    // Any of these ends the exchange: one failure line is logged, no second request is written and
    // the group key is never stored.
    QCOMPARE(b.f.log.lines(), QStringList{"Response failure.\r\n"});
    QVERIFY(b.f.written().isEmpty());
    QCOMPARE(b.f.dbText("M3", "GROUPCORSS"), QStringLiteral("<none>"));
}

// 19200 baud (index 5), Even parity (2), 1 stop bit: 0x21, 0x05.
void TestGateProperties::rs485()
{
    Bench b;
    Rs485PortSetting page(*b.f.context, 3);
    // Nothing kept: 1200, None, 1.
    QCOMPARE((QList<int>{page.baud(), page.parity(), page.stopBits()}), (QList<int>{0, 0, 0}));
    // The indices 5, 2 and 0 give the bytes 21 and 05 from the comment above, written as one word
    // and kept as decimal 0x2105.
    page.select(5, 2, 0);
    page.setting();
    b.run(300, page);
    QCOMPARE(b.sentHex(), QStringList{"034650E42105"});
    QCOMPARE(b.f.dbText("M3", "RS485SETTING"), QString::number(0x2105));
    // Other values are selected before the read, so the comparison shows that the read replaced
    // them.
    page.select(0, 0, 1);
    page.read();
    b.run(300, page);
    QCOMPARE((QList<int>{page.baud(), page.parity(), page.stopBits()}), (QList<int>{5, 2, 0}));
}

void TestGateProperties::passwordRefusals_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests");
    // The first three rows are refused before any request, because both passwords must be six
    // characters and the new one must be ASCII. The requests column counts the frames written.
    QTest::newRow("new of five") << "000000" << "ABC12" << "Input error! The contorl password is 6 bit" << 0;
    QTest::newRow("old of five") << "00000" << "ABC123" << "Input error! The contorl password is 6 bit" << 0;
    QTest::newRow("not ASCII") << "000000" << QString::fromUtf8("ABC12\u00e9") << "Input error! The contorl password is 6 bit" << 0;
    // The gateway holds "PASS01": the read is made, nothing is written.
    QTest::newRow("old in other letter case") << "pass01" << "ABC123" << "Old control password error!" << 1;
}

void TestGateProperties::passwordRefusals()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, message);
    QFETCH(int, requests);
    Bench b;
    // The gateway's password is set directly, so the old password typed on the page can be checked
    // against it.
    b.gateway().setControlPassword("PASS01");
    ControlPassword page(*b.f.context, 3);
    page.setOldPassword(oldPassword);
    page.setNewPassword(newPassword);
    page.setting();
    b.run(1000, page);
    QCOMPARE(b.f.prompter.texts(), QStringList{message});
    // Whatever the refusal, at most the one read goes out and the gateway keeps PASS01.
    QCOMPARE(b.f.written().size(), requests);
    QCOMPARE(b.gateway().controlPassword(), QByteArray("PASS01"));
}

void TestGateProperties::passwordChange()
{
    Bench b;
    b.gateway().setControlPassword("PASS01");
    ControlPassword page(*b.f.context, 3);
    // A new password longer than six characters is cut to its first six.
    page.setNewPassword(QStringLiteral("NEW2024"));
    QCOMPARE(page.newPassword(), QStringLiteral("NEW202"));
    // readCurrent fetches the gateway's password into the old-password field, so the change needs
    // nothing typed there.
    page.readCurrent();
    b.run(300, page);
    QCOMPARE(page.oldPassword(), QStringLiteral("PASS01"));
    page.setting();
    b.run(600, page);
    // The first frame is readCurrent's read and is skipped. Setting reads 0003 from 4CE6 again,
    // then writes with function 50, count 0003, byte count 06 and the six ASCII bytes of NEW202.
    QCOMPARE(b.sentHex().mid(1), (QStringList{"03434CE60003", "03504CE6000306" + QString::fromLatin1(QByteArray("NEW202").toHex().toUpper())}));
    QCOMPARE(b.f.prompter.texts(), QStringList{QString::fromUtf8("OK.Please wait 1 minutes\uFF0Cdevice is being reconnect")});
    QCOMPARE(b.gateway().controlPassword(), QByteArray("NEW202"));
    // Only after the password change is the gateway left rebooting, which matches the wait message
    // above.
    QVERIFY(b.gateway().isRebooting());
}

void TestGateProperties::settings()
{
    Bench b;
    QList<SoftwareSettings> applied;
    {
        // The callback collects each SoftwareSettings that is applied. The window lives in its own
        // block, so it is destroyed before the stored values are read.
        CGateProperties window(*b.f.context, 0, QStringLiteral("Devices"), [&](const SoftwareSettings &s) { applied.append(s); });
        QCOMPARE(tabTexts(window.tabs()), (QStringList{"General", "Settings"}));
        SoftwareSettingsPage &page = *window.settingsPage();
        QCOMPARE(page.timeoutIndex(), 0);   // the fixture's 500 ms
        window.show();
        // 301 is above the range of 1 to 300, so accept prompts and keeps the window open.
        page.currentInterval = QStringLiteral("301");
        window.accept();
        QVERIFY(window.isVisible());
        QCOMPARE(b.f.prompter.texts(), QStringList{"Separate query interval volue range:1~300"});
        page.currentInterval = QStringLiteral("30");
        // A global interval of 61 is refused in the same way, and nothing has been applied yet.
        page.globalInterval = QStringLiteral("61");
        window.accept();
        QVERIFY(window.isVisible());
        QVERIFY(applied.isEmpty());
        page.globalInterval = QStringLiteral("20");
        page.logDays = QStringLiteral("90");
        // Index 3 stands for 2000 ms, as the applied and stored values below show.
        page.setTimeoutIndex(3);
        window.accept();
        QVERIFY(!window.isVisible());
        // Changing status checking after the window has closed applies the settings again on its
        // own, which is why two applied values are collected.
        page.setStatusChecking(false);
    }
    QCOMPARE(applied.size(), 2);
    QCOMPARE(applied[0].comTimeout, 2000);
    QCOMPARE(applied[0].checkThreadCount, 30);
    QCOMPARE(applied[0].allCheckThreadCount, 20);
    QCOMPARE(applied[0].logDayClear, 90);
    QVERIFY(applied[1].statusPollPaused());
    const SoftwareSettings stored = SoftwareSettings::read(*b.f.store);
    QCOMPARE(stored.comTimeout, 2000);
    QCOMPARE(stored.checkThreadCount, 30);
    QCOMPARE(stored.allCheckThreadCount, 20);
    QCOMPARE(stored.logDayClear, 90);
    // Paused status checking is stored as the noCheckFlag value 1.
    QCOMPARE(stored.noCheckFlag, QStringLiteral("1"));
}

void TestGateProperties::windowFitsItsTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestGateProperties::windowFitsItsTexts()
{
    QFETCH(bool, chinese);
    Bench b;
    // The Chinese row runs under a ChineseRun, which is checked once after both windows.
    std::unique_ptr<ChineseRun> run;
    if (chinese)
        run = std::make_unique<ChineseRun>();
    const QString shots = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR");
    // Gateway 0 builds the root window with the Devices title and gateway 3 the Hall window, so
    // both tab sets are checked.
    for (int gateway : {0, 3}) {
        CGateProperties window(*b.f.context, gateway, gateway ? QStringLiteral("Hall") : QStringLiteral("Devices"), [](const SoftwareSettings &) {});
        window.show();
        for (int i = 0; i < window.tabs()->count(); ++i) {
            window.tabs()->setCurrentIndex(i);
            // Events are processed after each tab switch, so the page is laid out before cutOff
            // looks for clipped texts. An empty joined string means none were found.
            QCoreApplication::processEvents();
            QCOMPARE(widgetfit::cutOff(&window).join(QLatin1Char('\n')), QString());
            const QString name = window.tabs()->tabText(i);
            // Screenshots are saved only when LUMARO_SCREENSHOT_DIR is set, and are named by
            // language, gateway and tab index.
            if (!shots.isEmpty())
                window.grab().save(QDir(shots).filePath(QStringLiteral("gateproperties-%1-%2-%3.png").arg(chinese ? "zh" : "en").arg(gateway).arg(i)));
            Q_UNUSED(name);
        }
    }
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestGateProperties)
#include "tst_gateproperties.moc"
