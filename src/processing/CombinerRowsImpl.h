#pragma once
// The bodies of a mode's rows (processing/CombinerRows.h): included by the
// one file that registers the mode, which instantiates them once per level.

#include "processing/CombinerRows.h"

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

enum Slot { kX1 = 0, kA1 = 1, kX2 = 2, kA2 = 3, kR = 4, kV = 5, kX3 = 6 };

template <class Term>
constexpr int slotsOf() {
    return ReadsBlendValue<Term>::value ? 7 : 6;
}

// One group of a call whose codes are all T's and which does not invert,
// straight on the samples (at a vector level): the staged rows' values
// without staging.
template <class Term, class L, Path P, class T>
inline void fusedGroup(T* d, const T* x1, const T* pa1, const T* x2, const T* pa2, float op,
                       [[maybe_unused]] const float* x3 = nullptr) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    constexpr std::uint32_t kAll = L::kStep == 1 ? 1u : Kit::kAllLanes;
    const auto one = IO::splat(1.0f);
    const auto a1 = IO::template load<float>(pa1);
    auto a2 = IO::template load<float>(pa2) * IO::splat(op);
    if constexpr (P == Path::Loop)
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
    if constexpr (P == Path::Loop) {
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
    if constexpr (P == Path::Loop)
        v = Kit::select(Kit::greaterEqual(co, ar), one, co / ar + IO::splat(0.0f));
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

template <class Term, class L, Path P, class T>
inline void fusedRows(const CombinerCall& call) {
    T* d = static_cast<T*>(call.dst);
    const T* x1 = static_cast<const T*>(call.px1);
    const T* a1 = static_cast<const T*>(call.pa1);
    const T* x2 = static_cast<const T*>(call.px2);
    const T* a2 = static_cast<const T*>(call.pa2);
    const int width = call.size[0], height = call.size[1];
    for (int r = 0; r < height; ++r) {
        const std::size_t o = std::size_t(r) * Kit::kTileSide;
        for (int i = 0; i < width; i += L::kStep) {
            if constexpr (ReadsBlendValue<Term>::value)
                fusedGroup<Term, L, P>(d + o + i, x1 + o + i, a1 + o + i, x2 + o + i, a2 + o + i, call.opacity,
                                       static_cast<const float*>(call.px3) + o + i);
            else
                fusedGroup<Term, L, P>(d + o + i, x1 + o + i, a1 + o + i, x2 + o + i, a2 + o + i, call.opacity);
        }
    }
}

// The rows of a call at the level L, the term's values by the rule P, the
// inputs staged by the loaders of the level LL (L's own, or the level whose
// stores L changes).
template <class Term, class L, class LL, Path P>
inline void rowsAt(const CombinerCall& call, Level level) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    constexpr bool kX3Read = ReadsBlendValue<Term>::value;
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
    Kit::StagingRows<float, slotsOf<Term>()> staging;
    // Complemented integer colours of one run.
    alignas(64) std::uint16_t flipped1[Kit::kTileSide];
    alignas(64) std::uint16_t flipped2[Kit::kTileSide];
    float(*s)[Kit::kTileSide] = staging.row;
    const Kit::StagedInput<float> in[2] = {{call.pa1, sizeOfCode(call.x1), Kit::rowLoader<LL, float>(call.x1)},
                                           {call.pa2, sizeOfCode(call.a2), Kit::rowLoader<LL, float>(call.a2)}};
    const Kit::RowLoad<float> loadX1 = Kit::rowLoader<LL, float>(call.x1);
    const Kit::RowLoad<float> loadX2 = Kit::rowLoader<LL, float>(call.x2);
    [[maybe_unused]] const Kit::RowLoad<float> loadX3 = Kit::rowLoader<LL, float>(kTypeF32);
    // The copies of x1 by the level's kept store (processing/BlendPaths.h).
    const KeptRowStore keep = keptRowStorer(level, call.d, call.x1);
    const std::size_t dSize = sizeOfCode(call.d), x1Size = sizeOfCode(call.x1), x2Size = sizeOfCode(call.x2);
    const bool x1Float = call.x1 == kTypeF32, x2Float = call.x2 == kTypeF32;
    const float op = call.opacity;
    Kit::walkStagedRows<float, 2>(call.size, in, s + kA1, [&](int row, int column, int n) {
        // walkStagedRows stages a1 into s[kA1] and a2 into s[kA1 + 1] = s[kX2]:
        // a2 moves to its slot before x2 is staged.
        for (int i = 0; i < n; i += L::kStep) {
            const auto a1 = IO::template load<float>(s[kA1] + i);
            auto a2 = IO::template load<float>(s[kX2] + i) * IO::splat(op);
            if constexpr (P == Path::Loop)
                a2 = a2 + IO::splat(0.0f);
            IO::store(s[kA2] + i, a2);
            IO::store(s[kR] + i, (a1 + a2) - a1 * a2);
        }
        // x1, complemented in its type for an inverting call; the copies of
        // the transparent results take it from here.
        const void* x1 = Kit::elementAt(call.px1, x1Size, row, column);
        const void* kept = x1;
        if (call.invert && !x1Float) {
            complementIntegers(call.x1, flipped1, x1, n);
            kept = flipped1;
        }
        loadX1(s[kX1], kept, n);
        if (x1Float) {
            if (call.invert)
                for (int i = 0; i < n; i += L::kStep)
                    IO::store(s[kX1] + i, IO::splat(1.0f) - IO::template load<float>(s[kX1] + i));
            kept = s[kX1];
        }
        // The runs of groups that blend: x2 staged, the colour computed.
        for (int i = 0; i < n;) {
            if (!anyBlended<IO>(s[kR] + i)) {
                i += L::kStep;
                continue;
            }
            int end = i + L::kStep;
            while (end < n && anyBlended<IO>(s[kR] + end))
                end += L::kStep;
            const void* x2 = Kit::elementAt(call.px2, x2Size, row, column + i);
            if (call.invert && !x2Float) {
                complementIntegers(call.x2, flipped2, x2, end - i);
                x2 = flipped2;
            }
            loadX2(s[kX2] + i, x2, end - i);
            if constexpr (kX3Read)
                loadX3(s[kX3] + i, Kit::elementAt(call.px3, sizeof(float), row, column + i), end - i);
            for (; i < end; i += L::kStep) {
                const auto one = IO::splat(1.0f);
                const auto a1 = IO::template load<float>(s[kA1] + i);
                const auto a2 = IO::template load<float>(s[kA2] + i);
                const auto ar = IO::template load<float>(s[kR] + i);
                const auto cb = IO::template load<float>(s[kX1] + i);
                auto cs = IO::template load<float>(s[kX2] + i);
                if (call.invert && x2Float)
                    cs = one - cs;
                auto p1 = cb * a1;
                auto p2 = cs * a2;
                if constexpr (P == Path::Loop) {
                    p1 = p1 + IO::splat(0.0f);
                    p2 = p2 + IO::splat(0.0f);
                }
                const auto co = [&] {
                    if constexpr (kX3Read)
                        return Term::template co<P>(a1, a2, cb, cs, p1, p2, one,
                                                    IO::template load<float>(s[kX3] + i));
                    else
                        return Term::template co<P>(a1, a2, cb, cs, p1, p2, one);
                }();
                if constexpr (P == Path::Loop)
                    IO::store(s[kV] + i, Kit::select(Kit::greaterEqual(co, ar), one, co / ar + IO::splat(0.0f)));
                else
                    IO::store(s[kV] + i, Kit::quotientBelowOne(co, ar));
            }
        }
        void* d = Kit::elementAt(call.dst, dSize, row, column);
        keep(d, s[kV], s[kR], kept, n);
        if (call.invert)
            complementRow(call.d, d, n);
    });
}

