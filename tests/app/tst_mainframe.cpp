// The main window over its application core in a temporary project: its menus, toolbar, panes
// and status bar, the start-up with the port setting dialog, the exit question and the shutdown.
// The line is a simulated gateway line in-process; after start-up the tests drive the link and
// the status poll tick by tick, so no test waits for real time to pass.
#include "appcore.h"
#include "clock.h"
#include "cmainframe.h"
#include "cdalidimming.h"
#include "cextendgroup.h"
#include "expandmemberfile.h"
#include "cmydevicelist.h"
#include "cmytreectrldevice.h"
#include "ctimecontrolchildfrm.h"
#include "messageview.h"
#include "coutputlist.h"
#include "cimport.h"
#include "cproperties.h"
#include "cpreparent.h"
#include "cmytimechildfrm.h"
#include "filesizelimit.h"
#include "gatewaylink.h"
#include "inprocesstransport.h"
#include "installation.h"
#include "logbook.h"
#include "messageboxprompter.h"
#include "projectdata.h"
#include "projectstore.h"
#include "restartcommand.h"
#include "scriptedprompter.h"
#include "simline.h"
#include "statuspoll.h"
#include "testfiles.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <optional>

using namespace lumaro;

namespace {

const QDateTime kStart(QDate(2024, 5, 17), QTime(10, 0, 0));
const QString kPrefix = QStringLiteral("2024-05-17  10:00:00  >");
const QString kLogFile = QStringLiteral("2024-05-17-log.txt");
// The one device the in-process factory can open; the fixtures' B0 PORTNAME names it.
const QString kSimDevice = QStringLiteral("simline");
const QString kExitQuestion = QStringLiteral("Are you sure to exit?");

QString testData(const QString &path)
{
    return QDir(qEnvironmentVariable("LUMARO_TEST_DATA")).filePath(path);
}

// A menu's command by its text in the language of the run.
QAction *menuAction(const QMenu *menu, const char *context, const char *source)
{
    const QString text = QCoreApplication::translate(context, source);
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *inner = menuAction(a->menu(), context, source))
                return inner;
    }
    return nullptr;
}

// Saved to LUMARO_SCREENSHOT_DIR when it is set, for looking at the windows by eye.
void screenshot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The words of a text in Latin letters, the keys (M1, M2A7, G0, COM3), the line's device and the
// program's name left out.
QStringList latinWords(QString text)
{
    static const QRegularExpression keys(QStringLiteral("\\b(M\\d+(A\\d+|G\\d+)?|G\\d+|A\\d+|COM\\d*|simline|Lumaro)\\b"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    text.remove(keys);
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

// The texts of a menu's items in order, separators left out; a submenu gives its title and
// then its items.
QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        texts.append(a->text());
        if (a->menu())
            texts.append(itemTexts(a->menu()));
    }
    return texts;
}

void collect(const QMenu *menu, QList<QAction *> *into)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        into->append(a);
        if (a->menu())
            collect(a->menu(), into);
    }
}

}  // namespace

class TestMainFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void beforeStartUp();
    void startUp();
    void menus_data();
    void menus();
    void toolBar();
    void statusPanes();
    void viewToggles_data();
    void viewToggles();
    void portCommands();
    void languageSwitch_data();
    void languageSwitch();
    void pollWaitsForThePortDialog();
    void exitAnsweredNo();
    void exitSavesAndEnds_data();
    void exitSavesAndEnds();
    void terminateDuringThePortDialog();
    void terminateWhileLoading();
    void changedProjectFileIsKept_data();
    void changedProjectFileIsKept();
    void failedExitSaveIsTold_data();
    void failedExitSaveIsTold();
    void projectWithoutGear();
    void gearListFollowsTheSelection();
    void dimmingWindowsFromTreeAndList();
    void extendedGroupFromTheTree();
    void printTheViewInFront();
    void scanSettingWithoutFinder();
    void upgradeWindowFromTheToolsMenu();
    void importEndsWithoutSavingAndRestarts();
    void messageBoxClosedWithoutAnswer_data();
    void messageBoxClosedWithoutAnswer();
    void windowsInBothLanguages_data();
    void windowsInBothLanguages();

private:
    // A project folder from a fixture's db.ctt (none: the db.ctt already there), the shipped
    // DeviceType.ini and quick settings.
    void makeProject(const QString &fixture);
    // The core and the window as the program makes them, shown but not yet started up.
    void createWindow();
    // Starts up; `atPortDialog` gets the port setting dialog once it runs modal. By default it
    // confirms the preselected port at once instead of waiting out the countdown.
    void runStartUp(const std::function<void(QDialog *)> &atPortDialog = {});
    // Runs `act` on the modal dialog as soon as one is open (inside its exec()).
    void whenModal(const std::function<void(QDialog *)> &act);
    // Gives time to the link and the poll as the main window's timers would: the link every
    // 10 ms, the poll step every 100 ms, the one-second countdowns every second.
    void run(int ms);
    bool runUntil(const std::function<bool()> &done, int limitMs = 60000);
    // Until every gear of the hall fixture has been polled to its final state.
    bool runUntilHallPolled();

    QAction *action(const QString &text) const;
    QString stored(ProjectFile file, const QString &section, const QString &key) const;
    QStringList logFileLines() const;
    qsizetype writtenCount() const { return m_transport ? m_transport->written().size() : 0; }

    std::unique_ptr<QTemporaryDir> m_dir;
    FixedClock m_clock{kStart};
    ScriptedPrompter m_prompter;
    std::unique_ptr<sim::SimLine> m_simLine;
    QPointer<InProcessTransport> m_transport;   // the one the line opened last
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<CMainFrame> m_window;
    bool m_pollEnabledAtStartUpDialog = true;
    int m_ms = 0;
};

void TestMainFrame::initTestCase()
{
    // The tests close the main window and go on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainFrame::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_clock.set(kStart);
    m_prompter = ScriptedPrompter();
    m_pollEnabledAtStartUpDialog = true;
    m_ms = 0;
    const sim::Installation installation = sim::Installation::fromFile(testData(QStringLiteral("app/hall/installation.ini")));
    QVERIFY2(installation.isValid() && installation.warnings().isEmpty(),
             qPrintable(installation.error() + installation.warnings().join(u'\n')));
    m_simLine = std::make_unique<sim::SimLine>(installation);
}

void TestMainFrame::cleanup()
{
    m_window.reset();
    m_core.reset();
    m_simLine.reset();
}

void TestMainFrame::makeProject(const QString &fixture)
{
    const QDir dir(m_dir->path());
    if (!fixture.isEmpty())
        QVERIFY(QFile::copy(testData(fixture), dir.filePath(QStringLiteral("db.ctt"))));
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("LUMARO_SOURCE_DIR")).filePath(QStringLiteral("data/DeviceType.ini")),
                        dir.filePath(QStringLiteral("DeviceType.ini"))));
    // Half-second time-outs and one minute between poll cycles.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("softset.ini")),
                     "[SOFTWARE]\r\nCOMTIMEOUT=500\r\nALLCHECKTHREADCOUNT=1\r\n"));
}

void TestMainFrame::createWindow()
{
    auto factory = [this](const QString &device, const LineSettings &) -> std::unique_ptr<Transport> {
        if (device != kSimDevice)
            return nullptr;
        auto transport = std::make_unique<InProcessTransport>(*m_simLine, 2);
        m_transport = transport.get();
        return transport;
    };
    m_core = std::make_unique<AppCore>(m_dir->path(), m_prompter, m_clock, factory);
    m_core->readSettings();
    m_core->setExtraPorts({kSimDevice});
    QVERIFY(m_core->prepareProject());
    m_core->startLoading();
    m_window = std::make_unique<CMainFrame>(*m_core);
    m_window->show();
}

void TestMainFrame::whenModal(const std::function<void(QDialog *)> &act)
{
    auto *watch = new QTimer(this);
    watch->setInterval(5);
    connect(watch, &QTimer::timeout, this, [watch, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watch->stop();
        watch->deleteLater();
        act(dialog);
    });
    watch->start();
}

