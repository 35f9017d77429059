#pragma once
// The draw item that shows one pyramid in a fast viewport: each frame it
// picks the level that suits the zoom, lets its texture grid upload the tiles
// of that level in view, reports the viewport rectangles to repaint, and
// draws the uploaded tiles through the image stage its kind selects.

#include "view/viewport/DrawItem.h"
#include "view/viewport/TextureGrid.h"

namespace Zelvo {
namespace GPU {

class VirtualImage : public DrawItemWO {
public:
    // Channel ids 1 to 16 as mask bits.
    static constexpr std::uint32_t kShownChannels = 0x1FFFEu;

    VirtualImage(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset, int kind,
                 float opacity);
    ~VirtualImage() override;

    bool TestPaint(FastViewport* viewport, Detail::RectRegion& region, const Detail::RectT<int>& paintRect,
                   bool timerFired, int* requests) override;
    bool NeedsPaint(const Detail::RectRegion& frameRegion) override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    bool HoldsGPUResources() override { return m_grid.HoldsTextures(); }
    void ReleaseGPUResources(FastViewport*) override { m_grid.ReleaseTextures(); }

    QObject* GetSource() override;
    DataStorage::DataPyramid* Pyramid() const { return m_source; }
    DPoint GetOffset() override { return m_offset; }
    void SetOffset(const DPoint& offset) override;
    int GetKind() override { return m_kind; }
    void SetKind(int kind) override;
    float GetOpacity() override { return m_opacity; }
    void SetOpacity(float opacity) override { m_opacity = opacity; }
    bool IsVisible() override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    std::uint32_t GetChannelMask() override { return m_mask; }
    void SetChannelMask(std::uint32_t mask) override { m_mask = mask; }
    bool IsProfileIndependent() override { return m_grid.IsProfileIndependent(); }
    void Invalidate(int generation) override { m_grid.InvalidateAll(std::uint32_t(generation)); }
    void Update(int generation) override { m_grid.InvalidateRects(std::uint32_t(generation)); }

    // The viewport rectangle covered in the current frame.
    const Detail::RectT<int>& CoveredRect() const { return m_covered; }
    cTextureGrid& Grid() { return m_grid; }
    // The tiles the last frame left to upload (its per-frame budget ran out).
    std::int32_t PendingUploads() const { return m_pending; }

private:
    // A base image sits at the origin of the view.
    void ApplyOffsetRule();

    DataStorage::DataPyramid* m_source;
    std::uint32_t m_mask = 0;
    DPoint m_offset;
    int m_kind;
    float m_opacity;
    cTextureGrid m_grid;
    bool m_visible = true;
    Detail::RectT<int> m_covered;
    std::int32_t m_pending = 0;
};

} // namespace GPU
} // namespace Zelvo
