// Text on a path in a workspace: installing a document feeds the text its
// shapes layer's outline (flattened, in document pixels), and a style change
// through the workspace's update reaches the composite.

#include "workspace/WorkSpace.h"

#include "document/TextTestSupport.h"
#include "support/WidgetApplication.h"
#include "workspace/WorkSpaceTestSupport.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

using namespace WorkSpaceTest;
using Holder = TextOnPathLayer::sDataHolder;

namespace {

const QPointF kCentre(300, 320);
constexpr double kRadius = 200;

// The upper half of a circle, as a shapes layer placed where it lies.
ShapesLayer::ptr_t arcLayer(RenderContext& context) {
    QPainterPath path;
    path.arcMoveTo(QRectF(kCentre.x() - kRadius, kCentre.y() - kRadius, 2 * kRadius, 2 * kRadius), 180);
    path.arcTo(QRectF(kCentre.x() - kRadius, kCentre.y() - kRadius, 2 * kRadius, 2 * kRadius), 180, -180);
    Shape_Elements::ptr_t shape(new Shape_Elements());
    for (int i = 0; i < path.elementCount(); ++i)
        shape->Points.push_back(ShapePoint{path.elementAt(i).x, path.elementAt(i).y, std::uint32_t(path.elementAt(i).type)});
    shape->SetChanged(true);
    ShapesLayer::ptr_t layer(new ShapesLayer());
    layer->SetId(1);
    layer->SetChannelMask(0x201C);
    ShapesLayer::sDataHolder::ptr_t data(new ShapesLayer::sDataHolder());
    data->Shapes->Elements = {shape};
    layer->SetData(data);
    layer->DetachedData().UpdateGeometry(*layer, LayerMapping(), &context);
    return layer;
}

PixelPlane compositeOf(WorkSpace& ws) {
    ws.sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    return PixelPlane(ws.sceneGraph().composite().level(0));
}

} // namespace

