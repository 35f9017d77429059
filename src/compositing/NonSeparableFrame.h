#pragma once
// Stage 1 of the non-separable modes' combine functions
// (compositing/NonSeparableCombine.cpp): the walk over the tiles that
// computes the blend values. Each pair of modes compiles its stage 1 in a
// unit of its own, so that none of them is a large compile; the others see
// it declared only. The rest of the frame, the banded call of both stages
// and the alpha step, is one function for all six.

#include "compositing/CombineFunctions.h"

#include "compositing/CompositingLogging.h"
#include "pixel/PlaneCopy.h"
#include "processing/modes/HslBlend.h"
#include "processing/modes/NonSeparableTerms.h"
#include "base/ColorModel.h"
#include "base/CpuFeatures.h"
#include "base/LaneEdges.h"
#include "base/LaneOps.h"
#include "base/LaneRounding.h"
#include "base/Lanes.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <atomic>
#include <memory>
#include <type_traits>

namespace Zelvo {
namespace Document {
namespace NonSeparableFrame {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

using NonSeparableModes::BrightnessChoiceTerm;
using NonSeparableModes::ColorTerm;
using NonSeparableModes::LabCopy;
using NonSeparableModes::LuminosityTerm;
using NonSeparableModes::Model;
using NonSeparableModes::PolarTerm;

// ---------------------------------------------------------------------------
// Stage 1: the walk over the tiles of the region.
// ---------------------------------------------------------------------------

constexpr int kMaxSlots = 4;

inline std::size_t codeBytes(int code) {
    return code == kTypeU8 ? 1 : code == kTypeU16 ? 2 : 4;
}

struct Stage1 {
    Model model;
    int used;                  // channels read and written
    ChannelId ids[kMaxSlots];  // in the model's order
    int backdropCode, sourceCode;
};

// The model argument of blendRunOf that stands for the model of the call.
constexpr int kModelOfCall = -1;

// One run of n pixels: the staged fractions of both sides into the blend
// value rows (the scratch tile's own), at the level L, for the model M (a
// Model, or kModelOfCall: st's); the colour arithmetic is compiled into it.
template <class Term, class L, int M>
__attribute__((flatten)) void blendRunOf(const Stage1& st, float (*b)[Kit::kTileSide], float (*s)[Kit::kTileSide],
                                         float* const* out, int from, int to) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    const Model m = M == kModelOfCall ? st.model : Model(M);
    // The chroma terms read and write three channels in every model; at
    // AVX2, where Color and Luminosity run, that count known here keeps the
    // values in registers instead of copies through memory.
    constexpr bool kThree = Term::kChroma && std::is_same<L, Kit::Avx2Lanes>::value;
    const int used = kThree ? 3 : M == kModelOfCall ? st.used : m == Model::Cmyk && !Term::kChroma ? 4 : 3;
    const auto one = IO::splat(1.0f);
    for (int i = from; i < to; i += L::kStep) {
        std::decay_t<decltype(one)> vb[kMaxSlots], vs[kMaxSlots], vo[kMaxSlots];
        for (int k = 0; k < used; ++k) {
            vb[k] = IO::template load<float>(b[k] + i);
            vs[k] = IO::template load<float>(s[k] + i);
            vo[k] = one - one;
        }
        Term::blend(m, vb, vs, vo, one);
        for (int k = 0; k < used; ++k)
            IO::store(out[k] + i, vo[k]);
    }
}

// The brightness choice is a few operations a pixel, and one loop for every
// model costs it about as much again: at AVX2, the level it runs at where
// the machine has it, it has a loop per model. The chroma terms wait on
// their arithmetic and keep one loop, and so do the other levels.
template <class Term, class L>
void blendRun(const Stage1& st, float (*b)[Kit::kTileSide], float (*s)[Kit::kTileSide], float* const* out, int from,
              int to) {
    if constexpr (Term::kChroma || !std::is_same<L, Kit::Avx2Lanes>::value) {
        blendRunOf<Term, L, kModelOfCall>(st, b, s, out, from, to);
    } else {
        switch (st.model) {
        case Model::Rgb:
            return blendRunOf<Term, L, int(Model::Rgb)>(st, b, s, out, from, to);
        case Model::Cmyk:
            return blendRunOf<Term, L, int(Model::Cmyk)>(st, b, s, out, from, to);
        case Model::Lab:
            return blendRunOf<Term, L, int(Model::Lab)>(st, b, s, out, from, to);
        }
    }
}

template <class Term>
constexpr bool kChooses = std::is_same<Term, BrightnessChoiceTerm<true>>::value ||
                          std::is_same<Term, BrightnessChoiceTerm<false>>::value;

// The brightness choice at AVX2, one body for stage 1 and for the joint
// pass of stage 2, which makes it from the samples it composites
// (Blend::CombinerChannelsCall::choose): n pixels of the rows (a multiple
// of the level's step), the context the call's Stage1.
template <class Term>
[[gnu::noinline]] ZELVO_AVX2_ENTRY void chooseAvx2(const void* st, float (*b)[Kit::kTileSide],
                                                   float (*s)[Kit::kTileSide], float* const* out, int n) {
    blendRun<Term, Kit::Avx2Lanes>(*static_cast<const Stage1*>(st), b, s, out, 0, n);
}

// Where stage 1 writes: the scratch channels, their grid and the tile of
// the backdrop's grid that is their tile (0, 0).
struct Scratch {
    DataChannel* const* channels;
    Kit::TileGrid grid;
    IPoint firstTile;
};

// The walk at the vector level L; without lanes (the loop's level), every
// pixel takes the one-pixel form, so that the loop's level needs no walk of
// its own.
template <class Term, class L>
void stage1At(const Stage1& st, const RectRegion& region, const PixelPlane& backdrop, const PixelPlane& source,
              const IPoint& sourceOffset, const Scratch& scratch, bool lanes) {
    DataChannel::TileReadOnly readB[kMaxSlots] = {
        DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr),
        DataChannel::TileReadOnly(nullptr)};
    DataChannel::TileReadOnly readS[kMaxSlots] = {
        DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr),
        DataChannel::TileReadOnly(nullptr)};
    DataChannel::TileReadWrite write[kMaxSlots] = {
        DataChannel::TileReadWrite(nullptr), DataChannel::TileReadWrite(nullptr), DataChannel::TileReadWrite(nullptr),
        DataChannel::TileReadWrite(nullptr)};
    for (int k = 0; k < st.used; ++k) {
        readB[k].attach(backdrop.channel(st.ids[k]));
        readS[k].attach(source.channel(st.ids[k]));
        write[k].attach(scratch.channels[k]);
    }
    // The vector level takes whole groups, the one-pixel form the rest.
    using One = Kit::ScalarLanes<Kit::RoundFrame>;
    // The brightness choice where AVX2 runs: this walk with AVX2's row loads
    // and its runs by chooseAvx2.
    constexpr bool kMayChoose = kChooses<Term> && std::is_same<L, Kit::Sse2Lanes>::value;
    const bool wide = kMayChoose && lanes && Kit::hasFeatures(Kit::kAvx2);
    const int step = wide ? int(Kit::Avx2Lanes::kStep) : int(L::kStep);
    const Kit::RowLoad<float> loadB =
        wide ? Kit::rowLoader<Kit::Avx2Lanes, float>(st.backdropCode) : Kit::rowLoader<L, float>(st.backdropCode);
    const Kit::RowLoad<float> loadS =
        wide ? Kit::rowLoader<Kit::Avx2Lanes, float>(st.sourceCode) : Kit::rowLoader<L, float>(st.sourceCode);
    const Kit::RowLoad<float> loadRestB = Kit::rowLoader<One, float>(st.backdropCode);
    const Kit::RowLoad<float> loadRestS = Kit::rowLoader<One, float>(st.sourceCode);
    const std::size_t bSize = codeBytes(st.backdropCode), sSize = codeBytes(st.sourceCode);
    Kit::StagingRows<float, 2 * kMaxSlots> staging;
    float(*b)[Kit::kTileSide] = staging.row;
    float(*s)[Kit::kTileSide] = staging.row + kMaxSlots;
    float* o[kMaxSlots] = {};
    const Kit::TileGrid bGrid(backdrop.width(), backdrop.height());
    const Kit::TileGrid sGrid(source.width(), source.height());
    const IRect bBounds(0, 0, backdrop.width(), backdrop.height());
    const IRect sBounds(0, 0, source.width(), source.height());
    for (const IRect& r : region) {
        // The source at p - sourceOffset; pixels it lacks are skipped.
        const Kit::ShiftedCopy copy = Kit::clipShiftedCopy(r.translated(-sourceOffset.x, -sourceOffset.y), sBounds,
                                                           IPoint(r.left, r.top), bBounds);
        if (copy.src.isEmpty())
            continue;
        Kit::forEachShiftedPiece(sGrid, bGrid, copy, [&](const Kit::ShiftedPiece& p) {
            const std::uint32_t scratchNumber =
                scratch.grid.tileNumber(p.dst.tile.x - scratch.firstTile.x, p.dst.tile.y - scratch.firstTile.y);
            for (int k = 0; k < st.used; ++k) {
                readB[k].switchTo(p.dst.number);
                readS[k].switchTo(p.src.number);
                write[k].switchTo(scratchNumber);
            }
            const int w = p.dst.rect.width(), h = p.dst.rect.bottom - p.dst.rect.top;
            for (int row = 0; row < h; ++row) {
                const std::size_t bi = p.dst.index + std::size_t(row) * Kit::kTileSide;
                const std::size_t si = p.src.index + std::size_t(row) * Kit::kTileSide;
                const int whole = lanes ? w - w % step : 0;
                for (int k = 0; k < st.used; ++k) {
                    const unsigned char* pb = static_cast<const unsigned char*>(readB[k].data()) + bi * bSize;
                    const unsigned char* ps = static_cast<const unsigned char*>(readS[k].data()) + si * sSize;
                    loadB(b[k], pb, whole);
                    loadS(s[k], ps, whole);
                    loadRestB(b[k] + whole, pb + std::size_t(whole) * bSize, w - whole);
                    loadRestS(s[k] + whole, ps + std::size_t(whole) * sSize, w - whole);
                    o[k] = static_cast<float*>(write[k].data()) + bi;
                }
                if constexpr (kMayChoose) {
                    if (wide)
                        chooseAvx2<Term>(&st, b, s, o, whole);
                    else
                        blendRun<Term, L>(st, b, s, o, 0, whole);
                } else {
                    blendRun<Term, L>(st, b, s, o, 0, whole);
                }
                blendRun<Term, One>(st, b, s, o, whole, w);
            }
        });
    }
    // Released in the reverse order of creation.
    for (int k = kMaxSlots - 1; k >= 0; --k)
        write[k].release();
}

