// A project import killed with SIGKILL at random moments: after start-up's recovery the working
// folder holds either the old or the new project, every file of it and nothing else. The helper
// runs only the import; its run time without a kill sets the range of the delays. Then the
// program itself, started on a folder whose import was cut short after its commit: it finishes
// the import before it reads the project and comes up with the port setting dialog as at every
// start.
#include "importstaging.h"
#include "transferfilesystem.h"
#include "travelfile.h"
#include "testfiles.h"
#include "translationcheck.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace lumaro;

namespace {

using Tree = QMap<QString, QByteArray>;

// Every file under `folder`, by its path relative to it.
Tree snapshot(const QString &folder)
{
    Tree tree;
    const QDir root(folder);
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        tree.insert(root.relativeFilePath(path), readAll(path));
    }
    return tree;
}

void write(const QString &folder, const Tree &tree)
{
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(writeAll(path, it.value()));
    }
}

QByteArray content(const QString &name, const char *generation, int size)
{
    QByteArray line = QByteArray("; ") + name.toUtf8() + ' ' + generation + "\r\n";
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += line;
    return bytes;
}

QProcessEnvironment headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumaro.startup.info=true"));
    return env;
}

}  // namespace

class TestImportKill : public QObject
{
    Q_OBJECT
private slots:
    void killedImportLeavesOldOrNew();
    void restartFinishesTheImportAndShowsThePortDialog();
};

void TestImportKill::killedImportLeavesOldOrNew()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exchange = QDir(dir.path()).filePath(QStringLiteral("exchange"));

    // The old project: a timing table, half the sequences, a hundred groups. The new one: no
    // timing table, other sequences, all 256 groups, a larger db.ctt.
    Tree old{{QStringLiteral("db.ctt"), content(QStringLiteral("db.ctt"), "old", 40000)},
             {QStringLiteral("DeviceType.ini"), "[DEV-00]\r\nMODEL=Fluorescent\r\n"},
             {QStringLiteral("softset.ini"), "[SOFTWARE]\r\nLANGUAGE=0\r\n"}};
    Tree exchanged{{QStringLiteral("db.ctt"), content(QStringLiteral("db.ctt"), "new", 200000)}};
    for (const TravelFile &f : TravelFile::all()) {
        const bool sequence = f.exchangeName.startsWith(u'S');
        const int index = f.exchangeName.mid(1).section(u'.', 0, 0).toInt();
        if (f.exchangeName == QLatin1String("T0.tct") || (sequence && index < 34) || (f.exchangeName.startsWith(u'E') && index < 100))
            old.insert(f.workingPath, content(f.workingPath, "old", 6000));
        if ((sequence && index % 2 == 1) || f.exchangeName.startsWith(u'E'))
            exchanged.insert(f.exchangeName, content(f.workingPath, "new", 6000));
    }
    Tree imported = old;
    for (const TravelFile &f : TravelFile::all()) {
        imported.remove(f.workingPath);
        if (exchanged.contains(f.exchangeName))
            imported.insert(f.workingPath, exchanged.value(f.exchangeName));
    }
    write(exchange, exchanged);

    auto freshProject = [&dir, &old](int run) {
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("run%1").arg(run));
        write(folder, old);
        return folder;
    };
    auto startHelper = [&exchange](QProcess &helper, const QString &folder) {
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(IMPORT_HELPER_PATH), {folder, exchange});
        return helper.waitForStarted(30000);
    };

    // An import run to its end takes the range of the delays.
    QElapsedTimer clock;
    const QString whole = freshProject(0);
    QProcess helper;
    clock.start();
    QVERIFY(startHelper(helper, whole));
    QVERIFY(helper.waitForFinished(120000));
    const qint64 wholeMs = clock.elapsed();
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(snapshot(whole), imported);

    const int runs = qEnvironmentVariableIntValue("LUMARO_IMPORT_KILL_RUNS") > 0
                         ? qEnvironmentVariableIntValue("LUMARO_IMPORT_KILL_RUNS") : 100;
    QRandomGenerator random(20240517);
    int killed = 0, oldProject = 0, newProject = 0, finishedAtStart = 0, discardedAtStart = 0;
    for (int run = 1; run <= runs; ++run) {
        const QString folder = freshProject(run);
        QProcess victim;
        QVERIFY(startHelper(victim, folder));
        // Every other kill aims at the end of the run, where the files are moved in.
        const int delayMs = run % 2 ? int(random.bounded(wholeMs * 12 / 10 + 1))
                                    : int(wholeMs * 7 / 10 + random.bounded(wholeMs * 4 / 10 + 1));
        if (!victim.waitForFinished(delayMs)) {
            ++killed;
            victim.kill();
            QVERIFY(victim.waitForFinished(30000));
        }

        TransferFileSystem files;
        switch (ImportStaging(folder, files).recover()) {
        case ImportStaging::Recovery::Finished: ++finishedAtStart; break;
        case ImportStaging::Recovery::Discarded: ++discardedAtStart; break;
        case ImportStaging::Recovery::Failed: QFAIL("the recovery failed"); break;
        case ImportStaging::Recovery::Nothing: break;
        }
        const Tree after = snapshot(folder);
        if (after == old)
            ++oldProject;
        else if (after == imported)
            ++newProject;
        else
            QFAIL(qPrintable(QStringLiteral("run %1 (killed after %2 ms) left a mixed project").arg(run).arg(delayMs)));
        QDir(folder).removeRecursively();
    }
    qInfo("%d runs of an import of %lld ms, %d of them killed: %d left the old project, %d the new one; start-up "
          "finished %d committed imports and discarded %d uncommitted ones",
          runs, wholeMs, killed, oldProject, newProject, finishedAtStart, discardedAtStart);
}

