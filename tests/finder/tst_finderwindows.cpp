// Tessaro's windows over the finder logic: the list with its columns and counts, the double
// clicks before and after a row was selected, the setting window filled from the marked row and
// sending the request, the upgrade window's target, and every window fitting its texts in English
// and in Chinese (LUMARO_SCREENSHOT_DIR set: the windows are saved there as PNG).
#include "cfinderdlg.h"
#include "csettingdlg.h"
#include "cunitupdatedlg.h"
#include "finderfiles.h"
#include "findertestsupport.h"
#include "testfiles.h"
#include "widgetfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace tessaro;
using findertest::ChineseRun;
using findertest::CountingPrescan;
using findertest::FakeClock;
using findertest::RecordingPort;
using findertest::ScriptedPrompter;

namespace {

// Builds a 48-byte discovery answer. The row expected in listAndCounts shows the layout of the hex
// base: MAC (0–5), version (6), software IP (7–10), Modbus ID (11–12), IP (13–16), port (17–18),
// gateway (19–22) and type (23), then the name and mask appended below. Addresses come in network
// order, but two-byte numbers come low byte first: F6 01 is shown as port 502, and 01 00 as Modbus
// ID 1.
QByteArray answer(quint8 mac, quint8 ip, const QByteArray &name, quint8 type = 0x80)
{
    // The zeroed MAC tail, IP octet and type byte in this base are overwritten just below, so
    // every answer built here differs only in those three bytes and the name.
    QByteArray a = QByteArray::fromHex("001A2B3C4D00" "05" "C0A80164" "0100" "C0A80100" "F601" "C0A80101" "80");
    // Byte 5 is the MAC's last byte, so mac 2 gives "001A2B3C4D02". Units whose MACs differ count
    // as different rows.
    a[5] = char(mac);
    // Byte 16 is the IP's last octet, so ip 22 gives 192.168.1.22. An ip of 124 gives the widest
    // IP text used in windowsFitTheirTexts.
    a[16] = char(ip);
    // Byte 23 is the type. 0x79 is shown as "79" and looks up the [DEV-79] section that init
    // writes, so its model is ARVO-LN-BA.
    a[23] = char(type);
    // Pads the name with zero bytes to 16, or cuts it to 16. A 16-character name such as
    // "ABCDEFGHIJKLMNOP" fills the field with no terminating zero.
    a += name.leftJustified(16, '\0').left(16);
    a += QByteArray::fromHex("FFFFFF00" "00000000");
    return a;
}

// Does nothing unless LUMARO_SCREENSHOT_DIR is set and not empty. The result of the save is not
// checked, so a failed save never fails a test.
void save(QWidget *w, const QString &name)
{
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        w->grab().save(QDir(out).filePath(name));
}

void settle()
{
    // Runs pending layout requests first, so that column widths and widget geometry are final
    // before cutOff and the width checks measure them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

}  // namespace

// Each test builds its own finder window through makeWindow, on fakes that init has reset, so no
// port records, prompter messages or windows carry over between tests.
class TestFinderWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listAndCounts();
    void scanAddress_data();
    void scanAddress();
    void doubleClicks_data();
    void doubleClicks();
    void settingWindow();
    void updateWindowTarget();
    void windowsFitTheirTexts_data();
    void windowsFitTheirTexts();

private:
    void makeWindow();
    // Two units found: Hall (row 0) and Offices (row 1).
    void findTwo();
    // Each helper looks up a child by object name. button and list return null when no such child
    // exists, and label dereferences the label it finds at once.
    QPushButton *button(const char *name) { return m_window->findChild<QPushButton *>(QLatin1String(name)); }
    QTableWidget *list() { return m_window->findChild<QTableWidget *>(QStringLiteral("units")); }
    QString label(const char *name) { return m_window->findChild<QLabel *>(QLatin1String(name))->text(); }
    // Gives the centre of the row's first cell in viewport coordinates, which is the frame that
    // the mouse events sent to list()->viewport() expect.
    QPoint cell(int row) { return list()->visualItemRect(list()->item(row, 0)).center(); }

