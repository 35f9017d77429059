// Gradient fills: the placement of the line in its reference rectangle, the
// five kinds against their closed-form parameter at every pixel for every
// plane type, stops of one kind, planes without Alpha, masks, pyramid levels,
// shared channels, progress and cancel, dither and the degenerate line.

#include "pixel/GradientFill.h"
#include "base/JobsPool.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"
#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::Detail::RectRegion;
using Zelvo::Document::GradientFillParams;

namespace {

// Renders gradients into small PixelPlanes and compares the pixels with values the tests work out
// for themselves. A test usually picks settings with paramsOf(), draws with fill() and reads a
// channel back with samples() or at(), which return doubles on the channel's own scale.
// closedFormT() supplies the reference values, but it is tied to kReference and to angle 0. Where
// the drawing region matters, tests call renderGradient() directly instead. ParallelThreadCap,
// StepValueRecorder and MessageCapture are created before the render they observe.
constexpr std::uint32_t kRGB = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);
constexpr std::uint32_t kRGBA = kRGB | (1u << kChannelAlpha);
// Bounds are left, top, right, bottom, with right and bottom exclusive. closedFormT() hardcodes
// the centre (50, 25) and the half width 50 of this rectangle, so the two must change together.
const IRect kReference(0, 0, 100, 50);

// Float types fall through to 1.0, so an expected fraction times this value is directly comparable
// with what samples() returns.
double fullScale(ChannelType t) { return t == kTypeU8 ? 255.0 : t == kTypeU16 ? 65535.0 : 1.0; }

// Every sample of a channel on its own scale, row by row.
std::vector<double> samples(const DataChannel& c) {
    const std::size_t n = std::size_t(c.width()) * std::size_t(c.height());
    const std::size_t es = std::size_t(elementSize(c.type()));
    std::vector<unsigned char> bytes(n * es);
    // The last argument is the row stride in bytes. Rows are packed without padding, so sample (x,
    // y) sits at index y * width + x, which at() and the pixel loops depend on.
    getData(c, c.rect(), bytes.data(), std::uint32_t(std::size_t(c.width()) * es));
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* p = bytes.data() + i * es;
        switch (c.type()) {
        case kTypeU8: out[i] = *p; break;
        // The byte buffer promises no alignment for wider types, so samples are copied out rather
        // than read through a cast pointer.
        case kTypeU16: { std::uint16_t v; std::memcpy(&v, p, 2); out[i] = v; break; }
        case kTypeF32: { float v; std::memcpy(&v, p, 4); out[i] = v; break; }
        // Anything not listed above is read as eight bytes. That suits kTypeF64 only; a new,
        // narrower type needs its own case or the last reads run past the buffer.
        default: { double v; std::memcpy(&v, p, 8); out[i] = v; break; }
        }
    }
    return out;
}

// Copies the whole channel for one pixel, so loops over many pixels call samples() once instead.
// The plane must have the channel, because the pointer is dereferenced unchecked.
double at(const PixelPlane& p, ChannelId id, int x, int y) {
    return samples(*p.channel(id))[std::size_t(y) * std::size_t(p.width()) + std::size_t(x)];
}

// Fields not set here, such as Scale and CenterOffsetX, keep their defaults; tests that need them
// change the returned value before drawing.
GradientFillParams paramsOf(std::uint32_t type, double angle = 0, bool reverse = false, bool dither = false) {
    GradientFillParams p;
    p.Type = type;
    p.Angle = angle;
    p.Reverse = reverse ? 1 : 0;
    p.Dither = dither ? 1 : 0;
    return p;
}

// The region is always the whole plane in the plane's own pixels, while the reference is given at
// full size. With level 1 a 50x25 plane therefore goes with the 100x50 reference.
bool fill(PixelPlane& plane, const Gradient& g, const GradientFillParams& params, const IRect& reference,
          const DataChannel* mask = nullptr, int level = 0, ProgressData* progress = nullptr) {
    return renderGradient(plane, g, GradientGeometry(params, reference), RectRegion(plane.rect()), mask, level,
                          progress);
}

