#pragma once

#include "softwaresettingspage.h"

#include <QDialog>
#include <memory>

class QTabWidget;

namespace lumaro {

class CDaliCmdDebug;
class CTimeControlSetting;
class ControlPassword;
class CrossControl;
class FireLinkage;
class GateProperties;
class GatewayPage;
class Rs485PortSetting;
class TickDriver;
struct DeviceContext;

// The property window of the installation (gateway 0: counts and the software settings) or of
// one gateway (counts, its settings pages and the command debugger), tabs by the gateway's
// model (see GateProperties). Modal; the status poll is disabled while it is open. OK saves the
// installation's settings first and stays open when they do not check out.
class CGateProperties final : public QDialog
{
    Q_OBJECT
public:
    CGateProperties(DeviceContext &context, int gateway, const QString &itemText,
                    SoftwareSettingsPage::Apply apply, QWidget *parent = nullptr);
    ~CGateProperties() override;

    GateProperties &logic() { return *m_logic; }
    QTabWidget *tabs() const { return m_tabs; }
    SoftwareSettingsPage *settingsPage() const { return m_settings.get(); }
    FireLinkage *linkage() const { return m_linkage; }
    CrossControl *crossControl() const { return m_cross; }
    Rs485PortSetting *rs485() const { return m_rs485; }
    ControlPassword *password() const { return m_password; }
    CDaliCmdDebug *cmdDebug() const { return m_debug; }
    CTimeControlSetting *timeControl() const { return m_timeControl; }

    void accept() override;

private:
    QWidget *generalPage();
    QWidget *settingsWidget();
    void addPage(GatewayPage *page);

    std::unique_ptr<GateProperties> m_logic;
    std::unique_ptr<SoftwareSettingsPage> m_settings;
    QTabWidget *m_tabs;
    TickDriver *m_driver = nullptr;
    QList<GatewayPage *> m_pages;
    FireLinkage *m_linkage = nullptr;
    CrossControl *m_cross = nullptr;
    Rs485PortSetting *m_rs485 = nullptr;
    ControlPassword *m_password = nullptr;
    CDaliCmdDebug *m_debug = nullptr;
    CTimeControlSetting *m_timeControl = nullptr;
};

}  // namespace lumaro
