#pragma once
// The kernel kit: double lanes beside the float lanes of base/FloatLanes.h,
// for terms whose rule takes one step in double precision (a curve evaluated
// in double and rounded back to float). DoubleLanes<L> of a float level L
// offers, with L::kLanes doubles per value:
//
//   D, DM                  the double value and its mask
//   widen(v)               the float lanes of v as doubles (exact)
//   narrow(d)              the doubles rounded to float, to nearest with
//                          ties to even (CVTPD2PS, the bits of float(double))
//   splat(x)               x in every lane
//   load(p), store(p, d)   L::kLanes doubles at p, unaligned
//
// and on D: + - * /, sqrt, IEEE double precision (one rounding each, no
// fused forms); min and max as MINPD and MAXPD (a < b ? a : b and a > b ?
// a : b, the second operand where either is NaN); abs (the sign bit
// cleared); less, lessEqual, equal (ordered,
// false where either is NaN), giving DM; select(mask, a, b); any and all of
// a mask.
//
// The AVX2 forms are compiled per function with target attributes, as those
// of base/FloatLanes.h.

#include "base/FloatLanes.h"

#include <cmath>

#include <immintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

template <class L>
struct DoubleLanes;

// ---------------------------------------------------------------------------
// Scalar: one double.
// ---------------------------------------------------------------------------

inline bool less(double a, double b) { return a < b; }
inline bool lessEqual(double a, double b) { return a <= b; }
inline bool equal(double a, double b) { return a == b; }
inline double sqrt(double v) { return std::sqrt(v); }
inline double min(double a, double b) { return a < b ? a : b; }
inline double max(double a, double b) { return a > b ? a : b; }
inline double abs(double v) { return std::fabs(v); }

template <>
struct DoubleLanes<ScalarFloatLanes> {
    using D = double;
    using DM = bool;
    static D widen(float v) { return double(v); }
    static float narrow(D d) { return float(d); }
    static D splat(double x) { return x; }
    static D load(const double* p) { return *p; }
    static void store(double* p, D d) { *p = d; }
};

// ---------------------------------------------------------------------------
// SSE2: four doubles in two registers, lanes 0-1 and 2-3.
// ---------------------------------------------------------------------------

struct Double4 {
    __m128d v[2];
};
struct DoubleMask4 {
    __m128d v[2];
};

namespace LaneDetail {
template <class F>
inline Double4 each(const Double4& a, const Double4& b, F f) {
    return Double4{{f(a.v[0], b.v[0]), f(a.v[1], b.v[1])}};
}
} // namespace LaneDetail

inline Double4 operator+(const Double4& a, const Double4& b) {
    return LaneDetail::each(a, b, [](__m128d x, __m128d y) { return _mm_add_pd(x, y); });
}
inline Double4 operator-(const Double4& a, const Double4& b) {
    return LaneDetail::each(a, b, [](__m128d x, __m128d y) { return _mm_sub_pd(x, y); });
}
inline Double4 operator*(const Double4& a, const Double4& b) {
    return LaneDetail::each(a, b, [](__m128d x, __m128d y) { return _mm_mul_pd(x, y); });
}
inline Double4 operator/(const Double4& a, const Double4& b) {
    return LaneDetail::each(a, b, [](__m128d x, __m128d y) { return _mm_div_pd(x, y); });
}
inline DoubleMask4 less(const Double4& a, const Double4& b) {
    return DoubleMask4{{_mm_cmplt_pd(a.v[0], b.v[0]), _mm_cmplt_pd(a.v[1], b.v[1])}};
}
inline DoubleMask4 lessEqual(const Double4& a, const Double4& b) {
    return DoubleMask4{{_mm_cmple_pd(a.v[0], b.v[0]), _mm_cmple_pd(a.v[1], b.v[1])}};
}
inline DoubleMask4 equal(const Double4& a, const Double4& b) {
    return DoubleMask4{{_mm_cmpeq_pd(a.v[0], b.v[0]), _mm_cmpeq_pd(a.v[1], b.v[1])}};
}
inline bool any(const DoubleMask4& m) { return _mm_movemask_pd(_mm_or_pd(m.v[0], m.v[1])) != 0; }
inline bool all(const DoubleMask4& m) { return _mm_movemask_pd(_mm_and_pd(m.v[0], m.v[1])) == 0x3; }
inline Double4 min(const Double4& a, const Double4& b) {
    return LaneDetail::each(a, b, [](__m128d x, __m128d y) { return _mm_min_pd(x, y); });
}
inline Double4 max(const Double4& a, const Double4& b) {
    return LaneDetail::each(a, b, [](__m128d x, __m128d y) { return _mm_max_pd(x, y); });
}
inline Double4 sqrt(const Double4& a) { return Double4{{_mm_sqrt_pd(a.v[0]), _mm_sqrt_pd(a.v[1])}}; }
inline Double4 abs(const Double4& a) {
    const __m128d sign = _mm_set1_pd(-0.0);
    return Double4{{_mm_andnot_pd(sign, a.v[0]), _mm_andnot_pd(sign, a.v[1])}};
}
inline Double4 select(const DoubleMask4& m, const Double4& a, const Double4& b) {
    Double4 r;
    for (int i = 0; i < 2; ++i)
        r.v[i] = _mm_or_pd(_mm_and_pd(m.v[i], a.v[i]), _mm_andnot_pd(m.v[i], b.v[i]));
    return r;
}

