// The text layer: its resolution, the text box and the plane's size as the
// text grows and shrinks, unpremultiplying the painted pixels, what an empty
// text leaves, the painted glyphs against QPainter's, tiles against one
// large image, rendering through a mapping and the plane's format against
// the document.

#include "DocTestSupport.h"
#include "TextTestSupport.h"

#include "cmm/Managers.h"
#include "document/ContentLayers.h"
#include "document/DocumentData.h"
#include "document/TextLayout2Path.h"
#include "support/PixelTestKit.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

using namespace DocTest;
using Zelvo::Detail::RectRegion;

namespace {

constexpr std::uint32_t kRGBA = 0x201C;

class TextLayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(TextTest::textReady()); }
};

// A holder with an RGBA plane of no size, the text at the size and dpi.
TextLayer::sDataHolder::ptr_t holderOf(const QString& text, double points, double dpi) {
    TextLayer::sDataHolder::ptr_t h(new TextLayer::sDataHolder());
    const double resolution[2] = {dpi, dpi};
    h->SetResolution(resolution);
    h->Document->setDefaultFont(TextTest::dejaVu(points));
    h->Document->setPlainText(text);
    h->Pixels = PixelPlane(ChannelSet(kRGBA), kTypeU8, QSize());
    return h;
}

// A holder whose document lays out to exactly w x h pixels: at the screen's
// resolution, frame lengths are pixels.
TextLayer::sDataHolder::ptr_t sizedHolder(int w, int h) {
    TextLayer::sDataHolder::ptr_t holder =
        holderOf(QStringLiteral("x"), 12, QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    holder->Document->setDocumentMargin(0);
    QTextFrameFormat format = holder->Document->rootFrame()->frameFormat();
    format.setWidth(w);
    format.setHeight(h);
    holder->Document->rootFrame()->setFrameFormat(format);
    return holder;
}

void renderAll(TextLayer::sDataHolder& h, RectRegion* changed = nullptr) {
    QAbstractTextDocumentLayout::PaintContext context;
    h.RenderPixels(RectRegion(), context, changed);
}

// The sum of an 8- or 16-bit channel on the 8-bit scale.
double alphaSum(const DataChannel& c) {
    const std::size_t n = std::size_t(c.width()) * std::size_t(c.height());
    double sum = 0;
    if (c.type() == kTypeU16) {
        std::vector<std::uint16_t> v(n);
        getData(c, c.rect(), v.data(), std::uint32_t(c.width()) * 2);
        for (std::uint16_t a : v)
            sum += a / 257.0;
        return sum;
    }
    std::vector<std::uint8_t> v(n);
    getData(c, c.rect(), v.data(), std::uint32_t(c.width()));
    for (std::uint8_t a : v)
        sum += a;
    return sum;
}

// The same text drawn by QPainter in one image, unpremultiplied alpha.
QImage paintedByQt(const TextLayer::sDataHolder& h, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(h.LayoutDevice.dotsPerMeterX());
    image.setDotsPerMeterY(h.LayoutDevice.dotsPerMeterY());
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setBrush(QPalette::Text, QBrush(Qt::black));
    h.Document->documentLayout()->draw(&painter, context);
    painter.end();
    return image;
}

} // namespace

TEST_F(TextLayerTest, ResolutionSetsTheLayoutDevice) {
    TextLayer::sDataHolder h;
    struct Row {
        double dpi;
        int dpm;
    };
    ZelvoTest::runCases(std::vector<Row>{{72, 2835}, {96, 3780}, {150, 5906}, {300, 11811}}, [&](const Row& r) {
        const double resolution[2] = {r.dpi, r.dpi};
        h.SetResolution(resolution);
        EXPECT_EQ(h.LayoutDevice.dotsPerMeterX(), r.dpm);
        EXPECT_EQ(h.LayoutDevice.dotsPerMeterY(), r.dpm);
        EXPECT_EQ(h.LayoutDevice.logicalDpiY(), int(std::lround(r.dpi)));
    });
    // The text is laid out at the resolution: twice the dpi, twice the size.
    TextLayer::sDataHolder::ptr_t small = holderOf(QStringLiteral("Resolution"), 12, 150);
    TextLayer::sDataHolder::ptr_t large = holderOf(QStringLiteral("Resolution"), 12, 300);
    small->Document->setDocumentMargin(0);
    large->Document->setDocumentMargin(0);
    EXPECT_NEAR(large->Document->size().width(), 2 * small->Document->size().width(), 4);
    const QSizeF before = large->Document->size();
    const double same[2] = {300, 300};
    large->SetResolution(same);
    EXPECT_EQ(large->Document->size(), before);
    // A copy lays its own document out for its own device.
    TextLayer::sDataHolder copy(*large);
    EXPECT_NE(copy.Document, large->Document);
    EXPECT_EQ(copy.Document->toPlainText(), QStringLiteral("Resolution"));
    EXPECT_EQ(copy.Document->size(), before);
    EXPECT_NE(copy.tag(), large->tag());
}

