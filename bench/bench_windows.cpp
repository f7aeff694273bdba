// Responsiveness of the gear windows: for each window, the time the user-interface thread is busy
// from the start of its construction until it is complete on screen (constructed, shown, laid out
// and painted once). A window that fills its lists after a delay (the property sheet's pages, 250
// ms after they open) is measured without the wait: the fill and the relayout and repaint it
// causes are timed on their own and added. Each window is opened several times; the median is
// reported. Target: at most 100 ms per window; it must hold with a third of headroom, at most
// 67 ms, to hold on slower machines too.
//
// Windows: the dimming window of a colour gear, its Tc and colour windows (live), the property
// sheet of an ordinary gear (Variables, Group and Sence pages, the Sence page with its sixteen
// 256-entry scene lists), and the property sheet of a colour gear (General, Group and Colour
// pages, scenes with stored colours).
// Also a drag across the colour window's wheel: the busy time of each mouse move until the
// window is repainted, against one frame at 60 Hz (16.7 ms), and that the drag never rebuilds
// the wheel's disc image.
//
// Build in Release without sanitizers; run `bench_windows [repetitions]` (QT_QPA_PLATFORM=offscreen
// on a machine without a display).

#include "benchnulls.h"
#include "ccolorpickerdlg.h"
#include "cdalidimming.h"
#include "cdt8tc.h"
#include "clock.h"
#include "colourwheel.h"
#include "cproperties.h"
#include "currenttarget.h"
#include "devicecontext.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "softwaresettings.h"
#include "statuspoll.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace lumaro;

