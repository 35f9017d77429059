// The operator frame of the blend modes, for every mode of the table
// (tests/processing/BlendModeTable.h): the opacity and the tile decisions,
// the factory and its 81 members, which path an area takes, and the copies
// of x1 where the result alpha is 0.

#include "BlendModeTable.h"

#include "base/CpuFeatures.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

Blend::CombinerBase& frameOf(const BaseDataProcessing::ptr_t& p) {
    return dynamic_cast<Blend::CombinerBase&>(*p);
}

std::string demangled(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 ? name : t.name();
    std::free(name);
    return out;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

// Each row of the table is a mode of the list (processing/modes/SeparableModes.h)
// by its name and factory, or the a/b operator the list's PlusAb rows take.
TEST(BlendModeFrame, TableRowsAreTheListedOperators) {
    struct Listed {
        const char* name;
        BlendFactory create;
    };
#define ZELVO_LISTED_OPERATOR(id, combine, op, subtractive, dual, ab) {#op, &createDataProcessing_##op},
    const std::vector<Listed> listed = {
        ZELVO_SEPARABLE_MODES(ZELVO_LISTED_OPERATOR){"plus_ab", &createDataProcessing_plus_ab}};
#undef ZELVO_LISTED_OPERATOR
    for (const BlendModeRow& row : blendModeRows()) {
        SCOPED_TRACE(row.name);
        int found = 0;
        for (const Listed& l : listed)
            if (std::string(l.name) == row.name) {
                ++found;
                EXPECT_EQ(l.create, row.create);
            }
        EXPECT_EQ(found, 1);
    }
}

TEST(BlendModeFrame, OpacityIsKeptAndClampedAndDecidesTheTiles) {
    for (const BlendModeRow& row : blendModeRows()) {
        SCOPED_TRACE(row.name);
        const BaseDataProcessing::ptr_t op = row.create(-1, -1, -1, -1, -1);
        Blend::CombinerBase& f = frameOf(op);
        EXPECT_EQ(f.invertColors, 0);
        EXPECT_EQ(f.clampedOpacity, 1.0f);
        EXPECT_EQ(op->opacity(), 1.0f);
        EXPECT_FALSE(op->wantsPrepareAlways());
        // Below 0, -0 and NaN: +0, and every tile is the backdrop's.
        for (float v : {-0.25f, -0.0f, kNaN}) {
            op->setOpacity(v);
            EXPECT_EQ(f.clampedOpacity, 0.0f) << v;
            EXPECT_FALSE(std::signbit(f.clampedOpacity)) << v;
            EXPECT_TRUE(op->wantsPrepareAlways()) << v;
            EXPECT_EQ(op->prepare4(nullptr, nullptr, nullptr, nullptr), 1) << v;
        }
        EXPECT_TRUE(std::isnan(op->opacity()));
        for (float v : {2.0f, std::numeric_limits<float>::infinity()}) {
            op->setOpacity(v);
            EXPECT_EQ(op->opacity(), v);
            EXPECT_EQ(f.clampedOpacity, 1.0f);
            EXPECT_FALSE(op->wantsPrepareAlways());
        }
        op->setOpacity(0.3f);
        EXPECT_EQ(f.clampedOpacity, 0.3f);
        // Uniform inputs at opacity .5: a zero a2 (in its type; f32 -0.0 too)
        // is the backdrop even when all four are uniform; NaN is not zero.
        op->setOpacity(0.5f);
        const std::uint8_t u8v[2] = {0, 77};
        const std::uint16_t u16v[2] = {0, 700};
        const float f32v[4] = {0.0f, -0.0f, kNaN, 0.25f};
        for (int a2 : {-1, -2, -3}) {
            const BaseDataProcessing::ptr_t m = row.create(-1, -1, -1, -1, a2);
            m->setOpacity(0.5f);
            const void* zeros[] = {a2 == -1 ? static_cast<const void*>(&u8v[0])
                                            : a2 == -2 ? static_cast<const void*>(&u16v[0]) : &f32v[0],
                                   a2 == -3 ? &f32v[1] : nullptr};
            for (const void* z : zeros) {
                if (!z)
                    continue;
                EXPECT_EQ(m->prepare4(nullptr, nullptr, nullptr, z), 1);
                EXPECT_EQ(m->prepare4(&u8v[1], &u8v[1], &u8v[1], z), 1);
            }
            const void* some = a2 == -1 ? static_cast<const void*>(&u8v[1])
                                        : a2 == -2 ? static_cast<const void*>(&u16v[1]) : &f32v[3];
            EXPECT_EQ(m->prepare4(&u8v[1], &u8v[1], &u8v[1], some), -1);
            EXPECT_EQ(m->prepare4(&u8v[1], &u8v[1], &u8v[1], nullptr), 0);
            EXPECT_EQ(m->prepare4(nullptr, &u8v[0], nullptr, nullptr), 0) << "a uniform a1 of 0 settles nothing";
            if (a2 == -3) {
                EXPECT_EQ(m->prepare4(&u8v[1], &u8v[1], &u8v[1], &f32v[2]), -1) << "NaN is not zero";
            }
        }
    }
}

TEST(BlendModeFrame, TheFactoryMakesEachOfTheEightyOneMembers) {
    const int codes[] = {-1, -2, -3};
    for (const BlendModeRow& row : blendModeRows()) {
        SCOPED_TRACE(row.name);
        for (int d : codes)
            for (int x1 : codes)
                for (int x2 : codes)
                    for (int a2 : codes) {
                        const BaseDataProcessing::ptr_t op = row.create(d, x1, x1, x2, a2);
                        ASSERT_TRUE(op);
                        EXPECT_EQ(op->refCount(), 1u);
                        const int want[5] = {d, x1, x1, x2, a2};
                        for (unsigned i = 0; i < 5; ++i)
                            EXPECT_EQ(op->channelType(i), want[i]);
                        EXPECT_EQ(op->channelType(5), 0);
                        EXPECT_EQ(op->channelType(4294967295u), 0);
                        EXPECT_EQ(demangled(typeid(*op)),
                                  "Zelvo::DataStorage::DataProcessing_" + std::string(row.name) + "<" +
                                      std::to_string(d) + ", " + std::to_string(x1) + ", " + std::to_string(x1) +
                                      ", " + std::to_string(x2) + ", " + std::to_string(a2) + ">");
                    }
        // An unsupported code: null, and the critical line only while it is on.
        {
            MessageCapture log("lib.ds", QtCriticalMsg);
            EXPECT_FALSE(row.create(-1, -1, -1, -1, -4));
            EXPECT_FALSE(row.create(-4, -1, -1, -1, -1));
            EXPECT_EQ(log.messages(), (QStringList{"( -1, -1, -1 ) unsupported parameters type\n",
                                                   "( -4, -1, -1 ) unsupported parameters type\n"}));
        }
        {
            QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
            MessageCapture log("lib.ds", QtCriticalMsg);
            EXPECT_FALSE(row.create(-1, -1, -1, -1, -4));
            EXPECT_EQ(log.count(), 0);
            QLoggingCategory::setFilterRules(QString());
        }
    }
}

TEST(BlendModeFrameDeathTest, DifferentBackdropColourAndAlphaTypesEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const BlendModeRow& row : blendModeRows())
        EXPECT_DEATH(row.create(-1, -2, -1, -1, -1), "Assert x1 channelType same as a1 channelType");
}

