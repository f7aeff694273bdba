#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QFont;
class QPaintDevice;
class QPainter;

namespace lumaro {

// Draws the pages of a list's printout on any paint device (a printer, a PDF, the print
// preview, an image), in millimetres converted by the device's resolution: the title centred at
// the top in 12 point, a ruled table of 34 rows a page under a heading row in 9 point, and below
// the table the date at the left and "page/pages" at the right. The geometry is that of an A4
// landscape sheet, the same as the extended group's printout; the preview shifts everything
// 5 mm right and outlines the sheet. The views fill the content; the print job pages it.
class TablePrint
{
public:
    static constexpr int kRowsPerPage = 34;
    // Millimetres on paper.
    static constexpr double kTableLeft = 10.0;
    static constexpr double kTableRight = 277.0;
    static constexpr double kPreviewShift = 5.0;
    static constexpr double kRowHeight = 5.0;
    static constexpr double kTableTop = 15.0;
    static constexpr double kTextIndent = 1.5;
    static constexpr double kSheetWidth = 297.0;
    static constexpr double kSheetHeight = 200.0;

    struct Content {
        QString title;
        QString date;              // "2026-12-10"
        QStringList columns;
        QList<double> widths;      // relative widths of the columns; equal when empty
        QList<QStringList> rows;
    };

    TablePrint() = default;
    explicit TablePrint(Content content) : m_content(std::move(content)) {}

    const Content &content() const { return m_content; }
    int rowCount() const { return int(m_content.rows.size()); }
    int pageCount() const;

    // Page 1..pages, numbered "page/pages" in the footer.
    void drawPage(QPainter &painter, int page, int pages, bool preview = false) const;

private:
    Content m_content;
};

// The fonts of the printouts; where "MS Sans Serif" is missing, the nearest sans serif face.
QFont printoutFont(int pointSize, QPaintDevice *device);

}  // namespace lumaro
