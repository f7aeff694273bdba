#pragma once

#include <QDialog>

class QSpinBox;

namespace lumaro {

// "Go to page" of the print preview: a page number limited to 1 .. the number of pages.
class CGoToPage final : public QDialog
{
    Q_OBJECT
public:
    CGoToPage(int page, int pages, QWidget *parent = nullptr);
    int page() const;
    QSpinBox *pageField() const { return m_page; }

private:
    QSpinBox *m_page;
};

}  // namespace lumaro
