#pragma once

#include <QString>
#include <QStringList>

namespace lumaro {

class TransferFileSystem;

// The all-or-nothing part of a project import. The imported files are first copied into the
// staging folder "import-staging" of the working folder; only when every one of them is there
// does a commit marker, written in one step, list them. From that moment the import counts as
// done: the staged files are moved over the working ones (each by a rename) and the travelling
// files the import does not bring are removed. An import interrupted before the marker leaves
// the old project untouched; one interrupted after it is finished by recover(), which start-up
// runs before the project is read. So a project folder holds either the old or the new project,
// whole.
class ImportStaging
{
public:
    static constexpr const char *kFolderName = "import-staging";
    static constexpr const char *kMarkerName = "COMMIT";

    ImportStaging(QString workingFolder, TransferFileSystem &files);

    QString folder() const;
    // Where a travelling file (its working path, "Sequence/T0.tct") is staged.
    QString stagedPath(const QString &workingPath) const;

    // Removes what an earlier import left and makes the empty staging folders.
    bool begin(QString *error);
    // Writes the marker listing the staged working paths: the point of no return.
    bool commit(const QStringList &stagedPaths, QString *error);
    // Moves the staged files in and removes the others, as the marker says, then removes the
    // staging folder. It may run again after an interruption and ends the same way. On a failure
    // `failedPath` names the working file that could not be replaced or removed.
    bool apply(QString *failedPath, QString *error);
    // Removes the staging folder with all it holds.
    void discard();

    enum class Recovery {
        Nothing,    // no import was under way
        Finished,   // a committed import was carried through
        Discarded,  // an import stopped before its commit; the old project stays
        Failed,     // a committed import could not be finished (the marker stays for the next try)
    };
    // Start-up's look at the staging folder: finishes a committed import, drops one that was not.
    Recovery recover(QString *failedPath = nullptr, QString *error = nullptr);

private:
    QString markerPath() const;

    QString m_working;
    TransferFileSystem &m_files;
};

}  // namespace lumaro
