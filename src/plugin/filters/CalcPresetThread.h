#pragma once
// The main window's preset-thumbnail thread: renders the presets of a mode
// on a thumbnail-sized copy of the source, one after another, at the lowest
// priority, and announces each finished thumbnail with presetReady (from the
// worker; connect queued). The owner takes the thumbnail with takeImage.
//
// The owner's thread calls every member; the worker only runs run(). The
// queue and the finished thumbnails each have a mutex, never held together
// nor while a core runs. setSource and reset stop a running render (cancel
// flag, then an unbounded wait) before they touch the source, the thumbnail
// or the working states, which only the worker uses while it runs.
//
// The worker decides to end under the queue mutex; a preset queued after
// that decision starts the thread again, so no queued preset waits for a
// later call.

#include "filters/WorkingStates.h"

#include "app/OptionSet.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QThread>

#include <list>
#include <mutex>

class CalcPresetThread : public QThread {
    Q_OBJECT

public:
    // The longer side of a thumbnail.
    static constexpr int kThumbnailSide = 450;

    explicit CalcPresetThread(QObject* parent = nullptr);
    // Stops a running render and waits for it.
    ~CalcPresetThread() override;

    // The thumbnail size of a source: each side times min(1, 450 / longer
    // side), rounded half away from zero.
    static QSize thumbnailSizeFor(const QSize& source, int maxSide = kThumbnailSide);

    // A new source (sharing its channels) with the thumbnail size and the
    // owner's mode: stops the thread, drops queued and rendered entries, the
    // cached thumbnail and the working states.
    void setSource(const Zelvo::DataStorage::PixelPlane& source, const QSize& thumbnailSize, int mode);
    // Stops the thread and drops queued and rendered entries; source,
    // thumbnail and working states stay.
    void reset(int mode);

    // Queues every preset with an id of 1 or more; an entry of the same mode
    // and id is replaced by the later preset. Starts the thread when idle.
    void renderPresets(int mode, const QList<Zelvo::XmlTools::OptionSet>& presets);
    // The same for one preset, whatever its id.
    void renderPreset(int mode, const Zelvo::XmlTools::OptionSet& preset);

    // Moves the thumbnail of (mode, id) into image; false (image untouched)
    // when there is none.
    bool takeImage(int mode, int id, QImage* image);

    // The number of presets waiting.
    int queuedCount();

    int mode() const { return m_mode; }
    QSize thumbnailSize() const { return m_thumbnailSize; }
    Zelvo::DataStorage::ProgressData& progress() { return m_progress; }

signals:
    void presetReady(int mode, int id);

protected:
    void run() override;
    // Called on the worker once it has decided to end, before it returns;
    // tests widen that moment here.
    virtual void runEnding() {}

private:
    struct Queued {
        int mode;
        Zelvo::XmlTools::OptionSet preset;
    };
    struct Rendered {
        int mode;
        int id;
        QImage image;
    };

    // Cancel flag, wait, flag cleared; afterwards the worker is not running.
    void stop();
    void enqueueLocked(int mode, const Zelvo::XmlTools::OptionSet& preset);
    void startLocked();
    // Under the queue mutex: the next entry, or the end of the run.
    bool takeNext(Queued& next);
    // The run is over (the queue is left as it is).
    void endRun();
    bool prepareThumbnail();

    Zelvo::DataStorage::ProgressData m_progress;
    Zelvo::DataStorage::PixelPlane m_source;
    Zelvo::DataStorage::PixelPlane m_thumbnail;
    QSize m_thumbnailSize{0, 0};
    int m_mode = 0;
    Zelvo::Document::Filters::FastVxlState m_fastState;
    Zelvo::Document::Filters::ShadowState m_shadowState;

    std::list<Queued> m_queue;
    std::mutex m_queueMutex;
    // Guarded by m_queueMutex: a run was started and has not decided to end.
    bool m_runActive = false;

    std::list<Rendered> m_rendered;
    std::mutex m_renderedMutex;
};
