#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace lumaro {

// One row of a timing table or a sequence: sixteen stored fields, in the order of the table
// file and of the table view's columns, plus the target's display name, which is derived from
// the project and never stored.
struct TimingEntry {
    enum Column {
        Name = 0, Time, Gateway, Target, Command, TD, GD, SD, CD, Week, WD, Value, CRD, CGD, CBD, CWD, CCD,
        ColumnCount
    };
    static constexpr int kValueBytes = 5;

    QString name;         // derived
    QString timeText;     // "08:30", "12.5S" or "---"
    QString gatewayText;  // "All", "M3"
    QString targetText;   // "A5", "G2", "CG"
    QString commandText;
    int td = 0;           // timing: hour * 256 + minute; sequence: tenths of a second
    int gd = 0;           // 0 = all gateways
    int sd = 80;          // target code
    int cd = 0;           // command code 0..127
    QString weekText;     // "1,2,3,4,5"
    int wd = 0;           // bit d: weekday d, Sunday = bit 0
    QString valueText;
    std::array<quint8, kValueBytes> value{};

    // The text of a column as the view and the file show it (numbers in decimal).
    QString field(int column) const;

    friend bool operator==(const TimingEntry &, const TimingEntry &) = default;
};

}  // namespace lumaro
