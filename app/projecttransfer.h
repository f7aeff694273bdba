#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace lumaro {

class LogSink;
class Prompter;
class TransferFileSystem;

// Moving a project between PCs: "Export..." copies the project file, the timing files and the
// extended-group files of the working folder into a chosen folder, "Import..." copies them back
// from one. The window CImport owns it and shows its texts; the user is told through the
// prompter and the log gets the result line.
//
// An import is all or nothing (ImportStaging): nothing in the working folder changes until every
// file of the exchange folder has been copied, and then the whole set is replaced. Travelling
// files that the exchange folder does not hold are removed from the working folder then, so the
// working folder holds exactly the imported project. An export writes each file whole.
class ProjectTransfer
{
public:
    enum class Mode { Import, Export };
    enum class Result {
        Refused,   // no folder, or the working folder itself: nothing was copied
        Failed,    // told to the user; an import left the old project as it was
        Exported,
        Imported,  // the program must restart to load the imported project
    };

    // Without `files` the real file system is used.
    ProjectTransfer(Mode mode, QString workingFolder, Prompter &prompter, LogSink &log,
                    TransferFileSystem *files = nullptr);
    ~ProjectTransfer();

    Mode mode() const { return m_mode; }
    QString title() const;
    QString prompt() const;
    QString pickerTitle() const;
    QString actionText() const;
    // Told when the folder picker gives an item that is not a folder of the file system.
    void tellNoFolderPath();

    // Called once an import is certain, just before the working files are replaced: the program
    // stops writing the project from then on, so the imported db.ctt is not overwritten.
    void setBeforeReplace(std::function<void()> hook) { m_beforeReplace = std::move(hook); }

    Result run(const QString &folder);

private:
    Result runImport(const QString &folder);
    Result runExport(const QString &folder);
    Result fail(const QString &text);

    Mode m_mode;
    QString m_working;
    Prompter &m_prompter;
    LogSink &m_log;
    std::unique_ptr<TransferFileSystem> m_ownFiles;
    TransferFileSystem &m_files;
    std::function<void()> m_beforeReplace;
};

}  // namespace lumaro
