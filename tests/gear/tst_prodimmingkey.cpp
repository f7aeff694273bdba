// The key page of push-button panels: its lists by device type, the rules that tie target,
// actions and on level together, the checks before "Save", and its exchanges with the panel.
#include "cprodimmingkey.h"
#include "daliexchange.h"
#include "devicefixture.h"
#include "prodimmingkey.h"
#include "simgateway.h"
#include "siminputdevice.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lumaro;

namespace {

// Gateway 2: key panels of every kind at addresses 10..13.
const char *const kDb = "[M2]\nNAME=Hall\n"
                        "[M2A10]\nNAME=Keys8\nMODEL=E0\n[M2A11]\nNAME=Keys12\nMODEL=E4\n"
                        "[M2A12]\nNAME=Rotary\nMODEL=E5\n[M2A13]\nNAME=Keys16\nMODEL=E6\n";
// The panels on the bus of gateway 2 (address 14 is in no project, 15 in the project only).
const char *const kInstallation = "[M2I10]\nTYPE=E0\nKIND=3\n[M2I11]\nTYPE=E4\nKIND=0\n"
                                  "[M2I12]\nTYPE=E5\n[M2I13]\nTYPE=E6\n[M2I14]\nTYPE=E6\n";

// Builds the target for the panel at a short address on gateway 2, with a label that matches the
// panel's section name in kDb; for example, address 11 gives "M2A11".
CurrentTarget keyTarget(int address)
{
    CurrentTarget t;
    t.gateway = 2;
    t.targetCode = address;
    t.label = QStringLiteral("M2A%1").arg(address);
    return t;
}

// Address of the panel of each device type in kDb.
int addressOf(int deviceType)
{
    // Only E4, E5 and E6 have a panel of their own, so E0 and any other value fall to address 10.
    switch (deviceType) {
    case 0xE4: return 11;
    case 0xE5: return 12;
    case 0xE6: return 13;
    default: return 10;
    }
}

// A key page with its ticks driven together with the link's.
struct Bench {
    // f is declared before page, so it is built first and *f.context already exists when the page
    // is constructed; swapping the two members would hand the page a context that is not yet
    // built.
    explicit Bench(int address) : page(*f.context, keyTarget(address)) {}
    void run(int ms)
    {
        // Steps in whole ticks, running the link first and then the page, so an ms that is not a
        // multiple of kTickMs is rounded up to the next tick.
        for (int t = 0; t < ms; t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            page.tick();
        }
    }
    void runWhileBusy(int limitMs = 60000)
    {
        // Stops once the page is no longer busy, or after limitMs of simulated time, so an
        // exchange that never ends stops the loop rather than hanging the test.
        for (int t = 0; t < limitMs && page.isBusy(); t += GatewayLink::kTickMs)
            run(GatewayLink::kTickMs);
    }
    sim::SimInputDevice &panel(int address)
    {
        // Looks up the simulated panel on the bus of gateway 2 by its short address; an address
        // with no device, such as 15, aborts the test through qFatal.
        for (sim::SimInputDevice &d : f.line->gateway(2)->bus().inputDevices())
            if (d.shortAddress() == address)
                return d;
        qFatal("no panel at %d", address);
    }
    // The DALI frames written to register 0x5064 as "address byte, data byte, type, control".
    QStringList frames() const
    {
        QStringList out;
        // Keeps only writes of at least 13 bytes whose bytes 1 to 3 are 50 50 64, and turns bytes
        // 7 to 10 into spaced upper-case hex such as "C3 45 E6 80".
        for (const QByteArray &b : f.written())
            if (b.size() >= 13 && uint8_t(b[1]) == 0x50 && uint8_t(b[2]) == 0x50 && uint8_t(b[3]) == 0x64)
                out << QString::fromLatin1(b.mid(7, 4).toHex(' ').toUpper());
        return out;
    }

    // The simulated line, database and installation that every Bench test runs on.
    DeviceFixture f{kDb, kInstallation};
    ProDimmingKey page;
};

}  // namespace

// Each slot builds its own fixture or Bench, so no state carries over from one test to the next.
class TestProDimmingKey : public QObject
{
    Q_OBJECT
private slots:
    void listsByDeviceType_data();
    void listsByDeviceType();
    void openingDefaults();
    void targetKindRefillsNumbers_data();
    void targetKindRefillsNumbers();
    void sceneRecallRestrictsActions_data();
    void sceneRecallRestrictsActions();
    void specialShortForcesLongAndOnLevel();
    void shortChangeResetsTcLimits();
    void saveChecks_data();
    void saveChecks();
    void saveFramesInOrder();
    void keyInformation_data();
    void keyInformation();
    void roundTripWithSimulatedPanel_data();
    void roundTripWithSimulatedPanel();
    void readLeavesUnknownValuesEmpty_data();
    void readLeavesUnknownValuesEmpty();
    void closedPortToldOnce();
    void windowShowsAndForwards();
    void groupOfPanelsSendsNothing();
};

