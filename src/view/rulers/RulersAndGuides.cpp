/*
 * Draws an image window's measuring and aligning aids and keeps them up to date. Setters that
 * change what is shown store the value first, then mark the rulers for redraw or run a Rebuild
 * method, which turns the stored state into line ends in viewport pixels and hands them to a
 * decoration connected to the viewport. Such lines fit one zoom and scroll position, so they have
 * to be rebuilt after the view moves. Snapping works on a set of targets gathered for each search.
 * m_linePoints is a scratch list shared by these steps, so each clears it first.
 */
#include "view/rulers/RulersAndGuides.h"

#include "view/rulers/MouseInfoPanel.h"
#include "view/rulers/Ruler.h"
#include "view/rulers/RulerScale.h"
#include "view/rulers/RulersHost.h"
#include "view/tools/ToolHost.h"

#include "ui/style/Palette.h"
#include "ui/style/UIScale.h"
#include "view/viewport/FastViewport.h"

#include <QWidgetItem>

#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// The style's extended colour roles of the rulers.
constexpr int kRoleRulersBackground = 49;
constexpr int kRoleRulersMarks = 50;
constexpr int kRoleRulersMouseMark = 51;

constexpr int kRulerThickness = 13;
// The float nearest 1e-6, widened to double. Guide ends that differ by no more than this in both
// directions count as one point.
constexpr double kEqual = double(1e-6f);

// Order values of the decorations among a viewport's overlays.
constexpr int kOrderPixelGrid = 0;
constexpr int kOrderGrid = 2;
constexpr int kOrderGuides = 2;
constexpr int kOrderSnapMark = 3;

constexpr float kMajorGridOpacity = 0.8f;
constexpr float kMinorGridOpacity = 0.4f;

enum ShapeId : int { kShapeMajor = 1, kShapeMinor = 2 };

// Lines decorations in viewport pixels, hidden until rebuilt.
void initLines(GPU::Decoration& d, int order) { d.Init(GPU::kDrawColour, false, order, 1.0f); }

void addLines(GPU::Decoration& d, int id) { d.AddLines(nullptr, 0, true, id); }

// The viewport gets the address of a member of the holder, so a decoration connected here has to
// be disconnected again before the holder goes.
void connect(GPU::FastViewport* viewport, GPU::Decoration& d) {
    d.RecalcBounds();
    viewport->ConnectDecoration(&d, GPU::FastViewport::kAfter, nullptr);
}

void disconnect(GPU::FastViewport* viewport, GPU::Decoration& d) {
    if (viewport && viewport->IsConnected(&d))
        viewport->DisconnectDecoration(&d);
}

const DPoint* pointsOf(const std::vector<DPoint>& v) { return v.empty() ? nullptr : v.data(); }

} // namespace

// unit is not in the list and keeps its initial 0, so the style decides only the colours.
RulerColors::RulerColors()
    : background(Style::extendedColor(kRoleRulersBackground, Qt::white)),
      marks(Style::extendedColor(kRoleRulersMarks, Qt::black)),
      mouseMark(Style::extendedColor(kRoleRulersMouseMark, QColor(136, 136, 136))) {}

RulersHost::~RulersHost() = default;

RulersAndGuides::RulersAndGuides(ToolHost* window) : m_window(window) {
    QWidget* parent = window ? window->GetHostWidget() : nullptr;
    m_verticalRuler = new Ruler(kRulerVertical, this, parent);
    m_horizontalRuler = new Ruler(kRulerHorizontal, this, parent);
    m_corner = new CornerWidget(this, parent);
    // Qt shows a child together with its parent unless it was hidden explicitly, so without this
    // the rulers would appear although m_rulersShown is false.
    for (QWidget* w : {static_cast<QWidget*>(m_verticalRuler), static_cast<QWidget*>(m_horizontalRuler),
                       static_cast<QWidget*>(m_corner)})
        w->hide();
    m_verticalRuler->SetWindow(window);
    m_horizontalRuler->SetWindow(window);
    m_corner->SetWindow(window);

    // If the window has no slave viewport yet, m_slaveDecorationsConnected stays false and
    // OnSplitModeChanged connects the slave's grids later. Guides and the snap mark exist for the
    // master only.
    for (int index = kMaster; index < kViewports; ++index) {
        GPU::FastViewport* viewport = window ? window->GetViewport(index) : nullptr;
        if (!viewport)
            continue;
        InitGridDecorations(index);
        if (index == kSlave)
            m_slaveDecorationsConnected = true;
        if (index == kMaster) {
            initLines(m_guideDecoration, kOrderGuides);
            addLines(m_guideDecoration, 1);
            connect(viewport, m_guideDecoration);
            initLines(m_snapMark, kOrderSnapMark);
            m_snapMark.SetColor(QColor(255, 0, 255));
            addLines(m_snapMark, 1);
            connect(viewport, m_snapMark);
        }
    }
}

