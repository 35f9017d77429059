/*
 * Implements the shapes a decoration is made of: dots, lines, rectangles, pies and images. Bounds
 * and hit tests work in the shape's own coordinates, while UpdateVertices maps the points through
 * the owner's transform into a float array that Paint hands to the GPU widget. UpdateVertices
 * therefore has to run after a change of geometry or transform and before Paint, which skips a
 * shape whose array has the wrong size. The image shape goes another way: SetImage builds a
 * pyramid or an outline, Prepare readies what the paint rectangle shows, and Paint draws only
 * after a Prepare that ran to its end.
 */
#include "view/viewport/DecoShapes.h"

#include "view/opengl/GPUWidget.h"
#include "view/opengl/Texture.h"
#include "view/viewport/Decoration.h"
#include "view/viewport/FastViewport.h"
#include "view/viewport/ViewPointMaths.h"

#include "cmm/Managers.h"
#include "pixel/PyramidTransfer.h"
#include "base/ChannelTypes.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Zelvo {
namespace GPU {

using IRect = Detail::RectT<int>;
using ViewPoints::nearlyZero;
using ViewPoints::truncated;

namespace {

// Written as a float widened to double, so its value is the nearest float to 0.00001 and not the
// nearest double.
constexpr double kWiden = double(1e-5f);
constexpr std::uint32_t kShownChannels = 0x1FFFEu;

float roundedFloat(double v) {
    return float(std::round(v));
}

// Tests the region's rectangles one by one, so an item lying in a gap between them is skipped even
// if it is within their common bounds.
bool meets(const Detail::RectRegion& region, const IRect& r) {
    for (const IRect& q : region)
        if (q.intersects(r))
            return true;
    return false;
}

// The side of q relative to the directed line a-b (cross product).
double sideOf(const DPoint& a, const DPoint& b, const DPoint& q) {
    return (b.x() - a.x()) * (q.y() - a.y()) - (b.y() - a.y()) * (q.x() - a.x());
}

// The second term is a floor, so a very thin line can still be picked within kHitSlack.
double lineTolerance(double width) {
    return std::max(width / 2 + cDecoShape::kLineSlack, cDecoShape::kHitSlack);
}

// The default profile of a plane's colour class, or none.
CMM::cProfile::ptr_t defaultProfileOf(const DataStorage::PixelPlane& plane) {
    // Only bits 1 to 12 take part. Each class accepts any non-empty subset of its own bits, so bit
    // 2 alone gives model 2, while bits from two classes, such as 1 and 2 together, match none and
    // yield no profile.
    const std::uint32_t colours = plane.channelMask().mask() & 0x1FFEu;
    int model = 0;
    if (colours == (1u << 1))
        model = 1;
    else if (colours != 0 && (colours & ~0x1Cu) == 0)
        model = 2;
    else if (colours != 0 && (colours & ~0x1E0u) == 0)
        model = 3;
    else if (colours != 0 && (colours & ~0xE00u) == 0)
        model = 4;
    else if (colours == (1u << 12))
        model = 5;
    if (model == 0)
        return CMM::cProfile::ptr_t();
    const QString name = DataStorage::cManagerCMM_Profile::DefaultProfileName(model);
    return name.isEmpty() ? CMM::cProfile::ptr_t() : DataStorage::cManagerCMM_Profile::Instance()->GetProfile(name);
}

} // namespace

// --- the base

cDecoShape::cDecoShape(Decoration* owner, int id, bool visible, const sShapeDefaults& defaults)
    : m_owner(owner), m_id(id), m_visible(visible), m_drawMode(defaults.drawMode), m_opacity(defaults.opacity),
      m_color(defaults.color), m_stipple(defaults.stipple), m_width(defaults.width) {}

cDecoShape::~cDecoShape() = default;

// Without an owner the point is taken as already mapped. Unless raw is set, the result is rounded
// to whole pixels; the pie's rim asks for raw values so that its curve does not turn into steps.
void cDecoShape::Map(double x, double y, float& ox, float& oy, bool raw) const {
    double mx = x, my = y;
    if (m_owner)
        ViewPoints::mapPoint(m_owner->Transform(), x, y, mx, my);
    ox = raw ? float(mx) : roundedFloat(mx);
    oy = raw ? float(my) : roundedFloat(my);
}

QColor cDecoShape::ScaledColor() const {
    QColor c = m_color;
    // Opacity multiplies the colour's own alpha, so an alpha of 0.5 at opacity 0.5 gives 0.25. The
    // clamp keeps the product in the 0 to 1 range that QColor accepts.
    c.setAlphaF(std::min(1.0, std::max(0.0, c.alphaF() * double(m_opacity))));
    return c;
}

// count is the number of points, two floats each. The stripe mode uses neither width, stipple nor
// opacity, and the draw modes not listed here draw nothing.
void cDecoShape::PaintLines(FastViewport* viewport, const float* xy, int count, bool strip, bool unitWidth) const {
    GPUWidget* widget = viewport ? viewport->Widget() : nullptr;
    if (!widget || count < 2)
        return;
    const float width = unitWidth ? 1.0f : float(m_width);
    switch (m_drawMode) {
    case kDrawColour:
    case kDrawColourAlt:
        widget->DrawLines(xy, count, strip, ScaledColor(), quint32(m_stipple), width);
        break;
    case kDrawStripes:
        widget->DrawStripeLines(xy, count, strip, &viewport->PatternTexture(), m_color);
        break;
    case kDrawInverting:
        widget->DrawInvertedLines(xy, count, strip, quint32(m_stipple), width);
        break;
    default:
        break;
    }
}

DRect pointBounds(const std::vector<DPoint>& points, double width) {
    if (points.empty())
        return DRect();
    double l = points[0].x(), t = points[0].y(), r = l, b = t;
    for (const DPoint& p : points) {
        l = std::min(l, p.x());
        t = std::min(t, p.y());
        r = std::max(r, p.x());
        b = std::max(b, p.y());
    }
    // A point stands for a whole pixel, so the far sides grow by one before half the width is
    // added all round. A single point (5, 7) of width 2 gives the box 4, 6 to 7, 9.
    r += 1;
    if (r == l)
        r += kWiden;
    b += 1;
    if (b == t)
        b += kWiden;
    const double h = width / 2;
    return DRect(l - h, t - h, r + h, b + h);
}

double segmentDistance(const DPoint& p, const DPoint& a, const DPoint& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    // u is the foot of the perpendicular as a fraction of the segment, clamped so that points past
    // an end measure to that end. For the segment (0, 0) to (10, 0) and the point (13, 4), u is
    // 1.3, becomes 1, and the distance is 5. A segment without length uses u = 0, which avoids a
    // division by zero.
    double u = length2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0.0;
    u = std::min(1.0, std::max(0.0, u));
    const double ex = a.x() + u * dx - p.x(), ey = a.y() + u * dy - p.y();
    return std::sqrt(ex * ex + ey * ey);
}

// --- dots

cShapeDots::cShapeDots(Decoration* owner, const DPoint* points, int count, bool visible, int id,
                       const sShapeDefaults& defaults)
    : cDecoShape(owner, id, visible, defaults) {
    if (points && count > 0)
        m_points.assign(points, points + count);
}

DRect cShapeDots::GetBounds() const {
    return m_visible ? pointBounds(m_points, m_width) : DRect();
}

void cShapeDots::HitTest(const DPoint& p, bool, std::vector<int>& ids) const {
    if (!Testable())
        return;
    const double reach = m_width / 2 + kHitSlack;
    for (const DPoint& q : m_points) {
        const double dx = q.x() - p.x(), dy = q.y() - p.y();
        // One dot within reach is enough: the shape reports itself once however many dots are
        // near.
        if (std::sqrt(dx * dx + dy * dy) <= reach) {
            Report(ids);
            return;
        }
    }
}

void cShapeDots::UpdateVertices() {
    if (!m_visible)
        return;
    m_vertices.resize(m_points.size() * 2);
    for (std::size_t i = 0; i < m_points.size(); ++i)
        Map(m_points[i].x(), m_points[i].y(), m_vertices[2 * i], m_vertices[2 * i + 1]);
}

void cShapeDots::Paint(FastViewport* viewport, const Detail::RectRegion&) {
    GPUWidget* widget = viewport ? viewport->Widget() : nullptr;
    if (!widget || !m_visible || m_points.empty() || m_vertices.size() != m_points.size() * 2)
        return;
    const int count = int(m_points.size());
    // Tested before the point size is touched, so a mode that dots do not support leaves the GL
    // state alone.
    if (m_drawMode != kDrawColour && m_drawMode != kDrawColourAlt && m_drawMode != kDrawInverting)
        return;
    glPointSize(float(m_width));
    if (m_drawMode == kDrawInverting)
        widget->DrawInvertedDots(m_vertices.data(), count);
    else
        widget->DrawDots(m_vertices.data(), count, ScaledColor());
    // The point size is global GL state; it is put back to 1 so that later drawing does not
    // inherit this width.
    glPointSize(1.0f);
}

// --- one line

cShapeLine::cShapeLine(Decoration* owner, bool visible, int id, double x1, double y1, double x2, double y2,
                       const sShapeDefaults& defaults)
    : cDecoShape(owner, id, visible, defaults), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}

