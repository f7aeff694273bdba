#pragma once

#include <QString>
#include <QStringList>

namespace lumaro {

// How the program starts itself again after an import: its own executable with the arguments of
// this run, from the folder this run was started in (a relative project folder on the command
// line means the same folder again).
struct RestartCommand
{
    QString program;
    QStringList arguments;
    QString workingDirectory;

    static RestartCommand forThisRun(const QString &startDirectory);
    // Starts the program detached from this one; false when it could not be started.
    bool start() const;
};

}  // namespace lumaro
