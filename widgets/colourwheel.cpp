/*
 * Maps points around the widget's centre to hue and saturation, and paints a cached disc, a
 * darkening shade and a marker ring. pick() turns each press, drag and release position into hue
 * and saturation, stores them, repaints and emits picked(). setColour() stores all three numbers
 * without emitting. The disc depends only on kRadius and the device pixel ratio, so paintEvent()
 * rebuilds it only on the first paint or for a new ratio.
 */
#include "colourwheel.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kMargin = 6;
constexpr int kFullCircle = 360;
}  // namespace

ColourWheel::ColourWheel(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
}

QSize ColourWheel::sizeHint() const
{
    return QSize(2 * (kRadius + kMargin), 2 * (kRadius + kMargin));
}

int ColourWheel::hueAt(double dx, double dy)
{
    // atan2 takes -dy because screen y grows downwards: dx 0, dy -10 (straight up) gives 90, and
    // dx -1, dy 1 (down and left) gives -135, which becomes 225.
    double degrees = std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += kFullCircle;
    const int hue = int(degrees);
    // A tiny negative angle plus 360 can round to exactly 360.0, which folds back to 0.
    return hue >= kFullCircle ? 0 : hue;
}

int ColourWheel::saturationAt(double dx, double dy, int radius)
{
    if (radius <= 0)
        return 0;
    // With radius 100, the point (30, 40) lies at distance 50 and gives 50 x 255 / 100 = 127. Any
    // point past the rim stays at 255.
    return std::min(kMax, int(std::hypot(dx, dy) * kMax / radius));
}

void ColourWheel::setColour(int hue, int saturation, int value)
{
    if (hue == m_hue && saturation == m_saturation && value == m_value)
        return;
    m_hue = hue;
    m_saturation = saturation;
    m_value = value;
    update();
}

QPointF ColourWheel::centre() const
{
    return QPointF(width() / 2.0, height() / 2.0);
}

void ColourWheel::buildDisc(qreal ratio)
{
    const int side = 2 * kRadius;
    // The pixmap holds ratio times as many device pixels and is tagged with that ratio, so it
    // still covers 200 logical pixels but stays sharp on dense screens.
    m_disc = QPixmap(QSize(side, side) * ratio);
    m_disc.setDevicePixelRatio(ratio);
    m_disc.fill(Qt::transparent);
    QPainter p(&m_disc);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c(kRadius, kRadius);
    // Hue around the centre: Qt's conical gradient also runs counter-clockwise from 3 o'clock.
    QConicalGradient hues(c, 0);
    // There are thirteen stops, one every 30 degrees. The last, at 360, repeats red (360 % 360),
    // so the two ends meet without a seam.
    for (int h = 0; h <= kFullCircle; h += 30)
        hues.setColorAt(h / double(kFullCircle), QColor::fromHsv(h % kFullCircle, kMax, kMax));
    p.setBrush(hues);
    p.drawEllipse(c, kRadius, kRadius);
    // Saturation: white at the centre fading out towards the rim.
    QRadialGradient white(c, kRadius);
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(white);
    p.drawEllipse(c, kRadius, kRadius);
    ++m_discBuilds;
}

void ColourWheel::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_disc.isNull() || !qFuzzyCompare(m_disc.devicePixelRatio(), ratio))
        buildDisc(ratio);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    p.drawPixmap(c - QPointF(kRadius, kRadius), m_disc);
    // The value darkens the whole disc.
    if (m_value < kMax) {
        p.setPen(Qt::NoPen);
        // The alpha is 255 - value: value 0 covers the disc in solid black, and value 128 uses
        // alpha 127.
        p.setBrush(QColor(0, 0, 0, kMax - m_value));
        p.drawEllipse(c, kRadius, kRadius);
    }
    const double angle = m_hue * std::numbers::pi / 180.0;
    const double distance = m_saturation * double(kRadius) / kMax;
    // The sine is negated as in hueAt(), so the marker lands where the point was picked, or on the
    // rim for points picked beyond it.
    const QPointF marker = c + QPointF(std::cos(angle) * distance, -std::sin(angle) * distance);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(marker, 5, 5);
    p.setPen(QPen(Qt::white, 1));
    p.drawEllipse(marker, 4, 4);
}

void ColourWheel::pick(QPointF at)
{
    const QPointF d = at - centre();
    m_hue = hueAt(d.x(), d.y());
    m_saturation = saturationAt(d.x(), d.y());
    update();
    emit picked(m_hue, m_saturation);
}

void ColourWheel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    pick(event->position());
}

void ColourWheel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        pick(event->position());
}

void ColourWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    pick(event->position());
    emit released();
}
