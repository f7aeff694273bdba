// The program itself, started headless with QProcess: its command line, a new project folder, and
// a whole run in a copy of the demo project against two gateway-sim lines: the countdown of the
// port dialog starts the search for gateway 1, which answers on the second line; the status poll
// goes over the demo's gear; SIGTERM saves the live state and the log and ends the program.
// Then the ends that must hold: SIGTERM in each phase of the start-up, a second program on the
// same project, and an exit save that finds no room on the disk.
#include "installation.h"
#include "projectstore.h"
#include "simgateway.h"
#include "simgear.h"
#include "testfiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace lumaro;

namespace {

// Waits for events of the programs; generous, so that a loaded machine still passes.
constexpr int kStartMs = 20000;
constexpr int kEventMs = 60000;
// The log's line prefix, "2024-05-17  10:00:00  >".
const QRegularExpression kLinePrefix(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d  >"));
constexpr int kLinePrefixLength = 23;

QString sourcePath(const QString &path)
{
    return QDir(qEnvironmentVariable("LUMARO_SOURCE_DIR")).filePath(path);
}

QProcessEnvironment headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program names the phases of its start-up and its end on standard error.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumaro.startup.info=true"));
    return env;
}

// What the program says on standard error as it reaches a phase.
QByteArray phase(const char *name)
{
    return QByteArray("lumaro.startup: ") + name;
}

// A project as the program writes it (so that its exit save gives the same bytes back): gateways
// of 64 gear, each gear with its groups and coloured scenes; `padding` sections of other keys
// make it larger still without adding to the tree.
QByteArray generatedProject(int gateways, int padding)
{
    QByteArray out = "[B0]\r\nCOM=0\r\n";
    for (int g = 1; g <= gateways; ++g) {
        const QByteArray m = "M" + QByteArray::number(g);
        out += "[" + m + "]\r\nNAME=Floor " + QByteArray::number(g) + "\r\nMODEL=80\r\nVER=16\r\nSTATUS=0\r\n";
        for (int a = 0; a < 64; ++a) {
            out += "[" + m + "A" + QByteArray::number(a) + "]\r\nNAME=Light " + QByteArray::number(a)
                   + "\r\nMODEL=06\r\nSTATUS=0\r\nVOLUE=0\r\n";
            for (int k = 0; k < 16; ++k) {
                const QByteArray n = QByteArray::number(k);
                out += "GROUP" + n + "=FALSE\r\nSCENE" + n + "=255\r\nSCENE" + n + "_TC=0\r\nSCENE" + n + "_RED=0\r\n";
            }
        }
    }
    for (int p = 0; p < padding; ++p) {
        out += "[X" + QByteArray::number(p) + "]\r\n";
        for (int k = 0; k < 50; ++k)
            out += "KEY" + QByteArray::number(k) + "=padding value " + QByteArray::number(p) + "\r\n";
    }
    return out;
}

// The text of a <source> or <translation> element of a .ts file; a carriage return is stored
// there as <byte value="xd"/>.
QString elementText(QXmlStreamReader &xml)
{
    QString text;
    const QString name = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
        else if (xml.isEndElement() && xml.name() == name)
            break;
    }
    return text;
}

// The Chinese translation of a source text in i18n/lumaro_zh_CN.ts; empty while there is none.
QString chineseTranslation(const QString &source)
{
    QFile file(sourcePath(QStringLiteral("i18n/lumaro_zh_CN.ts")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QString currentSource;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            currentSource = elementText(xml);
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = elementText(xml);
            if (currentSource == source && !text.isEmpty() && type != QLatin1String("obsolete")
                && type != QLatin1String("vanished"))
                return text;
        }
    }
    return {};
}

