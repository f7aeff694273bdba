/*
 * Shows a GearList's rows in a table and hands the user's actions back to it. The logic's filled
 * signal redraws every row through showRows and rowChanged redraws one through showRow; both read
 * m_logic.rows(), so table row n is always logic row n. A TickDriver built on the logic's tick,
 * quietTicks and skipTicks starts the first time the view is shown, and scheduleChanging wakes it.
 * The context menu and double-click pass the selected row indices, sorted ascending, to the logic.
 */
#include "cmydevicelist.h"

#include "tickdriver.h"

#include "colourcelldelegate.h"
#include "levelbardelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lumaro {

namespace {

// Pixel widths indexed by Column; the array must hold ColumnCount entries, one per column, in enum
// order.
constexpr int kColumnWidths[CMyDeviceList::ColumnCount] = {50, 150, 150, 400, 80, 50, 150, 50, 100};

QColor toColor(const gearcells::Colour &c)
{
    return QColor(c.red, c.green, c.blue);
}

// Returns the item at row and column, creating it on first use as selectable and enabled but not
// editable; showRow thus works both on a table just resized by showRows and on one whose items
// exist.
QTableWidgetItem *cell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(row, column, item);
    }
    return item;
}

}  // namespace

CMyDeviceList::CMyDeviceList(DeviceContext context, QWidget *parent)
    : QWidget(parent), m_logic(context), m_table(new QTableWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(GearList::columnTitles());
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setColumnWidth(c, kColumnWidths[c]);
    m_table->setShowGrid(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);   // Ctrl+A selects all rows
    // Together with the item flags set in cell(), no cell can be edited.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Rows are a fixed 22 pixels high.
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The level delegate paints from PercentRole and BarColourRole and the status delegate from
    // CellColourRole, all of which showRow sets on each item.
    m_table->setItemDelegateForColumn(LevelColumn, new LevelBarDelegate(m_table));
    m_table->setItemDelegateForColumn(StatusColumn, new ColourCellDelegate(m_table));
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &CMyDeviceList::contextMenu);
    // The column of a double-click is ignored; only the row matters.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { doubleClicked(row); });

    connect(&m_logic, &GearList::filled, this, &CMyDeviceList::showRows);
    connect(&m_logic, &GearList::rowChanged, this, &CMyDeviceList::showRow);

    // The driver gets the logic's tick, quietTicks and skipTicks as its three callbacks and, as a
    // child of this view, is deleted with it.
    m_timer = new TickDriver(GearList::kTickMs,
                             {[this] { m_logic.tick(); }, [this] { return m_logic.quietTicks(); },
                              [this](int ticks) { m_logic.skipTicks(ticks); }},
                             this);
    connect(&m_logic, &GearList::scheduleChanging, m_timer, &TickDriver::wake);
}

CMyDeviceList::~CMyDeviceList() = default;

void CMyDeviceList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The poll timer starts the first time the view is shown and then runs for good.
    if (!m_timer->isActive())
        m_timer->start();
}

void CMyDeviceList::fill(int gateway)
{
    m_logic.fill(gateway);
}

void CMyDeviceList::refreshRow(int gateway, int address)
{
    m_logic.refreshRow(gateway, address);
}

// Nothing is refreshed while the logic's current gateway is 0.
void CMyDeviceList::refreshAllRows()
{
    if (m_logic.currentGateway() != 0)
        m_logic.refreshAllRows();
}

void CMyDeviceList::updateTexts(int address)
{
    m_logic.updateTexts(address);
}

void CMyDeviceList::showRows()
{
    // clearContents deletes the items but keeps the headers; setRowCount sizes the table, and
    // cell() creates fresh items as showRow fills each row.
    m_table->clearContents();
    m_table->setRowCount(int(m_logic.rows().size()));
    for (int row = 0; row < m_logic.rows().size(); ++row)
        showRow(row);
    // The status texts are longer than the column's usual width in some languages and states.
    m_table->resizeColumnToContents(StatusColumn);
    // The status column takes its content width plus 8 pixels, but never less than its default:
    // content 120 gives 150, content 200 gives 208.
    m_table->setColumnWidth(StatusColumn, std::max(m_table->columnWidth(StatusColumn) + 8, kColumnWidths[StatusColumn]));
}

