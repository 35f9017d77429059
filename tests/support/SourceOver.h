#pragma once
// Source-over with the blend result equal to the layer's colour, on the unit
// scale in double: what the normal blend, the Normal combine function and
// the compositor's normal layers compute, as the tests' reference.

namespace ZelvoTest {

// The colour over a backdrop colour cb of alpha ab, of a layer colour cs of
// alpha as at an opacity; where the result has no alpha the backdrop stays.
inline double sourceOverColour(double cb, double ab, double cs, double as, double opacity) {
    const double a = as * opacity, ar = ab + a - ab * a;
    return ar == 0 ? cb : (cs * a + cb * ab * (1 - a)) / ar;
}

// The alpha of the result.
inline double sourceOverAlpha(double ab, double as, double opacity) {
    return ab + as * opacity - ab * as * opacity;
}

// A pixel of three colours and alpha, and a layer's colour put over it.
struct RgbaValue {
    double c[3] = {0, 0, 0};
    double a = 0;
};

inline void normalOver(RgbaValue& b, const double c2[3], double a2, double opacity) {
    const double a = opacity * a2;
    const double ar = b.a + a - b.a * a;
    for (int k = 0; k < 3; ++k)
        b.c[k] = sourceOverColour(b.c[k], b.a, c2[k], a2, opacity);
    b.a = ar;
}

} // namespace ZelvoTest
