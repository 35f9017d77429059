// Layer pixel operations: validation against the document (extent, tile
// alignment, format, channel mask, reuse), moves, rendering through integer
// moves and quarter turns against plain index mapping, cancellation, baking
// the mask, and the document channel records.

#include "DocTestSupport.h"

#include "document/DocumentData.h"
#include "cmm/CMMInterface.h"
#include "document/LayerPixels.h"
#include "pixel/ProgressData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

using namespace DocTest;

namespace {

// Checks what validation, moves, rendering and mask baking do to a layer's pixels. A typical test
// keeps the original plane, runs one operation, then looks for the same samples at a worked-out
// offset, together with the new position, size and flags. Plane origins are rounded down to
// multiples of 64, and bounds are in plane coordinates, so a pixel's place in the document is the
// layer position plus its plane coordinate. Renders are checked against index formulas instead of
// matrices, and a progress object that cancels itself stops some of them early.
constexpr std::uint32_t kRGBA = 0x201C;

DocumentData::ptr_t documentOf(QSize size, std::uint32_t channels = kRGBA, ChannelType type = kTypeU8) {
    DocumentData::ptr_t doc(new DocumentData());
    doc->SetSize(size);
    doc->SetChannels(channels);
    doc->SetPixelType(type);
    return doc;
}

// Every channel of `a` over rect equals `b` at rect moved by (dx, dy).
void expectSamePixels(const PixelPlane& a, const IRect& rect, const PixelPlane& b, int dx, int dy) {
    // Walks the channels of a, so extra channels in b go unnoticed; a test that cares compares the
    // channel masks itself.
    for (ChannelId id : a.channelMask()) {
        ASSERT_TRUE(b.hasChannel(id)) << id;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                ASSERT_EQ(sampleAt(*a.channel(id), x, y), sampleAt(*b.channel(id), x + dx, y + dy))
                    << "channel " << id << " at " << x << "," << y;
    }
}

// Copies the values row by row, so a snapshot taken before an operation still holds the old
// samples if the plane is written in place.
std::vector<double> allSamples(const DataChannel& c) {
    std::vector<double> out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            out.push_back(sampleAt(c, x, y));
    return out;
}

// Cancels once the given number of tiles has been done.
class CancelAfter : public BaseProgressData {
public:
    explicit CancelAfter(int tiles) : m_left(tiles) {
        // With a count of 0 no step may come first, so the cancel has to be set from the start.
        if (tiles <= 0)
            cancel();
    }
    void step() override {
        BaseProgressData::step();
        // fetch_sub returns the value before the subtraction: starting at 2, the first step sees 2
        // and goes on, the second sees 1 and cancels. Steps still arriving from other threads see
        // 0 or less and cancel again.
        if (m_left.fetch_sub(1) <= 1)
            cancel();
    }
    // The resampling drivers advance by a tile's area, once per tile, from
    // several threads.
    void step(int n) override {
        BaseProgressData::step(n);
        if (m_left.fetch_sub(1) <= 1)
            cancel();
    }

private:
    std::atomic<int> m_left;
};

TEST(LayerPixels, ValidationCoversTheDocumentOnTheTileGrid) {
    // The plane has to cover both document and layer, with its origin rounded down to the grid and
    // its far edges left unrounded. For (-200, -65) the origin is (-256, -128), the size 500 + 256
    // by 400 + 128, and the content sits at -200 + 256 = 56 and -65 + 128 = 63.
    const struct { IPoint position; IPoint expectedPosition; QSize expectedSize; IPoint offset; } rows[] = {
        {{10, 10}, {0, 0}, {500, 400}, {10, 10}},
        {{-30, 5}, {-64, 0}, {564, 400}, {34, 5}},
        {{450, 380}, {0, 0}, {550, 480}, {450, 380}},
        {{-200, -65}, {-256, -128}, {756, 528}, {56, 63}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        DocumentData::ptr_t doc = documentOf(QSize(500, 400));
        RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 100, 100);
        const PixelPlane::ptr_t original = layer->plane();
        layer->SetPosition(row.position);
        layer->Validate(*doc, false);
        ASSERT_TRUE(layer->plane());
        EXPECT_EQ(layer->position(), row.expectedPosition);
        EXPECT_EQ(layer->plane()->size(), row.expectedSize);
        EXPECT_EQ(layer->GetBounds(), IRect(row.offset.x, row.offset.y, row.offset.x + 100, row.offset.y + 100));
        EXPECT_EQ(layer->flags() & 0x1C0u, 0u);
        expectSamePixels(*original, IRect(0, 0, 100, 100), *layer->plane(), row.offset.x, row.offset.y);
        EXPECT_EQ(layer->plane()->channelMask(), ChannelSet(kRGBA));

        // A plane that already fits is kept: a second validation must not replace it again.
        const PixelPlane* first = layer->plane().get();
        layer->Validate(*doc, false);
        EXPECT_EQ(layer->plane().get(), first);
    }
}

TEST(LayerPixels, ValidationConformsFormatAndChannelMask) {
    DocumentData::ptr_t doc = documentOf(QSize(64, 64), kRGBA, kTypeU16);
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 64, 64);
    const PixelPlane::ptr_t original = layer->plane();
    layer->Validate(*doc, false);
    EXPECT_NE(layer->plane().get(), original.get());
    EXPECT_EQ(layer->plane()->commonPixelType(), kTypeU16);
    // An 8 bit value widens by 257, which takes 255 to exactly 65535; multiplying by 256 would
    // stop at 65280.
    EXPECT_EQ(sampleAt(*layer->plane()->channel(kChannelRed), 3, 4),
              sampleAt(*original->channel(kChannelRed), 3, 4) * 257);

