#include "filters/fastVexlor/FastVxlCurve.h"

#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {
// Parameters of smaller magnitude count as 0.
constexpr double kZero = 0.0001;
} // namespace

FastVxlHalfCurve buildHalfCurve(float own, float other) {
    double a = double(own), b = double(other);
    if (std::fabs(a) < kZero)
        a = 0.0;
    if (std::fabs(b) < kZero)
        b = 0.0;
    FastVxlHalfCurve c;
    double d = a;
    if (a * b > 0.0) {
        // The part both share goes into the correction quartic of both halves.
        double s;
        if (std::fabs(a) < std::fabs(b)) {
            s = a;
            d = 0.0;
        } else {
            s = b;
            d = a - b;
        }
        c.hasCorrection = s != 0.0;
        const double s2 = s * s, s3 = s2 * s, s4 = s2 * s2, s6 = s4 * s2;
        const double den = -4.0 * s6 + 2.25 * s4 - 0.375 * s2 + 0.015625;
        c.b7 = s3 * (10.0 - 16.0 * s2) / den;
        c.b8 = 16.0 * s2 * (s + 1.91022) * (s + 0.887729) * (s - 0.0492263) * (s - 0.748721) / den;
        c.b9 = -24.0 * s * (s - 0.710192) * (s2 + 1.4448 * s + 0.625483) * (s2 - 0.151272 * s + 0.0117249) / den;
        c.b10 = (0.5 - 2.0 * s) / (0.5 + 2.0 * s) - 1.0;
    }
    if (d == 0.0) {
        c.d = 1.0;
        c.q1 = 0.0;
        c.q2 = 1.0;
        c.c3 = c.c4 = 0.0;
        c.c5 = 1.0;
        c.c6 = 0.0;
        return c;
    }
    const double d2 = d * d, d3 = d2 * d, d4 = d2 * d2, d5 = d4 * d, d6 = d3 * d3;
    const double h = d + 0.5;
    c.d = d;
    c.q1 = 2.0 * d / (h * h);
    c.q2 = (0.5 - 3.0 * d) / h;
    const double P = 3.0 * d4 - 6.0 * d3 + 4.5 * d2 - 1.5 * d + 0.1875;
    const double Q = 3.0 * d4 + 30.0 * d3 + 4.5 * d2 - 10.5 * d + 0.1875;
    const double Rr = -18.0 * d6 + 36.0 * d5 - 22.5 * d4 + 5.625 * d2 - 2.25 * d + 0.28125;
    const double S = -9.0 * d6 - 99.0 * d5 - 96.75 * d4 + 85.5 * d3 + 41.0625 * d2 - 24.1875 * d + 0.421875;
    const double T = 3.0 * (d + 1.5) * (d - 0.5) / (1.5 - 6.0 * d2);
    const double U = d4 + 10.0 * d3 + 1.5 * d2 - 3.5 * d + 0.0625;
    const double A = U / P, B = S / Rr, V = T + B, W = 2.0 * V / 3.0;
    c.c3 = 1.0 / 3.0 - A + W;
    c.c4 = -T - B;
    c.c5 = Q / P;
    c.c6 = 1.0 - c.c5 + V + (A - 1.0 / 3.0 - W);
    return c;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
