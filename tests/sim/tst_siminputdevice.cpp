// Sensors and key panels on the simulated bus: their device commands through the data transfer
// registers after ENABLE DEVICE TYPE, what they keep, their measurement over time, and the DALI
// frame register of the gateway with the control byte of the configuration pages.

#include "consolecommand.h"
#include "frame.h"
#include "installation.h"
#include "levelpercent.h"
#include "protocol.h"
#include "simbus.h"
#include "simline.h"

#include <QTest>

using namespace lumaro;
using namespace lumaro::sim;

namespace {
constexpr uint8_t kDtr0 = 0xA3;
constexpr uint8_t kDtr1 = 0xC3;
constexpr uint8_t kDtr2 = 0xC5;
constexpr uint8_t kEnable = 0xC1;
constexpr uint8_t kQueryDtr1 = 156;
constexpr uint8_t kQueryDtr2 = 157;
constexpr int kSensorAt = 40;
constexpr int kKeysAt = 41;

// The exchanges of the configuration pages, frame by frame.
struct Page {
    SimBus &bus;
    uint8_t type;
    int address;

    uint8_t a() const { return uint8_t(2 * address + 1); }
    void load(uint8_t dtr, uint8_t v) { bus.send(dtr, v); }
    void load16(uint16_t v)
    {
        load(kDtr1, uint8_t(v & 0xFF));
        load(kDtr2, uint8_t(v >> 8));
    }
    void configure(uint8_t op)
    {
        bus.send(kEnable, type);
        bus.sendTwice(a(), op);
    }
    std::optional<uint8_t> query(uint8_t op)
    {
        bus.send(kEnable, type);
        const SimBus::Backward b = bus.send(a(), op);
        return b.isFrame() ? std::optional<uint8_t>(b.value) : std::nullopt;
    }
    std::optional<uint16_t> query16(uint8_t op)
    {
        bus.send(kEnable, type);
        bus.send(a(), op);
        const SimBus::Backward h = bus.send(a(), kQueryDtr2);
        const SimBus::Backward l = bus.send(a(), kQueryDtr1);
        if (!h.isFrame() || !l.isFrame())
            return std::nullopt;
        return uint16_t(h.value << 8 | l.value);
    }
};

// A bus with one gear at 5, a sensor at 40 and a 12-key panel at 41.
SimBus inputBus()
{
    SimBus bus;
    SimGear gear;
    gear.setShortAddress(5);
    bus.add(gear);
    bus.addInputDevice(SimInputDevice(SimInputDevice::kSensor, kSensorAt));
    bus.addInputDevice(SimInputDevice(SimInputDevice::kKeys12, kKeysAt));
    return bus;
}
}  // namespace

class TestSimInputDevice : public QObject
{
    Q_OBJECT

private slots:
    void sensorKeepsWhatIsSaved_data();
    void sensorKeepsWhatIsSaved();
    void keysKeepWhatIsSavedPerKey();
    void onlyItsOwnDeviceTypeEnablesIt_data();
    void onlyItsOwnDeviceTypeEnablesIt();
    void measurementChangesOverTime();
    void gatewayFrameRegisterWithControlByte();
    void installationDeclaresInputDevices();
    void gatewayReadsAnInputDeviceLikeGear_data();
    void gatewayReadsAnInputDeviceLikeGear();
    void keyPressSendsItsAction_data();
    void keyPressSendsItsAction();
    void heldKeyRepeatsOverTime();
    void consoleCommands_data();
    void consoleCommands();
};

void TestSimInputDevice::sensorKeepsWhatIsSaved_data()
{
    QTest::addColumn<int>("dtr");       // 0: DTR0 := value, 16: DTR1/DTR2 := value
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("read");      // a 16-bit read goes through DTR2 and DTR1
    QTest::addColumn<int>("expected");

    QTest::newRow("LuxMin") << 16 << 1000 << 227 << 244 << 1000;
    QTest::newRow("LuxMax") << 16 << 0x1234 << 228 << 245 << 0x1234;
    QTest::newRow("Trigger") << 16 << 300 << 226 << 243 << 300;
    QTest::newRow("TimingReport") << 0 << 7 << 232 << 239 << 7;
    QTest::newRow("LuxDeviation") << 0 << 40 << 229 << 246 << 40;
    QTest::newRow("ControlAddr mask") << 0 << 254 << 224 << 241 << 254;
    QTest::newRow("ControlAddr group 3") << 0 << 67 << 224 << 241 << 67;
    QTest::newRow("PIRTV auto") << 0 << 255 << 225 << 242 << 255;
    QTest::newRow("DT1") << 16 << 600 << 234 << 247 << 600;
    QTest::newRow("DTV1") << 0 << 105 << 235 << 248 << 105;
    QTest::newRow("DT2") << 16 << 65535 << 237 << 249 << 65535;
    QTest::newRow("DTV2") << 0 << 0 << 238 << 250 << 0;
    // k = 1.25 goes as DTR2 := 1, DTR1 := 25.
    QTest::newRow("Multiple(k) 1.25") << 16 << (1 << 8 | 25) << 253 << 251 << (1 << 8 | 25);
    QTest::newRow("Offset(b)") << 16 << 500 << 254 << 252 << 500;
}

