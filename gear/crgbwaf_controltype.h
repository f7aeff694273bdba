#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;

namespace lumaro {

// "Setting rgbwaf control type": the six output channel bits (0..5) and the control type (bits
// 7..6) of the RGBWAF control byte. OK keeps the new byte; nothing is sent from here.
class CRGBWAF_ControlType final : public QDialog
{
    Q_OBJECT
public:
    explicit CRGBWAF_ControlType(int control, QWidget *parent = nullptr);

    int control() const;

private:
    std::array<QCheckBox *, 6> m_channels{};
    QComboBox *m_type;
};

}  // namespace lumaro
