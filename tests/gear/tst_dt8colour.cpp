// The Colour page of DT8 colour gear without its window: the rows a page mask shows, the
// remarks, the Mirek/Kelvin conversion and its input rules, the read chain (selection, 100 ms,
// value) and the writes, against scripted and simulated gear.
#include "cmyedit.h"
#include "devicefixture.h"
#include "dt8editor.h"
#include "dt8variables.h"
#include "kelvinmirek.h"
#include "protocol.h"
#include "scriptedgear.h"
#include "simgateway.h"
#include "simgear.h"
#include "translationcheck.h"

#include <QTest>
#include <memory>

using namespace lumaro;

namespace {

// Gateway 2: gear 5 offers colour temperature (type 0x02), gear 6 RGBWAF only (0x80) with a
// stored Tc Coolest of 153, group 3.
const char *const kDb = "[M2]\nNAME=Hall\n"
                        "[M2A5]\nNAME=Tc\nMODEL=08\nCOLOUR_TYPE=2\n"
                        "[M2A6]\nNAME=Rgbw\nMODEL=08\nCOLOUR_TYPE=128\nDT8VER_128=153\nDT8VER_300=193\n"
                        "[M2G3]\nNAME=Row\n";
// Both gears are installed as type 8. The Tc and RGBW boxes differ only through COLOUR_TYPE in
// kDb: 2 on gear 5 and 128 on gear 6.
const char *const kInstallation = "[M2A5]\nTYPE=8\n[M2A6]\nTYPE=8\n";

// The gateway is always 2. Codes below 64 are gear addresses labelled M2A<code>, and codes from 64
// up are groups numbered code − 64. For example, 5 gives M2A5 and 67 gives M2G3.
CurrentTarget targetOf(int code)
{
    CurrentTarget t;
    t.gateway = 2;
    t.targetCode = code;
    t.label = code < 64 ? QStringLiteral("M2A%1").arg(code) : QStringLiteral("M2G%1").arg(code - 64);
    return t;
}

// Answers the page's questions from a script; nothing scripted is a cancel.
struct ScriptedEditor final : Dt8Editor {
    // Each of the three questions stores the current value it was shown in `asked` and returns the
    // scripted answer. An empty optional plays a cancel.
    std::optional<uint16_t> mirek(uint16_t current) override
    {
        asked = current;
        return mirekAnswer;
    }
    std::optional<int> autoActive(int current) override
    {
        asked = current;
        return choice;
    }
    std::optional<int> channelColour(int current) override
    {
        asked = current;
        return choice;
    }
    // Used only by the Mirek question, which settingWrites asks for row 128.
    std::optional<uint16_t> mirekAnswer;
    // One answer serves both list questions: 0 or 3 in settingWrites.
    std::optional<int> choice;
    // Stays −1 until a question is asked. After that it holds the current value of the last
    // question, so a caller can tell whether any dialog was shown.
    int asked = -1;
};

struct Bench {
    // The fixture's data is rebuilt from its store before any page is made from it.
    Bench() : f(kDb, kInstallation) { f.data.rebuild(*f.store); }

    // Swaps the link's transport for a ScriptedGear on gateway 2, closing the link before the swap
    // and reopening it after. Frames then land in `scripted->written`, not the fixture's list.
    void useScriptedGear()
    {
        scripted = std::make_unique<ScriptedGear>(2);
        f.link->close();
        f.link->setTransport(scripted.get());
        f.link->open();
    }
    // Each call replaces the previous page, so a reference returned earlier must not be used
    // afterwards.
    Dt8Variables &page(int code)
    {
        logic = std::make_unique<Dt8Variables>(*f.context, targetOf(code));
        return *logic;
    }
    // The link and the page's 100 ms step, both driven every 10 ms.
    void run(int ms)
    {
        // Runs whole ticks, so run(120) is twelve 10 ms steps. A length that is not a multiple of
        // the tick is rounded up. The link runs before the page in each tick, so an answer taken
        // in that tick is seen by the page's step at once.
        for (int t = 0; t < ms; t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            logic->tick();
        }
    }
    // Drops the last two bytes of each written frame and shows the rest as upper-case hex, taken
    // from the scripted gear when one is in use.
    QStringList sentHex() const
    {
        QStringList out;
        for (const QByteArray &b : scripted ? scripted->written : f.written())
            out << QString::fromLatin1(b.left(b.size() - 2).toHex().toUpper());
        return out;
    }
    // Only meaningful on the simulated line, that is, when useScriptedGear was not called.
    sim::SimGear &gear(int a) { return *f.line->gateway(2)->gear(a); }

