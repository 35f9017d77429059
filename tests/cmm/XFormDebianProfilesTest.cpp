// Precalculated transforms against the stages they were sampled from
// (`NoPrecalc`), with every ICC profile that the Debian packages
// icc-profiles-free, colord-data and libgs-common install: to sRGB and back,
// 8- and 16-bit, on a lattice and on a photo-like plane, within one 8-bit code
// (257 16-bit units). The transforms are built once for the suite.

#include "cmm/BuiltinProfiles.h"
#include "cmm/ColorFormat.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/Processing.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::CMM;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr int kTolerance8 = 1;
constexpr int kTolerance16 = 257;
constexpr u32 kNamedColorClass = 0x6E6D636Cu;  // 'nmcl'

struct Package {
    const char* name;
    const char* folder;
    const char* sentinel;  // a file the package always installs
};
const Package kPackages[] = {
    {"icc-profiles-free", "/usr/share/color/icc", "/usr/share/color/icc/sRGB.icc"},
    {"libgs-common", "/usr/share/color/icc/ghostscript", "/usr/share/color/icc/ghostscript/srgb.icc"},
    {"colord-data", "/usr/share/color/icc/colord", "/usr/share/color/icc/colord/sRGB.icc"},
};

// The packages that are missing, or empty when all are there.
std::string missingPackages() {
    std::string missing;
    for (const Package& p : kPackages)
        if (!QFileInfo::exists(QString::fromLatin1(p.sentinel)))
            missing += std::string(missing.empty() ? "" : ", ") + p.name;
    return missing;
}

u32 wordOf(u32 space, u32 sampleType) {
    return (colorModelOfSpace(space) << 16) | (channelsOfSpace(space) << 3) | sampleType;
}

// The two transforms of one direction, made with 16-bit words; the
// processings below read and write 8- or 16-bit samples through them.
struct Pair {
    std::string name;
    std::string profile;
    bool fromSrgb = false;
    u32 inSpace = 0, outSpace = 0;
    std::unique_ptr<cXForm> precalculated, stages;
};

struct Corpus {
    std::vector<Pair> pairs;
    std::vector<std::string> unusable;
};

Corpus& corpus() {
    static Corpus c;
    return c;
}

// A photo-like 256 x 256 sRGB plane: smooth light and colour fields, a few
// saturated patches and fine grain.
std::vector<unsigned char> photoPlane() {
    std::vector<unsigned char> rgb(256 * 256 * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double grain = double(int(seed >> 24) % 9 - 4);
            const double light = 40.0 + 180.0 * (0.5 + 0.5 * std::sin(x / 41.0 + y / 67.0));
            double c[3] = {light * (0.8 + 0.3 * std::sin(y / 23.0)), light * (0.9 + 0.2 * std::cos(x / 31.0)),
                           light * (0.7 + 0.4 * std::sin((x + y) / 29.0))};
            // Saturated patches: a red, a green and a blue flower, a dark corner.
            if ((x - 60) * (x - 60) + (y - 60) * (y - 60) < 400)
                c[0] = 250, c[1] = 20 + x % 30, c[2] = 30;
            if ((x - 190) * (x - 190) + (y - 80) * (y - 80) < 300)
                c[0] = 30, c[1] = 230, c[2] = 10 + y % 20;
            if ((x - 120) * (x - 120) + (y - 200) * (y - 200) < 350)
                c[0] = 15, c[1] = 40, c[2] = 240;
            if (x < 24 && y > 232)
                c[0] = c[1] = c[2] = double(x + 232 - y + 24) / 8.0;
            for (int k = 0; k < 3; ++k)
                rgb[std::size_t(3 * (256 * y + x) + k)] =
                    static_cast<unsigned char>(std::clamp(std::lround(c[k] + grain), 0L, 255L));
        }
    return rgb;
}

// 17 values per axis: the 8-bit lattice, and for 16 bits the 8-bit lattice
// placed between the grid's nodes (v << 8) with white on top.
u16 latticeValue(int i, bool sixteen) {
    const u16 v8 = u16(std::lround(i * 255.0 / 16.0));
    if (!sixteen)
        return v8;
    return i == 16 ? u16(65535) : u16(v8 << 8);
}

