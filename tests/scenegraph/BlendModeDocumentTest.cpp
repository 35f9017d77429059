// A two-layer document composited by the scene graph in each blend mode
// with an operator: an opaque photo-like background and above it a layer
// with soft alpha at opacity 0.6. The composite equals a per-pixel reference
// in double (the general formula with the mode's B, then source-over alpha),
// and one thread and eight give the same bytes. RGB in every mode, CMYK and
// Lab in Color.

#include "SceneGraphTestSupport.h"

#include "base/JobsPool.h"
#include "compositing/CombinerModes.h"
#include "document/LayerCombiner.h"
#include "support/NonSeparableReference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace SGTest;
using namespace ZelvoTest::NonSeparable;

namespace {

// B of one channel, or (the non-separable modes) of the pixel's three.
struct DocumentModeRow {
    const char* name;
    std::uint32_t mode;
    // Null in the non-separable rows, which set blendPixel instead; expectDocument calls this one
    // only when blendPixel is empty.
    double (*blend)(double cb, double cs);
    void (*blendPixel)(const double* cb, const double* cs, double* b) = nullptr;
};

const std::vector<DocumentModeRow>& documentModeRows() {
    static const std::vector<DocumentModeRow> rows = {
        {"Darken", Zelvo::Document::kModeDarken, [](double b, double s) { return std::min(b, s); }},
        {"Lighten", Zelvo::Document::kModeLighten, [](double b, double s) { return std::max(b, s); }},
        {"Multiply", Zelvo::Document::kModeMultiply, [](double b, double s) { return b * s; }},
        {"Screen", Zelvo::Document::kModeScreen, [](double b, double s) { return b + s - b * s; }},
        {"Linear Burn", Zelvo::Document::kModeLinearBurn,
         [](double b, double s) { return std::min(1.0, std::max(0.0, b + s - 1)); }},
        {"Linear Dodge", Zelvo::Document::kModeLinearDodge,
         [](double b, double s) { return std::min(1.0, std::max(0.0, b + s)); }},
        {"Overlay", Zelvo::Document::kModeOverlay,
         [](double b, double s) { return b <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); }},
        {"Soft Light", Zelvo::Document::kModeSoftLight,
         [](double b, double s) {
             // The two curves meet at b = 0.25: ((4 - 12) * 0.25 + 4) * 0.25 = 0.5, which is also
             // sqrt(0.25).
             const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
             // At s = 0.5 both branches give b, so the switch between them makes no jump.
             return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (d - b);
         }},
        {"Hard Light", Zelvo::Document::kModeHardLight,
         [](double b, double s) { return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); }},
        {"Color Dodge", Zelvo::Document::kModeColorDodge,
         [](double b, double s) { return b == 0.0 ? 0.0 : (s >= 1.0 ? 1.0 : std::min(1.0, b / (1.0 - s))); }},
        {"Color Burn", Zelvo::Document::kModeColorBurn,
         [](double b, double s) { return b == 1.0 ? 1.0 : (s <= 0.0 ? 0.0 : 1.0 - std::min(1.0, (1.0 - b) / s)); }},
        {"Difference", Zelvo::Document::kModeDifference, [](double b, double s) { return std::fabs(b - s); }},
        {"Exclusion", Zelvo::Document::kModeExclusion, [](double b, double s) { return b + s - 2.0 * b * s; }},
        {"Subtract", Zelvo::Document::kModeSubtract, [](double b, double s) { return std::max(b - s, 0.0); }},
        {"Divide", Zelvo::Document::kModeDivide,
         [](double b, double s) { return s == 0.0 ? 1.0 : std::min(1.0, b / s); }},
        {"Linear Light", Zelvo::Document::kModeLinearLight,
         [](double b, double s) { return std::min(1.0, std::max(0.0, b + 2.0 * s - 1.0)); }},
        {"Vivid Light", Zelvo::Document::kModeVividLight,
         [](double b, double s) {
             // The ends of s are taken first, so neither division below meets a zero divisor. For
             // b = 0.3, s = 0.75 gives 0.3 / 0.5 = 0.6, while s = 0.25 gives 1 - min(1, 0.7 / 0.5)
             // = 0.
             return s >= 1.0 ? 1.0
                             : (s <= 0.0 ? 0.0
                                         : (s > 0.5 ? std::min(1.0, b / (2.0 * (1.0 - s)))
                                                    : 1.0 - std::min(1.0, (1.0 - b) / (2.0 * s))));
         }},
        {"Pin Light", Zelvo::Document::kModePinLight,
         [](double b, double s) { return std::min(std::max(b, 2.0 * s - 1.0), 2.0 * s); }},
        {"Hard Mix", Zelvo::Document::kModeHardMix,
         [](double b, double s) { return s != 0.0 && b + s >= 1.0 ? 1.0 : 0.0; }},
        // The non-separable modes: B of the whole pixel.
        {"Hue", Zelvo::Document::kModeHue, nullptr, &polarRgb<true>},
        {"Saturation", Zelvo::Document::kModeSaturation, nullptr, &polarRgb<false>},
        {"Color", Zelvo::Document::kModeColor, nullptr, &colorOf},
        {"Luminosity", Zelvo::Document::kModeLuminosity, nullptr, &luminosityOf},
        {"Darker Color", Zelvo::Document::kModeDarkerColor, nullptr,
         [](const double* b, const double* s, double* out) {
             // The comparison is strict, so on equal luma the source's pixel is taken; Lighter
             // Color settles a tie the same way.
             const double* w = lumaOf(b) < lumaOf(s) ? b : s;
             std::copy(w, w + 3, out);
         }},
        {"Lighter Color", Zelvo::Document::kModeLighterColor, nullptr,
         [](const double* b, const double* s, double* out) {
             const double* w = lumaOf(b) > lumaOf(s) ? b : s;
             std::copy(w, w + 3, out);
         }},
    };
    return rows;
}

