#pragma once
// The shapes of a decoration: dots, a line, line segments, a rectangle, an
// elliptic pie and an image. Each keeps its data in decoration coordinates,
// turns it into float vertices in viewport pixels through its decoration's
// transform, reports its bounds, tests whether a point hits it, and paints
// itself with the draw stage its draw mode selects:
//
//   mode 1, 3, 4, 5, 6  images only: the image stage of the same kind
//   mode 2, 7           colour (alpha x opacity), stipple, width; images kind 2
//   mode 8              moving stripes; images show their channel's outline
//   mode 9              inverting what lies below
//
// The image shape owns a pyramid drawn through a texture grid, or in mode 8
// the outline of the image's channel. Interface thread only.

#include "view/viewport/DrawItem.h"
#include "view/viewport/SelectionOutline.h"
#include "view/viewport/TextureGrid.h"

#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

#include <QColor>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zelvo {
namespace GPU {

class Decoration;

enum ShapeType : int {
    kShapeDots = 1,
    kShapeLine = 2,
    kShapeLines = 3,
    kShapeArea = 5,
    kShapePie = 6,
    kShapeImage = 7,
};

enum ShapeDrawMode : int {
    kDrawChecker = 1,
    kDrawColour = 2,
    kDrawAlphaGrey = 3,
    kDrawAlphaMask = 4,
    kDrawEffectOutside = 5,
    kDrawEffectInside = 6,
    kDrawColourAlt = 7,
    kDrawStripes = 8,
    kDrawInverting = 9,
};

// What a new shape copies from its decoration.
struct sShapeDefaults {
    int drawMode = kDrawColour;
    float opacity = 1.0f;
    QColor color = QColor(0, 0, 0);
    int stipple = 0x1FFFF;
    double width = 1.0;
};

class cDecoShape {
public:
    // Hit tolerances in decoration units.
    static constexpr double kHitSlack = 3.5;
    static constexpr double kLineSlack = 1.75;

    cDecoShape(Decoration* owner, int id, bool visible, const sShapeDefaults& defaults);
    cDecoShape(const cDecoShape&) = delete;
    cDecoShape& operator=(const cDecoShape&) = delete;
    virtual ~cDecoShape();

    virtual int GetType() const = 0;
    // Decoration coordinates; empty for a hidden shape.
    virtual DRect GetBounds() const = 0;
    // Appends the id when the point (decoration coordinates) hits the shape.
    virtual void HitTest(const DPoint& point, bool borderOnly, std::vector<int>& ids) const = 0;
    virtual void UpdateVertices() = 0;
    virtual void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) = 0;
    // True when the shape must be redrawn after a monitor-profile change.
    virtual bool OnProfileChanged() { return false; }
    virtual bool HoldsGPUResources() { return false; }
    virtual void ReleaseGPUResources(FastViewport*) {}

    int Id() const { return m_id; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int DrawMode() const { return m_drawMode; }
    float Opacity() const { return m_opacity; }
    void SetOpacity(float opacity) { m_opacity = opacity; }
    const QColor& Color() const { return m_color; }
    void SetColor(const QColor& color) { m_color = color; }
    int Stipple() const { return m_stipple; }
    void SetStipple(int stipple) { m_stipple = stipple; }
    double Width() const { return m_width; }
    // The vertices last computed (x, y pairs in viewport pixels).
    const std::vector<float>& Vertices() const { return m_vertices; }

protected:
    // Through the owner's transform; rounded half away from zero unless raw.
    void Map(double x, double y, float& ox, float& oy, bool raw = false) const;
    // Takes part in hit tests.
    bool Testable() const { return m_visible && m_id < 0; }
    void Report(std::vector<int>& ids) const { ids.push_back(m_id); }
    // The colour with its alpha scaled by the opacity.
    QColor ScaledColor() const;
    // Draws lines in the stage of the draw mode; unitWidth for outlines of
    // areas and pies.
    void PaintLines(FastViewport* viewport, const float* xy, int count, bool strip, bool unitWidth) const;

    Decoration* m_owner;
    int m_id;
    bool m_visible;
    int m_drawMode;
    float m_opacity;
    QColor m_color;
    int m_stipple;
    double m_width;
    std::vector<float> m_vertices;
};

// Bounds of points widened by half the width (shared by dots and lines).
DRect pointBounds(const std::vector<DPoint>& points, double width);
// Distance of p to the segment a-b (the projection clamped to the segment).
double segmentDistance(const DPoint& p, const DPoint& a, const DPoint& b);

class cShapeDots : public cDecoShape {
public:
    cShapeDots(Decoration* owner, const DPoint* points, int count, bool visible, int id,
               const sShapeDefaults& defaults);
    int GetType() const override { return kShapeDots; }
    DRect GetBounds() const override;
    void HitTest(const DPoint& point, bool borderOnly, std::vector<int>& ids) const override;
    void UpdateVertices() override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;

private:
    std::vector<DPoint> m_points;
};

class cShapeLine : public cDecoShape {
public:
    cShapeLine(Decoration* owner, bool visible, int id, double x1, double y1, double x2, double y2,
               const sShapeDefaults& defaults);
    int GetType() const override { return kShapeLine; }
    DRect GetBounds() const override;
    void HitTest(const DPoint& point, bool borderOnly, std::vector<int>& ids) const override;
    void UpdateVertices() override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    void SetLine(double x1, double y1, double x2, double y2);

private:
    double m_x1, m_y1, m_x2, m_y2;
};

class cShapeLines : public cDecoShape {
public:
    cShapeLines(Decoration* owner, const DPoint* points, int count, bool visible, int id,
                const sShapeDefaults& defaults);
    int GetType() const override { return kShapeLines; }
    DRect GetBounds() const override;
    void HitTest(const DPoint& point, bool borderOnly, std::vector<int>& ids) const override;
    void UpdateVertices() override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    void SetPoints(const DPoint* points, int count);
    // Pairs of segment ends, decoration coordinates.
    const std::vector<DPoint>& Points() const { return m_points; }

private:
    std::vector<DPoint> m_points;
};

class cShapeArea : public cDecoShape {
public:
    // right and bottom exclusive.
    cShapeArea(Decoration* owner, bool filled, bool visible, int id, double left, double top, double right,
               double bottom, const sShapeDefaults& defaults);
    int GetType() const override { return kShapeArea; }
    DRect GetBounds() const override;
    void HitTest(const DPoint& point, bool borderOnly, std::vector<int>& ids) const override;
    void UpdateVertices() override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    void SetArea(bool filled, double left, double top, double right, double bottom);

private:
    bool Empty() const { return !(m_right > m_left && m_bottom > m_top); }

