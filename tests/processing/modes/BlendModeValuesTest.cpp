// The blend modes' values: pinned results of each mode on each path, and
// every 8-bit pair against the general compositing formula in double.

#include "BlendModeTable.h"

#include "base/CpuFeatures.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

// Runs the blend mode operators over small pixel buffers and compares what they store with pinned
// numbers, with the untouched side, with a formula in double and with each other. A path is picked
// by row width (1 pixel for the loop, 16 or more for the kernels) or by capping the SIMD level,
// and the two paths carry separate expectations because they round halves differently. Operators
// are reused across opacities and flags, so both are set before process4 runs. Helpers build the
// buffers and return or fill stored values, and the tests do the comparing.
const BlendModeRow& rowOf(const char* name) {
    for (const BlendModeRow& r : blendModeRows())
        if (std::string(r.name) == name)
            return r;
    // ADD_FAILURE records the failure but does not leave the function, so a row still has to be
    // returned. The caller then goes on with the first row, and mismatches that follow an unknown
    // name mean nothing by themselves.
    ADD_FAILURE() << "no row " << name;
    return blendModeRows().front();
}

// One pixel: the codes, the samples (in their types), the opacity, the flag
// and the stored result of the loop and of the kernels (for a mode without
// kernels the loop in lanes, which stores the loop's value).
struct Value {
    const char* mode;
    // Sample codes: -1 is one byte, -2 two bytes, -3 a four-byte float. There is no code for a1,
    // which shares that of x1.
    int d, x1, x2, a2;
    double vx1, va1, vx2, va2;
    float opacity;
    bool invert;
    // Compared exactly, floats included. A float result is therefore pinned with an f literal,
    // since widening a float to double keeps its value while a plain 0.58333331 would not match.
    double loop, kernel;
};

// Fills one row with width copies of the same pixel and returns the last one stored, so at width
// 16 the answer comes from the far end of the row. The buffers hold 64 bytes, which is 16 float
// samples; a greater width needs larger buffers.
double resultOf(const BlendModeRow& row, const Value& v, int width) {
    const BaseDataProcessing::ptr_t op = row.create(v.d, v.x1, v.x1, v.x2, v.a2);
    op->setOpacity(v.opacity);
    // The cast is to a reference, so an operator of another class throws std::bad_cast instead of
    // running with the flag silently unset.
    dynamic_cast<Blend::CombinerBase&>(*op).invertColors = v.invert;
    std::vector<unsigned char> x1(64), a1(64), x2(64), a2(64), out(64);
    for (int i = 0; i < width; ++i) {
        storeSample(v.x1, v.vx1, &x1[std::size_t(i) * codeSize(v.x1)]);
        storeSample(v.x1, v.va1, &a1[std::size_t(i) * codeSize(v.x1)]);
        storeSample(v.x2, v.vx2, &x2[std::size_t(i) * codeSize(v.x2)]);
        storeSample(v.a2, v.va2, &a2[std::size_t(i) * codeSize(v.a2)]);
    }
    const int size[2] = {width, 1};
    op->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
    return loadSample(v.d, &out[std::size_t(width - 1) * codeSize(v.d)]);
}

} // namespace

