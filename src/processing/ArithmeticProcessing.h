#pragma once
// The arithmetic operators on two inputs, for every combination of the type
// codes -1, -2, -3 (destination D, first input X, second input Y):
//
//   DataProcessing_mul            dst = in1 * in2 on the unit scale
//   DataProcessing_add            dst = in1 + in2
//   DataProcessing_sub            dst = in1 - in2
//   DataProcessing_copy_not_zero  dst = in1 where in2 is not zero, else kept
//
// mul, add and sub compute in the working type of X and Y
// (processing/RowKernelBlocks.h): integer sums and differences wrap modulo
// 256 or 65536, float results are not clamped, floats become integers
// saturating (clamped, NaN giving 0). A piece whose width is a multiple of
// 16 (at least 16) goes to the row kernel (processing/ArithmeticRows.h),
// which rounds floats to nearest with ties to even; any other piece, and
// every piece when the kernels may not run, to the scalar loop, which rounds
// half up. Loop and kernels are one term (Simd::MulTerm, AddTerm, SubTerm)
// at different levels. The two differ only where a float becomes an integer at an exact
// half.
//
// The factories give opacity 0; these operators never read it.

#include "base/ChannelTraits.h"
#include "base/TileGrid.h"
#include "processing/ArithmeticRows.h"
#include "processing/BaseDataProcessing.h"
#include "processing/NormalCompositeRows.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

BaseDataProcessing::ptr_t createDataProcessing_mul(int dst, int in1, int in2);
BaseDataProcessing::ptr_t createDataProcessing_add(int dst, int in1, int in2);
BaseDataProcessing::ptr_t createDataProcessing_sub(int dst, int in1, int in2);
BaseDataProcessing::ptr_t createDataProcessing_copy_not_zero(int dst, int in1, int in2);

BaseDataProcessing::ptr_t createDataProcessing_mulImpl(int dst, int in1, int in2);
BaseDataProcessing::ptr_t createDataProcessing_addImpl(int dst, int in1, int in2);
BaseDataProcessing::ptr_t createDataProcessing_subImpl(int dst, int in1, int in2);
BaseDataProcessing::ptr_t createDataProcessing_copy_not_zeroImpl(int dst, int in1, int in2);

namespace OperatorDetail {

// A uniform value counts as zero when it equals 0 (float: compares equal to
// 0.0, so -0.0 is zero and NaN is not). Null means "not uniform".
template <class T>
inline bool uniformZero(const void* p) {
    return p != nullptr && *static_cast<const T*>(p) == T(0);
}

// What the three computing families share: the codes, and the piece
// computation through the row kernel or the scalar loop.
template <class Term, int D, int X, int Y>
class ArithmeticProcessing : public BaseDataProcessing {
public:
    using TD = Kit::TypeOf<D>;
    using TX = Kit::TypeOf<X>;
    using TY = Kit::TypeOf<Y>;

    int channelType(unsigned i) const override { return i == 0 ? D : (i == 1 ? X : (i == 2 ? Y : 0)); }

    void process2(void* dst, const void* in1, const void* in2, const int* size, unsigned) override {
        TD* d = static_cast<TD*>(dst);
        const TX* a = static_cast<const TX*>(in1);
        const TY* b = static_cast<const TY*>(in2);
        Blend::byPath(
            size, [&] { Simd::RowKernelOf<Term>::template run<D, X, Y>(size, d, a, b); },
            [&] { Simd::loopRows<Term>(size, d, a, b); });
    }
};

} // namespace OperatorDetail

template <int D, int X, int Y>
class DataProcessing_mul final : public OperatorDetail::ArithmeticProcessing<Simd::MulTerm, D, X, Y> {
public:
    // A zero factor gives that input; two uniform inputs one computed value.
    int prepare2(const void* in1, const void* in2) override {
        if (OperatorDetail::uniformZero<Kit::TypeOf<X>>(in1))
            return 1;
        if (OperatorDetail::uniformZero<Kit::TypeOf<Y>>(in2))
            return 2;
        return in1 && in2 ? -1 : 0;
    }
};

template <int D, int X, int Y>
class DataProcessing_add final : public OperatorDetail::ArithmeticProcessing<Simd::AddTerm, D, X, Y> {
public:
    // Adding zero gives the other input.
    int prepare2(const void* in1, const void* in2) override {
        if (OperatorDetail::uniformZero<Kit::TypeOf<X>>(in1))
            return 2;
        if (OperatorDetail::uniformZero<Kit::TypeOf<Y>>(in2))
            return 1;
        return in1 && in2 ? -1 : 0;
    }
};

template <int D, int X, int Y>
class DataProcessing_sub final : public OperatorDetail::ArithmeticProcessing<Simd::SubTerm, D, X, Y> {
public:
    // Only a zero second input is a shortcut: 0 - b is not b.
    int prepare2(const void* in1, const void* in2) override {
        if (OperatorDetail::uniformZero<Kit::TypeOf<Y>>(in2))
            return 1;
        return in1 && in2 ? -1 : 0;
    }
};

template <int D, int X, int Y>
class DataProcessing_copy_not_zero final : public BaseDataProcessing {
public:
    using TD = Kit::TypeOf<D>;
    using TX = Kit::TypeOf<X>;
    using TY = Kit::TypeOf<Y>;

    int channelType(unsigned i) const override { return i == 0 ? D : (i == 1 ? X : (i == 2 ? Y : 0)); }

    // Decided by the mask alone: not uniform, process; uniformly zero, leave
    // the piece; uniformly not zero (NaN included), the converted first input.
    int prepare2(const void*, const void* in2) override {
        if (!in2)
            return 0;
        return OperatorDetail::uniformZero<TY>(in2) ? -2 : 1;
    }

    // The destination keeps its value where the mask is zero.
    void process2(void* dst, const void* in1, const void* in2, const int* size, unsigned) override {
        TD* d = static_cast<TD*>(dst);
        const TX* a = static_cast<const TX*>(in1);
        const TY* m = static_cast<const TY*>(in2);
        const int width = size[0], height = size[1];
        for (int r = 0; r < height; ++r, d += Kit::kTileSide, a += Kit::kTileSide, m += Kit::kTileSide)
            for (int i = 0; i < width; ++i)
                if (!(m[i] == TY(0)))
                    d[i] = Simd::loopSample<TD>(a[i]);
    }
};

} // namespace DataStorage
} // namespace Zelvo