    // A layer in another colour family takes the document's channels.
    DocumentData::ptr_t cmyk = documentOf(QSize(64, 64), 0x21E0);
    RasterLayer::ptr_t rgb = makeLayer<RasterLayer>(2);
    // Three outcomes against the document's 0x21E0: 0x201C has bits outside it and is replaced
    // whole, the mask bit with it; 0x2000 lies inside it and stays; 0x10000 shares no bit with it
    // and is replaced.
    rgb->SetChannelMask(kRGBA | Layer::kMaskBit);
    rgb->Validate(*cmyk, false);
    EXPECT_EQ(rgb->channelMask(), 0x21E0u);
    RasterLayer::ptr_t alphaOnly = makeLayer<RasterLayer>(3);
    alphaOnly->SetChannelMask(0x2000);
    alphaOnly->Validate(*cmyk, false);
    EXPECT_EQ(alphaOnly->channelMask(), 0x2000u);
    RasterLayer::ptr_t odd = makeLayer<RasterLayer>(4);
    odd->SetChannelMask(0x10000);
    odd->Validate(*cmyk, false);
    EXPECT_EQ(odd->channelMask(), 0x21E0u);

    // Thumbnails without a key get one.
    RasterLayer::ptr_t keyed = makeLayer<RasterLayer>(5);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    keyed->SetThumbnail(image, false, QString());
    keyed->Validate(*cmyk, false);
    EXPECT_GT(ThumbnailKeyGeneration(keyed->GetThumbnailKey(false)), 0);
}

TEST(LayerPixels, PlaneWithoutProfileTakesTheDocumentsWhenItFits) {
    DocumentData::ptr_t doc = documentOf(QSize(64, 64));
    doc->SetProfile(CMM::builtinProfile(QStringLiteral("*sRGB")));
    ASSERT_TRUE(doc->profile());
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 64, 64);
    // A second holder of the plane: Validate() has to give the layer a plane of its own before
    // attaching the profile, or the profile would show up here too.
    const PixelPlane::ptr_t shared = layer->plane();
    layer->Validate(*doc, false);
    EXPECT_EQ(layer->plane()->profile(), doc->profile());
    // The plane another holder shares is left without one.
    EXPECT_FALSE(shared->profile());
    expectSamePixels(*shared, IRect(0, 0, 64, 64), *layer->plane(), 0, 0);
}

