#pragma once
// The draw item of a selection or mask source (kind 8): the boundary of one
// channel of the source, traced into chains and drawn as white lines through
// the viewport's stripe texture, so that the stripes move with the viewport's
// animation time. The geometry lives in the embedded outline; the item keeps
// no textures. While the outline is in view every frame asks for another,
// which keeps the animation running.

#include "view/viewport/DrawItem.h"
#include "view/viewport/SelectionOutline.h"

namespace Zelvo {
namespace DataStorage {
class DataPyramid;
}
namespace GPU {

class SelectionDI : public DrawItemWO {
public:
    static constexpr std::uint32_t kShownChannels = 0x1FFFEu;

    SelectionDI(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset);
    ~SelectionDI() override;

    bool TestPaint(FastViewport* viewport, Detail::RectRegion& region, const Detail::RectT<int>& paintRect,
                   bool timerFired, int* requests) override;
    bool NeedsPaint(const Detail::RectRegion& frameRegion) override;
    void Paint(FastViewport* viewport, const Detail::RectRegion& frameRegion) override;
    bool HoldsGPUResources() override { return false; }
    void ReleaseGPUResources(FastViewport*) override {}

    QObject* GetSource() override;
    DPoint GetOffset() override { return m_offset; }
    void SetOffset(const DPoint& offset) override { m_offset = offset; }
    // Always a selection at full opacity.
    int GetKind() override { return kItemSelection; }
    void SetKind(int) override {}
    float GetOpacity() override { return 1.0f; }
    void SetOpacity(float) override {}
    bool IsVisible() override { return m_visible; }
    // Hiding puts the drawn outline's area into the next frame's erase.
    void SetVisible(bool visible) override;
    std::uint32_t GetChannelMask() override { return m_mask; }
    void SetChannelMask(std::uint32_t mask) override { m_mask = mask; }
    bool IsProfileIndependent() override { return true; }
    // The outline is traced again from the source at the next frame.
    void Invalidate(int) override { m_outline.MarkDirty(); }
    void Update(int) override { m_outline.MarkDirty(); }
    // The selected area in the source's pixels; empty while nothing is traced.
    DRect GetBounds() const { return m_outline.Bounds(); }

    // The visible part of the source (image pixels) rounded to whole pixels,
    // half away from zero, and when not empty cut to the source's level 0.
    static Detail::RectT<int> RoundedVisiblePart(const DRect& visible, const Detail::RectT<int>& level);

    bool IsPending() const { return m_pending; }
    cSelectionOutline& Outline() { return m_outline; }

private:
    DataStorage::DataPyramid* m_source;
    std::uint32_t m_mask = 0;
    DPoint m_offset;
    bool m_visible = true;
    bool m_pending = true;
    cSelectionOutline m_outline;
};

} // namespace GPU
} // namespace Zelvo
