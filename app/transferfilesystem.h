#pragma once

#include <QString>

namespace lumaro {

// The file operations of a project import or export, each one whole or not at all. The program
// uses this class as it is; tests derive from it to make one operation fail (an unreadable
// source, a full disk) where the real file system would not.
class TransferFileSystem
{
public:
    virtual ~TransferFileSystem() = default;

    // Writes a copy of `from` at `to` through a temporary file that replaces `to` only once it
    // is complete, so a failed copy leaves `to` as it was.
    virtual bool copy(const QString &from, const QString &to, QString *error);
    // Moves `from` over `to` in one step (a rename within one file system): at every moment `to`
    // is either the old or the new file.
    virtual bool replace(const QString &from, const QString &to, QString *error);
    // Removes a file; a file that is not there is no error.
    virtual bool remove(const QString &path, QString *error);
    // Creates a folder and its parents when they are missing.
    virtual bool makeFolder(const QString &path, QString *error);
};

}  // namespace lumaro
