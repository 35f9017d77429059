#pragma once
// What the library zelvo_view_rulers (src/view/rulers) holds: the
// rulers-and-guides holder (RulersAndGuides) with rulers, corner widget,
// grids, pixel grid and the snap search (cSnapSearch), guidelines with their
// text form, the mouse info panel beside the pointer, the set-origin tool (a
// drag from the corner widget) and the guide tool (a drag from a ruler, each
// drop one undo step "New Guidelines" through the workspace's GuideToolWS);
// they see the window only through ToolHost, and the guide tool finds its
// holder through RulersHost; rulers, grids and ruler drags stay switched off
// in the program, so neither drag can be reached there (tests turn them on
// through RulersAndGuidesTestAccess).
//
// What an image window offers for measuring and aligning: the two rulers and
// the corner widget between them, the rulers' origin, unit and resolution,
// the guidelines and the decoration that draws them, the targets of the
// snap search and the snap mark, and the grid and pixel-grid decorations of
// each viewport.
//
// A plain object owned by its window. The display switches keep their
// initial values: the rulers, the corner widget, the grid and the pixel grid
// stay hidden and a ruler starts no guide drag; only the guides are shown
// once the guide tool asks for them.
//
// Errors: the one outside input of this folder is the guidelines' text form;
// Guideline::fromString answers a malformed part with false and no log line
// (the fields read so far stay set), and the workspace drops that guide. A
// viewport index outside master and slave, a host without a slave viewport
// or a drag without a guide tool is ignored; a guide tool attached to a host
// without a holder does nothing. No qFatal, no throw.

#include "view/rulers/GridLines.h"
#include "view/rulers/Guideline.h"
#include "view/rulers/SnapSearch.h"

#include "base/Rect.h"
#include "view/viewport/Decoration.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <vector>

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

class AbstractTool;
class CornerWidget;
class ToolHost;
class MouseInfoPanel;
class Ruler;
class RulersAndGuidesTestAccess;

// The rulers' colours and unit (the index of the ruler units).
struct RulerColors {
    QColor background;
    QColor marks;
    QColor mouseMark;
    int unit = 0;

    // The style's ruler colours, pixels.
    RulerColors();
    bool operator==(const RulerColors& o) const {
        return background == o.background && marks == o.marks && mouseMark == o.mouseMark && unit == o.unit;
    }
    bool operator!=(const RulerColors& o) const { return !(*this == o); }
};

// How the guides (and the guide tool's drag line) are drawn.
struct GuideLineStyle {
    QColor color{0, 255, 255, 255};
    int stipple = GPU::Decoration::kSolidStipple;
};

class RulersAndGuides {
public:
    // Which ruler a guide drag started from.
    enum DragRuler : int { kDragHorizontal = 0, kDragVertical = 1 };
    // Viewport indices of the per-viewport decorations.
    enum : int { kMaster = 0, kSlave = 1, kViewports = 2 };

    explicit RulersAndGuides(ToolHost* window);
    ~RulersAndGuides();
    RulersAndGuides(const RulersAndGuides&) = delete;
    RulersAndGuides& operator=(const RulersAndGuides&) = delete;

    ToolHost* GetWindow() const { return m_window; }
    Ruler* GetHorizontalRuler() const { return m_horizontalRuler; }
    Ruler* GetVerticalRuler() const { return m_verticalRuler; }
    CornerWidget* GetCornerWidget() const { return m_corner; }

    // --- measuring
    const IPoint& GetOrigin() const { return m_origin; }
    DPoint GetResolution() const { return m_resolution; }
    void SetResolution(const DPoint& resolution);
    void GetColors(RulerColors& colors) const { colors = m_colors; }
    void SetColors(const RulerColors& colors);
    bool AreRulersShown() const { return m_rulersShown; }
    // trunc(13 x the interface scale).
    int RulerThickness() const;
    // The global pointer position for the rulers' pointer line; (0, 0) when
    // the pointer left the window.
    void SetMousePosition(const QPoint& global);
    QPoint GetMousePosition() const { return m_mousePosition; }