void TestImportKill::restartFinishesTheImportAndShowsThePortDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exchange = QDir(dir.path()).filePath(QStringLiteral("exchange"));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("project"));
    const QByteArray newDb = "[B0]\r\nCOM=0\r\n[M1]\r\nNAME=Imported\r\nMODEL=FF\r\n";
    write(project, {{QStringLiteral("db.ctt"), "[B0]\r\nCOM=0\r\n[M1]\r\nNAME=Old\r\n"},
                    {QStringLiteral("Sequence/T0.tct"), "old timing"}});
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("LUMARO_SOURCE_DIR")).filePath(QStringLiteral("data/DeviceType.ini")),
                        QDir(project).filePath(QStringLiteral("DeviceType.ini"))));
    write(exchange, {{QStringLiteral("db.ctt"), newDb}, {QStringLiteral("S5.tct"), "new sequence"}});

    // The import's state when the program ended before it had moved the files in.
    TransferFileSystem files;
    ImportStaging staging(project, files);
    QString error;
    QVERIFY(staging.begin(&error));
    QVERIFY(files.copy(QDir(exchange).filePath(QStringLiteral("db.ctt")), staging.stagedPath(QStringLiteral("db.ctt")), &error));
    QVERIFY(files.copy(QDir(exchange).filePath(QStringLiteral("S5.tct")), staging.stagedPath(QStringLiteral("Sequence/S5.tct")), &error));
    QVERIFY(staging.commit({QStringLiteral("db.ctt"), QStringLiteral("Sequence/S5.tct")}, &error));

    // As the restart starts it: the same arguments, from the folder the first run started in.
    QProcess lumaro;
    lumaro.setProcessEnvironment(headless());
    lumaro.setWorkingDirectory(dir.path());
    QByteArray trace;
    connect(&lumaro, &QProcess::readyReadStandardError, this, [&lumaro, &trace] { trace += lumaro.readAllStandardError(); });
    lumaro.start(QStringLiteral(LUMARO_PATH), {QStringLiteral("project")});
    QVERIFY2(lumaro.waitForStarted(30000), qPrintable(lumaro.errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(trace.contains("lumaro.startup: port setting dialog open"), trace.constData(), 60000);

    QCOMPARE(readAll(QDir(project).filePath(QStringLiteral("db.ctt"))), newDb);
    QCOMPARE(readAll(QDir(project).filePath(QStringLiteral("Sequence/S5.tct"))), QByteArray("new sequence"));
    QVERIFY(!QFile::exists(QDir(project).filePath(QStringLiteral("Sequence/T0.tct"))));
    QVERIFY(!QFileInfo::exists(staging.folder()));

    lumaro.terminate();
    QVERIFY(lumaro.waitForFinished(60000));
    QCOMPARE(lumaro.exitCode(), 0);
    const QString log = QString::fromUtf8(readAll(QDir(project).filePath(
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-log.txt"))));
    QVERIFY2(log.contains(QLatin1String("The project import that was interrupted has been finished.")), qPrintable(log));
}

LUMARO_TEST_GUILESS_MAIN(TestImportKill)
#include "tst_importkill.moc"
