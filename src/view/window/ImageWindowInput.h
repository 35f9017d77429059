#pragma once
// The image window's input router: it holds what the window hands its input
// to (one installed tool and one filter, through AbstractTool and
// AbstractFilter, the assistant that takes all input for a while and the
// Space-bar hand), the cursor counters, the viewport under the pointer, the
// pen records and the buttons and modifiers a tool still holds from before
// an assistant, and runs the window's application-wide event filter.
//
// The window owns its router and forwards its public calls for tools,
// assistants, cursors and hover here; the router reaches the window only
// through the window's public interface (its view, split view, layout,
// rulers and navigator) and attaches tools to it as their ToolHost.
// Interface thread only.

#include "view/tools/MoveTool.h"
#include "view/tools/ToolInterfaces.h"
#include "view/window/TabletTracker.h"

#include <QPoint>
#include <Qt>
#include <QtGlobal>

#include <memory>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QObject;
class QWheelEvent;

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

class AbstractFilter;
class ImageWindow;

class ImageWindowInput {
public:
    explicit ImageWindowInput(ImageWindow& window);
    ~ImageWindowInput();
    ImageWindowInput(const ImageWindowInput&) = delete;
    ImageWindowInput& operator=(const ImageWindowInput&) = delete;

    // --- installed tool and filter
    void SetTool(AbstractTool* tool);
    AbstractTool* GetTool() const { return m_tool; }
    void SetFilter(AbstractFilter* filter);
    AbstractFilter* GetFilter() const { return m_filter; }
    // Detaches the tool, then the filter (the window's end).
    void DropTool();
    void DropFilter();

    // --- assistants
    void StartAssistant(AbstractTool* tool);
    void SetInternalAssistant(int how);
    bool IsAssistantActive() const { return m_assistantActive; }
    AbstractTool* GetAssistant() const { return m_assistant; }
    MoveTool* GetHandTool() { return &m_handTool; }
    // Whether the current receiver (the assistant while one runs, else the
    // tool) exists and works in the active viewport.
    bool CurrentToolApplies() const;

    // --- cursor
    void SetCursorEnabled(bool enable, bool which);
    int GetCursorCounter(bool which) const { return which ? m_cursorCounterB : m_cursorCounterA; }
    bool IsCursorEnabled() const { return m_cursorCounterA >= 1 && m_cursorCounterB >= 1; }
    bool IsToolCursorShown(const AbstractTool* tool) const;

    // --- tab switch on press
    void SetTabSwitchOnPress(bool on) { m_tabSwitchOnPress = on; }
    bool IsTabSwitchOnPress() const { return m_tabSwitchOnPress; }

    // --- input
    bool Filter(QObject* object, QEvent* event);
    bool HoverViewport(GPU::FastViewport* viewport, const QPoint& global);
    void EnterViewport(GPU::FastViewport* viewport, const QPoint& local);
    void LeaveViewport();
    // Pops the split line's cursor when entering the line pushed it.
    void PopSplitCursor();
    GPU::FastViewport* GetHoveredViewport() const { return m_hoveredViewport; }
    int GetPopupCount() const { return m_popupCount; }
    const TabletInfo& GetProximityTabletInfo() const { return m_proximityInfo; }
    const TabletInfo* GetTabletInfo(QMouseEvent* event, qint64 time, bool updatePointerType);
    TabletTracker& GetTabletTracker() { return *m_tabletTracker; }

private:
    // Where the cursor goes when it is removed or shown again: the tool when
    // it works in the active viewport, else the filter when there is no
    // tool, else the GPU widget's own.
    void CursorToReceivers(int mode);
    // Whether the installed tool works in the active viewport.
    bool ToolWorksInActive() const;
    AbstractTool* CurrentReceiver() const { return m_assistantActive ? m_assistant : m_tool; }
    void BeginAssistant(AbstractTool* tool);
    void EndAssistant(bool reconcile);
    // The pointer in the active viewport (the window without one).
    QPoint PointerInActiveViewport() const;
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

    ImageWindow& m_window;
    AbstractTool* m_tool = nullptr;
    AbstractFilter* m_filter = nullptr;
    int m_popupCount = 0;
    GPU::FastViewport* m_hoveredViewport = nullptr;
    // Whether entering the split line pushed its cursor onto the GPU
    // widget's stack: the pop follows the push, whatever the split mode has
    // become since.
    bool m_splitCursorPushed = false;
    int m_cursorCounterA = 1;
    int m_cursorCounterB = 1;
    bool m_assistantActive = false;
    AbstractTool* m_assistant = nullptr;
    MoveTool m_handTool;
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
    bool m_tabSwitchOnPress = false;
    int m_tabSwitchState = 0;
};

} // namespace DataView
} // namespace Zelvo
