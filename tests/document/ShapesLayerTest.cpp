// The shapes layer: solid shapes equal to QPainter's own drawing, what an
// empty or invisible layer leaves, stroke widths and their margins, the
// plane's size as the content shrinks, gradient fills through the coverage
// with the stroke over them, the fill cache, moves, rendering from a source
// layer and the plane's format against the document.

#include "DocTestSupport.h"

#include "document/ContentLayers.h"
#include "document/DocumentData.h"
#include "document/ShapeFill.h"
#include "support/PixelTestKit.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace DocTest;
using Zelvo::Detail::RectRegion;

namespace {

constexpr std::uint32_t kRGBA = 0x201C;
const QSize kDoc(800, 600);

Shape_Elements::ptr_t pathShape(const QPainterPath& path, bool winding = true) {
    Shape_Elements::ptr_t s(new Shape_Elements());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        s->Points.push_back(ShapePoint{e.x, e.y, std::uint32_t(e.type)});
    }
    if (winding)
        s->SetFlags(s->Flags() | Shape_Elements::kWinding);
    s->SetChanged(true);
    return s;
}

Shape_Elements::ptr_t rectShape(double x0, double y0, double x1, double y1) {
    QPainterPath p;
    p.addRect(QRectF(x0, y0, x1 - x0, y1 - y0));
    return pathShape(p);
}

ShapesLayer::ptr_t layerOf(std::vector<Shape_Elements::ptr_t> shapes, const ShapeStyle& style = ShapeStyle()) {
    ShapesLayer::ptr_t layer(new ShapesLayer());
    layer->SetId(3);
    ShapesLayer::sDataHolder::ptr_t data(new ShapesLayer::sDataHolder());
    data->Shapes->Elements = std::move(shapes);
    data->Style = style;
    data->Pixels = PixelPlane(ChannelSet(kRGBA), kTypeU8, QSize());
    layer->SetData(data);
    return layer;
}

// Places the layer where its shapes lie and draws it.
RectRegion render(ShapesLayer& layer, RenderContext& context) {
    RectRegion changed;
    ShapesLayer::sDataHolder& data = layer.DetachedData();
    data.UpdateGeometry(layer, LayerMapping(), &context);
    data.RenderPixels(kDoc, layer.position(), &context, &changed);
    return changed;
}

std::vector<double> channelValues(const PixelPlane& p, ChannelId id) {
    const DataChannel& c = *p.channel(id);
    std::vector<double> out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            out.push_back(sampleAt(c, x, y));
    return out;
}

double alphaAt(const ShapesLayer& l, int x, int y) { return sampleAt(*l.GetData().channel(kChannelAlpha), x, y); }

ShapeStyle gradientStyle() {
    ShapeStyle s;
    s.FillMode = kFillGradient;
    s.GradientParams.Dither = 0;
    return s;
}

} // namespace

