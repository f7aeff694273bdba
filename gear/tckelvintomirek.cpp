/*
 * Converts a colour temperature between kelvin and mirek in a small modal dialog; the conversion
 * and the check on OK live in the logic object, and the dialog only copies its texts in and out.
 */
#include "tckelvintomirek.h"

#include "cmyedit.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("TcKelvinToMirek", text);
}
}  // namespace

TcKelvinToMirek::TcKelvinToMirek(uint16_t mirek, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_logic(mirek), m_prompter(prompter), m_kelvin(new CMyEdit(this)), m_mirek(new QLineEdit(this))
{
    setModal(true);
    setWindowTitle(translated(QT_TRANSLATE_NOOP("TcKelvinToMirek", " Mirek and Kelvin conversion")));
    m_kelvin->setObjectName(QStringLiteral("kelvin"));
    m_mirek->setObjectName(QStringLiteral("mirek"));
    m_mirek->setReadOnly(true);
    // Both fields start from the logic built from the given mirek value; setText does not emit
    // textEdited, so the handler below does not run here.
    m_kelvin->setText(m_logic.kelvinText());
    m_mirek->setText(m_logic.mirekText());
    // textEdited fires only on user typing, and each change goes to the logic before the read-only
    // mirek field is redrawn from it.
    connect(m_kelvin, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_logic.setKelvinText(text);
        m_mirek->setText(m_logic.mirekText());
    });
    auto *form = new QFormLayout;
    form->addRow(translated(QT_TRANSLATE_NOOP("TcKelvinToMirek", "Kelvin")), m_kelvin);
    form->addRow(translated(QT_TRANSLATE_NOOP("TcKelvinToMirek", "Mirek")), m_mirek);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(translated(QT_TRANSLATE_NOOP("TcKelvinToMirek", "OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(translated(QT_TRANSLATE_NOOP("TcKelvinToMirek", "Cancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &TcKelvinToMirek::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

void TcKelvinToMirek::accept()
{
    QString error;
    // A rejected entry is shown as a warning and the dialog stays open for a corrected value.
    if (!m_logic.accept(&error)) {
        m_prompter.warn(error);
        return;
    }
    QDialog::accept();
}

}  // namespace lumaro
