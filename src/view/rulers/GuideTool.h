#pragma once
// The guide tool: a new guideline dragged out of a ruler onto the image.
//
// A ruler press makes the tool the window's assistant and forwards the
// press, the moves and the release to the GPU widget; the window hands them
// here. While the drag runs the tool shows the guide as a line across the
// viewport, snaps it, shows its position in the ruler unit in the mouse info
// panel beside the pointer and scrolls the view while the pointer is past
// its edge. The release appends the guide to the holder's list and asks the
// subclass to record the change (CommitGuidelines); Escape drops it. Each
// drag ends by handing the window back (CancelDrag), which detaches the tool.

#include "base/Rect.h"
#include "view/viewport/Decoration.h"
#include "view/rulers/Guideline.h"
#include "view/tools/ToolInterfaces.h"

#include <QBasicTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QTimerEvent;

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

class GuideToolTestAccess;
class RulersAndGuides;
class ToolHost;

class GuideTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    // Mode 1: guides dragged out of the rulers (the only mode in use).
    enum Mode : int { kModeRulers = 1 };
    // The drag line's one shape.
    static constexpr int kLineShape = 1;
    // Milliseconds between two steps of the automatic scroll.
    static constexpr int kScrollInterval = 32;
    // Screen pixels the view scrolls per step while the pointer is past its edge.
    static constexpr double kScrollScreenStep = 6.0;

    explicit GuideTool(int mode);
    ~GuideTool() override;

    // Ends a drag and gives the window back (ends the assistant, which
    // detaches this tool); nothing while detached.
    void CancelDrag();

    void Attach(ToolHost* window) override;
    void Detach() override;
    unsigned ViewportMask() override;
    void UpdateCursor(int mode) override;
    void OnMousePress(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseDblClick(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseRelease(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool* accepted, qint64 time, const TabletInfo* tablet) override;
    void OnMouseMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                     qint64 time, const TabletInfo* tablet) override;
    void OnMouseWheel(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                      Qt::Orientation orientation, bool* accepted, qint64 time) override;
    void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    qint64 time) override;
    void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                      qint64 time) override;
    // No snapping onto the other guides; a vertical guide keeps its y, a
    // horizontal one its x.
    unsigned GetSnapMask() override;

    // Called once after each change of the holder's guideline list; the
    // subclass records the list under the undo step's name.
    virtual void CommitGuidelines(const QString& undoText) = 0;

    int GetMode() const { return m_mode; }
    bool IsDragging() const { return m_dragging; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class GuideToolTestAccess;

    // Moves the drag guide to the pointer as the modifiers adjust it, draws
    // its line and shows its position in the mouse info panel.
    void DragGuide(const QPoint& pos, Qt::KeyboardModifiers modifiers);
    void ShowLabel(const DPoint& image, const QPoint& at);
    void HideInfoPanel();
    void DisconnectLine();
    // The rulers holder of the host; null when detached or when the host
    // has none.
    RulersAndGuides* Holder() const;
    // Whether the scroll step moves the view at all.
    bool HasScrollStep() const;

    int m_mode;
    QPointer<GPU::FastViewport> m_viewport;
    bool m_dragging = false;
    QBasicTimer m_scrollTimer;
    DPoint m_scrollStep;
    QPoint m_lastPosition;
    IPoint m_pressImagePoint;
    QPoint m_pressPosition;
    Guideline m_pressGuide;
    Guideline m_dragGuide;
    int m_dragPhase = 0;
    GPU::Decoration m_dragLine;
};

} // namespace DataView
} // namespace Zelvo
