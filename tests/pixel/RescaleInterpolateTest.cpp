#include "pixel/Rescale.h"

#include "RescaleSupport.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace ZelvoTest;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// Written from the description of the methods, pixel by pixel over the whole
// source channel (no tiles, no buffers): position p = (i + 0.5) * scale - 0.5
// limited to 0; samples past the channel repeat its edge.
float position(std::int64_t i, float scale) {
    const float p = (float(i) + 0.5f) * scale - 0.5f;
    return std::max(p, 0.0f);
}

// The working value (single precision) into a sample: integers rounded half
// away from zero in single precision and limited, floats limited to 0..1.
template <class T>
T fromWorking(float v) {
    if constexpr (std::is_floating_point<T>::value) {
        return T(v < 0.0f ? 0.0f : std::min(v, 1.0f));
    } else {
        const float r = std::trunc(v < 0.0f ? v - 0.5f : v + 0.5f);
        return T(std::clamp(r, 0.0f, float(Kit::ChannelTraits<T>::kFullScale)));
    }
}

template <class T>
std::vector<T> referenceBilinear(const DataChannel& src, const IRect& s, int dw, int dh) {
    const std::vector<T> in = contents<T>(src);
    const int w = src.width(), h = src.height();
    const auto at = [&](int x, int y) { return in[std::size_t(std::min(y, h - 1)) * std::size_t(w) + std::size_t(std::min(x, w - 1))]; };
    const float kx = float(s.width()) / float(dw), ky = float(s.height()) / float(dh);
    std::vector<T> out(std::size_t(dw) * std::size_t(dh));
    for (int y = 0; y < dh; ++y) {
        const float py = position(y, ky);
        const int sy = s.top + int(py);
        const float b = py - float(int(py));
        for (int x = 0; x < dw; ++x) {
            const float px = position(x, kx);
            const int sx = s.left + int(px);
            const float a = px - float(int(px));
            const float w00 = (1.0f - b) * (1.0f - a), w01 = (1.0f - b) * a, w10 = (1.0f - a) * b, w11 = a * b;
            float v;
            if constexpr (std::is_same<T, double>::value)
                v = float(((at(sx, sy) * double(w00) + at(sx + 1, sy) * double(w01)) + at(sx, sy + 1) * double(w10)) +
                          at(sx + 1, sy + 1) * double(w11));
            else
                v = ((float(at(sx, sy)) * w00 + float(at(sx + 1, sy)) * w01) + float(at(sx, sy + 1)) * w10) +
                    float(at(sx + 1, sy + 1)) * w11;
            out[std::size_t(y) * std::size_t(dw) + std::size_t(x)] = fromWorking<T>(v);
        }
    }
    return out;
}

float keys(float d) {
    // a = -0.75, evaluated in the documented order.
    if (d <= 1.0f)
        return ((d * 1.25f + 0.75f) - 3.0f) * d * d + 1.0f;
    return (((d - 5.0f) * -0.75f) * d - 6.0f) * d + 3.0f;
}

template <class T>
std::vector<T> referenceBicubic(const DataChannel& src, const IRect& s, int dw, int dh) {
    const std::vector<T> in = contents<T>(src);
    const int w = src.width(), h = src.height();
    const auto at = [&](int x, int y) {
        return in[std::size_t(std::clamp(y, 0, h - 1)) * std::size_t(w) + std::size_t(std::clamp(x, 0, w - 1))];
    };
    const float kx = float(s.width()) / float(dw), ky = float(s.height()) / float(dh);
    const auto weights = [](float f, float (&wt)[4]) {
        wt[0] = keys(1.0f + f);
        wt[1] = keys(f);
        wt[2] = keys(1.0f - f);
        wt[3] = keys(2.0f - f);
    };
    std::vector<T> out(std::size_t(dw) * std::size_t(dh));
    for (int y = 0; y < dh; ++y) {
        const float py = position(y, ky);
        const int by = int(py);
        float wy[4];
        weights(py - float(by), wy);
        for (int x = 0; x < dw; ++x) {
            const float px = position(x, kx);
            const int bx = int(px);
            float wx[4];
            weights(px - float(bx), wx);
            float v = 0.0f;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const auto sample = at(s.left + bx - 1 + i, s.top + by - 1 + j);
                    if constexpr (std::is_same<T, double>::value)
                        v = float(double(v) + (sample * double(wx[i])) * double(wy[j]));
                    else
                        v = v + (float(sample) * wx[i]) * wy[j];
                }
            out[std::size_t(y) * std::size_t(dw) + std::size_t(x)] = fromWorking<T>(v);
        }
    }
    return out;
}

} // namespace

