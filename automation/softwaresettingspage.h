#pragma once

#include "softwaresettings.h"

#include <QString>
#include <functional>

namespace lumaro {

struct DeviceContext;

// The "Settings" page of the installation's property window: the status poll switch, the answer
// wait, the two poll intervals and the days log files are kept, in section SOFTWARE of
// softset.ini. The switch is saved as soon as it is clicked; the rest when the window closes
// with OK, after checking. Every saved change takes effect at once through `apply`.
class SoftwareSettingsPage
{
public:
    using Apply = std::function<void(const SoftwareSettings &)>;
    static constexpr int kTimeoutSteps = 10;         // 0.5 .. 5.0 s
    static constexpr int kTimeoutStepMs = 500;
    static constexpr int kMaxCurrentInterval = 300;  // seconds
    static constexpr int kMaxGlobalInterval = 60;    // minutes; the status poll takes 1..60
    static constexpr int kMaxLogDays = 9999;

    SoftwareSettingsPage(DeviceContext &context, Apply apply);

    static QStringList timeoutTexts();
    bool statusChecking() const { return !m_settings.statusPollPaused(); }
    void setStatusChecking(bool on);
    int timeoutIndex() const { return m_timeoutIndex; }
    void setTimeoutIndex(int index) { m_timeoutIndex = index; }

    // The three number fields as typed.
    QString currentInterval;
    QString globalInterval;
    QString logDays;

    // Checks the fields and saves them; false (and the user told why) when a field is out of
    // range: the window stays open then.
    bool save();

private:
    DeviceContext &m_ctx;
    Apply m_apply;
    SoftwareSettings m_settings;
    int m_timeoutIndex = 0;
};

}  // namespace lumaro