void TestMainFrame::runStartUp(const std::function<void(QDialog *)> &atPortDialog)
{
    // Once the project has loaded, startUp() runs every step at once, the dialog's exec() last.
    QTRY_VERIFY_WITH_TIMEOUT(m_core->isLoaded(), 20000);
    whenModal([this, atPortDialog](QDialog *dialog) {
        m_pollEnabledAtStartUpDialog = m_core->poll().isEnabled();
        if (atPortDialog) {
            atPortDialog(dialog);
            return;
        }
        auto *open = dialog->findChild<QPushButton *>(QStringLiteral("openPort"));
        if (open)
            open->click();
        else
            dialog->reject();
    });
    m_window->startUp();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainFrame::run(int ms)
{
    for (const int end = m_ms + ms; m_ms < end;) {
        m_ms += GatewayLink::kTickMs;
        m_core->link().tick();
        if (m_ms % 100 == 0)
            m_core->poll().pollTick();
        if (m_ms % 1000 == 0) {
            m_core->poll().resumeTick();
            m_core->poll().pauseTick();
        }
    }
}

bool TestMainFrame::runUntil(const std::function<bool()> &done, int limitMs)
{
    for (const int end = m_ms + limitMs; m_ms < end; run(GatewayLink::kTickMs))
        if (done())
            return true;
    return done();
}

bool TestMainFrame::runUntilHallPolled()
{
    const ProjectData &d = m_core->data();
    return runUntil([&d] {
        return d.gear(1, 0).level == 200 && d.gear(1, 1).status == GearRecord::LampFailure
               && d.gear(1, 2).status == GearRecord::NotAnswering;
    });
}

QAction *TestMainFrame::action(const QString &text) const
{
    QList<QAction *> all;
    for (QAction *top : m_window->menuBar()->actions())
        if (top->menu())
            collect(top->menu(), &all);
    for (QAction *a : all)
        if (a->text() == text)
            return a;
    return nullptr;
}

QString TestMainFrame::stored(ProjectFile file, const QString &section, const QString &key) const
{
    // A store of its own reads the file as it is on disk.
    const ProjectStore disk(m_dir->path());
    return disk.read(file, section, key, QStringLiteral("<missing>"));
}

QStringList TestMainFrame::logFileLines() const
{
    QString text = QString::fromUtf8(readAll(QDir(m_dir->path()).filePath(kLogFile)));
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

void TestMainFrame::beforeStartUp()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lumaro Com control software"));
    auto *tree = m_window->findChild<QTreeWidget *>();
    QVERIFY(tree);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Loading,Please wait..."));
    QVERIFY(m_core->log().entries().isEmpty());
    QVERIFY(!m_core->line().isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(m_core->isLoaded(), 20000);
}

void TestMainFrame::startUp()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();

    QCOMPARE(m_core->log().entries(), (QStringList{
        kPrefix + QStringLiteral("Lumaro software open success.\r\n"),
        kPrefix + QStringLiteral("Loading data,Please wait ... Finish.\r\n"),
        kPrefix + QStringLiteral("simline,9600,N,8,2 Open  success.\r\n"),
    }));
    QVERIFY(m_prompter.shown().isEmpty());
    QVERIFY(m_core->line().isConnected());
    QCOMPARE(m_window->statusText(CMainFrame::PanePort), QStringLiteral("simline,9600,N,8,2 Open,"));

    // The tree as the project describes it, with the two folders after it and no loading node.
    auto *tree = m_window->findChild<QTreeWidget *>();
    QVERIFY(tree);
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top.append(tree->topLevelItem(i)->text(0));
    QCOMPARE(top, (QStringList{QStringLiteral("Devices"), QStringLiteral("ExpandControl"), QStringLiteral("TimingControl")}));
    QTreeWidgetItem *devices = tree->topLevelItem(0);
    QCOMPARE(devices->childCount(), 1);
    QCOMPARE(devices->child(0)->text(0), QStringLiteral("Hall#M1"));
    QTreeWidgetItem *gear = devices->child(0)->child(0);
    QCOMPARE(gear->text(0), QStringLiteral("ControlGear#CG"));
    QStringList gearNodes;
    for (int i = 0; i < gear->childCount(); ++i)
        gearNodes.append(gear->child(i)->text(0));
    QCOMPARE(gearNodes, (QStringList{QStringLiteral("Downlight#A0"), QStringLiteral("Panel#A1"), QStringLiteral("Archive#A2")}));

    // The two panes and their tabs.
    auto *deviceDock = m_window->findChild<QDockWidget *>(QStringLiteral("DeviceView"));
    auto *logDock = m_window->findChild<QDockWidget *>(QStringLiteral("LogView"));
    QVERIFY(deviceDock);
    QVERIFY(logDock);
    QCOMPARE(deviceDock->windowTitle(), QStringLiteral("DeviceView"));
    QCOMPARE(logDock->windowTitle(), QStringLiteral("LogView"));
    QCOMPARE(m_window->dockWidgetArea(deviceDock), Qt::LeftDockWidgetArea);
    QCOMPARE(m_window->dockWidgetArea(logDock), Qt::BottomDockWidgetArea);
    auto *deviceTabs = qobject_cast<QTabWidget *>(deviceDock->widget());
    auto *logTabs = qobject_cast<QTabWidget *>(logDock->widget());
    QVERIFY(deviceTabs);
    QVERIFY(logTabs);
    QCOMPARE(deviceTabs->count(), 1);
    QCOMPARE(deviceTabs->tabText(0), QStringLiteral("Control"));
    QCOMPARE(deviceTabs->widget(0), tree);
    QCOMPARE(logTabs->count(), 1);
    QCOMPARE(logTabs->tabText(0), QStringLiteral("Log"));
    auto *logPane = qobject_cast<COutputList *>(logTabs->widget(0));
    QVERIFY(logPane);
    logPane->showNewEntries();
    QCOMPARE(logPane->toPlainText().split(u'\n'), (QStringList{
        kPrefix + QStringLiteral("Lumaro software open success."),
        kPrefix + QStringLiteral("Loading data,Please wait ... Finish."),
        kPrefix + QStringLiteral("simline,9600,N,8,2 Open  success."),
    }));
}

void TestMainFrame::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("checked");

    // With the line open. Commands whose windows come later are shown, but disabled.
    QTest::newRow("&Project")
        << QStringLiteral("&Project")
        << QStringList{QStringLiteral("&User..."), QStringLiteral("&Import..."), QStringLiteral("&Export..."),
                       QStringLiteral("Print ..."), QStringLiteral("E&xit")}
        << QStringList{QStringLiteral("&User...")}
        << QStringList{};
    QTest::newRow("&Tools")
        << QStringLiteral("&Tools")
        << QStringList{QStringLiteral("&Scan Setting"), QStringLiteral("&Add Gateway..."), QStringLiteral("Open Port"),
                       QStringLiteral("Close Port"), QStringLiteral("&Port Setting..."), QStringLiteral("Upgrade firmware")}
        << QStringList{QStringLiteral("Open Port")}
        << QStringList{};
    QTest::newRow("&View")
        << QStringLiteral("&View")
        << QStringList{QStringLiteral("ToolBar"), QStringLiteral("&DeviceView"), QStringLiteral("&LogView"),
                       QStringLiteral("StatusBar"), QStringLiteral("Language"), QStringLiteral("Chinese"),
                       QStringLiteral("English"), QStringLiteral("Close Dimming Dialog")}
        << QStringList{}
        << QStringList{QStringLiteral("ToolBar"), QStringLiteral("&DeviceView"), QStringLiteral("&LogView"),
                       QStringLiteral("StatusBar"), QStringLiteral("English")};
    QTest::newRow("&Help") << QStringLiteral("&Help") << QStringList{QStringLiteral("&About...")} << QStringList{}
                           << QStringList{};
}

void TestMainFrame::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, checked);
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();

    QStringList titles;
    const QMenu *found = nullptr;
    for (const QAction *top : m_window->menuBar()->actions()) {
        titles.append(top->text());
        if (top->text() == menu)
            found = top->menu();
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("&Project"), QStringLiteral("&Tools"), QStringLiteral("&View"),
                                  QStringLiteral("&Help")}));
    QVERIFY(found);
    QCOMPARE(itemTexts(found), items);

    QList<QAction *> actions;
    collect(found, &actions);
    QStringList isDisabled, isChecked;
    for (const QAction *a : actions) {
        if (!a->isEnabled())
            isDisabled.append(a->text());
        if (a->isChecked())
            isChecked.append(a->text());
    }
    QCOMPARE(isDisabled, disabled);
    QCOMPARE(isChecked, checked);
}

