#pragma once

#include "clock.h"
#include "gatewaylink.h"
#include "logbook.h"
#include "portlist.h"
#include "portsetting.h"
#include "projectdata.h"
#include "projectstore.h"
#include "serialline.h"
#include "softwaresettings.h"
#include "statuspoll.h"

#include <QObject>
#include <memory>

class QThread;

namespace lumaro {

class Prompter;

// Everything the main window owns that is not a widget: the project store and data, the
// settings, the log book and the gateway link. It carries out the start-up and shutdown steps
// that are logic; CMainFrame shows them and adds the widgets in between.
class AppCore : public QObject
{
    Q_OBJECT
public:
    // `transports` makes the transport of a port; the serial port unless a test says otherwise.
    AppCore(QString workingFolder, Prompter &prompter, const Clock &clock,
            SerialLine::TransportFactory transports = SerialLine::serialPortFactory(), QObject *parent = nullptr);
    ~AppCore() override;

    // The file checks of start-up. An import that was cut short is first finished (or, when it
    // had not reached its commit, dropped) and logged. On a missing DeviceType.ini or an
    // unreadable db.ctt the user is told and false comes back: the program must end.
    bool prepareProject();
    // Section "SOFTWARE" of softset.ini; creates the status poll, which runs by them.
    void readSettings();
    // Loads the in-memory copies of db.ctt and DeviceType.ini on a worker; loaded() follows.
    void startLoading();
    bool isLoaded() const { return m_loaded; }
    // Settings changed in the property window: they take effect at once.
    void applySettings(const SoftwareSettings &settings);
    // NOCHECKFLAG keeps the status poll paused from the start.
    void applyPollSetting();

    // How the program ends: through the exit question, or by a termination signal, when nobody
    // may be there to answer a message box: what the user must know then goes to standard error;
    // or after an import, without saving (the project on disk is the imported one) and to start
    // again.
    enum class Ending { Confirmed, Signal, Import };

    // Live state of the gear and gateways back to db.ctt; runs before the exit question. A
    // db.ctt that another program changed since it was read is kept beside it first. Both that
    // and a failed save are told to the user; the store logs them. Before the project has loaded
    // there is nothing to save. False when the save failed.
    bool saveLiveState(Ending ending = Ending::Confirmed);
    // The end of an exit: its log texts, then the log book to the daily file. A log file that
    // cannot be written is told to the user, and the lines it lost go to standard error.
    void finishShutdown(Ending ending = Ending::Confirmed);
    // The program's exit status: 1 when the last exit save or the last log write failed.
    int exitCode() const { return (m_saveFailed || m_logFailed) ? 1 : 0; }
    // The program ended after an import: it must start again to load the imported project.
    bool restartRequested() const { return m_restart; }

    QString workingFolder() const { return m_store.workingFolder(); }
    ProjectStore &store() { return m_store; }
    ProjectData &data() { return m_data; }
    const SoftwareSettings &settings() const { return m_settings; }
    LogBook &log() { return m_log; }
    GatewayLink &link() { return m_link; }
    SerialLine &line() { return m_line; }
    // The ports of the port setting dialog: "AUTO/USB", the system's, then the extra devices.
    const PortList &ports() const { return m_ports; }
    void setExtraPorts(const QStringList &devices);
    void refreshPorts();
    PortSetting::Context portSettingContext();
    // Exists once the settings have been read.
    StatusPoll &poll() { return *m_poll; }
    Prompter &prompter() { return m_prompter; }
    const Clock &clock() const { return m_clock; }
    bool chinese() const { return m_settings.language == 1; }

signals:
    void loaded();

private:
    void tell(Ending ending, const QString &text);

    Prompter &m_prompter;
    const Clock &m_clock;
    LogBook m_log;
    ProjectStore m_store;
    ProjectData m_data;
    SoftwareSettings m_settings;
    GatewayLink m_link;
    std::unique_ptr<StatusPoll> m_poll;
    QStringList m_extraPorts;
    PortList m_ports;
    SerialLine m_line;
    PortSetting::Session m_portSession;
    QThread *m_loader = nullptr;
    bool m_loaded = false;
    bool m_saveFailed = false;
    bool m_logFailed = false;
    bool m_restart = false;
};

}  // namespace lumaro