// A copy of an empty text lays itself out for its own device too: its one
// empty line is as tall as the original's, at any resolution.
TEST_F(TextLayerTest, ACopyOfAnEmptyTextIsLaidOutForItsOwnDevice) {
    ZelvoTest::runCases(std::vector<double>{72, 300, 1200}, [](double dpi) {
        TextLayer::sDataHolder::ptr_t empty = holderOf(QString(), 24, dpi);
        ASSERT_TRUE(empty->Document->isEmpty());
        const QSizeF original = empty->Document->size();
        TextLayer::sDataHolder copy(*empty);
        EXPECT_EQ(copy.Document->size(), original);
        EXPECT_EQ(copy.TextBoxSize(), empty->TextBoxSize());
    });
}

TEST_F(TextLayerTest, TheBoxAndThePlaneFollowTheText) {
    // An automatic box is at most 16000 wide.
    TextLayer::sDataHolder::ptr_t wide = sizedHolder(20000, 50);
    EXPECT_EQ(wide->TextBoxSize(), QSize(16000, 50));
    renderAll(*wide);
    EXPECT_EQ(wide->Pixels.size(), QSize(16000, 64));

    TextLayer::sDataHolder::ptr_t fixed = holderOf(QStringLiteral("x"), 12, 72);
    fixed->BoxWidth = 100;
    fixed->BoxHeight = 70;
    renderAll(*fixed);
    EXPECT_EQ(fixed->Pixels.size(), QSize(128, 128));

    struct Row {
        int w, h;
        QSize plane;
    };
    TextLayer::sDataHolder::ptr_t h = sizedHolder(512, 512);
    renderAll(*h);
    ASSERT_EQ(h->Pixels.size(), QSize(512, 512));
    ZelvoTest::runCases(std::vector<Row>{{420, 420, QSize(512, 512)}, {400, 400, QSize(448, 448)},
                                         {600, 100, QSize(640, 128)}},
                        [&](const Row& r) {
                            QTextFrameFormat format = h->Document->rootFrame()->frameFormat();
                            format.setWidth(r.w);
                            format.setHeight(r.h);
                            h->Document->rootFrame()->setFrameFormat(format);
                            RectRegion changed;
                            // Alpha everywhere, to see what the render clears.
                            const std::uint8_t full = 255;
                            h->Pixels.channelForWrite(kChannelAlpha)->fill(h->Pixels.rect(), &full);
                            const IRect before = h->Pixels.rect();
                            renderAll(*h, &changed);
                            EXPECT_EQ(h->Pixels.size(), r.plane);
                            if (r.plane.width() > r.w) {
                                EXPECT_EQ(sampleAt(*h->Pixels.channel(kChannelAlpha), r.w, 5), 0);
                            }
                            // What was drawn and what the old plane held outside it.
                            EXPECT_EQ(changed.bounds(), before.united(IRect(0, 0, r.w, r.h)));
                        });
}

TEST_F(TextLayerTest, UnpremultiplyingFollowsTheIntegerRule) {
    struct Row {
        std::uint32_t alpha, c, plain;
    };
    ZelvoTest::runCases(std::vector<Row>{{128, 64, 128}, {128, 128, 255}, {128, 127, 253}}, [](const Row& r) {
        const std::uint32_t px = r.alpha << 24 | r.c << 16 | r.c << 8 | r.c;
        const std::uint32_t out = Private::UnpremultiplyPixel(px);
        EXPECT_EQ(out >> 24, r.alpha);
        EXPECT_EQ((out >> 16) & 0xFF, r.plain);
        EXPECT_EQ(out & 0xFF, r.plain);
    });
    EXPECT_EQ(Private::UnpremultiplyPixel(0xFF123456u), 0xFF123456u);
    EXPECT_EQ(Private::UnpremultiplyPixel(0x00123456u), 0u);
    // Every valid pair lies within one level of the exact quotient.
    int far = 0;
    for (std::uint32_t a = 1; a < 255; ++a)
        for (std::uint32_t c = 0; c <= a; ++c) {
            const double exact = 255.0 * c / a;
            const double got = double(Private::UnpremultiplyPixel(a << 24 | c) & 0xFF);
            far += std::fabs(got - exact) > 1.0;
        }
    EXPECT_EQ(far, 0);
}

