#pragma once
// An overlay drawn over a viewport's images: the split line, the navigator's
// frame, guides, the zoom and preview rectangles, the viewport's caption. It
// owns shapes given in decoration coordinates, maps them into viewport pixels
// through its transform, remembers the viewport rectangle it covered in the
// last frame (on an 8-pixel grain) so that moving or hiding it repaints only
// what changed, and tells which of its shapes lies under a viewport point.
//
// Typical use: construct, Init, add the shapes, RecalcBounds, connect to a
// viewport; later changes go between BeginUpdate and EndUpdate, or one at a
// time with the caller asking for the repaint. Interface thread only.

#include "view/viewport/DecoShapes.h"
#include "view/viewport/DrawItem.h"

#include "app/AffineTransform.h"
#include "pixel/PixelPlane.h"

#include <QColor>
#include <QObject>

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace GPU {

class Decoration : public QObject, public DrawItemGPU {
    Q_OBJECT
public:
    enum Flag : std::uint32_t {
        kConnected = 1u << 0,     // set by the viewport that holds it
        kLayoutPending = 1u << 1, // set by Init, cleared by RecalcBounds
        kBatchOpen = 1u << 2,     // between BeginUpdate and EndUpdate
        kVisible = 1u << 3,
        kHasVisibleShapes = 1u << 4, // visible and some shape is visible
        kMappedStale = 1u << 5,      // mapped bounds (and, for EndUpdate, bounds) to recompute
        kGeometryStale = 1u << 6,    // shape vertices and image textures to recompute
    };
    static constexpr std::uint32_t kConstructedFlags = kVisible | kMappedStale | kGeometryStale;
    // A stipple of solid lines, repeat factor 1.
    static constexpr int kSolidStipple = 0x1FFFF;

    explicit Decoration(QObject* parent = nullptr);
    ~Decoration() override;

    ClipperItem* GetClipper() override { return m_clipper; }
    bool TestPaint(FastViewport* viewport, Detail::RectRegion& region, const Detail::RectT<int>& paintRect,
                   bool timerFired, int* requests) override;
    bool NeedsPaint(const Detail::RectRegion& frameRegion) override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    bool HoldsGPUResources() override;
    void ReleaseGPUResources(FastViewport* viewport) override;

    // --- set-up and state
    // Deletes every shape; the transform becomes the identity, the defaults
    // their initial values. The painted rectangle and the clipper stay.
    void Init(int drawMode, bool visible, int order, float opacity);
    void RecalcBounds();
    void BeginUpdate();
    void EndUpdate();
    void SetVisible(bool visible);
    bool IsVisible() const { return (m_flags & kVisible) != 0; }
    void SetConnected(bool connected);
    bool IsConnected() const { return (m_flags & kConnected) != 0; }
    int GetOrder() const { return m_order; }
    // The viewport reads whether anything is shown.
    virtual bool HasVisibleShapes() { return (m_flags & kHasVisibleShapes) != 0; }
    std::uint32_t Flags() const { return m_flags; }
    const DAffineTransform& Transform() const { return m_transform; }
    // Defaults of shapes added afterwards.
    void SetDrawMode(int mode) { m_defaults.drawMode = mode; }
    void SetOpacity(float opacity) { m_defaults.opacity = opacity; }
    void SetColor(const QColor& color) { m_defaults.color = color; }
    void SetStipple(int stipple) { m_defaults.stipple = stipple; }
    void SetWidth(double width) { m_defaults.width = width; }
    const sShapeDefaults& Defaults() const { return m_defaults; }
    // The mapped bounds (viewport pixels), recomputed when stale.
    DRect GetBounds();
    // The union of the visible shapes' bounds in decoration coordinates.
    const DRect& Bounds() const { return m_bounds; }
    // The viewport rectangle covered in the last frame.
    const Detail::RectT<int>& PaintedRect() const { return m_painted; }
    // The monitor profile changed: true when some shape must be redrawn.
    virtual bool ReloadImages();
    // The clip mask that limits the decoration, or null. Its destroyed and
    // Invalidate signals are connected to the two clipper slots.
    void SetClipper(ClipperItem* clipper);

    // --- shapes (appended with the current defaults; no flag changes)
    void AddDots(const DPoint* points, int count, bool visible, int id);
    void AddLine(bool visible, int id, double x1, double y1, double x2, double y2);
    void AddLines(const DPoint* points, int count, bool visible, int id);
    // Inclusive pixel coordinates.
    void AddArea(bool filled, bool visible, int id, int left, int top, int right, int bottom);
    void AddPie(const DPoint& centre, bool filled, bool visible, int id, double radius, double ratio, double start,
                double end);
    void AddImage(const DataStorage::PixelPlane& image, const Detail::RectT<int>& source, const DPoint& position,
                  bool visible, int id);

    // The first shape with the id (id 0: none).
    void SetShapeVisible(int id, bool visible);
    void SetShapeOpacity(int id, float opacity);
    void SetShapeColor(int id, const QColor& color);
    void SetShapeStipple(int id, int stipple);
    void SetLine(int id, double x1, double y1, double x2, double y2);
    void SetLines(int id, const DPoint* points, int count);
    void SetArea(int id, bool filled, int left, int top, int right, int bottom);
    void SetImage(int id, const DataStorage::PixelPlane& image, const Detail::RectT<int>& source,
                  const DPoint& position);
    cDecoShape* FindShape(int id) const;
    const std::vector<cDecoShape*>& Shapes() const { return m_shapes; }

    // The ids of the shapes under the viewport point, in shape order.
    std::vector<int> HitTest(const DPoint& point, bool borderOnly);

signals:
    // Asks the connected viewport for a frame; full redraws it all.
    void Repaint(bool full);

public slots:
    void SetTransform(const Zelvo::DAffineTransform& transform);
    void ClipperDestroyed(QObject* object);
    void ClipperItemUpdated();

private:
    template <class Shape>
    Shape* FindTyped(int id, int type) const;
    void Append(cDecoShape* shape) { m_shapes.push_back(shape); }
    void DeleteShapes();
    bool SomeShapeVisible() const;
    void ComputeBounds();
    // Step 1 of a test paint: erase the painted rectangle once.
    bool EraseOnce(Detail::RectRegion& region, const Detail::RectT<int>& paintRect);
    void MarkStale() { m_flags |= kMappedStale | kGeometryStale; }
    bool CanSignal() const { return IsConnected() && !(m_flags & kBatchOpen); }

    std::uint32_t m_flags = kConstructedFlags;
    int m_order = 0;
    DRect m_bounds;
    DRect m_mapped;
    DAffineTransform m_transform;
    std::vector<cDecoShape*> m_shapes;
    sShapeDefaults m_defaults;
    Detail::RectT<int> m_painted;
    ClipperItem* m_clipper = nullptr;
};

} // namespace GPU
} // namespace Zelvo
