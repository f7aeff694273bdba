/*
 * Draws an extended group's printout page by page and sends every page to a paged device.
 * pageCount() fixes how many member pages come before the single scene page. drawPage() lays out
 * one page in millimetres scaled by the device's logical resolution. printAll() opens a painter on
 * a printer or PDF, starts a new sheet before each page after the first, and reports failures
 * through the Prompter.
 */
#include "extendgroupprint.h"

#include "prompter.h"

#include <QCoreApplication>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    // Every printout text is looked up under the CExtendGroup context, so it shares that view's
    // translations.
    return QCoreApplication::translate("CExtendGroup", text);
}

// The fonts of the printout; where "MS Sans Serif" is missing, the nearest sans serif face.
QFont printFont(int pointSize, QPaintDevice *device)
{
    QFont f(QStringLiteral("MS Sans Serif"), pointSize);
    f.setStyleHint(QFont::SansSerif);
    // Building the font for the device resolves its point size against that device, so the text
    // keeps its size in millimetres on paper and in the preview alike.
    return QFont(f, device);
}
}  // namespace

// Example: 0 rows give (0 + 67) / 34 = 1, the scene page alone; 34 rows give 2; 35 rows give 102 /
// 34 = 3, which is two member pages and the scene page. A negative count is treated as 0.
int ExtendGroupPrint::pageCount(int memberRows)
{
    // ceil((rows + 34) / 34): the member pages and the scene page.
    return (std::max(memberRows, 0) + 2 * kRowsPerPage - 1) / kRowsPerPage;
}

int ExtendGroupPrint::pageCount() const
{
    return pageCount(int(m_content.members.size()));
}

void ExtendGroupPrint::drawPage(QPainter &painter, int page, bool preview) const
{
    QPaintDevice *device = painter.device();
    // Pixels per millimetre on each axis. Only x adds the preview's shift, so the preview moves
    // the sheet right but not down.
    const double perMmX = device->logicalDpiX() / 25.4;
    const double perMmY = device->logicalDpiY() / 25.4;
    const double shift = preview ? kPreviewShift : 0.0;
    auto x = [&](double mm) { return (mm + shift) * perMmX; };
    auto y = [&](double mm) { return mm * perMmY; };
    const int pages = pageCount();

    // The page is drawn between save() and restore(), so the pen, brush and fonts set here do not
    // stay on the caller's painter.
    painter.save();
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    if (preview)
        painter.drawRect(QRectF(x(0), y(0), kSheetWidth * perMmX, kSheetHeight * perMmY));

    painter.setFont(printFont(12, device));
    // The title is centred across the whole sheet width, in the two row heights above the table.
    painter.drawText(QRectF(x(0), y(kTableTop - 2 * kRowHeight), kSheetWidth * perMmX, y(2 * kRowHeight)),
                     Qt::AlignCenter, m_content.title);

    QList<QPair<QString, QString>> rows;
    QPair<QString, QString> header;
    // Every page from pageCount() on draws the scene table, so a page number beyond the count also
    // gives the scene page. A missing scene name falls back to Scene and its number.
    if (page >= pages) {
        header = {translated(QT_TRANSLATE_NOOP("CExtendGroup", "Scene Number")),
                  translated(QT_TRANSLATE_NOOP("CExtendGroup", "Scene Name"))};
        for (int n = 0; n < kSceneRows; ++n)
            rows.append({QStringLiteral("Scene%1").arg(n), m_content.sceneNames.value(n, QStringLiteral("Scene%1").arg(n))});
    } else {
        header = {translated(QT_TRANSLATE_NOOP("CExtendGroup", "Name")), translated(QT_TRANSLATE_NOOP("CExtendGroup", "ID"))};
        // Member page p shows up to 34 rows starting at row 34*(p-1); page 0 or below counts as
        // page 1. Example: page 2 of 40 members shows rows 34..39.
        rows = m_content.members.mid(qsizetype(kRowsPerPage) * (std::max(page, 1) - 1), kRowsPerPage);
    }
    // With the header first, rows.size() lines of text need rows.size()+1 horizontal rules, and
    // bottom is the lower edge of the last row.
    rows.prepend(header);

    painter.setFont(printFont(9, device));
    const double bottom = kTableTop + kRowHeight * double(rows.size());
    for (int i = 0; i <= rows.size(); ++i)
        painter.drawLine(QPointF(x(kTableLeft), y(kTableTop + kRowHeight * i)), QPointF(x(kTableRight), y(kTableTop + kRowHeight * i)));
    for (const double column : {kTableLeft, kTableLeft + kFirstColumn, kTableRight})
        painter.drawLine(QPointF(x(column), y(kTableTop)), QPointF(x(column), y(bottom)));
    for (int i = 0; i < rows.size(); ++i) {
        const double top = kTableTop + kRowHeight * i;
        const QRectF first(QPointF(x(kTableLeft + kTextIndent), y(top)), QPointF(x(kTableLeft + kFirstColumn), y(top + kRowHeight)));
        const QRectF second(QPointF(x(kTableLeft + kFirstColumn + kTextIndent), y(top)), QPointF(x(kTableRight), y(top + kRowHeight)));
        // Each cell cuts its text to 99 characters before drawing it.
        painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, rows[i].first.left(kTextLimit));
        painter.drawText(second, Qt::AlignLeft | Qt::AlignVCenter, rows[i].second.left(kTextLimit));
    }
    // The footer row sits just below the table, so it moves up on a short last member page.
    const QRectF footer(QPointF(x(kTableLeft + kTextIndent), y(bottom)), QPointF(x(kTableRight - kTextIndent), y(bottom + kRowHeight)));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, m_content.date.toString(QStringLiteral("yyyy-MM-dd")));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1/%2").arg(page).arg(pages));
    painter.restore();
}

bool ExtendGroupPrint::printAll(QPagedPaintDevice &device, Prompter &prompter) const
{
    QPainter painter;
    // A painter that cannot begin on the device ends the job before any page is drawn.
    if (!painter.begin(&device)) {
        prompter.ask(Prompter::Icon::Critical, Prompter::Buttons::Ok,
                     translated(QT_TRANSLATE_NOOP("CExtendGroup", "Failed to connect to the printer.")));
        return false;
    }
    const int pages = pageCount();
    for (int page = 1; page <= pages; ++page) {
        // The first page uses the sheet that begin() opened, and each further page needs a new
        // one. If newPage() refuses, the painter is ended before returning false.
        if (page > 1 && !device.newPage()) {
            prompter.ask(Prompter::Icon::Critical, Prompter::Buttons::Ok, translated(QT_TRANSLATE_NOOP("CExtendGroup", "Print fail!")));
            painter.end();
            return false;
        }
        drawPage(painter, page);
    }
    // The result of end() becomes the result of the whole job.
    return painter.end();
}

}  // namespace lumaro
