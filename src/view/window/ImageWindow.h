#pragma once
// The widget that shows the document's image and its processed result.
//
// It owns one GPU widget in which a multi viewport keeps the master (the
// result) and the slave viewport (the unprocessed image) in step in four
// split modes (0 single, 1 tabbed Before/After, 2 joined split, 3 side by
// side), a layout that places them with the scroll bars, the Before/After
// tab buttons and a floating progress strip, and the rulers and guides. It
// feeds the user's input to one installed tool or filter through an event
// filter on the whole application, links a navigator, keeps the scroll bars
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
    void SetTool(AbstractTool* tool);
    AbstractTool* GetTool() const { return m_tool; }
    void SetFilter(AbstractFilter* filter);
    AbstractFilter* GetFilter() const { return m_filter; }

    // --- assistants: a tool that takes all input for a while
    // Null ends the running one plainly; a tool starts when none runs.
    void StartAssistant(AbstractTool* tool);
    // Positive starts the hand tool, 0 ends the running assistant plainly,
    // negative ends it reconciling buttons and modifiers with the tool's.
    void SetInternalAssistant(int how);
    bool IsAssistantActive() const { return m_assistantActive; }
    AbstractTool* GetAssistant() const { return m_assistant; }
    MoveTool* GetHandTool() { return &m_handTool; }
    void EmitInternalAssistantChanged() { emit InternalAssistantChanged(); }

    // --- cursor: shown while both counters are at least 1; which false
    // counts on the first, true on the second.
    void SetCursorEnabled(bool enable, bool which);
    void SetCursorEnabled(bool enable, int counter) { SetCursorEnabled(enable, counter != 0); }
    int GetCursorCounter(bool which) const { return which ? m_cursorCounterB : m_cursorCounterA; }
    bool IsCursorEnabled() const { return m_cursorCounterA >= 1 && m_cursorCounterB >= 1; }
    // Whether the tool cursor of this tool is shown (installed tool: both
    // counters positive; running assistant: the first).
    bool IsToolCursorShown(const AbstractTool* tool) const;

    // --- navigator
    void SetNavigator(Navigator* navigator);
    Navigator* GetNavigator() const { return m_navigator; }

    // --- split view
    int GetSplitMode() const;
    int GetSplitDirection() const;
    bool IsSplitSwapped() const;
    int GetSplitTabbedIndex() const;
    void SetSplitMode(int mode, int direction);
    void SetSplitSwapped(bool swapped);
    void SetSplitTabbedIndex(int index, bool notify);
    void SetTabSwitchOnPress(bool on) { m_tabSwitchOnPress = on; }
    bool IsTabSwitchOnPress() const { return m_tabSwitchOnPress; }

    // --- view queries
    bool HasImage() const;
    ISize GetBaseImageSize() const;
    IRect GetBaseImageRect() const;
    double GetImageZoom() const;
    DPoint GetImageScale() const;
    DPoint GetImagePivot() const;
    DRect GetVisibleImageRect(bool clip) const;
    // Points in the active viewport's own pixels.
    DPoint MapPointToImage(const DPoint& point) const;
    DPoint MapPointFromImage(const DPoint& point) const;
    QPoint MapPointFromImage(const QPoint& point) const;
    IRect MapRectFromImage(const IRect& rect) const;
    IRect MapRectToImage(const IRect& rect) const;
    bool ImageExceedsViewport() const;
    bool ScaledImageExceedsViewport() const;

    // --- viewports
    GPU::FastViewport* GetViewport(int index) const;
    GPU::FastViewport* GetMasterViewport() const { return GetViewport(0); }
    GPU::FastViewport* GetSlaveViewport() const { return GetViewport(1); }
    GPU::FastViewport* GetActiveViewport() const;
    int GetActiveViewportIndex() const;
    GPU::FastViewport* GetTabbedViewport() const;
    // The master or slave viewport under a global point; null elsewhere.
    GPU::FastViewport* ViewportAt(const QPoint& global) const;
    GPU::GPUWidget* GetGPUWidget() const { return m_gpuWidget; }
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
    Q_INVOKABLE void StartDefferedUpdate(bool slow) { RestartDeferred(slow ? kDeferredSlow : kDeferredFast); }
    bool IsDeferredPending() const { return m_deferredTimer != 0; }

    // --- input (the application-wide event filter)
    bool eventFilter(QObject* object, QEvent* event) override;
    bool HoverViewport(GPU::FastViewport* viewport, const QPoint& global);
    void EnterViewport(GPU::FastViewport* viewport, const QPoint& local);
    void LeaveViewport();
    GPU::FastViewport* GetHoveredViewport() const { return m_hoveredViewport; }
    int GetPopupCount() const { return m_popupCount; }
    const TabletInfo& GetProximityTabletInfo() const { return m_proximityInfo; }
    // The pen record of a mouse event: the tracked tablet event it came
    // from, else the proximity record while a pen is near; null otherwise.
    // With updatePointerType the proximity record takes its pointer type.
    const TabletInfo* GetTabletInfo(QMouseEvent* event, qint64 time, bool updatePointerType);
    TabletTracker& GetTabletTracker() { return *m_tabletTracker; }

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
    void FitRect2Viewport(const Zelvo::IRect& rect, bool snap);
    void FitRect2Viewport(const Zelvo::IRect& rect) { FitRect2Viewport(rect, true); }
    void Fit2Viewport(bool snap);
    void Fit2Viewport() { Fit2Viewport(false); }
    void FitWidth2Viewport(bool snap);
    void FitWidth2Viewport() { FitWidth2Viewport(false); }
    void FitHeight2Viewport(bool snap);
    void FitHeight2Viewport() { FitHeight2Viewport(false); }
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
    // Where the cursor goes when it is removed or shown again: the tool when
    // it works in the active viewport, else the filter when there is no
    // tool, else the GPU widget's own.
    void CursorToReceivers(int mode);
    // Whether the installed tool works in the active viewport.
    bool ToolWorksInActive() const;
    // Whether the current receiver (the assistant while one runs, else the
    // tool) exists and works in the active viewport.
    bool CurrentToolApplies() const;
    AbstractTool* CurrentReceiver() const { return m_assistantActive ? m_assistant : m_tool; }
    void BeginAssistant(AbstractTool* tool);
    void EndAssistant(bool reconcile);
    // The pointer in the active viewport (the window without one).
    QPoint PointerInActiveViewport() const;
    void RestartDeferred(int delayMs);
    void RestartDeferredAfterChange();
    void DropTool();
    void TabChanged(int index, bool notify);
    // The event filter's routes after its general checks.
    bool FilterOtherObjectEvent(QObject* object, QEvent* event, qint64 time);
    bool FilterGPUWidgetEvent(QEvent* event, qint64 time);
    bool FilterMousePress(QMouseEvent* event, qint64 time);
    bool FilterMouseRelease(QMouseEvent* event, qint64 time);
    bool FilterMouseDblClick(QMouseEvent* event, qint64 time);
    bool FilterMouseMove(QMouseEvent* event, qint64 time);
    bool FilterWheel(QWheelEvent* event, qint64 time);
    bool FilterKeyPress(QKeyEvent* event, qint64 time);
    bool FilterKeyRelease(QKeyEvent* event, qint64 time);
    // Buttons and modifiers as the current receiver sees them: an installed
    // tool's with what it still believes held and without what it never saw
    // pressed, an assistant's as they are.
    Qt::MouseButtons MaskedButtons(Qt::MouseButtons buttons) const;
    Qt::KeyboardModifiers MaskedModifiers(Qt::KeyboardModifiers modifiers) const;
    // A global point in the active viewport's pixels ((0, 0) without one).
    QPoint LocalOfGlobal(const QPoint& global) const;
    bool IsSplitLineHovered() const;
    // The split-position menu, run modally at the global point.
    void RunSplitMenu(const QPoint& global);

    // Screen pixels the plain wheel scrolls a notch.
    static constexpr double kWheelStep = 20.0;

    MultiViewport* m_multiViewport = nullptr;
    ImageWindowLayout* m_layout = nullptr;
    Navigator* m_navigator = nullptr;
    AbstractTool* m_tool = nullptr;
    AbstractFilter* m_filter = nullptr;
    int m_popupCount = 0;
    GPU::FastViewport* m_hoveredViewport = nullptr;
    int m_cursorCounterA = 1;
    int m_cursorCounterB = 1;
    bool m_assistantActive = false;
    AbstractTool* m_assistant = nullptr;
    MoveTool m_handTool;
    RulersAndGuides* m_rulers = nullptr;
    Qt::MouseButtons m_startButtons;
    Qt::KeyboardModifiers m_startModifiers;
    Qt::MouseButtons m_suppressedButtons;
    Qt::KeyboardModifiers m_suppressedModifiers;
    QPoint m_startPosition;
    int m_assistantEnterBalance = 0;
    std::unique_ptr<TabletTracker> m_tabletTracker = std::make_unique<TabletTracker>();
    // Pen record while a pen is near: its device and pointer type, the rest a
    // pen standing upright at full pressure.
    TabletInfo m_proximityInfo{0, 1.0f, 0.0f, 60, 0, 360.0f, 0, 0};
    int m_deferredTimer = 0;
    bool m_draggingScrollBars = false;
    DPoint m_lastDeferredScale{0.0, 0.0};
    DRect m_lastDeferredRect;
    GPU::FastViewport* m_lastDeferredViewport = nullptr;
    bool m_tabSwitchOnPress = false;
    int m_tabSwitchState = 0;
    GPU::GPUWidget* m_gpuWidget = nullptr;
};

} // namespace DataView
} // namespace Zelvo
