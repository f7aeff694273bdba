#pragma once

#include <QLockFile>
#include <QString>
#include <functional>

namespace lumaro {

// Keeps a second Lumaro out of a project folder while one has it open: the lock file
// "lumaro.lock" in the working folder. The lock of a program that ended without removing it
// (a crash, kill -9) is stale once no process of that id and name runs on this machine, and is
// taken over; a lock made on another machine (a shared folder) cannot be checked and stays.
// main() takes it before it touches the project and holds it until the program ends.
class ProjectLock
{
public:
    static constexpr const char *kFileName = "lumaro.lock";

    enum class Result {
        Locked,
        HeldByOther,  // another program has the project open
        NotLockable,  // the lock file cannot be made (a read-only folder): nothing can be saved
                      // there either, so the program may open the project all the same
    };

    explicit ProjectLock(const QString &folder);
    Q_DISABLE_COPY_MOVE(ProjectLock)

    // Tries to take the lock, again and again for up to `waitMs` while `keepWaiting` (asked
    // between tries, about ten times a second) says so.
    Result acquire(int waitMs = 0, const std::function<bool()> &keepWaiting = {});
    // For the user: who holds the lock (HeldByOther) or why it cannot be made (NotLockable).
    QString explanation() const;
    QString filePath() const { return m_path; }
    // Gives the project up before the program ends: the program that an import restarts takes it.
    void release() { m_file.unlock(); }

private:
    QString m_path;
    QLockFile m_file;
    Result m_result = Result::NotLockable;
};

}  // namespace lumaro
