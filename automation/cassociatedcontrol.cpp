/*
 * Lays out the link window: a list for each of the on and off addresses and commands, explanation
 * texts, and Read and Save buttons wired straight to the AssociatedControl it creates. A user's
 * pick in a list goes to the logic through select. showSelections sets every list from the logic,
 * both at construction and whenever the logic reports new selections after a read.
 */
#include "cassociatedcontrol.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CAssociatedControl", text);
}

constexpr int kLabelWidthChars = 60;
}  // namespace

CAssociatedControl::CAssociatedControl(DeviceContext &context, int gateway, int index, QWidget *parent)
    : QDialog(parent),
      m_logic(new AssociatedControl(context, gateway, index, this)),
      m_read(new QPushButton(translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Read")), this)),
      m_save(new QPushButton(translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Save")), this))
{
    setObjectName(QStringLiteral("associatedControl"));
    setWindowTitle(m_logic->title());

    auto *intro = new QLabel(translated(QT_TRANSLATE_NOOP(
                                 "CAssociatedControl", "If you need to use the slave panel switch to control the timing / "
                                                       "sequence on and off, you can set it here.")),
                             this);
    intro->setWordWrap(true);
    auto *note = new QLabel(
        translated(QT_TRANSLATE_NOOP(
            "CAssociatedControl",
            "Note: The timing and sequence information table should not contain the same commands  which link to "
            "slave controlling timing and sequence; the time interval of sequence execution should not be too fast, "
            "otherwise the associated control may be invalid or unstable. Gateway are supported after firmware "
            "version 12.")),
        this);
    note->setWordWrap(true);
    // Wrapped texts take their height from the width they get: give them a steady one.
    const int textWidth = fontMetrics().averageCharWidth() * kLabelWidthChars;
    intro->setMinimumWidth(textWidth);
    note->setMinimumWidth(textWidth);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Slave Address")), this), 0, 1);
    grid->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Command")), this), 0, 2);
    grid->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Turn On:")), this), 1, 0);
    grid->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Turn Off:")), this), 2, 0);
    const QStringList addresses = AssociatedControl::addressTexts();
    const QStringList commands = AssociatedControl::commandTexts();
    // Object names in Field order.
    static constexpr const char *kNames[] = {"onAddress", "onCommand", "offAddress", "offCommand"};
    for (int f = 0; f < AssociatedControl::FieldCount; ++f) {
        const auto field = AssociatedControl::Field(f);
        auto *list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(kNames[f]));
        list->addItems(AssociatedControl::isAddress(field) ? addresses : commands);
        list->setMaxVisibleItems(20);
        // Row 1 + f/2 and column 1 + f%2 put OnAddress and OnCommand in the "Turn On:" row, and
        // OffAddress and OffCommand in the "Turn Off:" row, under the matching headers.
        grid->addWidget(list, 1 + f / 2, 1 + f % 2);
        // activated fires only on user picks, so showSelections setting the index does not call
        // select again.
        connect(list, &QComboBox::activated, this, [this, field](int i) { m_logic->select(field, i); });
        m_lists[size_t(f)] = list;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    m_read->setObjectName(QStringLiteral("readButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    // The buttons discard read's and save's result; a refused request changes nothing in the
    // window.
    connect(m_read, &QPushButton::clicked, m_logic, &AssociatedControl::read);
    connect(m_save, &QPushButton::clicked, m_logic, &AssociatedControl::save);
    connect(m_logic, &AssociatedControl::selectionChanged, this, &CAssociatedControl::showSelections);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_read);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // The window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The lists start with the selections the logic loaded from the project.
    showSelections();
}

void CAssociatedControl::showSelections()
{
    for (int f = 0; f < AssociatedControl::FieldCount; ++f)
        m_lists[size_t(f)]->setCurrentIndex(m_logic->selection(AssociatedControl::Field(f)));
}

}  // namespace lumaro