void TestMainFrame::toolBar()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("ToolBar"));
    QVERIFY(bar);
    QStringList buttons;
    for (const QAction *a : bar->actions())
        buttons.append(a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(buttons, (QStringList{
        QStringLiteral("&User..."), QStringLiteral("|"),
        QStringLiteral("&Import..."), QStringLiteral("&Export..."), QStringLiteral("|"),
        QStringLiteral("&Scan Setting"), QStringLiteral("&Port Setting..."), QStringLiteral("&Add Gateway..."), QStringLiteral("|"),
        QStringLiteral("&DeviceView"), QStringLiteral("&LogView"), QStringLiteral("|"),
        QStringLiteral("Close Dimming Dialog"), QStringLiteral("Print ..."), QStringLiteral("|"),
        QStringLiteral("E&xit"),
    }));
    // The tooltips are the second halves of the command texts.
    const QList<std::pair<QString, QString>> tips = {
        {QStringLiteral("&Add Gateway..."), QStringLiteral("Add Gateway")},
        {QStringLiteral("&Port Setting..."), QStringLiteral("Setting serial port")},
        {QStringLiteral("&Import..."), QStringLiteral("Import")},
        {QStringLiteral("&Export..."), QStringLiteral("Outport")},
        {QStringLiteral("Close Dimming Dialog"), QStringLiteral("Close dimming dialog")},
        {QStringLiteral("Print ..."), QStringLiteral("Print")},
    };
    for (const auto &[text, tip] : tips) {
        const QAction *a = action(text);
        QVERIFY2(a, qPrintable(text));
        QCOMPARE(a->toolTip(), tip);
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_core->isLoaded(), 20000);
}

void TestMainFrame::statusPanes()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    m_window->resize(1600, 900);
    QList<QLabel *> panes = m_window->statusBar()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(panes.size(), 6);
    m_window->statusBar()->layout()->activate();
    // Panes 0, 1, 2 and 5 twice as wide as panes 3 and 4.
    const int eighth = panes[3]->width();
    QVERIFY2(eighth > 50, qPrintable(QString::number(eighth)));
    for (int pane : {0, 1, 2, 5})
        QVERIFY2(qAbs(panes[pane]->width() - 2 * eighth) <= 4,
                 qPrintable(QStringLiteral("pane %1: %2 against %3").arg(pane).arg(panes[pane]->width()).arg(eighth)));
    QVERIFY(qAbs(panes[4]->width() - eighth) <= 2);

    QVERIFY(m_window->statusText(CMainFrame::PanePort).isEmpty());
    runStartUp();
    QCOMPARE(panes[CMainFrame::PanePort]->text(), QStringLiteral("simline,9600,N,8,2 Open,"));
    QCOMPARE(m_window->statusText(6), QString());
    QCOMPARE(m_window->statusText(-1), QString());
}

void TestMainFrame::viewToggles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("bar");
    QTest::newRow("ToolBar") << QStringLiteral("ToolBar") << QStringLiteral("ToolBar");
    QTest::newRow("&DeviceView") << QStringLiteral("&DeviceView") << QStringLiteral("DeviceView");
    QTest::newRow("&LogView") << QStringLiteral("&LogView") << QStringLiteral("LogView");
    QTest::newRow("StatusBar") << QStringLiteral("StatusBar") << QString();
}

void TestMainFrame::viewToggles()
{
    QFETCH(QString, command);
    QFETCH(QString, bar);
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QWidget *widget = bar.isEmpty() ? m_window->statusBar() : m_window->findChild<QWidget *>(bar);
    QVERIFY(widget);
    QAction *a = action(command);
    QVERIFY(a);
    QVERIFY(widget->isVisible());
    QVERIFY(a->isChecked());

    a->trigger();
    QVERIFY(!widget->isVisible());
    QVERIFY(!a->isChecked());
    a->trigger();
    QVERIFY(widget->isVisible());
    QVERIFY(a->isChecked());

    // A pane closed by its own close button takes the check mark with it.
    if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
        dock->close();
        QVERIFY(!a->isChecked());
    }
}

void TestMainFrame::portCommands()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QAction *open = action(QStringLiteral("Open Port"));
    QAction *close = action(QStringLiteral("Close Port"));
    QVERIFY(open);
    QVERIFY(close);
    QVERIFY(!open->isEnabled());
    QVERIFY(close->isEnabled());

    close->trigger();
    QVERIFY(!m_core->line().isConnected());
    QVERIFY(open->isEnabled());
    QVERIFY(!close->isEnabled());
    QCOMPARE(m_core->log().entries().last(), kPrefix + QStringLiteral("simline close success.\r\n"));
    QCOMPARE(m_window->statusText(CMainFrame::PanePort), QStringLiteral("simline Close"));

    // "Open Port" takes the device the dialog stored.
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("B0"), QStringLiteral("PORTNAME")), kSimDevice);
    open->trigger();
    QVERIFY(m_core->line().isConnected());
    QVERIFY(!open->isEnabled());
    QVERIFY(close->isEnabled());
    QCOMPARE(m_window->statusText(CMainFrame::PanePort), QStringLiteral("simline,9600,N,8,2 Open,"));
    QVERIFY(m_prompter.shown().isEmpty());
}

void TestMainFrame::languageSwitch_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("language");
    // The box of "Chinese" shows the Chinese twin of the text, which this English run has no
    // translator for; only the box of "English" is compared word for word.
    QTest::addColumn<QString>("message");
    QTest::newRow("Chinese: LANGUAGE=1") << QStringLiteral("Chinese") << QStringLiteral("1") << QString();
    QTest::newRow("English: LANGUAGE=0")
        << QStringLiteral("English") << QStringLiteral("0")
        << QStringLiteral("Settings have been changed , please take effect after restarting the software.");
}

void TestMainFrame::languageSwitch()
{
    QFETCH(QString, command);
    QFETCH(QString, language);
    QFETCH(QString, message);
    makeProject(QStringLiteral("app/hall/db.ctt"));
    // The file holds the other language, so that the switch shows in it.
    QVERIFY(writeAll(QDir(m_dir->path()).filePath(QStringLiteral("softset.ini")),
                     QByteArray("[SOFTWARE]\r\nCOMTIMEOUT=500\r\nALLCHECKTHREADCOUNT=1\r\nLANGUAGE=")
                         + (language == QLatin1String("1") ? "0" : "1") + "\r\n"));
    createWindow();
    runStartUp();
    QAction *a = action(command);
    QVERIFY(a);
    a->trigger();
    QCOMPARE(stored(ProjectFile::SoftSet, QStringLiteral("SOFTWARE"), QStringLiteral("LANGUAGE")), language);
    QCOMPARE(stored(ProjectFile::SoftSet, QStringLiteral("SOFTWARE"), QStringLiteral("COMTIMEOUT")), QStringLiteral("500"));
    QCOMPARE(m_prompter.shown().size(), 1);
    QCOMPARE(m_prompter.shown().first().icon, Prompter::Icon::Information);
    QVERIFY(!m_prompter.shown().first().text.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(m_prompter.shown().first().text, message);
    // The running language stays until the next start.
    QCOMPARE(m_core->chinese(), language == QLatin1String("0"));
}

void TestMainFrame::pollWaitsForThePortDialog()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QVERIFY(!m_pollEnabledAtStartUpDialog);
    QVERIFY(m_core->poll().isEnabled());

    // The first presence check is answered; the level query is due next.
    QVERIFY(runUntil([this] { return writtenCount() == 1 && !m_core->link().isBusy(); }));
    QCOMPARE(m_transport->written().first().left(6), QByteArray::fromHex("014300400001"));

    qsizetype inDialogBefore = -1, inDialogAfter = -1;
    bool enabledInDialog = true;
    whenModal([&](QDialog *dialog) {
        enabledInDialog = m_core->poll().isEnabled();
        inDialogBefore = writtenCount();
        run(5000);
        inDialogAfter = writtenCount();
        dialog->reject();
    });
    QAction *portSetting = action(QStringLiteral("&Port Setting..."));
    QVERIFY(portSetting);
    portSetting->trigger();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!enabledInDialog);
    QCOMPARE(inDialogBefore, 1);
    QCOMPARE(inDialogAfter, 1);

    // Closed again, the poll goes on with the level query of the same gear.
    QVERIFY(m_core->poll().isEnabled());
    QVERIFY(runUntil([this] { return writtenCount() == 2; }, 10000));
    QCOMPARE(m_transport->written().last().left(6), QByteArray::fromHex("0143004A0002"));
}

