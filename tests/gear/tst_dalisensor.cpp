// The sensor page's logic against the simulated sensor on the in-process line: Save's checks and
// its frame order, the control address and mode bytes both ways, the mode rules, a silent
// device leaving the fields empty, the calibration, the measurement, a round trip, and the
// window's buttons while an exchange runs.
#include "cdalisensor.h"
#include "dalisensor.h"
#include "devicefixture.h"
#include "simgateway.h"
#include "siminputdevice.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lumaro;
using N = DaliSensor::Number;
using L = DaliSensor::List;

namespace {

// A sensor at M2A7 on the bus; M2A8 is a sensor in the project only.
const char *const kDb = "[M2]\nNAME=Hall\n[M2A7]\nNAME=Sensor\nMODEL=E8\n[M2A8]\nNAME=Gone\nMODEL=E8\n";
const char *const kInstallation = "[M2I7]\nTYPE=E8\nLUXLOW=300\nLUXHIGH=300\n";
constexpr int kWaitMs = 300;

CurrentTarget targetOf(int address)
{
    CurrentTarget t;
    t.gateway = 2;
    t.targetCode = address;
    t.label = QStringLiteral("M2A%1").arg(address);
    return t;
}

struct Bench {
    DeviceFixture f{kDb, kInstallation, DeviceFixture::quickSettings(kWaitMs)};

    sim::SimInputDevice &device() { return f.line->gateway(2)->bus().inputDevices().front(); }
    void run(DaliSensor &page, int limitMs = 60000)
    {
        for (int t = 0; t < limitMs && page.exchange().isRunning(); t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            page.exchange().tick();
        }
        f.settle();
    }
    // The device commands and queries the page addressed to the sensor (address byte 0x0F), in
    // the order sent.
    QList<int> opcodes() const
    {
        QList<int> out;
        for (const QByteArray &b : f.written())
            if (uint8_t(b[1]) == protocol::function::WriteRegisters && uint8_t(b[7]) == 0x0F)
                out << uint8_t(b[8]);
        return out;
    }
};

}  // namespace

class TestDaliSensor : public QObject
{
    Q_OBJECT
private slots:
    void saveChecks_data();
    void saveChecks();
    void saveOrderAndBytes();
    void controlAddressRead_data();
    void controlAddressRead();
    void modeByte();
    void modeRules_data();
    void modeRules();
    void presenceActionFollowsMode();
    void silentDeviceLeavesFieldsEmpty();
    void roundTrip();
    void calibration();
    void measurement();
    void buttonsWhileRunning();
    void closedPortAndClosing();
    void fitsItsTextsInEveryMode_data();
    void fitsItsTextsInEveryMode();
};

void TestDaliSensor::saveChecks_data()
{
    QTest::addColumn<int>("luxMin");
    QTest::addColumn<int>("luxMax");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("message");
    const QString order = QStringLiteral("Parameters need to comply with the LuxMax > LuxMin, Trigger >= LuxMax .");
    QTest::newRow("100/300/300 accepted") << 100 << 300 << 300 << QString();
    QTest::newRow("100/300/299 refused") << 100 << 300 << 299 << order;
    QTest::newRow("LuxMin = LuxMax refused") << 300 << 300 << 400 << order;
    QTest::newRow("LuxMin > LuxMax refused") << 301 << 300 << 400 << order;
    QTest::newRow("empty LuxMax refused") << 100 << -1 << 400 << QStringLiteral("Please selese the Variables.");
}