TEST_F(TextLayerTest, AnEmptyTextClearsTheWholePlane) {
    TextLayer::sDataHolder::ptr_t h = holderOf(QStringLiteral("Hg"), 24, 150);
    renderAll(*h);
    ASSERT_GT(alphaSum(*h->Pixels.channel(kChannelAlpha)), 0);
    h->Document->setPlainText(QString());
    h->Document->setDocumentMargin(0);
    RectRegion changed;
    renderAll(*h, &changed);
    EXPECT_EQ(alphaSum(*h->Pixels.channel(kChannelAlpha)), 0);
    EXPECT_EQ(changed.bounds(), h->Pixels.rect());
    // Rotations below 1e-6 degrees are no transform.
    h->Rotation = 1e-7f;
    EXPECT_FALSE(h->HasTextTransform());
    h->Rotation = 1e-3f;
    EXPECT_TRUE(h->HasTextTransform());
}

TEST_F(TextLayerTest, GlyphsLieWhereTheLayoutPutsThemWithQPaintersCoverage) {
    TextLayer::sDataHolder::ptr_t h = holderOf(QStringLiteral("Hg"), 48, 300);
    renderAll(*h);
    const DataChannel& alpha = *h->Pixels.channel(kChannelAlpha);

    // The glyph outlines of the layout, in document coordinates.
    QRectF glyphs;
    for (QTextBlock b = h->Document->firstBlock(); b.isValid(); b = b.next()) {
        std::vector<std::pair<unsigned, sGlyphPath>> paths;
        TextLayout2Path(b.layout(), b.layout()->position(), QRectF(), paths);
        for (const auto& g : paths)
            glyphs = glyphs.united(g.second.outline.boundingRect());
    }
    ASSERT_FALSE(glyphs.isEmpty());
    const QRect allowed = glyphs.toAlignedRect().adjusted(-1, -1, 1, 1);
    int outside = 0;
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            outside += sampleAt(alpha, x, y) != 0 && !allowed.contains(x, y);
    EXPECT_EQ(outside, 0);

    const QImage reference = paintedByQt(*h, h->Pixels.size());
    double expected = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            expected += qAlpha(reference.pixel(x, y));
    EXPECT_NEAR(alphaSum(alpha), expected, 0.05 * expected);
}

TEST_F(TextLayerTest, ALongLineInTilesEqualsOneLargeImage) {
    TextLayer::sDataHolder::ptr_t h =
        holderOf(QStringLiteral("The quick brown fox jumps over the lazy dog, twice and thrice"), 36, 300);
    ASSERT_GT(h->Document->size().width(), 2048);
    renderAll(*h);
    const DataChannel& alpha = *h->Pixels.channel(kChannelAlpha);
    const QImage reference = paintedByQt(*h, h->Pixels.size());
    int far = 0;
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            far += std::fabs(sampleAt(alpha, x, y) - qAlpha(reference.pixel(x, y))) > 8;
    EXPECT_LT(far, 20);
}

