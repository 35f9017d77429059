#pragma once

// Point arithmetic shared by the texture grid and the selection outline:
// a point through a view transform, and a double cut to a 32-bit integer.

#include "app/AffineTransform.h"

#include <cmath>
#include <cstdint>

namespace Zelvo {
namespace GPU {
namespace ViewPoints {

inline bool nearlyZero(double v) { return std::fabs(v) <= 1e-6; }

// A point through the transform (row vectors), divided by w unless the
// transform is affine within the tolerance.
inline void mapPoint(const DAffineTransform& t, double x, double y, double& ox, double& oy) {
    const double* m = t.m;
    ox = x * m[0] + y * m[3] + m[6];
    oy = x * m[1] + y * m[4] + m[7];
    if (!(nearlyZero(m[2]) && nearlyZero(m[5]) && nearlyZero(m[8] - 1.0))) {
        const double w = x * m[2] + y * m[5] + m[8];
        if (w != 0.0) {
            ox /= w;
            oy /= w;
        }
    }
}

// Truncates toward zero; out-of-range values and NaN give the nearest end
// (NaN the lower one).
inline std::int32_t truncated(double v) {
    if (!(v > -2147483648.0))
        return INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

} // namespace ViewPoints
} // namespace GPU
} // namespace Zelvo
