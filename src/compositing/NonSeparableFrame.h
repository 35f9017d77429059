#pragma once
// The frame of the non-separable modes' combine functions
// (compositing/NonSeparableCombine.cpp): stage 1's walk and the banded call
// of stage 2 and the alpha step. Each pair of modes compiles its frame in a
// unit of its own, so that none of them is a large compile; the others see
// it declared only.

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

// One run of n pixels: the staged fractions of both sides into the blend
// value rows (the scratch tile's own), at the level L; the colour arithmetic
// is compiled into it.
template <class Term, class L>
__attribute__((flatten)) void blendRun(const Stage1& st, float (*b)[Kit::kTileSide], float (*s)[Kit::kTileSide],
              float* const* out, int from, int to) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    const auto one = IO::splat(1.0f);
    for (int i = from; i < to; i += L::kStep) {
        std::decay_t<decltype(one)> vb[kMaxSlots], vs[kMaxSlots], vo[kMaxSlots];
        for (int k = 0; k < st.used; ++k) {
            vb[k] = IO::template load<float>(b[k] + i);
            vs[k] = IO::template load<float>(s[k] + i);
            vo[k] = one - one;
        }
        Term::blend(st.model, vb, vs, vo, one);
        for (int k = 0; k < st.used; ++k)
            IO::store(out[k] + i, vo[k]);
    }
}

// Where stage 1 writes: the scratch channels, their grid and the tile of
// the backdrop's grid that is their tile (0, 0).
struct Scratch {
    DataChannel* const* channels;
    Kit::TileGrid grid;
    IPoint firstTile;
};

template <class Term, class L>
void stage1At(const Stage1& st, const RectRegion& region, const PixelPlane& backdrop, const PixelPlane& source,
              const IPoint& sourceOffset, const Scratch& scratch) {
    DataChannel::TileReadOnly readB[kMaxSlots] = {DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr),
                                                  DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr)};
    DataChannel::TileReadOnly readS[kMaxSlots] = {DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr),
                                                  DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr)};
    DataChannel::TileReadWrite write[kMaxSlots] = {DataChannel::TileReadWrite(nullptr), DataChannel::TileReadWrite(nullptr),
                                                   DataChannel::TileReadWrite(nullptr), DataChannel::TileReadWrite(nullptr)};
    for (int k = 0; k < st.used; ++k) {
        readB[k].attach(backdrop.channel(st.ids[k]));
        readS[k].attach(source.channel(st.ids[k]));
        write[k].attach(scratch.channels[k]);
    }
    // The vector level takes whole groups, the one-pixel form the rest.
    using One = Kit::ScalarLanes<Kit::RoundFrame>;
    const Kit::RowLoad<float> loadB = Kit::rowLoader<L, float>(st.backdropCode);
    const Kit::RowLoad<float> loadS = Kit::rowLoader<L, float>(st.sourceCode);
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
                const int whole = w - w % L::kStep;
                for (int k = 0; k < st.used; ++k) {
                    const unsigned char* pb = static_cast<const unsigned char*>(readB[k].data()) + bi * bSize;
                    const unsigned char* ps = static_cast<const unsigned char*>(readS[k].data()) + si * sSize;
                    loadB(b[k], pb, whole);
                    loadS(s[k], ps, whole);
                    loadRestB(b[k] + whole, pb + std::size_t(whole) * bSize, w - whole);
                    loadRestS(s[k] + whole, ps + std::size_t(whole) * sSize, w - whole);
                    o[k] = static_cast<float*>(write[k].data()) + bi;
                }
                blendRun<Term, L>(st, b, s, o, 0, whole);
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
    stage1At<Term, Kit::Avx2Lanes>(st, region, backdrop, source, sourceOffset, scratch);
}