// A solid rectangle and an ellipse: the plane holds what QPainter draws of
// the same path into an ARGB32 image, channel by channel.
TEST(ShapesLayer, SolidShapesEqualQPaintersDrawing) {
    QPainterPath rect, ellipse;
    rect.addRect(QRectF(0, 0, 50.5, 30.25));
    ellipse.addEllipse(QRectF(0, 0, 90, 40));
    for (const QPainterPath& path : {rect, ellipse}) {
        ShapeStyle style;
        style.FillColor = ColorExchange(QColor::fromRgbF(0.2, 0.6, 0.9));
        style.GradientParams.Opacity = 70;
        ShapesLayer::ptr_t layer = layerOf({pathShape(path)}, style);
        RenderContext context;
        render(*layer, context);
        const PixelPlane& plane = layer->GetData();
        ASSERT_EQ(plane.size(), path == rect ? QSize(64, 64) : QSize(128, 64));

        QImage expected(plane.width(), plane.height(), QImage::Format_ARGB32);
        expected.fill(0);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            QColor c = QColor::fromRgbF(0.2, 0.6, 0.9);
            c.setAlphaF(0.7);
            painter.setBrush(c);
            painter.drawPath(path);
        }
        int wrong = 0;
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x) {
                const QRgb px = expected.pixel(x, y);
                wrong += sampleAt(*plane.channel(kChannelRed), x, y) != qRed(px) ||
                         sampleAt(*plane.channel(kChannelGreen), x, y) != qGreen(px) ||
                         sampleAt(*plane.channel(kChannelBlue), x, y) != qBlue(px) ||
                         sampleAt(*plane.channel(kChannelAlpha), x, y) != qAlpha(px);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ShapesLayer, NothingVisibleLeavesAClearPlane) {
    ShapeStyle stroked;
    stroked.StrokeMode = kStrokeColor;
    stroked.PenWidth = 3;
    stroked.StrokeColor = ColorExchange(QColor(Qt::red));
    for (bool stroke : {false, true}) {
        SCOPED_TRACE(stroke);
        ShapesLayer::ptr_t layer = layerOf({rectShape(0, 0, 100, 80)}, stroke ? stroked : ShapeStyle());
        RenderContext context;
        render(*layer, context);
        ASSERT_GT(alphaAt(*layer, 50, 40), 0);
        // Opacity 0: without a stroke nothing shows, with one only the stroke.
        layer->DetachedData().Style.GradientParams.Opacity = 0;
        const RectRegion changed = render(*layer, context);
        EXPECT_EQ(alphaAt(*layer, 50, 40), 0);
        if (stroke) {
            EXPECT_EQ(alphaAt(*layer, 6, 40), 255);
            EXPECT_EQ(sampleAt(*layer->GetData().channel(kChannelRed), 6, 40), 255);
        } else {
            EXPECT_EQ(changed.bounds(), layer->GetData().rect());
            for (double a : channelValues(layer->GetData(), kChannelAlpha))
                ASSERT_EQ(a, 0);
        }
    }
    // A layer whose shapes are gone leaves its old plane transparent.
    ShapesLayer::ptr_t layer = layerOf({rectShape(0, 0, 100, 80)});
    RenderContext context;
    render(*layer, context);
    layer->DetachedData().Shapes->Elements.clear();
    const RectRegion changed = render(*layer, context);
    EXPECT_EQ(changed.bounds(), IRect(0, 0, 128, 128));
    for (double a : channelValues(layer->GetData(), kChannelAlpha))
        ASSERT_EQ(a, 0);
}

