#pragma once

#include "tableprint.h"
#include "timetable.h"

#include <QTableView>

class QMenu;

namespace lumaro {

struct DeviceContext;
class TimeTableModel;

// The table view: the entries of the timing table or of one sequence, seventeen columns of
// which the codes are hidden, several rows selectable. Add, Edit, Delete and Insert open the
// entry editor or delete; the behaviour is TimeTable's.
class CTSView final : public QTableView
{
    Q_OBJECT
public:
    explicit CTSView(DeviceContext &context, QWidget *parent = nullptr, TableForm form = TableForm::Project);

    TimeTable &logic() { return m_logic; }
    void showTable(const QString &tableId);

    QList<int> selectedRowList() const;
    bool canEditOrInsert() const { return TimeTable::canEditOrInsert(int(selectedRowList().size())); }

    void add();
    void edit();
    void deleteSelected();
    void insert();
    // The printout of the shown table under the given title, dated today: one line per entry.
    TablePrint printout(const QString &title) const;

    // The context menu "TimeTab".
    QMenu *createContextMenu(QWidget *parent);

signals:
    // Edit and Insert may have changed their enabling.
    void selectionStateChanged();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyColumnWidths();

    DeviceContext &m_context;
    TimeTable m_logic;
    TimeTableModel *m_model;
};

}  // namespace lumaro
