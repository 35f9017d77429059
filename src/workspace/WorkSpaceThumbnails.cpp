/*
 * Requests leave the scene graph's queue here, either as jobs for the thumbnail thread or rendered
 * at once on the calling thread. UpdateThumbnails prefers a plane of the validated graph and falls
 * back to the data of the layer or channel record itself. SignalFromThumbnailThread takes a
 * finished job, stores its image under the job's key and carries it forward through later states
 * of the history; the generation in the key decides how far. Requests that need the graph of
 * another document stay queued, and kDeferThumbnails stays set with them for a later pass.
 */
#include "workspace/WorkSpace.h"

#include "scenegraph/SceneGraphNode.h"
#include "pixel/DataChannel.h"

namespace Zelvo {
namespace Document {

// The thumbnails of the layer panels: requests of the scene graph handed to
// the thumbnail thread, and its results stored with the layers.

// --- thumbnails -------------------------------------------------------------

namespace {

// A plane holding one channel as the mask thumbnail's source.
DataStorage::PixelPlane::ptr_t planeOfMask(const DataStorage::DataChannel::ptr_t& mask) {
    // A null mask becomes a null plane, which UpdateThumbnails takes for a layer without a source
    // and renders at once.
    if (!mask)
        return DataStorage::PixelPlane::ptr_t();
    return DataStorage::PixelPlane::ptr_t(new DataStorage::PixelPlane(*mask, DataStorage::kChannelNone));
}

// The level-0 plane of a fresh cache; null when stale or empty.
DataStorage::PixelPlane::ptr_t freshLevel(const DataStorage::PlainLevelCache& cache) {
    // The level count is tested first, since an empty cache has no entry 0 to ask. Any stale area
    // rejects the plane, and the caller falls back to the layer's own data.
    if (cache.levels() == 0 || !cache.entry(0).stale().isEmpty())
        return DataStorage::PixelPlane::ptr_t();
    return DataStorage::PixelPlane::ptr_t(new DataStorage::PixelPlane(cache.entry(0).plane()));
}

bool sameRequest(const Detail::ThumbnailRequest& a, const Detail::ThumbnailRequest& b) {
    // The owner counts as well as the id, since root content has id 0 in each document.
    return a.kind == b.kind && a.owner == b.owner && a.id == b.id;
}

} // namespace

void WorkSpace::UpdateThumbnails(const DocumentData* document) {
    std::vector<Detail::ThumbnailRequest>& queue = m_sceneGraph->thumbnailRequests();
    if (queue.empty()) {
        m_deferredViewWork &= ~std::uint32_t(kDeferThumbnails);
        return;
    }
    using Request = Detail::ThumbnailRequest;
    std::vector<Request> stay;
    bool handed = false;
    const bool graphHasData = m_sceneGraph->state() != Detail::cSceneGraph::kStateNoNodes;
    const std::vector<Request> requests = queue;
    for (const Request& request : requests) {
        // A null owner, or one that is no DocumentData, drops the request, because only entries
        // copied to stay survive this pass.
        const auto* owner = qobject_cast<const DocumentData*>(request.owner.data());
        if (!owner)
            continue;
        // The graph's planes belong to the document just validated, so they may serve requests of
        // that owner and no other.
        const bool validated = owner == document;
        ThumbnailJob job;
        job.kind = request.kind;
        job.owner = owner;
        job.id = request.id;
        job.documentSize = owner->size();
        // Id 0 stands for the root, whose content is the graph's composite. A channel record takes
        // the selection pyramid, provided it is the record the graph holds.
        if ((request.kind == Request::kLayerContent && request.id == 0) || request.kind == Request::kChannelRecord) {
            const bool ownRecord = request.kind == Request::kChannelRecord && request.id == m_sceneGraph->channelRecordId();
            if (validated && graphHasData && (request.kind == Request::kLayerContent || ownRecord)) {
                const DataStorage::DataPyramid& source =
                    request.kind == Request::kLayerContent ? m_sceneGraph->composite() : m_sceneGraph->selection();
                if (source.levels() > 0)
                    job.source = DataStorage::PixelPlane::ptr_t(new DataStorage::PixelPlane(source.level(0)));
                job.object = request.kind == Request::kLayerContent ? static_cast<const QObject*>(owner->root().get())
                                                                    : static_cast<const QObject*>(owner);
                job.text = request.kind == Request::kLayerContent
                               ? MakeThumbnailKey(*owner, *owner->root())
                               : MakeThumbnailKey(*owner, *owner->GetChannelRecord(request.id, false));
            } else if (validated && request.kind == Request::kChannelRecord) {
                // Not the record the graph holds: rendered from the record itself.
                const ChannelRecord::ptr_t& record = owner->GetChannelRecord(request.id, false);
                if (record) {
                    // This path also serves the graph's own record while the graph has no nodes.
                    // It finishes on this thread and does not visit later states of the history.
                    job.source = planeOfMask(record->Data());
                    job.position = record->position();
                    RenderThumbnail(job);
                    record->SetThumbnail(job.result, MakeThumbnailKey(*owner, *record));
                    emit ThumbnailReady(int(request.kind), int(request.id));
                }
                continue;
            } else {
                // These wait for a pass whose document is their owner and whose graph has nodes.
                // Equal requests are kept once, so repeated passes do not lengthen the queue.
                if (std::none_of(stay.begin(), stay.end(), [&](const Request& r) { return sameRequest(r, request); }))
                    stay.push_back(request);
                continue;
            }
        } else {
            const Layer* layer = owner->FindLayer(request.id).get();
            if (!layer)
                continue;
            const bool mask = request.kind == Request::kLayerMask;
            if (!mask && layer->GetKind() != 1 && layer->GetKind() != 5)
                continue;
            job.object = layer;
            job.text = MakeThumbnailKey(*owner, *layer);
            const Detail::cBaseNodeSG* node = validated ? m_sceneGraph->FindNode(request.id) : nullptr;
            if (node)
                job.source = freshLevel(mask ? node->maskCache : node->contentCache);
            // Without a fresh cached plane the layer's own pixels serve. They bring their position
            // along, which a plane from the cache leaves at the job's default.
            if (!job.source) {
                if (mask) {
                    job.source = planeOfMask(layer->mask());
                    job.position = layer->maskPosition();
                } else if (layer->GetData().width() > 0) {
                    job.source = DataStorage::PixelPlane::ptr_t(new DataStorage::PixelPlane(layer->GetData()));
                    job.position = layer->position();
                }
            }
            // A missing mask or content of zero width leaves nothing for the thread, so the
            // request is answered here.
            if (!job.source) {
                RenderThumbnail(job);
                const_cast<Layer*>(layer)->SetThumbnail(job.result, mask, job.text);
                emit ThumbnailReady(int(request.kind), int(request.id));
                continue;
            }
        }
        m_thumbnails->ApplyLocked(&job);
        handed = true;
    }
    queue = stay;
    // With requests left over the flag stays set, and a later SG_Validated outside a transaction
    // tries them again.
    if (queue.empty())
        m_deferredViewWork &= ~std::uint32_t(kDeferThumbnails);
    if (handed)
        m_thumbnails->SetActive(true);
}

void WorkSpace::SignalFromThumbnailThread(int, const void* result) {
    // Last on every way out, the job's mutex, which the work thread takes
    // next: the thread sanitizer sees Qt's hand-back of the blocking call
    // only through it.
    struct HandBack {
        Detail::ThumbnailThread& job;
        ~HandBack() { job.QueuedCount(); }
    } handBack{*m_thumbnails};
    const auto& job = *static_cast<const ThumbnailJob*>(result);
    if (!job.object)
        return;
    const bool mask = job.kind == ThumbnailJob::kLayerMask;
    if (job.kind == ThumbnailJob::kChannelRecord) {
        const auto* owner = qobject_cast<const DocumentData*>(job.owner.data());
        // A record deleted while the thread worked leaves nowhere to store the image, so no ready
        // signal follows.
        if (!owner || !owner->GetChannelRecord(job.id, false))
            return;
        owner->GetChannelRecord(job.id, false)->SetThumbnail(job.result, job.text);
    } else {
        const_cast<Layer*>(static_cast<const Layer*>(job.object.data()))->SetThumbnail(job.result, mask, job.text);
    }
    // The newer states of the history that still show the same content.
    const auto* owner = qobject_cast<const DocumentData*>(job.owner.data());
    std::vector<DocumentData::ptr_t*> after;
    m_undo.GetDocumentsAfter(owner ? owner : m_document.get(), after);
    const int generation = ThumbnailKeyGeneration(job.text);
    // The walk ends at the first state that lacks the target or holds a thumbnail of equal or
    // later generation. With a job of generation 7 and held generations 5, 6, 9 and 4, the first
    // two are replaced, 9 stops the walk and 4 is not reached.
    for (DocumentData::ptr_t* slot : after) {
        const DocumentData* later = slot->get();
        if (!later)
            break;
        if (job.kind == ThumbnailJob::kChannelRecord) {
            const ChannelRecord::ptr_t& record = later->GetChannelRecord(job.id, false);
            if (!record)
                break;
            QImage held;
            if (record->GetThumbnail(held, 0) && ThumbnailKeyGeneration(record->thumbnails().GetKey()) >= generation)
                break;
            record->SetThumbnail(job.result, job.text);
            continue;
        }
        Layer* layer = job.id == 0 ? static_cast<Layer*>(later->root().get()) : later->FindLayer(job.id).get();
        if (!layer)
            break;
        QImage held;
        if (layer->GetThumbnail(held, mask, 0) && ThumbnailKeyGeneration(layer->GetThumbnailKey(mask)) >= generation)
            break;
        layer->SetThumbnail(job.result, mask, job.text);
    }
    emit ThumbnailReady(int(job.kind), int(job.id));
}

} // namespace Document
} // namespace Zelvo