// Many tiles, reductions and enlargements, source rects inside the channel
// with and without a margin, destination rects at an offset.
TEST(RescaleInterpolation, MatchesThePixelByPixelReference) {
    struct Row {
        int sw, sh;
        IRect s;
        IRect d;
    };
    const std::vector<Row> rows = {
        {200, 150, IRect(0, 0, 200, 150), IRect(0, 0, 77, 61)},
        {200, 150, IRect(0, 0, 200, 150), IRect(0, 0, 333, 170)},
        {200, 150, IRect(13, 9, 170, 140), IRect(5, 70, 150, 200)},
        {130, 90, IRect(40, 30, 60, 45), IRect(0, 0, 140, 100)},
        {150, 150, IRect(0, 0, 150, 150), IRect(0, 0, 150, 150)},
        {70, 300, IRect(1, 2, 69, 298), IRect(3, 0, 203, 66)},
    };
    runCases(rows, [](const Row& r) {
        for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32, kTypeF64}) {
            Kit::withType<Kit::TypeSet::Samples>(type, [&](auto tag) {
                using T = typename decltype(tag)::Type;
                SCOPED_TRACE("type " + std::to_string(type));
                const DataChannel src = randomChannel<T>(r.sw, r.sh, 20 + unsigned(type));
                DataChannel dst(r.d.right + 10, r.d.bottom + 7, type);
                ASSERT_TRUE(rescaleMethod3(dst, src, r.d, r.s, nullptr));
                EXPECT_TRUE(contents<T>(dst, r.d) == referenceBilinear<T>(src, r.s, r.d.width(), r.d.height()));
                ASSERT_TRUE(rescaleMethod4(dst, src, r.d, r.s, nullptr));
                EXPECT_TRUE(contents<T>(dst, r.d) == referenceBicubic<T>(src, r.s, r.d.width(), r.d.height()));
                // Nothing around the destination rect is written.
                EXPECT_TRUE(dst.isUniform(IRect(0, r.d.bottom, dst.width(), dst.height()), nullptr));
            });
        }
    });
}

TEST(RescaleInterpolation, EqualSizesCopyIntegersExactly) {
    for (ScalingMethod m : {ScalingMethod::Bilinear, ScalingMethod::Bicubic}) {
        const DataChannel a = randomChannel<u8>(150, 100, 30);
        const DataChannel b = randomChannel<u16>(150, 100, 31);
        DataChannel da(150, 100, kTypeU8), db(150, 100, kTypeU16);
        ASSERT_TRUE(rescale(m, da, a, IRect(0, 0, 100, 90), IRect(20, 5, 120, 95), nullptr));
        ASSERT_TRUE(rescale(m, db, b, db.rect(), b.rect(), nullptr));
        EXPECT_EQ(contents<u8>(da, IRect(0, 0, 100, 90)), contents<u8>(a, IRect(20, 5, 120, 95)));
        EXPECT_EQ(contents<u16>(db), contents<u16>(b));
    }
}

TEST(RescaleInterpolation, BilinearHalvingIsTheRoundedMean) {
    const DataChannel src = channelOf<u8>(2, 2, {10, 11, 11, 11});
    DataChannel dst(1, 1, kTypeU8);
    ASSERT_TRUE(rescaleMethod3(dst, src, dst.rect(), src.rect(), nullptr));
    EXPECT_EQ(at<u8>(dst, 0, 0), 11);  // 10.75 + 0.5 truncated
}

// An impulse of 0.25 on 0.5 in rows that are all alike gives 0.5 + 0.25 w
// exactly: the weight of the impulse's tap.
TEST(RescaleInterpolation, CubicWeights) {
    struct Row {
        int sw, dw;   // 2:1 gives f = 0.5 at every position, 1:2 gives f = 0.25 at odd ones
        int column;   // destination column looked at
        float weights[4];
        int firstTap; // source column of its first tap
    };
    const std::vector<Row> rows = {
        {16, 8, 2, {-0.09375f, 0.59375f, 0.59375f, -0.09375f}, 3},
        {8, 16, 3, {-0.10546875f, 0.87890625f, 0.26171875f, -0.03515625f}, 0},
        {8, 16, 4, {-0.03515625f, 0.26171875f, 0.87890625f, -0.10546875f}, 0},
    };
    runCases(rows, [](const Row& r) {
        for (int i = 0; i < 4; ++i) {
            const int impulse = r.firstTap + i;
            const DataChannel src = channelFrom<float>(r.sw, 8, [&](int x, int) { return x == impulse ? 0.75f : 0.5f; });
            DataChannel dst(r.dw, 4, kTypeF32);
            ASSERT_TRUE(rescaleMethod4(dst, src, dst.rect(), src.rect(), nullptr));
            EXPECT_EQ(at<float>(dst, r.column, 1), 0.5f + 0.25f * r.weights[i]) << i;
        }
    });
}