void cShapeLine::SetLine(double x1, double y1, double x2, double y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

DRect cShapeLine::GetBounds() const {
    return m_visible ? pointBounds({DPoint(m_x1, m_y1), DPoint(m_x2, m_y2)}, m_width) : DRect();
}

void cShapeLine::HitTest(const DPoint& p, bool, std::vector<int>& ids) const {
    // A line whose ends coincide can't be hit and isn't painted, though GetBounds still covers its
    // pixel.
    if (!Testable() || (m_x1 == m_x2 && m_y1 == m_y2))
        return;
    if (segmentDistance(p, DPoint(m_x1, m_y1), DPoint(m_x2, m_y2)) <= lineTolerance(m_width))
        Report(ids);
}

void cShapeLine::UpdateVertices() {
    if (nearlyZero(m_x1 - m_x2) && nearlyZero(m_y1 - m_y2))
        return;
    m_vertices.resize(4);
    Map(m_x1, m_y1, m_vertices[0], m_vertices[1]);
    Map(m_x2, m_y2, m_vertices[2], m_vertices[3]);
}

void cShapeLine::Paint(FastViewport* viewport, const Detail::RectRegion&) {
    if (!m_visible || (m_x1 == m_x2 && m_y1 == m_y2) || m_vertices.size() != 4)
        return;
    PaintLines(viewport, m_vertices.data(), 2, true, false);
}

// --- line segments

cShapeLines::cShapeLines(Decoration* owner, const DPoint* points, int count, bool visible, int id,
                         const sShapeDefaults& defaults)
    : cDecoShape(owner, id, visible, defaults) {
    SetPoints(points, count);
}

// Only the points are replaced here; m_vertices keeps the old mapping until UpdateVertices runs.
void cShapeLines::SetPoints(const DPoint* points, int count) {
    m_points.clear();
    if (points && count > 0)
        m_points.assign(points, points + count);
}

DRect cShapeLines::GetBounds() const {
    return m_visible ? pointBounds(m_points, m_width) : DRect();
}

void cShapeLines::HitTest(const DPoint& p, bool, std::vector<int>& ids) const {
    if (!Testable() || m_points.size() < 2)
        return;
    const double tolerance = lineTolerance(m_width);
    // Points are taken in pairs, and an odd last point forms no segment: five points give two
    // segments. Writing the test as k + 1 < size also avoids the unsigned wrap that size - 1 would
    // have on an empty list.
    for (std::size_t k = 0; k + 1 < m_points.size(); k += 2)
        if (segmentDistance(p, m_points[k], m_points[k + 1]) <= tolerance) {
            Report(ids);
            return;
        }
}

void cShapeLines::UpdateVertices() {
    if (!m_visible)
        return;
    m_vertices.resize(m_points.size() * 2);
    for (std::size_t i = 0; i < m_points.size(); ++i)
        Map(m_points[i].x(), m_points[i].y(), m_vertices[2 * i], m_vertices[2 * i + 1]);
}

void cShapeLines::Paint(FastViewport* viewport, const Detail::RectRegion&) {
    // Rounds down to whole pairs, as HitTest does, although the size check compares against all
    // points because UpdateVertices maps the odd one too.
    const int pairs = int(m_points.size() / 2);
    if (!m_visible || pairs == 0 || m_vertices.size() != m_points.size() * 2)
        return;
    PaintLines(viewport, m_vertices.data(), pairs * 2, false, false);
}

// --- a rectangle

cShapeArea::cShapeArea(Decoration* owner, bool filled, bool visible, int id, double left, double top, double right,
                       double bottom, const sShapeDefaults& defaults)
    : cDecoShape(owner, id, visible, defaults), m_filled(filled), m_left(left), m_top(top), m_right(right),
      m_bottom(bottom) {}

void cShapeArea::SetArea(bool filled, double left, double top, double right, double bottom) {
    m_filled = filled;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

DRect cShapeArea::GetBounds() const {
    if (!m_visible || Empty())
        return DRect();
    return DRect(m_left, m_top, m_right, m_bottom);
}

void cShapeArea::HitTest(const DPoint& p, bool borderOnly, std::vector<int>& ids) const {
    if (!Testable() || Empty())
        return;
    if (!borderOnly) {
        // Left and top belong to the rectangle, right and bottom do not, so two rectangles sharing
        // an edge never both claim a point on it.
        if (m_left <= p.x() && p.x() < m_right && m_top <= p.y() && p.y() < m_bottom)
            Report(ids);
        return;
    }
    // The border is measured along the outermost pixels: for left 10 and right 15 the vertical
    // sides lie at 10 and 14.
    const DPoint c[4] = {DPoint(m_left, m_top), DPoint(m_right - 1, m_top), DPoint(m_right - 1, m_bottom - 1),
                         DPoint(m_left, m_bottom - 1)};
    for (int i = 0; i < 4; ++i)
        if (segmentDistance(p, c[i], c[(i + 1) % 4]) <= kHitSlack) {
            Report(ids);
            return;
        }
}

void cShapeArea::UpdateVertices() {
    if (Empty())
        return;
    float c[4][2];
    // Corners go round from the top left in the order top right, bottom right, bottom left. The
    // index choices below rely on this order.
    Map(m_left, m_top, c[0][0], c[0][1]);
    Map(m_right, m_top, c[1][0], c[1][1]);
    Map(m_right, m_bottom, c[2][0], c[2][1]);
    Map(m_left, m_bottom, c[3][0], c[3][1]);
    if (!m_filled) {
        const double dx = double(c[1][0]) - c[0][0], dy = double(c[1][1]) - c[0][1];
        // The angle is that of the mapped top edge, rounded to whole degrees so that each value
        // falls into exactly one of the four ranges. A top edge that has shrunk to nothing counts
        // as unrotated.
        const int angle = (dx == 0 && dy == 0) ? 0 : int(std::round(std::atan2(dy, dx) * 180.0 / M_PI));
        // Pulls the far side of each edge in by one pixel, so that the
        // outline runs through the rectangle's edge pixels. The angle is
        // measured with y pointing down: a quarter turn clockwise on the
        // screen is +90 degrees, and the corner that lies at the far right
        // and bottom moves round accordingly.
        int a, b, both; // corner losing x, corner losing x and y, corner losing y
        if (angle >= 0 && angle <= 89) {
            a = 1;
            both = 2;
            b = 3;
        } else if (angle >= 90 && angle <= 179) {
            a = 0;
            both = 1;
            b = 2;
        } else if (angle >= -90 && angle <= -1) {
            a = 2;
            both = 3;
            b = 0;
        } else {
            a = 3;
            both = 0;
            b = 1;
        }
        // Unrotated, the rectangle 10, 20 to 15, 24 has a = 1, both = 2 and b = 3, so its outline
        // runs through (10, 20), (14, 20), (14, 23) and (10, 23). A filled rectangle skips this
        // and keeps its full extent.
        c[a][0] -= 1;
        c[both][0] -= 1;
        c[both][1] -= 1;
        c[b][1] -= 1;
    }
    // The first corner is repeated to close the strip, which gives the five points, or ten floats,
    // that Paint checks for.
    m_vertices.assign({c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1], c[3][0], c[3][1], c[0][0], c[0][1]});
}

void cShapeArea::Paint(FastViewport* viewport, const Detail::RectRegion&) {
    GPUWidget* widget = viewport ? viewport->Widget() : nullptr;
    if (!widget || !m_visible || Empty() || m_vertices.size() != 10)
        return;
    // Only the two colour modes fill. In any other mode a filled rectangle is drawn as an outline
    // at most.
    if (m_filled && (m_drawMode == kDrawColour || m_drawMode == kDrawColourAlt)) {
        widget->FillQuad(m_vertices.data(), ScaledColor());
        return;
    }
    if (m_drawMode == kDrawStripes) {
        // A frame's stripes run along it, as long at the corners as on the
        // sides.
        widget->DrawStripeOutline(m_vertices.data(), 5, &viewport->PatternTexture(), m_color,
                                  StripeWidth(viewport->GetPatternScheme().size));
        return;
    }
    PaintLines(viewport, m_vertices.data(), 5, true, true);
}

// --- an elliptic pie

cShapePie::cShapePie(Decoration* owner, const DPoint& centre, bool filled, bool visible, int id, double radius,
                     double ratio, double start, double end, const sShapeDefaults& defaults)
    : cDecoShape(owner, id, visible, defaults), m_filled(filled), m_centre(centre), m_r(radius), m_k(ratio),
      m_start(start), m_end(end) {}

int cShapePie::SegmentCount(double radius, double scale) {
    // The count grows with the square root of the radius on screen: a scaled radius of 600 gives
    // 250 segments and one of 150 gives 125, before the limits apply.
    const double n = std::sqrt(std::fabs(radius * scale) / 600.0) * 250.0 + 0.5;
    // Written as a negated less-than so that a NaN also ends at the maximum and never reaches the
    // conversion to int.
    if (!(n < double(kMaxSegments)))
        return kMaxSegments;
    return std::max(kMinSegments, int(n));
}

DRect cShapePie::GetBounds() const {
    if (!m_visible || !(m_r > 0))
        return DRect();
    const double cx = m_centre.x(), cy = m_centre.y(), ry = std::fabs(m_k * m_r);
    DRect r(cx - m_r, cy - ry, cx + m_r, cy + ry);
    if (r.right == r.left)
        r.right += kWiden;
    // A ratio of zero flattens the ellipse to a line; the widening gives its box a sliver of
    // height.
    if (r.bottom == r.top)
        r.bottom += kWiden;
    return r;
}

void cShapePie::HitTest(const DPoint& p, bool borderOnly, std::vector<int>& ids) const {
    if (!Testable() || !(m_r > 0) || !(m_start < m_end) || m_k == 0)
        return;
    // Dividing by the ratio turns the ellipse back into a circle of radius m_r. With radius 10 and
    // ratio 0.5, a point 4 below the centre measures 8 and is inside, while one 6 below measures
    // 12 and is outside. A zero ratio has been rejected above.
    const double dx = p.x() - m_centre.x(), dy = (p.y() - m_centre.y()) / m_k;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (borderOnly) {
        if (m_r - kHitSlack <= d && d <= m_r + kHitSlack)
            Report(ids);
        return;
    }
    if (d > m_r)
        return;
    if (m_end - m_start < kFullSweep) {
        auto rim = [&](double a) {
            return DPoint(m_centre.x() + m_r * std::cos(a), m_centre.y() - m_k * m_r * std::sin(a));
        };
        // For a partial sweep the chord between the two rim ends divides the ellipse, and the rim
        // point at the middle angle shows which side belongs to the shape. With a positive ratio,
        // a sweep from 0 to pi accepts the half above the centre, because y points down and the
        // sine is subtracted.
        const DPoint s = rim(m_start), e = rim(m_end), mid = rim((m_start + m_end) / 2);
        const double middle = sideOf(s, e, mid), here = sideOf(s, e, p);
        const bool sameSide = middle >= 0 ? here >= 0 : here < 0;
        if (!sameSide)
            return;
    }
    Report(ids);
}

void cShapePie::UpdateVertices() {
    if (!m_visible || !(m_r > 0) || !(m_start < m_end)) {
        // Emptying the rim keeps Paint from drawing points left over from an earlier, valid state.
        m_rim.clear();
        return;
    }
    // The owner's horizontal scale enters the count, so zooming in yields more segments. n
    // segments need n + 1 rim points, both ends included.
    const int n = SegmentCount(m_r, m_owner ? DAffineTransform::ScaleX(m_owner->Transform()) : 1.0);
    m_rim.resize(std::size_t(n + 1) * 2);
    for (int i = 0; i <= n; ++i) {
        const double a = m_start + i * (m_end - m_start) / n;
        Map(m_centre.x() + m_r * std::cos(a), m_centre.y() - m_k * m_r * std::sin(a), m_rim[2 * std::size_t(i)],
            m_rim[2 * std::size_t(i) + 1], true);
    }
    const float* first = m_rim.data();
    const float* last = m_rim.data() + 2 * n;
    // After a full turn both ends round to the same pixel and nothing is added. Otherwise the
    // first point is appended, so the outline closes with the chord. It is copied to locals first,
    // because push_back may move the storage that first points into.
    if (std::round(first[0]) != std::round(last[0]) || std::round(first[1]) != std::round(last[1])) {
        const float x = first[0], y = first[1];
        m_rim.push_back(x);
        m_rim.push_back(y);
    }
    Map(m_centre.x(), m_centre.y(), m_centreXY[0], m_centreXY[1]);
}

void cShapePie::Paint(FastViewport* viewport, const Detail::RectRegion&) {
    GPUWidget* widget = viewport ? viewport->Widget() : nullptr;
    if (!widget || !m_visible || !(m_r > 0) || !(m_start < m_end) || m_rim.empty())
        return;
    const int count = int(m_rim.size() / 2);
    if (m_filled && (m_drawMode == kDrawColour || m_drawMode == kDrawColourAlt)) {
        widget->FillFan(m_centreXY, m_rim.data(), count, ScaledColor());
        return;
    }
    PaintLines(viewport, m_rim.data(), count, true, true);
}

// --- an image

std::uint32_t cShapeImage::NextGeneration() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t g = ++counter;
    while (g == 0)
        g = ++counter;
    return g;
}

