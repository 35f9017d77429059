#pragma once
// What an image window offers for measuring and aligning: the guidelines
// with their text form, the layer rectangles and the other snap targets, the
// rulers' resolution, colours and the guide tool they hand drags to.
//
// For now the holder keeps what it is given and shows nothing: the rulers,
// the corner widget, the grids and the guides stay hidden, there is no snap
// target (a snap corrects nothing) and the refresh and layout calls of the
// window change nothing but count.

#include "pixel/base/Rect.h"
#include "view/viewport/ViewGeometry.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <vector>

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

class AbstractTool;
class ImageWindow;

using GPU::DRect;

struct Guideline {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;  // degrees, -180 to 180

    Guideline() = default;
    Guideline(double x_, double y_, double angle_) : x(x_), y(y_), angle(angle_) {}
    bool operator==(const Guideline& o) const { return x == o.x && y == o.y && angle == o.angle; }

    // "x:y:angle".
    QString toString() const;
    // Exactly three numeric parts split at ':'; the angle is brought into
    // -180..180. False (and no change) otherwise.
    bool fromString(const QString& text);
};

// The rulers' colours and unit (the unit index of the measurement units).
struct RulerColors {
    QColor background{Qt::white};
    QColor marks{Qt::black};
    QColor mouseMark{136, 136, 136};
    int unit = 0;

    bool operator==(const RulerColors& o) const {
        return background == o.background && marks == o.marks && mouseMark == o.mouseMark && unit == o.unit;
    }
    bool operator!=(const RulerColors& o) const { return !(*this == o); }
};

class RulersAndGuides {
public:
    explicit RulersAndGuides(ImageWindow* window);
    ~RulersAndGuides();
    RulersAndGuides(const RulersAndGuides&) = delete;
    RulersAndGuides& operator=(const RulersAndGuides&) = delete;

    ImageWindow* GetWindow() const { return m_window; }

    const std::vector<Guideline>& GetGuidelines() const { return m_guidelines; }
    std::vector<Guideline>& GetGuidelines() { return m_guidelines; }
    void SetGuidelines(const std::vector<Guideline>& guidelines);
    const std::vector<DRect>& GetLayerBounds() const { return m_layerBounds; }
    void SetLayerBounds(const std::vector<DRect>& rects);
    // How many times SetLayerBounds was called (the workspace hands over only changes).
    int layerBoundsUpdates() const { return m_layerBoundsUpdates; }
    AbstractTool* GetContext() const { return m_context; }
    void SetContext(AbstractTool* context) { m_context = context; }
    // Pixels per inch on each axis; 72 by 72 by default.
    const DPoint& GetResolution() const { return m_resolution; }
    void SetResolution(const DPoint& resolution) { m_resolution = resolution; }
    void GetColors(RulerColors& colors) const { colors = m_colors; }
    void SetColors(const RulerColors& colors) { m_colors = colors; }

    bool AreRulersShown() const { return false; }
    int RulerThickness() const;
    // Places the rulers in the free area and moves its top-left past them;
    // they are hidden, so the area stays.
    void Layout(IRect& area);
    void Refresh(bool rulers, bool grid, bool pixelGrid, bool guides);
    void OnSplitModeChanged();
    void Retranslate() {}
    void SetMousePosition(const QPoint& global) { m_mousePosition = global; }
    QPoint GetMousePosition() const { return m_mousePosition; }
    int refreshes() const { return m_refreshes; }

    // Snapping: the enabled targets and the search (no target here).
    unsigned GetSnapTargets() const { return m_snapTargets; }
    bool HasSnapTarget(unsigned mask, GPU::FastViewport* viewport) const;
    DPoint SnapPoint(const DPoint& point, int* snapped, unsigned mask);
    void HideSnapMark() {}

private:
    ImageWindow* m_window;
    DPoint m_resolution{72.0, 72.0};
    AbstractTool* m_context = nullptr;
    std::vector<Guideline> m_guidelines;
    std::vector<DRect> m_layerBounds;
    int m_layerBoundsUpdates = 0;
    unsigned m_snapTargets = 0xFF;
    RulerColors m_colors;
    QPoint m_mousePosition;
    int m_refreshes = 0;
};

} // namespace DataView
} // namespace Zelvo
