// The gear property sheet and the setting variable dialog as windows: the tabs a target gets,
// the buttons once the lists are filled, the tree's "&Properties ...", the "(None)" fade rate,
// and both windows fitting their texts in English and Chinese.
#include "comvariable.h"
#include "cmytreectrldevice.h"
#include "cproperslavever.h"
#include "cproperties.h"
#include "cprodimmingkey.h"
#include "prodimmingkey.h"
#include "cproslavegroup.h"
#include "cproslavescene.h"
#include "csetdt8autoactive.h"
#include "csetrgbwcolour.h"
#include "dt8variables.h"
#include "properslavedt8ver.h"
#include "tckelvintomirek.h"
#include "cslaveverdt8sence.h"
#include "devicefixture.h"
#include "dt8general.h"
#include "levelscale.h"
#include "settingcomvariable.h"
#include "slavegroups.h"
#include "slavescenes.h"
#include "slavevariables.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTableWidget>
#include <QTimer>
#include <QApplication>
#include <QTest>

using namespace lumaro;

namespace {

// M2A6 has no MODEL, so it gets the FF pages; its scene and power on keys carry colour types with
// Tc or RGBWAF values for the General page. M2G4 is a group section that has a MODEL key.
const char *const kDb = "[M2]\nNAME=Hall\n"
                        "[M2A5]\nNAME=Lamp\nMODEL=06\nGROUP1=TRUE\nSCENE0=10\n"
                        "[M2A6]\nNAME=Colour\nSCENE0=200\nSCENE0_TYPE=32\nSCENE0_TC=370\nSCENE1=120\nSCENE1_TYPE=128\n"
                        "SCENE1_RED=254\nSCENE1_GREEN=180\nSCENE1_BLUE=0\nSCENE1_WHITE=40\nSCENE1_RGBWAF_MODE=64\n"
                        "SCENE2=80\nSCENE2_TYPE=32\nSCENE2_TC=153\nPOWERONLEVE_TYPE=32\nPOWERONLEVE_TC=500\n[M2A8]\nNAME=Key\nMODEL=E4\n[M2A7]\nNAME=Sensor\nMODEL=E7\n"
                        "[M2A9]\nNAME=Lux\nMODEL=E8\n"
                        "[M2G3]\nNAME=Row\n[M2G4]\nNAME=Spots\nMODEL=06\n";
// Gear 5 is installed in group 1, and an M2I8 entry gives address 8 the type E4.
const char *const kInstallation = "[M2A5]\nGROUPS=1\n[M2I8]\nTYPE=E4\n";

// The key is used unchanged as the label, so it also names the section and the window title.
CurrentTarget targetOf(const QString &key, int code)
{
    CurrentTarget t;
    t.gateway = 2;
    t.targetCode = code;
    t.label = key;
    return t;
}

QStringList tabTexts(const QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// Empty unless the environment variable is set; screenshots are saved only when it is not empty.
QString screenshotDir()
{
    return qEnvironmentVariable("LUMARO_SCREENSHOT_DIR");
}

}  // namespace

class TestPropertiesSheet : public QObject
{
    Q_OBJECT
private slots:
    void tabs_data();
    void tabs();
    void treeOpensProperties_data();
    void treeOpensProperties();
    void fadeRateNoneInDialog();
    void generalPage_data();
    void generalPage();
    void windowsFitTheirTexts_data();
    void windowsFitTheirTexts();
    void colourPageMenu_data();
    void colourPageMenu();
};

void TestPropertiesSheet::tabs_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("targetCode");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("readEnabled");
    QTest::newRow("M2A5 model 06") << "M2A5" << 5 << QStringList{"Variables", "Group", "Sence"} << true;
    // Code 67 is a group: no Group tab, and after filling the lists only Save turns on.
    QTest::newRow("M2G4 group: Save only") << "M2G4" << 67 << QStringList{"Variables", "Sence"} << false;
    // A gear never read has model FF: the colour gear pages.
    QTest::newRow("M2A6 model FF") << "M2A6" << 6 << QStringList{"General", "Group", "Colour"} << true;
    QTest::newRow("M2A7 E7") << "M2A7" << 7 << QStringList{"Variables", "Group", "Sence"} << true;
    QTest::newRow("M2A8 E4: key page") << "M2A8" << 8 << QStringList{"Variables"} << false;
    QTest::newRow("M2A9 E8: sensor page") << "M2A9" << 9 << QStringList{"Variables", "Group", "Sence"} << true;
}

