// The print job and its preview without the main window: paging, the toolbar's enabling, going
// to a page, and printing to a PDF file, checked against the same pages drawn on an image.
#include "cgotopage.h"
#include "cpreparent.h"
#include "cpreview.h"
#include "extendgroupprint.h"
#include "printjob.h"
#include "scriptedprompter.h"
#include "tableprint.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <optional>

using namespace lumaro;
using Mode = PrintJob::ViewMode;

namespace {

// Resolution of both the images render() draws and the rasters pdftoppm makes, so one millimetre
// position maps to the same pixel in each; at 100 dpi a millimetre is about 3.94 pixels.
constexpr int kDpi = 100;

// A gear list of `rows` gear printed as the gear list view prints it.
TablePrint gearList(int rows)
{
    // The title and date set here are the texts printToPdf later looks for in the PDF, and the
    // eight widths pair with the eight column names.
    TablePrint::Content c;
    c.title = QStringLiteral("Hall#M3");
    c.date = QStringLiteral("2024-05-17");
    c.columns = QStringList{"ID", "Name", "Model", "Version", "Join Group", "Phy Min", "Location", "Remark"};
    c.widths = {15, 40, 35, 20, 45, 20, 40, 52};
    // Each row's ID and name carry its index from 0, so M3A33 is the 34th row and M3A34 the 35th,
    // which tells the pages apart when a page holds 34 rows.
    for (int a = 0; a < rows; ++a)
        c.rows.append({QStringLiteral("M3A%1").arg(a), QStringLiteral("Lamp%1").arg(a), QStringLiteral("DT6"),
                       QStringLiteral("3"), QStringLiteral("G0\\G2"), QStringLiteral("85"), QStringLiteral("Hall"), QString()});
    return TablePrint(std::move(c));
}

// The draw callback captures the TablePrint by copy, so the job can still draw after the caller's
// print is gone; the row count and title are taken from the print.
PrintJob tableJob(Mode mode, const TablePrint &print)
{
    return PrintJob(mode, print.rowCount(),
                    [print](QPainter &p, int page, int pages, bool preview) { print.drawPage(p, page, pages, preview); },
                    print.content().title);
}

// Draws one page onto A4 landscape as a printer would: 297 by 210 mm at 100 dpi gives
// qRound(1169.3) = 1169 by qRound(826.8) = 827 pixels.
QImage render(const PrintJob &job, int page)
{
    // A4 landscape at kDpi.
    QImage image(qRound(297 / 25.4 * kDpi), qRound(210 / 25.4 * kDpi), QImage::Format_RGB32);
    // The image reports kDpi as its resolution (100 / 0.0254 is about 3937 dots per metre), so
    // drawing code that reads the device's resolution sizes the page as on paper.
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    // A new QImage's pixels are not initialised, so the white fill is what lets inkAt tell drawn
    // pixels from blank paper.
    image.fill(Qt::white);
    QPainter painter(&image);
    job.drawPage(painter, page);
    return image;
}

// Whether the sheet has ink around a point given in millimetres.
bool inkAt(const QImage &image, double xMm, double yMm)
{
    // Uses the same mm-to-pixel rule as render: 150 mm becomes qRound(590.55) = 591.
    const int x = qRound(xMm / 25.4 * kDpi);
    const int y = qRound(yMm / 25.4 * kDpi);
    // Searches a 5 by 5 pixel square so a thin rule a pixel or two off the rounded point still
    // counts; a pixel with a grey value below 128 is ink.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (qGray(image.pixel(x + dx, y + dy)) < 128)
                return true;
    return false;
}

// The rule under table line `line` (0 = under the heading row) of a table page.
double ruleMm(int line)
{
    // Line n lies n + 1 row heights below the table top, so line -1 is the table's top edge
    // itself.
    return TablePrint::kTableTop + TablePrint::kRowHeight * (line + 1);
}

void screenshot(const QImage &image, const QString &name)
{
    // Screenshots are written only when the variable names a folder; without it screenshot does
    // nothing.
    const QString dir = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Runs `act` on the modal dialog as soon as one is open (inside its exec()).
void whenModal(QObject *owner, const std::function<void(QDialog *)> &act)
{
    // exec() blocks the caller, so a 5 ms timer parented to owner polls from inside the dialog's
    // own event loop; whenModal must therefore be called before the action that opens the dialog
    // is triggered.
    auto *watch = new QTimer(owner);
    watch->setInterval(5);
    // On the first poll that finds a modal QDialog the timer stops and schedules its own deletion
    // before act runs, so act is called once; act is captured by copy and outlives whenModal's
    // return.
    QObject::connect(watch, &QTimer::timeout, owner, [watch, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watch->stop();
        watch->deleteLater();
        act(dialog);
    });
    watch->start();
}

// Enabled states of the five navigation actions; the defaulted == lets QCOMPARE compare them, and
// toString below gives the text QTest prints on a mismatch.
struct Buttons {
    bool first, previous, next, last, goTo;
    friend bool operator==(const Buttons &, const Buttons &) = default;
};

Buttons buttons(const CPreParent &preview)
{
    return {preview.firstAction()->isEnabled(), preview.previousAction()->isEnabled(), preview.nextAction()->isEnabled(),
            preview.lastAction()->isEnabled(), preview.goToAction()->isEnabled()};
}

// QTest frees the string it gets from toString with delete[], which is why the text is copied with
// qstrdup.
char *toString(const Buttons &b)
{
    return qstrdup(qPrintable(QStringLiteral("first %1 previous %2 next %3 last %4 goTo %5")
                                  .arg(b.first).arg(b.previous).arg(b.next).arg(b.last).arg(b.goTo)));
}

}  // namespace

// Qt Test runs the slots in declaration order, and each slot ending in _data supplies the rows for
// the slot of the same name.
class TestPrintPreview : public QObject
{
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void printData_data();
    void printData();
    void toolbarAtFirstAndLastPage();
    void goToPage();
    void gearListPagesOnAnImage();
    void emptyExtendedGroupPreviews();
    void printToPdf();
    void windowsInBothLanguages_data();
    void windowsInBothLanguages();
};

void TestPrintPreview::pages_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("listRows");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");

