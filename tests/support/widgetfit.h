#pragma once
// Whether a window, at the size it has, gives every control the room the control asks for: a
// control that reaches over the window's edge or is smaller than its minimum size is cut off.
// Header-only: only the widget tests include it.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace widgetfit {

inline QString describe(const QWidget *w)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (const auto *box = qobject_cast<const QGroupBox *>(w))
        text = box->title();
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ')
           + (w->objectName().isEmpty() ? QStringLiteral("\"%1\"").arg(text) : w->objectName());
}

// The controls of `window` that are cut off, described, with the room they have and need.
inline QStringList cutOff(const QWidget *window)
{
    QStringList out;
    const QRect area = window->rect();
    if (window->width() < window->minimumSizeHint().width() || window->height() < window->minimumSizeHint().height())
        out << QStringLiteral("%1: %2x%3, needs %4x%5")
                   .arg(describe(window)).arg(window->width()).arg(window->height())
                   .arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height());
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        // The parts inside a combo or spin box are laid out by it, not by the window.
        if (qobject_cast<const QComboBox *>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox *>(w->parentWidget()))
            continue;
        if (!qobject_cast<const QLabel *>(w) && !qobject_cast<const QAbstractButton *>(w)
            && !qobject_cast<const QComboBox *>(w) && !qobject_cast<const QLineEdit *>(w)
            && !qobject_cast<const QAbstractSpinBox *>(w) && !qobject_cast<const QGroupBox *>(w))
            continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        QSize need = w->minimumSizeHint();
        const auto *label = qobject_cast<const QLabel *>(w);
        if (label && label->wordWrap())
            need.setHeight(label->heightForWidth(w->width()));
        else if (label)
            need = label->sizeHint();   // a label shorter than its text cuts the text
        if (!area.contains(at))
            out << QStringLiteral("%1: at %2,%3 %4x%5 reaches over the window's %6x%7")
                       .arg(describe(w)).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                       .arg(area.width()).arg(area.height());
        else if (w->width() < need.width() || w->height() < need.height())
            out << QStringLiteral("%1: %2x%3, needs %4x%5")
                       .arg(describe(w)).arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
    }
    return out;
}

}  // namespace widgetfit
