#include "coutputlist.h"

#include "logbook.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

namespace lumaro {

namespace {

// An entry as a line of the pane: without its line end; any line end inside it breaks the line.
QString shown(QStringView text)
{
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    QString line = text.toString();
    if (line.contains(u'\r'))
        line.remove(u'\r');
    return line;
}

}  // namespace

COutputList::COutputList(LogBook &log, QWidget *parent) : QPlainTextEdit(parent), m_log(log)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // Lines are never wrapped: the horizontal extent follows the widest line.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The book holds about 250 entries; the bound keeps the pane small whatever it is given.
    setMaximumBlockCount(4 * LogBook::kMaxEntries);

    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(kBatchMs);
    connect(&m_batchTimer, &QTimer::timeout, this, &COutputList::showNewEntries);
    connect(&log, &LogBook::changed, this, [this] {
        if (!m_batchTimer.isActive())
            m_batchTimer.start();
    });
    showNewEntries();
}

void COutputList::showNewEntries()
{
    m_batchTimer.stop();
    const QStringList &entries = m_log.entries();
    if (m_log.dropCount() != m_shownDropCount || entries.size() < m_shownEntries) {
        rebuild();
        return;
    }

    const qsizetype lastLength = m_shownEntries > 0 ? entries[m_shownEntries - 1].size() : 0;
    const bool lastGrew = lastLength != m_shownLastLength;
    if (!lastGrew && entries.size() == m_shownEntries)
        return;

    if (lastGrew) {
        // The rest of the line that the pane shows last: the result of its request.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        const QString &entry = entries[m_shownEntries - 1];
        const QString whole = shown(entry);
        const QString before = shown(QStringView(entry).left(m_shownLastLength));
        end.insertText(whole.mid(before.size()));
        m_shownLastLength = lastLength;
    }
    appendEntries(m_shownEntries);
    selectLastLine();
}

void COutputList::rebuild()
{
    m_shownDropCount = m_log.dropCount();
    m_shownEntries = 0;
    m_shownLastLength = 0;
    clear();
    appendEntries(0);
    selectLastLine();
}

void COutputList::appendEntries(qsizetype from)
{
    const QStringList &entries = m_log.entries();
    if (from >= entries.size())
        return;
    QStringList lines;
    lines.reserve(entries.size() - from);
    for (qsizetype i = from; i < entries.size(); ++i)
        lines.append(shown(entries[i]));
    // One edit for the whole batch; appendPlainText starts it on a line of its own.
    appendPlainText(lines.join(u'\n'));
    m_shownEntries = entries.size();
    m_shownLastLength = entries.last().size();
}

void COutputList::selectLastLine()
{
    QList<QTextEdit::ExtraSelection> selection;
    if (m_shownEntries > 0) {
        QTextEdit::ExtraSelection line;
        line.cursor = QTextCursor(document()->lastBlock());
        line.format.setBackground(palette().brush(QPalette::Highlight));
        line.format.setForeground(palette().brush(QPalette::HighlightedText));
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.append(line);
    }
    setExtraSelections(selection);
    // The vertical scroll bar of a plain-text view counts lines: no layout is needed to go there.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void COutputList::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(tr("Clear"), this, [this] {
        m_log.clear();
        showNewEntries();
    });
    menu.exec(event->globalPos());
}

}  // namespace lumaro
