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
    connect(&m_batchTimer, &QTimer::timeout, this, &COutputList::showNewEntries);
    connect(&log, &LogBook::changed, this, &COutputList::scheduleBatch);
    showNewEntries();
}

void COutputList::scheduleBatch()
{
    if (m_batchTimer.isActive())
        return;
    const qint64 since = m_sinceBatch.isValid() ? m_sinceBatch.elapsed() : kMinBatchIntervalMs;
    m_batchTimer.start(int(qBound<qint64>(0, kMinBatchIntervalMs - since, qint64(kMinBatchIntervalMs))));
}

void COutputList::showNewEntries()
{
    m_batchTimer.stop();
    m_sinceBatch.start();
    const QStringList &entries = m_log.entries();
    const bool startOver = m_log.dropCount() != m_shownDropCount || entries.size() < m_shownEntries;
    if (startOver) {
        // Lines left the book: the pane starts over with what the book holds now.
        m_shownDropCount = m_log.dropCount();
        m_shownEntries = 0;
        m_shownLastLength = 0;
        clear();
    }

    const qsizetype lastLength = m_shownEntries > 0 ? entries[m_shownEntries - 1].size() : 0;
    const bool lastGrew = lastLength != m_shownLastLength;
    if (!lastGrew && entries.size() == m_shownEntries) {
        if (startOver)
            selectLastLine();
        return;
    }

    // The whole batch is one edit of the document, laid out once.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    if (lastGrew) {
        // The rest of the line that the pane shows last: the result of its request.
        const QString &entry = entries[m_shownEntries - 1];
        end.insertText(shown(entry).mid(shown(QStringView(entry).left(m_shownLastLength)).size()));
    }
    if (entries.size() > m_shownEntries) {
        QStringList lines;
        lines.reserve(entries.size() - m_shownEntries);
        for (qsizetype i = m_shownEntries; i < entries.size(); ++i)
            lines.append(shown(entries[i]));
        if (m_shownEntries > 0)
            end.insertBlock();
        end.insertText(lines.join(u'\n'));
    }
    end.endEditBlock();
    m_shownEntries = entries.size();
    m_shownLastLength = entries.last().size();
    selectLastLine();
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
