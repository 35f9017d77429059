// A two-layer document composited by the scene graph in each separable
// blend mode with an operator: an opaque photo-like background and above it
// a layer with soft alpha at opacity 0.6. The composite equals a per-pixel
// reference in double (the general formula with the mode's B, then
// source-over alpha), and one thread and eight give the same bytes.

#include "SceneGraphTestSupport.h"

#include "base/JobsPool.h"
#include "compositing/CombinerModes.h"
#include "document/LayerCombiner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace SGTest;

namespace {

// B of one channel, or (the non-separable modes) of the pixel's three.
struct DocumentModeRow {
    const char* name;
    std::uint32_t mode;
    double (*blend)(double cb, double cs);
    void (*blendPixel)(const double* cb, const double* cs, double* b) = nullptr;
};

// The references of the non-separable modes in double, RGB.
double lumaOf(const double* c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// W3C ClipColor with these luma weights.
void clipColour(double* c) {
    const double l = lumaOf(c);
    const double n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
    for (int i = 0; i < 3; ++i) {
        if (n < 0)
            c[i] = l + (c[i] - l) * l / (l - n);
        if (x > 1)
            c[i] = l + (c[i] - l) * (1 - l) / (x - l);
    }
}
// W3C SetLum: c moved to the luma l, then clipped.
void setLum(const double* c, double l, double* out) {
    const double d = l - lumaOf(c);
    for (int i = 0; i < 3; ++i)
        out[i] = c[i] + d;
    clipColour(out);
    for (int i = 0; i < 3; ++i)
        out[i] = clamp01(out[i]);
}
void chromaOf(const double* c, double& cb, double& cr) {
    cb = -0.16874 * c[0] - 0.33126 * c[1] + 0.5 * c[2];
    cr = 0.5 * c[0] - 0.41869 * c[1] - 0.08131 * c[2];
}
// Luma y and chroma pair back to RGB, shrunk toward grey into the cube.
void fromLumaChroma(double y, double cb, double cr, double* out) {
    const double g = y - 0.34414 * cb - 0.71414 * cr;
    double k = 1;
    auto limit = [&](double v, double towards) {
        // The factor that brings a channel of value v (at k = 1) into 0..1.
        if (v < 0)
            k = std::min(k, y / (y - v));
        else if (v > 1)
            k = std::min(k, (1 - y) / (v - y));
        (void)towards;
    };
    limit(y + 1.402 * cr, 0);
    limit(g, 0);
    limit(y + 1.772 * cb, 0);
    cb *= k;
    cr *= k;
    out[0] = clamp01(y + 1.402 * cr);
    out[1] = clamp01(y - 0.34414 * cb - 0.71414 * cr);
    out[2] = clamp01(y + 1.772 * cb);
}
// Hue (turnHue) or Saturation: a length and an angle from the two pairs.
template <bool TurnHue>
void polar(const double* b, const double* s, double* out) {
    double cbB, crB, cbS, crS;
    chromaOf(b, cbB, crB);
    chromaOf(s, cbS, crS);
    const double angleB = TurnHue ? crS : crB, angleA = TurnHue ? cbS : cbB;
    const double len = TurnHue ? std::hypot(cbB, crB) : std::hypot(cbS, crS);
    double cb = angleA, cr = angleB;
    if (std::hypot(angleA, angleB) > 0.0001) {
        const double h = std::atan2(angleB, angleA);
        cb = len * std::cos(h);
        cr = len * std::sin(h);
    }
    fromLumaChroma(lumaOf(b), cb, cr, out);
}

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
             const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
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
        {"Hue", Zelvo::Document::kModeHue, nullptr, &polar<true>},
        {"Saturation", Zelvo::Document::kModeSaturation, nullptr, &polar<false>},
        {"Color", Zelvo::Document::kModeColor, nullptr,
         [](const double* b, const double* s, double* out) { setLum(s, lumaOf(b), out); }},
        {"Luminosity", Zelvo::Document::kModeLuminosity, nullptr,
         [](const double* b, const double* s, double* out) { setLum(b, lumaOf(s), out); }},
        {"Darker Color", Zelvo::Document::kModeDarkerColor, nullptr,
         [](const double* b, const double* s, double* out) {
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
    const double shade = 0.5 + 0.4 * std::sin(x * 0.013 + c * 0.7) * std::cos(y * 0.009 - c * 0.3);
    return std::clamp(shade + 0.03 * std::sin(x * 0.9 + y * 1.3 + c), 0.0, 1.0);
}
double layerColour(ChannelId c, int x, int y) {
    return std::clamp(0.5 + 0.45 * std::sin((x + 2 * y) * 0.011 + c * 1.9), 0.0, 1.0);
}
// Soft alpha: a round falloff from the layer's middle, with its edge
// transparent.
double softAlpha(int x, int y, int w, int h) {
    const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
    return std::clamp(1.2 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
}

double quantised(double v, ChannelType type) {
    return type == kTypeU8 ? std::round(v * 255.0) / 255.0 : double(float(v));
}

RasterLayer::ptr_t layerOf(std::uint32_t id, ChannelType type, int w, int h, bool background) {
    RasterLayer::ptr_t l = makeRaster(id, ChannelSet(kRGBA), type, w, h);
    PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
    const std::size_t es = elementSize(type);
    std::vector<unsigned char> row(std::size_t(w) * es);
    for (ChannelId c : ChannelSet(kRGBA)) {
        DataChannel* channel = plane->channelForWrite(c);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double v = c == kChannelAlpha ? (background ? 1.0 : softAlpha(x, y, w, h))
                                              : (background ? photo(c, x, y) : layerColour(c, x, y));
                v = quantised(v, type);
                unsigned char* p = row.data() + std::size_t(x) * es;
                if (type == kTypeU8) {
                    *p = std::uint8_t(std::lround(v * 255.0));
                } else {
                    const float f = float(v);
                    std::memcpy(p, &f, 4);
                }
            }
            setData(*channel, IRect(0, y, w, y + 1), row.data(), std::uint32_t(row.size()));
        }
    }
    l->SetData(plane);
    return l;
}

std::vector<double> unitRow(const DataChannel& c, int y, int w) {
    const std::vector<unsigned char> s = samples(c, IRect(0, y, w, y + 1));
    std::vector<double> out(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        if (c.type() == kTypeU8) {
            out[std::size_t(x)] = s[std::size_t(x)] / 255.0;
        } else {
            float f;
            std::memcpy(&f, &s[std::size_t(x) * 4], 4);
            out[std::size_t(x)] = f;
        }
    }
    return out;
}

} // namespace

TEST(BlendModeDocument, TheCompositeFollowsTheGeneralFormulaOnOneAndEightThreads) {
    const QSize size(600, 450);
    const int lw = 460, lh = 330;
    const IPoint at(77, 61);
    const double opacity = 0.6;
    for (const DocumentModeRow& row : documentModeRows())
        for (ChannelType type : {kTypeU8, kTypeF32}) {
            SCOPED_TRACE(std::string(row.name) + (type == kTypeU8 ? " u8" : " f32"));
            RasterLayer::ptr_t bottom = layerOf(1, type, size.width(), size.height(), true);
            bottom->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
            RasterLayer::ptr_t top = layerOf(2, type, lw, lh, false);
            top->SetPosition(at);
            LayerCombiner::ptr_t combiner(new LayerCombiner());
            combiner->SetOpacity(float(opacity));
            combiner->SetMode(row.mode);
            top->SetCombiner(combiner);
            const DocumentData::ptr_t doc = makeDocument(size, type, {bottom, top});
            std::vector<PixelPlane> composites;
            for (std::uint32_t threads : {1u, 8u}) {
                Zelvo::DataStorage::ParallelThreadCap cap(threads);
                cSceneGraph g(QThread::NormalPriority, false);
                g.Update(doc, 0, {}, cSceneGraph::kUpdateRebuild);
                g.Validate(kSGFullNow);
                ASSERT_EQ(g.state(), cSceneGraph::kStateValid);
                composites.push_back(compositeLevel(g, 0));
            }
            const IRect all(0, 0, size.width(), size.height());
            EXPECT_TRUE(sameChannels(composites[1], composites[0], ChannelSet(kRGBA), all));

            const double tolerance = type == kTypeU8 ? 1.0 / 255.0 + 1e-9 : row.blendPixel ? 1e-4 : 1e-5;
            const PixelPlane& got = composites[0];
            for (int y = 0; y < size.height(); ++y) {
                const std::vector<double> alpha = unitRow(*got.channel(kChannelAlpha), y, size.width());
                // An opaque backdrop stays opaque: ab + a - ab * a = 1.
                for (int x = 0; x < size.width(); ++x)
                    ASSERT_NEAR(alpha[std::size_t(x)], 1.0, tolerance) << x << "," << y;
                for (ChannelId c : ChannelSet(kRGBA & ~(1u << kChannelAlpha))) {
                    const std::vector<double> colour = unitRow(*got.channel(c), y, size.width());
                    for (int x = 0; x < size.width(); ++x) {
                        const bool inside = x >= at.x && x < at.x + lw && y >= at.y && y < at.y + lh;
                        const double cb = quantised(photo(c, x, y), type);
                        double expected = cb;
                        if (inside) {
                            const double cs = quantised(layerColour(c, x - at.x, y - at.y), type);
                            const double a = quantised(softAlpha(x - at.x, y - at.y, lw, lh), type) * opacity;
                            const double ab = 1.0, ar = ab + a - ab * a;
                            double blend;
                            if (row.blendPixel) {
                                double pb[3], ps[3], pv[3];
                                for (ChannelId k = kChannelRed; k <= kChannelBlue; ++k) {
                                    pb[k - kChannelRed] = quantised(photo(k, x, y), type);
                                    ps[k - kChannelRed] = quantised(layerColour(k, x - at.x, y - at.y), type);
                                }
                                row.blendPixel(pb, ps, pv);
                                blend = pv[c - kChannelRed];
                            } else {
                                blend = row.blend(cb, cs);
                            }
                            expected = (cs * a * (1 - ab) + cb * ab * (1 - a) + ab * a * blend) / ar;
                        }
                        const double d = std::abs(colour[std::size_t(x)] - expected);
                        ASSERT_LE(d, tolerance) << "channel " << int(c) << " at " << x << "," << y;
                    }
                }
            }
            // The layer shows.
            EXPECT_FALSE(sameChannels(got, bottom->GetData(), ChannelSet(kRGBA), all));
        }
}
