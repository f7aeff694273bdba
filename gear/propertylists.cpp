/*
 * Builds the display texts of the property lists, where an entry's index is the DALI value. The
 * fixed tables hold the number shown for each fade code, and texts are translated in the
 * "CProperties" context.
 */
#include "propertylists.h"

#include "levelscale.h"

#include <QCoreApplication>
#include <array>

namespace lumaro::propertylists {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CProperties", text);
}

// IEC 62386-102 fade time, 0.5 * sqrt(2)^code seconds, and fade rate, 506 / sqrt(2)^code steps
// per second, as the lists show them.
constexpr std::array<const char *, kFadeTimeCount - 1> kFadeSeconds = {
    "0.7", "1.0", "1.4", "2.0", "2.8", "4.0", "5.7", "8.0", "11.3", "16.0", "22.6", "32.0", "45.3", "64.0", "90.5"};
constexpr std::array<const char *, kFadeRateCount> kFadeSteps = {
    "358", "253", "179", "127", "89.4", "63.3", "44.7", "31.6", "22.4", "15.8", "11.2", "7.9", "5.6", "4.0", "2.8"};
constexpr int kDelayStepSeconds = 10;
}  // namespace

QStringList levels(bool mask)
{
    QStringList out;
    // One place more than kLevelCount is reserved, for the optional mask entry.
    out.reserve(kLevelCount + 1);
    out.append(translated(QT_TRANSLATE_NOOP("CProperties", "0 (OFF)")));
    for (int n = 1; n < kLevelCount; ++n)
        out.append(QStringLiteral("%1 (%2%)").arg(n).arg(levelscale::curvePercent(n), 0, 'f', 3));
    if (mask)
        out.append(translated(QT_TRANSLATE_NOOP("CProperties", "255 (MASK)")));
    return out;
}

QStringList numbers()
{
    QStringList out;
    out.reserve(kLevelCount);
    for (int n = 0; n < kLevelCount; ++n)
        out.append(QString::number(n));
    return out;
}

QStringList fadeTimes()
{
    QStringList out{translated(QT_TRANSLATE_NOOP("CProperties", "0 (No fade)"))};
    for (int code = 1; code < kFadeTimeCount; ++code)
        out.append(QStringLiteral("%1 (%2s)").arg(code).arg(QLatin1String(kFadeSeconds[size_t(code - 1)])));
    return out;
}

QStringList delays()
{
    // Each delay code counts kDelayStepSeconds; code 3, for example, gives "3 (Delay 30S)".
    QStringList out{translated(QT_TRANSLATE_NOOP("CProperties", "0 (No Delay)"))};
    const QString format = translated(QT_TRANSLATE_NOOP("CProperties", "%1 (Delay %2S)"));
    for (int code = 1; code < kFadeTimeCount; ++code)
        out.append(format.arg(code).arg(code * kDelayStepSeconds));
    return out;
}

QStringList fadeRates()
{
    QStringList out;
    const QString format = translated(QT_TRANSLATE_NOOP("CProperties", "%1 (%2steps/s)"));
    // Fade rates start at code 1, so entry 0 is "1 (358steps/s)" and index = code - 1.
    for (int code = 1; code <= kFadeRateCount; ++code)
        out.append(format.arg(code).arg(QLatin1String(kFadeSteps[size_t(code - 1)])));
    return out;
}

}  // namespace lumaro::propertylists
