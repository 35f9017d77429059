// Text on a path: the point at an arc length, the glyph orientation table,
// glyphs placed on the path at their arc length and turned by its angle,
// alignment, reversal and stretching, the change mask of the cache, the
// layer geometry and the stroke margin; the pixels: fill and stroke (a
// gradient fill's coverage kept apart from the stroke's), what an empty or
// invisible text leaves, the plane's size as the text shrinks, wide texts in
// tiles, and rendering from another layer.

#include "DocTestSupport.h"
#include "TextTestSupport.h"

#include "document/ContentLayers.h"
#include "document/DocumentData.h"
#include "document/ShapeFill.h"
#include "support/PixelTestKit.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace DocTest;
using Private::sTextOnPathLayerCache;
using Holder = TextOnPathLayer::sDataHolder;
using Zelvo::Detail::RectRegion;

namespace {

class TextOnPath : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(TextTest::textReady()); }
};

Holder::ptr_t holderOf(const QString& text) {
    Holder::ptr_t h(new Holder());
    h->Text = text;
    h->FontSize = 24;
    return h;
}

std::vector<QPointF> line(const QPointF& from, double angleDegrees, double length) {
    const double a = angleDegrees * M_PI / 180;
    return {from, from + QPointF(std::cos(a), std::sin(a)) * length};
}

// The placed x range of the text in the document.
std::pair<double, double> placedRange(const sTextOnPathLayerCache& c) {
    return {c.Position.x + c.Bounds[0], c.Position.x + c.Bounds[2]};
}

} // namespace

TEST(TextOnPathPoint, PointAtDistanceWalksThePolyline) {
    struct Row {
        const char* name;
        std::vector<QPointF> points;
        double d;
        QPointF point, direction;
    };
    ZelvoTest::runCases(
        std::vector<Row>{
            {"inside", {{0, 0}, {100, 0}}, 50, {50, 0}, {1, 0}},
            {"past the end", {{0, 0}, {100, 0}}, 150, {150, 0}, {1, 0}},
            {"before the start", {{0, 0}, {100, 0}}, -10, {-10, 0}, {1, 0}},
            {"round a corner", {{0, 0}, {10, 0}, {10, 10}}, 15, {10, 5}, {0, 1}},
            {"duplicates skipped", {{0, 0}, {0, 0.0005}, {100, 0}}, 40, {40, 0}, {1, 0}},
            {"one point", {{7, 8}}, 40, {7, 8}, {1, 0}},
            {"shorter than 0.01", {{3, 3}, {3.005, 3}}, 5, {3, 3}, {1, 0}},
            {"ends in repeated points", {{0, 0}, {10, 0}, {10, 0.0001}}, 50, {10, 0}, {1, 0}},
            {"all points coincide", {{5, 5}, {5, 5}}, 2, {5, 5}, {1, 0}},
            {"a closed outline past its end", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 45, {0, -5}, {0, -1}},
        },
        [](const Row& r) {
            SCOPED_TRACE(r.name);
            QPointF p, u;
            Private::PointAtDistance(r.points, r.d, p, u);
            EXPECT_NEAR(p.x(), r.point.x(), 1e-9);
            EXPECT_NEAR(p.y(), r.point.y(), 1e-9);
            EXPECT_NEAR(u.x(), r.direction.x(), 1e-9);
            EXPECT_NEAR(u.y(), r.direction.y(), 1e-9);
        });
}