    // One directory for the whole test object. init rewrites DeviceType.ini in it before each
    // test.
    QTemporaryDir m_dir;
    RecordingPort m_port;
    ScriptedPrompter m_prompter;
    CountingPrescan m_prescan;
    FakeClock m_clock;
    std::unique_ptr<FinderFiles> m_files;
    // The window is given the fakes declared above. Being declared last, it is destroyed before
    // any of them.
    std::unique_ptr<CFinderDlg> m_window;
};

void TestFinderWindows::init()
{
    // Writes the model table before FinderFiles is built at the end of init, so the [DEV-80] and
    // [DEV-79] sections are there to be read.
    QVERIFY(writeAll(m_dir.filePath(QStringLiteral("DeviceType.ini")),
                     "[DEV-80]\r\nMODEL=ARVO-LN-A\r\n[DEV-79]\r\nMODEL=ARVO-LN-BA\r\n"));
    // Drops the previous window before the fakes it was given are overwritten.
    m_window.reset();
    // Fresh fakes: the port is open with no sent records and no reply callback, and the prompter
    // has an empty answer queue, so any yes/no question gets Yes.
    m_port = RecordingPort();
    m_prompter = ScriptedPrompter();
    m_prescan = CountingPrescan();
    m_files = std::make_unique<FinderFiles>(m_dir.path());
}

void TestFinderWindows::cleanup()
{
    // Destroys the window, and with it any setting or update window opened as its child, so none
    // of them outlives the test.
    m_window.reset();
}

void TestFinderWindows::makeWindow()
{
    m_window = std::make_unique<CFinderDlg>(CFinderDlg::Context{m_port, m_prompter, m_prescan, *m_files, m_clock});
    m_window->show();
    // Waits until the window is mapped, so that clicks, grab and layout all act on a window that
    // is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestFinderWindows::findTwo()
{
    // With the scan field at its default, one discovery datagram goes to the broadcast address.
    // The two deliver calls then come in as answers to it.
    button("scan")->click();
    m_port.deliver(answer(1, 21, "Hall"));
    m_port.deliver(answer(2, 22, "Offices", 0x79));
    // Lays out the two new rows, so that cell() finds their final positions.
    settle();
}

void TestFinderWindows::listAndCounts()
{
    makeWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tessaro"));
    QCOMPARE(label("found"), QStringLiteral("Find:0"));
    QCOMPARE(label("localPort"), QStringLiteral("Port:50123"));
    // Besides the named labels, the window has at least one label without an object name as a
    // direct child.
    QVERIFY(m_window->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly));
    findTwo();
    // Only the scan was sent: receiving answers sends nothing back.
    QCOMPARE(m_port.sent.size(), 1);
    QCOMPARE(m_port.sent[0].address, kLimitedBroadcast);
    QCOMPARE(label("found"), QStringLiteral("Find:2"));

    QTableWidget *l = list();
    QCOMPARE(l->rowCount(), 2);
    QCOMPARE(l->columnCount(), 11);
    QStringList headers, row1;
    for (int c = 0; c < l->columnCount(); ++c) {
        headers << l->horizontalHeaderItem(c)->text();
        row1 << l->item(1, c)->text();
    }
    QCOMPARE(headers, (QStringList{"Net Name", "MAC", "IP", "Port", "Software IP", "Modbus ID", "Net Gateway",
                                   "Subnet Mask", "Type", "Version", "Model"}));
    // The row traced from answer(2, 22, "Offices", 0x79): IP byte 22 gives .22, F6 01 gives 502,
    // 01 00 gives 1, the version byte 05 gives "5", and type 79 picks ARVO-LN-BA.
    QCOMPARE(row1, (QStringList{"Offices", "001A2B3C4D02", "192.168.1.22", "502", "192.168.1.100", "1", "192.168.1.1",
                                "255.255.255.0", "79", "5", "ARVO-LN-BA"}));
    // The software IP and the type are kept, not shown; the others at least as wide as given.
    QVERIFY(l->isColumnHidden(UnitFinder::SoftwareIp));
    QVERIFY(l->isColumnHidden(UnitFinder::Type));
    // Skips columns 4 and 8 (Software IP and Type by their headers, both hidden) and column 10
    // (Model).
    for (int c : {0, 1, 2, 3, 5, 6, 7, 9})
        QVERIFY2(l->columnWidth(c) >= UnitFinder::column(c).width, qPrintable(headers[c]));
    QVERIFY(l->showGrid());
    QCOMPARE(l->selectionBehavior(), QAbstractItemView::SelectRows);

    // A new scan empties the list.
    button("scan")->click();
    // The rows and the count are cleared as soon as scan is clicked, before any answer arrives.
    QCOMPARE(l->rowCount(), 0);
    QCOMPARE(label("found"), QStringLiteral("Find:0"));
}

