/*
 * Runs one project import or export, chosen by the mode given at construction, and supplies the
 * texts that depend on the mode. run trims and checks the folder, then hands it to runImport or
 * runExport. Both walk the files of TravelFile::all through the TransferFileSystem and report
 * through the prompter and the log. An import takes the steps begin, copy into staging, commit,
 * the before-replace hook, then apply. A failure before apply discards the staging and leaves the
 * working files untouched.
 */
#include "projecttransfer.h"

#include "importstaging.h"
#include "logsink.h"
#include "prompter.h"
#include "transferfilesystem.h"
#include "travelfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace lumaro {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("CImport", source);
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

ProjectTransfer::ProjectTransfer(Mode mode, QString workingFolder, Prompter &prompter, LogSink &log,
                                 TransferFileSystem *files)
    : m_mode(mode),
      m_working(std::move(workingFolder)),
      m_prompter(prompter),
      m_log(log),
      m_ownFiles(files ? std::unique_ptr<TransferFileSystem>() : std::make_unique<TransferFileSystem>()),
      m_files(files ? *files : *m_ownFiles)
{
}

ProjectTransfer::~ProjectTransfer() = default;

QString ProjectTransfer::title() const
{
    return m_mode == Mode::Import ? text("Import project data") : text("Export project data");
}

QString ProjectTransfer::prompt() const
{
    return m_mode == Mode::Import ? text("Import the project data folder") : text("Export the project data folder");
}

QString ProjectTransfer::pickerTitle() const
{
    return m_mode == Mode::Import ? text("Choose the import data folder") : text("Choose the export data folder");
}

QString ProjectTransfer::actionText() const
{
    return m_mode == Mode::Import ? text("Import") : text("Export");
}

void ProjectTransfer::tellNoFolderPath()
{
    m_prompter.ask(Prompter::Icon::Critical, Prompter::Buttons::Ok, text("Can't get the selected folder!"));
}

ProjectTransfer::Result ProjectTransfer::run(const QString &folder)
{
    const QString trimmed = folder.trimmed();
    // Exchanging with the working folder itself would copy every file onto itself, and an
    // import would then remove the timing and group files it does not find beside db.ctt.
    const bool working = !trimmed.isEmpty() && QFileInfo(trimmed).exists()
                         && QFileInfo(trimmed).canonicalFilePath() == QFileInfo(m_working).canonicalFilePath();
    // An empty or whitespace-only path is refused before any file is touched.
    if (trimmed.isEmpty() || working) {
        m_prompter.warn(text("Please select a valid folder!"));
        return Result::Refused;
    }
    return m_mode == Mode::Import ? runImport(trimmed) : runExport(trimmed);
}

ProjectTransfer::Result ProjectTransfer::fail(const QString &message)
{
    m_prompter.ask(Prompter::Icon::Warning, Prompter::Buttons::Ok, message);
    return Result::Failed;
}

ProjectTransfer::Result ProjectTransfer::runImport(const QString &folder)
{
    const QDir from(folder);
    // A folder without db.ctt is not an exchange folder, so nothing is staged at all.
    if (!QFileInfo::exists(from.filePath(QStringLiteral("db.ctt"))))
        return fail(text("Import file failure !"));

    ImportStaging staging(m_working, m_files);
    QString error;
    // Every failure path calls discard before returning, so no half-filled staging folder is left
    // for a later start to pick up.
    if (!staging.begin(&error)) {
        staging.discard();
        return fail(text("Import file %1 failure !").arg(native(staging.folder())));
    }
    QStringList staged;
    for (const TravelFile &file : TravelFile::all()) {
        const QString source = from.filePath(file.exchangeName);
        // Only db.ctt must be there; the timing and group files are taken when they are.
        const bool required = file.workingPath == QLatin1String("db.ctt");
        if (!required && !QFileInfo::exists(source))
            continue;
        // Each file is copied into staging under its working path, so a failure here still leaves
        // the working folder as it was. `staged` lists only the files actually copied, and commit
        // receives that list.
        if (!m_files.copy(source, staging.stagedPath(file.workingPath), &error)) {
            staging.discard();
            return fail(text("Import file %1 failure !").arg(native(source)));
        }
        staged.append(file.workingPath);
    }
    // A failed commit is reported against the exchange folder's db.ctt, the one file every import
    // must hold.
    if (!staging.commit(staged, &error)) {
        staging.discard();
        return fail(text("Import file %1 failure !").arg(native(from.filePath(QStringLiteral("db.ctt")))));
    }

    // The hook runs only after a successful commit and before apply, never for an import that
    // failed earlier.
    if (m_beforeReplace)
        m_beforeReplace();
    QString failedPath;
    if (!staging.apply(&failedPath, &error)) {
        // The import is committed: the next start finishes it before the project is read.
        m_log.log(text("The imported project could not yet replace %1 (%2); it takes effect at the next start.\r\n")
                      .arg(native(failedPath), error));
        m_prompter.warn(text("The imported project could not yet replace %1 (%2); it takes effect at the next start.")
                            .arg(native(failedPath), error));
        // The result is Imported even here, so the caller still restarts the program.
        return Result::Imported;
    }
    m_log.log(text("Import project data OK,after reboot software take effect.\r\n"));
    m_prompter.inform(text("Import project data OK,after reboot software take effect."));
    return Result::Imported;
}

ProjectTransfer::Result ProjectTransfer::runExport(const QString &folder)
{
    const QDir working(m_working);
    const QDir to(folder);
    // An export needs the working db.ctt; without it nothing is written to the target folder.
    if (!QFileInfo::exists(working.filePath(QStringLiteral("db.ctt"))))
        return fail(text("Export file failure !"));
    QString error;
    // Files go out in TravelFile order, so a failure midway leaves the earlier files written and
    // the later ones unchanged, and the export stops at that file.
    for (const TravelFile &file : TravelFile::all()) {
        const QString source = working.filePath(file.workingPath);
        const QString target = to.filePath(file.exchangeName);
        // What an earlier export left there must not pass for part of this project.
        if (!QFileInfo::exists(source)) {
            if (!m_files.remove(target, &error))
                return fail(text("Export file %1 failure !").arg(native(source)));
            continue;
        }
        // The copy replaces a target from an earlier export, and it replaces that target only once
        // the new file is complete.
        if (!m_files.copy(source, target, &error))
            return fail(text("Export file %1 failure !").arg(native(source)));
    }
    m_log.log(text("Export project data OK!\r\n"));
    m_prompter.inform(text("Export project data OK!"));
    return Result::Exported;
}

}  // namespace lumaro
