// The combine functions of the separable modes, one row per mode: the
// general compositing formula with the mode's B on float planes; over a
// subtractive backdrop the dual operator (or the flag); the Lab channels a
// and b through the additive a/b operator; the frame's refusals.

#include "CompositingTestSupport.h"

#include "processing/ApplyProcessing.h"
#include "processing/CombinerFrame.h"
#include "processing/modes/SeparableModes.h"
#include "support/MessageCapture.h"

#include <algorithm>
#include <cmath>

using namespace CompositingTest;

namespace {

using Factory = BaseDataProcessing::ptr_t (*)(int, int, int, int, int);

// Ties the combine function under test to two independent expectations: blend gives the colour in
// plain double arithmetic, while own, dual and flag say which operator a hand-built combine must
// use for the same bytes. No row sets both a dual and the flag.
struct SeparableRow {
    const char* name;
    std::uint32_t id;
    CombinerFunction fn;
    // Takes the backdrop first and the source second, both on the unit scale. The order matters
    // for the asymmetric modes: Subtract of 0.7 and 0.2 gives 0.5, with the arguments swapped 0.
    double (*blend)(double cb, double cs);
    Factory own;
    // Over a subtractive backdrop: the dual's factory, or the own one with
    // the flag set (dual null and flag true), or the own one as it is.
    Factory dual;
    bool flag;
    // The Lab channels a and b through plus_ab.
    bool abByPlusAb;
};

// Built on the first call and shared by reference afterwards. The lambdas capture nothing, which
// is what lets them convert to the plain pointer in blend. The duals come in mutual pairs (Darken
// and Lighten, Multiply and Screen, Color Burn and Color Dodge), since a mode on inverted values,
// inverted back, is its partner: for 0.2 and 0.4 Screen gives 0.52, and so does 1 - 0.8 * 0.6.
// Hard Mix tests s against 0 first because b = 1 with s = 0 would otherwise meet its threshold and
// give 1.
const std::vector<SeparableRow>& separableRows() {
    static const std::vector<SeparableRow> rows = {
        {"Darken", kModeDarken, &CmbFn_Darken, [](double b, double s) { return std::min(b, s); },
         &createDataProcessing_darken, &createDataProcessing_lighten, false, true},
        {"Lighten", kModeLighten, &CmbFn_Lighten, [](double b, double s) { return std::max(b, s); },
         &createDataProcessing_lighten, &createDataProcessing_darken, false, true},
        {"Multiply", kModeMultiply, &CmbFn_Multiply, [](double b, double s) { return b * s; },
         &createDataProcessing_multiply, &createDataProcessing_screen, false, true},
        {"Screen", kModeScreen, &CmbFn_Screen, [](double b, double s) { return b + s - b * s; },
         &createDataProcessing_screen, &createDataProcessing_multiply, false, true},
        {"Linear Burn", kModeLinearBurn, &CmbFn_LinearBurn,
         [](double b, double s) { return std::min(1.0, std::max(0.0, b + s - 1)); }, &createDataProcessing_linear_burn,
         nullptr, true, true},
        {"Linear Dodge", kModeLinearDodge, &CmbFn_LinearDodge,
         [](double b, double s) { return std::min(1.0, std::max(0.0, b + s)); }, &createDataProcessing_plus, nullptr,
         true, true},
        {"Overlay", kModeOverlay, &CmbFn_Overlay,
         [](double b, double s) { return b <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); },
         &createDataProcessing_overlay, nullptr, false, false},
        {"Soft Light", kModeSoftLight, &CmbFn_SoftLight,
         [](double b, double s) {
             // The cubic and the square root meet at b = 0.25, where both give 0.5, so it does not
             // matter which side the boundary belongs to.
             const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
             // At s = 0.5 the factor of either branch is 0 and the backdrop comes back unchanged;
             // below it the result darkens, above it the result moves towards d.
             return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (d - b);
         },
         &createDataProcessing_soft_light, nullptr, false, false},
        {"Hard Light", kModeHardLight, &CmbFn_HardLight,
         [](double b, double s) { return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); },
         &createDataProcessing_hard_light, nullptr, false, false},
        {"Color Burn", kModeColorBurn, &CmbFn_ColorBurn,
         [](double b, double s) { return b == 1.0 ? 1.0 : (s <= 0.0 ? 0.0 : 1.0 - std::min(1.0, (1.0 - b) / s)); },
         &createDataProcessing_color_burn, &createDataProcessing_color_dodge, false, true},
        {"Color Dodge", kModeColorDodge, &CmbFn_ColorDodge,
         [](double b, double s) { return b == 0.0 ? 0.0 : (s >= 1.0 ? 1.0 : std::min(1.0, b / (1.0 - s))); },
         &createDataProcessing_color_dodge, &createDataProcessing_color_burn, false, true},
        {"Difference", kModeDifference, &CmbFn_Difference, [](double b, double s) { return std::fabs(b - s); },
         &createDataProcessing_difference, nullptr, true, false},
        {"Exclusion", kModeExclusion, &CmbFn_Exclusion, [](double b, double s) { return b + s - 2.0 * b * s; },
         &createDataProcessing_exclusion, nullptr, true, false},
        {"Subtract", kModeSubtract, &CmbFn_Subtract, [](double b, double s) { return std::max(b - s, 0.0); },
         &createDataProcessing_subtract, nullptr, true, false},
        {"Divide", kModeDivide, &CmbFn_Divide,
         [](double b, double s) { return s == 0.0 ? 1.0 : std::min(1.0, b / s); }, &createDataProcessing_divide,
         nullptr, true, false},
        {"Linear Light", kModeLinearLight, &CmbFn_LinearLight,
         [](double b, double s) { return std::min(1.0, std::max(0.0, b + 2.0 * s - 1.0)); },
         &createDataProcessing_linear_light, nullptr, false, false},
        {"Vivid Light", kModeVividLight, &CmbFn_VividLight,
         [](double b, double s) {
             // The two ends are settled first because the divisors 2 * (1 - s) and 2 * s become 0
             // there. In between, b = 0.3 with s = 0.75 gives 0.3 / 0.5 = 0.6, and b = 0.8 with s
             // = 0.25 gives 1 - 0.2 / 0.5 = 0.6. At s = 0.5 the lower branch returns b.
             return s >= 1.0 ? 1.0
                             : (s <= 0.0 ? 0.0
                                         : (s > 0.5 ? std::min(1.0, b / (2.0 * (1.0 - s)))
                                                    : 1.0 - std::min(1.0, (1.0 - b) / (2.0 * s))));
         },
         &createDataProcessing_vivid_light, nullptr, false, false},
        {"Pin Light", kModePinLight, &CmbFn_PinLight,
         [](double b, double s) { return std::min(std::max(b, 2.0 * s - 1.0), 2.0 * s); },
         &createDataProcessing_pin_light, nullptr, false, false},
        // On the threshold line cb + cs = 1 the float 1 - cb decides.
        {"Hard Mix", kModeHardMix, &CmbFn_HardMix,
         [](double b, double s) { return s != 0.0 && 1.0f - float(b) <= float(s) ? 1.0 : 0.0; },
         &createDataProcessing_hard_mix, nullptr, false, false},
    };
    return rows;
}

