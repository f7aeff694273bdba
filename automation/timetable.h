#pragma once

#include "tableform.h"
#include "timingentry.h"

#include <QList>
#include <QObject>
#include <QString>

namespace lumaro {

class LogSink;
class ProjectStore;
class Prompter;

// The table view's behaviour without its widgets: the table shown (its id and entries), the
// add, replace, insert and delete operations, each followed by a rewrite of the table file, and
// the texts of the frame's status bar. A rewrite that fails is logged every time and told to the
// user once until a rewrite succeeds again; the entries keep the change either way.
class TimeTable final : public QObject
{
    Q_OBJECT
public:
    TimeTable(ProjectStore &store, LogSink &log, Prompter &prompter, QObject *parent = nullptr,
              TableForm form = TableForm::Project);

    TableForm form() const { return m_form; }

    // Reads the table's file and shows its entries.
    void show(const QString &tableId);
    QString tableId() const { return m_tableId; }
    bool isSequence() const;
    const QList<TimingEntry> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

    QString timeHeader() const;
    QString activeViewText() const;
    QString totalText() const;
    // Edit and Insert work on exactly one selected row.
    static bool canEditOrInsert(int selectedRows) { return selectedRows == 1; }

    void addEntry(const TimingEntry &entry);
    void replaceEntry(int row, const TimingEntry &entry);
    // Re-reads the file (the file is the authority) and inserts before `row`.
    void insertEntry(int row, const TimingEntry &entry);
    // Asks, then deletes the rows one at a time, writing the file after each.
    void deleteRows(QList<int> rows);

    // Rewrites of the table file that succeeded.
    int writeCount() const { return m_writes; }

signals:
    void tableShown();
    void rowInserted(int row);
    void rowChanged(int row);
    void rowRemoved(int row);
    void totalChanged(const QString &text);

private:
    void write();
    QList<TimingEntry> readFile() const;

    ProjectStore &m_store;
    LogSink &m_log;
    Prompter &m_prompter;
    const TableForm m_form;
    QString m_tableId;
    QList<TimingEntry> m_entries;
    int m_writes = 0;
    bool m_failureTold = false;
};

}  // namespace lumaro
