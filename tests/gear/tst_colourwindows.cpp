// The Tc and colour windows: the HSV and level conversions with their truncations, the wheel's
// and the bars' geometry, the Tc and RGBW requests byte for byte with their model updates, the
// Tc range, and pick mode, which never sends.

#include "brightnessbar.h"
#include "ccolorpickerdlg.h"
#include "cdt8tc.h"
#include "colourmath.h"
#include "colourpicker.h"
#include "colourwheel.h"
#include "crgbwaf_controltype.h"
#include "dt8tc.h"
#include "gearfixture.h"
#include "levelscale.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace lumaro;
using colourmath::Hsv;
using colourmath::Rgb;

Q_DECLARE_METATYPE(colourmath::Hsv)
Q_DECLARE_METATYPE(colourmath::Rgb)

namespace {
// Gear 5 of gateway 3 with its own Tc limits.
const char *const kLimitedDb = "[M3]\nNAME=Hall\n[M3A5]\nNAME=Door\nMODEL=08\nCOOLEST=0\nWARMEST=400\n";

// Presses the default button of the modal dialog that exec() is about to show.
void answerModal(const char *button)
{
    QTimer::singleShot(0, [button] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        modal->findChild<QPushButton *>(QLatin1String(button))->click();
    });
}
}  // namespace

class TestColourWindows : public QObject
{
    Q_OBJECT
private slots:
    void hsvConversions_data();
    void hsvConversions();
    void linearLevels();
    void wheelAndBarGeometry_data();
    void wheelAndBarGeometry();
    void wheelDragKeepsItsImage();
    void tcRequest();
    void tcRangeAndZero();
    void tcBrightness();
    void rgbwRequest_data();
    void rgbwRequest();
    void colourRoundTripLosesOne();
    void levelFieldAndWheel();
    void controlType();
    void pickModeNeverSends();
    void pickEntries();
    void dialogsInBothLanguages_data();
    void dialogsInBothLanguages();
};

void TestColourWindows::hsvConversions_data()
{
    QTest::addColumn<Hsv>("hsv");
    QTest::addColumn<Rgb>("rgb");
    QTest::addColumn<Hsv>("back");
    QTest::newRow("red") << Hsv{0, 255, 254} << Rgb{254, 0, 0} << Hsv{0, 255, 254};
    QTest::newRow("orange truncates G") << Hsv{30, 255, 254} << Rgb{254, 127, 0} << Hsv{30, 255, 254};
    QTest::newRow("sector 2") << Hsv{150, 255, 200} << Rgb{0, 200, 100} << Hsv{150, 255, 200};
    QTest::newRow("sector 5 half saturated") << Hsv{330, 128, 254} << Rgb{254, 127, 190} << Hsv{331, 127, 254};
    QTest::newRow("grey") << Hsv{200, 0, 90} << Rgb{90, 90, 90} << Hsv{0, 0, 90};
    QTest::newRow("black") << Hsv{0, 0, 0} << Rgb{0, 0, 0} << Hsv{0, 0, 0};
    QTest::newRow("hue 359 comes back as 0") << Hsv{359, 255, 255} << Rgb{255, 0, 4} << Hsv{0, 255, 255};
}

void TestColourWindows::hsvConversions()
{
    QFETCH(Hsv, hsv);
    QFETCH(Rgb, rgb);
    QFETCH(Hsv, back);
    QCOMPARE(colourmath::hsvToRgb(hsv), rgb);
    QCOMPARE(colourmath::rgbToHsv(rgb), back);
}

void TestColourWindows::linearLevels()
{
    QCOMPARE(levelscale::linearValue(0), 0);
    QCOMPARE(levelscale::linearValue(254), 254);
    QCOMPARE(levelscale::linearValue(200), 58);
    QCOMPARE(levelscale::levelFromLinear(0), 0);
    QCOMPARE(levelscale::levelFromLinear(254), 254);
    QCOMPARE(levelscale::levelFromLinear(255), 254);
    QCOMPARE(levelscale::levelFromLinear(127), 228);
    QCOMPARE(levelscale::levelFromLinear(1), 51);
    // Both truncate: 200 comes back as 199, 229 as 228.
    QCOMPARE(levelscale::levelFromLinear(levelscale::linearValue(200)), 199);
    QCOMPARE(levelscale::levelFromLinear(levelscale::linearValue(229)), 228);
}