    bool m_filled;
    double m_left, m_top, m_right, m_bottom;
};

class cShapePie : public cDecoShape {
public:
    static constexpr int kMinSegments = 6;
    static constexpr int kMaxSegments = 250;
    // A sweep at least this large is a full ellipse for hit tests.
    static constexpr double kFullSweep = 6.233185307179586;

    cShapePie(Decoration* owner, const DPoint& centre, bool filled, bool visible, int id, double radius, double ratio,
              double start, double end, const sShapeDefaults& defaults);
    int GetType() const override { return kShapePie; }
    DRect GetBounds() const override;
    void HitTest(const DPoint& point, bool borderOnly, std::vector<int>& ids) const override;
    void UpdateVertices() override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    // Rim segments for the radius under a transform of x scale s.
    static int SegmentCount(double radius, double scale);
    const std::vector<float>& Rim() const { return m_rim; }

private:
    bool m_filled;
    DPoint m_centre;
    double m_r, m_k, m_start, m_end;
    float m_centreXY[2] = {0, 0};
    std::vector<float> m_rim;
};

class cShapeImage : public cDecoShape {
public:
    cShapeImage(Decoration* owner, const DataStorage::PixelPlane& image, const Detail::RectT<int>& source,
                const DPoint& position, bool visible, int id, const sShapeDefaults& defaults);
    ~cShapeImage() override;
    int GetType() const override { return kShapeImage; }
    DRect GetBounds() const override;
    void HitTest(const DPoint& point, bool borderOnly, std::vector<int>& ids) const override;
    void UpdateVertices() override {}
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    bool OnProfileChanged() override;
    bool HoldsGPUResources() override { return m_grid.HoldsTextures(); }
    void ReleaseGPUResources(FastViewport*) override { m_grid.ReleaseTextures(); }

    // New content: the part of the image inside the source rectangle, drawn
    // with its top-left at minus the position.
    void SetImage(const DataStorage::PixelPlane& image, const Detail::RectT<int>& source, const DPoint& position);
    // Brings the textures (or the outline) up to date for the paint rectangle;
    // true while uploads are pending.
    bool Prepare(FastViewport* viewport, const Detail::RectT<int>& paintRect);

    bool HasContent() const;
    const DRect& ImageRect() const { return m_imageRect; }
    const DPoint& Position() const { return m_position; }
    DataStorage::DataPyramid* Pyramid() const { return m_pyramid.get(); }
    cTextureGrid& Grid() { return m_grid; }
    cSelectionOutline& Outline() { return m_outline; }
    // The process-wide generation of image content: never 0.
    static std::uint32_t NextGeneration();

private:
    // Image pixels to viewport pixels.
    DAffineTransform ShapeTransform() const;

    std::unique_ptr<DataStorage::DataPyramid> m_pyramid;
    bool m_preparing = false;
    DRect m_imageRect;
    DPoint m_position;
    cTextureGrid m_grid;
    cSelectionOutline m_outline;
};

} // namespace GPU
} // namespace Zelvo