cShapeImage::cShapeImage(Decoration* owner, const DataStorage::PixelPlane& image, const IRect& source,
                         const DPoint& position, bool visible, int id, const sShapeDefaults& defaults)
    : cDecoShape(owner, id, visible, defaults) {
    SetImage(image, source, position);
}

cShapeImage::~cShapeImage() {
    m_outline.MarkDirty();
    // Prepare hands the grid a plain pointer to the pyramid, so the grid's textures go before the
    // pyramid is freed.
    m_grid.ReleaseTextures();
    m_pyramid.reset();
}

void cShapeImage::SetImage(const DataStorage::PixelPlane& image, const IRect& source, const DPoint& position) {
    m_position = position;
    const IRect clipped = source.intersected(image.rect());
    // Nothing to show: both kinds of content are dropped, so HasContent answers false in any draw
    // mode and the shape has no bounds, hits or painting.
    if (image.width() < 1 || image.height() < 1 || clipped.isEmpty()) {
        m_pyramid.reset();
        m_imageRect = DRect();
        m_grid.InvalidateAll(NextGeneration());
        m_outline.MarkDirty();
        return;
    }
    // Compared with the unclipped source, so a source that reaches beyond the image takes the
    // copying path even when the whole image is inside it.
    const bool whole = source == image.rect();
    // The clipped part starts at (0, 0) again, since a partial source is copied into a pyramid of
    // its own size.
    m_imageRect = DRect(0, 0, clipped.width(), clipped.height());
    // The clipped part as a pyramid of its own.
    auto partOf = [&](const CMM::cProfile::ptr_t& profile) {
        const DataStorage::ChannelSet mask(kShownChannels);
        std::unique_ptr<DataStorage::DataPyramid> part;
        if (image.palette())
            part = std::make_unique<DataStorage::DataPyramid>(image.palette(), QSize(clipped.width(), clipped.height()),
                                                              profile);
        else
            part = std::make_unique<DataStorage::DataPyramid>(image.pixelFormat(mask),
                                                              QSize(clipped.width(), clipped.height()), profile);
        DataStorage::copyData(*part, image, mask, clipped, IPoint(0, 0));
        return part;
    };
    if (m_drawMode != kDrawStripes) {
        // The image's own profile wins; the default for its colour class is only a fallback and
        // may itself be null.
        const CMM::cProfile::ptr_t profile = image.profile() ? image.profile() : defaultProfileOf(image);
        if (whole) {
            m_pyramid = std::make_unique<DataStorage::DataPyramid>(image);
            if (!m_pyramid->profile())
                m_pyramid->setProfile(profile);
        } else {
            m_pyramid = partOf(profile);
        }
        m_grid.InvalidateAll(NextGeneration());
    } else {
        // The stripe mode keeps just the outline. A partial source is copied without a profile,
        // and that temporary pyramid is gone once the outline has been built from it.
        m_pyramid.reset();
        m_outline.MarkDirty();
        if (whole)
            m_outline.RebuildFromPlane(image);
        else
            m_outline.RebuildFromPyramid(*partOf(CMM::cProfile::ptr_t()));
    }
}

