// The image window's application-wide event filter: every event of the
// interface thread passes here before it reaches its receiver. The general
// checks come first (pen proximity, the floating progress strip, the linked
// navigator, a hidden window); what is left goes either to the route for the
// GPU widget's own events or to the one for every other object. An event is
// consumed (true) only where a route says so.

#include "app/ZoomSteps.h"
#include "view/opengl/GPUWidget.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/viewport/FastViewport.h"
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

#include <cmath>
#include <cstdlib>


namespace Zelvo {
namespace DataView {

namespace {

// Raised while the filter places the progress strip, so that the events this
// causes are not taken for new ones.
int g_progressGuard = 0;

const char* const kRefreshGeometry = "RefreshGeomety";

// The arrival time of an event (tests set the clock).
qint64 eventTime() { return TabletTracker::Now(); }

bool isAncestor(const QWidget* ancestor, const QWidget* widget) {
    for (const QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == ancestor)
            return true;
    return false;
}

void placeProgress(ImageWindowLayout* layout) {
    ++g_progressGuard;
    layout->RefreshProgressGeometry();
    --g_progressGuard;
}

} // namespace

bool ImageWindow::eventFilter(QObject* object, QEvent* event) {
    // 1. Nothing to route to during construction and destruction.
    if (!m_multiViewport || !m_layout)
        return false;
    const qint64 time = eventTime();
    const QEvent::Type type = event->type();

    // 2. A pen in proximity lends its device and pointer type to mouse input.
    if (type == QEvent::TabletEnterProximity) {
        const auto* tablet = static_cast<QTabletEvent*>(event);
        m_proximityInfo.device = tablet->deviceType();
        m_proximityInfo.pointerType = tablet->pointerType();
    } else if (type == QEvent::TabletLeaveProximity) {
        m_proximityInfo.device = 0;
        m_proximityInfo.pointerType = 0;
    }

    // 3. The floating progress strip follows its window and its own size.
    if (g_progressGuard == 0) {
        if (QWidget* progress = m_layout->GetProgressWidget()) {
            if (type == QEvent::Move && object->isWidgetType()) {
                const auto* widget = static_cast<QWidget*>(object);
                if (widget->isWindow() && isAncestor(widget, progress))
                    placeProgress(m_layout);
            }
            if (object == progress) {
                if ((type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) &&
                    progress->isVisible() && progress->layout() &&
                    (type == QEvent::LayoutRequest || progress->property(kRefreshGeometry).isValid()))
                    placeProgress(m_layout);
                return false;
            }
        }
    }

    // 4. The linked navigator is offered while it is shown.
    if (m_navigator && object == m_navigator) {
        if (type == QEvent::Show) {
            if (m_filter && !m_filter->GetNavigator())
                m_filter->SetViewport(m_navigator);
            if (m_tool && !m_tool->GetNavigator())
                m_tool->SetViewport(m_navigator);
        } else if (type == QEvent::Hide) {
            if (m_tool && m_tool->GetNavigator())
                m_tool->ClearViewport();
            if (m_filter && m_filter->GetNavigator())
                m_filter->ClearViewport();
        }
        return false;
    }

    // 5. A hidden window takes no input.
    if (!isVisible())
        return false;

    if (object != m_gpuWidget)
        return FilterOtherObjectEvent(object, event, time);
    return FilterGPUWidgetEvent(event, time);
}

namespace {

// The widget whose cursor was refreshed last while a popup shows.
QPointer<QWidget>& lastRefreshedWidget() {
    static QPointer<QWidget> widget;
    return widget;
}

// Popup and tool windows: window type Qt::Popup or Qt::Tool.
bool isPopupOrTool(const QWidget* widget) { return (int(widget->windowFlags()) & 0xD) == 9; }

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
    default:
        return Qt::NoModifier;
    }
}

// Makes the window system show the widget's cursor again: a passing
// different cursor, then the widget's own (or none).
void refreshCursor(QWidget* widget) {
    const bool own = widget->testAttribute(Qt::WA_SetCursor);
    const QCursor saved = widget->cursor();
    widget->setCursor(saved.shape() == Qt::BlankCursor ? Qt::IBeamCursor : Qt::BlankCursor);
    widget->setCursor(saved);
    if (!own)
        widget->unsetCursor();
}

constexpr int kSplitMenuSteps[] = {25, 33, 50, 66, 75};

} // namespace