void TestProDimmingKey::listsByDeviceType_data()
{
    // Each row pairs a device type with its key count and the last entry of its short-press list.
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("lastShort");
    QTest::newRow("E0: 8 keys, up to DOWN") << 0xE0 << 8 << "DOWN";
    QTest::newRow("E4: 12 keys, up to DT8_RGBW") << 0xE4 << 12 << "DT8_RGBW";
    QTest::newRow("E5: 8 keys, up to DOWN") << 0xE5 << 8 << "DOWN";
    QTest::newRow("E6: 16 keys, up to MOTOR") << 0xE6 << 16 << "MOTOR";
}

void TestProDimmingKey::listsByDeviceType()
{
    QFETCH(int, deviceType);
    QFETCH(int, keys);
    QFETCH(QString, lastShort);
    // Opens the page on the panel of the row's type, found through addressOf, without driving any
    // ticks.
    DeviceFixture f(kDb, kInstallation);
    ProDimmingKey page(*f.context, keyTarget(addressOf(deviceType)));
    QCOMPARE(int(page.deviceType()), deviceType);
    const QStringList keyTexts = page.keyTexts();
    QCOMPARE(keyTexts.size(), keys);
    QCOMPARE(keyTexts.first(), QStringLiteral("Key1"));
    QCOMPARE(keyTexts.last(), QStringLiteral("Key%1").arg(keys));
    const QStringList shortTexts = page.shortActionTexts();
    QCOMPARE(shortTexts.last(), lastShort);
    // The short list of every type is a prefix of these eleven names: E0 ends at DOWN, index 5, so
    // mid(0, 6) keeps six entries, while E6 keeps all eleven.
    const QStringList all{"None", "ON", "OFF", "ON/OFF", "UP", "DOWN", "SWITCH", "DIMMING", "DT8_TC", "DT8_RGBW", "MOTOR"};
    QCOMPARE(shortTexts, all.mid(0, all.indexOf(lastShort) + 1));
    // The long-press list is the same four entries whatever the device type.
    QCOMPARE(page.longActionTexts(), (QStringList{"None", "UP", "DOWN", "UP/DOWN"}));
}

void TestProDimmingKey::openingDefaults()
{
    DeviceFixture f(kDb, kInstallation);
    // Right after construction, with no ticks, the page holds its defaults.
    ProDimmingKey page(*f.context, keyTarget(11));
    QCOMPARE(page.targetKind(), int(ProDimmingKey::Address));
    QCOMPARE(page.targetNumber(), 0);
    QCOMPARE(page.shortAction(), int(ProDimmingKey::ShortNone));
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongNone));
    const QStringList onPercent = ProDimmingKey::onPercentTexts();
    // OFF sits at index 0, "ON 1%" to "ON 100%" at 1 to 100, and Scene0 to Scene15 at 101 to 116,
    // so there are 1 + 100 + 16 = 117 entries.
    QCOMPARE(onPercent.size(), 117);
    // The default on level is index 100.
    QCOMPARE(onPercent.at(page.onPercent()), QStringLiteral("ON 100%"));
    QCOMPARE(onPercent.at(1), QStringLiteral("ON 1%"));
    QCOMPARE(onPercent.at(101), QStringLiteral("Scene0"));
    QCOMPARE(onPercent.last(), QStringLiteral("Scene15"));
    QCOMPARE(ProDimmingKey::reportTexts().at(page.report()), QStringLiteral("FALSE"));
    QCOMPARE(page.key(), 0);
    // These default colour-temperature limits are the same pair the page returns to when the short
    // press changes.
    QCOMPARE(page.tcCoolest(), 142);
    QCOMPARE(page.tcWarmest(), 500);
}

