// The colour of simulated DT8 gear as the gateway serves it: the colour block (items 0x70..0x80)
// with the Tc and RGBW requests, the colours stored with scenes, power-on and system-failure
// levels, and the DT8 values behind items 0x84 / 0x86; and the installation keys that set it.
#include "frame.h"
#include "installation.h"
#include "simline.h"

#include <QTest>

using namespace lumaro;
using namespace lumaro::sim;

namespace {
QByteArray frame(const char *hex)
{
    return Frame::withChecksum(QByteArray::fromHex(hex)).bytes();
}

// Gateway 1: a Tc gear at 5 (limits 153..370 mirek, 250 mirek now), an RGBW gear at 6, an LED
// gear at 7; all at level 150 with no fade.
SimLine fixture()
{
    SimLine line;
    SimGateway gw(1);
    SimGear tc;
    tc.setDeviceType(8);
    tc.setActualLevel(150);
    gw.addGear(5, tc);
    SimGear rgbw = tc;
    rgbw.setColourType(0x80);   // four RGBWAF channels
    gw.addGear(6, rgbw);
    gw.addGear(7).setActualLevel(150);
    line.addGateway(gw);
    return line;
}

// Sends a request given in hex (checksum appended); the answer in hex without its checksum.
QByteArray ask(SimLine &line, const QByteArray &hex)
{
    const QByteArray answer = line.handleRequest(Frame::withChecksum(QByteArray::fromHex(hex)).bytes());
    return answer.isEmpty() ? QByteArray() : answer.chopped(2).toHex();
}

QByteArray hex(const QByteArray &s)
{
    return QByteArray::fromHex(s).toHex();
}

QByteArray word(int v)
{
    return QByteArray::number(v, 16).rightJustified(4, '0');
}

// The DT8 value n of gear a, as the Colour page reads it: select, then read item 0x86.
QByteArray dt8Value(SimLine &line, int a, int n)
{
    const QByteArray address = QByteArray::number(a, 16).rightJustified(2, '0');
    const QByteArray select = "01 46" + address + "84" + word(n);
    if (ask(line, select) != hex(select))
        return "selection refused";
    return ask(line, "01 43" + address + "86 00 01");
}

SimGear &gear(SimLine &line, int a)
{
    return *line.gateway(1)->gear(a);
}
}  // namespace

class TestSimColour : public QObject
{
    Q_OBJECT
private slots:
    void colourRead_data();
    void colourRead();
    void tcRequestIsClampedToTheLimits_data();
    void tcRequestIsClampedToTheLimits();
    void rgbwRequestAndActivate();
    void coloursStoredWithLevels_data();
    void coloursStoredWithLevels();
    void recallShowsTheStoredColour();
    void dt8Values_data();
    void dt8Values();
};

void TestSimColour::colourRead_data()
{
    QTest::addColumn<QByteArray>("gearKeys");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("Tc gear: colour type Tc, 250 mirek")
        << QByteArray("TYPE=08\nCOLOURTYPE=2\nTC=250\n") << frame("014305720002") << frame("014304002000FA");
    QTest::newRow("Tc by default, 250 mirek")
        << QByteArray("TYPE=08\n") << frame("014305720002") << frame("014304002000FA");
    QTest::newRow("RGBW gear: colour type, R, G, B, W")
        << QByteArray("TYPE=08\nCOLOURTYPE=128\nR=254\nG=1\nB=0\nW=200\n") << frame("014305720005")
        << frame("01430A008000FE0001000000C8");
    QTest::newRow("Tc and RGB gear reads its Tc") << QByteArray("TYPE=08\nCOLOURTYPE=98\nTC=300\nR=5\n")
        << frame("014305720002") << frame("0143040020012C");
    QTest::newRow("LED gear does not answer") << QByteArray("TYPE=06\n") << frame("014305720002") << frame("01C304");
}

