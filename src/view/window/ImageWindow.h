#pragma once
// What the library zelvo_view_window (src/view/window) holds: the image window
// (ImageWindow, the tools' ToolHost/RulersHost: a frame holding a GPU widget,
// with its layout of scroll bars, Before/After tabs, captions, split line and
// progress strip, the split-line drag and its menu, the deferred view update),
// its input router (ImageWindowInput: the application event filter routing
// mouse, wheel, key and pen input to one tool and one filter, the assistant
// and the Space-bar hand, the cursor counters), the filter interface
// (AbstractFilter), the pen tracker, the split view MultiViewport (modes 0
// single, 1 tabbed, 2 joined, 3 side by side; two viewports kept in step) and
// the navigator (thumbnail with the visible frame, zoom edit, slider and
// buttons).
//
// The widget that shows the document's image and its processed result.
//
// It owns one GPU widget in which a multi viewport keeps the master (the
// result) and the slave viewport (the unprocessed image) in step in four
// split modes (0 single, 1 tabbed Before/After, 2 joined split, 3 side by
// side), a layout that places them with the scroll bars, the Before/After
// tab buttons and a floating progress strip, and the rulers and guides. Its
// input router (ImageWindowInput) feeds the user's input to one installed
// tool or filter through an event filter on the whole application; the
// window is the tools' ToolHost. It links a navigator, keeps the scroll bars
// and the view in step and, once the view has settled, emits
// DefferedUpdate().
//
// Neither the tool nor the filter is owned; a tool or filter still installed
// when the window goes is detached first, so that none keeps the freed
// window. Interface thread only.
//
// Errors: a split mode or direction the window does not know is answered with
// one warning line and changes nothing; a progress widget that sits in a
// layout of its parent is refused with one critical line. A tool or filter
// still installed at the window's end is detached, never left with a freed
// window. No qFatal, no throw.

#include "base/Rect.h"
#include "view/rulers/RulersHost.h"
#include "view/tools/MoveTool.h"
#include "view/viewport/FastViewport.h"
#include "view/viewport/ViewGeometry.h"
#include "view/window/TabletTracker.h"
#include "view/tools/ToolInterfaces.h"
#include "view/window/AbstractFilter.h"
#include "view/window/ImageWindowInput.h"

#include <QFrame>
#include <QPoint>

#include <memory>

class QAction;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace Zelvo {
namespace GPU {
class FastViewport;
class GPUWidget;
}

namespace DataView {

class ImageWindowLayout;
class MultiViewport;
class Navigator;
class RulersAndGuides;

using GPU::DRect;

class ImageWindow : public QFrame, public RulersHost {
    Q_OBJECT

public:
    // Deferred-update delays in milliseconds.
    static constexpr int kDeferredFast = 30;
    static constexpr int kDeferredSlow = 100;
    static constexpr int kDeferredResize = 500;

    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    // --- installed tool and filter
    void SetTool(AbstractTool* tool) { m_input->SetTool(tool); }
    AbstractTool* GetTool() const { return m_input->GetTool(); }
    void SetFilter(AbstractFilter* filter) { m_input->SetFilter(filter); }
    AbstractFilter* GetFilter() const { return m_input->GetFilter(); }

    // --- assistants: a tool that takes all input for a while
    // Null ends the running one plainly; a tool starts when none runs.
    void StartAssistant(AbstractTool* tool) override { m_input->StartAssistant(tool); }
    // Positive starts the hand tool, 0 ends the running assistant plainly,
    // negative ends it reconciling buttons and modifiers with the tool's.
    void SetInternalAssistant(int how) { m_input->SetInternalAssistant(how); }
    bool IsAssistantActive() const override { return m_input->IsAssistantActive(); }
    AbstractTool* GetAssistant() const { return m_input->GetAssistant(); }
    MoveTool* GetHandTool() { return m_input->GetHandTool(); }
    void EmitInternalAssistantChanged() override { emit InternalAssistantChanged(); }

