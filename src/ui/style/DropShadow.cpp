/*
 * Builds the shadow from five gradient fills: three corner squares with a radial ramp and two
 * strips with a linear one. Both ramps place the same four colours at the same fractions of the
 * fading depth, so strips and corners join without a visible step. The corner squares reach radius
 * pixels into the rectangle, so the frame has to be painted afterwards to cover them.
 */
#include "ui/style/DropShadow.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRect>

namespace Zelvo {
namespace GUI {

namespace {

QColor shadowColor(double alpha) {
    QColor c(Qt::black);
    c.setAlphaF(qBound(0.0, alpha, 1.0));
    return c;
}

} // namespace

int drawDropShadow(QPainter* painter, const QRect& rect, int size, int radius, double opacity) {
    if (!painter || size < 0 || radius < 0 || rect.isEmpty())
        return 0;
    const QColor c0 = shadowColor(opacity);
    const QColor c1 = shadowColor(0.9 * opacity);
    const QColor c2 = shadowColor(0.1 * opacity);
    const QColor c3 = shadowColor(0.0);
    const int total = size + radius;
    // With size and radius both zero, t below would divide by zero.
    if (total <= 0)
        return 0;
    const int offset = size / 2 + 2;
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();

    // The corners share one radial ramp: solid up to the corner radius, then
    // fading over the shadow's depth.
    const double t = double(radius) / double(total);
    auto corner = [&](const QRect& square, const QPointF& centre) {
        QRadialGradient g(centre, total, centre);
        g.setColorAt(0.0, c0);
        g.setColorAt(t, c0);
        // For size 10 and radius 5, t is 1/3, so c1 sits at about 0.47 and c2 at about 0.87.
        g.setColorAt(t + 0.2 * (1.0 - t), c1);
        g.setColorAt(t + 0.8 * (1.0 - t), c2);
        g.setColorAt(1.0, c3);
        painter->fillRect(square, QBrush(g));
    };
    auto edge = [&](const QRect& area, const QPointF& from, const QPointF& to) {
        // A short side leaves no room between its corners: for size 10 and radius 5 the bottom
        // strip is the rectangle's width minus 27.
        if (area.width() <= 0 || area.height() <= 0)
            return;
        QLinearGradient g(from, to);
        g.setColorAt(0.0, c0);
        g.setColorAt(0.2, c1);
        g.setColorAt(0.8, c2);
        g.setColorAt(1.0, c3);
        painter->fillRect(area, QBrush(g));
    };

    painter->save();
    const QRect upperRight(x2 - radius + 1, y1 + offset, total, total);
    corner(upperRight, QPointF(upperRight.left(), upperRight.top() + total));
    const QRect lowerRight(x2 - radius + 1, y2 - radius + 1, total, total);
    corner(lowerRight, QPointF(lowerRight.topLeft()));
    const QRect lowerLeft(x1 + offset, y2 - radius + 1, total, total);
    corner(lowerLeft, QPointF(lowerLeft.left() + total, lowerLeft.top()));

    const QRect bottom(QPoint(x1 + offset + total, y2 + 1), QPoint(x2 - radius, y2 + size + 1));
    edge(bottom, QPointF(x1 + offset + total, y2 + 1), QPointF(x1 + offset + total, y2 + size + 1));
    const QRect right(QPoint(x2 + 1, y1 + offset + total), QPoint(x2 + size + 1, y2 - radius));
    edge(right, QPointF(x2 + 1, y1 + offset + total), QPointF(x2 + size + 1, y1 + offset + total));
    painter->restore();
    return 0;
}

} // namespace GUI
} // namespace Zelvo