void TestSimColour::colourRead()
{
    QFETCH(QByteArray, gearKeys);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    const Installation installation = Installation::fromText("[M1A5]\n" + gearKeys);
    QVERIFY2(installation.warnings().isEmpty(), qPrintable(installation.warnings().join(u'\n')));
    SimLine line(installation);
    QCOMPARE(line.exchange(request).answer.toHex(), answer.toHex());
}

void TestSimColour::tcRequestIsClampedToTheLimits_data()
{
    QTest::addColumn<int>("mirek");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("colourStatus");
    // Colour status 0x20: Tc active; 0x22: Tc active and the request was out of range.
    QTest::newRow("3000 K (333) within the limits") << 333 << 333 << 0x20;
    QTest::newRow("6535.948 K (153): the coolest limit itself") << 153 << 153 << 0x20;
    QTest::newRow("10000 K (100): coolest 153") << 100 << 153 << 0x22;
    QTest::newRow("2000 K (500): warmest 370") << 500 << 370 << 0x22;
    QTest::newRow("Tc 0: coolest 153") << 0 << 153 << 0x22;
}

void TestSimColour::tcRequestIsClampedToTheLimits()
{
    QFETCH(int, mirek);
    QFETCH(int, shown);
    QFETCH(int, colourStatus);
    SimLine line = fixture();
    // The dimming window's Tc request, ACTIVATE at its end.
    const QByteArray request = "01 50 05 72 00 08 10 0020" + word(mirek) + "00FF 00FF 00FF 00FF 00FF 00E2";
    QCOMPARE(ask(line, request), hex("01 50 05 72 00 08"));
    QCOMPARE(int(gear(line, 5).colourTemperature()), shown);
    QCOMPARE(ask(line, "01 43 05 72 00 02"), hex("01 43 04 0020" + word(shown)));
    QCOMPARE(dt8Value(line, 5, 301), hex("01 43 02" + word(colourStatus)));
    // The next request within the limits clears the out-of-range bit.
    ask(line, "01 50 05 72 00 08 10 0020 00FA 00FF 00FF 00FF 00FF 00FF 00E2");
    QCOMPARE(dt8Value(line, 5, 301), hex("01 43 02 0020"));
    // Limits the Colour page stored: coolest 200 clamps the same request to 200.
    QCOMPARE(ask(line, "01 50 05 84 00 02 04 0080 00C8"), hex("01 50 05 84 00 02"));
    ask(line, request);
    QCOMPARE(int(gear(line, 5).colourTemperature()), std::clamp(mirek, 200, 370));
}

void TestSimColour::rgbwRequestAndActivate()
{
    SimLine line = fixture();
    // The dimming window's RGBW request to gear 6: control 0x0F, R 254, G 1, B 0, W 200, amber
    // and free colour unchanged, ACTIVATE.
    QCOMPARE(ask(line, "01 50 06 70 00 09 12 000F 0080 00FE 0001 0000 00C8 00FF 00FF 00E2"),
             hex("01 50 06 70 00 09"));
    // As the gear list reads it, as the General page reads it, and through the DT8 values.
    QCOMPARE(ask(line, "01 43 06 72 00 05"), hex("01 43 0A 0080 00FE 0001 0000 00C8"));
    QCOMPARE(ask(line, "01 43 06 70 00 06"), hex("01 43 0C 000F 0080 00FE 0001 0000 00C8"));
    QCOMPARE(dt8Value(line, 6, 15), hex("01 43 02 000F"));
    QCOMPARE(dt8Value(line, 6, 12), hex("01 43 02 00C8"));
    QCOMPARE(dt8Value(line, 6, 301), hex("01 43 02 0080"));
    // Without ACTIVATE the colour waits; MASK channels keep their level.
    ask(line, "01 50 06 70 00 06 0C 00FF 0080 0010 00FF 0030 00FF");
    QCOMPARE(ask(line, "01 43 06 72 00 05"), hex("01 43 0A 0080 00FE 0001 0000 00C8"));
    QCOMPARE(ask(line, "01 46 06 80 00 E2"), hex("01 46 06 80 00 E2"));
    QCOMPARE(ask(line, "01 43 06 70 00 06"), hex("01 43 0C 000F 0080 0010 0001 0030 00C8"));
    // An LED gear ignores the colour and does not answer for it.
    QCOMPARE(ask(line, "01 50 07 70 00 09 12 000F 0080 00FE 0001 0000 00C8 00FF 00FF 00E2"),
             hex("01 50 07 70 00 09"));
    QCOMPARE(ask(line, "01 43 07 70 00 06"), hex("01 C3 04"));
    // A colour type the gateway does not serve (xy, 0x10) is refused.
    QCOMPARE(ask(line, "01 50 06 72 00 02 04 0010 0000"), hex("01 D0 03"));
}