    DeviceFixture f;
    std::unique_ptr<ScriptedGear> scripted;
    std::unique_ptr<Dt8Variables> logic;
};

}  // namespace

class TestDt8Colour : public QObject
{
    Q_OBJECT
private slots:
    void rowsByPageMask_data();
    void rowsByPageMask();
    void remarks_data();
    void remarks();
    void kelvinMirek_data();
    void kelvinMirek();
    void kelvinFieldInput_data();
    void kelvinFieldInput();
    void readChain_data();
    void readChain();
    void settingWrites_data();
    void settingWrites();
    void settingCancelledSendsNothing();
    void roundTrip();
    void chineseTexts();
};

// Gear 5 (Tc bit) shows rows 128–131 and 300–302, and gear 6 shows row 15 and rows 300–306. Group
// 3 (code 67) has both boxes checked and shows the union of the two lists.
void TestDt8Colour::rowsByPageMask_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("tc");
    QTest::addColumn<bool>("rgbw");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("gear with Tc bit: TC") << 5 << true << false << QList<int>{128, 129, 130, 131, 300, 301, 302};
    QTest::newRow("gear without Tc bit: RGBW") << 6 << false << true << QList<int>{15, 300, 301, 302, 303, 304, 305, 306};
    QTest::newRow("group: both") << 67 << true << true
                                 << QList<int>{15, 128, 129, 130, 131, 300, 301, 302, 303, 304, 305, 306};
}

void TestDt8Colour::rowsByPageMask()
{
    QFETCH(int, code);
    QFETCH(bool, tc);
    QFETCH(bool, rgbw);
    QFETCH(QList<int>, rows);
    Bench b;
    Dt8Variables &p = b.page(code);
    QCOMPARE(p.isTcChecked(), tc);
    QCOMPARE(p.isRgbwChecked(), rgbw);
    QCOMPARE(p.visibleRows(), rows);
    // Only gear addresses can be read; a group page cannot.
    QCOMPARE(p.canRead(), code < 64);
    // Toggling a box shows the other rows; none checked shows none.
    p.setTcChecked(!tc);
    p.setRgbwChecked(!rgbw);
    QCOMPARE(p.visibleRows().contains(128), !tc);
    QCOMPARE(p.visibleRows().contains(303), !rgbw);
}

// Worked values: 69 = 0x45 sets bits 0 and 2 and the Colour control bit, while 0xFF leaves control
// reserved. Mirek 153 gives 1000000/153 = 6535.948K, and 0 is taken as 1. 65535 is MASK. 193 =
// 0xC1 sets all three feature bits. 219 = 0xDB splits into xy 1, Tc 1, primaryN 6 (bits 2–4) and
// RGBWAF 6 (bits 5–7). An empty value gives an empty remark.
void TestDt8Colour::remarks_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("remark");
    QTest::newRow("15: 0x45") << 15 << "69"
                              << "chn0:1,chn1:0,chn2:1,chn3:0,chn4:0,chn 5:0,control:Colour control";
    QTest::newRow("15: 0xFF") << 15 << "255" << "chn0:1,chn1:1,chn2:1,chn3:1,chn4:1,chn 5:1,control:reserved";
    QTest::newRow("128: 153") << 128 << "153" << "6535.948K";
    QTest::newRow("130: 0 taken as 1") << 130 << "0" << "1000000.000K";
    QTest::newRow("131: 65535") << 131 << "65535" << "MASK";
    QTest::newRow("300: 0xC1") << 300 << "193" << "Auto active:1,calib suppor:1,calib recovery suppor:1";
    QTest::newRow("301: 0x22") << 301 << "34"
                               << "xy out:0,Tc out:1,calib run:0,calib OK:0, xy:0,Tc:1,primaryN:0,RGBWAF:0";
    QTest::newRow("302: 219") << 302 << "219" << "xy:1,Tc:1,primaryN:6,RGBWAF:6";
    QTest::newRow("303: 5") << 303 << "5" << "Amber";
    QTest::newRow("306: 9") << 306 << "9" << "Not colour";
    QTest::newRow("empty value") << 128 << "" << "";
}

void TestDt8Colour::remarks()
{
    QFETCH(int, number);
    QFETCH(QString, value);
    QFETCH(QString, remark);
    // remarkOf is static: the remark depends only on the row number and the value text.
    QCOMPARE(Dt8Variables::remarkOf(number, value), remark);
}

