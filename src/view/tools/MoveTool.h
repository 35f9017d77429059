#pragma once
// The hand tool: a left drag pans the view of either viewport; with Control
// held a click zooms in one step of the zoom ladder around the clicked point,
// with Alt held one step out. The cursor shows what a click will do. The
// image window embeds one as its Space-bar hand, and the filters' tool
// palettes install one as their hand tool.

#include "view/tools/ToolCursors.h"
#include "view/tools/ToolInterfaces.h"

#include <QPoint>

namespace Zelvo {
namespace DataView {

class ToolHost;

// Zooms the window one ladder step (up or down) around a point of its active
// viewport, keeping the image point under it in place, and starts the
// window's deferred update. False (and nothing changed) at the ladder's end.
bool ZoomWindowAtPoint(ToolHost& window, const QPoint& pos, bool zoomIn, bool slow);
// The window's visible image rectangle, clipped to the image, each side
// truncated: the tools' test of whether a pan moved the view.
IRect TruncatedVisibleRect(const ToolHost& window);

class MoveTool : public AbstractTool {
public:
    MoveTool();
    ~MoveTool() override;

    void Attach(ToolHost* window) override;
    void Detach() override;
    unsigned ViewportMask() override;
    void UpdateCursor(int mode) override;
    void OnImageZoomed(double zoom) override;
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

    // 0 pan, +1 zoom in (Control held), -1 zoom out (Alt held).
    int ZoomMode() const { return m_zoomMode; }
    bool IsPressed() const { return m_pressed; }

    const QCursor& Cursor(ToolCursors::Slot slot) const { return m_cursors[slot]; }

private:
    ToolHost* Window() const;
    void MoveTo(const QPoint& pos);

    int m_zoomMode = 0;
    bool m_pressed = false;
    QPoint m_lastPos;
    QPoint m_startPos;
    DPoint m_startPivot;
    IRect m_startRect;
    ToolCursors m_cursors;
};

} // namespace DataView
} // namespace Zelvo
