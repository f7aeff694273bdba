/*
 * Builds four gateway property pages, each a widget bound by reference to a logic object: fire
 * linkage, cross-bus control, RS-485 port and control password. Each page lays out its fields with
 * arrange, whose Read button calls the logic's read and whose Setting button first copies the
 * widgets into the logic and then calls setting. On the first three pages the logic's changed
 * signal drives showState, which copies the logic back into the widgets, so list indexes and check
 * states are the logic's values directly. The password page has no Read button and on change
 * updates only its old-password field.
 */
#include "gatepagewidgets.h"

#include "controlpassword.h"
#include "crosscontrol.h"
#include "firelinkage.h"
#include "rs485portsetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CGateProperties", text);
}

// Fields at the top, "Read" and "Setting" at the bottom right.
void arrange(QWidget *page, QLayout *fields, const std::function<void()> &read, const std::function<void()> &setting)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // An empty read callback, as the password page passes, leaves out the Read button.
    if (read) {
        auto *r = new QPushButton(translated(QT_TRANSLATE_NOOP("CGateProperties", "Read")), page);
        r->setObjectName(QStringLiteral("readButton"));
        // The page is the context object, so the connection ends when the page is destroyed.
        QObject::connect(r, &QPushButton::clicked, page, read);
        buttons->addWidget(r);
    }
    auto *s = new QPushButton(translated(QT_TRANSLATE_NOOP("CGateProperties", "Setting")), page);
    s->setObjectName(QStringLiteral("settingButton"));
    QObject::connect(s, &QPushButton::clicked, page, setting);
    buttons->addWidget(s);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    // The stretch pushes the buttons to the bottom, below fields of any height.
    layout->addStretch();
    layout->addLayout(buttons);
}

QComboBox *list(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(entries);
    return box;
}
}  // namespace

CFireLinkage::CFireLinkage(FireLinkage &logic, QWidget *parent)
    : QWidget(parent), m_logic(logic),
      m_target(list(this, "target", FireLinkage::targetTexts())),
      m_action(list(this, "action", FireLinkage::actionTexts())),
      m_trigger(list(this, "trigger", {translated(QT_TRANSLATE_NOOP("CGateProperties", "No voltage is valid")),
                                        translated(QT_TRANSLATE_NOOP("CGateProperties", "Effective when there is voltage"))}))
{
    auto *fields = new QFormLayout;
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Target:")), m_target);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Action:")), m_action);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Trigger:")), m_trigger);
    arrange(this, fields, [this] { m_logic.read(); }, [this] {
        // The lists are read only here, at Setting; changing a list alone does not touch the
        // logic.
        m_logic.select(m_target->currentIndex(), m_action->currentIndex(), m_trigger->currentIndex() == 1);
        m_logic.setting();
    });
    // select emits changed as well, so after Setting the lists show the clamped values the logic
    // kept.
    connect(&m_logic, &GatewayPage::changed, this, &CFireLinkage::showState);
    showState();
}

void CFireLinkage::showState()
{
    // Valid because the lists are built from FireLinkage's own text lists, in their index order.
    m_target->setCurrentIndex(m_logic.target());
    m_action->setCurrentIndex(m_logic.action());
    m_trigger->setCurrentIndex(m_logic.withVoltage() ? 1 : 0);
}

CCrossControlSetting::CCrossControlSetting(CrossControl &logic, QWidget *parent)
    : QWidget(parent), m_logic(logic),
      m_broadcast(new QCheckBox(translated(QT_TRANSLATE_NOOP("CGateProperties", "Broadcase:")), this))
{
    auto *box = new QGroupBox(translated(QT_TRANSLATE_NOOP("CGateProperties", "Check to allow cross bus control")), this);
    auto *grid = new QGridLayout(box);
    constexpr int kColumns = 4;
    for (int g = 0; g < 16; ++g) {
        auto *c = new QCheckBox(translated(QT_TRANSLATE_NOOP("CGateProperties", "Group %d")).replace(QLatin1String("%d"), QString::number(g)), box);
        c->setObjectName(QStringLiteral("group%1").arg(g));
        // Four to a row: group 5 lands in row 1, column 1.
        grid->addWidget(c, g / kColumns, g % kColumns);
        m_groups.append(c);
    }
    m_broadcast->setObjectName(QStringLiteral("broadcast"));
    auto *fields = new QVBoxLayout;
    fields->addWidget(box);
    fields->addWidget(m_broadcast);
    arrange(this, fields, [this] { m_logic.read(); }, [this] {
        takeBoxes();
        m_logic.setting();
    });
    connect(&m_logic, &GatewayPage::changed, this, &CCrossControlSetting::showState);
    showState();
}

void CCrossControlSetting::takeBoxes()
{
    uint16_t mask = 0;
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_groups[g]->isChecked())
            mask |= uint16_t(1u << g);
    m_logic.select(mask, m_broadcast->isChecked());
}

void CCrossControlSetting::showState()
{
    for (int g = 0; g < m_groups.size(); ++g)
        m_groups[g]->setChecked((m_logic.groupMask() >> g) & 1);
    m_broadcast->setChecked(m_logic.broadcast());
}

CR485PortSetting::CR485PortSetting(Rs485PortSetting &logic, QWidget *parent)
    : QWidget(parent), m_logic(logic),
      m_baud(list(this, "baud", Rs485PortSetting::baudTexts())),
      m_parity(list(this, "parity", Rs485PortSetting::parityTexts())),
      m_stop(list(this, "stopBits", Rs485PortSetting::stopBitTexts()))
{
    auto *fields = new QFormLayout;
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Baud rate:")), m_baud);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Parity:")), m_parity);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Stop Bit:")), m_stop);
    arrange(this, fields, [this] { m_logic.read(); }, [this] {
        // The indexes of the three lists are passed as the logic's baud, parity and stop-bit
        // values.
        m_logic.select(m_baud->currentIndex(), m_parity->currentIndex(), m_stop->currentIndex());
        m_logic.setting();
    });
    connect(&m_logic, &GatewayPage::changed, this, &CR485PortSetting::showState);
    showState();
}

void CR485PortSetting::showState()
{
    m_baud->setCurrentIndex(m_logic.baud());
    m_parity->setCurrentIndex(m_logic.parity());
    m_stop->setCurrentIndex(m_logic.stopBits());
}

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
    arrange(this, fields, {}, [this] {
        m_logic.setOldPassword(m_old->text());
        m_logic.setNewPassword(m_new->text());
        m_logic.setting();
    });
    // The read result comes back through changed and fills the old-password field.
    connect(readCurrent, &QPushButton::clicked, &m_logic, &ControlPassword::readCurrent);
    // A seventh character is cut off at once, with the caret at the end.
    connect(m_new, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_logic.setNewPassword(text);
        if (m_logic.newPassword() != text) {
            m_new->setText(m_logic.newPassword());
            m_new->setCursorPosition(int(m_new->text().size()));
        }
    });
    connect(&m_logic, &GatewayPage::changed, this, [this] {
        // Only a non-empty logic value that differs is shown, so a changed signal never clears
        // what the user typed.
        if (m_old->text() != m_logic.oldPassword() && !m_logic.oldPassword().isEmpty())
            m_old->setText(m_logic.oldPassword());
    });
}

}  // namespace lumaro
