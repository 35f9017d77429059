// The image window's input router. Its event filter sees every event of the
// interface thread before it reaches its receiver. The general
// checks come first (pen proximity, the floating progress strip, the linked
// navigator, a hidden window); what is left goes either to the route for the
// GPU widget's own events or to the one for every other object. An event is
// consumed (true) only where a route says so.

#include "view/window/ImageWindowInput.h"

#include "app/ZoomSteps.h"
#include "view/opengl/GPUWidget.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/viewport/FastViewport.h"
#include "view/window/AbstractFilter.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"
#include "view/tools/InputQuery.h"
#include "view/window/Navigator.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QCursor>
#include <QEvent>
#include <QTabletEvent>
#include <QVariant>

#include <sys/time.h>

#include <cmath>
#include <cstdlib>

namespace Zelvo {
namespace DataView {

namespace {

// Raised while the filter places the progress strip, so that the events this
// causes are not taken for new ones.
int g_progressGuard = 0;

// Only the presence of this dynamic property on the strip is tested; its value is not read.
const char* const kRefreshGeometry = "RefreshGeomety";

qint64 nowMs() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    // Microseconds are cut down to whole milliseconds: 2 s and 999,999 µs give 2999.
    return qint64(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

// The arrival time of an event (tests set the clock).
qint64 eventTime() { return TabletTracker::Now(); }

// The walk starts at the parent, so a widget is not its own ancestor, and a null widget gives
// false.
bool isAncestor(const QWidget* ancestor, const QWidget* widget) {
    for (const QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == ancestor)
            return true;
    return false;
}

// Placing the strip can send Move, Resize or LayoutRequest events straight back into Filter. The
// raised counter makes step 3 skip them, which would otherwise place the strip again from inside
// its own placement. A counter, unlike a flag, stays raised until the outermost call is done.
void placeProgress(ImageWindowLayout* layout) {
    ++g_progressGuard;
    layout->RefreshProgressGeometry();
    --g_progressGuard;
}

} // namespace

// Keeps a reference, so the window must outlive this object.
ImageWindowInput::ImageWindowInput(ImageWindow& window) : m_window(window) {}

ImageWindowInput::~ImageWindowInput() = default;

// Unlinks the navigator before detaching. The filter is not deleted here, and m_filter stays set
// until Detach has returned, so calls back into this class during Detach still find it.
void ImageWindowInput::DropFilter() {
    if (!m_filter)
        return;
    if (m_filter->GetNavigator())
        m_filter->ClearViewport();
    m_filter->Detach();
    m_filter = nullptr;
}

// The order of the steps matters. Pen proximity and the progress strip are handled before the
// visibility test, so both are kept up to date while the window is hidden. Steps 3 and 4 end with
// false for the strip and the navigator, which keeps their events away from both routes.
bool ImageWindowInput::Filter(QObject* object, QEvent* event) {
    // 1. Nothing to route to during construction and destruction.
    if (!m_window.GetMultiViewport() || !m_window.GetLayout())
        return false;
    // Read once per event, so that a tablet record and the tool call made for the same event carry
    // the same time.
    const qint64 time = eventTime();
    const QEvent::Type type = event->type();

    // 2. A pen in proximity lends its device and pointer type to mouse input.
    if (type == QEvent::TabletEnterProximity) {
        const auto* tablet = static_cast<QTabletEvent*>(event);
        m_proximityInfo.device = tablet->deviceType();
        m_proximityInfo.pointerType = tablet->pointerType();
    } else if (type == QEvent::TabletLeaveProximity) {
        // Zeroed so that later mouse events are no longer answered with the data of the pen that
        // has left.
        m_proximityInfo.device = 0;
        m_proximityInfo.pointerType = 0;
    }

    // 3. The floating progress strip follows its window and its own size.
    if (g_progressGuard == 0) {
        if (QWidget* progress = m_window.GetLayout()->GetProgressWidget()) {
            if (type == QEvent::Move && object->isWidgetType()) {
                const auto* widget = static_cast<QWidget*>(object);
                // A move matters only for a top-level window above the strip; moves of child
                // widgets are ignored.
                if (widget->isWindow() && isAncestor(widget, progress))
                    placeProgress(m_window.GetLayout());
            }
            if (object == progress) {
                // LayoutRequest places the strip by itself, while Resize and Show do so only if
                // the property is set. An invisible strip, or one without a layout, is left where
                // it is.
                if ((type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) &&
                    progress->isVisible() && progress->layout() &&
                    (type == QEvent::LayoutRequest || progress->property(kRefreshGeometry).isValid()))
                    placeProgress(m_window.GetLayout());
                return false;
            }
        }
    }

    // 4. The linked navigator is offered while it is shown.
    if (m_window.GetNavigator() && object == m_window.GetNavigator()) {
        // Linking happens only if no navigator is linked yet, so a repeated Show does not link
        // twice. A tool or filter set while the navigator is already visible gets its link in
        // SetTool or SetFilter, since no Show event follows then.
        if (type == QEvent::Show) {
            if (m_filter && !m_filter->GetNavigator())
                m_filter->SetViewport(m_window.GetNavigator());
            if (m_tool && !m_tool->GetNavigator())
                m_tool->SetViewport(m_window.GetNavigator());
        } else if (type == QEvent::Hide) {
            if (m_tool && m_tool->GetNavigator())
                m_tool->ClearViewport();
            if (m_filter && m_filter->GetNavigator())
                m_filter->ClearViewport();
        }
        return false;
    }

    // 5. A hidden window takes no input.
    if (!m_window.isVisible())
        return false;

    // From here on the multi viewport and the layout are known to exist, and the routes use both
    // without testing them again.
    if (object != m_window.GetGPUWidget())
        return FilterOtherObjectEvent(object, event, time);
    return FilterGPUWidgetEvent(event, time);
}

namespace {

// The widget whose cursor was refreshed last while a popup shows.
QPointer<QWidget>& lastRefreshedWidget() {
    // One pointer shared by all input routers. QPointer turns null when the widget is destroyed,
    // so a new widget at the same address is not mistaken for the old one.
    static QPointer<QWidget> widget;
    return widget;
}

// Popup and tool windows: window type Qt::Popup or Qt::Tool.
bool isPopupOrTool(const QWidget* widget) { return (int(widget->windowFlags()) & 0xD) == 9; }

// Rounds halves away from zero: 10.5 gives 11 and -10.5 gives -11. A plain cast would cut towards
// zero and shift points on screens with negative coordinates.
QPoint roundedPoint(const QPointF& p) { return QPoint(int(std::lround(p.x())), int(std::lround(p.y()))); }

// The modifier bit a key press or release changes; 0 for other keys.
Qt::KeyboardModifiers modifierOfKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_NumLock:
        return Qt::KeypadModifier;
    // With no bit the key handlers skip their test for held modifiers and pass the key on.
    default:
        return Qt::NoModifier;
    }
}

// Makes the window system show the widget's cursor again: a passing
// different cursor, then the widget's own (or none).
void refreshCursor(QWidget* widget) {
    // Must be read before the first setCursor, which sets this attribute itself. Without the
    // unsetCursor at the end, a widget that inherits its cursor would keep a fixed copy of it.
    const bool own = widget->testAttribute(Qt::WA_SetCursor);
    const QCursor saved = widget->cursor();
    // The passing shape has to differ from the saved one, or nothing would change: blank in
    // general, the I-beam if the saved cursor is itself blank.
    widget->setCursor(saved.shape() == Qt::BlankCursor ? Qt::IBeamCursor : Qt::BlankCursor);
    widget->setCursor(saved);
    if (!own)
        widget->unsetCursor();
}

constexpr int kSplitMenuSteps[] = {25, 33, 50, 66, 75};

} // namespace

// The buttons as the tool should see them after an assistant has run: the real state, plus those
// it still believes held, minus those whose press it never saw. With right (2) down, left (1) in
// m_startButtons and right in m_suppressedButtons, the result is (2 | 1) & ~2 = 1. While an
// assistant runs, m_startButtons is a plain snapshot of its start and must not be mixed in, so the
// real state is returned.
Qt::MouseButtons ImageWindowInput::MaskedButtons(Qt::MouseButtons buttons) const {
    if (m_assistantActive)
        return buttons;
    return (buttons | m_startButtons) & ~m_suppressedButtons;
}

// The same rule for modifiers: if Shift was down at the start of the hand and let go during it,
// the tool goes on seeing Shift until the next Shift press clears the bit.
Qt::KeyboardModifiers ImageWindowInput::MaskedModifiers(Qt::KeyboardModifiers modifiers) const {
    if (m_assistantActive)
        return modifiers;
    return (modifiers | m_startModifiers) & ~m_suppressedModifiers;
}

// Presses and releases ask with updatePointerType true, moves and double clicks with false.
const TabletInfo* ImageWindowInput::GetTabletInfo(QMouseEvent* event, qint64 time, bool updatePointerType) {
    return m_tabletTracker->Answer(*event, time, updatePointerType, m_proximityInfo);
}

// Without an active viewport the result is (0, 0), which a caller cannot tell from a real position
// at the origin.
QPoint ImageWindowInput::LocalOfGlobal(const QPoint& global) const {
    GPU::FastViewport* active = m_window.GetActiveViewport();
    return active ? active->MapFromGlobal(global) : QPoint();
}

// The first test keeps "nothing hovered" from matching a missing split line viewport, as two null
// pointers would compare equal.
bool ImageWindowInput::IsSplitLineHovered() const {
    return m_hoveredViewport && m_hoveredViewport == m_window.GetMultiViewport()->GetSplitLineViewport();
}

void ImageWindowInput::RunSplitMenu(const QPoint& global) {
    QMenu menu(&m_window);
    for (int step : kSplitMenuSteps) {
        QAction* action = menu.addAction(QStringLiteral("%1%").arg(step));
        // The number travels with the action: the entry "25%" carries 25 for the receiving slot.
        action->setData(step);
    }
    QObject::connect(&menu, &QMenu::triggered, &m_window, &ImageWindow::OnMenuSplitDivider);
    // Blocks in a nested event loop until the menu closes. Events keep passing through Filter
    // meanwhile, and the menu itself is counted there as a popup.
    menu.exec(global);
}

// Keeps hover and tool moves going while a popup or tool window receives the mouse moves instead
// of the GPU widget. It returns false on every path, so the popup still gets its event.
bool ImageWindowInput::FilterOtherObjectEvent(QObject* object, QEvent* event, qint64 time) {
    if (!object->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    switch (event->type()) {
    case QEvent::Show:
        // The flag test ignores bit 0x2, in which Qt::Popup (0x9) and Qt::Tool (0xB) differ. A
        // dialog (0x3) gives 1 and a tooltip (0xD) gives 13, so neither is counted.
        if (isPopupOrTool(widget)) {
            ++m_popupCount;
            lastRefreshedWidget() = nullptr;
        }
        return false;
    case QEvent::Hide:
        if (isPopupOrTool(widget)) {
            // The count stops at zero. A popup may hide without its Show having been counted, for
            // instance if it opened while the image window was hidden and step 5 ended the filter
            // early.
            if (m_popupCount <= 1) {
                m_popupCount = 0;
                lastRefreshedWidget() = nullptr;
            } else {
                --m_popupCount;
            }
        }
        return false;
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A move with the left button held is a drag inside the popup and is left alone.
    if (!isPopupOrTool(widget) || m_popupCount <= 0 || (mouse->buttons() & Qt::LeftButton))
        return false;
    const QPoint global = roundedPoint(mouse->screenPos());
    GPU::FastViewport* viewport = m_window.GetMultiViewport()->ViewportAt(global, true);
    if (!viewport) {
        // The first move off the viewports only sends the leave; the cursor refresh begins with
        // the next move.
        if (m_hoveredViewport) {
            lastRefreshedWidget() = nullptr;
            HoverViewport(nullptr, global);
            return false;
        }
        QWidget* under = QApplication::widgetAt(global);
        if (!under)
            under = QApplication::activePopupWidget();
        // Refreshes once per widget entered, not on every move across it.
        if (under && under != lastRefreshedWidget()) {
            lastRefreshedWidget() = under;
            refreshCursor(under);
        }
        return false;
    }
    // Remembering the viewport's widget makes a later return to the popup count as a change, so
    // the cursor there is refreshed again.
    lastRefreshedWidget() = viewport->Widget();
    HoverViewport(viewport, global);
    if (m_hoveredViewport && CurrentToolApplies()) {
        bool accepted = false;
        // The accepted flag is dropped on purpose of the route: the move belongs to the popup,
        // whatever the tool says.
        CurrentReceiver()->OnMouseMove(LocalOfGlobal(global), MaskedButtons(mouse->buttons()),
                                       MaskedModifiers(mouse->modifiers()), &accepted, time,
                                       GetTabletInfo(mouse, time, false));
    }
    return false;
}

// Offers the press to the split divider, then to the tool or assistant, then to the tab switch. A
// left press updates the hover first, because that can change the active viewport, on which the
// divider test, CurrentToolApplies and the local position depend.
bool ImageWindowInput::FilterMousePress(QMouseEvent* event, qint64 time) {
    const QPoint global = roundedPoint(event->screenPos());
    const Qt::MouseButton button = event->button();
    if (button == Qt::LeftButton)
        HoverViewport(m_window.GetMultiViewport()->ViewportAt(global, true), global);
    // While the split line is hovered each press is consumed, so the tool never sees it. The right
    // button opens the menu only if no other button is down.
    if (m_window.GetSplitMode() == 2 && IsSplitLineHovered()) {
        if (button == Qt::LeftButton)
            m_window.GetLayout()->BeginDividerDrag(event->pos());
        else if (event->buttons() == Qt::RightButton)
            RunSplitMenu(global);
        return true;
    }
    if (CurrentToolApplies()) {
        const TabletInfo* tablet = GetTabletInfo(event, time, true);
        const QPoint local = LocalOfGlobal(global);
        bool accepted = false;
        if (!m_assistantActive) {
            // Example: left was down when the hand began, was let go while panning and is pressed
            // again now. Clearing the bit and swallowing this press lets the tool's drag continue
            // with the real button, and the later release reaches the tool as usual.
            if (m_startButtons & button) {
                // The tool still holds this button from before the hand.
                m_startButtons &= ~Qt::MouseButtons(button);
                return false;
            }
            m_tool->OnMousePress(local, MaskedButtons(event->buttons()), MaskedModifiers(event->modifiers()), button,
                                 &accepted, time, tablet);
        } else {
            m_assistant->OnMousePress(local, event->buttons(), event->modifiers(), button, &accepted, time, tablet);
        }
        if (accepted)
            return true;
    }
    if (m_window.GetSplitMode() == 1 && m_tabSwitchOnPress && event->buttons() == Qt::LeftButton && m_window.isEnabled()) {
        // Holding the left button shows the other tab; the release flips back. The state is 0 when
        // idle, 1 while held and 2 during the flip back. It is set before the index changes, so
        // code reached from that call already sees it. The index toggles as 1 - 0 = 1 and 1 - 1 =
        // 0.
        m_tabSwitchState = 1;
        m_window.SetSplitTabbedIndex(1 - m_window.GetSplitTabbedIndex(), true);
        return true;
    }
    return false;
}

bool ImageWindowInput::FilterMouseRelease(QMouseEvent* event, qint64 time) {
    const QPoint global = roundedPoint(event->screenPos());
    const Qt::MouseButton button = event->button();
    // Flips back before the tool sees the release. It depends on the state alone, so it also works
    // if the split mode has changed since the press.
    if (m_tabSwitchState != 0 && button == Qt::LeftButton) {
        m_tabSwitchState = 2;
        m_window.SetSplitTabbedIndex(1 - m_window.GetSplitTabbedIndex(), true);
        m_tabSwitchState = 0;
    }
    if (m_window.GetLayout()->IsDraggingDivider())
        m_window.GetLayout()->EndDividerDrag(event->pos());
    bool accepted = false;
    if (CurrentToolApplies()) {
        const TabletInfo* tablet = GetTabletInfo(event, time, true);
        const QPoint local = LocalOfGlobal(global);
        if (!m_assistantActive) {
            // Counterpart of the swallowed press: left went down while the hand ran and was still
            // down when it ended. Passing this release on would give the tool a release without a
            // press.
            if (m_suppressedButtons & button) {
                // Pressed while the hand ran: the tool never saw the press.
                m_suppressedButtons &= ~Qt::MouseButtons(button);
                return false;
            }
            m_tool->OnMouseRelease(local, MaskedButtons(event->buttons()), MaskedModifiers(event->modifiers()),
                                   button, &accepted, time, tablet);
        } else {
            m_assistant->OnMouseRelease(local, event->buttons(), event->modifiers(), button, &accepted, time,
                                        tablet);
        }
    }
    // Left drags do not update the hover, so the pointer may be over another viewport by now. The
    // tool must get its release first, while the viewport the drag began in is still active.
    if (button == Qt::LeftButton)
        HoverViewport(m_window.GetMultiViewport()->ViewportAt(global, true), global);
    return accepted;
}

bool ImageWindowInput::FilterMouseDblClick(QMouseEvent* event, qint64 time) {
    if (m_window.GetSplitMode() == 2 && IsSplitLineHovered()) {
        // Puts the divider back in the middle.
        m_window.GetLayout()->SetDividerPosition(0.5);
        return true;
    }
    if (CurrentToolApplies()) {
        const QPoint global = roundedPoint(event->screenPos());
        bool accepted = false;
        CurrentReceiver()->OnMouseDblClick(LocalOfGlobal(global), event->buttons(), event->modifiers(),
                                           event->button(), &accepted, time, GetTabletInfo(event, time, false));
        if (accepted)
            return true;
    }
    if (m_window.GetSplitMode() == 1 && m_tabSwitchOnPress) {
        // A tab switch is already under way; a second flip would undo it.
        if (m_tabSwitchState != 0)
            return false;
        // Qt reports the second press of a double click as this event and not as a press, so the
        // tab switch has to be started here too. The release that follows flips back as usual.
        if (event->buttons() == Qt::LeftButton && m_window.isEnabled()) {
            m_tabSwitchState = 1;
            m_window.SetSplitTabbedIndex(1 - m_window.GetSplitTabbedIndex(), true);
            return true;
        }
    }
    return false;
}

bool ImageWindowInput::FilterMouseMove(QMouseEvent* event, qint64 time) {
    const QPoint global = roundedPoint(event->screenPos());
    // Takes the keyboard focus once the pointer is well inside the widget, a tenth away from each
    // edge, so that keys reach this route. For 1000 x 500 the margins are 100 and 50, and x from
    // 100 to 899 with y from 50 to 449 qualifies. An empty widget never does, as 0 < 0 fails.
    if (QApplication::focusWidget() != m_window.GetGPUWidget()) {
        const int w = m_window.GetGPUWidget()->width(), h = m_window.GetGPUWidget()->height();
        const int m = w / 10, n = h / 10;
        const QPoint p = m_window.GetGPUWidget()->mapFromGlobal(global);
        if (m < w - m && n < h - n && p.x() >= m && p.x() < w - m && p.y() >= n && p.y() < h - n)
            m_window.GetGPUWidget()->setFocus(Qt::MouseFocusReason);
    }
    // Comes before the divider branch, so the rulers follow the pointer during a divider drag too.
    if (m_window.GetRulersAndGuides())
        m_window.GetRulersAndGuides()->SetMousePosition(global);
    // While the divider is dragged, neither the hover nor the tool hears of the move.
    if (m_window.GetLayout()->IsDraggingDivider()) {
        m_window.GetLayout()->DragDivider(event->pos());
        return true;
    }
    // With the left button held the hover is frozen, so a drag stays with the viewport it began in
    // even when the pointer leaves it.
    if (!(event->buttons() & Qt::LeftButton))
        HoverViewport(m_window.GetMultiViewport()->ViewportAt(global, true), global);
    if (!CurrentToolApplies())
        return false;
    bool accepted = false;
    CurrentReceiver()->OnMouseMove(LocalOfGlobal(global), MaskedButtons(event->buttons()),
                                   MaskedModifiers(event->modifiers()), &accepted, time,
                                   GetTabletInfo(event, time, false));
    return accepted;
}

// The tool or assistant is asked first. If it does not accept, Alt zooms around the pointer and
// other turns pan, with Ctrl sideways. Zooming and panning return false, so the widget still
// receives the event.
bool ImageWindowInput::FilterWheel(QWheelEvent* event, qint64 time) {
    if (m_tabSwitchState != 0 || IsSplitLineHovered())
        return true;
    GPU::FastViewport* active = m_window.GetActiveViewport();
    if (!active)
        return false;
    // Qt's single-axis values: the larger of the two angle deltas.
    const QPoint angle = event->angleDelta();
    // Equal deltas count as vertical: (-240, 120) gives -240 horizontal, (0, 120) gives 120
    // vertical.
    const bool horizontal = std::abs(angle.x()) > std::abs(angle.y());
    const int delta = horizontal ? angle.x() : angle.y();
    const QPoint global = roundedPoint(event->globalPosition());
    const QPoint local = active->MapFromGlobal(global);
    if (CurrentToolApplies()) {
        bool accepted = false;
        CurrentReceiver()->OnMouseWheel(local, MaskedButtons(event->buttons()), MaskedModifiers(event->modifiers()),
                                        delta, horizontal ? Qt::Horizontal : Qt::Vertical, &accepted, time);
        if (accepted)
            return true;
    }
    // With an empty image there is nothing to pan or zoom, and the event ends here.
    const ISize base = active->GetBaseImageSize();
    if (base.width() < 1 || base.height() < 1)
        return true;
    const DPoint pivot = m_window.GetImagePivot();
    if (event->modifiers() & Qt::AltModifier) {
        const double z = m_window.GetImageZoom();
        const double z2 = delta < 0 ? ZoomLadder::stepDown(z) : ZoomLadder::stepUp(z);
        // At the end of the zoom ladder the step returns the same value, and the view is left
        // untouched.
        if (z2 == z)
            return false;
        // Keeps the image point a under the pointer in place by moving the pivot towards or away
        // from it. With a = 100, pivot 200 and zoom 1 to 2, the new pivot is 100 + 100 * 0.5 =
        // 150; its distance to a times the zoom is 100 both before and after.
        const DPoint a = m_window.GetMultiViewport()->MapPointToImage(DPoint(local), true);
        m_window.SetImagePivotZoom(a + (pivot - a) * (z / z2), z2, true);
        return false;
    }
    // A positive delta moves the pivot towards smaller coordinates. Ctrl alone picks the axis of
    // the pan, whichever way the wheel turned.
    const double s = delta >= 0 ? -kWheelStep : kWheelStep;
    const DPoint step = (event->modifiers() & Qt::ControlModifier) ? DPoint(s, 0.0) : DPoint(0.0, s);
    const DPoint scale = m_window.GetMultiViewport()->GetImageScale();
    // Dividing by the scale turns the step into image units: a step of 40 at scale 2 moves the
    // pivot by 20. The view thus shifts by the same amount at every zoom.
    m_window.SetImagePivot(DPoint(pivot.x() + step.x() / scale.x(), pivot.y() + step.y() / scale.y()), true);
    return false;
}

// Space starts the hand as a temporary assistant. While an assistant runs, it alone gets the other
// keys; otherwise the tool comes first and the filter gets what the tool did not accept.
bool ImageWindowInput::FilterKeyPress(QKeyEvent* event, qint64 time) {
    const int key = event->key();
    const bool autoRepeat = event->isAutoRepeat();
    if (key == Qt::Key_Space) {
        // Space never replaces a running assistant. It is consumed if that is the hand, which also
        // covers the key's auto-repeat.
        if (m_assistantActive)
            return m_assistant == &m_handTool;
        // A tool that must not be interrupted in the middle of a press keeps Space from starting
        // the hand while the left button is down.
        if (m_tool && !m_tool->AllowsAssistantDuringPress() &&
            (InputQuery::Current().MouseButtons() & Qt::LeftButton))
            return false;
        if (!m_window.GetActiveViewport())
            return false;
        // A repeat gets here if the hand was ended while Space stayed down, as by SetTool. It is
        // swallowed and does not start the hand again.
        if (autoRepeat)
            return true;
        SetInternalAssistant(1);
        // The left button was down before Space, so no new press will come. The hand is given one
        // at the position captured at its start, and panning begins at once.
        if (m_assistantActive && (m_startButtons & Qt::LeftButton)) {
            bool accepted = false;
            m_handTool.OnMousePress(m_startPosition, m_startButtons, m_startModifiers, Qt::LeftButton, &accepted,
                                    time, nullptr);
        }
        return true;
    }
    bool accepted = false;
    if (m_assistantActive) {
        if (CurrentToolApplies())
            m_assistant->OnKeyPress(key, event->modifiers(), autoRepeat, &accepted, time);
        return accepted;
    }
    const Qt::KeyboardModifiers bit = modifierOfKey(key);
    // The tool never saw this modifier go up, so a second press would be one too many. From here
    // on the real state takes over again.
    if (bit && (m_startModifiers & bit)) {
        // The tool still holds this modifier from before the hand.
        m_startModifiers &= ~bit;
        return false;
    }
    const Qt::KeyboardModifiers modifiers = MaskedModifiers(event->modifiers());
    if (m_tool && CurrentToolApplies()) {
        m_tool->OnKeyPress(key, modifiers, autoRepeat, &accepted, time);
        if (accepted)
            return true;
    }
    if (m_filter)
        m_filter->OnKeyPress(key, modifiers, autoRepeat, &accepted, time);
    return accepted;
}

// Mirrors the key press. Space ends the hand only if the hand is the running assistant; if another
// one runs, the release is not consumed.
bool ImageWindowInput::FilterKeyRelease(QKeyEvent* event, qint64 time) {
    const int key = event->key();
    const bool autoRepeat = event->isAutoRepeat();
    if (key == Qt::Key_Space) {
        if (!m_assistantActive || m_assistant != &m_handTool)
            return false;
        // Auto-repeat can deliver releases while the key is still held; ending on those would stop
        // the hand in the middle of a pan. The argument -1 asks for the button and modifier state
        // to be reconciled.
        if (!autoRepeat)
            SetInternalAssistant(-1);
        return true;
    }
    bool accepted = false;
    if (m_assistantActive) {
        if (CurrentToolApplies())
            m_assistant->OnKeyRelease(key, event->modifiers(), autoRepeat, &accepted, time);
        return accepted;
    }
    const Qt::KeyboardModifiers bit = modifierOfKey(key);
    // Without this test the tool and the filter would get a release for a modifier whose press
    // only the assistant saw.
    if (bit && (m_suppressedModifiers & bit)) {
        // Pressed while the hand ran: the tool never saw the press.
        m_suppressedModifiers &= ~bit;
        return false;
    }
    const Qt::KeyboardModifiers modifiers = MaskedModifiers(event->modifiers());
    if (m_tool && CurrentToolApplies()) {
        m_tool->OnKeyRelease(key, modifiers, autoRepeat, &accepted, time);
        if (accepted)
            return true;
    }
    if (m_filter)
        m_filter->OnKeyRelease(key, modifiers, autoRepeat, &accepted, time);
    return accepted;
}

// The static casts rely on Qt's pairing of event type and class. Enter alone is checked at run
// time, and falls back to the current cursor position if it carries none.
bool ImageWindowInput::FilterGPUWidgetEvent(QEvent* event, qint64 time) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return FilterMousePress(static_cast<QMouseEvent*>(event), time);
    case QEvent::MouseButtonRelease:
        return FilterMouseRelease(static_cast<QMouseEvent*>(event), time);
    case QEvent::MouseButtonDblClick:
        return FilterMouseDblClick(static_cast<QMouseEvent*>(event), time);
    case QEvent::MouseMove:
        return FilterMouseMove(static_cast<QMouseEvent*>(event), time);
    case QEvent::Wheel:
        return FilterWheel(static_cast<QWheelEvent*>(event), time);
    case QEvent::KeyPress:
        return FilterKeyPress(static_cast<QKeyEvent*>(event), time);
    case QEvent::KeyRelease:
        return FilterKeyRelease(static_cast<QKeyEvent*>(event), time);
    case QEvent::Enter: {
        auto* enter = dynamic_cast<QEnterEvent*>(event);
        const QPoint global = enter ? roundedPoint(enter->screenPos()) : InputQuery::Current().CursorPos();
        GPU::FastViewport* viewport = m_window.GetMultiViewport()->ViewportAt(global, true);
        // If the point hits no viewport the active one is taken. That may be null too, which
        // HoverViewport treats as a leave.
        HoverViewport(viewport ? viewport : m_window.GetActiveViewport(), global);
        return false;
    }
    case QEvent::Leave:
        if (m_window.GetRulersAndGuides())
            m_window.GetRulersAndGuides()->SetMousePosition(QPoint(0, 0));
        LeaveViewport();
        return false;
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        // The pen data is recorded only when the tool would use it. Returning false leaves the
        // tablet event unconsumed, so Qt can go on to make the mouse event from it that
        // GetTabletInfo then answers for.
        if (!m_assistantActive && !IsSplitLineHovered() && m_tool && CurrentToolApplies())
            m_tabletTracker->Record(*static_cast<QTabletEvent*>(event), time);
        return false;
    default:
        return false;
    }
}

// --- hover tracking

bool ImageWindowInput::HoverViewport(GPU::FastViewport* viewport, const QPoint& global) {
    if (!viewport) {
        if (m_hoveredViewport)
            LeaveViewport();
        return false;
    }
    // Still the same viewport: no second enter is sent.
    if (viewport == m_hoveredViewport)
        return true;
    // The leave goes out before the active index changes and the enter after it, because both ask
    // CurrentToolApplies, which reads that index. Swapped, the tool's mask would be tested against
    // the wrong viewport.
    if (m_hoveredViewport)
        LeaveViewport();
    // The split line viewport can be hovered but is not made active, so the tool's viewport stays
    // as it was.
    if (viewport != m_window.GetMultiViewport()->GetActiveViewport() && viewport != m_window.GetMultiViewport()->GetSplitLineViewport())
        m_window.GetMultiViewport()->SetActiveViewportIndex(m_window.GetMultiViewport()->GetViewportIndex(viewport));
    EnterViewport(viewport, viewport->MapFromGlobal(global));
    return true;
}

// Sends the enter to the current receiver, or shows the resize cursor over the split line.
// m_hoveredViewport is set last, after OnEnter has returned.
void ImageWindowInput::EnterViewport(GPU::FastViewport* viewport, const QPoint& local) {
    if (viewport != m_window.GetMultiViewport()->GetSplitLineViewport()) {
        // Counts enters minus leaves during an assistant's run. EndAssistant reads a negative
        // result as the pointer having left for good without the tool knowing.
        if (m_assistantActive)
            ++m_assistantEnterBalance;
        if (CurrentToolApplies())
            CurrentReceiver()->OnEnter(local);
    } else if (m_window.GetMultiViewport()->GetSplitMode() == MultiViewport::kJoined && m_window.GetGPUWidget() &&
               !m_splitCursorPushed) {
        // The flag allows one push at a time, matched by the single pop in PopSplitCursor; a
        // second push would leave the split cursor on the stack.
        m_window.GetGPUWidget()->PushCursor();
        m_splitCursorPushed = true;
        m_window.GetGPUWidget()->SetWidgetCursor(QCursor(m_window.GetMultiViewport()->GetSplitDirection() == MultiViewport::kTopBottom
                                                 ? Qt::SplitVCursor
                                                 : Qt::SplitHCursor));
    }
    m_hoveredViewport = viewport;
}

void ImageWindowInput::LeaveViewport() {
    // The split line sent no enter to the tool, so it sends no leave either.
    if (m_hoveredViewport != m_window.GetMultiViewport()->GetSplitLineViewport()) {
        if (m_assistantActive)
            --m_assistantEnterBalance;
        if (CurrentToolApplies())
            CurrentReceiver()->OnLeave(QPoint(0, 0));
    }
    PopSplitCursor();
    m_hoveredViewport = nullptr;
}

void ImageWindowInput::PopSplitCursor() {
    if (!m_splitCursorPushed)
        return;
    // Cleared even if the GPU widget is gone, so that the next push is not blocked.
    m_splitCursorPushed = false;
    if (m_window.GetGPUWidget())
        m_window.GetGPUWidget()->PopCursor();
}

// --- tool and filter

void ImageWindowInput::DropTool() {
    if (!m_tool)
        return;
    // m_tool is cleared first, so calls back into this class from ClearViewport or Detach find no
    // tool. The tool is not deleted here.
    AbstractTool* old = m_tool;
    m_tool = nullptr;
    if (old->GetNavigator())
        old->ClearViewport();
    old->Detach();
}

// Ends a running assistant before anything else, even if the same tool is set again. That end
// drops the button and modifier corrections, which belong to the old tool. A null tool just
// removes the current one.
void ImageWindowInput::SetTool(AbstractTool* tool) {
    SetInternalAssistant(0);
    if (tool == m_tool)
        return;
    DropTool();
    m_tool = tool;
    if (!m_tool)
        return;
    m_tool->Attach(&m_window);
    if (m_window.GetNavigator() && m_window.GetNavigator()->isVisible())
        m_tool->SetViewport(m_window.GetNavigator());
}

// Setting a filter also removes the tool, even if the filter itself stays the same.
void ImageWindowInput::SetFilter(AbstractFilter* filter) {
    SetInternalAssistant(0);
    DropTool();
    if (filter == m_filter)
        return;
    // Cleared before the old filter is unlinked and detached, as in DropTool.
    if (m_filter) {
        AbstractFilter* old = m_filter;
        m_filter = nullptr;
        if (old->GetNavigator())
            old->ClearViewport();
        old->Detach();
    }
    m_filter = filter;
    if (!m_filter)
        return;
    m_filter->Attach(&m_window);
    if (m_window.GetNavigator() && m_window.GetNavigator()->isVisible())
        m_filter->SetViewport(m_window.GetNavigator());
}

// --- cursor

bool ImageWindowInput::ToolWorksInActive() const {
    if (!m_tool || !m_window.GetMultiViewport())
        return false;
    const int index = m_window.GetMultiViewport()->GetActiveViewportIndex();
    // Bit n of the mask stands for viewport n: mask 1 is the first, 2 the second, 3 both. The
    // range test comes first, since shifting by a negative index is undefined.
    return index >= 0 && index < 2 && (m_tool->ViewportMask() & (1u << index)) != 0;
}

// The same test for the current receiver. ToolWorksInActive asks about m_tool even while an
// assistant runs.
bool ImageWindowInput::CurrentToolApplies() const {
    AbstractTool* receiver = CurrentReceiver();
    if (!receiver || !m_window.GetMultiViewport())
        return false;
    const int index = m_window.GetMultiViewport()->GetActiveViewportIndex();
    return index >= 0 && index < 2 && (receiver->ViewportMask() & (1u << index)) != 0;
}

// The filter gets the cursor only if there is no tool at all. A tool that does not work in the
// active viewport leaves the widget's own cursor in place.
void ImageWindowInput::CursorToReceivers(int mode) {
    if (ToolWorksInActive())
        m_tool->UpdateCursor(mode);
    else if (m_filter && !m_tool)
        m_filter->UpdateCursor(mode);
    else if (m_window.GetGPUWidget())
        m_window.GetGPUWidget()->ApplyCursor();
}

// The tool's cursor shows only while both counters are above zero, so the receivers are told only
// when one crosses between 0 and 1 with the other at 1 or more. Calls nest: from 1, two disables
// give 0 (removed) and -1, and two enables give 0 and 1 (shown again).
void ImageWindowInput::SetCursorEnabled(bool enable, bool which) {
    int& counter = which ? m_cursorCounterB : m_cursorCounterA;
    const int other = which ? m_cursorCounterA : m_cursorCounterB;
    if (!enable) {
        --counter;
        if (counter == 0 && other >= 1)
            CursorToReceivers(AbstractTool::kCursorRemove);
    } else {
        ++counter;
        if (counter == 1 && other >= 1)
            CursorToReceivers(which ? AbstractTool::kCursorShow : AbstractTool::kCursorRefresh);
    }
}

bool ImageWindowInput::IsToolCursorShown(const AbstractTool* tool) const {
    if (!tool)
        return false;
    if (tool == m_tool)
        return m_cursorCounterA > 0 && m_cursorCounterB > 0;
    // The assistant needs only counter A, because BeginAssistant itself lowers B to take away the
    // tool's cursor.
    if (m_assistantActive && tool == m_assistant)
        return m_cursorCounterA > 0;
    return false;
}

// --- assistants

QPoint ImageWindowInput::PointerInActiveViewport() const {
    // Without an active viewport the position is relative to the window. EndAssistant compares it
    // with the one taken at the start to see whether the pointer has moved.
    const QPoint global = InputQuery::Current().CursorPos();
    if (GPU::FastViewport* active = m_window.GetActiveViewport())
        return active->MapFromGlobal(global);
    return m_window.mapFromGlobal(global);
}

void ImageWindowInput::StartAssistant(AbstractTool* tool) {
    if (!tool)
        EndAssistant(false);
    else
        BeginAssistant(tool);
}

// Positive starts the hand, zero ends the running assistant and forgets the held keys and buttons,
// negative ends it and reconciles them. Ending applies to whichever assistant runs, not just to
// the hand.
void ImageWindowInput::SetInternalAssistant(int how) {
    if (how > 0)
        BeginAssistant(&m_handTool);
    else
        EndAssistant(how < 0);
}

void ImageWindowInput::BeginAssistant(AbstractTool* tool) {
    // A running assistant is not replaced; it has to be ended first.
    if (m_assistantActive || !tool)
        return;
    --m_cursorCounterB;
    if (m_cursorCounterB == 0 && m_cursorCounterA >= 1)
        CursorToReceivers(AbstractTool::kCursorRemove);
    m_assistantActive = true;
    m_assistant = tool;
    m_assistantEnterBalance = 0;
    InputQuery& query = InputQuery::Current();
    // Snapshot of the pointer, modifiers and buttons as the tool last knew them. EndAssistant
    // compares it with the state at the end. It is complete before Attach, so the assistant can
    // already rely on it.
    m_startPosition = PointerInActiveViewport();
    m_startModifiers = query.KeyboardModifiers();
    m_startButtons = query.MouseButtons();
    tool->Attach(&m_window);
}

// Hands input back to the tool. With reconcile the tool is brought in line with what changed
// meanwhile, by an enter, a move or a leave as needed; without it the old state is dropped first.
void ImageWindowInput::EndAssistant(bool reconcile) {
    if (!m_assistantActive)
        return;
    // Forgetting the hovered viewport makes the next hover update send a fresh enter.
    if (!reconcile) {
        m_assistantEnterBalance = 0;
        PopSplitCursor();
        m_hoveredViewport = nullptr;
        m_startButtons = Qt::MouseButtons();
        m_startModifiers = Qt::KeyboardModifiers();
        m_suppressedButtons = Qt::MouseButtons();
        m_suppressedModifiers = Qt::KeyboardModifiers();
    }
    // The state is cleared before Detach, so calls made from there already see the assistant as
    // ended.
    AbstractTool* assistant = m_assistant;
    m_assistantActive = false;
    m_assistant = nullptr;
    assistant->Detach();

    // Nobody is there to take the input back, so only the cursor counter is restored.
    if (!ToolWorksInActive() && !m_filter) {
        ++m_cursorCounterB;
        if (m_cursorCounterB == 1 && m_cursorCounterA >= 1 && m_window.GetGPUWidget())
            m_window.GetGPUWidget()->ApplyCursor();
        return;
    }
    InputQuery& query = InputQuery::Current();
    const Qt::KeyboardModifiers modifiers = query.KeyboardModifiers();
    const Qt::MouseButtons buttons = query.MouseButtons();
    if (reconcile) {
        // Copies, because m_startButtons is overwritten before the suppressed set is worked out
        // from it. With left (1) at the start and right (2) at the end, left stays held for the
        // tool (1 & ~2 = 1) and right is hidden from it (2 & ~1 = 2). A button down at both times
        // ends up in neither set.
        const Qt::MouseButtons startButtons = m_startButtons;
        const Qt::KeyboardModifiers startModifiers = m_startModifiers;
        m_startButtons = startButtons & ~buttons;
        m_startModifiers = startModifiers & ~modifiers;
        m_suppressedButtons = buttons & ~startButtons;
        m_suppressedModifiers = modifiers & ~startModifiers;
    }
    const QPoint pointer = PointerInActiveViewport();
    GPU::FastViewport* active = m_window.GetActiveViewport();
    // The tool gets an enter if the pointer is inside the active viewport, before its cursor is
    // brought back.
    if (m_tool && active && active->GetLocalRect().contains(pointer)) {
        PopSplitCursor();
        m_hoveredViewport = active;
        m_tool->OnEnter(pointer);
    }
    // Takes back the decrement made in BeginAssistant. The cursor returns only if no other call
    // still holds it off.
    ++m_cursorCounterB;
    if (m_cursorCounterB == 1 && m_cursorCounterA >= 1) {
        if (ToolWorksInActive())
            m_tool->UpdateCursor(AbstractTool::kCursorShow);
        else if (m_window.GetGPUWidget())
            m_window.GetGPUWidget()->ApplyCursor();
        if (m_filter && !m_tool)
            m_filter->UpdateCursor(AbstractTool::kCursorShow);
    }
    // Lets a drag the tool still holds catch up with the pointer at once instead of at the next
    // real move. The corrected buttons and modifiers are used, so the tool sees no unexplained
    // change.
    if (m_tool && pointer != m_startPosition) {
        bool accepted = false;
        m_tool->OnMouseMove(pointer, (buttons | m_startButtons) & ~m_suppressedButtons,
                            (modifiers | m_startModifiers) & ~m_suppressedModifiers, &accepted, nowMs(), nullptr);
    }
    // More leaves than enters while the assistant ran: the tool still believes the pointer is
    // inside, so it gets the missing leave, after the move.
    if (m_assistantEnterBalance < 0) {
        m_assistantEnterBalance = 0;
        if (m_tool)
            m_tool->OnLeave(pointer);
    }
}

} // namespace DataView
} // namespace Zelvo