// Every daily log file of a folder in date order, as lines without their line ends.
QStringList logLines(const QDir &dir)
{
    QStringList lines;
    const QStringList files = dir.entryList({QStringLiteral("*-log.txt")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const QString text = QString::fromUtf8(readAll(dir.filePath(name)));
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.append(line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    }
    return lines;
}

// The demo project with what this run must see changed: gateway 1 without model and version
// (the search writes them), every STATUS and VOLUE at a value no poll gives (the shutdown
// writes them), and one gear more at the end of the poll's cycle that the bus does not have.
// The poll asking for that one shows that it is done with every gear of the demo.
QByteArray demoProject(const QByteArray &sentinel)
{
    QByteArray out;
    QByteArray section;
    for (const QByteArray &line : readAll(sourcePath(QStringLiteral("data/demo/db.ctt"))).split('\n')) {
        const QByteArray key = line.trimmed();
        if (key.isEmpty())
            continue;
        if (key.startsWith('['))
            section = key;
        if (section == "[M1]" && (key.startsWith("MODEL=") || key.startsWith("VER=")))
            continue;
        if (key.startsWith("STATUS="))
            out += "STATUS=9\r\n";
        else if (key.startsWith("VOLUE="))
            out += "VOLUE=1\r\n";
        else
            out += key + "\r\n";
    }
    return out + "[" + sentinel + "]\r\nNAME=Sentinel\r\nMODEL=06\r\n";
}

}  // namespace

class TestLumaro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void commandLine_data();
    void commandLine();
    void newProjectFolder_data();
    void newProjectFolder();
    void demoRun_data();
    void demoRun();
    void terminateDuringStartUp_data();
    void terminateDuringStartUp();
    void secondProgramOnTheProject();
    void exitSaveWithoutRoom();

private:
    void startSim(QProcess &sim, const QStringList &arguments, QString *device);
    static void stopSim(QProcess &sim);
    void startLumaro(const QStringList &arguments);
    static void start(QProcess &lumaro, const QStringList &arguments);
    void terminateLumaro();
    // A project folder with `db` and the shipped DeviceType.ini.
    static void makeProject(const QDir &dir, const QByteArray &db);

    QTemporaryDir m_dir;
    QString m_withoutGatewayOne;   // installation file
    QProcess m_simA;
    QProcess m_simB;
    QByteArray m_simBTrace;        // --verbose output of the second line
    QProcess m_lumaro;
    QByteArray m_lumaroErr;        // its standard error
    QProcess m_second;             // a second program on the same project
    QByteArray m_secondErr;
};

void TestLumaro::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_withoutGatewayOne = m_dir.filePath(QStringLiteral("gateway2.ini"));
    QVERIFY(writeAll(m_withoutGatewayOne,
                     "; one gateway at address 2, none at address 1\n[M2]\nMODEL=80\nVER=16\n[M2A0]\nTYPE=06\n"));
    connect(&m_simB, &QProcess::readyReadStandardError, this, [this] { m_simBTrace += m_simB.readAllStandardError(); });
    // The programs' standard error is read here and shown in the test's output (a sanitizer's
    // report included).
    for (auto [process, err] : {std::pair{&m_lumaro, &m_lumaroErr}, std::pair{&m_second, &m_secondErr}}) {
        connect(process, &QProcess::readyReadStandardError, this, [process, err] {
            const QByteArray bytes = process->readAllStandardError();
            *err += bytes;
            std::fputs(bytes.constData(), stderr);
        });
    }
}

void TestLumaro::cleanup()
{
    for (QProcess *process : {&m_lumaro, &m_second}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kStartMs);
        }
        process->setChildProcessModifier({});
    }
    m_lumaroErr.clear();
    m_secondErr.clear();
    stopSim(m_simA);
    stopSim(m_simB);
    m_simBTrace.clear();
}

void TestLumaro::startSim(QProcess &sim, const QStringList &arguments, QString *device)
{
    sim.start(QStringLiteral(GATEWAY_SIM_PATH), arguments);
    QVERIFY2(sim.waitForStarted(kStartMs), qPrintable(sim.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), kStartMs);
    *device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(device->startsWith(QLatin1String("/dev/")), qPrintable(*device));
}