TEST(TextOnPathPoint, OrientationTableOfTheThreeFlags) {
    const QPointF expected[8] = {{1, 1}, {1, -1}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (std::uint32_t flags = 0; flags < 8; ++flags)
        EXPECT_EQ(Private::GlyphOrientation(flags), expected[flags]) << flags;
}

TEST_F(TextOnPath, GlyphCentresLieOnThePathTurnedByItsAngle) {
    Holder::ptr_t h = holderOf(QStringLiteral("Pathway"));
    RenderContext context;
    h->SetPath(0, line(QPointF(10, 10), 30, 1000), &context);
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(&context);
    ASSERT_EQ(cache->Glyphs.size(), 7u);
    ASSERT_EQ(cache->Outlines.size(), 7u);
    const double a = 30 * M_PI / 180;
    for (std::size_t i = 0; i < cache->Glyphs.size(); ++i) {
        const QPainterPath& glyph = cache->Glyphs[i].outline;
        const QRectF r = glyph.boundingRect();
        const double c = (r.left() + r.right()) / 2;
        // Alignment 0, no offset, no spacing: the arc length is the centre.
        const QPointF onPath = QPointF(10, 10) + QPointF(std::cos(a), std::sin(a)) * c;
        QTransform expected = QTransform::fromTranslate(-c, -cache->Glyphs[i].baselineY);
        expected *= QTransform().rotate(30);
        expected *= QTransform::fromTranslate(onPath.x(), onPath.y());
        const QPainterPath& placed = cache->Outlines[i];
        ASSERT_EQ(placed.elementCount(), glyph.elementCount());
        double worst = 0;
        for (int k = 0; k < glyph.elementCount(); ++k) {
            const QPointF want = expected.map(QPointF(glyph.elementAt(k)));
            worst = std::max(worst, std::hypot(placed.elementAt(k).x - want.x(), placed.elementAt(k).y - want.y()));
        }
        EXPECT_LT(worst, 1e-6) << i;
    }
    // The union lies in layer pixels from (0, 0), the layer at its corner.
    EXPECT_EQ(cache->PixelRect[0], IPoint());
    EXPECT_GE(cache->Bounds[0], 0);
    EXPECT_GE(cache->Bounds[1], 0);
    EXPECT_LE(cache->Bounds[2], cache->PixelRect[1].x);
}

TEST_F(TextOnPath, EmptyTextSpacesAndMissingPaths) {
    RenderContext context;
    Holder::ptr_t empty = holderOf(QString());
    empty->SetPath(0, line(QPointF(), 0, 500), &context);
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(&context);
    EXPECT_TRUE(cache->Glyphs.empty());
    EXPECT_EQ(cache->PixelRect[1], IPoint());
    EXPECT_EQ(cache->Position, IPoint());

    Holder::ptr_t spaces = holderOf(QStringLiteral("   "));
    spaces->SetPath(0, line(QPointF(), 0, 500), &context);
    EXPECT_FALSE(cache->Bounds[0] < cache->Bounds[2]);

    // Without points the glyphs stay where the layout put them.
    Holder::ptr_t unplaced = holderOf(QStringLiteral("Hi"));
    unplaced->SetPath(0, {}, &context);
    ASSERT_EQ(cache->Outlines.size(), cache->Glyphs.size());
    for (std::size_t i = 0; i < cache->Glyphs.size(); ++i)
        EXPECT_EQ(cache->Outlines[i], cache->Glyphs[i].outline);

    // One point: the glyph is centred on it, upright.
    Holder::ptr_t one = holderOf(QStringLiteral("O"));
    one->SetPath(0, {QPointF(300, 200)}, &context);
    ASSERT_EQ(cache->Outlines.size(), 1u);
    EXPECT_NEAR(cache->Outlines[0].boundingRect().center().x(), 300, 1e-9);
    EXPECT_NEAR(cache->Outlines[0].boundingRect().bottom(), 200, 1.0);
}

TEST_F(TextOnPath, AlignmentReversalAndStretch) {
    RenderContext context;
    auto rangeOf = [&](std::int32_t alignment, std::uint32_t flags, std::int32_t offset, double length) {
        Holder::ptr_t h = holderOf(QStringLiteral("Stretch"));
        h->Alignment = alignment;
        h->PlacementFlags = flags;
        h->Offset = offset;
        h->SetPath(0, line(QPointF(), 0, length), &context);
        return placedRange(*sTextOnPathLayerCache::Get(&context));
    };
    const auto forwards = rangeOf(Holder::kAlignStart, 0, 20, 1000);
    EXPECT_NEAR(forwards.first, 20, 3);
    // Reversed, the text covers the same stretch of the path.
    const auto backwards = rangeOf(Holder::kAlignStart, Holder::kReversed, 20, 1000);
    EXPECT_NEAR(backwards.first, forwards.first, 3);
    EXPECT_NEAR(backwards.second, forwards.second, 3);
    // At the end, the offset still runs along the path.
    const auto atEnd = rangeOf(Holder::kAlignEnd, 0, 20, 1000);
    EXPECT_NEAR(atEnd.second, 1020, 3);
    const auto centred = rangeOf(Holder::kAlignCentre, 0, 0, 1000);
    EXPECT_NEAR((centred.first + centred.second) / 2, 500, 3);
    // Stretched over the path; a path no longer than the text adds nothing.
    const auto stretched = rangeOf(7, 0, 0, 1000);
    EXPECT_NEAR(stretched.first, 0, 3);
    EXPECT_GT(stretched.second, 950);
    const auto tight = rangeOf(7, 0, 0, 30);
    const auto plain = rangeOf(Holder::kAlignStart, 0, 0, 30);
    EXPECT_EQ(tight, plain);
    // An offset past the end pulls the glyphs together.
    const auto pulled = rangeOf(7, 0, 950, 1000);
    EXPECT_LT(pulled.second - pulled.first, forwards.second - forwards.first);
}

TEST_F(TextOnPath, TheCacheRedoesOnlyWhatChanged) {
    RenderContext context;
    Holder::ptr_t h = holderOf(QStringLiteral("Mask"));
    h->SetPath(0, line(QPointF(), 0, 400), &context);
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(&context);
    EXPECT_EQ(cache->State, 0u);
    EXPECT_EQ(cache->HolderTag, h->tag());
    // The same points schedule nothing.
    h->Changed = 0;
    h->SetPath(0, line(QPointF(), 0, 400), &context);
    EXPECT_EQ(cache->State, 0u);
    EXPECT_EQ(h->Changed, 0);
    // Alignment alone lays the text out again.
    h->Alignment = Holder::kAlignCentre;
    h->SyncCache(Holder::kSyncPlacement, &context);
    EXPECT_EQ(cache->State, 3u);
    EXPECT_EQ(h->Changed, 1);
    cache->LayoutText();
    cache->PlaceGlyphs();
    // Flags only: placement.
    h->PlacementFlags = Holder::kFlip;
    h->SyncCache(Holder::kSyncFlags, &context);
    EXPECT_EQ(cache->State, 2u);
    cache->PlaceGlyphs();
    // Style: the pixels only.
    h->Changed = 0;
    h->Style.FillColor = ColorExchange(QColor(Qt::red));
    h->SyncCache(Holder::kSyncStyle, &context);
    EXPECT_EQ(cache->State, 0u);
    EXPECT_EQ(h->Changed, 1);
    // A copy has another tag: the next synchronisation is a full one.
    Holder copy(*h);
    copy.SyncCache(Holder::kSyncStyle, &context);
    EXPECT_EQ(cache->HolderTag, copy.tag());
}

TEST_F(TextOnPath, GeometryFollowsTheStrokeMargin) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer(new TextOnPathLayer());
    layer->SetData(holderOf(QStringLiteral("Margin")));
    Holder& h = layer->DetachedData();
    h.SetPath(0, line(QPointF(100, 200), 0, 800), &context);
    h.UpdateLayerGeometry(*layer, &context);
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(&context);
    const IPoint position = layer->position();
    const IPoint size = cache->PixelRect[1];
    EXPECT_EQ(position, cache->Position);
    EXPECT_EQ(layer->GetLayerMapping(false, &context).rect, IRect(0, 0, size.x, size.y));

    // A stroke of width 2 or more: a margin of half the point size (miter
    // joins twice that) on every side.
    h.Style.StrokeMode = kStrokeColor;
    h.Style.PenWidth = 3;
    h.Style.JoinStyle = 0x80;
    h.SyncCache(Holder::kSyncStyle, &context);
    h.UpdateLayerGeometry(*layer, &context);
    EXPECT_EQ(layer->position(), position - IPoint(12, 12));
    EXPECT_EQ(cache->PixelRect[1], size + IPoint(24, 24));

    // Moves change the position only.
    const std::uint32_t flags = layer->flags();
    layer->Move(IPoint(3, 4), QSize(), 0);
    EXPECT_EQ(layer->flags(), flags);
    EXPECT_EQ(layer->GetKind(), 7);
    EXPECT_EQ(layer->GetKindCode(), 22u);
    EXPECT_EQ(TextOnPathLayer().GetLayerMapping(true, &context).rect, IRect(0, 0, 0, 0));
}

