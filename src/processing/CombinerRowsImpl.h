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

// The most channels whose blend values are chosen in the group
// (CombinerChannelsCall::choose).
constexpr int kMaxChosenChannels = 4;

// The staging rows of the staged loop; x3 only for a term that reads it.
enum Slot { kX1 = 0, kA1 = 1, kX2 = 2, kA2 = 3, kR = 4, kV = 5, kX3 = 6 };

// The level whose stores round as the kernels do: L itself, or the kernel
// level a loop-in-lanes level is built on.
template <class L>
using KernelLanesOf =
    std::conditional_t<std::is_base_of<Kit::Avx2Lanes, L>::value, Kit::Avx2Lanes, Kit::Sse2Lanes>;

// One group of a call whose codes are all T's and which does not invert,
// straight on the samples (at a vector level), for count channels of one
// plane (CombinerChannelsCall): the weights, the result alpha and its zero
// lanes once, then each channel by the staged rows' values without staging,
// then the result alpha where it is asked for. Every channel's buffers lie
// off elements past the walk's.
template <class Term, class L, Path P, class T>
inline void jointGroup(const CombinerChannelsCall& call, const T* pa1, const T* pa2, std::ptrdiff_t off) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    using AlphaIO = typename KernelLanesOf<L>::template IO<Kit::Access::Unaligned>;
    constexpr std::uint32_t kAll = Kit::kAllLanes;
    // Integer samples are +0 or above and never NaN, and so are a2', p1
    // and p2: the loop's +0.0 steps change none of them. Its capped quotient
    // is min(1, co / ar) there (1 < q ? 1 : q, so a NaN co stays NaN and
    // stores 0) wherever ar is not 0, and the lanes where it is keep x1;
    // the sign of a zero quotient is lost in the integer store.
    constexpr bool kSigned = P == Path::Loop && !std::is_integral<T>::value;
    const int count = call.count;
    const float op = call.opacity;
    auto at = [off](const void* p) { return static_cast<const T*>(p) + off; };
    auto out = [off](void* p) { return static_cast<T*>(p) + off; };
    // The blend values chosen for the group, in the place of x3 (only where
    // AVX2 runs), before the group's other values are live; the channels'
    // colours are then read from the rows the choice read.
    constexpr bool kChoice = ReadsBlendValue<Term>::value && std::is_base_of<Kit::Avx2Lanes, L>::value;
    constexpr int kChosen = kChoice ? kMaxChosenChannels : 1;
    alignas(64) float chosen[kChosen][L::kStep];
    alignas(64) float rows[2 * kChosen][Kit::kTileSide];
    bool chosenHere = false;
    if constexpr (kChoice) {
        if (call.choose && count <= kChosen) {
            float* outRows[kChosen];
            for (int k = 0; k < count; ++k) {
                IO::store(rows[k], IO::template load<float>(at(call.px1[k])));
                IO::store(rows[kChosen + k], IO::template load<float>(at(call.px2[k])));
                outRows[k] = chosen[k];
            }
            call.choose(call.chooseContext, rows, rows + kChosen, outRows, L::kStep);
            chosenHere = true;
        }
    }
    const auto one = IO::splat(1.0f);
    const auto a1 = IO::template load<float>(pa1);
    auto a2 = IO::template load<float>(pa2) * IO::splat(op);
    // The alpha blend's own a2', before the loop's +0.0 (which may turn a -0
    // of a float a2' into +0).
    const auto blendA2 = a2;
    if constexpr (kSigned)
        a2 = a2 + IO::splat(0.0f);
    const auto ar = (a1 + a2) - a1 * a2;
    const auto transparent = Kit::equal(ar, IO::splat(0.0f));
    const std::uint32_t z = Kit::laneBits(transparent);
    if (z == kAll) {
        for (int k = 0; k < count; ++k)
            IO::store(out(call.dst[k]), IO::template load<T>(at(call.px1[k])));
    } else {
        // The channels, their colours and blend values from the rows of the
        // choice (fromRows), else from the buffers: two loops, so that the
        // loop without a choice is the same as for every other term.
        auto channels = [&](auto fromRows) {
            constexpr bool kFromRows = decltype(fromRows)::value;
            for (int k = 0; k < count; ++k) {
                const auto cb = [&] {
                    if constexpr (kFromRows)
                        return IO::template load<float>(rows[k]);
                    else
                        return IO::template load<float>(at(call.px1[k]));
                }();
                const auto cs = [&] {
                    if constexpr (kFromRows)
                        return IO::template load<float>(rows[kChosen + k]);
                    else
                        return IO::template load<float>(at(call.px2[k]));
                }();
                auto p1 = cb * a1;
                auto p2 = cs * a2;
                if constexpr (kSigned) {
                    p1 = p1 + IO::splat(0.0f);
                    p2 = p2 + IO::splat(0.0f);
                }
                const auto co = [&] {
                    if constexpr (ReadsBlendValue<Term>::value)
                        return Term::template co<P>(
                            a1, a2, cb, cs, p1, p2, one,
                            IO::template load<float>(kFromRows ? chosen[k]
                                                               : static_cast<const float*>(call.px3[k]) + off));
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
                if (z == 0) {
                    IO::store(out(call.dst[k]), v);
                } else {
                    // Some lanes keep x1: the values rounded by the level's
                    // store, then chosen lane by lane.
                    alignas(64) T blended[L::kStep];
                    IO::store(blended, v);
                    IO::store(out(call.dst[k]), Kit::selectLanes(transparent, IO::template load<T>(at(call.px1[k])),
                                                                 IO::template load<T>(blended)));
                }
            }
        };
        if constexpr (kChoice) {
            if (chosenHere)
                channels(std::true_type{});
            else
                channels(std::false_type{});
        } else {
            channels(std::false_type{});
        }
    }
    if (call.alpha) {
        if constexpr (kSigned)
            AlphaIO::store(out(call.alpha), (a1 + blendA2) - a1 * blendA2);
        else
            AlphaIO::store(out(call.alpha), ar);
    }
}

