#pragma once
// The blend-mode operators under test, one row per mode, and the model the
// suites check them against: the operator frame's steps in single precision
// (per path: the loop, the kernel), written here from the frame's rules with
// each mode's term as the row gives it.
//
// A new mode adds its row to blendModeRows(): its name, its factory, whether
// it has row kernels, its term in both orders and its blend B(cb, cs) for the
// reference in double.

#include "processing/BaseDataProcessing.h"
#include "processing/CombinerFrame.h"
#include "processing/modes/SeparableModes.h"
#include "support/SampleModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ZelvoTest {

using BlendFactory = Zelvo::DataStorage::BaseDataProcessing::ptr_t (*)(int, int, int, int, int);

struct BlendModeRow {
    const char* name;
    BlendFactory create;
    // Row kernels (else the loop in lanes at the vector levels).
    bool hasKernel;
    // co from a1, a2' (after the opacity), cb, cs, p1 = cb * a1, p2 = cs * a2'
    // in the order of the loop (kernel false) or of the kernels; for the loop
    // the source-over sum carries its +0.0.
    float (*co)(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2);
    // B(cb, cs) of the general compositing formula, in double.
    double (*blend)(double cb, double cs);
};

namespace BlendModels {
inline float sourceOver(bool kernel, float a1, float a2, float p1, float p2) {
    const float s = p2 * (1.0f - a1) + p1 * (1.0f - a2);
    return kernel ? s : s + 0.0f;
}
inline float lighten(bool kernel, float a1, float a2, float, float, float p1, float p2) {
    if (!kernel) {
        const float t1 = p1 * a2, t2 = p2 * a1;
        return sourceOver(kernel, a1, a2, p1, p2) + (t2 > t1 ? t2 : t1);
    }
    const float t1 = a2 * p1, t2 = a1 * p2;
    return sourceOver(kernel, a1, a2, p1, p2) + (t1 > t2 ? t1 : t2);
}
inline float darken(bool kernel, float a1, float a2, float, float, float p1, float p2) {
    if (!kernel) {
        const float t1 = p1 * a2, t2 = p2 * a1;
        return sourceOver(kernel, a1, a2, p1, p2) + (t2 < t1 ? t2 : t1);
    }
    const float t1 = a2 * p1, t2 = a1 * p2;
    return sourceOver(kernel, a1, a2, p1, p2) + (t1 < t2 ? t1 : t2);
}
inline float plusAb(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float s = (cs + cb) - 0.5f;
    const float b = s < 0.0f ? 0.0f : (1.0f < s ? 1.0f : s);
    return sourceOver(kernel, a1, a2, p1, p2) + (b * a1) * a2;
}
// Multiply and screen: co = source-over + p1 * p2, and (p1 + p2) - p1 * p2
// without source-over, the same on every path.
inline float multiply(bool kernel, float a1, float a2, float, float, float p1, float p2) {
    return sourceOver(kernel, a1, a2, p1, p2) + p1 * p2;
}
inline float screen(bool, float, float, float, float, float p1, float p2) {
    return (p1 + p2) - p1 * p2;
}
// Plus: t = cs + cb, clamped to 0..1 on the loop (NaN stays NaN), only
// capped at 1 by the kernels (NaN gives 1); linear burn (no kernels):
// (cb + cs) - 1 clamped to 0..1. Both add (B * a1) * a2' to source-over.
inline float plus(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float t = cs + cb;
    const float b = kernel ? (t < 1.0f ? t : 1.0f) : (t < 0.0f ? 0.0f : (1.0f < t ? 1.0f : t));
    return sourceOver(kernel, a1, a2, p1, p2) + (b * a1) * a2;
}
inline float linearBurn(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float t = (cb + cs) + -1.0f;
    const float b = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return sourceOver(kernel, a1, a2, p1, p2) + (b * a1) * a2;
}
// Overlay and hard light: the multiply form 2 * p1 * p2 where the deciding
// colour (overlay the backdrop, hard light the layer) is at most one half,
// the loop by a >= 2p doubling p1 * p2, the kernels by 2p < a multiplying
// the doubled colour by the other; else a1 * a2' - 2 (a1 - p1)(a2' - p2).
inline float contrast(bool kernel, bool byLayer, float a1, float a2, float p1, float p2) {
    const float a = byLayer ? a2 : a1, p = byLayer ? p2 : p1, other = byLayer ? p1 : p2;
    const float doubled = p + p;
    const float d = (a2 - p2) * (a1 - p1);
    const float screenForm = a1 * a2 - (d + d);
    float b;
    if (!kernel) {
        const float q = p1 * p2;
        b = a >= doubled ? q + q : screenForm;
    } else {
        b = doubled < a ? doubled * other : screenForm;
    }
    return sourceOver(kernel, a1, a2, p1, p2) + b;
}
inline float overlay(bool kernel, float a1, float a2, float, float, float p1, float p2) {
    return contrast(kernel, false, a1, a2, p1, p2);
}
inline float hardLight(bool kernel, float a1, float a2, float, float, float p1, float p2) {
    return contrast(kernel, true, a1, a2, p1, p2);
}
// Soft light: darken, polynomial and square-root branches; the loop's tests
// a2' >= 2 p2 and a1 >= 4 p1, the kernels' 2 p2 - a2' < 0 and 4 p1 < a1.
inline float softLight(bool kernel, float a1, float a2, float cb, float, float p1, float p2) {
    const float twice = p2 + p2, u = twice - a2, d = a1 * u, e = d * cb, quad = p1 * 4.0f;
    const float root = (std::sqrt(cb) - cb) * d;
    const float poly = (((cb + -1.0f) * ((cb * 16.0f) + 4.0f)) + 7.0f) * e;
    const float dark = (1.0f - cb) * e;
    float term;
    if (!kernel)
        term = a2 >= twice ? dark : (a1 >= quad ? poly : root);
    else
        term = u < 0.0f ? dark : (quad < a1 ? poly : root);
    return sourceOver(kernel, a1, a2, p1, p2) + ((a2 * p1) + term);
}
inline double softLightBlend(double cb, double cs) {
    const double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
    return cs <= 0.5 ? cb - (1 - 2 * cs) * cb * (1 - cb) : cb + (2 * cs - 1) * (d - cb);
}
inline double overlayBlend(double cb, double cs) {
    return cb <= 0.5 ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs);
}
inline double hardLightBlend(double cb, double cs) {
    return overlayBlend(cs, cb);
}
// Colour dodge: the loop tests a2' > p2 first (dodge), then p1 == 0 (black
// backdrop), else the full dodge, keeping a NaN quotient; the kernels test
// p1 == 0 first, and the dodge's bound takes 1 for a NaN quotient.
inline float colorDodge(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float s = sourceOver(kernel, a1, a2, p1, p2);
    if (!kernel) {
        if (a2 > p2) {
            const float q = cb / (1.0f - cs);
            return s + (((a2 * a1) * (1.0f < q ? 1.0f : q)) + 0.0f);
        }
        if (p1 == 0.0f)
            return ((1.0f - a1) * p2) + 0.0f;
        return ((a1 * a2) + 0.0f) + s;
    }
    if (p1 == 0.0f)
        return (1.0f - a1) * p2;
    float b = 1.0f;
    if (p2 < a2) {
        const float q = cb / (1.0f - cs);
        b = q < 1.0f ? q : 1.0f;
    }
    return s + (a1 * a2) * b;
}
// Colour burn: zero-layer lanes (p2 == 0) take (1 - a2') p1, plus a1 a2'
// over a white backdrop (p1 == a1); elsewhere (S + p) - m p with
// m = min(1, (1 - cb) / cs), a NaN quotient kept by the loop and giving 1 in
// the kernels.
inline float colorBurn(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float p = a1 * a2, t = (1.0f - a2) * p1;
    if (p2 == 0.0f) {
        if (!kernel)
            return p1 == a1 ? t + p : t;
        return (p1 == a1 ? p : 0.0f) + t;
    }
    const float u = (1.0f - cb) / cs;
    const float m = kernel ? (u < 1.0f ? u : 1.0f) : (1.0f < u ? 1.0f : u);
    return (sourceOver(kernel, a1, a2, p1, p2) + p) - m * p;
}
// Subtract: B = max(cb - cs, 0), co = S + (B a1) a2'.
inline float subtract(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float d = cb - cs;
    return sourceOver(kernel, a1, a2, p1, p2) + ((d > 0.0f ? d : 0.0f) * a1) * a2;
}
// Divide: the loop takes 1 where cb >= cs (a NaN divides), the kernels the
// quotient where cb < cs (a NaN gives 1); the loop adds +0.0 to the layer's
// term.
inline float divide(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float s = sourceOver(kernel, a1, a2, p1, p2);
    if (!kernel)
        return s + ((((cb >= cs ? 1.0f : cb / cs) * a1) * a2) + 0.0f);
    return s + (((cb < cs ? cb / cs : 1.0f) * a1) * a2);
}
// Difference: (p2 + p1) - 2m; the loop's m is the smaller of p2 a1 + 0 and
// p1 a2' + 0 (ties, NaN: the second), the kernels' the smaller of a2' p1 and
// a1 p2 (ties, NaN: the second).
inline float difference(bool kernel, float a1, float a2, float, float, float p1, float p2) {
    float m;
    if (!kernel) {
        const float p = p2 * a1 + 0.0f, q = p1 * a2 + 0.0f;
        m = p < q ? p : q;
    } else {
        const float p = a2 * p1, q = a1 * p2;
        m = p < q ? p : q;
    }
    return (p2 + p1) - (m + m);
}
// Exclusion: S + ((a1 p2 + a2' p1) - 2 p1 p2), twice the product as
// (p2 + p2) p1 in the loop and p1 p2 + p1 p2 in the kernels.
inline float exclusion(bool kernel, float a1, float a2, float, float, float p1, float p2) {
    const float twice = kernel ? (p1 * p2) + (p1 * p2) : (p2 + p2) * p1;
    return sourceOver(kernel, a1, a2, p1, p2) + (((a1 * p2) + (a2 * p1)) - twice);
}
// Vivid light (no kernels): cs >= 1 gives 1, cs <= 0 gives 0; above one half
// min(1, cb / (1 - 2 (cs - 0.5))), else 1 - min(1, (1 - cb) / (cs + cs)),
// bounded to 0..1.
inline float vividLight(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    float b;
    if (cs >= 1.0f) {
        b = 1.0f;
    } else if (cs <= 0.0f) {
        b = 0.0f;
    } else {
        if (cs > 0.5f) {
            const float h = cs - 0.5f, q = cb / (1.0f - (h + h));
            b = q > 1.0f ? 1.0f : q;
        } else {
            const float q = (1.0f - cb) / (cs + cs);
            b = 1.0f - (q > 1.0f ? 1.0f : q);
        }
        b = b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
    }
    return sourceOver(kernel, a1, a2, p1, p2) + (b * a1) * a2;
}
// Hard mix (no kernels): B = 1 where 1 - cb <= cs and cs != 0.
inline float hardMix(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float b = (1.0f - cb <= cs && cs != 0.0f) ? 1.0f : 0.0f;
    return sourceOver(kernel, a1, a2, p1, p2) + (b * a1) * a2;
}
// Linear light (no kernels): t = ((cs + cs) + cb) - 1 bounded to 0..1.
inline float linearLight(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    const float t = ((cs + cs) + cb) - 1.0f;
    const float b = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return sourceOver(kernel, a1, a2, p1, p2) + (b * a1) * a2;
}
// Pin light (no kernels): above one half p = (cs - 0.5) doubled, v = p where
// p > cb, else cb; otherwise p = cs + cs, v = p where p < cb, else cb; then v
// bounded to 0..1.
inline float pinLight(bool kernel, float a1, float a2, float cb, float cs, float p1, float p2) {
    float v;
    if (cs > 0.5f) {
        const float t = cs + -0.5f, p = t + t;
        v = p > cb ? p : cb;
    } else {
        const float p = cs + cs;
        v = p < cb ? p : cb;
    }
    const float b = v < 0.0f ? 0.0f : (1.0f < v ? 1.0f : v);
    return sourceOver(kernel, a1, a2, p1, p2) + (b * a1) * a2;
}
} // namespace BlendModels