void TestProDimmingKey::targetKindRefillsNumbers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("numbers");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("onPercentEnabled");
    QTest::addColumn<int>("code");
    // code is what targetCode gives after choosing number 5: 5 for an address, 64 + 5 = 69 for a
    // group, 80 + 5 = 85 for a scene, and 255 for broadcast.
    QTest::newRow("Address: 0..63, code n") << int(ProDimmingKey::Address) << 64 << "63" << true << 5;
    QTest::newRow("Group: 0..15, code 64 + n") << int(ProDimmingKey::Group) << 16 << "15" << true << 69;
    QTest::newRow("Sence: 0..15, code 80 + n, no OnPercent") << int(ProDimmingKey::Scene) << 16 << "15" << false << 85;
    QTest::newRow("Broadcast: MASK, code 255") << int(ProDimmingKey::Broadcast) << 1 << "MASK" << true << 255;
}

void TestProDimmingKey::targetKindRefillsNumbers()
{
    QFETCH(int, kind);
    QFETCH(int, numbers);
    QFETCH(QString, last);
    QFETCH(bool, onPercentEnabled);
    QFETCH(int, code);
    DeviceFixture f(kDb, kInstallation);
    ProDimmingKey page(*f.context, keyTarget(10));
    // Number 40 is chosen first so the kind change can be seen resetting it to 0, even for kinds
    // whose lists end at 15.
    page.chooseTargetNumber(40);
    page.chooseTargetKind(kind);
    QCOMPARE(page.targetNumberTexts().size(), numbers);
    QCOMPARE(page.targetNumberTexts().last(), last);
    QCOMPARE(page.targetNumber(), 0);
    QCOMPARE(page.isOnPercentEnabled(), onPercentEnabled);
    // For broadcast the list holds only MASK, yet the code stays 255 after number 5 is asked for.
    page.chooseTargetNumber(5);
    QCOMPARE(page.targetCode(), code);
}

// A scene as target or as on level leaves only "None"/"ON" and "None"; leaving that state gives
// back the full lists with ON/OFF and UP/DOWN.
void TestProDimmingKey::sceneRecallRestrictsActions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("onPercent");
    QTest::addColumn<bool>("restricted");
    // onPercent 100 is ON 100%, so the first row is restricted by the scene target alone. The next
    // two rows are restricted by a scene index used as the on level: 101 is Scene0 and 116 is
    // Scene15.
    QTest::newRow("Sence target") << int(ProDimmingKey::Scene) << 100 << true;
    QTest::newRow("Address with Scene0 as on level") << int(ProDimmingKey::Address) << 101 << true;
    QTest::newRow("Group with Scene15 as on level") << int(ProDimmingKey::Group) << 116 << true;
    QTest::newRow("Address with ON 50%") << int(ProDimmingKey::Address) << 50 << false;
    QTest::newRow("Broadcast with OFF") << int(ProDimmingKey::Broadcast) << 0 << false;
}

void TestProDimmingKey::sceneRecallRestrictsActions()
{
    QFETCH(int, kind);
    QFETCH(int, onPercent);
    QFETCH(bool, restricted);
    DeviceFixture f(kDb, kInstallation);
    // The 16-key E6 panel has the full list of 11 short actions, so the unrestricted case can
    // compare against 11.
    ProDimmingKey page(*f.context, keyTarget(13));
    // Short and long presses are set before the on level and the kind, so the test shows what the
    // later choices do to values already held.
    page.chooseShort(ProDimmingKey::Up);
    page.chooseLong(ProDimmingKey::LongDown);
    page.chooseOnPercent(onPercent);
    page.chooseTargetKind(kind);
    QCOMPARE(page.isSceneRecall(), restricted);
    // Unrestricted cases keep both earlier choices untouched.
    if (!restricted) {
        QCOMPARE(page.shortActionTexts().size(), 11);
        QCOMPARE(page.shortAction(), int(ProDimmingKey::Up));
        QCOMPARE(page.longAction(), int(ProDimmingKey::LongDown));
        return;
    }
    QCOMPARE(page.shortActionTexts(), (QStringList{"None", "ON"}));
    QCOMPARE(page.longActionTexts(), QStringList{"None"});
    // Entering the restricted state forces the short press to ON and the long press to None.
    QCOMPARE(page.shortAction(), int(ProDimmingKey::On));
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongNone));
    // Another choice in that state brings the restricted lists back.
    page.chooseShort(ProDimmingKey::ShortNone);
    // Asking for None still gives ON back, because ON is the only short press the restricted list
    // offers besides None.
    QCOMPARE(page.shortAction(), int(ProDimmingKey::On));
    page.chooseLong(ProDimmingKey::LongNone);
    QCOMPARE(page.shortActionTexts(), (QStringList{"None", "ON"}));
    // Leaving it: an address with a level as on level.
    page.chooseTargetKind(ProDimmingKey::Address);
    page.chooseOnPercent(80);
    QVERIFY(!page.isSceneRecall());
    QCOMPARE(page.shortActionTexts().size(), 11);
    QCOMPARE(page.longActionTexts().size(), 4);
    // On leaving, the page does not restore the UP and DOWN chosen earlier; it sets ON/OFF and
    // UP/DOWN instead.
    QCOMPARE(page.shortActionTexts().at(page.shortAction()), QStringLiteral("ON/OFF"));
    QCOMPARE(page.longActionTexts().at(page.longAction()), QStringLiteral("UP/DOWN"));
}