void TestSimColour::coloursStoredWithLevels_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("colourWrite");
    QTest::addColumn<QByteArray>("levelWrite");
    QTest::addColumn<QByteArrayList>("reads");   // request, answer, request, answer ...
    // The General page: the colour write, then the level write; read back as its chain does.
    QTest::newRow("scene 3, Tc 300") << 5 << QByteArray("01 50 05 72 00 02 04 0020 012C") << QByteArray("01 46 05 12 00 C8")
        << QByteArrayList{"01 43 05 12 00 01", "01 43 02 00C8", "01 43 05 72 00 01", "01 43 02 0020",
                          "01 43 05 74 00 01", "01 43 02 012C"};
    QTest::newRow("scene 15, Tc 100 kept as written") << 5 << QByteArray("01 50 05 72 00 02 04 0020 0064")
        << QByteArray("01 46 05 2A 00 FE")
        << QByteArrayList{"01 43 05 2A 00 01", "01 43 02 00FE", "01 43 05 72 00 02", "01 43 04 0020 0064"};
    QTest::newRow("power-on level, RGBWAF") << 6 << QByteArray("01 50 06 70 00 06 0C 0003 0080 0010 0020 0030 0040")
        << QByteArray("01 46 06 32 00 FE")
        << QByteArrayList{"01 43 06 32 00 01", "01 43 02 00FE", "01 43 06 72 00 01", "01 43 02 0080",
                          "01 43 06 70 00 06", "01 43 0C 0003 0080 0010 0020 0030 0040"};
    QTest::newRow("system-failure level, no colour") << 5 << QByteArray("01 50 05 80 00 01 02 00E2")
        << QByteArray("01 46 05 34 00 64")
        << QByteArrayList{"01 43 05 34 00 01", "01 43 02 0064", "01 43 05 72 00 01", "01 43 02 00FF"};
    QTest::newRow("scene 0 MASK, Tc to a group") << 5 << QByteArray("01 50 40 72 00 02 04 0020 00C8")
        << QByteArray("01 46 40 0C 00 FF")
        << QByteArrayList{"01 43 05 0C 00 01", "01 43 02 00FF", "01 43 05 72 00 02", "01 43 04 0020 00C8"};
}

void TestSimColour::coloursStoredWithLevels()
{
    QFETCH(int, address);
    QFETCH(QByteArray, colourWrite);
    QFETCH(QByteArray, levelWrite);
    QFETCH(QByteArrayList, reads);
    SimLine line = fixture();
    gear(line, 5).setGroups(1);
    gear(line, 6).setGroups(1);
    // The normal answer of a write of several registers: address, function, register, count.
    QCOMPARE(ask(line, colourWrite), hex(colourWrite).left(12));
    QCOMPARE(ask(line, levelWrite), hex(levelWrite));
    for (int k = 0; k + 1 < reads.size(); k += 2)
        QCOMPARE(ask(line, reads[k]), hex(reads[k + 1]));
    // Stored, not shown: the gear keeps its colour and level.
    QCOMPARE(int(gear(line, address).actualLevel()), 150);
    QCOMPARE(int(gear(line, 5).colourTemperature()), 250);
    // The report ends with the next command: the colour type read gives the actual one again.
    ask(line, QByteArray("01 43 0") + QByteArray::number(address) + " 4A 00 02");
    QCOMPARE(ask(line, QByteArray("01 43 0") + QByteArray::number(address) + " 72 00 01"),
             hex(address == 5 ? "01 43 02 0020" : "01 43 02 0080"));
}

