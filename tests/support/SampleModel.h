#pragma once
// The tests' model of samples of runtime type codes (-1 u8, -2 u16, -3 f32)
// and of their conversions, samples held as doubles (integers exactly,
// floats as their single-precision value): what the normal blend's model
// and its rows' model are written over.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZelvoTest {

inline double fullScale(int code) {
    return code == -1 ? 255.0 : (code == -2 ? 65535.0 : 1.0);
}

// The sample on the unit scale in single precision.
inline float unitOf(int code, double v) {
    if (code == -3)
        return float(v);
    return float(v) * (code == -1 ? 1.0f / 255.0f : 1.0f / 65535.0f);
}

// A float into an integer code by the loops' rule: trunc(v * F + 0.5),
// limited to 0..F, NaN 0.
inline double toInteger(int code, float v) {
    const float f = float(fullScale(code));
    const float p = v * f + 0.5f;
    if (!(p > 0.0f))
        return 0;
    if (p >= f)
        return f;
    return std::trunc(p);
}

// The kernels' store: v * F to nearest, ties to even, limited to 0..F, NaN 0.
inline double nearestEven(int code, float v) {
    const float f = float(fullScale(code));
    const float p = v * f;
    if (!(p > 0.0f))
        return 0;
    if (p >= f)
        return f;
    return std::nearbyint(p);
}

// A sample of code from in code to, a float going into an integer by
// floatToInteger (toInteger or nearestEven); 8 and 16 bits by the exact
// scale 257.
template <class FloatToInteger>
inline double convertBy(int to, int from, double v, FloatToInteger floatToInteger) {
    if (to == from)
        return v;
    if (to == -3)
        return unitOf(from, v);
    if (from == -3)
        return floatToInteger(to, float(v));
    return to == -2 ? v * 257 : std::floor((v + 127) / 257);
}

// A single-precision value into an integer code of full scale f (255 or
// 65535) as the operators' rows store it: the loops trunc(v * f + 0.5), the
// kernels to nearest with ties to even; both saturating, NaN 0.
inline std::uint32_t storedInteger(float f, float v, bool kernel) {
    if (kernel) {
        const float p = v * f;
        if (!(p > 0.0f))
            return 0;
        return p >= f ? std::uint32_t(f) : std::uint32_t(std::nearbyint(p));
    }
    const float p = v * f + 0.5f;
    if (!(p > 0.0f))
        return 0;
    return p >= f ? std::uint32_t(f) : std::uint32_t(p);
}

} // namespace ZelvoTest
