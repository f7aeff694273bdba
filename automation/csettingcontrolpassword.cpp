/*
 * Builds the control-password form over a ControlPassword logic: two masked fields, a read button
 * beside the old one and a format hint. The setting action copies both fields into the logic and
 * calls setting(). The read button calls readCurrent(), whose answer comes back through changed
 * and fills the old field. The new field is held to kLength characters while it is typed.
 */
#include "csettingcontrolpassword.h"

#include "controlpassword.h"
#include "gatepagelayout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace lumaro {

using gatepage::translated;
using gatepage::arrange;
using gatepage::list;

CSettingControlPassword::CSettingControlPassword(ControlPassword &logic, QWidget *parent)
    : QWidget(parent), m_logic(logic), m_old(new QLineEdit(this)), m_new(new QLineEdit(this))
{
    m_old->setObjectName(QStringLiteral("oldPassword"));
    m_new->setObjectName(QStringLiteral("newPassword"));
    m_old->setEchoMode(QLineEdit::Password);
    m_new->setEchoMode(QLineEdit::Password);
    // The small read button beside the old password has no caption of its own.
    auto *readCurrent = new QToolButton(this);
    readCurrent->setObjectName(QStringLiteral("readPassword"));
    readCurrent->setText(QStringLiteral("..."));
    auto *oldRow = new QHBoxLayout;
    oldRow->addWidget(m_old);
    oldRow->addWidget(readCurrent);
    auto *fields = new QFormLayout;
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Old control password:")), oldRow);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "New control password:")), m_new);
    fields->addRow(new QLabel(translated(QT_TRANSLATE_NOOP("CGateProperties", "(6-bit length,number + upper case letters)")), this));
    // An empty read action is passed; the old password is read through the button beside its field
    // instead.
    arrange(this, fields, {}, [this] {
        m_logic.setOldPassword(m_old->text());
        m_logic.setNewPassword(m_new->text());
        m_logic.setting();
    });
    connect(readCurrent, &QPushButton::clicked, &m_logic, &ControlPassword::readCurrent);
    // A seventh character is cut off at once, with the caret at the end.
    connect(m_new, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_logic.setNewPassword(text);
        // Only a cut text is written back, so ordinary typing keeps the caret where the user put
        // it.
        if (m_logic.newPassword() != text) {
            m_new->setText(m_logic.newPassword());
            m_new->setCursorPosition(int(m_new->text().size()));
        }
    });
    connect(&m_logic, &GatewayPage::changed, this, [this] {
        // Only a non-empty password that differs from the field's text is written, so an empty
        // logic value never blanks what the user typed.
        if (m_old->text() != m_logic.oldPassword() && !m_logic.oldPassword().isEmpty())
            m_old->setText(m_logic.oldPassword());
    });
}

}  // namespace lumaro
