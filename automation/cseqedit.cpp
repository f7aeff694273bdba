/*
 * Shows a one-field rename dialog for a table or sequence, backed by a SeqEdit built from the
 * context's store and prompter. OK hands the typed name to rename(). Only when that succeeds does
 * the dialog emit renamed with the name and close; otherwise it stays open with the text kept.
 */
#include "cseqedit.h"

#include "devicecontext.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lumaro {

CSeqEdit::CSeqEdit(DeviceContext &context, const QString &tableId, QWidget *parent)
    : QDialog(parent), m_logic(context.store, context.prompter, tableId), m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CSeqEdit"));
    setWindowTitle(m_logic.title());
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setText(m_logic.currentName());
    m_name->setMinimumWidth(240);
    auto *form = new QFormLayout(this);
    form->addRow(QCoreApplication::translate("CSeqEdit", "Name:"), m_name);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QCoreApplication::translate("CSeqEdit", "OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("CSeqEdit", "Cancel"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSeqEdit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSeqEdit::reject);
}

void CSeqEdit::accept()
{
    const QString name = m_name->text();
    // A refused name leaves the dialog open for another try, and renamed is not emitted.
    if (!m_logic.rename(name))
        return;
    emit renamed(name);
    QDialog::accept();
}

}  // namespace lumaro
