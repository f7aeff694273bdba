#pragma once

#include "propertypage.h"

#include <array>

namespace lumaro {

// The "Variables" page of the gear property sheet: maximum, minimum, power-on and
// system-failure levels, fade time and fade rate of a gear, group or all gear of a gateway,
// read from the gear (a gear only) and saved to it, and kept in the project's section of a gear.
// Model "E7" (a presence and light sensor) uses the same registers in a sensor form and adds a
// check of the presence status and the light measurement. Requester 228 while it exists.
class SlaveVariables final : public PropertyPage
{
    Q_OBJECT
public:
    enum Tag { ReadTag = 45, SaveTag = 46, CheckTag = 74 };
    // The six lists in register order.
    enum Row { MaxLevel, MinLevel, PowerOnLevel, SystemFailureLevel, FadeTime, FadeRate, RowCount };
    static constexpr uint8_t kVariablesItem = 0x2E;   // six registers from here
    static constexpr uint8_t kSensorModel = 0xE7;

    // `model`: the first byte of the target's MODEL.
    SlaveVariables(DeviceContext &context, const CurrentTarget &target, int model, QObject *parent = nullptr);

    bool isSensorForm() const { return m_sensor; }
    // The entries of a row's list (fade rate: index = code - 1).
    QStringList entries(Row row) const;
    int selection(Row row) const { return m_selection[size_t(row)]; }
    void select(Row row, int index);

    // The lists are filled after the page is shown; until then both buttons stay disabled.
    void listsFilled();
    bool isReadEnabled() const { return m_filled && isGear(); }
    bool isSaveEnabled() const { return m_filled; }

    void read();
    void save();
    // Sensor form: the presence status and the light measurement.
    void check();
    QString presenceText() const { return m_presence; }
    QString measurementText() const { return m_measurement; }

    void onAnswer(int tag, const Frame &answer) override;

private:
    void readAnswer(const Frame &answer);
    void checkAnswer(const Frame &answer);
    void storeSelections();

    const bool m_sensor;
    bool m_filled = false;
    std::array<int, RowCount> m_selection{};
    QString m_presence;
    QString m_measurement;
};

}  // namespace lumaro
