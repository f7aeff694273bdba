#include "appcore.h"
#include "chinesetexts.h"
#include "cmainframe.h"
#include "messageboxprompter.h"
#include "projectfolder.h"
#include "projectlock.h"
#include "restartcommand.h"
#include "startuplog.h"
#include "terminationsignals.h"
#include "untranslatedtexts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QtDebug>
#include <utility>

using namespace lumaro;

namespace {

// The lock of a project folder is waited for at most a day.
constexpr int kMaxLockWaitSeconds = 86400;

// Before the main window exists, a termination request only has to end the start: a message box
// that is open gives way, and main() returns at its next step.
void rejectDialogs()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->reject();
}

}  // namespace

int main(int argc, char *argv[])
{
    // From here on SIGTERM and SIGINT wait in a pipe for the event loop instead of killing the
    // program half-way through its start.
    TerminationSignals::catchSignals();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumaro"));
    QApplication::setApplicationVersion(QStringLiteral(LUMARO_VERSION));

    TerminationSignals termination;
    bool endRequested = false;
    QMetaObject::Connection earlyEnd;
    if (termination.install()) {
        earlyEnd = QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [&endRequested] {
            endRequested = true;
            rejectDialogs();
        });
    } else {
        qWarning().noquote() << termination.errorString();
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("DALI commissioning and control over an RS485 gateway line."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PROJECT_FOLDER"),
                                 QStringLiteral("The project's working folder (default: the current directory)."));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Adds a serial device that the system's port list does not show (repeatable)."),
                                        QStringLiteral("DEVICE"));
    const QCommandLineOption newOption(QStringLiteral("new"),
                                       QStringLiteral("Creates a project folder with an empty db.ctt and the shipped DeviceType.ini, and opens it."),
                                       QStringLiteral("FOLDER"));
    const QCommandLineOption waitLockOption(QStringLiteral("wait-lock"),
                                            QStringLiteral("Waits up to SECONDS for another Lumaro to close the project (default 0: refuse at once)."),
                                            QStringLiteral("SECONDS"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.addOption(newOption);
    parser.addOption(waitLockOption);
    parser.process(app);

    bool waitValid = false;
    const int waitSeconds = parser.value(waitLockOption).toInt(&waitValid);
    if (!waitValid || waitSeconds < 0 || waitSeconds > kMaxLockWaitSeconds) {
        qCritical().noquote() << QCoreApplication::translate("main", "--wait-lock takes a number of seconds from 0 to %1.")
                                     .arg(kMaxLockWaitSeconds);
        return 2;
    }

    // A restart after an import runs from here again, so that a relative folder means the same.
    const QString startDirectory = QDir::currentPath();
    QString folder = parser.positionalArguments().value(0, QDir::currentPath());
    if (parser.isSet(newOption)) {
        folder = parser.value(newOption);
        QString error;
        if (!createProjectFolder(folder, &error)) {
            qCritical("%s", qPrintable(error));
            return 2;
        }
    }
    if (!QDir::setCurrent(folder)) {
        qCritical("Cannot open the project folder %s", qPrintable(folder));
        return 2;
    }

    MessageBoxPrompter prompter;
    SystemClock clock;
    AppCore core(ProjectStore::currentWorkingFolder(), prompter, clock);
    core.readSettings();
    core.setExtraPorts(parser.values(portOption));

    // The language is chosen once, before the first text.
    ChineseTexts chinese;
    // LUMARO_UNTRANSLATED_REPORT names a file that gets, at the end of the run, every text that
    // has no Chinese translation although it was passed to the translator: the check of a whole
    // program run that lupdate cannot make. In an English run the texts are checked against the
    // Chinese ones without showing them.
    const QString untranslatedReport = qEnvironmentVariable("LUMARO_UNTRANSLATED_REPORT");
    UntranslatedTexts untranslated(core.chinese() ? QList<const QTranslator *>() : chinese.translators());
    if (!untranslatedReport.isEmpty())
        QApplication::installTranslator(&untranslated);
    if (core.chinese()) {
        chinese.install();
        untranslated.clear();
    }

    // One program per project: a second one would overwrite the first one's changes at its exit.
    // Held until main() returns, after every save of the project.
    ProjectLock lock(core.workingFolder());
    bool toldWaiting = false;
    const ProjectLock::Result locked = lock.acquire(waitSeconds * 1000, [&endRequested, &toldWaiting] {
        if (!std::exchange(toldWaiting, true))
            qCInfo(lcStartUp, "waiting for the project lock");
        QCoreApplication::processEvents();
        return !endRequested;
    });
    if (locked == ProjectLock::Result::HeldByOther) {
        qCritical().noquote() << lock.explanation();
        if (!endRequested)
            prompter.ask(Prompter::Icon::Critical, Prompter::Buttons::Ok, lock.explanation());
        return 3;
    }
    if (endRequested)
        return 0;
    if (locked == ProjectLock::Result::NotLockable)
        core.log().log(lock.explanation() + QStringLiteral("\r\n"));

    if (!core.prepareProject())
        return 1;
    if (endRequested)
        return 0;
    core.startLoading();

    CMainFrame window(core);
    prompter.setParent(&window);

    // The window ends the program itself, once its exit is done, with the status it reports.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &CMainFrame::ended, &app, [](int exitCode) { QCoreApplication::exit(exitCode); });
    QObject::disconnect(earlyEnd);
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, &CMainFrame::terminate);

    window.showMaximized();
    // The start-up runs inside the event loop, where a termination request reaches every phase.
    QTimer::singleShot(0, &window, &CMainFrame::startUp);
    const int status = app.exec();
    if (!untranslatedReport.isEmpty() && !untranslated.writeTo(untranslatedReport))
        qWarning("Cannot write %s", qPrintable(untranslatedReport));
    if (core.restartRequested()) {
        // The new program must find the project free.
        lock.release();
        const RestartCommand restart = RestartCommand::forThisRun(startDirectory);
        qCInfo(lcStartUp, "restarting: %s %s", qPrintable(restart.program), qPrintable(restart.arguments.join(u' ')));
        if (!restart.start())
            qCritical().noquote() << QCoreApplication::translate("main", "Lumaro cannot start again; start it by hand to load the imported project.");
    }
    return status;
}
