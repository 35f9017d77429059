// The document made from an image: format and size, the one layer, the
// opaque alpha added for each sample type, the standard metadata with its
// sources, the caller's pixels, the shapes kind and thumbnails.

#include "DocTestSupport.h"

#include "app/SettingsMap.h"
#include "document/ContentLayers.h"
#include "document/CreateDocument.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

using namespace DocTest;

namespace {

std::vector<QByteArray> keysOf(const MetaDataSection& section) {
    std::vector<QByteArray> keys;
    for (const auto& entry : section.values())
        keys.push_back(entry.first);
    return keys;
}

std::vector<double> samples(const DataChannel& c) {
    std::vector<double> out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            out.push_back(sampleAt(c, x, y));
    return out;
}

DocumentDefaults defaultsWith(SettingsMap& map, const QString& user) {
    DocumentDefaults d;
    d.settings = &map;
    d.userName = [user] { return user; };
    return d;
}

TEST(CreateDocument, RgbImageGetsAnOpaqueAlphaAndOneLayer) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(type);
        RasterLayer::ptr_t model = makeRaster(9, ChannelSet(0x1C), type, 70, 40);
        PixelPlane::ptr_t image = model->plane();
        const PixelPlane::ptr_t callers = image;
        std::vector<std::vector<double>> pixelsBefore;
        for (ChannelId id : ChannelSet(0x1C))
            pixelsBefore.push_back(samples(*callers->channel(id)));
        SettingsMap map;
        DocumentList list;
        list.entries.push_back({DocumentData::ptr_t(new DocumentData()), QStringLiteral("old")});
        const QDateTime before = QDateTime::currentDateTime();
        Layer* layer = CreateDocumentFromImage(list, 1, image, QImage(), -1, defaultsWith(map, QStringLiteral("Jane")));
        ASSERT_EQ(list.entries.size(), 1u);
        EXPECT_EQ(list.current, -1);
        const DocumentData& doc = *list.entries[0].document;
        EXPECT_TRUE(list.entries[0].name.isEmpty());
        EXPECT_EQ(doc.channels(), 0x201Cu);
        EXPECT_EQ(doc.pixelType(), type);
        EXPECT_EQ(doc.size(), QSize(70, 40));

        ASSERT_TRUE(layer);
        EXPECT_EQ(layer, doc.FindLayer(1).get());
        EXPECT_EQ(layer->name(), QStringLiteral("Layer 1"));
        EXPECT_EQ(layer->channelMask(), 0x201Cu);
        ASSERT_TRUE(layer->combiner());
        EXPECT_EQ(layer->combiner()->mode(), LayerCombiner::kNormal);
        EXPECT_EQ(layer->combiner()->opacity(), 1.0f);
        EXPECT_EQ(doc.selection().ids, std::vector<std::uint32_t>{1});
        const double full = type == kTypeU8 ? 255 : type == kTypeU16 ? 65535 : 1.0;
        const DataChannel* alpha = layer->GetData().channel(kChannelAlpha);
        ASSERT_TRUE(alpha);
        EXPECT_EQ(alpha->type(), type);
        for (int y = 0; y < 40; y += 13)
            for (int x = 0; x < 70; x += 9)
                EXPECT_EQ(sampleAt(*alpha, x, y), full);

        // The caller's plane is as it was.
        EXPECT_FALSE(callers->hasChannel(kChannelAlpha));
        EXPECT_EQ(callers->channelMask(), ChannelSet(0x1C));
        std::size_t k = 0;
        for (ChannelId id : ChannelSet(0x1C)) {
            EXPECT_EQ(samples(*callers->channel(id)), pixelsBefore[k]);
            EXPECT_EQ(samples(*layer->GetData().channel(id)), pixelsBefore[k]);
            ++k;
        }

        const MetaDataSection::ptr_t& std1 = doc.GetMetaSection("/STD");
        ASSERT_TRUE(std1);
        EXPECT_EQ(keysOf(*std1), (std::vector<QByteArray>{"Author", "CreationDate", "XResolution", "YResolution",
                                                          "ResolutionUnit"}));
        EXPECT_EQ(std1->GetValue("Author").toString(), QStringLiteral("Jane"));
        EXPECT_EQ(std1->GetValue("XResolution").toInt(), 72);
        EXPECT_EQ(std1->GetValue("YResolution").toInt(), 72);
        EXPECT_EQ(std1->GetValue("ResolutionUnit").toInt(), 2);
        const QDateTime created = std1->GetValue("CreationDate").toDateTime();
        EXPECT_GE(created, before);
        EXPECT_LE(created, QDateTime::currentDateTime());
        EXPECT_EQ(doc.GetResolution(), QPointF(72, 72));
    }
}

