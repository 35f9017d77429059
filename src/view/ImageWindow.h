#pragma once
// The image window as the document model sees it: it holds one filter (or
// one tool), a master viewport inside a viewport widget, the rulers with the
// guides, a navigator and a progress widget, and tells its filter and its
// listeners what happens to the view.
//
// This window keeps what it is given and calls its filter in the window's
// order; the tests drive its signals and filter calls directly. The full
// window (split views, tool cursors, drawing) takes its place behind the same
// class.

#include "view/FastViewport.h"
#include "view/ViewTools.h"

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QWidget>

namespace Zelvo {

using DPoint = QPointF;
using ISize = QSize;

namespace DataView {

class ImageWindow;

// The image window's filter interface: what the window calls on the filter
// it holds.
class AbstractFilter {
public:
    AbstractFilter();
    virtual ~AbstractFilter();
    AbstractFilter(const AbstractFilter&) = delete;
    AbstractFilter& operator=(const AbstractFilter&) = delete;

    virtual void Attach(ImageWindow* window);
    virtual void Detach();
    virtual void SetViewport(QWidget* viewport);
    virtual void ClearViewport();
    virtual int UpdateCursor(int mode);
    virtual void OnSplitModeChanged(int mode);
    virtual void OnSplitTabbedIndexChanged(int index);
    virtual void OnDeferredUpdate();
    virtual void OnImageZoomed(double zoom);
    virtual void OnViewportMoved(const DPoint& position);
    virtual void OnViewportSized(const ISize& size);
    virtual void OnNavigatorSized(const ISize& size);
    virtual void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* handled);
    virtual void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* handled);

    QWidget* viewportWidget() const { return m_viewport; }
    ImageWindow* imageWindow() const { return m_window; }
    // The first fast viewport of the window; null when detached.
    GPU::FastViewport* GetMasterViewport() const;
    // The fast viewport of the widget held; null without one.
    GPU::FastViewport* GetFastViewport() const;

private:
    QWidget* m_viewport = nullptr;
    ImageWindow* m_window = nullptr;
};

class ImageWindow : public QWidget {
    Q_OBJECT

public:
    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    // A new filter drops the tool (a tool set while a filter is attached,
    // one of the filter's own, leaves the filter in place); the old filter gets
    // ClearViewport (when it had the viewport) and Detach, the new one
    // Attach and, while the viewport widget is shown, SetViewport.
    void SetFilter(AbstractFilter* filter);
    AbstractFilter* GetFilter() const { return m_filter; }
    void SetTool(AbstractTool* tool);
    AbstractTool* GetTool() const { return m_tool; }

    GPU::FastViewport* GetMasterViewport() const { return m_master; }
    // The second viewport of the split views (the source side).
    GPU::FastViewport* GetSlaveViewport() const { return m_slave; }
    QWidget* GetViewportWidget() const { return m_viewportWidget; }
    // The widget the viewports draw on; mouse moves over the image reach it.
    QWidget* GetGPUWidget() const { return m_viewportWidget; }
    // Whether the viewport widget counts as shown (it is by default).
    void SetViewportShown(bool shown) { m_viewportShown = shown; }
    bool viewportShown() const { return m_viewportShown; }
    RulersAndGuides* GetRulersAndGuides() const { return m_rulers; }

    void SetNavigator(QWidget* navigator) { m_navigator = navigator; }
    QWidget* GetNavigator() const { return m_navigator; }
    // Null removes the progress widget.
    void SetProgressWidget(QWidget* widget, int delayMs);
    QWidget* GetProgressWidget() const { return m_progress; }
    int progressDelay() const { return m_progressDelay; }

    bool HasImage() const { return !m_baseSize.isEmpty(); }
    const ISize& GetBaseImageSize() const { return m_baseSize; }
    void SetBaseImageSize(const ISize& size);
    void Fit2Viewport(bool fit);
    void Reset();
    int fitCalls() const { return m_fitCalls; }
    int resetCalls() const { return m_resetCalls; }
    // The tool cursor: enabled while no one holds it disabled.
    void SetCursorEnabled(bool enable, int counter);
    bool cursorEnabled() const { return m_cursorDisabled == 0; }
    // The viewport widget under a global point; null elsewhere.
    QWidget* ViewportAt(const QPoint& global) const;

    // The split view: mode 0 single view, 1 tabbed before and after, 2 and
    // 3 the two split arrangements; direction 0 or 1. This window keeps what
    // it is told: a change of mode emits SplitModeChanged, a change of the
    // direction alone SplitDirectionChanged; a new mode reaches the filter.
    // The background colour goes to the viewports.
    int GetSplitMode() const { return m_splitMode; }
    int GetSplitDirection() const { return m_splitDirection; }
    void SetSplitMode(int mode, int direction);
    bool IsSplitSwapped() const { return m_splitSwapped; }
    void SetSplitSwapped(bool swapped);
    void SetBackgroundColor(const QColor& color);
    // How often the three calls above were made.
    int splitCalls() const { return m_splitCalls; }
    // The tab of the tabbed split view: 0 "After", 1 "Before". With notify,
    // a window in tabbed mode tells its filter.
    int GetSplitTabbedIndex() const { return m_tabIndex; }
    void SetSplitTabbedIndex(int index, bool notify);
    // Whether a press in the view shows the other tab while held.
    bool IsTabSwitchOnPress() const { return m_tabSwitchOnPress; }
    void SetTabSwitchOnPress(bool on) { m_tabSwitchOnPress = on; }

    // The zoom and the image point at the viewport's centre.
    double GetImageZoom() const { return m_zoom; }
    DPoint GetImagePivot() const { return m_pivot; }
    void SetImagePivotZoom(const DPoint& pivot, double zoom, bool update);

signals:
    void EffectSchemeChanged(int which);
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(const DPoint& position);
    void ViewportSized(const ISize& size);
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int direction);

private:
    AbstractFilter* m_filter = nullptr;
    AbstractTool* m_tool = nullptr;
    QWidget* m_viewportWidget;
    GPU::FastViewport* m_master;
    GPU::FastViewport* m_slave;
    bool m_viewportShown = true;
    RulersAndGuides* m_rulers;
    QWidget* m_navigator = nullptr;
    QWidget* m_progress = nullptr;
    int m_progressDelay = 0;
    ISize m_baseSize{0, 0};
    int m_fitCalls = 0;
    int m_resetCalls = 0;
    int m_cursorDisabled = 0;
    int m_splitMode = 0;
    int m_splitDirection = 0;
    bool m_splitSwapped = false;
    int m_splitCalls = 0;
    int m_tabIndex = 0;
    bool m_tabSwitchOnPress = false;
    double m_zoom = 1.0;
    DPoint m_pivot{0.0, 0.0};
};

} // namespace DataView
} // namespace Zelvo
