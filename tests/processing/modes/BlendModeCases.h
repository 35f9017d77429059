#pragma once
// Pinned values of the blend-mode operators: one element of an operator
// computed on the loop (an area 1 wide) or as a group of 16 equal elements
// (the kernels where the take test holds, else the loop), for tables of
// cases that give the stored inputs and the value each path stores.

#include "processing/BaseDataProcessing.h"
#include "processing/NormalCompositeRows.h"
#include "processing/CombinerFrame.h"

#include "support/PixelTestKit.h"
#include "support/StoredPixel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace ZelvoTest {

using BlendModeFactory = Zelvo::DataStorage::BaseDataProcessing::ptr_t (*)(int, int, int, int, int);

// The codes of a member: destination, backdrop (colour and alpha), layer
// colour, layer alpha.
struct MemberCodes {
    int d, x1, x2, a2;
};
constexpr MemberCodes kU8{-1, -1, -1, -1};
constexpr MemberCodes kU8IntoU16{-2, -1, -1, -1};
constexpr MemberCodes kU8IntoF32{-3, -1, -1, -1};
constexpr MemberCodes kU16{-2, -2, -2, -2};
constexpr MemberCodes kU16IntoF32{-3, -2, -2, -2};
constexpr MemberCodes kF32{-3, -3, -3, -3};
// A StoredPixel (support/StoredPixel.h) holds integers for -1 and -2, floats
// for -3.

// The element the operator stores for px at the opacity and inversion given;
// group: 16 equal elements in one row (the kernels take them where the take
// test holds), else one element.
inline double blendElement(BlendModeFactory create, MemberCodes c, StoredPixel px, float opacity, bool invert,
                           bool group) {
    const int n = group ? 16 : 1;
    std::vector<unsigned char> x1(64 * 4), a1(64 * 4), x2(64 * 4), a2(64 * 4), d(64 * 4, 0xCD);
    const auto size = [](int code) { return std::size_t(code == -1 ? 1 : (code == -2 ? 2 : 4)); };
    for (int i = 0; i < n; ++i) {
        storeSample(c.x1, px.x1, &x1[i * size(c.x1)]);
        storeSample(c.x1, px.a1, &a1[i * size(c.x1)]);
        storeSample(c.x2, px.x2, &x2[i * size(c.x2)]);
        storeSample(c.a2, px.a2, &a2[i * size(c.a2)]);
    }
    const Zelvo::DataStorage::BaseDataProcessing::ptr_t op = create(c.d, c.x1, c.x1, c.x2, c.a2);
    EXPECT_TRUE(op);
    if (!op)
        return NAN;
    op->setOpacity(opacity);
    dynamic_cast<Zelvo::DataStorage::Blend::CombinerBase&>(*op).invertColors = invert ? 1 : 0;
    const int area[2] = {n, 1};
    op->process4(d.data(), x1.data(), a1.data(), x2.data(), a2.data(), area, 0);
    const double first = loadSample(c.d, d.data());
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(std::memcmp(&d[i * size(c.d)], d.data(), size(c.d)), 0) << "lane " << i;
    return first;
}

// A float of the bits given, for values pinned to the bit.
inline double floatBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// One pinned value: the member, the stored inputs, the opacity and the
// inversion, and what the loop and the kernels store (the same unless the
// value is a tie the two round apart).
struct PinnedCase {
    BlendModeFactory create;
    MemberCodes codes;
    StoredPixel px;
    float opacity;
    bool invert;
    double loop;
    double kernel;
};

// Checks each case on the loop and on a group of 16, at every SIMD level
// this machine runs: integer destinations exactly, floats to the bit when
// the expected value is a float, within 2 ulp of the printed value
// otherwise.
inline void checkPinned(const std::vector<PinnedCase>& cases) {
    runCases(cases, [](const PinnedCase& c) {
        atEverySimdLevel([&] {
            const bool kernel = Zelvo::DataStorage::Kit::rowKernelTakes(16);
            const double got[2] = {blendElement(c.create, c.codes, c.px, c.opacity, c.invert, false),
                                   blendElement(c.create, c.codes, c.px, c.opacity, c.invert, true)};
            const double want[2] = {c.loop, kernel ? c.kernel : c.loop};
            for (int path = 0; path < 2; ++path) {
                SCOPED_TRACE(path == 0 ? "loop" : "group of 16");
                if (c.codes.d != -3)
                    EXPECT_EQ(got[path], want[path]);
                else if (double(float(want[path])) == want[path])
                    EXPECT_EQ(float(got[path]), float(want[path]));
                else
                    EXPECT_FLOAT_EQ(float(got[path]), float(want[path]));
            }
        });
    });
}

// A whole tile row of opaque u8 pixels, one per pair (x1, x2) of the list,
// through the u8 member, as {4096, 1} runs (the kernels) or runs of 4095
// (the loop).
struct OpaquePairs {
    std::vector<std::uint8_t> x1, x2;
    static OpaquePairs all() {
        OpaquePairs p;
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                p.x1.push_back(std::uint8_t(a));
                p.x2.push_back(std::uint8_t(b));
            }
        return p;
    }
    std::vector<std::uint8_t> run(BlendModeFactory create, bool invert, bool kernelRuns) const {
        const std::size_t n = x1.size();
        std::vector<std::uint8_t> out(n + 4096, 0), full(n + 4096, 255), b1(x1), b2(x2);
        b1.resize(n + 4096);
        b2.resize(n + 4096);
        const Zelvo::DataStorage::BaseDataProcessing::ptr_t op = create(-1, -1, -1, -1, -1);
        dynamic_cast<Zelvo::DataStorage::Blend::CombinerBase&>(*op).invertColors = invert ? 1 : 0;
        const int run = kernelRuns ? 4096 : 4095;
        for (std::size_t i = 0; i < n; i += std::size_t(run)) {
            const int area[2] = {run, 1};
            op->process4(&out[i], &b1[i], &full[i], &b2[i], &full[i], area, 0);
        }
        out.resize(n);
        return out;
    }
};

// A mode's factory and the name its members' classes carry
// (DataProcessing_<name>).
struct NamedFactory {
    const char* name;
    BlendModeFactory create;
};

// Every (d, x1, x2, a2) of u8, u16 and f32 builds a member of its own, of the
// mode's class, at opacity 1, answering the codes as its channel types.
inline void checkEveryMember(const NamedFactory& f) {
    std::set<std::string> types;
    for (int d : {-1, -2, -3})
        for (int x1 : {-1, -2, -3})
            for (int x2 : {-1, -2, -3})
                for (int a2 : {-1, -2, -3}) {
                    const Zelvo::DataStorage::BaseDataProcessing::ptr_t op = f.create(d, x1, x1, x2, a2);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->opacity(), 1.0f);
                    const int expected[] = {d, x1, x1, x2, a2, 0};
                    for (unsigned i = 0; i < 6; ++i)
                        EXPECT_EQ(op->channelType(i), expected[i]) << i;
                    const std::string type = typeid(*op).name();
                    EXPECT_NE(type.find(std::string("DataProcessing_") + f.name), std::string::npos) << type;
                    types.insert(type);
                }
    EXPECT_EQ(types.size(), 81u);
}

} // namespace ZelvoTest
