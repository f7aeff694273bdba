// The dimming window: level scales, the level and command requests with their log texts and
// model updates, the table of window slots, and the window itself in both languages.

#include "cdalidimming.h"
#include "dalidimming.h"
#include "dimmingwindows.h"
#include "gearfixture.h"
#include "levelscale.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace lumaro;

namespace {

// A host that records what the table asks of the windows.
class FakeHost final : public DimmingWindows::Host
{
public:
    // create hands the table a plain QObject for every target; the tests delete these objects
    // themselves to close a window, and the table must notice that.
    QObject *create(const DimmingTarget &) override { return new QObject; }
    // These sizes match the arguments given to slotPositions below: main window 1000 by 700,
    // compact window 300 by 200 and caption 20. So placed positions can be compared with p[0] =
    // (680, 480).
    QSize mainWindowSize() const override { return {1000, 700}; }
    QSize compactSize(QObject *) const override { return {300, 200}; }
    int captionHeight() const override { return 20; }
    // The window's last position is kept under its pointer. The slot tests compare it with
    // windows.position(slot).
    void place(QObject *w, QPoint at) override { placed[w] = at; }
    void show(QObject *) override { calls << QStringLiteral("show"); }
    void restore(QObject *) override { calls << QStringLiteral("restore"); }
    void minimise(QObject *) override { calls << QStringLiteral("minimise"); }
    // Closing deletes the object. restoreThenMinimise shows that a deletion also clears the
    // model's dimmingWindow pointer and frees the slot.
    void close(QObject *w) override { delete w; }

    QHash<QObject *, QPoint> placed;
    // show, restore and minimise are recorded in call order, so a test can check the exact
    // sequence the table asks for when a target is opened again.
    QStringList calls;
};

}  // namespace

class TestDimming : public QObject
{
    Q_OBJECT
private slots:
    void levelScales_data();
    void levelScales();
    void levelEntries();
    void percentButtons_data();
    void percentButtons();
    void levelListMovesSlider_data();
    void levelListMovesSlider();
    void sliderSendsOnRelease();
    void spinStaysInRange();
    void commandsChangeNothing_data();
    void commandsChangeNothing();
    void modelUpdate_data();
    void modelUpdate();
    void allGateways();
    void closedPortStillUpdatesModel();
    void slotPositions();
    void restoreThenMinimise();
    void slotsTakenAndReused();
    void closeAll();
    void windowInBothLanguages_data();
    void windowInBothLanguages();
};

// levelToPercent picks the percentage whose table level is nearest. On a tie it takes the lower
// one, and among equal entries it takes the first. For example, 153 lies as far from T[6] as from
// T[7] and gives 6. 255 is returned unchanged as MASK, not as a percentage.
void TestDimming::levelScales_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("percent");
    QTest::newRow("0 is off") << 0 << 0;
    QTest::newRow("1..85 give 1") << 85 << 1;
    QTest::newRow("86 nearer to T[1]=85") << 86 << 1;
    QTest::newRow("227 first equal entry T[47]") << 227 << 47;
    QTest::newRow("153 tie between T[6] and T[7] goes lower") << 153 << 6;
    QTest::newRow("154 nearer to T[7]") << 154 << 7;
    QTest::newRow("254 is 100") << 254 << 100;
    QTest::newRow("255 MASK") << 255 << 255;
}

void TestDimming::levelScales()
{
    QFETCH(int, level);
    QFETCH(int, percent);
    QCOMPARE(levelscale::levelToPercent(level), percent);
}

void TestDimming::levelEntries()
{
    // Level 0 is labelled OFF instead of a percentage. The other entries carry three decimals, for
    // example 1 as 0.100%.
    QCOMPARE(levelscale::levelEntryText(0), QStringLiteral("0 (OFF)"));
    QCOMPARE(levelscale::levelEntryText(1), QStringLiteral("1 (0.100%)"));
    QCOMPARE(levelscale::levelEntryText(254), QStringLiteral("254 (100.000%)"));
    QCOMPARE(levelscale::percentToLevel(25), 203);
    // A percentage above 100 still gives 254, the highest level.
    QCOMPARE(levelscale::percentToLevel(101), 254);
}

