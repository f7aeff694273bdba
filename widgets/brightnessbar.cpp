/*
 * Turns a vertical mouse position into a value 0..255 and paints a gradient bar with a pair of
 * marks at the current value. A left press starts a drag, and each press, move and release
 * position goes through pick(), which stores the value, repaints and emits picked(); the release
 * also emits released(). setValue() and setColour() only store and repaint, emitting nothing.
 */
#include "brightnessbar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kInset = 6;   // room for the mark above and below the bar
}  // namespace

BrightnessBar::BrightnessBar(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

int BrightnessBar::valueAt(int y, int bottom, int height)
{
    if (height <= 0)
        return 0;
    // Integer arithmetic truncates: with bottom 205 and height 200, y 105 gives 100 x 255 / 200 =
    // 127. Points above the bar give more than 255 and points below it less than 0, and both are
    // clipped.
    return std::clamp((bottom - y) * kMax / height, 0, kMax);
}

void BrightnessBar::setValue(int value)
{
    value = std::clamp(value, 0, kMax);
    // An unchanged value skips the repaint.
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void BrightnessBar::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

QRect BrightnessBar::barRect() const
{
    return QRect(kInset, kInset, std::max(1, width() - 2 * kInset), std::max(1, height() - 2 * kInset));
}

void BrightnessBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect bar = barRect();
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    fill.setColorAt(0, m_colour);
    fill.setColorAt(1, Qt::black);
    p.fillRect(bar, fill);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(bar.adjusted(0, 0, -1, -1));
    // Value 255 puts the mark at bottom - height, one pixel above the bar's top row, and value 0
    // puts it on the bottom row.
    const int y = bar.bottom() - m_value * bar.height() / kMax;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    const QPolygon left({QPoint(0, y - 4), QPoint(kInset, y), QPoint(0, y + 4)});
    const QPolygon right({QPoint(width() - 1, y - 4), QPoint(width() - 1 - kInset, y), QPoint(width() - 1, y + 4)});
    p.drawPolygon(left);
    p.drawPolygon(right);
}

void BrightnessBar::pick(int y)
{
    const QRect bar = barRect();
    // Unlike setValue(), this stores without comparing, so picked() is emitted on every move even
    // when the value stays the same.
    m_value = valueAt(y, bar.bottom(), bar.height());
    update();
    emit picked(m_value);
}

void BrightnessBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    pick(int(event->position().y()));
}

void BrightnessBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        pick(int(event->position().y()));
}

void BrightnessBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    pick(int(event->position().y()));
    emit released();
}
