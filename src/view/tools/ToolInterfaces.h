#pragma once
// What the library zelvo_view_tools (src/view/tools) holds: what a tool sees
// of its canvas and the tools themselves: the host interface the image window
// implements (ToolHost: viewports and split, coordinates, zoom, pan and fit
// requests, the deferred repaint, the assistant, the GPU widget with its
// cursor stack, snapping onto the rulers holder's targets) and the navigator's
// (ToolNavigator), the tool interface (AbstractTool, SnappingBase,
// TabletInfo), the one query of pointer, buttons and modifiers (InputQuery,
// which tests replace), the hand and zoom tools with their shared cursors, and
// the filters' preview-rectangle tool.
//
// What a tool host (the image window) hands its input and its view
// notifications to: at most one tool (AbstractTool, with the snapping of
// SnappingBase), plus the pen record that goes with mouse input (TabletInfo).
// A tool sees its host only through ToolHost and the linked navigator only
// through ToolNavigator.
//
// The host decides when each operation is called; the defaults here are
// what a tool that does not care gets. The interface is no QObject: tools
// that need signals derive from QObject first and from AbstractTool second.
// The host does not own the tool; whoever installs one keeps it alive while
// it is installed.
//
// Errors: the tools read no outside input, only the events and queries their
// host routes to them. A detached tool, or one whose host has no image, no
// active viewport or no rulers holder, does nothing and answers the neutral
// value (no snap correction, false from CanSnap, null viewports) without a
// log line: these are ordinary states. A broken contract (a tool freed while
// installed, a navigator freed while linked) is not checked. Nothing here
// throws, ends the process or logs more than debug traces.

#include "view/tools/ToolHost.h"
#include "view/viewport/ViewGeometry.h"

#include <QPoint>
#include <Qt>
#include <QtGlobal>

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

// The pen's state at a mouse event (32 bytes).
struct TabletInfo {
    int z = 0;
    float pressure = 1.0f;           // 0 to 1
    float tangentialPressure = 0.0f; // -1 to 1
    int xTilt = 0;                   // degrees
    int yTilt = 0;                   // degrees
    float rotation = 0.0f;           // degrees
    int device = 0;                  // QTabletEvent::TabletDevice
    int pointerType = 0;             // QTabletEvent::PointerType
};
static_assert(sizeof(TabletInfo) == 32, "the pen record is 32 bytes");

// Snapping of tool positions to the targets of the window's rulers and
// guides. The drag code of a tool resets the state when a drag starts and
// ends, snaps every position and lets the wheel nudge a snapped axis.
class SnappingBase {
public:
    // Wheel nudges keep a snapped axis at most this far (image pixels) off
    // its target.
    static constexpr double kMaxNudge = 5.0;
    // The snap targets a tool may always ask for (guides at an angle and the
    // dragged guide's own axes), whatever the holder has switched on.
    static constexpr unsigned kAlwaysSnapTargets = 0x380;

    SnappingBase() = default;
    virtual ~SnappingBase();
    SnappingBase(const SnappingBase&) = delete;
    SnappingBase& operator=(const SnappingBase&) = delete;

    void ResetSnap();
    // The correction to add to an image point so that it lies on the
    // nearest enabled target; (0, 0) when detached or nothing is near.
    DPoint Snap(const DPoint& point);
    // While exactly one axis is snapped, one notch (120) moves it one image
    // pixel off the target, at most kMaxNudge either way.
    void WheelNudge(int delta);
    void HideSnapMark();

    int SnappedX() const { return m_snappedX; }
    int SnappedY() const { return m_snappedY; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }

    // The snap targets this tool asks for; the holder's enabled targets
    // narrow them (bits of the holder's snap search).
    virtual unsigned GetSnapMask() { return 15; }

protected:
    ToolHost* m_snapWindow = nullptr;
    int m_snappedX = 0;
    int m_snappedY = 0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;

    friend class AbstractTool;
};

class AbstractTool : public SnappingBase {
public:
    // Cursor modes of UpdateCursor.
    enum CursorMode : int { kCursorRefresh = 0, kCursorShow = 1, kCursorRemove = 2 };

    AbstractTool() = default;
    ~AbstractTool() override;

    // Whether a snap target this tool asks for exists in the master viewport
    // and the holder snaps at all; false when detached.
    virtual bool CanSnap();
    unsigned GetSnapMask() override { return SnappingBase::GetSnapMask(); }
    virtual void Attach(ToolHost* window);
    virtual void Detach();
    virtual void SetViewport(ToolNavigator* navigator);
    virtual void ClearViewport();
    // Bit 0: the tool works in the master viewport, bit 1: in the slave.
    virtual unsigned ViewportMask() { return 1; }
    // Whether the Space hand may start while the left button is held.
    virtual bool AllowsAssistantDuringPress() { return false; }
    virtual void UpdateCursor(int mode) = 0;
    virtual void OnSplitModeChanged(int mode);
    virtual void OnActiveViewportChanged(int index);
    virtual void OnDefferedUpdate();
    virtual void OnImageZoomed(double zoom);
    virtual void OnViewportMoved(DPoint pivot);
    virtual void OnViewportSized(ISize size);
    virtual void OnNavigatorSized(ISize size);
    virtual void OnEnter(QPoint pos);
    virtual void OnLeave(QPoint pos);
    virtual void OnMousePress(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet);
    virtual void OnMouseRelease(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet);
    virtual void OnMouseDblClick(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                 Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet);
    virtual void OnMouseMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                             qint64 time, const TabletInfo* tablet);
    virtual void OnMouseWheel(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                              Qt::Orientation orientation, bool* accepted, qint64 time);
    virtual void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64 time);
    virtual void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64 time);

    GPU::FastViewport* GetMasterViewport() const;
    GPU::FastViewport* GetActiveViewport() const;
    GPU::FastViewport* GetNavigatorViewport() const;
    bool IsCursorShown() const;

    // The host the tool is attached to; null when detached.
    ToolHost* GetImageWindow() const { return m_window; }
    ToolNavigator* GetNavigator() const { return m_navigator; }

private:
    // Whether the GPU widget's cursor stack is this tool's to push and pop.
    bool TouchesCursor();

    ToolNavigator* m_navigator = nullptr;
    ToolHost* m_window = nullptr;
};

} // namespace DataView
} // namespace Zelvo