void TestDimming::percentButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("text");
    // The frame's third byte is the address and its last two bytes carry the level. For example,
    // 25% gives 203, sent as 00CB. The log text names the button, not the level.
    QTest::newRow("0%") << 0 << 0 << "0346052C0000" << "M3A5 0% ... ";
    QTest::newRow("25%") << 1 << 203 << "0346052C00CB" << "M3A5 25% ... ";
    QTest::newRow("50%") << 2 << 229 << "0346052C00E5" << "M3A5 50% ... ";
    QTest::newRow("75%") << 3 << 243 << "0346052C00F3" << "M3A5 75% ... ";
    QTest::newRow("100%") << 4 << 254 << "0346052C00FE" << "M3A5 100% ... ";
}

// A percentage button sends its table level with its own log text, through requester 216 whose
// answer the link logs; the slider shows the button's percentage and the gear's record the level.
void TestDimming::percentButtons()
{
    QFETCH(int, button);
    QFETCH(int, level);
    QFETCH(QString, frame);
    QFETCH(QString, text);
    GearFixture f;
    // The gear starts at 100 so the check below shows the page takes its starting level from the
    // model.
    f.data.gear(3, 5).level = 100;
    DaliDimming dimming(*f.context, GearFixture::target(3, 5, "M3A5"));
    QCOMPARE(dimming.level(), 100);
    QSignalSpy sent(&dimming, &DaliDimming::levelSent);
    dimming.pressPercent(button);
    QCOMPARE(dimming.level(), level);
    // The slider shows the button's own percentage, for example 25, not the levelToPercent of the
    // level sent.
    QCOMPARE(dimming.sliderPercent(), DaliDimming::kPercentButtons[button]);
    QCOMPARE(f.data.gear(3, 5).level, level);
    QCOMPARE(sent.size(), 1);
    // Frames reach the line, and their answers close the log line, only once the fixture settles.
    f.settle();
    QCOMPARE(f.sentHex(), QStringList{frame});
    QCOMPARE(f.log.lines().value(0), text + QStringLiteral("OK.\r\n"));
}

void TestDimming::levelListMovesSlider_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("slider");
    // These rows match levelScales: 86, 227 and 153 move the slider to 1, 47 and 6.
    QTest::newRow("86") << 86 << 1;
    QTest::newRow("227") << 227 << 47;
    QTest::newRow("153") << 153 << 6;
}

void TestDimming::levelListMovesSlider()
{
    QFETCH(int, level);
    QFETCH(int, slider);
    GearFixture f;
    DaliDimming dimming(*f.context, GearFixture::target(3, 6, "M3A6"));
    dimming.selectLevel(level);
    QCOMPARE(dimming.sliderPercent(), slider);
    QCOMPARE(dimming.level(), level);
    f.settle();
    // The level goes out as the frame's last byte in two uppercase hex digits. For example, 86
    // gives 56.
    QCOMPARE(f.sentHex(), QStringList{QStringLiteral("0346062C00%1").arg(level, 2, 16, QLatin1Char('0')).toUpper()});
    QCOMPARE(f.log.lines().value(0), QStringLiteral("M3A6 Dimming brightness to %1 ... OK.\r\n").arg(level));
}

void TestDimming::sliderSendsOnRelease()
{
    GearFixture f;
    DaliDimming dimming(*f.context, GearFixture::target(3, 6, "M3A6"));
    for (int p : {10, 30, 48})
        dimming.dragSlider(p);
    // Dragging moves the page's level at once: 48% gives 227. The model and the line keep their
    // old state until the slider is released.
    QCOMPARE(dimming.level(), 227);
    QCOMPARE(f.data.gear(3, 6).level, 0);
    f.settle();
    QVERIFY(f.written().isEmpty());
    dimming.releaseSlider();
    f.settle();
    // Only the level at release goes out, as one frame (0xE3 = 227). The drag positions 10 and 30
    // send nothing.
    QCOMPARE(f.sentHex(), QStringList{QStringLiteral("0346062C00E3")});
    QCOMPARE(f.data.gear(3, 6).level, 227);
}

