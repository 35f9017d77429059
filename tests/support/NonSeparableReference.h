#pragma once
// The blend values of the non-separable modes in double, for the tests that
// hold the combine functions and the composites against them: BT.601 luma
// and chroma, the six-step chroma clip, Hue and Saturation in polar chroma
// (RGB fractions and Lab units), Color and Luminosity by W3C SetLum and
// ClipColor with the same luma weights, and the brightness measure of
// Darker and Lighter Color. Colours are fractions in the model's channel
// order; CMYK is given as inks.

#include <algorithm>
#include <cmath>

namespace ZelvoTest {
namespace NonSeparable {

inline double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

inline double lumaOf(const double* c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

inline void chromaOf(const double* c, double& cb, double& cr) {
    cb = -0.16874 * c[0] - 0.33126 * c[1] + 0.5 * c[2];
    cr = 0.5 * c[0] - 0.41869 * c[1] - 0.08131 * c[2];
}

inline double chromaLength(const double* c) {
    double cb, cr;
    chromaOf(c, cb, cr);
    return std::hypot(cb, cr);
}

// Luma y with the pair (cb, cr) back to RGB, the pair shrunk toward grey in
// six steps (green below 0 and above 1, blue, red) until the colour lies in
// the cube, then clamped.
inline void fromLumaChroma(double y, double cb, double cr, double* out) {
    auto scale = [&](double k) {
        cb *= k;
        cr *= k;
    };
    if ((y - 0.34414 * cb) - 0.71414 * cr < 0)
        scale(y / (0.34414 * cb + 0.71414 * cr));
    if ((y - 0.34414 * cb) - 0.71414 * cr > 1)
        scale((y - 1) / (0.34414 * cb + 0.71414 * cr));
    if (y / -1.772 > cb)
        scale(-y / (1.772 * cb));
    if (cb > (1 - y) / 1.772)
        scale((1 - y) / (1.772 * cb));
    if (y / -1.402 > cr)
        scale(-y / (1.402 * cr));
    if (cr > (1 - y) / 1.402)
        scale((1 - y) / (1.402 * cr));
    out[0] = clamp01(y + 1.402 * cr);
    out[1] = clamp01((y - 0.34414 * cb) - 0.71414 * cr);
    out[2] = clamp01(y + 1.772 * cb);
}

// The polar rule on two pairs: the angle of one side at the length of the
// other; an angle side whose length fails the test keeps its own pair.
inline void turnedPair(double angleA, double angleB, double lengthA, double lengthB, bool usable, double& a,
                       double& b) {
    a = angleA;
    b = angleB;
    if (!usable)
        return;
    const double len = std::hypot(lengthA, lengthB);
    const double h = std::atan2(angleB, angleA);
    a = len * std::cos(h);
    b = len * std::sin(h);
}

// Hue (IsHue: the source's angle at the backdrop's length, a source of
// chroma length up to 0.0001 neutral) or Saturation (the backdrop's angle at
// the source's length, a neutral backdrop keeping its pair), RGB fractions.
template <bool IsHue>
void polarRgb(const double* b, const double* s, double* out) {
    double cbB, crB, cbS, crS;
    chromaOf(b, cbB, crB);
    chromaOf(s, cbS, crS);
    const double angleA = IsHue ? cbS : cbB, angleB = IsHue ? crS : crB;
    double cb, cr;
    turnedPair(angleA, angleB, IsHue ? cbB : cbS, IsHue ? crB : crS, std::hypot(angleA, angleB) > 0.0001, cb, cr);
    fromLumaChroma(lumaOf(b), cb, cr, out);
}

// The same in Lab units (a* = 240 A - 120, b* = 240 B - 120) on stored
// fractions: L stays the backdrop's, no chroma clip; an angle side of chroma
// length 0.9 (Hue) or 0.8 (Saturation) and more is usable.
template <bool IsHue>
void polarLab(const double* b, const double* s, double* out) {
    const double ab = 240 * b[1] - 120, bb = 240 * b[2] - 120;
    const double as = 240 * s[1] - 120, bs = 240 * s[2] - 120;
    const double angleA = IsHue ? as : ab, angleB = IsHue ? bs : bb;
    double a, bv;
    turnedPair(angleA, angleB, IsHue ? ab : as, IsHue ? bb : bs,
               std::hypot(angleA, angleB) >= (IsHue ? 0.9 : 0.8), a, bv);
    out[0] = clamp01(b[0]);
    out[1] = clamp01((a + 120) / 240);
    out[2] = clamp01((bv + 120) / 240);
}

// W3C ClipColor with the luma weights above.
inline void clipColour(double* c) {
    const double l = lumaOf(c);
    const double n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
    for (int i = 0; i < 3; ++i) {
        if (n < 0)
            c[i] = l + (c[i] - l) * l / (l - n);
        if (x > 1)
            c[i] = l + (c[i] - l) * (1 - l) / (x - l);
    }
}

// W3C SetLum: c moved to the luma l, then clipped and clamped.
inline void setLum(const double* c, double l, double* out) {
    const double d = l - lumaOf(c);
    for (int i = 0; i < 3; ++i)
        out[i] = c[i] + d;
    clipColour(out);
    for (int i = 0; i < 3; ++i)
        out[i] = clamp01(out[i]);
}

inline void colorOf(const double* b, const double* s, double* out) {
    setLum(s, lumaOf(b), out);
}
inline void luminosityOf(const double* b, const double* s, double* out) {
    setLum(b, lumaOf(s), out);
}

// The brightness Darker and Lighter Color compare: RGB luma, CMYK inks as
// light times (1 - Black), Lab the stored L.
enum class Model { Rgb, Cmyk, Lab };
inline double brightnessOf(Model m, const double* c) {
    if (m == Model::Lab)
        return c[0];
    if (m == Model::Rgb)
        return lumaOf(c);
    const double light[3] = {1 - c[0], 1 - c[1], 1 - c[2]};
    return lumaOf(light) * (1 - c[3]);
}

} // namespace NonSeparable
} // namespace ZelvoTest
