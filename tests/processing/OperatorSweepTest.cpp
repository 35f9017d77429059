// The arithmetic and alpha-blend operators through their scalar loops and
// through the row kernels of every vector level this machine offers, against
// the bytes they gave when the table below was taken: every u8 pair (and
// every u8 triple of uniform second input, first input and opacity), the
// sampled u16 and float operands of ArithmeticReference.h otherwise, each
// output run reduced to a 64-bit FNV-1a digest of its bytes. The loops and
// the kernels round differently (half up, ties to even), so each case has one
// digest per path; all vector levels share the kernel digest.
//
// A case missing from the table fails and prints its line.
//
// This table is the safety net of the move of the alpha blend and the
// arithmetic operators onto the blend frame (processing/): the frame's
// take test, edges and loops must give these bytes unchanged.

#include "processing/AlphaBlendProcessing.h"
#include "processing/ArithmeticProcessing.h"

#include "base/CpuFeatures.h"

#include "ArithmeticReference.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest::Arithmetic;
using Kit::SimdMax;
using Kit::Testing::ScopedSimdMax;

namespace {

struct Digests {
    std::uint64_t loop;
    std::uint64_t kernel;
};

// clang-format off
const std::map<std::string, Digests> kTaken = {
#include "OperatorSweepDigests.inc"
};
// clang-format on

std::uint64_t fnv(const void* p, std::size_t n, std::uint64_t h = 14695981039346656037ull) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

template <class T>
std::vector<T> operands() {
    return samples<T>();
}

// Runs of width 64 (rows 64 apart, so one buffer row is one run row).
constexpr int kWidth = 64;

template <class T>
std::vector<T> padded(std::vector<T> v) {
    const T fill = v.empty() ? T(0) : v[0];
    while (v.size() % kWidth)
        v.push_back(fill);
    return v;
}

// The levels to check: the scalar loop, then every vector level the active
// features allow (SSE2, AVX2).
enum class Path { Loop, Sse2, Avx2 };

std::vector<Path> paths() {
    std::vector<Path> p{Path::Loop};
    if (Kit::hasFeatures(Kit::kSse2))
        p.push_back(Path::Sse2);
    if (Kit::hasFeatures(Kit::kAvx2))
        p.push_back(Path::Avx2);
    return p;
}

const char* pathName(Path p) {
    return p == Path::Loop ? "loop" : (p == Path::Sse2 ? "sse2" : "avx2");
}

SimdMax capOf(Path p) {
    return p == Path::Loop ? SimdMax::Scalar : (p == Path::Sse2 ? SimdMax::Sse2 : SimdMax::Avx2);
}

// Checks the digests of one case, computed by run() once per path under that
// path's cap.
template <class Run>
void check(const std::string& name, Run&& run) {
    std::uint64_t got[3] = {0, 0, 0};
    const std::vector<Path> ps = paths();
    for (Path p : ps) {
        ScopedSimdMax cap(capOf(p));
        got[int(p)] = run();
    }
    const auto it = kTaken.find(name);
    if (it == kTaken.end()) {
        char line[160];
        std::snprintf(line, sizeof line, "{\"%s\", {0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull}},", name.c_str(),
                      got[0], got[1]);
        ADD_FAILURE() << "not in the table: " << line;
        return;
    }
    for (Path p : ps) {
        const std::uint64_t want = p == Path::Loop ? it->second.loop : it->second.kernel;
        EXPECT_EQ(got[int(p)], want) << name << " through the " << pathName(p) << " path";
    }
}

std::string codes(int d, int x, int y) {
    return std::to_string(d) + " " + std::to_string(x) + " " + std::to_string(y);
}

// ---------------------------------------------------------------------------
// Arithmetic: every pair of operands.
// ---------------------------------------------------------------------------

template <int D, int X, int Y>
void arithmetic(const char* op, BaseDataProcessing::ptr_t (*factory)(int, int, int)) {
    using TD = T_<D>;
    using TX = T_<X>;
    using TY = T_<Y>;
    std::vector<TX> as;
    std::vector<TY> bs;
    for (TX x : operands<TX>())
        for (TY y : operands<TY>()) {
            as.push_back(x);
            bs.push_back(y);
        }
    as = padded(as);
    bs = padded(bs);
    const int size[2] = {kWidth, int(as.size() / kWidth)};
    check(std::string(op) + " " + codes(D, X, Y), [&] {
        BaseDataProcessing::ptr_t p = factory(D, X, Y);
        std::vector<TD> out(as.size(), TD(0));
        p->process2(out.data(), as.data(), bs.data(), size, 0);
        return fnv(out.data(), out.size() * sizeof(TD));
    });
}

template <int D, int X, int Y>
void arithmeticAll() {
    arithmetic<D, X, Y>("mul", &createDataProcessing_mul);
    arithmetic<D, X, Y>("add", &createDataProcessing_add);
    arithmetic<D, X, Y>("sub", &createDataProcessing_sub);
}

// ---------------------------------------------------------------------------
// Alpha blend: every pair under a few opacities (General, FullOpacity), every
// uniform second input (UniformSecond), every second input over a uniformly
// zero first input (ScaledCopy, FillScaled).
// ---------------------------------------------------------------------------

const float kOpacities[] = {0.5f, 0.3f, 0.998f, 1.0f};

std::string opName(float op) {
    char t[32];
    std::snprintf(t, sizeof t, "%a", double(op));
    return t;
}

template <int D, int A1, int A2>
void alphaBlend() {
    using TD = T_<D>;
    using T1 = T_<A1>;
    using T2 = T_<A2>;
    const std::vector<T1> xs = operands<T1>();
    const std::vector<T2> ys = operands<T2>();
    std::vector<T1> as;
    std::vector<T2> bs;
    for (T1 x : xs)
        for (T2 y : ys) {
            as.push_back(x);
            bs.push_back(y);
        }
    as = padded(as);
    bs = padded(bs);
    const std::vector<T1> column = padded(xs);
    for (float op : kOpacities) {
        const std::string tail = codes(D, A1, A2) + " op " + opName(op);
        // Neither input uniform.
        check("blend " + tail, [&] {
            BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(D, A1, A2);
            p->setOpacity(op);
            EXPECT_EQ(p->prepare2(nullptr, nullptr), 0);
            std::vector<TD> out(as.size(), TD(0));
            const int size[2] = {kWidth, int(as.size() / kWidth)};
            p->process2(out.data(), as.data(), bs.data(), size, 0);
            return fnv(out.data(), out.size() * sizeof(TD));
        });
        // A uniform second input, each value in turn over every first input.
        check("uniform " + tail, [&] {
            std::uint64_t h = fnv(nullptr, 0);
            std::vector<T2> uniform(column.size());
            std::vector<TD> out(column.size());
            const int size[2] = {kWidth, int(column.size() / kWidth)};
            for (T2 y : ys) {
                BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(D, A1, A2);
                p->setOpacity(op);
                if (p->prepare2(nullptr, &y) != 0)
                    continue;
                std::fill(uniform.begin(), uniform.end(), y);
                std::fill(out.begin(), out.end(), TD(0));
                p->process2(out.data(), column.data(), uniform.data(), size, 0);
                h = fnv(out.data(), out.size() * sizeof(TD), h);
            }
            return h;
        });
        // A uniformly zero first input: every second input scaled, and each
        // uniform second input filled.
        check("scaled " + tail, [&] {
            const std::vector<T2> second = padded(ys);
            const std::vector<T1> zero(second.size(), T1(0));
            const T1 z = T1(0);
            BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(D, A1, A2);
            p->setOpacity(op);
            EXPECT_EQ(p->prepare2(&z, nullptr), 0);
            std::vector<TD> out(second.size(), TD(0));
            const int size[2] = {kWidth, int(second.size() / kWidth)};
            p->process2(out.data(), zero.data(), second.data(), size, 0);
            std::uint64_t h = fnv(out.data(), out.size() * sizeof(TD));
            const int one[2] = {kWidth, 1};
            for (T2 y : ys) {
                BaseDataProcessing::ptr_t q = createDataProcessing_alpha_blend(D, A1, A2);
                q->setOpacity(op);
                if (q->prepare2(&z, &y) != -1)
                    continue;
                std::vector<T2> uniform(kWidth, y);
                std::vector<TD> row(kWidth, TD(0));
                q->process2(row.data(), zero.data(), uniform.data(), one, 0);
                h = fnv(row.data(), row.size() * sizeof(TD), h);
            }
            return h;
        });
    }
}

#define ZELVO_SWEEP_CODES(F, D)                                                                                        \
    F<D, -1, -1>();                                                                                                    \
    F<D, -1, -2>();                                                                                                    \
    F<D, -1, -3>();                                                                                                    \
    F<D, -2, -1>();                                                                                                    \
    F<D, -2, -2>();                                                                                                    \
    F<D, -2, -3>();                                                                                                    \
    F<D, -3, -1>();                                                                                                    \
    F<D, -3, -2>();                                                                                                    \
    F<D, -3, -3>();

TEST(OperatorSweep, ArithmeticEightBitDestinationsKeepTheirBytes) {
    ZELVO_SWEEP_CODES(arithmeticAll, -1)
}
TEST(OperatorSweep, ArithmeticSixteenBitDestinationsKeepTheirBytes) {
    ZELVO_SWEEP_CODES(arithmeticAll, -2)
}
TEST(OperatorSweep, ArithmeticFloatDestinationsKeepTheirBytes) {
    ZELVO_SWEEP_CODES(arithmeticAll, -3)
}
TEST(OperatorSweep, AlphaBlendEightBitDestinationsKeepTheirBytes) {
    ZELVO_SWEEP_CODES(alphaBlend, -1)
}
TEST(OperatorSweep, AlphaBlendSixteenBitDestinationsKeepTheirBytes) {
    ZELVO_SWEEP_CODES(alphaBlend, -2)
}
TEST(OperatorSweep, AlphaBlendFloatDestinationsKeepTheirBytes) {
    ZELVO_SWEEP_CODES(alphaBlend, -3)
}

#undef ZELVO_SWEEP_CODES

// An exhaustive u8 triple sweep of the blend through both paths: every first
// input, every second input, and 256 opacities (k / 255) against the
// independent model of the unit-scale formula.
TEST(OperatorSweep, AlphaBlendEightBitTriplesFollowTheFormula) {
    std::vector<std::uint8_t> as, bs;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            as.push_back(std::uint8_t(a));
            bs.push_back(std::uint8_t(b));
        }
    const int size[2] = {kWidth, int(as.size() / kWidth)};
    for (Path path : paths()) {
        SCOPED_TRACE(pathName(path));
        ScopedSimdMax cap(capOf(path));
        const Rule rule = path == Path::Loop ? Rule::Loop : Rule::Kernel;
        int mismatches = 0;
        for (int k = 1; k < 255 && mismatches < 5; ++k) {
            const float op = float(k) / 255.0f;
            BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(-1, -1, -1);
            p->setOpacity(op);
            ASSERT_EQ(p->prepare2(nullptr, nullptr), 0);
            std::vector<std::uint8_t> out(as.size());
            p->process2(out.data(), as.data(), bs.data(), size, 0);
            for (std::size_t i = 0; i < out.size() && mismatches < 5; ++i) {
                const float x = float(as[i]) * 0.003921569f;
                const float c = float(bs[i]) * 0.003921569f * op;
                const std::uint8_t want = fromFloat<std::uint8_t>((x + c) - x * c, rule);
                if (out[i] != want) {
                    ++mismatches;
                    ADD_FAILURE() << "a " << int(as[i]) << " b " << int(bs[i]) << " op " << k << "/255: "
                                  << int(out[i]) << ", expected " << int(want);
                }
            }
        }
    }
}

} // namespace
