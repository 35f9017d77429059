// The thumbnail job: what one render makes of its source (framing, size,
// empty sources by kind), and the queue on the work thread: coalescing per
// target, the newest first, targets that went away, requests during renders
// and the job's end while it works.

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "scenegraph/ThumbnailThread.h"
#include "pixel/PixelPlane.h"
#include "base/ChannelTypes.h"

#include "support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QObject>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::Document;
using namespace Zelvo::DataStorage;
using Zelvo::Document::Detail::ThumbnailThread;
using TestSupport::application;
using TestSupport::eventually;

namespace {

constexpr std::uint32_t kRgbAlpha = 0x201C;  // Red, Green, Blue, Alpha

// A w x h RGB+Alpha u8 plane: every colour sample value, alpha opaque.
PixelPlane::ptr_t uniformPlane(int w, int h, std::uint8_t value) {
    PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(kRgbAlpha), kTypeU8, QSize(w, h)));
    const std::uint8_t opaque = 255;
    for (ChannelId id : ChannelSet(kRgbAlpha))
        plane->channelForWrite(id)->fill(IRect(0, 0, w, h), id == kChannelAlpha ? &opaque : &value);
    return plane;
}

ThumbnailJob makeJob(std::uint32_t kind, const DocumentData* owner, const QObject* object, std::uint32_t id,
                     const PixelPlane::ptr_t& source, const QString& text = QString()) {
    ThumbnailJob job;
    job.kind = kind;
    job.owner = owner;
    job.object = object;
    job.id = id;
    job.source = source;
    job.documentSize = owner ? owner->size() : QSize();
    job.text = text;
    return job;
}

// What the workspace's slot sees of each finished job, in arrival order.
struct Delivered {
    std::uint32_t kind;
    std::uint32_t id;
    QString text;
    QImage image;
    std::size_t queued;  // jobs in the queue while the result was handed over
};

class Receiver : public QObject {
    Q_OBJECT
public:
    ThumbnailThread* thread = nullptr;
    std::vector<Delivered> results;
    // Runs in the slot, while the work thread waits for it.
    std::function<void(const ThumbnailJob&)> onResult;

public slots:
    void SignalFromThumbnailThread(int code, const void* data) {
        ASSERT_EQ(code, 0);
        const ThumbnailJob& job = *static_cast<const ThumbnailJob*>(data);
        Delivered d{job.kind, job.id, job.text, job.result, 0};
        if (onResult)
            onResult(job);
        // Last, under the job's mutex, which the work thread takes next: the
        // sanitizer sees Qt's hand-back of a blocking call only through it.
        d.queued = thread ? thread->QueuedCount() : 0;
        results.push_back(d);
    }
};

// A document with a few raster layers, all of them Qt objects the jobs guard.
struct Scene {
    DocumentData::ptr_t document{new DocumentData()};
    std::vector<RasterLayer::ptr_t> layers;

    explicit Scene(int layerCount, QSize size = QSize(200, 100)) {
        document->SetSize(size);
        for (int i = 0; i < layerCount; ++i) {
            layers.emplace_back(new RasterLayer());
            layers.back()->SetId(std::uint32_t(i + 1));
        }
    }
};

void startInactive(ThumbnailThread& thread, Receiver& receiver) {
    receiver.thread = &thread;
    thread.Start(&receiver, SLOT(SignalFromThumbnailThread(int, const void*)), false, QThread::LowPriority);
}

} // namespace