void TestDaliSensor::saveChecks()
{
    QFETCH(int, luxMin);
    QFETCH(int, luxMax);
    QFETCH(int, trigger);
    QFETCH(QString, message);
    Bench b;
    DaliSensor page(*b.f.context, targetOf(7));
    const auto value = [](int v) { return v < 0 ? std::nullopt : std::optional<int>(v); };
    page.setNumber(N::LuxMin, value(luxMin));
    page.setNumber(N::LuxMax, value(luxMax));
    page.setNumber(N::Trigger, value(trigger));
    page.save();
    b.run(page);
    QCOMPARE(b.f.prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(b.f.written().isEmpty(), !message.isEmpty());
    if (message.isEmpty())
        QCOMPARE(b.device().sensor().trigger, uint16_t(trigger));
}

// The table order of Save, each value through the data registers; "Mask" goes as 254 and
// "Auto" as 255 (Mode 2 forces it).
void TestDaliSensor::saveOrderAndBytes()
{
    Bench b;
    DaliSensor page(*b.f.context, targetOf(7));
    page.select(L::Mode, 1);
    page.select(L::ControlAddr, DaliSensor::kMaskEntry);
    page.save();
    QCOMPARE(page.running(), DaliSensor::Action::Save);
    b.run(page);
    QCOMPARE(page.running(), DaliSensor::Action::None);
    QCOMPARE(b.opcodes(), QList<int>({233, 227, 228, 226, 231, 232, 229, 224, 225, 234, 235, 237, 238}));
    // Forward frame, device type and control byte of the loads before ControlAddr (224) and
    // PIRTV (225), and of 224 itself: sent twice after ENABLE DEVICE TYPE.
    QStringList frames;
    for (const QByteArray &w : b.f.written())
        frames << QString::fromLatin1(w.mid(7, 4).toHex().toUpper());
    QCOMPARE(frames.mid(frames.indexOf(QStringLiteral("0FE0E8C1")) - 1, 4),
             QStringList({QStringLiteral("A3FEE880"), QStringLiteral("0FE0E8C1"), QStringLiteral("A3FFE880"),
                          QStringLiteral("0FE1E8C1")}));
    QCOMPARE(b.device().sensor().controlAddress, uint8_t(254));
    QCOMPARE(b.device().sensor().presenceAction, uint8_t(255));
    QCOMPARE(b.device().sensor().mode, uint8_t(1));
}

void TestDaliSensor::controlAddressRead_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("254 Mask") << 254 << DaliSensor::kMaskEntry << "Mask";
    QTest::newRow("90 Mask") << 90 << DaliSensor::kMaskEntry << "Mask";
    QTest::newRow("255 Broadcast") << 255 << DaliSensor::kBroadcastEntry << "Broadcast";
    QTest::newRow("79 Group 15") << 79 << 79 << "Group 15";
    QTest::newRow("63 Address 63") << 63 << 63 << "Address 63";
}

void TestDaliSensor::controlAddressRead()
{
    QFETCH(int, byte);
    QFETCH(int, entry);
    QFETCH(QString, text);
    Bench b;
    b.device().sensor().controlAddress = uint8_t(byte);
    DaliSensor page(*b.f.context, targetOf(7));
    page.read();
    b.run(page);
    QCOMPARE(page.selection(L::ControlAddr), entry);
    QCOMPARE(DaliSensor::entries(L::ControlAddr).value(entry), text);
}

// Mode byte 0x05: mode index 2 (Mode 3) in bits 7..1, reporting on in bit 0; Mode 3 makes the
// presence action "Auto".
void TestDaliSensor::modeByte()
{
    Bench b;
    b.device().sensor().mode = 2;
    b.device().sensor().reportEnabled = true;
    b.device().sensor().presenceAction = 40;
    DaliSensor page(*b.f.context, targetOf(7));
    page.read();
    b.run(page);
    QCOMPARE(page.selection(L::Mode), 2);
    QCOMPARE(DaliSensor::entries(L::Mode).value(2), QStringLiteral("Mode 3"));
    QCOMPARE(DaliSensor::entries(L::ReportEn).value(page.selection(L::ReportEn)), QStringLiteral("Enable"));
    QCOMPARE(page.selection(L::Pirtv), DaliSensor::kAutoEntry);
    QCOMPARE(b.opcodes().mid(0, 1), QList<int>{240});
}

void TestDaliSensor::modeRules_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("enabled");   // LuxMin, LuxMax, Trigger, PIRTV, delays, LuxConstant
    QTest::newRow("Mode 1") << 0 << "001110";
    QTest::newRow("Mode 2") << 1 << "111010";
    QTest::newRow("Mode 3") << 2 << "110000";
    QTest::newRow("Mode 4") << 3 << "111000";
    QTest::newRow("Mode 5") << 4 << "100001";
    QTest::newRow("Mode 6") << 5 << "101001";
    QTest::newRow("Mode 7") << 6 << "101011";
}