void TestLumaro::stopSim(QProcess &sim)
{
    if (sim.state() == QProcess::NotRunning)
        return;
    sim.terminate();
    if (!sim.waitForFinished(kStartMs))
        sim.kill();
}

void TestLumaro::startLumaro(const QStringList &arguments)
{
    start(m_lumaro, arguments);
}

void TestLumaro::start(QProcess &lumaro, const QStringList &arguments)
{
    lumaro.setProcessEnvironment(headless());
    lumaro.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    lumaro.start(QStringLiteral(LUMARO_PATH), arguments);
    QVERIFY2(lumaro.waitForStarted(kStartMs), qPrintable(lumaro.errorString()));
}

void TestLumaro::makeProject(const QDir &dir, const QByteArray &db)
{
    QVERIFY(writeAll(dir.filePath(QStringLiteral("db.ctt")), db));
    QVERIFY(QFile::copy(sourcePath(QStringLiteral("data/DeviceType.ini")), dir.filePath(QStringLiteral("DeviceType.ini"))));
}

void TestLumaro::terminateLumaro()
{
    m_lumaro.terminate();
    QVERIFY(m_lumaro.waitForFinished(kEventMs));
    QCOMPARE(m_lumaro.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_lumaro.exitCode(), 0);
}

void TestLumaro::commandLine_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("shows");
    QTest::newRow("--help") << QStringLiteral("--help")
                            << QStringList{QStringLiteral("PROJECT_FOLDER"), QStringLiteral("--port <DEVICE>"),
                                           QStringLiteral("--new <FOLDER>")};
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QStringList{QStringLiteral("Lumaro ") + QStringLiteral(LUMARO_VERSION_TEXT)};
}

