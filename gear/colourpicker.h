#pragma once

#include "colourmath.h"
#include "dimmingmodel.h"
#include "dimmingtarget.h"

#include <QObject>
#include <QString>

namespace lumaro {

struct DeviceContext;

// R, G, B, W as DALI arc levels 0..254.
using RgbwLevels = dimmingmodel::Rgbw;

// What the colour window hands back on closing.
struct RgbwPick {
    RgbwLevels levels{};
    int control = 0;
    friend bool operator==(const RgbwPick &, const RgbwPick &) = default;
};

// What the colour window does, without its widgets: R, G, B and W as arc levels (the level
// fields) and as linear values (the wheel and the bars, in HSV), the RGBWAF control byte and
// twenty presets. In live mode (opened from a dimming window) every finished change sends the
// RGBW request (requester 356) and updates the model; in pick mode nothing is ever sent.
class ColourPicker final : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Live, Pick };
    enum Channel { Red, Green, Blue, White, ChannelCount };
    static constexpr int kPresetCount = 20;
    // Linear R, G, B, W of each preset.
    static const std::array<int, 4> kPresets[kPresetCount];

    ColourPicker(DeviceContext &context, DimmingTarget target, Mode mode, const RgbwLevels &levels, int control,
                 QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    const DimmingTarget &target() const { return m_target; }
    QString title() const;
    const RgbwLevels &levels() const { return m_levels; }
    int linear(Channel c) const { return m_linear[size_t(c)]; }
    const colourmath::Hsv &hsv() const { return m_hsv; }
    int control() const { return m_control; }
    // "%d%%" of the RGB brightness: value x 100 / 254 to the nearest integer, at most 100.
    QString brightnessText() const;
    // The control type button: "Channel...", "Colour...", "Normali...", "Reserve...".
    QString controlTypeText() const;

    // A level field edited: stored, the wheel follows, sent (live mode) when it changed.
    void setLevel(Channel channel, int level);
    // Picking in the wheel or on a bar follows the mouse without sending; releasing sends.
    void pickHueSaturation(int hue, int saturation);
    void pickValue(int value);
    void pickWhite(int linear);
    void releasePick();
    void pressPreset(int index);
    // The control type dialog's OK: nothing is sent until the next colour change.
    void setControl(int control);

    RgbwPick result() const { return {m_levels, m_control}; }

signals:
    void changed();
    // Live mode: an RGBW request went out and the model holds its colour.
    void colourSent();

private:
    void fromLinear();
    void send();

    DeviceContext &m_ctx;
    DimmingTarget m_target;
    Mode m_mode;
    std::array<int, ChannelCount> m_linear{};
    RgbwLevels m_levels{};
    colourmath::Hsv m_hsv;
    int m_control = 0;
};

}  // namespace lumaro
