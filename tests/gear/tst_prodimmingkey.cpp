// The key page of push-button panels: its lists by device type, the rules that tie target,
// actions and on level together, the checks before "Save", and its exchanges with the panel.
#include "devicefixture.h"
#include "prodimmingkey.h"

#include <QTest>

using namespace lumaro;

namespace {

// Gateway 2: key panels of every kind at addresses 10..13.
const char *const kDb = "[M2]\nNAME=Hall\n"
                        "[M2A10]\nNAME=Keys8\nMODEL=E0\n[M2A11]\nNAME=Keys12\nMODEL=E4\n"
                        "[M2A12]\nNAME=Rotary\nMODEL=E5\n[M2A13]\nNAME=Keys16\nMODEL=E6\n";
const char *const kInstallation = "";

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
    switch (deviceType) {
    case 0xE4: return 11;
    case 0xE5: return 12;
    case 0xE6: return 13;
    default: return 10;
    }
}

}  // namespace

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
};

void TestProDimmingKey::listsByDeviceType_data()
{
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
    DeviceFixture f(kDb, kInstallation);
    ProDimmingKey page(*f.context, keyTarget(addressOf(deviceType)));
    QCOMPARE(int(page.deviceType()), deviceType);
    const QStringList keyTexts = page.keyTexts();
    QCOMPARE(keyTexts.size(), keys);
    QCOMPARE(keyTexts.first(), QStringLiteral("Key1"));
    QCOMPARE(keyTexts.last(), QStringLiteral("Key%1").arg(keys));
    const QStringList shortTexts = page.shortActionTexts();
    QCOMPARE(shortTexts.last(), lastShort);
    const QStringList all{"None", "ON", "OFF", "ON/OFF", "UP", "DOWN", "SWITCH", "DIMMING", "DT8_TC", "DT8_RGBW", "MOTOR"};
    QCOMPARE(shortTexts, all.mid(0, all.indexOf(lastShort) + 1));
    QCOMPARE(page.longActionTexts(), (QStringList{"None", "UP", "DOWN", "UP/DOWN"}));
}

void TestProDimmingKey::openingDefaults()
{
    DeviceFixture f(kDb, kInstallation);
    ProDimmingKey page(*f.context, keyTarget(11));
    QCOMPARE(page.targetKind(), int(ProDimmingKey::Address));
    QCOMPARE(page.targetNumber(), 0);
    QCOMPARE(page.shortAction(), int(ProDimmingKey::ShortNone));
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongNone));
    const QStringList onPercent = ProDimmingKey::onPercentTexts();
    QCOMPARE(onPercent.size(), 117);
    QCOMPARE(onPercent.at(page.onPercent()), QStringLiteral("ON 100%"));
    QCOMPARE(onPercent.at(1), QStringLiteral("ON 1%"));
    QCOMPARE(onPercent.at(101), QStringLiteral("Scene0"));
    QCOMPARE(onPercent.last(), QStringLiteral("Scene15"));
    QCOMPARE(ProDimmingKey::reportTexts().at(page.report()), QStringLiteral("FALSE"));
    QCOMPARE(page.key(), 0);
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
    page.chooseTargetNumber(40);
    page.chooseTargetKind(kind);
    QCOMPARE(page.targetNumberTexts().size(), numbers);
    QCOMPARE(page.targetNumberTexts().last(), last);
    QCOMPARE(page.targetNumber(), 0);
    QCOMPARE(page.isOnPercentEnabled(), onPercentEnabled);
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
    ProDimmingKey page(*f.context, keyTarget(13));
    page.chooseShort(ProDimmingKey::Up);
    page.chooseLong(ProDimmingKey::LongDown);
    page.chooseOnPercent(onPercent);
    page.chooseTargetKind(kind);
    QCOMPARE(page.isSceneRecall(), restricted);
    if (!restricted) {
        QCOMPARE(page.shortActionTexts().size(), 11);
        QCOMPARE(page.shortAction(), int(ProDimmingKey::Up));
        QCOMPARE(page.longAction(), int(ProDimmingKey::LongDown));
        return;
    }
    QCOMPARE(page.shortActionTexts(), (QStringList{"None", "ON"}));
    QCOMPARE(page.longActionTexts(), QStringList{"None"});
    QCOMPARE(page.shortAction(), int(ProDimmingKey::On));
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongNone));
    // Another choice in that state brings the restricted lists back.
    page.chooseShort(ProDimmingKey::ShortNone);
    QCOMPARE(page.shortAction(), int(ProDimmingKey::On));
    page.chooseLong(ProDimmingKey::LongNone);
    QCOMPARE(page.shortActionTexts(), (QStringList{"None", "ON"}));
    // Leaving it: an address with a level as on level.
    page.chooseTargetKind(ProDimmingKey::Address);
    page.chooseOnPercent(80);
    QVERIFY(!page.isSceneRecall());
    QCOMPARE(page.shortActionTexts().size(), 11);
    QCOMPARE(page.longActionTexts().size(), 4);
    QCOMPARE(page.shortActionTexts().at(page.shortAction()), QStringLiteral("ON/OFF"));
    QCOMPARE(page.longActionTexts().at(page.longAction()), QStringLiteral("UP/DOWN"));
}

void TestProDimmingKey::specialShortForcesLongAndOnLevel()
{
    DeviceFixture f(kDb, kInstallation);
    ProDimmingKey page(*f.context, keyTarget(11));
    page.chooseOnPercent(30);
    page.chooseLong(ProDimmingKey::LongUpDown);
    page.chooseShort(ProDimmingKey::Down);
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongUpDown));
    QCOMPARE(page.onPercent(), 30);
    page.chooseShort(ProDimmingKey::Switch);
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongNone));
    QCOMPARE(page.onPercent(), 100);
    // A long press chosen while the short press is beyond DOWN falls back to "None".
    page.chooseLong(ProDimmingKey::LongUp);
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongNone));
    page.chooseShort(ProDimmingKey::OnOff);
    page.chooseLong(ProDimmingKey::LongUp);
    QCOMPARE(page.longAction(), int(ProDimmingKey::LongUp));
}

void TestProDimmingKey::shortChangeResetsTcLimits()
{
    DeviceFixture f(kDb, kInstallation);
    ProDimmingKey page(*f.context, keyTarget(11));
    page.chooseShort(ProDimmingKey::Dt8Tc);
    page.setTcCoolest(200);
    page.setTcWarmest(370);
    QCOMPARE(page.tcCoolest(), 200);
    page.chooseOnPercent(50);
    QCOMPARE(page.tcWarmest(), 370);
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
    const QString order = QStringLiteral("Data error! the Coolest must be less than or equal to Warmest,and not equal to zero.");
    const QString select = QStringLiteral("Please selese the Variables.");
    QTest::newRow("DT8_TC 500/142 refused") << int(ProDimmingKey::Dt8Tc) << 500 << 142 << order;
    QTest::newRow("DT8_TC 0/500 refused") << int(ProDimmingKey::Dt8Tc) << 0 << 500 << order;
    QTest::newRow("DT8_TC 250/250 accepted") << int(ProDimmingKey::Dt8Tc) << 250 << 250 << QString();
    QTest::newRow("ON/OFF 500/142 accepted") << int(ProDimmingKey::OnOff) << 500 << 142 << QString();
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
    QCOMPARE(page.saveRefusal(), refusal);
    page.save();
    QCOMPARE(f.prompter.texts(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
    if (!refusal.isEmpty())
        QVERIFY(f.written().isEmpty());
}

QTEST_MAIN(TestProDimmingKey)
#include "tst_prodimmingkey.moc"