    // These four rows pin the page size at 34 rows: 34 fill one page, the 35th starts a second, 68
    // fill two and the 69th starts a third.
    QTest::newRow("gear list of 34") << int(Mode::GearList) << 34 << 34 << 1;
    QTest::newRow("gear list of 35") << int(Mode::GearList) << 35 << 35 << 2;
    QTest::newRow("gear list of 68") << int(Mode::GearList) << 68 << 68 << 2;
    QTest::newRow("gear list of 69") << int(Mode::GearList) << 69 << 69 << 3;
    // An empty list still counts as one page.
    QTest::newRow("empty gateway list") << int(Mode::AllDevices) << 0 << 0 << 1;
    // For an extended group the row count is the members plus 34: 0 members give 34 rows on 1
    // page, 34 give 68 rows on 2, and 35 give 69 rows on 3.
    QTest::newRow("empty extended group: its scene page") << int(Mode::ExtendGroup) << 0 << 34 << 1;
    QTest::newRow("extended group of 34: one member page, the scene page") << int(Mode::ExtendGroup) << 34 << 68 << 2;
    QTest::newRow("extended group of 35") << int(Mode::ExtendGroup) << 35 << 69 << 3;
    // The time control has 7 rows on one page whatever list size is passed.
    QTest::newRow("time control: always the week") << int(Mode::TimeControl) << 120 << 7 << 1;
    // 300 rows at 34 a page: 300 / 34 is about 8.8, rounded up to 9 pages.
    QTest::newRow("table view of 300") << int(Mode::Timing) << 300 << 300 << 9;
}

void TestPrintPreview::pages()
{
    QFETCH(int, mode);
    QFETCH(int, listRows);
    QFETCH(int, rows);
    QFETCH(int, pages);
    // The job has no draw callback; counting rows and pages never draws.
    const PrintJob job(Mode(mode), listRows, {});
    QCOMPARE(job.rowCount(), rows);
    QCOMPARE(job.pageCount(), pages);
    // The extended group's own page count must match the job's, so the two paging rules cannot
    // drift apart.
    if (Mode(mode) == Mode::ExtendGroup)
        QCOMPARE(ExtendGroupPrint::pageCount(listRows), pages);
    // Only modes whose row count equals the list size are checked against TablePrint's paging;
    // extended group and time control change the row count.
    if (Mode(mode) != Mode::ExtendGroup && Mode(mode) != Mode::TimeControl)
        QCOMPARE(gearList(listRows).pageCount(), pages);
}