inline const std::vector<BlendModeRow>& blendModeRows() {
    using namespace Zelvo::DataStorage;
    static const std::vector<BlendModeRow> rows = {
        {"lighten", &createDataProcessing_lighten, true, &BlendModels::lighten,
         [](double cb, double cs) { return cb > cs ? cb : cs; }},
        {"darken", &createDataProcessing_darken, true, &BlendModels::darken,
         [](double cb, double cs) { return cb < cs ? cb : cs; }},
        {"plus_ab", &createDataProcessing_plus_ab, false, &BlendModels::plusAb,
         [](double cb, double cs) { return std::min(1.0, std::max(0.0, cb + cs - 0.5)); }},
        {"multiply", &createDataProcessing_multiply, true, &BlendModels::multiply,
         [](double cb, double cs) { return cb * cs; }},
        {"screen", &createDataProcessing_screen, true, &BlendModels::screen,
         [](double cb, double cs) { return cb + cs - cb * cs; }},
        {"plus", &createDataProcessing_plus, true, &BlendModels::plus,
         [](double cb, double cs) { return std::min(1.0, std::max(0.0, cb + cs)); }},
        {"linear_burn", &createDataProcessing_linear_burn, false, &BlendModels::linearBurn,
         [](double cb, double cs) { return std::min(1.0, std::max(0.0, cb + cs - 1.0)); }},
        {"overlay", &createDataProcessing_overlay, true, &BlendModels::overlay, &BlendModels::overlayBlend},
        {"hard_light", &createDataProcessing_hard_light, true, &BlendModels::hardLight,
         &BlendModels::hardLightBlend},
        {"soft_light", &createDataProcessing_soft_light, true, &BlendModels::softLight,
         &BlendModels::softLightBlend},
        {"color_dodge", &createDataProcessing_color_dodge, true, &BlendModels::colorDodge,
         [](double cb, double cs) { return cb == 0.0 ? 0.0 : (cs >= 1.0 ? 1.0 : std::min(1.0, cb / (1.0 - cs))); }},
        {"color_burn", &createDataProcessing_color_burn, true, &BlendModels::colorBurn,
         [](double cb, double cs) {
             return cb == 1.0 ? 1.0 : (cs <= 0.0 ? 0.0 : 1.0 - std::min(1.0, (1.0 - cb) / cs));
         }},
        {"subtract", &createDataProcessing_subtract, true, &BlendModels::subtract,
         [](double cb, double cs) { return std::max(cb - cs, 0.0); }},
        {"divide", &createDataProcessing_divide, true, &BlendModels::divide,
         [](double cb, double cs) { return cs == 0.0 ? 1.0 : std::min(1.0, cb / cs); }},
        {"difference", &createDataProcessing_difference, true, &BlendModels::difference,
         [](double cb, double cs) { return std::fabs(cb - cs); }},
        {"exclusion", &createDataProcessing_exclusion, true, &BlendModels::exclusion,
         [](double cb, double cs) { return cb + cs - 2.0 * cb * cs; }},
        {"vivid_light", &createDataProcessing_vivid_light, false, &BlendModels::vividLight,
         [](double cb, double cs) {
             if (cs >= 1.0)
                 return 1.0;
             if (cs <= 0.0)
                 return 0.0;
             return cs > 0.5 ? std::min(1.0, cb / (2.0 * (1.0 - cs))) : 1.0 - std::min(1.0, (1.0 - cb) / (2.0 * cs));
         }},
        {"hard_mix", &createDataProcessing_hard_mix, false, &BlendModels::hardMix,
         [](double cb, double cs) { return cs != 0.0 && cb + cs >= 1.0 ? 1.0 : 0.0; }},
        {"linear_light", &createDataProcessing_linear_light, false, &BlendModels::linearLight,
         [](double cb, double cs) { return std::min(1.0, std::max(0.0, cb + 2.0 * cs - 1.0)); }},
        {"pin_light", &createDataProcessing_pin_light, false, &BlendModels::pinLight,
         [](double cb, double cs) { return std::min(std::max(cb, 2.0 * cs - 1.0), 2.0 * cs); }},
    };
    return rows;
}