Qt::MouseButtons ImageWindow::MaskedButtons(Qt::MouseButtons buttons) const {
    if (m_assistantActive)
        return buttons;
    return (buttons | m_startButtons) & ~m_suppressedButtons;
}

Qt::KeyboardModifiers ImageWindow::MaskedModifiers(Qt::KeyboardModifiers modifiers) const {
    if (m_assistantActive)
        return modifiers;
    return (modifiers | m_startModifiers) & ~m_suppressedModifiers;
}

const TabletInfo* ImageWindow::GetTabletInfo(QMouseEvent* event, qint64 time, bool updatePointerType) {
    return m_tabletTracker->Answer(*event, time, updatePointerType, m_proximityInfo);
}

QPoint ImageWindow::LocalOfGlobal(const QPoint& global) const {
    GPU::FastViewport* active = GetActiveViewport();
    return active ? active->MapFromGlobal(global) : QPoint();
}

bool ImageWindow::IsSplitLineHovered() const {
    return m_hoveredViewport && m_hoveredViewport == m_multiViewport->GetSplitLineViewport();
}

void ImageWindow::RunSplitMenu(const QPoint& global) {
    QMenu menu(this);
    for (int step : kSplitMenuSteps) {
        QAction* action = menu.addAction(QStringLiteral("%1%").arg(step));
        action->setData(step);
    }
    connect(&menu, &QMenu::triggered, this, &ImageWindow::OnMenuSplitDivider);
    menu.exec(global);
}

