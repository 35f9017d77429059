#pragma once
// The bodies of the alpha blend row kernels (processing/AlphaBlendRows.h):
// the row frame of processing/RowKernelBlocks.h with one term per family.
// Included by the files that compile the instances and by benchmarks.

#include "processing/AlphaBlendRows.h"
#include "processing/RowKernelBlocks.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

namespace AlphaDetail {

inline Group16<float> blend(const Group16<float>& a, const Group16<float>& c) {
    Group16<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_sub_ps(_mm_add_ps(a.v[i], c.v[i]), _mm_mul_ps(a.v[i], c.v[i]));
    return r;
}

struct FullOpacityGroup {
    template <class IO, class D, class X, class Y>
    static void group(D* dst, const X* a, const Y* b) {
        IO::store(dst, blend(IO::template load<float>(a), IO::template load<float>(b)));
    }
};

// The term holds the call's opacity.
struct OpacityGroup {
    __m128 op;
    template <class IO, class D, class X, class Y>
    void group(D* dst, const X* a, const Y* b) const {
        const Group16<float> x = IO::template load<float>(a);
        Group16<float> c = IO::template load<float>(b);
        for (int i = 0; i < 4; ++i)
            c.v[i] = _mm_mul_ps(c.v[i], op);
        // (a + c) - c * a
        Group16<float> r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = _mm_sub_ps(_mm_add_ps(x.v[i], c.v[i]), _mm_mul_ps(c.v[i], x.v[i]));
        IO::store(dst, r);
    }
};

// The scaled second input in its own precision.
template <class T>
struct ScaleGroup;
template <>
struct ScaleGroup<std::uint8_t> {
    Group16<std::uint8_t> op;
    explicit ScaleGroup(float o) : op{_mm_set1_epi8(static_cast<char>(kernelOpacity<std::uint8_t>(o)))} {}
    template <class IO, class D>
    void group(D* dst, const std::uint8_t* a) const {
        IO::store(dst, mulUnit(IO::template load<std::uint8_t>(a), op));
    }
};
template <>
struct ScaleGroup<std::uint16_t> {
    Group16<std::uint16_t> op;
    explicit ScaleGroup(float o) {
        const __m128i v = _mm_set1_epi16(static_cast<short>(kernelOpacity<std::uint16_t>(o)));
        op = Group16<std::uint16_t>{{v, v}};
    }
    template <class IO, class D>
    void group(D* dst, const std::uint16_t* a) const {
        IO::store(dst, mulUnit(IO::template load<std::uint16_t>(a), op));
    }
};
template <>
struct ScaleGroup<float> {
    Group16<float> op;
    explicit ScaleGroup(float o) {
        for (int i = 0; i < 4; ++i)
            op.v[i] = _mm_set1_ps(o);
    }
    template <class IO, class D>
    void group(D* dst, const float* a) const {
        IO::store(dst, mulUnit(IO::template load<float>(a), op));
    }
};

} // namespace AlphaDetail

template <int D, int A1, int A2>
void alphaBlendRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1,
                        const Kit::TypeOf<A2>* a2) {
    walkRows<AlphaDetail::FullOpacityGroup>(size, step, dst, a1, a2);
}

template <int D, int A1, int A2>
void alphaBlendRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1, const Kit::TypeOf<A2>* a2) {
    alphaBlendRowsImpl<D, A1, A2>(size, Kit::kGroupSize, dst, a1, a2);
}

template <int D, int A1, int A2>
void alphaBlendRowsOpacityImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1,
                               const Kit::TypeOf<A2>* a2, float op) {
    walkRowsWith(AlphaDetail::OpacityGroup{_mm_set1_ps(op)}, size, step, dst, a1, a2);
}

template <int D, int A1, int A2>
void alphaBlendRowsOpacity(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1, const Kit::TypeOf<A2>* a2,
                           float op) {
    alphaBlendRowsOpacityImpl<D, A1, A2>(size, Kit::kGroupSize, dst, a1, a2, op);
}

template <int D, int A2>
void alphaScaleRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<A2>* a2, float op) {
    walkRowsWith(AlphaDetail::ScaleGroup<Kit::TypeOf<A2>>(op), size, step, dst, a2);
}

template <int D, int A2>
void alphaScaleRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A2>* a2, float op) {
    alphaScaleRowsImpl<D, A2>(size, Kit::kGroupSize, dst, a2, op);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