void TestColourWindows::wheelAndBarGeometry_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");
    QTest::newRow("right rim") << QPointF(100, 0) << 0 << 255;
    QTest::newRow("up is 90") << QPointF(0, -50) << 90 << 127;
    QTest::newRow("left") << QPointF(-10, 0) << 180 << 25;
    QTest::newRow("below is 270") << QPointF(0, 30) << 270 << 76;
    QTest::newRow("just below right") << QPointF(100, 1) << 359 << 255;
    QTest::newRow("outside the disc") << QPointF(150, -150) << 45 << 255;
}

void TestColourWindows::wheelAndBarGeometry()
{
    QFETCH(QPointF, offset);
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QCOMPARE(ColourWheel::hueAt(offset.x(), offset.y()), hue);
    QCOMPARE(ColourWheel::saturationAt(offset.x(), offset.y()), saturation);
    QCOMPARE(BrightnessBar::valueAt(200, 200, 200), 0);
    QCOMPARE(BrightnessBar::valueAt(100, 200, 200), 127);
    QCOMPARE(BrightnessBar::valueAt(-5, 200, 200), 255);
    QCOMPARE(BrightnessBar::valueAt(230, 200, 200), 0);
}

// Dragging across the wheel repaints the marker over the one cached disc.
void TestColourWindows::wheelDragKeepsItsImage()
{
    ColourWheel wheel;
    wheel.resize(wheel.sizeHint());
    wheel.show();
    QSignalSpy picked(&wheel, &ColourWheel::picked);
    QSignalSpy released(&wheel, &ColourWheel::released);
    wheel.grab();
    const QPoint centre = wheel.rect().center();
    QTest::mousePress(&wheel, Qt::LeftButton, {}, centre + QPoint(50, 0));
    for (int i = 0; i < 20; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(50, -i * 4)), wheel.mapToGlobal(QPointF(centre + QPoint(50, -i * 4))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&wheel, &move);
        wheel.grab();
    }
    QTest::mouseRelease(&wheel, Qt::LeftButton, {}, centre + QPoint(0, -60));
    QCOMPARE(picked.size(), 22);
    QCOMPARE(released.size(), 1);
    QCOMPARE(wheel.hue(), 90);
    QCOMPARE(wheel.discBuilds(), 1);
}

// A preset of 3000 K on gear 5 of gateway 3: 333 mirek in one 0x50 frame of 23 bytes before the
// checksum, ending in ACTIVATE; the gear's record keeps it, its level stays.
void TestColourWindows::tcRequest()
{
    GearFixture f;
    f.data.gear(3, 5).level = 77;
    Dt8Tc tc(*f.context, GearFixture::target(3, 5, "M3A5", "Door"), Dt8Tc::Mode::Live, 250, 77);
    QCOMPARE(tc.coolest(), 142);
    QCOMPARE(tc.warmest(), 500);
    QCOMPARE(tc.tcText(), QStringLiteral("250(4000K)"));
    QCOMPARE(tc.tcPosition(), 392);
    tc.pressPreset(2);
    QCOMPARE(tc.mirek(), 333);
    f.settle();
    QCOMPARE(f.sentHex(), QStringList{QStringLiteral("035005720008100020014D00FF00FF00FF00FF00FF00E2")});
    QCOMPARE(f.written().first().size(), 25);
    QVERIFY(f.log.lines().value(0).startsWith(QStringLiteral("M3A5 Dimming colour temperature Tc to 3003K ...  ")));
    QCOMPARE(f.data.gear(3, 5).colourTemperature, 333u);
    QCOMPARE(f.data.gear(3, 5).level, 77);

    // The slider only shows while it is dragged; the release sends.
    tc.dragTc(tc.coolest() + tc.warmest() - 400);
    QCOMPARE(tc.tcText(), QStringLiteral("400(2500K)"));
    QCOMPARE(f.link->queuedCount(), 0);
    tc.releaseTc();
    QCOMPARE(f.link->queuedCount(), 1);

    // A group spreads to its members, gateway 0 to every gear.
    Dt8Tc group(*f.context, GearFixture::target(3, 66, "M3G2"), Dt8Tc::Mode::Live, 300, 0);
    group.tcWarmer();
    QCOMPARE(f.data.group(3, 2).colourTemperature, 301u);
    QCOMPARE(f.data.gear(3, 9).colourTemperature, 301u);
    QCOMPARE(f.data.gear(3, 6).colourTemperature, 0u);
    Dt8Tc all(*f.context, GearFixture::target(0, 80, "AllDevice"), Dt8Tc::Mode::Live, 300, 0);
    all.tcCooler();
    QCOMPARE(f.data.gear(16, 63).colourTemperature, 299u);
    QCOMPARE(f.data.group(3, 2).colourTemperature, 301u);
}

