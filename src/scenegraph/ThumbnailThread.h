#pragma once
// The thumbnail job: renders the thumbnails of layers, layer masks, channel
// records and the document on its own work thread.
//
// The workspace hands each request over with ApplyLocked; requests for the
// same target are coalesced, the newest is rendered first, and a finished
// job goes back through EmitToGUI(0, job) while the work thread waits.
//
// A job carries everything its render needs (the source plane with shared
// tiles, where it lies, the document size taken when it was queued), so the
// work thread never reads through the guarded owner and target references:
// it only asks whether they are still alive. HasWork picks the job under the
// mutex and hands DoWork the pointer; Apply never touches the job being
// rendered: a request for the same target then becomes a new job, so the
// newest pixels are rendered right after.

#include "processing/WorkThread.h"
#include "pixel/PixelPlane.h"
#include "base/Rect.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zelvo {
namespace Document {

struct ThumbnailJob {
    // Same values as DocumentData's thumbnail kinds.
    enum Kind : std::uint32_t { kLayerContent = 0, kLayerMask = 1, kChannelRecord = 2 };

    std::uint32_t kind = kLayerContent;
    QPointer<const QObject> owner;   // the document the thumbnail belongs to
    QPointer<const QObject> object;  // the layer (or, for a channel record, its document) shown
    // Layer id or channel record id (0 with kind 0: the document's composite).
    // Channel records are no Qt objects: they are told apart by this id.
    std::uint32_t id = 0;
    DataStorage::PixelPlane::ptr_t source;  // the pixels to render, tiles shared
    IPoint position;                        // where source lies; (0, 0): already framed as the document
    QSize documentSize;                     // the owner's size when the request was made
    QString text;                           // the generation key to store with the result
    QImage result;
};

// Renders one job into job.result: a source placed at a position other than
// (0, 0) is first framed into a plane of the document size; the result is at
// most kMaxSide on its longer side. Without pixels (or when they cannot be
// shown) a kMaxSide square: transparent white for layer content, opaque black
// for masks and channel records.
void RenderThumbnail(ThumbnailJob& job);

namespace Detail {

class ThumbnailThread : public WorkJobContext {
public:
    static constexpr int kMaxSide = 256;
    // Pause between renders while more are waiting: thumbnails give way to
    // the interface and the scene graph.
    static constexpr unsigned long kPauseMs = 100;

    ThumbnailThread();
    // Stops the thread before the queued jobs go.
    ~ThumbnailThread() override;

    // Jobs queued and not yet dropped (for the workspace's idle checks and
    // the tests).
    std::size_t QueuedCount();

protected:
    // request: a const ThumbnailJob*, copied.
    void Apply(const void* request) override;
    bool HasWork() override;
    void DoWork() override;

private:
    static bool sameTarget(const ThumbnailJob& a, const ThumbnailJob& b);

    // Under the thread mutex.
    std::vector<std::unique_ptr<ThumbnailJob>> m_jobs;  // in the order they arrived
    int m_current = -1;                                 // index of the job being rendered
    // The job HasWork picked; read by DoWork on the same thread.
    ThumbnailJob* m_rendering = nullptr;
};

} // namespace Detail
} // namespace Document
} // namespace Zelvo
