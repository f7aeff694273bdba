/*
 * Holds a colour temperature in mirek, kept between coolest and warmest limits read from the
 * target's section, and a brightness percentage, and turns slider, arrow and preset input into new
 * values. Drags only change the value and emit changed(). Releases, arrows and presets go on to
 * sendTc() or releaseBrightness(), which act only in live mode: the colour temperature goes to the
 * gear, and the percentage goes to the dimming window. Both sliders are mirrored, so their
 * positions are converted on the way in and out.
 */
#include "dt8tc.h"

#include "colourrequests.h"
#include "devicecontext.h"
#include "dt8colour.h"
#include "levelscale.h"
#include "printftext.h"
#include "projectstore.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

const Dt8Tc::Preset Dt8Tc::kPresets[kPresetCount] = {
    {2000, QColor(218, 160, 0)},   {2500, QColor(241, 221, 162)}, {3000, QColor(255, 252, 247)},
    {3500, QColor(255, 255, 255)}, {4000, QColor(255, 255, 255)}, {4500, QColor(243, 248, 252)},
    {5000, QColor(223, 248, 252)}, {5500, QColor(183, 215, 238)}, {6000, QColor(118, 179, 223)},
    {6500, QColor(62, 148, 209)},  {7000, QColor(40, 138, 203)},
};

namespace {
// Falls back on a value that is not an integer or is negative: " 153 " gives 153, while "abc" or
// "-5" give the fallback.
int readMirek(const ProjectStore &store, const QString &section, const char *key, int fallback)
{
    bool ok = false;
    const int value = store.read(ProjectFile::Db, section, QLatin1String(key), QString::number(fallback)).trimmed().toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}
}  // namespace

Dt8Tc::Dt8Tc(DeviceContext &context, DimmingTarget target, Mode mode, int mirek, int level, QObject *parent)
    : QObject(parent), m_ctx(context), m_target(std::move(target)), m_mode(mode)
{
    m_coolest = readMirek(m_ctx.store, m_target.caption, "COOLEST", kDefaultCoolest);
    m_warmest = readMirek(m_ctx.store, m_target.caption, "WARMEST", kDefaultWarmest);
    // Limits written the wrong way round still give a range to choose from.
    if (m_coolest > m_warmest)
        std::swap(m_coolest, m_warmest);
    // A colour temperature outside the range (none known yet: 0) starts at the nearer limit.
    m_mirek = std::clamp(mirek, m_coolest, m_warmest);
    // A level whose percentage falls outside 0..100 still gives a usable slider position.
    m_percent = std::clamp(levelscale::levelToPercent(level), 0, 100);
}

int Dt8Tc::level() const
{
    return levelscale::percentToLevel(m_percent);
}

QString Dt8Tc::title() const
{
    if (m_mode == Mode::Pick)
        return m_target.caption + QCoreApplication::translate("CDT8Tc", "-DT8 TC get colour variables");
    return m_target.caption + QCoreApplication::translate("CDT8Tc", "-DT8 TC -") + m_target.description;
}

QString Dt8Tc::tcText() const
{
    return QStringLiteral("%1(%2K)").arg(m_mirek).arg(dt8::kelvin(m_mirek));
}

QString Dt8Tc::brightnessText() const
{
    return QStringLiteral("%1(%2%)").arg(level()).arg(m_percent);
}

void Dt8Tc::dragTc(int position)
{
    // The position is mirrored within the range: with 142..500, position 142 gives 500 mirek and
    // position 500 gives 142.
    m_mirek = std::clamp(m_coolest + m_warmest - position, m_coolest, m_warmest);
    emit changed();
}

void Dt8Tc::releaseTc()
{
    sendTc();
}

void Dt8Tc::tcWarmer()
{
    // Warmer means more mirek. At the limit the value stays put, but changed() is still emitted
    // and the value sent again.
    if (m_mirek < m_warmest)
        ++m_mirek;
    emit changed();
    sendTc();
}

void Dt8Tc::tcCooler()
{
    if (m_mirek > m_coolest)
        --m_mirek;
    emit changed();
    sendTc();
}

void Dt8Tc::pressPreset(int index)
{
    if (index < 0 || index >= kPresetCount)
        return;
    // Kelvin becomes mirek by integer division: 2000 K gives 500, and 7000 K gives 142 (142.857
    // cut down). A narrower range clamps the result.
    m_mirek = std::clamp(1000000 / kPresets[index].kelvin, m_coolest, m_warmest);
    emit changed();
    sendTc();
}

void Dt8Tc::dragBrightness(int position)
{
    m_percent = std::clamp(100 - position, 0, 100);
    emit changed();
}

void Dt8Tc::releaseBrightness()
{
    if (m_mode == Mode::Live)
        emit brightnessChosen(m_percent);
}

void Dt8Tc::brightnessUp()
{
    // Clamped one step at a time, so 100 stays 100.
    m_percent = std::min(m_percent + 1, 100);
    emit changed();
    releaseBrightness();
}

void Dt8Tc::brightnessDown()
{
    m_percent = std::max(m_percent - 1, 0);
    emit changed();
    releaseBrightness();
}

void Dt8Tc::sendTc()
{
    // Pick mode keeps the value for result() and sends nothing.
    if (m_mode != Mode::Live)
        return;
    colourrequests::sendTc(m_ctx, m_target, m_mirek);
    emit colourSent();
}

}  // namespace lumaro