namespace {

// Gateway 1 with a colour gear (5) and an ordinary gear (6) in group 2, scenes set.
const char *const kDb = "[B0]\r\nCOM=0\r\n[M1]\r\nNAME=Hall\r\n[M1G2]\r\nNAME=Lights\r\n"
                        "[M1A5]\r\nNAME=Door\r\nMODEL=08\r\nCOLOUR_TYPE=226\r\nGROUP2=TRUE\r\n"
                        "SCENE0=200\r\nSCENE0_TYPE=32\r\nSCENE0_TC=370\r\nSCENE1=120\r\nSCENE1_TYPE=128\r\n"
                        "SCENE1_RED=254\r\nSCENE1_GREEN=180\r\nSCENE1_BLUE=0\r\nSCENE1_WHITE=40\r\n"
                        "POWERONLEVE=254\r\nPOWERONLEVE_TYPE=32\r\nPOWERONLEVE_TC=500\r\nDT8VER_128=153\r\n"
                        "[M1A6]\r\nNAME=Desk\r\nMODEL=06\r\nGROUP2=TRUE\r\nSCENE0=10\r\nSCENE3=254\r\n";

// Everything that is still posted (layout requests, show and paint events, deferred deletes).
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Shows a window and brings it on screen once.
void complete(QWidget &window)
{
    window.show();
    settle();
    (void)window.grab();
}

qint64 nsOf(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed();
}

struct Figures {
    qint64 totalNs = 0;
    qint64 fillNs = 0;  // part of totalNs: the delayed fill
};

// One opening of a window: `open` builds, shows and paints it and returns it; `fill`, when
// given, runs the window's delayed fill. Closing it is not timed.
template <typename Window>
Figures openOnce(const std::function<Window *()> &open, const std::function<void(Window &)> &fill,
                 const std::function<void(Window &)> &check = {})
{
    Figures f;
    Window *window = nullptr;
    f.totalNs = nsOf([&] { window = open(); });
    if (fill) {
        f.fillNs = nsOf([&] {
            fill(*window);
            settle();
            (void)window->grab();
        });
        f.totalNs += f.fillNs;
    }
    if (check)
        check(*window);
    delete window;
    settle();
    return f;
}

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTextStream out(stdout);

    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("db.ctt")));
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(kDb);
    }
    bench::NullLog log;
    bench::NullPrompter prompter;
    ProjectStore store(dir.path(), &log);
    store.load();
    ProjectData data;
    data.rebuild(store);
    const SoftwareSettings settings;
    GatewayLink link(log, prompter);
    StatusPoll poll(link, data, log, settings);
    SystemClock clock;
    DeviceContext context{link, store, data, log, prompter, settings, poll, clock};

    data.gear(1, 5).level = 153;
    data.gear(1, 5).colourTemperature = 333;
    data.gear(1, 5).colour = {254, 200, 0, 0};
    const DimmingTarget colourGear{1, 5, QStringLiteral("M1A5"), QStringLiteral("Door")};
    CurrentTarget ordinaryGear;
    ordinaryGear.gateway = 1;
    ordinaryGear.targetCode = 6;
    ordinaryGear.label = QStringLiteral("M1A6");
    CurrentTarget dt8Gear;
    dt8Gear.gateway = 1;
    dt8Gear.targetCode = 5;
    dt8Gear.label = QStringLiteral("M1A5");

    // The sheet is complete only with its sixteen scene lists of 256 entries.
    bool listsComplete = true;
    const auto checkSceneLists = [&listsComplete](CProperties &w) {
        const QList<QComboBox *> lists =
            w.findChildren<QComboBox *>(QRegularExpression(QStringLiteral("^scene\\d+$")));
        listsComplete = listsComplete && lists.size() == 16 &&
                        std::all_of(lists.begin(), lists.end(), [](QComboBox *l) { return l->count() == 256; });
    };

    // The colour gear's sheet is complete with its General and Colour pages.
    bool colourSheetComplete = true;
    const auto checkColourSheet = [&colourSheetComplete](CProperties &w) {
        colourSheetComplete = colourSheetComplete && w.generalPage() && w.colourPage() && w.tabs()->count() == 3;
    };

    struct Case {
        const char *name;
        std::function<Figures()> run;
    };
    const std::vector<Case> cases = {
        {"dimming window", [&] {
             return openOnce<CDaliDimming>(
                 [&] {
                     auto *w = new CDaliDimming(context, colourGear);
                     complete(*w);
                     return w;
                 },
                 {});
         }},
        {"Tc window", [&] {
             return openOnce<CDT8Tc>(
                 [&] {
                     auto *w = new CDT8Tc(context, colourGear, Dt8Tc::Mode::Live, 333, 153);
                     complete(*w);
                     return w;
                 },
                 {});
         }},
        {"colour window", [&] {
             return openOnce<CColorPickerDlg>(
                 [&] {
                     auto *w = new CColorPickerDlg(context, colourGear, ColourPicker::Mode::Live, {254, 200, 0, 0}, 64);
                     complete(*w);
                     return w;
                 },
                 {});
         }},
        {"property sheet (gear)", [&] {
             return openOnce<CProperties>(
                 [&] {
                     auto *w = new CProperties(context, ordinaryGear);
                     complete(*w);
                     return w;
                 },
                 [](CProperties &w) { w.fillLists(); }, checkSceneLists);
         }},
        // Then the operator turns to the Sence page: its sixteen filled lists are laid out and
        // painted for the first time.
        {"property sheet, Sence page turned to", [&] {
             auto *w = new CProperties(context, ordinaryGear);
             complete(*w);
             w->fillLists();
             settle();
             Figures f;
             f.totalNs = nsOf([&] {
                 w->tabs()->setCurrentIndex(w->tabs()->count() - 1);
                 settle();
                 (void)w->grab();
             });
             checkSceneLists(*w);
             delete w;
             settle();
             return f;
         }},
        {"property sheet (colour gear)", [&] {
             return openOnce<CProperties>(
                 [&] {
                     auto *w = new CProperties(context, dt8Gear);
                     complete(*w);
                     return w;
                 },
                 {}, checkColourSheet);
         }},
        // Then the operator turns to its Colour page.
        {"property sheet (colour gear), Colour page turned to", [&] {
             auto *w = new CProperties(context, dt8Gear);
             complete(*w);
             Figures f;
             f.totalNs = nsOf([&] {
                 w->tabs()->setCurrentIndex(w->tabs()->count() - 1);
                 settle();
                 (void)w->grab();
             });
             checkColourSheet(*w);
             delete w;
             settle();
             return f;
         }},
    };

    constexpr double kTargetMs = 100.0, kHeadroomMs = 67.0;
    bool allPass = true;
    for (const Case &c : cases) {
        // The first opening also loads fonts and style data that the running program has long
        // loaded; it is reported but not counted.
        const Figures cold = c.run();
        std::vector<qint64> totals, fills;
        for (int i = 0; i < repetitions; ++i) {
            const Figures f = c.run();
            totals.push_back(f.totalNs);
            fills.push_back(f.fillNs);
        }
        const double ms = median(totals) / 1e6;
        const bool pass = ms <= kHeadroomMs;
        allPass = allPass && pass;
        out << c.name << ": " << ms << " ms (median of " << repetitions;
        if (median(fills) > 0)
            out << "; delayed fill " << median(fills) / 1e6 << " ms of it";
        out << "; first opening " << cold.totalNs / 1e6 << " ms), target at most " << kTargetMs
            << " ms, with headroom at most " << kHeadroomMs << " ms: "
            << (pass ? "PASS" : ms <= kTargetMs ? "FAIL (headroom only)" : "FAIL") << "\n";
    }
    // A drag around the wheel at two thirds of its radius: press, moves, release.
    {
        CColorPickerDlg window(context, colourGear, ColourPicker::Mode::Live, {254, 200, 0, 0}, 64);
        complete(window);
        ColourWheel *wheel = window.wheel();
        const int buildsBefore = wheel->discBuilds();
        const QPointF c(wheel->width() / 2.0, wheel->height() / 2.0);
        const auto send = [&](QEvent::Type type, int step, Qt::MouseButtons buttons) {
            const double angle = step * 0.05;
            const QPointF at = c + QPointF(std::cos(angle), std::sin(angle)) * (ColourWheel::kRadius * 2.0 / 3.0);
            QMouseEvent event(type, at, wheel->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(wheel, &event);
            window.repaint();
            settle();
        };
        constexpr int kMoves = 120;
        send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        std::vector<qint64> moves;
        for (int i = 1; i <= kMoves; ++i)
            moves.push_back(nsOf([&] { send(QEvent::MouseMove, i, Qt::LeftButton); }));
        send(QEvent::MouseButtonRelease, kMoves, Qt::NoButton);
        const int rebuilds = wheel->discBuilds() - buildsBefore;
        // The moves reached the wheel: it ends at two thirds saturation.
        const bool followed = std::abs(wheel->saturation() - 170) <= 2;
        constexpr double kFrameMs = 1000.0 / 60.0, kFrameHeadroomMs = kFrameMs * 2.0 / 3.0;
        const double ms = median(moves) / 1e6;
        const double worst = *std::max_element(moves.begin(), moves.end()) / 1e6;
        const bool pass = followed && rebuilds == 0 && ms <= kFrameHeadroomMs;
        allPass = allPass && pass;
        out << "colour wheel drag: " << ms << " ms per mouse move with the window repainted (median of " << kMoves
            << ", worst " << worst << " ms), disc rebuilt " << rebuilds << " times; target at most " << kFrameMs
            << " ms, with headroom at most " << kFrameHeadroomMs << " ms, no rebuild: "
            << (pass ? "PASS" : !followed ? "FAIL (the wheel did not follow the mouse)" : rebuilds > 0 ? "FAIL (disc rebuilt while dragging)" : ms <= kFrameMs ? "FAIL (headroom only)" : "FAIL")
            << "\n";
    }
    if (!listsComplete) {
        out << "FAIL (the property sheet's scene lists are not 16 of 256 entries)\n";
        allPass = false;
    }
    if (!colourSheetComplete) {
        out << "FAIL (the colour gear's sheet lacks its General or Colour page)\n";
        allPass = false;
    }
    out << (allPass ? "PASS" : "FAIL") << "\n";
    return allPass ? 0 : 1;
}
