/*
 * Shows a GatewayList's rows in a table and turns right clicks, double-clicks and Ctrl+A into
 * actions on it. rowsReset rebuilds the whole table through showAll and rowChanged rewrites one
 * row through showRow; both read the logic's rows(). A TickDriver built on the logic's tick,
 * quietTicks and skipTicks starts the first time the view is shown, and scheduleChanging wakes it.
 * Every command goes to GatewayList::run with a list of row indices.
 */
#include "cmygatewayview.h"

#include "tickdriver.h"

#include "gatewaylist.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lumaro {

namespace {
const QColor kGreen(50, 160, 60);
const QColor kRed(160, 50, 60);
const QColor kGrey(180, 180, 180);

// Maps the logic's colour names to the fixed colours above; None gives a default-constructed
// QColor.
QColor colourOf(GatewayList::Colour c)
{
    switch (c) {
    case GatewayList::Colour::Green: return kGreen;
    case GatewayList::Colour::Red: return kRed;
    case GatewayList::Colour::Grey: return kGrey;
    case GatewayList::Colour::None: break;
    }
    return {};
}

// Translates in the "CMyGatewayView" context, the same context that QT_TRANSLATE_NOOP marks the
// menu texts with.
QString translated(const char *source)
{
    return QCoreApplication::translate("CMyGatewayView", source);
}
}  // namespace

CMyGatewayView::CMyGatewayView(DeviceContext &context, QWidget *parent)
    : QWidget(parent),
      m_logic(new GatewayList(context, this)),
      m_table(new QTableWidget(0, GatewayList::ColumnCount, this))
{
    m_table->setObjectName(QStringLiteral("gatewayList"));
    m_table->setHorizontalHeaderLabels(GatewayList::headings());
    m_table->setShowGrid(true);
    m_table->setWordWrap(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // A width of 0 from GatewayList hides that column instead of sizing it.
    for (int c = 0; c < GatewayList::ColumnCount; ++c) {
        const int w = GatewayList::columnWidth(c);
        if (w == 0)
            m_table->setColumnHidden(c, true);
        else
            m_table->setColumnWidth(c, w);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    connect(m_logic, &GatewayList::rowsReset, this, &CMyGatewayView::showAll);
    connect(m_logic, &GatewayList::rowChanged, this, &CMyGatewayView::showRow);
    m_timer = new TickDriver(GatewayList::kTickMs,
                             {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                              [this](int ticks) { m_logic->skipTicks(ticks); }},
                             this);
    connect(m_logic, &GatewayList::scheduleChanging, m_timer, &TickDriver::wake);
    connect(m_table, &QWidget::customContextMenuRequested, this, &CMyGatewayView::contextMenu);
    // A double-click checks the status of the clicked row only, whatever else is selected.
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { m_logic->run(GatewayList::Command::CheckStatus, {row}); });
    // WidgetShortcut: Ctrl+A selects all rows only while the table itself has focus.
    auto *selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), m_table);
    selectAll->setContext(Qt::WidgetShortcut);
    connect(selectAll, &QShortcut::activated, m_table, &QTableWidget::selectAll);
}

CMyGatewayView::~CMyGatewayView() = default;

void CMyGatewayView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Nothing here stops the timer, so once started on the first show it keeps running while the
    // view is hidden.
    if (!m_timer->isActive())
        m_timer->start();
}

void CMyGatewayView::fill()
{
    m_logic->fill();
}

void CMyGatewayView::refreshRow(int gateway)
{
    m_logic->refreshRow(gateway);
}

void CMyGatewayView::setPollAllowed(bool allowed)
{
    m_logic->setPollAllowed(allowed);
}

void CMyGatewayView::showAll()
{
    // Dropping to zero rows first deletes every old item, so showRow creates fresh ones for each
    // row.
    m_table->setRowCount(0);
    m_table->setRowCount(int(m_logic->rows().size()));
    for (int r = 0; r < m_logic->rows().size(); ++r)
        showRow(r);
}

void CMyGatewayView::showRow(int row)
{
    if (row < 0 || row >= m_logic->rows().size() || row >= m_table->rowCount())
        return;
    const GatewayList::Row &r = m_logic->rows()[row];
    // cells.value(c) gives an empty string for a column the row has no text for, so every column
    // gets an item.
    for (int c = 0; c < GatewayList::ColumnCount; ++c) {
        QTableWidgetItem *item = m_table->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            m_table->setItem(row, c, item);
        }
        item->setText(r.cells.value(c));
    }
    // The loop above created every column's item, so the Status and NetConnect items exist here.
    QTableWidgetItem *status = m_table->item(row, GatewayList::Status);
    status->setForeground(colourOf(r.statusColour));
    m_table->item(row, GatewayList::NetConnect)->setForeground(colourOf(r.netColour));
    // The status column grows to its longest text (status flags, "Failure/Off line").
    const int needed = m_table->fontMetrics().horizontalAdvance(status->text()) + 12;
    if (needed > m_table->columnWidth(GatewayList::Status))
        m_table->setColumnWidth(GatewayList::Status, needed);
}

QList<int> CMyGatewayView::selectedRows() const
{
    QList<int> rows;
    // selectedRows lists only fully selected rows, which row-wise selection gives for every
    // selected row.
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CMyGatewayView::contextMenu(const QPoint &at)
{
    if (m_table->rowCount() == 0)
        return;
    // A right click works on the selection; without one, on the row under the mark or the first.
    if (selectedRows().isEmpty())
        m_table->selectRow(std::max(0, m_table->currentRow()));

    using Command = GatewayList::Command;
    // The texts are kept as source strings and translated each time the menu is built, so the menu
    // follows the current language.
    static const struct {
        Command command;
        const char *text;
    } kEntries[] = {
        {Command::CheckStatus, QT_TRANSLATE_NOOP("CMyGatewayView", "Check status")},
        {Command::ReadVersion, QT_TRANSLATE_NOOP("CMyGatewayView", "Read version")},
        {Command::ReadNetworkParameters, QT_TRANSLATE_NOOP("CMyGatewayView", "Read network parameters")},
        {Command::ReadControllerTime, QT_TRANSLATE_NOOP("CMyGatewayView", "Read controller time")},
        {Command::ReadTimeControlStatus, QT_TRANSLATE_NOOP("CMyGatewayView", "Read time control status")},
        {Command::Reboot, QT_TRANSLATE_NOOP("CMyGatewayView", "Reboot device")},
        {Command::CalibrationTime, QT_TRANSLATE_NOOP("CMyGatewayView", "Calibration time")},
    };
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("GateView"));
    for (const auto &e : kEntries) {
        QAction *a = menu.addAction(translated(e.text));
        // The command is copied into the handler; the selection is read when the entry is
        // triggered.
        const Command command = e.command;
        connect(a, &QAction::triggered, this, [this, command] { m_logic->run(command, selectedRows()); });
    }
    menu.exec(m_table->viewport()->mapToGlobal(at));
}

}  // namespace lumaro