void TestLumaro::commandLine()
{
    QFETCH(QString, option);
    QFETCH(QStringList, shows);
    QProcess lumaro;
    lumaro.setProcessEnvironment(headless());
    lumaro.start(QStringLiteral(LUMARO_PATH), {option});
    QVERIFY(lumaro.waitForFinished(kEventMs));
    QCOMPARE(lumaro.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lumaro.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(lumaro.readAllStandardOutput());
    for (const QString &text : shows)
        QVERIFY2(out.contains(text), qPrintable(out));
}

void TestLumaro::newProjectFolder_data()
{
    QTest::addColumn<QByteArray>("existingDb");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("folder missing: created with db.ctt and DeviceType.ini")
        << QByteArray() << QStringLiteral("<none>");
    QTest::newRow("project there: its db.ctt is kept") << QByteArray("[B0]\r\nCOM=0\r\n[M1]\r\nNAME=Kept\r\n")
                                                       << QStringLiteral("Kept");
}

void TestLumaro::newProjectFolder()
{
    QFETCH(QByteArray, existingDb);
    QFETCH(QString, expectedName);
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QDir folder(parent.filePath(QStringLiteral("site/project")));
    if (!existingDb.isEmpty()) {
        QVERIFY(QDir().mkpath(folder.path()));
        QVERIFY(writeAll(folder.filePath(QStringLiteral("db.ctt")), existingDb));
    }

    startLumaro({QStringLiteral("--new"), folder.path()});
    // The program opens the new project: its first log line (written after the signal handlers
    // are in place) creates today's log file there.
    QTRY_VERIFY_WITH_TIMEOUT(!folder.entryList({QStringLiteral("*-log.txt")}, QDir::Files).isEmpty(), kEventMs);
    QVERIFY(folder.exists(QStringLiteral("db.ctt")));
    QCOMPARE(readAll(folder.filePath(QStringLiteral("DeviceType.ini"))), readAll(sourcePath(QStringLiteral("data/DeviceType.ini"))));
    terminateLumaro();

    const ProjectStore disk(folder.path());
    QCOMPARE(disk.read(ProjectFile::Db, QStringLiteral("B0"), QStringLiteral("COM")), QStringLiteral("0"));
    QCOMPARE(disk.read(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME"), QStringLiteral("<none>")), expectedName);
    const QStringList lines = logLines(folder);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().endsWith(QLatin1String(">Lumaro software close success.")), qPrintable(lines.join(u'\n')));
}

void TestLumaro::demoRun_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("0");
    QTest::newRow("Chinese, LANGUAGE=1") << QStringLiteral("1");
}

void TestLumaro::demoRun()
{
    QFETCH(QString, language);
    const bool chinese = language == QLatin1String("1");

    QString lineA, lineB;
    startSim(m_simA, {QStringLiteral("--installation"), m_withoutGatewayOne}, &lineA);
    startSim(m_simB, {QStringLiteral("--verbose")}, &lineB);

    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QDir dir(project.path());
    // M3A20 is not on the demo's bus: the poll asks for it after every gear of the demo.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("db.ctt")), demoProject("M3A20")));
    QVERIFY(QFile::copy(sourcePath(QStringLiteral("data/DeviceType.ini")), dir.filePath(QStringLiteral("DeviceType.ini"))));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("softset.ini")),
                     "[SOFTWARE]\r\nCOMTIMEOUT=500\r\nALLCHECKTHREADCOUNT=1\r\nLANGUAGE=" + language.toLatin1() + "\r\n"));

    // The program notes every text it asked for that has no Chinese translation.
    const QString untranslated = m_dir.filePath(QStringLiteral("untranslated-") + language + QStringLiteral(".txt"));
    QFile::remove(untranslated);
    qputenv("LUMARO_UNTRANSLATED_REPORT", untranslated.toLocal8Bit());
    const QDate startDay = QDate::currentDate();
    startLumaro({QStringLiteral("--port"), lineA, QStringLiteral("--port"), lineB, dir.path()});
    qunsetenv("LUMARO_UNTRANSLATED_REPORT");

    // After the ten-second countdown the dialog searches every port (the system's first) for
    // gateway 1; it answers on the second line, and its model and version go to db.ctt at once.
    auto stored = [&dir](const char *section, const char *key) {
        const ProjectStore disk(dir.path());
        return disk.read(ProjectFile::Db, QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    };
    QTRY_COMPARE_WITH_TIMEOUT(stored("M1", "MODEL"), QStringLiteral("80"), kEventMs);
    QCOMPARE(stored("M1", "VER"), QStringLiteral("16"));
    QCOMPARE(stored("M1", "NAME"), QStringLiteral("Hall"));

    // The poll walks the gateways in order: presence checks of gateway 2, then of the sentinel
    // behind the last gear of gateway 3 (requests as the simulator traces them).
    QTRY_VERIFY_WITH_TIMEOUT(m_simBTrace.contains("<- 02 43 00 40 00 01"), kEventMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_simBTrace.contains("<- 03 43 14 40 00 01"), kEventMs);
    QVERIFY(m_lumaro.state() == QProcess::Running);
    terminateLumaro();
    QVERIFY2(QFile::exists(untranslated), "the program wrote no report of untranslated texts");
    const QByteArray missing = readAll(untranslated);
    QVERIFY2(missing.isEmpty(), missing.constData());

    // Every gear as the simulated bus has it; the gear missing on the bus is not answering.
    const sim::Installation demo = sim::Installation::demo();
    QVERIFY(demo.isValid());
    int gearChecked = 0;
    for (const sim::SimGateway &gateway : demo.gateways()) {
        const QByteArray m = "M" + QByteArray::number(gateway.address());
        QCOMPARE(stored(m.constData(), "STATUS"), QStringLiteral("0"));
        for (int a = 0; a < 64; ++a) {
            const sim::SimGear *gear = gateway.gear(a);
            if (!gear)
                continue;
            const QByteArray section = m + "A" + QByteArray::number(a);
            // IEC 62386-102 status bits 0 and 1: control gear failure, lamp failure.
            const QString status = (gear->status() & 0x03) ? QStringLiteral("2") : QStringLiteral("0");
            QCOMPARE(stored(section.constData(), "STATUS"), status);
            QCOMPARE(stored(section.constData(), "VOLUE"), QString::number(gear->actualLevel()));
            ++gearChecked;
        }
    }
    QVERIFY(gearChecked > 0);
    QCOMPARE(stored("M2A7", "STATUS"), QStringLiteral("1"));
    QCOMPARE(stored("M2A7", "VOLUE"), QStringLiteral("0"));

    // The log, in the daily file of the day it was written.
    const QString fileName = startDay.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-log.txt");
    const QString fileNameNextDay = startDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-log.txt");
    QVERIFY2(dir.exists(fileName) || dir.exists(fileNameNextDay), qPrintable(dir.entryList().join(u' ')));
    const QStringList lines = logLines(dir);
    QVERIFY(lines.size() > 80);
    for (const QString &line : lines)
        QVERIFY2(kLinePrefix.match(line).hasMatch(), qPrintable(line));

    QString opened = QStringLiteral("Lumaro software open success.\r\n");
    if (chinese) {
        opened = chineseTranslation(opened);
        QVERIFY2(!opened.isEmpty(), "i18n/lumaro_zh_CN.ts has no translation of \"Lumaro software open success.\\r\\n\" yet");
    }
    QCOMPARE(lines.first().mid(kLinePrefixLength), opened.chopped(2));
    if (!chinese) {
        auto has = [&lines](const QString &text) {
            return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.mid(kLinePrefixLength) == text; });
        };
        // A loaded machine may take the load into the next second: the text counts, not the time.
        QVERIFY(has(QStringLiteral("Loading data,Please wait ... Finish.")));
        QVERIFY(has(QStringLiteral("Read M1 gatewayunit data ...  Success.")));
        QVERIFY(has(QStringLiteral("M2A7 Failure.")));
        QVERIFY(has(QStringLiteral("M1A0 Query volue and status...  success. Volue=254, Status=OK. ")));
        // The signal may come while the sentinel's presence check is in flight; that line then
        // takes the first shutdown text.
        QVERIFY2(lines.at(lines.size() - 2).endsWith(QLatin1String("Saving project data , please wait...finish.")),
                 qPrintable(lines.at(lines.size() - 2)));
        QCOMPARE(lines.last().mid(kLinePrefixLength), QStringLiteral("Lumaro software close success."));
    }
}