// The general formula on the unit scale: where the result alpha is 0 the
// backdrop stays.
double generalColour(double cb, double ab, double cs, double as, double opacity, double b) {
    // Opacity scales the source alpha before anything else, and ar is the source-over union of the
    // two alphas: ab = 0.5, as = 1 and opacity 0.5 give a = 0.5 and ar = 0.75.
    const double a = as * opacity, ar = ab + a - ab * a;
    // ar is 0 when both alphas are 0, and the division below would then be 0 / 0.
    if (ar == 0)
        return cb;
    // The three weights, source alone, backdrop alone and overlap, add up to ar, so the result is
    // a weighted mean of cs, cb and b. With the alphas above, cb = 0.2, cs = 0.8 and Multiply's b
    // = 0.16 this is (0.2 + 0.05 + 0.04) / 0.75, about 0.387. With both alphas and the opacity at
    // 1 it reduces to b.
    return (cs * a * (1 - ab) + cb * ab * (1 - a) + ab * a * b) / ar;
}

// Channel ids are bit positions in a 32-bit mask, so an id has to stay below 32.
constexpr std::uint32_t bit(ChannelId id) {
    return 1u << id;
}
constexpr std::uint32_t kCMYK = bit(kChannelCyan) | bit(kChannelMagenta) | bit(kChannelYellow) | bit(kChannelBlack);
constexpr std::uint32_t kLab = bit(kChannelL) | bit(kChannelA) | bit(kChannelB);