void TestPrintPreview::printData_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("listRows");
    QTest::addColumn<bool>("hasData");

    // Empty lists have nothing to print, while an empty extended group still has its scene page
    // and the time control its week.
    QTest::newRow("empty gateway list") << int(Mode::AllDevices) << 0 << false;
    QTest::newRow("empty gear list") << int(Mode::GearList) << 0 << false;
    QTest::newRow("empty table") << int(Mode::Timing) << 0 << false;
    QTest::newRow("empty extended group") << int(Mode::ExtendGroup) << 0 << true;
    QTest::newRow("time control") << int(Mode::TimeControl) << 0 << true;
    QTest::newRow("one gear") << int(Mode::GearList) << 1 << true;
}

void TestPrintPreview::printData()
{
    QFETCH(int, mode);
    QFETCH(int, listRows);
    QFETCH(bool, hasData);
    // The text shown when nothing can be printed is fixed in English here.
    QCOMPARE(PrintJob(Mode(mode), listRows, {}).hasPrintData(), hasData);
    QCOMPARE(PrintJob::noPrintDataText(), QStringLiteral("No print data!"));
}

// First and previous while a page lies before, next and last while rows remain after, go to
// page only when there is more than one page; out-of-range moves leave the page alone.
void TestPrintPreview::toolbarAtFirstAndLastPage()
{
    // The prompter records any message the preview shows; it must stay empty, since moves past
    // either end are silent.
    ScriptedPrompter prompter;
    // 34 gear make one page, so every button is off, go to page included.
    CPreParent one(tableJob(Mode::GearList, gearList(34)), prompter);
    QCOMPARE(buttons(one), (Buttons{false, false, false, false, false}));

    CPreParent three(tableJob(Mode::GearList, gearList(69)), prompter);
    QCOMPARE(three.job().currentPage(), 1);
    QCOMPARE(buttons(three), (Buttons{false, false, true, true, true}));
    three.nextAction()->trigger();
    QCOMPARE(three.job().currentPage(), 2);
    QCOMPARE(buttons(three), (Buttons{true, true, true, true, true}));
    three.lastAction()->trigger();
    QCOMPARE(three.job().currentPage(), 3);
    QCOMPARE(buttons(three), (Buttons{true, true, false, false, true}));
    // next() and previous() are called directly at the ends, where their actions are disabled, to
    // show that the move itself leaves the page unchanged.
    three.next();
    QCOMPARE(three.job().currentPage(), 3);
    three.previousAction()->trigger();
    QCOMPARE(three.job().currentPage(), 2);
    three.firstAction()->trigger();
    QCOMPARE(three.job().currentPage(), 1);
    three.previous();
    QCOMPARE(three.job().currentPage(), 1);
    QVERIFY(prompter.shown().isEmpty());
}

