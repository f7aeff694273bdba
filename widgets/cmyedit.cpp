/*
 * Filters key presses so the line edit only grows by characters that accepts() allows, and refuses
 * the paste shortcut, just as the context menu and drops are turned off.
 */
#include "cmyedit.h"

#include <QKeyEvent>

namespace lumaro {

CMyEdit::CMyEdit(QWidget *parent) : QLineEdit(parent)
{
    // Pasting could bring in any text; only typed characters are checked.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

bool CMyEdit::accepts(const QString &text, QChar c)
{
    // The < 128 test keeps to ASCII 0..9, since isDigit() also holds for digits of other scripts.
    if (c.isDigit() && c.unicode() < 128)
        return true;
    return c == QLatin1Char('.') && !text.isEmpty() && !text.contains(QLatin1Char('.'));
}

void CMyEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        event->ignore();
        return;
    }
    // Backspace and keys with no printable text, such as Delete or Ctrl combinations, keep their
    // usual editing.
    if (event->key() == Qt::Key_Backspace || event->text().isEmpty() || !event->text().at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->text().size() == 1 && accepts(text(), event->text().at(0)))
        QLineEdit::keyPressEvent(event);
    else
        event->accept();
}

}  // namespace lumaro
