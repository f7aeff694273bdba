/*
 * Builds a tool window for dimming one target and keeps it in step with a DaliDimming. Input from
 * the level list, spin box, slider and buttons goes to the logic. The logic's changed signal
 * writes its level and slider percent back with signals blocked, so the redraw never echoes into
 * new requests. The folding DT8 area opens at most one Tc window and one colour window. Those
 * windows report sent requests through requestSent and are minimised, restored and deleted
 * together with this window.
 */
#include "cdalidimming.h"

#include "ccolorpickerdlg.h"
#include "cdt8tc.h"
#include "devicecontext.h"
#include "dimmingmodel.h"
#include "dt8colour.h"
#include "levelscale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *source)
{
    return QCoreApplication::translate("CDaliDimming", source);
}
}  // namespace

CDaliDimming::CDaliDimming(DeviceContext &context, const DimmingTarget &target, QWidget *parent)
    : QWidget(parent, Qt::Tool),
      m_logic(new DaliDimming(context, target, this)),
      m_list(new QListWidget(this)),
      m_spin(new QSpinBox(this)),
      m_slider(new QSlider(Qt::Horizontal, this)),
      m_expand(new QToolButton(this)),
      m_dt8(new QGroupBox(translated(QT_TRANSLATE_NOOP("CDaliDimming", "DT8 colour control")), this))
{
    // Deleted when closed, and the destructor then takes any open Tc and colour windows with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_logic->title());
    setObjectName(QStringLiteral("CDaliDimming"));
    m_list->setObjectName(QStringLiteral("levelList"));
    m_spin->setObjectName(QStringLiteral("spin"));
    m_slider->setObjectName(QStringLiteral("slider"));
    m_expand->setObjectName(QStringLiteral("expand"));
    m_dt8->setObjectName(QStringLiteral("dt8"));

    auto *description = new QLineEdit(target.description, this);
    description->setObjectName(QStringLiteral("description"));
    description->setReadOnly(true);

    // 255 entries in one go, without a redraw per entry.
    m_list->setUpdatesEnabled(false);
    // One entry per level, so a row number is a level. The list handlers and showState rely on
    // that.
    QStringList entries;
    entries.reserve(DaliDimming::kLevelCount);
    for (int level = 0; level < DaliDimming::kLevelCount; ++level)
        entries.append(levelscale::levelEntryText(level));
    m_list->addItems(entries);
    m_list->setUpdatesEnabled(true);
    m_list->setUniformItemSizes(true);
    m_list->setMinimumHeight(110);
    // The spin covers the same levels as the list. Without keyboard tracking a value is taken only
    // on Enter or focus loss, so typing 120 does not first step to 1 and then 12.
    m_spin->setRange(0, DaliDimming::kLevelCount - 1);
    m_spin->setKeyboardTracking(false);
    // The slider works in percent rather than levels; dragSlider takes percent and sliderPercent
    // gives it back.
    m_slider->setRange(0, 100);
    m_slider->setMinimumWidth(180);

    auto *percents = new QHBoxLayout;
    static const char *const percentNames[] = {"p0", "p25", "p50", "p75", "p100"};
    // i is what pressPercent receives and also indexes percentNames, so the names must follow
    // kPercentButtons' order.
    for (int i = 0; i < int(std::size(DaliDimming::kPercentButtons)); ++i) {
        auto *b = new QPushButton(QStringLiteral("%1%").arg(DaliDimming::kPercentButtons[i]), this);
        b->setObjectName(QLatin1String(percentNames[i]));
        percents->addWidget(b);
        connect(b, &QPushButton::clicked, m_logic, [this, i] { m_logic->pressPercent(i); });
    }
    auto *commands = new QHBoxLayout;
    const std::pair<const char *, DaliDimming::Command> commandButtons[] = {
        {QT_TRANSLATE_NOOP("CDaliDimming", "Up"), DaliDimming::Command::Up},
        {QT_TRANSLATE_NOOP("CDaliDimming", "Off"), DaliDimming::Command::Off},
        {QT_TRANSLATE_NOOP("CDaliDimming", "Down"), DaliDimming::Command::Down},
        {QT_TRANSLATE_NOOP("CDaliDimming", "Min."), DaliDimming::Command::Min},
        {QT_TRANSLATE_NOOP("CDaliDimming", "Max."), DaliDimming::Command::Max},
    };
    for (const auto &[text, command] : commandButtons) {
        auto *b = new QPushButton(translated(text), this);
        // The name comes from the untranslated text, with the dot removed and lower-cased: "Min."
        // gives "min". It therefore stays the same in every language.
        b->setObjectName(QLatin1String(text).toString().remove(u'.').toLower());
        commands->addWidget(b);
        connect(b, &QPushButton::clicked, m_logic, [this, command] { m_logic->pressCommand(command); });
    }

    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(m_list, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(m_spin);
    right->addStretch();
    levelRow->addLayout(right);

    auto *sliderRow = new QHBoxLayout;
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_expand);
    m_expand->setArrowType(Qt::DownArrow);

    auto *tc = new QPushButton(translated(QT_TRANSLATE_NOOP("CDaliDimming", "TC")), m_dt8);
    tc->setObjectName(QStringLiteral("tc"));
    auto *rgbw = new QPushButton(translated(QT_TRANSLATE_NOOP("CDaliDimming", "RGB/W")), m_dt8);
    rgbw->setObjectName(QStringLiteral("rgbw"));
    auto *dt8Row = new QHBoxLayout(m_dt8);
    dt8Row->addWidget(tc);
    dt8Row->addWidget(rgbw);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addLayout(levelRow);
    layout->addLayout(sliderRow);
    layout->addLayout(percents);
    layout->addLayout(commands);
    layout->addWidget(m_dt8);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Starts folded. With the fixed-size layout, the window grows and shrinks as the expand button
    // shows or hides the area.
    m_dt8->hide();

    // A row of -1 (no current row) is ignored, and so is a row the logic already holds.
    connect(m_list, &QListWidget::currentRowChanged, m_logic, [this](int row) {
        if (row >= 0 && row != m_logic->level())
            m_logic->selectLevel(row);
    });
    connect(m_list, &QListWidget::itemClicked, m_logic, [this](QListWidgetItem *item) {
        // Choosing the entry that is already selected sends it again.
        if (m_list->row(item) == m_logic->level())
            m_logic->selectLevel(m_logic->level());
    });
    // The spin value becomes a step from the current level: at level 100, a spin of 103 gives
    // stepLevel(3).
    connect(m_spin, &QSpinBox::valueChanged, m_logic, [this](int value) { m_logic->stepLevel(value - m_logic->level()); });
    // Each value during a drag goes to dragSlider, and releaseSlider follows at sliderReleased.
    connect(m_slider, &QSlider::valueChanged, m_logic, [this](int percent) {
        m_logic->dragSlider(percent);
        // A click on the groove or a key moves the slider without a drag: sent at once.
        if (!m_slider->isSliderDown())
            m_logic->releaseSlider();
    });
    connect(m_slider, &QSlider::sliderReleased, m_logic, &DaliDimming::releaseSlider);
    connect(m_expand, &QToolButton::clicked, this, [this] { setExpanded(!isExpanded()); });
    connect(tc, &QPushButton::clicked, this, &CDaliDimming::openTcWindow);
    connect(rgbw, &QPushButton::clicked, this, &CDaliDimming::openColourWindow);
    connect(m_logic, &DaliDimming::changed, this, &CDaliDimming::showState);
    connect(m_logic, &DaliDimming::levelSent, this, &CDaliDimming::requestSent);
    showState();
}