template <class Term>
ZELVO_AVX2_ENTRY void stage1Avx2(const Stage1& st, const RectRegion& region, const PixelPlane& backdrop,
                                 const PixelPlane& source, const IPoint& sourceOffset, const Scratch& scratch) {
    stage1At<Term, Kit::Avx2Lanes>(st, region, backdrop, source, sourceOffset, scratch, true);
}

// Color and Luminosity wait on their arithmetic (the chroma clip's
// divisions), so they take AVX2 where the machine has it. The brightness
// choice waits on converting its samples to floats (its scratch stays in
// the cache): its walk at SSE2 takes AVX2's row loads and runs there
// (stage1At). Hue and Saturation wait on the arc tangent, sine and cosine
// of the library; AVX2 gains them nothing, so they stay at SSE2.
template <class Term>
constexpr bool kWideStage1 = std::is_same<Term, ColorTerm>::value || std::is_same<Term, LuminosityTerm>::value;

template <class Term>
void stage1(const Stage1& st, const RectRegion& region, const PixelPlane& backdrop, const PixelPlane& source,
            const IPoint& sourceOffset, const Scratch& scratch) {
    if constexpr (kWideStage1<Term>) {
        if (Kit::hasFeatures(Kit::kAvx2)) {
            stage1Avx2<Term>(st, region, backdrop, source, sourceOffset, scratch);
            return;
        }
    }
    // SSE2 is the baseline: the loop's level runs the same walk without lanes.
    stage1At<Term, Kit::Sse2Lanes>(st, region, backdrop, source, sourceOffset, scratch, Kit::hasFeatures(Kit::kSse2));
}

