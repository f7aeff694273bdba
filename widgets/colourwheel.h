#pragma once

#include <QPixmap>
#include <QWidget>

// A hue and saturation wheel: a disc of fixed radius with the hue running counter-clockwise from
// the right-hand side and the saturation growing from the white centre to the rim, darkened by
// the colour's value. Drawn with QPainter from a conical and a radial gradient; the disc is
// cached and only rebuilt when its size or device pixel ratio changes, so dragging the marker
// repaints without rebuilding it.
class ColourWheel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRadius = 100;
    static constexpr int kMax = 255;

    explicit ColourWheel(QWidget *parent = nullptr);

    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }
    void setColour(int hue, int saturation, int value);
    // How often the disc image was built (for the check that dragging does not rebuild it).
    int discBuilds() const { return m_discBuilds; }

    // The point (dx, dy) from the centre, y growing downwards: hue in whole degrees counted
    // counter-clockwise from the right-hand side, saturation distance x 255 / radius (at most 255).
    static int hueAt(double dx, double dy);
    static int saturationAt(double dx, double dy, int radius = kRadius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The mouse picked a colour (pressed or dragging); released() ends the pick.
    void picked(int hue, int saturation);
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF centre() const;
    void pick(QPointF at);
    void buildDisc(qreal ratio);

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = kMax;
    QPixmap m_disc;
    int m_discBuilds = 0;
    bool m_dragging = false;
};
