#pragma once
// The tests' way to the holder's fixed switches and its decorations: the
// switches have no setters in the product, so the cases (and the grids'
// benchmark) turn them on here.

#include "view/rulers/RulersAndGuides.h"
#include "view/viewport/DecoShapes.h"
#include "view/viewport/Decoration.h"

#include <vector>

namespace Zelvo {
namespace DataView {

class RulersAndGuidesTestAccess {
public:
    explicit RulersAndGuidesTestAccess(RulersAndGuides& holder) : m_h(holder) {}

    void SetRulersShown(bool on) { m_h.m_rulersShown = on; }
    void SetGridShown(bool on) { m_h.m_gridShown = on; }
    void SetPixelGridShown(bool on) { m_h.m_pixelGridShown = on; }
    void SetRulersStartGuideDrags(bool on) { m_h.m_rulersStartGuideDrags = on; }
    void SetSnappingOn(bool on) { m_h.m_snappingOn = on; }
    void SetOrigin(const IPoint& origin) { m_h.m_origin = origin; }
    void SetGrid(const sGridLayout& grid) { m_h.m_grid = grid; }
    std::vector<DPoint>& SnapPoints() { return m_h.m_snapPoints; }

    GPU::Decoration& Grid(int index) { return m_h.m_gridDecoration[index]; }
    GPU::Decoration& PixelGrid(int index) { return m_h.m_pixelGridDecoration[index]; }
    GPU::Decoration& Guides() { return m_h.m_guideDecoration; }
    GPU::Decoration& SnapMark() { return m_h.m_snapMark; }
    const DRect& GuideRect() const { return m_h.m_guideRect; }
    bool SlaveDecorationsConnected() const { return m_h.m_slaveDecorationsConnected; }

    // The segment ends of a Lines shape of a decoration (viewport pixels).
    static std::vector<DPoint> Lines(const GPU::Decoration& d, int id) {
        if (const auto* lines = dynamic_cast<const GPU::cShapeLines*>(d.FindShape(id)))
            return lines->Points();
        return {};
    }

private:
    RulersAndGuides& m_h;
};

} // namespace DataView
} // namespace Zelvo