// ---------------------------------------------------------------------------
// The model.
// ---------------------------------------------------------------------------

inline std::size_t codeSize(int code) {
    return code == -1 ? 1 : (code == -2 ? 2 : 4);
}
inline float codeScale(int code) {
    return code == -1 ? 255.0f : (code == -2 ? 65535.0f : 1.0f);
}
inline std::uint32_t rawAt(int code, const unsigned char* p, std::size_t i) {
    if (code == -1)
        return p[i];
    std::uint16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    return v;
}
inline float floatAt(const unsigned char* p, std::size_t i) {
    float f;
    std::memcpy(&f, p + 4 * i, 4);
    return f;
}
// The sample scaled to 0..1 (integers by one product with the unit),
// complemented in its type first when asked.
inline float scaledAt(int code, const unsigned char* p, std::size_t i, bool complement) {
    if (code == -3) {
        const float f = floatAt(p, i);
        return complement ? 1.0f - f : f;
    }
    std::uint32_t v = rawAt(code, p, i);
    if (complement)
        v = std::uint32_t(codeScale(code)) - v;
    return float(v) * (code == -1 ? 1.0f / 255.0f : 1.0f / 65535.0f);
}
// A float into an integer code as the rows store it (support/SampleModel.h).
inline std::uint32_t roundInto(int code, float v, bool kernel) {
    return storedInteger(codeScale(code), v, kernel);
}
inline void putRaw(int code, unsigned char* p, std::size_t i, std::uint32_t v) {
    if (code == -1) {
        p[i] = std::uint8_t(v);
    } else {
        const std::uint16_t u = std::uint16_t(v);
        std::memcpy(p + 2 * i, &u, 2);
    }
}
inline void putFloat(unsigned char* p, std::size_t i, float f) {
    std::memcpy(p + 4 * i, &f, 4);
}