void TestProDimmingKey::specialShortForcesLongAndOnLevel()
{
    DeviceFixture f(kDb, kInstallation);
    // The E4 panel's short list goes up to DT8_RGBW.
    ProDimmingKey page(*f.context, keyTarget(11));
    page.chooseOnPercent(30);
    page.chooseLong(ProDimmingKey::LongUpDown);
    // DOWN leaves the long press and the on level as they were chosen.
    page.chooseShort(ProDimmingKey::Down);
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongUpDown));
    QCOMPARE(page.onPercent(), 30);
    // SWITCH, which lies past DOWN, clears the long press and puts the on level back to index 100
    // (ON 100%).
    page.chooseShort(ProDimmingKey::Switch);
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongNone));
    QCOMPARE(page.onPercent(), 100);
    // A long press chosen while the short press is beyond DOWN falls back to "None".
    page.chooseLong(ProDimmingKey::LongUp);
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongNone));
    // Going back to a short press at or before DOWN lets a long press be chosen again.
    page.chooseShort(ProDimmingKey::OnOff);
    page.chooseLong(ProDimmingKey::LongUp);
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongUp));
}

void TestProDimmingKey::shortChangeResetsTcLimits()
{
    DeviceFixture f(kDb, kInstallation);
    ProDimmingKey page(*f.context, keyTarget(11));
    // DT8_TC is chosen first, so the limits typed next belong to that short press.
    page.chooseShort(ProDimmingKey::Dt8Tc);
    page.setTcCoolest(200);
    page.setTcWarmest(370);
    QCOMPARE(page.tcCoolest(), 200);
    // Changing only the on level keeps the typed limits.
    page.chooseOnPercent(50);
    QCOMPARE(page.tcWarmest(), 370);
    // A new short press, even another DT8 one, resets the limits to 142 and 500.
    page.chooseShort(ProDimmingKey::Dt8Rgbw);
    QCOMPARE(page.tcCoolest(), 142);
    QCOMPARE(page.tcWarmest(), 500);
}

void TestProDimmingKey::saveChecks_data()
{
    QTest::addColumn<int>("shortAction");
    QTest::addColumn<int>("coolest");
    QTest::addColumn<int>("warmest");
    QTest::addColumn<QString>("refusal");
    // The refusal texts are compared character for character with what the page and the prompter
    // give.
    const QString order = QStringLiteral("Data error! the Coolest must be less than or equal to Warmest,and not equal to zero.");
    const QString select = QStringLiteral("Please selese the Variables.");
    // Under DT8_TC, a coolest above the warmest, or a zero coolest, is refused, while equal limits
    // pass.
    QTest::newRow("DT8_TC 500/142 refused") << int(ProDimmingKey::Dt8Tc) << 500 << 142 << order;
    QTest::newRow("DT8_TC 0/500 refused") << int(ProDimmingKey::Dt8Tc) << 0 << 500 << order;
    QTest::newRow("DT8_TC 250/250 accepted") << int(ProDimmingKey::Dt8Tc) << 250 << 250 << QString();
    // The same inverted pair is accepted under ON/OFF, so in these rows the order check applies
    // only with DT8_TC.
    QTest::newRow("ON/OFF 500/142 accepted") << int(ProDimmingKey::OnOff) << 500 << 142 << QString();
    // An empty limit asks for the variables with DT8_TC and with UP alike.
    QTest::newRow("DT8_TC empty warmest") << int(ProDimmingKey::Dt8Tc) << 153 << int(ProDimmingKey::kEmpty) << select;
    QTest::newRow("UP empty coolest") << int(ProDimmingKey::Up) << int(ProDimmingKey::kEmpty) << 500 << select;
}

