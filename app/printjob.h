#pragma once

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace lumaro {

class Prompter;

// The print job of "Print ...": what the main window hands to the print preview. It knows the
// list's rows, pages them (34 rows on the first page and on every further one), keeps the page
// the preview shows, decides which of the preview's toolbar buttons are enabled, and prints a
// range of pages on a printer or PDF through the drawing routine the view supplies. Without a
// window: the preview (`CPreParent`) shows its state and forwards the user's actions to it.
class PrintJob
{
public:
    // Which view is in front; the extended group view and the time control print without rows.
    enum class ViewMode { AllDevices = 0, GearList = 1, ExtendGroup = 2, TimeControl = 3, Timing = 4 };
    // Draws page 1..pages on the painter's device; `preview` shifts it and outlines the sheet.
    using DrawPage = std::function<void(QPainter &painter, int page, int pages, bool preview)>;

    static constexpr int kFirstPageRows = 34;
    static constexpr int kRowsPerPage = 34;
    // The extended group's scene page counts as one more page of rows.
    static constexpr int kExtendGroupExtraRows = 34;
    static constexpr int kWeekRows = 7;

    PrintJob() = default;
    PrintJob(ViewMode mode, int listRows, DrawPage draw, QString documentName = {});

    static int rowCountFor(ViewMode mode, int listRows);
    static int pageCount(int rowCount);
    static QString noPrintDataText();

    ViewMode viewMode() const { return m_mode; }
    int listRows() const { return m_listRows; }
    int rowCount() const { return m_rowCount; }
    int pageCount() const { return pageCount(m_rowCount); }
    QString documentName() const { return m_documentName; }
    // An empty list has nothing to print, except in the extended group view and the time control.
    bool hasPrintData() const;

    int currentPage() const { return m_currentPage; }
    bool canFirst() const { return m_currentPage > 1; }
    bool canPrevious() const { return canFirst(); }
    // While rows remain after the page shown.
    bool canNext() const { return m_rowCount > kFirstPageRows + (m_currentPage - 1) * kRowsPerPage; }
    bool canLast() const { return canNext(); }
    // Not when everything fits on the first page.
    bool canGoTo() const { return pageCount() > 1; }

    void first() { m_currentPage = 1; }
    void previous();
    void next();
    void last() { m_currentPage = pageCount(); }
    // False, and the page stays, for a number outside 1..pages.
    bool goTo(int page);

    // Draws the page shown on a preview's surface.
    void drawPreview(QPainter &painter) const;
    void drawPage(QPainter &painter, int page) const;
    // A4 landscape without margins: the routines measure the sheet from its edge.
    static void preparePage(QPagedPaintDevice &device);
    // Pages from..to (clamped to 1..pages; to 0 means the last). A device that cannot be painted
    // on ("Failed to connect to the printer.") or a page that cannot be started ("Print fail!")
    // is told as an error and ends the job.
    bool print(QPagedPaintDevice &device, int from, int to, Prompter &prompter) const;

private:
    ViewMode m_mode = ViewMode::AllDevices;
    int m_listRows = 0;
    int m_rowCount = 0;
    int m_currentPage = 1;
    DrawPage m_draw;
    QString m_documentName;
};

}  // namespace lumaro
