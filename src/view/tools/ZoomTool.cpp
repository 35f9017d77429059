/*
 * Turns left-button input into a click zoom, a rubber-band fit or a pan. A press picks the mode
 * from the key flags, moves then pan or stretch the band, and the release replays one last move
 * before it acts. The flags m_pressed, m_zoomOut, m_panKey and m_handDrag are shared by the mouse,
 * key and cursor code, and UpdateCursor follows each change of mode. The band is connected to a
 * viewport on the first move that shows it and stays connected, hidden, between drags.
 */
#include "view/tools/ZoomTool.h"

#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUWidget.h"
#include "view/tools/MoveTool.h"
#include "view/viewport/DecoShapes.h"
#include "view/viewport/FastViewport.h"

#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

} // namespace

ZoomTool::ZoomTool() {
    m_band.Init(GPU::kDrawStripes, false, 4, 1.0f);
    m_band.SetColor(Qt::white);
    m_band.AddArea(false, true, kBandShape, 0, 0, -1, -1);
}

// A band still connected would end the process when it goes: the viewport
// treats a decoration destroyed while connected as a programming error.
ZoomTool::~ZoomTool() { DisconnectBand(); }

ToolHost* ZoomTool::Window() const { return GetImageWindow(); }

// The viewport is held through a QPointer, which turns null if the viewport is destroyed first, so
// a late call here does not touch a dead object.
void ZoomTool::DisconnectBand() {
    if (m_bandViewport && m_bandViewport->IsConnected(&m_band))
        m_bandViewport->DisconnectDecoration(&m_band);
    m_bandViewport = nullptr;
}

void ZoomTool::Attach(ToolHost* window) {
    AbstractTool::Attach(window);
    if (window && window->GetActiveViewport())
        UpdateCursor(0);
}

void ZoomTool::Detach() {
    // The flags are cleared so that a key or button held while the tool is removed does not carry
    // over into the next Attach.
    m_zoomOut = false;
    m_panKey = false;
    m_handDrag = false;
    m_pressed = false;
    HideBand();
    DisconnectBand();
    AbstractTool::Detach();
}

unsigned ZoomTool::ViewportMask() { return 3; }

void ZoomTool::UpdateCursor(int mode) {
    GPU::GPUWidget* widget = ToolCursors::Target(*this, mode);
    if (!widget)
        return;
    ToolCursors::Slot slot;
    // m_panKey alone gives the open hand before a press; once pressed, the closed hand stays even
    // if Control is released mid-drag. The magnifier's slot depends on the zoom value, which is
    // why OnImageZoomed refreshes the cursor.
    if (m_handDrag || m_panKey)
        slot = m_pressed ? ToolCursors::kHandClose : ToolCursors::kHandOpen;
    else
        slot = ToolCursors::ZoomSlot(!m_zoomOut, Window()->GetImageZoom());
    widget->SetWidgetCursor(m_cursors[slot]);
}

void ZoomTool::OnImageZoomed(double) { UpdateCursor(0); }

void ZoomTool::OnViewportMoved(DPoint) {}

void ZoomTool::OnViewportSized(ISize) {}

// Snap works in image pixels, so the viewport position is mapped to the image, corrected there and
// mapped back. Without a snap target the position passes through unchanged.
DPoint ZoomTool::SnappedPosition(const QPoint& pos) {
    DPoint p(pos);
    ToolHost* window = Window();
    if (window && CanSnap()) {
        const DPoint image = window->MapPointToImage(p);
        p = window->MapPointFromImage(image + Snap(image));
    }
    return p;
}

void ZoomTool::HideBand() {
    if (!m_band.IsVisible())
        return;
    m_band.BeginUpdate();
    m_band.SetVisible(false);
    m_band.EndUpdate();
}

void ZoomTool::OnMousePress(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                            bool* accepted, qint64, const TabletInfo*) {
    qCDebug(GPU::lcDataView, "OnMousePress() enter\n");
    ToolHost* window = Window();
    if (button != Qt::LeftButton || !window || !window->HasImage())
        return;
    m_pressed = true;
    *accepted = true;
    // Latches hand mode for the whole press. OnKeyRelease leaves m_handDrag alone while the button
    // is down, so a pan does not turn into a band halfway.
    m_handDrag = m_handDrag || m_panKey;
    if (m_handDrag) {
        m_lastPos = pos;
        // Kept so that the release can tell whether the visible part really changed.
        m_startRect = TruncatedVisibleRect(*window);
    } else {
        ResetSnap();
        const DPoint p = SnappedPosition(pos);
        m_bandStart = DPoint(std::trunc(p.x()), std::trunc(p.y()));
    }
    UpdateCursor(0);
}

// Qt delivers the second press of a quick pair as a double click, so it is handled as a press;
// otherwise fast clicking would lose every second zoom step.
void ZoomTool::OnMouseDblClick(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) {
    qCDebug(GPU::lcDataView, "OnMouseDblClick() enter\n");
    OnMousePress(pos, buttons, modifiers, button, accepted, time, tablet);
}

