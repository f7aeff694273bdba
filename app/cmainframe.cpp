/*
 * Builds the main window around an AppCore: menus, toolbar, status panes, the device tree and log
 * docks, and a stack of views the tree switches between. The tree's signals drive most of the
 * work. They set the current target, bring a view to the front and open modal dialogs, which in
 * turn refresh tree nodes and the gear list through signals. Four TickDrivers pace the gateway
 * link, the status poll's 100 ms and one-second steps, and the gear list's selection delay.
 * startUp leads to onProjectLoaded once the store has loaded. The exit paths end in endProgram,
 * whose m_exitConfirmed flag makes later events and dialogs unwind without acting.
 */
#include "cmainframe.h"

#include "appcore.h"
#include "cportsetting.h"
#include "coutputlist.h"
#include "caddgateway.h"
#include "caddgroup.h"
#include "caddslave.h"
#include "cgateproperties.h"
#include "cproperties.h"
#include "properties.h"
#include "cdimminghost.h"
#include "cextendgroup.h"
#include "cmydevicelist.h"
#include "dimmingtarget.h"
#include "cmygatewayview.h"
#include "cmytreectrldevice.h"
#include "cmytimechildfrm.h"
#include "ctimecontrolchildfrm.h"
#include "messageview.h"
#include "caddexpand.h"
#include "cmyrename.h"
#include "cseqedit.h"
#include "ctimesendto.h"
#include "ctsview.h"
#include "timingtablefile.h"
#include "cscanslave.h"
#include "cupdatadlg.h"
#include "cpreparent.h"
#include "extendgroupprint.h"
#include "gatewaylist.h"
#include "gearlist.h"
#include "printjob.h"
#include "cimport.h"
#include "findertool.h"
#include "prompter.h"
#include "startuplog.h"
#include "tickdriver.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTranslator>
#include <algorithm>

