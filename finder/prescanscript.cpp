#include "prescanscript.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tessaro {

PrescanScript::PrescanScript(QString folder, QString workingFolder)
    : m_folder(std::move(folder)), m_workingFolder(std::move(workingFolder))
{
}

QString PrescanScript::fileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("tessaro-prescan.cmd");
#else
    return QStringLiteral("tessaro-prescan.sh");
#endif
}

QString PrescanScript::path() const
{
    return QDir(m_folder).filePath(fileName());
}

void PrescanScript::run()
{
    const QString script = path();
    if (!QFileInfo(script).isFile())
        return;
    // Through the shell, so that the script needs no execute permission; detached, so that
    // the scan does not wait for it and no window opens.
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QDir::toNativeSeparators(script)},
                            m_workingFolder);
#else
    QProcess::startDetached(QStringLiteral("/bin/sh"), {script}, m_workingFolder);
#endif
}

}  // namespace tessaro
