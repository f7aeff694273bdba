/*
 * Builds a modal dialog with a prompt, one combo box of the given entries, and OK and Cancel
 * buttons. The button texts come from the ProperSlaveDt8Ver translation context. OK accepts,
 * Cancel rejects, and index() reads the combo box's current row afterwards.
 */
#include "dt8choicedialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

Dt8ChoiceDialog::Dt8ChoiceDialog(const QString &title, const QString &prompt, const QStringList &entries, int current,
                                 QWidget *parent)
    : QDialog(parent), m_list(new QComboBox(this))
{
    setModal(true);
    setWindowTitle(title);
    m_list->setObjectName(QStringLiteral("choice"));
    m_list->addItems(entries);
    // A current index outside the entries, including -1, starts the list at its first entry.
    m_list->setCurrentIndex(current >= 0 && current < entries.size() ? current : 0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("ProperSlaveDt8Ver", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("ProperSlaveDt8Ver", "Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // The minimum-size constraint keeps the dialog at least as large as its prompt, list and
    // buttons need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

int Dt8ChoiceDialog::index() const
{
    return m_list->currentIndex();
}

}  // namespace lumaro
