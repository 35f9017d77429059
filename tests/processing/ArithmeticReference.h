#pragma once
// An independent scalar model of the arithmetic operators, for both rounding
// rules: the row kernels' (nearest, ties to even) and the scalar loops'
// (p + 0.5 in single precision, truncated). Written from the rules, not from
// the code under test: 64-bit integer rounding for the products, explicit
// tie handling for the float conversions.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace ZelvoTest {
namespace Arithmetic {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

enum class Rule { Kernel, Loop };
enum class Op { Mul, Add, Sub };

template <class T>
struct Code;
template <>
struct Code<u8> {
    static constexpr int value = -1;
};
template <>
struct Code<u16> {
    static constexpr int value = -2;
};
template <>
struct Code<float> {
    static constexpr int value = -3;
};

template <int C>
struct TypeFor;
template <>
struct TypeFor<-1> {
    using Type = u8;
};
template <>
struct TypeFor<-2> {
    using Type = u16;
};
template <>
struct TypeFor<-3> {
    using Type = float;
};
template <int C>
using T_ = typename TypeFor<C>::Type;

template <class T>
constexpr std::uint32_t maxOf() {
    return std::is_same<T, u8>::value ? 255u : 65535u;
}

// A float into an integer type: v * max in single precision, limited to
// 0..max (NaN 0), then rounded by the rule.
template <class D>
D fromFloat(float v, Rule rule) {
    const float m = float(maxOf<D>());
    const float p = v * m;
    if (std::isnan(p) || p <= 0.0f)
        return 0;
    if (p >= m)
        return D(maxOf<D>());
    if (rule == Rule::Loop)
        return D(std::uint32_t(p + 0.5f));
    const float f = std::floor(p);
    const float frac = p - f; // exact below 2^24
    std::uint32_t k = std::uint32_t(f);
    if (frac > 0.5f || (frac == 0.5f && (k & 1u)))
        ++k;
    return D(k);
}

// One sample from S into D.
template <class D, class S>
D convert(S v, Rule rule) {
    if constexpr (std::is_same<D, S>::value)
        return v;
    else if constexpr (std::is_same<S, float>::value)
        return fromFloat<D>(v, rule);
    else if constexpr (std::is_same<D, float>::value)
        return float(v) * (std::is_same<S, u8>::value ? 0.003921569f : 0.000015259022f);
    else if constexpr (std::is_same<D, u16>::value)
        return u16(v * 257u);
    else
        return u8((v + 127u) / 257u);
}

template <class X, class Y>
using Working =
    std::conditional_t<std::is_same<X, u16>::value || std::is_same<Y, u16>::value, u16,
                       std::conditional_t<std::is_same<X, u8>::value || std::is_same<Y, u8>::value, u8, float>>;

template <class W>
W operate(Op op, W a, W b) {
    if constexpr (std::is_same<W, float>::value) {
        return op == Op::Mul ? a * b : (op == Op::Add ? a + b : a - b);
    } else {
        const std::uint64_t m = maxOf<W>();
        switch (op) {
        case Op::Mul:
            return W((2 * std::uint64_t(a) * b + m) / (2 * m)); // nearest; no exact half exists
        case Op::Add:
            return W((std::uint64_t(a) + b) & m);
        default:
            return W((std::uint64_t(a) + (m + 1) - b) & m);
        }
    }
}

template <class D, class X, class Y>
D element(Op op, X a, Y b, Rule rule) {
    using W = Working<X, Y>;
    return convert<D>(operate<W>(op, convert<W>(a, rule), convert<W>(b, rule)), rule);
}

// True when no float becomes an integer in the member, so both rules agree.
template <class D, class X, class Y>
constexpr bool rulesAgree() {
    using W = Working<X, Y>;
    if (std::is_same<W, float>::value)
        return std::is_same<D, float>::value;
    return !std::is_same<X, float>::value && !std::is_same<Y, float>::value;
}

// Equal samples; for float bit for bit, any two NaNs equal.
template <class T>
bool same(T a, T b) {
    if constexpr (std::is_same<T, float>::value) {
        if (std::isnan(a) && std::isnan(b))
            return true;
        return std::memcmp(&a, &b, 4) == 0;
    } else {
        return a == b;
    }
}

// A float v with v * m exactly k + 0.5 in single precision.
inline float tieFor(float m, int k) {
    const float target = float(k) + 0.5f;
    float v = target / m;
    for (int i = 0; i < 64; ++i)
        v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 128; ++i, v = std::nextafter(v, 2.0f))
        if (v * m == target)
            return v;
    return std::numeric_limits<float>::quiet_NaN();
}

// The sampled operands of each type.
template <class T>
std::vector<T> samples();

template <>
inline std::vector<u8> samples<u8>() {
    std::vector<u8> v;
    for (int i = 0; i < 256; ++i)
        v.push_back(u8(i));
    return v;
}

template <>
inline std::vector<u16> samples<u16>() {
    std::vector<u16> v;
    for (int i = 0; i <= 300; ++i)
        v.push_back(u16(i));
    for (int i = 32640; i <= 32900; ++i)
        v.push_back(u16(i));
    for (int i = 65280; i <= 65535; ++i)
        v.push_back(u16(i));
    std::uint32_t s = 12345;
    for (int i = 0; i < 64; ++i) {
        s = s * 1664525u + 1013904223u;
        v.push_back(u16(s >> 16));
    }
    return v;
}

template <>
inline std::vector<float> samples<float>() {
    std::vector<float> v;
    for (int i = 0; i <= 64; ++i)
        v.push_back(float(i) / 64.0f);
    std::uint32_t s = 777;
    for (int i = 0; i < 32; ++i) {
        s = s * 1664525u + 1013904223u;
        v.push_back(float(s >> 8) / 16777216.0f);
    }
    for (int k : {0, 1, 2, 3, 126, 127, 253, 254})
        v.push_back(tieFor(255.0f, k));
    for (int k : {0, 1, 2, 3, 32766, 32767, 65533, 65534})
        v.push_back(tieFor(65535.0f, k));
    const float inf = std::numeric_limits<float>::infinity();
    for (float f : {-0.0f, 0.004f, -0.004f, 1.5f, -0.5f, 200.0f, -200.0f, 1.0039216f, 1.0000153f, -0.000015259022f,
                    1e10f, -1e10f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 0.49999997f / 255.0f,
                    std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f)})
        v.push_back(f);
    return v;
}

} // namespace Arithmetic
} // namespace ZelvoTest
