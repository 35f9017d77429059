#pragma once
// What an image window hands its view notifications and its keys to besides
// its tool: at most one filter. The window decides when each operation is
// called; the defaults here are what a filter that does not care gets. The
// interface is no QObject. The window does not own the filter; whoever
// installs one keeps it alive while it is installed.

#include "view/viewport/ViewGeometry.h"

#include <QPoint>
#include <Qt>
#include <QtGlobal>

namespace Zelvo {
namespace GPU {
class FastViewport;
}

namespace DataView {

class ImageWindow;
class Navigator;

class AbstractFilter {
public:
    AbstractFilter() = default;
    virtual ~AbstractFilter();
    AbstractFilter(const AbstractFilter&) = delete;
    AbstractFilter& operator=(const AbstractFilter&) = delete;

    virtual void Attach(ImageWindow* window);
    virtual void Detach();
    virtual void SetViewport(Navigator* navigator);
    virtual void ClearViewport();
    virtual void UpdateCursor(int mode);
    virtual void OnSplitModeChanged(int mode);
    virtual void OnActiveViewportChanged(int index);
    virtual void OnDefferedUpdate();
    virtual void OnImageZoomed(double zoom);
    virtual void OnViewportMoved(DPoint pivot);
    virtual void OnViewportSized(ISize size);
    virtual void OnNavigatorSized(ISize size);
    virtual void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64 time);
    virtual void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64 time);

    // The window's master viewport; null when detached.
    GPU::FastViewport* GetMasterViewport() const;
    // The navigator's own viewport; null without a navigator.
    GPU::FastViewport* GetNavigatorViewport() const;

    ImageWindow* GetImageWindow() const { return m_window; }
    Navigator* GetNavigator() const { return m_navigator; }

private:
    Navigator* m_navigator = nullptr;
    ImageWindow* m_window = nullptr;
};

} // namespace DataView
} // namespace Zelvo
