// The combine functions of the modes whose blend value depends on every
// colour channel of a pixel: Darker Color, Lighter Color, Hue, Saturation,
// Color and Luminosity (compositing/CombineFunctions.h).
//
// Stage 1 computes the blend value of the model's channels from the two
// colours into the pool's float plane "CmbFn_HSL" over the region; stage 2
// composites it channel by channel through the HSL operator
// (processing/modes/HslBlend.h) with both alphas and the opacity; last the alpha
// step. A Gray backdrop runs the mode's fallback instead, and so do the
// cases that would give no blend value (an Indexed backdrop or one of mixed
// models, a pixel type other than u8, u16, f32, a source without the
// channels the blend reads): never the content of an earlier call.
//
// A call runs by bands of one tile row of dst on the worker pool, each band
// filling its rows of the scratch plane and compositing them with an
// operator of its own, and ends with its rows of the alpha step. The scratch
// plane is the pool's: calls that share a pool run one after another.
//
// The frame of each pair of modes compiles in a unit of its own
// (compositing/NonSeparableFrame.h); this unit holds the combine functions
// and the stages' entry.

#include "compositing/NonSeparableFrame.h"
#include "compositing/NonSeparableStages.h"

#include "compositing/ModeIds.h"

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using namespace NonSeparableFrame;
using Zelvo::Detail::RectRegion;

// The six modes' combine functions (ZELVO_NON_SEPARABLE_MODES).
#define ZELVO_NON_SEPARABLE_COMBINE(id, fn, Term, fallback)                                                           \
    void fn(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,         \
            const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,                \
            const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity) {          \
        combineNonSeparable<Term>(#fn, kAllSteps, &fallback, dst, region, channels, backdrop, backdropAlpha, source,   \
                                  sourceAlpha, sourceOffset, alphaOffset, pool, opacity);                              \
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
#define ZELVO_NON_SEPARABLE_STAGE(id, fn, Term, fallback)                                                             \
    case id:                                                                                                           \
        return combineNonSeparable<Term>(#fn, steps, &fallback, dst, region, channels, backdrop, backdropAlpha,        \
                                         source, sourceAlpha, sourceOffset, alphaOffset, pool, opacity);
        ZELVO_NON_SEPARABLE_MODES(ZELVO_NON_SEPARABLE_STAGE)
#undef ZELVO_NON_SEPARABLE_STAGE
    default:
        return false;
    }
}

} // namespace Detail

} // namespace Document
} // namespace Zelvo