TEST_F(TextLayerTest, RenderTakesAResolutionOrATransform) {
    auto sourceLayer = [] {
        TextLayer::ptr_t l(new TextLayer());
        l->SetId(4);
        l->SetData(holderOf(QStringLiteral("Render"), 12, 300));
        l->SetPosition(IPoint(20, 10));
        return l;
    };
    LayerMapping scaled;
    scaled.scale = QPointF(0.5, 0.5);
    scaled.Set(IPoint(), QSize(1000, 1000));
    LayerMapping turned;
    turned.angle = 30;
    turned.Set(IPoint(), QSize(1000, 1000));

    RenderContext withDpi;
    *static_cast<double*>(withDpi.GetBuffer(QStringLiteral("DPI"), 1, true)) = 150;
    {
        TextLayer::ptr_t l = sourceLayer();
        TextLayer::ptr_t target(l->Clone());
        target->Render(*l, scaled, QSize(), 0, nullptr, &withDpi);
        EXPECT_EQ(target->data()->ResolutionY, 150);
        EXPECT_EQ(target->data()->ScaleX, 1.0);
        EXPECT_EQ(l->data()->ResolutionY, 300);
    }
    {
        TextLayer::ptr_t l = sourceLayer();
        TextLayer::sDataHolder& d = l->DetachedData();
        const double nearly[2] = {300, 150.0000001};
        d.SetResolution(nearly);
        *static_cast<double*>(withDpi.GetBuffer(QStringLiteral("DPI"), 1, true)) = 150;
        TextLayer::ptr_t target(l->Clone());
        target->Render(*l, scaled, QSize(), 0, nullptr, &withDpi);
        EXPECT_EQ(target->data()->ResolutionY, 150.0000001);
        EXPECT_NEAR(target->data()->ScaleX, 0.5, 1e-9);
    }
    {
        TextLayer::ptr_t l = sourceLayer();
        TextLayer::ptr_t target(l->Clone());
        RenderContext none;
        target->Render(*l, scaled, QSize(), 0, nullptr, &none);
        EXPECT_EQ(target->data()->ResolutionY, 300);
        EXPECT_NEAR(target->data()->ScaleY, 0.5, 1e-9);
    }
    {
        TextLayer::ptr_t l = sourceLayer();
        l->DetachedData().Rotation = 10;
        TextLayer::ptr_t target(l->Clone());
        target->Render(*l, turned, QSize(), 0, nullptr, &withDpi);
        EXPECT_FLOAT_EQ(target->data()->Rotation, 40);
        EXPECT_EQ(target->data()->ScaleX, 1.0);
        EXPECT_GT(alphaSum(*target->GetData().channel(kChannelAlpha)), 0);
    }
    TextLayer::ptr_t l = sourceLayer();
    const IPoint before = l->position();
    l->Render(*l, LayerMapping(), QSize(), 0, nullptr, &withDpi);
    EXPECT_EQ(l->position(), before);
}

