#pragma once
// The lines of the measuring grid and of the pixel grid over one viewport,
// as pairs of segment ends in viewport pixels, ready for a Lines shape.

#include "base/Rect.h"

#include <QPointF>

#include <vector>

namespace Zelvo {

using DPoint = QPointF;

namespace GPU {
class FastViewport;
}

namespace DataView {

using DRect = Detail::RectT<double>;

struct sGridLayout {
    double spacing = 100.0; // between major lines, in the grid unit
    int subdivisions = 4;   // minor intervals per major interval
    int unit = 0;           // ruler unit index
};

// Major and minor grid lines over the viewport's image, counted from the
// origin (image pixels); false, with both lists empty, when the image shows
// no pixels. An axis whose unit step is not finite or not above 0 (say an
// inch grid at resolution 0) gets no lines.
bool buildGridLines(const GPU::FastViewport& viewport, const sGridLayout& grid, const IPoint& origin,
                    const DPoint& resolution, std::vector<DPoint>& major, std::vector<DPoint>& minor);

// One line on every pixel boundary of the visible image, from the minimum
// zoom on; false, with the list empty, below it or without image pixels.
bool buildPixelGridLines(const GPU::FastViewport& viewport, double minimumZoom, std::vector<DPoint>& lines);

// The pixel grid fades in: half the opacity at the minimum zoom, all of it
// from twice that zoom on.
double pixelGridOpacity(double zoom, double minimumZoom, double opacity);

} // namespace DataView
} // namespace Zelvo
