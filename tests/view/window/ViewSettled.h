#pragma once
// Whether an image window's view owes nothing more: no deferred update
// waiting, and no shown viewport (the split line's included) with a full
// redraw pending or a repaint timer running for anything but the step of
// its moving stripes. What the window cases wait for after a change of the
// view, in place of a fixed pause.

#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/MultiViewport.h"

namespace WindowTest {

inline bool viewportOwesNothing(const Zelvo::GPU::FastViewport* viewport) {
    return !viewport || !viewport->IsVisible() ||
           (!viewport->FullRedrawPending() && (!viewport->TimerRunning() || viewport->OwesOnlyAnimation()));
}

inline bool viewSettled(Zelvo::DataView::ImageWindow& window) {
    if (window.IsDeferredPending())
        return false;
    for (int i = 0; i < 2; ++i)
        if (!viewportOwesNothing(window.GetViewport(i)))
            return false;
    const Zelvo::DataView::MultiViewport* multi = window.GetMultiViewport();
    return !multi || viewportOwesNothing(multi->GetSplitLineViewport());
}

} // namespace WindowTest
