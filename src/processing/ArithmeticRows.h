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
// apart; only while Kit::rowKernelsAllowed().
//
// Each entry runs the AVX2 instance of its term where the active features
// have AVX2, else the SSE2 one: the members listed as having a body
// (MulTerm::hasBody, AddTerm::hasBody, SubTerm::hasBody) forward to
// <op>RowsImpl<D,X,Y>(size, step, ...) with step 16; the body advances its
// column by step and handles 16 elements each time. The scalar loops of the
// operators are the same terms at the scalar level (loopRows). The
// instances are compiled in MulRows.cpp, AddRows.cpp and SubRows.cpp.

#include "base/ChannelTraits.h"
#include "processing/RowKernelBlocks.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

// The three operations, written once over the values of a level
// (base/Lanes.h): one sample of the working type W for the scalar
// loops, a group of 16 for the kernels.
struct MulTerm {
    template <class V>
    static V apply(const V& a, const V& b) {
        return Kit::mulUnit(a, b);
    }
    // Own loop: all 8-bit, float inputs into an integer destination, and the
    // 8-bit product widened to 16 bits.
    static constexpr bool hasBody(int d, int x, int y) {
        return !((x == -1 && y == -1 && d != -3) || (x == -3 && y == -3));
    }
};

struct AddTerm {
    template <class V>
    static V apply(const V& a, const V& b) {
        return Kit::addWrap(a, b);
    }
    // A float destination with exactly one float input.
    static constexpr bool hasBody(int d, int x, int y) { return d == -3 && ((x == -3) != (y == -3)); }
};

struct SubTerm {
    template <class V>
    static V apply(const V& a, const V& b) {
        return Kit::subWrap(a, b);
    }
    static constexpr bool hasBody(int d, int x, int y) { return AddTerm::hasBody(d, x, y); }
};

// One group of a two-input term at any level: both inputs loaded into the
// working type, the term applied, the result stored as D.
template <class Term>
struct BinaryGroup {
    template <class IO, class D, class X, class Y>
    static void group(D* dst, const X* a, const Y* b) {
        using W = WorkingType<X, Y>;
        IO::store(dst, Term::apply(IO::template load<W>(a), IO::template load<W>(b)));
    }
};

// The scalar loop of a term over a piece of any width (rows 64 apart).
template <class Term, class D, class X, class Y>
inline void loopRows(const int* size, D* dst, const X* in1, const Y* in2) {
    walkLanes<LoopLanes>(BinaryGroup<Term>{}, size, dst, in1, in2);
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