TEST(LayerPixels, MasksArePlacedAsEightBitChannels) {
    DocumentData::ptr_t doc = documentOf(QSize(200, 100));
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 50, 50);
    DataChannel::ptr_t mask(new DataChannel(40, 40, kTypeF32));
    // Half of 255 is 127.5, and the conversion is expected to round it up to 128.
    const float half = 0.5f;
    mask->fill(IRect(5, 5, 25, 25), &half);
    layer->SetMask(mask);
    layer->SetMaskPosition(IPoint(-10, 20));
    layer->Validate(*doc, true);
    ASSERT_TRUE(layer->mask());
    EXPECT_EQ(layer->mask()->type(), kTypeU8);
    // -10 rounds down to -64 and 20 to 0, so the mask shifts by 54 and 20 inside its new buffer:
    // the painted corner (5, 5) becomes (59, 25). The width is the document's 200 plus the 64 to
    // its left.
    EXPECT_EQ(layer->maskPosition(), IPoint(-64, 0));
    EXPECT_EQ(layer->mask()->size(), QSize(264, 100));
    EXPECT_EQ(layer->GetMaskBounds(), IRect(59, 25, 79, 45));
    EXPECT_EQ(sampleAt(*layer->mask(), 60, 30), 128);
    EXPECT_EQ(layer->flags() & Layer::kMaskUnvalidated, 0u);

    // Out-of-range float masks saturate on the way to 8 bits.
    DataChannel::ptr_t wild(new DataChannel(3, 1, kTypeF32));
    // NaN is the hard one: it fails every ordered comparison, so a clamp written with min and max
    // may let it through. It has to end as 0.
    const float values[3] = {1.5f, -0.25f, std::nanf("")};
    setData(*wild, IRect(0, 0, 3, 1), values, sizeof(values));
    RasterLayer::ptr_t other = makeRaster(2, ChannelSet(kRGBA), kTypeU8, 10, 10);
    other->SetMask(wild);
    other->SetMaskPosition(IPoint(5, 5));
    other->Validate(*doc, true);
    EXPECT_EQ(sampleAt(*other->mask(), 5, 5), 255);
    EXPECT_EQ(sampleAt(*other->mask(), 6, 5), 0);
    EXPECT_EQ(sampleAt(*other->mask(), 7, 5), 0);
}

TEST(LayerPixels, MovesAreLazyOrReplaceThePixels) {
    DocumentData::ptr_t doc = documentOf(QSize(300, 200));
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 100, 100);
    const PixelPlane::ptr_t original = layer->plane();
    layer->Validate(*doc, false);

    // Move() takes an offset from the current position. The lazy mode records it and sets the
    // flag; the next Validate() puts the pixels in place.
    layer->Move(IPoint(5, 5), doc->size(), Layer::kModeLazy);
    EXPECT_EQ(layer->position(), IPoint(5, 5));
    EXPECT_NE(layer->flags() & Layer::kContentUnvalidated, 0u);
    layer->Validate(*doc, true);
    EXPECT_EQ(layer->position(), IPoint(0, 0));
    EXPECT_EQ(layer->GetBounds(), IRect(5, 5, 105, 105));
    expectSamePixels(*original, IRect(0, 0, 100, 100), *layer->plane(), 5, 5);

    // The content at (5, 5) goes to (-35, 155) in the document. The plane now starts at -64, which
    // makes that (29, 155) inside it; rows below the document's 200 are kept.
    layer->Move(IPoint(-40, 150), doc->size(), 0);
    EXPECT_EQ(layer->position(), IPoint(-64, 0));
    EXPECT_EQ(layer->GetBounds(), IRect(29, 155, 129, 255));
    expectSamePixels(*original, IRect(0, 0, 100, 100), *layer->plane(), 29, 155);
    EXPECT_EQ(layer->flags() & Layer::kContentUnvalidated, 0u);

    // An offset of (0, 0) with crop shifts nothing and trims to the document. Of columns -35 to 65
    // and rows 155 to 255, columns 0 to 65 and rows 155 to 200 remain, which is the original from
    // column 35 on and up to row 45.
    layer->Move(IPoint(0, 0), doc->size(), Layer::kModeCrop);
    EXPECT_EQ(layer->position(), IPoint(0, 0));
    EXPECT_EQ(layer->plane()->size(), QSize(300, 200));
    EXPECT_EQ(layer->GetBounds(), IRect(0, 155, 65, 200));
    expectSamePixels(*original, IRect(35, 0, 100, 45), *layer->plane(), -35, 155);
}

