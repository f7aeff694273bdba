#pragma once

#include "projecttransfer.h"

#include <QDialog>
#include <QUrl>
#include <functional>

class QLineEdit;
class QPushButton;

namespace lumaro {

// The import and export window: a prompt, the exchange folder (typed or picked with
// "Browse..."), the button that runs the copy, and "Cancel". The behaviour is ProjectTransfer's;
// an import that succeeded closes the window (accepted), an export leaves it open.
class CImport final : public QDialog
{
    Q_OBJECT
public:
    CImport(ProjectTransfer::Mode mode, const QString &workingFolder, Prompter &prompter, LogSink &log,
            QWidget *parent = nullptr);

    ProjectTransfer &logic() { return m_logic; }
    bool imported() const { return m_imported; }
    QLineEdit *folderField() const { return m_folder; }

    // The folder picker; by default QFileDialog's. An invalid URL means the user cancelled.
    void setFolderPicker(std::function<QUrl(const QString &title, const QString &start)> picker)
    {
        m_picker = std::move(picker);
    }

private:
    void browse();
    void runTransfer();

    ProjectTransfer m_logic;
    QLineEdit *m_folder;
    std::function<QUrl(const QString &, const QString &)> m_picker;
    bool m_imported = false;
};

}  // namespace lumaro
