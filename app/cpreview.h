#pragma once

#include <QScrollArea>

namespace lumaro {

class PrintJob;

// The page of the print preview: the job's current page drawn on an A4 landscape sheet at the
// screen's resolution, scrolled in both directions (15 pixels a click on an arrow, a window's
// height or width a click beside the thumb).
class CPreView final : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kScrollStep = 15;

    explicit CPreView(const PrintJob &job, QWidget *parent = nullptr);
    // Redraws after the job changed page.
    void showPage();
    QWidget *sheet() const { return widget(); }

private:
    const PrintJob &m_job;
};

}  // namespace lumaro
