// The image window's application-wide event filter: every event of the
// interface thread passes here before it reaches its receiver. The general
// checks come first (pen proximity, the floating progress strip, the linked
// navigator, a hidden window); what is left goes either to the route for the
// GPU widget's own events or to the one for every other object. An event is
// consumed (true) only where a route says so.

#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"
#include "view/window/Navigator.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QTabletEvent>
#include <QVariant>

#include <sys/time.h>

namespace Zelvo {
namespace DataView {

namespace {

// Raised while the filter places the progress strip, so that the events this
// causes are not taken for new ones.
int g_progressGuard = 0;

const char* const kRefreshGeometry = "RefreshGeomety";

qint64 eventTime() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    return qint64(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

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

bool ImageWindow::FilterOtherObjectEvent(QObject*, QEvent*, qint64) { return false; }

bool ImageWindow::FilterGPUWidgetEvent(QEvent*, qint64) { return false; }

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