void TestProDimmingKey::saveChecks()
{
    QFETCH(int, shortAction);
    QFETCH(int, coolest);
    QFETCH(int, warmest);
    QFETCH(QString, refusal);
    DeviceFixture f(kDb, kInstallation);
    ProDimmingKey page(*f.context, keyTarget(11));
    page.chooseShort(shortAction);
    page.setTcCoolest(coolest);
    page.setTcWarmest(warmest);
    // saveRefusal gives the text without sending anything; save must then show exactly that text
    // through the prompter, or nothing when the text is empty.
    QCOMPARE(page.saveRefusal(), refusal);
    page.save();
    QCOMPARE(f.prompter.texts(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
    // A refused save writes nothing; for an accepted one, this test only checks that no prompt
    // appears.
    if (!refusal.isEmpty())
        QVERIFY(f.written().isEmpty());
}

// Key 3 of the 16-key panel at 13 (address byte 0x1B): DTR0 first, then each value through DTR1
// (16-bit values DTR1 low, DTR2 high) and its command sent twice after ENABLE DEVICE TYPE E6.
void TestProDimmingKey::saveFramesInOrder()
{
    // Bench ticks the link and the page together, so the save runs to its end over the simulated
    // bus.
    Bench b(13);
    // Key index 2 is the third key; it goes out as data 02 in the first frame.
    b.page.chooseKey(2);
    b.page.chooseTargetKind(ProDimmingKey::Group);
    b.page.chooseTargetNumber(5);
    b.page.chooseShort(ProDimmingKey::Dt8Tc);
    b.page.chooseReport(ProDimmingKey::ReportTrue);
    b.page.setTcCoolest(200);
    b.page.setTcWarmest(370);
    b.page.save();
    // save only starts the exchange; the frames leave as the ticks run.
    QVERIFY(b.page.isBusy());
    b.runWhileBusy();
    // Group 5 gives 64 + 5 = 69 = 0x45. 200 = 0xC8 has high byte 00, and 370 = 0x172 splits into
    // 72 low and 01 high. Report TRUE sends its command with no data frame. The address byte 1B is
    // 2 × 13 + 1.
    QCOMPARE(b.frames(), (QStringList{
                             "A3 02 E6 80",                               // DTR0 := key index 2
                             "C3 45 E6 80", "1B E0 E6 C1",                // target group 5 = 69; 224
                             "C3 08 E6 80", "1B E1 E6 C1",                // Short DT8_TC; 225
                             "C3 00 E6 80", "1B E2 E6 C1",                // Long None; 226
                             "C3 64 E6 80", "1B E5 E6 C1",                // OnPercent ON 100%; 229
                             "1B E3 E6 C1",                               // Report TRUE: 227
                             "C3 C8 E6 80", "C5 00 E6 80", "1B E9 E6 C1", // TcCoolest 200; 233
                             "C3 72 E6 80", "C5 01 E6 80", "1B EA E6 C1", // TcWarmest 370; 234
                         }));
    // The first raw write is compared whole with the frame the fixture builds, including bytes
    // that frames() leaves out.
    QCOMPARE(b.f.written().first(), DeviceFixture::frame("0250506400020" "4A302E680"));
    // The simulated panel keeps what was written, so the key settings are checked on the device
    // side too.
    const sim::SimInputDevice::KeySettings &key = b.panel(13).key(2);
    QCOMPARE(int(key.target), 69);
    QCOMPARE(int(key.shortAction), int(ProDimmingKey::Dt8Tc));
    QVERIFY(key.report);
    QCOMPARE(int(key.tcCoolest), 200);
    QCOMPARE(int(key.tcWarmest), 370);
}

void TestProDimmingKey::keyInformation_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // kind -1 leaves the simulated panel's key kind as it is; every expected text ends in a space.
    QTest::newRow("E0 LCD dimming panel") << 10 << -1 << "LcdDimmingPanel; Key total = 8 ";
    QTest::newRow("E4 touch keys") << 11 << -1 << "TouchKey; Key total = 12 ";
    QTest::newRow("E5 rotary switch") << 12 << -1 << "RotarySwitch; Key total = 8 ";
    // The same E6 panel reports a different name depending on the kind it is set to, 5 or 9.
    QTest::newRow("E6 Tc rotary switch") << 13 << 5 << "TcRotarySwitch; Key total = 16 ";
    QTest::newRow("E6 kind 9: DaliKey") << 13 << 9 << "DaliKey; Key total = 16 ";
    // Address 15 is in the project but not on the bus, so nothing answers.
    QTest::newRow("no panel: Read failure.") << 15 << -1 << "Read failure.";
}

void TestProDimmingKey::keyInformation()
{
    QFETCH(int, address);
    QFETCH(int, kind);
    QFETCH(QString, text);
    Bench b(address);
    // The kind is set only when a row gives one; address 15 has no simulated panel, and panel()
    // would abort there.
    if (kind >= 0)
        b.panel(address).setKeyKind(sim::SimInputDevice::KeyKind(kind));
    // open starts the information query, and the text stays empty until the ticks carry the
    // answer.
    b.page.open();
    QVERIFY(b.page.informationText().isEmpty());
    b.runWhileBusy();
    QCOMPARE(b.page.informationText(), text);
    // 237 and 239 as queries with data return after ENABLE DEVICE TYPE.
    const QString addressByte = QString::number(2 * address + 1, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    // The first frame is command ED sent with C2; its type byte is taken from the frame itself, so
    // the check holds for every device type.
    QCOMPARE(b.frames().first(), addressByte + QStringLiteral(" ED ") + b.frames().first().mid(6, 2) + QStringLiteral(" C2"));
    // The last frame is command EF to the same panel; both checks also run for address 15, where
    // nothing answers.
    QCOMPARE(b.frames().last().left(5), addressByte + QStringLiteral(" EF"));
}

// What one page saves, a fresh page reads back: the key's fields, the restricted lists of a
// scene recall included, shown only 200 ms after the read ends.
void TestProDimmingKey::roundTripWithSimulatedPanel_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("shortAction");
    QTest::addColumn<int>("longAction");
    QTest::addColumn<int>("onPercent");
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("coolest");
    QTest::addColumn<int>("warmest");
    // Limits are given even in rows without DT8_TC, where they are the defaults 142 and 500.
    QTest::newRow("E6 key 3: group 5, DT8_TC 153..370, TRUE") << 13 << 2 << int(ProDimmingKey::Group) << 5
                                                            << int(ProDimmingKey::Dt8Tc) << int(ProDimmingKey::LongNone)
                                                            << 100 << 1 << 153 << 370;
    // Scene 7 with ON is a restricted combination, so the reading page must also show the
    // two-entry short list.
    QTest::newRow("E4 key 12: Sence 7, ON") << 11 << 11 << int(ProDimmingKey::Scene) << 7 << int(ProDimmingKey::On)
                                            << int(ProDimmingKey::LongNone) << 100 << 0 << 142 << 500;
    QTest::newRow("E0 key 8: address 63, ON/OFF, UP/DOWN, OFF") << 10 << 7 << int(ProDimmingKey::Address) << 63
                                                                << int(ProDimmingKey::OnOff) << int(ProDimmingKey::LongUpDown)
                                                                << 0 << 0 << 142 << 500;
    QTest::newRow("E5 key 1: broadcast, UP, DOWN, ON 37%") << 12 << 0 << int(ProDimmingKey::Broadcast) << 0
                                                           << int(ProDimmingKey::Up) << int(ProDimmingKey::LongDown)
                                                           << 37 << 1 << 142 << 500;
}

void TestProDimmingKey::roundTripWithSimulatedPanel()
{
    QFETCH(int, address);
    QFETCH(int, key);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(int, shortAction);
    QFETCH(int, longAction);
    QFETCH(int, onPercent);
    QFETCH(int, report);
    QFETCH(int, coolest);
    QFETCH(int, warmest);
    Bench b(address);
    // saving is the Bench page; the reading page below is a second page on the same context.
    ProDimmingKey &saving = b.page;
    saving.chooseKey(key);
    saving.chooseTargetKind(kind);
    saving.chooseTargetNumber(number);
    saving.chooseOnPercent(onPercent);
    saving.chooseShort(shortAction);
    saving.chooseLong(longAction);
    saving.chooseReport(report);
    saving.setTcCoolest(coolest);
    saving.setTcWarmest(warmest);
    saving.save();
    b.runWhileBusy();
    // No prompt means the save was accepted and ran through.
    QVERIFY(b.f.prompter.texts().isEmpty());

    // A fresh page on the same context, so anything it shows must come back from the panel.
    auto reading = std::make_unique<ProDimmingKey>(*b.f.context, keyTarget(address));
    reading->chooseKey(key);
    reading->read();
    // read clears the fields at once, setting the kind to kNoSelection and the limits to kEmpty
    // before any answer arrives.
    QCOMPARE(reading->targetKind(), int(ProDimmingKey::kNoSelection));
    QCOMPARE(reading->tcCoolest(), int(ProDimmingKey::kEmpty));
    // This loop runs while the exchange is active, not while the page is busy, so it stops at the
    // tick in which the read ended.
    for (int ms = 0; ms < 60000 && reading->exchange().isRunning(); ms += GatewayLink::kTickMs) {
        b.f.run(GatewayLink::kTickMs);
        reading->tick();
    }
    // The page is still busy and shows no values, holding them back for kRefreshDelayMs.
    QVERIFY(reading->isBusy());
    QCOMPARE(reading->shortAction(), int(ProDimmingKey::kNoSelection));
    // The read ended within the last tick: the values come 200 ms after it, to the tick.
    for (int t = 0; t < ProDimmingKey::kRefreshDelayMs - 2 * GatewayLink::kTickMs; t += GatewayLink::kTickMs)
        reading->tick();
    // One tick short of the delay, nothing is shown yet.
    QCOMPARE(reading->shortAction(), int(ProDimmingKey::kNoSelection));
    reading->tick();
    QVERIFY(!reading->isBusy());
    QCOMPARE(reading->key(), key);
    QCOMPARE(reading->targetKind(), kind);
    QCOMPARE(reading->targetNumber(), number);
    QCOMPARE(reading->shortAction(), shortAction);
    QCOMPARE(reading->longAction(), longAction);
    QCOMPARE(reading->onPercent(), onPercent);
    QCOMPARE(reading->report(), report);
    QCOMPARE(reading->tcCoolest(), coolest);
    QCOMPARE(reading->tcWarmest(), warmest);
    // A scene recall read back gives the two-entry list; otherwise the page shows the full list
    // for the panel's type.
    QCOMPARE(reading->shortActionTexts().size(), reading->isSceneRecall() ? 2 : ProDimmingKey::shortActionCountOf(reading->deviceType()));
    // Every field read back has a selection, so a save would go through.
    QVERIFY(reading->saveRefusal().isEmpty());
}

// A panel that does not answer, or answers with values its lists do not have, leaves those
// fields without a selection, so that "Save" asks for them instead of writing them back.
void TestProDimmingKey::readLeavesUnknownValuesEmpty_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("targetKind");
    QTest::addColumn<int>("tcCoolest");
    // With no panel, every field stays without a selection.
    QTest::newRow("no panel at 15: all empty") << 15 << int(ProDimmingKey::kNoSelection) << int(ProDimmingKey::kEmpty);
    // Each stored value is outside the E0 lists: DT8_TC lies past DOWN, long action 9 lies past
    // the four long entries, and 200 lies past the last on level, 116. The row expects target 120
    // to show as broadcast and the coolest limit as 142.
    QTest::newRow("E0 holding DT8_TC, long 9, on level 200, target 120") << 10 << int(ProDimmingKey::Broadcast) << 142;
}

