/*
 * Gathers thumbnail requests into a list in which an owner, kind and id occur together once. The
 * two request calls add nothing while layer requests are disabled; otherwise they go through
 * QueueThumbnailRequest, which also makes sure a layer's request is accompanied by one for its
 * whole document.
 */
#include "scenegraph/SceneGraph.h"

namespace Zelvo {
namespace Document {
namespace Detail {

// The thumbnail requests the graph queues for the workspace.

// --- Thumbnail requests ------------------------------------------------------

void cSceneGraph::QueueThumbnailRequest(int kind, QObject* owner, std::uint32_t id) {
    bool ownerHasDocument = false;
    for (const ThumbnailRequest& r : m_thumbnailRequests) {
        if (r.owner.data() != owner)
            continue;
        if (r.kind == std::uint32_t(kind) && r.id == id)
            return;
        if (r.kind == ThumbnailRequest::kLayerContent && r.id == 0)
            ownerHasDocument = true;
    }
    if (kind == ThumbnailRequest::kLayerContent || kind == ThumbnailRequest::kLayerMask) {
        if (!ownerHasDocument)
            m_thumbnailRequests.push_back(ThumbnailRequest{ThumbnailRequest::kLayerContent, owner, 0});
        // Id 0 names the document, whose entry is queued by now; a mask request with id 0 adds
        // nothing further.
        if (id == 0)
            return;
    }
    m_thumbnailRequests.push_back(ThumbnailRequest{std::uint32_t(kind), owner, id});
}

void cSceneGraph::RequestThumbnails(QObject* owner, std::uint32_t layerId, int flags) {
    if (!m_layerRequestsEnabled || flags >= 1)
        return;
    // Flags come as zero or negative bits: -1 asks for content, -2 for the mask, -3 for both, and
    // 0 for the document alone.
    const int f = -flags;
    if (f & 1)
        QueueThumbnailRequest(ThumbnailRequest::kLayerContent, owner, layerId);
    if (f & 2)
        QueueThumbnailRequest(ThumbnailRequest::kLayerMask, owner, layerId);
    if ((f & 3) == 0)
        QueueThumbnailRequest(ThumbnailRequest::kLayerContent, owner, 0);
}

void cSceneGraph::RequestSelectionThumbnail(QObject* owner, std::uint32_t id) {
    if (m_layerRequestsEnabled)
        QueueThumbnailRequest(ThumbnailRequest::kChannelRecord, owner, id);
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