// Title, tabs, page presence and the suspended poll are checked for every row; the button checks
// run only for pages the sheet has.
void TestPropertiesSheet::tabs()
{
    QFETCH(QString, key);
    QFETCH(int, targetCode);
    QFETCH(QStringList, tabs);
    QFETCH(bool, readEnabled);
    DeviceFixture f(kDb, kInstallation);
    CProperties sheet(*f.context, targetOf(key, targetCode));
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Properties - ") + key);
    QCOMPARE(tabTexts(sheet.tabs()), tabs);
    QCOMPARE(sheet.hasPages(), !tabs.isEmpty());
    QVERIFY(!f.poll->isEnabled());
    if (CProperSlaveVer *page = sheet.variablesPage()) {
        auto *read = page->findChild<QPushButton *>(QStringLiteral("readButton"));
        auto *save = page->findChild<QPushButton *>(QStringLiteral("saveButton"));
        QVERIFY(!save->isEnabled());
        // Save is off before fillLists() and on after it; Read follows the row's flag.
        sheet.fillLists();
        QCOMPARE(read->isEnabled(), readEnabled);
        QVERIFY(save->isEnabled());
        auto *check = page->findChild<QPushButton *>(QStringLiteral("checkButton"));
        // The Check button shows only on the sensor form.
        QCOMPARE(check->isVisibleTo(page), page->logic().isSensorForm());
        // No section in kDb has a FADERATE key, so the fade rate combo shows its default of 7 for
        // each gear that has a Variables page.
        QCOMPARE(page->findChild<QComboBox *>(QStringLiteral("variable5"))->currentText(), QStringLiteral("7 (44.7steps/s)"));
    }
    if (CProSlaveScene *page = sheet.scenePage()) {
        sheet.fillLists();
        auto *scene0 = page->findChild<QComboBox *>(QStringLiteral("scene0"));
        QCOMPARE(scene0->count(), 256);
        // M2A5's SCENE0=10 selects index 10; the other targets have no SCENE0 key and land on 255,
        // MASK.
        QCOMPARE(scene0->currentIndex(), key == QLatin1String("M2A5") ? 10 : 255);
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("readButton"))->isEnabled(), readEnabled);
    }
}

void TestPropertiesSheet::treeOpensProperties_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("targetCode");
    QTest::addColumn<QString>("label");
    QTest::newRow("gear") << "M2A5" << 5 << "M2A5";
    QTest::newRow("group") << "M2G3" << 67 << "M2G3";
    // The gear folder node gives code 80, the code pagesByModel names broadcast.
    QTest::newRow("gear folder") << "M2CG" << 80 << "M2CG";
}

void TestPropertiesSheet::treeOpensProperties()
{
    QFETCH(QString, node);
    QFETCH(int, targetCode);
    QFETCH(QString, label);
    DeviceFixture f(kDb, kInstallation);
    // The data model is rebuilt from the store before the tree is built from it.
    f.data.rebuild(*f.store);
    CMyTreeCtrlDevice tree(*f.context);
    tree.build();
    QTreeWidgetItem *item = tree.findItem(node);
    QVERIFY(item);
    tree.setCurrentItem(item);
    QSignalSpy properties(&tree, &CMyTreeCtrlDevice::requestProperties);
    // The menu is built for the current item with no parent, so the test owns it.
    std::unique_ptr<QMenu> menu(tree.createContextMenu(nullptr));
    QAction *action = menu->actions().last();
    QCOMPARE(action->text(), QStringLiteral("&Properties ..."));
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(properties.size(), 1);
    // The signal's first argument carries the CurrentTarget in a QVariant.
    const auto target = properties.first().first().value<CurrentTarget>();
    QCOMPARE(target.gateway, 2);
    QCOMPARE(target.targetCode, targetCode);
    QCOMPARE(target.label, label);
}