void TestFinderWindows::scanAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentTo");   // empty: nothing sent, a message
    // An empty text leaves the field as the window built it, so this row also checks the default
    // target.
    QTest::newRow("initially 255.255.255.255") << QString() << "255.255.255.255";
    QTest::newRow("one unit's IP") << "192.168.1.21" << "192.168.1.21";
    // Only three octets: the scan is refused with a message naming the field, and nothing is sent.
    QTest::newRow("incomplete") << "192.168.1" << "";
}

void TestFinderWindows::scanAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, sentTo);
    makeWindow();
    auto *field = m_window->findChild<QLineEdit *>(QStringLiteral("scanAddress"));
    QCOMPARE(field->text(), QStringLiteral("255.255.255.255"));
    if (!text.isEmpty())
        field->setText(text);
    button("scan")->click();
    if (sentTo.isEmpty()) {
        QVERIFY(m_port.sent.isEmpty());
        QCOMPARE(m_prompter.texts(),
                 QStringList{QStringLiteral("\"Specify scan IP\" needs an IP address such as 192.168.1.20.")});
        return;
    }
    QCOMPARE(m_port.sent.size(), 1);
    // dotted turns the sent address back into text, so it can be compared with the column value.
    QCOMPARE(dotted(m_port.sent[0].address), sentTo);
    // The prescan runner runs once, for the one scan that was sent.
    QCOMPARE(m_prescan.runs, 1);
}

void TestFinderWindows::doubleClicks_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("settingRow");   // -1: the message instead
    // With nothing selected yet, a double click on empty space must not open a setting window for
    // any row.
    QTest::newRow("no row selected yet, on a row's empty neighbourhood") << "" << "empty" << -1;
    QTest::newRow("no row selected yet, empty list") << "no units" << "empty" << -1;
    // Clearing the selection keeps the earlier mark on row 1, so a later double click on empty
    // space still opens row 1.
    QTest::newRow("row 1 selected, then the selection cleared: on an empty part") << "select 1, clear" << "empty" << 1;
    QTest::newRow("row 1 selected: on an empty part") << "select 1" << "empty" << 1;
    QTest::newRow("on row 0") << "" << "row 0" << 0;
}

void TestFinderWindows::doubleClicks()
{
    QFETCH(QString, before);
    QFETCH(QString, where);
    QFETCH(int, settingRow);
    makeWindow();
    if (before != QLatin1String("no units"))
        findTwo();
    QTableWidget *l = list();
    if (before.startsWith(QLatin1String("select 1")))
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cell(1));
    if (before.endsWith(QLatin1String("clear")))
        l->clearSelection();
    // The empty point is 10 pixels in from the left and 5 above the bottom of the viewport, below
    // both rows.
    const QPoint at = where == QLatin1String("empty") ? QPoint(10, l->viewport()->height() - 5) : cell(0);
    // A real double click: its first click selects (or, on an empty part, clears the selection).
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    // The setting window is looked up as a child of the main window. It is null when the double
    // click only showed the message.
    auto *setting = m_window->findChild<CSettingDlg *>();
    if (settingRow < 0) {
        QVERIFY(!setting);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Please select the device you want to set.")});
        return;
    }
    QVERIFY(setting);
    QVERIFY(setting->isVisible());
    // row() is the row the setting window was opened for, which is the marked row, not the row
    // under the click.
    QCOMPARE(setting->row(), settingRow);
    // When the window opens, no message at all is shown.
    QVERIFY(m_prompter.shown.isEmpty());
}