TEST(RescaleInterpolation, CubicEdgesAndOvershoot) {
    const DataChannel step = channelFrom<u8>(8, 8, [](int x, int) { return x < 3 ? 0 : 100; });
    DataChannel dst(4, 4, kTypeU8);
    ASSERT_TRUE(rescaleMethod4(dst, step, dst.rect(), step.rect(), nullptr));
    EXPECT_EQ(contents<u8>(dst, IRect(0, 2, 4, 3)), (std::vector<u8>{0, 50, 100, 100}));

    // 2:1, destination column 1 has taps on source columns 1 to 4.
    struct Row {
        std::vector<float> columns1to4;
        ChannelType type;
        double expected;
    };
    const std::vector<Row> rows = {
        {{0, 255, 255, 0}, kTypeU8, 255},     // 302.8125
        {{255, 0, 0, 0}, kTypeU8, 0},         // -23.90625
        {{0, 1, 1, 0}, kTypeF32, 1.0},        // 1.1875
        {{0, 1, 1, 0}, kTypeF64, 1.0},
        {{0, 65535, 0, 0}, kTypeU16, 38911},  // 65535 * 0.59375 = 38911.40625
    };
    runCases(rows, [](const Row& r) {
        Kit::withType<Kit::TypeSet::Samples>(r.type, [&](auto tag) {
            using T = typename decltype(tag)::Type;
            const DataChannel src = channelFrom<T>(8, 8, [&](int x, int) {
                return x >= 1 && x <= 4 ? r.columns1to4[std::size_t(x - 1)] : 0.0f;
            });
            DataChannel out(4, 4, r.type);
            ASSERT_TRUE(rescaleMethod4(out, src, out.rect(), src.rect(), nullptr));
            EXPECT_EQ(double(at<T>(out, 1, 2)), r.expected);
        });
    });
}

// A source rect short of the channel's edge takes the pixels beyond it as
// taps; at the edge the edge pixel repeats.
TEST(RescaleInterpolation, PixelsBeyondTheSourceRect) {
    const DataChannel src = channelFrom<u8>(4, 1, [](int x, int) { return 10 * (x + 1); });
    DataChannel dst(4, 1, kTypeU8);
    ASSERT_TRUE(rescaleMethod3(dst, src, dst.rect(), IRect(0, 0, 2, 1), nullptr));
    // Positions 0, 0.25, 0.75, 1.25: the last one weighs in column 2 (30).
    EXPECT_EQ(contents<u8>(dst), (std::vector<u8>{10, 13, 18, 23}));
    ASSERT_TRUE(rescaleMethod3(dst, src, dst.rect(), IRect(2, 0, 4, 1), nullptr));
    EXPECT_EQ(contents<u8>(dst), (std::vector<u8>{30, 33, 38, 40}));

    // Column 4 keeps the footprint of the first call from being uniform (a
    // uniform footprint fills, whatever lies around it).
    const DataChannel wide = channelFrom<u8>(12, 1, [](int x, int) { return x == 9 ? 200 : (x == 4 ? 110 : 100); });
    DataChannel out(8, 1, kTypeU8);
    ASSERT_TRUE(rescaleMethod4(out, wide, out.rect(), IRect(4, 0, 8, 1), nullptr));
    // The last position, 3.25 from column 4, has column 9 as its last tap
    // (weight -0.035), beyond the source rect.
    EXPECT_EQ(at<u8>(out, 7, 0), 96);
    ASSERT_TRUE(rescaleMethod4(out, wide, out.rect(), IRect(8, 0, 12, 1), nullptr));
    // Position 0.25 weighs column 9 by 0.26; position 3.25 repeats column 11
    // past the channel's edge.
    EXPECT_EQ(at<u8>(out, 1, 0), 126);
    EXPECT_EQ(at<u8>(out, 7, 0), 100);
}

// A tile whose footprint holds one value gets exactly that value: no
// interpolation, no rounding through single precision.
TEST(RescaleInterpolation, UniformFootprintIsFilledExactly) {
    for (ScalingMethod m : {ScalingMethod::Bilinear, ScalingMethod::Bicubic}) {
        DataChannel src(256, 256, kTypeF64);
        const double tenth = 0.1;
        src.fill(src.rect(), &tenth);
        DataChannel dst(200, 200, kTypeF64);
        ASSERT_TRUE(rescale(m, dst, src, dst.rect(), src.rect(), nullptr));
        double v = 0;
        EXPECT_TRUE(dst.isUniform(&v));
        EXPECT_EQ(v, 0.1);
        EXPECT_EQ(dst.tileAt(0)->storedUniformState(), std::uint32_t(Tile::kUniform));
    }
}