void TestSimColour::recallShowsTheStoredColour()
{
    SimLine line = fixture();
    // Gear 5: scene 3 at 200 with 300 mirek, scene 4 at 100 without colour, scene 5 at 180 with
    // 100 mirek (cooler than the limit), power-on 254 with 200 mirek, system failure 90 with 360.
    ask(line, "01 50 05 72 00 02 04 0020 012C");
    ask(line, "01 46 05 12 00 C8");
    ask(line, "01 50 05 80 00 01 02 00E2");
    ask(line, "01 46 05 14 00 64");
    ask(line, "01 50 05 72 00 02 04 0020 0064");
    ask(line, "01 46 05 16 00 B4");
    ask(line, "01 50 05 72 00 02 04 0020 00C8");
    ask(line, "01 46 05 32 00 FE");
    ask(line, "01 50 05 72 00 02 04 0020 0168");
    ask(line, "01 46 05 34 00 5A");
    SimGear &tc = gear(line, 5);

    struct Step {
        const char *request;   // nullptr: power cycle; "" : system failure
        int level;
        int mirek;
        int colourStatus;
    };
    const Step steps[] = {
        {"01 46 05 00 00 13", 200, 300, 0x20},   // GO TO SCENE 3
        {"01 46 05 00 00 14", 100, 300, 0x20},   // GO TO SCENE 4: the colour stays
        {"01 46 05 00 00 15", 180, 153, 0x22},   // GO TO SCENE 5: clamped to coolest
        {nullptr, 254, 200, 0x20},               // power on
        {"", 90, 360, 0x20},                     // system failure
    };
    for (const Step &s : steps) {
        if (!s.request)
            tc.powerOn();
        else if (!*s.request)
            tc.systemFailure();
        else
            ask(line, s.request);
        QCOMPARE(int(tc.actualLevel()), s.level);
        QCOMPARE(int(tc.colourTemperature()), s.mirek);
        QCOMPARE(dt8Value(line, 5, 301), hex("01 43 02" + word(s.colourStatus)));
    }
    QVERIFY(tc.powerCycleSeen());

    // Gear 6: scene 0 in RGBWAF, recalled.
    ask(line, "01 50 06 70 00 06 0C 0007 0080 0011 0022 0033 00FF");
    ask(line, "01 46 06 0C 00 C8");
    ask(line, "01 46 06 00 00 10");
    QCOMPARE(ask(line, "01 43 06 70 00 06"), hex("01 43 0C 0007 0080 0011 0022 0033 0000"));

    // Removing scene 3 removes its colour.
    QCOMPARE(ask(line, "01 46 05 12 01 00"), hex("01 46 05 12 01 00"));
    QCOMPARE(ask(line, "01 43 05 12 00 01"), hex("01 43 02 00FF"));
    QCOMPARE(ask(line, "01 43 05 72 00 01"), hex("01 43 02 00FF"));
}

