/*
 * Gives each column of an entry as text: stored texts unchanged and numbers in decimal, for both
 * the view and the file.
 */
#include "timingentry.h"

namespace lumaro {

QString TimingEntry::field(int column) const
{
    switch (column) {
    case Name: return name;
    case Time: return timeText;
    case Gateway: return gatewayText;
    case Target: return targetText;
    case Command: return commandText;
    case TD: return QString::number(td);
    case GD: return QString::number(gd);
    case SD: return QString::number(sd);
    case CD: return QString::number(cd);
    case Week: return weekText;
    case WD: return QString::number(wd);
    case Value: return valueText;
    case CRD:
    case CGD:
    case CBD:
    case CWD:
    // The five value bytes are the last five columns, so CRD maps to value[0] and CCD to value[4].
    case CCD: return QString::number(value[size_t(column - CRD)]);
    default: return QString();
    }
}

}  // namespace lumaro
