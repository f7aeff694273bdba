#pragma once

#include "appcore.h"
#include "currenttarget.h"
#include "devicecontext.h"
#include "devicetree.h"
#include "projecttransfer.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QStackedWidget;

namespace lumaro {

class CDimmingHost;
class CExtendGroup;
class CMyDeviceList;
class TickDriver;
class CMyGatewayView;
class CMyTimeChildFrm;
class CTimeControlChildFrm;
class CMyTreeCtrlDevice;
class COutputList;
class CPortSetting;
class CProperties;
class CGateProperties;
class CScanSlave;
class FinderTool;
class PrintJob;

// The main window: menus, toolbar, the status bar of six panes, the "DeviceView" and "LogView"
// panes and the view area. It owns the timers that drive the link and the poll, runs the
// start-up steps that show windows, and the orderly shutdown.
class CMainFrame final : public QMainWindow
{
    Q_OBJECT
public:
    enum StatusPane { PaneMessage = 0, PaneTarget1 = 1, PaneTarget = 2, PaneSpare3 = 3, PaneSpare4 = 4, PanePort = 5 };

    explicit CMainFrame(AppCore &core, QWidget *parent = nullptr);
    ~CMainFrame() override;

    // The start-up steps after the window is shown: log, wait for the project, build the tree,
    // open the port setting dialog, start the timers.
    void startUp();
    // SIGTERM and SIGINT: save and end like a confirmed exit, without asking, in whatever phase
    // the program is: loading (nothing to save yet, and the rest of the start-up is skipped),
    // in the port setting dialog or any other dialog (closed), or running.
    void terminate();
    bool hasEnded() const { return m_exitConfirmed; }

    QString statusText(int pane) const;
    const CurrentTarget &currentTarget() const { return m_target; }
    // Seconds until the gear list of the selected gateway is refreshed (the dimming windows set it).
    void setSelectionDelay(int seconds);
    // The gear property sheet while it is open: its pages get the answers of their requests.
    CProperties *propertiesDialog() const { return m_propertiesDialog; }
    // The property window of the installation or a gateway while it is open.
    CGateProperties *gatePropertiesDialog() const { return m_gatePropertiesDialog; }
    // The table view's frame, one of the views.
    CMyTimeChildFrm *timeFrame() const { return m_timeFrame; }
    // The PC-side time control's frame, one of the views.
    CTimeControlChildFrm *timeControlFrame() const { return m_timeControlFrame; }
    // The extended group view, one of the views.
    CExtendGroup *extendGroupView() const { return m_extendGroup; }

public slots:
    // "&Edit..." on an extended group node: the dialog for its name and scene names. Afterwards
    // the tree label and the view's scene captions follow the project file.
    void openRenameExtendGroup(const QString &key);
    // The view's "Add": the dialog that adds members to the open group.
    void openAddExpand(const QString &key, const QString &label);

signals:
    // The exit is done (saved, log written): the program should end with this status. The
    // window does not end the event loop itself.
    void ended(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createPanes();
    void onProjectLoaded();
    void rebuildProject();
    void openPortSetting();
    void updatePortActions();
    void showView(DeviceTree::View view, const QString &key, const CurrentTarget &target, bool refill);
    void openGatewayDialog(int editGateway);
    void openScanDialog(int gateway);
    void openGearDialog(const QString &fullKey);
    void openGroupDialog(int gateway, int group);
    void openPropertiesDialog(const CurrentTarget &target);
    void openGateProperties(int gateway, const QString &itemText);
    void openRenameTable(const QString &tableId);
    void openSendTo();
    void openUpgrade();
    // "Print ...": the view in front through the print preview, or "No print data!".
    void printFrontView();
    PrintJob frontViewPrintJob() const;
    void openTransfer(ProjectTransfer::Mode mode);
    // After the gear or scan dialogs: the gear list of that gateway, when it is the one shown.
    void refillGearList(int gateway);
    // The dimming window of a target: opened, or restored and minimised in turn.
    void openDimming(const CurrentTarget &target, const QString &description);
    void selectionDelayTick();
    void switchLanguage(bool chinese);
    void endProgram(AppCore::Ending ending);
    void closeDialogs();

    AppCore &m_core;
    DeviceContext m_context;
    std::unique_ptr<FinderTool> m_finder;
    CMyTreeCtrlDevice *m_tree = nullptr;
    COutputList *m_logList = nullptr;
    QStackedWidget *m_views = nullptr;
    CMyGatewayView *m_gatewayView = nullptr;
    CMyDeviceList *m_gearList = nullptr;
    CMyTimeChildFrm *m_timeFrame = nullptr;
    CTimeControlChildFrm *m_timeControlFrame = nullptr;
    CExtendGroup *m_extendGroup = nullptr;
    CurrentTarget m_target;
    // The window's timers; each sleeps through the ticks that would only count down.
    TickDriver *m_selectionTimer = nullptr;   // 1 s: the selection delay
    int m_selectionDelay = 0;
    QList<QLabel *> m_panes;
    TickDriver *m_linkTimer = nullptr;        // 10 ms: the link
    TickDriver *m_pollTimer = nullptr;        // 100 ms: the status poll's step
    TickDriver *m_secondTimer = nullptr;      // 1 s: the status poll's countdowns
    bool m_exitConfirmed = false;
    CPortSetting *m_portDialog = nullptr;
    // The open scan window: its requester gets the answers for as long as it exists.
    CScanSlave *m_scanDialog = nullptr;
    CProperties *m_propertiesDialog = nullptr;
    CGateProperties *m_gatePropertiesDialog = nullptr;
    // The dimming windows and their 100 slots.
    CDimmingHost *m_dimming = nullptr;

    struct Actions {
        QAction *user, *import, *exportProject, *print, *exit;
        QAction *scanSetting, *addGateway, *openPort, *closePort, *portSetting, *upgrade;
        QAction *toolBar, *deviceView, *logView, *statusBar, *chinese, *english, *closeDimming;
        QAction *about;
    } m_act{};
};

}  // namespace lumaro
