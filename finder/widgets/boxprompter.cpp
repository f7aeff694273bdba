/*
 * Shows prompts as modal message boxes over the active window, through one helper that returns the
 * clicked standard button.
 */
#include "boxprompter.h"

#include <QApplication>
#include <QMessageBox>

namespace tessaro {

namespace {

QMessageBox::StandardButton exec(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    // The program's name, the same in every language.
    box.setWindowTitle(QStringLiteral("Tessaro"));
    box.setIcon(icon);
    box.setText(text);
    box.setStandardButtons(buttons);
    const int result = box.exec();
    // A box closed without a button gives the answer that does nothing.
    if (!box.clickedButton())
        return QMessageBox::No;
    return QMessageBox::StandardButton(result);
}

}  // namespace

void BoxPrompter::show(Icon icon, const QString &text)
{
    // Any icon other than Warning and Question is shown as Information.
    const QMessageBox::Icon boxIcon = icon == Icon::Warning      ? QMessageBox::Warning
                                      : icon == Icon::Question   ? QMessageBox::Question
                                                                 : QMessageBox::Information;
    // The result of the single OK button is not used.
    exec(boxIcon, text, QMessageBox::Ok);
}

FinderPrompter::Answer BoxPrompter::askYesNo(const QString &text)
{
    // Only an explicit Yes answers Yes; No, or closing the box, gives No.
    return exec(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes ? Answer::Yes
                                                                                                      : Answer::No;
}

}  // namespace tessaro