void TestLumaro::terminateDuringStartUp_data()
{
    QTest::addColumn<QByteArray>("moment");  // the phase the signal waits for; none: at once
    QTest::addColumn<int>("gateways");
    QTest::addColumn<int>("padding");
    QTest::newRow("right after start") << QByteArray() << 1 << 0;
    // About 16 MB, which takes the loader seconds in the sanitizer build.
    QTest::newRow("while a large project loads") << phase("loading the project") << 16 << 40000;
    QTest::newRow("while the port dialog counts down") << phase("port setting dialog open") << 1 << 0;
}

void TestLumaro::terminateDuringStartUp()
{
    QFETCH(QByteArray, moment);
    QFETCH(int, gateways);
    QFETCH(int, padding);
    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QDir dir(project.path());
    const QByteArray db = generatedProject(gateways, padding);
    makeProject(dir, db);

    startLumaro({dir.path()});
    if (!moment.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(m_lumaroErr.contains(moment), kEventMs);
    m_lumaro.terminate();
    QVERIFY(m_lumaro.waitForFinished(kEventMs));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("db.ctt"))), db);
    // Before its handlers are in place (while the loader maps the program) the signal's default
    // action ends it; from then on it ends as after a confirmed exit.
    if (moment.isEmpty() && m_lumaro.exitStatus() == QProcess::CrashExit)
        return;
    QCOMPARE(m_lumaro.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_lumaro.exitCode(), 0);
    QVERIFY(!dir.exists(QStringLiteral("lumaro.lock")));
    if (moment.isEmpty())
        return;
    const QStringList lines = logLines(dir);
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.last().mid(kLinePrefixLength), QStringLiteral("Lumaro software close success."));
    if (moment == phase("loading the project")) {
        // The load ended without the rest of the start-up.
        QCOMPARE(lines.at(1).mid(kLinePrefixLength), QStringLiteral("Loading data,Please wait ... "));
        QVERIFY(!m_lumaroErr.contains(phase("port setting dialog open")));
    }
}