void TestDimming::spinStaysInRange()
{
    GearFixture f;
    f.data.gear(3, 6).level = 254;
    DaliDimming dimming(*f.context, GearFixture::target(3, 6, "M3A6"));
    // A step up from 254 stays at 254 but still sends a frame. This is why two frames, FE and FD,
    // are expected below.
    dimming.stepLevel(1);
    QCOMPARE(dimming.level(), 254);
    dimming.stepLevel(-1);
    QCOMPARE(dimming.level(), 253);
    // 253 is nearest to the table entry for 97%.
    QCOMPARE(dimming.sliderPercent(), 97);
    f.settle();
    QCOMPARE(f.sentHex(), (QStringList{"0346062C00FE", "0346062C00FD"}));
}

void TestDimming::commandsChangeNothing_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("text");
    // The frames differ only in their last byte, which the page chooses per command. The address
    // is 05 as in the level frames.
    QTest::newRow("Up") << int(DaliDimming::Command::Up) << "034605000001" << "M3A5 Up ... ";
    QTest::newRow("Off") << int(DaliDimming::Command::Off) << "034605000000" << "M3A5 Off ... ";
    QTest::newRow("Down") << int(DaliDimming::Command::Down) << "034605000002" << "M3A5 Down ... ";
    QTest::newRow("Min.") << int(DaliDimming::Command::Min) << "034605000006" << "M3A5 Recall min level ... ";
    QTest::newRow("Max.") << int(DaliDimming::Command::Max) << "034605000005" << "M3A5 Recall max level ... ";
}

// The DALI commands leave the window and the model as they are, whatever the gear does.
void TestDimming::commandsChangeNothing()
{
    QFETCH(int, command);
    QFETCH(QString, frame);
    QFETCH(QString, text);
    GearFixture f;
    f.data.gear(3, 5).level = 150;
    DaliDimming dimming(*f.context, GearFixture::target(3, 5, "M3A5"));
    QSignalSpy changed(&dimming, &DaliDimming::changed);
    QSignalSpy sent(&dimming, &DaliDimming::levelSent);
    dimming.pressCommand(DaliDimming::Command(command));
    f.settle();
    QCOMPARE(f.sentHex(), QStringList{frame});
    QCOMPARE(f.log.lines().value(0), text + QStringLiteral("OK.\r\n"));
    QCOMPARE(dimming.level(), 150);
    QCOMPARE(f.data.gear(3, 5).level, 150);
    // Neither the changed nor the levelSent signal fires for a command. The window is redrawn only
    // for level requests.
    QCOMPARE(changed.size() + sent.size(), 0);
}

void TestDimming::modelUpdate_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("reached");   // gear of gateway 3 that take the level
    QTest::addColumn<int>("groupLevel");
    QTest::addColumn<int>("broadcastLevel");
    // Codes 0..63 are single gear. 66 reaches group 2, whose fixture members are 5 and 9. 80 is
    // the gateway's broadcast, which sets every gear and broadcastLevel but leaves the group level
    // at 0.
    QTest::newRow("gear 6") << 6 << QList<int>{6} << 0 << 0;
    QTest::newRow("group 2: members 5 and 9") << 66 << QList<int>{5, 9} << 120 << 0;
    QTest::newRow("broadcast: all 64") << 80 << QList<int>{0, 5, 6, 9, 63} << 0 << 120;
}

void TestDimming::modelUpdate()
{
    QFETCH(int, code);
    QFETCH(QList<int>, reached);
    QFETCH(int, groupLevel);
    QFETCH(int, broadcastLevel);
    GearFixture f;
    DaliDimming dimming(*f.context, GearFixture::target(3, code, "M3"));
    dimming.selectLevel(120);
    for (int a : {0, 5, 6, 9, 63})
        QCOMPARE(f.data.gear(3, a).level, reached.contains(a) ? 120 : 0);
    QCOMPARE(f.data.group(3, 2).level, groupLevel);
    QCOMPARE(f.data.gateway(3).broadcastLevel, broadcastLevel);
    // A gear of another gateway never takes a level meant for gateway 3.
    QCOMPARE(f.data.gear(4, 1).level, 0);
}