bool ImageWindow::FilterOtherObjectEvent(QObject* object, QEvent* event, qint64 time) {
    if (!object->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    switch (event->type()) {
    case QEvent::Show:
        if (isPopupOrTool(widget)) {
            ++m_popupCount;
            lastRefreshedWidget() = nullptr;
        }
        return false;
    case QEvent::Hide:
        if (isPopupOrTool(widget)) {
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
    if (!isPopupOrTool(widget) || m_popupCount <= 0 || (mouse->buttons() & Qt::LeftButton))
        return false;
    const QPoint global = roundedPoint(mouse->screenPos());
    GPU::FastViewport* viewport = m_multiViewport->ViewportAt(global, true);
    if (!viewport) {
        if (m_hoveredViewport) {
            lastRefreshedWidget() = nullptr;
            HoverViewport(nullptr, global);
            return false;
        }
        QWidget* under = QApplication::widgetAt(global);
        if (!under)
            under = QApplication::activePopupWidget();
        if (under && under != lastRefreshedWidget()) {
            lastRefreshedWidget() = under;
            refreshCursor(under);
        }
        return false;
    }
    lastRefreshedWidget() = viewport->Widget();
    HoverViewport(viewport, global);
    if (m_hoveredViewport && CurrentToolApplies()) {
        bool accepted = false;
        CurrentReceiver()->OnMouseMove(LocalOfGlobal(global), MaskedButtons(mouse->buttons()),
                                       MaskedModifiers(mouse->modifiers()), &accepted, time,
                                       GetTabletInfo(mouse, time, false));
    }
    return false;
}

bool ImageWindow::FilterMousePress(QMouseEvent* event, qint64 time) {
    const QPoint global = roundedPoint(event->screenPos());
    const Qt::MouseButton button = event->button();
    if (button == Qt::LeftButton)
        HoverViewport(m_multiViewport->ViewportAt(global, true), global);
    if (GetSplitMode() == 2 && IsSplitLineHovered()) {
        if (button == Qt::LeftButton)
            m_layout->BeginDividerDrag(event->pos());
        else if (event->buttons() == Qt::RightButton)
            RunSplitMenu(global);
        return true;
    }
    if (CurrentToolApplies()) {
        const TabletInfo* tablet = GetTabletInfo(event, time, true);
        const QPoint local = LocalOfGlobal(global);
        bool accepted = false;
        if (!m_assistantActive) {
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
    if (GetSplitMode() == 1 && m_tabSwitchOnPress && event->buttons() == Qt::LeftButton && isEnabled()) {
        m_tabSwitchState = 1;
        SetSplitTabbedIndex(1 - GetSplitTabbedIndex(), true);
        return true;
    }
    return false;
}

bool ImageWindow::FilterMouseRelease(QMouseEvent* event, qint64 time) {
    const QPoint global = roundedPoint(event->screenPos());
    const Qt::MouseButton button = event->button();
    if (m_tabSwitchState != 0 && button == Qt::LeftButton) {
        m_tabSwitchState = 2;
        SetSplitTabbedIndex(1 - GetSplitTabbedIndex(), true);
        m_tabSwitchState = 0;
    }
    if (m_layout->IsDraggingDivider())
        m_layout->EndDividerDrag(event->pos());
    bool accepted = false;
    if (CurrentToolApplies()) {
        const TabletInfo* tablet = GetTabletInfo(event, time, true);
        const QPoint local = LocalOfGlobal(global);
        if (!m_assistantActive) {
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
    if (button == Qt::LeftButton)
        HoverViewport(m_multiViewport->ViewportAt(global, true), global);
    return accepted;
}

bool ImageWindow::FilterMouseDblClick(QMouseEvent* event, qint64 time) {
    if (GetSplitMode() == 2 && IsSplitLineHovered()) {
        m_layout->SetDividerPosition(0.5);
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
    if (GetSplitMode() == 1 && m_tabSwitchOnPress) {
        if (m_tabSwitchState != 0)
            return false;
        if (event->buttons() == Qt::LeftButton && isEnabled()) {
            m_tabSwitchState = 1;
            SetSplitTabbedIndex(1 - GetSplitTabbedIndex(), true);
            return true;
        }
    }
    return false;
}

bool ImageWindow::FilterMouseMove(QMouseEvent* event, qint64 time) {
    const QPoint global = roundedPoint(event->screenPos());
    if (QApplication::focusWidget() != m_gpuWidget) {
        const int w = m_gpuWidget->width(), h = m_gpuWidget->height();
        const int m = w / 10, n = h / 10;
        const QPoint p = m_gpuWidget->mapFromGlobal(global);
        if (m < w - m && n < h - n && p.x() >= m && p.x() < w - m && p.y() >= n && p.y() < h - n)
            m_gpuWidget->setFocus(Qt::MouseFocusReason);
    }
    if (m_rulers)
        m_rulers->SetMousePosition(global);
    if (m_layout->IsDraggingDivider()) {
        m_layout->DragDivider(event->pos());
        return true;
    }
    if (!(event->buttons() & Qt::LeftButton))
        HoverViewport(m_multiViewport->ViewportAt(global, true), global);
    if (!CurrentToolApplies())
        return false;
    bool accepted = false;
    CurrentReceiver()->OnMouseMove(LocalOfGlobal(global), MaskedButtons(event->buttons()),
                                   MaskedModifiers(event->modifiers()), &accepted, time,
                                   GetTabletInfo(event, time, false));
    return accepted;
}

bool ImageWindow::FilterWheel(QWheelEvent* event, qint64 time) {
    if (m_tabSwitchState != 0 || IsSplitLineHovered())
        return true;
    GPU::FastViewport* active = GetActiveViewport();
    if (!active)
        return false;
    // Qt's single-axis values: the larger of the two angle deltas.
    const QPoint angle = event->angleDelta();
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
    const ISize base = active->GetBaseImageSize();
    if (base.width() < 1 || base.height() < 1)
        return true;
    const DPoint pivot = GetImagePivot();
    if (event->modifiers() & Qt::AltModifier) {
        const double z = GetImageZoom();
        const double z2 = delta < 0 ? ZoomLadder::stepDown(z) : ZoomLadder::stepUp(z);
        if (z2 == z)
            return false;
        const DPoint a = m_multiViewport->MapPointToImage(DPoint(local), true);
        SetImagePivotZoom(a + (pivot - a) * (z / z2), z2, true);
        return false;
    }
    const double s = delta >= 0 ? -kWheelStep : kWheelStep;
    const DPoint step = (event->modifiers() & Qt::ControlModifier) ? DPoint(s, 0.0) : DPoint(0.0, s);
    const DPoint scale = m_multiViewport->GetImageScale();
    SetImagePivot(DPoint(pivot.x() + step.x() / scale.x(), pivot.y() + step.y() / scale.y()), true);
    return false;
}

bool ImageWindow::FilterKeyPress(QKeyEvent* event, qint64 time) {
    const int key = event->key();
    const bool autoRepeat = event->isAutoRepeat();
    if (key == Qt::Key_Space) {
        if (m_assistantActive)
            return m_assistant == &m_handTool;
        if (m_tool && !m_tool->AllowsAssistantDuringPress() &&
            (InputQuery::Current().MouseButtons() & Qt::LeftButton))
            return false;
        if (!GetActiveViewport())
            return false;
        if (autoRepeat)
            return true;
        SetInternalAssistant(1);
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

bool ImageWindow::FilterKeyRelease(QKeyEvent* event, qint64 time) {
    const int key = event->key();
    const bool autoRepeat = event->isAutoRepeat();
    if (key == Qt::Key_Space) {
        if (!m_assistantActive || m_assistant != &m_handTool)
            return false;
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

bool ImageWindow::FilterGPUWidgetEvent(QEvent* event, qint64 time) {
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
        GPU::FastViewport* viewport = m_multiViewport->ViewportAt(global, true);
        HoverViewport(viewport ? viewport : GetActiveViewport(), global);
        return false;
    }
    case QEvent::Leave:
        if (m_rulers)
            m_rulers->SetMousePosition(QPoint(0, 0));
        LeaveViewport();
        return false;
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        if (!m_assistantActive && !IsSplitLineHovered() && m_tool && CurrentToolApplies())
            m_tabletTracker->Record(*static_cast<QTabletEvent*>(event), time);
        return false;
    default:
        return false;
    }
}

// --- hover tracking

bool ImageWindow::HoverViewport(GPU::FastViewport* viewport, const QPoint& global) {
    if (!viewport) {
        if (m_hoveredViewport)
            LeaveViewport();
        return false;
    }
    if (viewport == m_hoveredViewport)
        return true;
    if (m_hoveredViewport)
        LeaveViewport();
    if (viewport != m_multiViewport->GetActiveViewport() && viewport != m_multiViewport->GetSplitLineViewport())
        m_multiViewport->SetActiveViewportIndex(m_multiViewport->GetViewportIndex(viewport));
    EnterViewport(viewport, viewport->MapFromGlobal(global));
    return true;
}

void ImageWindow::EnterViewport(GPU::FastViewport* viewport, const QPoint& local) {
    if (viewport != m_multiViewport->GetSplitLineViewport()) {
        if (m_assistantActive)
            ++m_assistantEnterBalance;
        if (CurrentToolApplies())
            CurrentReceiver()->OnEnter(local);
    } else if (m_multiViewport->GetSplitMode() == MultiViewport::kJoined && m_gpuWidget) {
        m_gpuWidget->PushCursor();
        m_gpuWidget->SetWidgetCursor(QCursor(m_multiViewport->GetSplitDirection() == MultiViewport::kTopBottom
                                                 ? Qt::SplitVCursor
                                                 : Qt::SplitHCursor));
    }
    m_hoveredViewport = viewport;
}

void ImageWindow::LeaveViewport() {
    if (m_hoveredViewport != m_multiViewport->GetSplitLineViewport()) {
        if (m_assistantActive)
            --m_assistantEnterBalance;
        if (CurrentToolApplies())
            CurrentReceiver()->OnLeave(QPoint(0, 0));
    } else if (m_multiViewport->GetSplitMode() == MultiViewport::kJoined && m_gpuWidget) {
        m_gpuWidget->PopCursor();
    }
    m_hoveredViewport = nullptr;
}

void ImageWindow::OnMenuSplitDivider(QAction* action) {
    if (!action || !m_layout || GetSplitMode() != MultiViewport::kJoined)
        return;
    m_layout->SetDividerPosition(action->data().toInt() / 100.0);
}

} // namespace DataView
} // namespace Zelvo