// Limits from the target's section: a preset outside them is clamped, and a colour temperature
// of 0 mirek reads 1000000 K without a division by zero.
void TestColourWindows::tcRangeAndZero()
{
    GearFixture f(kLimitedDb);
    Dt8Tc tc(*f.context, GearFixture::target(3, 5, "M3A5"), Dt8Tc::Mode::Live, 0, 254);
    QCOMPARE(tc.coolest(), 0);
    QCOMPARE(tc.warmest(), 400);
    QCOMPARE(tc.tcText(), QStringLiteral("0(1000000K)"));
    tc.tcCooler();
    QCOMPARE(tc.mirek(), 0);
    tc.pressPreset(0);   // 2000 K = 500 mirek, warmer than allowed
    QCOMPARE(tc.mirek(), 400);
    tc.tcWarmer();
    QCOMPARE(tc.mirek(), 400);
    f.settle();
    QCOMPARE(f.sentHex().value(0), QStringLiteral("035005720008100020000000FF00FF00FF00FF00FF00E2"));
    QVERIFY(f.log.lines().value(0).startsWith(QStringLiteral("M3A5 Dimming colour temperature Tc to 1000000K ...  ")));
    QCOMPARE(f.sentHex().size(), 3);

    // Outside the range at opening: the nearer limit.
    Dt8Tc outside(*f.context, GearFixture::target(3, 5, "M3A5"), Dt8Tc::Mode::Pick, 600, 0);
    QCOMPARE(outside.mirek(), 400);
}

void TestColourWindows::tcBrightness()
{
    GearFixture f;
    Dt8Tc tc(*f.context, GearFixture::target(3, 5, "M3A5"), Dt8Tc::Mode::Live, 250, 229);
    QCOMPARE(tc.percent(), 50);
    QCOMPARE(tc.brightnessText(), QStringLiteral("229(50%)"));
    QSignalSpy chosen(&tc, &Dt8Tc::brightnessChosen);
    tc.dragBrightness(0);
    QCOMPARE(tc.brightnessText(), QStringLiteral("254(100%)"));
    QCOMPARE(chosen.size(), 0);
    tc.releaseBrightness();
    tc.brightnessUp();
    tc.brightnessDown();
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(chosen.last().first().toInt(), 99);
    // The brightness itself is the dimming window's request: nothing from here.
    QCOMPARE(f.link->queuedCount(), 0);
}

void TestColourWindows::rgbwRequest_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("text");
    QTest::newRow("orange") << 1 << "035005700009120040008000FE00E40000000000FF00FF00E2" << "M3A5 Dimming colour to 254,228,0,0,Control 64 ...  ";
    QTest::newRow("white only") << 19 << "035005700009120040008000000000000000FE00FF00FF00E2" << "M3A5 Dimming colour to 0,0,0,254,Control 64 ...  ";
}

