/*
 * Edits an RGBWAF control byte offline. The constructor decodes the given byte: the low six bits
 * set the six channel check boxes, and two bits above dt8::ControlTypeShift select one of four
 * control types. control() builds a new byte from the widgets. The caller reads it after OK, and
 * nothing is sent from here.
 */
#include "crgbwaf_controltype.h"

#include "dt8colour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *source)
{
    return QCoreApplication::translate("CRGBWAF_ControlType", source);
}
}  // namespace

CRGBWAF_ControlType::CRGBWAF_ControlType(int control, QWidget *parent)
    : QDialog(parent), m_type(new QComboBox(this))
{
    setWindowTitle(translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Setting rgbwaf control type")));
    // Entry i labels bit i, so the array must keep the same order and the same six entries as
    // m_channels.
    static const char *const channels[] = {
        QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Output channel 0 /Red"),
        QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Output channel 1 /Green"),
        QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Output channel 2 /Blue"),
        QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Output channel 3 /White"),
        QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Output channel 4 /Amber"),
        QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Output channel 5 /Freecolour"),
    };
    auto *linked = new QGroupBox(translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Select as linked")), this);
    auto *boxes = new QVBoxLayout(linked);
    for (int i = 0; i < int(m_channels.size()); ++i) {
        m_channels[size_t(i)] = new QCheckBox(translated(channels[i]), linked);
        m_channels[size_t(i)]->setObjectName(QStringLiteral("channel%1").arg(i));
        // Bit i checks box i. For example, a value with bits 0 and 2 set checks Red and Blue.
        m_channels[size_t(i)]->setChecked(control & (1 << i));
        boxes->addWidget(m_channels[size_t(i)]);
    }
    m_type->setObjectName(QStringLiteral("controlType"));
    m_type->addItems({translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "ChannelControl")),
                      translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "ColourControl")),
                      translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "NormalisedControl")),
                      translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "(Reserved)"))});
    // Masking with 3 keeps the index within the four entries above. With a shift of 6, as bits
    // 7..6 imply, 0x85 gives 2, which is NormalisedControl.
    m_type->setCurrentIndex((control >> dt8::ControlTypeShift) & 3);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Control type:")), this));
    typeRow->addWidget(m_type, 1);
    auto *buttons = new QDialogButtonBox(this);
    // The accept button gets an object name so it can be found by name.
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "OK")), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CRGBWAF_ControlType", "Cancel")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(linked);
    layout->addLayout(typeRow);
    layout->addWidget(buttons);
    // SetFixedSize fixes the dialog at the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The byte is rebuilt only from the widgets. For example, NormalisedControl with Green and White
// checked gives (2 << shift) | 0b1010, which is 0x8A with a shift of 6.
int CRGBWAF_ControlType::control() const
{
    int byte = m_type->currentIndex() << dt8::ControlTypeShift;
    for (int i = 0; i < int(m_channels.size()); ++i)
        if (m_channels[size_t(i)]->isChecked())
            byte |= 1 << i;
    return byte;
}

}  // namespace lumaro
