#pragma once

#include "dimmingtarget.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace lumaro {

struct DeviceContext;

// What the Tc window hands back on closing: the colour temperature and the level.
struct TcPick {
    int mirek = 0;
    int level = 0;
    friend bool operator==(const TcPick &, const TcPick &) = default;
};

// What the Tc window does, without its widgets: a colour temperature between the target's
// coolest and warmest (keys COOLEST and WARMEST of its section), a brightness percentage, eleven
// presets. In live mode (opened from a dimming window) a chosen colour temperature is sent at once
// (requester 350) and kept in the model, and a chosen brightness is handed to the dimming window;
// in pick mode (a modal picker for other dialogs) nothing is ever sent.
class Dt8Tc final : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Live, Pick };
    static constexpr int kDefaultCoolest = 142;
    static constexpr int kDefaultWarmest = 500;

    struct Preset {
        int kelvin;
        QColor face;
    };
    static constexpr int kPresetCount = 11;
    static const Preset kPresets[kPresetCount];

    Dt8Tc(DeviceContext &context, DimmingTarget target, Mode mode, int mirek, int level, QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    const DimmingTarget &target() const { return m_target; }
    int coolest() const { return m_coolest; }
    int warmest() const { return m_warmest; }
    int mirek() const { return m_mirek; }
    int percent() const { return m_percent; }
    // The level of the brightness percentage (percent-to-level table).
    int level() const;
    QString title() const;
    // "%d(%dK)" and "%d(%d%%)".
    QString tcText() const;
    QString brightnessText() const;
    // Slider positions: the Tc slider runs coolest..warmest upside down, the brightness slider
    // 0..100 upside down.
    int tcPosition() const { return m_coolest + m_warmest - m_mirek; }
    int brightnessPosition() const { return 100 - m_percent; }

    // Tc slider: dragging only shows the value; releasing sends it (live mode).
    void dragTc(int position);
    void releaseTc();
    // The arrows above and below the Tc slider: one mirek warmer or cooler within the range.
    void tcWarmer();
    void tcCooler();
    void pressPreset(int index);

    // Brightness slider and arrows; releasing, or an arrow, hands the level to the dimming
    // window in live mode.
    void dragBrightness(int position);
    void releaseBrightness();
    void brightnessUp();
    void brightnessDown();

    TcPick result() const { return {m_mirek, level()}; }

signals:
    void changed();
    // Live mode: the dimming window sets this percentage's level and sends it.
    void brightnessChosen(int percent);
    // Live mode: a colour temperature went out and the model holds it.
    void colourSent();

private:
    void sendTc();

    DeviceContext &m_ctx;
    DimmingTarget m_target;
    Mode m_mode;
    int m_coolest = kDefaultCoolest;
    int m_warmest = kDefaultWarmest;
    int m_mirek = 0;
    int m_percent = 0;
};

}  // namespace lumaro