void TestSimInputDevice::sensorKeepsWhatIsSaved()
{
    QFETCH(int, dtr);
    QFETCH(int, value);
    QFETCH(int, store);
    QFETCH(int, read);
    QFETCH(int, expected);
    SimBus bus = inputBus();
    Page page{bus, SimInputDevice::kSensor, kSensorAt};
    if (dtr == 16)
        page.load16(uint16_t(value));
    else
        page.load(kDtr0, uint8_t(value));
    page.configure(uint8_t(store));
    // Other frames in between do not disturb what was saved.
    page.load(kDtr0, 0x77);
    page.load16(0x5555);
    bus.send(0xFF, 0x05);
    if (dtr == 16)
        QCOMPARE(page.query16(uint8_t(read)), std::optional<uint16_t>(uint16_t(expected)));
    else
        QCOMPARE(page.query(uint8_t(read)), std::optional<uint8_t>(uint8_t(expected)));
}

void TestSimInputDevice::keysKeepWhatIsSavedPerKey()
{
    SimBus bus = inputBus();
    Page page{bus, SimInputDevice::kKeys12, kKeysAt};
    // Key 12 (index 11): target group 6, short "SWITCH", long "None", OnPercent scene 3,
    // report on, Tc limits 153 .. 370.
    page.load(kDtr0, 11);
    const std::pair<uint8_t, uint8_t> saves[] = {{224, 70}, {225, 6}, {226, 0}, {229, 104}};
    for (const auto &[op, v] : saves) {
        page.load(kDtr1, v);
        page.configure(op);
    }
    page.configure(227);
    page.load16(153);
    page.configure(233);
    page.load16(370);
    page.configure(234);

    const auto keyReads = [&](int key) {
        page.load(kDtr0, uint8_t(key));
        return QList<std::optional<int>>{page.query(241), page.query(242), page.query(243), page.query(244),
                                         page.query(240), page.query16(245), page.query16(246)};
    };
    QCOMPARE(keyReads(11), (QList<std::optional<int>>{70, 6, 0, 104, 1, 153, 370}));
    // The other keys keep their own settings.
    QCOMPARE(keyReads(0), (QList<std::optional<int>>{0, 0, 0, 100, 0, 142, 500}));
    // "FALSE" clears the report again.
    page.load(kDtr0, 11);
    page.configure(228);
    QCOMPARE(page.query(240), std::optional<uint8_t>(0));

    // A key the panel does not have is silent; the panel's kind and key total answer.
    page.load(kDtr0, 12);
    QCOMPARE(page.query(241), std::nullopt);
    QCOMPARE(page.query(237), std::optional<uint8_t>(uint8_t(SimInputDevice::KeyKind::PushSwitch)));
    QCOMPARE(page.query(239), std::optional<uint8_t>(12));

    // Key totals by device type.
    QCOMPARE(SimInputDevice(SimInputDevice::kKeys8, 1).keyCount(), 8);
    QCOMPARE(SimInputDevice(SimInputDevice::kKeysRotary, 1).keyCount(), 8);
    QCOMPARE(SimInputDevice(SimInputDevice::kKeys16, 1).keyCount(), 16);
}

void TestSimInputDevice::onlyItsOwnDeviceTypeEnablesIt_data()
{
    QTest::addColumn<int>("enabledType");   // -1: no ENABLE DEVICE TYPE
    QTest::addColumn<bool>("frameBetween");
    QTest::addColumn<bool>("answers");
    QTest::newRow("own type") << 0xE8 << false << true;
    QTest::newRow("key panel type") << 0xE0 << false << false;
    QTest::newRow("colour gear type") << 8 << false << false;
    QTest::newRow("not enabled") << -1 << false << false;
    QTest::newRow("own type, another frame between") << 0xE8 << true << false;
}

