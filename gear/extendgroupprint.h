#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

namespace lumaro {

class Prompter;

// Draws the pages of an extended group's printout on any paint device (a printer, a PDF, the
// print preview, an image), in millimetres converted by the device's resolution: the group's
// label as the title, member pages of 34 rows ("Name" and "ID"), one last page with the sixteen
// scene names, and below each table the date and "page/pages". The geometry is that of an A4
// landscape sheet; the preview shifts everything 5 mm right and outlines the sheet.
class ExtendGroupPrint
{
public:
    static constexpr int kRowsPerPage = 34;
    static constexpr int kSceneRows = 16;
    static constexpr int kTextLimit = 99;
    // Millimetres on paper.
    static constexpr double kTableLeft = 10.0;
    static constexpr double kTableRight = 277.0;
    static constexpr double kPreviewShift = 5.0;
    static constexpr double kFirstColumn = 100.0;
    static constexpr double kRowHeight = 5.0;
    static constexpr double kTableTop = 15.0;
    static constexpr double kTextIndent = 1.5;
    static constexpr double kSheetWidth = 297.0;
    static constexpr double kSheetHeight = 200.0;

    struct Content {
        QString title;                          // the group's tree label
        QList<QPair<QString, QString>> members; // the list's "Name" and "ID" texts
        QStringList sceneNames;                 // NAMES0..NAMES15
        QDate date;
    };

    explicit ExtendGroupPrint(Content content) : m_content(std::move(content)) {}

    // Member pages and the scene page: the preview counts the rows plus 34.
    int pageCount() const;
    static int pageCount(int memberRows);
    // Page 1..pageCount() on the painter's device.
    void drawPage(QPainter &painter, int page, bool preview = false) const;
    // Every page on a printer or PDF. A painter that cannot start ("Failed to connect to the
    // printer.") or a page that cannot be started ("Print fail!") is told as an error and ends
    // the job.
    bool printAll(QPagedPaintDevice &device, Prompter &prompter) const;

    const Content &content() const { return m_content; }

private:
    Content m_content;
};

}  // namespace lumaro
