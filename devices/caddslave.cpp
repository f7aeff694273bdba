/*
 * Builds the modal gear dialog as a thin view over its AddSlave logic. The widgets pass user edits
 * to the logic through signals, the logic's changed signal redraws them through showState, and its
 * other signals are passed on as the dialog's own. A timer started in the constructor calls the
 * logic's tick every AddSlave::kTickMs. Every way of closing ends in done, which stops the timer
 * and calls the logic's close exactly once.
 */
#include "caddslave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumaro {

namespace {
constexpr int kFieldWidth = 220;
}  // namespace

// The logic and every widget are children of the dialog, so they are deleted with it; m_logic is
// initialised first and is read by the widget setup below.
CAddSlave::CAddSlave(DeviceContext &ctx, Mode mode, const QString &text, ScanResults *results, QWidget *parent)
    : QDialog(parent),
      m_logic(new AddSlave(ctx, mode, text, results, this)),
      m_id(new QComboBox(this)),
      m_check(new QCheckBox(this)),
      m_name(new QLineEdit(this)),
      m_location(new QLineEdit(this)),
      m_remark(new QLineEdit(this)),
      m_button(new QPushButton(this)),
      m_timer(new QTimer(this))
{
    setModal(true);
    m_id->setObjectName(QStringLiteral("id"));
    m_check->setObjectName(QStringLiteral("allAdd"));
    m_name->setObjectName(QStringLiteral("name"));
    m_location->setObjectName(QStringLiteral("location"));
    m_remark->setObjectName(QStringLiteral("remark"));
    m_button->setObjectName(QStringLiteral("okButton"));

    auto *idRow = new QHBoxLayout;
    idRow->addWidget(m_id, 1);
    idRow->addWidget(m_check);
    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("CAddSlave", "ID:"), idRow);
    form->addRow(QCoreApplication::translate("CAddSlave", "Name:"), m_name);
    form->addRow(QCoreApplication::translate("CAddSlave", "Location:"), m_location);
    form->addRow(QCoreApplication::translate("CAddSlave", "Remark:"), m_remark);
    m_name->setMinimumWidth(kFieldWidth);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    // The layout sizes the dialog and follows its texts (the mode, the language).
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The check box is shown only where the logic asks for it; in edit mode the ID combo is
    // disabled, so the edited gear cannot be switched.
    m_check->setVisible(m_logic->isCheckVisible());
    m_id->setEnabled(mode != Mode::Edit);

    // The logic learns the new ID first, then the name field shows the name the logic has for that
    // ID; reading name() before selectId would show the old gear's name.
    connect(m_id, &QComboBox::currentTextChanged, this, [this](const QString &id) {
        m_logic->selectId(id);
        m_name->setText(m_logic->name());
    });
    connect(m_check, &QCheckBox::toggled, m_logic, &AddSlave::setChecked);
    // textEdited fires on user edits only, not on setText, so the fields that showState fills do
    // not echo back into the logic.
    connect(m_name, &QLineEdit::textEdited, m_logic, &AddSlave::setName);
    connect(m_location, &QLineEdit::textEdited, m_logic, &AddSlave::setLocation);
    connect(m_remark, &QLineEdit::textEdited, m_logic, &AddSlave::setRemark);
    connect(m_button, &QPushButton::clicked, this, &CAddSlave::press);
    connect(m_logic, &AddSlave::changed, this, &CAddSlave::showState);
    connect(m_logic, &AddSlave::relabelRequested, this, &CAddSlave::relabelRequested);
    connect(m_logic, &AddSlave::gearTextsChanged, this, &CAddSlave::gearTextsChanged);
    connect(m_logic, &AddSlave::subtreeRefreshRequested, this, &CAddSlave::subtreeRefreshRequested);
    connect(m_logic, &AddSlave::gearListRefillRequested, this, &CAddSlave::gearListRefillRequested);
    // m_closing is already set while done runs the logic's close, so a finished emitted during
    // that shutdown does not call accept a second time.
    connect(m_logic, &AddSlave::finished, this, [this] {
        if (!m_closing)
            accept();
    });
    connect(m_timer, &QTimer::timeout, m_logic, &AddSlave::tick);
    m_timer->start(AddSlave::kTickMs);
    setWindowTitle(m_logic->title());
    m_button->setText(m_logic->buttonText());
    m_location->setText(m_logic->location());
    m_remark->setText(m_logic->remark());
    // The first showState fills the ID list and sets the enabled states before the dialog is
    // shown.
    showState();
}

CAddSlave::~CAddSlave() = default;

void CAddSlave::showState()
{
    {
        // The blocker keeps clear, addItems and setCurrentText from firing currentTextChanged,
        // which would call selectId back into the logic.
        const QSignalBlocker block(m_id);
        // The list is rebuilt only when its length or current text differs from the logic's, so
        // repeated redraws leave an unchanged combo alone.
        if (m_id->count() != m_logic->idList().size() || m_id->currentText() != m_logic->selectedId()) {
            m_id->clear();
            m_id->addItems(m_logic->idList());
            m_id->setCurrentText(m_logic->selectedId());
        }
    }
    {
        // Blocked so that setChecked does not fire toggled and call the logic's setChecked back.
        const QSignalBlocker block(m_check);
        m_check->setText(m_logic->checkText());
        m_check->setChecked(m_logic->isChecked());
    }
    // The name follows the logic on every redraw; location and remark are written only once, in
    // the constructor.
    m_name->setText(m_logic->name());
    const bool texts = m_logic->areTextsEnabled();
    m_name->setEnabled(texts);
    m_location->setEnabled(texts);
    m_remark->setEnabled(texts);
    m_button->setEnabled(m_logic->isButtonEnabled());
}

void CAddSlave::press()
{
    // The fields are pushed once more before press, so the logic acts on exactly what they show,
    // including text set by showState rather than typed.
    m_logic->setName(m_name->text());
    m_logic->setLocation(m_location->text());
    m_logic->setRemark(m_remark->text());
    m_logic->press();
    // Once the logic is Closed the dialog is going away, so the widgets are not redrawn.
    if (m_logic->state() != AddSlave::State::Closed)
        showState();
}

void CAddSlave::done(int result)
{
    // Whoever closes the dialog, the logic lets go of the link and asks for the refreshes.
    if (!m_closing) {
        m_closing = true;
        m_timer->stop();
        m_logic->close();
    }
    QDialog::done(result);
}

}  // namespace lumaro