void TestFinderWindows::settingWindow()
{
    makeWindow();
    findTwo();
    // "Setting" without a marked row: the message, no window.
    button("setting")->click();
    QVERIFY(!m_window->findChild<CSettingDlg *>());
    // Exactly one message: the request to select a device.
    QCOMPARE(m_prompter.texts().size(), 1);

    // Selecting row 1 (Offices) marks it, as a click would, so "setting" now opens a window for
    // it.
    list()->selectRow(1);
    button("setting")->click();
    auto *setting = m_window->findChild<CSettingDlg *>();
    QVERIFY(setting);
    QCOMPARE(setting->windowTitle(), QStringLiteral("Setting"));
    QVERIFY(setting->isModal());
    auto edit = [&](const char *name) { return setting->findChild<QLineEdit *>(QLatin1String(name)); };
    auto spin = [&](const char *name) { return setting->findChild<QSpinBox *>(QLatin1String(name)); };
    QCOMPARE(edit("name")->text(), QStringLiteral("Offices"));
    QCOMPARE(edit("ip")->text(), QStringLiteral("192.168.1.22"));
    QCOMPARE(spin("port")->value(), 502);
    QCOMPARE(edit("gateway")->text(), QStringLiteral("192.168.1.1"));
    QCOMPARE(edit("mask")->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(edit("mac")->text(), QStringLiteral("001A2B3C4D02"));
    // The MAC is shown but cannot be edited here. A MAC change is only reached through the hidden
    // editMac box.
    QVERIFY(edit("mac")->isReadOnly());
    QCOMPARE(spin("modbusId")->value(), 1);
    // The software IP is filled from its hidden column but not shown; nor is the MAC box.
    QCOMPARE(edit("softwareIp")->text(), QStringLiteral("192.168.1.100"));
    QVERIFY(!edit("softwareIp")->isVisible());
    QVERIFY(!setting->findChild<QCheckBox *>(QStringLiteral("editMac"))->isVisible());

    // The software IP as the unit's IP: refused, the window stays with what was entered.
    edit("ip")->setText(QStringLiteral("192.168.1.100"));
    // The check runs before anything is sent. The window stays open with its fields as entered.
    setting->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    QVERIFY(setting->isVisible());
    QCOMPARE(m_prompter.texts().last(), QStringLiteral("Parameter error , IP is not the same."));
    // Still only the scan datagram.
    QCOMPARE(m_port.sent.size(), 1);

    edit("ip")->setText(QStringLiteral("192.168.1.30"));
    edit("name")->setText(QStringLiteral("Office 2"));
    spin("port")->setValue(8000);
    setting->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    QCOMPARE(m_port.sent.size(), 2);
    const QByteArray request = m_port.sent[1].bytes;
    // The set request is 45 bytes.
    QCOMPARE(request.size(), 45);
    // Bytes 1–6 are Offices' MAC, 001A2B3C4D02. Byte 7 is 00 because the MAC is not being changed.
    QCOMPARE(request.mid(1, 7).toHex(), QByteArray("001a2b3c4d0200"));
    QCOMPARE(request.mid(14, 6).toHex(), QByteArray("1e01a8c0401f"));
    // The new name starts at byte 25, padded with zero bytes to 16.
    QCOMPARE(request.mid(25, 16), QByteArray("Office 2").leftJustified(16, '\0'));
    QCOMPARE(m_prompter.texts().last(),
             QStringLiteral("Settings , wait two seconds , then scan again, to confirm whether successfully."));
    // The setting window leaves the main window's children only once events have run, so
    // QTRY_VERIFY keeps processing events until it is gone.
    QTRY_VERIFY(!m_window->findChild<CSettingDlg *>());
}

void TestFinderWindows::updateWindowTarget()
{
    makeWindow();
    findTwo();
    button("update")->click();
    // Without a marked row, "update" opens no upgrade window.
    QVERIFY(!m_window->findChild<CUnitUpdateDlg *>());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell(1));
    button("update")->click();
    auto *update = m_window->findChild<CUnitUpdateDlg *>();
    QVERIFY(update);
    QCOMPARE(update->windowTitle(), QStringLiteral("Update"));
    // The target comes from the marked row 1: its IP .22 and its type byte 0x79 as the model.
    QCOMPARE(dotted(update->upgrade().unit()), QStringLiteral("192.168.1.22"));
    QCOMPARE(update->upgrade().model(), quint8(0x79));
    QCOMPARE(update->findChild<QProgressBar *>()->maximum(), 120);

    // "Update" without a file: refused at once, the button back.
    update->findChild<QPushButton *>(QStringLiteral("update"))->click();
    QCOMPARE(update->findChild<QLabel *>(QStringLiteral("status"))->text(), QStringLiteral("File error!"));
    QVERIFY(update->findChild<QPushButton *>(QStringLiteral("update"))->isEnabled());
    // Only the scan was sent: the refusal happens before any upgrade datagram.
    QCOMPARE(m_port.sent.size(), 1);
}

