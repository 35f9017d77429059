/*
 * Renders queued presets on a worker thread and keeps each picture until it is taken. The render
 * calls fill the queue and start a run if none is active; the run scales the source once, then
 * takes entries until the queue is empty or a cancel arrives. The flag m_runActive, not isRunning,
 * decides whether a new start is needed, because a thread can still be running after it has
 * decided to end. Stopping leaves the cancel flag set, so callers that want to render again must
 * clear it.
 */
#include "plugin/filters/CalcPresetThread.h"

#include "plugin/filters/CalcItemFn.h"

#include "pixel/ImageBridge.h"
#include "pixel/Rescale.h"
#include "base/ChannelTraits.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

using Zelvo::DataStorage::PixelPlane;
using Zelvo::XmlTools::OptionSet;

CalcPresetThread::CalcPresetThread(QObject* parent) : QThread(parent) {
    m_fastState.reset();
}

CalcPresetThread::~CalcPresetThread() {
    qDebug("~CalcPresetThread() exec\n");
    // A QThread must not be destroyed while it runs.
    stop();
}

// A 900 x 600 source with a limit of 450 gets scale 0.5 and becomes 450 x 300; a 300 x 200 source
// keeps its size, since the scale is capped at 1. A very thin source can round to nothing: 1000 x
// 1 gives a height of floor(0.95) = 0, which prepareThumbnail then refuses.
QSize CalcPresetThread::thumbnailSizeFor(const QSize& source, int maxSide) {
    const int longer = std::max(source.width(), source.height());
    if (longer < 1 || source.width() < 0 || source.height() < 0)
        return QSize(0, 0);
    const double scale = std::min(1.0, double(maxSide) / double(longer));
    return QSize(int(std::floor(double(source.width()) * scale + 0.5)),
                 int(std::floor(double(source.height()) * scale + 0.5)));
}

void CalcPresetThread::stop() {
    {
        // Under the record's mutex, so that the worker's reset of the record
        // cannot swallow the request.
        std::lock_guard<std::recursive_mutex> lock(m_progress.mutex());
        m_progress.cancel();
    }
    wait();
    // The worker has returned by now, so clearing the flag here lets the next queued preset start
    // a run.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_runActive = false;
}

void CalcPresetThread::setSource(const PixelPlane& source, const QSize& thumbnailSize, int mode) {
    // Must come first: the fields below are used by the worker without a lock, and only a finished
    // worker makes changing them sound.
    stop();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_renderedMutex);
        m_rendered.clear();
    }
    m_source = source;
    // An empty plane no longer matches the wanted size, which makes prepareThumbnail build a new
    // one from the new source.
    m_thumbnail = PixelPlane();
    m_thumbnailSize = thumbnailSize;
    m_mode = mode;
    m_fastState.reset();
    m_shadowState = Zelvo::Document::Filters::ShadowState();
    // Without this the next run would see the old cancel request and end before its first preset.
    m_progress.setCancelFlag(0);
}

void CalcPresetThread::reset(int mode) {
    stop();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_renderedMutex);
        m_rendered.clear();
    }
    m_mode = mode;
    m_progress.setCancelFlag(0);
}

void CalcPresetThread::enqueueLocked(int mode, const OptionSet& preset) {
    for (Queued& q : m_queue) {
        // A preset queued again keeps its place in line and only its options change, so quick
        // repeated edits of one preset cost one render.
        if (q.mode == mode && q.preset.id == preset.id) {
            q.preset = preset;
            return;
        }
    }
    m_queue.push_back(Queued{mode, preset});
}

// The caller must hold m_queueMutex, so that the test of the flag and the start cannot interleave
// with the worker's decision to end.
void CalcPresetThread::startLocked() {
    if (m_runActive || m_queue.empty())
        return;
    // A worker that has decided to end only returns; it takes no lock.
    if (isRunning())
        wait();
    // Set before start, so that a second call made before run begins finds the run active and only
    // adds to the queue.
    m_runActive = true;
    start(QThread::LowestPriority);
}

void CalcPresetThread::renderPresets(int mode, const QList<OptionSet>& presets) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    for (const OptionSet& preset : presets)
        if (preset.id >= 1)
            enqueueLocked(mode, preset);
    // One start after the whole list is queued; with a run already active, the worker picks the
    // entries up by itself.
    startLocked();
}

void CalcPresetThread::renderPreset(int mode, const OptionSet& preset) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    enqueueLocked(mode, preset);
    startLocked();
}

int CalcPresetThread::queuedCount() {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return int(m_queue.size());
}

