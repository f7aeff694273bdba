#pragma once

#include <QString>

namespace tessaro {

// The installation's own script that runs before every scan (and before a MAC change), when it
// exists: tessaro-prescan.sh beside the program (tessaro-prescan.cmd on Windows). It runs
// without a window and the finder goes on without waiting for it; what it does is the
// installation's business (typically preparing the network interface for the broadcast).
class PrescanRunner
{
public:
    virtual ~PrescanRunner() = default;
    virtual void run() = 0;
};

class PrescanScript final : public PrescanRunner
{
public:
    // Looks for the script in `folder`; `workingFolder` is where it runs.
    PrescanScript(QString folder, QString workingFolder);

    static QString fileName();
    QString path() const;
    void run() override;

private:
    QString m_folder;
    QString m_workingFolder;
};

}  // namespace tessaro