// Runs before the decoration members are destroyed, so they are off the viewports by then. The
// slave pair is skipped if it was never connected.
RulersAndGuides::~RulersAndGuides() {
    GPU::FastViewport* master = m_window ? m_window->GetViewport(kMaster) : nullptr;
    disconnect(master, m_gridDecoration[kMaster]);
    disconnect(master, m_pixelGridDecoration[kMaster]);
    disconnect(master, m_guideDecoration);
    disconnect(master, m_snapMark);
    if (m_slaveDecorationsConnected) {
        GPU::FastViewport* slave = m_window ? m_window->GetViewport(kSlave) : nullptr;
        disconnect(slave, m_gridDecoration[kSlave]);
        disconnect(slave, m_pixelGridDecoration[kSlave]);
    }
}

// Expects a window and a viewport at the index; both callers check them first. A second call for
// one index would add the shapes again.
void RulersAndGuides::InitGridDecorations(int index) {
    GPU::FastViewport* viewport = m_window->GetViewport(index);
    GPU::Decoration& pixels = m_pixelGridDecoration[index];
    initLines(pixels, kOrderPixelGrid);
    addLines(pixels, 1);
    connect(viewport, pixels);
    GPU::Decoration& grid = m_gridDecoration[index];
    initLines(grid, kOrderGrid);
    // The opacity is set before each AddLines, so the major and minor lines are added under their
    // own value, 0.8 and 0.4.
    grid.SetOpacity(kMajorGridOpacity);
    addLines(grid, kShapeMajor);
    grid.SetOpacity(kMinorGridOpacity);
    addLines(grid, kShapeMinor);
    connect(viewport, grid);
}

void RulersAndGuides::InvalidateRulers() {
    m_corner->update();
    m_verticalRuler->Invalidate();
    m_horizontalRuler->Invalidate();
}

void RulersAndGuides::SetResolution(const DPoint& resolution) {
    if (resolution.x() == m_resolution.x() && resolution.y() == m_resolution.y())
        return;
    m_resolution = resolution;
    InvalidateRulers();
}

void RulersAndGuides::SetColors(const RulerColors& colors) {
    if (colors == m_colors)
        return;
    m_colors = colors;
    InvalidateRulers();
}

// At an interface scale of 1.5 this is trunc(19.5) = 19 pixels.
int RulersAndGuides::RulerThickness() const { return int(std::trunc(kRulerThickness * Style::uiScale())); }

void RulersAndGuides::SetMousePosition(const QPoint& global) {
    m_mousePosition = global;
    m_verticalRuler->SetPointerPosition(global);
    m_horizontalRuler->SetPointerPosition(global);
}

// A caller may edit the list through the non-const GetGuidelines and pass that same list back. The
// copy is then skipped, but clearing m_guideRect still has the segments computed again.
void RulersAndGuides::SetGuidelines(const std::vector<Guideline>& guidelines) {
    if (&guidelines != &m_guidelines)
        m_guidelines = guidelines;
    m_guideRect = DRect();
    RebuildGuides();
}

void RulersAndGuides::SetGuidesVisible(bool visible) {
    if (visible == m_guidesShown)
        return;
    m_guidesShown = visible;
    m_guideRect = DRect();
    RebuildGuides();
}

void RulersAndGuides::RedrawGuides(bool recompute) {
    if (recompute)
        m_guideRect = DRect();
    RebuildGuides();
}

