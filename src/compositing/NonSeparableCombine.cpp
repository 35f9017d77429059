// The combine functions of the modes whose blend value depends on every
// colour channel of a pixel: Darker Color, Lighter Color, Hue, Saturation,
// Color and Luminosity (compositing/CombineFunctions.h).
//
// Stage 1 computes the blend value of the model's channels from the two
// colours into a float scratch plane over the region; stage 2
// composites it through the HSL operator (processing/modes/HslBlend.h) with
// both alphas and the opacity, all colour channels of a tile in one pass
// with the result alpha where the types and the placement allow
// (compositing/NormalChannels.h), else channel by channel; last the alpha
// step over what stage 2 left. A Gray backdrop runs the mode's fallback instead, and so do the
// cases that would give no blend value (an Indexed backdrop or one of mixed
// models, a pixel type other than u8, u16, f32, a source without the
// channels the blend reads): never the content of an earlier call.
//
// Darker and Lighter Color, where AVX2 runs, leave the choice to that joint
// pass: it chooses from the very samples it composites, by stage 1's own
// body, and stage 1 fills the scratch only for the areas that go channel
// by channel.
//
// A call runs by bands of one tile row of dst on the worker pool, each band
// filling its scratch a few tiles at a time and compositing them with an
// operator of its own, and ends with its rows of the alpha step. A whole
// combine's scratch is a plane of a few tiles that each thread holds for its
// run; the stages run apart (runNonSeparableStage) hand the blend values
// over in the pool's plane "CmbFn_HSL" of the backdrop's size, so that calls
// sharing a pool there run one after another.
//
// Stage 1 of each pair of modes compiles in a unit of its own
// (compositing/NonSeparableFrame.h); this unit holds the frame, the combine
// functions and the stages' entry.

#include "compositing/NonSeparableFrame.h"
#include "compositing/NonSeparableStages.h"

#include "compositing/ModeIds.h"
#include "compositing/NormalChannels.h"

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using namespace NonSeparableFrame;
using Zelvo::Detail::RectRegion;

