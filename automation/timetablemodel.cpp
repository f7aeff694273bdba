/*
 * Presents a TimeTable's entries to a Qt item view as a flat table model that keeps no rows of its
 * own, reading every count and cell from the TimeTable when the view asks. The constructor ties
 * the table's signals to the model's notifications: a newly shown table becomes a full reset, and
 * single edits become one inserted, removed or changed row. Header titles are fixed translated
 * texts or codes, except the time column, whose title comes from the table.
 */
#include "timetablemodel.h"

#include "timetable.h"

#include <QCoreApplication>

namespace lumaro {

TimeTableModel::TimeTableModel(TimeTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    // A shown table replaces every row at once, so the model resets instead of reporting rows one
    // by one.
    connect(&table, &TimeTable::tableShown, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // The table has already changed when it tells: the model announces the change in one go.
    connect(&table, &TimeTable::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(&table, &TimeTable::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
    connect(&table, &TimeTable::rowChanged, this, [this](int row) {
        // The whole row, Name through CCD, is reported, since a replaced entry may differ in any
        // column.
        emit dataChanged(index(row, 0), index(row, TimingEntry::ColumnCount - 1));
    });
}

int TimeTableModel::rowCount(const QModelIndex &parent) const
{
    // Only the root has children; a valid parent is a cell, which has none, so the model stays
    // flat.
    return parent.isValid() ? 0 : m_table.count();
}

int TimeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TimingEntry::ColumnCount;
}

QVariant TimeTableModel::data(const QModelIndex &index, int role) const
{
    // A row at or past count() gives nothing, so a view asking for a row the table no longer holds
    // reads no entry.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_table.count())
        return {};
    return m_table.entries().at(index.row()).field(index.column());
}

QVariant TimeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // QT_TRANSLATE_NOOP only marks the texts for extraction; this lambda does the lookup in the
    // "CTSView" context at run time.
    auto tr = [](const char *text) { return QCoreApplication::translate("CTSView", text); };
    switch (section) {
    case TimingEntry::Name: return tr(QT_TRANSLATE_NOOP("CTSView", "Name"));
    // The time column's title depends on the table shown, so the table supplies it.
    case TimingEntry::Time: return m_table.timeHeader();
    case TimingEntry::Gateway: return tr(QT_TRANSLATE_NOOP("CTSView", "Gateway ID"));
    case TimingEntry::Target: return tr(QT_TRANSLATE_NOOP("CTSView", "Slave ID"));
    case TimingEntry::Command: return tr(QT_TRANSLATE_NOOP("CTSView", "Command"));
    case TimingEntry::TD: return QStringLiteral("TD");
    case TimingEntry::GD: return QStringLiteral("GD");
    case TimingEntry::SD: return QStringLiteral("SD");
    case TimingEntry::CD: return QStringLiteral("CD");
    case TimingEntry::Week: return tr(QT_TRANSLATE_NOOP("CTSView", "Week"));
    case TimingEntry::WD: return QStringLiteral("WD");
    case TimingEntry::Value: return tr(QT_TRANSLATE_NOOP("CTSView", "Colour/Value"));
    case TimingEntry::CRD: return QStringLiteral("CRD");
    case TimingEntry::CGD: return QStringLiteral("CGD");
    case TimingEntry::CBD: return QStringLiteral("CBD");
    case TimingEntry::CWD: return QStringLiteral("CWD");
    case TimingEntry::CCD: return QStringLiteral("CCD");
    default: return {};
    }
}

}  // namespace lumaro
