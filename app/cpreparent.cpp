/*
 * The print preview dialog: a toolbar of page actions above a CPreView of the PrintJob the dialog
 * holds. Each page action moves the job first, then updateState enables the actions from the job's
 * checks and has the view show the job's page. Print sets up a high-resolution printer with the
 * job's page setup, lets the user pick a page range, and hands the job that range; failures are
 * reported through the Prompter.
 */
#include "cpreparent.h"

#include "cgotopage.h"
#include "cpreview.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace lumaro {

namespace {
// Uses the context "CPreParent", the same one the QT_TRANSLATE_NOOP markers below name, so the
// marked strings are found by the translation tools and translated here at run time.
QString translated(const char *text)
{
    return QCoreApplication::translate("CPreParent", text);
}
}  // namespace

// The view is built on the dialog's own m_job, so the view and the toolbar follow the same page
// position.
CPreParent::CPreParent(PrintJob job, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_job(std::move(job)), m_prompter(prompter), m_bar(new QToolBar(this)),
      m_view(new CPreView(m_job, this))
{
    setObjectName(QStringLiteral("CPreParent"));
    setWindowTitle(translated(QT_TRANSLATE_NOOP("CPreParent", "Print Preview")));
    m_bar->setObjectName(QStringLiteral("previewBar"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *s = style();
    auto make = [this](const char *text, const QIcon &icon, const char *name) {
        QAction *a = m_bar->addAction(icon, translated(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_first = make(QT_TRANSLATE_NOOP("CPreParent", "First page"), s->standardIcon(QStyle::SP_MediaSkipBackward), "firstPage");
    m_previous = make(QT_TRANSLATE_NOOP("CPreParent", "Previous page"), s->standardIcon(QStyle::SP_MediaSeekBackward), "previousPage");
    m_next = make(QT_TRANSLATE_NOOP("CPreParent", "Next page"), s->standardIcon(QStyle::SP_MediaSeekForward), "nextPage");
    m_last = make(QT_TRANSLATE_NOOP("CPreParent", "Last page"), s->standardIcon(QStyle::SP_MediaSkipForward), "lastPage");
    m_goTo = make(QT_TRANSLATE_NOOP("CPreParent", "Go to page"), s->standardIcon(QStyle::SP_ArrowRight), "goToPage");
    m_bar->addSeparator();
    m_print = make(QT_TRANSLATE_NOOP("CPreParent", "Print"), s->standardIcon(QStyle::SP_DialogSaveButton), "print");
    m_close = make(QT_TRANSLATE_NOOP("CPreParent", "Close"), s->standardIcon(QStyle::SP_DialogCloseButton), "close");
    connect(m_first, &QAction::triggered, this, &CPreParent::first);
    connect(m_previous, &QAction::triggered, this, &CPreParent::previous);
    connect(m_next, &QAction::triggered, this, &CPreParent::next);
    connect(m_last, &QAction::triggered, this, &CPreParent::last);
    connect(m_goTo, &QAction::triggered, this, &CPreParent::askGoTo);
    connect(m_print, &QAction::triggered, this, &CPreParent::print);
    connect(m_close, &QAction::triggered, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_view);
    // The whole sheet when the screen has room for it, else as much as it has.
    QSize size = m_view->sheet()->size() + QSize(40, m_bar->sizeHint().height() + 40);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    // Never narrower or lower than the toolbar wants, so its buttons stay shown even on a small
    // screen.
    resize(size.expandedTo(m_bar->sizeHint()));
    updateState();
}

// Runs after every move of the job, so the enabled actions and the shown page always match the
// job's position.
void CPreParent::updateState()
{
    m_first->setEnabled(m_job.canFirst());
    m_previous->setEnabled(m_job.canPrevious());
    m_next->setEnabled(m_job.canNext());
    m_last->setEnabled(m_job.canLast());
    m_goTo->setEnabled(m_job.canGoTo());
    m_view->showPage();
}

void CPreParent::first()
{
    m_job.first();
    updateState();
}

void CPreParent::previous()
{
    m_job.previous();
    updateState();
}

void CPreParent::next()
{
    m_job.next();
    updateState();
}

void CPreParent::last()
{
    m_job.last();
    updateState();
}

void CPreParent::goTo(int page)
{
    m_job.goTo(page);
    updateState();
}

void CPreParent::askGoTo()
{
    // The page dialog starts at the current page and is given the page count as its bound.
    CGoToPage dialog(m_job.currentPage(), m_job.pageCount(), this);
    if (dialog.exec() == QDialog::Accepted)
        goTo(dialog.page());
}

void CPreParent::preparePrinter(QPrinter &printer) const
{
    PrintJob::preparePage(printer);
    // A full page puts the printer's origin at the paper's corner rather than at the printable
    // area.
    printer.setFullPage(true);
    printer.setDocName(m_job.documentName());
}

void CPreParent::print()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    // Checked before the print dialog, so the user is never asked for a range on a printer that
    // could not be set up.
    if (!printer.isValid()) {
        m_prompter.ask(Prompter::Icon::Critical, Prompter::Buttons::Ok,
                       translated(QT_TRANSLATE_NOOP("CPreParent", "Printer initialization failed!")));
        return;
    }
    QPrintDialog dialog(&printer, this);
    // The dialog offers pages 1 to the job's count, with all of them picked at first.
    dialog.setMinMax(1, m_job.pageCount());
    dialog.setFromTo(1, m_job.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer);
}

bool CPreParent::printOn(QPrinter &printer)
{
    // A range reaches the job only when the dialog chose one with a first page above 0; otherwise
    // the job gets 1 and 0.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    return m_job.print(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0, m_prompter);
}

}  // namespace lumaro