// The rows of such a call, by the kit's fused walk (base/LaneEdges.h) over
// the alphas, as the normal blend's joint rows (processing/BlendRowsImpl.h).
template <class Term, class L, Path P, class T>
inline void jointRows(const CombinerChannelsCall& call) {
    T* const first = static_cast<T*>(call.dst[0]);
    Kit::walkFusedRows<L, false>(
        call.size, first,
        [&](T* at, const T* a1, const T* a2) { jointGroup<Term, L, P>(call, a1, a2, at - first); },
        static_cast<const T*>(call.pa1), static_cast<const T*>(call.pa2));
}

// The joint rows of a call at the level L by the rule P.
template <class Term, class L, Path P>
inline void jointAt(const CombinerChannelsCall& call) {
    switch (call.code) {
    case kTypeU8: return jointRows<Term, L, P, std::uint8_t>(call);
    case kTypeU16: return jointRows<Term, L, P, std::uint16_t>(call);
    default: return jointRows<Term, L, P, float>(call);
    }
}
// The entries of the joint rows, one per vector level and rule: the rows of
// one channel call them too (never inlined, so that each is compiled once).
template <class Term>
[[gnu::noinline]] void jointSse2(const CombinerChannelsCall& call) {
    jointAt<Term, Kit::Sse2Lanes, Path::Kernel>(call);
}
template <class Term>
[[gnu::noinline]] ZELVO_AVX2_ENTRY void jointAvx2(const CombinerChannelsCall& call) {
    jointAt<Term, Kit::Avx2Lanes, Path::Kernel>(call);
}
template <class Term>
[[gnu::noinline]] void jointLanesSse2(const CombinerChannelsCall& call) {
    jointAt<Term, Kit::Sse2FrameLanes, Path::Loop>(call);
}
template <class Term>
[[gnu::noinline]] ZELVO_AVX2_ENTRY void jointLanesAvx2(const CombinerChannelsCall& call) {
    jointAt<Term, Kit::Avx2FrameLanes, Path::Loop>(call);
}

// One call whose codes are all one and which does not invert, as the joint
// call of its one channel at the level L by the rule P.
template <class Term, class L, Path P>
inline void oneChannelJoint(const CombinerCall& call) {
    void* dst[1] = {call.dst};
    const void* x1[1] = {call.px1};
    const void* x2[1] = {call.px2};
    const void* x3[1] = {call.px3};
    CombinerChannelsCall joint{call.size, call.d, 1, dst, x1, call.pa1, x2, call.pa2, call.opacity};
    if constexpr (ReadsBlendValue<Term>::value)
        joint.px3 = x3;
    constexpr bool kAvx2 = std::is_base_of<Kit::Avx2Lanes, L>::value;
    if constexpr (P == Path::Kernel)
        kAvx2 ? jointAvx2<Term>(joint) : jointSse2<Term>(joint);
    else
        kAvx2 ? jointLanesAvx2<Term>(joint) : jointLanesSse2<Term>(joint);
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
        if (!call.invert && call.d == call.x1 && call.x1 == call.x2 && call.x2 == call.a2)
            return oneChannelJoint<Term, L, P>(call);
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
template <bool HasKernel>
void CombinerRows<Term>::channels(const CombinerChannelsCall& call) {
    using Fn = void (*)(const CombinerChannelsCall&);
    // The levels of kernel() or lanes(): the same choice, so that every
    // channel gets the bytes of its own call.
    if constexpr (HasKernel) {
        static const Kit::KernelChoice<Fn> kChoice{{Kit::kAvx2, &CombinerDetail::jointAvx2<Term>},
                                                   {0, &CombinerDetail::jointSse2<Term>}};
        kChoice.get()(call);
    } else {
        static const Kit::KernelChoice<Fn> kChoice{{Kit::kAvx2, &CombinerDetail::jointLanesAvx2<Term>},
                                                   {0, &CombinerDetail::jointLanesSse2<Term>}};
        kChoice.get()(call);
    }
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