bool CalcPresetThread::takeImage(int mode, int id, QImage* image) {
    std::lock_guard<std::mutex> lock(m_renderedMutex);
    for (auto it = m_rendered.begin(); it != m_rendered.end(); ++it) {
        if (it->mode == mode && it->id == id) {
            if (image)
                *image = std::move(it->image);
            // An image can be taken once; a second call for the same mode and id answers false
            // until it is rendered again.
            m_rendered.erase(it);
            return true;
        }
    }
    return false;
}

bool CalcPresetThread::takeNext(Queued& next) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Emptiness and the end of the run are settled under one lock, so a preset is either seen here
    // or finds m_runActive false and starts a new run. On a cancel the waiting entries stay in the
    // queue.
    if (m_queue.empty() || m_progress.isCancelled()) {
        m_runActive = false;
        return false;
    }
    next = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void CalcPresetThread::endRun() {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_runActive = false;
}

bool CalcPresetThread::prepareThumbnail() {
    if (m_thumbnailSize.width() < 1 || m_thumbnailSize.height() < 1)
        return false;
    // The thumbnail survives between runs, so the source is scaled again only after setSource has
    // dropped it.
    if (m_thumbnail.size() == m_thumbnailSize)
        return true;
    if (m_source.size() == m_thumbnailSize) {
        m_thumbnail = m_source;
        return true;
    }
    PixelPlane thumbnail(m_source.pixelFormat(), m_thumbnailSize, m_source.profile());
    thumbnail.setPalette(m_source.palette());
    const bool known = Zelvo::DataStorage::Kit::withType(m_source.commonPixelType(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        Zelvo::DataStorage::rescaleSumming<T>(m_source, thumbnail, &m_progress, std::is_same<T, float>::value);
    });
    if (!known) {
        qWarning("CalcPresetThread: no thumbnails of pixel type %d\n", int(m_source.commonPixelType()));
        return false;
    }
    // A cancelled scaling may have filled only part of the plane; keeping it would let the size
    // test above accept it as finished in a later run.
    if (m_progress.isCancelled()) {
        m_thumbnail = PixelPlane();
        return false;
    }
    m_thumbnail = std::move(thumbnail);
    return true;
}

void CalcPresetThread::run() {
    try {
        if (m_source.width() < 1 || m_source.height() < 1) {
            endRun();
            return;
        }
        if (!m_progress.isFlat()) {
            // The reset would wipe a cancel request, so the flag is read before and set again
            // after it. Holding the mutex across all three steps means that a request from stop
            // lands either before the read or after the reset, and neither is lost.
            std::lock_guard<std::recursive_mutex> lock(m_progress.mutex());
            const bool cancelled = m_progress.isCancelled();
            m_progress.reset();
            if (cancelled)
                m_progress.cancel();
        }
        if (!prepareThumbnail()) {
            endRun();
            return;
        }

        Queued next;
        while (takeNext(next)) {
            // Each preset starts from a new copy of the thumbnail, so one result does not feed
            // into the next, while the two working states are carried along from preset to preset.
            PixelPlane work(m_thumbnail);
            bool ok = false;
            try {
                ok = Zelvo::Document::Filters::runPresetCore(next.mode, next.preset, m_thumbnail, work, &m_progress,
                                                             &m_fastState, &m_shadowState, true);
            } catch (const std::exception& e) {
                qWarning("CalcPresetThread: no thumbnail of preset %d: %s\n", next.preset.id, e.what());
            }
            // A failed or cancelled preset leaves no image and sends no signal; a cancel then ends
            // the loop at the next takeNext.
            if (!ok)
                continue;
            QImage image;
            Zelvo::DataStorage::toQImage(image, work, false);
            {
                std::lock_guard<std::mutex> lock(m_renderedMutex);
                // Replacing an older image of the same mode and id keeps at most one entry per
                // pair, which takeImage relies on when it stops at the first match.
                auto it = std::find_if(m_rendered.begin(), m_rendered.end(), [&](const Rendered& r) {
                    return r.mode == next.mode && r.id == next.preset.id;
                });
                if (it != m_rendered.end())
                    it->image = image;
                else
                    m_rendered.push_back(Rendered{next.mode, next.preset.id, image});
            }
            // Sent after the image is stored and the lock released, so a receiver that calls
            // takeImage finds the entry and does not block on this thread.
            emit presetReady(next.mode, next.preset.id);
        }
        runEnding();
    } catch (const std::exception& e) {
        qWarning("CalcPresetThread: %s\n", e.what());
        endRun();
    }
}