void TestSimInputDevice::onlyItsOwnDeviceTypeEnablesIt()
{
    QFETCH(int, enabledType);
    QFETCH(bool, frameBetween);
    QFETCH(bool, answers);
    SimBus bus = inputBus();
    const uint8_t a = 2 * kSensorAt + 1;
    const auto enable = [&] {
        if (enabledType >= 0)
            bus.send(kEnable, uint8_t(enabledType));
        if (frameBetween)
            bus.send(0x0B, 0xA0);   // QUERY ACTUAL LEVEL to gear 5
    };
    // Save Mode 3 (index 2), then read the mode byte.
    bus.send(kDtr0, 2);
    enable();
    bus.sendTwice(a, 233);
    bus.send(kEnable, 0xE8);
    QCOMPARE(bus.send(a, 240).value, uint8_t(answers ? 0x05 : 0x01));
    enable();
    const SimBus::Backward b = bus.send(a, 240);
    QCOMPARE(b.isFrame(), answers);
    // The standard queries of the data registers need no enabling.
    QCOMPARE(bus.send(a, kQueryDtr2).isFrame(), true);
}

void TestSimInputDevice::measurementChangesOverTime()
{
    SimBus bus = inputBus();
    SimInputDevice &sensor = *bus.findInputDevice(kSensorAt);
    sensor.setLuxRange(100, 700, 60000);
    sensor.setPresence(10000, 20000);
    const uint8_t a = 2 * kSensorAt + 1;
    const auto luxRead = [&] {
        const SimBus::Backward h = bus.send(a, 201);
        const SimBus::Backward l = bus.send(a, 202);
        return h.value << 8 | l.value;
    };
    const auto motion = [&] { return bus.send(a, 200).value; };

    QCOMPARE(luxRead(), 100);
    QCOMPARE(motion(), uint8_t(1));
    bus.advance(15000);
    QCOMPARE(luxRead(), 400);
    QCOMPARE(motion(), uint8_t(0));
    bus.advance(15000);
    QCOMPARE(luxRead(), 700);   // the top of the swing, high byte 2
    bus.advance(20000);
    QCOMPARE(luxRead(), 300);
    QCOMPARE(motion(), uint8_t(0));
    bus.advance(10000);
    QCOMPARE(motion(), uint8_t(1));

    // The calibration of the page applies: k = 2.50, b = 10.
    Page page{bus, SimInputDevice::kSensor, kSensorAt};
    page.load16(2 << 8 | 50);
    page.configure(253);
    page.load16(10);
    page.configure(254);
    QCOMPARE(luxRead(), 100 * 5 / 2 + 10);

    // The low byte belongs to the reading of the high byte, even when the light changes between.
    QCOMPARE(bus.send(a, 201).value, uint8_t(260 >> 8));
    bus.advance(30000);
    QCOMPARE(bus.send(a, 202).value, uint8_t(260 & 0xFF));
    QCOMPARE(luxRead(), 700 * 5 / 2 + 10);
}

void TestSimInputDevice::gatewayFrameRegisterWithControlByte()
{
    SimLine line;
    SimGateway &gw = line.addGateway(SimGateway(1));
    gw.bus().addInputDevice(SimInputDevice(SimInputDevice::kSensor, kSensorAt));
    const auto exchange = [&](const QByteArray &hex) {
        const QByteArray a = line.handleRequest(Frame::withChecksum(QByteArray::fromHex(hex)).bytes());
        return a.first(a.size() - 2).toHex();
    };
    const QByteArray frameWrite = "01505064000204";
    // DTR1 := 0x2C, DTR2 := 0x01 (300), then LuxMax with ENABLE DEVICE TYPE, sent twice.
    QCOMPARE(exchange(frameWrite + "C32C E880"), QByteArray("015050640002"));
    QCOMPARE(exchange(frameWrite + "C501 E880"), QByteArray("015050640002"));
    QCOMPARE(exchange(frameWrite + "51E4 E8C1"), QByteArray("015050640002"));
    // The two-byte reply: prepare (0xC0), then QUERY CONTENT DTR2 and DTR1 (0x82).
    QCOMPARE(exchange(frameWrite + "51F5 E8C0"), QByteArray("015050640002"));
    QCOMPARE(exchange(frameWrite + "519D E882"), QByteArray("015050640002"));
    QCOMPARE(exchange("014350640001"), QByteArray("014302a501"));
    QCOMPARE(exchange(frameWrite + "519C E882"), QByteArray("015050640002"));
    QCOMPARE(exchange("014350640001"), QByteArray("014302a52c"));
    // A single-byte query (0xC2): the mode byte, Mode 1 with reports enabled.
    QCOMPARE(exchange(frameWrite + "51F0 E8C2"), QByteArray("015050640002"));
    QCOMPARE(exchange("014350640001"), QByteArray("014302a501"));
    // Without ENABLE DEVICE TYPE the device stays silent.
    QCOMPARE(exchange(frameWrite + "51F0 E882"), QByteArray("015050640002"));
    QCOMPARE(exchange("014350640001"), QByteArray("0143020000"));
}