Gradient linearGradient() {
    Gradient g;
    // With smoothness 0 the ramp value equals the parameter, so expected samples are simply t
    // times full scale. The default smoothness would bend the ramp to t * t * (3 - 2t).
    g.smoothness = 0;
    return g;
}

// The parameter of each kind in the reference rectangle (0, 0)-(100, 50) at
// angle 0, written without the renderer's direction vector.
double closedFormT(std::uint32_t type, double x, double y) {
    // Vertical distances are divided by the half width too, not by the half height. The results
    // are not clamped: at the corner (0, 0) kind 1 gives hypot(50, 25) / 50, about 1.118, and kind
    // 4 gives 1.5.
    const double cx = 50, cy = 25, r = 50;
    switch (type) {
    case 0: return x / 100;
    case 1: return std::hypot(x - cx, y - cy) / r;
    case 2: {
        // atan2 covers -pi to pi, which becomes -0.5 to 0.5 of a turn, and negative values are
        // moved up by one. Straight above the centre, at (50, 0), the angle is -pi/2, so -0.25
        // becomes 0.75.
        double a = std::atan2(y - cy, x - cx) / (2 * M_PI);
        return a < 0 ? a + 1 : a;
    }
    case 3: return std::fabs(x - cx) / r;
    case 4: return std::fabs(x - cx) / r + std::fabs(y - cy) / r;
    // Kind 5 ends here: its parameter is 0 at every pixel, or 1 once reversed.
    default: return 0;
    }
}

} // namespace

TEST(GradientFill, GeometryPlacesTheLineInTheReference) {
    struct Row {
        std::uint32_t type;
        double angle, scale, offsetX;
        double sx, sy, ex, ey;
    };
    // Kind 0 runs through the centre from side to side, while kinds 1 and 2 start at the centre.
    // In the fourth row the offset moves the centre to 50 + 0.1 * 100 = 60 and the scale halves
    // the half length to 25, giving 35 to 85. In the last row the 45 degree line stops at the top
    // edge, 25 up and 25 across.
    ZelvoTest::runCases(std::vector<Row>{{0, 0, 1, 0, 0, 25, 100, 25},
                                         {0, 90, 1, 0, 50, 50, 50, 0},
                                         {1, 0, 1, 0, 50, 25, 100, 25},
                                         {0, 0, 0.5, 0.1, 35, 25, 85, 25},
                                         {2, 45, 1, 0, 50, 25, 75, 0}},
                        [](const Row& r) {
                            GradientFillParams p = paramsOf(r.type, r.angle);
                            p.Scale = r.scale;
                            p.CenterOffsetX = r.offsetX;
                            const GradientGeometry g(p, kReference);
                            EXPECT_NEAR(g.startX, r.sx, 1e-9);
                            EXPECT_NEAR(g.startY, r.sy, 1e-9);
                            EXPECT_NEAR(g.endX, r.ex, 1e-9);
                            EXPECT_NEAR(g.endY, r.ey, 1e-9);
                        });
    // A reference of zero width gives coordinates of 0, not the middle of the rectangle at (10,
    // 25).
    const GradientGeometry none(paramsOf(0), IRect(10, 10, 10, 40));
    EXPECT_EQ(none.startX, 0.0);
    EXPECT_EQ(none.endY, 0.0);
}

TEST(GradientFill, DefaultLinearRunsBlackToWhiteOpaque) {
    PixelPlane plane(ChannelSet(kRGBA), kTypeU8, QSize(100, 50));
    ASSERT_TRUE(fill(plane, Gradient(), paramsOf(0), kReference));
    for (int y : {0, 25, 49})
        for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue}) {
            EXPECT_EQ(at(plane, id, 0, y), 0);
            // The default ramp is smooth, but t = 0.5 still maps to 0.5, and 127.5 rounds up to
            // 128. At x = 99 the curve gives about 0.9997, or 254.9, which rounds to 255, so the
            // last column is fully white although t is only 0.99.
            EXPECT_EQ(at(plane, id, 50, y), 128);
            EXPECT_EQ(at(plane, id, 99, y), 255);
        }
    for (double a : samples(*plane.channel(kChannelAlpha)))
        ASSERT_EQ(a, 255);

    // At 90 degrees it runs from black at the bottom to white at the top.
    ASSERT_TRUE(fill(plane, Gradient(), paramsOf(0, 90), kReference));
    EXPECT_EQ(at(plane, kChannelRed, 30, 0), 255);
    EXPECT_EQ(at(plane, kChannelRed, 30, 25), 128);
    // Row 49 is one pixel short of the start of the line at y = 50, so t is 0.02 and not exactly
    // 0; the check leaves room for that.
    EXPECT_LT(at(plane, kChannelRed, 30, 49), 2);
}