    // --- guides
    // The tool a ruler hands its drags to (the document's guide tool).
    void SetContext(AbstractTool* tool) { m_guideTool = tool; }
    AbstractTool* GetContext() const { return m_guideTool; }
    const std::vector<Guideline>& GetGuidelines() const { return m_guidelines; }
    std::vector<Guideline>& GetGuidelines() { return m_guidelines; }
    void SetGuidelines(const std::vector<Guideline>& guidelines);
    bool AreGuidesVisible() const { return m_guidesShown; }
    void SetGuidesVisible(bool visible);
    void RedrawGuides(bool recompute);
    void RebuildGuides();
    int GetDragRuler() const { return m_dragRuler; }
    void GetGuideLineStyle(GuideLineStyle& style) const { style = m_guideStyle; }

    // The panel the drag tools show their position in; made on the first
    // request with create (the window owns it).
    MouseInfoPanel* GetMouseInfoPanel(bool create);

    // --- snapping
    // Rectangles (image pixels) the tools snap to; no redraw.
    void SetLayerBounds(const std::vector<DRect>& rects);
    const std::vector<DRect>& GetLayerBounds() const { return m_layerBounds; }
    // How many times SetLayerBounds was called (the workspace hands over only changes).
    int layerBoundsUpdates() const { return m_layerBoundsUpdates; }
    unsigned GetSnapTargets() const { return m_snapTargets; }
    bool HasSnapTarget(unsigned mask, GPU::FastViewport* viewport);
    // The correction that moves p (image pixels of the master viewport)
    // onto its snap target; writes the snapped flags of x and y (two ints)
    // and shows the snap mark.
    DPoint SnapPoint(const DPoint& p, int* snapped, unsigned mask);
    void HideSnapMark();

    // --- grids
    void RebuildGrid(int index);
    void RebuildPixelGrid(int index);

    // --- the window's calls
    // Places the rulers and the corner widget at the top left of the free
    // area and moves its corner past them; hides them with the rulers off.
    void Layout(IRect& area);
    void Refresh(bool rulers, bool grid, bool pixelGrid, bool guides);
    void OnSplitModeChanged();
    void Retranslate();

private:
    friend class Ruler;
    friend class CornerWidget;
    friend class SetOriginTool;
    friend class RulersAndGuidesTestAccess;

    void InitGridDecorations(int index);
    void InvalidateRulers();
    void ShowSnapMark();
    sSnapTargets Targets(GPU::FastViewport* viewport, unsigned mask);
    // Origin back to (0, 0); false when it was there.
    bool ResetOrigin();
    // A new origin: the rulers and the corner widget redraw, the grids of
    // both viewports are rebuilt; false (and nothing redrawn) when it was there.
    bool MoveOrigin(const IPoint& origin);

    IPoint m_origin;
    DPoint m_resolution{72.0, 72.0};
    AbstractTool* m_guideTool = nullptr;
    int m_dragRuler = kDragHorizontal;
    ToolHost* m_window;
    DRect m_guideRect;
    std::vector<Guideline> m_guidelines;
    std::vector<DPoint> m_snapPoints;
    std::vector<DRect> m_layerBounds;
    int m_layerBoundsUpdates = 0;
    unsigned m_snapTargets = 0xFF;
    bool m_rulersStartGuideDrags = false;
    bool m_snappingOn = true;
    bool m_rulersShown = false;
    bool m_gridShown = false;
    bool m_pixelGridShown = false;
    bool m_guidesShown = false;
    bool m_slaveDecorationsConnected = false;
    QColor m_gridColor{Qt::gray};
    sGridLayout m_grid;
    int m_majorGridStipple = 0x17777;
    int m_minorGridStipple = 0x15555;
    double m_pixelGridMinimumZoom = 6.0;
    QColor m_pixelGridColor{Qt::white};
    double m_pixelGridOpacity = 0.25;
    int m_pixelGridStipple = GPU::Decoration::kSolidStipple;
    GuideLineStyle m_guideStyle;
    RulerColors m_colors;
    Ruler* m_verticalRuler = nullptr;
    Ruler* m_horizontalRuler = nullptr;
    CornerWidget* m_corner = nullptr;
    QPointer<MouseInfoPanel> m_infoPanel;
    QPoint m_mousePosition;
    GPU::Decoration m_gridDecoration[kViewports];
    GPU::Decoration m_pixelGridDecoration[kViewports];
    GPU::Decoration m_guideDecoration;
    GPU::Decoration m_snapMark;
    std::vector<DPoint> m_linePoints;
    std::vector<DPoint> m_minorLinePoints;
    cSnapSearch m_search;
};

} // namespace DataView
} // namespace Zelvo
