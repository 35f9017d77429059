#pragma once
// The view model behind one image window: the master viewport (index 0, the
// result), the slave viewport (index 1, the unprocessed image) and a third
// viewport that only draws the split line, all in one GPU widget, kept in
// step in four split modes:
//   0 single       the master only;
//   1 tabbed       one of the two, chosen by the tab (the active index);
//   2 joined split both, separated by the 3-pixel split line, showing one
//                  continuous picture across the split area;
//   3 side by side both, each showing the same part of the picture.
// The split direction is 0 (left and right) or 1 (above and below); swapping
// exchanges the sides of the two viewports.
//
// Towards the window, the navigator and the tools it behaves like one
// viewport: zoom, pivot, image size and visible rectangle, the mappings
// between viewport and image pixels, the fit and zoom slots, and one
// re-emission of the viewports' notifications. The window's layout sequences
// the raw setters and the layout operations while it changes mode, direction
// or size.
//
// Coordinates: viewport coordinates are pixels from a viewport's own top
// left; in joined split mode combined coordinates are pixels from the top
// left of the whole split area (both viewports and the line). The current
// viewport, through which queries and mappings go, is the shown tab in tabbed
// mode and the master otherwise.
//
// Interface thread only.

#include "base/Rect.h"
#include "view/viewport/Decoration.h"
#include "view/viewport/FastViewport.h"
#include "view/viewport/ViewGeometry.h"

#include <QObject>
#include <QPoint>

namespace Zelvo {
namespace GPU {
class GPUWidget;
}

namespace DataView {

using GPU::DRect;

class MultiViewport : public QObject {
    Q_OBJECT
public:
    enum SplitMode : int { kSingle = 0, kTabbed = 1, kJoined = 2, kSideBySide = 3 };
    enum Direction : int { kLeftRight = 0, kTopBottom = 1 };
    enum Index : int { kMaster = 0, kSlave = 1, kNone = 2 };
    // Flags of the viewports' notifications.
    enum Change : int { kBaseImage = 1, kZoomed = 2, kMoved = 4, kSized = 8 };
    // Width of the split line between the two viewports, in pixels.
    static constexpr int kSplitLineWidth = 3;
    // Id of the split line's one shape.
    static constexpr int kSplitLineShape = 1;

    explicit MultiViewport(QObject* parent = nullptr);
    ~MultiViewport() override;

    // --- raw state (no side effects; the window's layout sequences them)
    int GetSplitMode() const { return m_splitMode; }
    void SetSplitMode(int mode) { m_splitMode = mode; }
    int GetSplitDirection() const { return m_splitDirection; }
    void SetSplitDirection(int direction) { m_splitDirection = direction; }
    bool IsSplitSwapped() const { return m_swapped; }
    void SetSplitSwapped(bool swapped) { m_swapped = swapped; }
    int GetActiveViewportIndex() const { return m_activeIndex; }
    void SetActiveViewportIndex(int index) { m_activeIndex = index; }
    // The split position of the current direction.
    double GetSplitPosition() const;
    void SetSplitPosition(double position);
    // The active index in tabbed mode, else 0.
    int GetSplitTabbedIndex() const;

    // --- viewports
    GPU::FastViewport* GetViewport(int index) const;
    GPU::FastViewport* GetActiveViewport() const;
    int GetViewportIndex(const GPU::FastViewport* viewport) const;
    // Replaces the master or the slave; the old one is detached and deleted
    // later, the new one attached to the GPU widget and connected.
    void SetViewport(int index, GPU::FastViewport* viewport);
    GPU::GPUWidget* GetGPUWidget() const { return m_widget; }
    void SetGPUWidget(GPU::GPUWidget* widget);
    void SetMouseTracking(bool on);
    // The shown viewport under a global point of the GPU widget (the split
    // line's only when asked); null elsewhere.
    GPU::FastViewport* ViewportAt(const QPoint& global, bool withSplitLine) const;
    // The viewport that only draws the split line, and its line.
    GPU::FastViewport* GetSplitLineViewport() const { return m_lineViewport; }
    GPU::Decoration* GetSplitLineDecoration() { return &m_lineDecoration; }
    // The viewport queries and mappings go through; null without one.
    GPU::FastViewport* GetCurrentViewport() const;

    // --- image queries (through the current viewport)
    DPoint GetImagePivot() const;
    DPoint GetImageScale() const;
    double GetImageZoom() const;
    ISize GetBaseImageSize() const;
    IRect GetBaseImageRect() const;
    DPoint GetScaledImageSize() const;
    // Index of a viewport showing a base image of positive size; 2 when none.
    int FindImageViewport() const;
    bool HasImage() const { return FindImageViewport() != kNone; }
    // The size of the view area: in joined split mode both viewports without
    // the line.
    ISize GetViewportSize() const;
    DRect GetVisibleImageRect(bool clip) const;
    // With local true a point is in the active viewport's own coordinates,
    // else (joined split mode) in combined coordinates.
    DPoint MapPointFromImage(const DPoint& point, bool local) const;
    DRect MapRectFromImage(const DRect& rect, bool local) const;
    DPoint MapPointToImage(const DPoint& point, bool local) const;
    DRect MapRectToImage(const DRect& rect, bool local) const;
    // Joined split mode: the image point (master image pixels) at the centre
    // of the split area.
    DPoint GetCombinedPivot() const { return m_combinedPivot; }

