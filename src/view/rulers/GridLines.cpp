/*
 * Turns a viewport's zoom, image rectangle and visible rectangle into line segments, each stored
 * as two consecutive points. The measuring grid handles its two axes separately with one helper,
 * which first picks a step wide enough to read and then walks from before the visible start to its
 * end. The pixel grid works in blocks of 128 image pixels, so lines are computed just for blocks
 * near the visible part. Both builders empty their output lists before any test, so a false result
 * leaves no old lines behind.
 */
#include "view/rulers/GridLines.h"

#include "view/rulers/RulerScale.h"
#include "view/viewport/FastViewport.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

constexpr double kMinimumStep = 5.0;  // viewport pixels between lines at least
constexpr int kBlock = 128;           // pixel-grid blocks, image pixels

// Rounded half away from zero.
long long nearest(double v) { return static_cast<long long>(std::llround(v)); }

// One axis of the grid. lo and hi are the image's first and last viewport
// pixel on the axis, bound the visible end; across0 and across1 the ends of
// each segment across it.
void gridAxis(bool vertical, double f, const sGridLayout& grid, double zoom, int originOnAxis, double lo,
              double hi, double bound, double across0, double across1, std::vector<DPoint>& major,
              std::vector<DPoint>& minor) {
    // Unit step in viewport pixels. A step of 0 must be turned away here, since the doubling loop
    // below would never reach the minimum with it.
    const double unitStep = f * grid.spacing;
    if (!std::isfinite(unitStep) || !(unitStep > 0.0))
        return;
    double S = unitStep;
    int n = 1;
    if (S >= kMinimumStep) {
        n = grid.subdivisions;
        // Minor lines at 5 pixels or closer are thinned to the largest smaller divisor of n that
        // leaves more than 5, so the remaining lines stay on true subdivisions. With S = 20 and n
        // = 4 the gap is 5, so d = 2 is taken and the gap becomes 10. If no divisor fits, n = 1
        // means no minor lines.
        if (S / n <= kMinimumStep) {
            int chosen = 1;
            if (n >= 4)
                for (int d = n / 2; d >= 2; --d)
                    if (n % d == 0 && S / d > kMinimumStep) {
                        chosen = d;
                        break;
                    }
            n = chosen;
        }
    } else {
        // Major lines too close together are thinned by doubling, and n stays 1: a step of 1.5
        // becomes 3, then 6.
        while (S < kMinimumStep)
            S *= 2.0;
    }
    const double o = originOnAxis * zoom;
    const double a = o + lo;
    // The smaller count gives the later start, which still lies before the image's start or before
    // viewport pixel 0, so few steps are spent off screen. With origin 0, lo 0 and a step of 100,
    // v runs -101, -1, 99, 199, and the first major line drawn is at 99.
    const double k = std::min(std::trunc(o / f / grid.spacing), std::trunc(a / f / grid.spacing));
    double v = (-k - 1.0) * grid.spacing * f + a - 1.0;
    const double stop = std::min(bound, hi);
    auto segment = [&](std::vector<DPoint>& out, double at) {
        if (vertical) {
            out.emplace_back(at, across0);
            out.emplace_back(at, across1);
        } else {
            out.emplace_back(across0, at);
            out.emplace_back(across1, at);
        }
    };
    while (v < stop) {
        if (v > lo)
            segment(major, v);
        // Minor lines are tested one by one, even when their major line lies before lo: from v =
        // -1 with S = 100 and n = 4 come 24, 49 and 74.
        if (n >= 2)
            for (int j = 1; j < n; ++j) {
                const double m = v + j * S / n;
                if (lo < m && m < hi)
                    segment(minor, m);
            }
        v += S;
    }
}

} // namespace

bool buildGridLines(const GPU::FastViewport& viewport, const sGridLayout& grid, const IPoint& origin,
                    const DPoint& resolution, std::vector<DPoint>& major, std::vector<DPoint>& minor) {
    major.clear();
    minor.clear();
    const ISize base = viewport.GetBaseImageSize();
    const IRect I = viewport.MapRectFromImage(IRect(0, 0, base.width(), base.height()));
    if (!(I.left < I.right && I.top < I.bottom))
        return false;
    const double z = viewport.GetImageZoom();
    const DRect V = viewport.MapRectFromImage(viewport.GetVisibleImageRect(nullptr, true));
    const double fy = unitPixels(grid.unit, z, resolution.y(), I.bottom - I.top);
    // Horizontal lines go first and run across the visible width; the vertical ones are appended
    // to the same two lists.
    gridAxis(false, fy, grid, z, origin.y, I.top, I.bottom, V.bottom, V.left, V.right, major, minor);
    const double fx = unitPixels(grid.unit, z, resolution.x(), I.right - I.left);
    gridAxis(true, fx, grid, z, origin.x, I.left, I.right, V.right, V.top, V.bottom, major, minor);
    return true;
}