// The kernels take widths of at least 2 that are multiples of 16 when SSE2 is
// not capped away; every other width, and every width at the scalar cap,
// takes the loop. A pixel that the two paths round apart shows which ran.
TEST(BlendModeFrame, TheTakeTestChoosesThePathByWidthAndLevel) {
    for (const BlendModeRow& row : blendModeRows()) {
        if (!row.hasKernel)
            continue;
        SCOPED_TRACE(row.name);
        // 8-bit colours, opaque at opacity .5 or under partial alphas at
        // opacity 1: search a pixel that the paths store apart.
        struct Setting {
            std::uint8_t a1, a2;
            float opacity;
        };
        const Setting settings[] = {{255, 255, 0.5f}, {139, 61, 1.0f}};
        std::uint8_t x1 = 0, x2 = 0;
        Setting at = settings[0];
        bool found = false;
        for (const Setting& s : settings)
            for (int a = 0; a < 256 && !found; ++a)
                for (int b = 0; b < 256 && !found; ++b) {
                    const std::uint8_t va = std::uint8_t(a), vb = std::uint8_t(b);
                    const BlendInputs in{-1, -1, -1, -1, &va, &s.a1, &vb, &s.a2};
                    unsigned char loop = 0, kernel = 0;
                    modelElement(row, in, 0, s.opacity, false, false, &loop);
                    modelElement(row, in, 0, s.opacity, false, true, &kernel);
                    if (loop != kernel) {
                        x1 = va;
                        x2 = vb;
                        at = s;
                        found = true;
                    }
                }
        ASSERT_TRUE(found);
        const BlendInputs in{-1, -1, -1, -1, &x1, &at.a1, &x2, &at.a2};
        unsigned char loopValue = 0, kernelValue = 0;
        modelElement(row, in, 0, at.opacity, false, false, &loopValue);
        modelElement(row, in, 0, at.opacity, false, true, &kernelValue);
        const BaseDataProcessing::ptr_t op = row.create(-1, -1, -1, -1, -1);
        op->setOpacity(at.opacity);
        atEverySimdLevel([&] {
            const bool vector = Kit::hasFeatures(Kit::kSse2);
            for (const auto& c : std::vector<std::pair<std::pair<int, int>, bool>>{
                     {{16, 1}, true}, {{48, 3}, true}, {{4096, 1}, true}, {{1, 1}, false}, {{15, 2}, false},
                     {{17, 1}, false}, {{2, 1}, false}}) {
                const int size[2] = {c.first.first, c.first.second};
                const std::size_t span = std::size_t(64) * (size[1] - 1) + size[0];
                std::vector<std::uint8_t> b(span, x1), l(span, x2), ab(span, at.a1), al(span, at.a2), out(span, 0);
                op->process4(out.data(), b.data(), ab.data(), l.data(), al.data(), size, 0);
                const std::uint8_t want = vector && c.second ? kernelValue : loopValue;
                for (std::size_t e = 0; e < span; ++e)
                    if (int(e % 64) < size[0]) {
                        ASSERT_EQ(out[e], want) << size[0] << "x" << size[1];
                    }
            }
        });
    }
}

