#pragma once
// The bodies of a mode's rows (processing/CombinerRows.h): included by the
// one file that registers the mode, which instantiates them once per level.

#include "processing/CombinerRows.h"
#include "processing/StagedRows.h"

#include "base/LaneEdges.h"
#include "base/LaneOps.h"
#include "base/LaneRounding.h"
#include "base/Lanes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// n samples of the code at p complemented in their type: the integer codes
// bit by bit (F - v), floats 1 - v.
void complementRow(int code, void* p, int n);
// The complement of n integer samples of the code from src into dst.
void complementIntegers(int code, void* dst, const void* src, int n);

namespace CombinerDetail {

// The staging rows of the staged loop; x3 only for a term that reads it.
enum Slot { kX1 = 0, kA1 = 1, kX2 = 2, kA2 = 3, kR = 4, kV = 5, kX3 = 6 };

// One group of a call whose codes are all T's and which does not invert,
// straight on the samples (at a vector level): the staged rows' values
// without staging.
template <class Term, class L, Path P, class T>
inline void fusedGroup(T* d, const T* x1, const T* pa1, const T* x2, const T* pa2, float op,
                       [[maybe_unused]] const float* x3 = nullptr) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    constexpr std::uint32_t kAll = L::kStep == 1 ? 1u : Kit::kAllLanes;
    // Integer samples are +0 or above and never NaN, and so are a2', p1
    // and p2: the loop's +0.0 steps change none of them. Its capped quotient
    // is min(1, co / ar) there (1 < q ? 1 : q, so a NaN co stays NaN and
    // stores 0) wherever ar is not 0, and the lanes where it is keep x1;
    // the sign of a zero quotient is lost in the integer store.
    constexpr bool kSigned = P == Path::Loop && !std::is_integral<T>::value;
    const auto one = IO::splat(1.0f);
    const auto a1 = IO::template load<float>(pa1);
    auto a2 = IO::template load<float>(pa2) * IO::splat(op);
    if constexpr (kSigned)
        a2 = a2 + IO::splat(0.0f);
    const auto ar = (a1 + a2) - a1 * a2;
    const auto transparent = Kit::equal(ar, IO::splat(0.0f));
    const std::uint32_t z = Kit::laneBits(transparent);
    if (z == kAll) {
        IO::store(d, IO::template load<T>(x1));
        return;
    }
    const auto cb = IO::template load<float>(x1);
    const auto cs = IO::template load<float>(x2);
    auto p1 = cb * a1;
    auto p2 = cs * a2;
    if constexpr (kSigned) {
        p1 = p1 + IO::splat(0.0f);
        p2 = p2 + IO::splat(0.0f);
    }
    const auto co = [&] {
        if constexpr (ReadsBlendValue<Term>::value)
            return Term::template co<P>(a1, a2, cb, cs, p1, p2, one, IO::template load<float>(x3));
        else
            return Term::template co<P>(a1, a2, cb, cs, p1, p2, one);
    }();
    std::decay_t<decltype(co)> v;
    if constexpr (kSigned)
        v = Kit::select(Kit::greaterEqual(co, ar), one, co / ar + IO::splat(0.0f));
    else if constexpr (P == Path::Loop)
        v = Kit::min(one, co / ar);
    else
        v = Kit::quotientBelowOne(co, ar);
    if constexpr (L::kStep == 1) {
        IO::store(d, v);
    } else if (z == 0) {
        IO::store(d, v);
    } else {
        // Some lanes keep x1: the values rounded by the level's store, then
        // chosen lane by lane.
        alignas(64) T blended[L::kStep];
        IO::store(blended, v);
        IO::store(d, Kit::selectLanes(transparent, IO::template load<T>(x1), IO::template load<T>(blended)));
    }
}

// The rows of such a call, by the kit's fused walk (base/LaneEdges.h), as
// the normal blend's fused rows (processing/NormalCompositeRows.h).
template <class Term, class L, Path P, class T>
inline void fusedRows(const CombinerCall& call) {
    const float op = call.opacity;
    T* d = static_cast<T*>(call.dst);
    const T* x1 = static_cast<const T*>(call.px1);
    const T* a1 = static_cast<const T*>(call.pa1);
    const T* x2 = static_cast<const T*>(call.px2);
    const T* a2 = static_cast<const T*>(call.pa2);
    if constexpr (ReadsBlendValue<Term>::value)
        Kit::walkFusedRows<L, false>(
            call.size, d,
            [op](T* out, const T* p1, const T* q1, const T* p2, const T* q2, const float* p3) {
                fusedGroup<Term, L, P>(out, p1, q1, p2, q2, op, p3);
            },
            x1, a1, x2, a2, static_cast<const float*>(call.px3));
    else
        Kit::walkFusedRows<L, false>(
            call.size, d,
            [op](T* out, const T* p1, const T* q1, const T* p2, const T* q2) {
                fusedGroup<Term, L, P>(out, p1, q1, p2, q2, op);
            },
            x1, a1, x2, a2);
}

// The colour of the lane groups from i to end of a run that blend, by a
// mode's term at a level, on the staged rows of the staged loop
// (processing/StagedRows.h): v from a1, a2', ar, cb, cs (complemented first
// where flipX2: the float x2 of an inverting call) and x3.
using ColourRun = void (*)(StagedSlots s, int i, int end, bool flipX2);

