// The extended group view and its printout: the list shows the group as the logic holds it
// (check boxes, header click, hidden columns, "Total: %d", scene captions), the slider sends
// only on release, and the print routine lays out its pages on an image and on a PDF.
#include "cextendgroup.h"
#include "devicefixture.h"
#include "expandmemberfile.h"
#include "extendgroupprint.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <optional>

using namespace lumaro;

namespace {

// Tests the CExtendGroup widget over its ExtendGroup logic, and the ExtendGroupPrint pages. The
// View fixture writes four members (3/5, 3/66, 4/80, 3/6) into E0.epc before openGroup, so the
// list rows mirror those logic rows. Clicks, slider moves and check-box changes made on widgets
// are checked against the logic's state. For the printout, pageImage draws one page onto a white
// A4 landscape image at 96 dpi, and darkAt probes it at positions given in millimetres. content
// builds print content with n numbered members and the single scene name "Morning".
const char *const kDb = "[M3]\nNAME=Hall\n[M3G2]\nNAME=Lights\n[M3A5]\nNAME=Door\n[M3A6]\nNAME=Desk\n"
                        "[M4]\nNAME=Store\n[E0]\nNAME=Exp0\nNAMES0=Morning\nNAMES1=Evening\n";
const char *const kInstallation = "[M3A5]\n[M3A6]\n";

// f is declared before view, so the fixture and its context exist when view{*f.context} is built.
struct View {
    View() : f(kDb, kInstallation)
    {
        ExpandMemberFile::write(QDir(f.store->expandFolder()).filePath(QStringLiteral("E0.epc")),
                                {ExpandMember::fromTarget(3, 5), ExpandMember::fromTarget(3, 66),
                                 ExpandMember::fromTarget(4, 80), ExpandMember::fromTarget(3, 6)});
        view.openGroup(QStringLiteral("E0"), QStringLiteral("Exp0#E0"));
    }
    // Reads each item's check box in the name column, in row order.
    QList<Qt::CheckState> checks() const
    {
        QList<Qt::CheckState> out;
        for (int i = 0; i < view.list()->topLevelItemCount(); ++i)
            out << view.list()->topLevelItem(i)->checkState(CExtendGroup::NameColumn);
        return out;
    }
    DeviceFixture f;
    CExtendGroup view{*f.context};
};

// A page drawn on a white A4 landscape image at 96 dpi.
QImage pageImage(const ExtendGroupPrint &print, int page, bool preview)
{
    // 1123 by 794 pixels is 297 by 210 mm at 96 dpi, and 3780 dots per metre is the same 96 dpi,
    // so the painter maps millimetres as the print routine expects.
    QImage image(1123, 794, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter p(&image);
    print.drawPage(p, page, preview);
    return image;
}

bool darkAt(const QImage &image, double xMm, double yMm)
{
    // Millimetres become pixels at 96 dpi, so 10 mm gives int(37.8) = 37. The three pixel rows y-1
    // to y+1 are probed so that a one-pixel rule still counts despite the rounding.
    const int x = int(xMm * 96 / 25.4), y = int(yMm * 96 / 25.4);
    for (int dy = -1; dy <= 1; ++dy)
        if (qGray(image.pixel(x, y + dy)) < 128)
            return true;
    return false;
}

ExtendGroupPrint::Content content(int members)
{
    ExtendGroupPrint::Content c{QStringLiteral("Exp0#E0"), {}, {QStringLiteral("Morning")}, QDate(2026, 1, 5)};
    for (int i = 0; i < members; ++i)
        c.members.append({QStringLiteral("Hall#M3 \\ Lamp%1#A%1").arg(i), QStringLiteral("M3A%1").arg(i)});
    return c;
}

}  // namespace

class TestExpandGroupView : public QObject
{
    Q_OBJECT
private slots:
    void listShowsTheGroup();
    void headerClickChecksAndClears();
    void sliderSendsOnReleaseOnly();
    void progressShownWhileSending();
    void doubleClickAsksForTheMembersDimmingWindow();
    void pageCount_data();
    void pageCount();
    void pageLayoutOnAnImage();
    void printsEveryPageToAPdf();
    void viewFitsItsTexts_data();
    void viewFitsItsTexts();
};

// Row 1 is the group 3/66, and its SdColumn shows the code "66". Row 2 is the gateway 4/80, shown
// by its id "M4". Every column from GatewayIdColumn onward is hidden while IdColumn stays visible.
// Scene button 1 takes the NAMES1 caption, and button 15, which has no name, shows "Scene15".
void TestExpandGroupView::listShowsTheGroup()
{
    View v;
    QTreeWidget *list = v.view.list();
    QCOMPARE(list->topLevelItemCount(), 4);
    QCOMPARE(list->headerItem()->text(CExtendGroup::NameColumn), QStringLiteral("[Select] Exp0#E0"));
    QCOMPARE(list->topLevelItem(1)->text(CExtendGroup::NameColumn), QStringLiteral("Hall#M3 \\ Lights#G2"));
    QCOMPARE(list->topLevelItem(2)->text(CExtendGroup::IdColumn), QStringLiteral("M4"));
    QCOMPARE(list->topLevelItem(1)->text(CExtendGroup::SdColumn), QStringLiteral("66"));
    for (int c = CExtendGroup::GatewayIdColumn; c < CExtendGroup::ColumnCount; ++c)
        QVERIFY(list->isColumnHidden(c));
    QVERIFY(!list->isColumnHidden(CExtendGroup::IdColumn));
    QCOMPARE(v.view.findChild<QLabel *>(QStringLiteral("total"))->text(), QStringLiteral("Total: 4"));
    QCOMPARE(v.view.findChild<QPushButton *>(QStringLiteral("scene1"))->text(), QStringLiteral("Evening"));
    QCOMPARE(v.view.findChild<QPushButton *>(QStringLiteral("scene15"))->text(), QStringLiteral("Scene15"));
}

// A click on the name header works like toggleAll on the logic. Unchecking one item on the widget
// reaches the logic row, and the next click, with three rows still checked, clears all four.
void TestExpandGroupView::headerClickChecksAndClears()
{
    View v;
    using S = Qt::CheckState;
    emit v.view.list()->header()->sectionClicked(CExtendGroup::NameColumn);
    QCOMPARE(v.checks(), (QList<S>{S::Checked, S::Checked, S::Checked, S::Checked}));
    v.view.list()->topLevelItem(0)->setCheckState(CExtendGroup::NameColumn, Qt::Unchecked);
    QCOMPARE(v.view.logic().rows()[0].checked, false);
    emit v.view.list()->header()->sectionClicked(CExtendGroup::NameColumn);
    QCOMPARE(v.checks(), (QList<S>{S::Unchecked, S::Unchecked, S::Unchecked, S::Unchecked}));
    // The ID header does nothing.
    emit v.view.list()->header()->sectionClicked(CExtendGroup::IdColumn);
    QCOMPARE(v.checks(), (QList<S>{S::Unchecked, S::Unchecked, S::Unchecked, S::Unchecked}));
}

// Value changes while the slider is held down start no send. Releasing it starts one send for the
// one checked row. At slider value 50 the logic remembers level 229.
void TestExpandGroupView::sliderSendsOnReleaseOnly()
{
    View v;
    v.view.logic().setChecked(0, true);
    QSlider *slider = v.view.findChild<QSlider *>(QStringLiteral("slider"));
    slider->setSliderDown(true);
    slider->setValue(25);
    slider->setValue(50);
    QVERIFY(!v.view.logic().isSending());
    slider->setSliderDown(false);
    QVERIFY(v.view.logic().isSending());
    QCOMPARE(v.view.logic().rememberedLevel(), 229);
    QCOMPARE(v.view.logic().buffer().waiting(), 1);
}

// All four rows are checked, so the progress bar's maximum is 4. stop, followed by one tick, ends
// the send, and the tick is what hides the bar and the stop button.
void TestExpandGroupView::progressShownWhileSending()
{
    View v;
    v.view.show();
    v.view.logic().toggleAll();
    v.view.findChild<QPushButton *>(QStringLiteral("max"))->click();
    QProgressBar *progress = v.view.findChild<QProgressBar *>(QStringLiteral("progress"));
    QPushButton *stop = v.view.findChild<QPushButton *>(QStringLiteral("stop"));
    QVERIFY(progress->isVisible());
    QVERIFY(stop->isVisible());
    QCOMPARE(progress->maximum(), 4);
    stop->click();
    v.view.logic().tick();
    QVERIFY(!progress->isVisible());
    QVERIFY(!stop->isVisible());
}

// A double-click on a row asks for that row's dimming window through dimmingRequested. For 3/5 the
// target carries the name " Door#A5".
void TestExpandGroupView::doubleClickAsksForTheMembersDimmingWindow()
{
    View v;
    QSignalSpy dimming(&v.view, &CExtendGroup::dimmingRequested);
    emit v.view.list()->itemDoubleClicked(v.view.list()->topLevelItem(0), 0);
    QCOMPARE(dimming.size(), 1);
    QCOMPARE(dimming[0][0].value<DimmingTarget>(), (DimmingTarget{3, 5, QStringLiteral("M3A5"), QStringLiteral(" Door#A5")}));
}

// Member pages hold 34 rows each, and one scene page always follows. So 0 members give 1 page, 34
// give 2, 35 give 3, and 256 give ceil(256/34) + 1 = 9.
void TestExpandGroupView::pageCount_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty group: the scene page") << 0 << 1;
    QTest::newRow("1 member") << 1 << 2;
    QTest::newRow("34 members") << 34 << 2;
    QTest::newRow("35 members") << 35 << 3;
    QTest::newRow("256 members") << 256 << 9;
}