void TestDaliSensor::modeRules()
{
    QFETCH(int, mode);
    QFETCH(QString, enabled);
    const DaliSensor::ModeRule r = DaliSensor::modeRule(mode);
    QString got;
    for (bool on : {r.luxMin, r.luxMax, r.trigger, r.pirtv, r.delays, r.luxConstant})
        got += on ? u'1' : u'0';
    QCOMPARE(got, enabled);
}

// ON 100% in Mode 1, where "Auto" is not allowed; "Auto" whatever is chosen in the others.
void TestDaliSensor::presenceActionFollowsMode()
{
    Bench b;
    DaliSensor page(*b.f.context, targetOf(7));
    QCOMPARE(page.selection(L::Pirtv), DaliSensor::kOn100Entry);
    page.select(L::Pirtv, 30);
    QCOMPARE(page.selection(L::Pirtv), 30);
    page.select(L::Pirtv, DaliSensor::kAutoEntry);
    QCOMPARE(page.selection(L::Pirtv), DaliSensor::kOn100Entry);
    page.select(L::Mode, 3);
    QCOMPARE(page.selection(L::Pirtv), DaliSensor::kAutoEntry);
    page.select(L::Pirtv, 5);
    QCOMPARE(page.selection(L::Pirtv), DaliSensor::kAutoEntry);
    page.select(L::Mode, 0);
    QCOMPARE(page.selection(L::Pirtv), DaliSensor::kOn100Entry);
    QCOMPARE(DaliSensor::entries(L::Pirtv).size(), 118);
    QCOMPARE(DaliSensor::entries(L::Dtv1).size(), 117);
    QCOMPARE(DaliSensor::entries(L::ControlAddr).size(), 82);
    QCOMPARE(DaliSensor::entries(L::Pirtv).value(101), QStringLiteral("Goto Scene 0"));
    QCOMPARE(DaliSensor::entries(L::Pirtv).value(100), QStringLiteral("ON 100%"));
}

// No device answers: every field is left as the read cleared it, and Save then asks for values
// instead of sending zeros.
void TestDaliSensor::silentDeviceLeavesFieldsEmpty()
{
    Bench b;
    DaliSensor page(*b.f.context, targetOf(8));
    page.read();
    b.run(page);
    for (int n = 0; n < int(N::Offset); ++n)
        QCOMPARE(page.number(N(n)), std::nullopt);
    for (int l = 0; l < int(L::Count); ++l)
        QCOMPARE(page.selection(L(l)), -1);
    const qsizetype sent = b.f.written().size();
    page.save();
    QCOMPARE(b.f.prompter.texts(), QStringList{QStringLiteral("Please selese the Variables.")});
    QCOMPARE(b.f.written().size(), sent);
}

// Save what a user set, change nothing else, Read on a fresh page: it shows what the device holds.
void TestDaliSensor::roundTrip()
{
    Bench b;
    {
        DaliSensor page(*b.f.context, targetOf(7));
        page.select(L::Mode, 6);
        page.setNumber(N::LuxMin, 120);
        page.setNumber(N::LuxMax, 800);
        page.setNumber(N::Trigger, 65535);
        page.select(L::ReportEn, 0);
        page.setNumber(N::TimingReport, 255);
        page.setNumber(N::LuxDeviation, 7);
        page.select(L::ControlAddr, 70);
        page.setNumber(N::Dt1, 300);
        page.select(L::Dtv1, 110);
        page.setNumber(N::Dt2, 0x1234);
        page.select(L::Dtv2, 1);
        page.save();
        b.run(page);
    }
    const sim::SimInputDevice::SensorSettings &s = b.device().sensor();
    QCOMPARE(s.mode, uint8_t(6));
    QCOMPARE(s.trigger, uint16_t(65535));
    QCOMPARE(s.delay2, uint16_t(0x1234));
    DaliSensor fresh(*b.f.context, targetOf(7));
    const qsizetype saved = b.opcodes().size();
    fresh.read();
    b.run(fresh);
    // The read order, each two-byte value followed by QUERY CONTENT DTR2 (157) and DTR1 (156).
    QCOMPARE(b.opcodes().mid(saved), QList<int>({240, 244, 157, 156, 245, 157, 156, 243, 157, 156, 239, 246, 241, 242,
                                                 247, 157, 156, 248, 249, 157, 156, 250}));
    const QList<std::optional<int>> numbers{120, 800, 65535, 255, 7, 300, 0x1234};
    for (int n = 0; n < int(N::Offset); ++n)
        QCOMPARE(fresh.number(N(n)), numbers[n]);
    const QList<int> lists{6, 0, 70, DaliSensor::kAutoEntry, 110, 1};
    for (int l = 0; l < int(L::Count); ++l)
        QCOMPARE(fresh.selection(L(l)), lists[l]);
}