// Every kind, forwards and reversed, on every plane type, pixel by pixel
// against its closed-form parameter on a linear gradient.
TEST(GradientFill, KindsFollowTheirClosedFormParameter) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32, kTypeF64})
        for (std::uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u})
            for (bool reverse : {false, true}) {
                SCOPED_TRACE("type " + std::to_string(type) + " kind " + std::to_string(kind) +
                             (reverse ? " reversed" : ""));
                PixelPlane plane(ChannelSet(kRGBA), type, QSize(100, 50));
                ASSERT_TRUE(fill(plane, linearGradient(), paramsOf(kind, 0, reverse), kReference));
                const std::vector<double> red = samples(*plane.channel(kChannelRed));
                const std::vector<double> alpha = samples(*plane.channel(kChannelAlpha));
                const double full = fullScale(type);
                // Integer planes may be off by one level through rounding. Float planes store the
                // value unrounded, so only precision is allowed for.
                const double tolerance = type == kTypeU8 || type == kTypeU16 ? 1.0 : 1e-6;
                int off = 0;
                for (int y = 0; y < 50; ++y)
                    for (int x = 0; x < 100; ++x) {
                        double t = closedFormT(kind, x, y);
                        if (reverse)
                            t = 1 - t;
                        // Clamping comes after the reversal because t can exceed 1: a corner at
                        // 1.118 turns into -0.118 and must read as 0.
                        const double expected = std::min(std::max(t, 0.0), 1.0) * full;
                        const std::size_t i = std::size_t(y) * 100 + std::size_t(x);
                        // Mismatches in colour and alpha are counted together, so a broken kind
                        // reports one number instead of thousands of failures. Alpha has no
                        // tolerance, since both end stops are opaque.
                        off += std::fabs(red[i] - expected) > tolerance;
                        off += alpha[i] != full;
                    }
                EXPECT_EQ(off, 0);
            }
}

TEST(GradientFill, SmoothnessShapesTheRamp) {
    PixelPlane plane(ChannelSet(kRGB), kTypeF32, QSize(100, 50));
    ASSERT_TRUE(fill(plane, Gradient(), paramsOf(0), kReference));
    for (int x : {10, 25, 75}) {
        const double t = x / 100.0;
        // At x = 25 the expected value is 0.0625 * 2.5 = 0.15625, well away from the linear 0.25.
        // The row is arbitrary because at angle 0 the parameter does not depend on y.
        EXPECT_NEAR(at(plane, kChannelGreen, x, 3), t * t * (3 - 2 * t), 1e-6);
    }
}

TEST(GradientFill, OpacityStopsDriveAlphaAndColourStopsTheColour) {
    Gradient g = linearGradient();
    GradientStop clear;
    clear.position = 0.5f;
    // Taking the stop out of the colour ramp leaves blue running straight from 0 to 255, while
    // opacity falls to 0 in the middle and rises again.
    clear.isColorStop = 0;
    clear.opacity = 0;
    g.AddStop(clear);
    for (std::uint32_t channels : {kRGBA, kRGB}) {
        SCOPED_TRACE(channels == kRGBA ? "with Alpha" : "without Alpha");
        PixelPlane plane(ChannelSet(channels), kTypeU8, QSize(100, 50));
        ASSERT_TRUE(fill(plane, g, paramsOf(0), kReference));
        for (int x = 0; x < 100; ++x) {
            const double t = x / 100.0;
            // The same values are expected without an Alpha channel, so opacity must not darken or
            // blend the colours: at x = 50 blue is still about 127.5 where the gradient is fully
            // transparent.
            EXPECT_NEAR(at(plane, kChannelBlue, x, 7), 255 * t, 1.0) << x;
            if (channels == kRGBA) {
                // Opacity goes 100, 0, 100 over the line, which is |1 - 2t|: at x = 25 alpha is
                // about 127.5 and at x = 50 it is 0.
                EXPECT_NEAR(at(plane, kChannelAlpha, x, 7), 255 * std::fabs(1 - 2 * t), 1.0) << x;
            }
        }
    }
}

