#pragma once
// The bodies of the multiply, add and subtract row kernels
// (processing/ArithmeticRows.h): the row frame of processing/RowKernelBlocks.h
// with one two-input term, at the SSE2 and the AVX2 level. Included by the files that compile the instances
// (MulRows.cpp, AddRows.cpp, SubRows.cpp) and by benchmarks that time other
// store policies.

#include "processing/ArithmeticRows.h"
#include "processing/RowKernelBlocks.h"

namespace Zelvo {
namespace DataStorage {
namespace Simd {

template <class Term, int D, int X, int Y, StorePolicy P = StorePolicy::Ordinary>
void binaryRows(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2) {
    walkRows<BinaryGroup<Term>, P>(size, step, dst, in1, in2);
}

// The AVX2 instance of a term: frame, term and lane operations compiled into
// this one entry.
template <class Term, int D, int X, int Y>
ZELVO_AVX2_ENTRY void binaryRowsAvx2(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1,
                                     const Kit::TypeOf<Y>* in2) {
    walkLanes<Kit::Avx2Lanes>(BinaryGroup<Term>{}, size, dst, in1, in2);
}

#define ZELVO_ARITHMETIC_ROWS(op, Term)                                                                                \
    template <int D, int X, int Y>                                                                                     \
    void op##RowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1,                       \
                      const Kit::TypeOf<Y>* in2) {                                                                     \
        binaryRows<Term, D, X, Y>(size, step, dst, in1, in2);                                                          \
    }                                                                                                                  \
    template <int D, int X, int Y>                                                                                     \
    void op##RowsSse2(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2) {    \
        if constexpr (Term::hasBody(D, X, Y))                                                                          \
            op##RowsImpl<D, X, Y>(size, Kit::kGroupSize, dst, in1, in2);                                               \
        else                                                                                                           \
            binaryRows<Term, D, X, Y>(size, Kit::kGroupSize, dst, in1, in2);                                           \
    }                                                                                                                  \
    template <int D, int X, int Y>                                                                                     \
    void op##Rows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<X>* in1, const Kit::TypeOf<Y>* in2) {        \
        static const auto kChoice = vectorLevels(&binaryRowsAvx2<Term, D, X, Y>, &op##RowsSse2<D, X, Y>);              \
        kChoice.get()(size, dst, in1, in2);                                                                            \
    }

ZELVO_ARITHMETIC_ROWS(mul, MulTerm)
ZELVO_ARITHMETIC_ROWS(add, AddTerm)
ZELVO_ARITHMETIC_ROWS(sub, SubTerm)

#undef ZELVO_ARITHMETIC_ROWS

// The 27 code triples, for the instantiation lists: F(D, X, Y).
#define ZELVO_ALL_CODE_TRIPLES(F)                                                                                      \
    F(-1, -1, -1)                                                                                                      \
    F(-1, -1, -2) F(-1, -1, -3) F(-1, -2, -1) F(-1, -2, -2) F(-1, -2, -3) F(-1, -3, -1) F(-1, -3, -2) F(-1, -3, -3)    \
        F(-2, -1, -1) F(-2, -1, -2) F(-2, -1, -3) F(-2, -2, -1) F(-2, -2, -2) F(-2, -2, -3) F(-2, -3, -1)              \
            F(-2, -3, -2) F(-2, -3, -3) F(-3, -1, -1) F(-3, -1, -2) F(-3, -1, -3) F(-3, -2, -1) F(-3, -2, -2)          \
                F(-3, -2, -3) F(-3, -3, -1) F(-3, -3, -2) F(-3, -3, -3)

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
