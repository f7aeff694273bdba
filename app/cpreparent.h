#pragma once

#include "printjob.h"

#include <QDialog>

class QAction;
class QPrinter;
class QToolBar;

namespace lumaro {

class CPreView;
class Prompter;

// The print preview of "Print ...": one page of the job at a time, a toolbar to move between
// pages and to print, and printing through the platform's print dialog (which also offers
// printing to a PDF file). Modal; the job's rules decide the toolbar, the job prints.
class CPreParent final : public QDialog
{
    Q_OBJECT
public:
    CPreParent(PrintJob job, Prompter &prompter, QWidget *parent = nullptr);

    const PrintJob &job() const { return m_job; }
    CPreView *view() const { return m_view; }
    QToolBar *toolBar() const { return m_bar; }
    QAction *firstAction() const { return m_first; }
    QAction *previousAction() const { return m_previous; }
    QAction *nextAction() const { return m_next; }
    QAction *lastAction() const { return m_last; }
    QAction *goToAction() const { return m_goTo; }
    QAction *printAction() const { return m_print; }
    QAction *closeAction() const { return m_close; }

    void first();
    void previous();
    void next();
    void last();
    void goTo(int page);
    // The go-to-page dialog, then that page.
    void askGoTo();
    // The printer's defaults A4 landscape, the print dialog with the range 1 .. pages, then the job.
    void print();
    // A4 landscape, the whole sheet, named after the job.
    void preparePrinter(QPrinter &printer) const;
    // The pages the printer's range names (all when it names none) on the printer.
    bool printOn(QPrinter &printer);

private:
    void updateState();

    PrintJob m_job;
    Prompter &m_prompter;
    QToolBar *m_bar;
    CPreView *m_view;
    QAction *m_first;
    QAction *m_previous;
    QAction *m_next;
    QAction *m_last;
    QAction *m_goTo;
    QAction *m_print;
    QAction *m_close;
};

}  // namespace lumaro
