/*
 * Shows a TimeTable through a TimeTableModel in a row-selecting table view and routes its editing
 * commands. Add, Edit and Insert open a modal CAddTime for the shown table id and apply the
 * accepted entry to TimeTable, Edit and Insert at the lowest selected row; Delete hands over the
 * sorted selection. Selection changes, model resets and row removals all emit
 * selectionStateChanged so Edit and Insert enabling can be refreshed. The context menu and
 * double-click reuse the same methods, and printout builds a five-column TablePrint from the
 * entries.
 */
#include "ctsview.h"

#include "caddtime.h"
#include "clock.h"
#include "devicecontext.h"
#include "timetablemodel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CTSView", text);
}
// Widths of columns 0..16; the codes are hidden (width 0).
constexpr int kWidths[TimingEntry::ColumnCount] = {250, 100, 100, 100, 150, 0, 0, 0, 0, 150, 0, 150, 0, 0, 0, 0, 0};
}  // namespace

CTSView::CTSView(DeviceContext &context, QWidget *parent, TableForm form)
    : QTableView(parent), m_context(context), m_logic(context.store, context.log, context.prompter, nullptr, form),
      m_model(new TimeTableModel(m_logic, this))
{
    setObjectName(QStringLiteral("CTSView"));
    setModel(m_model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights: the view never measures rows it does not paint.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one text line plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    applyColumnWidths();
    // The time control takes every row on whatever weekday its table runs.
    if (form == TableForm::TimeControl)
        setColumnHidden(TimingEntry::Week, true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CTSView::selectionStateChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CTSView::selectionStateChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CTSView::selectionStateChanged);
}

void CTSView::applyColumnWidths()
{
    for (int c = 0; c < TimingEntry::ColumnCount; ++c) {
        // Hidden columns get no width; the others get their preset, e.g. column 0 is 250 wide.
        setColumnHidden(c, kWidths[c] == 0);
        if (kWidths[c] > 0)
            setColumnWidth(c, kWidths[c]);
    }
}

void CTSView::showTable(const QString &tableId)
{
    m_logic.show(tableId);
    // After switching tables the view re-reads the Time column's header from the model.
    m_model->headerDataChanged(Qt::Horizontal, TimingEntry::Time, TimingEntry::Time);
}

QList<int> CTSView::selectedRowList() const
{
    QList<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    // selectedRows follows selection order; sorting makes first() the topmost row and hands
    // deleteRows ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CTSView::add()
{
    // With no table shown there is nothing to add to, so no dialog opens.
    if (m_logic.tableId().isEmpty())
        return;
    CAddTime dialog(m_context, m_logic.tableId(), AddTime::Mode::Add, {}, this, m_logic.form());
    connect(&dialog, &CAddTime::entryAccepted, this, [this](const TimingEntry &e) { m_logic.addEntry(e); });
    dialog.exec();
}

void CTSView::edit()
{
    const QList<int> rows = selectedRowList();
    if (!TimeTable::canEditOrInsert(int(rows.size())))
        return;
    const int row = rows.first();
    CAddTime dialog(m_context, m_logic.tableId(), AddTime::Mode::Edit, m_logic.entries().at(row), this, m_logic.form());
    // The row is fixed when the dialog opens and is where the accepted entry is written.
    connect(&dialog, &CAddTime::entryAccepted, this, [this, row](const TimingEntry &e) { m_logic.replaceEntry(row, e); });
    dialog.exec();
}

void CTSView::insert()
{
    const QList<int> rows = selectedRowList();
    if (!TimeTable::canEditOrInsert(int(rows.size())))
        return;
    const int row = rows.first();
    CAddTime dialog(m_context, m_logic.tableId(), AddTime::Mode::Insert, {}, this, m_logic.form());
    // The new entry goes in at the topmost selected row.
    connect(&dialog, &CAddTime::entryAccepted, this, [this, row](const TimingEntry &e) { m_logic.insertEntry(row, e); });
    dialog.exec();
}

void CTSView::deleteSelected()
{
    m_logic.deleteRows(selectedRowList());
}

TablePrint CTSView::printout(const QString &title) const
{
    TablePrint::Content c;
    c.title = title;
    // Dated from the context's clock as year-month-day.
    c.date = m_context.clock.now().toString(QStringLiteral("yyyy-MM-dd"));
    c.columns = {translated(QT_TRANSLATE_NOOP("CTSView", "Name")), translated(QT_TRANSLATE_NOOP("CTSView", "Time")),
                 translated(QT_TRANSLATE_NOOP("CTSView", "Gateway")), translated(QT_TRANSLATE_NOOP("CTSView", "Slave")),
                 translated(QT_TRANSLATE_NOOP("CTSView", "Command"))};
    // Five widths for the five columns, matching the five values per row below.
    c.widths = {70, 30, 30, 30, 107};
    for (const TimingEntry &e : m_logic.entries())
        c.rows.append({e.name, e.timeText, e.gatewayText, e.targetText, e.commandText});
    return TablePrint(std::move(c));
}

QMenu *CTSView::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("TimeTab"));
    // Read once, so the menu's enabling does not follow selection changes while it is open; Delete
    // stays enabled even with nothing selected and then passes an empty row list.
    const bool one = canEditOrInsert();
    menu->addAction(translated(QT_TRANSLATE_NOOP("CTSView", "Add")), this, &CTSView::add);
    menu->addAction(translated(QT_TRANSLATE_NOOP("CTSView", "Edit")), this, &CTSView::edit)->setEnabled(one);
    menu->addAction(translated(QT_TRANSLATE_NOOP("CTSView", "Delete")), this, &CTSView::deleteSelected);
    menu->addAction(translated(QT_TRANSLATE_NOOP("CTSView", "Insert")), this, &CTSView::insert)->setEnabled(one);
    return menu;
}

void CTSView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu(this);
    // popup does not block, so the menu frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CTSView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Base handling first, then Add, wherever the double-click lands.
    QTableView::mouseDoubleClickEvent(event);
    add();
}

}  // namespace lumaro