// Smooth shading with a little texture, on the unit scale.
double photo(ChannelId c, int x, int y) {
    // The channel id shifts the phases, so the channels differ at one pixel. The shade stays
    // within 0.1 to 0.9 and the texture adds at most 0.03 either way, so the clamp does not
    // flatten anything.
    const double shade = 0.5 + 0.4 * std::sin(x * 0.013 + c * 0.7) * std::cos(y * 0.009 - c * 0.3);
    return std::clamp(shade + 0.03 * std::sin(x * 0.9 + y * 1.3 + c), 0.0, 1.0);
}
double layerColour(ChannelId c, int x, int y) {
    // Takes the layer's own coordinates, not the document's. Values lie within 0.05 to 0.95, short
    // of the ends where some modes switch to a fixed result.
    return std::clamp(0.5 + 0.45 * std::sin((x + 2 * y) * 0.011 + c * 1.9), 0.0, 1.0);
}
// Soft alpha: a round falloff from the layer's middle, with its edge
// transparent.
double softAlpha(int x, int y, int w, int h) {
    // Distances are in half-widths and half-heights, so the falloff is an ellipse on a layer that
    // isn't square. Alpha is 1 up to distance 0.2 and 0 from 1.2 on: the middle of a side, at
    // distance 1, has 0.2 and the corner at 1.41 has 0.
    const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
    return std::clamp(1.2 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
}

// The value a sample holds once stored in the type: for u8, 0.5 becomes 128 / 255, about 0.502.
// The fixture and the reference both go through here, so the reference starts from the stored
// samples and storage rounding doesn't count as a blending error.
double quantised(double v, ChannelType type) {
    return type == kTypeU8 ? std::round(v * 255.0) / 255.0 : double(float(v));
}

// Builds a raster layer whose samples expectDocument can compute again from the same functions:
// photo with alpha 1 for the background, layerColour with softAlpha otherwise. The two must stay
// in step, or the reference describes another picture.
RasterLayer::ptr_t layerOf(std::uint32_t id, ChannelType type, int w, int h, bool background,
                           std::uint32_t channels = kRGBA) {
    RasterLayer::ptr_t l = makeRaster(id, ChannelSet(channels), type, w, h);
    // The samples go into a copy of the layer's plane, which SetData hands back to the layer once
    // all channels are filled.
    PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
    const std::size_t es = elementSize(type);
    std::vector<unsigned char> row(std::size_t(w) * es);
    for (ChannelId c : ChannelSet(channels)) {
        DataChannel* channel = plane->channelForWrite(c);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double v = c == kChannelAlpha ? (background ? 1.0 : softAlpha(x, y, w, h))
                                              : (background ? photo(c, x, y) : layerColour(c, x, y));
                // Already on the type's grid after this, so the u8 branch below only recovers the
                // integer: 128 / 255 * 255 rounds back to 128.
                v = quantised(v, type);
                unsigned char* p = row.data() + std::size_t(x) * es;
                if (type == kTypeU8) {
                    *p = std::uint8_t(std::lround(v * 255.0));
                } else {
                    // Types other than u8 are written as 4-byte floats, so a type with another
                    // element size would need a branch of its own. memcpy is used because the row
                    // is a plain byte buffer.
                    const float f = float(v);
                    std::memcpy(p, &f, 4);
                }
            }
            // The rectangle excludes its right and bottom edges, so y to y + 1 is a single row;
            // the last argument is the row's length in bytes.
            setData(*channel, IRect(0, y, w, y + 1), row.data(), std::uint32_t(row.size()));
        }
    }
    l->SetData(plane);
    return l;
}