struct Worst {
    int diff = 0;
    std::vector<int> at, precalculated, stages;
};

std::string describe(const Worst& w) {
    auto list = [](const std::vector<int>& v) {
        std::string s;
        for (int x : v)
            s += (s.empty() ? "" : " ") + std::to_string(x);
        return s;
    };
    return "at (" + list(w.at) + "): " + list(w.precalculated) + " against " + list(w.stages);
}

// Runs `count` packed pixels through both transforms of a pair and keeps the
// largest difference of any channel.
Worst compare(const Pair& pair, const void* pixels, std::size_t count, bool sixteen) {
    const u32 type = sixteen ? 2 : 1;
    const u32 nIn = channelsOfSpace(pair.inSpace), nOut = channelsOfSpace(pair.outSpace);
    cInternalProcessing precalc(*pair.precalculated, wordOf(pair.inSpace, type), wordOf(pair.outSpace, type));
    cInternalProcessing stages(*pair.stages, wordOf(pair.inSpace, type), wordOf(pair.outSpace, type));
    const std::size_t bytes = sixteen ? 2 : 1;
    std::vector<unsigned char> a(count * nOut * bytes), b(count * nOut * bytes);
    precalc.process(pixels, a.data(), u32(count));
    stages.process(pixels, b.data(), u32(count));
    auto sample = [&](const void* base, std::size_t i) {
        return sixteen ? int(static_cast<const u16*>(base)[i]) : int(static_cast<const unsigned char*>(base)[i]);
    };
    Worst w;
    for (std::size_t p = 0; p < count; ++p)
        for (u32 k = 0; k < nOut; ++k) {
            const int d = std::abs(sample(a.data(), p * nOut + k) - sample(b.data(), p * nOut + k));
            if (d > w.diff) {
                w.diff = d;
                w.at.clear();
                w.precalculated.clear();
                w.stages.clear();
                for (u32 c = 0; c < nIn; ++c)
                    w.at.push_back(sample(pixels, p * nIn + c));
                for (u32 c = 0; c < nOut; ++c) {
                    w.precalculated.push_back(sample(a.data(), p * nOut + c));
                    w.stages.push_back(sample(b.data(), p * nOut + c));
                }
            }
        }
    return w;
}

class XFormDebianProfiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!missingPackages().empty())
            return;
        const cProfile::ptr_t srgb = CreateSRGBProfile();
        ZelvoTest::CmmCriticals quiet;
        for (const Package& package : kPackages) {
            const QDir dir(QString::fromLatin1(package.folder));
            const QStringList files =
                dir.entryList({QStringLiteral("*.icc"), QStringLiteral("*.ICM")}, QDir::Files, QDir::Name);
            for (const QString& file : files) {
                const std::string name = std::string(package.name) + "/" + file.toStdString();
                cProfile::ptr_t p(new cProfile);
                // Named-colour lists and files the reader refuses have no
                // transform to compare.
                if (!p->LoadFromFile(dir.filePath(file)) || p->DeviceClass() == kNamedColorClass) {
                    corpus().unusable.push_back(name);
                    continue;
                }
                for (int toSrgb = 0; toSrgb < 2; ++toSrgb) {
                    Pair pair;
                    const cProfile* in = toSrgb ? p.get() : srgb.get();
                    const cProfile* out = toSrgb ? srgb.get() : p.get();
                    pair.name = toSrgb ? name + " to sRGB" : "sRGB to " + name;
                    pair.profile = name;
                    pair.fromSrgb = !toSrgb;
                    pair.inSpace = in->ColorSpace();
                    pair.outSpace = out->ColorSpace();
                    const u32 inWord = wordOf(pair.inSpace, 2), outWord = wordOf(pair.outSpace, 2);
                    pair.precalculated.reset(new cXForm(in, inWord, out, outWord, Perceptual, 0));
                    pair.stages.reset(new cXForm(in, inWord, out, outWord, Perceptual, cXForm::NoPrecalc));
                    if (!pair.precalculated->isUsable() || !pair.stages->isUsable()) {
                        corpus().unusable.push_back(pair.name);
                        continue;
                    }
                    corpus().pairs.push_back(std::move(pair));
                }
            }
        }
    }
    static void TearDownTestSuite() { corpus() = Corpus(); }

    void SetUp() override {
        const std::string missing = missingPackages();
        if (!missing.empty())
            GTEST_SKIP() << "Debian package(s) " << missing << " not installed (scripts/install-deps installs them)";
    }
};

} // namespace