// 3000 K gives 1000000/3000 = 333.3, kept as 333. 0 K leaves the mirek as it was. 10 K would need
// 100000 mirek and 2000000 K would need 0.5, so both fall outside the 15.26–1000000 K range and
// are refused. Mirek 0 is shown as 1 mirek, 1000000 K.
void TestDt8Colour::kelvinMirek_data()
{
    QTest::addColumn<int>("mirek");
    QTest::addColumn<QString>("kelvinShown");
    QTest::addColumn<QString>("kelvin");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("result");
    QTest::newRow("3000 K: 333") << 153 << "6535.94771" << "3000" << true << 333;
    QTest::newRow("0 K keeps the mirek") << 153 << "6535.94771" << "0" << true << 153;
    QTest::newRow("10 K: 100000 refused") << 153 << "6535.94771" << "10" << false << 0;
    QTest::newRow("mirek 0 shows 1000000") << 0 << "1000000.00000" << "1000000" << true << 1;
    QTest::newRow("2000000 K: below 1 refused") << 200 << "5000.00000" << "2000000" << false << 0;
}

void TestDt8Colour::kelvinMirek()
{
    QFETCH(int, mirek);
    QFETCH(QString, kelvinShown);
    QFETCH(QString, kelvin);
    QFETCH(bool, accepted);
    QFETCH(int, result);
    KelvinMirek k{uint16_t(mirek)};
    QCOMPARE(k.kelvinText(), kelvinShown);
    k.setKelvinText(kelvin);
    QString error;
    QCOMPARE(k.accept(&error), accepted);
    // The error text is set only on refusal and stays empty on acceptance.
    QCOMPARE(error, accepted ? QString() : QStringLiteral("Value out of range,range is 15.26 - 1000000"));
    if (accepted)
        QCOMPARE(int(k.mirek()), result);
}

// The field keeps digits and one point that is not the first character. "27.5.1" keeps 27.51, and
// "-3a0e0" keeps 300.
void TestDt8Colour::kelvinFieldInput_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "2700" << "2700";
    QTest::newRow("leading point refused") << ".27" << "27";
    QTest::newRow("second point refused") << "27.5.1" << "27.51";
    QTest::newRow("letters and minus refused") << "-3a0e0" << "300";
}

void TestDt8Colour::kelvinFieldInput()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    CMyEdit edit;
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), text);
    // Backspace removes just the last kept character.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), text.chopped(1));
}

// A refused selection leaves no value and logs only the failure.
void TestDt8Colour::readChain_data()
{
    QTest::addColumn<bool>("refuseSelection");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("log");
    QTest::newRow("153 read") << false << "153" << "M2A5Read DT8 variable Tc Coolest...  Success. =153\r\n";
    QTest::newRow("selection refused: no value read") << true << "" << "Failure.\r\n";
}

// Row 128 is read as two frames. The first carries 0x0080, the row number. The second, sent only
// after the first is answered, names 0x0586, the register the script loads with 153.
void TestDt8Colour::readChain()
{
    QFETCH(bool, refuseSelection);
    QFETCH(QString, value);
    QFETCH(QString, log);
    Bench b;
    b.useScriptedGear();
    b.scripted->refuseWrites = refuseSelection;
    b.scripted->registers[0x0586] = 153;
    Dt8Variables &p = b.page(5);
    p.read(128);
    // Nothing is shown until the value's answer arrives.
    QCOMPARE(p.value(128), QString());
    // The value is read 100 ms after the selection's answer (three ticks), not before.
    b.run(120);
    // After 120 ms only the selection has gone out.
    QCOMPARE(b.sentHex(), QStringList{"024605840080"});
    b.run(300);
    QStringList sent{"024605840080"};
    if (!refuseSelection)
        sent << "024305860001";
    QCOMPARE(b.sentHex(), sent);
    QCOMPARE(p.value(128), value);
    QCOMPARE(p.remark(128), refuseSelection ? QString() : QStringLiteral("6535.948K"));
    QCOMPARE(b.f.dbText("M2A5", "DT8VER_128"), refuseSelection ? QStringLiteral("<none>") : value);
    QCOMPARE(b.f.log.lines().join(QString()), log);
}

void TestDt8Colour::settingWrites_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("log");
    // Gear 6 holds 0xC1: "0 (Disable)" clears bit 0 only.
    QTest::newRow("300: 0xC1 Disable writes 0xC0") << 6 << 300 << 1 << "0250068400020401" "2C" "00C0" << "192"
        << "M2A6 Setting Gear Features/Status =Auto active:0,calib suppor:1,calib recovery suppor:1 ...  Success.\r\n";
    QTest::newRow("303: Blue") << 6 << 303 << 1 << "02500684000204012F0003" << "3"
                               << "M2A6 Setting Assigned Colour Channel 0 =Blue ...  Success.\r\n";
    QTest::newRow("128 of group 3: 250 mirek") << 67 << 128 << 142 << "0250438400020400800" "0FA" << "250"
                                               << "M2G3 Setting Tc Coolest =4000.000K ...  Success.\r\n";
}

