#pragma once

#include "colourpicker.h"

#include <QDialog>
#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class BrightnessBar;
class ColourWheel;

namespace lumaro {

struct DeviceContext;

// The colour window: the R, G, B and W level fields, the hue and saturation wheel, the "RGB
// Brightness" and "W Brightness" bars, twenty presets and the control type button. Modeless in
// live mode, opened by a dimming window; modal in pick mode through pick().
class CColorPickerDlg final : public QDialog
{
    Q_OBJECT
public:
    CColorPickerDlg(DeviceContext &context, const DimmingTarget &target, ColourPicker::Mode mode,
                    const RgbwLevels &levels, int control, QWidget *parent = nullptr);
    ~CColorPickerDlg() override;

    ColourPicker &logic() { return *m_logic; }
    ColourWheel *wheel() const { return m_wheel; }

    // The modal picker of other dialogs: nothing is sent; the chosen values when the operator
    // confirms with OK, none when the window is cancelled.
    static std::optional<RgbwPick> pick(DeviceContext &context, const QString &caption, RgbwLevels levels, int control,
                                        QWidget *parent = nullptr);

signals:
    void closedWith(const lumaro::RgbwPick &values);

protected:
    void done(int result) override;

private:
    void showState();
    void editControlType();

    ColourPicker *m_logic;
    std::array<QSpinBox *, ColourPicker::ChannelCount> m_fields{};
    ColourWheel *m_wheel;
    BrightnessBar *m_value;
    BrightnessBar *m_white;
    QLabel *m_valueText;
    QLabel *m_whiteText;
    QPushButton *m_controlType;
};

}  // namespace lumaro
