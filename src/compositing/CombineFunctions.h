#pragma once
// The combine functions: one layer plane composited onto a destination plane
// in one blend mode.
//
// Every combine function has the argument list of CombinerFunction:
//   dst            the destination, written (colour ids through
//                  channelForWrite, Alpha by the alpha step)
//   region         the destination rectangles to recombine
//   channels       colour ids 1 to 12 select colour channels, Alpha (13) the
//                  alpha step; other ids are ignored
//   backdrop       the colour below (x1), read at (0, 0)
//   backdropAlpha  the alpha below (a1), read at (0, 0)
//   source         the layer's colour (x2), read at p - sourceOffset
//   sourceAlpha    the layer's alpha or mask (a2), read at p - alphaOffset
//   pool           scratch planes (the non-separable modes only)
//   opacity        0 to 1, scales a2
// A colour id that backdrop or source lacks is skipped without a message and
// keeps its content. The colour channels are finished before the alpha step,
// so every colour operator reads a1 as it was before the call.
//
// Failures: a null backdropAlpha or sourceAlpha, or a colour id that dst
// lacks while both planes hold it, gives one log line and no change. A
// factory that yields no operator (mixed colour types give type 0) logs its
// own critical line; the call then changes nothing, colour or alpha, and
// logs "combine skipped: unsupported pixel types".
//
// Threads: a call runs by bands of one tile row of dst on the worker pool
// (Kit::forEachBand under the process's thread cap; a region within one
// tile row stays on the calling thread), each band with operators of its
// own; the bytes are the same for any number of threads. The source planes
// must not be dst (the backdrop may, read at the pixel it lies under). Calls
// on disjoint tile-row bands of one destination may also run at once, each
// with its own pool; together they give the result of one call over the
// union of the bands.

#include "pixel/BufferMgr.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "base/ChannelTypes.h"
#include "base/Rect.h"
#include "base/RectRegion.h"
#include "processing/ApplyProcessing.h"
#include "processing/modes/SeparableModes.h"

#include <atomic>