// The combine by hand: per colour id of channels (ascending) the operator the
// id takes, then the alpha step.
void combineDirectly(PixelPlane& dst, const RectRegion& region, std::uint32_t channels, const PixelPlane& layer,
                     float opacity, Factory mode, bool flag, Factory ab) {
    // The backdrop alpha is dst's own alpha channel, read while the colours are combined in place.
    // It must still hold the old values in the colour loop, which is why the alpha step comes
    // last.
    const DataChannel* a1 = dst.channel(kChannelAlpha);
    const DataChannel* a2 = layer.channel(kChannelAlpha);
    // The five types follow the order in which applyProcessing receives its planes below: target,
    // backdrop colour, backdrop alpha, layer colour, layer alpha. Backdrop and target share a type
    // because they are the same channel.
    auto make = [&](Factory f) {
        BaseDataProcessing::ptr_t op =
            f(dst.colorChannelType(), dst.colorChannelType(), a1->type(), layer.colorChannelType(), a2->type());
        op->setOpacity(opacity);
        return op;
    };
    const BaseDataProcessing::ptr_t op = make(mode);
    // The cast is unchecked, so the flag may be set only for a factory whose operator derives from
    // Blend::CombinerBase. The a/b operator built next is left without it.
    if (flag)
        static_cast<Blend::CombinerBase&>(*op).invertColors = 1;
    const BaseDataProcessing::ptr_t abOp = ab ? make(ab) : BaseDataProcessing::ptr_t();
    // The mask drops the alpha bit, so alpha does not pass through a blend operator; the whole
    // channel set goes to the alpha step instead.
    for (ChannelId id : ChannelSet(channels & kColorChannelsMask)) {
        ProcessingTarget target{dst.channelForWrite(id), region};
        // Without an ab factory abOp is null and the a and b channels fall back to the mode's
        // operator, as the rows with abByPlusAb false expect.
        BaseDataProcessing& use = abOp && (id == kChannelA || id == kChannelB) ? *abOp : *op;
        applyProcessing(use, target, ProcessingSource{dst.channel(id), IPoint()}, ProcessingSource{a1, IPoint()},
                        ProcessingSource{layer.channel(id), IPoint()}, ProcessingSource{a2, IPoint()}, nullptr);
    }
    CombineAlphaChannel(dst, region, ChannelSet(channels), a1, ProcessingSource{a2, IPoint()}, opacity);
}

} // namespace

// The rows are the modes of the list (processing/modes/SeparableModes.h),
// each the combine function of its id's slot, every listed mode once.
TEST(CombineSeparable, RowsAreTheListedModesInTheirSlots) {
    struct Listed {
        std::uint32_t id;
        CombinerFunction fn;
        Factory own;
    };
// Turns an entry of the mode list into a Listed initializer, pasting op onto the factory prefix.
// The subtractive, dual and ab arguments are dropped, so this test does not compare them with the
// rows.
#define ZELVO_LISTED_MODE(id, combine, op, subtractive, dual, ab) {id, &combine, &createDataProcessing_##op},
    const std::vector<Listed> listed = {ZELVO_SEPARABLE_MODES(ZELVO_LISTED_MODE)};
#undef ZELVO_LISTED_MODE
    for (const SeparableRow& row : separableRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FunctionOfMode(int(row.id)), row.fn);
        // Counts the list entries with the row's id. Exactly one must turn up: 0 means the row is
        // not listed, 2 that its id is listed twice.
        int found = 0;
        for (const Listed& l : listed)
            if (l.id == row.id) {
                ++found;
                EXPECT_EQ(l.fn, row.fn);
                EXPECT_EQ(l.own, row.own);
            }
        EXPECT_EQ(found, 1);
    }
}

