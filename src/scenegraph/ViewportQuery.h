#pragma once
// The view as the scene graph sees it: the zoom at which the image is shown
// and the part of it that is visible. The view implements it; the scene graph
// reads it while it prepares a run, on the interface thread or the work
// thread, while the interface thread changes the view, so an implementation
// answers both values from one state taken under its own lock.

#include "base/Rect.h"

namespace Zelvo {
namespace Document {

struct ViewportSnapshot {
    double zoom = 1.0;                  // image scale: 1 is one image pixel per view pixel
    Zelvo::Detail::RectT<double> visible; // in image pixels, unclipped; empty: nothing known
};

class ViewportQuery {
public:
    virtual ~ViewportQuery() = default;
    virtual ViewportSnapshot ViewportState() const = 0;
};

} // namespace Document
} // namespace Zelvo