// Bytes at every SIMD level against the pixel-by-pixel model: a reduction
// whose tiles read many source tile columns and rows at once, an enlargement
// whose cubic overshoot is limited, a rect whose right edge cuts a lane
// group, and source and destination in one channel (disjoint rects), where
// the source is read before the destination tile opens. Then rows whose
// groups of sixteen columns read whole source rows across tile boundaries:
// reductions by 3, 4, 4.5 and 5 (at 4.5 a bicubic group's taps and at 5 a
// bilinear group's no longer lie within sixteen samples, so those groups go
// the other way beside groups that do not), an exact enlargement by 2 whose
// destination rows share source rows, destination rects that start and end
// inside a tile (groups cut by the tile's edge, row tails under sixteen), and
// a reduction within one channel. Then sources one tile wide, whose rows are
// read where they lie (at 40 samples even a tile's last row, at 60 that row
// copied), enlargements by 2.5 and 1.5 and a reduction to 0.9 whose
// destination rows come back to the source rows of the rows before them, a
// reduction by 11.7 down the rows whose destination tiles each read more
// source tile rows than are held at once, a source rect starting several tile
// columns in, and an enlargement within one channel.
TEST(RescaleInterpolation, BytesAtEverySimdLevelMatchTheModel) {
    struct Row {
        int sw, sh;
        IRect s;
        IRect d;
        bool oneChannel;
    };
    const std::vector<Row> rows = {
        {700, 330, IRect(0, 0, 700, 330), IRect(0, 0, 61, 45), false},
        {90, 70, IRect(3, 2, 88, 69), IRect(0, 0, 250, 190), false},
        {300, 200, IRect(10, 5, 290, 195), IRect(7, 3, 7 + 117, 3 + 93), false},
        {400, 200, IRect(0, 0, 160, 200), IRect(200, 0, 390, 150), true},
        {500, 140, IRect(61, 3, 461, 133), IRect(0, 0, 133, 47), false},
        {800, 300, IRect(0, 0, 800, 300), IRect(0, 0, 200, 75), false},
        {900, 260, IRect(0, 0, 900, 260), IRect(0, 0, 200, 70), false},
        {1000, 200, IRect(3, 0, 1003 - 3, 200), IRect(0, 0, 199, 50), false},
        {100, 80, IRect(0, 0, 100, 80), IRect(5, 3, 205, 163), false},
        {330, 210, IRect(7, 5, 320, 200), IRect(37, 11, 37 + 150, 11 + 70), false},
        {600, 200, IRect(0, 0, 300, 200), IRect(320, 0, 420, 70), true},
        {40, 300, IRect(0, 0, 40, 300), IRect(0, 0, 100, 700), false},
        {60, 200, IRect(0, 0, 60, 200), IRect(3, 0, 153, 500), false},
        {300, 120, IRect(0, 0, 300, 120), IRect(0, 0, 450, 180), false},
        {400, 200, IRect(0, 0, 400, 200), IRect(0, 0, 360, 180), false},
        {300, 1400, IRect(0, 0, 300, 1400), IRect(0, 0, 100, 120), false},
        {700, 300, IRect(200, 70, 650, 290), IRect(13, 9, 183, 149), false},
        {300, 200, IRect(0, 0, 100, 60), IRect(120, 0, 270, 150), true},
    };
    runCases(rows, [](const Row& r) {
        const DataChannel src = randomChannel<u8>(r.sw, r.sh, 91);
        const std::vector<u8> linear = referenceBilinear<u8>(src, r.s, r.d.width(), r.d.height());
        const std::vector<u8> cubic = referenceBicubic<u8>(src, r.s, r.d.width(), r.d.height());
        atEverySimdLevel([&] {
            for (ScalingMethod m : {ScalingMethod::Bilinear, ScalingMethod::Bicubic}) {
                SCOPED_TRACE("method " + std::to_string(int(m)));
                DataChannel copy(src);
                DataChannel separate(r.d.right + 5, r.d.bottom + 3, kTypeU8);
                DataChannel& dst = r.oneChannel ? copy : separate;
                ASSERT_TRUE(rescale(m, dst, copy, r.d, r.s, nullptr));
                EXPECT_TRUE(contents<u8>(dst, r.d) == (m == ScalingMethod::Bilinear ? linear : cubic));
            }
        });
    });
}
