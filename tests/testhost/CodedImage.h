#pragma once
// A picture that tells where each of its pixels lies, and what a grab of it
// says about the view that showed it.
//
// Pixel (x, y) of the coded image has R = x mod 256, G = y mod 256 and
// B = 16 floor(x / 256) + floor(y / 256) (images up to 4096 x 4096), so any
// pixel of a grab that shows the picture unmixed decodes to the image point
// it came from. Where neighbouring 256-pixel blocks meet, a filtered view
// may mix two codes: those places are left out of the checks.
//
// A view maps grab pixels to image pixels per axis as u = origin + scale g,
// g a grab coordinate (pixel g spans g to g + 1), u in image pixels of the
// image the view shows.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace CodedImage {

inline QImage make(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uchar(x % 256);
            row[3 * x + 1] = uchar(y % 256);
            row[3 * x + 2] = uchar(16 * (x / 256) + y / 256);
        }
    }
    return image;
}

// The image point the colour names; false when it names none inside size.
inline bool decode(QRgb colour, const QSize& size, QPoint& at) {
    const int b = qBlue(colour);
    at = QPoint(256 * (b / 16) + qRed(colour), 256 * (b % 16) + qGreen(colour));
    return at.x() < size.width() && at.y() < size.height();
}

// Whether image coordinate u (of an image reduced by factor from the coded
// one) lies within margin of a place where two 256-pixel blocks meet.
inline bool nearBlockEdge(double u, int factor, double margin) {
    const double block = 256.0 / factor;
    const double r = std::fmod(u, block);
    return r < margin || block - r < margin || u < margin;
}

struct AxisMap {
    double origin = 0.0;
    double scale = 0.0;
    double at(double g) const { return origin + scale * g; }
};

// One sampled grab pixel g and the image pixel u it showed.
struct AxisSample {
    int g;
    int u;
};

// The map that fits the samples best, robust against a few strays
// (Theil-Sen: the median slope of pairs half the samples apart along the
// axis, then the median offset); false without pairs 16 pixels apart.
inline bool fitAxis(std::vector<AxisSample> samples, AxisMap& map) {
    std::sort(samples.begin(), samples.end(), [](const AxisSample& a, const AxisSample& b) { return a.g < b.g; });
    std::vector<double> slopes;
    const std::size_t n = samples.size(), half = n / 2;
    for (std::size_t i = 0; i + half < n; ++i) {
        const AxisSample& a = samples[i];
        const AxisSample& b = samples[i + half];
        if (b.g - a.g >= 16) slopes.push_back(double(b.u - a.u) / double(b.g - a.g));
    }
    if (slopes.empty()) return false;
    std::nth_element(slopes.begin(), slopes.begin() + std::ptrdiff_t(slopes.size() / 2), slopes.end());
    map.scale = slopes[slopes.size() / 2];
    // Pixel g shows the point at its centre, floored.
    std::vector<double> origins;
    for (const AxisSample& s : samples) origins.push_back(s.u + 0.5 - map.scale * (s.g + 0.5));
    std::nth_element(origins.begin(), origins.begin() + std::ptrdiff_t(origins.size() / 2), origins.end());
    map.origin = origins[origins.size() / 2];
    return true;
}

// With the scale known, the origin every sample agrees with: the middle of
// the interval of origins o for which floor(o + scale (g + 0.5)) = u holds
// for all of them; false when they agree on none.
inline bool exactOrigin(const std::vector<AxisSample>& samples, double scale, double& origin) {
    double low = -1e300, high = 1e300;
    for (const AxisSample& s : samples) {
        const double c = scale * (s.g + 0.5);
        low = std::max(low, s.u - c);
        high = std::min(high, s.u + 1 - c);
    }
    if (samples.empty() || !(low < high)) return false;
    origin = 0.5 * (low + high);
    return true;
}

} // namespace CodedImage
