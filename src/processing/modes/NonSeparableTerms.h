#pragma once
// The terms of the non-separable blend modes: the blend value of every
// colour channel of a pixel at once from the backdrop's colour b and the
// source's colour s, each term written once for one pixel (float) and for
// the kit's float lanes (base/LaneUnit.h), on the unit scale.
//
// A term offers blend(model, b, s, out, one): out[0..2] (and out[3], the
// Black, for a term that is not kChroma over CMYK) from the model's
// channels in their order (R G B, C M Y K, L a b). kChroma terms blend
// luma and chroma and leave CMYK's Black to the caller; kLabCopy says what
// a term leaves to copies in Lab. Results are limited to 0..1, a NaN
// staying NaN. The combine functions run them over planes
// (compositing/NonSeparableCombine.cpp).
//
//   ColorTerm             Color: the backdrop's luma, the source's chroma
//   LuminosityTerm        Luminosity: the source's luma, the backdrop's chroma
//   BrightnessChoiceTerm  Darker Color (true), Lighter Color (false)
//   PolarTerm             Hue (true), Saturation (false)

#include "base/LaneUnit.h"
#include "base/Lanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Zelvo {
namespace DataStorage {
namespace NonSeparableModes {

// The colour model the terms blend in; CMYK is blended as light, its
// complements.
enum class Model { Rgb, Cmyk, Lab };

// What a term leaves to copies in Lab, where its result is the luma of one
// side and the chroma pair of the other: the blend value's L is the
// backdrop's (and a, b the source's), or the source's; None: the term
// computes Lab itself.
enum class LabCopy { None, BackdropLuma, SourceLuma };

template <class V>
V lumaOf(const V& r, const V& g, const V& b, const V& one) {
    return (Kit::lanesOf(one, 0.299f) * r + Kit::lanesOf(one, 0.587f) * g) + Kit::lanesOf(one, 0.114f) * b;
}
template <class V>
V chromaBOf(const V& r, const V& g, const V& b, const V& one) {
    return (Kit::lanesOf(one, -0.16874f) * r - Kit::lanesOf(one, 0.33126f) * g) + Kit::lanesOf(one, 0.5f) * b;
}
template <class V>
V chromaROf(const V& r, const V& g, const V& b, const V& one) {
    return (Kit::lanesOf(one, 0.5f) * r - Kit::lanesOf(one, 0.41869f) * g) - Kit::lanesOf(one, 0.08131f) * b;
}

// Scales the pair by k where the test holds and the divisor is not zero.
// Where no lane needs it, nothing is divided: k would be 1 in every lane,
// and a product by 1 is its factor, bit for bit.
template <class V, class M>
void shrinkWhere(const M& test, const V& num, const V& den, V& cb, V& cr, const V& one) {
    const M use = Kit::maskAnd(test, Kit::notEqual(den, one - one));
    if (Kit::laneBits(use) == 0)
        return;
    const V k = Kit::select(use, num / den, one);
    cb = cb * k;
    cr = cr * k;
}

// The chroma clip of (y, cb, cr) into the RGB cube, then R, G, B clamped.
template <class V>
void clippedRgb(const V& y, V cb, V cr, V* out, const V& one) {
    const V kGb = Kit::lanesOf(one, 0.34414f), kGr = Kit::lanesOf(one, 0.71414f);
    const V kB = Kit::lanesOf(one, 1.772f), kR = Kit::lanesOf(one, 1.402f);
    const V zero = one - one;
    V g = (y - kGb * cb) - kGr * cr;
    shrinkWhere(Kit::less(g, zero), y, kGb * cb + kGr * cr, cb, cr, one);
    g = (y - kGb * cb) - kGr * cr;
    shrinkWhere(Kit::greater(g, one), y - one, kGb * cb + kGr * cr, cb, cr, one);
    shrinkWhere(Kit::greater(y / (zero - kB), cb), zero - y, kB * cb, cb, cr, one);
    shrinkWhere(Kit::greater(cb, (one - y) / kB), one - y, kB * cb, cb, cr, one);
    shrinkWhere(Kit::greater(y / (zero - kR), cr), zero - y, kR * cr, cb, cr, one);
    shrinkWhere(Kit::greater(cr, (one - y) / kR), one - y, kR * cr, cb, cr, one);
    out[0] = Kit::unitClamp(y + kR * cr, one);
    out[1] = Kit::unitClamp((y - kGb * cb) - kGr * cr, one);
    out[2] = Kit::unitClamp(y + kB * cb, one);
}

// A chroma mode's RGB (or CMYK as light) of backdrop b and source s into
// out, by Term::pair (y, cb, cr) of the two colours.
template <class Term, class V>
void chromaBlend(Model m, const V* b, const V* s, V* out, const V& one) {
    V lb[3], ls[3];
    for (int i = 0; i < 3; ++i) {
        lb[i] = m == Model::Cmyk ? one - b[i] : b[i];
        ls[i] = m == Model::Cmyk ? one - s[i] : s[i];
    }
    V y, cb, cr;
    Term::pair(lb, ls, y, cb, cr, one);
    clippedRgb(y, cb, cr, out, one);
    if (m == Model::Cmyk)
        for (int i = 0; i < 3; ++i)
            out[i] = Kit::unitClamp(one - out[i], one);
}

// Color: the backdrop's luma with the source's chroma pair.
struct ColorTerm {
    static constexpr bool kChroma = true;
    static constexpr LabCopy kLabCopy = LabCopy::BackdropLuma;
    template <class V>
    static void pair(const V* b, const V* s, V& y, V& cb, V& cr, const V& one) {
        y = lumaOf(b[0], b[1], b[2], one);
        cb = chromaBOf(s[0], s[1], s[2], one);
        cr = chromaROf(s[0], s[1], s[2], one);
    }
    template <class V>
    static void blend(Model m, const V* b, const V* s, V* out, const V& one) {
        chromaBlend<ColorTerm>(m, b, s, out, one);
    }
};

// Luminosity: the source's luma with the backdrop's chroma pair.
struct LuminosityTerm {
    static constexpr bool kChroma = true;
    static constexpr LabCopy kLabCopy = LabCopy::SourceLuma;
    template <class V>
    static void pair(const V* b, const V* s, V& y, V& cb, V& cr, const V& one) {
        y = lumaOf(s[0], s[1], s[2], one);
        cb = chromaBOf(b[0], b[1], b[2], one);
        cr = chromaROf(b[0], b[1], b[2], one);
    }
    template <class V>
    static void blend(Model m, const V* b, const V* s, V* out, const V& one) {
        chromaBlend<LuminosityTerm>(m, b, s, out, one);
    }
};

// Darker and Lighter Color: the whole colour of the side whose brightness
// wins; ties and NaN go to the source.
template <bool Darker>
struct BrightnessChoiceTerm {
    static constexpr bool kChroma = false;
    static constexpr LabCopy kLabCopy = LabCopy::None;
    template <class V>
    static V measure(Model m, const V* c, const V& one) {
        if (m == Model::Lab)
            return c[0];
        if (m == Model::Rgb)
            return lumaOf(c[0], c[1], c[2], one);
        return lumaOf(one - c[0], one - c[1], one - c[2], one) * (one - c[3]);
    }
    template <class V>
    static void blend(Model m, const V* b, const V* s, V* out, const V& one) {
        const V mb = measure(m, b, one), ms = measure(m, s, one);
        const auto backdropWins = Darker ? Kit::less(mb, ms) : Kit::greater(mb, ms);
        const int n = m == Model::Cmyk ? 4 : 3;
        for (int i = 0; i < n; ++i) {
            const V v = Kit::select(backdropWins, b[i], s[i]);
            out[i] = m == Model::Cmyk ? Kit::unitClamp(one - (one - v), one) : Kit::unitClamp(v, one);
        }
    }
};

// Hue and Saturation: a chroma pair turned to another's hue angle or given
// another's length. Hue: the backdrop's length at the source's angle, a
// neutral source keeping its own pair; Saturation: the source's length at
// the backdrop's angle, a neutral backdrop keeping its own pair. The
// arithmetic runs in lanes; the arc tangent, sine and cosine one pixel at a
// time, for the pixels that are not neutral only, and only when the angle
// pair differs in its bits from the last one the thread turned (a flat
// layer or area takes them once).
template <bool IsHue>
struct PolarTerm {
    static constexpr bool kChroma = true;
    static constexpr LabCopy kLabCopy = LabCopy::None;

