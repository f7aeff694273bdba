/*
 * Starts a helper program as a child process or, when one is already listening on the local
 * socket, sends it a one-line command instead. showOrStart() and closeRunning() try tell() first
 * and fall back to the owned QProcess. startFailed() carries the path that was tried.
 */
#include "findertool.h"

#include "finderchannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace lumaro {

FinderTool::FinderTool(QString workingFolder, QObject *parent)
    : QObject(parent), m_folder(std::move(workingFolder))
{
    // Only FailedToStart is passed on; other process errors raise no signal.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit startFailed(m_process.program());
    });
}

FinderTool::~FinderTool()
{
    // The finder outlives nothing of ours: it was asked to close when the program ended.
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(2000);
}

QString FinderTool::serverName()
{
    return tessaro::channel::serverName();
}

QString FinderTool::programName()
{
    return tessaro::channel::programName();
}

QString FinderTool::program() const
{
    const QString inFolder = QDir(m_folder).filePath(programName());
    if (QFileInfo(inFolder).isExecutable())
        return inFolder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(programName());
}

bool FinderTool::tell(const QByteArray &line)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    // With no listener, the 300 ms connect wait fails and the caller falls back to its own
    // process.
    if (!socket.waitForConnected(300))
        return false;
    socket.write(line + '\n');
    socket.waitForBytesWritten(300);
    socket.disconnectFromServer();
    return true;
}

void FinderTool::showOrStart()
{
    // A finder that takes the raise line, or a child already started here, needs no new start, so
    // no second copy is launched.
    if (tell(tessaro::channel::kRaise) || isStarted())
        return;
    const QString path = program();
    if (!QFileInfo(path).isExecutable()) {
        emit startFailed(path);
        return;
    }
    m_process.setWorkingDirectory(m_folder);
    m_process.setProgram(path);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start();
}

void FinderTool::closeRunning()
{
    // Termination applies only to this object's own child, and only when the socket did not accept
    // the close line.
    if (!tell(tessaro::channel::kClose) && isStarted())
        m_process.terminate();
}

}  // namespace lumaro
