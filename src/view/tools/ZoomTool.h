#pragma once
// The magnifier: a click zooms in one step of the zoom ladder around the
// clicked point (out with Alt held); a drag draws a rubber band whose
// release fits that part of the image into the window; with Control held
// the tool pans like the hand tool. The band snaps through the tool's
// snapping base while a snap target exists.

#include "view/viewport/Decoration.h"
#include "view/tools/ToolCursors.h"
#include "view/tools/ToolInterfaces.h"

#include <QPoint>
#include <QPointer>

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

class ToolHost;

class ZoomTool : public AbstractTool {
public:
    ZoomTool();
    ~ZoomTool() override;

    void Attach(ToolHost* window) override;
    void Detach() override;
    unsigned ViewportMask() override;
    void UpdateCursor(int mode) override;
    void OnImageZoomed(double zoom) override;
    void OnViewportMoved(DPoint pivot) override;
    void OnViewportSized(ISize size) override;
    void OnMousePress(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseRelease(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseDblClick(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                     qint64 time, const TabletInfo* tablet) override;
    void OnMouseWheel(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                      Qt::Orientation orientation, bool* accepted, qint64 time) override;
    void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    qint64 time) override;
    void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                      qint64 time) override;

    bool IsPressed() const { return m_pressed; }
    bool IsZoomOut() const { return m_zoomOut; }
    bool IsHandDrag() const { return m_handDrag; }
    // The rubber band and the viewport it is connected to (null when none).
    GPU::Decoration& Band() { return m_band; }
    bool IsBandShown() const { return m_band.IsVisible(); }
    GPU::FastViewport* BandViewport() const { return m_bandViewport; }

    const QCursor& Cursor(ToolCursors::Slot slot) const { return m_cursors[slot]; }

    // The shape id of the band's rectangle.
    static constexpr int kBandShape = 1;
    // Pointer travel on one axis, in viewport pixels, before a press becomes a band.
    static constexpr double kBandThreshold = 20.0;

private:
    ToolHost* Window() const;
    DPoint SnappedPosition(const QPoint& pos);
    void HideBand();
    void DisconnectBand();

    bool m_pressed = false;
    bool m_zoomOut = false;
    bool m_panKey = false;
    bool m_handDrag = false;
    QPoint m_lastPos;
    IRect m_startRect;
    DPoint m_bandStart;
    GPU::Decoration m_band;
    QPointer<GPU::FastViewport> m_bandViewport;
    ToolCursors m_cursors;
};

} // namespace DataView
} // namespace Zelvo