void TestPropertiesSheet::fadeRateNoneInDialog()
{
    DeviceFixture f(kDb, kInstallation);
    CommandVariable r;
    r.value = 0;
    SettingComVariable dialog(*f.context, QStringLiteral("M2A5"), r, ComVariable::kFadeRateKind);
    auto *value = dialog.findChild<QComboBox *>(QStringLiteral("valueList"));
    QCOMPARE(value->currentText(), QStringLiteral("(None)"));
    // The colour type list stays hidden for the fade rate kind.
    QVERIFY(!dialog.findChild<QComboBox *>(QStringLiteral("colourTypeList"))->isVisibleTo(&dialog));
    // The dialog is shown first, so isVisible() after the click tells whether it stayed open.
    dialog.show();
    // "OK" on "(None)" tells the user and keeps the dialog open, the record untouched.
    dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    // The refusal goes to the prompter: exactly one message.
    QCOMPARE(f.prompter.shown().size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.record(), r);
    // Choosing "(None)" selects fade rate 1.
    emit value->activated(0);
    QCOMPARE(value->currentIndex(), 1);
    dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(int(dialog.record().value), 1);
}

void TestPropertiesSheet::generalPage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("targetCode");
    QTest::addColumn<int>("row");
    // Flags follow the menu's order: Read, Setting, RemoveColourScene.
    QTest::addColumn<QList<bool>>("enabled");   // Read, Setting, RemoveColourScene
    QTest::newRow("gear, scene 0") << "M2A6" << 6 << 0 << QList<bool>{true, true, true};
    QTest::newRow("gear, Max Level: no removal") << "M2A6" << 6 << 18 << QList<bool>{true, true, false};
    // A group row keeps Setting and removal but loses Read.
    QTest::newRow("group, scene 15: no Read") << "M2G3" << 67 << 15 << QList<bool>{false, true, true};
}

void TestPropertiesSheet::generalPage()
{
    QFETCH(QString, key);
    QFETCH(int, targetCode);
    QFETCH(int, row);
    QFETCH(QList<bool>, enabled);
    DeviceFixture f(kDb, kInstallation);
    CProperties sheet(*f.context, targetOf(key, targetCode));
    CSlaveVerDT8Sence *page = sheet.generalPage();
    QVERIFY(page);
    std::unique_ptr<QMenu> menu(page->createContextMenu(row, nullptr));
    QStringList texts;
    QList<bool> states;
    for (QAction *a : menu->actions()) {
        texts << a->text();
        states << a->isEnabled();
    }
    QCOMPARE(texts, (QStringList{"Read", "Setting", "RemoveColourScene"}));
    QCOMPARE(states, enabled);

    // "Setting" opens the dialog on the row's record with kind = row; the edited record goes out.
    int kind = -1;
    CommandVariable opened;
    // The opener stands in for the dialog: it records the kind and record it was given and hands
    // back a copy with value 77.
    page->setSettingOpener([&](const QString &, const CommandVariable &record, int k) -> std::optional<CommandVariable> {
        kind = k;
        opened = record;
        CommandVariable edited = record;
        edited.value = 77;
        return edited;
    });
    const CommandVariable before = page->logic().record(row);
    // Action 1 is Setting.
    menu->actions().at(1)->trigger();
    QCOMPARE(kind, row);
    QCOMPARE(opened, before);
    QCOMPARE(page->list()->item(row, CSlaveVerDT8Sence::ValueColumn)->text(), QStringLiteral("77"));
    // After the edit, the page's chain row is set to the edited row.
    QCOMPARE(page->logic().chainRow(), row);
}

void TestPropertiesSheet::windowsFitTheirTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("targetCode");
    QTest::newRow("English") << false << "M2A5" << 5;
    QTest::newRow("English, E7") << false << "M2A7" << 7;
    QTest::newRow("Chinese") << true << "M2A5" << 5;
    QTest::newRow("Chinese, E7") << true << "M2A7" << 7;
    QTest::newRow("English, DT8") << false << "M2A6" << 6;
    QTest::newRow("Chinese, DT8") << true << "M2A6" << 6;
    QTest::newRow("English, keys") << false << "M2A8" << 8;
    QTest::newRow("Chinese, keys") << true << "M2A8" << 8;
    QTest::newRow("English, E8") << false << "M2A9" << 9;
    QTest::newRow("Chinese, E8") << true << "M2A9" << 9;
}