TEST(LayerPixels, MaskMovesAreLazyOrReplaceTheMask) {
    RasterLayer layer;
    layer.MoveMask(IPoint(3, 3), QSize(128, 128), 0);
    EXPECT_FALSE(layer.mask());
    DataChannel::ptr_t mask(new DataChannel(20, 20, kTypeU8));
    const std::uint8_t v = 90;
    mask->fill(IRect(2, 2, 12, 12), &v);
    layer.SetMask(mask);
    EXPECT_EQ(layer.GetMaskBounds(), IRect(2, 2, 12, 12));
    // Cleared by hand, so that finding the flag after the lazy move proves that MoveMask() set it.
    layer.SetFlags(layer.flags() & ~Layer::kMaskUnvalidated);
    layer.MoveMask(IPoint(3, 4), QSize(128, 128), Layer::kModeLazy);
    EXPECT_EQ(layer.maskPosition(), IPoint(3, 4));
    EXPECT_EQ(layer.mask().get(), mask.get());
    EXPECT_NE(layer.flags() & Layer::kMaskUnvalidated, 0u);
    // Offsets add up: 3 - 10 gives -7, and 4 + 0 gives 4. With the origin at (-64, 0), the painted
    // corner (2, 2) lands at 2 - 7 + 64 = 59 and 2 + 4 = 6.
    layer.MoveMask(IPoint(-10, 0), QSize(128, 128), 0);
    EXPECT_EQ(layer.maskPosition(), IPoint(-64, 0));
    EXPECT_EQ(layer.mask()->size(), QSize(192, 128));
    EXPECT_EQ(layer.GetMaskBounds(), IRect(59, 6, 69, 16));
    EXPECT_EQ(sampleAt(*layer.mask(), 59, 6), 90);
    EXPECT_EQ(layer.flags() & Layer::kMaskUnvalidated, 0u);
    layer.MoveMask(IPoint(0, 0), QSize(128, 128), Layer::kModeCrop);
    EXPECT_EQ(layer.maskPosition(), IPoint(0, 0));
    EXPECT_EQ(layer.mask()->size(), QSize(128, 128));
    EXPECT_EQ(layer.GetMaskBounds(), IRect(0, 6, 5, 16));
}

using IndexMap = std::function<IPoint(int x, int y)>;  // source pixel -> document pixel

struct RenderCase {
    const char* name;
    float angle;
    IPoint box;  // where the transformed content's box starts
    // Gives the expected document pixel without using the matrix. For the quarter turn at (11, 5),
    // source (0, 0) goes to (11 + 69, 5) = (80, 5).
    IndexMap map;
};

TEST(LayerPixels, RenderMatchesPlainIndexMapping) {
    // Both sides exceed 64, so the content and its turned box span more than one tile each way.
    const int w = 130, h = 70;
    const IPoint p(7, -3);  // source position
    const std::vector<RenderCase> cases = {
        {"move", 0, {19, 41}, [](int x, int y) { return IPoint(x + 19, y + 41); }},
        {"move out", 0, {-70, -20}, [](int x, int y) { return IPoint(x - 70, y - 20); }},
        {"quarter", 90, {11, 5}, [](int x, int y) { return IPoint(11 + 69 - y, 5 + x); }},
        {"three quarters", -90, {-30, 2}, [](int x, int y) { return IPoint(-30 + y, 2 + 129 - x); }},
        {"half", 180, {3, 3}, [](int x, int y) { return IPoint(3 + 129 - x, 3 + 69 - y); }},
    };
    const QSize documentSize(300, 250);
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32})
        for (std::uint32_t mode : {0u, 2u, 0x802u, 3u})
            for (const RenderCase& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type) + " mode " + std::to_string(mode));
                RasterLayer::ptr_t source = makeRaster(1, ChannelSet(kRGBA), type, w, h);
                source->SetPosition(p);
                LayerMapping mapping;
                mapping.angle = c.angle;
                mapping.Set(c.box, QSize(w, h));
                // Set() has stored the box's place in rect. Here rect is to say where the source
                // plane lies, so it is assigned afterwards; the matrices stay as Set() made them.
                mapping.rect = IRect(p.x, p.y, p.x + w, p.y + h);
                RasterLayer target;
                target.Render(*source, mapping, documentSize, mode, nullptr);
                ASSERT_TRUE(target.plane());
                const bool crop = mode & 1;
                if (crop) {
                    EXPECT_EQ(target.position(), IPoint(0, 0));
                    EXPECT_EQ(target.plane()->size(), documentSize);
                }
                EXPECT_EQ(target.position().x % 64, 0);
                EXPECT_EQ(target.position().y % 64, 0);
                const PixelPlane& out = *target.plane();
                const IRect docRect(0, 0, documentSize.width(), documentSize.height());
                int covered = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const IPoint d = c.map(x, y);
                        // Under crop, pixels outside the document are dropped. In the "move out"
                        // case columns 70 to 129 and rows 20 to 69 remain, so 60 by 50, or 3000,
                        // pixels are counted.
                        if (crop && !docRect.contains(d.x, d.y))
                            continue;
                        ++covered;
                        const IPoint s = d - target.position();
                        for (ChannelId id : ChannelSet(kRGBA))
                            ASSERT_EQ(sampleAt(*out.channel(id), s.x, s.y), sampleAt(*source->plane()->channel(id), x, y))
                                << id << " from " << x << "," << y;
                    }
                // Nothing else was written.
                std::size_t opaque = 0;
                // Counts written pixels by their alpha, which relies on the source's alpha being
                // nowhere 0. A stray opaque pixel anywhere in the plane pushes the count above the
                // covered ones.
                for (double v : allSamples(*out.channel(kChannelAlpha)))
                    opaque += v != 0;
                EXPECT_EQ(opaque, static_cast<std::size_t>(covered));
            }
}