TEST(BlendModeValues, PinnedResultsOnTheLoopAndTheKernels) {
    // Halves separate the two result columns: lighten of 0 and 5 at full alphas and opacity .5 is
    // 2.5, stored as 3 by the loop and 2 by the kernels. The 8-bit plus_ab rows at full alphas fit
    // x1 + x2 - 127.5, clamped to 0..255: 128 + 128 gives 128.5, pinned as 129 with the flag clear
    // but 128 with it set, so the flag also decides which way a half goes.
    const std::vector<Value> values = {
        // lighten
        {"lighten", -1, -1, -1, -1, 200, 128, 100, 128, 1.0f, false, 167, 167},
        {"lighten", -1, -1, -1, -1, 0, 255, 5, 255, 0.5f, false, 3, 2},
        {"lighten", -1, -1, -1, -1, 100, 255, 200, 255, 0.5f, false, 150, 150},
        {"lighten", -1, -1, -1, -1, 100, 255, 200, 255, 0.5f, true, 100, 100},
        {"lighten", -1, -1, -1, -1, 100, 255, 200, 255, 1.0f, true, 100, 100},
        {"lighten", -2, -2, -2, -2, 20000, 32768, 40000, 32768, 1.0f, false, 33333, 33333},
        {"lighten", -2, -2, -2, -2, 1000, 30000, 65535, 65535, 1.0f, false, 65535, 65535},
        {"lighten", -2, -2, -2, -2, 1000, 30000, 65535, 65535, 0.5f, false, 45270, 45270},
        {"lighten", -2, -1, -1, -1, 221, 90, 226, 229, 1.0f, false, 58033, 58032},
        {"lighten", -3, -3, -3, -3, 0.25, 0.5, 0.75, 0.5, 1.0f, false, 0.58333331f, 0.58333331f},
        {"lighten", -3, -3, -3, -3, 0.25, 0.5, 0.75, 0.5, 1.0f, true, 0.41666669f, 0.41666669f},
        {"lighten", -3, -1, -1, -1, 200, 128, 100, 128, 1.0f, false, 0.65393704f, 0.65393704f},
        {"lighten", -3, -1, -1, -1, 200, 128, 100, 128, 1.0f, true, 0.5225336f, 0.5225336f},
        // darken
        {"darken", -1, -1, -1, -1, 200, 255, 100, 128, 1.0f, false, 150, 150},
        {"darken", -1, -1, -1, -1, 9, 92, 113, 121, 1.0f, false, 57, 56},  // 56.5; 56 by the loop under FMA contraction
        {"darken", -1, -1, -1, -1, 1, 128, 192, 128, 1.0f, false, 65, 64},
        {"darken", -1, -1, -1, -1, 254, 128, 63, 128, 1.0f, true, 190, 191},
        {"darken", -1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 100, 100},
        {"darken", -1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 200, 200},
        {"darken", -1, -1, -1, -1, 200, 255, 100, 255, 0.5f, false, 150, 150},
        {"darken", -1, -1, -1, -1, 10, 0, 100, 255, 1.0f, false, 100, 100},
        {"darken", -1, -1, -1, -1, 10, 255, 100, 0, 1.0f, false, 10, 10},
        {"darken", -1, -1, -1, -1, 77, 0, 100, 0, 1.0f, true, 77, 77},
        {"darken", -1, -1, -1, -1, 80, 58, 11, 30, 1.0f, false, 55, 54},  // 54.5
        {"darken", -1, -1, -1, -1, 238, 238, 76, 102, 1.0f, false, 170, 170},
        {"darken", -2, -2, -2, -2, 1000, 65535, 60000, 65535, 1.0f, false, 1000, 1000},
        {"darken", -2, -2, -2, -2, 1000, 65535, 60000, 65535, 1.0f, true, 60000, 60000},
        {"darken", -2, -2, -2, -2, 30000, 20000, 30000, 40000, 0.5f, false, 30000, 30000},
        {"darken", -2, -1, -1, -1, 73, 153, 255, 255, 0.5f, false, 30455, 30454},
        {"darken", -3, -1, -1, -1, 200, 128, 100, 64, 0.5f, false, 0.69712985f, 0.69712985f},
        {"darken", -3, -3, -3, -3, 0.8, 0.5, 0.4, 0.5, 1.0f, false, 0.53333336f, 0.53333336f},
        {"darken", -3, -3, -3, -3, -0.5, 1, 0.2, 0.5, 1.0f, false, -0.5, -0.5},
        {"darken", -3, -3, -3, -3, 2, 1, 1.5, 1, 1.0f, false, 1, 1},
        {"darken", -1, -1, -1, -1, 255, 200, 255, 100, 0.7f, false, 255, 255},
        {"darken", -1, -1, -1, -1, 0, 200, 0, 100, 0.7f, true, 0, 0},
        // plus_ab (no kernels: the loop in lanes stores the loop's values)
        {"plus_ab", -1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 129, 129},
        {"plus_ab", -1, -1, -1, -1, 127, 255, 127, 255, 1.0f, false, 127, 127},
        {"plus_ab", -1, -1, -1, -1, 100, 255, 50, 255, 1.0f, false, 23, 23},
        {"plus_ab", -1, -1, -1, -1, 64, 255, 64, 255, 1.0f, false, 1, 1},
        {"plus_ab", -1, -1, -1, -1, 192, 255, 192, 255, 1.0f, false, 255, 255},
        {"plus_ab", -1, -1, -1, -1, 0, 255, 0, 255, 1.0f, false, 0, 0},
        {"plus_ab", -1, -1, -1, -1, 128, 255, 128, 255, 1.0f, true, 128, 128},
        {"plus_ab", -1, -1, -1, -1, 127, 255, 127, 255, 1.0f, true, 126, 126},
        {"plus_ab", -2, -1, -1, -1, 64, 255, 64, 255, 1.0f, false, 129, 129},
        {"plus_ab", -2, -1, -1, -1, 128, 255, 127, 255, 1.0f, false, 32768, 32768},
        {"plus_ab", -1, -2, -1, -1, 128, 0, 9, 0, 1.0f, false, 0, 0},
        {"plus_ab", -1, -2, -1, -1, 129, 0, 9, 0, 1.0f, false, 0, 0},
        {"plus_ab", -1, -2, -1, -1, 128, 0, 9, 0, 1.0f, true, 1, 1},
        {"plus_ab", -1, -2, -1, -1, 129, 0, 9, 0, 1.0f, true, 1, 1},
        {"plus_ab", -2, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, false, 32768, 32768},
        {"plus_ab", -2, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, true, 32767, 32767},
    };
    runCases(values, [](const Value& v) {
        const BlendModeRow& row = rowOf(v.mode);
        SCOPED_TRACE(std::string(v.mode) + " " + std::to_string(v.vx1) + "/" + std::to_string(v.va1) + " " +
                     std::to_string(v.vx2) + "/" + std::to_string(v.va2) + (v.invert ? " inverted" : ""));
        atEverySimdLevel([&] {
            // Asked inside the lambda, so that the answer belongs to the level in force. Without
            // SSE2 the wide row has to store the loop's value as well.
            const bool vector = Kit::hasFeatures(Kit::kSse2);
            EXPECT_EQ(resultOf(row, v, 1), v.loop) << "loop";
            EXPECT_EQ(resultOf(row, v, 16), vector ? v.kernel : v.loop) << "sixteen wide";
        });
    });
}

