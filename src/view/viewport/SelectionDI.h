#pragma once
// The draw item of a selection mask (kind 8). The moving outline it will draw
// comes with the selection's overlays; until then the item keeps the state the
// viewport orders and shows it by, and draws nothing.

#include "view/viewport/DrawItem.h"

namespace Zelvo {
namespace DataStorage {
class DataPyramid;
}
namespace GPU {

class SelectionDI : public DrawItemWO {
public:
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
    int GetKind() override { return kItemSelection; }
    void SetKind(int) override {}
    float GetOpacity() override { return m_opacity; }
    void SetOpacity(float opacity) override { m_opacity = opacity; }
    bool IsVisible() override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    std::uint32_t GetChannelMask() override { return m_mask; }
    void SetChannelMask(std::uint32_t mask) override { m_mask = mask; }
    bool IsProfileIndependent() override { return true; }
    void Invalidate(int) override {}
    void Update(int) override {}
    // The selected area in the source's pixels; empty while nothing is traced.
    DRect GetBounds() const { return DRect(); }

private:
    DataStorage::DataPyramid* m_source;
    DPoint m_offset;
    float m_opacity = 1.0f;
    bool m_visible = true;
    std::uint32_t m_mask = 0;
};

} // namespace GPU
} // namespace Zelvo