TEST(LayerPixels, CancelledRenderLeavesTheLayerAsItWas) {
    const QSize documentSize(256, 256);
    RasterLayer::ptr_t source = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 130, 70);
    LayerMapping mapping;
    mapping.angle = 90;
    mapping.Set(IPoint(0, 0), QSize(130, 70));
    mapping.rect = IRect(0, 0, 130, 70);

    // 0 cancels before any tile is done, 2 once the second tile is reported.
    for (int tiles : {0, 2}) {
        SCOPED_TRACE(tiles);
        // A fresh target: nothing is stored.
        RasterLayer fresh;
        fresh.SetPosition(IPoint(3, 4));
        const std::uint32_t flags = fresh.flags();
        CancelAfter cancel(tiles);
        fresh.Render(*source, mapping, documentSize, 2, &cancel);
        EXPECT_FALSE(fresh.plane());
        EXPECT_EQ(fresh.position(), IPoint(3, 4));
        EXPECT_EQ(fresh.flags(), flags);

        // A target whose plane could be reused keeps its pixels.
        RasterLayer::ptr_t reusable = makeRaster(2, ChannelSet(kRGBA), kTypeU8, 256, 256);
        const PixelPlane* plane = reusable->plane().get();
        const std::vector<double> before = allSamples(*plane->channel(kChannelRed));
        const std::vector<double> alphaBefore = allSamples(*plane->channel(kChannelAlpha));
        CancelAfter cancelReuse(tiles);
        reusable->Render(*source, mapping, documentSize, 2, &cancelReuse);
        // The same plane with the same values: a cancelled render must not leave some tiles new
        // and others old.
        EXPECT_EQ(reusable->plane().get(), plane);
        EXPECT_EQ(allSamples(*plane->channel(kChannelRed)), before);
        EXPECT_EQ(allSamples(*plane->channel(kChannelAlpha)), alphaBefore);
    }

    // Not cancelled, the reusable plane's size is taken and its alpha cleared
    // over the target before the content lands.
    RasterLayer::ptr_t reusable = makeRaster(2, ChannelSet(kRGBA), kTypeU8, 256, 256);
    reusable->Render(*source, mapping, documentSize, 2, nullptr);
    EXPECT_EQ(reusable->plane()->size(), QSize(256, 256));
    // The quarter turn at offset (0, 0) sends source (x, y) to (69 - y, x), so the document's
    // corner shows source (0, 69).
    EXPECT_EQ(sampleAt(*reusable->plane()->channel(kChannelRed), 0, 0),
              sampleAt(*source->plane()->channel(kChannelRed), 0, 69));
    EXPECT_EQ(sampleAt(*reusable->plane()->channel(kChannelAlpha), 100, 100), 255);
}

TEST(LayerPixels, SingularMappingRendersNothing) {
    RasterLayer::ptr_t source = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 30, 30);
    LayerMapping mapping;
    mapping.scale = QPointF(0, 1);
    // With a zero scale there is no inverse, so the mapping stays unset and document pixels cannot
    // be traced back to the source. The target gets no plane and still counts as unvalidated.
    mapping.Set(IPoint(0, 0), QSize(30, 30));
    RasterLayer target;
    target.Render(*source, mapping, QSize(64, 64), 0, nullptr);
    EXPECT_FALSE(target.plane());
    EXPECT_NE(target.flags() & Layer::kContentUnvalidated, 0u);
}