// Gateway 0: every gateway hears the frame and none answers, so the log line is closed with
// " OK?" at once; every gear of every gateway takes the level, groups and broadcasts stay.
void TestDimming::allGateways()
{
    GearFixture f;
    DaliDimming dimming(*f.context, GearFixture::target(0, 80, "AllDevice"));
    dimming.selectLevel(100);
    f.settle();
    // Gateway byte 00 and code 80 (0x50) carry level 100 (0x64). Since nothing answers, the log
    // line ends with " OK?" at once.
    QCOMPARE(f.sentHex(), QStringList{QStringLiteral("0046502C0064")});
    QCOMPARE(f.log.lines(), QStringList{QStringLiteral("AllDevice Dimming brightness to 100 ...  OK?\r\n")});
    for (int g = 1; g <= 16; ++g)
        for (int a : {0, 31, 63})
            QCOMPARE(f.data.gear(g, a).level, 100);
    // Only the gear records change. A broadcast through gateway 0 leaves each gateway's
    // broadcastLevel and its groups at 0.
    QCOMPARE(f.data.gateway(3).broadcastLevel, 0);
    QCOMPARE(f.data.group(3, 2).level, 0);
    dimming.pressCommand(DaliDimming::Command::Off);
    f.settle();
    QCOMPARE(f.log.lines().value(1), QStringLiteral("AllDevice Off ...  OK?\r\n"));
    // Off leaves the model level at 100, like every command.
    QCOMPARE(f.data.gear(5, 7).level, 100);
}

void TestDimming::closedPortStillUpdatesModel()
{
    GearFixture f;
    f.link->close();
    DaliDimming dimming(*f.context, GearFixture::target(3, 5, "M3A5"));
    dimming.pressPercent(2);
    dimming.pressCommand(DaliDimming::Command::Max);
    // Each press tells the user separately, and nothing is queued. The model still takes 229, the
    // 50% level, as if the frame had gone out.
    QCOMPARE(f.prompter.texts(), (QStringList{"Failure,Please open the serial port first.",
                                              "Failure,Please open the serial port first."}));
    QCOMPARE(f.link->queuedCount(), 0);
    QCOMPARE(f.data.gear(3, 5).level, 229);
}

// Slot 0 in the lower right corner, the slots above it one window higher, then a new column;
// when the columns run out on the left, the first column again 5 pixels further left.
void TestDimming::slotPositions()
{
    // Slot 0 is at (1000−300−20, 700−200−20) = (680, 480). Each slot above is 200 pixels higher:
    // 280, then 80. Each new column is 300 pixels further left: 380, then 80. After nine slots the
    // pattern repeats 5 pixels further left, so slot 9 is at 675 and slot 18 at 670. There are 100
    // slots in all.
    const QList<QPoint> p = DimmingWindows::slotPositions({1000, 700}, {300, 200}, 20);
    QCOMPARE(p.size(), 100);
    QCOMPARE(p[0], QPoint(680, 480));
    QCOMPARE(p[1], QPoint(680, 280));
    QCOMPARE(p[2], QPoint(680, 80));
    QCOMPARE(p[3], QPoint(380, 480));
    QCOMPARE(p[6], QPoint(80, 480));
    QCOMPARE(p[9], QPoint(675, 480));
    QCOMPARE(p[18], QPoint(670, 480));
}

void TestDimming::restoreThenMinimise()
{
    GearFixture f;
    FakeHost host;
    DimmingWindows windows(f.data, host);
    const DimmingTarget group = GearFixture::target(3, 66, "M3G2");
    // Opening records the window in the group's model entry and marks it as shown.
    QObject *w = windows.open(group);
    QCOMPARE(f.data.group(3, 2).dimmingWindow, w);
    QVERIFY(f.data.group(3, 2).windowShown);
    QCOMPARE(windows.open(group), w);
    QCOMPARE(windows.open(group), w);
    QCOMPARE(windows.open(group), w);
    // The first open shows the window. Each further open of the same target returns the same
    // window and alternates restore and minimise, starting with restore.
    QCOMPARE(host.calls, (QStringList{"show", "restore", "minimise", "restore"}));
    QCOMPARE(host.placed.value(w), QPoint(680, 480));
    // Deleting the window clears the group's pointer and frees slot 0, so the next open makes a
    // new window and shows it.
    delete w;
    QCOMPARE(f.data.group(3, 2).dimmingWindow, nullptr);
    QVERIFY(!windows.isOccupied(0));
    QVERIFY(windows.open(group) != nullptr);
    QCOMPARE(host.calls.last(), QStringLiteral("show"));
    windows.closeAll();
}