void ZoomTool::OnMouseMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers, bool* accepted, qint64,
                           const TabletInfo*) {
    ToolHost* window = Window();
    // The button set must be exactly the left button. While zooming out no band is drawn, so such
    // a press ends as a click however far the pointer travels.
    if (buttons != Qt::LeftButton || !m_pressed || m_zoomOut || !window)
        return;
    *accepted = true;
    if (m_handDrag) {
        const DPoint scale = window->GetImageScale();
        const QPoint d = m_lastPos - pos;
        const DPoint pivot = window->GetImagePivot();
        // Pointer travel is divided by the scale to get image pixels: dragging 10 pixels to the
        // left at scale 2 moves the pivot by +5. m_lastPos then advances, since each move adds
        // only its own step.
        window->SetImagePivot(DPoint(pivot.x() + d.x() / scale.x(), pivot.y() + d.y() / scale.y()), true);
        m_lastPos = pos;
        return;
    }
    const DPoint p = SnappedPosition(pos);
    const double dx = std::fabs(m_bandStart.x() - p.x());
    const double dy = std::fabs(m_bandStart.y() - p.y());
    // Travel of 20 pixels on either axis starts the band. Once visible it keeps following the
    // pointer, even back below the threshold.
    if (!m_band.IsVisible() && dx < kBandThreshold && dy < kBandThreshold)
        return;
    const int left = roundHalfAway(std::min(p.x(), m_bandStart.x()));
    const int top = roundHalfAway(std::min(p.y(), m_bandStart.y()));
    const int right = left + roundHalfAway(dx);
    const int bottom = top + roundHalfAway(dy);
    GPU::FastViewport* active = window->GetActiveViewport();
    // The active viewport may change between drags, so the band is moved over to the current one
    // before it is shown.
    if (active != m_bandViewport) {
        DisconnectBand();
        if (active)
            active->ConnectDecoration(&m_band, GPU::FastViewport::kAfter, nullptr);
        m_bandViewport = active;
    }
    m_band.BeginUpdate();
    m_band.SetArea(kBandShape, false, left, top, right - 1, bottom - 1);
    m_band.SetVisible(true);
    m_band.EndUpdate();
}

void ZoomTool::OnMouseRelease(QPoint pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) {
    qCDebug(GPU::lcDataView, "OnMouseRelease() enter\n");
    ToolHost* window = Window();
    if (button != Qt::LeftButton || !m_pressed || !window)
        return;
    bool moved = false;
    // Replays the final position with the left button filled in, because Qt's release event no
    // longer lists the released button. It must run before m_pressed is cleared, and moved is a
    // throwaway so that the caller's flag is set only below.
    OnMouseMove(pos, Qt::LeftButton, modifiers, &moved, time, tablet);
    m_pressed = false;
    *accepted = true;
    if (m_handDrag) {
        // m_panKey is left as it is: with Control still held, the next press pans again.
        m_handDrag = false;
        if (TruncatedVisibleRect(*window) != m_startRect)
            window->StartDefferedUpdate(false);
        m_startRect = IRect();
        UpdateCursor(0);
        HideSnapMark();
        return;
    }
    if (!m_band.IsVisible()) {
        HideSnapMark();
        if (ZoomWindowAtPoint(*window, pos, !m_zoomOut, false))
            UpdateCursor(0);
        return;
    }
    // The band is cut to the image's area in the viewport and rounded outwards, so partly covered
    // pixels count: a cut from 10.3 to 20.2 becomes 10 to 21. Only then is it mapped to image
    // coordinates for the fit.
    const DRect b = m_band.GetBounds();
    if (!b.isEmpty()) {
        const IRect image = window->MapRectFromImage(window->GetBaseImageRect());
        const DRect cut = b.intersected(DRect(image.left, image.top, image.right, image.bottom));
        const IRect whole(static_cast<int>(std::floor(cut.left)), static_cast<int>(std::floor(cut.top)),
                          static_cast<int>(std::ceil(cut.right)), static_cast<int>(std::ceil(cut.bottom)));
        // A band that misses the image fits nothing.
        if (!cut.isEmpty() && !whole.isEmpty()) {
            window->FitRect2Viewport(window->MapRectToImage(whole), true);
            window->StartDefferedUpdate(false);
        }
    }
    HideBand();
    HideSnapMark();
}

void ZoomTool::OnMouseWheel(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                            Qt::Orientation, bool* accepted, qint64 time) {
    if (!m_pressed || m_handDrag)
        return;
    if (CanSnap())
        WheelNudge(delta);
    bool moved = false;
    // Replays the move at the same position so that the band edge takes up the new nudge at once,
    // without waiting for the pointer.
    OnMouseMove(pos, buttons, modifiers, &moved, time, nullptr);
    *accepted = true;
}

void ZoomTool::OnKeyPress(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, qint64) {
    if (autoRepeat)
        return;
    if (m_pressed) {
        if (key != Qt::Key_Escape)
            return;
        *accepted = true;
        HideSnapMark();
        HideBand();
        // With m_pressed cleared, the button release that follows returns early and neither zooms
        // nor fits. Keys still held must be pressed again to take effect.
        m_pressed = false;
        m_zoomOut = false;
        m_panKey = false;
        m_handDrag = false;
        UpdateCursor(0);
        return;
    }
    // Panning and zooming out exclude each other: Control is ignored while Alt is active, and Alt
    // while the hand is.
    if (key == Qt::Key_Control && !m_zoomOut) {
        *accepted = true;
        m_panKey = true;
        m_handDrag = true;
        UpdateCursor(0);
    } else if (key == Qt::Key_Alt && !m_panKey && !m_handDrag) {
        *accepted = true;
        m_zoomOut = true;
        UpdateCursor(0);
    }
}

void ZoomTool::OnKeyRelease(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, qint64) {
    if (autoRepeat)
        return;
    if (key == Qt::Key_Alt && m_zoomOut) {
        *accepted = true;
        m_zoomOut = false;
        UpdateCursor(0);
    } else if (key == Qt::Key_Control && (m_panKey || m_handDrag)) {
        *accepted = true;
        m_panKey = false;
        // During a press the hand stays until the button is released; OnMouseRelease then clears
        // it.
        if (!m_pressed)
            m_handDrag = false;
        UpdateCursor(0);
    }
}

} // namespace DataView
} // namespace Zelvo
