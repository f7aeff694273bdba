#pragma once

#include "dalisensor.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumaro {

class TickDriver;
struct CurrentTarget;
struct DeviceContext;

// The sensor page of the gear property sheet (MODEL "E8"); its logic is DaliSensor. The
// settings in two columns, the calibration and the live measurement below, "Read" and "Save"
// at the bottom. Fields the mode does not use are disabled; each button is disabled while its
// own exchange with the device runs.
class CDaliSensor final : public QWidget
{
    Q_OBJECT
public:
    CDaliSensor(DeviceContext &context, const CurrentTarget &target, QWidget *parent = nullptr);
    ~CDaliSensor() override;

    DaliSensor &logic() { return *m_logic; }

private:
    void showState();
    QLineEdit *numberField(DaliSensor::Number n);

    DaliSensor *m_logic;
    TickDriver *m_driver;
    std::array<QLineEdit *, size_t(DaliSensor::Number::Count)> m_numbers{};
    std::array<QComboBox *, size_t(DaliSensor::List::Count)> m_lists{};
    QLabel *m_luxMinLabel;
    QCheckBox *m_calibration;
    QLineEdit *m_multiple;
    QLineEdit *m_luxValue;
    QLineEdit *m_humanMotion;
    QPushButton *m_calibrationRead;
    QPushButton *m_calibrationSave;
    QPushButton *m_measurementRead;
    QPushButton *m_read;
    QPushButton *m_save;
};

}  // namespace lumaro