namespace lumaro {

// core.poll() is dereferenced here, so AppCore::readSettings must have run before the window is
// built.
CMainFrame::CMainFrame(AppCore &core, QWidget *parent)
    : QMainWindow(parent),
      m_core(core),
      m_context{core.link(), core.store(), core.data(), core.log(), core.prompter(), core.settings(), core.poll(), core.clock()},
      m_finder(std::make_unique<FinderTool>(core.workingFolder()))
{
    setWindowTitle(tr("Lumaro Com control software"));
    setObjectName(QStringLiteral("CMainFrame"));
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createPanes();

    m_views = new QStackedWidget(this);
    // The PC time control runs from the start, hidden until the tree shows it.
    m_timeControlFrame = new CTimeControlChildFrm(m_context);
    m_gatewayView = new CMyGatewayView(m_context);
    m_gearList = new CMyDeviceList(m_context);
    m_views->addWidget(m_gatewayView);
    m_views->addWidget(m_gearList);
    // The table view's frame is made hidden with the other views and lives as long as they do.
    m_timeFrame = new CMyTimeChildFrm(m_context);
    m_views->addWidget(m_timeFrame);
    m_views->addWidget(m_timeControlFrame);
    m_extendGroup = new CExtendGroup(m_context);
    m_views->addWidget(m_extendGroup);
    setCentralWidget(m_views);
    // Without a window manager to maximise it, the window still opens at a useful size.
    if (QScreen *s = screen())
        resize(s->availableGeometry().size() * 9 / 10);

    // The link ticks while the line is open and the link has something to do; a request queued
    // on a quiet line leaves in the same turn of the event loop.
    GatewayLink &link = m_core.link();
    // Besides the tick itself, the driver gets a callback that counts the coming ticks with
    // nothing to do and one that skips that many at once; the selection timer below traces this
    // with numbers.
    m_linkTimer = new TickDriver(GatewayLink::kTickMs,
                                 {[&link] { link.tick(); }, [&link] { return link.quietTicks(); },
                                  [&link](int ticks) { link.skipQuietTicks(ticks); }},
                                 this);
    // A link whose schedule changes wakes the driver, so a request queued during a quiet stretch
    // is not left waiting for the skipped ticks to pass.
    connect(&link, &GatewayLink::scheduleChanging, m_linkTimer, &TickDriver::wake);
    connect(&link, &GatewayLink::closed, m_linkTimer, &TickDriver::stop);
    // The driver starts only when the link is open and the program is not ending, so a late
    // tickingNeeded after endProgram cannot revive a timer it stopped.
    connect(&link, &GatewayLink::tickingNeeded, this, [this, &link](bool needed) {
        if (needed && link.isOpen() && !m_exitConfirmed) {
            if (!m_linkTimer->isActive())
                m_linkTimer->start(true);
        } else if (!needed) {
            m_linkTimer->stop();
        }
    });
    // Timing control's start and stop in the first pane, its clock in the fourth.
    connect(m_timeControlFrame->view(), &messageView::statusMessage, m_panes[PaneMessage], &QLabel::setText);
    connect(m_timeControlFrame->view(), &messageView::statusClock, m_panes[PaneSpare3], &QLabel::setText);
    SerialLine &line = m_core.line();
    connect(&line, &SerialLine::statusTextChanged, m_panes[PanePort], &QLabel::setText);
    connect(&line, &SerialLine::connectedChanged, this, &CMainFrame::updatePortActions);
    connect(m_act.openPort, &QAction::triggered, &line, &SerialLine::openPort);
    connect(m_act.closePort, &QAction::triggered, &line, &SerialLine::closePort);
    connect(m_act.portSetting, &QAction::triggered, this, &CMainFrame::openPortSetting);
    // This sets the actions for the line's state at construction, since connectedChanged reports
    // only later changes.
    updatePortActions();

    // The status poll's timers: the 100 ms poll step and the one-second countdowns.
    StatusPoll &poll = m_core.poll();
    m_pollTimer = new TickDriver(100,
                                 {[&poll] { poll.pollTick(); }, [&poll] { return poll.quietPollTicks(); },
                                  [&poll](int ticks) { poll.skipPollTicks(ticks); }},
                                 this);
    // Each second both countdowns advance on one driver, resume first and then pause.
    m_secondTimer = new TickDriver(1000,
                                   {[&poll] {
                                        poll.resumeTick();
                                        poll.pauseTick();
                                    },
                                    [&poll] { return poll.quietSecondTicks(); },
                                    [&poll](int ticks) { poll.skipSecondTicks(ticks); }},
                                   this);
    // A schedule change wakes both poll drivers, because either countdown may have been skipped
    // ahead.
    connect(&poll, &StatusPoll::scheduleChanging, m_pollTimer, &TickDriver::wake);
    connect(&poll, &StatusPoll::scheduleChanging, m_secondTimer, &TickDriver::wake);
    connect(&m_core.poll(), &StatusPoll::gatewayStateChanged, m_gatewayView, &CMyGatewayView::refreshRow);
    connect(&m_core.poll(), &StatusPoll::gearStateChanged, m_gearList, &CMyDeviceList::refreshRow);

    // The device tree decides the current target and the view in front.
    connect(m_tree, &CMyTreeCtrlDevice::currentTargetChanged, this, [this](const CurrentTarget &t) { m_target = t; });
    connect(m_tree, &CMyTreeCtrlDevice::statusTextsChanged, this, [this](const QString &label, const QString &appId) {
        m_panes[PaneTarget1]->setText(label);
        m_panes[PaneTarget]->setText(appId);
    });
    connect(m_tree, &CMyTreeCtrlDevice::viewRequested, this, &CMainFrame::showView);
    connect(m_tree, &CMyTreeCtrlDevice::gearListRefillRequested, m_gearList, &CMyDeviceList::fill);
    // Gateway 0 opens the dialog for a new gateway; openGatewayDialog edits only for numbers above
    // 0.
    connect(m_tree, &CMyTreeCtrlDevice::requestAddGateway, this, [this] { openGatewayDialog(0); });
    connect(m_tree, &CMyTreeCtrlDevice::requestEditGateway, this, &CMainFrame::openGatewayDialog);
    connect(m_tree, &CMyTreeCtrlDevice::requestScanSlave, this, &CMainFrame::openScanDialog);
    connect(m_tree, &CMyTreeCtrlDevice::requestEditGear, this, &CMainFrame::openGearDialog);
    connect(m_tree, &CMyTreeCtrlDevice::requestEditGroup, this, &CMainFrame::openGroupDialog);
    connect(m_tree, &CMyTreeCtrlDevice::requestProperties, this, &CMainFrame::openPropertiesDialog);
    connect(m_tree, &CMyTreeCtrlDevice::requestGateProperties, this, &CMainFrame::openGateProperties);
    connect(m_tree, &CMyTreeCtrlDevice::requestRenameTable, this, &CMainFrame::openRenameTable);
    connect(m_tree, &CMyTreeCtrlDevice::requestSendTo, this, &CMainFrame::openSendTo);
    connect(m_act.addGateway, &QAction::triggered, this, [this] { openGatewayDialog(0); });

    m_dimming = new CDimmingHost(m_context, this);
    connect(m_tree, &CMyTreeCtrlDevice::requestDimming, this, &CMainFrame::openDimming);
    connect(m_gearList, &CMyDeviceList::dimmingTargetChosen, this, &CMainFrame::openDimming);
    connect(m_act.closeDimming, &QAction::triggered, this, [this] { m_dimming->windows().closeAll(); });
    connect(m_extendGroup, &CExtendGroup::dimmingRequested, this,
            [this](const DimmingTarget &t) { m_dimming->windows().open(t); });
    connect(m_extendGroup, &CExtendGroup::statusMessage, m_panes[PaneMessage], &QLabel::setText);
    connect(m_extendGroup, &CExtendGroup::addRequested, this, &CMainFrame::openAddExpand);
    connect(m_tree, &CMyTreeCtrlDevice::requestExtendGroupAdd, m_extendGroup, &CExtendGroup::add);
    connect(m_tree, &CMyTreeCtrlDevice::requestRenameExtendGroup, this, &CMainFrame::openRenameExtendGroup);
    connect(m_tree, &CMyTreeCtrlDevice::requestExtendGroupStoreScene, &m_extendGroup->logic(), &ExtendGroup::storeScene);
    connect(m_tree, &CMyTreeCtrlDevice::requestExtendGroupRemoveScene, &m_extendGroup->logic(), &ExtendGroup::removeFromScene);
    // After a level or colour request the lists redraw from the model, and the gear list asks
    // the gear again two seconds later.
    connect(m_dimming, &CDimmingHost::requestSent, this, [this] {
        m_gearList->refreshAllRows();
        m_gatewayView->update();
        // Two seconds gives one tick to reach 1, when the gear rows are refreshed; see
        // selectionDelayTick.
        setSelectionDelay(2);
    });

    // Timer 1: the selection delay of the gear list.
    m_selectionTimer = new TickDriver(1000,
                                      {[this] { selectionDelayTick(); },
                                       [this] {
                                           const int d = m_selectionDelay;
                                           // Quiet ticks for delay d: d-2 when d is at least 2, 1
                                           // when d is 1, none until woken at 0. For example, with
                                           // delay 5, three quiet ticks are skipped down to 2, the
                                           // next tick takes it to 1 and refreshes the rows, and
                                           // one more quiet tick brings it to 0. After that the
                                           // driver waits for wake().
                                           return d >= 2 ? d - 2 : d == 1 ? 1 : TickDriver::kUntilWoken;
                                       },
                                       [this](int ticks) { m_selectionDelay = std::max(0, m_selectionDelay - ticks); }},
                                      this);
    connect(m_tree, &CMyTreeCtrlDevice::selectionDelayStopRequested, m_selectionTimer, &TickDriver::stop);
    connect(m_tree, &CMyTreeCtrlDevice::selectionDelayStartRequested, this, [this] { m_selectionTimer->start(); });
    // Opening the link restarts the selection timer, so a delay set while the line was closed
    // still counts down.
    connect(&m_core.link(), &GatewayLink::opened, this, [this] { m_selectionTimer->start(); });
    m_pollTimer->start();
    m_secondTimer->start();

    // The tree shows its loading state until onProjectLoaded builds it.
    m_tree->showLoading();
}

CMainFrame::~CMainFrame() = default;

QString CMainFrame::statusText(int pane) const
{
    // An index outside the panes gives an empty text instead of an out-of-range access.
    return pane >= 0 && pane < m_panes.size() ? m_panes[pane]->text() : QString();
}

void CMainFrame::createActions()
{
    QStyle *s = style();
    // Every action is parented to the window, which deletes it; none needs separate ownership.
    auto make = [this](const QString &text, const QIcon &icon = {}) {
        auto *a = new QAction(icon, text, this);
        return a;
    };
    m_act.user = make(tr("&User..."), s->standardIcon(QStyle::SP_DirHomeIcon));
    m_act.import = make(tr("&Import..."), s->standardIcon(QStyle::SP_DialogOpenButton));
    m_act.exportProject = make(tr("&Export..."), s->standardIcon(QStyle::SP_DialogSaveButton));
    m_act.print = make(tr("Print ..."), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_act.exit = make(tr("E&xit"), s->standardIcon(QStyle::SP_DialogCloseButton));
    m_act.scanSetting = make(tr("&Scan Setting"), s->standardIcon(QStyle::SP_DriveNetIcon));
    m_act.addGateway = make(tr("&Add Gateway..."), s->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_act.openPort = make(tr("Open Port"));
    m_act.closePort = make(tr("Close Port"));
    m_act.portSetting = make(tr("&Port Setting..."), s->standardIcon(QStyle::SP_ComputerIcon));
    m_act.upgrade = make(tr("Upgrade firmware"));
    m_act.toolBar = make(tr("ToolBar"));
    m_act.deviceView = make(tr("&DeviceView"), s->standardIcon(QStyle::SP_FileDialogListView));
    m_act.logView = make(tr("&LogView"), s->standardIcon(QStyle::SP_FileDialogContentsView));
    m_act.statusBar = make(tr("StatusBar"));
    m_act.chinese = make(tr("Chinese"));
    m_act.english = make(tr("English"));
    m_act.closeDimming = make(tr("Close Dimming Dialog"), s->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_act.about = make(tr("&About..."));

    // Tooltips are the second halves of the command texts.
    m_act.addGateway->setToolTip(tr("Add Gateway"));
    m_act.portSetting->setToolTip(tr("Setting serial port"));
    m_act.import->setToolTip(tr("Import"));
    m_act.exportProject->setToolTip(tr("Outport"));
    m_act.closeDimming->setToolTip(tr("Close dimming dialog"));
    m_act.print->setToolTip(tr("Print"));

    // Commands whose windows are not part of this build stay visibly disabled.
    for (QAction *a : {m_act.user, m_act.print})
        a->setEnabled(false);
    m_act.print->setEnabled(true);
    connect(m_act.print, &QAction::triggered, this, &CMainFrame::printFrontView);
    // Close Port stays disabled until updatePortActions sees a line it can close.
    m_act.closePort->setEnabled(false);

    for (QAction *a : {m_act.toolBar, m_act.deviceView, m_act.logView, m_act.statusBar, m_act.chinese, m_act.english})
        a->setCheckable(true);
    // The group makes the two language actions exclusive; the one checked follows the language in
    // the settings.
    auto *language = new QActionGroup(this);
    language->addAction(m_act.chinese);
    language->addAction(m_act.english);
    (m_core.chinese() ? m_act.chinese : m_act.english)->setChecked(true);

    // Exit goes through close(), so it takes the same path as the title bar button: closeEvent and
    // its question.
    connect(m_act.exit, &QAction::triggered, this, &QWidget::close);
    connect(m_act.scanSetting, &QAction::triggered, m_finder.get(), &FinderTool::showOrStart);
    connect(m_act.upgrade, &QAction::triggered, this, &CMainFrame::openUpgrade);
    connect(m_act.import, &QAction::triggered, this, [this] { openTransfer(ProjectTransfer::Mode::Import); });
    connect(m_act.exportProject, &QAction::triggered, this, [this] { openTransfer(ProjectTransfer::Mode::Export); });
    // A finder that cannot start is both logged, with the log book's CRLF ending, and shown as a
    // warning.
    connect(m_finder.get(), &FinderTool::startFailed, this, [this](const QString &program) {
        const QString text = tr("The network finder tool cannot be started: %1").arg(QDir::toNativeSeparators(program));
        m_core.log().log(text + QStringLiteral("\r\n"));
        m_core.prompter().warn(text);
    });
    connect(m_act.chinese, &QAction::triggered, this, [this] { switchLanguage(true); });
    connect(m_act.english, &QAction::triggered, this, [this] { switchLanguage(false); });
    connect(m_act.about, &QAction::triggered, this, [this] {
        m_core.prompter().inform(tr("Lumaro Com control software") + QStringLiteral(" ") + QCoreApplication::applicationVersion());
    });
}

void CMainFrame::createMenus()
{
    QMenu *project = menuBar()->addMenu(tr("&Project"));
    project->addActions({m_act.user, m_act.import, m_act.exportProject, m_act.print});
    project->addSeparator();
    project->addAction(m_act.exit);

    QMenu *tools = menuBar()->addMenu(tr("&Tools"));
    tools->addActions({m_act.scanSetting, m_act.addGateway});
    tools->addSeparator();
    tools->addActions({m_act.openPort, m_act.closePort, m_act.portSetting});
    tools->addSeparator();
    tools->addAction(m_act.upgrade);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->addActions({m_act.toolBar, m_act.deviceView, m_act.logView, m_act.statusBar});
    QMenu *language = view->addMenu(tr("Language"));
    language->addActions({m_act.chinese, m_act.english});
    view->addSeparator();
    view->addAction(m_act.closeDimming);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(m_act.about);
}

void CMainFrame::createToolBar()
{
    QToolBar *bar = addToolBar(tr("ToolBar"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->addAction(m_act.user);
    bar->addSeparator();
    bar->addActions({m_act.import, m_act.exportProject});
    bar->addSeparator();
    bar->addActions({m_act.scanSetting, m_act.portSetting, m_act.addGateway});
    bar->addSeparator();
    bar->addActions({m_act.deviceView, m_act.logView});
    bar->addSeparator();
    bar->addActions({m_act.closeDimming, m_act.print});
    bar->addSeparator();
    bar->addAction(m_act.exit);
    m_act.toolBar->setChecked(true);
    // The action and the toolbar follow each other both ways; no loop arises because toggled is
    // emitted only when the checked state actually changes.
    connect(m_act.toolBar, &QAction::toggled, bar, &QWidget::setVisible);
    connect(bar, &QToolBar::visibilityChanged, m_act.toolBar, &QAction::setChecked);
}

void CMainFrame::createStatusBar()
{
    // Pane widths in eighths of the window: 2, 2, 2, 1, 1, 2.
    static constexpr int kStretch[] = {2, 2, 2, 1, 1, 2};
    // The panes are appended in this order, and the Pane indices used elsewhere address m_panes by
    // that position.
    for (int stretch : kStretch) {
        auto *pane = new QLabel(this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setMinimumWidth(20);
        statusBar()->addWidget(pane, stretch);
        m_panes.append(pane);
    }
    m_act.statusBar->setChecked(true);
    connect(m_act.statusBar, &QAction::toggled, statusBar(), &QWidget::setVisible);
}

void CMainFrame::createPanes()
{
    // m_tree must exist before the constructor's connects, which is why createPanes runs before
    // them.
    m_tree = new CMyTreeCtrlDevice(m_context);
    auto *deviceTabs = new QTabWidget;
    deviceTabs->addTab(m_tree, tr("Control"));
    auto *deviceDock = new QDockWidget(tr("DeviceView"), this);
    deviceDock->setObjectName(QStringLiteral("DeviceView"));
    deviceDock->setWidget(deviceTabs);
    deviceDock->setMinimumSize(100, 150);
    addDockWidget(Qt::LeftDockWidgetArea, deviceDock);

    m_logList = new COutputList(m_core.log());
    auto *logTabs = new QTabWidget;
    logTabs->addTab(m_logList, tr("Log"));
    auto *logDock = new QDockWidget(tr("LogView"), this);
    logDock->setObjectName(QStringLiteral("LogView"));
    logDock->setWidget(logTabs);
    logDock->setMinimumSize(100, 150);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);
    resizeDocks({deviceDock}, {280}, Qt::Horizontal);
    resizeDocks({logDock}, {220}, Qt::Vertical);

    // Each view action and its dock follow each other both ways, as with the toolbar.
    for (auto [action, dock] : {std::pair{m_act.deviceView, deviceDock}, std::pair{m_act.logView, logDock}}) {
        action->setChecked(true);
        connect(action, &QAction::toggled, dock, &QWidget::setVisible);
        connect(dock, &QDockWidget::visibilityChanged, action, &QAction::setChecked);
    }
}

void CMainFrame::startUp()
{
    // A termination that came before start-up has already ended the program.
    if (m_exitConfirmed)
        return;
    LogBook &log = m_core.log();
    log.log(tr("Lumaro software open success.\r\n"));
    log.log(tr("Loading data,Please wait ... "));
    // If the load finished before the window was shown, the loaded signal has already fired, so
    // the handler runs directly. Otherwise a single-shot connection runs it once.
    if (m_core.isLoaded()) {
        onProjectLoaded();
    } else {
        qCInfo(lcStartUp, "loading the project");
        connect(&m_core, &AppCore::loaded, this, &CMainFrame::onProjectLoaded, Qt::SingleShotConnection);
    }
}

void CMainFrame::onProjectLoaded()
{
    // A termination request during the load has ended the program already.
    if (m_exitConfirmed)
        return;
    rebuildProject();
    // The time control clock and the poll setting wait for the loaded project that they read from.
    m_timeControlFrame->view()->startClock();
    m_core.applyPollSetting();
    m_core.log().log(tr("Finish.\r\n"));
    // The port setting dialog opens at the end of start-up, modal on top of the built tree.
    openPortSetting();
}

void CMainFrame::rebuildProject()
{
    // The tree rebuilds the project data as it builds its nodes.
    m_tree->build();
    m_gatewayView->fill();
}

void CMainFrame::showView(DeviceTree::View view, const QString &key, const CurrentTarget &target, bool refill)
{
    if (view != DeviceTree::View::GearList && m_gearList->logic().currentGateway() != 0) {
        // Without a gateway selected the gear list has no current gateway, and its poll rests.
        m_gearList->fill(0);
    }
    switch (view) {
    case DeviceTree::View::GatewayList: {
        // The gateway list polls while the whole installation or the extended groups are selected.
        const bool timing = key == QLatin1String("TimingControl")
                            || key == QCoreApplication::translate("CMyTreeCtrlDevice", "TimingControl");
        m_gatewayView->setPollAllowed(!timing);
        m_views->setCurrentWidget(m_gatewayView);
        m_gatewayView->fill();
        break;
    }
    case DeviceTree::View::GearList:
        m_gatewayView->setPollAllowed(false);
        m_views->setCurrentWidget(m_gearList);
        // The list is refilled only when asked or when it shows another gateway, which keeps
        // reselecting the same gateway cheap.
        if (refill || m_gearList->logic().currentGateway() != target.gateway)
            m_gearList->fill(target.gateway);
        break;
    case DeviceTree::View::TableView:
        m_gatewayView->setPollAllowed(false);
        m_views->setCurrentWidget(m_timeFrame);
        m_timeFrame->showTable(key);
        break;
    case DeviceTree::View::TimeControlView:
        m_gatewayView->setPollAllowed(false);
        m_views->setCurrentWidget(m_timeControlFrame);
        break;
    case DeviceTree::View::ExtendGroupView:
        m_gatewayView->setPollAllowed(false);
        m_views->setCurrentWidget(m_extendGroup);
        // The caption is the selected node's text; the key stands in only when no node is
        // selected.
        m_extendGroup->openGroup(key, m_tree->currentItem() ? m_tree->currentItem()->text(0) : key);
        break;
    }
}

// The view shows the group of the selected node; a rename reopens it under the new label, with
// the new scene captions.
void CMainFrame::openRenameExtendGroup(const QString &key)
{
    CMyRename dialog(m_context, key, this);
    connect(&dialog, &CMyRename::renamed, this, [this](const QString &groupKey, const QString &name) {
        m_tree->relabelSelected(name);
        // Only the group in view is reopened. Its caption is built as name, '#' and key, the same
        // form frontViewPrintJob checks with endsWith.
        if (m_extendGroup->logic().key() == groupKey)
            m_extendGroup->openGroup(groupKey, name + u'#' + groupKey);
    });
    dialog.exec();
}

// The dialog adds to the group the view shows, which is the one asking.
void CMainFrame::openAddExpand(const QString &key, const QString &)
{
    if (m_extendGroup->logic().key() != key)
        return;
    CAddExpand dialog(m_context, m_extendGroup->logic(), this);
    dialog.exec();
}

void CMainFrame::openRenameTable(const QString &tableId)
{
    CSeqEdit dialog(m_context, tableId, this);
    connect(&dialog, &CSeqEdit::renamed, m_tree, &CMyTreeCtrlDevice::relabelSelected);
    // T0's name is also the name of the time control's day table 0.
    connect(&dialog, &CSeqEdit::renamed, this, [this] { m_timeControlFrame->view()->logic().reloadTables(); });
    dialog.exec();
}

// The transfer window works on the table shown in the table view; before any was shown, on the
// timing table.
void CMainFrame::openSendTo()
{
    const TimeTable &shown = m_timeFrame->view()->logic();
    // Before any table was shown, the window works on T0 read from the store; after that, on the
    // shown view's entries as they stand.
    const QString tableId = shown.tableId().isEmpty() ? QStringLiteral("T0") : shown.tableId();
    const QList<TimingEntry> entries = shown.tableId().isEmpty() ? TimingTableFile::read(m_context.store, tableId) : shown.entries();
    CTimeSendTo dialog(m_context, tableId, entries, this);
    dialog.exec();
}

// The window registers for the upgrade's answers and keeps the background status poll out of its
// way while it is open.
void CMainFrame::openUpgrade()
{
    CUpdataDlg dialog(m_context, this);
    dialog.exec();
}

void CMainFrame::printFrontView()
{
    PrintJob job = frontViewPrintJob();
    // With nothing to print, a warning replaces the preview.
    if (!job.hasPrintData()) {
        m_core.prompter().warn(PrintJob::noPrintDataText());
        return;
    }
    CPreParent preview(std::move(job), m_core.prompter(), this);
    preview.exec();
}

// The job of the view in front: its rows and the routine that draws its pages.
PrintJob CMainFrame::frontViewPrintJob() const
{
    using Mode = PrintJob::ViewMode;
    QWidget *front = m_views->currentWidget();
    // The row count and title are read before the TablePrint is moved into the drawing routine,
    // which owns it from then on.
    auto tableJob = [](Mode mode, TablePrint print) {
        const int rows = print.rowCount();
        const QString name = print.content().title;
        return PrintJob(mode, rows, [print = std::move(print)](QPainter &p, int page, int pages, bool preview) {
            print.drawPage(p, page, pages, preview);
        }, name);
    };
    if (front == m_gearList)
        return tableJob(Mode::GearList, m_gearList->logic().printout());
    if (front == m_extendGroup) {
        ExtendGroupPrint print(m_extendGroup->logic().printContent());
        const int rows = int(print.content().members.size());
        const QString name = print.content().title;
        // The extended group's drawing does not use the page count, so that argument is dropped.
        return PrintJob(Mode::ExtendGroup, rows, [print = std::move(print)](QPainter &p, int page, int, bool preview) {
            print.drawPage(p, page, preview);
        }, name);
    }
    if (front == m_timeControlFrame)
        return tableJob(Mode::TimeControl, m_timeControlFrame->view()->logic().printout());
    if (front == m_timeFrame) {
        const QString id = m_timeFrame->view()->logic().tableId();
        // The tree node's text is used only when it ends with '#' plus the table id. For id T2, a
        // node "Night#T2" gives that label, and any other node gives "T2".
        const QString label = m_tree->currentItem() && m_tree->currentItem()->text(0).endsWith(QStringLiteral("#") + id)
                                  ? m_tree->currentItem()->text(0) : id;
        return tableJob(Mode::Timing, m_timeFrame->view()->printout(label));
    }
    // The gateway view, and any front widget not matched above, prints as the all-devices list.
    return tableJob(Mode::AllDevices, m_gatewayView->logic().printout());
}

// The status poll rests while the window is open. After an import the program ends without
// saving (the project on disk is the imported one) and starts again.
void CMainFrame::openTransfer(ProjectTransfer::Mode mode)
{
    m_core.poll().setEnabled(false);
    CImport dialog(mode, m_core.workingFolder(), m_core.prompter(), m_core.log(), this);
    // Before the transfer replaces files, the store lets go of the project file.
    dialog.logic().setBeforeReplace([this] { m_core.store().releaseProjectFile(); });
    dialog.exec();
    // A termination while the dialog was open has ended the program already; the poll stays off.
    if (m_exitConfirmed)
        return;
    if (dialog.imported()) {
        // endProgram sets m_exitConfirmed, so the close() below is accepted in closeEvent without
        // a save or a question.
        endProgram(AppCore::Ending::Import);
        close();
        return;
    }
    m_core.poll().setEnabled(true);
}

void CMainFrame::openGatewayDialog(int editGateway)
{
    CAddGateway dialog(m_context, this);
    if (editGateway > 0)
        dialog.openForEdit(editGateway);
    // A new gateway rebuilds the whole project tree; an edit only relabels the selected node.
    connect(&dialog, &CAddGateway::gatewayAdded, this, &CMainFrame::rebuildProject);
    connect(&dialog, &CAddGateway::gatewayEdited, m_tree, [this](int, const QString &name) { m_tree->relabelSelected(name); });
    dialog.exec();
}

void CMainFrame::openScanDialog(int gateway)
{
    // Only one scan dialog is open at a time; the pointer is set for exactly the length of exec().
    if (m_scanDialog)
        return;
    // The window registers for the scan's answers and keeps the status poll out while it is open.
    CScanSlave dialog(m_context, gateway, this);
    connect(&dialog, &CScanSlave::refreshRequested, this, [this](int g) {
        m_tree->refreshGateway(g);
        refillGearList(g);
    });
    // "Add" and "Change ID" work on the scan's findings in the gear dialog.
    connect(&dialog, &CScanSlave::gearDialogRequested, this, [this, &dialog](int mode, const QString &text) {
        // The gear dialog is parented to the scan dialog and works on its findings, which live as
        // long as that dialog.
        CAddSlave gear(m_context, CAddSlave::Mode(mode), text, &dialog.results(), &dialog);
        connect(&gear, &CAddSlave::subtreeRefreshRequested, m_tree, &CMyTreeCtrlDevice::refreshGateway);
        connect(&gear, &CAddSlave::gearListRefillRequested, this, &CMainFrame::refillGearList);
        gear.exec();
    });
    m_scanDialog = &dialog;
    dialog.exec();
    m_scanDialog = nullptr;
}

void CMainFrame::setSelectionDelay(int seconds)
{
    m_selectionTimer->wake();
    // For example, 2 from a dimming request: the next tick takes it to 1 and refreshes the gear
    // rows when a gateway is targeted.
    m_selectionDelay = seconds;
}

// The gear and group dialogs register with the link for their answers while they exist and keep
// the background status poll disabled for as long.
void CMainFrame::openGearDialog(const QString &fullKey)
{
    CAddSlave dialog(m_context, CAddSlave::Mode::Edit, fullKey, nullptr, this);
    connect(&dialog, &CAddSlave::relabelRequested, m_tree, &CMyTreeCtrlDevice::relabelSelected);
    connect(&dialog, &CAddSlave::gearTextsChanged, this, [this](int gateway, int address) {
        // The texts are updated only when the gear list shows that gateway; otherwise the next
        // fill reads them.
        if (m_gearList->logic().currentGateway() == gateway)
            m_gearList->updateTexts(address);
    });
    connect(&dialog, &CAddSlave::subtreeRefreshRequested, m_tree, &CMyTreeCtrlDevice::refreshGateway);
    connect(&dialog, &CAddSlave::gearListRefillRequested, this, &CMainFrame::refillGearList);
    dialog.exec();
}

void CMainFrame::openGroupDialog(int gateway, int group)
{
    CAddGroup dialog(m_context, gateway, group, this);
    connect(&dialog, &CAddGroup::groupChanged, m_tree, [this](int g, int k, const QString &name) {
        m_tree->relabelSelected(name);
        // Besides the new label, the group's member nodes are rebuilt, since the dialog may change
        // membership.
        m_tree->rebuildGroupMembers(g, k);
    });
    dialog.exec();
}

// The sheet's pages register with the link for their answers and the sheet keeps the background
// status poll disabled for as long as it is open.
void CMainFrame::openPropertiesDialog(const CurrentTarget &target)
{
    // Only one properties sheet at a time, tracked like the scan dialog.
    if (m_propertiesDialog)
        return;
    CProperties dialog(m_context, target, this);
    // A target with no pages gets an information box and no sheet.
    if (!dialog.hasPages()) {
        m_context.prompter.inform(Properties::notAvailableText());
        return;
    }
    connect(&dialog, &CProperties::subtreeRefreshRequested, m_tree, &CMyTreeCtrlDevice::refreshGateway);
    m_propertiesDialog = &dialog;
    dialog.exec();
    m_propertiesDialog = nullptr;
}

void CMainFrame::openGateProperties(int gateway, const QString &itemText)
{
    // The gateway sheet does not open beside another gateway sheet or a properties sheet.
    if (m_gatePropertiesDialog || m_propertiesDialog)
        return;
    // Settings changed on the sheet go through AppCore::applySettings, so the log and poll use
    // them at once.
    CGateProperties dialog(m_context, gateway, itemText, [this](const SoftwareSettings &s) { m_core.applySettings(s); }, this);
    m_gatePropertiesDialog = &dialog;
    dialog.exec();
    m_gatePropertiesDialog = nullptr;
}

void CMainFrame::openDimming(const CurrentTarget &target, const QString &description)
{
    DimmingTarget t;
    t.gateway = target.gateway;
    t.targetCode = target.targetCode;
    t.caption = target.label;
    t.description = description;
    m_dimming->windows().open(t);
}

void CMainFrame::refillGearList(int gateway)
{
    // Refills for a gateway the list does not show are dropped.
    if (m_gearList->logic().currentGateway() == gateway)
        m_gearList->fill(gateway);
}

void CMainFrame::selectionDelayTick()
{
    if (m_selectionDelay <= 0)
        return;
    // The rows are refreshed once, when the count reaches 1, and only when the current target has
    // a gateway above 0.
    if (--m_selectionDelay == 1 && m_target.gateway > 0)
        m_gearList->refreshAllRows();
}

void CMainFrame::updatePortActions()
{
    m_act.openPort->setEnabled(m_core.line().canOpenPort());
    m_act.closePort->setEnabled(m_core.line().canClosePort());
}

void CMainFrame::openPortSetting()
{
    // A second request while the dialog is open, such as from start-up, does nothing.
    if (m_portDialog)
        return;
    // The port list is read again so devices plugged in since the last opening appear.
    m_core.refreshPorts();
    // Modal dialogs that talk to the gateways keep the background poll out of their way.
    m_core.poll().setEnabled(false);
    CPortSetting dialog(m_core.portSettingContext(), this);
    // When gateway one is found, the tree is rebuilt so it shows that gateway.
    connect(&dialog.logic(), &PortSetting::gatewayOneFound, this, &CMainFrame::rebuildProject);
    m_portDialog = &dialog;
    qCInfo(lcStartUp, "port setting dialog open");
    dialog.exec();
    m_portDialog = nullptr;
    // A termination while the dialog was open leaves the poll disabled.
    if (m_exitConfirmed)
        return;
    m_core.poll().setEnabled(true);
}

void CMainFrame::switchLanguage(bool chinese)
{
    // The choice is only stored: "1" for Chinese, "0" for English, and it is read at the next
    // start.
    m_core.store().writeSetting(QStringLiteral("LANGUAGE"), chinese ? QStringLiteral("1") : QStringLiteral("0"));
    // The box speaks the language just chosen, whichever language this run uses.
    const char *source = QT_TR_NOOP("Settings have been changed , please take effect after restarting the software.");
    QString text = QString::fromLatin1(source);
    QTranslator chineseTexts;
    // Only Chinese needs the translator; the English text is the source itself.
    if (chinese && chineseTexts.load(QStringLiteral(":/i18n/lumaro_zh_CN.qm"))) {
        const QString translated = chineseTexts.translate("lumaro::CMainFrame", source);
        // An empty translation falls back to the English source.
        if (!translated.isEmpty())
            text = translated;
    }
    m_core.prompter().inform(text);
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (m_exitConfirmed) {
        event->accept();
        return;
    }
    // The live state is saved before the question, so that No keeps it saved too.
    m_core.data().bus.statusPollPaused = true;
    m_core.saveLiveState(AppCore::Ending::Confirmed);
    // The question is skipped when a termination came during the save, and a termination during
    // the question is caught by the check below.
    const bool yes = !m_exitConfirmed
                     && m_core.prompter().ask(Prompter::Icon::Question, Prompter::Buttons::YesNo, tr("Are you sure to exit?"))
                            == Prompter::Answer::Yes;
    // A termination request that came while a message was open has ended the program.
    if (m_exitConfirmed) {
        event->accept();
        return;
    }
    // On No the event is ignored, so the window stays open.
    if (!yes) {
        m_core.poll().pause(8);
        event->ignore();
        return;
    }
    endProgram(AppCore::Ending::Confirmed);
    event->accept();
}

void CMainFrame::terminate()
{
    // A second signal does nothing once an exit has begun.
    if (m_exitConfirmed)
        return;
    // The flag is set before the dialogs close, so the code waiting in their exec() sees it and
    // returns without re-enabling the poll.
    m_exitConfirmed = true;
    closeDialogs();
    m_core.data().bus.statusPollPaused = true;
    // The Signal ending sends anything the user must know to standard error.
    m_core.saveLiveState(AppCore::Ending::Signal);
    endProgram(AppCore::Ending::Signal);
    // close() reaches closeEvent with m_exitConfirmed set, so the window closes without a
    // question.
    close();
}

void CMainFrame::closeDialogs()
{
    // Their exec() returns (a question as if No or Cancel was chosen), so that whatever opened
    // them unwinds instead of waiting for an answer that will not come.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->reject();
}

void CMainFrame::endProgram(AppCore::Ending ending)
{
    // This is set again here for the import and confirmed paths, which did not set it before.
    m_exitConfirmed = true;
    // All four drivers stop before the shutdown logging, so no link, poll or selection tick runs
    // while the log is written.
    m_linkTimer->stop();
    m_pollTimer->stop();
    m_secondTimer->stop();
    m_selectionTimer->stop();
    m_core.finishShutdown(ending);
    m_finder->closeRunning();
    qCInfo(lcStartUp, "ended with exit status %d", m_core.exitCode());
    // The exit status is final here: finishShutdown has recorded whether the log write failed.
    emit ended(m_core.exitCode());
}

}  // namespace lumaro