    // --- cursor: shown while both counters are at least 1; which false
    // counts on the first, true on the second.
    void SetCursorEnabled(bool enable, bool which) { m_input->SetCursorEnabled(enable, which); }
    void SetCursorEnabled(bool enable, int counter) { SetCursorEnabled(enable, counter != 0); }
    int GetCursorCounter(bool which) const { return m_input->GetCursorCounter(which); }
    bool IsCursorEnabled() const { return m_input->IsCursorEnabled(); }
    // Whether the tool cursor of this tool is shown (installed tool: both
    // counters positive; running assistant: the first).
    bool IsToolCursorShown(const AbstractTool* tool) const override { return m_input->IsToolCursorShown(tool); }

    // --- navigator
    void SetNavigator(Navigator* navigator);
    Navigator* GetNavigator() const { return m_navigator; }

    // --- split view
    int GetSplitMode() const override;
    int GetSplitDirection() const override;
    bool IsSplitSwapped() const override;
    int GetSplitTabbedIndex() const;
    void SetSplitMode(int mode, int direction);
    void SetSplitSwapped(bool swapped);
    void SetSplitTabbedIndex(int index, bool notify);
    void SetTabSwitchOnPress(bool on) { m_input->SetTabSwitchOnPress(on); }
    bool IsTabSwitchOnPress() const { return m_input->IsTabSwitchOnPress(); }

    // --- view queries
    bool HasImage() const override;
    ISize GetBaseImageSize() const;
    IRect GetBaseImageRect() const override;
    double GetImageZoom() const override;
    DPoint GetImageScale() const override;
    DPoint GetImagePivot() const override;
    DRect GetVisibleImageRect(bool clip) const override;
    // Points in the active viewport's own pixels.
    DPoint MapPointToImage(const DPoint& point) const override;
    DPoint MapPointFromImage(const DPoint& point) const override;
    QPoint MapPointFromImage(const QPoint& point) const override;
    IRect MapRectFromImage(const IRect& rect) const override;
    IRect MapRectToImage(const IRect& rect) const override;
    bool ImageExceedsViewport() const;
    bool ScaledImageExceedsViewport() const override;

    // --- viewports
    GPU::FastViewport* GetViewport(int index) const override;
    GPU::FastViewport* GetMasterViewport() const override { return GetViewport(0); }
    GPU::FastViewport* GetSlaveViewport() const override { return GetViewport(1); }
    GPU::FastViewport* GetActiveViewport() const override;
    int GetActiveViewportIndex() const override;
    GPU::FastViewport* GetTabbedViewport() const override;
    // The master or slave viewport under a global point; null elsewhere.
    GPU::FastViewport* ViewportAt(const QPoint& global) const;
    GPU::GPUWidget* GetGPUWidget() const override { return m_gpuWidget; }
    RulersAndGuides* GetRulersAndGuides() const override { return m_rulers; }
    QWidget* GetHostWidget() override { return this; }

    // --- snapping onto the rulers holder's targets (ToolHost)
    bool HasSnapHolder() const override { return m_rulers != nullptr; }
    unsigned GetSnapTargets() const override;
    bool HasSnapTarget(unsigned mask) override;
    DPoint SnapPoint(const DPoint& point, int* snapped, unsigned mask) override;
    void HideSnapMark() override;
    MultiViewport* GetMultiViewport() const { return m_multiViewport; }
    ImageWindowLayout* GetLayout() const { return m_layout; }
    void SetBackgroundColor(const QColor& color);

    // --- progress strip over the top of the image
    void SetProgressWidget(QWidget* widget, int delayMs);
    QWidget* GetProgressWidget() const;

    // --- deferred update: 100 ms when slow, else 30 ms
    Q_INVOKABLE void StartDefferedUpdate(bool slow) override { RestartDeferred(slow ? kDeferredSlow : kDeferredFast); }
    bool IsDeferredPending() const { return m_deferredTimer != 0; }