void TestPropertiesSheet::windowsFitTheirTexts()
{
    QFETCH(bool, chinese);
    QFETCH(QString, key);
    QFETCH(int, targetCode);
    // A ChineseRun lives only for Chinese rows and is checked at the end of the test.
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    // The suffix names screenshots by target and language; M2A7 in Chinese gives "-e7-zh_CN".
    const QString suffix = (targetCode == 7   ? QStringLiteral("-e7")
                            : targetCode == 6 ? QStringLiteral("-dt8")
                            : targetCode == 8 ? QStringLiteral("-keys")
                            : targetCode == 9 ? QStringLiteral("-e8")
                                              : QString())
                           + (chinese ? QStringLiteral("-zh_CN") : QString());
    DeviceFixture f(kDb, kInstallation);
    CProperties sheet(*f.context, targetOf(key, targetCode));
    sheet.fillLists();
    sheet.show();
    if (CProDimmingKey *keys = sheet.keyPage()) {
        // The key information that opening asks the panel for, in the longest form.
        for (int t = 0; t < 10000 && keys->logic().isBusy(); t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            keys->logic().tick();
        }
        // The expected text is built from the translations, so it holds in both languages; "%d"
        // becomes 12.
        QCOMPARE(keys->logic().informationText(), QCoreApplication::translate("CProDimmingKey", "PushSwitch;")
                                                      + QCoreApplication::translate("CProDimmingKey", " Key total = %d ").replace(QLatin1String("%d"), QStringLiteral("12")));
    }
    // Each tab is made current, pending layout requests are flushed so the geometry is up to date,
    // and cutOff's list of clipped texts becomes the failure message.
    for (int i = 0; i < sheet.tabs()->count(); ++i) {
        sheet.tabs()->setCurrentIndex(i);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList cut = widgetfit::cutOff(&sheet);
        if (const QString out = screenshotDir(); !out.isEmpty())
            sheet.grab().save(QDir(out).filePath(QStringLiteral("properties-%1%2.png").arg(i).arg(suffix)));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
    if (ProperSlaveDt8Ver *colour = sheet.colourPage()) {
        // The Colour page's three dialogs.
        TcKelvinToMirek kelvin(153, f.prompter, &sheet);
        CSetDt8AutoActive autoActive(1, &sheet);
        CSetRGBWColour channel(6, &sheet);
        // The three dialogs are shown, measured and hidden in turn.
        for (QDialog *d : {static_cast<QDialog *>(&kelvin), static_cast<QDialog *>(&autoActive), static_cast<QDialog *>(&channel)}) {
            d->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QStringList cut = widgetfit::cutOff(d);
            if (const QString out = screenshotDir(); !out.isEmpty())
                d->grab().save(QDir(out).filePath(QStringLiteral("%1%2.png").arg(d->metaObject()->className()).arg(suffix).remove(QLatin1String("lumaro::"))));
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
            d->hide();
        }
        QVERIFY(colour->isVisible());
    }

    if (CSlaveVerDT8Sence *general = sheet.generalPage()) {
        // The Tc cell in its preset face, the RGBWAF cell in its linear colour, each with the
        // inverted colour for the text; black on a mid-tone face, which inverts to about its own
        // brightness.
        const QTableWidgetItem *tc = general->list()->item(0, CSlaveVerDT8Sence::ColourColumn);
        // SCENE0_TC=370 shows as 2702K, 1,000,000 / 370 cut to a whole number.
        QCOMPARE(tc->text(), QStringLiteral("TC,370(2702K)"));
        QCOMPARE(tc->background().color(), QColor(241, 221, 162));
        // The text colour is the face inverted per channel: 255 - 241 = 14, 255 - 221 = 34, 255 -
        // 162 = 93.
        QCOMPARE(tc->foreground().color(), QColor(14, 34, 93));
        const QTableWidgetItem *rgb = general->list()->item(1, CSlaveVerDT8Sence::ColourColumn);
        QCOMPARE(rgb->text(), QStringLiteral("RGBWAF,R:254,G:180,B:0,W:40,Control:64"));
        // Green 180 is passed through levelscale::linearValue for the face.
        QCOMPARE(rgb->background().color(), QColor(254, levelscale::linearValue(180), 0));
        const QTableWidgetItem *coolTc = general->list()->item(2, CSlaveVerDT8Sence::ColourColumn);
        // SCENE2_TC=153 gives 6535K by the same division.
        QCOMPARE(coolTc->text(), QStringLiteral("TC,153(6535K)"));
        QCOMPARE(coolTc->foreground().color(), QColor(Qt::black));
        // The number and access columns are hidden.
        QVERIFY(general->list()->isColumnHidden(CSlaveVerDT8Sence::NumberColumn));
        QVERIFY(general->list()->isColumnHidden(CSlaveVerDT8Sence::AccessColumn));
    }

    CommandVariable r;
    r.value = 200;
    r.colourType = CommandVariable::kRgbwaf;
    r.red = 10;
    r.green = 255;
    r.blue = 30;
    r.white = 40;
    r.control = 1;
    // The setting dialog is opened on the same RGBWAF record for every target; its screenshot is
    // saved only for target 5.
    SettingComVariable dialog(*f.context, key, r, 0);
    dialog.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList cut = widgetfit::cutOff(&dialog);
    if (const QString out = screenshotDir(); !out.isEmpty() && targetCode == 5)
        dialog.grab().save(QDir(out).filePath(QStringLiteral("setting-variable%1.png").arg(suffix)));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));

    // "Get Colour Value" opens the colour window in pick mode on the rows' values; its OK hands
    // them back to the rows.
    auto *get = dialog.findChild<QPushButton *>(QStringLiteral("getColourButton"));
    QVERIFY(get && get->isEnabled());
    QString pickerTitle;
    // The zero timer fires inside the modal loop that click() starts; it records the title of the
    // active modal dialog other than the setting dialog and accepts it, so click() returns.
    QTimer::singleShot(0, &dialog, [&] {
        if (auto *picker = qobject_cast<QDialog *>(QApplication::activeModalWidget()); picker && picker != &dialog) {
            pickerTitle = picker->windowTitle();
            picker->accept();
        }
    });
    get->click();
    // The title is checked only in English; Chinese rows need only a non-empty title.
    QVERIFY2(pickerTitle.contains(QLatin1String("-DT8 RGBWAF get colour variables")) || chinese, qPrintable(pickerTitle));
    QVERIFY(!pickerTitle.isEmpty());
    // After the picker's OK, control keeps the record's 1.
    QCOMPARE(int(dialog.logic().working().control), 1);
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

