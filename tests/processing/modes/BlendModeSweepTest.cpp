// Every member of every blend mode of the table (tests/processing/
// BlendModeTable.h) against the single-precision model of the frame's steps:
// the loop by its rounding, the kernels (SSE2 and AVX2) to nearest with ties
// to even, the loop in lanes of a mode without kernels by the loop's
// rounding; random data with ±0, NaN, ±∞, subnormals and values outside
// 0..1, in place and apart, with the inversion clear and set.

#include "BlendModeTable.h"

#include "base/CpuFeatures.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

// Distance between rows, in elements whatever the sample size. Results are read back at y *
// kStride + x, so the comparison holds only while the operators step rows by the same 64 elements.
constexpr int kStride = 64;

// Picks evenly among sixteen values that stress comparisons, clamps and quotients: signed zeros,
// NaN of both signs, infinities, subnormals, neighbours of 1 and values outside 0..1.
float edgeFloat(std::mt19937& rng) {
    static const float kEdgeValues[] = {0.0f,  -0.0f, 1.0f,   NAN,     INFINITY, -INFINITY, 1e-40f, -1e-40f,
                                      1.5f,  -0.5f, 2.0f,   0.5f,    1e-9f,    0.99999994f, 1.0000001f, -NAN};
    // The distribution includes its upper bound, hence the count minus one.
    std::uniform_int_distribution<int> pick(0, int(sizeof(kEdgeValues) / sizeof(float)) - 1);
    return kEdgeValues[pick(rng)];
}

// Random samples of the code; every fourth group of 16 has a1 = a2 = 0 in the
// caller's alphas (zeroRun), so that whole groups keep x1.
void fill(std::vector<unsigned char>& b, int code, std::size_t n, std::mt19937& rng, bool alpha) {
    // n counts elements, so the byte size depends on the code: one byte for -1, two for -2, four
    // for -3.
    b.assign(n * codeSize(code), 0);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::uniform_int_distribution<std::uint32_t> bits(0, 65535);
    for (std::size_t i = 0; i < n; ++i) {
        // True for elements 16..31 of each 64-element row. Both alpha buffers are filled with
        // alpha set, so their zeros coincide there and the model's ar is 0, whichever codes they
        // use.
        const bool zeroRun = alpha && (i / 16) % 4 == 1;
        // One draw serves as both the value and the selector for the special cases below.
        const std::uint32_t r = bits(rng);
        if (code == -3) {
            // About one float in five is an edge value, also in the alpha buffers outside the zero
            // runs.
            float v = r % 5 == 0 ? edgeFloat(rng) : u(rng);
            if (zeroRun)
                v = r % 3 == 0 ? -0.0f : 0.0f;
            else if (alpha && r % 11 == 0)
                v = 0.0f;
            putFloat(b.data(), i, v);
        } else {
            // Both integer scales are all ones in binary, so the mask keeps the low 8 or 16 bits.
            // The order below matters: with code -1, r = 286 is divisible by 13 and by 11, so it
            // becomes 255 first and then 0 in an alpha buffer.
            std::uint32_t v = r & std::uint32_t(codeScale(code));
            if (r % 13 == 0)
                v = std::uint32_t(codeScale(code));
            if (zeroRun || (alpha && r % 11 == 0))
                v = 0;
            putRaw(code, b.data(), i, v);
        }
    }
}

// Integer samples must match exactly, with no tolerance of one step.
bool sameElement(int code, const unsigned char* a, const unsigned char* b, std::size_t i) {
    if (code != -3)
        return rawAt(code, a, i) == rawAt(code, b, i);
    const float x = floatAt(a, i), y = floatAt(b, i);
    // Any NaN matches any other, whatever its sign or payload. Other floats are compared by their
    // bits, so +0.0 and -0.0 count as different.
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y);
    return std::memcmp(&x, &y, 4) == 0;
}

struct Area {
    int width, height;
};