TEST(GradientFill, MaskLimitsThePixelsAndSkipsZeroTiles) {
    const int w = 200, h = 130;
    const std::uint8_t seven = 7;
    for (ChannelType maskType : {kTypeU8, kTypeU16, kTypeF32, kTypeF64}) {
        SCOPED_TRACE(maskType);
        // An unshared plane: its channels keep their content where nothing is drawn.
        PixelPlane work(ChannelSet(kRGBA), kTypeU8, QSize(w, h));
        for (ChannelId id : work.channelMask())
            work.channelForWrite(id)->fill(work.rect(), &seven);
        const TilePtr untouched = work.channel(kChannelRed)->tileAt(0);
        // Tiles of column 0 are uniformly 0; elsewhere every third pixel is set.
        DataChannel mask(w, h, maskType);
        // Zero bytes mean 0 in all four sample types, so only the selected pixels need writing.
        std::vector<unsigned char> bytes(std::size_t(w) * std::size_t(h) * std::size_t(elementSize(maskType)), 0);
        const double one = 1.0;
        const float onef = 1.0f;
        // The smallest nonzero 16-bit value still has to draw the pixel at full strength. The mask
        // decides per pixel whether to draw; it does not scale the colour.
        const std::uint16_t one16 = 1;
        for (int y = 0; y < h; ++y)
            for (int x = 64; x < w; ++x)
                if ((x + y) % 3 == 0) {
                    unsigned char* p = bytes.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) *
                                                          std::size_t(elementSize(maskType));
                    if (maskType == kTypeU8) {
                        *p = 200;
                    } else if (maskType == kTypeU16) {
                        std::memcpy(p, &one16, 2);
                    } else if (maskType == kTypeF32) {
                        std::memcpy(p, &onef, 4);
                    } else {
                        std::memcpy(p, &one, 8);
                    }
                }
        setData(mask, mask.rect(), bytes.data(), std::uint32_t(w * elementSize(maskType)));

        ZelvoTest::StepValueRecorder progress;
        ASSERT_TRUE(fill(work, linearGradient(), paramsOf(0), IRect(0, 0, w, h), &mask, 0, &progress));
        // With tiles 64 pixels wide and high, 200 columns need 4 tiles and 130 rows need 3.
        EXPECT_EQ(progress.values.size(), 4u * 3u);  // every tile counts, skipped ones too
        const std::vector<double> red = samples(*work.channel(kChannelRed));
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double v = red[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                // Must match the condition that filled the mask. Drawn values start at 255 * 64 /
                // 200, about 82, so they cannot be confused with the old content 7.
                const bool drawn = x >= 64 && (x + y) % 3 == 0;
                wrong += drawn ? std::fabs(v - 255.0 * x / w) > 1.0 : v != 7;
            }
        EXPECT_EQ(wrong, 0);
        // The skipped tiles are the tiles they were.
        EXPECT_EQ(work.channel(kChannelRed)->tileAt(0), untouched);
    }
    PixelPlane plane(ChannelSet(kRGBA), kTypeU8, QSize(w, h));
    // A mask whose size differs from the plane is refused with a false result and one logged
    // message.
    DataChannel small(10, 10, kTypeU8);
    ZelvoTest::MessageCapture log("lib.ds");
    EXPECT_FALSE(fill(plane, linearGradient(), paramsOf(0), kReference, &small));
    EXPECT_EQ(log.count(), 1);
}