namespace NonSeparableFrame {

namespace {

bool isMixCode(ChannelType t) {
    return t == kTypeU8 || t == kTypeU16 || t == kTypeF32;
}

// The steps of a call: a whole combine runs all three.
enum Steps : unsigned { kStepBlendValue = 1, kStepComposite = 2, kStepAlpha = 4, kAllSteps = 7 };

// The frame of the six modes, over the term's hooks, name the combine
// function's for the log lines; Fallback runs for Gray and for the cases
// without a blend value when every step is asked for, else nothing does.
// True when the frame ran its steps.
bool combineNonSeparable(const TermHooks& term, const char* name, unsigned steps, CombinerFunction fallback,
                         PixelPlane& dst, const RectRegion& region, const ChannelSet& channels,
                         const PixelPlane& backdrop, const DataChannel* backdropAlpha, const PixelPlane& source,
                         const DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
                         CombinerBufferPool* pool, float opacity) {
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
    const bool labCopies = term.labCopy != LabCopy::None && st.model == Model::Lab;
    st.used = st.model == Model::Cmyk && !term.chroma ? 4 : 3;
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
                  !backdropAlpha ? "no backdrop alpha"
                  : !sourceAlpha ? "no source alpha"
                                 : "no buffer pool");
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
    PixelPlane* shared = chunkScratch
                             ? nullptr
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
    // A whole combine of a brightness choice over the model's channels in
    // their order leaves the choice to the joint pass where it composites
    // (its values are stage 1's, from the same samples), and runs stage 1
    // only for the areas that go channel by channel. The pass makes it at
    // AVX2 only, where the active features have it.
    bool jointChoice = term.choose && steps == kAllSteps && count == st.used && Kit::hasFeatures(Kit::kAvx2);
    for (int k = 0; jointChoice && k < count; ++k)
        jointChoice = ids[k] == st.ids[k];
    const bool colourCopy = term.labCopy == LabCopy::BackdropLuma;
    // Stage 1 over the part of the region in one chunk, into scratch, whose
    // pixel (0, 0) lies at origin (a corner of a tile) of the backdrop.
    auto blendValues = [&](const RectRegion& inChunk, PixelPlane& scratch, DataChannel* const* writes,
                           const IPoint& origin) __attribute__((noinline)) {
        RectRegion moved;
        for (const IRect& r : inChunk)
            moved.add(r.translated(-origin.x, -origin.y));
        auto copy = [&](const PixelPlane& from, ChannelSet which, const IPoint& offset) {
            copyData(scratch, moved, from, which, IPoint(offset.x - origin.x, offset.y - origin.y));
        };
        if (labCopies) {
            copy(*(colourCopy ? &backdrop : &source), ChannelSet(1u << kChannelL),
                 colourCopy ? IPoint() : sourceOffset);
            copy(*(colourCopy ? &source : &backdrop), ChannelSet((1u << kChannelA) | (1u << kChannelB)),
                 colourCopy ? sourceOffset : IPoint());
            return;
        }
        const Scratch target{writes, Kit::TileGrid(scratch.width(), scratch.height()),
                             IPoint(origin.x / Kit::kTileSide, origin.y / Kit::kTileSide)};
        term.stage1(st, inChunk, backdrop, source, sourceOffset, target);
        if (term.chroma && st.model == Model::Cmyk && source.hasChannel(kChannelBlack))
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
    const bool alphaRuns =
        (steps & kStepAlpha) &&
        alphaStep.start(dst, channels, backdropAlpha, ProcessingSource{sourceAlpha, alphaOffset}, opacity, alphaFailed);
    Kit::forEachBandOf(Kit::TileGrid(dst.width(), dst.height()), region, [&] {
        // The thread's chunk plane, made at its first band.
        std::shared_ptr<PixelPlane> chunkPlane;
        DataChannel* chunkChannels[kMaxSlots] = {};
        return [&, chunkPlane, chunkChannels](const RectRegion& inBand) mutable {
            if (chunkScratch && !chunkPlane) {
                chunkPlane =
                    std::make_shared<PixelPlane>(backdropColours, kTypeF32, QSize(kChunkWidth, Kit::kTileSide));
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
            // What the joint passes left to the alpha step, where they left
            // less than the band.
            RectRegion alphaLeft;
            bool alphaCut = false;
            // Chunks start on tile columns of the grid.
            const int first = bounds.left - bounds.left % Kit::kTileSide;
            for (int left = first; left < bounds.right; left += kChunkWidth) {
                RectRegion chunk = inBand;
                chunk.intersect(IRect(left, bounds.top, left + kChunkWidth, bounds.bottom));
                if (chunk.isEmpty())
                    continue;
                const IPoint origin = chunkScratch ? IPoint(left, bounds.top - bounds.top % Kit::kTileSide) : IPoint();
                // Stage 1.
                if ((steps & kStepBlendValue) && !jointChoice)
                    blendValues(chunk, scratch, writes, origin);
                // Stage 2: the channels together where the operator and
                // the placement allow (compositing/NormalChannels.h), with
                // the result alpha of what that pass composites; else, and
                // for the tiles it leaves, channel by channel.
                if (!bandOp || count == 0)
                    continue;
                auto oneByOne = [&](const RectRegion& area) {
                    if (jointChoice)
                        blendValues(area, scratch, writes, origin);
                    for (int k = 0; k < count; ++k) {
                        ProcessingTarget target{targets[k], area};
                        applyProcessing(*bandOp, target, ProcessingSource{backdrop.channel(ids[k]), IPoint()},
                                        ProcessingSource{backdropAlpha, IPoint()},
                                        ProcessingSource{source.channel(ids[k]), sourceOffset},
                                        ProcessingSource{sourceAlpha, alphaOffset},
                                        ProcessingSource{scratch.channel(ids[k]), origin}, nullptr);
                    }
                };
                const DataChannel* x1[12];
                const DataChannel* x2[12];
                const DataChannel* x3[12];
                for (int k = 0; k < count; ++k) {
                    x1[k] = backdrop.channel(ids[k]);
                    x2[k] = source.channel(ids[k]);
                    x3[k] = scratch.channel(ids[k]);
                }
                NormalChannelsCall joint{std::size_t(count), targets, x1, backdropAlpha, x2,
                                         sourceAlpha, sourceOffset, alphaOffset, alphaRuns ? alphaStep.channel() : nullptr};
                joint.x3 = x3;
                joint.x3Offset = origin;
                if (jointChoice) {
                    joint.choose = term.choose;
                    joint.chooseContext = &st;
                }
                if (!modeChannelsTake(*bandOp, joint)) {
                    oneByOne(chunk);
                    continue;
                }
                RectRegion chunkAlphaLeft;
                combineModeChannels(*bandOp, joint, chunk, oneByOne, chunkAlphaLeft);
                if (chunkAlphaLeft != chunk)
                    alphaCut = true;
                for (const IRect& r : chunkAlphaLeft)
                    alphaLeft.add(r);
            }
            // The alpha step over what stage 2 left of the band's.
            if (alphaRuns)
                alphaStep.inBand(alphaCut ? alphaLeft : inBand);
        };
    });
    op = nullptr;
    return true;
}

} // namespace

} // namespace NonSeparableFrame

// The six modes' combine functions (ZELVO_NON_SEPARABLE_MODES).
#define ZELVO_NON_SEPARABLE_COMBINE(id, fn, Term, fallback)                                                            \
    void fn(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,         \
            const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,                \
            const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity) {          \
        combineNonSeparable(hooksOf<Term>(), #fn, kAllSteps, &fallback, dst, region, channels, backdrop,               \
                            backdropAlpha, source, sourceAlpha, sourceOffset, alphaOffset, pool, opacity);             \
    }
ZELVO_NON_SEPARABLE_MODES(ZELVO_NON_SEPARABLE_COMBINE)
#undef ZELVO_NON_SEPARABLE_COMBINE

namespace Detail {

bool runNonSeparableStage(std::uint32_t mode, NonSeparableStage stage, PixelPlane& dst, const RectRegion& region,
                          const ChannelSet& channels, const PixelPlane& backdrop, const DataChannel* backdropAlpha,
                          const PixelPlane& source, const DataChannel* sourceAlpha, const IPoint& sourceOffset,
                          const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity) {
    const unsigned steps = stage == NonSeparableStage::kBlendValue ? kStepBlendValue : kStepComposite;
    switch (mode) {
#define ZELVO_NON_SEPARABLE_STAGE(id, fn, Term, fallback)                                                              \
    case id:                                                                                                           \
        return combineNonSeparable(hooksOf<Term>(), #fn, steps, &fallback, dst, region, channels, backdrop,            \
                                   backdropAlpha, source, sourceAlpha, sourceOffset, alphaOffset, pool, opacity);
        ZELVO_NON_SEPARABLE_MODES(ZELVO_NON_SEPARABLE_STAGE)
#undef ZELVO_NON_SEPARABLE_STAGE
    default:
        return false;
    }
}

} // namespace Detail

} // namespace Document
} // namespace Zelvo