TEST(WorkSpaceTextPath, TheTextFollowsItsShapesLayerAndItsUpdatesReachTheComposite) {
    TestSupport::widgetApplication();
    ASSERT_TRUE(TextTest::textReady());
    RenderContext context;
    ShapesLayer::ptr_t arc = arcLayer(context);
    ASSERT_NE(arc->position(), IPoint());

    TextOnPathLayer::ptr_t text(new TextOnPathLayer());
    text->SetId(2);
    text->SetChannelMask(0x201C);
    text->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    Holder::ptr_t holder(new Holder());
    holder->Text = QStringLiteral("Along the arc");
    holder->FontSize = 30;
    holder->PathSourceId = 1;
    holder->Style.FillColor = ColorExchange(QColor(255, 0, 0));
    text->SetData(holder);

    DocumentList list = documentOf({text, arc}, {2});
    list.entries[0].document->SetSize(QSize(640, 480));
    WorkSpace ws(QThread::NormalPriority, true);
    ws.SetDocument(list, QStringLiteral("Text"));

    // Every glyph's anchor (its centre on the baseline, carried by the rigid
    // placement) lies within 0.5 px of the arc.
    Private::sTextOnPathLayerCache* cache = Private::sTextOnPathLayerCache::Get(&ws.renderContext());
    ASSERT_FALSE(cache->PathPoints.empty());
    ASSERT_EQ(cache->Outlines.size(), cache->Glyphs.size() - 2);  // two spaces
    std::size_t placed = 0;
    for (const auto& glyph : cache->Glyphs) {
        const QRectF r = glyph.outline.boundingRect();
        if (!(r.width() > 0))
            continue;
        const QPainterPath& moved = cache->Outlines[placed++];
        const QPointF a0(glyph.outline.elementAt(0)), a1(glyph.outline.elementAt(1));
        const QPointF b0(moved.elementAt(0)), b1(moved.elementAt(1));
        const double turn = std::atan2((b1 - b0).y(), (b1 - b0).x()) - std::atan2((a1 - a0).y(), (a1 - a0).x());
        const QPointF anchor((r.left() + r.right()) / 2, glyph.baselineY);
        const QPointF d = anchor - a0;
        const QPointF mapped = b0 + QPointF(d.x() * std::cos(turn) - d.y() * std::sin(turn),
                                            d.x() * std::sin(turn) + d.y() * std::cos(turn));
        EXPECT_NEAR(std::hypot(mapped.x() - kCentre.x(), mapped.y() - kCentre.y()), kRadius, 0.5);
    }

    // The drawn text reaches the composite; a style change through the
    // update draws it again and hands its area to the scene graph.
    const TextOnPathLayer* installed = qobject_cast<const TextOnPathLayer*>(ws.document()->FindLayer(2).get());
    ASSERT_TRUE(installed);
    const PixelPlane& pixels = installed->GetData();
    IPoint ink(-1, -1);
    for (int y = 0; y < pixels.height() && ink.x < 0; ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (sampleAt(*pixels.channel(kChannelAlpha), x, y) == 255) {
                ink = IPoint(x, y);
                break;
            }
    ASSERT_GE(ink.x, 0);
    const IPoint at = ink + installed->position();
    PixelPlane before = compositeOf(ws);
    EXPECT_EQ(sampleAt(*before.channel(kChannelRed), at.x, at.y), 255);
    EXPECT_EQ(sampleAt(*before.channel(kChannelBlue), at.x, at.y), 0);

    TextOnPathLayer* live = qobject_cast<TextOnPathLayer*>(ws.document()->FindLayer(2).get());
    Holder& h = live->DetachedData();
    h.Style.FillColor = ColorExchange(QColor(0, 0, 255));
    h.SyncCache(Holder::kSyncStyle, &ws.renderContext());
    ASSERT_EQ(h.Changed, 1);
    ws.UpdateTextOnPathLayer(2, true);
    EXPECT_EQ(h.Changed, 0);
    PixelPlane after = compositeOf(ws);
    EXPECT_EQ(sampleAt(*after.channel(kChannelBlue), at.x, at.y), 255);
    EXPECT_EQ(sampleAt(*after.channel(kChannelRed), at.x, at.y), 0);
}

namespace {

// The first opaque pixel of the layer's plane, in document pixels.
IPoint inkOf(const TextOnPathLayer& layer) {
    const PixelPlane& pixels = layer.GetData();
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (sampleAt(*pixels.channel(kChannelAlpha), x, y) == 255)
                return IPoint(x, y) + layer.position();
    return IPoint(-1, -1);
}

TextOnPathLayer::ptr_t textLayer(std::uint32_t pathSourceId) {
    TextOnPathLayer::ptr_t text(new TextOnPathLayer());
    text->SetId(2);
    text->SetChannelMask(0x201C);
    text->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    Holder::ptr_t holder(new Holder());
    holder->Text = QStringLiteral("Along");
    holder->FontSize = 30;
    holder->PathSourceId = pathSourceId;
    holder->PathPoints = {QPointF(20, 400), QPointF(600, 400)};
    holder->Style.FillColor = ColorExchange(QColor(255, 0, 0));
    text->SetData(holder);
    return text;
}

} // namespace

// A text moved along its path by the update: its old place in the composite
// is drawn again (the old bounds join the dirty region), its new place shows it.
TEST(WorkSpaceTextPath, AnUpdateThatMovesTheTextClearsItsOldPlace) {
    TestSupport::widgetApplication();
    ASSERT_TRUE(TextTest::textReady());
    RenderContext context;
    DocumentList list = documentOf({textLayer(1), arcLayer(context)}, {2});
    list.entries[0].document->SetSize(QSize(640, 480));
    WorkSpace ws(QThread::NormalPriority, true);
    ws.SetDocument(list, QStringLiteral("Text"));
    TextOnPathLayer* live = qobject_cast<TextOnPathLayer*>(ws.document()->FindLayer(2).get());
    ASSERT_TRUE(live);
    const IPoint old = inkOf(*live);
    ASSERT_GE(old.x, 0);
    EXPECT_EQ(sampleAt(*compositeOf(ws).channel(kChannelRed), old.x, old.y), 255);

    Holder& h = live->DetachedData();
    h.Offset = 400;
    h.SyncCache(Holder::kSyncPlacement, &ws.renderContext());
    ws.UpdateTextOnPathLayer(2, true);
    const IPoint now = inkOf(*live);
    ASSERT_GE(now.x, 0);
    ASSERT_FALSE(live->GetBounds().translated(live->position().x, live->position().y).contains(old.x, old.y));
    const PixelPlane after = compositeOf(ws);
    EXPECT_EQ(sampleAt(*after.channel(kChannelRed), now.x, now.y), 255);
    EXPECT_NE(sampleAt(*after.channel(kChannelRed), old.x, old.y), 255);
}

// A path source that names no shapes layer is dropped: the text keeps its
// own points and is bound to nothing.
TEST(WorkSpaceTextPath, AnUnknownPathSourceIsDropped) {
    TestSupport::widgetApplication();
    ASSERT_TRUE(TextTest::textReady());
    RenderContext context;
    for (std::uint32_t source : {9u, 2u}) {
        SCOPED_TRACE(source);
        DocumentList list = documentOf({textLayer(source), arcLayer(context)}, {2});
        list.entries[0].document->SetSize(QSize(640, 480));
        WorkSpace ws(QThread::NormalPriority, true);
        ws.SetDocument(list, QStringLiteral("Text"));
        const TextOnPathLayer* live = qobject_cast<const TextOnPathLayer*>(ws.document()->FindLayer(2).get());
        ASSERT_TRUE(live && live->data());
        EXPECT_EQ(live->data()->PathSourceId, 0u);
        const std::vector<QPointF> own{QPointF(20, 400), QPointF(600, 400)};
        EXPECT_EQ(live->data()->PathPoints, own);
        // Drawn on its own straight line.
        const IPoint ink = inkOf(*live);
        ASSERT_GE(ink.x, 0);
        EXPECT_NEAR(ink.y, 400, 40);
    }
}