// Over a1 = 0 the layer's colour comes back, over a2 = 0 the backdrop's: for
// every 8-bit value, at opacity .25, .5 and 1, with the flag clear and set.
TEST(BlendModeValues, ATransparentSideGivesTheOtherSideBack) {
    for (const BlendModeRow& row : blendModeRows()) {
        SCOPED_TRACE(row.name);
        std::vector<std::uint8_t> v(4096), zero(4096, 0), some(4096), out(4096);
        for (int i = 0; i < 4096; ++i) {
            // The conversion wraps at 256, so the row holds each 8-bit value sixteen times.
            v[std::size_t(i)] = std::uint8_t(i);
            // Stays within 1..255: for i = 7, 259 % 255 is 4 and the value 5. It serves as the
            // alpha of the side that must come back, and a zero there would make both sides
            // transparent.
            some[std::size_t(i)] = std::uint8_t(1 + (i * 37) % 255);
        }
        const BaseDataProcessing::ptr_t op = row.create(-1, -1, -1, -1, -1);
        atEverySimdLevel([&] {
            for (float opacity : {0.25f, 0.5f, 1.0f})
                for (int invert = 0; invert < 2; ++invert) {
                    op->setOpacity(opacity);
                    dynamic_cast<Blend::CombinerBase&>(*op).invertColors = std::uint8_t(invert);
                    // One long row, and three short ones whose width of 61 is no multiple of 16,
                    // so a vector path has pixels left over. The checks below take rows as 64
                    // bytes apart and skip bytes 61 to 63 of each.
                    const int whole[2] = {4096, 1}, narrow[2] = {61, 3};
                    for (const int* size : {whole, narrow}) {
                        // a1 = 0: x2.
                        op->process4(out.data(), some.data(), zero.data(), v.data(), some.data(), size, 0);
                        for (int i = 0; i < 4096; ++i)
                            if (size[0] == 4096 || i % 64 < 61) {
                                // A failed ASSERT returns from the enclosing lambda, not from the
                                // test body.
                                ASSERT_EQ(out[std::size_t(i)], v[std::size_t(i)]) << i;
                            }
                        // a2 = 0: x1.
                        op->process4(out.data(), v.data(), some.data(), some.data(), zero.data(), size, 0);
                        for (int i = 0; i < 4096; ++i)
                            if (size[0] == 4096 || i % 64 < 61) {
                                ASSERT_EQ(out[std::size_t(i)], v[std::size_t(i)]) << i;
                            }
                    }
                }
        });
    }
}

