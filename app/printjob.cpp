/*
 * Describes one print job: the view mode, the row count derived from it, a drawing callback and
 * the current preview page. Rows are split into a first page of its own size followed by pages of
 * a fixed size. The same callback draws both preview and print, and its last argument tells it
 * which. print() paints a clamped page range onto a paged device and reports failures through the
 * prompter.
 */
#include "printjob.h"

#include "prompter.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace lumaro {

namespace {
// The "CPreParent" context matches the QT_TRANSLATE_NOOP marks below, so extraction and lookup use
// the same key.
QString translated(const char *text)
{
    return QCoreApplication::translate("CPreParent", text);
}
}  // namespace

PrintJob::PrintJob(ViewMode mode, int listRows, DrawPage draw, QString documentName)
    : m_mode(mode), m_listRows(std::max(listRows, 0)), m_rowCount(rowCountFor(mode, listRows)),
      m_draw(std::move(draw)), m_documentName(std::move(documentName))
{
}

int PrintJob::rowCountFor(ViewMode mode, int listRows)
{
    // Negative counts become 0, so an empty list still gets the fixed extra rows of an extended
    // group.
    listRows = std::max(listRows, 0);
    switch (mode) {
    case ViewMode::ExtendGroup: return listRows + kExtendGroupExtraRows;
    case ViewMode::TimeControl: return kWeekRows;
    default: return listRows;
    }
}

int PrintJob::pageCount(int rowCount)
{
    // Zero rows still make one page, so page 1 always exists.
    if (rowCount <= kFirstPageRows)
        return 1;
    const int after = rowCount - kFirstPageRows;
    // Example: with rowCount = kFirstPageRows + 2 * kRowsPerPage + 1, `after` holds two full pages
    // and one row, so the count is 1 + 2 + 1 = 4 pages.
    return 1 + after / kRowsPerPage + (after % kRowsPerPage != 0 ? 1 : 0);
}

QString PrintJob::noPrintDataText()
{
    return translated(QT_TRANSLATE_NOOP("CPreParent", "No print data!"));
}

bool PrintJob::hasPrintData() const
{
    // These two modes have rows of their own, so they count as having data even when the list is
    // empty.
    return m_listRows > 0 || m_mode == ViewMode::ExtendGroup || m_mode == ViewMode::TimeControl;
}

void PrintJob::previous()
{
    if (canPrevious())
        --m_currentPage;
}

void PrintJob::next()
{
    if (canNext())
        ++m_currentPage;
}

bool PrintJob::goTo(int page)
{
    // A page out of range leaves the current page unchanged and returns false.
    if (page < 1 || page > pageCount())
        return false;
    m_currentPage = page;
    return true;
}

void PrintJob::drawPreview(QPainter &painter) const
{
    if (m_draw)
        m_draw(painter, m_currentPage, pageCount(), true);
}

void PrintJob::drawPage(QPainter &painter, int page) const
{
    if (m_draw)
        m_draw(painter, page, pageCount(), false);
}

void PrintJob::preparePage(QPagedPaintDevice &device)
{
    // Zero margins let the drawing cover the whole A4 landscape sheet.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
}

bool PrintJob::print(QPagedPaintDevice &device, int from, int to, Prompter &prompter) const
{
    const int pages = pageCount();
    // Example with 5 pages: from 0 becomes 1 and to 0 means the last page, giving 1..5. A `to` of
    // 9 becomes 5. With from 3, a `to` of 2 becomes 3, a single page.
    from = std::clamp(from, 1, pages);
    to = to <= 0 ? pages : std::clamp(to, from, pages);
    QPainter painter;
    if (!painter.begin(&device)) {
        prompter.ask(Prompter::Icon::Critical, Prompter::Buttons::Ok,
                     translated(QT_TRANSLATE_NOOP("CPreParent", "Failed to connect to the printer.")));
        return false;
    }
    for (int page = from; page <= to; ++page) {
        // The painter begins on the first page, so only later pages need newPage(). When newPage()
        // fails, painting is ended before the method returns.
        if (page > from && !device.newPage()) {
            prompter.ask(Prompter::Icon::Critical, Prompter::Buttons::Ok, translated(QT_TRANSLATE_NOOP("CPreParent", "Print fail!")));
            painter.end();
            return false;
        }
        drawPage(painter, page);
    }
    // The job's result is end()'s result, and no prompt is shown for it here.
    return painter.end();
}

}  // namespace lumaro