namespace {

double alphaSum(const PixelPlane& p, int fromX = 0) {
    const DataChannel& c = *p.channel(kChannelAlpha);
    std::vector<std::uint8_t> v(std::size_t(c.width()) * std::size_t(c.height()));
    getData(c, c.rect(), v.data(), std::uint32_t(c.width()));
    double sum = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = fromX; x < c.width(); ++x)
            sum += v[std::size_t(y) * std::size_t(c.width()) + std::size_t(x)];
    return sum;
}

// A layer on a path, placed and drawn into an RGBA plane.
TextOnPathLayer::ptr_t drawnLayer(const QString& text, RenderContext& context, double length = 800,
                                  int fontSize = 24) {
    TextOnPathLayer::ptr_t layer(new TextOnPathLayer());
    Holder::ptr_t h = holderOf(text);
    h->FontSize = fontSize;
    h->Pixels = PixelPlane(ChannelSet(0x201C), kTypeU8, QSize());
    layer->SetData(h);
    Holder& d = layer->DetachedData();
    d.SetPath(0, line(QPointF(10, 100), 0, length), &context);
    d.UpdateLayerGeometry(*layer, &context);
    d.RenderPixels(QSize(2000, 1000), layer->position(), &context, nullptr);
    return layer;
}

} // namespace

