/*
 * Shows and edits one command-variable record through a modal dialog whose state lives entirely in
 * the ComVariable logic object. Each user action (value list, colour-type list, a row's MASK box,
 * the colour pickers) first changes the logic and then calls showState(), which copies the whole
 * logic state back into the widgets, so the widgets hold no state of their own. OK asks the logic
 * to accept the record and closes the dialog only when the logic agrees.
 */
#include "settingcomvariable.h"

#include "ccolorpickerdlg.h"
#include "cdt8tc.h"
#include "devicecontext.h"
#include "prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
// Looks up the text at run time in the "SettingComVariable" context; QT_TRANSLATE_NOOP at the call
// sites only marks the same text for extraction.
QString translated(const char *text)
{
    return QCoreApplication::translate("SettingComVariable", text);
}
}  // namespace

SettingComVariable::SettingComVariable(DeviceContext &context, const QString &key, const CommandVariable &record,
                                       int kind, QWidget *parent)
    : QDialog(parent),
      m_context(context),
      m_logic(key, record, kind),
      m_value(new QComboBox(this)),
      m_colourLabel(new QLabel(translated(QT_TRANSLATE_NOOP("SettingComVariable", "Colour type:")), this)),
      m_colourType(new QComboBox(this)),
      m_getColour(new QPushButton(translated(QT_TRANSLATE_NOOP("SettingComVariable", "Get Colour Value")), this))
{
    setModal(true);
    setWindowTitle(m_logic.title());
    m_value->setObjectName(QStringLiteral("valueList"));
    m_colourType->setObjectName(QStringLiteral("colourTypeList"));
    m_getColour->setObjectName(QStringLiteral("getColourButton"));
    m_value->setMaxVisibleItems(20);
    m_value->addItems(m_logic.valueEntries());
    m_colourType->addItems(ComVariable::colourTypeEntries());

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("SettingComVariable", "Value:")), this), 0, 0);
    grid->addWidget(m_value, 0, 1, 1, 2);
    grid->addWidget(m_colourLabel, 1, 0);
    grid->addWidget(m_colourType, 1, 1, 1, 2);
    // Widgets for all kRows rows are built once; showState() hides the rows at or beyond the
    // logic's rowCount() instead of creating and deleting them.
    for (int row = 0; row < ComVariable::kRows; ++row) {
        m_rowLabels[size_t(row)] = new QLabel(this);
        m_rowTexts[size_t(row)] = new QLineEdit(this);
        m_rowTexts[size_t(row)]->setReadOnly(true);
        m_rowTexts[size_t(row)]->setObjectName(QStringLiteral("row%1").arg(row));
        m_rowMasks[size_t(row)] = new QCheckBox(translated(QT_TRANSLATE_NOOP("SettingComVariable", "MASK")), this);
        m_rowMasks[size_t(row)]->setObjectName(QStringLiteral("mask%1").arg(row));
        grid->addWidget(m_rowLabels[size_t(row)], row + 2, 0);
        grid->addWidget(m_rowTexts[size_t(row)], row + 2, 1);
        grid->addWidget(m_rowMasks[size_t(row)], row + 2, 2);
        // The row index is captured by value, so each box changes its own row; the redraw that
        // follows shows the row text and every other widget as the logic now holds them.
        connect(m_rowMasks[size_t(row)], &QCheckBox::clicked, this, [this, row](bool checked) {
            m_logic.setRowMasked(row, checked);
            showState();
        });
    }
    auto *ok = new QPushButton(translated(QT_TRANSLATE_NOOP("SettingComVariable", "OK")), this);
    auto *cancel = new QPushButton(translated(QT_TRANSLATE_NOOP("SettingComVariable", "Cancel")), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_getColour);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // SetMinimumSize keeps the dialog at least as large as the rows and colour widgets currently
    // shown need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // activated is emitted only on a user's choice, not by setCurrentIndex, so the setCurrentIndex
    // calls in showState() cannot feed back into selectValue() or selectColourType().
    connect(m_value, &QComboBox::activated, this, [this](int index) {
        m_logic.selectValue(index);
        showState();
    });
    connect(m_colourType, &QComboBox::activated, this, [this](int index) {
        m_logic.selectColourType(index);
        showState();
    });
    connect(m_getColour, &QPushButton::clicked, this, &SettingComVariable::getColour);
    connect(ok, &QPushButton::clicked, this, &SettingComVariable::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Draws the record as the logic holds it before the dialog is first shown.
    showState();
}

void SettingComVariable::showState()
{
    // Pushes the logic to the widgets in one direction only; a hidden row keeps its old texts,
    // which are rewritten as soon as it is shown again.
    m_value->setCurrentIndex(m_logic.valueIndex());
    m_colourType->setCurrentIndex(m_logic.colourIndex());
    m_colourLabel->setVisible(m_logic.isColourVisible());
    m_colourType->setVisible(m_logic.isColourVisible());
    for (int row = 0; row < ComVariable::kRows; ++row) {
        const bool shown = row < m_logic.rowCount();
        m_rowLabels[size_t(row)]->setVisible(shown);
        m_rowTexts[size_t(row)]->setVisible(shown);
        m_rowMasks[size_t(row)]->setVisible(shown);
        if (!shown)
            continue;
        m_rowLabels[size_t(row)]->setText(m_logic.rowLabel(row));
        m_rowTexts[size_t(row)]->setText(m_logic.rowText(row));
        m_rowMasks[size_t(row)]->setChecked(m_logic.isRowMasked(row));
    }
    m_getColour->setVisible(m_logic.isColourVisible());
    m_getColour->setEnabled(m_logic.isGetColourEnabled());
}

void SettingComVariable::getColour()
{
    // The pickers start from the rows' values; a masked value starts from 0.
    const CommandVariable &v = m_logic.working();
    // A value equal to its mask is not a colour to start from, so the picker gets 0 instead; any
    // other value is passed as it is.
    const auto start = [](uint32_t value, uint32_t mask) { return value == mask ? 0u : value; };
    const int level = int(start(m_logic.valueIndex(), CommandVariable::kMask));
    // Only the Tc and Rgbwaf colour types have a picker; for any other colour index the button
    // only redraws.
    if (m_logic.colourIndex() == ComVariable::Tc) {
        const auto pick = CDT8Tc::pick(m_context, m_logic.key(), int(start(v.colourTemperature, CommandVariable::kTcMask)),
                                       level, this);
        // An empty pick leaves the record unchanged.
        if (pick)
            m_logic.takeTcPick(uint8_t(pick->level), uint32_t(pick->mirek));
    } else if (m_logic.colourIndex() == ComVariable::Rgbwaf) {
        const RgbwLevels levels{quint8(start(v.red, CommandVariable::kMask)), quint8(start(v.green, CommandVariable::kMask)),
                                quint8(start(v.blue, CommandVariable::kMask)), quint8(start(v.white, CommandVariable::kMask))};
        const auto pick = CColorPickerDlg::pick(m_context, m_logic.key(), levels,
                                                int(start(v.control, CommandVariable::kMask)), this);
        if (pick)
            m_logic.takeColourPick(pick->levels[0], pick->levels[1], pick->levels[2], pick->levels[3],
                                   uint8_t(pick->control));
    }
    // Redraws whether or not anything was picked, so the row texts show the record as it stands
    // after the picker.
    showState();
}

void SettingComVariable::accept()
{
    QString error;
    // A record that cannot be written keeps the dialog open for another choice.
    if (!m_logic.accept(&error)) {
        m_context.prompter.warn(error);
        return;
    }
    QDialog::accept();
}

}  // namespace lumaro