// The segments in image pixels are computed only when the visible image area changed or
// m_guideRect was cleared; the mapping to viewport pixels is done on each call that draws guides.
// A hidden viewport returns before m_guideRect is touched, so a pending recomputation waits for
// the next call.
void RulersAndGuides::RebuildGuides() {
    GPU::FastViewport* viewport = m_window ? m_window->GetViewport(kMaster) : nullptr;
    if (!viewport || !viewport->IsVisible())
        return;
    const ISize size = viewport->GetSize();
    const DRect visible = viewport->MapRectToImage(DRect(0, 0, size.width(), size.height()));
    m_linePoints.clear();
    if (m_guidesShown) {
        if (visible != m_guideRect) {
            m_guideRect = visible;
            for (Guideline& g : m_guidelines)
                if (!g.IsSkipped())
                    g.ComputeSegment(m_guideRect);
        }
        for (const Guideline& g : m_guidelines) {
            if (g.IsSkipped())
                continue;
            const DRect ends =
                viewport->MapRectFromImageExact(DRect(g.first.x(), g.first.y(), g.second.x(), g.second.y()));
            // A guide whose ends map to the same viewport point has nothing to draw. A vertical
            // guide has equal x, but ends such as 0 and 600 in y let it pass.
            if (std::fabs(ends.right - ends.left) > kEqual || std::fabs(ends.bottom - ends.top) > kEqual) {
                m_linePoints.emplace_back(ends.left, ends.top);
                m_linePoints.emplace_back(ends.right, ends.bottom);
            }
        }
    }
    m_guideDecoration.BeginUpdate();
    m_guideDecoration.SetVisible(m_guidesShown);
    m_guideDecoration.SetShapeColor(1, m_guideStyle.color);
    m_guideDecoration.SetShapeStipple(1, m_guideStyle.stipple);
    m_guideDecoration.SetLines(1, pointsOf(m_linePoints), int(m_linePoints.size()));
    m_guideDecoration.EndUpdate();
}

void RulersAndGuides::SetLayerBounds(const std::vector<DRect>& rects) {
    m_layerBounds = rects;
    ++m_layerBoundsUpdates;
}

// The result points at this object's layer, point and guide lists, so it is for immediate use and
// not to be kept. Without a viewport the image size is 0 by 0 and the zoom keeps its default.
sSnapTargets RulersAndGuides::Targets(GPU::FastViewport* viewport, unsigned mask) {
    sSnapTargets t;
    if (viewport) {
        t.zoom = viewport->GetImageZoom();
        t.image = viewport->GetBaseImageSize();
        if (mask & kSnapSelection)
            t.selection = viewport->GetSelectionBounds();
    } else {
        t.image = QSize(0, 0);
    }
    t.gridShown = m_gridShown;
    t.grid = m_grid;
    t.origin = m_origin;
    t.resolution = m_resolution;
    t.layers = &m_layerBounds;
    t.points = &m_snapPoints;
    t.guidesShown = m_guidesShown;
    t.guides = &m_guidelines;
    return t;
}

bool RulersAndGuides::HasSnapTarget(unsigned mask, GPU::FastViewport* viewport) {
    if (!m_snappingOn)
        return false;
    const unsigned m = mask & m_snapTargets;
    if (m == 0)
        return false;
    return cSnapSearch::HasTarget(m, Targets(viewport, m));
}

DPoint RulersAndGuides::SnapPoint(const DPoint& p, int* snapped, unsigned mask) {
    GPU::FastViewport* master = m_window ? m_window->GetViewport(kMaster) : nullptr;
    // The search has to run before ShowSnapMark, which reads the segments this run left in
    // m_search.
    const DPoint correction = m_search.Run(p, snapped, mask, Targets(master, mask));
    ShowSnapMark();
    return correction;
}

void RulersAndGuides::ShowSnapMark() {
    if (!m_snappingOn)
        return;
    GPU::FastViewport* master = m_window ? m_window->GetViewport(kMaster) : nullptr;
    if (!master)
        return;
    std::vector<DPoint> ends;
    // The search gives line ends in image pixels, and mapping them one by one in order keeps the
    // pairs together. With no segments the mark is set to 0 lines and shows nothing.
    m_search.MarkSegments(ends);
    m_linePoints.clear();
    for (const DPoint& e : ends)
        m_linePoints.push_back(master->MapPointFromImage(e));
    m_snapMark.SetVisible(true);
    m_snapMark.BeginUpdate();
    m_snapMark.SetLines(1, pointsOf(m_linePoints), int(m_linePoints.size()));
    m_snapMark.EndUpdate();
}

void RulersAndGuides::HideSnapMark() { m_snapMark.SetVisible(false); }

void RulersAndGuides::RebuildGrid(int index) {
    if (index < kMaster || index >= kViewports || !m_window)
        return;
    GPU::FastViewport* viewport = m_window->GetViewport(index);
    if (!viewport || !viewport->IsVisible())
        return;
    m_linePoints.clear();
    m_minorLinePoints.clear();
    // With the grid off the builder is not called and both lists stay empty, so the update below
    // also drops the old lines.
    const bool on = m_gridShown &&
                    buildGridLines(*viewport, m_grid, m_origin, m_resolution, m_linePoints, m_minorLinePoints);
    GPU::Decoration& d = m_gridDecoration[index];
    d.BeginUpdate();
    d.SetVisible(on);
    d.SetShapeColor(kShapeMajor, m_gridColor);
    d.SetShapeStipple(kShapeMajor, m_majorGridStipple);
    d.SetLines(kShapeMajor, pointsOf(m_linePoints), int(m_linePoints.size()));
    d.SetShapeColor(kShapeMinor, m_gridColor);
    d.SetShapeStipple(kShapeMinor, m_minorGridStipple);
    d.SetLines(kShapeMinor, pointsOf(m_minorLinePoints), int(m_minorLinePoints.size()));
    d.EndUpdate();
}