namespace Zelvo {
namespace Document {

// The scratch planes of the combine functions, by name and pixel type.
using CombinerBufferPool = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

using CombinerFunction = void (*)(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
                                  const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
                                  const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
                                  const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset,
                                  const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity);

// Normal (mode 2, and every unlisted id): per colour channel, with a =
// opacity * a2 and ar = a1 + a - a1 * a, x1 where ar is 0, else
// (x1 * a1 * (1 - a) + x2 * a) / ar; then the alpha step.
void CmbFn_Normal(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
                  const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
                  const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
                  const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
                  CombinerBufferPool* pool, float opacity);

// Dissolve (mode 3): the layer's colour, converted to dst's type and not
// weakened by the opacity, wherever sourceAlpha is not zero; then the alpha
// step with the opacity. The scattering comes from the caller, which hands
// in an alpha already dissolved into 0 or full values.
void CmbFn_Dissolve(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
                    const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
                    const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
                    const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
                    CombinerBufferPool* pool, float opacity);

// The separable modes (one line each in the list of
// processing/modes/SeparableModes.h): per colour channel the mode's operator
// (processing/CombinerFrame.h) with a = opacity * a2; over a subtractive
// backdrop (its colour ids among Cyan, Magenta, Yellow, Black only) the dual
// mode's operator; the Lab channels a and b (ids 10, 11) through the
// additive a/b operator (plus_ab), built only when channels hold one of
// them; then the alpha step.
//   Darken (mode 10)   B = min(cb, cs); dual Lighten
//   Lighten (mode 20)  B = max(cb, cs); dual Darken
//   Multiply (mode 11) B = cb * cs; dual Screen
//   Screen (mode 21)   B = cb + cs - cb * cs; dual Multiply
//   Linear Burn (mode 13)   B = clamp(cb + cs - 1, 0, 1); its own operator
//                           inverted (invertColors) over inks: they add up
//   Linear Dodge (mode 23)  B = min(cb + cs, 1) (plus); its own operator
//                           inverted over inks: they darken
//   Overlay (30), Soft Light (31), Hard Light (32): their own operator over
//                           inks too (the stored values) and on a and b
//   Color Burn (mode 12)   B = 1 - min(1, (1 - cb) / cs); dual Color Dodge
//   Color Dodge (mode 22)  B = min(1, cb / (1 - cs)); dual Color Burn
//   Difference (mode 40)   B = |cb - cs|; the inversion over a subtractive backdrop
//   Exclusion (mode 41)    B = cb + cs - 2 cb cs; the inversion there
//   Subtract (mode 42)     B = max(cb - cs, 0); the inversion there
//   Divide (mode 43)       B = min(1, cb / cs), 1 where cs = 0; the inversion there
//   (these four take their own operator for a and b too)
//   Linear Light (mode 33) B = clamp(cb + 2 cs - 1, 0, 1); the stored inks
//   Vivid Light (mode 34)  burn by 2 cs up to one half, dodge by 2 (1 - cs) above
//   Pin Light (mode 35)    cb limited to 2 cs - 1 .. 2 cs
//   Hard Mix (mode 36)     1 where cb + cs reaches 1 (cs not 0), else 0
//   (these four blend stored CMYK inks as they are, a and b by their own operator)
// One declaration per listed mode, each of the CombinerFunction signature.
#define ZELVO_DECLARE_COMBINE(name)                                                                        \
    void name(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,                       \
              const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,            \
              const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,        \
              const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset,                     \
              const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity)
#define ZELVO_DECLARE_SEPARABLE_COMBINE(id, combine, op, subtractive, dual, ab) ZELVO_DECLARE_COMBINE(combine);
ZELVO_SEPARABLE_MODES(ZELVO_DECLARE_SEPARABLE_COMBINE)
#undef ZELVO_DECLARE_SEPARABLE_COMBINE

// The non-separable modes (compositing/NonSeparableCombine.cpp): the blend
// value of every colour channel of a pixel at once from both colours, into
// a float scratch of a few tiles per thread (the pool's plane "CmbFn_HSL"
// only for the stages run apart), then composited per channel by the HSL
// operator (processing/modes/HslBlend.h), then the alpha step.
// Gray backdrops, and those without a blend value (Indexed, mixed models,
// other pixel types), run the fallback named with the same arguments.
//   Darker Color (14)   the side of lower luma, whole; fallback Darken
//   Lighter Color (24)  the side of higher luma, whole; fallback Lighten
//   Hue (51)            backdrop luma and chroma length, source hue; Normal
//   Saturation (52)     backdrop luma and hue, source chroma length; Normal
//   Color (53)          backdrop luma, source chroma; Normal
//   Luminosity (54)     source luma, backdrop chroma; Normal
void CmbFn_DarkerColor(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
    const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
    const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
    const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
    CombinerBufferPool* pool, float opacity);
void CmbFn_LighterColor(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
    const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
    const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
    const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
    CombinerBufferPool* pool, float opacity);
void CmbFn_Hue(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
    const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
    const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
    const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
    CombinerBufferPool* pool, float opacity);
void CmbFn_Saturation(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
    const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
    const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
    const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
    CombinerBufferPool* pool, float opacity);
void CmbFn_Color(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
    const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
    const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
    const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
    CombinerBufferPool* pool, float opacity);
void CmbFn_Luminosity(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
    const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& backdrop,
    const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& source,
    const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset, const IPoint& alphaOffset,
    CombinerBufferPool* pool, float opacity);

// The alpha step every combine function ends with: when channels holds
// Alpha, dst's Alpha becomes a1 + a2 * opacity - a1 * a2 * opacity over the
// region (a1 read at (0, 0), a2 at sourceAlpha's offset); otherwise nothing.
// False with one log line when it cannot run (no Alpha in dst, a null
// input, unsupported types).
bool CombineAlphaChannel(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
                         const DataStorage::ChannelSet& channels, const DataStorage::DataChannel* backdropAlpha,
                         const DataStorage::ProcessingSource& sourceAlpha, float opacity);

namespace Detail {

// The alpha step of CombineAlphaChannel band by band, for a frame that ends
// each of its bands of one tile row with it: start() checks and logs as
// CombineAlphaChannel does and takes dst's Alpha for writing (false: no step
// to run, `failed` telling whether it could not); inBand(region) then runs
// the step over one band, from any thread, with the same bytes.
class BandedAlphaStep {
public:
    bool start(DataStorage::PixelPlane& dst, const DataStorage::ChannelSet& channels,
               const DataStorage::DataChannel* backdropAlpha, const DataStorage::ProcessingSource& sourceAlpha,
               float opacity, bool& failed);
    void inBand(const Zelvo::Detail::RectRegion& region);
    // The channel the step writes (after a start() that answered true).
    DataStorage::DataChannel* channel() const { return m_alpha; }

private:
    DataStorage::DataChannel* m_alpha = nullptr;
    const DataStorage::DataChannel* m_backdropAlpha = nullptr;
    DataStorage::ProcessingSource m_sourceAlpha;
    float m_opacity = 1.0f;
    DataStorage::BaseDataProcessing::ptr_t m_first;
    std::atomic<bool> m_firstTaken{false};
};

} // namespace Detail

} // namespace Document
} // namespace Zelvo