// k = 1.15 goes as DTR1 15, DTR2 1 (not 1.14 through a double); 0 is refused; both come back.
void TestDaliSensor::calibration()
{
    QCOMPARE(DaliSensor::parseMultiple(QStringLiteral("1.15")), std::optional<int>(115));
    QCOMPARE(DaliSensor::parseMultiple(QStringLiteral("2")), std::optional<int>(200));
    QCOMPARE(DaliSensor::parseMultiple(QStringLiteral(".5")), std::optional<int>(50));
    QCOMPARE(DaliSensor::parseMultiple(QStringLiteral("255.99")), std::optional<int>(25599));
    QCOMPARE(DaliSensor::parseMultiple(QStringLiteral("256")), std::nullopt);
    QCOMPARE(DaliSensor::parseMultiple(QStringLiteral("1.234")), std::nullopt);
    QCOMPARE(DaliSensor::parseMultiple(QStringLiteral("-1")), std::nullopt);
    QCOMPARE(DaliSensor::multipleText(115), QStringLiteral("1.15"));
    QCOMPARE(DaliSensor::multipleText(5), QStringLiteral("0.05"));

    Bench b;
    DaliSensor page(*b.f.context, targetOf(7));
    page.setMultiple(0);
    page.saveCalibration();
    QVERIFY(b.f.written().isEmpty());   // the check box is off
    page.setCalibrationEnabled(true);
    page.saveCalibration();
    QCOMPARE(b.f.prompter.texts(), QStringList{QStringLiteral("Multiple value can not be 0")});
    page.setMultiple(115);
    page.setNumber(N::Offset, 40);
    page.saveCalibration();
    b.run(page);
    QCOMPARE(b.opcodes(), QList<int>({253, 254}));
    QCOMPARE(b.device().sensor().multiple, uint16_t(1 << 8 | 15));
    QCOMPARE(b.device().sensor().offset, uint16_t(40));

    DaliSensor fresh(*b.f.context, targetOf(7));
    fresh.setCalibrationEnabled(true);
    fresh.readCalibration();
    b.run(fresh);
    QCOMPARE(fresh.multiple(), std::optional<int>(115));
    QCOMPARE(fresh.number(N::Offset), std::optional<int>(40));
}

// Presence and the lux value (raw 300 x 1.15 + 40) without enabling the device type.
void TestDaliSensor::measurement()
{
    Bench b;
    b.device().sensor().multiple = 1 << 8 | 15;
    b.device().sensor().offset = 40;
    b.device().setPresence(1000000, 1000);
    DaliSensor page(*b.f.context, targetOf(7));
    page.readMeasurement();
    b.run(page);
    QCOMPARE(b.opcodes(), QList<int>({200, 201, 202}));
    QCOMPARE(page.humanMotion(), QStringLiteral("Yes"));
    QCOMPARE(page.luxValue(), QStringLiteral("385"));
    for (const QByteArray &w : b.f.written())
        if (uint8_t(w[1]) == protocol::function::WriteRegisters)
            QCOMPARE(uint8_t(w[10]), uint8_t(0x82));
}