void TestMainFrame::exitAnsweredNo()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QVERIFY(runUntilHallPolled());

    m_prompter.script(Prompter::Answer::No);
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_prompter.shown().size(), 1);
    QCOMPARE(m_prompter.shown().first().icon, Prompter::Icon::Question);
    QCOMPARE(m_prompter.shown().first().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(m_prompter.shown().first().text, kExitQuestion);

    // The live state is in the file all the same.
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("STATUS")), QStringLiteral("0"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A0"), QStringLiteral("STATUS")), QStringLiteral("0"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A0"), QStringLiteral("VOLUE")), QStringLiteral("200"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A1"), QStringLiteral("STATUS")), QStringLiteral("2"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A1"), QStringLiteral("VOLUE")), QStringLiteral("254"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A2"), QStringLiteral("STATUS")), QStringLiteral("1"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A2"), QStringLiteral("VOLUE")), QStringLiteral("0"));
    // Nothing else of the project changed.
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A2"), QStringLiteral("NAME")), QStringLiteral("Archive"));

    // The poll pauses for eight seconds and then follows NOCHECKFLAG ("0": it runs again).
    QVERIFY(m_core->poll().isPaused());
    run(7000);
    QVERIFY(m_core->poll().isPaused());
    run(1000);
    QVERIFY(!m_core->poll().isPaused());

    // The program goes on: the log stays in the pane and nothing of the shutdown was logged.
    QVERIFY(m_core->log().entries().size() > 3);
    for (const QString &line : logFileLines())
        QVERIFY2(!line.contains(QLatin1String("close success")), qPrintable(line));
    QVERIFY(m_core->line().isConnected());
}

void TestMainFrame::exitSavesAndEnds_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("Exit, Yes") << false << QStringList{kExitQuestion};
    QTest::newRow("SIGTERM: no question") << true << QStringList{};
}

void TestMainFrame::exitSavesAndEnds()
{
    QFETCH(bool, bySignal);
    QFETCH(QStringList, asked);
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QVERIFY(runUntilHallPolled());
    const QStringList pane = m_core->log().entries();
    m_clock.advanceSeconds(65);

    if (bySignal) {
        m_window->terminate();
    } else {
        m_prompter.script(Prompter::Answer::Yes);
        QAction *exit = action(QStringLiteral("E&xit"));
        QVERIFY(exit);
        exit->trigger();
    }
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_prompter.texts(), asked);

    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A0"), QStringLiteral("VOLUE")), QStringLiteral("200"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A1"), QStringLiteral("STATUS")), QStringLiteral("2"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A2"), QStringLiteral("STATUS")), QStringLiteral("1"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A2"), QStringLiteral("VOLUE")), QStringLiteral("0"));

    // The whole pane went to today's file, the shutdown's lines last, and the pane is empty.
    const QString closing = QStringLiteral("2024-05-17  10:01:05  >");
    QStringList expected;
    for (QString line : pane)
        expected.append(line.chopped(2));
    expected << closing + QStringLiteral("Saving project data , please wait...finish.")
             << closing + QStringLiteral("Lumaro software close success.");
    QCOMPARE(logFileLines(), expected);
    QCOMPARE(logFileLines().first(), kPrefix + QStringLiteral("Lumaro software open success."));
    QVERIFY(m_core->log().entries().isEmpty());

    // A second request to end (a signal after Exit) changes nothing.
    m_window->terminate();
    QCOMPARE(logFileLines(), expected);
}

void TestMainFrame::terminateDuringThePortDialog()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    const QByteArray before = readAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt")));
    runStartUp([this](QDialog *) { m_window->terminate(); });

    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_core->line().isConnected());
    QVERIFY(m_prompter.shown().isEmpty());
    QCOMPARE(logFileLines(), (QStringList{
        kPrefix + QStringLiteral("Lumaro software open success."),
        kPrefix + QStringLiteral("Loading data,Please wait ... Finish."),
        kPrefix + QStringLiteral("Saving project data , please wait...finish."),
        kPrefix + QStringLiteral("Lumaro software close success."),
    }));
    // No state was known yet: the project keeps what it held.
    QCOMPARE(readAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt"))), before);
}

void TestMainFrame::terminateWhileLoading()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    const QByteArray before = readAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt")));
    QSignalSpy ended(m_window.get(), &CMainFrame::ended);
    // A dialog that opens after the end would hold the test: it is closed, and counted.
    bool dialogOpened = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&dialogOpened] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogOpened = true;
            dialog->reject();
        }
    });
    watch.start(5);

    // The loader reports to the window through the event loop, which has not run yet.
    m_window->startUp();
    QVERIFY(!m_core->isLoaded());
    m_window->terminate();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toInt(), 0);

    // The load that ends afterwards does not take the start-up any further.
    QTRY_VERIFY_WITH_TIMEOUT(m_core->isLoaded(), 20000);
    QTest::qWait(50);
    QVERIFY(!dialogOpened);
    QVERIFY(!m_core->line().isConnected());
    QCOMPARE(m_window->findChild<QTreeWidget *>()->topLevelItem(0)->text(0), QStringLiteral("Loading,Please wait..."));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(logFileLines(), (QStringList{
        kPrefix + QStringLiteral("Lumaro software open success."),
        kPrefix + QStringLiteral("Loading data,Please wait ... "),
        kPrefix + QStringLiteral("Saving project data , please wait...finish."),
        kPrefix + QStringLiteral("Lumaro software close success."),
    }));
    QCOMPARE(readAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt"))), before);
}

void TestMainFrame::changedProjectFileIsKept_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("Exit, Yes: told in a message") << false;
    QTest::newRow("SIGTERM: told on standard error") << true;
}

void TestMainFrame::changedProjectFileIsKept()
{
    QFETCH(bool, bySignal);
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QVERIFY(runUntilHallPolled());

    // Another program writes db.ctt behind this one's back.
    const QDir dir(m_dir->path());
    const QString db = dir.filePath(QStringLiteral("db.ctt"));
    const QByteArray theirs = readAll(db) + "[M9]\r\nNAME=Written elsewhere\r\n";
    QVERIFY(writeAll(db, theirs));
    const QString backup = db + QLatin1Char('.')
                           + QFileInfo(db).lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".bak");
    const QString told = QStringLiteral("db.ctt was changed by another program since Lumaro read it. That version is kept as %1; "
                                        "db.ctt now holds this program's project.")
                             .arg(QDir::toNativeSeparators(backup));
    QSignalSpy ended(m_window.get(), &CMainFrame::ended);
    if (bySignal) {
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(told));
        m_window->terminate();
        QVERIFY(m_prompter.shown().isEmpty());
    } else {
        QVERIFY(m_window->close());
        QCOMPARE(m_prompter.texts(), (QStringList{told, kExitQuestion}));
    }
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toInt(), 0);

    // Their version beside the project, this program's state in it, and a line in the log.
    QCOMPARE(readAll(backup), theirs);
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M1A0"), QStringLiteral("VOLUE")), QStringLiteral("200"));
    QCOMPARE(stored(ProjectFile::Db, QStringLiteral("M9"), QStringLiteral("NAME")), QStringLiteral("<missing>"));
    QVERIFY(logFileLines().contains(kPrefix + QStringLiteral("%1 was changed by another program; that version is kept as %2.")
                                                  .arg(QDir::toNativeSeparators(db), QDir::toNativeSeparators(backup))));
}

void TestMainFrame::failedExitSaveIsTold_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("Exit, Yes: told in messages") << false;
    QTest::newRow("SIGTERM: told on standard error") << true;
}