TEST(ShapesLayer, StrokeWidthsAndTheirMargins) {
    struct Row {
        std::uint32_t width, join;
        int extent;
    };
    ZelvoTest::runCases(std::vector<Row>{{0, 0x00, 0}, {1, 0x00, 0}, {4, 0x00, 8}, {4, 0x80, 2}, {5, 0x40, 2}},
                        [](const Row& r) {
                            ShapeStyle s;
                            s.StrokeMode = kStrokeColor;
                            s.PenWidth = r.width;
                            s.JoinStyle = r.join;
                            ShapesLayer::ptr_t layer = layerOf({rectShape(10, 10, 50, 40)}, s);
                            EXPECT_EQ(layer->data()->GetStrokeExtent(), r.extent);
                            RenderContext context;
                            EXPECT_EQ(layer->DetachedData().GetBounds(&context),
                                      IRect(10 - r.extent, 10 - r.extent, 50 + r.extent, 40 + r.extent));
                        });
    // Widths 0 and 1 draw the same one-pixel stroke.
    std::vector<std::vector<double>> drawn;
    for (std::uint32_t width : {0u, 1u}) {
        ShapeStyle s;
        s.FillMode = kFillNone;
        s.StrokeMode = kStrokeColor;
        s.PenWidth = width;
        ShapesLayer::ptr_t layer = layerOf({rectShape(0.5, 0.5, 40.5, 30.5)}, s);
        RenderContext context;
        render(*layer, context);
        drawn.push_back(channelValues(layer->GetData(), kChannelAlpha));
        EXPECT_EQ(alphaAt(*layer, 10, 0), 255);
        EXPECT_EQ(alphaAt(*layer, 10, 1), 0);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

TEST(ShapesLayer, ThePlaneIsKeptWhileTheContentStillFillsIt) {
    ShapesLayer::ptr_t layer = layerOf({rectShape(0, 0, 640, 640)});
    RenderContext context;
    render(*layer, context);
    ASSERT_EQ(layer->GetData().size(), QSize(640, 640));
    const double before = alphaAt(*layer, 620, 620);
    EXPECT_EQ(before, 255);

    layer->DetachedData().Shapes->Elements = {rectShape(0, 0, 600, 600)};
    RectRegion changed = render(*layer, context);
    EXPECT_EQ(layer->GetData().size(), QSize(640, 640));
    // The vacated strip is clear and reported.
    EXPECT_EQ(alphaAt(*layer, 620, 620), 0);
    EXPECT_EQ(alphaAt(*layer, 620, 10), 0);
    RectRegion strip(IRect(600, 0, 640, 640));
    strip.subtract(changed);
    EXPECT_TRUE(strip.isEmpty());

    layer->DetachedData().Shapes->Elements = {rectShape(0, 0, 400, 400)};
    render(*layer, context);
    EXPECT_EQ(layer->GetData().size(), QSize(448, 448));
    EXPECT_EQ(alphaAt(*layer, 420, 420), 0);
    EXPECT_EQ(alphaAt(*layer, 399, 399), 255);
}

// Coverage times Opacity times the gradient's alpha; the stroke over it in
// its own colour at full opacity.
TEST(ShapesLayer, GradientFillThroughTheCoverageWithTheStrokeOver) {
    ShapeStyle s = gradientStyle();
    s.GradientParams.Opacity = 80;
    for (GradientStop& stop : s.FillGradient.stops) {
        stop.opacity = 50;
        stop.color = ColorExchange(QColor(0, 0, 255));
    }
    s.StrokeMode = kStrokeColor;
    s.PenWidth = 4;
    s.JoinStyle = 0x80;
    s.StrokeColor = ColorExchange(QColor(255, 0, 0));
    ShapesLayer::ptr_t layer = layerOf({rectShape(2, 2, 102, 82)}, s);
    RenderContext context;
    render(*layer, context);
    const PixelPlane& p = layer->GetData();
    EXPECT_NEAR(alphaAt(*layer, 50, 40), 255 * 0.8 * 0.5, 1.0);
    EXPECT_EQ(sampleAt(*p.channel(kChannelBlue), 50, 40), 255);
    EXPECT_EQ(sampleAt(*p.channel(kChannelRed), 50, 40), 0);
    // On the outline: the stroke's colour, opaque.
    EXPECT_EQ(alphaAt(*layer, 50, 2), 255);
    EXPECT_EQ(sampleAt(*p.channel(kChannelRed), 50, 2), 255);
    EXPECT_EQ(sampleAt(*p.channel(kChannelBlue), 50, 2), 0);
    // Outside the shape and its stroke: clear.
    EXPECT_EQ(alphaAt(*layer, 104, 40), 0);
}

TEST(ShapesLayer, AStrokeChangeReusesTheCachedGradient) {
    ShapeStyle s = gradientStyle();
    s.StrokeMode = kStrokeColor;
    s.PenWidth = 2;
    s.JoinStyle = 0x80;
    ShapesLayer::ptr_t layer = layerOf({rectShape(0, 0, 90, 70)}, s);
    RenderContext context;
    render(*layer, context);
    Private::sShapesLayerFillCache* cache = Private::GetShapesLayerFillCache(&context);
    ASSERT_TRUE(cache);
    // A mark in the cached gradient shows whether it was rendered again.
    ASSERT_EQ(cache->Planes[0].size(), QSize(90, 70));
    const std::uint8_t mark = 77;
    cache->Planes[0].channelForWrite(kChannelGreen)->fill(IRect(30, 30, 31, 31), &mark);
    layer->DetachedData().Style.StrokeColor = ColorExchange(QColor(0, 200, 0));
    render(*layer, context);
    EXPECT_EQ(sampleAt(*cache->Planes[0].channel(kChannelGreen), 30, 30), 77);
    EXPECT_EQ(sampleAt(*layer->GetData().channel(kChannelGreen), 31, 31), 77);
    EXPECT_EQ(sampleAt(*layer->GetData().channel(kChannelGreen), 45, 1), 200);
    // Another gradient renders again.
    layer->DetachedData().Style.GradientParams.Reverse = 1;
    render(*layer, context);
    EXPECT_NE(sampleAt(*cache->Planes[0].channel(kChannelGreen), 30, 30), 77);
}

TEST(ShapesLayer, AGradientTiedToTheDocumentFollowsAMove) {
    for (std::uint8_t align : {std::uint8_t(0), std::uint8_t(1)}) {
        SCOPED_TRACE(int(align));
        ShapeStyle s = gradientStyle();
        s.AlignWithLayer = align;
        ShapesLayer::ptr_t layer = layerOf({rectShape(0, 0, 200, 100)}, s);
        RenderContext context;
        render(*layer, context);
        const std::vector<double> before = channelValues(layer->GetData(), kChannelRed);
        layer->Move(IPoint(100, 0), kDoc, 0, &context);
        EXPECT_EQ(layer->position(), IPoint(100, 0));
        const std::vector<double> after = channelValues(layer->GetData(), kChannelRed);
        if (align) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after, before);
            // The document's left edge is black: the layer's left edge now
            // lies 100 pixels into the document gradient.
            EXPECT_GT(sampleAt(*layer->GetData().channel(kChannelRed), 0, 50), 0);
        }
    }
}