// f32 planes: every (cb, cs) of a 0.05 grid under every pair of alphas of
// {0, .5, 1}, at opacity 1 and .5, within 1e-5 of the general formula.
TEST(CombineSeparable, FloatPlanesFollowTheGeneralFormulaWithTheModesBlend) {
    // 21 steps of 0.05 run from 0 to 1 inclusive, so the branches for exactly 0 and exactly 1 are
    // reached as well. The 441 columns hold the colour pairs, the 9 rows the alpha pairs.
    constexpr int kGrid = 21;
    const double alphas[] = {0.0, 0.5, 1.0};
    const int w = kGrid * kGrid, h = 9;
    // The id serves as a selector here: kChannelRed asks for the backdrop value, another id for
    // the source value. Column 47 gives 47 / 21 = 2, so cb = 0.1, and 47 % 21 = 5, so cs = 0.25.
    auto colour = [](ChannelId id, int x) { return (id == kChannelRed ? x / kGrid : x % kGrid) * 0.05; };
    // The colour channels of a plane all carry the same value, so checking Red alone later covers
    // the grid. Backdrop alpha changes every three rows and layer alpha on every row, which pairs
    // each of the three values with each other.
    const PixelPlane before = makePlane(kRGBA, kTypeF32, w, h, [&](ChannelId id, int x, int y) {
        return id == kChannelAlpha ? alphas[y / 3] : colour(kChannelRed, x);
    });
    const PixelPlane layer = makePlane(kRGBA, kTypeF32, w, h, [&](ChannelId id, int x, int y) {
        return id == kChannelAlpha ? alphas[y % 3] : colour(kChannelGreen, x);
    });
    for (const SeparableRow& row : separableRows())
        for (float opacity : {1.0f, 0.5f}) {
            SCOPED_TRACE(std::string(row.name) + " opacity " + std::to_string(opacity));
            // The combine writes into its first argument, which is also passed as the backdrop, so
            // each run needs a fresh copy of the untouched plane.
            PixelPlane dst = privateCopy(before);
            row.fn(dst, RectRegion(IRect(0, 0, w, h)), ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), layer,
                   layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, opacity);
            const std::vector<double> got = unitValues(*dst.channel(kChannelRed));
            const std::vector<double> alpha = unitValues(*dst.channel(kChannelAlpha));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double cb = colour(kChannelRed, x), cs = colour(kChannelGreen, x);
                    const double ab = alphas[y / 3], as = alphas[y % 3];
                    const std::size_t i = std::size_t(y) * w + std::size_t(x);
                    // The expectation uses the alphas from before the call. An operator that read
                    // the already updated alpha would miss it at the partly transparent rows.
                    ASSERT_NEAR(got[i], generalColour(cb, ab, cs, as, opacity, row.blend(cb, cs)), 1e-5)
                        << "cb " << cb << " cs " << cs << " ab " << ab << " as " << as;
                    ASSERT_NEAR(alpha[i], sourceOverAlpha(ab, as, opacity), 1e-6);
                }
        }
}

// Over Cyan, Magenta, Yellow, Black (and Alpha) the dual operator, bit for
// bit; Cyan beside Red is no subtractive set: the mode's own operator.
TEST(CombineSeparable, ASubtractiveBackdropTakesTheDualOperator) {
    constexpr int w = 150, h = 90;
    // Starts and ends inside the plane, so the combine has to honour the edges of the region on
    // all four sides.
    const RectRegion region(IRect(3, 5, 140, 88));
    // The second set contains a subtractive channel but not the whole of CMYK, which pins that one
    // such channel is not enough to switch operators.
    const std::uint32_t sets[] = {kCMYK | kAlphaOnly, bit(kChannelCyan) | bit(kChannelRed) | kAlphaOnly};
    for (const SeparableRow& row : separableRows())
        for (std::uint32_t set : sets) {
            const bool subtractive = set == (kCMYK | kAlphaOnly);
            SCOPED_TRACE(std::string(row.name) + (subtractive ? " over CMYK" : " over Cyan and Red"));
            const PixelPlane before = makePlane(set, kTypeU8, w, h, backdropValue);
            const PixelPlane layer = makePlane(set, kTypeU8, w, h, layerValue);
            PixelPlane combined = privateCopy(before);
            row.fn(combined, region, ChannelSet(set), combined, combined.channel(kChannelAlpha), layer,
                   layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 0.7f);
            PixelPlane direct = privateCopy(before);
            // Over CMYK Multiply is expected to run Screen's factory, Linear Burn its own with the
            // flag set, and Overlay its own as it is. Over Cyan and Red all of them run their own
            // without the flag.
            const Factory op = subtractive && row.dual ? row.dual : row.own;
            combineDirectly(direct, region, set, layer, 0.7f, op, subtractive && row.flag, nullptr);
            EXPECT_TRUE(samePlanes(combined, direct));
            // Guards the comparison above: two combines that both left the plane alone would agree
            // with each other too.
            EXPECT_FALSE(samePlanes(combined, before));
        }
}