    // --- notifications
    void EmitSetBaseImage();
    void EmitViewportMoved();

    // --- synchronisation control (the layout's)
    void BlockSync() { ++m_syncBlock; }
    void UnblockSync() { --m_syncBlock; }
    int GetSyncBlock() const { return m_syncBlock; }
    void SyncViewports(int from, int to, bool pending);
    void SyncPendingViews(int from, int to) { SyncViewports(from, to, true); }
    void SetCombinedPivotFrom(int index);
    void SetPendingFromCombined(int index, const ISize& size, const DRect& combined);
    void LeaveJoinedSplit();
    void ApplyPendingViews();
    // Where the whole split area lies in the coordinates of viewport index
    // of the given size, for the combined size.
    DRect GetCombinedRect(int index, const ISize& size, const ISize& combinedSize) const;
    // The pivot viewport index gets for the combined pivot and scale.
    DPoint GetViewportPivot(int index, const DPoint& pivot, const DPoint& scale) const;

signals:
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(Zelvo::DPoint pivot);
    void ViewportSized(Zelvo::ISize size);
    void EffectSchemeChanged(int code);

public slots:
    void Reset();
    void FitRect2Viewport(const Zelvo::IRect& rect, bool snap);
    void FitRect2Viewport(const Zelvo::IRect& rect) { FitRect2Viewport(rect, true); }
    void Fit2Viewport(bool snap);
    void Fit2Viewport() { Fit2Viewport(false); }
    void FitWidth2Viewport(bool snap);
    void FitWidth2Viewport() { FitWidth2Viewport(false); }
    void FitHeight2Viewport(bool snap);
    void FitHeight2Viewport() { FitHeight2Viewport(false); }
    // Fills the area with the image; the flag is ignored.
    void FitFilled2Viewport(bool snap);
    void FitFilled2Viewport() { FitFilled2Viewport(false); }
    void SetImagePivot(const Zelvo::DPoint& pivot, bool onlyIfChanged);
    void SetImagePivot(const Zelvo::DPoint& pivot) { SetImagePivot(pivot, true); }
    void SetImageZoom(double zoom, bool limit);
    void SetImageZoom(double zoom) { SetImageZoom(zoom, true); }
    void SetImagePivotZoom(const Zelvo::DPoint& pivot, double zoom, bool limit);
    void SetImagePivotZoom(const Zelvo::DPoint& pivot, double zoom) { SetImagePivotZoom(pivot, zoom, true); }
    void SetImageScale(const Zelvo::DPoint& scale, bool limit);
    void SetImageScale(const Zelvo::DPoint& scale) { SetImageScale(scale, true); }
    void SetImagePivotScale(const Zelvo::DPoint& pivot, const Zelvo::DPoint& scale, bool limit);
    void SetImagePivotScale(const Zelvo::DPoint& pivot, const Zelvo::DPoint& scale) {
        SetImagePivotScale(pivot, scale, true);
    }
    // Restarts the deferred-update timer of the image window holding the GPU
    // widget: 100 ms when slow, else 30 ms.
    void EmitDefferedUpdate(bool slow);
    void Repaint(int delay);
    void Repaint() { Repaint(0); }
    void OnResizeGPU(int width, int height);
    void OnDestroyedGPU();
    void OnSetBaseImage();
    void OnImageZoomed(double zoom);
    void OnViewportMoved(const Zelvo::DPoint& pivot);
    void OnViewportSized(const Zelvo::ISize& size);
    void OnEffectSchemeChanged(int code);

private:
    // Where one viewport lies in the joined split area.
    struct sSide {
        DPoint vector;  // the viewport's axis vector times its factor
    };
    sSide SideOf(int index) const;
    // Offset of viewport index of size S in combined size T: S − T − 3 on an
    // axis where it lies after the other, else 0.
    DPoint OffsetOf(int index, const ISize& size, const ISize& combined) const;
    // The offset that turns the caller's point into the master's own.
    DPoint MappingOffset(bool local) const;
    DPoint ClampedPivot(const ISize& size, const DRect& combined, const DPoint& pivot, const DPoint& scale) const;
    DPoint ViewportPivotFrom(const ISize& size, const DRect& combined, const DPoint& pivot,
                             const DPoint& scale) const;
    int CurrentIndex() const;
    bool HandleViewportChange(int flag);
    void FlushPendingSync();
    void ConnectViewport(int index, GPU::FastViewport* viewport);
    void DisconnectViewport(GPU::FastViewport* viewport);
    void AttachAll(GPU::GPUWidget* widget);

    int m_splitMode = kSingle;
    int m_splitDirection = kLeftRight;
    bool m_swapped = false;
    int m_activeIndex = kMaster;
    int m_syncSource = kNone;
    int m_syncBlock = 0;
    double m_splitPositions[2] = {0.5, 0.5};
    DPoint m_combinedPivot{0, 0};
    int m_pendingFlags = 0;
    int m_pendingSource = kNone;
    GPU::GPUWidget* m_widget = nullptr;
    GPU::FastViewport* m_viewports[2] = {nullptr, nullptr};
    GPU::FastViewport* m_lineViewport;
    GPU::Decoration m_lineDecoration;
};

} // namespace DataView
} // namespace Zelvo