bool cShapeImage::HasContent() const {
    // Stripes need a built outline with at least one chain, so an image that yields no chains
    // counts as empty. The other modes need at least one pyramid level.
    if (m_drawMode == kDrawStripes)
        return !m_outline.IsDirty() && !m_outline.Chains().empty();
    return m_pyramid && m_pyramid->levels() > 0;
}

DRect cShapeImage::GetBounds() const {
    if (!m_visible || !HasContent())
        return DRect();
    // m_position is the image point placed on the shape's origin, hence the minus signs: a 10 by 8
    // image with position (3, 2) covers -3, -2 to 7, 6.
    return m_imageRect.translated(-m_position.x(), -m_position.y());
}

void cShapeImage::HitTest(const DPoint& p, bool, std::vector<int>& ids) const {
    if (!Testable() || !HasContent())
        return;
    // The test covers the whole image rectangle and does not look at the pixels, so transparent
    // parts can be hit too.
    const DRect r = m_imageRect.translated(-m_position.x(), -m_position.y());
    if (r.left <= p.x() && p.x() < r.right && r.top <= p.y() && p.y() < r.bottom)
        Report(ids);
}

DAffineTransform cShapeImage::ShapeTransform() const {
    const DAffineTransform shift = DAffineTransform::translation(-m_position.x(), -m_position.y());
    // The shift is the left factor and acts first, in image pixels; the owner's transform follows.
    return m_owner ? shift * m_owner->Transform() : shift;
}

