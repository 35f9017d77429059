// The non-separable modes on random colours: with opaque alphas at opacity 1
// the result is the blend value, which follows the double reference of each
// mode (support/NonSeparableReference.h) within a margin of single-precision
// arithmetic on floats and within half a step plus that margin on 8 and 16
// bits, at every SIMD level. Every seventh source pixel and every eleventh
// backdrop pixel is grey, so that the neutral rules of Hue and Saturation
// run among the others.

#include "CompositingTestSupport.h"

#include "support/NonSeparableReference.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace CompositingTest;
namespace Ref = ZelvoTest::NonSeparable;

namespace {

constexpr std::uint32_t bit(ChannelId id) {
    return 1u << id;
}
constexpr std::uint32_t kCMYK = bit(kChannelCyan) | bit(kChannelMagenta) | bit(kChannelYellow) | bit(kChannelBlack);
constexpr std::uint32_t kLab = bit(kChannelL) | bit(kChannelA) | bit(kChannelB);

constexpr int kWidth = 67, kHeight = 6;

using Model = Ref::Model;

// The blend value of one pixel in the model's channels (CMYK with Black).
using Reference = void (*)(Model, const double* b, const double* s, double* out);

// The chroma modes on RGB: CMYK read as light and stored as inks, Black the
// source's.
template <void (*Rgb)(const double*, const double*, double*)>
void chromaReference(Model m, const double* b, const double* s, double* out) {
    if (m == Model::Rgb) {
        Rgb(b, s, out);
        return;
    }
    const double lb[3] = {1 - b[0], 1 - b[1], 1 - b[2]}, ls[3] = {1 - s[0], 1 - s[1], 1 - s[2]};
    double light[3];
    Rgb(lb, ls, light);
    for (int i = 0; i < 3; ++i)
        out[i] = 1 - light[i];
    out[3] = s[3];
}

template <bool IsHue>
void polarReference(Model m, const double* b, const double* s, double* out) {
    if (m == Model::Lab)
        Ref::polarLab<IsHue>(b, s, out);
    else
        chromaReference<&Ref::polarRgb<IsHue>>(m, b, s, out);
}

template <bool Darker>
void choiceReference(Model m, const double* b, const double* s, double* out) {
    const double mb = Ref::brightnessOf(m, b), ms = Ref::brightnessOf(m, s);
    const double* w = (Darker ? mb < ms : mb > ms) ? b : s;
    for (int i = 0; i < (m == Model::Cmyk ? 4 : 3); ++i)
        out[i] = Ref::clamp01(w[i]);
}

// Whether the pixel lies too near a threshold of the mode for a single-
// precision answer to be held to the reference (a neutral test, a tie).
using NearEdge = bool (*)(Model, const double* b, const double* s);

bool nowhere(Model, const double*, const double*) {
    return false;
}
// The side whose angle is used against the neutral threshold of the model:
// exact greys are neutral on both sides of it; only lengths near it are left.
template <bool IsHue>
bool nearNeutral(Model m, const double* b, const double* s) {
    const double* angle = IsHue ? s : b;
    if (m == Model::Lab) {
        const double len = std::hypot(240 * angle[1] - 120, 240 * angle[2] - 120);
        return std::abs(len - (IsHue ? 0.9 : 0.8)) < 1e-3;
    }
    double light[3];
    for (int i = 0; i < 3; ++i)
        light[i] = m == Model::Cmyk ? 1 - angle[i] : angle[i];
    const double len = Ref::chromaLength(light);
    return len > 1e-6 && std::abs(len - 0.0001) < 1e-4;
}
bool nearTie(Model m, const double* b, const double* s) {
    return std::abs(Ref::brightnessOf(m, b) - Ref::brightnessOf(m, s)) < 1e-5;
}

struct SweepRow {
    const char* what;
    std::uint32_t mode;
    Model model;
    ChannelType type;
    Reference reference;
    NearEdge nearEdge;
    double margin;  // single-precision error allowed on the unit scale
};

std::uint32_t coloursOf(Model m) {
    return m == Model::Rgb ? kRGB : m == Model::Cmyk ? kCMYK : kLab;
}

// A random fraction that the type stores exactly.
double randomSample(std::mt19937& g, ChannelType type) {
    const double u = (g() >> 8) * (1.0 / 16777215.0);
    const double f = fullScale(type);
    return type == kTypeF32 ? double(float(u)) : std::round(u * f) / f;
}

// Random colours per pixel and channel slot; greys at the given spacing.
std::vector<double> randomColours(std::mt19937& g, ChannelType type, Model m, int greyEvery) {
    const int n = m == Model::Cmyk ? 4 : 3;
    std::vector<double> v(std::size_t(kWidth * kHeight * n));
    for (int p = 0; p < kWidth * kHeight; ++p) {
        for (int k = 0; k < n; ++k)
            v[std::size_t(p * n + k)] = randomSample(g, type);
        if (p % greyEvery == 0) {
            // Grey: equal inks or lights, neutral A and B.
            double* c = &v[std::size_t(p * n)];
            if (m == Model::Lab)
                c[1] = c[2] = 0.5;
            else
                c[1] = c[2] = c[0];
        }
    }
    return v;
}

PixelPlane planeOf(Model m, ChannelType type, const std::vector<double>& v) {
    const std::uint32_t colours = coloursOf(m);
    const int n = m == Model::Cmyk ? 4 : 3;
    std::vector<ChannelId> ids;
    for (ChannelId id : ChannelSet(colours))
        ids.push_back(id);
    return makePlane(colours | kAlphaOnly, type, kWidth, kHeight, [&](ChannelId id, int x, int y) {
        if (id == kChannelAlpha)
            return 1.0;
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (ids[k] == id)
                return v[std::size_t((y * kWidth + x) * n) + k];
        return 0.0;
    });
}

void expectSweep(const SweepRow& row) {
    SCOPED_TRACE(std::string(row.what) + " " + typeName(row.type));
    std::mt19937 g(0x5eed0000u + row.mode * 16 + unsigned(row.model) * 4 + unsigned(-row.type));
    const std::vector<double> b = randomColours(g, row.type, row.model, 11);
    const std::vector<double> s = randomColours(g, row.type, row.model, 7);
    const int n = row.model == Model::Cmyk ? 4 : 3;
    // Half a step of the stored type, and the margin in that type's units.
    const double step = row.type == kTypeF32 ? 0.0 : 0.5 / fullScale(row.type);
    const double allowed = step + row.margin;
    std::vector<ChannelId> ids;
    for (ChannelId id : ChannelSet(coloursOf(row.model)))
        ids.push_back(id);
    int held = 0;
    ZelvoTest::atEverySimdLevel([&] {
        PixelPlane dst = planeOf(row.model, row.type, b);
        const PixelPlane layer = planeOf(row.model, row.type, s);
        CombinerBufferPool pool;
        FunctionOfMode(int(row.mode))(dst, RectRegion(IRect(0, 0, kWidth, kHeight)),
                                      ChannelSet(coloursOf(row.model) | kAlphaOnly), dst, dst.channel(kChannelAlpha),
                                      layer, layer.channel(kChannelAlpha), IPoint(), IPoint(), &pool, 1.0f);
        std::vector<std::vector<double>> got;
        for (ChannelId id : ids)
            got.push_back(unitValues(*dst.channel(id)));
        held = 0;
        for (int p = 0; p < kWidth * kHeight; ++p) {
            const double* pb = &b[std::size_t(p * n)];
            const double* ps = &s[std::size_t(p * n)];
            if (row.nearEdge(row.model, pb, ps))
                continue;
            ++held;
            double expected[4];
            row.reference(row.model, pb, ps, expected);
            for (int k = 0; k < n; ++k)
                ASSERT_NEAR(got[std::size_t(k)][std::size_t(p)], expected[k], allowed)
                    << "channel " << unsigned(ids[std::size_t(k)]) << " pixel " << p % kWidth << "," << p / kWidth;
        }
    });
    // Nearly every pixel is held to the reference.
    EXPECT_GT(held, kWidth * kHeight * 9 / 10);
}

} // namespace

