#pragma once
// The preview-rectangle tool of the enhancement filters: a rectangle of the
// base image (the effect rectangle) on one viewport of the image window,
// drawn as a frame with corner marks and, inside it, the preview the filter
// computed for that part. The user moves it by dragging or by a double
// click elsewhere on the image, never resizes it; while a button is held
// inside it the preview is hidden so the unprocessed image shows; dragged
// against the edge of the visible area the view scrolls by itself. The
// navigator shows the same rectangle as a dashed outline.
//
// Each new position the user gives the rectangle is reported once through
// effectRectChanged(QRect(left, top, width, height)); a rectangle the filter
// sets itself (SetEffectRect) is never echoed back. Interface thread only.

#include "view/tools/ToolInterfaces.h"

#include "view/viewport/Decoration.h"
#include "view/viewport/ViewGeometry.h"

#include "pixel/PixelPlane.h"
#include "base/Rect.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QTimer>

namespace Zelvo {
namespace GPU {
class FastViewport;
}
namespace DataView {

class PreviewRectTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    // Drag states.
    enum DragState : int { kIdle = 0, kPressed = 1, kDragging = 2 };
    // Shape ids of the frame decoration.
    enum FrameShape : int { kOutlineShape = 1, kPreviewShape = 2, kCornerShape = 3 };
    static constexpr int kScrollIntervalMs = 25;
    // Image pixels scrolled per tick at most.
    static constexpr int kMaxScrollStep = 6;
    // The navigator's dashed outline: factor 1, pattern 0x3333.
    static constexpr int kNavigatorStipple = 0x13333;

    // Viewport 0 selects the window's master viewport, any other value the
    // slave viewport.
    explicit PreviewRectTool(int viewport, QObject* parent = nullptr);
    ~PreviewRectTool() override;

    // Places the rectangle (base-image pixels, right and bottom exclusive);
    // an empty one hides the frame and keeps the old rectangle. Emits nothing.
    void SetEffectRect(const IRect& rect, bool showPreview);
    // Disabling with reset forgets the rectangle.
    void SetEnabled(bool enable, bool reset);
    // Shows the image inside the rectangle; an empty plane removes it.
    void SetPreviewImage(const DataStorage::PixelPlane& image);

    const IRect& GetEffectRect() const { return m_effectRect; }
    const IRect& GetReportedRect() const { return m_reportedRect; }
    bool IsEnabled() const { return m_enabled; }
    bool HasPreview() const { return m_hasPreview; }
    bool IsPressed() const { return m_pressed; }
    int GetDragState() const { return m_dragState; }
    bool IsScrolling() const { return m_scrollTimer.isActive(); }
    int GetScrollStepX() const { return m_scrollDx; }
    int GetScrollStepY() const { return m_scrollDy; }
    // The viewport the tool draws on; null when detached.
    GPU::FastViewport* GetToolViewport() const;
    GPU::Decoration& FrameDecoration() { return m_frame; }
    GPU::Decoration& NavigatorDecoration() { return m_navigatorFrame; }
    const QCursor& MoveCursor() const { return m_moveCursor; }

    // --- the tool interface
    void Attach(ToolHost* window) override;
    void Detach() override;
    void SetViewport(ToolNavigator* navigator) override;
    void ClearViewport() override;
    unsigned ViewportMask() override;
    void UpdateCursor(int mode) override;
    void OnSplitModeChanged(int mode) override;
    void OnActiveViewportChanged(int index) override;
    void OnImageZoomed(double zoom) override;
    void OnViewportMoved(DPoint pivot) override;
    void OnViewportSized(ISize size) override;
    void OnNavigatorSized(ISize size) override;
    void OnMousePress(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                      bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseRelease(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                        bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseDblClick(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                     qint64 time, const TabletInfo* tablet) override;

signals:
    void effectRectChanged(QRect rect);

public slots:
    void defferedScroll();

private:
    // Attached, with a viewport showing a base image.
    bool ViewportShowsImage() const;
    bool CanWork() const { return m_enabled && !m_effectRect.isEmpty() && ViewportShowsImage(); }
    void UpdateDecorationTransform(GPU::FastViewport* viewport, GPU::Decoration& decoration, const DPoint& scale);
    void RefreshFrameTransform();
    // The corner marks for the zoom (within an open batch of the frame).
    void PlaceCornerMarks(double zoom);
    // How far the marks stand outside the rectangle at the zoom, in image
    // pixels.
    static double MarkGap(double zoom);
    void UpdateNavigatorTransform();
    DPoint NavigatorScale() const;
    void DragTo(const QPoint& position);
    // The auto-scroll step for the pointer; starts or stops the timer.
    bool UpdateAutoScroll(const QPoint& position);
    void StopScroll();
    void ReportIfMoved();
    static QRect ToQRect(const IRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

    bool m_slave;
    bool m_enabled = true;
    bool m_hasPreview = false;
    // The rectangle has corner marks (decided when it is placed), and how
    // far out they were placed.
    bool m_hasMarks = false;
    double m_marksGap = 0.0;
    QCursor m_moveCursor;
    GPU::Decoration m_frame;
    GPU::Decoration m_navigatorFrame;
    bool m_pressed = false;
    int m_dragState = kIdle;
    QPoint m_pressPosition;
    IPoint m_pressImagePoint;
    IRect m_pressRect;
    QTimer m_scrollTimer;
    QPoint m_lastMovePosition;
    int m_scrollDx = 0;
    int m_scrollDy = 0;
    IRect m_effectRect;
    IRect m_reportedRect;
    // The viewports the frame and the outline are connected to.
    QPointer<GPU::FastViewport> m_frameViewport;
    QPointer<GPU::FastViewport> m_navigatorViewport;
};

} // namespace DataView
} // namespace Zelvo