// Color and Luminosity wait on their arithmetic (the chroma clip's
// divisions), so they take AVX2 where the machine has it. The brightness
// choice waits on memory and Hue and Saturation on the arc tangent, sine and
// cosine of the library; AVX2 gains them nothing, so they stay at SSE2.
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
    if (Kit::hasFeatures(Kit::kSse2)) {
        stage1At<Term, Kit::Sse2Lanes>(st, region, backdrop, source, sourceOffset, scratch);
        return;
    }
    stage1At<Term, Kit::ScalarLanes<Kit::RoundFrame>>(st, region, backdrop, source, sourceOffset, scratch);
}

inline bool isMixCode(ChannelType t) {
    return t == kTypeU8 || t == kTypeU16 || t == kTypeF32;
}

// The steps of a call: a whole combine runs all three.
enum Steps : unsigned { kStepBlendValue = 1, kStepComposite = 2, kStepAlpha = 4, kAllSteps = 7 };

// The frame of the six modes, name the combine function's for the log
// lines; Fallback runs for Gray and for the cases without a blend value when
// every step is asked for, else nothing does. True when the frame ran its
// steps.
template <class Term>
bool combineNonSeparable(const char* name, unsigned steps, CombinerFunction fallback, PixelPlane& dst,
                         const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,
                         const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,
                         const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool* pool,
                         float opacity) {
    const ChannelSet backdropColours = backdrop.channelMask(ChannelSet(kColorChannelsMask));
    const ColorModel model = colorModelOf(backdropColours);
    auto runFallback = [&] {
        if (steps == kAllSteps)
            fallback(dst, region, channels, backdrop, backdropAlpha, source, sourceAlpha, sourceOffset, alphaOffset,
                     pool, opacity);
        return false;
    };
    if (model != kColorModelRGB && model != kColorModelCMYK && model != kColorModelLab)
        return runFallback();
    Stage1 st{};
    st.model = model == kColorModelRGB ? Model::Rgb : model == kColorModelCMYK ? Model::Cmyk : Model::Lab;
    // The chroma modes leave Black to a copy; Color and Luminosity copy Lab.
    const bool labCopies = Term::kLabCopy != LabCopy::None && st.model == Model::Lab;
    st.used = st.model == Model::Cmyk && !Term::kChroma ? 4 : 3;
    const ChannelId first = st.model == Model::Rgb ? kChannelRed : st.model == Model::Cmyk ? kChannelCyan : kChannelL;
    for (int k = 0; k < st.used; ++k)
        st.ids[k] = ChannelId(first + k);
    st.backdropCode = backdrop.channelType(kChannelNone);
    st.sourceCode = source.colorChannelType();
    bool readable = isMixCode(st.backdropCode) && isMixCode(st.sourceCode);
    for (int k = 0; k < st.used; ++k)
        readable = readable && source.hasChannel(st.ids[k]) && backdrop.channel(st.ids[k])->type() == st.backdropCode &&
                   source.channel(st.ids[k])->type() == st.sourceCode;
    if (!readable && !labCopies)
        return runFallback();
    if (!backdropAlpha || !sourceAlpha || !pool) {
        qCWarning(lcCompositing, "%s: %s; nothing combined", name,
                  !backdropAlpha ? "no backdrop alpha" : !sourceAlpha ? "no source alpha" : "no buffer pool");
        return false;
    }
    BaseDataProcessing::ptr_t op =
        createDataProcessingHSL(dst.colorChannelType(), backdrop.colorChannelType(), backdropAlpha->type(),
                                source.colorChannelType(), sourceAlpha->type(), kTypeF32);
    if (!op) {
        qCWarning(lcCompositing, "%s: combine skipped: unsupported pixel types", name);
        return false;
    }
    op->setOpacity(opacity);
    // A whole combine keeps each chunk's blend values in a plane of one
    // chunk that each thread holds for its run: stage 2 reads them from the
    // cache, and they never travel to memory. Stages run apart hand them
    // over in the pool's plane of the backdrop's size.
    constexpr int kChunkWidth = 4 * Kit::kTileSide;
    const bool chunkScratch = steps == kAllSteps;
    PixelPlane* shared =
        chunkScratch ? nullptr
                     : pool->Get(QStringLiteral("CmbFn_HSL"), kTypeF32, backdrop.size(), backdropColours, true);
    // Every scratch channel is made the plane's own before the bands write.
    auto ownChannels = [&](PixelPlane& plane, DataChannel** writes) {
        for (ChannelId id : backdropColours)
            plane.channelForWrite(id);
        for (int k = 0; k < st.used; ++k)
            writes[k] = plane.channelForWrite(st.ids[k]);
    };
    DataChannel* sharedChannels[kMaxSlots] = {};
    if (shared)
        ownChannels(*shared, sharedChannels);
    // The channels stage 2 composites, taken for writing before the bands
    // (the scratch planes hold every colour channel of the backdrop).
    const ChannelSet colours(channels.mask() & kColorChannelsMask);
    ChannelId ids[12];
    DataChannel* targets[12];
    int count = 0;
    for (ChannelId id : colours) {
        if (!backdrop.hasChannel(id) || !source.hasChannel(id))
            continue;
        if (!dst.hasChannel(id)) {
            qCWarning(lcCompositing, "%s: the destination lacks channel %u; skipped", name, unsigned(id));
            continue;
        }
        ids[count] = id;
        targets[count++] = dst.channelForWrite(id);
    }
    const bool colourCopy = Term::kLabCopy == LabCopy::BackdropLuma;
    // Stage 1 over the part of the region in one chunk, into scratch, whose
    // pixel (0, 0) lies at origin (a corner of a tile) of the backdrop.
    auto blendValues = [&](const RectRegion& inChunk, PixelPlane& scratch, DataChannel* const* writes,
                           const IPoint& origin) {
        RectRegion moved;
        for (const IRect& r : inChunk)
            moved.add(r.translated(-origin.x, -origin.y));
        auto copy = [&](const PixelPlane& from, ChannelSet which, const IPoint& offset) {
            copyData(scratch, moved, from, which, IPoint(offset.x - origin.x, offset.y - origin.y));
        };
        if (labCopies) {
            copy(*(colourCopy ? &backdrop : &source), ChannelSet(1u << kChannelL), colourCopy ? IPoint() : sourceOffset);
            copy(*(colourCopy ? &source : &backdrop), ChannelSet((1u << kChannelA) | (1u << kChannelB)),
                 colourCopy ? sourceOffset : IPoint());
            return;
        }
        const Scratch target{writes, Kit::TileGrid(scratch.width(), scratch.height()),
                             IPoint(origin.x / Kit::kTileSide, origin.y / Kit::kTileSide)};
        stage1<Term>(st, inChunk, backdrop, source, sourceOffset, target);
        if (Term::kChroma && st.model == Model::Cmyk && source.hasChannel(kChannelBlack))
            copy(source, ChannelSet(1u << kChannelBlack), sourceOffset);
    };
    // By bands of one tile row of dst: each band writes its own rows of the
    // scratch and of dst, with an operator of its own, a few tiles at a
    // time, so that the blend values stage 2 reads are still in the cache.
    std::atomic<bool> firstTaken{false};
    // The alpha step ends every band: the band's colours read a1 before it
    // changes, and no band reads another's rows.
    Detail::BandedAlphaStep alphaStep;
    bool alphaFailed = false;
    const bool alphaRuns = (steps & kStepAlpha) &&
                           alphaStep.start(dst, channels, backdropAlpha, ProcessingSource{sourceAlpha, alphaOffset},
                                           opacity, alphaFailed);
    Kit::forEachBandOf(Kit::TileGrid(dst.width(), dst.height()), region, [&] {
        // The thread's chunk plane, made at its first band.
        std::shared_ptr<PixelPlane> chunkPlane;
        DataChannel* chunkChannels[kMaxSlots] = {};
        return [&, chunkPlane, chunkChannels](const RectRegion& inBand) mutable {
            if (chunkScratch && !chunkPlane) {
                chunkPlane = std::make_shared<PixelPlane>(backdropColours, kTypeF32,
                                                          QSize(kChunkWidth, Kit::kTileSide));
                ownChannels(*chunkPlane, chunkChannels);
            }
            PixelPlane& scratch = chunkScratch ? *chunkPlane : *shared;
            DataChannel* const* writes = chunkScratch ? chunkChannels : sharedChannels;
            BaseDataProcessing::ptr_t bandOp;
            if (steps & kStepComposite) {
                bandOp = !firstTaken.exchange(true, std::memory_order_relaxed)
                             ? op
                             : createDataProcessingHSL(dst.colorChannelType(), backdrop.colorChannelType(),
                                                       backdropAlpha->type(), source.colorChannelType(),
                                                       sourceAlpha->type(), kTypeF32);
                bandOp->setOpacity(opacity);
            }
            const IRect bounds = inBand.bounds();
            // Chunks start on tile columns of the grid.
            const int first = bounds.left - bounds.left % Kit::kTileSide;
            for (int left = first; left < bounds.right; left += kChunkWidth) {
                RectRegion chunk = inBand;
                chunk.intersect(IRect(left, bounds.top, left + kChunkWidth, bounds.bottom));
                if (chunk.isEmpty())
                    continue;
                const IPoint origin = chunkScratch ? IPoint(left, bounds.top - bounds.top % Kit::kTileSide) : IPoint();
                // Stage 1.
                if (steps & kStepBlendValue)
                    blendValues(chunk, scratch, writes, origin);
                // Stage 2.
                if (!bandOp)
                    continue;
                for (int k = 0; k < count; ++k) {
                    ProcessingTarget target{targets[k], chunk};
                    applyProcessing(*bandOp, target, ProcessingSource{backdrop.channel(ids[k]), IPoint()},
                                    ProcessingSource{backdropAlpha, IPoint()},
                                    ProcessingSource{source.channel(ids[k]), sourceOffset},
                                    ProcessingSource{sourceAlpha, alphaOffset},
                                    ProcessingSource{scratch.channel(ids[k]), origin}, nullptr);
                }
            }
            if (alphaRuns)
                alphaStep.inBand(inBand);
        };
    });
    op = nullptr;
    return true;
}

} // namespace NonSeparableFrame
} // namespace Document
} // namespace Zelvo