TEST(BlendModeSweep, EveryMemberEqualsTheModelOnEveryPathAndLevel) {
    const int codes[] = {-1, -2, -3};
    // 61 and 17 leave a remainder after whole groups of 16, while 48 and 192 leave none. 192
    // exceeds the stride but has a single row, so it fills the buffer exactly.
    const Area areas[] = {{61, 3}, {17, 2}, {48, 2}, {192, 1}, {1, 1}};
    const float opacities[] = {1.0f, 0.5f, 0.3f};
    // The fixed seed repeats the data from run to run. The generator is shared by all rows and
    // members, so inserting a mode changes the data of those after it.
    std::mt19937 rng(89);
    for (const BlendModeRow& row : blendModeRows()) {
        SCOPED_TRACE(row.name);
        for (int d : codes)
            for (int x1 : codes)
                for (int x2 : codes)
                    for (int a2 : codes) {
                        SCOPED_TRACE(std::to_string(d) + "," + std::to_string(x1) + "," + std::to_string(x2) + "," +
                                     std::to_string(a2));
                        const std::size_t n = std::size_t(kStride) * 3;
                        std::vector<unsigned char> bx1, ba1, bx2, ba2;
                        fill(bx1, x1, n, rng, false);
                        fill(ba1, x1, n, rng, true);
                        fill(bx2, x2, n, rng, false);
                        fill(ba2, a2, n, rng, true);
                        // Holds bare pointers into the four vectors, which must stay unchanged and
                        // alive through every pass below.
                        const BlendInputs in{d, x1, x2, a2, bx1.data(), ba1.data(), bx2.data(), ba2.data()};
                        const BaseDataProcessing::ptr_t op = row.create(d, x1, x1, x2, a2);
                        ASSERT_TRUE(op);
                        // The model needs the clamped opacity, and the test sets the inversion
                        // flag directly; both are reached through the frame class.
                        auto* frame = dynamic_cast<Blend::CombinerBase*>(op.get());
                        ASSERT_TRUE(frame);
                        atEverySimdLevel([&] {
                            const bool vector = Kit::hasFeatures(Kit::kSse2);
                            for (const Area& area : areas)
                                for (float o : opacities)
                                    for (int invert = 0; invert < 2; ++invert) {
                                        // Must come before the model runs, which multiplies a2 by
                                        // the resulting clampedOpacity.
                                        op->setOpacity(o);
                                        frame->invertColors = std::uint8_t(invert);
                                        // Widths 48 and 192 qualify; 61, 17 and 1 are expected to
                                        // follow the loop's rounding over the whole row, even at a
                                        // vector level.
                                        const bool takesKernel =
                                            vector && area.width >= 2 && area.width % 16 == 0;
                                        const bool kernelRule = takesKernel && row.hasKernel;
                                        std::vector<unsigned char> expected(n * codeSize(d), 0);
                                        for (int y = 0; y < area.height; ++y)
                                            for (int x = 0; x < area.width; ++x)
                                                modelElement(row, in, std::size_t(y) * kStride + x,
                                                             frame->clampedOpacity, invert != 0, kernelRule,
                                                             expected.data());
                                        const int size[2] = {area.width, area.height};
                                        // Starts zeroed so that any nonzero byte beyond a row's
                                        // width reveals a stray write.
                                        std::vector<unsigned char> apart(n * codeSize(d), 0);
                                        op->process4(apart.data(), bx1.data(), ba1.data(), bx2.data(), ba2.data(),
                                                     size, 0);
                                        // In place: the destination is x1's own buffer.
                                        std::vector<unsigned char> inPlace;
                                        // Sharing a buffer needs equal sample types. The copy
                                        // keeps bx1 intact for later passes.
                                        if (d == x1) {
                                            inPlace = bx1;
                                            op->process4(inPlace.data(), inPlace.data(), ba1.data(), bx2.data(),
                                                         ba2.data(), size, 0);
                                        }
                                        // Counts mismatches of both checks, but only the first
                                        // three are reported.
                                        int bad = 0;
                                        for (int y = 0; y < area.height; ++y)
                                            for (int x = 0; x < area.width; ++x) {
                                                const std::size_t i = std::size_t(y) * kStride + x;
                                                // The message prints the value from apart, so a
                                                // plausible "got" may mean that the in-place result
                                                // is the one that differs.
                                                if (!sameElement(d, apart.data(), expected.data(), i) ||
                                                    (d == x1 && !sameElement(d, inPlace.data(), expected.data(), i)))
                                                    if (bad++ < 3)
                                                        ADD_FAILURE()
                                                            << "element " << i << " area " << area.width << "x"
                                                            << area.height << " opacity " << o << " invert "
                                                            << invert << ": got "
                                                            << (d == -3 ? floatAt(apart.data(), i)
                                                                        : float(rawAt(d, apart.data(), i)))
                                                            << " expected "
                                                            << (d == -3 ? floatAt(expected.data(), i)
                                                                        : float(rawAt(d, expected.data(), i)));
                                            }
                                        // Nothing past the width of a row is written.
                                        for (int y = 0; y < area.height; ++y)
                                            for (std::size_t k = (std::size_t(y) * kStride + area.width) * codeSize(d);
                                                 k < std::size_t(y + 1) * kStride * codeSize(d) &&
                                                 std::size_t(area.width) < std::size_t(kStride);
                                                 ++k)
                                                if (apart[k] != 0 && bad++ < 3)
                                                    ADD_FAILURE() << "byte " << k << " past the width written";
                                        // Leaves only the callback, ending the pass for this
                                        // level.
                                        if (bad)
                                            return;
                                    }
                        });
                        // Stops the whole sweep at the first failing member, whose mode and codes
                        // the traces name.
                        if (HasFailure())
                            return;
                    }
    }
}

} // namespace