TEST(ShapesLayer, RenderTakesTheSourcesShapesThroughTheMapping) {
    ShapesLayer::ptr_t source = layerOf({rectShape(0, 0, 40, 20)});
    RenderContext context;
    render(*source, context);
    source->SetPosition(IPoint(10, 10));
    // A target of another shape count takes the source's shapes.
    ShapesLayer::ptr_t target = layerOf({rectShape(0, 0, 5, 5), rectShape(9, 9, 12, 12)});
    LayerMapping moved;
    moved.Set(IPoint(0, 0), QSize(kDoc.width(), kDoc.height()));
    moved.translation += QPointF(30, 5);
    moved.Update();
    target->Render(*source, moved, kDoc, 0, nullptr, &context);
    ASSERT_EQ(target->data()->Shapes->Elements.size(), 1u);
    EXPECT_EQ(target->position(), IPoint(40, 15));
    EXPECT_EQ(target->data()->Shapes->GetBounds(&context), IRect(0, 0, 40, 20));
    EXPECT_EQ(alphaAt(*target, 20, 10), 255);
    // The source is as it was.
    EXPECT_EQ(source->data()->Shapes->GetBounds(&context), IRect(0, 0, 40, 20));
    EXPECT_EQ(source->position(), IPoint(10, 10));
    // An unset mapping changes nothing.
    target->Render(*source, LayerMapping(), kDoc, 0, nullptr, &context);
    EXPECT_EQ(target->position(), IPoint(40, 15));
}

TEST(ShapesLayer, ValidateBringsThePlaneToTheDocument) {
    ShapesLayer::ptr_t layer = layerOf({rectShape(0, 0, 30, 30)});
    RenderContext context;
    render(*layer, context);
    DocumentData same;
    same.SetChannels(ChannelSet(kRGBA));
    same.SetPixelType(kTypeU8);
    const DataChannel* red = layer->GetData().channel(kChannelRed);
    layer->UpdateThumbnail(same, false);
    EXPECT_EQ(layer->GetData().channel(kChannelRed), red);

    DocumentData wide;
    wide.SetChannels(ChannelSet(kRGBA));
    wide.SetPixelType(kTypeU16);
    layer->UpdateThumbnail(wide, false);
    const PixelPlane& p = layer->GetData();
    EXPECT_EQ(p.colorChannelType(), kTypeU16);
    EXPECT_EQ(p.size(), QSize(64, 64));
    EXPECT_EQ(sampleAt(*p.channel(kChannelAlpha), 10, 10), 65535);
    EXPECT_EQ(layer->GetPixelData(), &layer->GetData());
}

