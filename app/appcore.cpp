/*
 * Carries out the program's start-up and shutdown steps that need no widgets. The constructor
 * wires the log book, store, link, port list and serial line together from the working folder.
 * prepareProject first recovers an interrupted import, then checks the project files. readSettings
 * builds the status poll, and startLoading fills the project on a worker thread and reports back
 * on this object's thread. At exit, saveLiveState and finishShutdown record whether the save or
 * the log write failed; exitCode and restartRequested report those results, and messages go to the
 * prompter, or to standard error when a signal ends the program.
 */
#include "appcore.h"

#include "importstaging.h"
#include "prompter.h"
#include "transferfilesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QtDebug>
#include <cstdio>

namespace lumaro {

// Members are built in their declaration order, which this list follows. The log book exists
// before the store that gets its address, and the link, store, data and port list exist before the
// serial line that takes them. Reordering the members in the class would hand the serial line
// objects not yet built.
AppCore::AppCore(QString workingFolder, Prompter &prompter, const Clock &clock,
                 SerialLine::TransportFactory transports, QObject *parent)
    : QObject(parent),
      m_prompter(prompter),
      m_clock(clock),
      m_log(workingFolder, clock),
      m_store(workingFolder, &m_log),
      m_link(m_log, prompter),
      m_ports(PortList::fromSystem()),
      m_line(m_link, m_store, m_data, m_log, prompter, m_ports, std::move(transports))
{
}

void AppCore::setExtraPorts(const QStringList &devices)
{
    m_extraPorts = devices;
    // The list is rebuilt at once, so ports() shows the new devices without waiting for the next
    // refresh.
    refreshPorts();
}

void AppCore::refreshPorts()
{
    // The extra devices are kept in m_extraPorts so that every rebuild, including the one before
    // the port setting dialog opens, appends them after the system's ports again.
    m_ports = PortList::fromSystem(m_extraPorts);
}

PortSetting::Context AppCore::portSettingContext()
{
    // Built afresh on each call, so the COM timeout is the one in the settings at that moment,
    // including one changed through applySettings.
    return {m_line, m_link, m_store, m_log, m_prompter, m_portSession, m_settings.comTimeout};
}

AppCore::~AppCore()
{
    // The poll was built on the link, data and log, so it is ended first while they still exist.
    m_poll.reset();
    if (m_line.isConnected())
        m_line.closeLine();
    if (m_loader) {
        // The loader's lambda uses m_store and this object, so the destructor waits for it to
        // return before anything is freed. Because the queued call it posted uses this object as
        // its context, that call is dropped once the object is gone.
        m_loader->wait();
        delete m_loader;
    }
}

bool AppCore::prepareProject()
{
    TransferFileSystem files;
    ImportStaging staging(m_store.workingFolder(), files);
    QString failedPath, error;
    switch (staging.recover(&failedPath, &error)) {
    case ImportStaging::Recovery::Nothing:
        break;
    case ImportStaging::Recovery::Finished:
        m_log.log(QCoreApplication::translate("CMainFrame", "The project import that was interrupted has been finished.\r\n"));
        break;
    case ImportStaging::Recovery::Discarded:
        m_log.log(QCoreApplication::translate("CMainFrame", "An unfinished project import was discarded; the project is unchanged.\r\n"));
        break;
    case ImportStaging::Recovery::Failed:
        m_prompter.warn(QCoreApplication::translate("CMainFrame", "The interrupted project import cannot be finished: %1 (%2).")
                            .arg(QDir::toNativeSeparators(failedPath), error));
        // A half-replaced project must not be read and saved over; the next start tries again.
        return false;
    }
    // This runs only after recovery finished or found nothing, so the files checked are a whole
    // project rather than a half-replaced one.
    const ProjectStore::StartupCheck check = m_store.prepareFiles();
    if (check.result == ProjectStore::StartupResult::Ready)
        return true;
    m_prompter.ask(Prompter::Icon::Critical, Prompter::Buttons::Ok, check.message);
    return false;
}

void AppCore::readSettings()
{
    m_settings = SoftwareSettings::read(m_store);
    m_log.setKeepDays(m_settings.logDayClear);
    // The old poll is destroyed before the new one is built, so two polls never work over the same
    // link at once. Call this before anything takes poll(); a later call replaces the object it
    // returns.
    m_poll.reset();
    m_poll = std::make_unique<StatusPoll>(m_link, m_data, m_log, m_settings);
}

void AppCore::startLoading()
{
    // A second call does nothing, because m_loader stays set until the destructor runs.
    if (m_loader)
        return;
    // The store makes every call wait while it loads, so the window stays responsive and nothing
    // written meanwhile is lost.
    m_loader = QThread::create([this] {
        QStringList failures;
        m_store.load(&failures);
        // The failures are copied into the queued call so they are logged on this object's thread.
        // m_loaded is set only after that logging, so isLoaded() and saveLiveState see a finished
        // load whose problems are already in the log.
        QMetaObject::invokeMethod(this, [this, failures] {
            for (const QString &f : failures)
                m_log.log(f);
            m_loaded = true;
            emit loaded();
        }, Qt::QueuedConnection);
    });
    m_loader->start(QThread::HighestPriority);
}

void AppCore::applySettings(const SoftwareSettings &settings)
{
    m_settings = settings;
    m_log.setKeepDays(m_settings.logDayClear);
    // Before readSettings there is no poll yet, and only the log keep-days and the stored settings
    // change.
    if (m_poll)
        m_poll->applySettings(m_settings);
}

void AppCore::applyPollSetting()
{
    m_data.bus.statusPollPaused = m_settings.statusPollPaused();
}

bool AppCore::saveLiveState(Ending ending)
{
    if (!m_loaded)
        return true;
    // A non-empty backupPath means the file on disk differed from what was read and was copied
    // aside before being overwritten.
    const ProjectStore::KeptVersion kept = m_store.keepChangedVersion(ProjectFile::Db);
    if (!kept.backupPath.isEmpty())
        tell(ending, QCoreApplication::translate("CMainFrame",
                                                 "db.ctt was changed by another program since Lumaro read it. "
                                                 "That version is kept as %1; db.ctt now holds this program's project.")
                         .arg(QDir::toNativeSeparators(kept.backupPath)));
    // If keeping the changed version failed, the data save is skipped by the short-circuit and
    // counts as failed. The flag is overwritten on every call, so only the last attempt reaches
    // exitCode and finishShutdown's log text.
    m_saveFailed = kept.failed || !m_data.saveLiveState(m_store);
    if (m_saveFailed)
        tell(ending, QCoreApplication::translate("CMainFrame", "Failure,The project data could not be saved to %1: %2.")
                         .arg(QDir::toNativeSeparators(m_store.filePath(ProjectFile::Db)), m_store.lastError()));
    return !m_saveFailed;
}

void AppCore::finishShutdown(Ending ending)
{
    // A request still in flight gets no result any more; the shutdown starts a line of its own.
    m_log.endOpenLine();
    // An import ending skips the save messages, since saveLiveState was not run for it and the
    // imported project on disk stays as it is.
    m_restart = ending == Ending::Import;
    if (!m_restart) {
        m_log.log(QCoreApplication::translate("CMainFrame", "Saving project data , please wait..."));
        m_log.log(m_saveFailed ? QCoreApplication::translate("CMainFrame", "Failure.\r\n")
                               : QCoreApplication::translate("CMainFrame", "finish.\r\n"));
    }
    m_log.log(QCoreApplication::translate("CMainFrame", "Lumaro software close success.\r\n"));
    // m_logFailed feeds exitCode: a failed write gives 1 even when the save succeeded.
    m_logFailed = !m_log.clear();
    if (!m_logFailed)
        return;
    tell(ending, QCoreApplication::translate("CMainFrame", "Failure,Cannot write the log file %1: %2.")
                     .arg(QDir::toNativeSeparators(m_log.dailyFilePath()), m_log.fileError()));
    // The program ends now: what did not reach the file is shown where it still can be read.
    for (const QString &line : m_log.entries())
        std::fputs(qPrintable(line.trimmed() + QLatin1Char('\n')), stderr);
}

void AppCore::tell(Ending ending, const QString &text)
{
    // A signal ending prints one trimmed line without carriage returns to standard error instead
    // of opening a box nobody may answer.
    if (ending == Ending::Signal)
        qCritical().noquote() << QString(text).remove(QLatin1Char('\r')).trimmed();
    else
        m_prompter.ask(Prompter::Icon::Warning, Prompter::Buttons::Ok, text);
}

}  // namespace lumaro
