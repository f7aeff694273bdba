#pragma once

#include <QAbstractTableModel>

namespace lumaro {

class TimeTable;

// The table view's list as a model over the entries of a TimeTable: the view asks only for the
// rows it paints, so a table of ten thousand entries shows without building ten thousand rows
// of items.
class TimeTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TimeTableModel(TimeTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TimeTable &m_table;
};

}  // namespace lumaro