// The staged rows of a call at the level given, one body per level for
// every mode: the mode's colour by colour, x3 staged where readsX3
// (processing/CombinerEdges.cpp).
void stagedModeRows(Level level, const CombinerCall& call, ColourRun colour, bool readsX3);

template <class Term, class L, Path P>
inline void colourBody(StagedSlots s, int i, int end, bool flipX2) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    for (; i < end; i += L::kStep) {
        const auto one = IO::splat(1.0f);
        const auto a1 = IO::template load<float>(s[kA1] + i);
        const auto a2 = IO::template load<float>(s[kA2] + i);
        const auto ar = IO::template load<float>(s[kR] + i);
        const auto cb = IO::template load<float>(s[kX1] + i);
        auto cs = IO::template load<float>(s[kX2] + i);
        if (flipX2)
            cs = one - cs;
        auto p1 = cb * a1;
        auto p2 = cs * a2;
        if constexpr (P == Path::Loop) {
            p1 = p1 + IO::splat(0.0f);
            p2 = p2 + IO::splat(0.0f);
        }
        const auto co = [&] {
            if constexpr (ReadsBlendValue<Term>::value)
                return Term::template co<P>(a1, a2, cb, cs, p1, p2, one, IO::template load<float>(s[kX3] + i));
            else
                return Term::template co<P>(a1, a2, cb, cs, p1, p2, one);
        }();
        if constexpr (P == Path::Loop)
            IO::store(s[kV] + i, Kit::select(Kit::greaterEqual(co, ar), one, co / ar + IO::splat(0.0f)));
        else
            IO::store(s[kV] + i, Kit::quotientBelowOne(co, ar));
    }
}

template <class Term, class L, Path P>
void colourRun(StagedSlots s, int i, int end, bool flipX2) {
    colourBody<Term, L, P>(s, i, end, flipX2);
}
template <class Term, class L, Path P>
ZELVO_AVX2_ENTRY void colourRunAvx2(StagedSlots s, int i, int end, bool flipX2) {
    colourBody<Term, L, P>(s, i, end, flipX2);
}

// The rows of a call at the level L, the term's values by the rule P: the
// members of one type fused at the vector levels, else the staged loop with
// the term's colour.
template <class Term, class L, Path P>
inline void rowsAt(const CombinerCall& call, Level level) {
    // The vector levels run the members of one type straight on the samples
    // (the loop keeps its staged rows, which the compiler vectorises); x3 is
    // read as stored, f32.
    if constexpr (L::kStep > 1) {
        if (!call.invert && call.d == call.x1 && call.x1 == call.x2 && call.x2 == call.a2) {
            switch (call.d) {
            case kTypeU8: return fusedRows<Term, L, P, std::uint8_t>(call);
            case kTypeU16: return fusedRows<Term, L, P, std::uint16_t>(call);
            default: return fusedRows<Term, L, P, float>(call);
            }
        }
    }
    if constexpr (std::is_base_of<Kit::Avx2Lanes, L>::value)
        stagedModeRows(level, call, &colourRunAvx2<Term, L, P>, ReadsBlendValue<Term>::value);
    else
        stagedModeRows(level, call, &colourRun<Term, L, P>, ReadsBlendValue<Term>::value);
}

template <class Term>
ZELVO_AVX2_ENTRY void avx2Rows(const CombinerCall& call) {
    rowsAt<Term, Kit::Avx2Lanes, Path::Kernel>(call, Level::Avx2);
}
template <class Term>
ZELVO_AVX2_ENTRY void lanesAvx2Rows(const CombinerCall& call) {
    rowsAt<Term, Kit::Avx2FrameLanes, Path::Loop>(call, Level::LanesAvx2);
}

} // namespace CombinerDetail

template <class Term>
void CombinerRows<Term>::loop(const CombinerCall& call) {
    using Loop = Kit::ScalarLanes<Kit::RoundFrame>;
    CombinerDetail::rowsAt<Term, Loop, Path::Loop>(call, Level::Loop);
}
template <class Term>
void CombinerRows<Term>::sse2(const CombinerCall& call) {
    CombinerDetail::rowsAt<Term, Kit::Sse2Lanes, Path::Kernel>(call, Level::Sse2);
}
template <class Term>
void CombinerRows<Term>::avx2(const CombinerCall& call) {
    CombinerDetail::avx2Rows<Term>(call);
}
template <class Term>
void CombinerRows<Term>::lanesSse2(const CombinerCall& call) {
    CombinerDetail::rowsAt<Term, Kit::Sse2FrameLanes, Path::Loop>(call, Level::LanesSse2);
}
template <class Term>
void CombinerRows<Term>::lanesAvx2(const CombinerCall& call) {
    CombinerDetail::lanesAvx2Rows<Term>(call);
}
template <class Term>
void CombinerRows<Term>::kernel(const CombinerCall& call) {
    using Fn = void (*)(const CombinerCall&);
    static const Kit::KernelChoice<Fn> kChoice{{Kit::kAvx2, &CombinerRows::avx2}, {0, &CombinerRows::sse2}};
    kChoice.get()(call);
}
template <class Term>
void CombinerRows<Term>::lanes(const CombinerCall& call) {
    using Fn = void (*)(const CombinerCall&);
    static const Kit::KernelChoice<Fn> kChoice{{Kit::kAvx2, &CombinerRows::lanesAvx2},
                                               {0, &CombinerRows::lanesSse2}};
    kChoice.get()(call);
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