// A preset on gear 5: the RGBW request of 25 bytes before the checksum with the control byte,
// RGBWAF, the four levels and ACTIVATE; the record keeps the levels and full level.
void TestColourWindows::rgbwRequest()
{
    QFETCH(int, preset);
    QFETCH(QString, frame);
    QFETCH(QString, text);
    GearFixture f;
    ColourPicker picker(*f.context, GearFixture::target(3, 5, "M3A5"), ColourPicker::Mode::Live, {0, 0, 0, 0}, 64);
    QSignalSpy sent(&picker, &ColourPicker::colourSent);
    picker.pressPreset(preset);
    f.settle();
    QCOMPARE(f.sentHex(), QStringList{frame});
    QCOMPARE(f.written().first().size(), 27);
    QVERIFY2(f.log.lines().value(0).startsWith(text), qPrintable(f.log.lines().value(0)));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(f.data.gear(3, 5).colour, picker.levels());
    QCOMPARE(f.data.gear(3, 5).level, 254);
    QCOMPARE(f.data.gear(3, 6).level, 0);
}

// Opening the colour window on levels and closing it without a change hands back what the two
// truncating conversions leave: 200 becomes 199, 254 and 0 stay.
void TestColourWindows::colourRoundTripLosesOne()
{
    GearFixture f;
    ColourPicker picker(*f.context, GearFixture::target(3, 5, "M3A5"), ColourPicker::Mode::Live, {200, 254, 0, 229}, 64);
    QCOMPARE(picker.result().levels, (RgbwLevels{199, 254, 0, 228}));
    QCOMPARE(picker.hsv().value, 254);
    QCOMPARE(picker.brightnessText(), QStringLiteral("100%"));
    QCOMPARE(f.link->queuedCount(), 0);
}

void TestColourWindows::levelFieldAndWheel()
{
    GearFixture f;
    ColourPicker picker(*f.context, GearFixture::target(3, 5, "M3A5"), ColourPicker::Mode::Live, {254, 0, 0, 0}, 64);
    // An unchanged field sends nothing; a changed one sends and moves the wheel.
    picker.setLevel(ColourPicker::Red, 254);
    QCOMPARE(f.link->queuedCount(), 0);
    picker.setLevel(ColourPicker::Green, 254);
    QCOMPARE(f.link->queuedCount(), 1);
    QCOMPARE(picker.hsv().hue, 60);
    // Picking follows the mouse without sending; the release sends.
    picker.pickHueSaturation(240, 255);
    picker.pickValue(127);
    QCOMPARE(picker.levels(), (RgbwLevels{0, 0, 228, 0}));
    QCOMPARE(picker.brightnessText(), QStringLiteral("50%"));
    picker.pickWhite(254);
    QCOMPARE(picker.levels()[ColourPicker::White], 254);
    QCOMPARE(f.link->queuedCount(), 1);
    picker.releasePick();
    QCOMPARE(f.link->queuedCount(), 2);
}

void TestColourWindows::controlType()
{
    GearFixture f;
    ColourPicker picker(*f.context, GearFixture::target(3, 5, "M3A5"), ColourPicker::Mode::Live, {}, 64);
    QCOMPARE(picker.controlTypeText(), QStringLiteral("Colour..."));
    CRGBWAF_ControlType dialog(0x45);
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("channel0"))->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("channel1"))->isChecked());
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("channel2"))->isChecked());
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("controlType"))->currentIndex(), 1);
    dialog.findChild<QComboBox *>(QStringLiteral("controlType"))->setCurrentIndex(2);
    dialog.findChild<QCheckBox *>(QStringLiteral("channel5"))->setChecked(true);
    QCOMPARE(dialog.control(), 0xA5);
    picker.setControl(dialog.control());
    QCOMPARE(picker.controlTypeText(), QStringLiteral("Normali..."));
    QCOMPARE(f.link->queuedCount(), 0);
}

