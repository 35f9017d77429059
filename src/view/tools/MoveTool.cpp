/*
 * Turns left drags into pivot changes of the window, and clicks with Control or Alt held into one
 * zoom step. The key handlers choose the mode, the press records where the view stood, moves pan
 * from that record, and the release either zooms or starts the deferred update. m_zoomMode and
 * m_pressed steer all handlers and the cursor, so UpdateCursor follows where a change of either
 * should show.
 */
#include "view/tools/MoveTool.h"

#include "app/ZoomSteps.h"
#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUWidget.h"

namespace Zelvo {
namespace DataView {

namespace {

constexpr int kPan = 0;
constexpr int kZoomInMode = 1;
constexpr int kZoomOutMode = -1;

} // namespace

IRect TruncatedVisibleRect(const ToolHost& window) {
    const DRect r = window.GetVisibleImageRect(true);
    return IRect(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                 static_cast<int>(r.bottom));
}

bool ZoomWindowAtPoint(ToolHost& window, const QPoint& pos, bool zoomIn, bool slow) {
    const double z = window.GetImageZoom();
    const double z2 = zoomIn ? ZoomLadder::stepUp(z) : ZoomLadder::stepDown(z);
    if (z2 == z)
        return false;
    const DPoint p = window.MapPointToImage(DPoint(pos));
    const DPoint c = window.GetImagePivot();
    // Keeps p at the same distance from the pivot on screen. Going from zoom 1 to 2 with p at 100
    // and the pivot at 140, the new pivot is 100 + 40 * 0.5 = 120: p was 40 screen pixels from it
    // before and still is.
    window.SetImagePivotZoom(p + (c - p) * (z / z2), z2, true);
    window.StartDefferedUpdate(slow);
    return true;
}

MoveTool::MoveTool() = default;

MoveTool::~MoveTool() = default;

ToolHost* MoveTool::Window() const { return GetImageWindow(); }

void MoveTool::Attach(ToolHost* window) {
    AbstractTool::Attach(window);
    UpdateCursor(0);
}

// Both states are cleared so that the next Attach, whose UpdateCursor reads them, starts with the
// open hand.
void MoveTool::Detach() {
    m_zoomMode = kPan;
    m_pressed = false;
    AbstractTool::Detach();
}

unsigned MoveTool::ViewportMask() { return 3; }

void MoveTool::UpdateCursor(int mode) {
    GPU::GPUWidget* widget = ToolCursors::Target(*this, mode);
    if (!widget)
        return;
    ToolCursors::Slot slot = m_pressed ? ToolCursors::kHandClose : ToolCursors::kHandOpen;
    if (m_zoomMode != kPan)
        slot = ToolCursors::ZoomSlot(m_zoomMode == kZoomInMode, Window()->GetImageZoom());
    widget->SetWidgetCursor(m_cursors[slot]);
}

// Only the zoom cursors depend on the zoom; the hands stay as they are.
void MoveTool::OnImageZoomed(double) {
    if (m_zoomMode != kPan)
        UpdateCursor(0);
}

void MoveTool::OnMousePress(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                            bool* accepted, qint64, const TabletInfo*) {
    qCDebug(GPU::lcDataView, "OnMousePress() enter\n");
    ToolHost* window = Window();
    if (button != Qt::LeftButton || !window || !window->HasImage())
        return;
    m_pressed = true;
    *accepted = true;
    // In a zoom mode the press is only remembered; the zoom itself happens on the release.
    if (m_zoomMode != kPan)
        return;
    m_startPos = pos;
    m_lastPos = pos;
    m_startPivot = window->GetImagePivot();
    m_startRect = TruncatedVisibleRect(*window);
    UpdateCursor(0);
}

void MoveTool::OnMouseDblClick(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) {
    qCDebug(GPU::lcDataView, "OnMouseDblClick() enter\n");
    OnMousePress(pos, buttons, modifiers, button, accepted, time, tablet);
}

void MoveTool::MoveTo(const QPoint& pos) {
    ToolHost* window = Window();
    const DPoint scale = window->GetImageScale();
    // Measured from the press, not from the previous move, so rounding does not add up over a long
    // drag. At scale 2 a drag 20 pixels to the left moves the pivot 10 image pixels to the right.
    const QPoint d = m_startPos - pos;
    const DPoint pivot(m_startPivot.x() + d.x() / scale.x(), m_startPivot.y() + d.y() / scale.y());
    window->SetImagePivot(pivot, true);
    m_lastPos = pos;
}

void MoveTool::OnMouseMove(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool* accepted, qint64,
                           const TabletInfo*) {
    if (!m_pressed || m_zoomMode != kPan || !Window())
        return;
    *accepted = true;
    MoveTo(pos);
}

void MoveTool::OnMouseRelease(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) {
    qCDebug(GPU::lcDataView, "OnMouseRelease() enter\n");
    ToolHost* window = Window();
    if (button != Qt::LeftButton || !m_pressed || !window)
        return;
    // The release may come at a point no move has reported. This must run before m_pressed is
    // cleared, because OnMouseMove does nothing without it.
    if (pos != m_lastPos) {
        bool moved = false;
        OnMouseMove(pos, Qt::LeftButton, modifiers, &moved, time, tablet);
    }
    m_pressed = false;
    *accepted = true;
    if (m_zoomMode != kPan) {
        if (ZoomWindowAtPoint(*window, pos, m_zoomMode == kZoomInMode, false))
            UpdateCursor(0);
        return;
    }
    // A click that did not shift the view by a whole image pixel starts no update.
    if (TruncatedVisibleRect(*window) != m_startRect)
        window->StartDefferedUpdate(false);
    m_startRect = IRect();
    UpdateCursor(0);
}

void MoveTool::OnMouseWheel(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers, int, Qt::Orientation,
                            bool* accepted, qint64) {
    if (m_pressed)
        *accepted = true;
}

void MoveTool::OnKeyPress(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, qint64) {
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape) {
        *accepted = true;
        // Escape ends the drag but leaves the view where it was panned to.
        m_zoomMode = kPan;
        m_pressed = false;
        UpdateCursor(0);
        return;
    }
    // The mode cannot be switched while the button is down, so a pan in progress does not turn
    // into a zoom.
    if ((key == Qt::Key_Control || key == Qt::Key_Alt) && !m_pressed) {
        *accepted = true;
        m_zoomMode = key == Qt::Key_Control ? kZoomInMode : kZoomOutMode;
        UpdateCursor(0);
    }
}

void MoveTool::OnKeyRelease(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, qint64) {
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape) {
        *accepted = true;
        return;
    }
    // Releasing either key returns to panning, whichever of them started the mode.
    if ((key == Qt::Key_Control || key == Qt::Key_Alt) && m_zoomMode != kPan) {
        *accepted = true;
        m_zoomMode = kPan;
        UpdateCursor(0);
    }
}

} // namespace DataView
} // namespace Zelvo
