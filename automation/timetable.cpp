/*
 * Holds the entries of the one table shown in the view. It reads them in the time-control form or
 * the timing-table form, as chosen at construction. Every edit changes the list, emits the
 * matching row or table signals and then writes the whole list back to the file. A failed write is
 * logged each time but warned about only once, until a write succeeds again.
 */
#include "timetable.h"

#include "logsink.h"
#include "projectstore.h"
#include "prompter.h"
#include "timecontroltablefile.h"
#include "timingcodes.h"
#include "timingtablefile.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    // The context matches the QT_TRANSLATE_NOOP strings below.
    return QCoreApplication::translate("CTSView", text);
}
}  // namespace

TimeTable::TimeTable(ProjectStore &store, LogSink &log, Prompter &prompter, QObject *parent, TableForm form)
    : QObject(parent), m_store(store), m_log(log), m_prompter(prompter), m_form(form)
{
}

QList<TimingEntry> TimeTable::readFile() const
{
    return m_form == TableForm::TimeControl ? TimeControlTableFile::read(m_store, m_tableId)
                                            : TimingTableFile::read(m_store, m_tableId);
}

bool TimeTable::isSequence() const
{
    return TimingCodes::isSequence(m_tableId);
}

void TimeTable::show(const QString &tableId)
{
    m_tableId = tableId;
    // Showing a table replaces the whole list with the file's content.
    m_entries = readFile();
    emit tableShown();
    emit totalChanged(totalText());
}

QString TimeTable::timeHeader() const
{
    return isSequence() ? translated(QT_TRANSLATE_NOOP("CTSView", "Time(S)"))
                        : translated(QT_TRANSLATE_NOOP("CTSView", "Time(H:M)"));
}

QString TimeTable::activeViewText() const
{
    return translated(QT_TRANSLATE_NOOP("CTSView", "ActiveView ")) + m_tableId;
}

QString TimeTable::totalText() const
{
    return translated(QT_TRANSLATE_NOOP("CTSView", "Total: %1")).arg(m_entries.size());
}

void TimeTable::addEntry(const TimingEntry &entry)
{
    m_entries.append(entry);
    emit rowInserted(int(m_entries.size()) - 1);
    emit totalChanged(totalText());
    write();
}

void TimeTable::replaceEntry(int row, const TimingEntry &entry)
{
    if (row < 0 || row >= m_entries.size())
        return;
    m_entries[row] = entry;
    emit rowChanged(row);
    write();
}

void TimeTable::insertEntry(int row, const TimingEntry &entry)
{
    // The file is read again first, so an edit kept only in the list after a failed write is lost
    // here. The clamp puts a negative row at the front and a row past the end at the end.
    m_entries = readFile();
    m_entries.insert(std::clamp<qsizetype>(row, 0, m_entries.size()), entry);
    // The whole table is announced again, because the reread list may differ from the one shown.
    emit tableShown();
    emit totalChanged(totalText());
    write();
}

void TimeTable::deleteRows(QList<int> rows)
{
    if (rows.isEmpty()) {
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CTSView", "Please select one list message.")));
        return;
    }
    if (!m_prompter.confirm(translated(QT_TRANSLATE_NOOP("CTSView", "Are you sure to delete?"))))
        return;
    // From the bottom up, so that the rows still to go keep their indices.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        // Rows no longer in the list are skipped.
        if (row < 0 || row >= m_entries.size())
            continue;
        m_entries.removeAt(row);
        emit rowRemoved(row);
        // The file is written once per removed row.
        write();
    }
    emit totalChanged(totalText());
}

void TimeTable::write()
{
    QString error;
    const bool timeControl = m_form == TableForm::TimeControl;
    if (timeControl ? TimeControlTableFile::write(m_store, m_tableId, m_entries, &error)
                    : TimingTableFile::write(m_store, m_tableId, m_entries, &error)) {
        ++m_writes;
        // A success re-arms the warning for the next failure.
        m_failureTold = false;
        return;
    }
    const QString path = QDir::toNativeSeparators(timeControl ? TimeControlTableFile::path(m_store, m_tableId)
                                                              : TimingTableFile::path(m_store, m_tableId));
    m_log.log(translated(QT_TRANSLATE_NOOP("CTSView", "Failed to write the table file %1: %2\r\n")).arg(path, error));
    // The user is warned once per run of failures, while the log gets every one.
    if (!m_failureTold) {
        m_failureTold = true;
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CTSView", "The table file %1 could not be written: %2\nThe change is kept in the list only."))
                            .arg(path, error));
    }
}

}  // namespace lumaro
