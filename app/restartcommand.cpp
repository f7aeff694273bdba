/*
 * Builds the restart command from the running executable and this run's arguments without the
 * program name at index 0, and starts it detached so that it outlives this process.
 */
#include "restartcommand.h"

#include <QCoreApplication>
#include <QProcess>

namespace lumaro {

RestartCommand RestartCommand::forThisRun(const QString &startDirectory)
{
    return {QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1), startDirectory};
}

bool RestartCommand::start() const
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

}  // namespace lumaro