// Stage 1 of one mode (stage1<Term>) and what else the frame asks of its
// term: the whole frame is one function for the six modes
// (compositing/NonSeparableCombine.cpp), and only stage 1 is the term's.
using StageOne = void (*)(const Stage1&, const RectRegion&, const PixelPlane&, const PixelPlane&, const IPoint&,
                          const Scratch&);
// choose: the term's values for the joint pass of stage 2 where AVX2 runs
// (chooseAvx2), else null.
struct TermHooks {
    StageOne stage1;
    LabCopy labCopy;
    bool chroma;
    Blend::CombinerChannelsCall::Choose choose;
};
template <class Term>
constexpr TermHooks hooksOf() {
    if constexpr (kChooses<Term>)
        return TermHooks{&stage1<Term>, Term::kLabCopy, Term::kChroma, &chooseAvx2<Term>};
    else
        return TermHooks{&stage1<Term>, Term::kLabCopy, Term::kChroma, nullptr};
}

} // namespace NonSeparableFrame
} // namespace Document
} // namespace Zelvo

// The six modes: id, combine function, term, fallback.
#define ZELVO_NON_SEPARABLE_MODES(X)                                                                                   \
    X(kModeDarkerColor, CmbFn_DarkerColor, BrightnessChoiceTerm<true>, CmbFn_Darken)                                   \
    X(kModeLighterColor, CmbFn_LighterColor, BrightnessChoiceTerm<false>, CmbFn_Lighten)                               \
    X(kModeHue, CmbFn_Hue, PolarTerm<true>, CmbFn_Normal)                                                              \
    X(kModeSaturation, CmbFn_Saturation, PolarTerm<false>, CmbFn_Normal)                                               \
    X(kModeColor, CmbFn_Color, ColorTerm, CmbFn_Normal)                                                                \
    X(kModeLuminosity, CmbFn_Luminosity, LuminosityTerm, CmbFn_Normal)

// Stage 1 of one mode, declared (`extern`) or compiled (nothing) by the
// unit of its pair.
#define ZELVO_NON_SEPARABLE_FRAME(storage, Term)                                                                       \
    storage template void stage1<Term>(const Stage1& st, const RectRegion& region, const PixelPlane& backdrop,         \
                                       const PixelPlane& source, const IPoint& sourceOffset, const Scratch& scratch);

namespace Zelvo {
namespace Document {
namespace NonSeparableFrame {

#define ZELVO_NON_SEPARABLE_DECLARATION(id, fn, Term, fallback) ZELVO_NON_SEPARABLE_FRAME(extern, Term)
ZELVO_NON_SEPARABLE_MODES(ZELVO_NON_SEPARABLE_DECLARATION)
#undef ZELVO_NON_SEPARABLE_DECLARATION

} // namespace NonSeparableFrame
} // namespace Document
} // namespace Zelvo