void TestPropertiesSheet::colourPageMenu_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("targetCode");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("readEnabled");
    QTest::addColumn<bool>("settingEnabled");
    // Row 300 is read-write, 301 read-only; the group row 128 can be set but not read.
    QTest::newRow("gear, RW row 300") << "M2A6" << 6 << 300 << true << true;
    QTest::newRow("gear, R row 301") << "M2A6" << 6 << 301 << true << false;
    QTest::newRow("group, RW row 128: no Read") << "M2G3" << 67 << 128 << false << true;
}

void TestPropertiesSheet::colourPageMenu()
{
    QFETCH(QString, key);
    QFETCH(int, targetCode);
    QFETCH(int, number);
    QFETCH(bool, readEnabled);
    QFETCH(bool, settingEnabled);
    DeviceFixture f(kDb, kInstallation);
    f.data.rebuild(*f.store);
    // The page is built on its own, without a sheet.
    ProperSlaveDt8Ver page(*f.context, targetOf(key, targetCode));
    QMenu *menu = page.contextMenu(number);
    QCOMPARE(menu->actions().size(), 3);
    QCOMPARE(menu->actions().at(0)->isEnabled(), readEnabled);
    QCOMPARE(menu->actions().at(1)->isEnabled(), settingEnabled);
    // RemoveColourScene is off for every row here.
    QVERIFY(!menu->actions().at(2)->isEnabled());   // RemoveColourScene
    // The list shows the rows of the page mask with their values and remarks.
    QTreeWidget *list = page.list();
    // The list holds one top-level item for each of the logic's visible rows, named by
    // Dt8Variables::nameOf.
    QCOMPARE(list->topLevelItemCount(), page.logic().visibleRows().size());
    QCOMPARE(list->topLevelItem(0)->text(ProperSlaveDt8Ver::NameColumn), Dt8Variables::nameOf(page.logic().visibleRows().first()));
    // Double click reads a gear's row: its value cell is cleared while the read runs.
    const int row = int(page.logic().visibleRows().indexOf(number));
    emit list->itemDoubleClicked(list->topLevelItem(row), ProperSlaveDt8Ver::ValueColumn);
    // The value cell is cleared only where Read is allowed; the group row keeps its text.
    QCOMPARE(list->topLevelItem(row)->text(ProperSlaveDt8Ver::ValueColumn).isEmpty(), readEnabled);
}

LUMARO_TEST_MAIN(TestPropertiesSheet)
#include "tst_propertiessheet.moc"