void TestPrintPreview::goToPage()
{
    ScriptedPrompter prompter;
    // 200 rows make 6 pages at 34 a page (200 / 34 is about 5.9).
    CPreParent preview(tableJob(Mode::Timing, gearList(200)), prompter);
    QCOMPARE(preview.job().pageCount(), 6);
    int minimum = 0, maximum = 0;
    whenModal(this, [&](QDialog *dialog) {
        // Without the named field the dialog is rejected so the test cannot hang; the minimum and
        // maximum checks then fail instead.
        auto *field = dialog->findChild<QSpinBox *>(QStringLiteral("pageNumber"));
        if (field) {
            minimum = field->minimum();
            maximum = field->maximum();
            field->setValue(99);   // held at the last page
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    preview.goToAction()->trigger();
    // The field ranged from 1 to the page count, and accepting with 99 landed on the last page, 6.
    QCOMPARE(minimum, 1);
    QCOMPARE(maximum, 6);
    QCOMPARE(preview.job().currentPage(), 6);

    whenModal(this, [](QDialog *dialog) {
        dialog->findChild<QSpinBox *>()->setValue(2);
        dialog->reject();   // "Close" changes nothing
    });
    preview.goToAction()->trigger();
    // Rejecting leaves page 6 even though the field was set to 2.
    QCOMPARE(preview.job().currentPage(), 6);

    // 100 gear make 3 pages (100 / 34 is about 2.9); goTo returns false for 0 and 4 and accepts
    // only 1 up to the page count.
    PrintJob job(Mode::GearList, 100, {});
    QVERIFY(!job.goTo(0));
    QCOMPARE(job.pageCount(), 3);
    QVERIFY(!job.goTo(4));
    QVERIFY(job.goTo(3));
    QCOMPARE(job.currentPage(), 3);
}

// 35 gear: the first page carries 34 rows under the heading, the second the one left; each says
// which page of how many it is.
void TestPrintPreview::gearListPagesOnAnImage()
{
    const PrintJob job = tableJob(Mode::GearList, gearList(35));
    const QImage first = render(job, 1);
    const QImage second = render(job, 2);
    screenshot(first, QStringLiteral("print-gearlist-page1"));
    for (int line : {0, 1, 33})
        QVERIFY2(inkAt(first, 150, ruleMm(line)), qPrintable(QString::number(line)));
    QVERIFY(inkAt(second, 150, ruleMm(1)));
    QVERIFY(!inkAt(second, 150, ruleMm(2)));
    QVERIFY(!inkAt(second, 150, ruleMm(33)));
    // Nothing beyond the table's right rule at 277 mm, on paper.
    QVERIFY(inkAt(first, 277, ruleMm(5)));
    QVERIFY(!inkAt(first, 285, ruleMm(5)));
}

// With no member the extended group still previews, its one page the sixteen scene names.
void TestPrintPreview::emptyExtendedGroupPreviews()
{
    ExtendGroupPrint print({QStringLiteral("Stage#E0"), {}, {}, QDate(2024, 5, 17)});
    // The callback drops the page count, since ExtendGroupPrint::drawPage is called with the page
    // and the preview flag only.
    PrintJob job(Mode::ExtendGroup, 0, [print](QPainter &p, int page, int, bool preview) { print.drawPage(p, page, preview); });
    QVERIFY(job.hasPrintData());
    ScriptedPrompter prompter;
    CPreParent preview(job, prompter);
    // One page, so every navigation button is off.
    QCOMPARE(buttons(preview), (Buttons{false, false, false, false, false}));
    const QImage page = render(job, 1);
    QVERIFY(inkAt(page, 150, ruleMm(15)));    // the heading and sixteen scenes
    QVERIFY(!inkAt(page, 150, ruleMm(17)));
    // Only that the preview's sheet renders to a non-null image is checked, not what it shows.
    const QImage shown = preview.view()->sheet()->grab().toImage();
    QVERIFY(!shown.isNull());
    QVERIFY(shown.pixelColor(shown.width() / 2, shown.height() / 2).isValid());
}

// The pages printed to a PDF through the preview's printer, rendered back with pdftoppm, show
// the rules where the image of the same page shows them; the text is the pages' text.
void TestPrintPreview::printToPdf()
{
    // Both tools are looked up on the search path; without them the test is skipped, not failed.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftoppm.isEmpty() || pdftotext.isEmpty())
        QSKIP("pdftoppm and pdftotext (poppler-utils) are not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedPrompter prompter;
    CPreParent preview(tableJob(Mode::GearList, gearList(35)), prompter);

    const QString all = dir.filePath(QStringLiteral("all.pdf"));
    {
        // Each printer lives in its own block, so it is gone before its file is read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(all);
        preview.preparePrinter(printer);
        QVERIFY(preview.printOn(printer));
    }
    const QString second = dir.filePath(QStringLiteral("second.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(second);
        preview.preparePrinter(printer);
        // Only page 2 is asked for, and the range is set after preparePrinter has set up the
        // printer for the job.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        QVERIFY(preview.printOn(printer));
    }
    // Printing to a file shows no message.
    QVERIFY(prompter.shown().isEmpty());

    // A tool counts as run only if it finishes within 60 s, exits normally and returns code 0; a
    // crash, a timeout or an error code gives false.
    auto run = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QString allText = dir.filePath(QStringLiteral("all.txt"));
    // pdftotext ends each page with a form feed, which the split below uses to cut the text into
    // pages.
    QVERIFY(run(pdftotext, {QStringLiteral("-layout"), all, allText}));
    QFile textFile(allText);
    QVERIFY(textFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(textFile.readAll());
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.filter(QStringLiteral("Hall#M3")).size(), 2);
    QVERIFY(pages.value(0).contains(QStringLiteral("Join Group")));
    // Page one ends at M3A33, the 34th row, and M3A34 opens page two.
    QVERIFY(pages.value(0).contains(QStringLiteral("M3A33")));
    QVERIFY(!pages.value(0).contains(QStringLiteral("M3A34")));
    QVERIFY(pages.value(0).contains(QStringLiteral("1/2")));
    QVERIFY(pages.value(1).contains(QStringLiteral("M3A34")));
    QVERIFY(pages.value(1).contains(QStringLiteral("2/2")));
    QVERIFY(pages.value(1).contains(QStringLiteral("2024-05-17")));

    // The range printed the second page only.
    QVERIFY(run(pdftoppm, {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), second,
                           dir.filePath(QStringLiteral("second"))}));
    // pdftoppm names each image after the given prefix plus a page number, so one file matching
    // "second*" means the range printed exactly one page.
    QDir out(dir.path());
    const QStringList images = out.entryList({QStringLiteral("second*.png")});
    QCOMPARE(images.size(), 1);
    const QImage printed(out.filePath(images.first()));
    QVERIFY(!printed.isNull());
    // The first page of the full PDF is rasterised only when screenshots are wanted; a failed run
    // just skips the screenshot.
    if (!qEnvironmentVariableIsEmpty("LUMARO_SCREENSHOT_DIR")
        && run(pdftoppm, {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), QStringLiteral("-f"),
                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), all, dir.filePath(QStringLiteral("first"))}))
        screenshot(QImage(out.filePath(out.entryList({QStringLiteral("first*.png")}).value(0))), QStringLiteral("print-pdf-page"));
    // The page drawn by render is the reference; the printed raster may differ by up to two pixels
    // per side from rounding.
    const QImage drawn = render(preview.job(), 2);
    QVERIFY(qAbs(printed.width() - drawn.width()) <= 2);
    QVERIFY(qAbs(printed.height() - drawn.height()) <= 2);
    // At the left, middle and right of the table, lines -1 (the top edge), 0, 1, 2 and 10 must
    // show ink in the PDF exactly where the drawn page does, and no ink where it has none.
    for (int line : {-1, 0, 1, 2, 10}) {
        for (double x : {12.0, 150.0, 276.0})
            QCOMPARE(inkAt(printed, x, ruleMm(line)), inkAt(drawn, x, ruleMm(line)));
    }
    QVERIFY(inkAt(printed, 150, ruleMm(1)));
    QVERIFY(!inkAt(printed, 150, ruleMm(3)));
}

void TestPrintPreview::windowsInBothLanguages_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestPrintPreview::windowsInBothLanguages()
{
    QFETCH(bool, chinese);
    // ChineseRun is created only for the Chinese row and lives until the test ends, across both
    // windows.
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    ScriptedPrompter prompter;
    CPreParent preview(tableJob(Mode::GearList, gearList(35)), prompter);
    preview.show();
    // Waiting for the window to be exposed lets the layout give widgets their sizes before cutOff
    // measures them.
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QStringList texts;
    // Separators have no text and are left out of the list compared below.
    for (QAction *a : preview.toolBar()->actions())
        if (!a->isSeparator())
            texts << a->text();
    // For Chinese only one English text is checked as absent; the full translation check comes at
    // the end.
    if (chinese)
        QVERIFY2(!texts.contains(QStringLiteral("Next page")), qPrintable(texts.join(u',')));
    else
        QCOMPARE(texts, (QStringList{"First page", "Previous page", "Next page", "Last page", "Go to page", "Print", "Close"}));
    // cutOff lists the texts that do not fit their widgets; on failure the message shows them one
    // per line.
    QVERIFY2(widgetfit::cutOff(&preview).isEmpty(), qPrintable(widgetfit::cutOff(&preview).join(u'\n')));
    const QString name = chinese ? QStringLiteral("print-preview-zh") : QStringLiteral("print-preview");
    screenshot(preview.grab().toImage(), name);

    // The go to page dialog is checked for fit on its own, parented to the preview.
    CGoToPage goTo(1, 2, &preview);
    goTo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&goTo));
    QVERIFY2(widgetfit::cutOff(&goTo).isEmpty(), qPrintable(widgetfit::cutOff(&goTo).join(u'\n')));
    screenshot(goTo.grab().toImage(), name + QStringLiteral("-goto"));
    // The check comes last, so it covers every text both windows put through the translator.
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