    // --- input (the application-wide event filter, run by the router)
    bool eventFilter(QObject* object, QEvent* event) override { return m_input->Filter(object, event); }
    bool HoverViewport(GPU::FastViewport* viewport, const QPoint& global) {
        return m_input->HoverViewport(viewport, global);
    }
    void EnterViewport(GPU::FastViewport* viewport, const QPoint& local) { m_input->EnterViewport(viewport, local); }
    void LeaveViewport() { m_input->LeaveViewport(); }
    GPU::FastViewport* GetHoveredViewport() const { return m_input->GetHoveredViewport(); }
    int GetPopupCount() const { return m_input->GetPopupCount(); }
    const TabletInfo& GetProximityTabletInfo() const { return m_input->GetProximityTabletInfo(); }
    // The pen record of a mouse event: the tracked tablet event it came
    // from, else the proximity record while a pen is near; null otherwise.
    // With updatePointerType the proximity record takes its pointer type.
    const TabletInfo* GetTabletInfo(QMouseEvent* event, qint64 time, bool updatePointerType) {
        return m_input->GetTabletInfo(event, time, updatePointerType);
    }
    TabletTracker& GetTabletTracker() { return m_input->GetTabletTracker(); }

signals:
    void DefferedUpdate();
    void InternalAssistantChanged();
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int direction);
    void SplitTabbedIndexChanged(int index);
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(Zelvo::DPoint pivot);
    void ViewportSized(Zelvo::ISize size);
    void NavigatorSized(Zelvo::ISize size);
    void EffectSchemeChanged(int code);

public slots:
    void Reset();
    void FitRect2Viewport(const Zelvo::IRect& rect, bool snap) override;
    void FitRect2Viewport(const Zelvo::IRect& rect) { FitRect2Viewport(rect, true); }
    void Fit2Viewport(bool snap);
    void Fit2Viewport() { Fit2Viewport(false); }
    void FitWidth2Viewport(bool snap);
    void FitWidth2Viewport() { FitWidth2Viewport(false); }
    void FitHeight2Viewport(bool snap);
    void FitHeight2Viewport() { FitHeight2Viewport(false); }
    void FitFilled2Viewport(bool snap);
    void FitFilled2Viewport() { FitFilled2Viewport(false); }
    void SetImagePivot(const Zelvo::DPoint& pivot, bool onlyIfChanged) override;
    void SetImagePivot(const Zelvo::DPoint& pivot) { SetImagePivot(pivot, true); }
    void SetImageZoom(double zoom, bool limit);
    void SetImageZoom(double zoom) { SetImageZoom(zoom, true); }
    void SetImagePivotZoom(const Zelvo::DPoint& pivot, double zoom, bool limit) override;
    void SetImagePivotZoom(const Zelvo::DPoint& pivot, double zoom) { SetImagePivotZoom(pivot, zoom, true); }
    void SetImageScale(const Zelvo::DPoint& scale, bool limit);
    void SetImageScale(const Zelvo::DPoint& scale) { SetImageScale(scale, true); }
    void SetImagePivotScale(const Zelvo::DPoint& pivot, const Zelvo::DPoint& scale, bool limit);
    void SetImagePivotScale(const Zelvo::DPoint& pivot, const Zelvo::DPoint& scale) {
        SetImagePivotScale(pivot, scale, true);
    }
    void Retranslate();
    void UpdateViewportX();
    void UpdateViewportY();
    void UpdateScrolls();
    void BeginDragScrolls();
    void EndDragScrolls();
    void NavigatorDestoryed(QObject* object);
    void ShowProgressWidget();
    void onTabClicked(int index, bool notify);
    void onTabClicked(int index) { onTabClicked(index, true); }
    void OnResizeGPU();
    void OnSetBaseImage();
    void OnImageZoomed(double zoom);
    void OnViewportMoved(const Zelvo::DPoint& pivot);
    void OnViewportSized(const Zelvo::ISize& size);
    void OnNavigatorSized(const Zelvo::ISize& size);
    void OnMenuSplitDivider(QAction* action);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RestartDeferred(int delayMs);
    void RestartDeferredAfterChange();
    void TabChanged(int index, bool notify);
    // Declared first, so that it goes last; the destructor detaches what it
    // still holds.
    std::unique_ptr<ImageWindowInput> m_input = std::make_unique<ImageWindowInput>(*this);
    MultiViewport* m_multiViewport = nullptr;
    ImageWindowLayout* m_layout = nullptr;
    Navigator* m_navigator = nullptr;
    RulersAndGuides* m_rulers = nullptr;
    int m_deferredTimer = 0;
    bool m_draggingScrollBars = false;
    DPoint m_lastDeferredScale{0.0, 0.0};
    DRect m_lastDeferredRect;
    GPU::FastViewport* m_lastDeferredViewport = nullptr;
    GPU::GPUWidget* m_gpuWidget = nullptr;
};

} // namespace DataView
} // namespace Zelvo