TEST_F(TextOnPath, RenderingFillsStrokesAndClears) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer = drawnLayer(QStringLiteral("Drawn"), context);
    Holder& d = layer->DetachedData();
    EXPECT_EQ(d.Changed, 0);
    ASSERT_EQ(layer->GetData().width() % 64, 0);
    const double filled = alphaSum(layer->GetData());
    EXPECT_GT(filled, 0);

    // Fill opacity 0 with a stroke: only the stroke shows, in its colour.
    d.Style.GradientParams.Opacity = 0;
    d.Style.StrokeMode = kStrokeColor;
    d.Style.PenWidth = 1;
    d.Style.StrokeColor = ColorExchange(QColor(0, 0, 255));
    d.RenderPixels(QSize(2000, 1000), layer->position(), &context, nullptr);
    const double stroked = alphaSum(layer->GetData());
    EXPECT_GT(stroked, 0);
    EXPECT_NE(stroked, filled);
    const IRect ink = layer->GetData().channel(kChannelAlpha)->contentBounds(layer->GetData().rect());
    int blue = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
            blue += sampleAt(*layer->GetData().channel(kChannelAlpha), x, y) == 255 &&
                    sampleAt(*layer->GetData().channel(kChannelBlue), x, y) == 255;
    EXPECT_GT(blue, 0);

    // Neither fill nor stroke: alpha 0 everywhere, the whole plane reported.
    d.Style.StrokeMode = kStrokeNone;
    RectRegion dirty;
    const QSize size = layer->GetData().size();
    d.RenderPixels(QSize(2000, 1000), layer->position(), &context, &dirty);
    EXPECT_EQ(alphaSum(layer->GetData()), 0);
    EXPECT_EQ(layer->GetData().size(), size);
    EXPECT_EQ(dirty.bounds(), layer->GetData().rect());

    // A shorter text: what the old plane held beyond it is reported.
    TextOnPathLayer::ptr_t longer = drawnLayer(QStringLiteral("Drawn text"), context);
    const QSize before = longer->GetData().size();
    Holder& l = longer->DetachedData();
    l.Text = QStringLiteral("Drawn tex");
    l.SyncCache(Holder::kSyncText, &context);
    l.UpdateLayerGeometry(*longer, &context);
    RectRegion changed;
    l.RenderPixels(QSize(2000, 1000), longer->position(), &context, &changed);
    EXPECT_LE(longer->GetData().width(), before.width());
    EXPECT_EQ(changed.bounds(), IRect(0, 0, before.width(), before.height()));
}

TEST_F(TextOnPath, WideTextIsPaintedInTiles) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer =
        drawnLayer(QStringLiteral("A long line of text along a long path"), context, 6000, 160);
    ASSERT_GT(layer->GetData().width(), 2048);
    EXPECT_GT(alphaSum(layer->GetData(), 2100), 0);
    EXPECT_GT(alphaSum(layer->GetData()), alphaSum(layer->GetData(), 2100));
}

TEST_F(TextOnPath, RenderScalesTheFontOrTakesTheResolution) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer = drawnLayer(QStringLiteral("Scale"), context);
    LayerMapping same;
    same.Set(IPoint(), QSize(100, 100));
    TextOnPathLayer::ptr_t target(layer->Clone());
    target->Render(*layer, same, QSize(2000, 1000), 0, nullptr, &context);
    EXPECT_EQ(target->data(), layer->data());

    LayerMapping doubled;
    doubled.scale = QPointF(2, 2);
    doubled.Set(IPoint(), QSize(100, 100));
    const double before = alphaSum(layer->GetData());
    target->Render(*layer, doubled, QSize(2000, 1000), 0, nullptr, &context);
    EXPECT_EQ(target->data()->FontSize, 48);
    EXPECT_EQ(layer->data()->FontSize, 24);
    EXPECT_GT(alphaSum(target->GetData()), 2 * before);

    RenderContext withDpi;
    *static_cast<double*>(withDpi.GetBuffer(QStringLiteral("DPI"), 1, true)) = 144;
    TextOnPathLayer::ptr_t sharper(layer->Clone());
    sharper->Render(*layer, same, QSize(2000, 1000), 0, nullptr, &withDpi);
    EXPECT_EQ(sharper->data()->Resolution[0], 144);
    EXPECT_EQ(sharper->data()->FontSize, 24);

    // The plane follows the document's format; its own format changes nothing.
    DocumentData doc;
    doc.SetChannels(ChannelSet(0x201C));
    doc.SetPixelType(kTypeU8);
    const DataChannel* red = layer->GetData().channel(kChannelRed);
    layer->UpdateThumbnail(doc, false);
    EXPECT_EQ(layer->GetData().channel(kChannelRed), red);
    doc.SetPixelType(kTypeF32);
    layer->UpdateThumbnail(doc, false);
    EXPECT_EQ(layer->GetData().colorChannelType(), kTypeF32);
}