namespace {

// The general compositing formula in double on the unit scale.
double generalColour(double cb, double ab, double cs, double as, double opacity, double b) {
    const double a = as * opacity, ar = ab + a - ab * a;
    // Both sides are transparent here and the division would be 0/0. The backdrop's colour is
    // kept, as in the pinned darken row that returns 77.
    if (ar == 0)
        return cb;
    return (cs * a * (1 - ab) + cb * ab * (1 - a) + ab * a * b) / ar;
}

// The 8-bit integer of v * 255 by the path's rule: half up (the loop) or
// ties to even (the kernels).
int roundedByPath(double v, bool kernel) {
    const double p = v * 255.0;
    // nearbyint follows the current rounding mode, which is ties to even by default; a changed
    // mode would shift the kernel expectations. 56.5 becomes 56 here and 57 by floor(p + 0.5).
    return kernel ? int(std::nearbyint(p)) : int(std::floor(p + 0.5));
}

// Every pair (x1, x2) of one alpha pair and opacity, as 16 areas of 4096.
struct PairPlanes {
    std::vector<std::uint8_t> x1, a1, x2, a2;
    PairPlanes(int ab, int as) : x1(65536), a1(65536, std::uint8_t(ab)), x2(65536), a2(65536, std::uint8_t(as)) {
        // The index encodes the pair: x1 is its high byte and x2 its low byte. Index 51300 is 200
        // * 256 + 100, so x1 is 200 and x2 is 100. The tests decode i the same way, so both must
        // change together.
        for (int i = 0; i < 65536; ++i) {
            x1[std::size_t(i)] = std::uint8_t(i >> 8);
            x2[std::size_t(i)] = std::uint8_t(i);
        }
    }
    // out must already hold 65536 elements, as nothing here resizes it.
    void run(BaseDataProcessing& op, std::vector<std::uint8_t>& out) const {
        const int size[2] = {4096, 1};
        for (std::size_t o = 0; o < 65536; o += 4096)
            op.process4(&out[o], &x1[o], &a1[o], &x2[o], &a2[o], size, 0);
    }
};

} // namespace

