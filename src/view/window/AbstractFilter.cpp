#include "view/window/AbstractFilter.h"

#include "view/opengl/GPUWidget.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

namespace Zelvo {
namespace DataView {

AbstractFilter::~AbstractFilter() = default;

void AbstractFilter::Attach(ImageWindow* window) {
    m_window = window;
    if (m_window && m_window->GetGPUWidget())
        m_window->GetGPUWidget()->PushCursor();
}

void AbstractFilter::Detach() {
    if (m_window && m_window->GetGPUWidget())
        m_window->GetGPUWidget()->PopCursor();
    m_window = nullptr;
}

void AbstractFilter::SetViewport(Navigator* navigator) { m_navigator = navigator; }
void AbstractFilter::ClearViewport() { m_navigator = nullptr; }
void AbstractFilter::UpdateCursor(int) {}
void AbstractFilter::OnSplitModeChanged(int) {}
void AbstractFilter::OnActiveViewportChanged(int) {}
void AbstractFilter::OnDefferedUpdate() {}
void AbstractFilter::OnImageZoomed(double) {}
void AbstractFilter::OnViewportMoved(DPoint) {}
void AbstractFilter::OnViewportSized(ISize) {}
void AbstractFilter::OnNavigatorSized(ISize) {}
void AbstractFilter::OnKeyPress(int, Qt::KeyboardModifiers, bool, bool*, qint64) {}
void AbstractFilter::OnKeyRelease(int, Qt::KeyboardModifiers, bool, bool*, qint64) {}

GPU::FastViewport* AbstractFilter::GetMasterViewport() const {
    return m_window ? m_window->GetMasterViewport() : nullptr;
}

GPU::FastViewport* AbstractFilter::GetNavigatorViewport() const {
    return m_navigator ? m_navigator->GetViewport() : nullptr;
}

} // namespace DataView
} // namespace Zelvo