void TestMainFrame::failedExitSaveIsTold()
{
    QFETCH(bool, bySignal);
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QVERIFY(runUntilHallPolled());
    const QString db = QDir(m_dir->path()).filePath(QStringLiteral("db.ctt"));
    const QByteArray before = readAll(db);
    QSignalSpy ended(m_window.get(), &CMainFrame::ended);

    const QString saveFailed = QStringLiteral("Failure,The project data could not be saved to %1: ").arg(QDir::toNativeSeparators(db));
    const QString logFailed = QStringLiteral("Failure,Cannot write the log file %1: ")
                                  .arg(QDir::toNativeSeparators(m_core->log().dailyFilePath()));
    {
        // Room for the first line of the log and for no project file.
        const FileSizeLimit full(100);
        QVERIFY(full.isActive());
        if (bySignal) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(saveFailed)));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(logFailed)));
            m_window->terminate();
        } else {
            QVERIFY(m_window->close());
        }
    }
    if (bySignal) {
        QVERIFY(m_prompter.shown().isEmpty());
    } else {
        const QStringList texts = m_prompter.texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY2(texts[0].startsWith(saveFailed), qPrintable(texts[0]));
        QCOMPARE(texts[1], kExitQuestion);
        QVERIFY2(texts[2].startsWith(logFailed), qPrintable(texts[2]));
    }
    QVERIFY(!m_window->isVisible());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toInt(), 1);

    // The project as it was, and of the log only the whole line that fitted.
    QCOMPARE(readAll(db), before);
    QCOMPARE(logFileLines(), QStringList{kPrefix + QStringLiteral("Lumaro software open success.")});
}

void TestMainFrame::projectWithoutGear()
{
    makeProject(QStringLiteral("app/nogear/db.ctt"));
    createWindow();
    runStartUp();
    QVERIFY(m_core->line().isConnected());

    // Every poll step ends in the pause between cycles, one minute here; nothing is sent.
    run(5000);
    QCOMPARE(writtenCount(), 0);
    QCOMPARE(m_core->poll().cyclePauseTicks(), 600);
    QVERIFY2(m_core->poll().pollCountdown() > 600 - 50, qPrintable(QString::number(m_core->poll().pollCountdown())));
    run(60000);
    QCOMPARE(writtenCount(), 0);

    auto *tree = m_window->findChild<QTreeWidget *>();
    QVERIFY(tree);
    QTreeWidgetItem *gateway = tree->topLevelItem(0)->child(0);
    QCOMPARE(gateway->text(0), QStringLiteral("Empty#M1"));
    QCOMPARE(gateway->childCount(), 1);
    QCOMPARE(gateway->child(0)->childCount(), 0);

    m_prompter.script(Prompter::Answer::Yes);
    QVERIFY(m_window->close());
    QCOMPARE(logFileLines().last(), kPrefix + QStringLiteral("Lumaro software close success."));
}

void TestMainFrame::gearListFollowsTheSelection()
{
    // The demo installation: three gateways, on the simulated line the program opens.
    const QDir source(QDir(qEnvironmentVariable("LUMARO_SOURCE_DIR")).filePath(QStringLiteral("data/demo")));
    const sim::Installation installation = sim::Installation::fromFile(source.filePath(QStringLiteral("installation.ini")));
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    m_simLine = std::make_unique<sim::SimLine>(installation);
    QByteArray db = readAll(source.filePath(QStringLiteral("db.ctt")));
    db.replace("[B0]\r\n", "[B0]\r\nPORTNAME=simline\r\n");
    QVERIFY(writeAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt")), db));
    makeProject(QString());
    createWindow();
    runStartUp();

    auto *tree = m_window->findChild<QTreeWidget *>();
    auto *list = m_window->findChild<CMyDeviceList *>();
    QVERIFY(tree);
    QVERIFY(list);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    auto child = [](QTreeWidgetItem *parent, const QString &label) -> QTreeWidgetItem * {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == label)
                return parent->child(i);
        return nullptr;
    };
    QTreeWidgetItem *m1 = child(root, QStringLiteral("Hall#M1"));
    QTreeWidgetItem *m2 = child(root, QStringLiteral("Offices#M2"));
    QTreeWidgetItem *m3 = child(root, QStringLiteral("Meeting rooms#M3"));
    QVERIFY(m1 && m2 && m3);
    QTreeWidgetItem *groupOfM1 = child(m1, QStringLiteral("Hall centre#G1"));
    QTreeWidgetItem *gearFolderOfM3 = child(m3, QStringLiteral("ControlGear#CG"));
    QVERIFY(groupOfM1 && gearFolderOfM3 && gearFolderOfM3->childCount() > 0);
    QTreeWidgetItem *gearOfM3 = gearFolderOfM3->child(0);

    // The gateways of the rows the list shows, and how many gear the project gives each gateway.
    auto listedGateways = [list] {
        QSet<QString> gateways;
        for (int r = 0; r < list->table()->rowCount(); ++r)
            gateways.insert(list->table()->item(r, CMyDeviceList::IdColumn)->text().section(u'A', 0, 0));
        return gateways;
    };
    auto gearCount = [this](int gateway) {
        int n = 0;
        for (int a = 0; a < 64; ++a)
            n += m_core->store().readSection(ProjectFile::Db, ProjectData::gearSection(gateway, a)) ? 1 : 0;
        return n;
    };
    // The gear list's own requests are logged as " Check ... ", " Query ... " after the gear's key
    // (the background poll's as " Check gear ... "). The book keeps only its last lines: take each
    // as it starts, when it is the last entry and its result has not come yet.
    QStringList requests;
    QObject scope;   // ends the connection with the test
    connect(&m_core->log(), &LogBook::changed, &scope, [this, &requests] {
        static const QRegularExpression gearList(QStringLiteral(">M\\d+A\\d+ (Check|Query) \\.\\.\\. $"));
        const QStringList &entries = m_core->log().entries();
        if (!entries.isEmpty() && gearList.match(entries.last()).hasMatch())
            requests.append(entries.last());
    });
    auto gearListRequests = [&requests] { return requests; };

    const struct {
        QTreeWidgetItem *node;
        int gateway;   // 0: the root, no gear listed
    } walk[] = {{root, 0}, {m1, 1}, {m2, 2}, {groupOfM1, 1}, {gearOfM3, 3}, {root, 0}};
    // Gives time to the link, the background poll and the list's own 100 ms timer.
    auto runWithList = [this, list](int ms, const std::function<bool()> &done = {}) {
        for (int t = 0; t < ms && !(done && done()); t += 100) {
            run(100);
            list->logic().tick();
        }
    };
    for (const auto &step : walk) {
        tree->setCurrentItem(step.node);
        const QString where = step.node->text(0);
        QCOMPARE(m_window->currentTarget().gateway, step.gateway);
        QCOMPARE(list->logic().currentGateway(), step.gateway);
        // The list sends one request at a time: one queued before the click may still leave.
        const qsizetype before = gearListRequests().size() + 1;
        if (step.gateway == 0) {
            QCOMPARE(list->table()->rowCount(), 0);
            // The list rests: over a whole minute none of its requests leaves.
            runWithList(60000);
            QVERIFY2(gearListRequests().size() <= before, qPrintable(where));
            continue;
        }
        QVERIFY2(listedGateways() == QSet<QString>{QStringLiteral("M%1").arg(step.gateway)}, qPrintable(where));
        QCOMPARE(list->table()->rowCount(), gearCount(step.gateway));
        // Its poll asks the gear of the gateway selected, and only those.
        runWithList(60000, [&] { return gearListRequests().size() >= before + 3; });
        QVERIFY2(gearListRequests().size() >= before + 3, qPrintable(where));
        for (const QString &line : gearListRequests().mid(before))
            QVERIFY2(line.contains(QStringLiteral(">M%1A").arg(step.gateway)), qPrintable(line));
    }
}

