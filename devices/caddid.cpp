/*
 * The "Add ID" dialog: an ID combo box and a device-type combo box filled from an AddId logic,
 * whose index changes go straight to the logic. OK asks the logic's accept for the row it
 * appended; only a row of 0 or more closes the dialog, and the row is kept for addedRow(). Cancel
 * rejects without touching the logic.
 */
#include "caddid.h"

#include "addid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

CAddId::CAddId(DeviceContext &context, ScanResults &results, QWidget *parent)
    : QDialog(parent), m_logic(new AddId(context, results, this)), m_id(new QComboBox(this)), m_type(new QComboBox(this))
{
    setModal(true);
    setWindowTitle(QCoreApplication::translate("CAddId", "Add ID"));
    m_id->setObjectName(QStringLiteral("id"));
    m_type->setObjectName(QStringLiteral("deviceType"));
    m_id->addItems(m_logic->idTexts());
    // The combo box shows the logic's ID index, which can be -1 and then selects nothing.
    m_id->setCurrentIndex(m_logic->idIndex());
    m_type->addItems(AddId::deviceTypeTexts());
    m_type->setCurrentIndex(m_logic->deviceType());
    connect(m_id, &QComboBox::currentIndexChanged, m_logic, &AddId::setIdIndex);
    connect(m_type, &QComboBox::currentIndexChanged, m_logic, &AddId::setDeviceType);

    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("CAddId", "ID:"), m_id);
    form->addRow(QCoreApplication::translate("CAddId", "Device type:"), m_type);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *okButton = buttons->addButton(QCoreApplication::translate("CAddId", "OK"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("ok"));
    // OK is enabled only when the logic starts with an ID selected; nothing re-enables it later.
    okButton->setEnabled(m_logic->idIndex() >= 0);
    buttons->addButton(QCoreApplication::translate("CAddId", "Cancel"), QDialogButtonBox::RejectRole);
    // OK calls ok() instead of the box's accepted signal, so a refused entry keeps the dialog
    // open.
    connect(okButton, &QPushButton::clicked, this, &CAddId::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CAddId::~CAddId() = default;

void CAddId::ok()
{
    // The returned row is stored before the check, so a refused attempt leaves addedRow()
    // negative.
    m_addedRow = m_logic->accept();
    if (m_addedRow >= 0)
        accept();
}

}  // namespace lumaro
