#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lumaro {

class ProjectStore;
struct TimingEntry;

// The codes of a timing entry and their texts: commands 0..127, gateway and target codes, the
// two time encodings and the weekday mask. The texts are data (the table file keeps them), so
// they are not translated.
class TimingCodes
{
public:
    static constexpr int kCommandCount = 128;
    static constexpr int kOff = 0;
    static constexpr int kLastPercent = 100;
    static constexpr int kFirstScene = 101;          // Recall_Scene_0
    static constexpr int kFirstSequenceOff = 117;    // Turn_Off_Sequence_1
    static constexpr int kFirstSequenceOn = 121;     // Turn_On_Sequence_1
    static constexpr int kDt8Tc = 125;
    static constexpr int kDt8Rgbw = 126;
    static constexpr int kFadeTime = 127;

    static constexpr int kGatewayCount = 17;         // All, M1..M16
    static constexpr int kTargetCount = 81;          // A0..A63, G0..G15, CG
    static constexpr int kFirstGroupCode = 64;
    static constexpr int kWholeBus = 80;
    static constexpr int kAllWeekdays = 127;

    // Sequence times in tenths of a second; "---" runs when the sequence is turned off.
    static constexpr int kMaxSequenceTenths = 65530;
    static constexpr int kSequenceOffTime = 0xFFFE;

    static QString commandText(int code);
    static QStringList commandTexts();
    static QString gatewayText(int gateway);
    static QString targetText(int code);
    static bool hasValue(int command) { return command >= kDt8Tc && command <= kFadeTime; }

    // Table ids: "T0" the timing table, "S0".."S67" the sequences.
    static bool isSequence(const QString &tableId) { return tableId.startsWith(u'S'); }

    // "08:30" and hour * 256 + minute.
    static QString clockText(int hour, int minute);
    static int clockTime(int hour, int minute) { return hour * 256 + minute; }
    // Seconds 0.0..6553.0 as tenths, the integer part of (t + 0.05) * 10; none outside the range.
    static std::optional<int> sequenceTenths(double seconds);
    static QString sequenceText(double seconds);

    static QString tcValueText(int mirek, int level);
    static QString rgbwValueText(int red, int green, int blue, int white, int control);

    // The target's display name: "AllDevice", or "Hall#M3 \ Door#A5" from the project's names.
    static QString derivedName(const ProjectStore &store, int gateway, int target);
    // Fills the texts of fields 2..4 from the codes.
    static void fillCodeTexts(TimingEntry &entry);
};

}  // namespace lumaro
