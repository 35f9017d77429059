#include "view/viewport/Decoration.h"

#include "view/viewport/ClipperItem.h"
#include "view/viewport/FastViewport.h"
#include "view/viewport/ViewPointMaths.h"

#include <QtGlobal>

#include <cmath>

namespace Zelvo {
namespace GPU {

using IRect = Detail::RectT<int>;

namespace {

// Rounds down to a multiple of 8 (towards minus infinity).
int grainDown(int v) {
    return v >= 0 ? v / 8 * 8 : -((-v + 7) / 8) * 8;
}

int floorInt(double v) {
    return ViewPoints::truncated(std::floor(v));
}
int ceilInt(double v) {
    return ViewPoints::truncated(std::ceil(v));
}

} // namespace

Decoration::Decoration(QObject* parent) : QObject(parent) {}

Decoration::~Decoration() {
    DeleteShapes();
}

void Decoration::DeleteShapes() {
    for (cDecoShape* shape : m_shapes)
        delete shape;
    m_shapes.clear();
}

// --- set-up and state

void Decoration::Init(int drawMode, bool visible, int order, float opacity) {
    m_flags = kLayoutPending | kMappedStale | kGeometryStale | (visible ? kVisible : 0u);
    m_bounds = DRect();
    m_order = order;
    m_defaults = sShapeDefaults();
    m_defaults.drawMode = drawMode;
    m_defaults.opacity = opacity;
    DeleteShapes();
    m_transform = DAffineTransform();
}

bool Decoration::SomeShapeVisible() const {
    for (const cDecoShape* shape : m_shapes)
        if (shape->IsVisible())
            return true;
    return false;
}

void Decoration::ComputeBounds() {
    m_bounds = DRect();
    for (const cDecoShape* shape : m_shapes) {
        const DRect b = shape->GetBounds();
        if (b.isEmpty())
            continue;
        m_bounds = m_bounds.isEmpty() ? b : m_bounds.united(b);
    }
}

void Decoration::RecalcBounds() {
    m_flags &= ~std::uint32_t(kHasVisibleShapes | kLayoutPending);
    if (IsVisible() && SomeShapeVisible())
        m_flags |= kHasVisibleShapes;
    ComputeBounds();
}

void Decoration::BeginUpdate() {
    m_flags |= kBatchOpen;
}

void Decoration::EndUpdate() {
    m_flags &= ~std::uint32_t(kBatchOpen | kHasVisibleShapes);
    if (IsVisible() && SomeShapeVisible())
        m_flags |= kHasVisibleShapes;
    if (m_flags & kMappedStale)
        ComputeBounds();
    if (IsConnected())
        emit Repaint(m_painted.isEmpty());
}

void Decoration::SetVisible(bool visible) {
    if (visible == IsVisible())
        return;
    if (visible) {
        m_flags |= kVisible | kMappedStale;
        if (SomeShapeVisible())
            m_flags |= kHasVisibleShapes;
        else
            m_flags &= ~std::uint32_t(kHasVisibleShapes);
    } else {
        m_flags &= ~std::uint32_t(kVisible | kHasVisibleShapes);
        m_flags |= kMappedStale;
    }
    if (CanSignal())
        emit Repaint(true);
}

void Decoration::SetTransform(const DAffineTransform& transform) {
    const bool shown = (m_flags & kHasVisibleShapes) != 0;
    m_transform = transform;
    MarkStale();
    if (CanSignal() && shown)
        emit Repaint(false);
}

void Decoration::SetConnected(bool connected) {
    if (connected)
        m_flags |= kConnected;
    else
        m_flags &= ~std::uint32_t(kConnected);
}

DRect Decoration::GetBounds() {
    if (m_flags & kMappedStale) {
        m_flags &= ~std::uint32_t(kMappedStale);
        if (m_bounds.isEmpty()) {
            m_mapped = DRect();
        } else {
            DRectF out;
            DAffineTransform::MapRect(m_transform, m_bounds, out);
            m_mapped = out;
        }
    }
    return m_mapped;
}

bool Decoration::ReloadImages() {
    bool any = false;
    for (cDecoShape* shape : m_shapes)
        any = shape->OnProfileChanged() || any;
    if (any)
        MarkStale();
    return any;
}

void Decoration::SetClipper(ClipperItem* clipper) {
    if (clipper == m_clipper)
        return;
    if (m_clipper)
        disconnect(m_clipper, nullptr, this, nullptr);
    m_clipper = clipper;
    if (m_clipper) {
        connect(m_clipper, &QObject::destroyed, this, &Decoration::ClipperDestroyed, Qt::DirectConnection);
        connect(m_clipper, &ClipperItem::Invalidate, this, &Decoration::ClipperItemUpdated);
    }
}

void Decoration::ClipperDestroyed(QObject* object) {
    if (object && object == static_cast<QObject*>(m_clipper))
        qFatal("Clipper Item destroyed before disconnect from decoration\n");
}

void Decoration::ClipperItemUpdated() {
    if (CanSignal() && !(m_flags & kLayoutPending))
        emit Repaint(true);
}

// --- shapes

void Decoration::AddDots(const DPoint* points, int count, bool visible, int id) {
    Append(new cShapeDots(this, points, count, visible, id, m_defaults));
}

void Decoration::AddLine(bool visible, int id, double x1, double y1, double x2, double y2) {
    Append(new cShapeLine(this, visible, id, x1, y1, x2, y2, m_defaults));
}

void Decoration::AddLines(const DPoint* points, int count, bool visible, int id) {
    Append(new cShapeLines(this, points, count, visible, id, m_defaults));
}

void Decoration::AddArea(bool filled, bool visible, int id, int left, int top, int right, int bottom) {
    Append(new cShapeArea(this, filled, visible, id, left, top, double(right) + 1, double(bottom) + 1, m_defaults));
}

void Decoration::AddPie(const DPoint& centre, bool filled, bool visible, int id, double radius, double ratio,
                        double start, double end) {
    Append(new cShapePie(this, centre, filled, visible, id, radius, ratio, start, end, m_defaults));
}

void Decoration::AddImage(const DataStorage::PixelPlane& image, const IRect& source, const DPoint& position,
                          bool visible, int id) {
    Append(new cShapeImage(this, image, source, position, visible, id, m_defaults));
}

cDecoShape* Decoration::FindShape(int id) const {
    if (id == 0)
        return nullptr;
    for (cDecoShape* shape : m_shapes)
        if (shape->Id() == id)
            return shape;
    return nullptr;
}

template <class Shape>
Shape* Decoration::FindTyped(int id, int type) const {
    if (id == 0)
        return nullptr;
    for (cDecoShape* shape : m_shapes)
        if (shape->Id() == id && shape->GetType() == type)
            return static_cast<Shape*>(shape);
    return nullptr;
}

void Decoration::SetShapeVisible(int id, bool visible) {
    cDecoShape* shape = FindShape(id);
    if (!shape || shape->IsVisible() == visible)
        return;
    shape->SetVisible(visible);
    MarkStale();
}

void Decoration::SetShapeOpacity(int id, float opacity) {
    if (cDecoShape* shape = FindShape(id))
        if (shape->Opacity() != opacity)
            shape->SetOpacity(opacity);
}

void Decoration::SetShapeColor(int id, const QColor& color) {
    if (cDecoShape* shape = FindShape(id))
        if (shape->Color() != color)
            shape->SetColor(color);
}

void Decoration::SetShapeStipple(int id, int stipple) {
    if (cDecoShape* shape = FindShape(id))
        if (shape->Stipple() != stipple)
            shape->SetStipple(stipple);
}

void Decoration::SetLine(int id, double x1, double y1, double x2, double y2) {
    if (auto* line = FindTyped<cShapeLine>(id, kShapeLine)) {
        line->SetLine(x1, y1, x2, y2);
        MarkStale();
    }
}

void Decoration::SetLines(int id, const DPoint* points, int count) {
    if (auto* lines = FindTyped<cShapeLines>(id, kShapeLines)) {
        lines->SetPoints(points, count);
        MarkStale();
    }
}

void Decoration::SetArea(int id, bool filled, int left, int top, int right, int bottom) {
    if (auto* area = FindTyped<cShapeArea>(id, kShapeArea)) {
        area->SetArea(filled, left, top, double(right) + 1, double(bottom) + 1);
        MarkStale();
    }
}

void Decoration::SetImage(int id, const DataStorage::PixelPlane& image, const IRect& source, const DPoint& position) {
    if (auto* shape = FindTyped<cShapeImage>(id, kShapeImage)) {
        shape->SetImage(image, source, position);
        MarkStale();
    }
}

// --- hit testing

std::vector<int> Decoration::HitTest(const DPoint& point, bool borderOnly) {
    std::vector<int> ids;
    if (!(m_flags & kHasVisibleShapes))
        return ids;
    DRect area = GetBounds();
    if (m_clipper && !m_clipper->Rect().isEmpty()) {
        const DRect clip = m_clipper->GetMappedRect();
        if (m_clipper->Flags() & ClipperItem::kInside) {
            area = area.intersected(clip);
        } else if (area.left >= clip.left && area.top >= clip.top && area.right <= clip.right &&
                   area.bottom <= clip.bottom) {
            return ids;
        }
    }
    if (!(area.left <= point.x() && point.x() < area.right && area.top <= point.y() && point.y() < area.bottom))
        return ids;
    DAffineTransform inverse;
    if (!m_transform.Invert(inverse))
        return ids;
    double x = 0, y = 0;
    ViewPoints::mapPoint(inverse, point.x(), point.y(), x, y);
    const DPoint local(x, y);
    for (const cDecoShape* shape : m_shapes)
        shape->HitTest(local, borderOnly, ids);
    return ids;
}

// --- the frame

bool Decoration::EraseOnce(Detail::RectRegion& region, const IRect& paintRect) {
    if (m_painted.isEmpty())
        return false;
    const IRect clipped = m_painted.intersected(paintRect);
    m_painted = IRect();
    if (clipped.isEmpty())
        return false;
    region.add(clipped);
    return true;
}

bool Decoration::TestPaint(FastViewport* viewport, Detail::RectRegion& region, const IRect& paintRect, bool,
                           int* requests) {
    if (!(m_flags & kHasVisibleShapes))
        return EraseOnce(region, paintRect);
    const DRect mapped = GetBounds();
    if (mapped.isEmpty())
        return EraseOnce(region, paintRect);
    if (m_flags & kGeometryStale) {
        bool pending = false;
        for (cDecoShape* shape : m_shapes) {
            if (shape->GetType() == kShapeImage)
                pending = static_cast<cShapeImage*>(shape)->Prepare(viewport, paintRect) || pending;
            else
                shape->UpdateVertices();
        }
        if (pending) {
            if (viewport)
                viewport->Repaint(1);
        } else {
            m_flags &= ~std::uint32_t(kGeometryStale);
        }
    }
    const int L = floorInt(mapped.left) - 1, T = floorInt(mapped.top) - 1;
    const int R = ceilInt(mapped.right), B = ceilInt(mapped.bottom);
    IRect next;
    if (L < paintRect.right && T < paintRect.bottom && R >= paintRect.left && B >= paintRect.top) {
        next = IRect(grainDown(L), grainDown(T), grainDown(R) + 8, grainDown(B) + 8);
        m_painted = m_painted.isEmpty() ? next : m_painted.united(next);
        if (requests)
            for (const cDecoShape* shape : m_shapes)
                if (shape->DrawMode() == kDrawStripes && shape->IsVisible())
                    ++*requests;
    }
    IRect clipped;
    if (!m_painted.isEmpty()) {
        clipped = m_painted.intersected(paintRect);
        if (!clipped.isEmpty())
            region.add(clipped);
    }
    m_painted = next;
    return !clipped.isEmpty() || !next.isEmpty();
}

bool Decoration::NeedsPaint(const Detail::RectRegion& frameRegion) {
    if (!(m_flags & kHasVisibleShapes))
        return false;
    const DRect mapped = GetBounds();
    if (mapped.isEmpty())
        return false;
    const IRect area(floorInt(mapped.left) - 1, floorInt(mapped.top) - 1, ceilInt(mapped.right) + 1,
                     ceilInt(mapped.bottom) + 1);
    for (const IRect& r : frameRegion)
        if (r.intersects(area))
            return true;
    return false;
}

void Decoration::Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) {
    for (cDecoShape* shape : m_shapes)
        shape->Paint(viewport, frameRegion);
}

bool Decoration::HoldsGPUResources() {
    for (cDecoShape* shape : m_shapes)
        if (shape->HoldsGPUResources())
            return true;
    return false;
}

void Decoration::ReleaseGPUResources(FastViewport* viewport) {
    for (cDecoShape* shape : m_shapes)
        shape->ReleaseGPUResources(viewport);
    MarkStale();
    m_painted = IRect();
}

} // namespace GPU
} // namespace Zelvo
