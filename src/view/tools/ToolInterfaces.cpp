/*
 * Holds the snapping state a tool carries through a drag and the default answers a tool gives its
 * host. Attach stores the host in both the tool and its snapping base, and Detach clears both, so
 * each query between them tests for null first. Snap records which axes hit a target, WheelNudge
 * uses that record to shift one axis, and the next Snap applies the shift. Most event handlers are
 * empty, so a derived tool overrides just the events it needs.
 */
#include "view/tools/ToolInterfaces.h"

#include "view/opengl/GPUWidget.h"

#include <algorithm>

namespace Zelvo {
namespace DataView {

ToolHost::~ToolHost() = default;
ToolNavigator::~ToolNavigator() = default;

SnappingBase::~SnappingBase() = default;

void SnappingBase::ResetSnap() {
    m_snappedX = 0;
    m_snappedY = 0;
    m_offsetX = 0.0;
    m_offsetY = 0.0;
}

DPoint SnappingBase::Snap(const DPoint& point) {
    if (!m_snapWindow || !m_snapWindow->HasSnapHolder())
        return DPoint(0.0, 0.0);
    // The always-allowed targets bypass the holder's setting but not the tool's own mask. With the
    // default mask 15, none of the 0x380 bits survive; a tool has to include them in GetSnapMask
    // to get them.
    const unsigned mask = (m_snapWindow->GetSnapTargets() | kAlwaysSnapTargets) & GetSnapMask();
    int snapped[2] = {0, 0};
    const DPoint correction = m_snapWindow->SnapPoint(point, snapped, mask);
    m_snappedX = snapped[0];
    m_snappedY = snapped[1];
    // An axis that reports 0 loses its nudge here, while one that reports 1 keeps it. The nudge is
    // subtracted from the correction: a correction of 3 with a nudge of 1 returns 2.
    m_offsetX *= m_snappedX;
    m_offsetY *= m_snappedY;
    return DPoint(correction.x() - m_offsetX, correction.y() - m_offsetY);
}

void SnappingBase::WheelNudge(int delta) {
    const double step = delta / 120.0;
    // With both axes snapped, or neither, the wheel changes nothing.
    if (m_snappedX && !m_snappedY)
        m_offsetX = std::clamp(m_offsetX + step, -kMaxNudge, kMaxNudge);
    else if (m_snappedY && !m_snappedX)
        m_offsetY = std::clamp(m_offsetY + step, -kMaxNudge, kMaxNudge);
}

void SnappingBase::HideSnapMark() {
    if (m_snapWindow && m_snapWindow->HasSnapHolder())
        m_snapWindow->HideSnapMark();
}

AbstractTool::~AbstractTool() = default;

bool AbstractTool::CanSnap() {
    if (!m_window || !m_window->HasSnapHolder())
        return false;
    return m_window->HasSnapTarget(GetSnapMask());
}

bool AbstractTool::TouchesCursor() {
    return m_window && m_window->GetGPUWidget() && (ViewportMask() & 3) != 0;
}

// The host must be stored before TouchesCursor is asked, because that test reads m_window.
void AbstractTool::Attach(ToolHost* window) {
    m_window = window;
    m_snapWindow = window;
    if (TouchesCursor())
        m_window->GetGPUWidget()->PushCursor();
}

void AbstractTool::Detach() {
    // The pop has to come before the pointers are cleared, or TouchesCursor would answer false and
    // the pushed cursor would stay on the stack. ViewportMask must answer alike in Attach and
    // Detach to keep push and pop paired.
    if (TouchesCursor())
        m_window->GetGPUWidget()->PopCursor();
    m_window = nullptr;
    m_snapWindow = nullptr;
}

void AbstractTool::SetViewport(ToolNavigator* navigator) { m_navigator = navigator; }
void AbstractTool::ClearViewport() { m_navigator = nullptr; }
void AbstractTool::OnSplitModeChanged(int) {}

void AbstractTool::OnActiveViewportChanged(int index) {
    const unsigned mask = ViewportMask();
    if (mask == 3)
        return;
    // The range test also guards the shift against a negative index. With mask 1, index 0 shows
    // the cursor and index 1 or -1 removes it.
    UpdateCursor(index >= 0 && index < 2 && (mask & (1u << index)) ? kCursorShow : kCursorRemove);
}

void AbstractTool::OnDefferedUpdate() {}
void AbstractTool::OnImageZoomed(double) {}
void AbstractTool::OnViewportMoved(DPoint) {}
void AbstractTool::OnViewportSized(ISize) {}
void AbstractTool::OnNavigatorSized(ISize) {}
void AbstractTool::OnEnter(QPoint) { UpdateCursor(kCursorRefresh); }
void AbstractTool::OnLeave(QPoint) { UpdateCursor(kCursorRemove); }
void AbstractTool::OnMousePress(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool*, qint64,
                                const TabletInfo*) {}
void AbstractTool::OnMouseRelease(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool*, qint64,
                                  const TabletInfo*) {}
void AbstractTool::OnMouseDblClick(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool*, qint64,
                                   const TabletInfo*) {}
void AbstractTool::OnMouseMove(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers, bool*, qint64, const TabletInfo*) {}
void AbstractTool::OnMouseWheel(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation, bool*,
                                qint64) {}
void AbstractTool::OnKeyPress(int, Qt::KeyboardModifiers, bool, bool*, qint64) {}
void AbstractTool::OnKeyRelease(int, Qt::KeyboardModifiers, bool, bool*, qint64) {}

GPU::FastViewport* AbstractTool::GetMasterViewport() const {
    return m_window ? m_window->GetMasterViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::GetActiveViewport() const {
    return m_window ? m_window->GetActiveViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::GetNavigatorViewport() const {
    return m_navigator ? m_navigator->GetViewport() : nullptr;
}

bool AbstractTool::IsCursorShown() const { return m_window && m_window->IsToolCursorShown(this); }

} // namespace DataView
} // namespace Zelvo
