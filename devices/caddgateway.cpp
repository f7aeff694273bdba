/*
 * The gateway dialog's widgets, a modal QDialog that only shows and forwards the state of an
 * AddGateway logic object. The constructor builds the form, wires the ID list, the text fields and
 * the button to the logic, forwards the logic's gatewayAdded and gatewayEdited to the dialog's
 * own, and drives the logic's tick() from a QTimer every AddGateway::kTickMs. showState copies
 * title, button text, lists and texts from the logic into the widgets; openForEdit switches the
 * logic to edit mode and then calls it. The logic's finished signal accepts the dialog.
 */
#include "caddgateway.h"

#include "addgateway.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace lumaro {

namespace {
// The port spin box's upper bound, the largest 16-bit port number.
constexpr int kMaxPort = 65535;
constexpr int kFieldWidth = 220;
}  // namespace

// Every widget and the logic get the dialog as parent, so Qt deletes them together with it.
CAddGateway::CAddGateway(DeviceContext &context, QWidget *parent)
    : QDialog(parent),
      m_logic(new AddGateway(context, this)),
      m_extension(new QCheckBox(QCoreApplication::translate("CAddGateway", "Add RS485 extension interface DALI gateway"), this)),
      m_id(new QComboBox(this)),
      m_name(new QLineEdit(this)),
      m_connect(new QComboBox(this)),
      m_ip(new QLineEdit(this)),
      m_port(new QSpinBox(this)),
      m_location(new QLineEdit(this)),
      m_button(new QPushButton(this)),
      m_timer(new QTimer(this))
{
    setModal(true);
    // Object names give each widget a stable name that findChild can look it up by.
    m_extension->setObjectName(QStringLiteral("extension"));
    m_id->setObjectName(QStringLiteral("gatewayId"));
    m_name->setObjectName(QStringLiteral("name"));
    m_connect->setObjectName(QStringLiteral("connectTo"));
    m_ip->setObjectName(QStringLiteral("ip"));
    m_port->setObjectName(QStringLiteral("port"));
    m_location->setObjectName(QStringLiteral("location"));
    m_button->setObjectName(QStringLiteral("addButton"));

    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("CAddGateway", "Gateway ID:"), m_id);
    form->addRow(QCoreApplication::translate("CAddGateway", "Name:"), m_name);
    form->addRow(QCoreApplication::translate("CAddGateway", "Connect to:"), m_connect);
    form->addRow(QCoreApplication::translate("CAddGateway", "IP:"), m_ip);
    form->addRow(QCoreApplication::translate("CAddGateway", "Port:"), m_port);
    form->addRow(QCoreApplication::translate("CAddGateway", "Location:"), m_location);
    m_name->setMinimumWidth(kFieldWidth);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_extension);
    layout->addLayout(form);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    // The layout sizes the dialog and follows its texts (add or edit mode, the language).
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only RS485 extension gateways are added here: their network controls stay disabled.
    m_extension->setChecked(m_logic->isExtension());
    m_extension->setEnabled(false);
    m_ip->setText(QStringLiteral("0.0.0.0"));
    m_ip->setEnabled(false);
    m_port->setRange(0, kMaxPort);
    m_port->setEnabled(false);
    m_connect->setEnabled(false);

    // Picking an ID lets the logic preset the gateway's name, which is then copied back into the
    // name field.
    connect(m_id, &QComboBox::currentTextChanged, this, [this](const QString &id) {
        m_logic->selectId(id);
        m_name->setText(m_logic->name());
    });
    // textEdited fires only on user input, so the setText calls in showState and in the ID handler
    // never feed back into setName.
    connect(m_name, &QLineEdit::textEdited, m_logic, &AddGateway::setName);
    connect(m_location, &QLineEdit::textEdited, m_logic, &AddGateway::setLocation);
    connect(m_button, &QPushButton::clicked, this, &CAddGateway::press);
    connect(m_logic, &AddGateway::gatewayAdded, this, &CAddGateway::gatewayAdded);
    connect(m_logic, &AddGateway::gatewayEdited, this, &CAddGateway::gatewayEdited);
    connect(m_logic, &AddGateway::finished, this, &QDialog::accept);
    // The logic's changed signal only refreshes the button's enabled state; texts and lists are
    // redrawn only by showState.
    connect(m_logic, &AddGateway::changed, this, [this] { m_button->setEnabled(m_logic->isButtonEnabled()); });
    connect(m_timer, &QTimer::timeout, m_logic, &AddGateway::tick);
    // The timer starts in the constructor, so the logic ticks from the moment the dialog exists,
    // before it is shown.
    m_timer->start(AddGateway::kTickMs);
    showState();
}

CAddGateway::~CAddGateway() = default;

// Edit mode changes the title, the button text, the lists and the texts, so the whole form is
// redrawn.
void CAddGateway::openForEdit(int gateway)
{
    m_logic->openForEdit(gateway);
    showState();
}

void CAddGateway::showState()
{
    setWindowTitle(m_logic->title());
    m_button->setText(m_logic->buttonText());
    {
        // Without the blocker, clearing and refilling the combo box would emit currentTextChanged,
        // make the logic select an ID and overwrite the name it has just shown.
        const QSignalBlocker block(m_id);
        m_id->clear();
        m_id->addItems(m_logic->idList());
        m_id->setCurrentText(m_logic->selectedId());
    }
    m_connect->clear();
    m_connect->addItems(m_logic->connectList());
    // Index -1 leaves the disabled "Connect to:" box showing no entry.
    m_connect->setCurrentIndex(-1);
    m_name->setText(m_logic->name());
    m_location->setText(m_logic->location());
    m_port->setValue(m_logic->port());
    m_button->setEnabled(m_logic->isButtonEnabled());
}

// The texts are copied once more before pressing, so the logic acts on exactly what the fields
// show.
void CAddGateway::press()
{
    m_logic->setName(m_name->text());
    m_logic->setLocation(m_location->text());
    m_logic->press();
    // When the press finished the dialog, the logic is Closed and the dialog has already been
    // accepted, so the button is left alone.
    if (m_logic->state() != AddGateway::State::Closed)
        m_button->setEnabled(m_logic->isButtonEnabled());
}

}  // namespace lumaro