TEST(LayerPixels, EmptySourceRendersAnEmptyLayer) {
    RasterLayer::ptr_t source = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 30, 30);
    DataChannel* alpha = source->MutableData()->channelForWrite(kChannelAlpha);
    alpha->fill(alpha->rect(), nullptr);
    RasterLayer::ptr_t target = makeRaster(2, ChannelSet(kRGBA), kTypeU8, 30, 30);
    LayerMapping mapping;
    mapping.Set(IPoint(0, 0), QSize(30, 30));
    // Even with nothing to draw, the target gets a plane of the document's size instead of keeping
    // its old 30 by 30 one.
    target->Render(*source, mapping, QSize(64, 64), 2, nullptr);
    ASSERT_TRUE(target->plane());
    EXPECT_EQ(target->plane()->size(), QSize(64, 64));
    EXPECT_TRUE(target->GetBounds().isEmpty());
}

TEST(LayerPixels, RenderMaskPlacesAnEightBitMask) {
    RasterLayer::ptr_t source = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 40, 20);
    DataChannel::ptr_t mask(new DataChannel(40, 20, kTypeU8));
    const std::uint8_t v = 77;
    mask->fill(IRect(0, 0, 10, 20), &v);
    source->SetMask(mask);
    LayerMapping mapping;
    mapping.Set(IPoint(5, 6), QSize(40, 20));
    mapping.rect = IRect(0, 0, 40, 20);
    RasterLayer target;
    target.RenderMask(*source, mapping, QSize(64, 64), 2, nullptr);
    ASSERT_TRUE(target.mask());
    EXPECT_EQ(target.maskPosition(), IPoint(0, 0));
    EXPECT_EQ(target.GetMaskBounds(), IRect(5, 6, 15, 26));
    EXPECT_EQ(sampleAt(*target.mask(), 5, 6), 77);
    EXPECT_EQ(target.flags() & Layer::kMaskUnvalidated, 0u);
}

TEST(LayerPixels, ApplyMaskMultipliesTheAlpha) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(type);
        RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), type, 100, 60);
        layer->SetPosition(IPoint(10, 0));
        // Mask in document coordinates: 0 left of x = 60, full to the right.
        DataChannel::ptr_t mask(new DataChannel(200, 60, kTypeU8));
        const std::uint8_t full = 255;
        mask->fill(IRect(60, 0, 200, 60), &full);
        layer->SetMask(mask);
        PixelPlane::ptr_t shared = layer->plane();
        const std::vector<double> sharedAlpha = allSamples(*shared->channel(kChannelAlpha));
        layer->ApplyMask();
        const DataChannel& alpha = *layer->plane()->channel(kChannelAlpha);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                // x is a plane column while the mask is laid out in document columns, so the
                // position's 10 is added: column 49 is document 59 and goes to 0, column 50 is
                // document 60 and keeps its value exactly. A mask value of 255 has to count as 1
                // in all three sample types.
                const double expected = x + 10 < 60 ? 0 : sampleAt(*shared->channel(kChannelAlpha), x, y);
                ASSERT_EQ(sampleAt(alpha, x, y), expected) << x << "," << y;
            }
        // The older holder of the plane keeps its alpha.
        EXPECT_EQ(allSamples(*shared->channel(kChannelAlpha)), sharedAlpha);
        // Applying the mask does not remove it from the layer; a caller who wants it gone has to
        // drop it.
        EXPECT_TRUE(layer->mask());
    }
}

TEST(LayerPixels, ChannelRecordsArePlacedLikeMasks) {
    DocumentData::ptr_t doc = documentOf(QSize(128, 64));
    ChannelRecord record;
    DataChannel::ptr_t c(new DataChannel(20, 20, kTypeU16));
    const std::uint16_t v = 65535;
    c->fill(IRect(0, 0, 20, 20), &v);
    record.SetData(c);
    record.SetPosition(IPoint(-5, 10));
    ValidateChannel(record, *doc, true);
    ASSERT_TRUE(record.Data());
    EXPECT_EQ(record.Data()->type(), kTypeU8);
    // -5 rounds down to -64, which puts the content at column 59, and 10 rounds down to 0, which
    // leaves it at row 10.
    EXPECT_EQ(record.position(), IPoint(-64, 0));
    EXPECT_EQ(record.GetBounds(), IRect(59, 10, 79, 30));
    EXPECT_EQ(record.flags() & ChannelRecord::kUnvalidated, 0);
    const DataChannel* placed = record.Data().get();
    // Nothing is left to convert or place, so the second call has to keep the same buffer.
    ValidateChannel(record, *doc, false);
    EXPECT_EQ(record.Data().get(), placed);
}

} // namespace