void TestExpandGroupView::pageCount()
{
    QFETCH(int, members);
    QFETCH(int, pages);
    QCOMPARE(ExtendGroupPrint(content(members)).pageCount(), pages);
}

// The rows are 5 mm high and start at 15 mm, and the left rule is at 10 mm.
void TestExpandGroupView::pageLayoutOnAnImage()
{
    const ExtendGroupPrint print(content(35));
    // Page 2 holds member 34 only: the header and one row, so three rules.
    const QImage second = pageImage(print, 2, false);
    QVERIFY(darkAt(second, 10, 15));
    QVERIFY(darkAt(second, 150, 25));
    QVERIFY(!darkAt(second, 150, 30));
    QVERIFY(darkAt(second, 110, 17.5));    // the column rule at 10 + 100 mm
    QVERIFY(!darkAt(second, 5, 17.5));
    // The scene page: header and sixteen rows, rules down to 15 + 17 x 5 mm.
    const QImage scenes = pageImage(print, 3, false);
    QVERIFY(darkAt(scenes, 150, 100));
    QVERIFY(!darkAt(scenes, 150, 105));
    // A full member page: 35 rules.
    const QImage first = pageImage(print, 1, false);
    QVERIFY(darkAt(first, 150, 15 + 35 * 5));
    QVERIFY(!darkAt(first, 150, 15 + 35 * 5 + 3));
    // The preview shifts the table 5 mm right and outlines the sheet.
    const QImage preview = pageImage(print, 2, true);
    // The images are saved only when LUMARO_SCREENSHOT_DIR is set, and nothing is asserted on
    // them.
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty()) {
        first.save(QDir(out).filePath(QStringLiteral("expand-print-1.png")));
        pageImage(print, 3, true).save(QDir(out).filePath(QStringLiteral("expand-print-preview-3.png")));
    }
    // In the preview the left rule moves from 10 mm to 15 mm.
    QVERIFY(!darkAt(preview, 10, 17.5));
    QVERIFY(darkAt(preview, 15, 17.5));
    QVERIFY(darkAt(preview, 282, 17.5));
    QVERIFY(darkAt(preview, 100, 200));
}