// A whole tile as one row of 4096 gives the bytes of the tile as 64 rows of
// 64; a group whose result alphas are all 0 stores x1 and never reads x2 (x2
// on a page that may not be read).
TEST(BlendModeFrame, LongRowsEqualTilesAndTransparentGroupsDoNotReadTheLayer) {
    std::vector<std::uint8_t> x1(4096), a1(4096), x2(4096), a2(4096), zero(4096, 0);
    for (int i = 0; i < 4096; ++i) {
        x1[i] = std::uint8_t(i * 7);
        a1[i] = std::uint8_t(i * 13 + 5);
        x2[i] = std::uint8_t(i * 3 + 1);
        a2[i] = std::uint8_t(i * 11);
    }
    const long page = sysconf(_SC_PAGESIZE);
    void* guarded = mmap(nullptr, std::size_t(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(guarded, MAP_FAILED);
    for (const BlendModeRow& row : blendModeRows()) {
        SCOPED_TRACE(row.name);
        const BaseDataProcessing::ptr_t op = row.create(-1, -1, -1, -1, -1);
        op->setOpacity(0.8f);
        atEverySimdLevel([&] {
            const int run[2] = {4096, 1}, tile[2] = {64, 64};
            std::vector<std::uint8_t> long1(4096), tiled(4096);
            op->process4(long1.data(), x1.data(), a1.data(), x2.data(), a2.data(), run, 0);
            op->process4(tiled.data(), x1.data(), a1.data(), x2.data(), a2.data(), tile, 0);
            EXPECT_EQ(long1, tiled);
            for (int invert = 0; invert < 2; ++invert) {
                frameOf(op).invertColors = std::uint8_t(invert);
                for (const int* size : {run, tile}) {
                    std::vector<std::uint8_t> out(4096);
                    op->process4(out.data(), x1.data(), zero.data(), guarded, zero.data(), size, 0);
                    EXPECT_EQ(out, x1);
                }
            }
            frameOf(op).invertColors = 0;
        });
    }
    munmap(guarded, std::size_t(page));
}

// Where a1 = a2 = 0: x1 converted straight into d, the complement of the
// complement with the flag; floats outside 0..1 and NaN saturate. Both paths
// (one element: the loop; sixteen: the kernel or the loop in lanes).
TEST(BlendModeFrame, TransparentResultsCopyTheBackdrop) {
    struct Copy {
        int x1, d;
        double v;
        bool invert;
        double want;  // in d (float bits where d is -3 and wantBits)
        std::uint32_t wantBits;
    };
    const std::vector<Copy> copies = {
        {-2, -1, 128, false, 0, 0},
        {-2, -1, 128, true, 1, 0},
        {-2, -1, 129, true, 1, 0},
        {-1, -2, 200, false, 51400, 0},
        {-1, -2, 200, true, 51400, 0},
        {-3, -1, 0.5, false, 128, 0},
        {-3, -1, 0.5, true, 127, 0},
        {-3, -2, 0.5, false, 32768, 0},
        {-3, -2, 0.5, true, 32767, 0},
        {-1, -3, 1, false, 0, 0x3B808081u},
        {-1, -3, 1, true, 0, 0x3B808000u},
        {-3, -3, 1e-9, false, 0, 0x3089705Fu},
        {-3, -3, 1e-9, true, 0, 0u},
        {-3, -1, 1.5, false, 255, 0},
        {-3, -1, -0.5, false, 0, 0},
        {-3, -1, std::nan(""), false, 0, 0},
        {-3, -2, 1.5, false, 65535, 0},
        {-3, -2, -0.5, false, 0, 0},
        {-3, -2, std::nan(""), false, 0, 0},
    };
    for (const BlendModeRow& row : blendModeRows()) {
        SCOPED_TRACE(row.name);
        runCases(copies, [&](const Copy& c) {
            const BaseDataProcessing::ptr_t op = row.create(c.d, c.x1, c.x1, -1, -1);
            frameOf(op).invertColors = std::uint8_t(c.invert);
            std::vector<unsigned char> x1(16 * 4), a1(16 * 4, 0), x2(16, 99), a2(16, 0), out(16 * 4, 0xEE);
            for (int i = 0; i < 16; ++i)
                storeSample(c.x1, c.v, &x1[std::size_t(i) * codeSize(c.x1)]);
            if (c.x1 == -3 && std::isnan(c.v))
                for (int i = 0; i < 16; ++i)
                    putFloat(x1.data(), std::size_t(i), std::numeric_limits<float>::quiet_NaN());
            atEverySimdLevel([&] {
                for (int width : {1, 16}) {
                    const int size[2] = {width, 1};
                    op->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
                    if (c.d == -3) {
                        std::uint32_t bits;
                        std::memcpy(&bits, out.data() + 4 * (width - 1), 4);
                        EXPECT_EQ(bits, c.wantBits) << "width " << width;
                    } else {
                        EXPECT_EQ(rawAt(c.d, out.data(), std::size_t(width - 1)), std::uint32_t(c.want))
                            << "width " << width;
                    }
                }
            });
        });
        // u16 43305 into u8: 168 by the copy, 169 by the formula (a1 full, a2 0).
        const BaseDataProcessing::ptr_t op = row.create(-1, -2, -2, -1, -1);
        const std::uint16_t x1 = 43305, zero16 = 0, full16 = 65535;
        const std::uint8_t x2 = 7, zero8 = 0;
        std::uint8_t out = 0;
        const int one[2] = {1, 1};
        op->process4(&out, &x1, &zero16, &x2, &zero8, one, 0);
        EXPECT_EQ(out, 168);
        op->process4(&out, &x1, &full16, &x2, &zero8, one, 0);
        EXPECT_EQ(out, 169);
    }
}
