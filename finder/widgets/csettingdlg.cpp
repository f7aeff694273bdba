/*
 * Shows one unit's network parameters in editable fields, each filled from the finder's text for
 * the unit's row, and hands them back to the finder as one set-parameters request when OK is
 * pressed. Addresses are plain text fields limited to a dotted quad's length. The port and Modbus
 * ID are spin boxes without buttons over 0..65535. The MAC is read-only unless the hidden edit box
 * is ticked, and only a request the finder reports as sent closes the window.
 */
#include "csettingdlg.h"

#include "unitfinder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A dotted quad has at most 15 characters, so the length limit admits any address; the width fits
// the widest one plus some room, measured in the field's own font.
QLineEdit *addressEdit(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setMaxLength(15);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255  ")) + 8);
    return edit;
}

// Text that is not a number gives 0, and a number outside 0..65535 is clamped by the spin box, so
// the field always holds a value a 16-bit setting can take.
QSpinBox *numberEdit(const QString &text, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(0, 65535);
    spin->setValue(text.toInt());
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return spin;
}

}  // namespace

CSettingDlg::CSettingDlg(UnitFinder &finder, int row, QWidget *parent)
    : QDialog(parent), m_finder(finder), m_row(row)
{
    setWindowTitle(tr("Setting"));
    // Captured by reference, which holds because the lambda is used only while the constructor
    // runs.
    auto text = [&](int column) { return finder.text(row, column); };

    m_name = new QLineEdit(text(UnitFinder::NetName), this);
    // The name travels in a field of sixteen bytes.
    m_name->setMaxLength(16);
    m_ip = addressEdit(text(UnitFinder::Ip), this);
    m_port = numberEdit(text(UnitFinder::Port), this);
    m_gateway = addressEdit(text(UnitFinder::NetGateway), this);
    m_mask = addressEdit(text(UnitFinder::SubnetMask), this);
    m_mac = new QLineEdit(text(UnitFinder::Mac), this);
    m_mac->setReadOnly(true);
    m_modbusId = numberEdit(text(UnitFinder::ModbusId), this);
    m_softwareIp = addressEdit(text(UnitFinder::SoftwareIp), this);
    m_editMac = new QCheckBox(tr("Enable Edit MAC"), this);
    m_name->setObjectName(QStringLiteral("name"));
    m_ip->setObjectName(QStringLiteral("ip"));
    m_port->setObjectName(QStringLiteral("port"));
    m_gateway->setObjectName(QStringLiteral("gateway"));
    m_mask->setObjectName(QStringLiteral("mask"));
    m_mac->setObjectName(QStringLiteral("mac"));
    m_modbusId->setObjectName(QStringLiteral("modbusId"));
    m_softwareIp->setObjectName(QStringLiteral("softwareIp"));
    m_editMac->setObjectName(QStringLiteral("editMac"));

    auto *form = new QFormLayout;
    form->addRow(tr("Net Name:"), m_name);
    form->addRow(tr("IP:"), m_ip);
    form->addRow(tr("Port:"), m_port);
    form->addRow(tr("Net Gateway:"), m_gateway);
    form->addRow(tr("Subnet Mask:"), m_mask);
    form->addRow(tr("MAC:"), m_mac);
    form->addRow(tr("Modbus ID:"), m_modbusId);
    form->addRow(tr("Software IP:"), m_softwareIp);
    form->addRow(QString(), m_editMac);
    // Built like the other fields, but not offered: the MAC stays the unit's own.
    form->setRowVisible(m_softwareIp, false);
    form->setRowVisible(m_editMac, false);

    // Ticking the box unlocks the MAC field; the field is the connection's context, so the link
    // ends with it.
    connect(m_editMac, &QCheckBox::toggled, m_mac, [this](bool on) { m_mac->setReadOnly(!on); });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    ok->setDefault(true);
    // OK goes through the overridden accept(), so the request is tried before the window can
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSettingDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The window keeps the layout's size hint, and the hidden rows take no space in it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSettingDlg::accept()
{
    UnitFinder::Settings settings;
    settings.name = m_name->text();
    settings.ip = m_ip->text();
    // The casts lose nothing, as both spin boxes stop at 65535. While the MAC box stays hidden and
    // unticked, changeMac is false and newMac is the row's MAC as first shown.
    settings.port = quint16(m_port->value());
    settings.gateway = m_gateway->text();
    settings.mask = m_mask->text();
    settings.softwareIp = m_softwareIp->text();
    settings.modbusId = quint16(m_modbusId->value());
    settings.changeMac = m_editMac->isChecked();
    settings.newMac = m_mac->text();
    // Anything but a sent request leaves the window open with what was entered.
    if (m_finder.setParameters(m_row, settings) == UnitFinder::SetOutcome::Sent)
        QDialog::accept();
}

}  // namespace tessaro
