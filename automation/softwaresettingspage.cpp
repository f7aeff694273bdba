/*
 * Backs the settings page with its own copy of the context's settings. The constructor turns the
 * stored values into a timeout step and three text fields. save() checks the fields, writes them
 * to the store and passes the copy to apply. The status-check switch is written and applied on its
 * own, as soon as it changes.
 */
#include "softwaresettingspage.h"

#include "devicecontext.h"
#include "projectstore.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CGateProperties", text);
}

std::optional<int> inRange(const QString &text, int min, int max)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Text that is not a whole number, or that lies outside [min, max], gives nullopt; blanks
    // around it are ignored.
    return ok && v >= min && v <= max ? std::optional<int>(v) : std::nullopt;
}
}  // namespace

// Timeout example: 1200 ms gives index 1200 / 500 − 1 = 1, shown as "1.0". 0 ms clamps to index 0
// and 9000 ms to index 9.
SoftwareSettingsPage::SoftwareSettingsPage(DeviceContext &context, Apply apply)
    : m_ctx(context), m_apply(std::move(apply)), m_settings(context.settings)
{
    // A wait that is not a whole step shows as the step below it.
    m_timeoutIndex = std::clamp(m_settings.comTimeout / kTimeoutStepMs - 1, 0, kTimeoutSteps - 1);
    currentInterval = QString::number(m_settings.checkThreadCount);
    globalInterval = QString::number(m_settings.allCheckThreadCount);
    logDays = QString::number(m_settings.logDayClear);
}

QStringList SoftwareSettingsPage::timeoutTexts()
{
    QStringList out;
    for (int i = 1; i <= kTimeoutSteps; ++i)
        out << QString::number(i * kTimeoutStepMs / 1000.0, 'f', 1);
    return out;
}

void SoftwareSettingsPage::setStatusChecking(bool on)
{
    // The stored flag is inverted: "0" means checking is on, and "1" that it is off.
    m_settings.noCheckFlag = on ? QStringLiteral("0") : QStringLiteral("1");
    m_ctx.store.writeSetting(QStringLiteral("NOCHECKFLAG"), m_settings.noCheckFlag);
    m_apply(m_settings);
}

bool SoftwareSettingsPage::save()
{
    // The fields are checked in order, and the first bad one ends the save before anything is
    // written, so a refused save leaves the store and the settings copy as they were.
    const auto current = inRange(currentInterval, 1, kMaxCurrentInterval);
    if (!current) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CGateProperties", "Separate query interval volue range:1~300")));
        return false;
    }
    const auto global = inRange(globalInterval, 1, kMaxGlobalInterval);
    if (!global) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CGateProperties", "Global query interval volue range:1~60")));
        return false;
    }
    const auto days = inRange(logDays, 1, kMaxLogDays);
    if (!days) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CGateProperties", "Log file days volue range:1~9999")));
        return false;
    }
    m_settings.comTimeout = (m_timeoutIndex + 1) * kTimeoutStepMs;
    m_settings.checkThreadCount = *current;
    m_settings.allCheckThreadCount = *global;
    m_settings.logDayClear = *days;
    m_ctx.store.writeSetting(QStringLiteral("COMTIMEOUT"), QString::number(m_settings.comTimeout));
    m_ctx.store.writeSetting(QStringLiteral("CHECKTHREADCOUNT"), QString::number(*current));
    m_ctx.store.writeSetting(QStringLiteral("ALLCHECKTHREADCOUNT"), QString::number(*global));
    m_ctx.store.writeSetting(QStringLiteral("LOGDAYCLR"), QString::number(*days));
    m_apply(m_settings);
    return true;
}

}  // namespace lumaro