namespace {

std::vector<int> samplesOf(const DataChannel& c) {
    std::vector<std::uint8_t> v(std::size_t(c.width()) * std::size_t(c.height()));
    getData(c, c.rect(), v.data(), std::uint32_t(c.width()));
    return std::vector<int>(v.begin(), v.end());
}

// Draws the layer again with the style, its geometry first.
void redraw(TextOnPathLayer& layer, const ShapeStyle& style, RenderContext& context, RectRegion* dirty = nullptr) {
    Holder& d = layer.DetachedData();
    d.Style = style;
    d.SyncCache(Holder::kSyncStyle, &context);
    d.UpdateLayerGeometry(layer, &context);
    d.RenderPixels(QSize(2000, 1000), layer.position(), &context, dirty);
}

ShapeStyle strokedStyle(const QColor& colour) {
    ShapeStyle s;
    s.StrokeMode = kStrokeColor;
    s.PenWidth = 5;
    s.JoinStyle = 0x80;
    s.StrokeColor = ColorExchange(colour);
    return s;
}

} // namespace

// A gradient fill with a stroke: only the fill's coverage goes through the
// gradient, the stroke's coverage is kept apart and laid over the result in
// the stroke's colour. Both coverages are taken from plain renders of the
// same geometry (the same stroke width, so the same margin).
TEST_F(TextOnPath, AGradientFillAndItsStrokeKeepTheirCoveragesApart) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer = drawnLayer(QStringLiteral("Grad"), context, 800, 120);
    ShapeStyle gradient = strokedStyle(QColor(255, 0, 0));
    gradient.FillMode = kFillGradient;
    gradient.GradientParams.Dither = 0;
    for (GradientStop& stop : gradient.FillGradient.stops) {
        stop.opacity = 50;
        stop.color = ColorExchange(QColor(0, 0, 255));
    }
    redraw(*layer, gradient, context);
    const PixelPlane& pixels = layer->GetData();
    const std::vector<int> alpha = samplesOf(*pixels.channel(kChannelAlpha));
    const std::vector<int> red = samplesOf(*pixels.channel(kChannelRed));
    const std::vector<int> blue = samplesOf(*pixels.channel(kChannelBlue));
    Private::sShapesLayerFillCache* fill = Private::GetShapesLayerFillCache(&context);
    ASSERT_TRUE(fill);
    ASSERT_EQ(fill->StrokePlane.size(), pixels.size());
    const std::vector<int> strokeCoverage = samplesOf(*fill->StrokePlane.channel(kChannelAlpha));

    // The fill alone: a white fill under an invisible stroke.
    ShapeStyle fillOnly = strokedStyle(QColor(0, 0, 0, 0));
    fillOnly.FillColor = ColorExchange(QColor(Qt::white));
    redraw(*layer, fillOnly, context);
    const std::vector<int> f = samplesOf(*layer->GetData().channel(kChannelAlpha));
    // The stroke alone.
    ShapeStyle strokeOnly = strokedStyle(QColor(Qt::white));
    strokeOnly.FillMode = kFillNone;
    redraw(*layer, strokeOnly, context);
    const std::vector<int> s = samplesOf(*layer->GetData().channel(kChannelAlpha));
    ASSERT_EQ(f.size(), alpha.size());
    ASSERT_EQ(s.size(), alpha.size());

    EXPECT_EQ(strokeCoverage, s);
    int far = 0, opaqueStroke = 0, strokeColoured = 0, bareFill = 0, fillColoured = 0;
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        // The fill's coverage at the gradient's half opacity, the stroke over it.
        const double filled = f[i] * 128 / 255.0;
        const double over = s[i] + filled * (255 - s[i]) / 255.0;
        far += std::fabs(alpha[i] - over) > 2;
        if (s[i] == 255) {
            ++opaqueStroke;
            strokeColoured += red[i] == 255 && blue[i] == 0;
        } else if (s[i] == 0 && f[i] == 255) {
            ++bareFill;
            fillColoured += red[i] == 0 && blue[i] == 255;
        }
    }
    EXPECT_EQ(far, 0);
    EXPECT_GT(opaqueStroke, 0);
    EXPECT_EQ(strokeColoured, opaqueStroke);
    EXPECT_GT(bareFill, 0);
    EXPECT_EQ(fillColoured, bareFill);
}