// Both a group with members and an empty group are printed. The number of pages in the PDF must
// match pageCount, 3 and 1, and no prompt may be shown.
void TestExpandGroupView::printsEveryPageToAPdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("group.pdf"));
    for (const int members : {35, 0}) {
        {
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageOrientation(QPageLayout::Landscape);
            pdf.setResolution(300);
            ScriptedPrompter prompter;
            QVERIFY(ExtendGroupPrint(content(members)).printAll(pdf, prompter));
            QVERIFY(prompter.shown().isEmpty());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // The [^s] after "Page" counts page objects and skips the "/Pages" tree node.
        const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(int(QString::fromLatin1(pdf).count(page)), members == 35 ? 3 : 1);
    }
}

void TestExpandGroupView::viewFitsItsTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// The view is checked in English and, with a ChineseRun in place, in Chinese.
void TestExpandGroupView::viewFitsItsTexts()
{
    QFETCH(bool, chinese);
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    View v;
    v.view.resize(900, 600);
    v.view.show();
    v.view.logic().setChecked(0, true);
    v.view.logic().setChecked(2, true);
    // Two rows are checked and p50 starts a send, so the texts shown while sending are on screen
    // when cutOff measures the widgets.
    v.view.findChild<QPushButton *>(QStringLiteral("p50"))->click();
    v.view.logic().tick();
    // Pending layout requests are handled first, so the widgets have their final sizes when cutOff
    // measures them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList cut = widgetfit::cutOff(&v.view);
    if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
        v.view.grab().save(QDir(out).filePath(chinese ? QStringLiteral("expand-zh.png") : QStringLiteral("expand-en.png")));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // stop ends the send started by p50 before the checks on the printout's texts.
    v.view.logic().stop();
    if (run) {
        // The printout's and the messages' texts are asked for too.
        pageImage(ExtendGroupPrint(content(1)), 1, false);
        pageImage(ExtendGroupPrint(content(1)), 2, false);
        QVERIFY_ALL_TRANSLATED(*run);
    }
}

LUMARO_TEST_MAIN(TestExpandGroupView)
#include "tst_expandgroupview.moc"
