// Lumaro left alone on an open gateway-sim line, the status poll running, nobody at the window.
// Measures the CPU time the program takes against the wall time, and its peak memory. The
// target of both modes: CPU at most 1 % of the wall time.
//
// Two modes, by default both in one run:
// - demo: the demo project at rest: a stretch of SECONDS (default 60) from the poll's first
//   request on, which holds the poll's first cycle over the demo's 42 gear and the quiet after it.
// - largest: the largest project, 16 gateways of 64 gear each, on a simulated line that holds all
//   of them; measured over one whole cycle of the status poll (2048 exchanges at the least), from
//   the first request on the line to the answer to the last gear's status query. At 9600 baud a
//   cycle takes about ten minutes.
//
// Starts gateway-sim on a pseudo-terminal and Lumaro headless in a project folder whose B0
// PORTNAME names that terminal, so that the port dialog's countdown opens the line by itself.
// Linux only: the figures come from /proc/<pid>/stat and /proc/<pid>/status.
//
// Build in Release without sanitizers; run `bench_idle [demo|largest] [SECONDS]`.

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

using bench::readAll;
using bench::stop;
using bench::writeAll;
using bench::waitFor;

constexpr int kStartLimitMs = 120000;
constexpr double kCpuShareLimit = 0.01;
constexpr int kLargestGateways = 16;
constexpr int kLargestGear = 64;
// A cycle of the largest project takes about ten minutes; give up after three times that.
constexpr int kCycleLimitMs = 30 * 60 * 1000;

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// utime + stime of a process in milliseconds.
std::optional<qint64> cpuMs(qint64 pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name in parentheses may hold blanks; the fields count from after it.
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    // Fields 14 and 15 of the line; the first after the name is field 3.
    if (fields.size() < 13)
        return std::nullopt;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks * 1000 / ticksPerSecond;
}