void TestSimInputDevice::installationDeclaresInputDevices()
{
    const Installation inst = Installation::fromText("[M1A40]\n"
                                                     "[M1I40]\nTYPE=E8\nLUXLOW=50\nLUXHIGH=250\nLUXPERIODMS=1000\n"
                                                     "PRESENTMS=100\nABSENTMS=300\n"
                                                     "[M1I41]\nTYPE=E6\nKIND=3\n"
                                                     "[M1I42]\nTYPE=06\n"
                                                     "[M1I43]\nTYPE=E0\nLUXLOW=5\nCOLOUR=1\n");
    QCOMPARE(inst.warnings().size(), 4);   // TYPE=06, the missing type, LUXLOW of a panel, COLOUR
    SimGateway gw = *inst.gateway(1);
    QVERIFY(gw.gear(40));   // a gear at the same number is a different device
    QCOMPARE(gw.bus().inputDevices().size(), size_t(3));
    SimInputDevice &sensor = *gw.bus().findInputDevice(40);
    QVERIFY(sensor.isSensor());
    QCOMPARE(sensor.rawLux(), uint16_t(50));
    sensor.advance(500);
    QCOMPARE(sensor.rawLux(), uint16_t(250));
    QCOMPARE(sensor.presence(), false);
    const SimInputDevice &panel = *gw.bus().findInputDevice(41);
    QCOMPARE(panel.keyCount(), 16);
    QCOMPARE(panel.keyKind(), SimInputDevice::KeyKind::LcdDimmingPanel);
    QCOMPARE(gw.bus().findInputDevice(42), nullptr);
    QCOMPARE(gw.bus().findInputDevice(43)->keyCount(), 8);
}

void TestSimInputDevice::gatewayReadsAnInputDeviceLikeGear_data()
{
    // Register reads of the sensor at 40 (0x28): what a scan and the status poll ask.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("device type 28 42") << QByteArray("014328420001") << QByteArray("01430200e8");
    QTest::newRow("random address 28 4E x2") << QByteArray("0143284e0002") << QByteArray("014304285a00e8");
    QTest::newRow("present 28 40") << QByteArray("014328400001") << QByteArray("01430200ff");
    QTest::newRow("status and level 28 4A x2") << QByteArray("0143284a0002") << QByteArray("014304" "0000" "0000");
    QTest::newRow("no variables: max level 28 2E") << QByteArray("0143282e0001") << QByteArray("01c304");
    QTest::newRow("nobody at 41") << QByteArray("014329420001") << QByteArray("01c304");
}

void TestSimInputDevice::gatewayReadsAnInputDeviceLikeGear()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    SimLine line;
    line.addGateway(SimGateway(1)).bus().addInputDevice(SimInputDevice(SimInputDevice::kSensor, kSensorAt));
    const QByteArray a = line.handleRequest(Frame::withChecksum(QByteArray::fromHex(request)).bytes());
    QCOMPARE(a.first(a.size() - 2).toHex(), answer);
}

namespace {
// Gateway 1 with gear 5 (group 0, scene 2 at 120, scene 3 at 177, at level 200) and gear 6 (no
// group, at 100), and a 12-key panel at 41 whose key 1 is set as the row says.
Installation panelInstallation(const QByteArray &key1)
{
    return Installation::fromText("[M1]\n"
                                  "[M1A5]\nTYPE=06\nGROUPS=0\nSCENE2=120\nSCENE3=177\nLEVEL=200\n"
                                  "[M1A6]\nTYPE=06\nLEVEL=100\n"
                                  "[M1I41]\nTYPE=E4\nKEY1=" + key1 + "\n");
}
}  // namespace

