#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

namespace lumaro {

class LogBook;

// The log pane: shows the entries of the log book, one line each, keeps the last line selected
// and in view, and offers "Clear" on the right button.
//
// The pane follows the book in batches: a change of the book schedules one batch, which shows
// whatever the book gained until then in one edit: new lines, and the rest of the last line (the
// result of a request that was written when its frame left). A batch runs at the next turn of the
// event loop, but never sooner than kMinBatchIntervalMs after the one before: while the status
// poll keeps the line busy the pane redraws twice a second, and a request's description and its
// result mostly arrive in the same batch. A plain-text view made for logs keeps the layout of
// every line it has shown, so a batch costs the layout of the new text only.
class COutputList final : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int kMinBatchIntervalMs = 500;

    explicit COutputList(LogBook &log, QWidget *parent = nullptr);

    // Shows at once what the book gained since the last batch (the batch timer calls it).
    void showNewEntries();
    bool hasUnshownEntries() const { return m_batchTimer.isActive(); }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void selectLastLine();
    void scheduleBatch();

    LogBook &m_log;
    QTimer m_batchTimer;
    QElapsedTimer m_sinceBatch;
    qsizetype m_shownEntries = 0;      // entries of the book that the pane shows
    qsizetype m_shownLastLength = 0;   // characters of the last of them that it shows
    int m_shownDropCount = 0;
};

}  // namespace lumaro
