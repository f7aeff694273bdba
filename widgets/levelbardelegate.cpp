#include "levelbardelegate.h"

#include <QApplication>
#include <QPainter>

void LevelBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    // The selection highlight and focus frame as for any cell, the bar and its text on top.
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const int percent = std::clamp(index.data(PercentRole).toInt(), 0, 100);
    const QColor colour = index.data(BarColourRole).value<QColor>();
    const QRect frame = opt.rect.adjusted(2, 2, -2, -2);
    const QRect textRect = frame.adjusted(4, 0, -4, 0);
    const QColor textColour = opt.palette.color(QPalette::Text);
    painter->save();
    painter->setPen(opt.palette.color(QPalette::Dark));
    painter->setBrush(opt.palette.color(QPalette::Base));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    QRect bar;
    if (percent > 0 && colour.isValid()) {
        bar = frame.adjusted(1, 1, -1, -1);
        bar.setWidth(std::max(1, bar.width() * percent / 100));
        // A bar of a pale colour (a cool white, a light tint) would vanish on the white cell: its
        // own darker edge keeps its length visible whatever its colour.
        painter->setPen(colour.darker(170));
        painter->setBrush(colour);
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
    }
    // The text reads in the cell's colour beside the bar and in black or white, whichever stands
    // out more, on the bar itself.
    painter->setClipRect(frame.adjusted(bar.isNull() ? 0 : bar.width() + 1, 0, 0, 0));
    painter->setPen(textColour);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    if (!bar.isNull()) {
        painter->setClipRect(bar);
        painter->setPen(colour.lightnessF() < 0.55 ? QColor(Qt::white) : QColor(Qt::black));
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    painter->restore();
}
