#pragma once
// What the library zelvo_view (src/view) holds: viewportSceneQuery, which
// reads the viewport for the scene graph (the workspace binds it).
//
// The scene graph's view of a fast viewport: the zoom and the visible
// rectangle (unclipped, in base-image pixels) taken from one snapshot of the
// viewport's view geometry, so a reader on the scene graph's thread always
// sees one state while the interface thread pans and zooms.
//
// The viewport lives below the scene graph's layer; this adapter is where the
// two meet. It refers to the viewport and must not outlive it.
//
// Errors: it reads no outside input and has nothing to fail; it answers what
// the snapshot holds. That it does not outlive the viewport is the caller's
// contract and not checked. It never throws and never logs.

#include "scenegraph/ViewportQuery.h"

namespace Zelvo {
namespace GPU {
class FastViewport;

class ViewportSceneQuery : public Document::ViewportQuery {
public:
    explicit ViewportSceneQuery(const FastViewport& viewport) : m_viewport(viewport) {}
    Document::ViewportSnapshot ViewportState() const override;

private:
    const FastViewport& m_viewport;
};

} // namespace GPU
} // namespace Zelvo