TEST(ThumbnailThread, AnEmptySourceGivesASquareByKind) {
    struct Case {
        const char* name;
        std::uint32_t kind;
        PixelPlane::ptr_t source;
        QRgb expected;
    };
    const Case cases[] = {
        {"layer, no plane", ThumbnailJob::kLayerContent, PixelPlane::ptr_t(), qRgba(255, 255, 255, 0)},
        {"layer, 0 x 0 plane", ThumbnailJob::kLayerContent, PixelPlane::ptr_t(new PixelPlane()), qRgba(255, 255, 255, 0)},
        {"mask, no plane", ThumbnailJob::kLayerMask, PixelPlane::ptr_t(), qRgba(0, 0, 0, 255)},
        {"channel record, 0 x 0 plane", ThumbnailJob::kChannelRecord, PixelPlane::ptr_t(new PixelPlane()),
         qRgba(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailJob job;
        job.kind = c.kind;
        job.source = c.source;
        RenderThumbnail(job);
        ASSERT_EQ(job.result.size(), QSize(256, 256));
        EXPECT_EQ(job.result.format(), QImage::Format_ARGB32);
        for (QPoint p : {QPoint(0, 0), QPoint(255, 255), QPoint(100, 37)})
            EXPECT_EQ(job.result.pixel(p), c.expected);
    }
}

TEST(ThumbnailThread, ASourceIsReducedToTheLongerSideAndFramedAtItsPosition) {
    struct Case {
        const char* name;
        QSize source;
        IPoint position;
        QSize document;
        QSize expected;
    };
    const Case cases[] = {
        {"2:1, reduced", QSize(1000, 500), IPoint(0, 0), QSize(1000, 500), QSize(256, 128)},
        {"portrait, reduced", QSize(300, 600), IPoint(0, 0), QSize(300, 600), QSize(128, 256)},
        {"small, kept", QSize(60, 40), IPoint(0, 0), QSize(200, 100), QSize(60, 40)},
        {"placed, document framing", QSize(50, 50), IPoint(100, 30), QSize(200, 100), QSize(200, 100)},
        {"placed, large document", QSize(100, 100), IPoint(-20, 700), QSize(1024, 1024), QSize(256, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailJob job;
        job.source = uniformPlane(c.source.width(), c.source.height(), 200);
        job.position = c.position;
        job.documentSize = c.document;
        RenderThumbnail(job);
        ASSERT_EQ(job.result.size(), c.expected);
        if (c.position == IPoint(0, 0)) {
            EXPECT_EQ(qAlpha(job.result.pixel(0, 0)), 255);
            EXPECT_EQ(qRed(job.result.pixel(0, 0)), 200);
        }
    }
    // The framed source covers only its own place; the rest is transparent.
    ThumbnailJob job;
    job.source = uniformPlane(50, 50, 200);
    job.position = IPoint(100, 30);
    job.documentSize = QSize(200, 100);
    RenderThumbnail(job);
    ASSERT_EQ(job.result.size(), QSize(200, 100));
    EXPECT_EQ(qAlpha(job.result.pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(job.result.pixel(99, 50)), 0);
    EXPECT_EQ(qAlpha(job.result.pixel(125, 50)), 255);
    EXPECT_EQ(qRed(job.result.pixel(125, 50)), 200);
    EXPECT_EQ(qAlpha(job.result.pixel(125, 80)), 0);
}

TEST(ThumbnailThread, APlacedSourceWithoutADocumentSizeGivesTheEmptySquare) {
    ThumbnailJob job;
    job.kind = ThumbnailJob::kLayerMask;
    job.source = uniformPlane(50, 50, 200);
    job.position = IPoint(10, 10);
    RenderThumbnail(job);
    ASSERT_EQ(job.result.size(), QSize(256, 256));
    EXPECT_EQ(job.result.pixel(3, 3), qRgba(0, 0, 0, 255));
}

TEST(ThumbnailThreadConcurrency, TwoRequestsBeforeTheThreadRunsMakeOneRenderOfTheLaterPixels) {
    application();
    Scene scene(1, QSize(1000, 500));
    Receiver receiver;
    ThumbnailThread thread;
    startInactive(thread, receiver);
    const ThumbnailJob first = makeJob(0, scene.document.get(), scene.layers[0].get(), 1,
                                       uniformPlane(1000, 500, 40), QStringLiteral("key@1"));
    const ThumbnailJob second = makeJob(0, scene.document.get(), scene.layers[0].get(), 1,
                                        uniformPlane(1000, 500, 210), QStringLiteral("key@2"));
    thread.ApplyLocked(&first);
    thread.ApplyLocked(&second);
    EXPECT_EQ(thread.QueuedCount(), 1u);
    thread.SetActive(true);
    ASSERT_TRUE(eventually([&] { return !receiver.results.empty() && !thread.IsBusy(); }));
    ASSERT_EQ(receiver.results.size(), 1u);
    const Delivered& d = receiver.results[0];
    EXPECT_EQ(d.kind, 0u);
    EXPECT_EQ(d.id, 1u);
    EXPECT_EQ(d.text, QStringLiteral("key@2"));
    ASSERT_EQ(d.image.size(), QSize(256, 128));
    EXPECT_EQ(qRed(d.image.pixel(128, 64)), 210);
    EXPECT_EQ(thread.QueuedCount(), 0u);
    thread.Stop();
}

// Same layer but another kind, another id or another owner: separate jobs.
TEST(ThumbnailThreadConcurrency, RequestsForOtherTargetsAreNotCoalesced) {
    application();
    Scene scene(2);
    Scene other(1);
    Receiver receiver;
    ThumbnailThread thread;
    startInactive(thread, receiver);
    const PixelPlane::ptr_t pixels = uniformPlane(20, 20, 90);
    const ThumbnailJob jobs[] = {
        makeJob(ThumbnailJob::kLayerContent, scene.document.get(), scene.layers[0].get(), 1, pixels),
        makeJob(ThumbnailJob::kLayerMask, scene.document.get(), scene.layers[0].get(), 1, pixels),
        makeJob(ThumbnailJob::kLayerContent, scene.document.get(), scene.layers[1].get(), 2, pixels),
        makeJob(ThumbnailJob::kLayerContent, other.document.get(), scene.layers[0].get(), 1, pixels),
        makeJob(ThumbnailJob::kChannelRecord, scene.document.get(), scene.document.get(), 7, pixels),
        makeJob(ThumbnailJob::kChannelRecord, scene.document.get(), scene.document.get(), 8, pixels),
        makeJob(ThumbnailJob::kChannelRecord, scene.document.get(), scene.document.get(), 7, pixels),
    };
    for (const ThumbnailJob& job : jobs)
        thread.ApplyLocked(&job);
    EXPECT_EQ(thread.QueuedCount(), 6u);
    thread.Stop();
}

TEST(ThumbnailThreadConcurrency, TheNewestRequestIsRenderedFirstAndGoneTargetsAreDropped) {
    application();
    Scene scene(4);
    Receiver receiver;
    ThumbnailThread thread;
    startInactive(thread, receiver);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const ThumbnailJob job = makeJob(0, scene.document.get(), scene.layers[i].get(), i + 1,
                                         uniformPlane(30, 30, std::uint8_t(10 * (i + 1))));
        thread.ApplyLocked(&job);
    }
    // A request of a document that goes away is dropped as well.
    {
        Scene gone(1);
        const ThumbnailJob job = makeJob(0, gone.document.get(), gone.layers[0].get(), 1, uniformPlane(30, 30, 99));
        thread.ApplyLocked(&job);
    }
    scene.layers[1].reset();  // layer 2 deleted before its render
    thread.SetActive(true);
    ASSERT_TRUE(eventually([&] { return receiver.results.size() >= 3 && !thread.IsBusy(); }));
    std::vector<std::uint32_t> order;
    for (const Delivered& d : receiver.results)
        order.push_back(d.id);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 3, 1}));
    ASSERT_EQ(receiver.results.size(), 3u);
    EXPECT_EQ(qRed(receiver.results[0].image.pixel(0, 0)), 40);
    EXPECT_EQ(qRed(receiver.results[2].image.pixel(0, 0)), 10);
    EXPECT_EQ(thread.QueuedCount(), 0u);
    thread.Stop();
}

// Requests keep coming while renders run: layer 1 asks again for every
// result it gets, while its job is still the one being rendered, and layer 2
// is asked for from the test's loop meanwhile. Every result is newer than the
// one before for its target, finished jobs do not pile up in the queue, and
// the last pixels are rendered last.
TEST(ThumbnailThreadConcurrency, RequestsDuringRendersEndWithTheLastPixels) {
    application();
    Scene scene(2);
    Receiver receiver;
    ThumbnailThread thread;
    startInactive(thread, receiver);
    constexpr int kChained = 12;
    constexpr int kLooped = 150;
    std::vector<PixelPlane::ptr_t> planes;
    for (int v = 1; v <= kLooped; ++v)
        planes.push_back(uniformPlane(600, 300, std::uint8_t(v)));
    auto request = [&](std::uint32_t layer, int v) {
        const ThumbnailJob job = makeJob(0, scene.document.get(), scene.layers[layer - 1].get(), layer,
                                         planes[std::size_t(v - 1)], QString::number(v));
        thread.ApplyLocked(&job);
    };
    receiver.onResult = [&](const ThumbnailJob& job) {
        const int v = job.text.toInt();
        if (job.id == 1 && v < kChained)
            request(1, v + 1);
    };
    request(1, 1);
    thread.SetActive(true);
    for (int v = 1; v <= kLooped; ++v) {
        request(2, v);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
    }
    auto reached = [&](std::uint32_t id, int v) {
        for (const Delivered& d : receiver.results)
            if (d.id == id && d.text.toInt() == v)
                return true;
        return false;
    };
    ASSERT_TRUE(eventually([&] { return reached(1, kChained) && reached(2, kLooped) && !thread.IsBusy(); }));
    int last[3] = {0, 0, 0};
    for (const Delivered& d : receiver.results) {
        ASSERT_TRUE(d.id == 1 || d.id == 2);
        const int v = d.text.toInt();
        EXPECT_GT(v, last[d.id]) << "id " << d.id;
        last[d.id] = v;
        EXPECT_EQ(qRed(d.image.pixel(10, 10)), v);
        // The job being rendered plus at most one newer job per target.
        EXPECT_LE(d.queued, 3u) << "id " << d.id << " value " << v;
    }
    EXPECT_EQ(last[1], kChained);
    EXPECT_EQ(last[2], kLooped);
    EXPECT_EQ(thread.QueuedCount(), 0u);
    receiver.onResult = nullptr;
    thread.Stop();
}

// The job goes while its thread renders and while requests wait: the thread
// is stopped first (the pending result is still delivered), then the jobs go.
TEST(ThumbnailThreadConcurrency, DestroyingTheJobWhileItWorks) {
    application();
    Scene scene(3);
    Receiver receiver;
    for (int round = 0; round < 5; ++round) {
        receiver.results.clear();
        auto thread = std::make_unique<ThumbnailThread>();
        startInactive(*thread, receiver);
        for (std::uint32_t i = 0; i < 3; ++i) {
            const ThumbnailJob job =
                makeJob(0, scene.document.get(), scene.layers[i].get(), i + 1, uniformPlane(900, 700, 50));
            thread->ApplyLocked(&job);
        }
        thread->SetActive(true);
        if (round % 2) {
            ASSERT_TRUE(eventually([&] { return !receiver.results.empty(); }));
        }
        thread.reset();
        receiver.thread = nullptr;
        EXPECT_LE(receiver.results.size(), 3u);
    }
}

#include "ThumbnailThreadTest.moc"