// One document in one mode: the background and, at (77, 61), the layer with
// soft alpha at opacity 0.6, both of the colour channels `colours` with
// Alpha. B comes from blendPixel (the pixel's colour channels in ascending
// ids) or, without one, from blend channel by channel.
struct DocumentCase {
    std::uint32_t mode;
    ChannelType type;
    // Mask with bit 1 << id for each colour channel, without Alpha, which expectDocument adds
    // itself.
    std::uint32_t colours;
    double (*blend)(double cb, double cs);
    // A null function pointer converts to an empty std::function, so the separable rows can pass
    // their null blendPixel straight through and still test false.
    std::function<void(const double* cb, const double* cs, double* b)> blendPixel;
    // Largest allowed difference on the unit scale, for the colours and for alpha alike.
    double tolerance;
};

// Builds the document, composites it on one and eight threads, requires equal bytes, then checks
// the first composite against the reference. The ASSERTs return from this function only, so a
// failing case stops at its first bad pixel while the caller's loop goes on to the next.
void expectDocument(const DocumentCase& c) {
    const QSize size(600, 450);
    // With its corner at (77, 61) the layer ends at x = 537 and y = 391, so bare background
    // remains on all four sides and the unblended path is checked too.
    const int lw = 460, lh = 330;
    const IPoint at(77, 61);
    const double opacity = 0.6;
    const std::uint32_t channels = c.colours | (1u << kChannelAlpha);
    RasterLayer::ptr_t bottom = layerOf(1, c.type, size.width(), size.height(), true, channels);
    // Left at its defaults: the reference takes the background's colours over unchanged.
    bottom->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    RasterLayer::ptr_t top = layerOf(2, c.type, lw, lh, false, channels);
    top->SetPosition(at);
    LayerCombiner::ptr_t combiner(new LayerCombiner());
    combiner->SetOpacity(float(opacity));
    combiner->SetMode(c.mode);
    top->SetCombiner(combiner);
    const DocumentData::ptr_t doc = makeDocument(size, c.type, {bottom, top}, channels);
    const std::vector<PixelPlane> composites = compositesOnOneAndEightThreads(doc);
    ASSERT_EQ(composites.size(), 2u);
    const IRect all(0, 0, size.width(), size.height());
    // Exact, without the tolerance. It also lets the comparison below look at composites[0] alone.
    EXPECT_TRUE(sameChannels(composites[1], composites[0], ChannelSet(channels), all));

    // Position k in this list is also the index into pb, ps and pv below, so a blendPixel function
    // depends on this order.
    std::vector<ChannelId> ids;
    for (ChannelId id : ChannelSet(c.colours))
        ids.push_back(id);
    const PixelPlane& got = composites[0];
    for (int y = 0; y < size.height(); ++y) {
        const std::vector<double> alpha = unitRow(*got.channel(kChannelAlpha), y, size.width());
        // An opaque backdrop stays opaque: ab + a - ab * a = 1.
        for (int x = 0; x < size.width(); ++x)
            ASSERT_NEAR(alpha[std::size_t(x)], 1.0, c.tolerance) << x << "," << y;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const ChannelId ch = ids[k];
            const std::vector<double> colour = unitRow(*got.channel(ch), y, size.width());
            for (int x = 0; x < size.width(); ++x) {
                const bool inside = x >= at.x && x < at.x + lw && y >= at.y && y < at.y + lh;
                const double cb = quantised(photo(ch, x, y), c.type);
                double expected = cb;
                if (inside) {
                    const double cs = quantised(layerColour(ch, x - at.x, y - at.y), c.type);
                    // Only the stored alpha is rounded to the type; the product with the opacity
                    // stays in double.
                    const double a = quantised(softAlpha(x - at.x, y - at.y, lw, lh), c.type) * opacity;
                    // With ab = 1, ar is 1 as well and the formula below reduces to cb * (1 - a) +
                    // a * blend. In Multiply, cb = 0.4, cs = 0.5 and a = 0.6 give 0.4 * 0.4 + 0.6
                    // * 0.2 = 0.28.
                    const double ab = 1.0, ar = ab + a - ab * a;
                    double blend;
                    if (c.blendPixel) {
                        // Room for four colour channels, which CMYK fills; a larger colour set
                        // would run past the end.
                        double pb[4], ps[4], pv[4];
                        for (std::size_t i = 0; i < ids.size(); ++i) {
                            pb[i] = quantised(photo(ids[i], x, y), c.type);
                            ps[i] = quantised(layerColour(ids[i], x - at.x, y - at.y), c.type);
                        }
                        // Needs all the pixel's colours at once, so it is computed again for each
                        // channel k and only pv[k] is used.
                        c.blendPixel(pb, ps, pv);
                        blend = pv[k];
                    } else {
                        blend = c.blend(cb, cs);
                    }
                    expected = (cs * a * (1 - ab) + cb * ab * (1 - a) + ab * a * blend) / ar;
                }
                const double d = std::abs(colour[std::size_t(x)] - expected);
                ASSERT_LE(d, c.tolerance) << "channel " << int(ch) << " at " << x << "," << y;
            }
        }
    }
    // The layer shows.
    EXPECT_FALSE(sameChannels(got, bottom->GetData(), ChannelSet(channels), all));
}

} // namespace