// The result is true only when UpdateTiles returns a nonzero value; the early exits and the stripe
// mode answer false.
bool cShapeImage::Prepare(FastViewport* viewport, const IRect& paintRect) {
    if (!m_visible || !HasContent() || !viewport)
        return false;
    // Stays set on each early return below that does not clear it, so Paint skips the shape until
    // a later Prepare gets through.
    m_preparing = true;
    const DAffineTransform transform = ShapeTransform();
    DAffineTransform inverse;
    if (!transform.Invert(inverse))
        return false;
    // The paint rectangle is mapped back into image pixels to find the part that is seen; work is
    // limited to that part.
    DRectF seen;
    DAffineTransform::MapIRect(inverse, paintRect, seen);
    const DRect part = seen.intersected(m_imageRect);
    if (part.isEmpty())
        return false;
    if (m_drawMode == kDrawStripes) {
        const IRect hull(truncated(std::floor(part.left)), truncated(std::floor(part.top)),
                         truncated(std::ceil(part.right)), truncated(std::ceil(part.bottom)));
        m_outline.UpdateGeometry(hull, transform);
        Detail::RectRegion discarded;
        m_outline.CollectRegion(discarded, paintRect);
        m_preparing = false;
        return false;
    }
    const std::uint32_t mask = m_pyramid->level(0).channelMask(DataStorage::ChannelSet(kShownChannels)).mask();
    if (!m_grid.SetSource(m_pyramid.get(), mask, viewport->MonitorProfile()))
        return false;
    double sx = 0, sy = 0;
    DAffineTransform::GetScale(transform, sx, sy);
    const double zoom = std::max(std::fabs(sx), std::fabs(sy));
    double relative = zoom;
    const int level = m_pyramid->levelForScale(relative);
    // Each level halves the size, so level 2 has a factor of 4. An image span from 10.5 to 33 then
    // becomes 2.625 to 8.25 and is rounded outwards to 2 and 9.
    const double factor = std::ldexp(1.0, level);
    const auto& lv = m_pyramid->level(level);
    const IRect hull = IRect(truncated(std::floor(part.left / factor)), truncated(std::floor(part.top / factor)),
                             truncated(std::ceil(part.right / factor)), truncated(std::ceil(part.bottom / factor)))
                           .intersected(lv.rect());
    if (hull.isEmpty())
        return false;
    const cTextureGrid::sTileWindow window = cTextureGrid::WindowOf(hull);
    // Scale and transform are restated for level pixels: at a zoom of 0.25, level 2 is drawn at
    // scale 1.
    const double scale[2] = {sx * factor, sy * factor};
    const DAffineTransform levelTransform =
        DAffineTransform::fromEntries(factor, 0, 0, 0, factor, 0, 0, 0, 1) * transform;
    const double* m = transform.m;
    // Entries 1 and 3 are the cross terms of the matrix; both near zero means no rotation or
    // shear. Only then, and at a relative scale of about 1 or more, is nearest filtering used
    // regardless of the pyramid's filter word.
    const bool axisAligned = nearlyZero(m[1]) && nearlyZero(m[3]);
    unsigned minKind;
    if (relative >= 1.0 - 1e-6 && axisAligned)
        minKind = kFilterNearest;
    else
        minKind = m_pyramid->filterWord() == 0 ? kFilterNearest : kFilterLinear;
    const unsigned magKind = (m_pyramid->filterWord() & DataStorage::DataPyramid::kFilterLinearMagnification)
                                 ? kFilterLinear
                                 : kFilterNearest;
    const std::int32_t pending = m_grid.UpdateTiles(window, level, scale, levelTransform, minKind, magKind, false);
    m_preparing = false;
    return pending != 0;
}

