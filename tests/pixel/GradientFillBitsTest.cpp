// The exact bytes of gradient fills: a table of renders (every kind, stops of
// colour and of opacity alone, smoothness between the ends, transparent
// stops, every plane type, planes with and without Alpha, odd sizes and
// offsets, masks, a pyramid level, reverse, dither, a line without length)
// hashed channel by channel. The hashes were taken from the per-pixel
// renderer; every render must give them at 1 and 8 threads and at every
// vector level.

#include "pixel/GradientFill.h"
#include "base/CpuFeatures.h"
#include "base/JobsPool.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::Detail::RectRegion;
using Zelvo::Document::GradientFillParams;

namespace {

// Bit n stands for channel id n, the form that ChannelSet is built from in render().
constexpr std::uint32_t kRGB = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);
constexpr std::uint32_t kRGBA = kRGB | (1u << kChannelAlpha);

// FNV-1a over bytes.
std::uint64_t hashBytes(std::uint64_t h, const unsigned char* p, std::size_t n) {
    // Takes the running hash and returns it, so several buffers can be chained into one value.
    // With n at 0 the hash comes back unchanged.
    for (std::size_t i = 0; i < n; ++i) {
        // The byte goes in before the multiplication. Swapping the two steps gives another hash,
        // and the expected values in the table would no longer match.
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Every channel of the plane, in ascending id order, row by row.
std::uint64_t planeHash(const PixelPlane& plane) {
    // The usual 64 bit FNV starting value. It is set once per plane, so the order of the channels
    // counts too.
    std::uint64_t h = 14695981039346656037ull;
    for (ChannelId id : plane.channelMask()) {
        const DataChannel& c = *plane.channel(id);
        const std::size_t es = std::size_t(elementSize(c.type()));
        // Rows are packed without padding, so no byte reaches the hash that is not part of a
        // sample. Samples wider than a byte are hashed in the machine's own byte order.
        std::vector<unsigned char> bytes(std::size_t(c.width()) * std::size_t(c.height()) * es);
        // The last argument is the row length in bytes: 157 samples of U16 make 314.
        getData(c, c.rect(), bytes.data(), std::uint32_t(std::size_t(c.width()) * es));
        h = hashBytes(h, bytes.data(), bytes.size());
    }
    return h;
}

// By default a stop sets both colour and opacity. Clearing one flag makes it count for the other
// alone, though the struct still carries a value for both.
GradientStop stop(float position, QColor colour, int opacity, bool colourStop = true, bool opacityStop = true) {
    GradientStop s;
    s.position = position;
    s.color = ColorExchange(colour);
    s.opacity = opacity;
    s.isColorStop = colourStop ? 1 : 0;
    s.isOpacityStop = opacityStop ? 1 : 0;
    return s;
}

enum StopSet { kDefault, kFive, kLinearTwo, kOne, kBeyond };

// kFive: five stops with colour-only and opacity-only inner stops, a
// transparent one, two stops at one position, smoothness 37.
Gradient gradientOf(StopSet set) {
    // kDefault returns the gradient just as its constructor leaves it, so a change to those
    // defaults changes the hashes of the default cases.
    Gradient g;
    switch (set) {
    case kDefault: break;
    case kFive:
        // The opacity-only stops carry black, which would darken the result if a renderer took
        // their colour by mistake.
        g.stops = {stop(0.0f, QColor(200, 30, 10), 100), stop(0.2f, QColor(0, 0, 0), 0, false, true),
                   stop(0.45f, QColor(10, 220, 90), 100, true, false), stop(0.45f, QColor(250, 250, 0), 35),
                   stop(0.8f, QColor(0, 0, 0), 70, false, true), stop(1.0f, QColor(30, 60, 240), 20)};
        g.smoothness = 37;
        break;
    case kLinearTwo:
        g.stops = {stop(0.0f, QColor(255, 128, 3), 0), stop(1.0f, QColor(1, 77, 254), 100)};
        // Zero smoothness together with fully transparent and fully opaque ends covers the plain
        // two stop ramp.
        g.smoothness = 0;
        break;
    // With a single stop there is no pair to interpolate between; smoothness stays at its default.
    case kOne: g.stops = {stop(0.3f, QColor(40, 80, 120), 60)}; break;
    case kBeyond:
        // Opacities beyond 0..100: the end stops' samples lie outside the
        // interpolated range.
        g.stops = {stop(0.0f, QColor(0, 10, 20), 150), stop(0.6f, QColor(90, 10, 20), 40),
                   stop(1.0f, QColor(255, 255, 255), -20)};
        g.smoothness = 80;
        break;
    }
    return g;
}

enum MaskKind { kNoMask, kMaskU8, kMaskF32 };

// One row of the table: the gradient, the plane to render into, the geometry, the options and the
// hash that must come out.
struct Case {
    const char* name;
    // Kept as a plain number so that a row can pass a kind outside 0 to 4, as the one with 7 does.
    std::uint32_t kind;
    StopSet stops;
    ChannelType type;
    std::uint32_t channels;
    int width, height;
    // The rectangle the gradient is laid out on. It is independent of the plane's size and may
    // start at negative coordinates or have no width.
    IRect reference;
    double angle, offsetX, offsetY, scale;
    bool reverse, dither;
    MaskKind mask;
    int level;
    // Covers the whole plane. The rows for the unknown kind and for the line without length expect
    // the same hash, so both must give the same bytes on their equal 70x70 planes.
    std::uint64_t expected;
};

// A mask with a uniformly zero first tile column, a pattern elsewhere and,
// for float masks, NaN (which counts as set).
DataChannel maskFor(MaskKind kind, int w, int h) {
    const ChannelType type = kind == kMaskU8 ? kTypeU8 : kTypeF32;
    DataChannel mask(w, h, type);
    const std::size_t es = std::size_t(elementSize(type));
    // Starts out all zero. The loop begins at column 64, so columns 0 to 63 keep that zero and
    // form the empty tile column.
    std::vector<unsigned char> bytes(std::size_t(w) * std::size_t(h) * es, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 64; x < w; ++x) {
            // Gives a slanted pattern of 0 to 4. At (64, 0) it is 448 % 5 = 3, which becomes 150
            // in a U8 mask or 0.75 in a float one; 0 leaves the sample unset.
            const int k = (x * 7 + y * 3) % 5;
            if (k == 0)
                continue;
            unsigned char* p = bytes.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * es;
            if (type == kTypeU8) {
                *p = std::uint8_t(k * 50);
            } else {
                // Where a U8 mask holds 200, a float mask holds NaN, so comparisons with NaN are
                // exercised across the pattern.
                const float v = k == 4 ? std::numeric_limits<float>::quiet_NaN() : float(k) * 0.25f;
                // Copies the four bytes because the buffer is made of chars and is not to be
                // accessed as floats directly.
                std::memcpy(p, &v, 4);
            }
        }
    setData(mask, mask.rect(), bytes.data(), std::uint32_t(std::size_t(w) * es));
    return mask;
}

std::uint64_t render(const Case& c) {
    // The plane is new for each render, so no case sees pixels left by another.
    PixelPlane plane(ChannelSet(c.channels), c.type, QSize(c.width, c.height));
    GradientFillParams p;
    p.Type = c.kind;
    p.Angle = c.angle;
    p.CenterOffsetX = c.offsetX;
    p.CenterOffsetY = c.offsetY;
    p.Scale = c.scale;
    p.Reverse = c.reverse ? 1 : 0;
    p.Dither = c.dither ? 1 : 0;
    // The local needs some channel even when there is no mask; the 1x1 one is never handed to the
    // renderer, which gets a null pointer instead.
    DataChannel mask = c.mask == kNoMask ? DataChannel(1, 1, kTypeU8) : maskFor(c.mask, c.width, c.height);
    RectRegion rects;
    if (c.mask == kNoMask) {
        rects = RectRegion(plane.rect());
    } else {
        // Two rectangles, the second at an odd place.
        rects.add(IRect(0, 0, c.width, c.height / 2));
        // For a 200x150 plane this is columns 3 to 194 of rows 75 to 149. Both sides fall inside a
        // tile, so rows start and end away from tile borders.
        rects.add(IRect(3, c.height / 2, c.width - 5, c.height));
    }
    // A failed render is reported here, and the hash is still taken and compared afterwards.
    EXPECT_TRUE(renderGradient(plane, gradientOf(c.stops), GradientGeometry(p, c.reference), rects,
                               c.mask == kNoMask ? nullptr : &mask, c.level, nullptr));
    // Hashes the full plane, including pixels outside the rectangles or under a zero mask, so a
    // stray write there changes the result.
    return planeHash(plane);
}

// Measures 183x73 and starts at (-13, 7), so it lines up neither with the plane's corner nor with
// tile borders.
const IRect kOdd(-13, 7, 170, 80);
const IRect kSquare(0, 0, 200, 200);

// clang-format off
const Case kCases[] = {
    {"linear default u8",      0, kDefault,   kTypeU8,  kRGBA, 200, 200, kSquare, 0,    0,    0,    1,   false, false, kNoMask, 0, 0x570cd5966fa33645ull},
    {"linear five u8",         0, kFive,      kTypeU8,  kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, false, kNoMask, 0, 0x24a19fa2fe9e5badull},
    {"linear five u16",        0, kFive,      kTypeU16, kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, false, kNoMask, 0, 0x6a3282175013d68dull},
    {"linear five f32",        0, kFive,      kTypeF32, kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, false, kNoMask, 0, 0x4ff57d13ace664cull},
    {"linear five f64",        0, kFive,      kTypeF64, kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, false, kNoMask, 0, 0xe92ce2ca8daccc75ull},
    {"linear two rgb u8",      0, kLinearTwo, kTypeU8,  kRGB,  131, 141, kOdd,  200,  0,    0.3,  1.3, true,  false, kNoMask, 0, 0x847ee77c6b2507eull},
    {"linear two u16 rev",     0, kLinearTwo, kTypeU16, kRGBA, 131, 141, kOdd,  -75,  0,    0,    0.5, true,  false, kNoMask, 0, 0x851eb3601727f784ull},
    {"radial five u8",         1, kFive,      kTypeU8,  kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, false, kNoMask, 0, 0x4e954d126edd2bc3ull},
    {"radial default f32",     1, kDefault,   kTypeF32, kRGBA, 150, 130, kOdd,    0,  0,    0,    1,   true,  false, kNoMask, 0, 0x81508828acb67da6ull},
    {"radial two u16",         1, kLinearTwo, kTypeU16, kRGB,  150, 130, kOdd,   90, -0.3,  0.1,  0.8, false, false, kNoMask, 0, 0x444677abb1892130ull},
    {"angle five u8",          2, kFive,      kTypeU8,  kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, false, kNoMask, 0, 0xad308af2e1c6f86full},
    {"angle default f64",      2, kDefault,   kTypeF64, kRGBA, 150, 130, kOdd,  145,  0,    0,    1,   true,  false, kNoMask, 0, 0x6661f5f7daf2555aull},
    {"reflected five u16",     3, kFive,      kTypeU16, kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, false, kNoMask, 0, 0x34ef39d2857faca9ull},
    {"reflected two f32",      3, kLinearTwo, kTypeF32, kRGB,  150, 130, kOdd,  -30,  0,    0,    0.6, true,  false, kNoMask, 0, 0x29ec7d08ca6c6638ull},
    {"diamond five u8",        4, kFive,      kTypeU8,  kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, false, kNoMask, 0, 0x39671ead1eba1392ull},
    {"diamond default u16",    4, kDefault,   kTypeU16, kRGBA, 150, 130, kOdd,   60,  0,    0,    1,   true,  false, kNoMask, 0, 0x3faa8e1b5138ccb5ull},
    {"unknown kind u8",        7, kFive,      kTypeU8,  kRGBA,  70,  70, kOdd,    0,  0,    0,    1,   false, false, kNoMask, 0, 0xeaed002364f9d071ull},
    {"one stop f32",           0, kOne,       kTypeF32, kRGBA,  70,  70, kOdd,    0,  0,    0,    1,   false, false, kNoMask, 0, 0x8943dbdd026375ull},
    {"no length u8",           1, kFive,      kTypeU8,  kRGBA,  70,  70, IRect(5, 5, 5, 30), 0, 0, 0, 1, false, false, kNoMask, 0, 0xeaed002364f9d071ull},
    {"masked u8 by u8",        0, kFive,      kTypeU8,  kRGBA, 200, 150, kSquare, 33,  0,    0,    1,   false, false, kMaskU8,  0, 0xd2281b96e3d6997eull},
    {"masked f32 by f32",      1, kFive,      kTypeF32, kRGBA, 200, 150, kSquare, 33,  0,    0,    1,   false, false, kMaskF32, 0, 0x7d8636e631e3683bull},
    {"level 1 u8",             4, kFive,      kTypeU8,  kRGBA, 100,  80, kSquare, 10,  0.05, 0,    1,   false, false, kNoMask, 1, 0x93c75c46dcf9189ull},
    {"dither linear u8",       0, kFive,      kTypeU8,  kRGBA, 157,  93, kOdd,   23,  0.1, -0.2,  0.7, false, true,  kNoMask, 0, 0x492fcd98ec987f89ull},
    {"beyond f32",             0, kBeyond,    kTypeF32, kRGBA, 131,  70, kOdd,   10,  0,    0,    0.8, false, false, kNoMask, 0, 0xc781da2f86379c94ull},
    {"beyond f64 masked",      2, kBeyond,    kTypeF64, kRGBA, 150, 100, kSquare, 0,  0.1,  0,    0.8, false, false, kMaskF32, 0, 0x38f33a86cc393489ull},
    {"beyond u16",             1, kBeyond,    kTypeU16, kRGBA, 131,  70, kOdd,   10,  0,    0,    0.8, true,  false, kNoMask, 0, 0xde650d858681a12ull},
    {"dither masked u8",       3, kFive,      kTypeU8,  kRGBA, 200, 150, kSquare, 33,  0,    0,    0.9, false, true,  kMaskU8,  0, 0x79d28a14154884f4ull},
    {"dither radial u16",      1, kDefault,   kTypeU16, kRGBA, 150, 130, kOdd,    0,  0,    0,    1,   false, true,  kNoMask, 0, 0x825c6dad0304443full},
};
// clang-format on

// Every case at one vector level, at 1 and at 8 threads.
void checkAll(Kit::SimdMax level) {
    // The cap lasts as long as this object, that is for all cases and both thread counts, and must
    // therefore be a named local.
    Kit::Testing::ScopedSimdMax cap(level);
    for (std::uint32_t threads : {1u, 8u}) {
        // Made anew in each round and gone at its end, so the cap of 1 does not carry over into
        // the round with 8 threads.
        ParallelThreadCap threadCap(threads);
        for (const Case& c : kCases) {
            const std::uint64_t h = render(c);
            // Prints the hash that was found, in hex as in the table. It is an EXPECT, so one run
            // lists every case that differs instead of stopping at the first.
            EXPECT_EQ(h, c.expected) << c.name << " at " << threads << " threads: 0x" << std::hex << h;
        }
    }
}

} // namespace

// The three tests share one table of hashes, so the vector levels are held to the same bytes as
// each other, with no tolerance for rounding.
TEST(GradientFillBitsConcurrency, ScalarLevel) { checkAll(Kit::SimdMax::Scalar); }
TEST(GradientFillBitsConcurrency, Sse2Level) { checkAll(Kit::SimdMax::Sse2); }
TEST(GradientFillBitsConcurrency, Avx2Level) { checkAll(Kit::SimdMax::Avx2); }