// Whatever is pressed in pick mode, no frame leaves and the model stays.
void TestColourWindows::pickModeNeverSends()
{
    GearFixture f;
    f.link->close();   // a closed port would show its message on any attempt
    Dt8Tc tc(*f.context, GearFixture::target(3, 5, "M3A5"), Dt8Tc::Mode::Pick, 250, 100);
    QSignalSpy chosen(&tc, &Dt8Tc::brightnessChosen);
    for (int i = 0; i < Dt8Tc::kPresetCount; ++i)
        tc.pressPreset(i);
    tc.tcWarmer();
    tc.tcCooler();
    tc.dragTc(300);
    tc.releaseTc();
    tc.brightnessUp();
    tc.dragBrightness(10);
    tc.releaseBrightness();
    ColourPicker picker(*f.context, GearFixture::target(3, 5, "M3A5"), ColourPicker::Mode::Pick, {10, 20, 30, 40}, 64);
    for (int i = 0; i < ColourPicker::kPresetCount; ++i)
        picker.pressPreset(i);
    picker.pickHueSaturation(10, 10);
    picker.releasePick();
    picker.setLevel(ColourPicker::Red, 100);
    QCOMPARE(chosen.size(), 0);
    QCOMPARE(f.prompter.texts(), QStringList());
    QCOMPARE(f.link->queuedCount(), 0);
    QCOMPARE(f.data.gear(3, 5).colourTemperature, 0u);
    QCOMPARE(f.data.gear(3, 5).level, 0);
    QCOMPARE(tc.result(), (TcPick{Dt8Tc::kDefaultCoolest + Dt8Tc::kDefaultWarmest - 300, levelscale::percentToLevel(90)}));
    QCOMPARE(picker.result().levels[ColourPicker::Red], 100);
}

// The modal pickers for other dialogs: values on OK, none on Cancel, nothing sent.
void TestColourWindows::pickEntries()
{
    GearFixture f;
    answerModal("ok");
    const std::optional<TcPick> tc = CDT8Tc::pick(*f.context, QStringLiteral("M3A5"), 333, 229);
    QVERIFY(tc);
    QCOMPARE(*tc, (TcPick{333, 229}));
    answerModal("cancel");
    QVERIFY(!CDT8Tc::pick(*f.context, QStringLiteral("M3A5"), 333, 229));
    answerModal("ok");
    const std::optional<RgbwPick> colour = CColorPickerDlg::pick(*f.context, QStringLiteral("M3A5"), {254, 0, 200, 0}, 0x41);
    QVERIFY(colour);
    QCOMPARE(*colour, (RgbwPick{{254, 0, 199, 0}, 0x41}));
    QCOMPARE(f.link->queuedCount(), 0);
}

void TestColourWindows::dialogsInBothLanguages_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestColourWindows::dialogsInBothLanguages()
{
    QFETCH(bool, chinese);
    std::optional<ChineseRun> chineseRun;
    if (chinese)
        chineseRun.emplace();
    GearFixture f;
    QStringList cut;
    const auto look = [&](QWidget *w) {
        w->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        cut += widgetfit::cutOff(w);
    };
    CDT8Tc tc(*f.context, GearFixture::target(3, 5, "M3A5"), Dt8Tc::Mode::Pick, 250, 100);
    look(&tc);
    CColorPickerDlg colour(*f.context, GearFixture::target(3, 5, "M3A5"), ColourPicker::Mode::Pick, {254, 100, 0, 0}, 64);
    look(&colour);
    CRGBWAF_ControlType type(64);
    look(&type);
    // Live windows through their controls.
    CColorPickerDlg live(*f.context, GearFixture::target(3, 5, "M3A5", "Door"), ColourPicker::Mode::Live, {0, 0, 0, 0}, 64);
    look(&live);
    live.findChild<QPushButton *>(QStringLiteral("preset1"))->click();
    live.findChild<QSpinBox *>(QStringLiteral("W"))->setValue(100);
    QCOMPARE(f.link->queuedCount(), 2);
    QCOMPARE(live.findChild<QSpinBox *>(QStringLiteral("R"))->value(), 254);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    if (chinese)
        QVERIFY_ALL_TRANSLATED(*chineseRun);
}

LUMARO_TEST_MAIN(TestColourWindows)
#include "tst_colourwindows.moc"