void TestProDimmingKey::readLeavesUnknownValuesEmpty()
{
    QFETCH(int, address);
    QFETCH(int, targetKind);
    QFETCH(int, tcCoolest);
    Bench b(address);
    // Only the E0 panel is altered; address 15 has no panel to change.
    if (address == 10) {
        sim::SimInputDevice::KeySettings &k = b.panel(10).key(0);
        k.shortAction = ProDimmingKey::Dt8Tc;
        k.longAction = 9;
        k.onPercent = 200;
        k.target = 120;
    }
    b.page.read();
    b.runWhileBusy();
    QCOMPARE(b.page.targetKind(), targetKind);
    QCOMPARE(b.page.shortAction(), int(ProDimmingKey::kNoSelection));
    QCOMPARE(b.page.longAction(), int(ProDimmingKey::kNoSelection));
    QCOMPARE(b.page.onPercent(), int(ProDimmingKey::kNoSelection));
    QCOMPARE(b.page.tcCoolest(), tcCoolest);
    // The writes so far are counted, so the check below catches any frame the refused save might
    // send.
    const qsizetype sent = b.f.written().size();
    b.page.save();
    QCOMPARE(b.f.prompter.texts(), QStringList{"Please selese the Variables."});
    QCOMPARE(b.f.written().size(), sent);
}

