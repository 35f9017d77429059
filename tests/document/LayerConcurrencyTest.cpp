// A layer shared between threads is filled in lazily on read (bounds, mask
// bounds, the thumbnail size cache): eight readers of one stale layer must
// see what a single reader sees, without races.

#include "DocTestSupport.h"

#include "document/DocumentData.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <thread>
#include <vector>

using namespace DocTest;

namespace {

// Checks that values a layer or document computes on first read can be read from eight threads at
// once. read() takes one snapshot of a layer into a Reading, and staleLayer() builds a layer whose
// bounds have not been worked out yet. The first test compares eight threads' snapshots with one
// from a clone; the second builds a document on one thread and then lets eight threads look things
// up in it. Setup has to be complete before the threads start, and they are joined before the
// results are examined.
struct Reading {
    IRect bounds;
    IRect maskBounds;
    QSize thumbnail;
    QString key;
    IRect mapping;
    double forward[9];
    std::uint32_t flags;
    bool visible;

    bool operator==(const Reading& o) const {
        return bounds == o.bounds && maskBounds == o.maskBounds && thumbnail == o.thumbnail && key == o.key &&
               mapping == o.mapping && std::equal(forward, forward + 9, o.forward) && flags == o.flags &&
               visible == o.visible;
    }
};

Reading read(const Layer& layer) {
    Reading r;
    r.bounds = layer.GetBounds();
    r.maskBounds = layer.GetMaskBounds();
    QImage image;
    layer.GetThumbnail(image, false, 64);
    r.thumbnail = image.size();
    r.key = image.text(QStringLiteral("Thumbnail"));
    const LayerMapping m = layer.GetLayerMapping(true);
    r.mapping = m.rect;
    std::copy(m.forward.m, m.forward.m + 9, r.forward);
    r.flags = layer.flags();
    r.visible = layer.IsVisible();
    return r;
}

Layer::ptr_t staleLayer() {
    RasterLayer::ptr_t layer = makeRaster(3, ChannelSet(0x201C), kTypeU8, 300, 200);
    DataChannel* alpha = layer->MutableData()->channelForWrite(kChannelAlpha);
    // Filling with null clears the alpha, so the next fill alone decides the content bounds: (40,
    // 30) to (170, 150) in the layer's own coordinates, not shifted by the position (-7, 9).
    alpha->fill(alpha->rect(), nullptr);
    const std::uint8_t v = 200;
    alpha->fill(IRect(40, 30, 170, 150), &v);
    DataChannel::ptr_t mask(new DataChannel(100, 100, kTypeU8));
    mask->fill(IRect(10, 20, 30, 40), &v);
    layer->SetMask(mask);
    layer->SetPosition(IPoint(-7, 9));
    QImage thumb(1000, 500, QImage::Format_ARGB32);
    thumb.fill(Qt::darkCyan);
    layer->SetThumbnail(thumb, false, QStringLiteral("key@4"));
    return layer;
}

TEST(LayerConcurrency, ReadersOfAStaleLayerSeeTheSingleThreadValues) {
    for (int round = 0; round < 10; ++round) {
        Layer::ptr_t layer = staleLayer();
        // Cloned before anything is read, so the reference starts from the same stale state.
        // Reading the shared layer itself here would fill in its values before the threads could
        // race for them.
        Layer::ptr_t twin(layer->Clone());
        ASSERT_NE(layer->flags() & (Layer::kBoundsStale | Layer::kMaskBoundsStale), 0u);
        const Reading expected = read(*twin);

        std::atomic<int> ready{0};
        // Sized up front: each thread writes just its own element, so the vector needs no lock.
        std::vector<Reading> readings(8);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                Layer::ptr_t mine = layer;
                ready.fetch_add(1);
                // Holds every thread back until all eight have started, so their first reads
                // overlap; otherwise an early thread could fill everything in alone.
                while (ready.load() < 8)
                    std::this_thread::yield();
                readings[static_cast<std::size_t>(t)] = read(*mine);
            });
        for (std::thread& t : threads)
            t.join();
        for (const Reading& r : readings)
            EXPECT_TRUE(r == expected);
        EXPECT_TRUE(read(*layer) == expected);
        // The stored picture plus one size made for the readers; a reader adding a duplicate of
        // its own would raise the count.
        EXPECT_EQ(layer->thumbnails(false).count(), 2u);
    }
}

TEST(LayerConcurrency, DocumentLookupsOnASharedState) {
    DocumentData::ptr_t doc(new DocumentData());
    for (int i = 0; i < 20; ++i) {
        Layer::ptr_t l = staleLayer();
        // staleLayer() gives each layer id 3. Setting 0 lets AddLayer() hand out the ids, which
        // the lookups below expect to be 1 to 20.
        l->SetId(0);
        doc->AddLayer(l, 0, 0, 1);
    }
    ChannelRecord::ptr_t record(new ChannelRecord());
    record->id = 2;
    DataChannel::ptr_t selection(new DataChannel(300, 200, kTypeU8));
    const std::uint8_t on = 255;
    selection->fill(IRect(11, 12, 13, 14), &on);
    record->SetData(selection);
    doc->channelRecords().push_back(record);
    doc->SetMetaData(MetaData::ptr_t(new MetaData()));
    doc->GetMetaSectionForChange("/STD")->SetValue("XResolution", 300);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            DocumentData::ptr_t mine = doc;
            for (std::uint32_t id = 1; id <= 20; ++id) {
                const Layer::ptr_t& l = mine->FindLayer(id);
                if (!l || l->GetBounds() != IRect(40, 30, 170, 150) || !mine->GetTotalVisible(id) ||
                    mine->GetTotalLocks(id) != 0 || mine->GetResolution() != QPointF(72, 72))
                    mismatches.fetch_add(1);
            }
            const ChannelRecord::ptr_t& r = mine->GetChannelRecord(2, true);
            if (!r || r->GetBounds() != IRect(11, 12, 13, 14))
                mismatches.fetch_add(1);
            Q_UNUSED(t);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(doc->MakeLayerId(), 21u);
}

} // namespace