// The inputs of one call: codes and the four buffers.
struct BlendInputs {
    int d, x1, x2, a2;
    const unsigned char* px1;
    const unsigned char* pa1;
    const unsigned char* px2;
    const unsigned char* pa2;
};

// Element i of dst by the frame's rules.
inline void modelElement(const BlendModeRow& row, const BlendInputs& in, std::size_t i, float op, bool invert,
                         bool kernel, unsigned char* dst) {
    const float a1 = scaledAt(in.x1, in.pa1, i, false);
    float a2 = scaledAt(in.a2, in.pa2, i, false) * op;
    if (!kernel)
        a2 = a2 + 0.0f;
    const float ar = (a1 + a2) - a1 * a2;
    if (ar == 0.0f) {
        // x1 (complemented first when inverting) straight into d.
        if (in.d == -3) {
            const float c = scaledAt(in.x1, in.px1, i, invert);
            putFloat(dst, i, invert ? 1.0f - c : c);
            return;
        }
        std::uint32_t v;
        if (in.x1 == -3) {
            const float f = floatAt(in.px1, i);
            v = roundInto(in.d, invert ? 1.0f - f : f, kernel);
        } else {
            v = rawAt(in.x1, in.px1, i);
            if (invert)
                v = std::uint32_t(codeScale(in.x1)) - v;
            if (in.d == -2 && in.x1 == -1)
                v *= 257u;
            else if (in.d == -1 && in.x1 == -2)
                v = (v + 127u) / 257u;
        }
        putRaw(in.d, dst, i, invert ? std::uint32_t(codeScale(in.d)) - v : v);
        return;
    }
    const float cb = scaledAt(in.x1, in.px1, i, invert);
    const float cs = scaledAt(in.x2, in.px2, i, invert);
    float p1 = cb * a1, p2 = cs * a2;
    if (!kernel) {
        p1 = p1 + 0.0f;
        p2 = p2 + 0.0f;
    }
    const float co = row.co(kernel, a1, a2, cb, cs, p1, p2);
    float q;
    if (kernel)
        q = co < ar ? co / ar : 1.0f;
    else
        q = co >= ar ? 1.0f : co / ar + 0.0f;
    if (in.d == -3) {
        putFloat(dst, i, invert ? 1.0f - q : q);
        return;
    }
    const std::uint32_t v = roundInto(in.d, q, kernel);
    putRaw(in.d, dst, i, invert ? std::uint32_t(codeScale(in.d)) - v : v);
}

} // namespace ZelvoTest
