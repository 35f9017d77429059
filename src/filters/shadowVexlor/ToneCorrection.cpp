// The per-pixel tone correction: the brightness change from the local mean,
// its application to Gray, L and RGB, and the basket blend by hue.

#include "filters/shadowVexlor/ShadowVexlor.h"
#include "filters/shadowVexlor/TonePixel.h"

#include "base/ChannelTraits.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Zelvo {
namespace Document {
namespace Filters {

using namespace DataStorage;

namespace {

// Brightens pixels in dark surroundings and darkens those in light ones, steered by a local mean
// computed beforehand. SL_process_plain finds the colour space and sample type and picks one
// instantiation of correct, which walks the tiles in parallel and hands each to correctPiece.
// There a pixel's amounts come from one entry or from a blend by hue and greyness, deltaY turns
// them and the mean into an offset, and the changePixel functions apply it. The mean is only read,
// while the plane changes in place, so a cancelled run leaves it partly corrected.
constexpr float kTwoPi = 6.2831855f;
constexpr float kDL = 0.4f;

// q^4 (5 - 4q): 1 at q = 1, 0 at q = 0, flat at both ends.
inline float weight(float q) { return (q * -4.0f + 5.0f) * (q * q * (q * q)); }

inline float pow4(float c) { return c * c * (c * c); }

// Steps 4 and 5 of the hue blend: the sector of h, the two baskets'
// amounts interpolated, then moved towards grey by the greyness.
SL_Param blendBaskets(float h, float greyness, const SL_Param* params) {
    // Scales the angle so that each basket spans one unit: s = 2.25 gives k = 2, n = 3 and f =
    // 0.25, so basket 3 supplies a quarter of the amount.
    float s = h * 6.0f / kTwoPi;
    // NaN samples of float images give a NaN hue: sector 0, never an index
    // outside the baskets.
    if (!(s >= 0.0f))
        s = 0.0f;
    const int k = std::min(static_cast<int>(s), ColorCount - 1);
    // The hue circle closes here: sector 5 blends back into basket 0.
    const int n = k < 5 ? k + 1 : 0;
    const float f = s - static_cast<float>(k);
    SL_Param p;
    p.nShadowAmount = params[k].nShadowAmount + f * (params[n].nShadowAmount - params[k].nShadowAmount);
    p.nLightAmount = params[k].nLightAmount + f * (params[n].nLightAmount - params[k].nLightAmount);
    // Greyness 1 ends at the grey basket's amount; greyness 0 leaves the hue blend as it is.
    p.nShadowAmount = p.nShadowAmount + greyness * (params[ColorGray].nShadowAmount - p.nShadowAmount);
    p.nLightAmount = p.nLightAmount + greyness * (params[ColorGray].nLightAmount - p.nLightAmount);
    return p;
}

// The hue angle (0..2 pi) of an RGB colour with D > 0.
inline float hueOf(float r, float g, float b, float d) {
    // Rounding can push the quotient just past 1, where acos would return NaN, hence the limits.
    const float c = std::min(1.0f, std::max(-1.0f, (r + r - g - b) / std::sqrt(d)));
    const float theta = std::acos(c);
    // acos covers half the circle, so b > g selects the other half: pure red gives 0, green 2 pi /
    // 3, blue 4 pi / 3.
    return b > g ? kTwoPi - theta : theta;
}

// Equal channels give 0; callers test for that before hueOf divides by the root.
inline float spread(float r, float g, float b) {
    return 2.0f * (((r - g) * (r - g) + (r - b) * (r - b)) + (g - b) * (g - b));
}

// Smallest channel over the mean: 1 for grey, 0 once a channel is 0. The test on m also keeps
// black from dividing 0 by 0.
inline float chromaShare(float r, float g, float b) {
    const float i = (r + b + g) / 3.0f;
    const float m = std::min(b, std::min(g, r));
    return m > 0.0f ? m / i : 0.0f;
}

} // namespace

// Returns the offset in sample units, before changePixelGray or changePixelRGB scale it per pixel.
// With fullScale 255, a mean of 0 and a shadow amount of 1 it is 0.4 * 255 = 102.
float deltaY(float avg, const SL_Param& param, float fullScale) {
    const float y0 = avg < 0.0f ? 0.0f : std::min(fullScale, avg) / fullScale;
    float delta = 0.0f;
    if (param.nShadowAmount > 0.0f) {
        float ds = kDL * param.nShadowAmount;
        // Shadows act in full up to a quarter of the scale, then fade. q is 1 at y0 = 0.25, so
        // there is no jump; y0 = 0.625 gives q = 0.5 and weight 0.1875.
        if (y0 > 0.25f) {
            const float q = (1.0f - y0) / 0.75f;
            ds = kDL * param.nShadowAmount * weight(q);
        }
        delta = ds;
    }
    if (param.nLightAmount > 0.0f) {
        float dl = kDL * param.nLightAmount;
        // Mirror image of the shadow fade, so equal amounts cancel at y0 = 0.5, where both q are
        // 2/3.
        if (y0 < 0.75f) {
            const float q = y0 / 0.75f;
            dl = kDL * param.nLightAmount * weight(q);
        }
        delta = delta - dl;
    }
    return delta * fullScale;
}

// The root makes the offset grow with the pixel itself, so black stays black. With fullScale 255,
// p = 64 and d = 51 the result is 89.55, stored as 90.
float changePixelGray(float p, float d, float fullScale, bool integral) {
    return Tone::roundStore(std::sqrt(p / fullScale) * d + p, fullScale, integral);
}

// Moves luma only and rebuilds the channels from the old chroma, so the colour differences survive
// unless a channel saturates. The offset is scaled by the plain channel mean, not by luma.
void changePixelRGB(float& r, float& g, float& b, float d, float fullScale, bool integral) {
    const float y = Tone::luma(r, g, b);
    const float cb = Tone::chromaB(r, g, b);
    const float cr = Tone::chromaR(r, g, b);
    const float a = (r + g + b) / (3.0f * fullScale);
    float y2 = std::sqrt(a) * d + y;
    y2 = y2 < 0.0f ? 0.0f : std::min(fullScale, y2);
    r = Tone::roundStore(1.402f * cr + y2, fullScale, integral);
    g = Tone::roundStore(-0.71414f * cr + (-0.34414f * cb + y2), fullScale, integral);
    b = Tone::roundStore(1.772f * cb + y2, fullScale, integral);
}

SL_Param calcParamRGB(float r, float g, float b, const SL_Param* params) {
    const float d = spread(r, g, b);
    // A grey has no hue, and hueOf would divide by zero.
    if (d == 0.0f)
        return params[ColorGray];
    const float h = hueOf(r, g, b, d);
    return blendBaskets(h, pow4(chromaShare(r, g, b)), params);
}

SL_Param calcParamLAB(float a, float b, float fullScale, const SL_Param* params) {
    const float half = fullScale / 2.0f;
    // Half scale is the neutral point of A and B.
    const float da = a - half, db = b - half;
    if (da == 0.0f && db == 0.0f)
        return params[ColorGray];
    const float c = std::max(std::fabs(da), std::fabs(db));
    // With fullScale 1, a = 0.75 and b = 0.5 the distance is 0.25, half of the possible 0.5, so
    // greyness is 0.5^4 = 0.0625.
    const float greyness = pow4(1.0f - c / half);
    // Turns the A/B angle so that hue 0 lies where both offsets are equal and positive. The sample
    // above gives -pi/4, wrapped to 7 pi / 4, which is s = 5.25 in blendBaskets.
    float h = std::atan2(db, da) - 0.7853982f;
    if (h < 0.0f)
        h += kTwoPi;
    return blendBaskets(h, greyness, params);
}

// Gives the shares that the two hue baskets have in blendBaskets; they add up to w, and the rest
// belongs to grey. For s = 2.25 and a chroma share of 0.5, w is 0.9375 and the shares are about
// 0.703 and 0.234.
BasketWeights calc_basket_weights(float r, float g, float b) {
    const float d = spread(r, g, b);
    if (d == 0.0f)
        return BasketWeights{};
    const float h = hueOf(r, g, b, d);
    const float s = h / kTwoPi * 6.0f;
    const int k = static_cast<int>(s);
    const int n = k >= 5 ? 0 : k + 1;
    const float f = s - static_cast<float>(k);
    const float w = 1.0f - pow4(chromaShare(r, g, b));
    return BasketWeights{k, n, (1.0f - f) * w, f * w};
}

namespace {

enum class Variant { Gray, Rgb, Lab };

// Takes pointers to whole tiles and adds piece.index itself. The mean is read at the same index,
// so it must share the plane's tile layout. Without Custom, RGB and Lab use params[0] for every
// pixel.
template <class T, Variant V, bool Custom>
void correctPiece(T* c0, T* c1, T* c2, const float* mean, const Kit::TilePiece& piece, const SL_Param* params) {
    using Tr = Kit::ChannelTraits<T>;
    constexpr float fs = Tr::kFullScaleF;
    constexpr bool integral = !Tr::kIsFloat;
    for (int y = 0; y < piece.rect.height(); ++y) {
        const std::size_t row = piece.index + std::size_t(y) * Kit::kTileSide;
        for (int x = 0; x < piece.rect.width(); ++x) {
            const std::size_t i = row + std::size_t(x);
            if (V == Variant::Gray) {
                const float d = deltaY(mean[i], params[ColorGray], fs);
                c0[i] = T(changePixelGray(float(c0[i]), d, fs, integral));
            } else if (V == Variant::Lab) {
                const SL_Param p = Custom ? calcParamLAB(float(c1[i]), float(c2[i]), fs, params) : params[0];
                c0[i] = T(changePixelGray(float(c0[i]), deltaY(mean[i], p, fs), fs, integral));
            } else {
                float r = float(c0[i]), g = float(c1[i]), b = float(c2[i]);
                const SL_Param p = Custom ? calcParamRGB(r / fs, g / fs, b / fs, params) : params[0];
                changePixelRGB(r, g, b, deltaY(mean[i], p, fs), fs, integral);
                c0[i] = T(r);
                c1[i] = T(g);
                c2[i] = T(b);
            }
        }
    }
}

template <class T, Variant V, bool Custom>
bool correct(PixelPlane& plane, const DataChannel& avg, const IRect& rect, const SL_Param* params,
             ProgressData* progress) {
    // Rows follow the order of Variant, which indexes them.
    const ChannelId ids[3][3] = {{kChannelGray, 0, 0},
                                 {kChannelRed, kChannelGreen, kChannelBlue},
                                 {kChannelL, kChannelA, kChannelB}};
    const ChannelId* id = ids[int(V)];
    DataChannel* c0 = plane.channelForWrite(id[0]);
    DataChannel* c1 = V == Variant::Rgb ? plane.channelForWrite(id[1]) : (V == Variant::Lab ? plane.channel(id[1]) : nullptr);
    DataChannel* c2 = V == Variant::Rgb ? plane.channelForWrite(id[2]) : (V == Variant::Lab ? plane.channel(id[2]) : nullptr);
    // Every channel is read as T, chosen from the first one, so mixed types must stop here.
    if ((c1 && c1->type() != c0->type()) || (c2 && c2->type() != c0->type()))
        throw std::logic_error("unexpected channel type in SL_process_plain");
    return walkTilesParallel(c0->grid(), rect, progress, [&](const Kit::TilePiece& piece) {
        DataChannel::TileReadOnly mean(&avg, piece.number);
        DataChannel::TileReadWrite w0(c0, piece.number, DataChannel::kQuickCheck);
        T* p1 = nullptr;
        T* p2 = nullptr;
        // A and B of Lab are read only: their tiles stay shared.
        DataChannel::TileReadWrite w1(V == Variant::Rgb ? c1 : nullptr);
        DataChannel::TileReadWrite w2(V == Variant::Rgb ? c2 : nullptr);
        DataChannel::TileReadOnly r1(V == Variant::Lab ? c1 : nullptr);
        DataChannel::TileReadOnly r2(V == Variant::Lab ? c2 : nullptr);
        if (V == Variant::Rgb) {
            w1.switchTo(piece.number);
            w2.switchTo(piece.number);
            p1 = w1.pixels<T>();
            p2 = w2.pixels<T>();
        } else if (V == Variant::Lab && Custom) {
            r1.switchTo(piece.number);
            r2.switchTo(piece.number);
            // The cast only fits the shared signature: correctPiece writes c1 and c2 in the Rgb
            // variant alone.
            p1 = const_cast<T*>(r1.pixels<T>());
            p2 = const_cast<T*>(r2.pixels<T>());
        }
        correctPiece<T, V, Custom>(w0.pixels<T>(), p1, p2, mean.pixels<float>(), piece, params);
    });
}

// Gray needs no custom variant because it reads params[ColorGray] directly. The default branch
// means Lab, as SL_process_plain has already refused other spaces.
template <class T>
bool correctTyped(int space, PixelPlane& plane, const DataChannel& avg, const IRect& rect, const SL_Param* params,
                  bool custom, ProgressData* progress) {
    switch (space) {
    case ColorSpace_Gray: return correct<T, Variant::Gray, false>(plane, avg, rect, params, progress);
    case ColorSpace_RGB:
        return custom ? correct<T, Variant::Rgb, true>(plane, avg, rect, params, progress)
                      : correct<T, Variant::Rgb, false>(plane, avg, rect, params, progress);
    default:
        return custom ? correct<T, Variant::Lab, true>(plane, avg, rect, params, progress)
                      : correct<T, Variant::Lab, false>(plane, avg, rect, params, progress);
    }
}

} // namespace

bool SL_process_plain(PixelPlane& plane, const DataChannel& avg, const IRect& rect, const SL_Param* params,
                      bool customParams, ProgressData* progress) {
    const int space = colorSpaceOf(plane);
    ChannelId written = 0;
    switch (space) {
    case ColorSpace_Gray: written = kChannelGray; break;
    case ColorSpace_RGB: written = kChannelRed; break;
    case ColorSpace_LAB: written = kChannelL; break;
    default: throw std::logic_error("Unexpected color space in SL_process_plain");
    }
    bool done = false;
    // Turns the runtime sample type into T; done stays false if the walk is cancelled.
    const bool known = Kit::withType(plane.channelType(written), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        done = correctTyped<T>(space, plane, avg, rect, params, customParams, progress);
    });
    if (!known)
        throw std::logic_error("unexpected channel type in SL_process_plain");
    return done;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
