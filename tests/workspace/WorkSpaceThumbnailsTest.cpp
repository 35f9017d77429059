// The workspace's thumbnails: serving the scene graph's request queue, and
// storing a finished picture in its layer and in the newer history states
// that still show the same content.

#include "workspace/WorkSpace.h"

#include "workspace/WorkSpaceTestSupport.h"
#include "support/EventLoopWait.h"
#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <utility>

using namespace WorkSpaceTest;
using Zelvo::Document::ThumbnailJob;
using Zelvo::Document::Detail::ThumbnailRequest;

namespace {

struct ReadyLog {
    explicit ReadyLog(WorkSpace& ws) {
        QObject::connect(&ws, &WorkSpace::ThumbnailReady, &context,
                         [this](int kind, int id) { ready.emplace_back(kind, id); });
    }
    bool has(int kind, int id) const {
        return std::find(ready.begin(), ready.end(), std::make_pair(kind, id)) != ready.end();
    }
    std::vector<std::pair<int, int>> ready;
    QObject context;
};

ThumbnailRequest request(std::uint32_t kind, QObject* owner, std::uint32_t id) {
    ThumbnailRequest r;
    r.kind = kind;
    r.owner = owner;
    r.id = id;
    return r;
}

// A new state with the layer renamed (its own copy of the layer).
void renameStep(WorkSpace& ws, const QString& name, std::uint32_t id = 1) {
    ws.BeginTransaction(name, QString(), 0);
    ws.MutableLayer(ws.MutableDocument(), id, 0)->SetName(name);
    ws.CommitTransaction();
}

} // namespace

TEST(WorkSpaceThumbnails, InstalledDocumentGetsItsThumbnailsOnceValidated) {
    TestSupport::widgetApplication();
    WorkSpace ws(QThread::NormalPriority, true);
    ReadyLog log(ws);
    ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 32, 16)}, {1}), QString());
    EXPECT_TRUE(ws.deferredViewWork() & WorkSpace::kDeferThumbnails);
    EXPECT_FALSE(ws.sceneGraph().thumbnailRequests().empty());
    ws.GetCompositePyramid(2);
    ws.SG_Validated(ws.document().get());
    EXPECT_TRUE(TestSupport::eventually([&] { return log.has(0, 0) && log.has(0, 1); }));
    QImage image;
    EXPECT_TRUE(ws.document()->root()->GetThumbnail(image, false, 0));
    EXPECT_TRUE(ws.document()->FindLayer(1)->GetThumbnail(image, false, 0));
    EXPECT_FALSE(ws.document()->root()->GetThumbnailKey(false).isEmpty());
    EXPECT_FALSE(ws.deferredViewWork() & WorkSpace::kDeferThumbnails);
}

TEST(WorkSpaceThumbnails, QueueIsServedAsTheRequestsAllow) {
    TestSupport::widgetApplication();
    WorkSpace ws(QThread::NormalPriority, true);
    ReadyLog log(ws);
    TextLayer::ptr_t text = makeLayer<TextLayer>(2);
    DataChannel::ptr_t mask(new DataChannel(QSize(8, 8), kTypeU8));
    std::vector<std::uint8_t> grey(64, 128);
    setData(*mask, IRect(0, 0, 8, 8), grey.data(), 8);
    text->SetMask(mask);
    ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 32, 16), text}, {1}), QString());
    ws.GetCompositePyramid(2);
    DocumentData* document = ws.document().get();
    DocumentData other;
    auto& queue = ws.sceneGraph().thumbnailRequests();

    // An empty queue clears the deferred bit and hands nothing over.
    ws.thumbnailJob().WaitIdle(QEventLoop::AllEvents);
    ASSERT_EQ(ws.thumbnailJob().QueuedCount(), 0u);
    queue.clear();
    ws.UpdateThumbnails(document);
    EXPECT_FALSE(ws.deferredViewWork() & WorkSpace::kDeferThumbnails);
    EXPECT_EQ(ws.thumbnailJob().QueuedCount(), 0u);

    queue = {request(ThumbnailRequest::kLayerContent, &other, 0),
             request(ThumbnailRequest::kLayerContent, &other, 0),
             request(ThumbnailRequest::kLayerContent, document, 2),
             request(ThumbnailRequest::kLayerMask, document, 2),
             request(ThumbnailRequest::kLayerContent, document, 42)};
    ws.UpdateThumbnails(document);
    // Another document's composite waits, once; the rest is served or dropped.
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].owner, &other);
    EXPECT_EQ(queue[0].id, 0u);
    ws.UpdateThumbnails(document);
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_TRUE(TestSupport::eventually([&] { return log.has(1, 2); }));
    QImage image;
    EXPECT_TRUE(document->FindLayer(2)->GetThumbnail(image, true, 0));
    EXPECT_FALSE(document->FindLayer(2)->GetThumbnail(image, false, 0));
    EXPECT_FALSE(log.has(0, 2));
    EXPECT_FALSE(log.has(0, 42));
}