// A fill that does not show, whether a colour or a gradient, leaves exactly
// the stroke's pixels.
TEST_F(TextOnPath, AnInvisibleFillLeavesTheStrokeAlone) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer = drawnLayer(QStringLiteral("Stroke"), context, 800, 48);
    ShapeStyle strokeOnly = strokedStyle(QColor(0, 0, 255));
    strokeOnly.FillMode = kFillNone;
    redraw(*layer, strokeOnly, context);
    const std::vector<int> alpha = samplesOf(*layer->GetData().channel(kChannelAlpha));
    const std::vector<int> blue = samplesOf(*layer->GetData().channel(kChannelBlue));
    ASSERT_GT(std::count(alpha.begin(), alpha.end(), 255), 0);
    for (std::uint32_t mode : {std::uint32_t(kFillColor), std::uint32_t(kFillGradient)}) {
        SCOPED_TRACE(mode);
        ShapeStyle s = strokeOnly;
        s.FillMode = mode;
        s.FillColor = ColorExchange(QColor(255, 0, 0));
        s.GradientParams.Opacity = 0;
        redraw(*layer, s, context);
        EXPECT_EQ(samplesOf(*layer->GetData().channel(kChannelAlpha)), alpha);
        const std::vector<int> red = samplesOf(*layer->GetData().channel(kChannelRed));
        const std::vector<int> nowBlue = samplesOf(*layer->GetData().channel(kChannelBlue));
        int wrong = 0;
        for (std::size_t i = 0; i < alpha.size(); ++i)
            wrong += alpha[i] == 255 && (red[i] != 0 || nowBlue[i] != blue[i]);
        EXPECT_EQ(wrong, 0);
    }
}

// An empty text, or a fill switched off without a stroke: the plane keeps its
// size, loses all its alpha and is reported whole.
TEST_F(TextOnPath, NothingToDrawClearsThePlaneAndReportsIt) {
    struct Row {
        const char* name;
        std::function<void(Holder&)> change;
    };
    ZelvoTest::runCases(std::vector<Row>{{"empty text", [](Holder& h) { h.Text.clear(); }},
                                         {"fill off, no stroke", [](Holder& h) { h.Style.FillMode = kFillNone; }}},
                        [](const Row& r) {
                            SCOPED_TRACE(r.name);
                            RenderContext context;
                            TextOnPathLayer::ptr_t layer = drawnLayer(QStringLiteral("Drawn"), context);
                            const QSize size = layer->GetData().size();
                            ASSERT_GT(alphaSum(layer->GetData()), 0);
                            Holder& d = layer->DetachedData();
                            r.change(d);
                            d.SyncCache(Holder::kSyncAll, &context);
                            d.UpdateLayerGeometry(*layer, &context);
                            RectRegion dirty;
                            d.RenderPixels(QSize(2000, 1000), layer->position(), &context, &dirty);
                            EXPECT_EQ(layer->GetData().size(), size);
                            EXPECT_EQ(alphaSum(layer->GetData()), 0);
                            EXPECT_EQ(dirty.bounds(), layer->GetData().rect());
                        });
}

// A text a little shorter keeps the plane (its area below 1.6 times the
// text's) and clears what lies beyond the text; much shorter or longer, the
// plane takes the new size. What the old plane
// held is reported either way.
TEST_F(TextOnPath, ThePlaneIsKeptWhileTheTextStillFillsIt) {
    struct Row {
        const char* text;
        bool kept;
    };
    // Capitals nearly as tall as one tile row: the area ratio decides.
    const QString ten = QStringLiteral("MMMMMMMMMM");
    ZelvoTest::runCases(
        std::vector<Row>{{"MMMMMMMMM", true}, {"MM", false}, {"MMMMMMMMMMMM", false}},
        [&](const Row& r) {
            SCOPED_TRACE(r.text);
            RenderContext context;
            TextOnPathLayer::ptr_t layer = drawnLayer(ten, context, 2000, 82);
            const IRect before = layer->GetData().rect();
            Holder& d = layer->DetachedData();
            // Alpha everywhere, to see what the render clears.
            const std::uint8_t full = 255;
            d.Pixels.channelForWrite(kChannelAlpha)->fill(before, &full);
            d.Text = QString::fromLatin1(r.text);
            d.SyncCache(Holder::kSyncText, &context);
            d.UpdateLayerGeometry(*layer, &context);
            RectRegion dirty;
            d.RenderPixels(QSize(2000, 1000), layer->position(), &context, &dirty);
            const IPoint target = sTextOnPathLayerCache::Get(&context)->PixelRect[1];
            const PixelPlane& p = layer->GetData();
            if (r.kept) {
                EXPECT_EQ(p.rect(), before);
            } else
                EXPECT_EQ(p.size(), QSize((target.x + 63) / 64 * 64, (target.y + 63) / 64 * 64));
            double beyond = 0;
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width(); ++x)
                    if (x >= target.x || y >= target.y)
                        beyond += sampleAt(*p.channel(kChannelAlpha), x, y);
            EXPECT_EQ(beyond, 0);
            EXPECT_EQ(dirty.bounds(), before.united(IRect(0, 0, target.x, target.y)));
        });
}

