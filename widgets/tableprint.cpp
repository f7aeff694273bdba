/*
 * Lays out one printout page in millimetres and converts every coordinate through the painter's
 * device resolution, so one layout serves any paint device. Column edges are shared out from the
 * relative widths, each page takes its slice of rows under a repeated heading row, and the footer
 * sits one row below the last drawn row.
 */
#include "tableprint.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace lumaro {

QFont printoutFont(int pointSize, QPaintDevice *device)
{
    QFont f(QStringLiteral("MS Sans Serif"), pointSize);
    f.setStyleHint(QFont::SansSerif);
    // Building the font for the device gives metrics at that device's resolution.
    return QFont(f, device);
}

int TablePrint::pageCount() const
{
    // This is ceiling division with at least one page, so an empty list still prints one page: 34
    // rows give 1 page and 35 give 2.
    return std::max(1, (rowCount() + kRowsPerPage - 1) / kRowsPerPage);
}

void TablePrint::drawPage(QPainter &painter, int page, int pages, bool preview) const
{
    QPaintDevice *device = painter.device();
    const double perMmX = device->logicalDpiX() / 25.4;
    const double perMmY = device->logicalDpiY() / 25.4;
    const double shift = preview ? kPreviewShift : 0.0;
    auto x = [&](double mm) { return (mm + shift) * perMmX; };
    auto y = [&](double mm) { return mm * perMmY; };

    painter.save();
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    if (preview)
        painter.drawRect(QRectF(x(0), y(0), kSheetWidth * perMmX, kSheetHeight * perMmY));

    painter.setFont(printoutFont(12, device));
    painter.drawText(QRectF(x(0), y(kTableTop - 2 * kRowHeight), kSheetWidth * perMmX, y(2 * kRowHeight)),
                     Qt::AlignCenter, m_content.title);

    // Column edges in millimetres, shared out by the relative widths.
    const qsizetype columns = std::max<qsizetype>(m_content.columns.size(), 1);
    // Widths are cut or padded with 1.0 to the column count, which is at least one. Negative
    // widths count as 0, and a zero total becomes 1 so nothing divides by zero. Widths {2, 1, 1}
    // give edges 10, 143.5, 210.25 and 277.
    QList<double> widths = m_content.widths.mid(0, columns);
    while (widths.size() < columns)
        widths.append(1.0);
    double total = 0;
    for (double w : widths)
        total += std::max(w, 0.0);
    if (total <= 0)
        total = 1;
    QList<double> edges{kTableLeft};
    for (double w : widths)
        edges.append(edges.last() + (kTableRight - kTableLeft) * std::max(w, 0.0) / total);

    // Page numbers below 1 count as page 1. Page 2 takes rows 34..67, and a page past the end gets
    // no rows.
    QList<QStringList> rows = m_content.rows.mid(qsizetype(kRowsPerPage) * (std::max(page, 1) - 1), kRowsPerPage);
    rows.prepend(m_content.columns);

    painter.setFont(printoutFont(9, device));
    // A full page holds 35 rows counting the heading, so the table ends at 15 + 175 = 190 mm.
    const double bottom = kTableTop + kRowHeight * double(rows.size());
    for (int i = 0; i <= rows.size(); ++i)
        painter.drawLine(QPointF(x(kTableLeft), y(kTableTop + kRowHeight * i)), QPointF(x(kTableRight), y(kTableTop + kRowHeight * i)));
    for (double edge : edges)
        painter.drawLine(QPointF(x(edge), y(kTableTop)), QPointF(x(edge), y(bottom)));
    for (int i = 0; i < rows.size(); ++i) {
        const double top = kTableTop + kRowHeight * i;
        // Cells past the column count are dropped, and short rows leave their remaining cells
        // blank.
        for (qsizetype c = 0; c < columns && c < rows[i].size(); ++c) {
            const QRectF cell(QPointF(x(edges[c] + kTextIndent), y(top)), QPointF(x(edges[c + 1]), y(top + kRowHeight)));
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, rows[i][c]);
        }
    }
    const QRectF footer(QPointF(x(kTableLeft + kTextIndent), y(bottom)), QPointF(x(kTableRight - kTextIndent), y(bottom + kRowHeight)));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, m_content.date);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1/%2").arg(page).arg(pages));
    painter.restore();
}

}  // namespace lumaro
