#include "scenegraph/ThumbnailThread.h"

#include "pixel/ImageBridge.h"
#include "pixel/PlaneCopy.h"
#include "base/ChannelTypes.h"

#include <QColor>
#include <QThread>

#include <mutex>

namespace Zelvo {
namespace Document {

namespace {

constexpr std::uint32_t kIdsOneTo30 = 0x7FFFFFFEu;

// The source framed as the document: a plane of the document's size with the
// source's channels, types and profile, the source copied in at its position.
DataStorage::PixelPlane framedSource(const ThumbnailJob& job) {
    const DataStorage::PixelPlane& source = *job.source;
    const DataStorage::ChannelSet ids = source.channelMask(DataStorage::ChannelSet(kIdsOneTo30));
    DataStorage::PixelPlane framed(source.pixelFormat(ids), job.documentSize, source.profile());
    if (!job.documentSize.isEmpty())
        DataStorage::copyData(framed, source, ids, IRect(0, 0, source.width(), source.height()), job.position);
    return framed;
}

} // namespace

void RenderThumbnail(ThumbnailJob& job) {
    const int side = Detail::ThumbnailThread::kMaxSide;
    QImage image;
    if (job.source && job.source->width() > 0 && job.source->height() > 0) {
        if (job.position != IPoint(0, 0)) {
            const DataStorage::PixelPlane framed = framedSource(job);
            if (framed.width() > 0 && framed.height() > 0)
                DataStorage::planeToThumbnail(image, framed, side);
        } else {
            DataStorage::planeToThumbnail(image, *job.source, side);
        }
    }
    if (image.isNull()) {
        image = QImage(side, side, QImage::Format_ARGB32);
        image.fill(job.kind == ThumbnailJob::kLayerContent ? QColor(255, 255, 255, 0) : QColor(0, 0, 0, 255));
    }
    job.result = image;
}

namespace Detail {

ThumbnailThread::ThumbnailThread() = default;

ThumbnailThread::~ThumbnailThread() {
    // The run loop calls HasWork and DoWork of this object and DoWork holds a
    // job: both must be over before the jobs go.
    Stop();
}

std::size_t ThumbnailThread::QueuedCount() {
    std::mutex* mutex = GetMutex();
    if (!mutex)
        return m_jobs.size();
    std::lock_guard<std::mutex> lock(*mutex);
    return m_jobs.size();
}

bool ThumbnailThread::sameTarget(const ThumbnailJob& a, const ThumbnailJob& b) {
    // A reference whose object is gone reads as null, so it matches only a null one.
    return a.kind == b.kind && a.id == b.id && a.owner.data() == b.owner.data() &&
           a.object.data() == b.object.data();
}

void ThumbnailThread::Apply(const void* request) {
    const ThumbnailJob& job = *static_cast<const ThumbnailJob*>(request);
    for (int i = 0; i < int(m_jobs.size()); ++i) {
        // The job being rendered is the work thread's until it is handed back.
        if (i == m_current)
            continue;
        ThumbnailJob& queued = *m_jobs[std::size_t(i)];
        if (sameTarget(queued, job)) {
            // The newer pixels, with where they lie and the key they carry:
            // the result must describe what it shows.
            queued.source = job.source;
            queued.position = job.position;
            queued.documentSize = job.documentSize;
            queued.text = job.text;
            return;
        }
    }
    m_jobs.emplace_back(new ThumbnailJob(job));
}

bool ThumbnailThread::HasWork() {
    m_current = -1;
    m_rendering = nullptr;
    // Rendered jobs (their references cleared) and jobs whose objects have
    // gone are dropped wherever they sit, so a steady stream of requests
    // during renders does not pile up finished jobs.
    std::vector<std::unique_ptr<ThumbnailJob>> live;
    live.reserve(m_jobs.size());
    for (auto& job : m_jobs)
        if (job->owner && job->object)
            live.push_back(std::move(job));
    m_jobs.swap(live);
    live.clear();
    if (m_jobs.empty())
        return false;
    // The newest request first.
    m_current = int(m_jobs.size()) - 1;
    m_rendering = m_jobs.back().get();
    return true;
}

void ThumbnailThread::DoWork() {
    ThumbnailJob* job = m_rendering;
    if (!job)
        return;
    RenderThumbnail(*job);
    EmitToGUI(0, job);
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(*GetMutex());
        job->owner.clear();
        job->object.clear();
        m_current = -1;
        m_rendering = nullptr;
        for (const auto& queued : m_jobs)
            if (queued->owner && queued->object) {
                more = true;
                break;
            }
    }
    if (more)
        QThread::msleep(kPauseMs);
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
