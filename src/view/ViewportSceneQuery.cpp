#include "view/ViewportSceneQuery.h"

#include "view/viewport/FastViewport.h"

namespace Zelvo {
namespace GPU {

Document::ViewportSnapshot ViewportSceneQuery::ViewportState() const {
    const cViewGeometry::sSnapshot snapshot = m_viewport.Snapshot();
    Document::ViewportSnapshot state;
    state.zoom = snapshot.Zoom();
    state.visible = snapshot.VisibleImageRect(false);
    return state;
}

} // namespace GPU
} // namespace Zelvo
