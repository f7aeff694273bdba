/*
 * Holds the state of the RGBW colour window in three linked forms: linear channel values, the DALI
 * levels derived from them, and HSV for the wheel and value bar. Each setter changes one form and
 * recomputes the others. It then emits changed() and, for level and preset changes, sends at once.
 * Hue, saturation, value and white picks only update the state until releasePick() sends. Sending
 * happens only in live mode; in pick mode the state is only kept.
 */
#include "colourpicker.h"

#include "colourrequests.h"
#include "dalicommand.h"
#include "devicecontext.h"
#include "dt8colour.h"
#include "levelscale.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace lumaro {

// Preset colours as linear values for each channel in the order of the Red, Green, Blue and White
// indices; pressPreset() copies an entry into m_linear.
const std::array<int, 4> ColourPicker::kPresets[kPresetCount] = {
    {254, 0, 0, 0},   {254, 127, 0, 0}, {254, 254, 0, 0},   {0, 254, 0, 0},     {0, 254, 127, 0},
    {0, 254, 254, 0}, {0, 127, 254, 0}, {0, 0, 254, 0},     {127, 0, 254, 0},   {254, 0, 254, 0},
    {254, 0, 127, 0}, {127, 0, 0, 0},   {0, 127, 0, 0},     {0, 0, 127, 0},     {127, 127, 0, 0},
    {0, 127, 127, 0}, {127, 0, 127, 0}, {254, 254, 254, 0}, {0, 0, 0, 0},       {0, 0, 0, 254},
};

ColourPicker::ColourPicker(DeviceContext &context, DimmingTarget target, Mode mode, const RgbwLevels &levels,
                           int control, QObject *parent)
    : QObject(parent), m_ctx(context), m_target(std::move(target)), m_mode(mode), m_control(control & 0xFF)
{
    // The wheel and bars work on linear values; the level fields are derived back from them, so
    // a level may come back one lower than it was handed in (both conversions truncate).
    for (int c = 0; c < ChannelCount; ++c)
        m_linear[size_t(c)] = levelscale::linearValue(levels[size_t(c)]);
    fromLinear();
    // HSV is built from red, green and blue only; white stays outside it.
    m_hsv = colourmath::rgbToHsv({m_linear[Red], m_linear[Green], m_linear[Blue]});
}

QString ColourPicker::title() const
{
    if (m_mode == Mode::Pick)
        return m_target.caption + QCoreApplication::translate("CColorPickerDlg", "-DT8 RGBWAF get colour variables");
    return m_target.caption + QCoreApplication::translate("CColorPickerDlg", "-DT8 RGBW colour control type -")
           + m_target.description;
}

QString ColourPicker::brightnessText() const
{
    // The HSV value is turned into a percent of dali::kMaxArcLevel, rounded to nearest and capped
    // at 100.
    const int percent = std::min(100, int(std::lround(m_hsv.value * 100.0 / dali::kMaxArcLevel)));
    return QStringLiteral("%1%").arg(percent);
}

QString ColourPicker::controlTypeText() const
{
    static const char *const texts[] = {
        QT_TRANSLATE_NOOP("CColorPickerDlg", "Channel..."),
        QT_TRANSLATE_NOOP("CColorPickerDlg", "Colour..."),
        QT_TRANSLATE_NOOP("CColorPickerDlg", "Normali..."),
        QT_TRANSLATE_NOOP("CColorPickerDlg", "Reserve..."),
    };
    // The two bits at dt8::ControlTypeShift pick one of the four texts, so the index always stays
    // within the table.
    return QCoreApplication::translate("CColorPickerDlg", texts[(m_control >> dt8::ControlTypeShift) & 3]);
}

void ColourPicker::fromLinear()
{
    for (int c = 0; c < ChannelCount; ++c)
        m_levels[size_t(c)] = quint8(std::clamp(levelscale::levelFromLinear(m_linear[size_t(c)]), 0, int(dali::kMaxArcLevel)));
}

void ColourPicker::setLevel(Channel channel, int level)
{
    level = std::clamp(level, 0, int(dali::kMaxArcLevel));
    // Setting the level a channel already has returns early, so nothing is emitted or sent.
    if (level == m_levels[size_t(channel)])
        return;
    m_levels[size_t(channel)] = quint8(level);
    // A level edit goes back to linear and HSV, so the wheel and bars follow the typed level.
    m_linear[size_t(channel)] = levelscale::linearValue(level);
    m_hsv = colourmath::rgbToHsv({m_linear[Red], m_linear[Green], m_linear[Blue]});
    emit changed();
    send();
}

void ColourPicker::pickHueSaturation(int hue, int saturation)
{
    m_hsv.hue = std::clamp(hue, 0, 359);
    m_hsv.saturation = std::clamp(saturation, 0, colourmath::kMaxComponent);
    // Levels are recomputed from the new RGB, but nothing is sent until releasePick().
    const colourmath::Rgb rgb = colourmath::hsvToRgb(m_hsv);
    m_linear[Red] = rgb.red;
    m_linear[Green] = rgb.green;
    m_linear[Blue] = rgb.blue;
    fromLinear();
    emit changed();
}

void ColourPicker::pickValue(int value)
{
    m_hsv.value = std::clamp(value, 0, colourmath::kMaxComponent);
    // The value bar reuses the hue and saturation path, so it also updates without sending.
    pickHueSaturation(m_hsv.hue, m_hsv.saturation);
}

void ColourPicker::pickWhite(int linear)
{
    // White is stored only as a linear value; HSV is not touched.
    m_linear[White] = std::clamp(linear, 0, colourmath::kMaxComponent);
    fromLinear();
    emit changed();
}

void ColourPicker::releasePick()
{
    send();
}

void ColourPicker::pressPreset(int index)
{
    // Indexes outside the preset table are ignored.
    if (index < 0 || index >= kPresetCount)
        return;
    for (int c = 0; c < ChannelCount; ++c)
        m_linear[size_t(c)] = kPresets[index][size_t(c)];
    fromLinear();
    m_hsv = colourmath::rgbToHsv({m_linear[Red], m_linear[Green], m_linear[Blue]});
    emit changed();
    send();
}

void ColourPicker::setControl(int control)
{
    m_control = control & 0xFF;
    emit changed();
}

void ColourPicker::send()
{
    // In pick mode every change stays local; only live mode sends and emits colourSent().
    if (m_mode != Mode::Live)
        return;
    // The current levels go out together with the masked control byte.
    colourrequests::sendRgbw(m_ctx, m_target, m_levels, m_control);
    emit colourSent();
}

}  // namespace lumaro