// The window: Save disabled while Save runs (Read stays usable), the calibration buttons only
// with the check box, fields the mode does not use disabled.
void TestDaliSensor::buttonsWhileRunning()
{
    Bench b;
    CDaliSensor window(*b.f.context, targetOf(7));
    auto *save = window.findChild<QPushButton *>(QStringLiteral("saveButton"));
    auto *read = window.findChild<QPushButton *>(QStringLiteral("readButton"));
    auto *calibrationRead = window.findChild<QPushButton *>(QStringLiteral("calibrationReadButton"));
    QVERIFY(save && read && calibrationRead);
    QVERIFY(!calibrationRead->isEnabled());
    QVERIFY(!window.findChild<QLineEdit *>(QStringLiteral("number%1").arg(int(N::LuxMin)))->isEnabled());
    save->click();
    QVERIFY(!save->isEnabled());
    QVERIFY(read->isEnabled());
    // Read ends the Save still running: one exchange per page.
    read->click();
    QVERIFY(save->isEnabled());
    QVERIFY(!read->isEnabled());
    QCOMPARE(window.logic().running(), DaliSensor::Action::Read);
    b.run(window.logic());
    QVERIFY(save->isEnabled());
    QVERIFY(read->isEnabled());
    auto *mode = window.findChild<QComboBox *>(QStringLiteral("list%1").arg(int(L::Mode)));
    QCOMPARE(mode->currentIndex(), 0);
    // Mode 6 holds a constant lux level: LuxMin becomes LuxConstant, LuxMax goes unused.
    window.logic().select(L::Mode, 5);
    QCOMPARE(mode->currentIndex(), 5);
    auto *luxMinLabel = window.findChild<QLabel *>(QStringLiteral("luxMinLabel"));
    QCOMPARE(luxMinLabel->text(), QStringLiteral("LuxConstant"));
    QVERIFY(luxMinLabel->isEnabled());
    QVERIFY(!window.findChild<QLineEdit *>(QStringLiteral("number%1").arg(int(N::LuxMax)))->isEnabled());
    QVERIFY(window.findChild<QLineEdit *>(QStringLiteral("number%1").arg(int(N::Trigger)))->isEnabled());
    QVERIFY(!window.findChild<QComboBox *>(QStringLiteral("list%1").arg(int(L::Dtv1)))->isEnabled());
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("list%1").arg(int(L::Pirtv)))->currentText(), QStringLiteral("Auto"));
}

// A closed port: told once, and Read is usable again at once. Closing the page in the middle of
// a Read: the answers still on the line find nobody and change nothing.
void TestDaliSensor::closedPortAndClosing()
{
    Bench b;
    b.f.link->close();
    {
        DaliSensor page(*b.f.context, targetOf(7));
        page.read();
        b.run(page);
        QCOMPARE(b.f.prompter.texts(), QStringList{QStringLiteral("Failure,Please open the serial port first.")});
        QCOMPARE(page.running(), DaliSensor::Action::None);
    }
    b.f.link->open();
    auto page = std::make_unique<DaliSensor>(*b.f.context, targetOf(7));
    page->read();
    for (int i = 0; i < 30; ++i) {
        b.f.run(GatewayLink::kTickMs);
        page->exchange().tick();
    }
    QVERIFY(!b.f.written().isEmpty());
    page.reset();
    b.f.settle();
    QVERIFY(b.f.link->isIdle());
}

void TestDaliSensor::fitsItsTextsInEveryMode_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// "LuxMin" turns into "LuxConstant" in Modes 5..7: every mode's labels fit, in both languages.
void TestDaliSensor::fitsItsTextsInEveryMode()
{
    QFETCH(bool, chinese);
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    Bench b;
    CDaliSensor window(*b.f.context, targetOf(7));
    window.show();
    for (int mode = 0; mode < DaliSensor::kModes; ++mode) {
        window.logic().select(L::Mode, mode);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList cut = widgetfit::cutOff(&window);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("Mode %1: ").arg(mode + 1) + cut.join(u'\n')));
    }
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        window.grab().save(QDir(out).filePath(QStringLiteral("sensor-mode7%1.png").arg(chinese ? QStringLiteral("-zh_CN") : QString())));
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestDaliSensor)
#include "tst_dalisensor.moc"