bool buildPixelGridLines(const GPU::FastViewport& viewport, double minimumZoom, std::vector<DPoint>& lines) {
    lines.clear();
    const double z = viewport.GetImageZoom();
    const ISize base = viewport.GetBaseImageSize();
    const IRect I = viewport.MapRectFromImage(IRect(0, 0, base.width(), base.height()));
    if (!(z >= minimumZoom) || !(I.left < I.right && I.top < I.bottom))
        return false;
    const int iw = base.width(), ih = base.height();
    const ISize size = viewport.GetSize();
    const DPoint scale = viewport.GetImageScale();
    const DPoint zero = viewport.MapPointFromImage(DPoint(0, 0));
    const DRect VI = viewport.GetVisibleImageRect(nullptr, true);
    const DRect V = viewport.MapRectFromImage(VI);
    const int xs = int(std::floor(VI.left)), ys = int(std::floor(VI.top));
    const int xe = int(std::ceil(VI.right)), ye = int(std::ceil(VI.bottom));
    // The last block is found by rounding the end up: ys = 100 and ye = 300 give blocks 0 to 2, as
    // (300 + 127) / 128 - 1 = 2. The max keeps at least one block.
    const int rowFirst = ys / kBlock, rowLast = std::max(rowFirst, (ye + kBlock - 1) / kBlock - 1);
    const int colFirst = xs / kBlock, colLast = std::max(colFirst, (xe + kBlock - 1) / kBlock - 1);
    // A block row (column) holding no image pixels skips every line across it.
    const bool columnEmpty = std::max(kBlock * colFirst, 0) >= std::min(kBlock * colFirst + kBlock, iw);
    const bool rowEmpty = std::max(kBlock * rowFirst, 0) >= std::min(kBlock * rowFirst + kBlock, ih);

    // Lines of one block: its start boundary mapped exactly, its end
    // boundary too, and the boundaries between spread evenly.
    auto block = [&](bool vertical, int first, int limit, double s0, double o0, int extent) {
        const int b0 = kBlock * first;
        const int b1 = std::min(b0 + kBlock, limit);
        const int n = b1 - b0;
        if (n <= 0)
            return;
        const long long s = nearest(s0 * b0 + o0);
        // The end is rounded just as the next block rounds its start, so neighbouring blocks meet
        // on the same pixel.
        long long e = nearest(s0 * b1 + o0);
        if (e == s)
            e = s + 1;
        // j stops before n because the next block draws that boundary as its own first line;
        // drawing it here too would double it.
        for (int j = 0; j < n; ++j) {
            const long long p = s + nearest(double(j) * double(e - s) / n);
            // Blocks are walked whole even when partly visible, so lines outside the viewport are
            // dropped here.
            if (p < 0 || p >= extent)
                continue;
            if (vertical) {
                lines.emplace_back(double(p), V.top);
                lines.emplace_back(double(p), V.bottom);
            } else {
                lines.emplace_back(V.left, double(p));
                lines.emplace_back(V.right, double(p));
            }
        }
    };
    if (!columnEmpty)
        for (int b = rowFirst; b <= rowLast; ++b)
            block(false, b, ih, scale.y(), zero.y(), size.height());
    if (!rowEmpty)
        for (int b = colFirst; b <= colLast; ++b)
            block(true, b, iw, scale.x(), zero.x(), size.width());
    return true;
}

double pixelGridOpacity(double zoom, double minimumZoom, double opacity) {
    // With a minimum zoom of 8, zoom 8 gives a factor of 0.5, zoom 12 gives 0.75, and zoom 16 or
    // more gives 1.
    return std::clamp(zoom * 0.5 / minimumZoom, 0.5, 1.0) * opacity;
}

} // namespace DataView
} // namespace Zelvo