void CMyDeviceList::showRow(int row)
{
    // A row must exist both in the logic and in the table; a rowChanged for a row the table has
    // not been sized to yet is ignored.
    if (row < 0 || row >= m_logic.rows().size() || row >= m_table->rowCount())
        return;
    const GearList::Row &r = m_logic.rows()[row];
    cell(m_table, row, IdColumn)->setText(r.id);
    cell(m_table, row, NameColumn)->setText(r.name);
    cell(m_table, row, ModelColumn)->setText(r.model);
    QTableWidgetItem *level = cell(m_table, row, LevelColumn);
    level->setText(r.level.text);
    level->setData(LevelBarDelegate::PercentRole, r.level.percent);
    level->setData(LevelBarDelegate::BarColourRole, toColor(r.level.colour));
    QTableWidgetItem *status = cell(m_table, row, StatusColumn);
    status->setText(r.status.text);
    status->setData(ColourCellDelegate::CellColourRole, toColor(r.status.colour));
    // The tooltip shows the full status text where the cell is too narrow for it.
    status->setToolTip(r.status.text);
    cell(m_table, row, VersionColumn)->setText(r.version);
    cell(m_table, row, LocationColumn)->setText(r.location);
    cell(m_table, row, RemarkColumn)->setText(r.remark);
    cell(m_table, row, PhysicalMinColumn)->setText(r.physicalMinimum);
}

// selectedIndexes holds one index per selected cell, so each selected row appears once per column;
// the set collapses those, and the sort gives ascending order, e.g. rows 3 and 1 selected give [1,
// 3].
QList<int> CMyDeviceList::selectedRows() const
{
    QSet<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    QList<int> ordered(rows.begin(), rows.end());
    std::sort(ordered.begin(), ordered.end());
    return ordered;
}

void CMyDeviceList::checkSelected()
{
    m_logic.checkStatus(selectedRows());
}

void CMyDeviceList::readVersionOfSelected()
{
    m_logic.readVersion(selectedRows());
}

void CMyDeviceList::contextMenu(const QPoint &at)
{
    if (m_table->rowCount() == 0)
        return;
    // The menu acts on a selection: the row under the mouse, or the first row.
    if (selectedRows().isEmpty()) {
        // rowAt gives -1 below the last row; std::max turns that into row 0.
        const int row = std::max(0, m_table->rowAt(at.y()));
        m_table->selectRow(row);
    }
    QMenu menu(this);
    menu.addAction(QCoreApplication::translate("GearList", "Check status"), this, &CMyDeviceList::checkSelected);
    menu.addAction(QCoreApplication::translate("GearList", "Read Version"), this, &CMyDeviceList::readVersionOfSelected);
    // exec blocks until the menu closes; the click point is in viewport coordinates and is mapped
    // to the screen first.
    menu.exec(m_table->viewport()->mapToGlobal(at));
}

void CMyDeviceList::doubleClicked(int row)
{
    if (row < 0 || row >= m_logic.rows().size())
        return;
    // The row is copied before checkStatus runs, so the emitted values do not depend on what that
    // call does to rows().
    const GearList::Row r = m_logic.rows()[row];
    // The double-click has already selected the row, so its status is checked along with any other
    // selected rows.
    m_logic.checkStatus(selectedRows());
    CurrentTarget target;
    target.gateway = r.gateway;
    // The gear's short address is the target code of the dimming window.
    target.targetCode = r.address;
    target.label = r.id;
    emit dimmingTargetChosen(target, r.name);
}

}  // namespace lumaro