void cShapeImage::Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) {
    GPUWidget* widget = viewport ? viewport->Widget() : nullptr;
    if (!widget || !m_visible || !HasContent() || m_preparing)
        return;
    if (m_drawMode == kDrawStripes) {
        const QColor white(255, 255, 255);
        for (cSelectionOutline::sVertexGroup& g : m_outline.Groups()) {
            // Groups without geometry or outside the frame's region are skipped and do not get the
            // drawn flag.
            if (!(g.flags & cSelectionOutline::kHasGeometry) || !meets(frameRegion, IRect(g.x0, g.y0, g.x1, g.y1)))
                continue;
            if (!g.segments.empty())
                widget->DrawStripeLines(g.segments.data(), int(g.segments.size() / 2), false,
                                        &viewport->PatternTexture(), white);
            if (!g.strip.empty())
                widget->DrawStripeLines(g.strip.data(), int(g.strip.size() / 2), true, &viewport->PatternTexture(),
                                        white);
            g.flags |= cSelectionOutline::kGroupDrawn;
        }
        return;
    }
    if (!m_grid.HasSource() || m_grid.Window().Columns() == 0 || m_grid.Window().Rows() == 0)
        return;
    int kind;
    ImageStageArgs args;
    switch (m_drawMode) {
    case kDrawChecker:
        kind = kItemChecker;
        args.texture = &viewport->CheckerTexture();
        args.opacity = m_opacity;
        break;
    case kDrawColour:
    case kDrawColourAlt:
        kind = kItemOpacity;
        args.opacity = m_opacity;
        args.format = m_grid.GetTextureFormat();
        break;
    case kDrawAlphaGrey:
    case kDrawAlphaMask:
        // The draw mode itself is passed on as the stage kind here and in the effect modes, so
        // both enumerations must agree on these values.
        kind = m_drawMode;
        break;
    case kDrawEffectOutside:
    case kDrawEffectInside:
        kind = m_drawMode;
        args.texture = &viewport->GridTexture();
        args.effectColor = viewport->GetEffectColor();
        args.inside = m_drawMode == kDrawEffectInside;
        break;
    case kDrawInverting:
        kind = kItemInverting;
        break;
    default:
        return;
    }
    // Setup, tiles and end form one bracket. If setup fails, nothing has been opened and the end
    // call is left out too.
    if (!widget->ImageStageSetup(kind, args))
        return;
    double ox = 0, oy = 0;
    // The image's origin in the viewport, the same for every tile, so the anchor does not depend
    // on which tiles are drawn.
    ViewPoints::mapPoint(ShapeTransform(), 0, 0, ox, oy);
    for (auto& node : m_grid.Nodes()) {
        // A tile may have no valid or created texture yet; it is left out of this frame without
        // stopping the others.
        if (!(node.flags & cTextureGrid::kValid) || !node.texture || !node.texture->IsCreated())
            continue;
        if (!meets(frameRegion, IRect(node.bounds[0], node.bounds[1], node.bounds[2], node.bounds[3])))
            continue;
        node.flags |= cTextureGrid::kDrawn;
        StageTile tile;
        for (int i = 0; i < 4; ++i) {
            tile.corners[2 * i] = node.corners[i][0];
            tile.corners[2 * i + 1] = node.corners[i][1];
        }
        tile.texture = node.texture.get();
        tile.usedWidth = node.size[0];
        tile.usedHeight = node.size[1];
        tile.anchorX = float(ox);
        tile.anchorY = float(oy);
        widget->ImageStageTile(kind, tile);
    }
    widget->ImageStageEnd(kind);
}

bool cShapeImage::OnProfileChanged() {
    // The outline carries no colours, and a grid that is independent of the profile has nothing to
    // redo. A true result means that the tiles were invalidated and need a new Prepare.
    if (m_drawMode == kDrawStripes || m_grid.IsProfileIndependent())
        return false;
    m_grid.InvalidateAll(NextGeneration());
    return true;
}

} // namespace GPU
} // namespace Zelvo