TEST(WorkSpaceThumbnails, ResultReachesNewerStatesUpToOneLackingTheLayerOrNewer) {
    TestSupport::widgetApplication();
    for (const bool newerInSecond : {false, true}) {
        SCOPED_TRACE(newerInSecond);
        WorkSpace ws(QThread::NormalPriority, false);
        ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 8, 8), makeRaster(2, 0x201C, kTypeU8, 8, 8)}, {1}),
                       QString());
        const DocumentData::ptr_t opened = ws.document();
        ThumbnailJob job;
        job.kind = ThumbnailJob::kLayerContent;
        job.owner = opened.get();
        job.object = opened->FindLayer(1).get();
        job.id = 1;
        job.result = QImage(4, 4, QImage::Format_ARGB32);
        job.text = MakeThumbnailKey(*opened, *opened->FindLayer(1));

        renameStep(ws, QStringLiteral("First"));
        const DocumentData::ptr_t first = ws.document();
        renameStep(ws, QStringLiteral("Second"));
        const DocumentData::ptr_t second = ws.document();
        ws.BeginTransaction(QStringLiteral("Delete"), QString(), 0);
        DocumentData::ptr_t& slot = ws.MutableDocument();
        slot.detach();
        slot->root().detach();
        slot->root()->children().erase(slot->root()->children().begin());
        ws.CommitTransaction();
        renameStep(ws, QStringLiteral("Fourth"), 2);
        ASSERT_FALSE(ws.document()->FindLayer(1));

        if (newerInSecond) {
            const QString newer = MakeThumbnailKey(*second, *second->FindLayer(1));
            second->FindLayer(1)->SetThumbnail(QImage(2, 2, QImage::Format_ARGB32), false, newer);
        }
        ReadyLog log(ws);
        ws.SignalFromThumbnailThread(0, &job);
        EXPECT_TRUE(log.has(0, 1));
        EXPECT_EQ(opened->FindLayer(1)->GetThumbnailKey(false), job.text);
        EXPECT_EQ(first->FindLayer(1)->GetThumbnailKey(false), job.text);
        EXPECT_EQ(second->FindLayer(1)->GetThumbnailKey(false) == job.text, !newerInSecond);
        // Layer 2 was never asked about.
        EXPECT_TRUE(second->FindLayer(2)->GetThumbnailKey(false).isEmpty());
    }
}

TEST(WorkSpaceThumbnails, ResultForADeletedLayerIsDroppedWithoutASignal) {
    TestSupport::widgetApplication();
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 8, 8)}, {1}), QString());
    ThumbnailJob job;
    job.kind = ThumbnailJob::kLayerContent;
    job.owner = ws.document().get();
    job.id = 5;
    job.result = QImage(4, 4, QImage::Format_ARGB32);
    {
        RasterLayer::ptr_t gone = makeRaster(5, 0x201C, kTypeU8, 4, 4);
        job.object = gone.get();
    }
    ReadyLog log(ws);
    ws.SignalFromThumbnailThread(0, &job);
    EXPECT_TRUE(log.ready.empty());
}