void RulersAndGuides::RebuildPixelGrid(int index) {
    if (index < kMaster || index >= kViewports || !m_window)
        return;
    GPU::FastViewport* viewport = m_window->GetViewport(index);
    if (!viewport || !viewport->IsVisible())
        return;
    m_linePoints.clear();
    const bool on = m_pixelGridShown && buildPixelGridLines(*viewport, m_pixelGridMinimumZoom, m_linePoints);
    // The opacity depends on the zoom, so it is worked out again at each rebuild.
    const double opacity =
        pixelGridOpacity(viewport->GetImageZoom(), m_pixelGridMinimumZoom, m_pixelGridOpacity);
    GPU::Decoration& d = m_pixelGridDecoration[index];
    d.BeginUpdate();
    d.SetVisible(on);
    d.SetShapeOpacity(1, float(opacity));
    d.SetShapeColor(1, m_pixelGridColor);
    d.SetShapeStipple(1, m_pixelGridStipple);
    d.SetLines(1, pointsOf(m_linePoints), int(m_linePoints.size()));
    d.EndUpdate();
}

void RulersAndGuides::Layout(IRect& area) {
    if (!m_rulersShown) {
        m_corner->hide();
        m_horizontalRuler->hide();
        m_verticalRuler->hide();
        return;
    }
    const int t = RulerThickness();
    auto place = [](QWidget* w, const QRect& r) {
        QWidgetItem item(w);
        item.setGeometry(r);
        w->show();
    };
    // A QRect built from two points includes both corners. With t = 13 and area starting at (0,
    // 0), the corner widget's rectangle spans 0 to 11, and the horizontal ruler's starts at x = 12
    // and is 13 high. After top moves to 13, the vertical ruler's starts at y = 12. What remains
    // for the caller begins at (13, 13).
    place(m_corner, QRect(QPoint(area.left, area.top), QPoint(area.left + t - 2, area.top + t - 2)));
    place(m_horizontalRuler, QRect(QPoint(area.left + t - 1, area.top), QPoint(area.right - 2, area.top + t - 1)));
    area.top += t;
    place(m_verticalRuler, QRect(QPoint(area.left, area.top - 1), QPoint(area.left + t - 1, area.bottom - 2)));
    area.left += t;
    Refresh(true, true, true, true);
}

void RulersAndGuides::Refresh(bool rulers, bool grid, bool pixelGrid, bool guides) {
    if (rulers)
        InvalidateRulers();
    if (grid) {
        RebuildGrid(kMaster);
        RebuildGrid(kSlave);
    }
    if (pixelGrid) {
        RebuildPixelGrid(kMaster);
        RebuildPixelGrid(kSlave);
    }
    if (guides)
        RebuildGuides();
}

void RulersAndGuides::OnSplitModeChanged() {
    // The flag keeps the slave's shapes from being added and connected a second time when the
    // split mode changes again.
    if (m_window && m_window->GetViewport(kSlave) && !m_slaveDecorationsConnected) {
        InitGridDecorations(kSlave);
        m_slaveDecorationsConnected = true;
    }
    Refresh(true, true, true, true);
}

void RulersAndGuides::Retranslate() {
    m_verticalRuler->Retranslate();
    m_horizontalRuler->Retranslate();
}

MouseInfoPanel* RulersAndGuides::GetMouseInfoPanel(bool create) {
    // m_infoPanel is a QPointer and turns null when the panel is deleted, so a later request with
    // create makes a new one. Without create the answer can be null.
    if (!m_infoPanel && create)
        m_infoPanel = new MouseInfoPanel(this, m_window ? m_window->GetHostWidget() : nullptr);
    return m_infoPanel;
}

bool RulersAndGuides::ResetOrigin() { return MoveOrigin(IPoint(0, 0)); }

bool RulersAndGuides::MoveOrigin(const IPoint& origin) {
    if (m_origin == origin)
        return false;
    // Stored before the rebuilds, since RebuildGrid reads m_origin.
    m_origin = origin;
    InvalidateRulers();
    RebuildGrid(kMaster);
    RebuildGrid(kSlave);
    return true;
}

} // namespace DataView
} // namespace Zelvo
