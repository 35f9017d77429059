#pragma once
// Stored values of blend-mode operators for single pixels, by path: a row of
// 16 equal pixels run one pixel wide (the loop) and 16 wide (the kernel where
// the active level takes it, else the loop again), at every SIMD level.

#include "processing/BaseDataProcessing.h"
#include "processing/NormalCompositeRows.h"
#include "processing/CombinerFrame.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ZelvoTest {

using BlendFactory = Zelvo::DataStorage::BaseDataProcessing::ptr_t (*)(int, int, int, int, int);

// One pixel: the codes, the samples as stored (integers by their value,
// floats as floats), the opacity and the inversion, and what the loop and
// the kernels store.
struct BlendValueCase {
    const char* name;
    BlendFactory create;
    int d, x1, x2, a2;
    double cb, ab, cs, as;
    float opacity;
    bool invert;
    double loop, kernel;
};

inline std::size_t valueCodeSize(int code) {
    return code == -1 ? 1 : (code == -2 ? 2 : 4);
}

// The stored values of the first n elements of dst.
inline std::vector<double> storedValues(int code, const std::vector<unsigned char>& dst, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(loadSample(code, dst.data() + std::size_t(i) * valueCodeSize(code)));
    return v;
}

// Runs the operator over one row of n pixels given per element.
inline std::vector<double> runRow(const BlendValueCase& c, const std::vector<double>& cb, const std::vector<double>& ab,
                                  const std::vector<double>& cs, const std::vector<double>& as, int width) {
    using namespace Zelvo::DataStorage;
    const std::size_t n = cb.size();
    std::vector<unsigned char> x1(n * valueCodeSize(c.x1)), a1(n * valueCodeSize(c.x1)), x2(n * valueCodeSize(c.x2)),
        a2(n * valueCodeSize(c.a2)), dst(n * valueCodeSize(c.d), 0);
    for (std::size_t i = 0; i < n; ++i) {
        storeSample(c.x1, cb[i], x1.data() + i * valueCodeSize(c.x1));
        storeSample(c.x1, ab[i], a1.data() + i * valueCodeSize(c.x1));
        storeSample(c.x2, cs[i], x2.data() + i * valueCodeSize(c.x2));
        storeSample(c.a2, as[i], a2.data() + i * valueCodeSize(c.a2));
    }
    const BaseDataProcessing::ptr_t op = c.create(c.d, c.x1, c.x1, c.x2, c.a2);
    EXPECT_TRUE(op);
    if (!op)
        return {};
    op->setOpacity(c.opacity);
    dynamic_cast<Blend::CombinerBase&>(*op).invertColors = c.invert ? 1 : 0;
    const int size[2] = {width, 1};
    op->process4(dst.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
    return storedValues(c.d, dst, width);
}

// A stored value against the expected one: integers exactly, floats as
// floats (the expected value written to float precision).
inline void expectStored(int code, double got, double expected, const char* path) {
    if (code == -3)
        EXPECT_EQ(float(got), float(expected)) << path;
    else
        EXPECT_EQ(got, expected) << path;
}

inline void runValueCases(const std::vector<BlendValueCase>& cases) {
    runCases(cases, [](const BlendValueCase& c) {
        atEverySimdLevel([&] {
            const std::vector<double> cb(16, c.cb), ab(16, c.ab), cs(16, c.cs), as(16, c.as);
            expectStored(c.d, runRow(c, cb, ab, cs, as, 1).at(0), c.loop, "loop");
            const bool kernel = Zelvo::DataStorage::Kit::rowKernelTakes(16);
            for (double v : runRow(c, cb, ab, cs, as, 16))
                expectStored(c.d, v, kernel ? c.kernel : c.loop, kernel ? "kernel" : "loop at width 16");
        });
    });
}

} // namespace ZelvoTest

namespace ZelvoTest {

// All u8 pairs under the alphas {0, 1, 127, 128, 254, 255}^2 at opacity 1
// and .5, the kernels (rows 4096 wide where the level takes them) and the
// loop (4095 wide, and the last pair alone), against the general formula in
// double with the mode's B: each stored value is the reference rounded, or
// one off where the reference lies within 1e-4 of a half.
inline void expectNearReference(BlendFactory create, double (*blend)(double cb, double cs)) {
    using namespace Zelvo::DataStorage;
    const int alphas[] = {0, 1, 127, 128, 254, 255};
    std::vector<std::uint8_t> x1(65536), x2(65536), a1(65536), a2(65536), out(65536);
    for (int k = 0; k < 65536; ++k) {
        x1[k] = std::uint8_t(k >> 8);
        x2[k] = std::uint8_t(k);
    }
    const BaseDataProcessing::ptr_t op = create(-1, -1, -1, -1, -1);
    ASSERT_TRUE(op);
    for (int b : alphas)
        for (int a : alphas)
            for (float o : {1.0f, 0.5f}) {
                std::fill(a1.begin(), a1.end(), std::uint8_t(b));
                std::fill(a2.begin(), a2.end(), std::uint8_t(a));
                op->setOpacity(o);
                for (int width : {4096, 4095}) {
                    const int size[2] = {width, 1}, one[2] = {1, 1};
                    for (int row = 0; row < 65536; row += 4096) {
                        op->process4(&out[row], &x1[row], &a1[row], &x2[row], &a2[row], size, 0);
                        if (width == 4095)
                            op->process4(&out[row + 4095], &x1[row + 4095], &a1[row + 4095], &x2[row + 4095],
                                         &a2[row + 4095], one, 0);
                    }
                    int bad = 0;
                    for (int k = 0; k < 65536; ++k) {
                        const double cb = x1[k] / 255.0, cs = x2[k] / 255.0, ab = b / 255.0, as = a / 255.0 * o;
                        const double ar = ab + as - ab * as;
                        const double v =
                            ar == 0 ? x1[k]
                                    : 255.0 * (cs * as * (1 - ab) + cb * ab * (1 - as) + ab * as * blend(cb, cs)) / ar;
                        const double nearest = std::floor(v + 0.5);
                        const bool nearHalf = std::fabs(v - std::floor(v) - 0.5) < 1e-4;
                        const bool ok = out[k] == nearest || (nearHalf && std::fabs(out[k] - v) < 0.5 + 1e-4);
                        if (!ok && bad++ < 3)
                            ADD_FAILURE()
                                << "x1 " << int(x1[k]) << " x2 " << int(x2[k]) << " alphas " << b << ", " << a
                                << " opacity " << o << " width " << width << ": " << int(out[k]) << ", reference " << v;
                    }
                    if (bad)
                        return;
                }
            }
}

} // namespace ZelvoTest
