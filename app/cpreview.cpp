/*
 * Shows the job's current preview page in a scroll area. A white sheet widget of fixed size,
 * measured in millimetres and converted at the screen's logical resolution, asks the job to draw
 * its preview page each time it repaints. showPage() only schedules that repaint.
 */
#include "cpreview.h"

#include "printjob.h"
#include "tableprint.h"

#include <QPainter>
#include <QScrollBar>

namespace lumaro {

namespace {
// The sheet as the routines draw it in preview: 5 mm in from the left, outlined.
class Sheet final : public QWidget
{
public:
    Sheet(const PrintJob &job, QWidget *parent) : QWidget(parent), m_job(job)
    {
        setObjectName(QStringLiteral("sheet"));
        // Millimetres to pixels: at 96 dpi one millimetre is 96 / 25.4 ≈ 3.78 pixels.
        const double perMmX = logicalDpiX() / 25.4;
        const double perMmY = logicalDpiY() / 25.4;
        // The width adds the shift on both sides and the height adds it once. Because the size is
        // fixed, the scroll area shows scroll bars instead of shrinking the sheet.
        setFixedSize(int((TablePrint::kSheetWidth + 2 * TablePrint::kPreviewShift) * perMmX),
                     int((TablePrint::kSheetHeight + TablePrint::kPreviewShift) * perMmY));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Moves the drawing down by half the shift, converted to pixels in the same way.
        painter.translate(0, TablePrint::kPreviewShift / 2 * logicalDpiY() / 25.4);
        m_job.drawPreview(painter);
    }

private:
    // This is a reference, so the job must outlive the sheet, and a page change is picked up at
    // the next repaint.
    const PrintJob &m_job;
};
}  // namespace

CPreView::CPreView(const PrintJob &job, QWidget *parent) : QScrollArea(parent), m_job(job)
{
    setObjectName(QStringLiteral("CPreView"));
    setBackgroundRole(QPalette::Dark);
    setWidget(new Sheet(job, this));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
}

void CPreView::showPage()
{
    // update() only queues a repaint; paintEvent then draws the job's new current page.
    widget()->update();
}

}  // namespace lumaro
