/*
 * Builds the colour window around a ColourPicker that holds all the state. The wheel, bars, level
 * fields, presets and control type button only pass the operator's input to it, and its changed
 * signal repaints every widget from it through showState(). In pick mode the window gains OK and
 * Cancel and is run modally by pick(); in the other mode it has no buttons of its own. Every way
 * the window closes passes through done(), which reports the picker's result before closing.
 */
#include "ccolorpickerdlg.h"

#include "brightnessbar.h"
#include "colourwheel.h"
#include "crgbwaf_controltype.h"
#include "dalicommand.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *source)
{
    return QCoreApplication::translate("CColorPickerDlg", source);
}
constexpr QSize kPresetSize(36, 26);
constexpr int kPresetsPerRow = 10;
}  // namespace

CColorPickerDlg::CColorPickerDlg(DeviceContext &context, const DimmingTarget &target, ColourPicker::Mode mode,
                                 const RgbwLevels &levels, int control, QWidget *parent)
    : QDialog(parent),
      m_logic(new ColourPicker(context, target, mode, levels, control, this)),
      m_wheel(new ColourWheel(this)),
      m_value(new BrightnessBar(this)),
      m_white(new BrightnessBar(this)),
      m_valueText(new QLabel(this)),
      m_whiteText(new QLabel(this)),
      m_controlType(new QPushButton(this))
{
    setWindowTitle(m_logic->title());
    m_wheel->setObjectName(QStringLiteral("wheel"));
    m_value->setObjectName(QStringLiteral("rgbBrightness"));
    m_white->setObjectName(QStringLiteral("wBrightness"));
    m_valueText->setObjectName(QStringLiteral("rgbBrightnessText"));
    m_controlType->setObjectName(QStringLiteral("controlType"));
    // Set once; the white bar always shows this one colour, unlike the RGB bar, which follows the
    // hue.
    m_white->setColour(QColor(255, 250, 235));

    auto *fields = new QFormLayout;
    static const char *const names[] = {"R", "G", "B", "W"};
    for (int c = 0; c < ColourPicker::ChannelCount; ++c) {
        auto *spin = new QSpinBox(this);
        spin->setObjectName(QLatin1String(names[c]));
        spin->setRange(0, dali::kMaxArcLevel);
        // Without keyboard tracking, valueChanged comes when a typed value is committed, not on
        // each keystroke.
        spin->setKeyboardTracking(false);
        m_fields[size_t(c)] = spin;
        fields->addRow(QLatin1String(names[c]), spin);
        // The logic is the connection's context and c is captured by value, so each field updates
        // its own channel.
        connect(spin, &QSpinBox::valueChanged, m_logic, [this, c](int level) {
            m_logic->setLevel(ColourPicker::Channel(c), level);
        });
    }
    fields->addRow(m_controlType);

    const auto bar = [this](const QString &caption, BrightnessBar *b, QLabel *text) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, this), 0, Qt::AlignHCenter);
        // The bar takes the stretch, while its caption and level text keep their own heights.
        box->addWidget(b, 1, Qt::AlignHCenter);
        box->addWidget(text, 0, Qt::AlignHCenter);
        return box;
    };
    auto *top = new QHBoxLayout;
    top->addWidget(m_wheel);
    top->addLayout(bar(translated(QT_TRANSLATE_NOOP("CColorPickerDlg", "RGB Brightness")), m_value, m_valueText));
    top->addLayout(bar(translated(QT_TRANSLATE_NOOP("CColorPickerDlg", "W Brightness")), m_white, m_whiteText));
    top->addLayout(fields);

    auto *presets = new QGridLayout;
    presets->setSpacing(3);
    for (int i = 0; i < ColourPicker::kPresetCount; ++i) {
        const auto &rgbw = ColourPicker::kPresets[i];
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("preset%1").arg(i + 1));
        b->setFixedSize(kPresetSize);
        // The last two show their white: none and full.
        QColor face(rgbw[0], rgbw[1], rgbw[2]);
        // Any white level shows the button in the white tone instead of its RGB colour.
        if (rgbw[3] > 0)
            face = QColor(255, 250, 235);
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }").arg(face.name()));
        b->setToolTip(QStringLiteral("%1,%2,%3,%4").arg(rgbw[0]).arg(rgbw[1]).arg(rgbw[2]).arg(rgbw[3]));
        // Ten to a row: preset 13, index 12, sits in row 1, column 2.
        presets->addWidget(b, i / kPresetsPerRow, i % kPresetsPerRow);
        connect(b, &QPushButton::clicked, m_logic, [this, i] { m_logic->pressPreset(i); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(presets);
    // Only pick mode has OK and Cancel; the live window is closed from its title bar or with
    // Escape, which also pass through done().
    if (mode == ColourPicker::Mode::Pick) {
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(translated(QT_TRANSLATE_NOOP("CColorPickerDlg", "OK")), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
        buttons->addButton(translated(QT_TRANSLATE_NOOP("CColorPickerDlg", "Cancel")), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Dragging on the wheel or a bar sends picks, and each release ends the pick through
    // releasePick.
    connect(m_wheel, &ColourWheel::picked, m_logic, &ColourPicker::pickHueSaturation);
    connect(m_wheel, &ColourWheel::released, m_logic, &ColourPicker::releasePick);
    connect(m_value, &BrightnessBar::picked, m_logic, &ColourPicker::pickValue);
    connect(m_value, &BrightnessBar::released, m_logic, &ColourPicker::releasePick);
    connect(m_white, &BrightnessBar::picked, m_logic, &ColourPicker::pickWhite);
    connect(m_white, &BrightnessBar::released, m_logic, &ColourPicker::releasePick);
    connect(m_controlType, &QPushButton::clicked, this, &CColorPickerDlg::editControlType);
    connect(m_logic, &ColourPicker::changed, this, &CColorPickerDlg::showState);
    showState();
}

CColorPickerDlg::~CColorPickerDlg() = default;

void CColorPickerDlg::showState()
{
    const colourmath::Hsv &hsv = m_logic->hsv();
    m_wheel->setColour(hsv.hue, hsv.saturation, hsv.value);
    m_value->setValue(hsv.value);
    // The RGB bar is painted in the current hue and saturation at full value, whatever the
    // brightness.
    m_value->setColour(QColor::fromHsv(hsv.hue, hsv.saturation, 255));
    m_white->setValue(m_logic->linear(ColourPicker::White));
    m_valueText->setText(m_logic->brightnessText());
    m_whiteText->setText(QString::number(m_logic->levels()[ColourPicker::White]));
    for (int c = 0; c < ColourPicker::ChannelCount; ++c) {
        // Blocked so that showing the picker's levels does not come back as valueChanged and set
        // them again.
        const QSignalBlocker block(m_fields[size_t(c)]);
        m_fields[size_t(c)]->setValue(m_logic->levels()[size_t(c)]);
    }
    m_controlType->setText(m_logic->controlTypeText());
}

void CColorPickerDlg::editControlType()
{
    CRGBWAF_ControlType dialog(m_logic->control(), this);
    // A cancelled control type dialog leaves the control as it was.
    if (dialog.exec() == QDialog::Accepted)
        m_logic->setControl(dialog.control());
}

void CColorPickerDlg::done(int result)
{
    // Emitted before the base class closes, for accept and reject alike, so a listener gets the
    // picker's values even when the window is cancelled.
    emit closedWith(m_logic->result());
    QDialog::done(result);
}

std::optional<RgbwPick> CColorPickerDlg::pick(DeviceContext &context, const QString &caption, RgbwLevels levels,
                                              int control, QWidget *parent)
{
    // Only the target's caption is set; the rest keeps its defaults.
    DimmingTarget target;
    target.caption = caption;
    CColorPickerDlg dialog(context, target, ColourPicker::Mode::Pick, levels, control, parent);
    // The dialog lives on the stack until return, so its logic can still be read after exec.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.logic().result();
}

}  // namespace lumaro
