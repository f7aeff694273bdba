/*
 * Wraps a CTSView in a main-window frame that is embedded as a plain widget. It adds a toolbar
 * whose four actions call the view's slots, and a status bar of kPanes labels. Pane 0 follows the
 * table's total text through totalChanged, and pane 1 shows the active view text after showTable.
 * Edit and Insert are enabled only while the view reports canEditOrInsert, rechecked on each
 * selection change and after each table switch.
 */
#include "cmytimechildfrm.h"

#include "ctsview.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CMyTimeChildFrm", text);
}
}  // namespace

CMyTimeChildFrm::CMyTimeChildFrm(DeviceContext &context, QWidget *parent, TableForm form)
    : QMainWindow(parent), m_view(new CTSView(context, this, form))
{
    setObjectName(QStringLiteral("CMyTimeChildFrm"));
    // Qt::Widget makes this main window an ordinary child widget instead of a top-level window.
    setWindowFlags(Qt::Widget);
    setCentralWidget(m_view);

    QStyle *s = style();
    auto *bar = addToolBar(translated(QT_TRANSLATE_NOOP("CMyTimeChildFrm", "Timing")));
    bar->setObjectName(QStringLiteral("timingToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add = bar->addAction(s->standardIcon(QStyle::SP_FileDialogNewFolder), translated(QT_TRANSLATE_NOOP("CMyTimeChildFrm", "Add")),
                           m_view, &CTSView::add);
    m_edit = bar->addAction(s->standardIcon(QStyle::SP_FileDialogDetailedView), translated(QT_TRANSLATE_NOOP("CMyTimeChildFrm", "Edit")),
                            m_view, &CTSView::edit);
    m_delete = bar->addAction(s->standardIcon(QStyle::SP_TrashIcon), translated(QT_TRANSLATE_NOOP("CMyTimeChildFrm", "Delete")),
                              m_view, &CTSView::deleteSelected);
    m_insert = bar->addAction(s->standardIcon(QStyle::SP_ArrowRight), translated(QT_TRANSLATE_NOOP("CMyTimeChildFrm", "Insert")),
                              m_view, &CTSView::insert);

    for (int i = 0; i < kPanes; ++i) {
        auto *pane = new QLabel(this);
        pane->setMinimumWidth(kPaneWidth);
        statusBar()->addWidget(pane);
        m_panes << pane;
    }
    connect(&m_view->logic(), &TimeTable::totalChanged, m_panes[0], &QLabel::setText);
    connect(m_view, &CTSView::selectionStateChanged, this, &CMyTimeChildFrm::updateActions);
    m_panes[0]->setText(m_view->logic().totalText());
    updateActions();
}

void CMyTimeChildFrm::showTable(const QString &tableId)
{
    m_panes[1]->setText(QString());
    m_view->showTable(tableId);
    m_panes[1]->setText(m_view->logic().activeViewText());
    updateActions();
}

QString CMyTimeChildFrm::statusText(int pane) const
{
    // An index outside 0 to kPanes-1, such as -1 or 5, gives an empty string instead of indexing
    // past the list.
    return pane >= 0 && pane < m_panes.size() ? m_panes[pane]->text() : QString();
}

void CMyTimeChildFrm::updateActions()
{
    // Add and Delete are never disabled here; only Edit and Insert depend on the view's selection
    // state.
    const bool one = m_view->canEditOrInsert();
    m_edit->setEnabled(one);
    m_insert->setEnabled(one);
}

}  // namespace lumaro
