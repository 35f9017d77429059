#include "document/CreateDocument.h"

#include "app/Settings.h"
#include "app/UserInfo.h"
#include "app/ApplicationContext.h"
#include "document/ContentLayers.h"
#include "base/ChannelTypes.h"

#include <QCoreApplication>
#include <QDateTime>

namespace Zelvo {
namespace Document {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

QVariant setting(const DocumentDefaults& defaults, const QString& group, const QString& key,
                 const QVariant& fallback) {
    if (defaults.settings)
        return SettingsGroupRO(defaults.settings, group).value(key, fallback);
    if (ApplicationContext* app = ApplicationContext::current())
        return app->settingsGroup(group).value(key, fallback);
    return fallback;
}

// An opaque Alpha channel of the plane's size and colour type.
void addOpaqueAlpha(PixelPlane& plane) {
    const DataStorage::ChannelType type = plane.colorChannelType();
    DataChannel alpha(plane.size(), type);
    const std::uint8_t u8 = 255;
    const std::uint16_t u16 = 65535;
    const float f32 = 1.0f;
    const void* full = type == DataStorage::kTypeU16 ? static_cast<const void*>(&u16)
                       : type == DataStorage::kTypeF32 ? static_cast<const void*>(&f32)
                                                       : static_cast<const void*>(&u8);
    alpha.fill(alpha.rect(), full);
    plane.setChannel(DataStorage::kChannelAlpha, alpha);
}

} // namespace

Layer* CreateDocumentFromImage(DocumentList& list, int kind, PixelPlane::ptr_t& image, const QImage& thumbnail,
                               int resolution) {
    DocumentDefaults defaults;
    defaults.userName = userFullName;
    return CreateDocumentFromImage(list, kind, image, thumbnail, resolution, defaults);
}

Layer* CreateDocumentFromImage(DocumentList& list, int kind, PixelPlane::ptr_t& image, const QImage& thumbnail,
                               int resolution, const DocumentDefaults& defaults) {
    const QDateTime now = QDateTime::currentDateTime();
    if (resolution <= 0)
        resolution = setting(defaults, QStringLiteral("Units"), QStringLiteral("ScreenResolution"), 72).toInt();

    list.entries.clear();
    list.current = -1;
    list.entries.push_back({DocumentData::ptr_t(new DocumentData()), QString()});
    DocumentData::ptr_t& document = list.entries.back().document;
    document.detach();

    // The caller's plane is not changed: a shared one is copied first (the
    // copy shares its channels).
    if (image && image->refCount() > 1)
        image = new PixelPlane(*image);
    if (!image)
        image = new PixelPlane();
    if (kind == 1 && !image->hasChannel(DataStorage::kChannelAlpha) && image->width() > 0 && image->height() > 0)
        addOpaqueAlpha(*image);

    document->SetChannels(image->channelMask(DataStorage::kStandardChannelsMask));
    document->SetPixelType(image->colorChannelType());
    document->SetProfile(image->profile());
    document->SetSize(image->size());

    const QString name = QCoreApplication::translate("Document", "Layer %1").arg(1);
    Layer::ptr_t layer;
    if (kind == 5) {
        ShapesLayer* shapes = new ShapesLayer();
        layer = shapes;
        shapes->SetData(ShapesLayer::sDataHolder::ptr_t(new ShapesLayer::sDataHolder()));
    } else {
        RasterLayer* raster = new RasterLayer();
        layer = raster;
        raster->SetData(image);
    }
    layer->SetName(name);
    layer->SetChannelMask(document->channels());
    layer->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    document->AddLayer(layer, 0, 0, 1);

    MetaData::ptr_t metaData(new MetaData());
    MetaDataSection::ptr_t& section = metaData->GetSectionForChange("/STD");
    QString author = setting(defaults, QStringLiteral("UserInfo"), QStringLiteral("Author"), QString()).toString();
    if (author.isEmpty() && defaults.userName)
        author = defaults.userName();
    if (!author.isEmpty())
        section->SetValue("Author", author);
    const QString copyright =
        setting(defaults, QStringLiteral("UserInfo"), QStringLiteral("Copyright"), QString()).toString();
    if (!copyright.isEmpty())
        section->SetValue("Copyright", copyright);
    section->SetValue("CreationDate", now);
    section->SetValue("XResolution", resolution);
    section->SetValue("YResolution", resolution);
    section->SetValue("ResolutionUnit", 2);
    document->SetMetaData(metaData);

    if (!thumbnail.isNull()) {
        document->SetThumbnail(DocumentData::kLayerThumbnail, 0, thumbnail, QString());
        document->SetThumbnail(DocumentData::kLayerThumbnail, layer->id(), thumbnail, QString());
    }
    return layer.get();
}

} // namespace Document
} // namespace Zelvo