TEST(GradientFill, LevelOneHalvesTheGeometry) {
    PixelPlane half(ChannelSet(kRGBA), kTypeU16, QSize(50, 25));
    PixelPlane direct(ChannelSet(kRGBA), kTypeU16, QSize(50, 25));
    for (std::uint32_t kind : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE(kind);
        GradientFillParams p = paramsOf(kind, 30);
        // The offset is a fraction of the reference, so it shifts by 10 pixels at full size and by
        // 5 at half size; both renders stay aligned.
        p.CenterOffsetX = 0.1;
        ASSERT_TRUE(fill(half, Gradient(), p, kReference, nullptr, 1));
        // Drawing at level 0 with an already halved reference is the yardstick for level 1. One
        // 16-bit step of difference is allowed.
        ASSERT_TRUE(fill(direct, Gradient(), p, IRect(0, 0, 50, 25)));
        const std::vector<double> a = samples(*half.channel(kChannelGreen));
        const std::vector<double> b = samples(*direct.channel(kChannelGreen));
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(a[i], b[i], 1.0) << i;
    }
}

TEST(GradientFill, SharedChannelsAreReplacedOnlyWhenSomethingIsDrawn) {
    PixelPlane original(ChannelSet(kRGBA), kTypeU8, QSize(130, 70));
    const std::uint8_t nine = 9;
    for (ChannelId id : original.channelMask())
        original.channelForWrite(id)->fill(original.rect(), &nine);
    PixelPlane copy(original);
    // An empty region counts as success but draws nothing, so the copy must keep sharing the very
    // same channel objects with the original.
    EXPECT_TRUE(renderGradient(copy, Gradient(), GradientGeometry(paramsOf(0), kReference), RectRegion(), nullptr, 0,
                               nullptr));
    for (ChannelId id : original.channelMask())
        EXPECT_EQ(copy.channel(id), original.channel(id));

    ASSERT_TRUE(renderGradient(copy, Gradient(), GradientGeometry(paramsOf(0), kReference),
                               RectRegion(IRect(0, 0, 100, 50)), nullptr, 0, nullptr));
    // This pixel lies outside the region and reads 0, not the former 9: a shared channel is
    // replaced by a fresh one without carrying over its old content. The mask test, in contrast,
    // draws into unshared channels and finds the undrawn pixels intact.
    EXPECT_EQ(at(copy, kChannelRed, 120, 60), 0);
    EXPECT_EQ(at(copy, kChannelRed, 99, 10), 255);
    EXPECT_EQ(at(original, kChannelRed, 99, 10), 9);
}

TEST(GradientFill, CancelInTheFirstRectangleLeavesTheRest) {
    PixelPlane plane(ChannelSet(kRGBA), kTypeU8, QSize(256, 256));
    RectRegion rects;
    rects.add(IRect(0, 0, 256, 128));
    rects.add(IRect(0, 128, 256, 256));
    ZelvoTest::StepValueRecorder progress;
    // Cancels as soon as one step has been recorded, that is, after the first tile.
    progress.cancelWhen = [](const ZelvoTest::StepValueRecorder& p) { return p.values.size() >= 1; };
    // A single thread fixes the tile order; with several, other tiles could already be drawn when
    // the cancel is seen.
    ParallelThreadCap one(1);
    // Kind 5 reversed has parameter 1 everywhere, so a drawn pixel is 255 and an undrawn one keeps
    // the 0 of a new plane.
    GradientFillParams p = paramsOf(5, 0, true);  // every pixel white
    // A cancelled render still returns true; false is what the refusals in the other tests return.
    ASSERT_TRUE(renderGradient(plane, Gradient(), GradientGeometry(p, kReference), rects, nullptr, 0, &progress));
    EXPECT_EQ(at(plane, kChannelRed, 10, 10), 255);
    // Column 100 belongs to the second tile of the first rectangle, so the cancel works between
    // tiles and not just between rectangles.
    EXPECT_EQ(at(plane, kChannelRed, 100, 10), 0);
    EXPECT_EQ(at(plane, kChannelRed, 10, 200), 0);
    // Progress stages opened by the render must be closed again even when it stops early.
    EXPECT_EQ(progress.stageDepth(), 0u);
}