// A closed port refuses the first frame with its notice; the save ends there instead of showing
// the notice once per frame.
void TestProDimmingKey::closedPortToldOnce()
{
    Bench b(11);
    // The port is closed before anything is sent.
    b.f.link->close();
    b.page.save();
    b.runWhileBusy();
    // The whole save shows one notice, not one per frame.
    QCOMPARE(b.f.prompter.texts(), QStringList{"Failure,Please open the serial port first."});
    QVERIFY(!b.page.isBusy());
    b.page.read();
    b.runWhileBusy();
    // A read on the closed port adds its own single notice and leaves the fields without a
    // selection.
    QCOMPARE(b.f.prompter.texts().size(), 2);
    QCOMPARE(b.page.shortAction(), int(ProDimmingKey::kNoSelection));
}

// The window: the information line after opening, lists that follow the rules, the conversion
// dialog and typed limits handed to the logic.
void TestProDimmingKey::windowShowsAndForwards()
{
    DeviceFixture f(kDb, kInstallation);
    // Constructing the window starts the information query, which keeps the read button disabled
    // until the query ends.
    CProDimmingKey window(*f.context, keyTarget(11));
    ProDimmingKey &logic = window.logic();
    auto *read = window.findChild<QPushButton *>(QStringLiteral("readButton"));
    QVERIFY(!read->isEnabled());
    // No Bench wraps the window, so the link and the logic are driven by hand for up to 10 s of
    // simulated time.
    for (int t = 0; t < 10000 && logic.isBusy(); t += GatewayLink::kTickMs) {
        f.run(GatewayLink::kTickMs);
        logic.tick();
    }
    QVERIFY(read->isEnabled());
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("keyInformation"))->text(), QStringLiteral("TouchKey; Key total = 12 "));
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("key"))->count(), 12);
    auto *shortList = window.findChild<QComboBox *>(QStringLiteral("shortAction"));
    // The E4 list goes up to DT8_RGBW, index 9, so it has ten entries.
    QCOMPARE(shortList->count(), 10);
    // Emitting activated acts as a user's choice, and the choice must reach the logic.
    emit window.findChild<QComboBox *>(QStringLiteral("targetKind"))->activated(ProDimmingKey::Scene);
    QCOMPARE(logic.targetKind(), int(ProDimmingKey::Scene));
    QCOMPARE(shortList->count(), 2);
    // A scene target cuts the short list to None and ON, selects ON, and disables the on-level
    // list.
    QCOMPARE(shortList->currentText(), QStringLiteral("ON"));
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("targetNumber"))->count(), 16);
    QVERIFY(!window.findChild<QComboBox *>(QStringLiteral("onPercent"))->isEnabled());

    // The opener receives the current coolest limit; for the default 142 it returns 250, and for
    // any other value it returns nothing, as if the dialog were cancelled.
    window.setMirekOpener([](int mirek) { return mirek == 142 ? std::optional<int>(250) : std::nullopt; });
    window.editCoolest();
    QCOMPARE(logic.tcCoolest(), 250);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("tcCoolest"))->text(), QStringLiteral("250"));
    auto *warmest = window.findChild<QLineEdit *>(QStringLiteral("tcWarmest"));
    warmest->clear();
    // The 'x' does not enter the value: the field ends as 454, and the logic holds it as soon as
    // the keys are typed.
    QTest::keyClicks(warmest, QStringLiteral("4x54"));
    QCOMPARE(logic.tcWarmest(), 454);
    // Emptying the field sets the limit to kEmpty, not to zero.
    QTest::keyClick(warmest, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(warmest, Qt::Key_Backspace);
    QCOMPARE(logic.tcWarmest(), int(ProDimmingKey::kEmpty));
    // A screenshot is saved only when the variable names a directory.
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        window.grab().save(QDir(out).filePath(QStringLiteral("key-page.png")));
}