    // The last angle pair's bits and its cosine and sine; the pair starts as
    // NaNs, which are never turned.
    struct LastAngle {
        std::uint32_t a = 0x7fc00000u, b = 0x7fc00000u;
        float cos = 0.0f, sin = 0.0f;
    };
    static std::uint32_t bitsOf(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    }

    template <class V>
    static void turned(const V& ab, const V& bb, const V& as, const V& bs, V& a, V& b, float neutral, bool lab,
                       const V& one) {
        // The side giving the angle and the side giving the length.
        const V angleA = IsHue ? as : ab, angleB = IsHue ? bs : bb;
        const V lengthA = IsHue ? ab : as, lengthB = IsHue ? bb : bs;
        const V c = Kit::sqrt(angleA * angleA + angleB * angleB);
        const V limit = Kit::lanesOf(one, neutral);
        const std::uint32_t usable = Kit::laneBits(lab ? Kit::greaterEqual(c, limit) : Kit::greater(c, limit));
        const V len = Kit::sqrt(lengthA * lengthA + lengthB * lengthB);
        constexpr int kLanes = int(sizeof(V) / sizeof(float));
        float pa[kLanes], pb[kLanes], pl[kLanes];
        Kit::storeFloats(pa, angleA);
        Kit::storeFloats(pb, angleB);
        Kit::storeFloats(pl, len);
        static thread_local LastAngle last;
        for (int i = 0; i < kLanes; ++i) {
            if (!(usable >> i & 1u))
                continue;
            const std::uint32_t ua = bitsOf(pa[i]), ub = bitsOf(pb[i]);
            if (ua != last.a || ub != last.b) {
                const float h = std::atan2(pb[i], pa[i]);
                last.a = ua;
                last.b = ub;
                last.cos = std::cos(h);
                last.sin = std::sin(h);
            }
            pa[i] = pl[i] * last.cos;
            pb[i] = pl[i] * last.sin;
        }
        Kit::loadFloats(a, pa);
        Kit::loadFloats(b, pb);
    }
    template <class V>
    static void blend(Model m, const V* b, const V* s, V* out, const V& one) {
        if (m == Model::Lab) {
            const V k240 = Kit::lanesOf(one, 240.0f), k120 = Kit::lanesOf(one, 120.0f);
            const V k100 = Kit::lanesOf(one, 100.0f);
            const V ab = k240 * b[1] - k120, bb = k240 * b[2] - k120;
            const V as = k240 * s[1] - k120, bs = k240 * s[2] - k120;
            V a, bv;
            turned(ab, bb, as, bs, a, bv, IsHue ? 0.9f : 0.8f, true, one);
            out[0] = Kit::unitClamp((k100 * b[0]) / k100, one);
            out[1] = Kit::unitClamp((a + k120) / k240, one);
            out[2] = Kit::unitClamp((bv + k120) / k240, one);
            return;
        }
        V lb[3], ls[3];
        for (int i = 0; i < 3; ++i) {
            lb[i] = m == Model::Cmyk ? one - b[i] : b[i];
            ls[i] = m == Model::Cmyk ? one - s[i] : s[i];
        }
        const V y = lumaOf(lb[0], lb[1], lb[2], one);
        V cb, cr;
        turned(chromaBOf(lb[0], lb[1], lb[2], one), chromaROf(lb[0], lb[1], lb[2], one),
               chromaBOf(ls[0], ls[1], ls[2], one), chromaROf(ls[0], ls[1], ls[2], one), cb, cr, 0.0001f, false, one);
        clippedRgb(y, cb, cr, out, one);
        if (m == Model::Cmyk)
            for (int i = 0; i < 3; ++i)
                out[i] = Kit::unitClamp(one - out[i], one);
    }
};

} // namespace NonSeparableModes
} // namespace DataStorage
} // namespace Zelvo
