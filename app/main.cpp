#include "appcore.h"
#include "chinesetexts.h"
#include "cmainframe.h"
#include "messageboxprompter.h"
#include "projectfolder.h"
#include "terminationsignals.h"
#include "untranslatedtexts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

using namespace lumaro;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumaro"));
    QApplication::setApplicationVersion(QStringLiteral(LUMARO_VERSION));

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
    parser.addOption(portOption);
    parser.addOption(newOption);
    parser.process(app);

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

    if (!core.prepareProject())
        return 1;
    core.startLoading();

    CMainFrame window(core);
    prompter.setParent(&window);

    TerminationSignals termination;
    if (termination.install())
        QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, &CMainFrame::terminate);

    window.showMaximized();
    window.startUp();
    const int status = app.exec();
    if (!untranslatedReport.isEmpty() && !untranslated.writeTo(untranslatedReport))
        qWarning("Cannot write %s", qPrintable(untranslatedReport));
    return status;
}
