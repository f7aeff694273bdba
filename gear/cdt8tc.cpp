/*
 * Builds the Tc dialog around a Dt8Tc object that holds the behaviour. Sliders, arrow buttons and
 * preset buttons forward each user action to the logic. The logic answers with changed(), and
 * showState() then pulls the slider positions and value texts back from it. In pick mode the
 * dialog also gets OK and Cancel, and pick() runs it modally and returns the logic's result on OK.
 * done() hands that result out through closedWith() however the window closes.
 */
#include "cdt8tc.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
// All user-visible strings of this dialog are looked up in the "CDT8Tc" translation context,
// matching the QT_TRANSLATE_NOOP markers below.
QString translated(const char *source)
{
    return QCoreApplication::translate("CDT8Tc", source);
}

// Arrow buttons fire one step per click; auto-repeat is off, so holding one down gives a single
// step.
QToolButton *arrow(Qt::ArrowType type, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setArrowType(type);
    b->setObjectName(name);
    b->setAutoRepeat(false);
    return b;
}
}  // namespace

CDT8Tc::CDT8Tc(DeviceContext &context, const DimmingTarget &target, Dt8Tc::Mode mode, int mirek, int level,
               QWidget *parent)
    : QDialog(parent),
      m_logic(new Dt8Tc(context, target, mode, mirek, level, this)),
      m_tc(new QSlider(Qt::Vertical, this)),
      m_brightness(new QSlider(Qt::Vertical, this)),
      m_tcText(new QLineEdit(this)),
      m_brightnessText(new QLineEdit(this))
{
    setWindowTitle(m_logic->title());
    m_tc->setObjectName(QStringLiteral("tcSlider"));
    m_brightness->setObjectName(QStringLiteral("brightnessSlider"));
    m_tcText->setObjectName(QStringLiteral("tcText"));
    m_brightnessText->setObjectName(QStringLiteral("brightnessText"));
    m_tcText->setReadOnly(true);
    m_brightnessText->setReadOnly(true);
    // Both value fields get the width of a wide sample text plus 16 pixels of padding, so they
    // stay the same width whatever they show.
    const int textWidth = m_tcText->fontMetrics().horizontalAdvance(QStringLiteral("0000(1000000K)")) + 16;
    m_tcText->setMinimumWidth(textWidth);
    m_brightnessText->setMinimumWidth(textWidth);
    // The Tc slider works directly in the logic's position units, from coolest() to warmest(), and
    // showState() sets it from tcPosition() in the same units.
    m_tc->setRange(m_logic->coolest(), m_logic->warmest());
    m_brightness->setRange(0, 100);
    m_tc->setMinimumHeight(200);
    m_brightness->setMinimumHeight(200);

    auto *presets = new QGridLayout;
    // One button per entry of Dt8Tc::kPresets; its caption and object name both come from the
    // preset's kelvin value.
    for (int i = 0; i < Dt8Tc::kPresetCount; ++i) {
        const Dt8Tc::Preset &preset = Dt8Tc::kPresets[i];
        auto *b = new QPushButton(QStringLiteral("%1K").arg(preset.kelvin), this);
        b->setObjectName(QStringLiteral("preset%1").arg(preset.kelvin));
        // The face shows the colour of the light; the text stays readable on the dark ones.
        const QColor face = preset.face;
        // Faces with a lightness below 140 get white text, the rest black; for example, a face of
        // lightness 100 gets white.
        const QColor text = face.lightness() < 140 ? QColor(Qt::white) : QColor(Qt::black);
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #808080; padding: 4px 8px; }")
                             .arg(face.name(), text.name()));
        // Presets fill a two-column grid row by row: index 5 lands in row 2, column 1.
        presets->addWidget(b, i / 2, i % 2);
        // The lambda keeps the index, not the kelvin value, because pressPreset() takes the index
        // into kPresets. With m_logic as context, the connection goes away together with the
        // logic.
        connect(b, &QPushButton::clicked, m_logic, [this, i] { m_logic->pressPreset(i); });
    }

    // Builds one labelled column from top to bottom: caption, value field, up arrow, slider and
    // down arrow. Only the slider takes the stretch.
    const auto column = [this](const QString &caption, QSlider *slider, QToolButton *up, QToolButton *down, QLineEdit *text) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, this), 0, Qt::AlignHCenter);
        box->addWidget(text, 0, Qt::AlignHCenter);
        box->addWidget(up, 0, Qt::AlignHCenter);
        box->addWidget(slider, 1, Qt::AlignHCenter);
        box->addWidget(down, 0, Qt::AlignHCenter);
        return box;
    };
    QToolButton *tcUp = arrow(Qt::UpArrow, QStringLiteral("tcUp"), this);
    QToolButton *tcDown = arrow(Qt::DownArrow, QStringLiteral("tcDown"), this);
    QToolButton *brightUp = arrow(Qt::UpArrow, QStringLiteral("brightnessUp"), this);
    QToolButton *brightDown = arrow(Qt::DownArrow, QStringLiteral("brightnessDown"), this);

    auto *row = new QHBoxLayout;
    row->addLayout(presets);
    row->addSpacing(12);
    row->addLayout(column(translated(QT_TRANSLATE_NOOP("CDT8Tc", "Tc")), m_tc, tcUp, tcDown, m_tcText));
    row->addLayout(column(translated(QT_TRANSLATE_NOOP("CDT8Tc", "Tc Brightness")), m_brightness, brightUp, brightDown, m_brightnessText));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // Only pick mode gets OK and Cancel; in live mode the window has no buttons and is closed
    // through its frame.
    if (mode == Dt8Tc::Mode::Pick) {
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(translated(QT_TRANSLATE_NOOP("CDT8Tc", "OK")), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
        buttons->addButton(translated(QT_TRANSLATE_NOOP("CDT8Tc", "Cancel")), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
    // A fixed-size constraint makes the dialog keep its layout's size hint, so it cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The warmer end (more mirek) is at the top: the slider runs upside down.
    connect(m_tc, &QSlider::valueChanged, m_logic, [this](int position) {
        // valueChanged comes both from dragging and from keys, the wheel or page clicks. When the
        // handle is not held, the move is committed at once. During a drag, only dragTc() runs,
        // and the commit waits for sliderReleased.
        m_logic->dragTc(position);
        if (!m_tc->isSliderDown())
            m_logic->releaseTc();
    });
    // Commits the position the drag ended at.
    connect(m_tc, &QSlider::sliderReleased, m_logic, &Dt8Tc::releaseTc);
    connect(m_brightness, &QSlider::valueChanged, m_logic, [this](int position) {
        // Same split as the Tc slider: brightness is committed at once unless the handle is being
        // dragged.
        m_logic->dragBrightness(position);
        if (!m_brightness->isSliderDown())
            m_logic->releaseBrightness();
    });
    connect(m_brightness, &QSlider::sliderReleased, m_logic, &Dt8Tc::releaseBrightness);
    connect(tcUp, &QToolButton::clicked, m_logic, &Dt8Tc::tcWarmer);
    connect(tcDown, &QToolButton::clicked, m_logic, &Dt8Tc::tcCooler);
    connect(brightUp, &QToolButton::clicked, m_logic, &Dt8Tc::brightnessUp);
    connect(brightDown, &QToolButton::clicked, m_logic, &Dt8Tc::brightnessDown);
    // Each state change of the logic refreshes the whole view.
    connect(m_logic, &Dt8Tc::changed, this, &CDT8Tc::showState);
    m_tc->setInvertedAppearance(false);
    m_brightness->setInvertedAppearance(true);
    m_tc->setInvertedAppearance(true);
    // Shows the starting mirek and level before the window is first displayed.
    showState();
}

CDT8Tc::~CDT8Tc() = default;

void CDT8Tc::showState()
{
    {
        // The blockers keep these setValue calls from raising valueChanged, which would feed the
        // shown state back into dragTc()/dragBrightness() and commit it again. They go out of
        // scope before the texts are set.
        const QSignalBlocker a(m_tc);
        const QSignalBlocker b(m_brightness);
        m_tc->setValue(m_logic->tcPosition());
        m_brightness->setValue(m_logic->brightnessPosition());
    }
    m_tcText->setText(m_logic->tcText());
    m_brightnessText->setText(m_logic->brightnessText());
}

void CDT8Tc::done(int result)
{
    // Runs for OK, Cancel and any other close, so a live window hands back its values even when it
    // is rejected. The signal goes out before QDialog::done() hides the window.
    emit closedWith(m_logic->result());
    QDialog::done(result);
}

std::optional<TcPick> CDT8Tc::pick(DeviceContext &context, const QString &caption, int mirek, int level, QWidget *parent)
{
    // Only the caption is set in the target; in pick mode nothing is sent to a device.
    DimmingTarget target;
    target.caption = caption;
    CDT8Tc dialog(context, target, Dt8Tc::Mode::Pick, mirek, level, parent);
    // exec() blocks until the dialog closes; any result other than Accepted, including closing the
    // window, gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog still exists on the stack here, so its logic's result can be read after exec()
    // returns.
    return dialog.logic().result();
}

}  // namespace lumaro
