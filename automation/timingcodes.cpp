/*
 * Turns the numeric codes of a timing entry into the texts shown in the table and kept in its
 * file, and converts entered times to their stored form. commandText maps command codes by range,
 * and commandTexts lists all 128 in code order; gatewayText and targetText do the same for gateway
 * and target codes. derivedName builds a display name from names read from the project store's Db
 * file, and fillCodeTexts refreshes an entry's three code texts together.
 */
#include "timingcodes.h"

#include "projectdata.h"
#include "projectstore.h"
#include "timingentry.h"

namespace lumaro {

QString TimingCodes::commandText(int code)
{
    // The tests run in ascending order, so each one sees only codes above the previous bound: a
    // negative code reads as OFF and any code above kDt8Rgbw as Set_Fadetime. For example, 105
    // passes the percent test, is below 117, and becomes Recall_Scene_4.
    if (code <= kOff)
        return QStringLiteral("OFF");
    if (code <= kLastPercent)
        return QStringLiteral("%1%").arg(code);
    if (code < kFirstSequenceOff)
        return QStringLiteral("Recall_Scene_%1").arg(code - kFirstScene);
    // Sequences count from 1: code 119 gives Turn_Off_Sequence_3 and 123 gives Turn_On_Sequence_3.
    if (code < kFirstSequenceOn)
        return QStringLiteral("Turn_Off_Sequence_%1").arg(code - kFirstSequenceOff + 1);
    if (code < kDt8Tc)
        return QStringLiteral("Turn_On_Sequence_%1").arg(code - kFirstSequenceOn + 1);
    if (code == kDt8Tc)
        return QStringLiteral("DT8_Tc_Control");
    if (code == kDt8Rgbw)
        return QStringLiteral("DT8_RGBW_Control");
    return QStringLiteral("Set_Fadetime");
}

QStringList TimingCodes::commandTexts()
{
    QStringList out;
    out.reserve(kCommandCount);
    for (int code = 0; code < kCommandCount; ++code)
        out << commandText(code);
    return out;
}

QString TimingCodes::gatewayText(int gateway)
{
    // Gateway 0 means all gateways; any other prints as M and its number, 3 giving "M3".
    return gateway == 0 ? QStringLiteral("All") : QStringLiteral("M%1").arg(gateway);
}

QString TimingCodes::targetText(int code)
{
    if (code < kFirstGroupCode)
        return QStringLiteral("A%1").arg(code);
    // Codes 64..79 are groups counted from 0, so 66 gives "G2"; 80 and above print as "CG".
    if (code < kWholeBus)
        return QStringLiteral("G%1").arg(code - kFirstGroupCode);
    return QStringLiteral("CG");
}

QString TimingCodes::clockText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

std::optional<int> TimingCodes::sequenceTenths(double seconds)
{
    // The range check comes first and on the seconds themselves: 6553.05 would otherwise round
    // into range.
    if (!(seconds >= 0.0 && seconds <= kMaxSequenceTenths / 10.0))
        return std::nullopt;
    // Adding 0.05 before truncating rounds to the nearest tenth: 12.44 s gives 124 and 12.46 s
    // gives 125. The negated test also turns NaN away, since NaN fails both comparisons.
    return int((seconds + 0.05) * 10);
}

QString TimingCodes::sequenceText(double seconds)
{
    return QString::asprintf("%.1fS", seconds);
}

QString TimingCodes::tcValueText(int mirek, int level)
{
    return QStringLiteral("Tc:%1,Arc:%2").arg(mirek).arg(level);
}

QString TimingCodes::rgbwValueText(int red, int green, int blue, int white, int control)
{
    return QStringLiteral("R:%1,G:%2,B:%3,W:%4,Control:%5").arg(red).arg(green).arg(blue).arg(white).arg(control);
}

QString TimingCodes::derivedName(const ProjectStore &store, int gateway, int target)
{
    if (gateway == 0)
        return QStringLiteral("AllDevice");
    const QString name = QStringLiteral("NAME");
    QString out = store.read(ProjectFile::Db, ProjectData::gatewaySection(gateway), name) + u'#'
                  + gatewayText(gateway) + QStringLiteral(" \\ ");
    // The target's NAME comes from its gear section for addresses and from its group section,
    // counted from 0, for groups; the whole bus gets a fixed word.
    if (target < kFirstGroupCode)
        out += store.read(ProjectFile::Db, ProjectData::gearSection(gateway, target), name);
    else if (target < kWholeBus)
        out += store.read(ProjectFile::Db, ProjectData::groupSection(gateway, target - kFirstGroupCode), name);
    else
        out += QStringLiteral("ControlGear");
    return out + u'#' + targetText(target);
}

void TimingCodes::fillCodeTexts(TimingEntry &entry)
{
    // Only these three texts follow the codes; name, timeText, weekText and valueText stay as they
    // are.
    entry.gatewayText = gatewayText(entry.gd);
    entry.targetText = targetText(entry.sd);
    entry.commandText = commandText(entry.cd);
}

}  // namespace lumaro
