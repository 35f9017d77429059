// The parts of the blend modes' rows (processing/CombinerRowsImpl.h) that
// do not depend on the mode: the staged loop at every level, and the
// complements of the inverting calls.

#include "processing/CombinerRowsImpl.h"

#include "base/LaneRounding.h"

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

void complementRow(int code, void* p, int n) {
    if (code == kTypeF32) {
        float* f = static_cast<float*>(p);
        for (int i = 0; i < n; ++i)
            f[i] = 1.0f - f[i];
        return;
    }
    unsigned char* b = static_cast<unsigned char*>(p);
    const std::size_t bytes = std::size_t(n) * sizeOfCode(code);
    for (std::size_t i = 0; i < bytes; ++i)
        b[i] = static_cast<unsigned char>(~b[i]);
}

void complementIntegers(int code, void* dst, const void* src, int n) {
    const unsigned char* s = static_cast<const unsigned char*>(src);
    unsigned char* d = static_cast<unsigned char*>(dst);
    const std::size_t bytes = std::size_t(n) * sizeOfCode(code);
    for (std::size_t i = 0; i < bytes; ++i)
        d[i] = static_cast<unsigned char>(~s[i]);
}

namespace CombinerDetail {
namespace {

// The group of the staged loop (processing/StagedRows.h) of a call at the
// level L, the inputs staged by the loaders of the level LL (L's own, or the
// level whose stores L changes), the rule P: a1 and a2 staged, then x1
// (complemented in its type for an inverting call; the copies of the
// transparent results take it from here), x2 and x3 only for the lane groups
// that blend, the colour by the mode's term.
template <class L, class LL, Path P, bool X3>
struct ModeStaged {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    // The walk stages a1 into s[kA1] and a2 into s[kA1 + 1] = s[kX2]: a2
    // moves to its slot before x2 is staged.
    static constexpr int kSlots = X3 ? kX3 + 1 : kX3, kStaged = 2, kFirst = kA1, kAlpha = kR;

    const CombinerCall& call;
    ColourRun colour;
    Kit::StagedInput<float> in[2];
    Kit::RowLoad<float> loadX1, loadX2, loadX3;
    KeptRowStore keep;
    std::size_t dSize, x1Size, x2Size;
    bool x1Float, x2Float;
    float op;
    // Complemented integer colours of one run.
    alignas(64) std::uint16_t flipped1[Kit::kTileSide];
    alignas(64) std::uint16_t flipped2[Kit::kTileSide];

    ModeStaged(const CombinerCall& c, Level level, ColourRun run)
        : call(c),
          colour(run),
          in{{c.pa1, sizeOfCode(c.x1), Kit::rowLoader<LL, float>(c.x1)},
             {c.pa2, sizeOfCode(c.a2), Kit::rowLoader<LL, float>(c.a2)}},
          loadX1(Kit::rowLoader<LL, float>(c.x1)),
          loadX2(Kit::rowLoader<LL, float>(c.x2)),
          loadX3(Kit::rowLoader<LL, float>(kTypeF32)),
          // The copies of x1 by the level's kept store (processing/BlendPaths.h).
          keep(keptRowStorer(level, c.d, c.x1)),
          dSize(sizeOfCode(c.d)),
          x1Size(sizeOfCode(c.x1)),
          x2Size(sizeOfCode(c.x2)),
          x1Float(c.x1 == kTypeF32),
          x2Float(c.x2 == kTypeF32),
          op(c.opacity) {}

    const Kit::StagedInput<float> (&staged() const)[2] { return in; }
    template <class>
    void alphas(StagedSlots s, int n) const {
        // The opacity held apart from the rows the loop stores into.
        const float o = op;
        for (int i = 0; i < n; i += L::kStep) {
            const auto a1 = IO::template load<float>(s[kA1] + i);
            auto a2 = IO::template load<float>(s[kX2] + i) * IO::splat(o);
            if constexpr (P == Path::Loop)
                a2 = a2 + IO::splat(0.0f);
            IO::store(s[kA2] + i, a2);
            IO::store(s[kR] + i, (a1 + a2) - a1 * a2);
        }
    }
    const void* backdrop(StagedSlots s, int row, int column, int n) {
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
        return kept;
    }
    template <class>
    void blend(StagedSlots s, int row, int column, int i, int end) {
        const void* x2 = Kit::elementAt(call.px2, x2Size, row, column + i);
        if (call.invert && !x2Float) {
            complementIntegers(call.x2, flipped2, x2, end - i);
            x2 = flipped2;
        }
        loadX2(s[kX2] + i, x2, end - i);
        if constexpr (X3)
            loadX3(s[kX3] + i, Kit::elementAt(call.px3, sizeof(float), row, column + i), end - i);
        colour(s, i, end, call.invert && x2Float);
    }
    void store(StagedSlots s, int row, int column, int n, const void* kept) const {
        void* d = Kit::elementAt(call.dst, dSize, row, column);
        keep(d, s[kV], s[kR], kept, n);
        if (call.invert)
            complementRow(call.d, d, n);
    }
};

template <class L, class LL, Path P>
inline void stagedAt(const CombinerCall& call, Level level, ColourRun colour, bool readsX3) {
    if (readsX3) {
        ModeStaged<L, LL, P, true> staged(call, level, colour);
        stagedRows<L>(staged, call.size);
    } else {
        ModeStaged<L, LL, P, false> staged(call, level, colour);
        stagedRows<L>(staged, call.size);
    }
}

void stagedLoop(const CombinerCall& call, ColourRun colour, bool readsX3) {
    using Loop = Kit::ScalarLanes<Kit::RoundFrame>;
    stagedAt<Loop, Loop, Path::Loop>(call, Level::Loop, colour, readsX3);
}
void stagedSse2(const CombinerCall& call, ColourRun colour, bool readsX3) {
    stagedAt<Kit::Sse2Lanes, Kit::Sse2Lanes, Path::Kernel>(call, Level::Sse2, colour, readsX3);
}
ZELVO_AVX2_ENTRY void stagedAvx2(const CombinerCall& call, ColourRun colour, bool readsX3) {
    stagedAt<Kit::Avx2Lanes, Kit::Avx2Lanes, Path::Kernel>(call, Level::Avx2, colour, readsX3);
}
void stagedLanesSse2(const CombinerCall& call, ColourRun colour, bool readsX3) {
    stagedAt<Kit::Sse2FrameLanes, Kit::Sse2Lanes, Path::Loop>(call, Level::LanesSse2, colour, readsX3);
}
ZELVO_AVX2_ENTRY void stagedLanesAvx2(const CombinerCall& call, ColourRun colour, bool readsX3) {
    stagedAt<Kit::Avx2FrameLanes, Kit::Avx2Lanes, Path::Loop>(call, Level::LanesAvx2, colour, readsX3);
}

} // namespace

void stagedModeRows(Level level, const CombinerCall& call, ColourRun colour, bool readsX3) {
    switch (level) {
    case Level::Loop: return stagedLoop(call, colour, readsX3);
    case Level::Sse2: return stagedSse2(call, colour, readsX3);
    case Level::Avx2: return stagedAvx2(call, colour, readsX3);
    case Level::LanesSse2: return stagedLanesSse2(call, colour, readsX3);
    case Level::LanesAvx2: return stagedLanesAvx2(call, colour, readsX3);
    }
}

} // namespace CombinerDetail

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