// The tree's double click and the gear list's open one dimming window per target; asking again
// restores, then minimises it; "Close Dimming Dialog" closes them all and frees their slots.
void TestMainFrame::dimmingWindowsFromTreeAndList()
{
    const QDir source(QDir(qEnvironmentVariable("LUMARO_SOURCE_DIR")).filePath(QStringLiteral("data/demo")));
    m_simLine = std::make_unique<sim::SimLine>(sim::Installation::fromFile(source.filePath(QStringLiteral("installation.ini"))));
    QByteArray db = readAll(source.filePath(QStringLiteral("db.ctt")));
    db.replace("[B0]\r\n", "[B0]\r\nPORTNAME=simline\r\n");
    QVERIFY(writeAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt")), db));
    makeProject(QString());
    createWindow();
    runStartUp();

    auto *tree = m_window->findChild<QTreeWidget *>();
    auto *list = m_window->findChild<CMyDeviceList *>();
    QTreeWidgetItem *m1 = tree->topLevelItem(0)->child(0);
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < m1->childCount(); ++i)
        if (m1->child(i)->text(0).endsWith(QStringLiteral("#G1")))
            group = m1->child(i);
    QVERIFY(group);
    tree->setCurrentItem(group);
    emit tree->itemDoubleClicked(group, 0);
    const auto windows = [this] { return m_window->findChildren<CDaliDimming *>(); };
    QCOMPARE(windows().size(), 1);
    CDaliDimming *groupWindow = windows().first();
    QCOMPARE(groupWindow->windowTitle(), QStringLiteral("M1G1"));
    QVERIFY(groupWindow->isVisible());
    groupWindow->findChild<QPushButton *>(QStringLiteral("p50"))->click();
    const GroupRecord &record = m_core->data().group(1, 1);
    QCOMPARE(record.level, 229);
    for (int a = 0; a < 64; ++a)
        if (record.hasMember(a))
            QCOMPARE(m_core->data().gear(1, a).level, 229);
    emit tree->itemDoubleClicked(group, 0);
    QVERIFY(!groupWindow->isMinimized());
    emit tree->itemDoubleClicked(group, 0);
    QVERIFY(groupWindow->isMinimized());

    QTreeWidgetItem *folder = nullptr;
    for (int i = 0; i < m1->childCount(); ++i)
        if (m1->child(i)->text(0).endsWith(QStringLiteral("#CG")))
            folder = m1->child(i);
    QVERIFY(folder);
    tree->setCurrentItem(folder);
    run(500);
    QVERIFY(list->table()->rowCount() > 0);
    emit list->table()->cellDoubleClicked(0, 0);
    QCOMPARE(windows().size(), 2);
    const QString id = list->table()->item(0, CMyDeviceList::IdColumn)->text();
    QVERIFY(windows().contains(qobject_cast<CDaliDimming *>(m_core->data().gear(1, id.section(u'A', 1).toInt()).dimmingWindow)));

    QAction *close = nullptr;
    for (QAction *a : m_window->findChildren<QAction *>())
        if (a->text() == QStringLiteral("Close Dimming Dialog"))
            close = a;
    QVERIFY(close && close->isEnabled());
    close->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(windows().size(), 0);
    QCOMPARE(record.dimmingWindow, nullptr);
}

// "Add Expand Control" adds a group; its node brings the view to the front, whose commands go
// to the checked members one after the other; the tree's scene commands go through the view,
// and a member's double click opens its dimming window.
void TestMainFrame::extendedGroupFromTheTree()
{
    const QDir source(QDir(qEnvironmentVariable("LUMARO_SOURCE_DIR")).filePath(QStringLiteral("data/demo")));
    m_simLine = std::make_unique<sim::SimLine>(sim::Installation::fromFile(source.filePath(QStringLiteral("installation.ini"))));
    QByteArray db = readAll(source.filePath(QStringLiteral("db.ctt")));
    db.replace("[B0]\r\n", "[B0]\r\nPORTNAME=simline\r\n");
    QVERIFY(writeAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt")), db));
    makeProject(QString());
    createWindow();
    runStartUp();

    auto *tree = m_window->findChild<CMyTreeCtrlDevice *>();
    QTreeWidgetItem *folder = tree->topLevelItem(1);
    tree->setCurrentItem(folder);
    std::unique_ptr<QMenu> menu(tree->createContextMenu(nullptr));
    menu->actions().first()->trigger();
    folder = tree->topLevelItem(1);   // the folder is built again
    QVERIFY(folder->isExpanded());
    QTreeWidgetItem *node = folder->child(folder->childCount() - 1);
    const QString key = node->text(0).section(u'#', 1);
    QVERIFY(ExpandMemberFile::write(QDir(m_core->store().expandFolder()).filePath(key + QStringLiteral(".epc")),
                                    {ExpandMember::fromTarget(1, 0), ExpandMember::fromTarget(1, 65)}));
    tree->setCurrentItem(node);
    CExtendGroup *view = m_window->extendGroupView();
    QVERIFY(view->isVisible());
    QCOMPARE(m_window->statusText(CMainFrame::PaneMessage), QStringLiteral("ActiveView ") + key);
    QCOMPARE(view->list()->topLevelItemCount(), 2);

    view->logic().toggleAll();
    const qsizetype before = m_core->log().entries().size();
    menu.reset(tree->createContextMenu(nullptr));
    QAction *store = nullptr;
    for (QAction *a : menu->actions())
        if (a->menu() && a->text() == QStringLiteral("Store Actual Level As Scene"))
            store = a->menu()->actions().value(2);
    QVERIFY(store);
    store->trigger();
    QVERIFY(runUntil([view] { view->logic().tick(); return !view->logic().isSending(); }, 10000));
    QCOMPARE(m_window->statusText(CMainFrame::PaneMessage), QStringLiteral("Send finish"));
    const QStringList added = m_core->log().entries().mid(before);
    QCOMPARE(added.filter(QStringLiteral("store actual level as scene 2Ok.")).size(), 2);

    emit view->list()->itemDoubleClicked(view->list()->topLevelItem(1), 0);
    const QList<CDaliDimming *> windows = m_window->findChildren<CDaliDimming *>();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->windowTitle(), QStringLiteral("M1G1"));
}

// "Print ..." previews the view in front: the gateway list, the gear list, an extended group
// even without members; an empty table has nothing to print.
void TestMainFrame::printTheViewInFront()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QAction *print = action(QStringLiteral("Print ..."));
    QVERIFY(print && print->isEnabled());
    auto *tree = m_window->findChild<CMyTreeCtrlDevice *>();
    auto preview = [this, print](PrintJob::ViewMode *mode, int *rows, int *pages) {
        bool seen = false;
        whenModal([&](QDialog *dialog) {
            if (auto *p = qobject_cast<CPreParent *>(dialog)) {
                seen = true;
                *mode = p->job().viewMode();
                *rows = p->job().listRows();
                *pages = p->job().pageCount();
            }
            dialog->reject();
        });
        print->trigger();
        return seen;
    };
    auto nodeEndingIn = [tree](const QString &suffix) -> QTreeWidgetItem * {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0).endsWith(suffix))
                return *it;
        return nullptr;
    };
    PrintJob::ViewMode mode{};
    int rows = -1, pages = 0;

    tree->setCurrentItem(tree->topLevelItem(0));
    QVERIFY(preview(&mode, &rows, &pages));
    QCOMPARE(mode, PrintJob::ViewMode::AllDevices);
    QVERIFY(rows > 0);

    QTreeWidgetItem *folder = nodeEndingIn(QStringLiteral("M1#CG"));
    if (!folder)
        folder = nodeEndingIn(QStringLiteral("#CG"));
    QVERIFY(folder);
    tree->setCurrentItem(folder);
    auto *list = m_window->findChild<CMyDeviceList *>();
    QVERIFY(list->table()->rowCount() > 0);
    QVERIFY(preview(&mode, &rows, &pages));
    QCOMPARE(mode, PrintJob::ViewMode::GearList);
    QCOMPARE(rows, list->table()->rowCount());
    QCOMPARE(pages, rows > 34 ? 2 : 1);

    QTreeWidgetItem *groups = tree->topLevelItem(1);
    tree->setCurrentItem(groups);
    std::unique_ptr<QMenu> menu(tree->createContextMenu(nullptr));
    menu->actions().first()->trigger();
    groups = tree->topLevelItem(1);
    tree->setCurrentItem(groups->child(groups->childCount() - 1));
    QVERIFY(m_window->extendGroupView()->isVisible());
    QVERIFY(preview(&mode, &rows, &pages));
    QCOMPARE(mode, PrintJob::ViewMode::ExtendGroup);
    QCOMPARE(rows, 0);
    QCOMPARE(pages, 1);

    QTreeWidgetItem *timing = nodeEndingIn(QStringLiteral("#T0"));
    QVERIFY(timing);
    tree->setCurrentItem(timing);
    QVERIFY(m_window->timeFrame()->isVisible());
    const qsizetype shown = m_prompter.shown().size();
    // The message comes instead of the modal preview, so the trigger returns at once.
    print->trigger();
    QCOMPARE(m_prompter.shown().size(), shown + 1);
    QCOMPARE(m_prompter.shown().last().icon, Prompter::Icon::Warning);
    QCOMPARE(m_prompter.shown().last().text, QStringLiteral("No print data!"));
}