TEST_F(XFormDebianProfiles, EveryProfileHasItsTransforms) {
    // Around fifty profiles, each both ways; a few are lists of named colours.
    EXPECT_GE(corpus().pairs.size(), 90u);
    for (const std::string& name : corpus().unusable)
        EXPECT_TRUE(name.find("x11-colors") != std::string::npos || name.find("Crayons") != std::string::npos)
            << name;
}

TEST_F(XFormDebianProfiles, LatticeWithinOneCodeOfTheStages) {
    for (const Pair& pair : corpus().pairs) {
        const u32 n = channelsOfSpace(pair.inSpace);
        std::size_t count = 1;
        for (u32 k = 0; k < n; ++k)
            count *= 17;
        for (const bool sixteen : {false, true}) {
            std::vector<u16> wide(count * n);
            std::vector<unsigned char> narrow(count * n);
            for (std::size_t i = 0; i < count; ++i)
                for (u32 k = 0, rest = u32(i); k < n; ++k, rest /= 17) {
                    wide[i * n + k] = latticeValue(int(rest % 17), true);
                    narrow[i * n + k] = static_cast<unsigned char>(latticeValue(int(rest % 17), false));
                }
            const Worst w = compare(pair, sixteen ? static_cast<const void*>(wide.data()) : narrow.data(), count,
                                    sixteen);
            EXPECT_LE(w.diff, sixteen ? kTolerance16 : kTolerance8)
                << pair.name << (sixteen ? " 16-bit " : " 8-bit ") << describe(w);
        }
    }
}

TEST_F(XFormDebianProfiles, PhotoWithinOneCodeOfTheStages) {
    const std::vector<unsigned char> photo = photoPlane();
    const std::size_t count = photo.size() / 3;
    std::vector<u16> photo16(photo.size());
    for (std::size_t i = 0; i < photo.size(); ++i)
        photo16[i] = u16(photo[i] * 257);
    for (const Pair& pair : corpus().pairs) {
        // Into another space the photograph goes as it is; out of one it is
        // first taken there through the stages, as a converted image would be.
        std::vector<u16> wide;
        if (pair.fromSrgb) {
            wide = photo16;
        } else {
            const Pair* back = nullptr;
            for (const Pair& other : corpus().pairs)
                if (other.fromSrgb && other.profile == pair.profile)
                    back = &other;
            ASSERT_TRUE(back) << pair.name;
            wide.assign(count * channelsOfSpace(pair.inSpace), 0);
            cInternalProcessing into(*back->stages, wordOf(kSigRgbData, 2), wordOf(pair.inSpace, 2));
            into.process(photo16.data(), wide.data(), u32(count));
        }
        const u32 n = channelsOfSpace(pair.inSpace);
        std::vector<unsigned char> narrow(count * n);
        for (std::size_t i = 0; i < narrow.size(); ++i)
            narrow[i] = static_cast<unsigned char>((wide[i] + 128) / 257);
        for (const bool sixteen : {false, true}) {
            const Worst w = compare(pair, sixteen ? static_cast<const void*>(wide.data()) : narrow.data(), count,
                                    sixteen);
            EXPECT_LE(w.diff, sixteen ? kTolerance16 : kTolerance8)
                << pair.name << (sixteen ? " 16-bit " : " 8-bit ") << describe(w);
        }
    }
}

