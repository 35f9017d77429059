#pragma once
// The two-sided tone curve of the prepress mode. Each half of the tone scale
// is bent by a curve F on [0, 1]: a quadratic piece up to the join point
// (0.5 + d, 0.5 - d), a cubic piece from there to (1, 1), meeting with one
// value and slope 1, plus a correction quartic (0 at both ends) for the part
// the two parameters share. A positive d pulls its half away from middle grey.

namespace Zelvo {
namespace Document {
namespace Filters {

struct FastVxlHalfCurve {
    double d = 1.0;  // the half's own part; 1.0 marks the identity
    double q1 = 0.0, q2 = 1.0;                    // quadratic piece
    double c3 = 0.0, c4 = 0.0, c5 = 1.0, c6 = 0.0; // cubic piece
    double b7 = 0.0, b8 = 0.0, b9 = 0.0, b10 = 0.0; // correction quartic
    bool hasCorrection = false;
};

// The half built from its own parameter and the other half's. Both must lie
// within +-0.14; the normalised records keep them within -0.07 to 0.14.
FastVxlHalfCurve buildHalfCurve(float own, float other);

// F(x), evaluated in double precision.
inline double evalHalfCurve(const FastVxlHalfCurve& c, double x) {
    double f = (x < c.d + 0.5) ? (c.q1 * x + c.q2) * x : ((c.c3 * x + c.c4) * x + c.c5) * x + c.c6;
    if (c.hasCorrection)
        f += (((c.b7 * x + c.b8) * x + c.b9) * x + c.b10) * x;
    return f;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