void TestMainFrame::scanSettingWithoutFinder()
{
    // Neither the project folder nor the test's own folder holds the finder program.
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QAction *scan = action(QStringLiteral("&Scan Setting"));
    QVERIFY(scan);
    scan->trigger();
    QCOMPARE(m_prompter.shown().size(), 1);
    QVERIFY2(m_prompter.texts().first().startsWith(QStringLiteral("The network finder tool cannot be started: ")),
             qPrintable(m_prompter.texts().first()));
    QVERIFY(m_core->log().entries().last().contains(m_prompter.texts().first()));
}

// The upgrade window opens modal from the Tools menu and keeps the background poll out of its way
// while it is open.
void TestMainFrame::upgradeWindowFromTheToolsMenu()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QVERIFY(m_core->poll().isEnabled());
    QString title;
    bool pollEnabled = true;
    whenModal([&](QDialog *dialog) {
        title = dialog->windowTitle();
        pollEnabled = m_core->poll().isEnabled();
        dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    });
    action(QStringLiteral("Upgrade firmware"))->trigger();
    QCOMPARE(title, QStringLiteral("Update firmware"));
    QVERIFY(!pollEnabled);
    QVERIFY(m_core->poll().isEnabled());
    QVERIFY(!QApplication::activeModalWidget());
}

// The imported project is on disk when the program ends: the live state of the polled gear is not
// saved over it, the log says the program closed, and the program asks to be started again, as
// it was started, which brings the port setting dialog up at the next start as at every start.
void TestMainFrame::importEndsWithoutSavingAndRestarts()
{
    makeProject(QStringLiteral("app/hall/db.ctt"));
    createWindow();
    runStartUp();
    QVERIFY(runUntilHallPolled());
    QTemporaryDir exchange;
    const QByteArray imported = "[B0]\r\nCOM=0\r\n[M1]\r\nNAME=Imported\r\n";
    QVERIFY(writeAll(QDir(exchange.path()).filePath(QStringLiteral("db.ctt")), imported));
    QVERIFY(writeAll(QDir(exchange.path()).filePath(QStringLiteral("S2.tct")), "sequence"));

    bool pollEnabled = true;
    whenModal([this, &exchange, &pollEnabled](QDialog *dialog) {
        pollEnabled = m_core->poll().isEnabled();
        auto *import = qobject_cast<CImport *>(dialog);
        QVERIFY(import);
        QCOMPARE(import->windowTitle(), QStringLiteral("Import project data"));
        import->folderField()->setText(exchange.path());
        import->findChild<QPushButton *>(QStringLiteral("run"))->click();
    });
    QAction *importAction = action(QStringLiteral("&Import..."));
    QVERIFY(importAction && importAction->isEnabled());
    importAction->trigger();

    QVERIFY(!pollEnabled);
    QVERIFY(m_window->hasEnded());
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_core->restartRequested());
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Import project data OK,after reboot software take effect.")});
    QCOMPARE(readAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt"))), imported);
    QCOMPARE(readAll(QDir(m_dir->path()).filePath(QStringLiteral("Sequence/S2.tct"))), QByteArray("sequence"));
    // What still reaches the project in memory stays there.
    m_core->store().writeThrough(ProjectFile::Db, QStringLiteral("M1"), QStringLiteral("NAME"), QStringLiteral("Late"));
    m_window->close();
    QCOMPARE(readAll(QDir(m_dir->path()).filePath(QStringLiteral("db.ctt"))), imported);

    const QStringList lines = logFileLines();
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.mid(lines.size() - 2),
             (QStringList{kPrefix + QStringLiteral("Import project data OK,after reboot software take effect."),
                          kPrefix + QStringLiteral("Lumaro software close success.")}));
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QLatin1String("Saving project data")), qPrintable(line));

    const RestartCommand restart = RestartCommand::forThisRun(QStringLiteral("/start"));
    QCOMPARE(restart.program, QCoreApplication::applicationFilePath());
    QCOMPARE(restart.arguments, QCoreApplication::arguments().mid(1));
    QCOMPARE(restart.workingDirectory, QStringLiteral("/start"));
}

void TestMainFrame::messageBoxClosedWithoutAnswer_data()
{
    QTest::addColumn<Prompter::Buttons>("buttons");
    QTest::addColumn<Prompter::Answer>("answer");
    QTest::newRow("Ok") << Prompter::Buttons::Ok << Prompter::Answer::Ok;
    QTest::newRow("Ok, Cancel: Cancel") << Prompter::Buttons::OkCancel << Prompter::Answer::Cancel;
    QTest::newRow("Yes, No: No") << Prompter::Buttons::YesNo << Prompter::Answer::No;
}

void TestMainFrame::messageBoxClosedWithoutAnswer()
{
    QFETCH(Prompter::Buttons, buttons);
    QFETCH(Prompter::Answer, answer);
    // A termination request closes an open question; whatever asked it must not go ahead.
    MessageBoxPrompter prompter;
    whenModal([](QDialog *box) { box->reject(); });
    QCOMPARE(prompter.ask(Prompter::Icon::Question, buttons, QStringLiteral("Go ahead?")), answer);
}

