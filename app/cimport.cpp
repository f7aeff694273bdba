/*
 * Lays out the import and export dialog and forwards its two actions to the ProjectTransfer logic.
 * browse asks the current picker for a folder and puts its native path into the field. runTransfer
 * hands the field's text, converted back to forward slashes, to the logic. It closes the dialog as
 * accepted, with imported() true, only when the result is Imported; every other result leaves the
 * window open.
 */
#include "cimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lumaro {

CImport::CImport(ProjectTransfer::Mode mode, const QString &workingFolder, Prompter &prompter, LogSink &log,
                 QWidget *parent)
    : QDialog(parent), m_logic(mode, workingFolder, prompter, log), m_folder(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CImport"));
    setWindowTitle(m_logic.title());
    m_folder->setObjectName(QStringLiteral("folderField"));
    m_folder->setMinimumWidth(320);

    auto *prompt = new QLabel(m_logic.prompt(), this);
    auto *browse = new QPushButton(QCoreApplication::translate("CImport", "Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    auto *run = new QPushButton(m_logic.actionText(), this);
    run->setObjectName(QStringLiteral("run"));
    run->setDefault(true);
    auto *cancel = new QPushButton(QCoreApplication::translate("CImport", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(prompt, 0, 0, 1, 2);
    grid->addWidget(m_folder, 1, 0);
    grid->addWidget(browse, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    // The picker is kept in a member so setFolderPicker can swap it after construction; browse
    // calls whatever picker is set when the button is clicked.
    m_picker = [this](const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectoryUrl(this, title, QUrl::fromLocalFile(start));
    };
    connect(browse, &QPushButton::clicked, this, &CImport::browse);
    connect(run, &QPushButton::clicked, this, &CImport::runTransfer);
    connect(cancel, &QPushButton::clicked, this, &CImport::reject);
}

void CImport::browse()
{
    // The field's current text is the picker's starting folder, so a typed path is where browsing
    // begins.
    const QUrl picked = m_picker(m_logic.pickerTitle(), m_folder->text());
    // An empty URL is a cancelled picker; the field keeps its text.
    if (picked.isEmpty())
        return;
    // A place of the shell (a network neighbourhood, a phone) is no folder the files can go to.
    if (!picked.isLocalFile() || picked.toLocalFile().isEmpty()) {
        m_logic.tellNoFolderPath();
        return;
    }
    // The field shows native separators; runTransfer converts them back before the logic sees the
    // path.
    m_folder->setText(QDir::toNativeSeparators(picked.toLocalFile()));
}

void CImport::runTransfer()
{
    // The text goes unchecked to the logic, which decides what an empty or missing folder means.
    if (m_logic.run(QDir::fromNativeSeparators(m_folder->text())) == ProjectTransfer::Result::Imported) {
        m_imported = true;
        accept();
    }
}

}  // namespace lumaro
