// The compositing row kernels of the normal blend (full opacity, layer alpha
// times opacity, one alpha): documented values beside the scalar rows', every
// member against a model of the kernels' arithmetic written here, SSE2 against
// AVX2, the frame's edges, the operator's choice by width, and bands on eight
// threads.

#include "processing/BlendNormalProcessing.h"
#include "processing/NormalBlendRows.h"
#include "processing/NormalBlendRowsImpl.h"

#include "base/CpuFeatures.h"
#include "processing/ApplyProcessing.h"
#include "support/PixelTestKit.h"
#include "support/SampleModel.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using Family = NormalBlend::Mode;  // Opacity, ConstAlpha, Full

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

float bitsToFloat(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
std::uint32_t floatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// --- samples of runtime types ------------------------------------------------

using ZelvoTest::fullScale;
using ZelvoTest::nearestEven;
using ZelvoTest::unitOf;
// x1 into the destination where the result alpha is 0.
double keptX1(int d, int x1code, double x1) {
    return ZelvoTest::convertBy(d, x1code, x1, nearestEven);
}

struct Codes {
    int d, x1, x2, a2;
};

// The kernels' arithmetic of one element; a is the layer weight.
double kernelModel(const Codes& k, double x1, double a1, double x2, float a) {
    const float b = unitOf(k.x1, a1);
    const float r = (b + a) - b * a;
    if (r == 0.0f)
        return keptX1(k.d, k.x1, x1);
    const float c = ((1.0f - a) * (b * unitOf(k.x1, x1))) + unitOf(k.x2, x2) * a;
    const float q = c < r ? c / r : 1.0f;
    return k.d == -3 ? double(q) : nearestEven(k.d, q);
}

using ZelvoTest::loadSample;
using ZelvoTest::storeSample;

// A row of n samples of one type, 16-byte aligned.
struct Row {
    int code;
    std::vector<double> v;
    std::vector<unsigned char> bytes;
    Row(int c, std::vector<double> values) : code(c), v(std::move(values)), bytes(v.size() * 4 + 64) {
        for (std::size_t i = 0; i < v.size(); ++i)
            storeSample(code, v[i], data() + i * elementSize(code));
    }
    unsigned char* data() {
        const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(bytes.data());
        return bytes.data() + ((16 - (p & 15)) & 15);
    }
    double at(std::size_t i) { return loadSample(code, data() + i * elementSize(code)); }
};

// The samples an alpha or colour takes in the member sweep: every 8-bit
// value, 16-bit and float values over the scale with the edges, and for
// floats -0, NaN, the infinities and values outside 0..1.
std::vector<double> sweepValues(int code, std::mt19937& rng) {
    std::vector<double> v;
    if (code == -1) {
        for (int i = 0; i < 256; ++i)
            v.push_back(i);
    } else if (code == -2) {
        for (double s : {0.0, 1.0, 128.0, 129.0, 130.0, 32767.0, 32768.0, 65534.0, 65535.0})
            v.push_back(s);
        while (v.size() < 256)
            v.push_back(std::uniform_int_distribution<int>(0, 65535)(rng));
    } else {
        for (float s : {0.0f, -0.0f, 1.0f, 0.5f, kNaN, kInf, -kInf, 1.5f, -0.25f, 2.0f, 1e-30f})
            v.push_back(s);
        while (v.size() < 256)
            v.push_back(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }
    return v;
}

std::vector<Codes> allCodes() {
    std::vector<Codes> all;
    for (int d : {-1, -2, -3})
        for (int x1 : {-1, -2, -3})
            for (int x2 : {-1, -2, -3})
                for (int a2 : {-1, -2, -3})
                    all.push_back({d, x1, x2, a2});
    return all;
}

// The operator in a compositing family: prepare4 sets the mode, process4
// runs the row of n elements ({n, 1}); the const-alpha family takes its
// alpha from the first a2 element.
void runFamily(BaseDataProcessing& op, const Codes& k, Family family, Row& dst, Row& x1, Row& a1, Row& x2, Row& a2,
               float opacity) {
    op.setOpacity(family == Family::Full ? 1.0f : opacity);
    const void* uniformA2 = family == Family::ConstAlpha ? a2.data() : nullptr;
    op.prepare4(nullptr, nullptr, nullptr, uniformA2);
    const int size[2] = {int(dst.v.size()), 1};
    op.process4(dst.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
    (void)k;
}

// The layer weight of an element in a family, as the operator hands it to
// the kernel.
float familyWeight(const Codes& k, Family family, float opacity, double a2, double a2First) {
    if (family == Family::Full)
        return unitOf(k.a2, a2);
    if (family == Family::Opacity)
        return unitOf(k.a2, a2) * opacity;
    if (k.a2 == -3)
        return float(a2First) * opacity;
    const double f = fullScale(k.a2);
    const double t = std::trunc(opacity * float(f) + 0.5f);
    return unitOf(k.a2, std::floor((t * a2First + (f - 1) / 2) / f));
}

bool sameSample(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// ---------------------------------------------------------------------------

TEST(NormalCompositeRows, DocumentedValuesBesideTheScalarRows) {
    if (Simd::simdLevel() < 1)
        GTEST_SKIP() << "row kernels capped off";
    struct Case {
        const char* name;
        Codes k;
        Family family;
        float weight;  // the opacity, or the one alpha
        double x1, a1, x2, a2;
        double kernel, rows;
    } cases[] = {
        {"into u8", {-1, -1, -1, -1}, Family::Full, 1, 0, 255, 255, 128, 128, 128},
        {"into u8", {-1, -1, -1, -1}, Family::Full, 1, 0, 128, 255, 128, 170, 170},
        {"a tie", {-1, -1, -1, -1}, Family::Full, 1, 0, 30, 165, 10, 42, 43},
        {"into u16", {-2, -1, -1, -1}, Family::Full, 1, 0, 128, 255, 128, 43747, 43747},
        {"into u16, a tie", {-2, -1, -1, -1}, Family::Full, 1, 187, 151, 62, 37, 40902, 40903},
        {"into f32 at the cap", {-3, -1, -1, -1}, Family::Full, 1, 255, 1, 255, 4, 1.0, 1.0000001f},
        {"into f32", {-3, -1, -1, -1}, Family::Full, 1, 100, 255, 200, 128, 0.589004338f, 0.589004338f},
        {"opacity 0.5", {-1, -1, -1, -1}, Family::Opacity, 0.5f, 170, 165, 16, 255, 76, 77},
        {"one alpha", {-1, -1, -1, -1}, Family::ConstAlpha, bitsToFloat(0x3F0A8A8B), 49, 238, 152, 0, 106, 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Codes& k = c.k;
        const int size[2] = {16, 1};
        Row x1(k.x1, std::vector<double>(16, c.x1)), a1(k.x1, std::vector<double>(16, c.a1)),
            x2(k.x2, std::vector<double>(16, c.x2)), a2(k.a2, std::vector<double>(16, c.a2)),
            out(k.d, std::vector<double>(16, 0));
        // The kernels, called directly.
        if (k.d == -1 && c.family == Family::Full)
            Simd::blendRows<-1, -1, -1, -1, -1>(size, out.data(), x1.data(), a1.data(), x2.data(), a2.data());
        else if (k.d == -2)
            Simd::blendRows<-2, -1, -1, -1, -1>(size, reinterpret_cast<u16*>(out.data()), x1.data(), a1.data(),
                                                x2.data(), a2.data());
        else if (k.d == -3)
            Simd::blendRows<-3, -1, -1, -1, -1>(size, reinterpret_cast<float*>(out.data()), x1.data(), a1.data(),
                                                x2.data(), a2.data());
        else if (c.family == Family::Opacity)
            Simd::blendRowsOpacity<-1, -1, -1, -1, -1>(size, out.data(), x1.data(), a1.data(), x2.data(), a2.data(),
                                                       c.weight);
        else
            Simd::blendRowsConstAlpha<-1, -1, -1, -1, -1>(size, out.data(), x1.data(), a1.data(), x2.data(),
                                                          a2.data(), c.weight);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out.at(i), c.kernel) << i;
        // The scalar rows of the same family.
        const BaseDataProcessing::ptr_t op = createDataProcessing_blend(k.d, k.x1, k.x1, k.x2, k.a2);
        DataProcessing_blend<-1, -1, -1, -1, -1> constAlphaRows;
        const int one[2] = {1, 1};
        if (c.family == Family::ConstAlpha) {
            // The rows' one alpha comes from the uniform a2 in 8 bits; the
            // kernel's value is given as a float, so call the rows' term.
            u8 d = 0;
            const u8 vx1 = u8(c.x1), va1 = u8(c.a1), vx2 = u8(c.x2), va2 = 0;
            Simd::CompositeRows<-1, -1, -1, -1, -1>::constAlpha(one, &d, &vx1, &va1, &vx2, &va2, c.weight);
            EXPECT_EQ(d, c.rows);
            continue;
        }
        Row single(k.d, {0});
        op->setOpacity(c.family == Family::Opacity ? c.weight : 1.0f);
        op->prepare4(nullptr, nullptr, nullptr, nullptr);
        op->process4(single.data(), x1.data(), a1.data(), x2.data(), a2.data(), one, 0);
        EXPECT_EQ(single.at(0), c.rows);
    }
}

// Lanes whose result alpha is 0 take x1 converted into the destination,
// in a group where all are such lanes and in one where only lanes 0 and 15
// are (the mask 0x8001).
TEST(NormalCompositeRows, TransparentLanesTakeTheBackdropColour) {
    if (Simd::simdLevel() < 1)
        GTEST_SKIP() << "row kernels capped off";
    const int size[2] = {16, 1};
    ZelvoTest::atEverySimdLevel([&] {
        if (Simd::simdLevel() < 1)
            return;
        // 16-bit x1 into u8: the byte narrowing.
        for (const auto& c : std::vector<std::pair<u16, u8>>{{129, 0}, {130, 1}, {32768, 127}, {65535, 255}}) {
            for (bool mixed : {false, true}) {
                alignas(16) u16 x1[16], a1[16];
                alignas(16) u8 x2[16], a2[16], out[16];
                for (int i = 0; i < 16; ++i) {
                    const bool transparent = !mixed || i == 0 || i == 15;
                    x1[i] = c.first;
                    a1[i] = transparent ? 0 : 65535;
                    x2[i] = 200;
                    a2[i] = transparent ? 0 : 255;
                }
                Simd::blendRows<-1, -2, -2, -1, -1>(size, out, x1, a1, x2, a2);
                for (int i = 0; i < 16; ++i)
                    EXPECT_EQ(out[i], (!mixed || i == 0 || i == 15) ? c.second : 200) << c.first << " " << i;
            }
        }
        // u8 x1 into u16: widened.
        alignas(16) u8 x1[16], z[16], x2[16];
        alignas(16) u16 out16[16];
        for (int i = 0; i < 16; ++i) {
            x1[i] = 200;
            z[i] = 0;
            x2[i] = 9;
        }
        Simd::blendRows<-2, -1, -1, -1, -1>(size, out16, x1, z, x2, z);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out16[i], 51400);
        // f32 x1 into f32: bit for bit, NaN and -0 included.
        alignas(16) float fx1[16], fz[16], fx2[16], fout[16];
        for (int i = 0; i < 16; ++i) {
            fx1[i] = i % 2 ? kNaN : -0.0f;
            fz[i] = 0.0f;
            fx2[i] = 0.5f;
        }
        Simd::blendRows<-3, -3, -3, -3, -3>(size, fout, fx1, fz, fx2, fz);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(floatBits(fout[i]), floatBits(fx1[i])) << i;
    });
}

// Every member of every family against the model, at both vector levels:
// every (a1, a2) pair of the sweep values, colours sampled (the float ones
// with the specials too).
TEST(NormalCompositeRows, EveryMemberEqualsTheModelOfItsArithmetic) {
    std::mt19937 rng(21);
    const float opacity = 0.6f;
    for (const Codes& k : allCodes()) {
        const std::vector<double> alphas1 = sweepValues(k.x1, rng), alphas2 = sweepValues(k.a2, rng);
        const std::vector<double> colours1 = sweepValues(k.x1, rng), colours2 = sweepValues(k.x2, rng);
        const std::size_t n = 65536;
        std::vector<double> x1(n), a1(n), x2(n), a2(n);
        for (std::size_t i = 0; i < n; ++i) {
            a1[i] = alphas1[i >> 8];
            a2[i] = alphas2[i & 255];
            x1[i] = colours1[rng() & 255];
            x2[i] = colours2[rng() & 255];
        }
        for (Family family : {Family::Full, Family::Opacity, Family::ConstAlpha}) {
            SCOPED_TRACE(testing::Message() << "codes " << k.d << " " << k.x1 << " " << k.x2 << " " << k.a2
                                            << " family " << int(family));
            // The one alpha of the family: a few values of the sweep, one a
            // call (a2's first element).
            const int calls = family == Family::ConstAlpha ? 4 : 1;
            for (int call = 0; call < calls; ++call) {
                std::vector<double> layerAlpha = a2;
                if (family == Family::ConstAlpha) {
                    // Not 0: a uniformly transparent layer keeps the backdrop
                    // without the kernel.
                    std::size_t pick = std::size_t(call) * 37 % alphas2.size();
                    while (alphas2[pick] == 0)
                        pick = (pick + 1) % alphas2.size();
                    layerAlpha[0] = alphas2[pick];
                }
                Row rx1(k.x1, x1), ra1(k.x1, a1), rx2(k.x2, x2), ra2(k.a2, layerAlpha);
                std::vector<double> expected(n);
                for (std::size_t i = 0; i < n; ++i)
                    expected[i] = kernelModel(k, x1[i], a1[i], x2[i],
                                              familyWeight(k, family, opacity, layerAlpha[i], layerAlpha[0]));
                // The two variants a kernel has (the levels between SSE2 and
                // AVX2 choose the SSE2 one).
                for (Kit::SimdMax level : {Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
                    Kit::Testing::ScopedSimdMax cap(level);
                    if (Simd::simdLevel() < 1)
                        continue;
                    const BaseDataProcessing::ptr_t op = createDataProcessing_blend(k.d, k.x1, k.x1, k.x2, k.a2);
                    Row out(k.d, std::vector<double>(n, 0));
                    runFamily(*op, k, family, out, rx1, ra1, rx2, ra2, opacity);
                    int wrong = 0;
                    for (std::size_t i = 0; i < n; ++i)
                        if (!sameSample(out.at(i), expected[i]) && wrong++ < 3)
                            ADD_FAILURE() << "element " << i << " (x1 " << x1[i] << " a1 " << a1[i] << " x2 "
                                          << x2[i] << " a2 " << layerAlpha[i] << "): " << out.at(i) << " expected "
                                          << expected[i];
                    ASSERT_EQ(wrong, 0);
                }
            }
        }
    }
}

TEST(NormalCompositeRows, SseAndAvxGiveTheSameBits) {
    const auto levels = ZelvoTest::runnableSimdLevels();
    if (levels.back() != Kit::SimdMax::Avx2)
        GTEST_SKIP() << "no AVX2 here";
    std::mt19937 rng(22);
    for (const Codes& k : allCodes()) {
        const std::size_t n = 4096;
        std::vector<double> x1(n), a1(n), x2(n), a2(n);
        const std::vector<double> s1 = sweepValues(k.x1, rng), s2 = sweepValues(k.x2, rng), sa = sweepValues(k.a2, rng);
        for (std::size_t i = 0; i < n; ++i) {
            x1[i] = s1[rng() & 255];
            a1[i] = (i / 16) % 3 == 0 ? 0.0 : s1[rng() & 255];  // whole transparent groups now and then
            x2[i] = s2[rng() & 255];
            a2[i] = (i / 16) % 3 == 0 ? 0.0 : sa[rng() & 255];
        }
        Row rx1(k.x1, x1), ra1(k.x1, a1), rx2(k.x2, x2), ra2(k.a2, a2);
        for (Family family : {Family::Full, Family::Opacity, Family::ConstAlpha}) {
            std::vector<unsigned char> results[2];
            int slot = 0;
            for (Kit::SimdMax level : {Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
                Kit::Testing::ScopedSimdMax cap(level);
                const BaseDataProcessing::ptr_t op = createDataProcessing_blend(k.d, k.x1, k.x1, k.x2, k.a2);
                Row out(k.d, std::vector<double>(n, 0));
                runFamily(*op, k, family, out, rx1, ra1, rx2, ra2, 0.45f);
                results[slot++].assign(out.data(), out.data() + n * elementSize(k.d));
            }
            EXPECT_EQ(results[0], results[1]) << k.d << " " << k.x1 << " " << k.x2 << " " << k.a2 << " "
                                              << int(family);
        }
    }
}

// The frame: block sizes, empty blocks, guard bytes, misaligned operands,
// in place, and an all-transparent group that reads no x2.
TEST(NormalCompositeRows, FrameEdges) {
    std::mt19937 rng(23);
    constexpr int kRows = 8, kStride = 64;
    auto buffer = [&](std::size_t n) {
        std::vector<u8> b(n + 64);
        for (u8& v : b)
            v = u8(rng());
        return b;
    };
    // Widths 16 and 64 over rows 64 apart, and one run of 4096.
    for (const auto& sz : std::vector<std::pair<int, int>>{{16, kRows}, {64, kRows}, {4096, 1}}) {
        const std::size_t span = std::size_t(kStride) * (sz.second - 1) + sz.first;
        std::vector<u8> x1 = buffer(span), a1 = buffer(span), x2 = buffer(span), a2 = buffer(span);
        std::vector<u8> out(span + 32, 0xA5), expected;
        const int size[2] = {sz.first, sz.second};
        Simd::blendRows<-1, -1, -1, -1, -1>(size, out.data() + 16, x1.data(), a1.data(), x2.data(), a2.data());
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::size_t e = i - 16;
            const bool inside = i >= 16 && e < span && int(e % kStride) < sz.first;
            const double want = inside ? kernelModel({-1, -1, -1, -1}, x1[e], a1[e], x2[e], a2[e] * (1.0f / 255.0f))
                                       : 0xA5;
            ASSERT_EQ(out[i], want) << sz.first << " " << i;
        }
        // Each pointer in turn 4 bytes off its alignment (a2 too): the same bytes.
        for (int moved = 0; moved < 5; ++moved) {
            std::vector<u8> b[5] = {buffer(span + 4), buffer(span + 4), buffer(span + 4), buffer(span + 4),
                                    buffer(span + 4)};
            std::vector<u8> in[4] = {x1, a1, x2, a2};
            u8* p[5];
            for (int j = 0; j < 5; ++j) {
                u8* base = b[j].data() + ((16 - (reinterpret_cast<std::uintptr_t>(b[j].data()) & 15)) & 15);
                p[j] = base + (j == moved ? 4 : 0);
                if (j > 0)
                    std::memcpy(p[j], in[j - 1].data(), span);
            }
            Simd::blendRows<-1, -1, -1, -1, -1>(size, p[0], p[1], p[2], p[3], p[4]);
            for (std::size_t e = 0; e < span; ++e)
                if (int(e % kStride) < sz.first) {
                    ASSERT_EQ(p[0][e], out[e + 16]) << "moved " << moved << " at " << e;
                }
            // The const-alpha family with a2 moved as well.
            Simd::blendRowsConstAlpha<-1, -1, -1, -1, -1>(size, p[0], p[1], p[2], p[3], p[4], 0.3f);
        }
        // In place: the destination is x1's own rows.
        std::vector<u8> inPlace = x1;
        Simd::blendRows<-1, -1, -1, -1, -1>(size, inPlace.data(), inPlace.data(), a1.data(), x2.data(), a2.data());
        for (std::size_t e = 0; e < span; ++e)
            ASSERT_EQ(inPlace[e], int(e % kStride) < sz.first ? out[e + 16] : x1[e]) << e;
    }
    // Height 0 or below, width 0: nothing written.
    std::vector<u8> in = buffer(4096), out(4096, 0x5A);
    for (const auto& sz : std::vector<std::pair<int, int>>{{16, 0}, {16, -3}, {0, 4}}) {
        const int size[2] = {sz.first, sz.second};
        Simd::blendRows<-1, -1, -1, -1, -1>(size, out.data(), in.data(), in.data(), in.data(), in.data());
        Simd::blendRowsOpacity<-1, -1, -1, -1, -1>(size, out.data(), in.data(), in.data(), in.data(), in.data(), 0.5f);
        Simd::blendRowsConstAlpha<-1, -1, -1, -1, -1>(size, out.data(), in.data(), in.data(), in.data(), in.data(),
                                                      0.5f);
    }
    for (u8 v : out)
        ASSERT_EQ(v, 0x5A);
    // a1 = a2 = 0 everywhere: x1 is stored, and x2, in a page that may not be
    // read, is not touched.
    const long page = sysconf(_SC_PAGESIZE);
    void* guarded = mmap(nullptr, std::size_t(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(guarded, MAP_FAILED);
    std::vector<u8> x1 = buffer(4096), zero(4096, 0), result(4096, 0);
    const int run[2] = {4096, 1};
    ZelvoTest::atEverySimdLevel([&] {
        Simd::blendRows<-1, -1, -1, -1, -1>(run, result.data(), x1.data(), zero.data(),
                                            static_cast<const u8*>(guarded), zero.data());
        EXPECT_EQ(result, std::vector<u8>(x1.begin(), x1.begin() + 4096));
    });
    munmap(guarded, std::size_t(page));
}

// The operator hands an area to the kernels only at widths of at least 2
// that are multiples of 16: the float-destination member at its cap shows
// which path ran (the kernel 1.0, the rows 1.0000001).
TEST(NormalCompositeRows, TheOperatorTakesTheKernelsByWidth) {
    ZelvoTest::atEverySimdLevel([] {
        const bool kernels = Simd::simdLevel() >= 1;
        for (const auto& c : std::vector<std::pair<std::pair<int, int>, bool>>{
                 {{16, 1}, true}, {{48, 3}, true}, {{4096, 1}, true}, {{15, 2}, false}, {{17, 1}, false},
                 {{40, 2}, false}, {{1, 1}, false}}) {
            const int size[2] = {c.first.first, c.first.second};
            const std::size_t span = std::size_t(64) * (size[1] - 1) + size[0];
            std::vector<u8> x(span, 255), a1(span, 1), a2(span, 4);
            std::vector<float> out(span, -1.0f);
            const BaseDataProcessing::ptr_t op = createDataProcessing_blend(-3, -1, -1, -1, -1);
            op->prepare4(nullptr, nullptr, nullptr, nullptr);
            op->process4(out.data(), x.data(), a1.data(), x.data(), a2.data(), size, 0);
            const float want = kernels && c.second ? 1.0f : 1.0000001f;
            for (std::size_t e = 0; e < span; ++e)
                if (int(e % 64) < size[0]) {
                    ASSERT_EQ(out[e], want) << size[0] << "x" << size[1] << " at " << e;
                }
        }
    });
}

// A composite cut into 8 bands of tile rows, each band on its own thread with
// an operator of its own, equals one call over the whole, bit for bit.
TEST(NormalBlendConcurrency, EightBandsOnEightThreadsEqualOneCall) {
    const int w = 300, h = 8 * 64;
    std::mt19937 rng(24);
    auto channel = [&](ChannelType t) {
        DataChannel::ptr_t c(new DataChannel(w, h, t));
        std::vector<unsigned char> bytes(std::size_t(w) * h * elementSize(t));
        for (std::size_t i = 0; i < bytes.size(); i += elementSize(t))
            storeSample(t, t == -3 ? double(std::uniform_real_distribution<float>(0, 1)(rng))
                                   : double(rng() % (t == -1 ? 256 : 65536)),
                        &bytes[i]);
        setData(*c, IRect(0, 0, w, h), bytes.data(), std::uint32_t(w * elementSize(t)));
        return c;
    };
    for (float opacity : {1.0f, 0.6f}) {
        const DataChannel::ptr_t x1 = channel(-1), a1 = channel(-1), x2 = channel(-2), a2 = channel(-3);
        DataChannel one(*x1), banded(*x1);
        {
            const BaseDataProcessing::ptr_t op = createDataProcessing_blend(-1, -1, -1, -2, -3);
            op->setOpacity(opacity);
            ProcessingTarget target{&one, Detail::RectRegion(IRect(0, 0, w, h))};
            applyProcessing(*op, target, {&one, IPoint()}, {a1.get(), IPoint()}, {x2.get(), IPoint()},
                            {a2.get(), IPoint()}, nullptr);
        }
        std::vector<std::thread> threads;
        for (int band = 0; band < 8; ++band)
            threads.emplace_back([&, band] {
                const BaseDataProcessing::ptr_t op = createDataProcessing_blend(-1, -1, -1, -2, -3);
                op->setOpacity(opacity);
                ProcessingTarget target{&banded, Detail::RectRegion(IRect(0, band * 64, w, band * 64 + 64))};
                applyProcessing(*op, target, {&banded, IPoint()}, {a1.get(), IPoint()}, {x2.get(), IPoint()},
                                {a2.get(), IPoint()}, nullptr);
            });
        for (std::thread& t : threads)
            t.join();
        std::vector<u8> a(std::size_t(w) * h), b(a.size());
        getData(one, IRect(0, 0, w, h), a.data(), w);
        getData(banded, IRect(0, 0, w, h), b.data(), w);
        EXPECT_EQ(a, b) << opacity;
    }
}

// The interpolation over 8 bands on 8 threads equals one call, in its
// kernel modes (by mask at full opacity, by mask times opacity) and over an
// opaque backdrop through the blend (its modes 3 and 5).
TEST(NormalBlendConcurrency, InterpolationBandsOnEightThreadsEqualOneCall) {
    const int w = 320, h = 8 * 64;
    std::mt19937 rng(25);
    auto channel = [&](ChannelType t, bool opaque) {
        DataChannel::ptr_t c(new DataChannel(w, h, t));
        std::vector<unsigned char> bytes(std::size_t(w) * h * elementSize(t));
        for (std::size_t i = 0; i < bytes.size(); i += elementSize(t))
            storeSample(t, opaque ? fullScale(t)
                                  : (t == -3 ? double(std::uniform_real_distribution<float>(0, 1)(rng))
                                             : double(rng() % (t == -1 ? 256 : 65536))),
                        &bytes[i]);
        setData(*c, IRect(0, 0, w, h), bytes.data(), std::uint32_t(w * elementSize(t)));
        return c;
    };
    const DataChannel::ptr_t x = channel(-2, false), y = channel(-1, false), m = channel(-3, false),
                             opaque = channel(-2, true);
    for (bool blend : {false, true})
        for (float opacity : {1.0f, 0.6f}) {
            DataChannel one(*x), banded(*x);
            auto make = [&] {
                BaseDataProcessing::ptr_t op = blend ? createDataProcessing_blend(-2, -2, -2, -1, -3)
                                                     : createDataProcessing_ipol3(-2, -2, -1, -3);
                op->setOpacity(opacity);
                return op;
            };
            auto run = [&](DataChannel& d, const IRect& r) {
                const BaseDataProcessing::ptr_t op = make();
                ProcessingTarget target{&d, Detail::RectRegion(r)};
                if (blend)
                    applyProcessing(*op, target, {&d, IPoint()}, {opaque.get(), IPoint()}, {y.get(), IPoint()},
                                    {m.get(), IPoint()}, nullptr);
                else
                    applyProcessing(*op, target, {&d, IPoint()}, {y.get(), IPoint()}, {m.get(), IPoint()},
                                    nullptr);
            };
            run(one, IRect(0, 0, w, h));
            std::vector<std::thread> threads;
            for (int band = 0; band < 8; ++band)
                threads.emplace_back([&, band] { run(banded, IRect(0, band * 64, w, band * 64 + 64)); });
            for (std::thread& t : threads)
                t.join();
            std::vector<u16> a(std::size_t(w) * h), b(a.size());
            getData(one, IRect(0, 0, w, h), a.data(), w * 2);
            getData(banded, IRect(0, 0, w, h), b.data(), w * 2);
            EXPECT_EQ(a, b) << blend << " " << opacity;
            EXPECT_NE(a, std::vector<u16>(a.size(), 0));
        }
}

// The group loads and rounded stores the kernels are made of, and the lane
// mask, at both vector levels: floats into integers to nearest with ties to
// even, saturating.
TEST(NormalCompositeRows, GroupLoadsStoresAndTheLaneMask) {
    struct StoreCase {
        float v;
        u8 to8;
        u16 to16;
    } stores[] = {{0.5f, 128, 32768}, {2.5f / 255.0f, 2, 642}, {1.5f, 255, 65535}, {-0.002f, 0, 0},
                  {kNaN, 0, 0},       {-kInf, 0, 0},           {kInf, 255, 65535}, {1.0f, 255, 65535}};
    alignas(16) u8 threes[16];
    alignas(16) float v[16], zeros[16];
    for (int i = 0; i < 16; ++i) {
        threes[i] = 3;
        zeros[i] = (i == 0 || i == 15) ? 0.0f : 0.25f;
    }
    using SseIO = Kit::Sse2Lanes::IO<Kit::Access::Aligned>;
    const Kit::Group16<float> loaded = SseIO::load<float>(threes);
    Kit::store(v, loaded);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(floatBits(v[i]), 0x3C40C0C2u);
    for (const StoreCase& c : stores) {
        alignas(16) u8 d8[16];
        alignas(16) u16 d16[16];
        SseIO::store(d8, SseIO::splat(c.v));
        SseIO::store(d16, SseIO::splat(c.v));
        EXPECT_EQ(d8[7], c.to8) << c.v;
        EXPECT_EQ(d16[7], c.to16) << c.v;
    }
    const Kit::Group16<float> z = SseIO::load<float>(zeros);
    EXPECT_EQ(Kit::laneBits(Kit::equal(z, SseIO::splat(0.0f))), 0x8001u);
    // The AVX2 level gives the same bits.
    if (Kit::hasFeatures(Kit::kAvx2)) {
        alignas(16) u8 d8[16];
        alignas(16) u16 d16[16];
        std::uint32_t mask = 0;
        Simd::Testing::avx2LoadsAndStores(threes, v, stores[0].v, d8, d16, zeros, mask);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(floatBits(v[i]), 0x3C40C0C2u);
        EXPECT_EQ(d8[3], 128);
        EXPECT_EQ(d16[3], 32768);
        EXPECT_EQ(mask, 0x8001u);
    }
}
