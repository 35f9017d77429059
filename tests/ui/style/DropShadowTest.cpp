// The soft shadow's ramps read back from a transparent image: the alpha at
// each probed pixel centre follows the four-stop ramp of its area, nothing
// lands above or left of the rectangle, and a zero opacity leaves no mark.

#include "ui/style/DropShadow.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Stop {
    double at;
    double alpha;
};

// Piecewise linear ramp through the stops, as the gradients interpolate.
double ramp(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().at)
        return stops.front().alpha;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const double span = stops[i].at - stops[i - 1].at;
            const double f = span > 0 ? (t - stops[i - 1].at) / span : 1.0;
            return stops[i - 1].alpha + f * (stops[i].alpha - stops[i - 1].alpha);
        }
    }
    return stops.back().alpha;
}

QImage shadowOf(const QRect& rect, int size, int radius, double opacity) {
    QImage image(160, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    EXPECT_EQ(Zelvo::GUI::drawDropShadow(&p, rect, size, radius, opacity), 0);
    p.end();
    return image;
}

TEST(DropShadow, EdgesFollowTheLinearRamp) {
    const QRect rect(10, 10, 100, 60); // x2 = 109, y2 = 69
    const int size = 20;
    const double opacity = 0.5;
    const QImage image = shadowOf(rect, size, 0, opacity);
    const std::vector<Stop> stops{{0, opacity}, {0.2, 0.9 * opacity}, {0.8, 0.1 * opacity}, {1, 0}};
    // Right edge: from x2 + 1 over size pixels, below the offset o + T.
    const int o = size / 2 + 2;
    for (int x = 110; x < 110 + size; ++x) {
        const double t = (x + 0.5 - 110) / size;
        EXPECT_NEAR(qAlpha(image.pixel(x, 50)), 255 * ramp(stops, t), 2.0) << "right edge x " << x;
    }
    // Bottom edge likewise, downwards.
    for (int y = 70; y < 70 + size; ++y) {
        const double t = (y + 0.5 - 70) / size;
        EXPECT_NEAR(qAlpha(image.pixel(60, y)), 255 * ramp(stops, t), 2.0) << "bottom edge y " << y;
    }
    // Nothing inside, above or left of the shadow's start; the corners begin
    // next to their centres (x2 + 1, y1 + o + T) and (x1 + o + T, y2 + 1).
    EXPECT_EQ(qAlpha(image.pixel(60, 40)), 0);
    EXPECT_EQ(qAlpha(image.pixel(9, 80)), 0);
    EXPECT_EQ(qAlpha(image.pixel(112, 10 + o - 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(10 + o - 1, 72)), 0);
    EXPECT_GT(qAlpha(image.pixel(110, 10 + o + size - 1)), 100);
    EXPECT_GT(qAlpha(image.pixel(10 + o + size - 1, 70)), 100);
}

TEST(DropShadow, CornersFollowTheRadialRampFromTheRadius) {
    const QRect rect(10, 10, 100, 60);
    const int size = 12, radius = 8, total = size + radius;
    const double opacity = 0.8;
    const QImage image = shadowOf(rect, size, radius, opacity);
    const double t = double(radius) / total;
    const std::vector<Stop> stops{{0, opacity}, {t, opacity}, {t + 0.2 * (1 - t), 0.9 * opacity},
                                  {t + 0.8 * (1 - t), 0.1 * opacity}, {1, 0}};
    // Lower right corner: centre at (x2 - radius + 1, y2 - radius + 1).
    const QPointF centre(109 - radius + 1, 69 - radius + 1);
    for (int d = 0; d < total; ++d) {
        const QPoint px(int(centre.x()) + d, int(centre.y()) + d);
        const double dist = std::hypot(px.x() + 0.5 - centre.x(), px.y() + 0.5 - centre.y()) / total;
        EXPECT_NEAR(qAlpha(image.pixel(px)), 255 * ramp(stops, std::min(dist, 1.0)), 3.0) << "diagonal " << d;
    }
}

TEST(DropShadow, ZeroOpacityLeavesNoMark) {
    const QImage image = shadowOf(QRect(10, 10, 100, 60), 8, 6, 0.0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

} // namespace