void TestDimming::slotsTakenAndReused()
{
    GearFixture f;
    FakeHost host;
    DimmingWindows windows(f.data, host);
    QList<QObject *> open;
    // 64 gear, 16 groups and the broadcast of gateway 3, then gear of gateway 4: 100 windows.
    QList<DimmingTarget> targets;
    // Gateway 3 gives 81 targets: codes 0..63 for gear, 64..79 for groups and 80 for the
    // broadcast. With 19 gear of gateway 4 this makes 100, one per slot, taken in order.
    for (int code = 0; code <= 80; ++code)
        targets << GearFixture::target(3, code, "M3");
    for (int a = 0; a < 19; ++a)
        targets << GearFixture::target(4, a, "M4");
    for (const DimmingTarget &t : targets)
        open << windows.open(t);
    QCOMPARE(windows.slotOf(targets[99]), 99);
    QVERIFY(windows.isOccupied(99));
    // Slot 3 closed while 0..2 are taken: the next window takes it.
    delete open[3];
    QVERIFY(!windows.isOccupied(3));
    const DimmingTarget next = GearFixture::target(4, 40, "M4A40");
    QObject *w = windows.open(next);
    QCOMPARE(windows.slotOf(next), 3);
    QCOMPARE(host.placed.value(w), windows.position(3));
    // All 100 taken: one more opens at slot 0.
    const DimmingTarget extra = GearFixture::target(4, 41, "M4A41");
    // With every slot taken, a new window shares slot 0 and its position.
    QObject *x = windows.open(extra);
    QCOMPARE(windows.slotOf(extra), 0);
    QCOMPARE(host.placed.value(x), windows.position(0));
    // closeAll clears the model pointer of each kind of target: gear, group and broadcast.
    windows.closeAll();
    QCOMPARE(f.data.gear(4, 41).dimmingWindow, nullptr);
    QCOMPARE(f.data.gateway(3).broadcast.dimmingWindow, nullptr);
}

void TestDimming::closeAll()
{
    GearFixture f;
    FakeHost host;
    DimmingWindows windows(f.data, host);
    // Gateway 0's broadcast (AllDevice) has its own model entry, which closeAll clears along with
    // those of gateway 3.
    windows.open(GearFixture::target(0, 80, "AllDevice"));
    windows.open(GearFixture::target(3, 80, "M3"));
    windows.open(GearFixture::target(3, 5, "M3A5"));
    windows.closeAll();
    QCOMPARE(f.data.gateway(0).broadcast.dimmingWindow, nullptr);
    QCOMPARE(f.data.gateway(3).broadcast.dimmingWindow, nullptr);
    QCOMPARE(f.data.gear(3, 5).dimmingWindow, nullptr);
    for (int s = 0; s < 3; ++s)
        QVERIFY(!windows.isOccupied(s));
}