// A text wider than the scratch image, painted tile by tile, equals its
// outline drawn into one large image.
TEST_F(TextOnPath, AWideTextInTilesEqualsOneLargeImage) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer =
        drawnLayer(QStringLiteral("A long line of text along a long path"), context, 6000, 160);
    const sTextOnPathLayerCache& cache = *sTextOnPathLayerCache::Get(&context);
    const QSize target(cache.PixelRect[1].x, cache.PixelRect[1].y);
    ASSERT_GT(target.width(), 2048);
    QImage image(target, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::black));
    painter.drawPath(cache.Outline);
    painter.end();
    const DataChannel& alpha = *layer->GetData().channel(kChannelAlpha);
    std::vector<std::uint8_t> drawn(std::size_t(alpha.width()) * std::size_t(alpha.height()));
    getData(alpha, alpha.rect(), drawn.data(), std::uint32_t(alpha.width()));
    int far = 0;
    double sum = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const int a = drawn[std::size_t(y) * std::size_t(alpha.width()) + std::size_t(x)];
            far += std::abs(a - qAlpha(image.pixel(x, y))) > 1;
            sum += a;
        }
    EXPECT_EQ(far, 0);
    EXPECT_GT(sum, 0);
}

// Render from a layer that holds no text on a path changes nothing.
TEST_F(TextOnPath, RenderFromALayerWithoutItsTextDoesNothing) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer = drawnLayer(QStringLiteral("Source"), context);
    LayerMapping doubled;
    doubled.scale = QPointF(2, 2);
    doubled.Set(IPoint(), QSize(100, 100));
    ShapesLayer shapes;
    shapes.SetData(ShapesLayer::sDataHolder::ptr_t(new ShapesLayer::sDataHolder()));
    TextOnPathLayer bare;
    for (const Layer* source : {static_cast<const Layer*>(&shapes), static_cast<const Layer*>(&bare)}) {
        SCOPED_TRACE(source->objectName().toStdString());
        TextOnPathLayer::ptr_t target(layer->Clone());
        const std::uint32_t flags = target->flags();
        target->Render(*source, doubled, QSize(2000, 1000), 0, nullptr, &context);
        EXPECT_EQ(target->data(), layer->data());
        EXPECT_EQ(target->flags(), flags);
        EXPECT_EQ(target->data()->FontSize, 24);
    }
}

// Switching the stroke on moves the layer up and left by the margin from
// where the placement put it: right after a placement as after a geometry
// update, and also onto (0, 0).
TEST_F(TextOnPath, TheStrokeMarginMovesTheLayerFromItsPlacement) {
    struct Row {
        bool geometryTaken, toOrigin;
    };
    ZelvoTest::runCases(std::vector<Row>{{false, false}, {false, true}, {true, true}}, [](const Row& r) {
        SCOPED_TRACE(std::to_string(r.geometryTaken) + std::to_string(r.toOrigin));
        RenderContext context;
        TextOnPathLayer::ptr_t layer(new TextOnPathLayer());
        layer->SetData(holderOf(QStringLiteral("Margin")));
        Holder& h = layer->DetachedData();
        sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(&context);
        QPointF start(100, 200);
        h.SetPath(0, line(start, 0, 800), &context);
        IPoint placed = cache->Position;
        if (r.toOrigin) {
            start += QPointF(12 - placed.x, 12 - placed.y);
            h.SetPath(0, line(start, 0, 800), &context);
            placed = cache->Position;
            ASSERT_EQ(placed, IPoint(12, 12));
        }
        if (r.geometryTaken) {
            h.UpdateLayerGeometry(*layer, &context);
            ASSERT_EQ(layer->position(), placed);
        }
        const IPoint size = cache->PixelRect[1];
        h.Style.StrokeMode = kStrokeColor;
        h.Style.PenWidth = 3;
        h.Style.JoinStyle = 0x80;
        h.SyncCache(Holder::kSyncStyle, &context);
        h.UpdateLayerGeometry(*layer, &context);
        EXPECT_EQ(layer->position(), placed - IPoint(12, 12));
        EXPECT_EQ(cache->PixelRect[1], size + IPoint(24, 24));
    });
}