TEST(CombineNonSeparable, RandomColoursFollowTheDoubleReference) {
    const double polar = 1e-5, setLum = 5e-5;
    const Reference hue = &polarReference<true>, saturation = &polarReference<false>;
    const Reference color = &chromaReference<&Ref::colorOf>, luminosity = &chromaReference<&Ref::luminosityOf>;
    const std::vector<SweepRow> rows = {
        {"hue rgb", kModeHue, Model::Rgb, kTypeF32, hue, &nearNeutral<true>, polar},
        {"hue rgb", kModeHue, Model::Rgb, kTypeU8, hue, &nearNeutral<true>, polar},
        {"hue rgb", kModeHue, Model::Rgb, kTypeU16, hue, &nearNeutral<true>, polar},
        {"hue cmyk", kModeHue, Model::Cmyk, kTypeF32, hue, &nearNeutral<true>, polar},
        {"hue lab", kModeHue, Model::Lab, kTypeF32, hue, &nearNeutral<true>, polar},
        {"saturation rgb", kModeSaturation, Model::Rgb, kTypeF32, saturation, &nearNeutral<false>, polar},
        {"saturation rgb", kModeSaturation, Model::Rgb, kTypeU8, saturation, &nearNeutral<false>, polar},
        {"saturation rgb", kModeSaturation, Model::Rgb, kTypeU16, saturation, &nearNeutral<false>, polar},
        {"saturation cmyk", kModeSaturation, Model::Cmyk, kTypeF32, saturation, &nearNeutral<false>, polar},
        {"saturation lab", kModeSaturation, Model::Lab, kTypeF32, saturation, &nearNeutral<false>, polar},
        {"color rgb", kModeColor, Model::Rgb, kTypeF32, color, &nowhere, setLum},
        {"color rgb", kModeColor, Model::Rgb, kTypeU8, color, &nowhere, setLum},
        {"color rgb", kModeColor, Model::Rgb, kTypeU16, color, &nowhere, setLum},
        {"color cmyk", kModeColor, Model::Cmyk, kTypeF32, color, &nowhere, setLum},
        {"luminosity rgb", kModeLuminosity, Model::Rgb, kTypeF32, luminosity, &nowhere, setLum},
        {"luminosity rgb", kModeLuminosity, Model::Rgb, kTypeU8, luminosity, &nowhere, setLum},
        {"luminosity rgb", kModeLuminosity, Model::Rgb, kTypeU16, luminosity, &nowhere, setLum},
        {"luminosity cmyk", kModeLuminosity, Model::Cmyk, kTypeF32, luminosity, &nowhere, setLum},
        {"darker color rgb", kModeDarkerColor, Model::Rgb, kTypeF32, &choiceReference<true>, &nearTie, 0},
        {"darker color rgb", kModeDarkerColor, Model::Rgb, kTypeU8, &choiceReference<true>, &nearTie, 0},
        {"darker color cmyk", kModeDarkerColor, Model::Cmyk, kTypeF32, &choiceReference<true>, &nearTie, 1e-7},
        {"darker color lab", kModeDarkerColor, Model::Lab, kTypeU16, &choiceReference<true>, &nearTie, 0},
        {"lighter color rgb", kModeLighterColor, Model::Rgb, kTypeF32, &choiceReference<false>, &nearTie, 0},
        {"lighter color rgb", kModeLighterColor, Model::Rgb, kTypeU16, &choiceReference<false>, &nearTie, 0},
        {"lighter color cmyk", kModeLighterColor, Model::Cmyk, kTypeU8, &choiceReference<false>, &nearTie, 1e-7},
        {"lighter color lab", kModeLighterColor, Model::Lab, kTypeF32, &choiceReference<false>, &nearTie, 0},
    };
    for (const SweepRow& row : rows)
        expectSweep(row);
}