// L, A, B: L through the mode's operator, A and B through plus_ab (8-bit
// 128 over 128, both opaque: 129); with only L selected A and B keep their
// content.
TEST(CombineSeparable, LabChannelsAAndBTakeTheAdditiveOperator) {
    constexpr int w = 80, h = 70;
    const RectRegion region(IRect(0, 0, w, h));
    for (const SeparableRow& row : separableRows()) {
        SCOPED_TRACE(row.name);
        const PixelPlane before = makePlane(kLab | kAlphaOnly, kTypeU8, w, h, backdropValue);
        const PixelPlane layer = makePlane(kLab | kAlphaOnly, kTypeU8, w, h, layerValue);
        PixelPlane combined = privateCopy(before);
        row.fn(combined, region, ChannelSet(kLab | kAlphaOnly), combined, combined.channel(kChannelAlpha), layer,
               layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 0.8f);
        PixelPlane direct = privateCopy(before);
        // The flag stays false even for rows that set it, because Lab is not expected to count as
        // a subtractive backdrop.
        combineDirectly(direct, region, kLab | kAlphaOnly, layer, 0.8f, row.own, false,
                        row.abByPlusAb ? &createDataProcessing_plus_ab : nullptr);
        EXPECT_TRUE(samePlanes(combined, direct));

        // Alpha is not selected here, yet it still weights the colours. L must equal that of the
        // full combine, so it may not depend on which other channels are selected.
        PixelPlane onlyL = privateCopy(before);
        row.fn(onlyL, region, ChannelSet(bit(kChannelL)), onlyL, onlyL.channel(kChannelAlpha), layer,
               layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 0.8f);
        EXPECT_EQ(channelBytes(*onlyL.channel(kChannelA)), channelBytes(*before.channel(kChannelA)));
        EXPECT_EQ(channelBytes(*onlyL.channel(kChannelB)), channelBytes(*before.channel(kChannelB)));
        EXPECT_EQ(channelBytes(*onlyL.channel(kChannelL)), channelBytes(*combined.channel(kChannelL)));

        // The neutral a/b value over itself, both opaque.
        PixelPlane neutral = makePlane(kLab | kAlphaOnly, kTypeU8, 16, 1,
                                       [](ChannelId id, int, int) { return id == kChannelAlpha ? 1.0 : 128 / 255.0; });
        const PixelPlane neutralLayer = privateCopy(neutral);
        // With opacity 1 and both alphas 1 the general formula leaves just the blend, so the bytes
        // below show the operator's result directly.
        row.fn(neutral, RectRegion(IRect(0, 0, 16, 1)), ChannelSet(kLab), neutral, neutral.channel(kChannelAlpha),
               neutralLayer, neutralLayer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 1.0f);
        if (row.abByPlusAb) {
            EXPECT_EQ(channelBytes(*neutral.channel(kChannelA)).front(), 129);
            EXPECT_EQ(channelBytes(*neutral.channel(kChannelB)).back(), 129);
        }
        // L takes the mode's own operator: its blend of 128 over 128.
        const double l = 128 / 255.0;
        // Multiply, for example, gives 128 * 128 / 255 = 64.25 and a byte of 64, Screen 191.75 and
        // a byte of 192.
        EXPECT_NEAR(channelBytes(*neutral.channel(kChannelL)).front(), 255 * row.blend(l, l), 1.0);
        // L takes the mode's own operator: B(128, 128), both opaque.
        EXPECT_EQ(channelBytes(*neutral.channel(kChannelL)).front(),
                  std::lround(255.0 * row.blend(128 / 255.0, 128 / 255.0)));
    }
}