TEST(ShapesLayer, MappingAndBoundsComeFromTheShapes) {
    ShapeStyle s;
    s.StrokeMode = kStrokeColor;
    s.PenWidth = 6;
    s.JoinStyle = 0x80;
    ShapesLayer::ptr_t layer = layerOf({rectShape(0, 0, 50, 40)}, s);
    layer->SetPosition(IPoint(7, 9));
    EXPECT_EQ(layer->GetMapping(nullptr, true).rect, IRect(7, 9, 7 + 56, 9 + 46));
    EXPECT_EQ(layer->GetLayerMapping(false).rect, IRect(0, 0, 56, 46));
    RenderContext context;
    render(*layer, context);
    layer->UpdateBounds(nullptr);
    EXPECT_FALSE(layer->GetBounds().isEmpty());
    EXPECT_TRUE(ShapesLayer().GetLayerMapping(true).IsUnset());
}

// Styles compare equal where the difference does not show.
TEST(ShapesLayer, StylesCompareWhatTheyDraw) {
    using Edit = std::function<void(ShapeStyle&)>;
    struct Row {
        const char* name;
        Edit both;    // applied to both styles
        Edit change;  // applied to one
        bool equal;
    };
    const Edit solid = [](ShapeStyle&) {};
    const Edit gradient = [](ShapeStyle& s) { s.FillMode = kFillGradient; };
    const Edit noFill = [](ShapeStyle& s) { s.FillMode = kFillNone; };
    const Edit stroked = [](ShapeStyle& s) { s.StrokeMode = kStrokeColor; };
    const Edit dashed = [](ShapeStyle& s) {
        s.StrokeMode = kStrokeColor;
        s.PenStyle = kCustomDashes;
        s.DashPattern = {2, 1};
    };
    ZelvoTest::runCases(
        std::vector<Row>{
            {"fill colour", solid, [](ShapeStyle& s) { s.FillColor = ColorExchange(QColor(Qt::red)); }, false},
            {"fill alpha", solid, [](ShapeStyle& s) { s.FillColor.setComponent(3, 0.5f); }, false},
            {"opacity", solid, [](ShapeStyle& s) { s.GradientParams.Opacity = 40; }, false},
            {"stops of a solid fill", solid, [](ShapeStyle& s) { s.FillGradient.InsertStopAt(0.5f); }, true},
            {"stops of a gradient", gradient, [](ShapeStyle& s) { s.FillGradient.InsertStopAt(0.5f); }, false},
            {"angle of a solid fill", solid, [](ShapeStyle& s) { s.GradientParams.Angle = 30; }, true},
            {"angle of a gradient", gradient, [](ShapeStyle& s) { s.GradientParams.Angle = 30; }, false},
            {"offset within 1e-6", gradient, [](ShapeStyle& s) { s.GradientParams.CenterOffsetX = 5e-7; }, true},
            {"alignment of a gradient", gradient, [](ShapeStyle& s) { s.AlignWithLayer = 0; }, false},
            {"colour without a fill", noFill, [](ShapeStyle& s) { s.FillColor = ColorExchange(QColor(Qt::red)); },
             true},
            {"fill mode", solid, noFill, false},
            {"pen width without a stroke", solid, [](ShapeStyle& s) { s.PenWidth = 9; }, false},
            {"stroke colour without a stroke", solid,
             [](ShapeStyle& s) { s.StrokeColor = ColorExchange(QColor(Qt::red)); }, true},
            {"stroke colour", stroked, [](ShapeStyle& s) { s.StrokeColor = ColorExchange(QColor(Qt::red)); }, false},
            {"stroke opacity", stroked, [](ShapeStyle& s) { s.StrokeOpacity = 50; }, false},
            {"dashes of a solid stroke", stroked, [](ShapeStyle& s) { s.DashPattern = {2, 1}; }, true},
            {"dashes", dashed, [](ShapeStyle& s) { s.DashPattern = {2, 2}; }, false},
            {"NaN dashes", [](ShapeStyle& s) {
                 s.StrokeMode = kStrokeColor;
                 s.PenStyle = kCustomDashes;
                 s.DashPattern = {std::nanf(""), 1};
             },
             [](ShapeStyle&) {}, false},
        },
        [](const Row& r) {
            SCOPED_TRACE(r.name);
            ShapeStyle a, b;
            r.both(a);
            r.both(b);
            r.change(b);
            EXPECT_EQ(a == b, r.equal);
            EXPECT_EQ(a != b, !r.equal);
        });
}