// A group whose section says it holds key panels opens the key page, but there is no single
// panel to read or write: the buttons stay disabled and nothing goes out.
void TestProDimmingKey::groupOfPanelsSendsNothing()
{
    // The project holds only the group section; no device section or bus panel matches it.
    DeviceFixture f("[M2]\nNAME=Hall\n[M2G1]\nNAME=Panels\nMODEL=E4\n", kInstallation);
    CurrentTarget group;
    group.gateway = 2;
    // Group 1 as a target code is 64 + 1.
    group.targetCode = 65;
    group.label = QStringLiteral("M2G1");
    CProDimmingKey window(*f.context, group);
    // The key count follows MODEL=E4 of the group section, which gives twelve keys.
    QCOMPARE(window.logic().keyCount(), 12);
    for (const char *name : {"readButton", "saveButton", "queryButton"})
        QVERIFY2(!window.findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
    // These calls go straight to the logic, bypassing the disabled buttons; none of them sends a
    // frame or shows a prompt.
    window.logic().read();
    window.logic().save();
    window.logic().queryInformation();
    f.run(1000);
    QVERIFY(f.written().isEmpty());
    QVERIFY(f.prompter.texts().isEmpty());
    // Unlike a read of a single panel, this leaves the short press at its default ShortNone
    // instead of kNoSelection.
    QCOMPARE(window.logic().shortAction(), int(ProDimmingKey::ShortNone));
}

QTEST_MAIN(TestProDimmingKey)
#include "tst_prodimmingkey.moc"