void TestSimColour::dt8Values_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("write");        // selector and value; empty: none
    QTest::addColumn<QByteArray>("writeAnswer");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("value");        // what item 0x86 then reads; empty: not read
    const QByteArray written = "01 50 0a 84 00 02";
    // Values of the gear as it comes (the Colour page's rows).
    QTest::newRow("Tc Coolest 153") << 5 << QByteArray() << QByteArray() << 128 << QByteArray("0099");
    QTest::newRow("Tc Physical Coolest 153") << 5 << QByteArray() << QByteArray() << 129 << QByteArray("0099");
    QTest::newRow("Tc Warmest 370") << 5 << QByteArray() << QByteArray() << 130 << QByteArray("0172");
    QTest::newRow("Tc Physical Warmest 370") << 5 << QByteArray() << QByteArray() << 131 << QByteArray("0172");
    QTest::newRow("Gear Features/Status: auto activation") << 5 << QByteArray() << QByteArray() << 300 << QByteArray("0001");
    QTest::newRow("Colour Status: Tc active") << 5 << QByteArray() << QByteArray() << 301 << QByteArray("0020");
    QTest::newRow("Colour Type Features: Tc") << 5 << QByteArray() << QByteArray() << 302 << QByteArray("0002");
    QTest::newRow("Tc gear has no channel 0") << 5 << QByteArray() << QByteArray() << 303 << QByteArray("0000");
    QTest::newRow("RGBWAF Control: four channels") << 6 << QByteArray() << QByteArray() << 15 << QByteArray("000F");
    QTest::newRow("Assigned Colour Channel 3: white") << 6 << QByteArray() << QByteArray() << 306 << QByteArray("0004");
    QTest::newRow("Tc limits of an RGBW gear: MASK") << 6 << QByteArray() << QByteArray() << 128 << QByteArray("FFFF");
    // Written and read back.
    QTest::newRow("Tc Coolest 200") << 5 << QByteArray("0080 00C8") << written << 128 << QByteArray("00C8");
    QTest::newRow("Tc Warmest 300") << 5 << QByteArray("0082 012C") << written << 130 << QByteArray("012C");
    QTest::newRow("Tc Physical Warmest 500") << 5 << QByteArray("0083 01F4") << written << 131 << QByteArray("01F4");
    QTest::newRow("Tc Physical Coolest 200 pulls coolest along") << 5 << QByteArray("0081 00C8") << written << 128
                                                                 << QByteArray("00C8");
    QTest::newRow("Tc Warmest past the physical limit: 370") << 5 << QByteArray("0082 0190") << written << 130
                                                             << QByteArray("0172");
    QTest::newRow("Features 0xC0: auto activation off") << 5 << QByteArray("012C 00C0") << written << 300 << QByteArray("0000");
    QTest::newRow("Assigned Colour Channel 2: free colour") << 6 << QByteArray("0131 0006") << written << 305
                                                            << QByteArray("0006");
    // Refused.
    QTest::newRow("Colour Status is read only") << 5 << QByteArray("012D 0000") << QByteArray("01 D0 02") << 301
                                                << QByteArray("0020");
    QTest::newRow("RGBWAF Control is read only") << 6 << QByteArray("000F 0001") << QByteArray("01 D0 02") << 15
                                                 << QByteArray("000F");
    QTest::newRow("Tc Coolest 0") << 5 << QByteArray("0080 0000") << QByteArray("01 D0 03") << 128 << QByteArray("0099");
    QTest::newRow("colour 7") << 6 << QByteArray("0130 0007") << QByteArray("01 D0 03") << 304 << QByteArray("0002");
    QTest::newRow("LED gear") << 7 << QByteArray("0080 00C8") << QByteArray("01 D0 04") << 128 << QByteArray();
}

void TestSimColour::dt8Values()
{
    QFETCH(int, address);
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, writeAnswer);
    QFETCH(int, selector);
    QFETCH(QByteArray, value);
    SimLine line = fixture();
    const QByteArray a = QByteArray::number(address, 16).rightJustified(2, '0');
    if (!write.isEmpty())
        QCOMPARE(ask(line, "01 50" + a + "84 00 02 04" + write), hex(writeAnswer.replace("0a", a)));
    if (!value.isEmpty())
        QCOMPARE(dt8Value(line, address, selector), hex("01 43 02" + value));
}

QTEST_MAIN(TestSimColour)
#include "tst_simcolour.moc"
