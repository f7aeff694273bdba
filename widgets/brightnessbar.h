#pragma once

#include <QColor>
#include <QWidget>

// A vertical bar that picks a value 0..255: full colour at the top, black at the bottom, with a
// mark at the value. A point gives (bar bottom - y) x 255 / bar height, clipped to 0..255.
class BrightnessBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMax = 255;

    explicit BrightnessBar(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    // The colour at the top of the bar.
    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }

    static int valueAt(int y, int bottom, int height);

    QSize sizeHint() const override { return QSize(28, 212); }
    QSize minimumSizeHint() const override { return QSize(20, 120); }

signals:
    void picked(int value);
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect barRect() const;
    void pick(int y);

    int m_value = 0;
    QColor m_colour = Qt::white;
    bool m_dragging = false;
};
