/*
 * Stages a project import in a subfolder and applies it through a marker file. begin() clears and
 * recreates the staging folders, the caller copies files in, and commit() writes the marker: a
 * fixed header line, then one working path per line. apply() reads the marker back and replaces or
 * removes every travelling file. recover() decides from the folder and the marker alone whether to
 * discard or to finish, so apply() must cope with a run that was partly done.
 */
#include "importstaging.h"

#include "transferfilesystem.h"
#include "travelfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace lumaro {

namespace {

constexpr const char *kMarkerHeader = "lumaro import";

}  // namespace

ImportStaging::ImportStaging(QString workingFolder, TransferFileSystem &files)
    : m_working(std::move(workingFolder)), m_files(files)
{
}

QString ImportStaging::folder() const
{
    return QDir(m_working).filePath(QLatin1String(kFolderName));
}

QString ImportStaging::stagedPath(const QString &workingPath) const
{
    return QDir(folder()).filePath(workingPath);
}

QString ImportStaging::markerPath() const
{
    return QDir(folder()).filePath(QLatin1String(kMarkerName));
}

bool ImportStaging::begin(QString *error)
{
    // Discarding first keeps leftovers of an aborted import from mixing with the newly staged
    // files.
    discard();
    // Stops at the first folder that cannot be made; whatever was made is removed by the next
    // discard().
    for (const char *sub : {"Sequence", "Expand"})
        if (!m_files.makeFolder(QDir(folder()).filePath(QLatin1String(sub)), error))
            return false;
    return true;
}

bool ImportStaging::commit(const QStringList &stagedPaths, QString *error)
{
    QByteArray text = QByteArray(kMarkerHeader) + '\n';
    for (const QString &path : stagedPaths)
        text += path.toUtf8() + '\n';
    // QSaveFile writes to a temporary file and renames it on commit(), so the marker appears
    // either whole or not at all.
    QSaveFile marker(markerPath());
    // A short write also fails. `error` is written without a check, so it must not be null.
    if (!marker.open(QIODevice::WriteOnly) || marker.write(text) != text.size() || !marker.commit()) {
        *error = marker.errorString();
        return false;
    }
    return true;
}

bool ImportStaging::apply(QString *failedPath, QString *error)
{
    QFile marker(markerPath());
    if (!marker.open(QIODevice::ReadOnly)) {
        *failedPath = markerPath();
        *error = marker.errorString();
        return false;
    }
    QList<QByteArray> lines = marker.readAll().split('\n');
    marker.close();
    // An empty file still splits into one empty element, and the header check rejects it.
    if (lines.isEmpty() || lines.takeFirst() != kMarkerHeader) {
        *failedPath = markerPath();
        *error = QStringLiteral("not an import marker");
        return false;
    }
    QSet<QString> imported;
    // Empty lines, including the one after the final newline, are skipped.
    for (const QByteArray &line : lines)
        if (!line.isEmpty())
            imported.insert(QString::fromUtf8(line));

    // The marker decides every travelling file: listed ones are moved in and all others are
    // removed, so the result does not depend on what the working folder held before.
    for (const TravelFile &file : TravelFile::all()) {
        const QString target = QDir(m_working).filePath(file.workingPath);
        bool ok = true;
        if (imported.contains(file.workingPath)) {
            // A staged file that is gone was moved in by an earlier, interrupted run.
            const QString staged = stagedPath(file.workingPath);
            if (QFileInfo::exists(staged))
                ok = m_files.makeFolder(QFileInfo(target).absolutePath(), error) && m_files.replace(staged, target, error);
        } else {
            ok = m_files.remove(target, error);
        }
        if (!ok) {
            *failedPath = target;
            return false;
        }
    }
    // The marker goes first: a staging folder without it is only thrown away.
    if (!QFile::remove(markerPath())) {
        *failedPath = markerPath();
        *error = QStringLiteral("cannot remove the marker");
        return false;
    }
    discard();
    return true;
}

void ImportStaging::discard()
{
    QDir(folder()).removeRecursively();
}

ImportStaging::Recovery ImportStaging::recover(QString *failedPath, QString *error)
{
    if (!QFileInfo(folder()).isDir())
        return Recovery::Nothing;
    if (!QFileInfo::exists(markerPath())) {
        discard();
        return Recovery::Discarded;
    }
    // These are local strings because this method's out-parameters may be null, while apply()
    // writes through its own unconditionally.
    QString path, why;
    if (apply(&path, &why))
        return Recovery::Finished;
    if (failedPath)
        *failedPath = path;
    if (error)
        *error = why;
    return Recovery::Failed;
}

}  // namespace lumaro