void TestSimInputDevice::keyPressSendsItsAction_data()
{
    QTest::addColumn<QByteArray>("key1");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("level5");
    QTest::addColumn<int>("level6");
    // key1: target, short action, long action, on level.
    QTest::newRow("address 6, ON at 50 %") << QByteArray("6,1,0,50") << 1 << 200 << int(levelFromPercent(50));
    QTest::newRow("group 0, OFF") << QByteArray("64,2,0,100") << 1 << 0 << 100;
    QTest::newRow("group 0, ON/OFF once: on") << QByteArray("64,3,0,100") << 1 << 254 << 100;
    QTest::newRow("group 0, ON/OFF twice: off") << QByteArray("64,3,0,100") << 2 << 0 << 100;
    QTest::newRow("SWITCH toggles like ON/OFF") << QByteArray("6,6,0,100") << 1 << 200 << 254;
    QTest::newRow("scene 2 target recalls it on the bus") << QByteArray("82,1,0,100") << 1 << 120 << 100;
    QTest::newRow("on level scene 3 at broadcast") << QByteArray("255,1,0,104") << 1 << 177 << 100;
    QTest::newRow("on level OFF") << QByteArray("255,1,0,0") << 1 << 0 << 0;
    QTest::newRow("None sends nothing") << QByteArray("255,0,3,100") << 1 << 200 << 100;
}

void TestSimInputDevice::keyPressSendsItsAction()
{
    QFETCH(QByteArray, key1);
    QFETCH(int, presses);
    QFETCH(int, level5);
    QFETCH(int, level6);
    const Installation inst = panelInstallation(key1);
    QVERIFY2(inst.warnings().isEmpty(), qPrintable(inst.warnings().join('\n')));
    SimGateway gw = *inst.gateway(1);
    for (int i = 0; i < presses; ++i) {
        QVERIFY(gw.bus().pressKey(41, 0, false));
        gw.bus().advance(2000);   // fades done
    }
    QCOMPARE(int(gw.gear(5)->actualLevel()), level5);
    QCOMPARE(int(gw.gear(6)->actualLevel()), level6);
    // The gateway hears what the panel sent, for its linked controls.
    QCOMPARE(gw.bus().takeHeardFrames().empty(), key1.startsWith("255,0"));
    QVERIFY(!gw.bus().pressKey(41, 12, false));   // a 12-key panel has no 13th key
    QVERIFY(!gw.bus().pressKey(40, 0, false));    // nothing there
}

void TestSimInputDevice::heldKeyRepeatsOverTime()
{
    // UP/DOWN: the first long press dims up, the next one down; each holds for a second, its
    // repeats reaching the gear 200 ms apart.
    const Installation inst = panelInstallation("6,3,3,100");
    SimGateway gw = *inst.gateway(1);
    QVERIFY(gw.bus().pressKey(41, 0, true));
    QCOMPARE(gw.bus().takeHeardFrames(), std::vector<uint16_t>{0x0D01});
    gw.bus().advance(450);
    QCOMPARE(gw.bus().takeHeardFrames().size(), size_t(2));
    gw.bus().advance(2000);
    QCOMPARE(gw.bus().takeHeardFrames().size(), size_t(2));
    const int up = gw.gear(6)->actualLevel();
    QVERIFY2(up > 100, qPrintable(QString::number(up)));
    QVERIFY(gw.bus().pressKey(41, 0, true));
    gw.bus().advance(2000);
    QCOMPARE(gw.bus().takeHeardFrames(), std::vector<uint16_t>(5, 0x0D02));
    QVERIFY(gw.gear(6)->actualLevel() < up);
}

void TestSimInputDevice::consoleCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("printed");
    QTest::newRow("press") << "press 1 41 1" << "M1 address 41: key 1 pressed";
    QTest::newRow("press M1 ... long") << "  press M1 41 1 long " << "M1 address 41: key 1 held";
    QTest::newRow("comment") << "# nothing" << "";
    QTest::newRow("no 13th key") << "press 1 41 13" << "error: the panel at M1 address 41 has 12 keys";
    QTest::newRow("gear, not a panel") << "press 1 5 1" << "error: there is no key panel at M1 address 5";
    QTest::newRow("no gateway 2") << "press 2 41 1" << "error: there is no gateway M2 on the line";
    QTest::newRow("address out of range") << "press 1 64 1" << "error: gateway 1..16, address 0..63, key 1..16 expected";
    QTest::newRow("hold is no word") << "press 1 41 1 hold" << "error: usage: press GATEWAY ADDRESS KEY [long]";
    QTest::newRow("unknown") << "push 1 41 1" << "error: unknown command push (try help)";
}

void TestSimInputDevice::consoleCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, printed);
    SimLine line(panelInstallation("6,1,3,100"));
    QCOMPARE(ConsoleCommand::run(line, command), printed);
    // Only a carried-out press reaches the bus.
    QCOMPARE(line.gateway(1)->bus().takeHeardFrames().empty(), !printed.startsWith("M1"));
}

QTEST_GUILESS_MAIN(TestSimInputDevice)
#include "tst_siminputdevice.moc"