TEST(GradientFill, DitherStaysWithinALevelAndRepeats) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(type);
        PixelPlane plain(ChannelSet(kRGBA), type, QSize(100, 50));
        PixelPlane first(ChannelSet(kRGBA), type, QSize(100, 50));
        PixelPlane second(ChannelSet(kRGBA), type, QSize(100, 50));
        ASSERT_TRUE(fill(plain, Gradient(), paramsOf(1, 0, false, false), kReference));
        ASSERT_TRUE(fill(first, Gradient(), paramsOf(1, 0, false, true), kReference));
        ASSERT_TRUE(fill(second, Gradient(), paramsOf(1, 0, false, true), kReference));
        for (ChannelId id : plain.channelMask()) {
            const std::vector<double> a = samples(*plain.channel(id));
            const std::vector<double> b = samples(*first.channel(id));
            // Two dithered renders have to match exactly, so the noise cannot depend on thread
            // timing or on a seed that changes between calls.
            EXPECT_EQ(b, samples(*second.channel(id)));
            int changed = 0, far = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                changed += a[i] != b[i];
                far += std::fabs(a[i] - b[i]) > 1.0;
            }
            EXPECT_EQ(far, 0);
            // Dither applies to the colour channels of integer planes only. Float planes and Alpha
            // must come out identical to the undithered render.
            if (type == kTypeF32 || id == kChannelAlpha) {
                EXPECT_EQ(changed, 0);
            } else
                EXPECT_GT(changed, 0);
        }
    }
}

TEST(GradientFill, LineWithoutLengthGivesAnEndStop) {
    for (bool reverse : {false, true})
        for (std::uint32_t kind : {0u, 1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(kind);
            PixelPlane plane(ChannelSet(kRGBA), kTypeF32, QSize(40, 40));
            // The reference has no width, so the line starts and ends at the same point and a
            // division by its length would give NaN. ASSERT_EQ below would catch that, because NaN
            // equals nothing. Each kind must give one end of the ramp: black forwards, white
            // reversed.
            ASSERT_TRUE(fill(plane, Gradient(), paramsOf(kind, 0, reverse), IRect(5, 5, 5, 30)));
            for (double v : samples(*plane.channel(kChannelRed)))
                ASSERT_EQ(v, reverse ? 1.0 : 0.0);
        }
}

TEST(GradientFill, RefusesTypesItCannotDraw) {
    PixelPlane mixed(ChannelSet(kRGB), kTypeU8, QSize(10, 10));
    // Gives Alpha another type than the colour channels; a plane of mixed types is refused.
    mixed.setChannelType(kChannelAlpha, kTypeU16);
    ZelvoTest::MessageCapture log("lib.ds");
    EXPECT_FALSE(fill(mixed, Gradient(), paramsOf(0), kReference));
    Gradient none;
    none.stops.clear();
    PixelPlane plane(ChannelSet(kRGB), kTypeU8, QSize(10, 10));
    EXPECT_FALSE(fill(plane, none, paramsOf(0), kReference));
    // Each of the two refusals logs exactly one message.
    EXPECT_EQ(log.count(), 2);
}

TEST(GradientFillConcurrency, OneAndEightThreadsDrawTheSameBytes) {
    for (ChannelType type : {kTypeU8, kTypeF32})
        for (std::uint32_t kind : {0u, 2u, 4u}) {
            SCOPED_TRACE(kind);
            std::vector<std::vector<double>> results;
            for (std::uint32_t threads : {1u, 8u}) {
                ParallelThreadCap cap(threads);
                // The size is no multiple of the tile size, so the last tile column and row are
                // partial. The 17 degree angle makes the parameter change along both axes.
                PixelPlane plane(ChannelSet(kRGBA), type, QSize(333, 517));
                ZelvoTest::StepValueRecorder progress;
                ASSERT_TRUE(fill(plane, Gradient(), paramsOf(kind, 17), IRect(0, 0, 333, 517), nullptr, 0,
                                 &progress));
                results.push_back(samples(*plane.channel(kChannelBlue)));
                // 333 columns need 6 tiles and 517 rows need 9, so 54 steps are expected whatever
                // the number of threads.
                EXPECT_EQ(progress.values.size(), 6u * 9u);
            }
            // Compared without tolerance: splitting the work must not change even the last bit of
            // a float sample.
            EXPECT_TRUE(results[0] == results[1]);
        }
}
