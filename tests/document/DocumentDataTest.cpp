// Document states: initial values, copies, layer ids, adding layers,
// parents, effective visibility and locks, resolution, channel records,
// metadata access and thumbnail keys.

#include "DocTestSupport.h"

#include "document/DocumentData.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace DocTest;

namespace {

// Root holds, top to bottom: layer 1, group 5 (layer 6, group 7 (layer 8)).
DocumentData::ptr_t sampleDocument() {
    DocumentData::ptr_t doc(new DocumentData());
    for (std::uint32_t id : {5u, 1u}) {
        Layer::ptr_t l = id == 5 ? Layer::ptr_t(makeLayer<LayerGroup>(5)) : Layer::ptr_t(makeLayer<RasterLayer>(1));
        doc->AddLayer(l, 0, 0, 1);
    }
    Layer::ptr_t six = makeLayer<RasterLayer>(6);
    doc->AddLayer(six, 5, 0, 1);
    Layer::ptr_t seven = makeLayer<LayerGroup>(7);
    doc->AddLayer(seven, 5, 6, 2);
    Layer::ptr_t eight = makeLayer<RasterLayer>(8);
    doc->AddLayer(eight, 7, 0, 1);
    return doc;
}

std::vector<std::uint32_t> ids(const std::vector<Layer*>& layers) {
    std::vector<std::uint32_t> out;
    for (Layer* l : layers)
        out.push_back(l->id());
    return out;
}

TEST(DocumentData, NewDocumentAndCopies) {
    DocumentData::ptr_t doc(new DocumentData());
    EXPECT_EQ(doc->channels(), 0x201Cu);
    EXPECT_EQ(doc->pixelType(), -1);
    EXPECT_EQ(doc->size(), QSize(0, 0));
    EXPECT_FALSE(doc->profile());
    EXPECT_FALSE(doc->metaData());
    ASSERT_TRUE(doc->root());
    EXPECT_EQ(doc->root()->id(), 0u);
    EXPECT_TRUE(doc->root()->children().empty());
    EXPECT_EQ(doc->GetResolution(), QPointF(72, 72));
    EXPECT_EQ(doc->objectName(), QStringLiteral("DocumentData"));
    doc->SetChannels(0xFFFFFFFFu);
    EXPECT_EQ(doc->channels(), 0x1FFFEu);

    doc->selection().ids = {1, 2};
    DocumentData::ptr_t other = doc;
    other.detach();
    EXPECT_NE(other.get(), doc.get());
    EXPECT_EQ(other->root().get(), doc->root().get());
    EXPECT_EQ(other->selection(), doc->selection());
    EXPECT_NE(other->tag(), doc->tag());
}

TEST(DocumentData, NewIdsFillTheFirstGap) {
    const struct { std::vector<std::uint32_t> present; std::uint32_t expected; } rows[] = {
        {{1, 2, 4}, 3}, {{}, 1}, {{2, 3}, 1}, {{1, 2, 3}, 4}, {{4, 1, 2}, 3},
    };
    for (const auto& row : rows) {
        DocumentData doc;
        for (std::uint32_t id : row.present)
            doc.root()->InsertLayer(makeLayer<RasterLayer>(id), 0, 0);
        EXPECT_EQ(doc.MakeLayerId(), row.expected);
    }
    // Ids inside groups count too.
    EXPECT_EQ(sampleDocument()->MakeLayerId(), 2u);
}

TEST(DocumentData, AddLayerGivesIdsAndSelectsTheFirst) {
    DocumentData::ptr_t doc(new DocumentData());
    Layer::ptr_t a(new RasterLayer());
    Layer::ptr_t b(new RasterLayer());
    EXPECT_EQ(doc->AddLayer(a, 0, 0, 1), 1u);
    EXPECT_EQ(doc->AddLayer(b, 0, 0, 1), 2u);
    EXPECT_EQ(a->id(), 1u);
    EXPECT_EQ(doc->selection().ids, std::vector<std::uint32_t>{1});
    EXPECT_EQ(doc->FindLayer(2).get(), b.get());
    EXPECT_FALSE(doc->FindLayer(0));

    // An older state keeps its tree.
    DocumentData::ptr_t older = doc;
    doc.detach();
    Layer::ptr_t c(new RasterLayer());
    doc->AddLayer(c, 0, 0, 1);
    EXPECT_EQ(doc->root()->children().size(), 3u);
    EXPECT_EQ(older->root()->children().size(), 2u);
}

TEST(DocumentData, AddLayerRefusesAParentThatIsNoGroup) {
    DocumentData::ptr_t doc = sampleDocument();
    const std::size_t before = doc->root()->children().size();
    const LayerGroup* rootBefore = doc->root().get();
    for (std::uint32_t parent : {9u, 1u}) {
        Layer::ptr_t layer(new RasterLayer());
        ZelvoTest::MessageCapture capture("lib.doc", QtCriticalMsg);
        EXPECT_EQ(doc->AddLayer(layer, parent, 0, 1), 0u);
        ASSERT_EQ(capture.count(), 1);
        EXPECT_EQ(capture.messages()[0], QStringLiteral("ParentId( %1 ) isn't LayerGroup").arg(parent));
        EXPECT_EQ(layer->id(), 0u);
        EXPECT_EQ(layer->refCount(), 1u);
    }
    EXPECT_EQ(doc->root().get(), rootBefore);
    EXPECT_EQ(doc->root()->children().size(), before);

    DocumentData empty;
    Layer::ptr_t layer(new RasterLayer());
    EXPECT_EQ(empty.AddLayer(layer, 3, 0, 1), 0u);
    EXPECT_TRUE(empty.selection().ids.empty());
}

TEST(DocumentData, ParentsVisibilityAndLocksAddUpAlongTheTree) {
    DocumentData::ptr_t doc = sampleDocument();
    std::vector<Layer*> out;
    doc->GetParentsToLayer(8, out, false);
    EXPECT_EQ(ids(out), (std::vector<std::uint32_t>{0, 5, 7}));
    doc->GetParentsToLayer(8, out, true);
    EXPECT_EQ(ids(out), (std::vector<std::uint32_t>{7, 5, 0}));
    doc->GetParentsToLayer(1, out, false);
    EXPECT_EQ(ids(out), (std::vector<std::uint32_t>{0}));
    doc->GetParentsToLayer(7, out, false);
    EXPECT_EQ(ids(out), (std::vector<std::uint32_t>{0, 5}));
    doc->GetParentsToLayer(42, out, false);
    EXPECT_TRUE(out.empty());

    EXPECT_TRUE(doc->GetTotalVisible(8));
    EXPECT_FALSE(doc->GetTotalVisible(42));
    Layer::ptr_t& group = doc->root()->FindLayerForChange(5);
    group->SetFlags(group->flags() & ~Layer::kVisible);
    EXPECT_FALSE(doc->GetTotalVisible(8));
    EXPECT_FALSE(doc->GetTotalVisible(5));
    EXPECT_TRUE(doc->GetTotalVisible(1));
    doc->root()->SetFlags(0);
    EXPECT_TRUE(doc->GetTotalVisible(1));

    group->SetLocks(0x4);
    doc->root()->FindLayerForChange(8)->SetLocks(0x1);
    doc->root()->SetLocks(0x10);
    EXPECT_EQ(doc->GetTotalLocks(8), 0x5u);
    EXPECT_EQ(doc->GetTotalLocks(7), 0x4u);
    EXPECT_EQ(doc->GetTotalLocks(1), 0x0u);
    EXPECT_EQ(doc->GetTotalLocks(42), 0x10u);
}

TEST(DocumentData, ResolutionComesFromTheStandardSection) {
    const struct { QVariant x, y, unit; QPointF expected; } rows[] = {
        {300, 300, 3, QPointF(762, 762)}, {300, 300, 2, QPointF(300, 300)}, {300, 0, 2, QPointF(72, 72)},
        {150, 200, QVariant(), QPointF(72, 72)}, {QStringLiteral("96"), 96.0, QStringLiteral("2"), QPointF(96, 96)},
    };
    for (const auto& row : rows) {
        DocumentData doc;
        doc.SetMetaData(MetaData::ptr_t(new MetaData()));
        MetaDataSection::ptr_t& s = doc.GetMetaSectionForChange("/STD");
        s->SetValue("XResolution", row.x);
        s->SetValue("YResolution", row.y);
        if (row.unit.isValid())
            s->SetValue("ResolutionUnit", row.unit);
        const QPointF r = doc.GetResolution();
        EXPECT_NEAR(r.x(), row.expected.x(), 1e-9);
        EXPECT_NEAR(r.y(), row.expected.y(), 1e-9);
    }
}

TEST(DocumentData, MetadataOfAStateWithoutMetadata) {
    DocumentData doc;
    EXPECT_FALSE(doc.GetMetaSection("/STD"));
    EXPECT_FALSE(doc.GetMetaSectionForChange("/STD"));
    EXPECT_FALSE(doc.RemoveMetaSection("/STD"));
    doc.SetMetaData(MetaData::ptr_t(new MetaData()));
    MetaData::ptr_t shared = doc.metaData();
    ASSERT_TRUE(doc.GetMetaSectionForChange("/ZELVO"));
    EXPECT_NE(doc.metaData().get(), shared.get());
    EXPECT_FALSE(shared->GetSection("/ZELVO"));
    EXPECT_TRUE(doc.RemoveMetaSection("/ZELVO"));
}

TEST(DocumentData, ChannelRecordsAreFoundById) {
    DocumentData doc;
    ChannelRecord::ptr_t empty(new ChannelRecord());
    empty->id = 3;
    ChannelRecord::ptr_t full(new ChannelRecord());
    full->id = 4;
    DataChannel::ptr_t c(new DataChannel(10, 10, kTypeU8));
    const std::uint8_t v = 1;
    c->fill(IRect(2, 2, 4, 4), &v);
    full->SetData(c);
    doc.channelRecords() = {empty, full};
    EXPECT_FALSE(doc.GetChannelRecord(0, false));
    EXPECT_EQ(doc.GetChannelRecord(3, false).get(), empty.get());
    EXPECT_FALSE(doc.GetChannelRecord(3, true));
    EXPECT_EQ(doc.GetChannelRecord(4, true).get(), full.get());
    EXPECT_FALSE(doc.GetChannelRecord(5, false));
}

TEST(DocumentData, ThumbnailKeysCountUp) {
    DocumentData::ptr_t doc = sampleDocument();
    const Layer& layer = *doc->FindLayer(6);
    const QString first = MakeThumbnailKey(*doc, layer);
    const QString second = MakeThumbnailKey(*doc, layer);
    const QString prefix = QStringLiteral("ShapeCache_%1:%2:6@").arg(doc->tag(), 0, 16).arg(layer.tag(), 0, 16);
    EXPECT_TRUE(first.startsWith(prefix)) << first.toStdString();
    EXPECT_TRUE(second.startsWith(prefix));
    EXPECT_EQ(ThumbnailKeyGeneration(second), ThumbnailKeyGeneration(first) + 1);
    EXPECT_EQ(ThumbnailKeyGeneration(QString()), 0);
    EXPECT_EQ(ThumbnailKeyGeneration(QStringLiteral("no generation")), 0);
    EXPECT_EQ(ThumbnailKeyGeneration(QStringLiteral("a@1@17")), 17);

    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    doc->SetThumbnail(DocumentData::kLayerThumbnail, 6, image, QString());
    doc->SetThumbnail(DocumentData::kLayerThumbnail, 0, image, QStringLiteral("given"));
    doc->SetThumbnail(DocumentData::kLayerThumbnail, 42, image, QString());
    EXPECT_EQ(ThumbnailKeyGeneration(doc->FindLayer(6)->GetThumbnailKey(false)), ThumbnailKeyGeneration(second) + 1);
    EXPECT_EQ(doc->root()->GetThumbnailKey(false), QStringLiteral("given"));
}

} // namespace
