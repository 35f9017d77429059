// A shapes layer in a document: its drawn pixels reach the composite through
// its content node, over the layer below, and the document made for a shapes
// layer composites as a transparent one.

#include "SceneGraphTestSupport.h"

#include "document/ContentLayers.h"
#include "document/CreateDocument.h"

#include <QPainterPath>

using namespace SGTest;

namespace {

Shape_Elements::ptr_t ellipseShape(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r);
    Shape_Elements::ptr_t s(new Shape_Elements());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        s->Points.push_back(ShapePoint{e.x, e.y, std::uint32_t(e.type)});
    }
    s->SetChanged(true);
    return s;
}

double at(const PixelPlane& p, ChannelId id, int x, int y) {
    std::uint8_t v = 0;
    getData(*p.channel(id), IRect(x, y, x + 1, y + 1), &v, 1);
    return v;
}

} // namespace

TEST(SceneGraphShapes, AShapesLayerCompositesOverTheLayerBelow) {
    const QSize size(300, 200);
    // An opaque grey backdrop layer.
    RasterLayer::ptr_t below = makeRaster(1, ChannelSet(kRGBA), kTypeU8, size.width(), size.height());
    PixelPlane::ptr_t grey(new PixelPlane(*below->plane()));
    const std::uint8_t g = 100;
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue})
        grey->channelForWrite(id)->fill(grey->rect(), &g);
    below->SetData(grey);
    below->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));

    // A red ellipse, 100 x 60 at (120, 70) of the document.
    ShapesLayer::ptr_t shapes(new ShapesLayer());
    shapes->SetId(2);
    shapes->SetChannelMask(kRGBA);
    shapes->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    ShapesLayer::sDataHolder::ptr_t data(new ShapesLayer::sDataHolder());
    data->Style.FillColor = ColorExchange(QColor(255, 0, 0));
    data->Shapes->Elements = {ellipseShape(QRectF(120, 70, 100, 60))};
    shapes->SetData(data);
    RenderContext context;
    ShapesLayer::sDataHolder& held = shapes->DetachedData();
    held.UpdateGeometry(*shapes, LayerMapping(), &context);
    held.RenderPixels(size, shapes->position(), &context, nullptr);
    ASSERT_EQ(shapes->position(), IPoint(120, 70));

    cSceneGraph graph(QThread::NormalPriority, false);
    DocumentData::ptr_t doc = makeDocument(size, kTypeU8, {below, shapes});
    graph.Update(doc, 0, {1, 2}, cSceneGraph::kUpdateRebuild);
    graph.Validate(kSGFullNow);
    ASSERT_GT(graph.composite().levels(), 0);
    const PixelPlane out = compositeLevel(graph, 0);
    // Inside the ellipse: red; outside: the grey below; on its rim a mix.
    EXPECT_EQ(at(out, kChannelRed, 170, 100), 255);
    EXPECT_EQ(at(out, kChannelGreen, 170, 100), 0);
    EXPECT_EQ(at(out, kChannelRed, 50, 50), 100);
    EXPECT_EQ(at(out, kChannelRed, 119, 100), 100);
    const double rim = at(out, kChannelGreen, 120, 100);
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 100);
    EXPECT_EQ(at(out, kChannelAlpha, 170, 100), 255);
}

TEST(SceneGraphShapes, TheDocumentOfAShapesLayerIsTransparent) {
    DocumentList list;
    PixelPlane::ptr_t image(new PixelPlane(ChannelSet(kRGBA), kTypeU8, QSize(130, 90)));
    DocumentDefaults defaults;
    Layer* layer = CreateDocumentFromImage(list, 5, image, QImage(), 72, defaults);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->GetKind(), 5);
    const DocumentData::ptr_t doc = list.entries[0].document;
    // The workspace brings every layer in line with its document first.
    layer->UpdateThumbnail(*doc, false);
    EXPECT_EQ(layer->GetPixelData()->channelType(kChannelAlpha), kTypeU8);

    cSceneGraph graph(QThread::NormalPriority, false);
    graph.Update(doc, 0, {layer->id()}, cSceneGraph::kUpdateRebuild);
    graph.Validate(kSGFullNow);
    ASSERT_GT(graph.composite().levels(), 0);
    const PixelPlane out = compositeLevel(graph, 0);
    const PixelPlane zero(ChannelSet(kRGBA), kTypeU8, QSize(130, 90));
    EXPECT_TRUE(sameChannels(out, zero, ChannelSet(kRGBA), IRect(0, 0, 130, 90)));
}
