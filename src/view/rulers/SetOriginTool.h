#pragma once
// The tool the corner widget of the rulers hands a press to: it drags the
// rulers' origin to a new place. While the button is held it draws an
// inverting crosshair across the active viewport at the pointer, snapped to
// tens of image pixels with Control, to the holder's snap targets otherwise
// and not at all with Alt, and shows the position in the ruler unit in the
// holder's mouse info panel. The release over the viewport makes the
// position the new origin and ends the window's assistant, which this tool
// is for the length of the drag.
//
// The corner widget owns the one instance; it is built with the holder.

#include "view/viewport/Decoration.h"
#include "view/tools/ToolInterfaces.h"

#include <QPoint>
#include <QPointer>
#include <QString>

namespace Zelvo {
struct MeasureUnit;

namespace GPU {
class FastViewport;
}

namespace DataView {

class RulersAndGuides;

class SetOriginTool : public AbstractTool {
public:
    // The crosshair's two lines: the column and the row through the point.
    enum CrosshairLine : int { kColumnLine = 1, kRowLine = 2 };
    // Where the crosshair is connected when it is in no viewport.
    static constexpr int kNoViewport = 2;
    // The panel stands this far right of the pointer and above it.
    static constexpr int kPanelOffset = -10;

    explicit SetOriginTool(RulersAndGuides* holder);
    ~SetOriginTool() override;

    unsigned GetSnapMask() override;
    void Attach(ToolHost* window) override;
    void Detach() override;
    unsigned ViewportMask() override;
    void UpdateCursor(int mode) override;
    void OnMousePress(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseRelease(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                     qint64 time, const TabletInfo* tablet) override;
    void OnMouseWheel(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                      Qt::Orientation orientation, bool* accepted, qint64 time) override;
    void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    qint64 time) override;
    void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                      qint64 time) override;

    RulersAndGuides* GetHolder() const { return m_holder; }
    GPU::Decoration& Crosshair() { return m_crosshair; }
    // The index of the viewport the crosshair is connected to (kNoViewport: none).
    int CrosshairViewport() const { return m_crosshairViewport; }
    QPoint LastPosition() const { return m_lastPosition; }
    bool IsDragging() const { return m_dragging; }

    // The panel's text for a position already in the ruler unit.
    static QString PositionText(const DPoint& inUnits, const MeasureUnit& unit);

private:
    // The crosshair goes to the window's active viewport.
    void FollowActiveViewport();
    void DisconnectCrosshair();
    // Both lines from (0, 0) to (0, 0): shown, nothing to draw.
    void CollapseCrosshair(bool visible);
    // q (viewport pixels of v) moved to tens of image pixels with Control,
    // onto its snap target without Alt; i becomes q's image point.
    DPoint Snapped(GPU::FastViewport& v, const DPoint& q, Qt::KeyboardModifiers modifiers, DPoint& i);
    void ShowPosition(GPU::FastViewport& v, const QPoint& pos, const DPoint& image);

    GPU::Decoration m_crosshair;
    int m_crosshairViewport = kNoViewport;
    RulersAndGuides* m_holder;
    QPoint m_lastPosition;
    bool m_dragging = false;
    // The viewport the crosshair is connected to, for the case that it goes
    // before the crosshair is taken off it.
    QPointer<GPU::FastViewport> m_crosshairTarget;
};

} // namespace DataView
} // namespace Zelvo