// All 8-bit pairs under the alphas {0, 1, 127, 128, 254, 255} of both and
// opacity 1 and .5, each path by its rounding, equal the general formula with
// the mode's B in double, but for ±1 where the scaled value lies within 1e-4
// of a half.
TEST(BlendModeValues, EveryEightBitPairFollowsTheGeneralFormula) {
    const int alphas[] = {0, 1, 127, 128, 254, 255};
    std::vector<std::uint8_t> out(65536);
    for (const BlendModeRow& row : blendModeRows()) {
        SCOPED_TRACE(row.name);
        const BaseDataProcessing::ptr_t op = row.create(-1, -1, -1, -1, -1);
        for (bool kernelPath : {false, true}) {
            SCOPED_TRACE(kernelPath ? "kernels" : "loop");
            // Held by a pointer because only the loop pass needs the cap, which must outlive the
            // if and last through all the runs of this pass.
            std::unique_ptr<Kit::Testing::ScopedSimdMax> cap;
            if (!kernelPath)
                cap.reset(new Kit::Testing::ScopedSimdMax(Kit::SimdMax::Scalar));
            else if (!Kit::hasFeatures(Kit::kSse2))
                continue;
            // A mode without kernels rounds half up even in the uncapped pass, because its lanes
            // store the loop's values.
            const bool kernelRounding = kernelPath && row.hasKernel;
            for (int ab : alphas)
                for (int as : alphas) {
                    const PairPlanes planes(ab, as);
                    for (float opacity : {1.0f, 0.5f}) {
                        op->setOpacity(opacity);
                        planes.run(*op, out);
                        int bad = 0;
                        // Stops after three mismatches, so that a broken mode does not flood the
                        // log with up to 65536 messages.
                        for (int i = 0; i < 65536 && bad < 3; ++i) {
                            const double cb = (i >> 8) / 255.0, cs = (i & 255) / 255.0;
                            const double c =
                                generalColour(cb, ab / 255.0, cs, as / 255.0, opacity, row.blend(cb, cs));
                            const int want = roundedByPath(c, kernelRounding);
                            const int got = out[std::size_t(i)];
                            const double p = c * 255.0;
                            // So close to a half, a tiny arithmetic difference can tip the
                            // rounding. At 56.50003 both 56 and 57 pass; at 56.51 only 57 does.
                            const bool nearHalf = std::abs(p - std::floor(p) - 0.5) < 1e-4;
                            if (got != want && !(nearHalf && std::abs(got - want) == 1)) {
                                ++bad;
                                ADD_FAILURE() << "x1 " << (i >> 8) << " a1 " << ab << " x2 " << (i & 255) << " a2 "
                                              << as << " opacity " << opacity << ": " << got << ", formula " << p;
                            }
                        }
                        // Leaves the whole test, so the remaining alphas, passes and modes are not
                        // run after the first failing combination.
                        if (bad)
                            return;
                    }
                }
        }
    }
}

// With the flag, lighten keeps the smaller stored colour where darken does:
// the two agree on every 8-bit pair within one unit.
TEST(BlendModeValues, LightenWithTheFlagIsDarkenOnTheStoredValues) {
    const BaseDataProcessing::ptr_t lighten = createDataProcessing_lighten(-1, -1, -1, -1, -1);
    const BaseDataProcessing::ptr_t darken = createDataProcessing_darken(-1, -1, -1, -1, -1);
    // Only lighten gets the flag; darken stays as created and serves as the reference.
    dynamic_cast<Blend::CombinerBase&>(*lighten).invertColors = 1;
    std::vector<std::uint8_t> a(65536), b(65536);
    for (int ab : {1, 128, 255})
        for (int as : {1, 127, 255})
            for (float opacity : {1.0f, 0.5f}) {
                lighten->setOpacity(opacity);
                darken->setOpacity(opacity);
                const PairPlanes planes(ab, as);
                planes.run(*lighten, a);
                planes.run(*darken, b);
                // One unit is allowed because the flag can send a half the other way, as the
                // plus_ab pins of 129 and 128 show.
                for (int i = 0; i < 65536; ++i)
                    ASSERT_LE(std::abs(int(a[std::size_t(i)]) - int(b[std::size_t(i)])), 1)
                        << "x1 " << (i >> 8) << " x2 " << (i & 255) << " a1 " << ab << " a2 " << as;
            }
}