// Every flag combination turns and mirrors the placed glyphs by its row of
// the orientation table, on paths at 30 and 0 degrees; the reversed path (0x4)
// runs the other way, so its glyphs turn round and occupy the same stretch.
TEST_F(TextOnPath, PlacedGlyphsTakeTheOrientationOfTheirFlags) {
    const QPointF scales[8] = {{1, 1}, {1, -1}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const QPointF start(50, 60);
    const double length = 1000;
    for (int degrees : {30, 0}) {
        for (std::uint32_t flags = 0; flags < 8; ++flags) {
            SCOPED_TRACE(std::to_string(degrees) + " degrees, flags " + std::to_string(flags));
            const double a = degrees * M_PI / 180;
            const QPointF along(std::cos(a), std::sin(a));
            RenderContext context;
            Holder::ptr_t h = holderOf(QStringLiteral("Lg"));
            h->PlacementFlags = flags;
            h->SetPath(0, line(start, degrees, length), &context);
            const sTextOnPathLayerCache& cache = *sTextOnPathLayerCache::Get(&context);
            ASSERT_EQ(cache.Glyphs.size(), 2u);
            ASSERT_EQ(cache.Outlines.size(), 2u);
            const bool reversed = flags & Holder::kReversed;
            const double turn = reversed ? a + M_PI : a;
            // The layout's text width: the last glyph's right edge plus one.
            const double width = std::trunc(cache.Glyphs[1].outline.boundingRect().right() + 1.0);
            const double runStart = reversed ? std::trunc(length - width) : 0;
            for (std::size_t i = 0; i < 2; ++i) {
                const QPainterPath& glyph = cache.Glyphs[i].outline;
                const QPainterPath& placed = cache.Outlines[i];
                ASSERT_EQ(placed.elementCount(), glyph.elementCount());
                const QRectF r = glyph.boundingRect();
                const QPointF g0(glyph.elementAt(0)), p0(placed.elementAt(0));
                auto linear = [&](const QPointF& v) {
                    const QPointF m(v.x() * scales[flags].x(), v.y() * scales[flags].y());
                    return QPointF(m.x() * std::cos(turn) - m.y() * std::sin(turn),
                                   m.x() * std::sin(turn) + m.y() * std::cos(turn));
                };
                double worst = 0;
                for (int k = 1; k < glyph.elementCount(); ++k) {
                    const QPointF want = p0 + linear(QPointF(glyph.elementAt(k)) - g0);
                    worst = std::max(worst,
                                     std::hypot(placed.elementAt(k).x - want.x(), placed.elementAt(k).y - want.y()));
                }
                EXPECT_LT(worst, 1e-6) << i;
                // The glyph's anchor lands on the path at its arc length.
                const double c = (r.left() + r.right()) / 2;
                const QPointF anchor = p0 + linear(QPointF(c, cache.Glyphs[i].baselineY) - g0);
                const QPointF fromStart = anchor - start;
                const double across = fromStart.x() * -along.y() + fromStart.y() * along.x();
                const double arc = fromStart.x() * along.x() + fromStart.y() * along.y();
                EXPECT_LT(std::fabs(across), 1e-6) << i;
                EXPECT_NEAR(arc, reversed ? length - (runStart + c) : c, 1e-6) << i;
            }
        }
    }
}

// What Render leaves alone: a text bound to a shapes layer gets its new font
// size but is drawn by the workspace, which feeds its path again; a new
// resolution through a turning mapping is no resolution change.
TEST_F(TextOnPath, RenderLeavesBoundTextsAndTurnedResolutionsAlone) {
    RenderContext context;
    TextOnPathLayer::ptr_t layer = drawnLayer(QStringLiteral("Bound"), context);
    layer->DetachedData().PathSourceId = 5;
    LayerMapping doubled;
    doubled.scale = QPointF(2, 2);
    doubled.Set(IPoint(), QSize(100, 100));
    TextOnPathLayer::ptr_t bound(layer->Clone());
    bound->Render(*layer, doubled, QSize(2000, 1000), 0, nullptr, &context);
    EXPECT_EQ(bound->data()->FontSize, 48);
    EXPECT_EQ(bound->GetData().channel(kChannelAlpha), layer->GetData().channel(kChannelAlpha));

    RenderContext withDpi;
    *static_cast<double*>(withDpi.GetBuffer(QStringLiteral("DPI"), 1, true)) = 144;
    LayerMapping turned;
    turned.angle = 30;
    turned.Set(IPoint(), QSize(100, 100));
    TextOnPathLayer::ptr_t target(layer->Clone());
    target->Render(*layer, turned, QSize(2000, 1000), 0, nullptr, &withDpi);
    EXPECT_EQ(target->data(), layer->data());
    EXPECT_EQ(target->data()->Resolution[1], 72);
}

// Two texts drawn in turn through one render context: each render lays its
// own text out again, so a text drawn after the other equals its first render.
TEST_F(TextOnPath, TwoTextsTakeTurnsInOneContext) {
    RenderContext context;
    TextOnPathLayer::ptr_t first = drawnLayer(QStringLiteral("First"), context);
    const std::vector<int> alone = samplesOf(*first->GetData().channel(kChannelAlpha));
    TextOnPathLayer::ptr_t second = drawnLayer(QStringLiteral("Another"), context, 800, 30);
    ASSERT_NE(samplesOf(*second->GetData().channel(kChannelAlpha)), alone);
    Holder& d = first->DetachedData();
    d.RenderPixels(QSize(2000, 1000), first->position(), &context, nullptr);
    EXPECT_EQ(samplesOf(*first->GetData().channel(kChannelAlpha)), alone);
    EXPECT_EQ(sTextOnPathLayerCache::Get(&context)->HolderTag, d.tag());
}