TEST_F(TextLayerTest, ValidateConvertsOrDrawsAgain) {
    TextLayer::ptr_t layer(new TextLayer());
    layer->SetData(holderOf(QStringLiteral("Hg"), 24, 150));
    renderAll(layer->DetachedData());
    DocumentData same;
    same.SetChannels(ChannelSet(kRGBA));
    same.SetPixelType(kTypeU8);
    const TextLayer::sDataHolder* holder = layer->data().get();
    const TextLayer::sDataHolder::ptr_t keep = layer->data();  // a second holder of it
    layer->UpdateThumbnail(same, false);
    EXPECT_EQ(layer->data().get(), holder);

    // Another profile only: converted, not drawn again (a cleared pixel stays clear).
    const IRect ink = layer->GetData().channel(kChannelAlpha)->contentBounds(layer->GetData().rect());
    ASSERT_FALSE(ink.isEmpty());
    const IPoint probe((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2);
    layer->DetachedData().Pixels.channelForWrite(kChannelAlpha)->fill(IRect(0, 0, 1000, 1000), nullptr);
    DocumentData profiled;
    profiled.SetChannels(ChannelSet(kRGBA));
    profiled.SetPixelType(kTypeU8);
    profiled.SetProfile(cManagerCMM_Profile::Instance()->DefaultProfile(2));
    layer->UpdateThumbnail(profiled, false);
    EXPECT_EQ(layer->GetData().profile(), profiled.profile());
    EXPECT_EQ(sampleAt(*layer->GetData().channel(kChannelAlpha), probe.x, probe.y), 0);

    // Other channels: drawn again.
    DocumentData grey;
    grey.SetChannels(ChannelSet((1u << kChannelGray) | (1u << kChannelAlpha)));
    grey.SetPixelType(kTypeU16);
    layer->UpdateThumbnail(grey, false);
    EXPECT_TRUE(layer->GetData().hasChannel(kChannelGray));
    EXPECT_FALSE(layer->GetData().hasChannel(kChannelRed));
    EXPECT_GT(alphaSum(*layer->GetData().channel(kChannelAlpha)), 0);
}

TEST_F(TextLayerTest, KindMoveAndMapping) {
    TextLayer::ptr_t layer(new TextLayer());
    EXPECT_EQ(layer->GetKind(), 3);
    EXPECT_EQ(layer->GetKindCode(), 22u);
    EXPECT_EQ(layer->CreateAutomationUI(nullptr), nullptr);
    layer->SetData(sizedHolder(120, 40));
    const std::uint32_t flags = layer->flags();
    layer->Move(IPoint(5, -3), QSize(), 0);
    EXPECT_EQ(layer->position(), IPoint(5, -3));
    EXPECT_EQ(layer->flags(), flags);
    EXPECT_EQ(layer->GetMapping(nullptr, true).rect, IRect(5, -3, 125, 37));
    layer->UpdateBounds(nullptr);
    TextLayer bare;
    bare.UpdateBounds(nullptr);
    EXPECT_TRUE(bare.GetBounds().isEmpty());
}

// A partial render (with the margin band of antialiased text below the
// first line) paints the area as the whole render does.
TEST_F(TextLayerTest, APartialRenderPaintsItsAreaAsTheWholeRender) {
    for (std::uint8_t antialias : {std::uint8_t(1), std::uint8_t(0)}) {
        SCOPED_TRACE(int(antialias));
        TextLayer::sDataHolder::ptr_t h = holderOf(QStringLiteral("Hg one\nHg two\nHg three"), 24, 150);
        h->Antialias = antialias;
        renderAll(*h);
        const DataChannel& alpha = *h->Pixels.channel(kChannelAlpha);
        std::vector<double> whole;
        const IRect area(0, 60, 200, 110);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                whole.push_back(sampleAt(alpha, x, y));
        h->Pixels.channelForWrite(kChannelAlpha)->fill(h->Pixels.rect(), nullptr);
        QAbstractTextDocumentLayout::PaintContext context;
        RectRegion changed;
        h->RenderPixels(RectRegion(area), context, &changed);
        std::vector<double> part;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                part.push_back(sampleAt(*h->Pixels.channel(kChannelAlpha), x, y));
        EXPECT_EQ(part, whole);
        EXPECT_GT(std::accumulate(whole.begin(), whole.end(), 0.0), 0);
        // Outside the area nothing was painted.
        EXPECT_EQ(sampleAt(*h->Pixels.channel(kChannelAlpha), 10, 10) +
                      sampleAt(*h->Pixels.channel(kChannelAlpha), 20, 30),
                  0);
    }
}

// A first line taller than the scratch image: a partial render leaves the
// band out and still paints its area as the whole render does.
TEST_F(TextLayerTest, AFirstLineTallerThanTheScratchImagePaintsWithoutTheBand) {
    TextLayer::sDataHolder::ptr_t h = holderOf(QStringLiteral("H"), 460, 300);
    const QTextLayout* first = h->Document->firstBlock().layout();
    ASSERT_GT(first->lineCount(), 0);
    ASSERT_GE(first->lineAt(0).height(), 2048);
    const IRect area(0, 400, 1200, 700);
    auto alphaIn = [&] {
        std::vector<std::uint8_t> v(std::size_t(area.width()) * std::size_t(area.height()));
        getData(*h->Pixels.channel(kChannelAlpha), area, v.data(), std::uint32_t(area.width()));
        return v;
    };
    renderAll(*h);
    const std::vector<std::uint8_t> whole = alphaIn();
    ASSERT_GT(std::accumulate(whole.begin(), whole.end(), 0.0), 0);
    h->Pixels.channelForWrite(kChannelAlpha)->fill(h->Pixels.rect(), nullptr);
    QAbstractTextDocumentLayout::PaintContext context;
    RectRegion changed;
    h->RenderPixels(RectRegion(area), context, &changed);
    EXPECT_EQ(alphaIn(), whole);
    EXPECT_FALSE(changed.isEmpty());
}

// A rotation below 1e-6 degrees is drawn as no transform: one tile on the
// simple path, which leaves the context's clip alone; a real one clips the
// layout to each tile's source.
TEST_F(TextLayerTest, ATinyRotationIsDrawnWithoutATransform) {
    struct Row {
        float rotation;
        bool clipped;
    };
    ZelvoTest::runCases(std::vector<Row>{{1e-7f, false}, {0.0f, false}, {1.0f, true}}, [](const Row& r) {
        TextLayer::sDataHolder::ptr_t h = holderOf(QStringLiteral("Hg"), 24, 150);
        h->Rotation = r.rotation;
        QAbstractTextDocumentLayout::PaintContext context;
        h->RenderPixels(RectRegion(), context, nullptr);
        EXPECT_EQ(!context.clip.isNull(), r.clipped);
        EXPECT_GT(alphaSum(*h->Pixels.channel(kChannelAlpha)), 0);
    });
}