void TestMainFrame::windowsInBothLanguages_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// The demo project, its tree walked node by node, a poll cycle over its gear, and every dialog
// of the main window at the size it opens with: nothing of a dialog is cut off, and in Chinese
// every text asked for has its translation and the log holds no English word.
void TestMainFrame::windowsInBothLanguages()
{
    QFETCH(bool, chinese);
    std::optional<ChineseRun> chineseRun;
    if (chinese)
        chineseRun.emplace();
    const QDir dir(m_dir->path());
    const QDir source(qEnvironmentVariable("LUMARO_SOURCE_DIR"));
    QByteArray db = readAll(source.filePath(QStringLiteral("data/demo/db.ctt")));
    QVERIFY(db.startsWith("[B0]\r\n"));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("db.ctt")), db.insert(6, "PORTNAME=simline\r\n")));
    QVERIFY(QFile::copy(source.filePath(QStringLiteral("data/DeviceType.ini")), dir.filePath(QStringLiteral("DeviceType.ini"))));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("softset.ini")), QByteArray("[SOFTWARE]\r\nCOMTIMEOUT=500\r\nLANGUAGE=")
                                                                      + (chinese ? "1" : "0") + "\r\n"));
    m_simLine = std::make_unique<sim::SimLine>(sim::Installation::demo());
    const QString language = chinese ? QStringLiteral("-zh_CN") : QStringLiteral("-en");
    QStringList cut;
    // At the size it opens with, and at the size it asks for (a screenshot's or a window manager's).
    const auto look = [&](QDialog *dialog, const QString &name) {
        // As the event loop would, before the next paint: the layouts follow changed texts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        cut += widgetfit::cutOff(dialog);
        screenshot(dialog, name + language);
        dialog->resize(dialog->sizeHint());
        cut += widgetfit::cutOff(dialog);
    };

    createWindow();
    runStartUp([&](QDialog *dialog) {
        look(dialog, QStringLiteral("port-setting"));
        dialog->findChild<QPushButton *>(QStringLiteral("openPort"))->click();
    });
    QVERIFY(m_core->line().isConnected());

    // Every node once, with its context menu made (the menu asks for its texts).
    auto *tree = m_window->findChild<CMyTreeCtrlDevice *>();
    QVERIFY(tree);
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes << *it;
    QVERIFY(nodes.size() > 50);
    for (QTreeWidgetItem *node : nodes) {
        tree->setCurrentItem(node);
        run(300);
        std::unique_ptr<QMenu> menu(tree->createContextMenu(nullptr));
    }
    // A poll cycle over the demo's gear, with the gear list of gateway 1 in front.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    run(60000);
    QVERIFY(m_core->data().gear(3, 10).stateKnown);
    screenshot(m_window.get(), QStringLiteral("main-window") + language);

    // The PC time control from its node under "TimingControl", started there.
    QTreeWidgetItem *timing = tree->topLevelItem(2);
    tree->setCurrentItem(timing->child(0));
    run(1000);
    CTimeControlChildFrm *timeControl = m_window->timeControlFrame();
    QVERIFY(timeControl->isVisible());
    timeControl->view()->startButton()->click();
    const QString started = chinese ? chineseRun->text("messageView", "Timing Control Start") : QStringLiteral("Timing Control Start");
    QCOMPARE(m_window->statusText(CMainFrame::PaneMessage), started);
    QCOMPARE(m_core->store().read(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("START")), QStringLiteral("TRUE"));
    run(2000);
    QVERIFY(!m_window->statusText(CMainFrame::PaneSpare3).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    cut += widgetfit::cutOff(timeControl->view());
    screenshot(m_window.get(), QStringLiteral("main-window-time-control") + language);
    timeControl->view()->startButton()->click();

    // The gateway dialog, to add and to edit, and the addressing test of a gear.
    whenModal([&](QDialog *dialog) { look(dialog, QStringLiteral("add-gateway")); dialog->reject(); });
    QAction *add = nullptr;
    for (QAction *top : m_window->menuBar()->actions())
        if (top->menu() && !add)
            add = menuAction(top->menu(), "lumaro::CMainFrame", "&Add Gateway...");
    QVERIFY(add);
    add->trigger();
    QTreeWidgetItem *gateway = tree->topLevelItem(0)->child(0);
    tree->setCurrentItem(gateway);
    std::unique_ptr<QMenu> gatewayMenu(tree->createContextMenu(nullptr));
    QAction *edit = menuAction(gatewayMenu.get(), "CMyTreeCtrlDevice", "&Edit...");
    QVERIFY(edit);
    whenModal([&](QDialog *dialog) { look(dialog, QStringLiteral("edit-gateway")); dialog->reject(); });
    edit->trigger();
    // The scan window of the gateway, after its question.
    QAction *scan = menuAction(gatewayMenu.get(), "CMyTreeCtrlDevice", "&Scan Slave Gear ...");
    QVERIFY(scan);
    m_prompter.script(Prompter::Answer::Yes);
    bool pollPaused = false;
    whenModal([&](QDialog *dialog) {
        pollPaused = !m_core->poll().isEnabled();
        look(dialog, QStringLiteral("scan-slave"));
        dialog->reject();
    });
    scan->trigger();
    QVERIFY(pollPaused);
    QVERIFY(m_core->poll().isEnabled());
    // Closing the scan window rebuilt the gateway's nodes: the gear is looked for again.
    QTreeWidgetItem *gear = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !gear; ++it)
        if ((*it)->text(0).endsWith(QLatin1String("#A0")))
            gear = *it;
    QVERIFY(gear);
    tree->setCurrentItem(gear);
    std::unique_ptr<QMenu> gearMenu(tree->createContextMenu(nullptr));
    for (const char *command : {"&Off", "Recall M&ax Level", "Test Addressing"}) {
        QAction *a = menuAction(gearMenu.get(), "CMyTreeCtrlDevice", command);
        QVERIFY2(a, command);
        if (qstrcmp(command, "Test Addressing") == 0) {
            whenModal([&](QDialog *dialog) {
                if (auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("offMax")))
                    box->setChecked(true);
                run(3000);
                look(dialog, QStringLiteral("test-addressing"));
                dialog->reject();
            });
        }
        a->trigger();
        run(1000);
    }
    // The gear dialog of a gear node (not of a member node under a group, which has no Edit).
    // The scan window's refresh rebuilt the nodes: they are looked for again.
    QTreeWidgetItem *gearNode = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !gearNode; ++it)
        if ((*it)->parent() && (*it)->parent()->text(0).endsWith(QLatin1String("#CG")))
            gearNode = *it;
    QVERIFY(gearNode);
    tree->setCurrentItem(gearNode);
    std::unique_ptr<QMenu> gearNodeMenu(tree->createContextMenu(nullptr));
    QAction *editGear = menuAction(gearNodeMenu.get(), "CMyTreeCtrlDevice", "&Edit ...");
    QVERIFY(editGear && editGear->isEnabled());
    QString opened;
    bool pollWhileOpen = true;
    whenModal([&](QDialog *dialog) {
        opened = dialog->windowTitle();
        pollWhileOpen = m_core->poll().isEnabled();
        look(dialog, QStringLiteral("edit-slave"));
        dialog->reject();
    });
    editGear->trigger();
    QCOMPARE(opened, chinese ? chineseRun->text("CAddSlave", "Edit Slave") : QStringLiteral("Edit Slave"));
    // The background poll rests while the dialog is open and runs again after it.
    QVERIFY(!pollWhileOpen);
    QVERIFY(m_core->poll().isEnabled());

    // The group dialog of a group node (the gear dialog has rebuilt its gateway's nodes).
    QTreeWidgetItem *group = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !group; ++it)
        if ((*it)->text(0).contains(QLatin1String("#G")))
            group = *it;
    QVERIFY(group);
    tree->setCurrentItem(group);
    std::unique_ptr<QMenu> groupMenu(tree->createContextMenu(nullptr));
    QAction *editGroup = menuAction(groupMenu.get(), "CMyTreeCtrlDevice", "&Edit ...");
    QVERIFY(editGroup && editGroup->isEnabled());
    whenModal([&](QDialog *dialog) {
        opened = dialog->windowTitle();
        look(dialog, QStringLiteral("edit-group"));
        dialog->reject();
    });
    editGroup->trigger();
    QCOMPARE(opened, chinese ? chineseRun->text("CAddGroup", "Edit Group") : QStringLiteral("Edit Group"));
    QVERIFY(group->isExpanded());

    // The property sheet of a gear: held by the main window while open, the poll resting.
    QTreeWidgetItem *propertiesNode = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !propertiesNode; ++it)
        if ((*it)->parent() && (*it)->parent()->text(0).endsWith(QLatin1String("#CG")))
            propertiesNode = *it;
    QVERIFY(propertiesNode);
    tree->setCurrentItem(propertiesNode);
    std::unique_ptr<QMenu> propertiesMenu(tree->createContextMenu(nullptr));
    QAction *properties = menuAction(propertiesMenu.get(), "CMyTreeCtrlDevice", "&Properties ...");
    QVERIFY(properties && properties->isEnabled());
    bool held = false;
    pollWhileOpen = true;
    whenModal([&](QDialog *dialog) {
        opened = dialog->windowTitle();
        held = m_window->propertiesDialog() == dialog;
        pollWhileOpen = m_core->poll().isEnabled();
        look(dialog, QStringLiteral("properties"));
        dialog->reject();
    });
    properties->trigger();
    const QString propertiesTitle = chinese ? chineseRun->text("CProperties", "Properties - ") : QStringLiteral("Properties - ");
    QVERIFY2(opened.startsWith(propertiesTitle), qPrintable(opened));
    QVERIFY(held);
    QVERIFY(!pollWhileOpen);
    QVERIFY(m_core->poll().isEnabled());
    QCOMPARE(m_window->propertiesDialog(), nullptr);

    m_prompter.script(Prompter::Answer::Yes);
    QVERIFY(m_window->close());

    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    if (!chinese)
        return;
    QVERIFY_ALL_TRANSLATED(*chineseRun);
    QCOMPARE(m_prompter.texts(), (QStringList{chineseRun->text("CMyTreeCtrlDevice", "Open the scan window, need to pause time control, are you sure to do?"),
                                              chineseRun->text("lumaro::CMainFrame", "Are you sure to exit?")}));
    const QStringList lines = logFileLines();
    QVERIFY2(lines.size() > 60, qPrintable(lines.join(u'\n')));
    QStringList english;
    for (const QString &line : lines)
        if (!latinWords(line.mid(kPrefix.size())).isEmpty())
            english << line;
    QVERIFY2(english.isEmpty(), qPrintable(english.join(u'\n')));
}

LUMARO_TEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
