// The group I/O of the blend-mode kernels (processing/GroupIO.h): what it
// loads, converts and stores for every sample type, and that it stores the
// bytes the operator frame's SSE2 kernels store for the same groups.

#include "BlendModeTable.h"

#include "processing/GroupIO.h"

#include "base/CpuFeatures.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

using Row = std::vector<unsigned char>;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

template <class F>
void withCode(int code, F&& f) {
    switch (code) {
    case -1: f(std::integral_constant<int, -1>{}); break;
    case -2: f(std::integral_constant<int, -2>{}); break;
    default: f(std::integral_constant<int, -3>{}); break;
    }
}

template <class F>
void withCodes(int s, int d, F&& f) {
    withCode(s, [&](auto sc) { withCode(d, [&](auto dc) { f(sc, dc); }); });
}

template <int C>
const Kit::TypeOf<C>* samples(const Row& r) {
    return reinterpret_cast<const Kit::TypeOf<C>*>(r.data());
}
template <int C>
Kit::TypeOf<C>* samples(Row& r) {
    return reinterpret_cast<Kit::TypeOf<C>*>(r.data());
}

Row rowOf(int code, double v) {
    Row r(16 * codeSize(code));
    for (std::size_t i = 0; i < 16; ++i)
        storeSample(code, v, &r[i * codeSize(code)]);
    return r;
}

std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Lane i of a stored row: the raw integer, or the float's bits.
std::uint32_t laneAt(int code, const Row& r, std::size_t i) {
    return code == -3 ? bitsOf(floatAt(r.data(), i)) : rawAt(code, r.data(), i);
}

// A float v with v * full rounding to exactly the half given (NaN when the
// floats next to half / full miss it).
float tieAt(float half, float full) {
    float v = half / full;
    for (int k = 0; k < 8 && v * full != half; ++k)
        v = std::nextafter(v, v * full < half ? 2.0f : -1.0f);
    return v * full == half ? v : kNaN;
}

// Whether the SSE2 kernels can run here (ZELVO_SIMD_MAX may cap them away).
bool kernelsRun() {
    Kit::Testing::ScopedSimdMax cap(Kit::SimdMax::Sse2);
    return Kit::hasFeatures(Kit::kSse2);
}

} // namespace

// Each lane of a group in turn holds the sample, the others 0: the lane
// comes out at its place, scaled to the unit range, complemented when the
// flag is set; the other lanes hold what 0 loads as.
TEST(GroupIO, LoadedSamplesAreUnitFloatsInLaneOrder) {
    struct Load {
        int code;
        double v;
        bool invert;
        std::uint32_t want, wantZero;  // float bits
    };
    const std::uint32_t one = 0x3F800000u;
    const std::vector<Load> loads = {
        {-1, 1, false, 0x3B808081u, 0},          {-1, 128, false, 0x3F008081u, 0},
        {-1, 3, false, 0x3C40C0C2u, 0},          {-1, 255, false, one, 0},
        {-1, 255, true, 0, one},                 {-1, 1, true, bitsOf(254.0f * (1.0f / 255.0f)), one},
        {-2, 1, false, 0x37800080u, 0},          {-2, 257, false, 0x3B808080u, 0},
        {-2, 32768, false, 0x3F000080u, 0},      {-2, 65535, false, one, 0},
        {-2, 65535, true, 0, one},               {-3, 0.25, false, bitsOf(0.25f), 0},
        {-3, 0.25, true, bitsOf(0.75f), one},    {-3, 1.5, false, bitsOf(1.5f), 0},
        {-3, -0.5, false, bitsOf(-0.5f), 0},     {-3, 1e-10, true, one, one},
    };
    runCases(loads, [](const Load& c) {
        withCode(c.code, [&](auto code) {
            constexpr int C = decltype(code)::value;
            for (std::size_t lane = 0; lane < 16; ++lane) {
                Row in = rowOf(C, 0);
                storeSample(C, c.v, &in[lane * codeSize(C)]);
                Row out(64);
                Kit::store(reinterpret_cast<float*>(out.data()),
                           Simd::unitFloats<C>(Simd::loadGroup<C>(samples<C>(in), c.invert)));
                for (std::size_t i = 0; i < 16; ++i)
                    ASSERT_EQ(bitsOf(floatAt(out.data(), i)), i == lane ? c.want : c.wantZero)
                        << "sample in lane " << lane << ", lane " << i;
            }
        });
    });
}

