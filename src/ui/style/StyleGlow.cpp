/*
 * Builds a glow around text by giving each pixel outside it an opacity that depends on the
 * distance to the nearest text pixel. The distances come from an exact Euclidean transform in two
 * passes, columns and then rows, both through distance1D. They stay squared integers until
 * glowAlpha turns them into an alpha value. Text pixels themselves stay transparent in the result.
 */
#include "ui/style/StyleGlow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Zelvo {
namespace Style {

namespace {

// Marks a place with no source. It lies far above the squared distances an image can have, so a
// test with >= tells the two apart.
constexpr std::int64_t kFar = std::numeric_limits<std::int64_t>::max() / 4;

// The lower envelope of parabolas (q - p)^2 + f[p]: d[q] = min over p.
// f holds kFar where there is no source.
void distance1D(const std::vector<std::int64_t>& f, std::vector<std::int64_t>& d, std::vector<int>& v,
                std::vector<double>& z) {
    const int n = static_cast<int>(f.size());
    // k is the index of the last parabola kept, -1 while there is none. v holds their positions,
    // and z[i] is where parabola i becomes the lowest.
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (f[q] >= kFar) continue;
        while (k >= 0) {
            const int p = v[k];
            const double s = ((static_cast<double>(f[q]) + double(q) * q) - (static_cast<double>(f[p]) + double(p) * p)) /
                             (2.0 * (q - p));
            // The new parabola meets the last one at or before the point where that one takes
            // over, so the last is nowhere lowest and goes. z[0] is minus infinity, so the first
            // is never removed.
            if (s <= z[k]) {
                --k;
                continue;
            }
            break;
        }
        ++k;
        v[k] = q;
        z[k] = k == 0 ? -std::numeric_limits<double>::infinity()
                      : ((static_cast<double>(f[q]) + double(q) * q) -
                         (static_cast<double>(f[v[k - 1]]) + double(v[k - 1]) * v[k - 1])) /
                            (2.0 * (q - v[k - 1]));
    }
    if (k < 0) {
        std::fill(d.begin(), d.end(), kFar);
        return;
    }
    // z rises, so j only moves forward and the sweep stays linear. With zeros at 0 and 4 on a line
    // of five, the two cross at 2 and d becomes 0, 1, 4, 1, 0.
    int j = 0;
    for (int q = 0; q < n; ++q) {
        while (j < k && z[j + 1] < q) ++j;
        const std::int64_t dq = q - v[j];
        d[q] = dq * dq + f[v[j]];
    }
}

} // namespace

int glowAlpha(long long d2, int radius) {
    const long long cut = static_cast<long long>(radius + 1) * (radius + 1);
    if (d2 >= cut) return 0;
    // The glow peaks halfway out and fades to both sides. With radius 3 the cut is 16: a squared
    // distance of 4 gives t = 0.5 and alpha 128, while 1 and 9 both give 32, and 0 gives 0.
    const float t = std::sqrt(static_cast<float>(d2) / static_cast<float>(cut));
    const float u = 1.0f - 2.0f * std::fabs(0.5f - t);
    return static_cast<int>(std::lround(128.0f * u * u));
}

QImage glowImage(const QImage& text, int radius, const QColor& colour) {
    const QImage source = text.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width();
    const int h = source.height();
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    if (w <= 0 || h <= 0 || radius < 0) return out;
    // Columns first: the squared vertical distance to the nearest text pixel.
    std::vector<std::int64_t> grid(static_cast<std::size_t>(w) * h, kFar);
    const int longest = std::max(w, h);
    std::vector<std::int64_t> f(longest), d(longest);
    std::vector<int> v(longest);
    std::vector<double> z(longest + 1);
    // distance1D takes the line length from f.size(), so f and d must be cut to the height here
    // and to the width before the rows. v and z serve both passes at the longer size.
    f.resize(h);
    d.resize(h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[y] = qAlpha(reinterpret_cast<const QRgb*>(source.constScanLine(y))[x]) >= kGlowTextAlpha ? 0 : kFar;
        distance1D(f, d, v, z);
        for (int y = 0; y < h; ++y) grid[static_cast<std::size_t>(y) * w + x] = d[y];
    }
    f.resize(w);
    d.resize(w);
    // The colour's own alpha is dropped; opacity comes from the distance alone.
    const QRgb rgb = colour.rgb() & 0x00ffffffu;
    for (int y = 0; y < h; ++y) {
        // Feeding in the squared column distances makes the result exact: 3 pixels down and 4
        // across give 9 + 16 = 25.
        for (int x = 0; x < w; ++x) f[x] = grid[static_cast<std::size_t>(y) * w + x];
        distance1D(f, d, v, z);
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // After both passes a distance is still kFar only if the image has no text pixel at
            // all; the output then stays transparent.
            if (qAlpha(in[x]) >= kGlowTextAlpha || d[x] >= kFar) continue;
            const int a = glowAlpha(d[x], radius);
            row[x] = (static_cast<QRgb>(a) << 24) | rgb;
        }
    }
    return out;
}

} // namespace Style
} // namespace Zelvo