TEST(CreateDocument, MetadataSources) {
    const struct {
        int resolution;
        QVariant screen, author, copyright;
        QString user;
        int expectedResolution;
        std::vector<QByteArray> keys;
        QString expectedAuthor;
    } rows[] = {
        {150, 96, QVariant(), QVariant(), QString(), 150, {"CreationDate", "XResolution", "YResolution", "ResolutionUnit"}, QString()},
        {0, 96, QStringLiteral("Set"), QStringLiteral("(c) me"), QStringLiteral("Jane"), 96,
         {"Author", "Copyright", "CreationDate", "XResolution", "YResolution", "ResolutionUnit"}, QStringLiteral("Set")},
        {-1, QVariant(), QString(), QVariant(), QStringLiteral("Jane"), 72,
         {"Author", "CreationDate", "XResolution", "YResolution", "ResolutionUnit"}, QStringLiteral("Jane")},
    };
    for (const auto& row : rows) {
        SettingsMap map;
        if (row.screen.isValid())
            map.setValue(QStringLiteral("Units/ScreenResolution"), row.screen);
        if (row.author.isValid())
            map.setValue(QStringLiteral("UserInfo/Author"), row.author);
        if (row.copyright.isValid())
            map.setValue(QStringLiteral("UserInfo/Copyright"), row.copyright);
        PixelPlane::ptr_t image(new PixelPlane(ChannelSet(0x2), kTypeU8, QSize(8, 8)));
        DocumentList list;
        CreateDocumentFromImage(list, 1, image, QImage(), row.resolution, defaultsWith(map, row.user));
        const MetaDataSection::ptr_t& std1 = list.entries[0].document->GetMetaSection("/STD");
        ASSERT_TRUE(std1);
        EXPECT_EQ(keysOf(*std1), row.keys);
        EXPECT_EQ(std1->GetValue("XResolution").toInt(), row.expectedResolution);
        EXPECT_EQ(std1->GetValue("Author").toString(), row.expectedAuthor);
        EXPECT_EQ(list.entries[0].document->channels(), 0x2002u);
    }
}

TEST(CreateDocument, ExistingAlphaShapesKindAndThumbnails) {
    SettingsMap map;
    RasterLayer::ptr_t model = makeRaster(9, ChannelSet(0x201C), kTypeU16, 30, 20);
    DataChannel* a = model->MutableData()->channelForWrite(kChannelAlpha);
    const std::uint16_t half = 30000;
    a->fill(IRect(0, 0, 10, 10), &half);
    PixelPlane::ptr_t image = model->plane();
    DocumentList list;
    QImage thumbnail(30, 20, QImage::Format_RGB32);
    thumbnail.fill(Qt::gray);
    Layer* layer = CreateDocumentFromImage(list, 1, image, thumbnail, 0, defaultsWith(map, QString()));
    EXPECT_EQ(sampleAt(*layer->GetData().channel(kChannelAlpha), 3, 3), 30000);
    EXPECT_EQ(sampleAt(*layer->GetData().channel(kChannelAlpha), 20, 15), 65535);
    const DocumentData& doc = *list.entries[0].document;
    const QString rootKey = doc.root()->GetThumbnailKey(false);
    const QString layerKey = layer->GetThumbnailKey(false);
    EXPECT_FALSE(rootKey.isEmpty());
    EXPECT_FALSE(layerKey.isEmpty());
    EXPECT_NE(rootKey, layerKey);

    PixelPlane::ptr_t rgb(new PixelPlane(ChannelSet(0x1C), kTypeU8, QSize(12, 9)));
    Layer* shapes = CreateDocumentFromImage(list, 5, rgb, QImage(), 0, defaultsWith(map, QString()));
    ASSERT_EQ(list.entries.size(), 1u);
    ASSERT_EQ(shapes->GetKind(), 5);
    EXPECT_TRUE(static_cast<ShapesLayer*>(shapes)->data());
    EXPECT_EQ(list.entries[0].document->size(), QSize(12, 9));
    EXPECT_EQ(list.entries[0].document->channels(), 0x1Cu);
    EXPECT_EQ(shapes->id(), 1u);
}

TEST(CreateDocument, ShapesRecordCopiesShareTheirElements) {
    Shapes source("outline");
    source.Rotation = 5;
    source.Elements.emplace_back(new Shape_Elements());
    Shapes::ptr_t copy(source.Clone());
    EXPECT_EQ(copy->refCount(), 1u);
    EXPECT_NE(copy->tag(), source.tag());
    EXPECT_EQ(copy->Name, source.Name);
    EXPECT_EQ(copy->Rotation, 5.0f);
    ASSERT_EQ(copy->Elements.size(), 1u);
    EXPECT_EQ(copy->Elements[0].get(), source.Elements[0].get());
    EXPECT_EQ(source.Elements[0]->refCount(), 2u);
}

} // namespace
