/*
 * Builds the command-debug page: protocol and command-type radio groups, a device-type checkbox,
 * hex fields and a Send button, all wired to a DaliCmdDebug that holds the state. Protocol, kind
 * and the checkbox reach the logic as soon as the user changes them. The four editable hex fields
 * are copied over only when Send is pressed, just before the send. The logic's changed signal
 * redraws the read-only control and result fields. A TickDriver owned by the page runs the logic's
 * tick callbacks and is woken whenever the logic signals a schedule change.
 */
#include "cdalicmddebug.h"

#include "dalicmddebug.h"
#include "tickdriver.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CDaliCmdDebug", text);
}

// Makes a hex entry field limited to two characters and findable by object name. The minimum width
// of four 'M' advances keeps both characters visible in any font.
QLineEdit *hexField(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(2);
    edit->setReadOnly(readOnly);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")));
    return edit;
}
}  // namespace

CDaliCmdDebug::CDaliCmdDebug(DeviceContext &context, int gateway, QWidget *parent)
    : QWidget(parent),
      m_logic(new DaliCmdDebug(context, gateway, this)),
      m_protocols(new QButtonGroup(this)),
      m_kinds(new QButtonGroup(this)),
      m_enableType(new QCheckBox(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Enable device type")), this)),
      m_control(hexField(this, "control", true)),
      m_deviceType(hexField(this, "deviceType")),
      m_code1(hexField(this, "code1")),
      m_code2(hexField(this, "code2")),
      m_data(hexField(this, "data")),
      m_result(new QLineEdit(this))
{
    // The three callbacks tie the driver to this page's logic: run one tick, report the quiet
    // ticks, and skip n ticks. The driver is a child of the page, so it goes with the page and the
    // logic its lambdas capture.
    m_driver = new TickDriver(DaliCmdDebug::kTickMs,
                              {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                               [this](int n) { m_logic->skipTicks(n); }},
                              this);
    connect(m_logic, &DaliCmdDebug::scheduleChanging, m_driver, &TickDriver::wake);
    m_driver->start();

    auto *protocolBox = new QGroupBox(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "protocol")), this);
    auto *protocolLayout = new QVBoxLayout(protocolBox);
    const char *const protocols[] = {QT_TRANSLATE_NOOP("CDaliCmdDebug", "DALI"), QT_TRANSLATE_NOOP("CDaliCmdDebug", "dDALI"),
                                     QT_TRANSLATE_NOOP("CDaliCmdDebug", "eDALI")};
    // The button id is cast straight to DaliCmdDebug::Protocol when clicked, so this order must
    // match that enum: id 0 "DALI", 1 "dDALI", 2 "eDALI".
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(translated(protocols[i]), protocolBox);
        r->setObjectName(QStringLiteral("protocol%1").arg(i));
        m_protocols->addButton(r, i);
        protocolLayout->addWidget(r);
    }
    auto *kindBox = new QGroupBox(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Cmd type")), this);
    auto *kindLayout = new QVBoxLayout(kindBox);
    const char *const kinds[] = {QT_TRANSLATE_NOOP("CDaliCmdDebug", "Control"),
                                 QT_TRANSLATE_NOOP("CDaliCmdDebug", "Setting(100ms send twice)"),
                                 QT_TRANSLATE_NOOP("CDaliCmdDebug", "Query(Request data return)"),
                                 QT_TRANSLATE_NOOP("CDaliCmdDebug", "Query(Request YES/NO return)")};
    // As with protocols, the id is cast to DaliCmdDebug::Kind, so the four labels must follow that
    // enum's order.
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(translated(kinds[i]), kindBox);
        r->setObjectName(QStringLiteral("kind%1").arg(i));
        m_kinds->addButton(r, i);
        kindLayout->addWidget(r);
    }
    // setChecked does not emit idClicked, so these initial choices are only shown and are not sent
    // to the logic.
    m_protocols->button(0)->setChecked(true);
    m_kinds->button(0)->setChecked(true);
    m_enableType->setObjectName(QStringLiteral("enableDeviceType"));

    m_result->setObjectName(QStringLiteral("result"));
    m_result->setReadOnly(true);
    // The editable fields start from a default-constructed Fields, the same struct that takeFields
    // later fills from them.
    const DaliCmdDebug::Fields defaults;
    m_deviceType->setText(defaults.deviceType);
    m_code1->setText(defaults.code1);
    m_code2->setText(defaults.code2);
    m_data->setText(defaults.data);

    auto *fields = new QGridLayout;
    auto hex = [this] { return new QLabel(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Hex")), this); };
    int row = 0;
    // Each call fills the next grid row, adding a "Hex" label in column 2 when asked. row is
    // captured by reference, so it counts up across calls.
    auto addRow = [&](QWidget *label, QLineEdit *edit, bool withHex) {
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        if (withHex)
            fields->addWidget(hex(), row, 2);
        ++row;
    };
    addRow(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Control")), this), m_control, true);
    addRow(m_enableType, m_deviceType, true);
    addRow(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Code 1")), this), m_code1, true);
    addRow(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Code 2")), this), m_code2, true);
    addRow(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Data")), this), m_data, true);
    addRow(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Result")), this), m_result, false);
    fields->setColumnStretch(3, 1);

    auto *sendButton = new QPushButton(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Send")), this);
    sendButton->setObjectName(QStringLiteral("send"));

    auto *options = new QHBoxLayout;
    options->addWidget(protocolBox);
    options->addWidget(kindBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sendButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_protocols, &QButtonGroup::idClicked, this, [this](int id) { m_logic->setProtocol(DaliCmdDebug::Protocol(id)); });
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) { m_logic->setKind(DaliCmdDebug::Kind(id)); });
    connect(m_enableType, &QCheckBox::toggled, m_logic, &DaliCmdDebug::setDeviceTypeEnabled);
    // Fields are pushed just before the send so the logic sends what is typed now; edits alone are
    // never forwarded.
    connect(sendButton, &QPushButton::clicked, this, [this] {
        takeFields();
        m_logic->send();
    });
    connect(m_logic, &DaliCmdDebug::changed, this, &CDaliCmdDebug::showState);
    showState();
}

void CDaliCmdDebug::takeFields()
{
    // Copies the four texts as typed; nothing here checks them beyond the fields' two-character
    // limit.
    DaliCmdDebug::Fields f;
    f.deviceType = m_deviceType->text();
    f.code1 = m_code1->text();
    f.code2 = m_code2->text();
    f.data = m_data->text();
    m_logic->setFields(f);
}

void CDaliCmdDebug::showState()
{
    // Called once at construction and on every changed signal, so both read-only fields always
    // show the logic's latest text.
    m_control->setText(m_logic->controlText());
    m_result->setText(m_logic->result());
}

}  // namespace lumaro