// The faults found with these profiles, each with the value the stages give.
TEST_F(XFormDebianProfiles, KnownCasesGiveTheStagesValue) {
    struct Case {
        const char* name;
        const char* profile;  // path
        bool toSrgb;
        u32 flags;            // beside the default (precalculated)
        std::vector<u16> in;  // 16-bit working values
        std::vector<u16> expected;
    };
    const Case cases[] = {
        // Linear-gamma profiles: the grid keeps its prelinearisation, dark
        // greys are not too dark.
        {"linear gray", "/usr/share/color/icc/Gray.icc", true, 0, {736}, {7056, 7044, 7032}},
        {"linear gray (ghostscript)", "/usr/share/color/icc/ghostscript/ps_gray.icc", true, 0, {736},
         {7056, 7044, 7032}},
        {"linear RGB", "/usr/share/color/icc/ghostscript/ps_rgb.icc", true, 0, {736, 736, 736}, {7044, 7044, 7044}},
        // Whites that are not the nominal white of their space stay where the
        // profile puts them; ITU Lab white is (65535, 32831, 24606) in the
        // bridge's 16-bit Lab samples.
        {"ITU Lab white", "/usr/share/color/icc/ITULab.icc", false, 0, {65535, 65535, 65535}, {65280, 32703, 24510}},
        {"e-sRGB white", "/usr/share/color/icc/ghostscript/esrgb.icc", false, 0, {65535, 65535, 65535},
         {57208, 57216, 57212}},
        {"e-sRGB white, sampled", "/usr/share/color/icc/ghostscript/esrgb.icc", false,
         cXForm::BlackPointCompensation, {65535, 65535, 65535}, {57207, 57216, 57211}},
        {"Cineon log white", "/usr/share/color/icc/CineonLog_M.icc", false, 0, {65535, 65535, 65535},
         {43886, 43888, 43885}},
        {"Cineon log white, sampled", "/usr/share/color/icc/CineonLog_M.icc", false, cXForm::BlackPointCompensation,
         {65535, 65535, 65535}, {43886, 43888, 43885}},
        // Saturated colours of wide-gamut spaces clip in sRGB.
        {"Adobe RGB green", "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", true, 0, {35840, 63488, 0},
         {0, 63551, 0}},
        {"Adobe RGB green, sampled", "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", true,
         cXForm::BlackPointCompensation, {35840, 63488, 0}, {0, 63551, 0}},
        {"ROMM RGB green", "/usr/share/color/icc/ghostscript/rommrgb.icc", true, 0, {36608, 61184, 28672},
         {271, 65535, 25338}},
        {"ROMM RGB green, sampled", "/usr/share/color/icc/ghostscript/rommrgb.icc", true,
         cXForm::BlackPointCompensation, {36608, 61184, 28672}, {246, 65535, 25338}},
    };
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    for (const Case& c : cases) {
        cProfile::ptr_t p(new cProfile);
        ASSERT_TRUE(p->LoadFromFile(QString::fromLatin1(c.profile))) << c.name;
        const cProfile* in = c.toSrgb ? p.get() : srgb.get();
        const cProfile* out = c.toSrgb ? srgb.get() : p.get();
        const u32 inWord = wordOf(in->ColorSpace(), 2), outWord = wordOf(out->ColorSpace(), 2);
        cXForm precalculated(in, inWord, out, outWord, Perceptual, c.flags);
        cXForm stages(in, inWord, out, outWord, Perceptual, c.flags | cXForm::NoPrecalc);
        ASSERT_TRUE(precalculated.isUsable() && stages.isUsable()) << c.name;
        cInternalProcessing pp(precalculated, inWord, outWord), ps(stages, inWord, outWord);
        u16 a[4] = {}, s[4] = {};
        pp.process(c.in.data(), a, 1);
        ps.process(c.in.data(), s, 1);
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_NEAR(s[k], c.expected[k], 2) << c.name << " stages, channel " << k;
            EXPECT_NEAR(a[k], c.expected[k], kTolerance16) << c.name << " precalculated, channel " << k;
        }
        if (std::string(c.name).find("gray") != std::string::npos) {
            EXPECT_TRUE(precalculated.deviceLink.flags & cLUT::HasPrelinearization) << c.name;
        }
    }
}
