#pragma once
// The row kernels of multiply, add and subtract, and the per-sample terms
// that both the kernels and the operators' scalar loops compute.
//
// mulRows<D,X,Y>, addRows<D,X,Y> and subRows<D,X,Y> exist for every
// combination of the codes -1, -2, -3 (destination, first input, second
// input): each brings both inputs into the working type of X and Y
// (processing/RowKernelBlocks.h), multiplies on the unit scale, adds or
// subtracts there (integers modulo 256 or 65536, floats unclamped) and
// converts the result into D. Called as kernel(size, dst, in1, in2) with
// size {width, height}, width a positive multiple of 16, rows 64 elements
// apart; only while rowKernelsAllowed().
//
// The members listed as having a body (MulTerm::hasBody, AddTerm::hasBody,
// SubTerm::hasBody) forward to <op>RowsImpl<D,X,Y>(size, step, ...) with step
// 16; the body advances its column by step and handles 16 elements each time.
// The instances are compiled in MulRows.cpp, AddRows.cpp and SubRows.cpp.

#include "pixel/base/ChannelTraits.h"
#include "processing/RowKernelBlocks.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

// The three operations, each as one sample and as a group of 16 in the
// working type W.
struct MulTerm {
    template <class W>
    static W apply(W a, W b) {
        return Kit::ChannelTraits<W>::mulUnit(a, b);
    }
    template <class W>
    static Group16<W> apply(const Group16<W>& a, const Group16<W>& b) {
        return mulUnit(a, b);
    }
    // Own loop: all 8-bit, float inputs into an integer destination, and the
    // 8-bit product widened to 16 bits.
    static constexpr bool hasBody(int d, int x, int y) {
        return !((x == -1 && y == -1 && d != -3) || (x == -3 && y == -3));
    }
};

struct AddTerm {
    template <class W>
    static W apply(W a, W b) {
        return static_cast<W>(a + b);
    }
    template <class W>
    static Group16<W> apply(const Group16<W>& a, const Group16<W>& b) {
        return addWrap(a, b);
    }
    // A float destination with exactly one float input.
    static constexpr bool hasBody(int d, int x, int y) { return d == -3 && ((x == -3) != (y == -3)); }
};

struct SubTerm {
    template <class W>
    static W apply(W a, W b) {
        return static_cast<W>(a - b);
    }
    template <class W>
    static Group16<W> apply(const Group16<W>& a, const Group16<W>& b) {
        return subWrap(a, b);
    }
    static constexpr bool hasBody(int d, int x, int y) { return AddTerm::hasBody(d, x, y); }
};

// One destination element of the scalar loop: both inputs into the working
// type (half up), the term, the result into D.
template <class Term, class D, class X, class Y>
inline D loopElement(X a, Y b) {
    using W = WorkingType<X, Y>;
    return loopSample<D>(Term::apply(loopSample<W>(a), loopSample<W>(b)));
}

template <int D, int X, int Y>
void mulRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2);
template <int D, int X, int Y>
void mulRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2);
template <int D, int X, int Y>
void addRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2);
template <int D, int X, int Y>
void addRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2);
template <int D, int X, int Y>
void subRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2);
template <int D, int X, int Y>
void subRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2);

// The kernel entry of a term, for the operators.
template <class Term>
struct RowKernelOf;
template <>
struct RowKernelOf<MulTerm> {
    template <int D, int X, int Y>
    static void run(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* a, const Kit::TypeOf<Y>* b) {
        mulRows<D, X, Y>(size, dst, a, b);
    }
};
template <>
struct RowKernelOf<AddTerm> {
    template <int D, int X, int Y>
    static void run(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* a, const Kit::TypeOf<Y>* b) {
        addRows<D, X, Y>(size, dst, a, b);
    }
};
template <>
struct RowKernelOf<SubTerm> {
    template <int D, int X, int Y>
    static void run(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* a, const Kit::TypeOf<Y>* b) {
        subRows<D, X, Y>(size, dst, a, b);
    }
};

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