void TestDt8Colour::settingWrites()
{
    QFETCH(int, code);
    QFETCH(int, number);
    QFETCH(int, asked);
    QFETCH(QString, request);
    QFETCH(QString, stored);
    QFETCH(QString, log);
    Bench b;
    b.useScriptedGear();
    Dt8Variables &p = b.page(code);
    ScriptedEditor editor;
    editor.mirekAnswer = 250;
    // Choice 0 is Disable for row 300 and 3 is Blue for row 303. The mirek answer is used only by
    // row 128.
    editor.choice = number == 300 ? 0 : 3;
    // The new value is stored on the page before anything is sent. The frame goes out only in the
    // run that follows.
    QVERIFY(p.setting(number, editor));
    QCOMPARE(editor.asked, asked);
    QCOMPARE(p.value(number), stored);
    b.run(300);
    QCOMPARE(b.sentHex(), QStringList{request});
    const QString key = QStringLiteral("DT8VER_%1").arg(number);
    QCOMPARE(b.f.dbText(targetOf(code).label, key), stored);
    QCOMPARE(b.f.log.lines().join(QString()), log);
}

void TestDt8Colour::settingCancelledSendsNothing()
{
    Bench b;
    b.useScriptedGear();
    Dt8Variables &p = b.page(6);
    ScriptedEditor cancel;
    // The Auto active question is asked and shown 1 (bit 0 of 193), and the cancel makes setting
    // return false.
    QVERIFY(!p.setting(300, cancel));
    QVERIFY(!p.setting(301, cancel));   // read-only: no dialog at all
    // Still 1 from row 300's question, which proves row 301 asked nothing.
    QCOMPARE(cancel.asked, 1);
    b.run(300);
    QVERIFY(b.sentHex().isEmpty());
    // A cancelled setting leaves the stored 193 untouched.
    QCOMPARE(p.value(300), QStringLiteral("193"));
}

void TestDt8Colour::roundTrip()
{
    // Against the simulated gear: the Tc Coolest limit is written, changed behind the page's
    // back, and read again.
    Bench b;
    // No scripted gear here, so frames reach the simulated gear 5.
    Dt8Variables &p = b.page(5);
    ScriptedEditor editor;
    editor.mirekAnswer = 200;
    QVERIFY(p.setting(128, editor));
    b.run(3000);
    QCOMPARE(int(b.gear(5).tcLimit(sim::dt8::TcLimit::Coolest)), 200);
    QCOMPARE(b.f.dbText("M2A5", "DT8VER_128"), QStringLiteral("200"));
    // Stored directly in the simulated gear, so only a read can bring 250 to the page.
    b.gear(5).storeTcLimit(sim::dt8::TcLimit::Coolest, 250);
    p.read(128);
    b.run(3000);
    QCOMPARE(p.value(128), QStringLiteral("250"));
    QCOMPARE(b.f.dbText("M2A5", "DT8VER_128"), QStringLiteral("250"));
    // On failure the whole log is printed, joined by '|'.
    QVERIFY2(b.f.log.lines().last().endsWith(QLatin1String("Success. =250\r\n")), qPrintable(b.f.log.lines().join(u'|')));
}

void TestDt8Colour::chineseTexts()
{
    ChineseRun run;
    // Every row's name and the remarks for 0, 255 and 65535 are produced while `run` exists. So
    // are the accepted and refused KelvinMirek outcomes, the refused one with its range error.
    // QVERIFY_ALL_TRANSLATED then checks `run`.
    for (const auto &row : Dt8Variables::rows()) {
        QVERIFY(!Dt8Variables::nameOf(row.number).isEmpty());
        for (const char *v : {"0", "255", "65535"})
            Dt8Variables::remarkOf(row.number, QLatin1String(v));
    }
    QString error;
    KelvinMirek(1).accept(&error);
    KelvinMirek k(153);
    k.setKelvinText(QStringLiteral("10"));
    QVERIFY(!k.accept(&error));
    QVERIFY_ALL_TRANSLATED(run);
}

LUMARO_TEST_MAIN(TestDt8Colour)
#include "tst_dt8colour.moc"