// No colour id selected: only the alpha step runs; the refusals of the frame
// (no alpha below, a channel the destination lacks, mixed colour types)
// change nothing and say so.
TEST(CombineSeparable, AnEmptySelectionRunsTheAlphaStepAndRefusalsChangeNothing) {
    constexpr int w = 70, h = 40;
    const RectRegion region(IRect(0, 0, w, h));
    for (const SeparableRow& row : separableRows()) {
        SCOPED_TRACE(row.name);
        // The backdrop is 16-bit and the layer 8-bit on purpose: types may differ between the two
        // planes. What the frame refuses further down is a mix among the colour channels of one
        // plane.
        const PixelPlane before = makePlane(kRGBA, kTypeU16, w, h, backdropValue);
        const PixelPlane layer = makePlane(kRGBA, kTypeU8, w, h, layerValue);
        PixelPlane alphaOnly = privateCopy(before);
        row.fn(alphaOnly, region, ChannelSet(kAlphaOnly), alphaOnly, alphaOnly.channel(kChannelAlpha), layer,
               layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 0.5f);
        // Normal serves as the reference, so the alpha step has to be the same whichever mode runs
        // it.
        PixelPlane normal = privateCopy(before);
        CmbFn_Normal(normal, region, ChannelSet(kAlphaOnly), normal, normal.channel(kChannelAlpha), layer,
                     layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 0.5f);
        EXPECT_TRUE(samePlanes(alphaOnly, normal));
        EXPECT_EQ(channelBytes(*alphaOnly.channel(kChannelRed)), channelBytes(*before.channel(kChannelRed)));

        // The calls capture the row, the planes and the region by reference, so the list must not
        // outlive this pass of the loop.
        struct Refusal {
            const char* what;
            std::function<void(PixelPlane&)> call;
        };
        PixelPlane mixedLayer = privateCopy(layer);
        // Gives Green a float type beside the 8-bit Red and Blue, so the layer no longer has a
        // single colour type.
        mixedLayer.setChannelType(kChannelGreen, kTypeF32);
        const PixelPlane noBlue = makePlane(kRGB & ~bit(kChannelBlue), kTypeU16, w, h, backdropValue);
        const std::vector<Refusal> refusals = {
            {"no backdrop alpha",
             [&](PixelPlane& dst) {
                 row.fn(dst, region, ChannelSet(kRGBA), dst, nullptr, layer, layer.channel(kChannelAlpha), IPoint(),
                        IPoint(), nullptr, 0.5f);
             }},
            {"a channel the destination lacks",
             [&](PixelPlane& dst) {
                 // The destination here is a local plane and dst is merely the backdrop, so the
                 // check after the call cannot see a wrong write to it. That is why Red is
                 // compared inside the lambda.
                 PixelPlane lacking = privateCopy(noBlue);
                 lacking.setChannelType(kChannelAlpha, kTypeU16);
                 row.fn(lacking, region, ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), layer,
                        layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 0.5f);
                 EXPECT_EQ(channelBytes(*lacking.channel(kChannelRed)), channelBytes(*noBlue.channel(kChannelRed)));
             }},
            {"mixed colour types",
             [&](PixelPlane& dst) {
                 row.fn(dst, region, ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), mixedLayer,
                        mixedLayer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, 0.5f);
             }},
        };
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(refusal.what);
            PixelPlane dst = privateCopy(before);
            // Starts capturing just before the call, so that the count below belongs to this
            // refusal.
            ZelvoTest::MessageCapture log;
            refusal.call(dst);
            EXPECT_TRUE(samePlanes(dst, before));
            EXPECT_GE(log.count(), 1);
        }
    }
}