CDaliDimming::~CDaliDimming()
{
    // The Tc and colour windows end with their dimming window.
    delete m_tcWindow.data();
    delete m_colourWindow.data();
}

bool CDaliDimming::isExpanded() const
{
    // isVisibleTo(this) asks whether the area is shown within this window, so the answer holds
    // even while the window itself is hidden or minimised.
    return m_dt8->isVisibleTo(this);
}

QSize CDaliDimming::compactSize() const
{
    if (!isExpanded())
        return sizeHint();
    // To measure the folded size, the area is hidden for the sizeHint call and then shown again.
    // The method is const but toggles the area's visibility in between.
    m_dt8->hide();
    const QSize compact = sizeHint();
    m_dt8->show();
    return compact;
}

void CDaliDimming::setExpanded(bool expanded)
{
    m_dt8->setVisible(expanded);
    m_expand->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
}

void CDaliDimming::showState()
{
    // Blocked so that setting the views from the logic fires neither currentRowChanged,
    // valueChanged nor the slider handler, which would send the level again. The blockers lift
    // when this method returns.
    const QSignalBlocker a(m_list);
    const QSignalBlocker b(m_spin);
    const QSignalBlocker c(m_slider);
    m_list->setCurrentRow(m_logic->level());
    m_spin->setValue(m_logic->level());
    m_slider->setValue(m_logic->sliderPercent());
}

void CDaliDimming::openTcWindow()
{
    // A second click only raises the open window. QPointer turns null once that window is deleted
    // on close, so the next click opens a new one.
    if (m_tcWindow) {
        m_tcWindow->raise();
        return;
    }
    DeviceContext &ctx = m_logic->context();
    const DimmingTarget &t = m_logic->target();
    // Starts from the target's stored colour temperature and the current level. A brightness
    // chosen there is applied here as a percent level.
    m_tcWindow = new CDT8Tc(ctx, t, Dt8Tc::Mode::Live, int(dimmingmodel::colourTemperature(ctx.data, t)),
                            m_logic->level(), this);
    m_tcWindow->setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal, so the dimming window stays usable beside it.
    m_tcWindow->setModal(false);
    connect(&m_tcWindow->logic(), &Dt8Tc::brightnessChosen, m_logic, &DaliDimming::setPercentLevel);
    connect(&m_tcWindow->logic(), &Dt8Tc::colourSent, this, &CDaliDimming::requestSent);
    m_tcWindow->show();
}

void CDaliDimming::openColourWindow()
{
    if (m_colourWindow) {
        m_colourWindow->raise();
        return;
    }
    DeviceContext &ctx = m_logic->context();
    const DimmingTarget &t = m_logic->target();
    // Same pattern as the Tc window, starting from the target's stored colour.
    m_colourWindow = new CColorPickerDlg(ctx, t, ColourPicker::Mode::Live, dimmingmodel::colour(ctx.data, t),
                                         dt8::ColourControl, this);
    m_colourWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_colourWindow->setModal(false);
    connect(&m_colourWindow->logic(), &ColourPicker::colourSent, this, &CDaliDimming::requestSent);
    m_colourWindow->show();
}

void CDaliDimming::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The Tc and colour windows are minimised and restored with their dimming window.
    const bool minimised = isMinimized();
    // Null entries are windows already closed and are skipped.
    for (QWidget *w : {static_cast<QWidget *>(m_tcWindow.data()), static_cast<QWidget *>(m_colourWindow.data())}) {
        if (!w)
            continue;
        if (minimised)
            w->showMinimized();
        else
            w->showNormal();
    }
}

}  // namespace lumaro
