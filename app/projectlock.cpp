/*
 * Takes the project's lock file through QLockFile and explains the result. acquire retries tryLock
 * in short slices until it gets the lock, meets an error other than contention, runs out of time
 * or is told by keepWaiting to stop, and it stores that outcome. explanation builds its message
 * from the stored outcome, so it only means something after acquire.
 */
#include "projectlock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

namespace lumaro {

namespace {
constexpr int kTryMs = 100;
}

ProjectLock::ProjectLock(const QString &folder)
    : m_path(QDir(folder).filePath(QLatin1String(kFileName))), m_file(m_path)
{
    // Age alone never makes the lock of a running program stale: a project stays open for days.
    m_file.setStaleLockTime(0);
}

ProjectLock::Result ProjectLock::acquire(int waitMs, const std::function<bool()> &keepWaiting)
{
    const QDeadlineTimer deadline(qMax(waitMs, 0));
    for (;;) {
        // Each try waits at most 100 ms or what the deadline has left. With waitMs 0 the deadline
        // has already expired, so there is one try that does not block and then the loop breaks.
        if (m_file.tryLock(int(qMin<qint64>(kTryMs, deadline.remainingTime())))) {
            m_result = Result::Locked;
            break;
        }
        // Only LockFailedError means another process holds the lock. Any other error means the
        // lock file cannot be made at all, and waiting would not help.
        if (m_file.error() != QLockFile::LockFailedError) {
            m_result = Result::NotLockable;
            break;
        }
        m_result = Result::HeldByOther;
        if (deadline.hasExpired() || (keepWaiting && !keepWaiting()))
            break;
    }
    return m_result;
}

QString ProjectLock::explanation() const
{
    const QString file = QDir::toNativeSeparators(m_path);
    switch (m_result) {
    case Result::Locked:
        return {};
    case Result::HeldByOther: {
        qint64 pid = 0;
        QString host, application;
        // The holder's process id and host come from the lock file's own contents.
        m_file.getLockInfo(&pid, &host, &application);
        return QCoreApplication::translate("ProjectLock",
                                           "This project is already open in another Lumaro (process %1 on %2). "
                                           "If that program no longer runs, delete %3 and start again.")
            .arg(pid)
            .arg(host, file);
    }
    case Result::NotLockable:
        break;
    }
    return QCoreApplication::translate("ProjectLock", "Cannot create the lock file %1; the project folder may be read-only.")
        .arg(file);
}

}  // namespace lumaro