void TestLumaro::secondProgramOnTheProject()
{
    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QDir dir(project.path());
    makeProject(dir, generatedProject(1, 0));
    startLumaro({dir.path()});
    QTRY_VERIFY_WITH_TIMEOUT(m_lumaroErr.contains(phase("port setting dialog open")), kEventMs);

    // Refused: on standard error, and in a message box that waits for the user (here a signal).
    start(m_second, {dir.path()});
    const QByteArray refusal = "This project is already open in another Lumaro (process "
                               + QByteArray::number(m_lumaro.processId()) + " on ";
    QTRY_VERIFY_WITH_TIMEOUT(m_secondErr.contains(refusal), kEventMs);
    m_second.terminate();
    QVERIFY(m_second.waitForFinished(kEventMs));
    QCOMPARE(m_second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_second.exitCode(), 3);
    QVERIFY(!m_secondErr.contains(phase("loading the project")));

    // With --wait-lock it opens the project once the first program has ended.
    m_secondErr.clear();
    start(m_second, {QStringLiteral("--wait-lock"), QStringLiteral("600"), dir.path()});
    QTRY_VERIFY_WITH_TIMEOUT(m_secondErr.contains(phase("waiting for the project lock")), kEventMs);
    terminateLumaro();
    QTRY_VERIFY_WITH_TIMEOUT(m_secondErr.contains(phase("port setting dialog open")), kEventMs);
    m_second.terminate();
    QVERIFY(m_second.waitForFinished(kEventMs));
    QCOMPARE(m_second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_second.exitCode(), 0);
    const QStringList lines = logLines(dir);
    QCOMPARE(lines.filter(QStringLiteral(">Lumaro software open success.")).size(), 2);
    QCOMPARE(lines.filter(QStringLiteral(">Lumaro software close success.")).size(), 2);
}

void TestLumaro::exitSaveWithoutRoom()
{
    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QDir dir(project.path());
    const QByteArray db = generatedProject(1, 0);
    makeProject(dir, db);
    // No file of the program may grow past 100 bytes: a disk that is full.
    m_lumaro.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    startLumaro({dir.path()});
    QTRY_VERIFY_WITH_TIMEOUT(m_lumaroErr.contains(phase("port setting dialog open")), kEventMs);
    m_lumaro.terminate();
    QVERIFY(m_lumaro.waitForFinished(kEventMs));

    // Told on standard error with a failing exit status; the project as it was.
    QCOMPARE(m_lumaro.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_lumaro.exitCode(), 1);
    QVERIFY(m_lumaroErr.contains("Failure,The project data could not be saved to "));
    QVERIFY(m_lumaroErr.contains("Failure,Cannot write the log file "));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("db.ctt"))), db);
    // The log keeps whole lines only; the lines that found no room went to standard error.
    const QStringList files = dir.entryList({QStringLiteral("*-log.txt")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QByteArray log = readAll(dir.filePath(files.first()));
    QVERIFY(log.endsWith("\r\n"));
    for (const QString &line : logLines(dir))
        QVERIFY2(kLinePrefix.match(line).hasMatch(), qPrintable(line));
    QVERIFY(m_lumaroErr.contains(">Lumaro software close success."));
}

QTEST_GUILESS_MAIN(TestLumaro)
#include "tst_lumaro.moc"