void TestDimming::windowInBothLanguages_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// The window through its controls: the list, a percentage button, a slider drag that sends only
// on release, the DT8 area with the Tc and colour windows of the target, and nothing cut off.
void TestDimming::windowInBothLanguages()
{
    QFETCH(bool, chinese);
    std::optional<ChineseRun> chineseRun;
    if (chinese)
        chineseRun.emplace();
    GearFixture f;
    // Level 153 selects row 153, since the list holds one row per level from 0 to 254. The slider
    // shows 6 because of the tie rule in levelScales.
    f.data.gear(3, 5).level = 153;
    f.data.gear(3, 5).colourTemperature = 333;
    f.data.gear(3, 5).colour = {254, 200, 0, 0};
    auto *window = new CDaliDimming(*f.context, GearFixture::target(3, 5, "M3A5", "Door"));
    QPointer<CDaliDimming> alive(window);
    window->show();
    QCOMPARE(window->windowTitle(), QStringLiteral("M3A5"));
    QCOMPARE(window->levelList()->count(), 255);
    QCOMPARE(window->levelList()->currentRow(), 153);
    QCOMPARE(window->slider()->value(), 6);
    QCOMPARE(window->spin()->value(), 153);
    const QSize compact = window->compactSize();

    window->findChild<QPushButton *>(QStringLiteral("p25"))->click();
    QCOMPARE(window->levelList()->currentRow(), 203);
    QCOMPARE(window->slider()->value(), 25);
    window->levelList()->setCurrentRow(86);
    QCOMPARE(window->slider()->value(), 1);
    // While the slider is held down, setValue only moves the page's level: the spin box shows 229
    // at once. The frame E5 goes out on release.
    window->slider()->setSliderDown(true);
    window->slider()->setValue(50);
    QCOMPARE(window->spin()->value(), 229);
    window->slider()->setSliderDown(false);
    f.settle();
    // One frame per action, in order: the 25% button (CB), list row 86 (56) and the slider release
    // at 50% (E5).
    QCOMPARE(f.sentHex(), (QStringList{"0346052C00CB", "0346052C0056", "0346052C00E5"}));

    const QString shots = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR");
    const QString language = chinese ? QStringLiteral("-zh_CN") : QStringLiteral("-en");
    QStringList cut;
    const auto look = [&](QWidget *w, const QString &name) {
        // Pending layout requests are delivered first, so cutOff measures the widget as it will be
        // drawn. Screenshots are written only when the environment variable names a directory.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        cut += widgetfit::cutOff(w);
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(name + language + QStringLiteral(".png")));
    };
    look(window, QStringLiteral("dimming-window"));
    window->findChild<QToolButton *>(QStringLiteral("expand"))->click();
    QVERIFY(window->isExpanded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Expanding to the DT8 area leaves compactSize as it was and only raises the size hint.
    QCOMPARE(window->compactSize(), compact);
    QVERIFY(window->sizeHint().height() > compact.height());
    look(window, QStringLiteral("dimming-window-dt8"));

    window->findChild<QPushButton *>(QStringLiteral("tc"))->click();
    // A second click on TC reuses the open Tc window: exactly one CDT8Tc child exists.
    window->findChild<QPushButton *>(QStringLiteral("tc"))->click();
    QVERIFY(window->tcWindow());
    QCOMPARE(window->findChildren<CDT8Tc *>().size(), 1);
    QCOMPARE(window->tcWindow()->logic().mirek(), 333);
    // The title joins the target's label, the translated marker and the target's name, "Door".
    QCOMPARE(window->tcWindow()->windowTitle(), QStringLiteral("M3A5") + (chinese ? chineseRun->text("CDT8Tc", "-DT8 TC -") : QStringLiteral("-DT8 TC -")) + QStringLiteral("Door"));
    look(window->tcWindow(), QStringLiteral("tc-window"));
    // The Tc window's brightness goes through the dimming window.
    QCOMPARE(window->tcWindow()->logic().percent(), 50);
    // The Tc window's brightness steps the dimming window's slider from 50 to 51. That queues one
    // level request, still unsent since the fixture has not settled.
    window->tcWindow()->findChild<QToolButton *>(QStringLiteral("brightnessUp"))->click();
    QCOMPARE(window->slider()->value(), 51);
    QCOMPARE(f.link->queuedCount(), 1);
    window->findChild<QPushButton *>(QStringLiteral("rgbw"))->click();
    QVERIFY(window->colourWindow());
    QCOMPARE(window->colourWindow()->logic().control(), 64);
    look(window->colourWindow(), QStringLiteral("colour-window"));

    // Closing the Tc window lets "TC" open a new one; the dimming window takes its own along.
    window->tcWindow()->close();
    // Deferred deletes are delivered so that the closed Tc window is gone and the QPointer behind
    // tcWindow() is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window->tcWindow());
    window->showMinimized();
    QVERIFY(window->colourWindow()->isMinimized());
    QPointer<CColorPickerDlg> colour(window->colourWindow());
    // Minimising and deleting the dimming window carry its colour window along, which the QPointer
    // confirms.
    delete window;
    QVERIFY(!colour);
    // Cut-off texts are checked only at the end, so every window's screenshot is written even when
    // one does not fit.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    if (chinese)
        QVERIFY_ALL_TRANSLATED(*chineseRun);
}

LUMARO_TEST_MAIN(TestDimming)
#include "tst_dimming.moc"
