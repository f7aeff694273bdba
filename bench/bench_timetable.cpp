// The table view showing a timing table file of 10 000 entries: the time from the selection to a
// painted view (read, parse, derive the names, fill the model, paint), against reading the same
// file alone, in one run. The view asks its model only for the rows it paints, so showing the
// table must not grow with the rows a window cannot show.

#include "benchnulls.h"
#include "cmytimechildfrm.h"
#include "ctsview.h"
#include "devicecontext.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "clock.h"
#include "timingcodes.h"
#include "timingtablefile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace lumaro;

namespace {

constexpr int kEntries = 10000;

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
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
        QFile f(QDir(dir.path()).filePath(QStringLiteral("db.ctt")));
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write("[M1]\r\nNAME=Hall\r\n[M1A3]\r\nNAME=Door\r\n[M2]\r\nNAME=Store\r\n");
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

    QList<TimingEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
        TimingEntry e;
        const int hour = i / 60 % 24;
        const int minute = i % 60;
        e.timeText = TimingCodes::clockText(hour, minute);
        e.td = TimingCodes::clockTime(hour, minute);
        e.gd = i % 3;
        e.sd = i % 2 ? 3 : 80;
        e.cd = i % 101;
        TimingCodes::fillCodeTexts(e);
        e.weekText = QStringLiteral("1,2,3,4,5");
        e.wd = 62;
        entries.append(e);
    }
    if (!TimingTableFile::write(store, QStringLiteral("T0"), entries))
        return 2;

    CMyTimeChildFrm frame(context);
    frame.resize(1200, 700);
    frame.show();
    settle();

    std::vector<qint64> showNs, readNs;
    bool complete = true;
    for (int r = 0; r < repetitions; ++r) {
        // Another table in between, so that each round shows T0 anew.
        frame.showTable(QStringLiteral("S0"));
        settle();
        QElapsedTimer t;
        t.start();
        frame.showTable(QStringLiteral("T0"));
        settle();
        (void)frame.grab();
        showNs.push_back(t.nsecsElapsed());
        complete = complete && frame.view()->model()->rowCount() == kEntries;

        t.restart();
        const QList<TimingEntry> read = TimingTableFile::read(store, QStringLiteral("T0"));
        readNs.push_back(t.nsecsElapsed());
        complete = complete && read.size() == kEntries;
    }
    const double showMs = median(showNs) / 1e6;
    const double readMs = median(readNs) / 1e6;
    out << "table view, " << kEntries << " entries: shown and painted in " << showMs << " ms (median of "
        << repetitions << "); reading the file alone " << readMs << " ms; view cost "
        << (showMs - readMs) << " ms\n";
    out << (complete ? "all rows in the model\n" : "FAILED: rows missing\n");
    return complete ? 0 : 1;
}
