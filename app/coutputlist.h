#pragma once

#include <QPlainTextEdit>
#include <QTimer>

namespace lumaro {

class LogBook;

// The log pane: shows the entries of the log book, one line each, keeps the last line selected
// and in view, and offers "Clear" on the right button.
//
// The pane follows the book in batches: a change of the book only starts a short timer, and when
// it runs out the pane appends whatever the book gained meanwhile in one edit: new lines, and
// the rest of the last line (the result of a request that was written when its frame left).
// A plain-text view made for logs keeps the layout of every line it has shown, so a batch costs
// the layout of the new text only, never a relayout of the whole pane.
class COutputList final : public QPlainTextEdit
{
    Q_OBJECT
public:
    // Longest wait between a change of the book and the pane showing it; long enough for the
    // result of a poll request to arrive and join its description in the same batch.
    static constexpr int kBatchMs = 200;

    explicit COutputList(LogBook &log, QWidget *parent = nullptr);

    // Shows at once what the book gained since the last batch (the timer calls it).
    void showNewEntries();
    bool hasUnshownEntries() const { return m_batchTimer.isActive(); }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void rebuild();
    void appendEntries(qsizetype from);
    void selectLastLine();

    LogBook &m_log;
    QTimer m_batchTimer;
    qsizetype m_shownEntries = 0;      // entries of the book that the pane shows
    qsizetype m_shownLastLength = 0;   // characters of the last of them that it shows
    int m_shownDropCount = 0;
};

}  // namespace lumaro