// A "Vm..." line of /proc/<pid>/status in kB.
std::optional<qint64> statusKb(qint64 pid, const QByteArray &key)
{
    for (const QByteArray &line : readAll(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    return std::nullopt;
}

// The simulated line of the largest project: every gateway and every short address taken, all
// LED modules, a few with a failed lamp so that the lists show more than "OK".
QByteArray largestInstallation()
{
    QByteArray out = "; The largest project: 16 gateways of 64 gear.\r\n";
    for (int g = 1; g <= kLargestGateways; ++g) {
        out += "[M" + QByteArray::number(g) + "]\r\nMODEL=80\r\nVER=16\r\n";
        for (int a = 0; a < kLargestGear; ++a) {
            out += "[M" + QByteArray::number(g) + 'A' + QByteArray::number(a) + "]\r\nTYPE=06\r\n"
                   + "LEVEL=" + QByteArray::number(85 + (a * 13 + g) % 170) + "\r\n"
                   + "RANDOM=" + QByteArray::number(g * 0x10000 + a, 16).rightJustified(6, '0') + "\r\n";
            if ((g * 64 + a) % 97 == 0)
                out += "LAMPFAILURE=TRUE\r\n";
        }
    }
    return out;
}

// The matching project file, with the sections and keys that Lumaro itself writes.
QByteArray largestProject()
{
    QByteArray out = "[B0]\r\nCOM=0\r\nBAUDRATE=3\r\nPARITY=0\r\nSTOPBIT=1\r\n";
    for (int g = 1; g <= kLargestGateways; ++g) {
        const QByteArray m = "M" + QByteArray::number(g);
        out += "[" + m + "]\r\nNAME=Floor " + QByteArray::number(g) + "\r\nLOCATION=\r\nMODEL=80\r\nVER=16\r\n"
               "STATUS=0\r\nGATEIP=0\r\nGATEPORT=502\r\n";
        for (int a = 0; a < kLargestGear; ++a) {
            out += "[" + m + 'A' + QByteArray::number(a) + "]\r\nNAME=Luminaire " + QByteArray::number(a)
                   + "\r\nLOCATION=Floor " + QByteArray::number(g) + "\r\nREMARK=\r\nMODEL=06\r\nVER=8\r\n"
                   "PHYMIN=85\r\n";
            for (int k = 0; k < 16; ++k)
                out += "GROUP" + QByteArray::number(k) + "=FALSE\r\n";
            out += "STATUS=0\r\nVOLUE=254\r\n";
        }
    }
    return out;
}

// The project text with the simulated line preselected in the port dialog.
QByteArray withPort(const QByteArray &project, const QByteArray &device)
{
    QByteArray db;
    for (const QByteArray &line : project.split('\n')) {
        if (line.isEmpty())
            continue;
        db += line + '\n';
        if (line.trimmed() == "[B0]")
            db += "PORTNAME=" + device + "\r\n";
    }
    return db;
}

struct Mode {
    QString name;
    QString description;
    bool largest = false;
    int seconds = 60;   // demo: the length of the stretch
};

struct Figures {
    bool ok = false;
    QString error;
    bool pass = false;
};

// Runs one mode and prints its figures.
Figures run(const Mode &mode)
{
    Figures result;
    auto failed = [&](const QString &message) {
        result.error = message;
        out() << "bench_idle " << mode.name << ": " << message << Qt::endl;
        return result;
    };

    QTemporaryDir project;
    if (!project.isValid())
        return failed(QStringLiteral("no temporary folder"));
    const QDir dir(project.path());
    const QDir source(QStringLiteral(LUMARO_SOURCE_DIR_PATH));

    QStringList simArguments{QStringLiteral("--verbose")};
    QByteArray projectText;
    if (mode.largest) {
        const QString installation = dir.filePath(QStringLiteral("installation.ini"));
        if (!writeAll(installation, largestInstallation()))
            return failed(QStringLiteral("cannot write the installation"));
        simArguments << QStringLiteral("--installation") << installation;
        projectText = largestProject();
    } else {
        projectText = readAll(source.filePath(QStringLiteral("data/demo/db.ctt")));
    }

    // The simulator traces every request, so the measurement can start with the poll's first.
    QProcess sim;
    QByteArray trace;
    QObject::connect(&sim, &QProcess::readyReadStandardError, [&] { trace += sim.readAllStandardError(); });
    sim.start(QStringLiteral(GATEWAY_SIM_PATH), simArguments);
    if (!sim.waitForStarted(kStartLimitMs) || !waitFor([&] { return sim.canReadLine(); }, kStartLimitMs))
        return failed(QStringLiteral("gateway-sim did not start"));
    const QByteArray device = sim.readLine().trimmed();

    if (!writeAll(dir.filePath(QStringLiteral("db.ctt")), withPort(projectText, device)))
        return failed(QStringLiteral("cannot write the project"));
    if (!QFile::copy(source.filePath(QStringLiteral("data/DeviceType.ini")), dir.filePath(QStringLiteral("DeviceType.ini"))))
        return failed(QStringLiteral("cannot copy DeviceType.ini"));

    QProcess lumaro;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    lumaro.setProcessEnvironment(env);
    lumaro.setStandardOutputFile(QProcess::nullDevice());
    lumaro.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer sinceStart;
    sinceStart.start();
    lumaro.start(QStringLiteral(LUMARO_PATH), {QStringLiteral("--port"), QString::fromLocal8Bit(device), dir.path()});
    if (!lumaro.waitForStarted(kStartLimitMs)) {
        stop(sim);
        return failed(QStringLiteral("Lumaro did not start: ") + lumaro.errorString());
    }
    const qint64 pid = lumaro.processId();

    // Start-up: the countdown of the port dialog, the line opens, the poll sends its first request.
    if (!waitFor([&] { return trace.contains("<- "); }, kStartLimitMs)) {
        stop(lumaro);
        stop(sim);
        return failed(QStringLiteral("Lumaro did not poll the line"));
    }
    const qint64 startUpMs = sinceStart.elapsed();
    const qint64 requestsBefore = trace.count("<- ");

    // The largest mode ends with the answer to the status query of the last gear, M16A63.
    const QByteArray lastQuery = "<- 10 43 3f 4a 00 02";
    auto cycleDone = [&] {
        const qsizetype at = trace.indexOf(lastQuery);
        return at >= 0 && trace.indexOf("-> ", at) >= 0;
    };

    const std::optional<qint64> cpuBefore = cpuMs(pid);
    QElapsedTimer wall;
    wall.start();
    // Slices show the poll's cycle apart from the quiet after it.
    const int sliceMs = mode.largest ? 60000 : 10000;
    const qint64 limitMs = mode.largest ? kCycleLimitMs : qint64(mode.seconds) * 1000;
    QStringList slices;
    bool complete = false;
    for (qint64 done = 0; done < limitMs && lumaro.state() == QProcess::Running && !complete;) {
        const qint64 slice = qMin<qint64>(sliceMs, limitMs - done);
        const std::optional<qint64> sliceStart = cpuMs(pid);
        const qint64 requestsAtStart = trace.count("<- ");
        QElapsedTimer sliceWall;
        sliceWall.start();
        waitFor([&] {
            complete = mode.largest && cycleDone();
            return complete || lumaro.state() == QProcess::NotRunning;
        }, int(slice));
        const std::optional<qint64> sliceEnd = cpuMs(pid);
        if (sliceStart && sliceEnd)
            slices.append(QStringLiteral("  %1..%2 s: %3 ms CPU, %4 requests")
                              .arg(done / 1000).arg((done + sliceWall.elapsed()) / 1000)
                              .arg(*sliceEnd - *sliceStart).arg(trace.count("<- ") - requestsAtStart));
        done += sliceWall.elapsed();
    }
    const std::optional<qint64> cpuAfter = cpuMs(pid);
    const qint64 wallMs = wall.elapsed();
    const std::optional<qint64> peakKb = statusKb(pid, "VmHWM");
    const std::optional<qint64> residentKb = statusKb(pid, "VmRSS");
    const qint64 requests = trace.count("<- ") - requestsBefore;
    const bool running = lumaro.state() == QProcess::Running;

    stop(lumaro);
    stop(sim);
    if (!running)
        return failed(QStringLiteral("Lumaro ended during the measurement (exit status %1%2)")
                          .arg(lumaro.exitCode())
                          .arg(lumaro.exitStatus() == QProcess::CrashExit ? QStringLiteral(", crashed") : QString()));
    if (!cpuBefore || !cpuAfter || !peakKb)
        return failed(QStringLiteral("cannot read the figures of Lumaro"));
    if (mode.largest && !complete)
        return failed(QStringLiteral("the poll did not complete a cycle within %1 min").arg(kCycleLimitMs / 60000));

    const qint64 usedMs = *cpuAfter - *cpuBefore;
    const double share = double(usedMs) / double(wallMs);
    result.ok = true;
    result.pass = share <= kCpuShareLimit;
    out() << "== " << mode.name << ": " << mode.description << "\n"
          << "start-up until the first poll request: " << startUpMs << " ms\n"
          << "measured stretch (wall):               " << wallMs << " ms\n"
          << "Lumaro CPU time (utime+stime):         " << usedMs << " ms\n"
          << "CPU share:                             " << QString::number(share * 100.0, 'f', 3) << " %\n"
          << "requests on the line meanwhile:        " << requests << "\n"
          << "CPU per request:                       "
          << QString::number(requests > 0 ? double(usedMs) / double(requests) : 0.0, 'f', 2) << " ms\n"
          << slices.join(u'\n') << "\n"
          << "peak memory (VmHWM):                   " << *peakKb << " kB\n"
          << "resident at the end (VmRSS):           " << residentKb.value_or(-1) << " kB\n"
          << (result.pass ? "PASS" : "FAIL") << ": CPU at most "
          << QString::number(kCpuShareLimit * 100.0, 'f', 0) << " % of the wall time" << Qt::endl;
    return result;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList modes{QStringLiteral("demo"), QStringLiteral("largest")};
    int seconds = 60;
    for (const QString &arg : app.arguments().mid(1)) {
        bool number = false;
        const int n = arg.toInt(&number);
        if (number && n > 0) {
            seconds = n;
        } else if (arg == QLatin1String("demo") || arg == QLatin1String("largest")) {
            modes = {arg};
        } else {
            out() << "usage: bench_idle [demo|largest] [SECONDS]" << Qt::endl;
            return 2;
        }
    }

    bool allPass = true;
    for (const QString &name : modes) {
        Mode mode;
        mode.name = name;
        mode.largest = name == QLatin1String("largest");
        mode.seconds = seconds;
        mode.description = mode.largest
            ? QStringLiteral("16 gateways of 64 gear, one whole poll cycle")
            : QStringLiteral("the demo project at rest, %1 s").arg(seconds);
        const Figures figures = run(mode);
        if (!figures.ok)
            return 2;
        allPass = allPass && figures.pass;
    }
    return allPass ? 0 : 1;
}