void TestFinderWindows::windowsFitTheirTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("socket");
    QTest::newRow("English") << false << true;
    QTest::newRow("Chinese") << true << true;
    // With a closed port the list stays empty, so the main window is checked on its own.
    QTest::newRow("English, no network port") << false << false;
    QTest::newRow("Chinese, no network port") << true << false;
}

void TestFinderWindows::windowsFitTheirTexts()
{
    QFETCH(bool, chinese);
    QFETCH(bool, socket);
    // The Chinese translators are installed before makeWindow, because windows take their texts
    // when they are built.
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    // A closed port reports local port 0, so the "Port:" label shows 0 in the two -closed rows.
    m_port.open = socket;
    makeWindow();
    // Gives names such as "tessaro-main-zh_CN-closed.png", one per row and window.
    const QString suffix = QString(chinese ? QStringLiteral("-zh_CN") : QString()) + (socket ? QString() : QStringLiteral("-closed"));
    if (socket) {
        findTwo();
        // A third unit with a GBK-encoded Chinese name and type 0x78, which has no section in
        // DeviceType.ini, and a fourth with a full 16-character name and a three-digit last octet.
        // Together they give the widest texts of each column.
        m_port.deliver(answer(3, 23, QByteArray::fromHex("BBE1D2E9CAD2"), 0x78));
        m_port.deliver(answer(4, 124, "ABCDEFGHIJKLMNOP"));
        // Marks row 1, so openSetting and openUpdate below have a row to work on.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell(1));
    }
    settle();
    // The screenshot is saved before the check, so a layout that fails still leaves its image
    // behind.
    QStringList cut = widgetfit::cutOff(m_window.get());
    save(m_window.get(), QStringLiteral("tessaro-main%1.png").arg(suffix));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // No cell or header is cut short either, and every column is in view.
    const QTableWidget *l = list();
    // A visible horizontal scroll bar would mean that some column is out of view.
    QVERIFY(!l->horizontalScrollBar()->isVisible());
    for (int c = 0; c < l->columnCount(); ++c) {
        if (l->isColumnHidden(c))
            continue;
        const QString header = l->horizontalHeaderItem(c)->text();
        QVERIFY2(l->horizontalHeader()->sectionSizeHint(c) <= l->columnWidth(c), qPrintable(header));
        for (int r = 0; r < l->rowCount(); ++r)
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->item(r, c)->text()) < l->columnWidth(c),
                     qPrintable(l->item(r, c)->text()));
    }
    // With a closed port there are no rows, so no setting or update window can be opened. The
    // translation check still runs for the main window.
    if (!socket) {
        if (run)
            QVERIFY_ALL_TESSARO_TRANSLATED(*run);
        return;
    }

    // Opens the setting window for the marked row 1, as the "setting" button would.
    CSettingDlg *setting = m_window->openSetting();
    QVERIFY(setting);
    settle();
    cut = widgetfit::cutOff(setting);
    save(setting, QStringLiteral("tessaro-setting%1.png").arg(suffix));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    setting->close();

    CUnitUpdateDlg *update = m_window->openUpdate();
    QVERIFY(update);
    // Any existing file gets past the no-file refusal that updateWindowTarget shows. The window is
    // measured after the click, in the state the click leaves it in.
    update->chooseFile(m_dir.filePath(QStringLiteral("DeviceType.ini")));
    update->findChild<QPushButton *>(QStringLiteral("update"))->click();
    settle();
    cut = widgetfit::cutOff(update);
    save(update, QStringLiteral("tessaro-update%1.png").arg(suffix));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    update->close();
    // The untranslated texts are checked only after all three windows were built, so every text
    // they asked for counts.
    if (run)
        QVERIFY_ALL_TESSARO_TRANSLATED(*run);
}

// The windows need QApplication; the other finder tests use the GUI-less main.
TESSARO_TEST_MAIN(TestFinderWindows)
#include "tst_finderwindows.moc"
