#pragma once

#include "daliexchange.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace lumaro {

struct CurrentTarget;
struct DeviceContext;

// The page of a DALI light and presence sensor (device type 0xE8) in the gear property sheet:
// its mode, lux thresholds, reporting, the target it controls and what presence and the two
// delays do there, its calibration, and its live measurement. Everything goes to the device
// and comes back from it through DaliExchange (requester 293); nothing is kept in the project.
//
// Numbers may be empty (cleared by a read whose reply did not come); lists may have no
// selection (-1). The mode decides which fields apply (modeRule()) and what the presence
// action may be: ON 100% or a chosen level in Mode 1, "Auto" in every other mode.
// Its window (CDaliSensor) ticks the exchange and shows the state after changed().
class DaliSensor final : public QObject
{
    Q_OBJECT
public:
    enum class Number { LuxMin, LuxMax, Trigger, TimingReport, LuxDeviation, Dt1, Dt2, Offset, Count };
    enum class List { Mode, ReportEn, ControlAddr, Pirtv, Dtv1, Dtv2, Count };
    // The sequence in progress, one at a time.
    enum class Action { None, Save, Read, CalibrationRead, CalibrationSave, MeasurementRead };

    static constexpr int kModes = 7;
    static constexpr int kAddresses = 64;
    static constexpr int kGroups = 16;
    static constexpr int kBroadcastEntry = kAddresses + kGroups;    // "Broadcast"
    static constexpr int kMaskEntry = kBroadcastEntry + 1;          // "Mask"
    static constexpr int kOnPercentEntries = 100;                   // "ON 1%" .. "ON 100%"
    static constexpr int kScenes = 16;
    static constexpr int kAutoEntry = 1 + kOnPercentEntries + kScenes;   // "Auto", PIRTV only
    static constexpr int kOn100Entry = kOnPercentEntries;
    // The calibration factor k in hundredths: DTR2 carries k's whole part.
    static constexpr int kMaxMultiple = 255 * 100 + 99;

    // Which fields a mode uses.
    struct ModeRule {
        bool luxMin;
        bool luxMax;
        bool trigger;
        bool pirtv;
        bool delays;      // DT1, DTV1, DT2, DTV2
        bool luxConstant; // LuxMin is labelled "LuxConstant"
    };
    static ModeRule modeRule(int mode);

    DaliSensor(DeviceContext &context, const CurrentTarget &target, QObject *parent = nullptr);
    ~DaliSensor() override;

    DaliExchange &exchange() { return *m_exchange; }

    // The entries of a list, in the language of the program.
    static QStringList entries(List list);
    static int maximum(Number number);

    std::optional<int> number(Number n) const { return m_numbers[size_t(n)]; }
    void setNumber(Number n, std::optional<int> value);
    int selection(List l) const { return m_lists[size_t(l)]; }
    // Choosing a mode applies the mode rule; a presence action follows the mode.
    void select(List l, int index);

    // Multiple(k) in hundredths, and as the page writes it ("1.25").
    std::optional<int> multiple() const { return m_multiple; }
    void setMultiple(std::optional<int> hundredths);
    static QString multipleText(int hundredths);
    // "1.25", "2", "0.5" exactly to the hundredth; nullopt for anything else or out of range.
    static std::optional<int> parseMultiple(const QString &text);

    bool isCalibrationEnabled() const { return m_calibration; }
    void setCalibrationEnabled(bool enabled);

    QString luxValue() const { return m_luxValue; }
    QString humanMotion() const { return m_humanMotion; }

    Action running() const { return m_running; }

    // The buttons. Validation messages go to the prompter and nothing is sent.
    void save();
    void read();
    void readCalibration();
    void saveCalibration();
    void readMeasurement();
    // The page closes: the running sequence ends.
    void stop();

signals:
    void changed();

private:
    void start(Action action, const DaliExchange::Sequence &sequence);
    void applyModeRule();
    bool missingValue() const;
    void warn(const char *text);
    void setFromReply(Number n, std::optional<int> value);

    DeviceContext &m_ctx;
    DaliExchange *m_exchange;
    std::array<std::optional<int>, size_t(Number::Count)> m_numbers{};
    std::array<int, size_t(List::Count)> m_lists{};
    std::optional<int> m_multiple = 100;
    bool m_calibration = false;
    QString m_luxValue;
    QString m_humanMotion;
    Action m_running = Action::None;
};

}  // namespace lumaro