template <class Term>
ZELVO_AVX2_ENTRY void avx2Rows(const CombinerCall& call) {
    rowsAt<Term, Kit::Avx2Lanes, Kit::Avx2Lanes, Path::Kernel>(call, Level::Avx2);
}
template <class Term>
ZELVO_AVX2_ENTRY void lanesAvx2Rows(const CombinerCall& call) {
    rowsAt<Term, Kit::Avx2FrameLanes, Kit::Avx2Lanes, Path::Loop>(call, Level::LanesAvx2);
}

} // namespace CombinerDetail

template <class Term>
void CombinerRows<Term>::loop(const CombinerCall& call) {
    using Loop = Kit::ScalarLanes<Kit::RoundFrame>;
    CombinerDetail::rowsAt<Term, Loop, Loop, Path::Loop>(call, Level::Loop);
}
template <class Term>
void CombinerRows<Term>::sse2(const CombinerCall& call) {
    CombinerDetail::rowsAt<Term, Kit::Sse2Lanes, Kit::Sse2Lanes, Path::Kernel>(call, Level::Sse2);
}
template <class Term>
void CombinerRows<Term>::avx2(const CombinerCall& call) {
    CombinerDetail::avx2Rows<Term>(call);
}
template <class Term>
void CombinerRows<Term>::lanesSse2(const CombinerCall& call) {
    CombinerDetail::rowsAt<Term, Kit::Sse2FrameLanes, Kit::Sse2Lanes, Path::Loop>(call,
                                                                                   Level::LanesSse2);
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