// The six modes: id, combine function, term, fallback.
#define ZELVO_NON_SEPARABLE_MODES(X)                                                                                   \
    X(kModeDarkerColor, CmbFn_DarkerColor, BrightnessChoiceTerm<true>, CmbFn_Darken)                                  \
    X(kModeLighterColor, CmbFn_LighterColor, BrightnessChoiceTerm<false>, CmbFn_Lighten)                              \
    X(kModeHue, CmbFn_Hue, PolarTerm<true>, CmbFn_Normal)                                                             \
    X(kModeSaturation, CmbFn_Saturation, PolarTerm<false>, CmbFn_Normal)                                              \
    X(kModeColor, CmbFn_Color, ColorTerm, CmbFn_Normal)                                                               \
    X(kModeLuminosity, CmbFn_Luminosity, LuminosityTerm, CmbFn_Normal)

// The frame of one mode, declared (`extern`) or compiled (nothing) by the
// unit of its pair.
#define ZELVO_NON_SEPARABLE_FRAME(storage, Term)                                                                       \
    storage template bool combineNonSeparable<Term>(                                                                  \
        const char* name, unsigned steps, CombinerFunction fallback, PixelPlane& dst, const RectRegion& region,       \
        const ChannelSet& channels, const PixelPlane& backdrop, const DataChannel* backdropAlpha,                      \
        const PixelPlane& source, const DataChannel* sourceAlpha, const IPoint& sourceOffset,                          \
        const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity);

namespace Zelvo {
namespace Document {
namespace NonSeparableFrame {

#define ZELVO_NON_SEPARABLE_DECLARATION(id, fn, Term, fallback) ZELVO_NON_SEPARABLE_FRAME(extern, Term)
ZELVO_NON_SEPARABLE_MODES(ZELVO_NON_SEPARABLE_DECLARATION)
#undef ZELVO_NON_SEPARABLE_DECLARATION

} // namespace NonSeparableFrame
} // namespace Document
} // namespace Zelvo