template <>
struct DoubleLanes<Sse2FloatLanes> {
    using D = Double4;
    using DM = DoubleMask4;
    static D widen(const Float4& v) {
        return D{{_mm_cvtps_pd(v.v), _mm_cvtps_pd(_mm_movehl_ps(v.v, v.v))}};
    }
    static Float4 narrow(const D& d) { return Float4{_mm_movelh_ps(_mm_cvtpd_ps(d.v[0]), _mm_cvtpd_ps(d.v[1]))}; }
    static D splat(double x) {
        const __m128d s = _mm_set1_pd(x);
        return D{{s, s}};
    }
    static D load(const double* p) { return D{{_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}}; }
    static void store(double* p, const D& d) {
        _mm_storeu_pd(p, d.v[0]);
        _mm_storeu_pd(p + 2, d.v[1]);
    }
};

// ---------------------------------------------------------------------------
// AVX2: eight doubles in two registers, lanes 0-3 and 4-7.
// ---------------------------------------------------------------------------

struct Double8 {
    __m256d v[2];
};
struct DoubleMask8 {
    __m256d v[2];
};

ZELVO_AVX2 inline Double8 operator+(const Double8& a, const Double8& b) {
    return Double8{{_mm256_add_pd(a.v[0], b.v[0]), _mm256_add_pd(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Double8 operator-(const Double8& a, const Double8& b) {
    return Double8{{_mm256_sub_pd(a.v[0], b.v[0]), _mm256_sub_pd(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Double8 operator*(const Double8& a, const Double8& b) {
    return Double8{{_mm256_mul_pd(a.v[0], b.v[0]), _mm256_mul_pd(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Double8 operator/(const Double8& a, const Double8& b) {
    return Double8{{_mm256_div_pd(a.v[0], b.v[0]), _mm256_div_pd(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline DoubleMask8 less(const Double8& a, const Double8& b) {
    return DoubleMask8{{_mm256_cmp_pd(a.v[0], b.v[0], _CMP_LT_OQ), _mm256_cmp_pd(a.v[1], b.v[1], _CMP_LT_OQ)}};
}
ZELVO_AVX2 inline DoubleMask8 lessEqual(const Double8& a, const Double8& b) {
    return DoubleMask8{{_mm256_cmp_pd(a.v[0], b.v[0], _CMP_LE_OQ), _mm256_cmp_pd(a.v[1], b.v[1], _CMP_LE_OQ)}};
}
ZELVO_AVX2 inline DoubleMask8 equal(const Double8& a, const Double8& b) {
    return DoubleMask8{{_mm256_cmp_pd(a.v[0], b.v[0], _CMP_EQ_OQ), _mm256_cmp_pd(a.v[1], b.v[1], _CMP_EQ_OQ)}};
}
ZELVO_AVX2 inline bool any(const DoubleMask8& m) { return _mm256_movemask_pd(_mm256_or_pd(m.v[0], m.v[1])) != 0; }
ZELVO_AVX2 inline bool all(const DoubleMask8& m) {
    return _mm256_movemask_pd(_mm256_and_pd(m.v[0], m.v[1])) == 0xf;
}
ZELVO_AVX2 inline Double8 min(const Double8& a, const Double8& b) {
    return Double8{{_mm256_min_pd(a.v[0], b.v[0]), _mm256_min_pd(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Double8 max(const Double8& a, const Double8& b) {
    return Double8{{_mm256_max_pd(a.v[0], b.v[0]), _mm256_max_pd(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Double8 sqrt(const Double8& a) {
    return Double8{{_mm256_sqrt_pd(a.v[0]), _mm256_sqrt_pd(a.v[1])}};
}
ZELVO_AVX2 inline Double8 abs(const Double8& a) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    return Double8{{_mm256_andnot_pd(sign, a.v[0]), _mm256_andnot_pd(sign, a.v[1])}};
}
ZELVO_AVX2 inline Double8 select(const DoubleMask8& m, const Double8& a, const Double8& b) {
    return Double8{{_mm256_blendv_pd(b.v[0], a.v[0], m.v[0]), _mm256_blendv_pd(b.v[1], a.v[1], m.v[1])}};
}

template <>
struct DoubleLanes<Avx2FloatLanes> {
    using D = Double8;
    using DM = DoubleMask8;
    ZELVO_AVX2 static D widen(const Float8& v) {
        return D{{_mm256_cvtps_pd(_mm256_castps256_ps128(v.v)), _mm256_cvtps_pd(_mm256_extractf128_ps(v.v, 1))}};
    }
    ZELVO_AVX2 static Float8 narrow(const D& d) {
        return Float8{_mm256_set_m128(_mm256_cvtpd_ps(d.v[1]), _mm256_cvtpd_ps(d.v[0]))};
    }
    ZELVO_AVX2 static D splat(double x) {
        const __m256d s = _mm256_set1_pd(x);
        return D{{s, s}};
    }
    ZELVO_AVX2 static D load(const double* p) { return D{{_mm256_loadu_pd(p), _mm256_loadu_pd(p + 4)}}; }
    ZELVO_AVX2 static void store(double* p, const D& d) {
        _mm256_storeu_pd(p, d.v[0]);
        _mm256_storeu_pd(p + 4, d.v[1]);
    }
};

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