TEST(BlendModeDocument, TheCompositeFollowsTheGeneralFormulaOnOneAndEightThreads) {
    for (const DocumentModeRow& row : documentModeRows())
        for (ChannelType type : {kTypeU8, kTypeF32}) {
            SCOPED_TRACE(std::string(row.name) + (type == kTypeU8 ? " u8" : " f32"));
            // For u8 a result one step off still passes, and 1e-9 absorbs the error of the double
            // arithmetic. In float the per-pixel modes are allowed ten times the difference of the
            // per-channel ones.
            const double tolerance = type == kTypeU8 ? 1.0 / 255.0 + 1e-9 : row.blendPixel ? 1e-4 : 1e-5;
            expectDocument({row.mode, type, kRGBA & ~(1u << kChannelAlpha), row.blend, row.blendPixel, tolerance});
        }
}

// Color on CMYK and Lab documents: CMYK takes the backdrop's luma and the
// source's chroma on the inks read as light, Black the source's; Lab the
// backdrop's L with the source's A and B.
TEST(BlendModeDocument, ColorOnCmykAndLabDocuments) {
    const std::uint32_t cmyk = (1u << kChannelCyan) | (1u << kChannelMagenta) | (1u << kChannelYellow) |
                               (1u << kChannelBlack);
    const std::uint32_t lab = (1u << kChannelL) | (1u << kChannelA) | (1u << kChannelB);
    // Inks are turned into light and back around colorOf, so an ink of 0.2 enters as 0.8. colorOf
    // handles three values, so Black, the fourth in the list, is set apart.
    const auto onInks = [](const double* b, const double* s, double* out) {
        const double lb[3] = {1 - b[0], 1 - b[1], 1 - b[2]}, ls[3] = {1 - s[0], 1 - s[1], 1 - s[2]};
        double light[3];
        colorOf(lb, ls, light);
        for (int i = 0; i < 3; ++i)
            out[i] = 1 - light[i];
        out[3] = s[3];
    };
    // Writes three values only; the fourth slot of pv is not read, as the Lab mask has three
    // channels.
    const auto labCopies = [](const double* b, const double* s, double* out) {
        out[0] = b[0];
        out[1] = s[1];
        out[2] = s[2];
    };
    const struct {
        const char* what;
        std::uint32_t colours;
        std::function<void(const double*, const double*, double*)> blendPixel;
    } rows[] = {{"cmyk", cmyk, onInks}, {"lab", lab, labCopies}};
    for (const auto& row : rows)
        for (ChannelType type : {kTypeU8, kTypeF32}) {
            SCOPED_TRACE(std::string(row.what) + (type == kTypeU8 ? " u8" : " f32"));
            const double tolerance = type == kTypeU8 ? 1.0 / 255.0 + 1e-9 : 1e-4;
            // The per-channel blend may be null here because both rows set blendPixel.
            expectDocument({Zelvo::Document::kModeColor, type, row.colours, nullptr, row.blendPixel, tolerance});
        }
}