// Where the result alpha is 0 the backdrop is loaded, converted and stored
// with the inversion undone: the copies of the frame's kernels, which a
// blend-mode operator over the same group stores.
TEST(GroupIO, TransparentLanesStoreTheFramesBackdropCopies) {
    if (!kernelsRun())
        GTEST_SKIP() << "the SSE2 kernels are capped away";
    struct Copy {
        int x1, d;
        double v;
        bool invert;
        std::uint32_t want;  // raw, or float bits
    };
    const std::vector<Copy> copies = {
        {-2, -1, 128, false, 0},          {-2, -1, 128, true, 1},     {-2, -1, 129, false, 0},
        {-2, -1, 385, false, 1},          {-2, -1, 65535, false, 255}, {-2, -1, 43305, false, 168},
        {-1, -2, 200, false, 51400},      {-1, -2, 200, true, 51400}, {-1, -1, 77, true, 77},
        {-3, -1, 0.5, false, 128},        {-3, -1, 0.5, true, 127},   {-3, -2, 0.5, false, 32768},
        {-3, -2, 0.5, true, 32767},       {-1, -3, 1, false, 0x3B808081u}, {-1, -3, 1, true, 0x3B808000u},
        {-1, -3, 128, true, 0x3F008080u}, {-2, -3, 1, true, 0x37800000u}, {-3, -3, 0.1, true, 0x3DCCCCD0u},
        {-3, -3, 1e-9, true, 0},          {-3, -1, 1.5, false, 255},  {-3, -1, -0.5, false, 0},
        {-3, -1, kNaN, false, 0},         {-3, -2, 1.5, false, 65535}, {-3, -2, -0.5, true, 0},
        {-3, -2, kNaN, false, 0},
    };
    runCases(copies, [](const Copy& c) {
        withCodes(c.x1, c.d, [&](auto s, auto d) {
            constexpr int S = decltype(s)::value, D = decltype(d)::value;
            const Row x1 = rowOf(S, c.v);
            Row mine(16 * codeSize(D), 0xEE);
            const auto kept = Simd::convertGroup<S, D>(Simd::loadGroup<S>(samples<S>(x1), c.invert));
            const Kit::Mask16 all = Kit::equal(Kit::Sse2Lanes::IO<Kit::Access::Unaligned>::splat(0.0f),
                                               Kit::Sse2Lanes::IO<Kit::Access::Unaligned>::splat(0.0f));
            // The blended values must not show through any lane.
            Simd::storeGroup<D>(samples<D>(mine), Simd::unitFloats<-3>(Simd::loadGroup<-3>(
                                                      samples<-3>(rowOf(-3, 0.75)), false)),
                                kept, all, Kit::kAllLanes, c.invert);
            const BaseDataProcessing::ptr_t op = createDataProcessing_darken(D, S, S, -1, -1);
            dynamic_cast<Blend::CombinerBase&>(*op).invertColors = std::uint8_t(c.invert);
            const Row a1 = rowOf(S, 0), x2 = rowOf(-1, 99), a2 = rowOf(-1, 0);
            Row frame(16 * codeSize(D), 0xEE);
            const int size[2] = {16, 1};
            Kit::Testing::ScopedSimdMax cap(Kit::SimdMax::Sse2);
            op->process4(frame.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
            for (std::size_t i = 0; i < 16; ++i) {
                ASSERT_EQ(laneAt(D, mine, i), c.want) << "lane " << i;
                ASSERT_EQ(laneAt(D, mine, i), laneAt(D, frame, i)) << "lane " << i;
            }
        });
    });
}

// Results on the unit scale are narrowed to nearest with ties to even,
// saturating with NaN 0; floats stay as they are; the odd lanes, whose
// result alpha is 0, take the backdrop; the inversion is undone in both.
TEST(GroupIO, StoredResultsRoundTiesToEvenSaturateAndTakeTheBackdrop) {
    struct Store {
        int d;
        float v;
        bool invert;
        std::uint32_t want;  // raw, or float bits
    };
    const std::vector<Store> stores = {
        {-1, 0.5f, false, 128},                       {-1, tieAt(126.5f, 255.0f), false, 126},
        {-1, tieAt(2.5f, 255.0f), false, 2},          {-1, tieAt(3.5f, 255.0f), false, 4},
        {-1, 1.0f, false, 255},                       {-1, 1.5f, false, 255},
        {-1, -0.5f, false, 0},                        {-1, kNaN, false, 0},
        {-1, 1.0f, true, 0},                          {-1, kNaN, true, 255},
        {-2, 0.5f, false, 32768},                     {-2, tieAt(32766.5f, 65535.0f), false, 32766},
        {-2, tieAt(1234.5f, 65535.0f), false, 1234},  {-2, tieAt(1235.5f, 65535.0f), false, 1236},
        {-2, 1.5f, false, 65535},                     {-2, -0.5f, false, 0},
        {-2, kNaN, false, 0},                         {-2, 0.25f, true, 65535 - 16384},
        {-3, 0.3f, false, bitsOf(0.3f)},              {-3, 1.5f, false, bitsOf(1.5f)},
        {-3, 0.25f, true, bitsOf(0.75f)},             {-3, -0.5f, true, bitsOf(1.5f)},
    };
    runCases(stores, [](const Store& c) {
        withCode(c.d, [&](auto code) {
            constexpr int D = decltype(code)::value;
            using IO = Kit::Sse2Lanes::IO<Kit::Access::Unaligned>;
            // Backdrop 0.5 of the full scale in the odd lanes, exact in
            // every type and its own complement's complement.
            const double half = D == -1 ? 51 : (D == -2 ? 13107 : 0.5);
            const Row x1 = rowOf(D, half);
            Row alphas(64);
            for (std::size_t i = 0; i < 16; ++i)
                storeSample(-3, i % 2 ? 0.0 : 1.0, &alphas[4 * i]);
            const auto ar = Simd::unitFloats<-3>(Simd::loadGroup<-3>(samples<-3>(alphas), false));
            const Kit::Mask16 transparent = Kit::equal(ar, IO::splat(0.0f));
            ASSERT_EQ(Kit::laneBits(transparent), 0xAAAAu);
            for (const bool mixed : {false, true}) {
                SCOPED_TRACE(mixed ? "odd lanes transparent" : "no lane transparent");
                Row out(16 * codeSize(D), 0xEE);
                Simd::storeGroup<D>(samples<D>(out), IO::splat(c.v),
                                    Simd::convertGroup<D, D>(Simd::loadGroup<D>(samples<D>(x1), c.invert)),
                                    transparent, mixed ? Kit::laneBits(transparent) : 0u, c.invert);
                for (std::size_t i = 0; i < 16; ++i)
                    ASSERT_EQ(laneAt(D, out, i), mixed && i % 2 ? laneAt(D, x1, i) : c.want) << "lane " << i;
            }
        });
    });
}

// A group of some transparent lanes through the four operations equals a
// blend-mode operator's SSE2 kernel on it: x2 opaque over an empty backdrop
// gives x2 where a2 is full, and the converted backdrop where a2 is 0.
TEST(GroupIO, AMixedGroupStoresWhatTheFramesKernelStores) {
    if (!kernelsRun())
        GTEST_SKIP() << "the SSE2 kernels are capped away";
    struct Mixed {
        int s, d;
        double x1, x2;
        bool invert;
    };
    const std::vector<Mixed> groups = {
        {-1, -1, 200, 77, false}, {-1, -1, 200, 77, true},   {-2, -1, 129, 40000, true},
        {-1, -2, 3, 250, false},  {-3, -1, 0.5, 0.25, true}, {-3, -2, 0.3, 0.7, false},
        {-1, -3, 1, 128, true},   {-3, -3, 0.1, 0.6, true},
    };
    runCases(groups, [](const Mixed& c) {
        withCodes(c.s, c.d, [&](auto s, auto d) {
            constexpr int S = decltype(s)::value, D = decltype(d)::value;
            const double full = S == -1 ? 255 : (S == -2 ? 65535 : 1);
            const Row x1 = rowOf(S, c.x1), a1 = rowOf(S, 0), x2 = rowOf(S, c.x2);
            Row a2 = rowOf(S, 0);
            for (std::size_t i = 0; i < 16; i += 3)
                storeSample(S, full, &a2[i * codeSize(S)]);
            using IO = Kit::Sse2Lanes::IO<Kit::Access::Unaligned>;
            const auto alpha = Simd::unitFloats<S>(Simd::loadGroup<S>(samples<S>(a2), false));
            const Kit::Mask16 transparent = Kit::equal(alpha, IO::splat(0.0f));
            Row mine(16 * codeSize(D), 0xEE);
            Simd::storeGroup<D>(samples<D>(mine), Simd::unitFloats<S>(Simd::loadGroup<S>(samples<S>(x2), c.invert)),
                                Simd::convertGroup<S, D>(Simd::loadGroup<S>(samples<S>(x1), c.invert)),
                                transparent, Kit::laneBits(transparent), c.invert);
            const BaseDataProcessing::ptr_t op = createDataProcessing_darken(D, S, S, S, S);
            dynamic_cast<Blend::CombinerBase&>(*op).invertColors = std::uint8_t(c.invert);
            Row frame(16 * codeSize(D), 0xEE);
            const int size[2] = {16, 1};
            Kit::Testing::ScopedSimdMax cap(Kit::SimdMax::Sse2);
            op->process4(frame.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
            for (std::size_t i = 0; i < 16; ++i)
                ASSERT_EQ(laneAt(D, mine, i), laneAt(D, frame, i)) << "lane " << i;
        });
    });
}
