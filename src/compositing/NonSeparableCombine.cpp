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
// operator of its own; the alpha step follows once every band is done. The
// scratch plane is the pool's: calls that share a pool run one after another.

#include "compositing/CombineFunctions.h"
#include "compositing/NonSeparableStages.h"

#include "compositing/ModeIds.h"
#include "compositing/CompositingLogging.h"
#include "pixel/PlaneCopy.h"
#include "processing/modes/HslBlend.h"
#include "base/ColorModel.h"
#include "base/CpuFeatures.h"
#include "base/LaneEdges.h"
#include "base/LaneOps.h"
#include "base/LaneRounding.h"
#include "base/Lanes.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <atomic>

#include <cmath>
#include <cstring>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

namespace {

// ---------------------------------------------------------------------------
// The colour arithmetic, written once for one pixel (float) and for the
// kit's lanes.
// ---------------------------------------------------------------------------

template <class V>
V splatOf(const V& like, float v) {
    return Blend::lanesOf(like, v);
}

// v limited to 0..1; a NaN stays.
template <class V>
V unitClamp(const V& v, const V& one) {
    const V zero = one - one;
    return Kit::select(Kit::less(v, zero), zero, Kit::select(Kit::greater(v, one), one, v));
}

template <class V>
V lumaOf(const V& r, const V& g, const V& b, const V& one) {
    return (splatOf(one, 0.299f) * r + splatOf(one, 0.587f) * g) + splatOf(one, 0.114f) * b;
}
template <class V>
V chromaBOf(const V& r, const V& g, const V& b, const V& one) {
    return (splatOf(one, -0.16874f) * r - splatOf(one, 0.33126f) * g) + splatOf(one, 0.5f) * b;
}
template <class V>
V chromaROf(const V& r, const V& g, const V& b, const V& one) {
    return (splatOf(one, 0.5f) * r - splatOf(one, 0.41869f) * g) - splatOf(one, 0.08131f) * b;
}

// Scales the pair by k where the test holds and the divisor is not zero.
template <class V, class M>
void shrinkWhere(const M& test, const V& num, const V& den, V& cb, V& cr, const V& one) {
    const M use = Kit::maskAnd(test, Kit::notEqual(den, one - one));
    const V k = Kit::select(use, num / den, one);
    cb = cb * k;
    cr = cr * k;
}

// The chroma clip of (y, cb, cr) into the RGB cube, then R, G, B clamped.
template <class V>
void clippedRgb(const V& y, V cb, V cr, V* out, const V& one) {
    const V kGb = splatOf(one, 0.34414f), kGr = splatOf(one, 0.71414f);
    const V kB = splatOf(one, 1.772f), kR = splatOf(one, 1.402f);
    const V zero = one - one;
    V g = (y - kGb * cb) - kGr * cr;
    shrinkWhere(Kit::less(g, zero), y, kGb * cb + kGr * cr, cb, cr, one);
    g = (y - kGb * cb) - kGr * cr;
    shrinkWhere(Kit::greater(g, one), y - one, kGb * cb + kGr * cr, cb, cr, one);
    shrinkWhere(Kit::greater(y / (zero - kB), cb), zero - y, kB * cb, cb, cr, one);
    shrinkWhere(Kit::greater(cb, (one - y) / kB), one - y, kB * cb, cb, cr, one);
    shrinkWhere(Kit::greater(y / (zero - kR), cr), zero - y, kR * cr, cb, cr, one);
    shrinkWhere(Kit::greater(cr, (one - y) / kR), one - y, kR * cr, cb, cr, one);
    out[0] = unitClamp(y + kR * cr, one);
    out[1] = unitClamp((y - kGb * cb) - kGr * cr, one);
    out[2] = unitClamp(y + kB * cb, one);
}

// The model of stage 1 and how CMYK is read.
enum class Model { Rgb, Cmyk, Lab };

// A chroma mode's RGB (or CMYK as light) of backdrop b and source s into
// out, by Term::pair (y, cb, cr) of the two colours.
template <class Term, class V>
void chromaBlend(Model m, const V* b, const V* s, V* out, const V& one) {
    V lb[3], ls[3];
    for (int i = 0; i < 3; ++i) {
        lb[i] = m == Model::Cmyk ? one - b[i] : b[i];
        ls[i] = m == Model::Cmyk ? one - s[i] : s[i];
    }
    V y, cb, cr;
    Term::pair(lb, ls, y, cb, cr, one);
    clippedRgb(y, cb, cr, out, one);
    if (m == Model::Cmyk)
        for (int i = 0; i < 3; ++i)
            out[i] = unitClamp(one - out[i], one);
}

// Color: the backdrop's luma with the source's chroma pair.
struct ColorTerm {
    static constexpr const char* kName = "CmbFn_Color";
    static constexpr bool kChroma = true;
    static constexpr bool kLabLoops = false;
    template <class V>
    static void pair(const V* b, const V* s, V& y, V& cb, V& cr, const V& one) {
        y = lumaOf(b[0], b[1], b[2], one);
        cb = chromaBOf(s[0], s[1], s[2], one);
        cr = chromaROf(s[0], s[1], s[2], one);
    }
    template <class V>
    static void blend(Model m, const V* b, const V* s, V* out, const V& one) {
        chromaBlend<ColorTerm>(m, b, s, out, one);
    }
};

// Luminosity: the source's luma with the backdrop's chroma pair.
struct LuminosityTerm {
    static constexpr const char* kName = "CmbFn_Luminosity";
    static constexpr bool kChroma = true;
    static constexpr bool kLabLoops = false;
    template <class V>
    static void pair(const V* b, const V* s, V& y, V& cb, V& cr, const V& one) {
        y = lumaOf(s[0], s[1], s[2], one);
        cb = chromaBOf(b[0], b[1], b[2], one);
        cr = chromaROf(b[0], b[1], b[2], one);
    }
    template <class V>
    static void blend(Model m, const V* b, const V* s, V* out, const V& one) {
        chromaBlend<LuminosityTerm>(m, b, s, out, one);
    }
};

// Darker and Lighter Color: the whole colour of the side whose brightness
// wins; ties and NaN go to the source.
template <bool Darker>
struct BrightnessChoiceTerm {
    static constexpr const char* kName = Darker ? "CmbFn_DarkerColor" : "CmbFn_LighterColor";
    static constexpr bool kChroma = false;
    static constexpr bool kLabLoops = false;
    template <class V>
    static V measure(Model m, const V* c, const V& one) {
        if (m == Model::Lab)
            return c[0];
        if (m == Model::Rgb)
            return lumaOf(c[0], c[1], c[2], one);
        return lumaOf(one - c[0], one - c[1], one - c[2], one) * (one - c[3]);
    }
    template <class V>
    static void blend(Model m, const V* b, const V* s, V* out, const V& one) {
        const V mb = measure(m, b, one), ms = measure(m, s, one);
        const auto backdropWins = Darker ? Kit::less(mb, ms) : Kit::greater(mb, ms);
        const int n = m == Model::Cmyk ? 4 : 3;
        for (int i = 0; i < n; ++i) {
            const V v = Kit::select(backdropWins, b[i], s[i]);
            out[i] = m == Model::Cmyk ? unitClamp(one - (one - v), one) : unitClamp(v, one);
        }
    }
};

// The values of a lane group in floats and back; one pixel is its own.
inline void toFloats(float* p, float v) {
    *p = v;
}
inline void toFloats(float* p, const Kit::Group16<float>& v) {
    Kit::store<Kit::Access::Unaligned>(p, v);
}
inline void fromFloats(float& v, const float* p) {
    v = *p;
}
inline void fromFloats(Kit::Group16<float>& v, const float* p) {
    Kit::load<Kit::Access::Unaligned>(v, p);
}

// Hue and Saturation: a chroma pair turned to another's hue angle or given
// another's length. Hue: the backdrop's length at the source's angle, a
// neutral source keeping its own pair; Saturation: the source's length at
// the backdrop's angle, a neutral backdrop keeping its own pair. The
// arithmetic runs in lanes; the arc tangent, sine and cosine one pixel at a
// time, for the pixels that are not neutral only.
template <bool IsHue>
struct PolarTerm {
    static constexpr const char* kName = IsHue ? "CmbFn_Hue" : "CmbFn_Saturation";
    static constexpr bool kChroma = true;
    static constexpr bool kLabLoops = true;

    template <class V>
    static void turned(const V& ab, const V& bb, const V& as, const V& bs, V& a, V& b, float neutral, bool lab,
                       const V& one) {
        // The side giving the angle and the side giving the length.
        const V angleA = IsHue ? as : ab, angleB = IsHue ? bs : bb;
        const V lengthA = IsHue ? ab : as, lengthB = IsHue ? bb : bs;
        const V c = Kit::sqrt(angleA * angleA + angleB * angleB);
        const V limit = splatOf(one, neutral);
        const std::uint32_t usable = Kit::laneBits(lab ? Kit::greaterEqual(c, limit) : Kit::greater(c, limit));
        const V len = Kit::sqrt(lengthA * lengthA + lengthB * lengthB);
        constexpr int kLanes = int(sizeof(V) / sizeof(float));
        float pa[kLanes], pb[kLanes], pl[kLanes];
        toFloats(pa, angleA);
        toFloats(pb, angleB);
        toFloats(pl, len);
        for (int i = 0; i < kLanes; ++i) {
            if (!(usable >> i & 1u))
                continue;
            const float h = std::atan2(pb[i], pa[i]);
            pa[i] = pl[i] * std::cos(h);
            pb[i] = pl[i] * std::sin(h);
        }
        fromFloats(a, pa);
        fromFloats(b, pb);
    }
    template <class V>
    static void blend(Model m, const V* b, const V* s, V* out, const V& one) {
        if (m == Model::Lab) {
            const V k240 = splatOf(one, 240.0f), k120 = splatOf(one, 120.0f), k100 = splatOf(one, 100.0f);
            const V ab = k240 * b[1] - k120, bb = k240 * b[2] - k120;
            const V as = k240 * s[1] - k120, bs = k240 * s[2] - k120;
            V a, bv;
            turned(ab, bb, as, bs, a, bv, IsHue ? 0.9f : 0.8f, true, one);
            out[0] = unitClamp((k100 * b[0]) / k100, one);
            out[1] = unitClamp((a + k120) / k240, one);
            out[2] = unitClamp((bv + k120) / k240, one);
            return;
        }
        V lb[3], ls[3];
        for (int i = 0; i < 3; ++i) {
            lb[i] = m == Model::Cmyk ? one - b[i] : b[i];
            ls[i] = m == Model::Cmyk ? one - s[i] : s[i];
        }
        const V y = lumaOf(lb[0], lb[1], lb[2], one);
        V cb, cr;
        turned(chromaBOf(lb[0], lb[1], lb[2], one), chromaROf(lb[0], lb[1], lb[2], one),
               chromaBOf(ls[0], ls[1], ls[2], one), chromaROf(ls[0], ls[1], ls[2], one), cb, cr, 0.0001f, false, one);
        clippedRgb(y, cb, cr, out, one);
        if (m == Model::Cmyk)
            for (int i = 0; i < 3; ++i)
                out[i] = unitClamp(one - out[i], one);
    }
};

// ---------------------------------------------------------------------------
// Stage 1: the walk over the tiles of the region.
// ---------------------------------------------------------------------------

constexpr int kMaxSlots = 4;

std::size_t codeBytes(int code) {
    return code == kTypeU8 ? 1 : code == kTypeU16 ? 2 : 4;
}

struct Stage1 {
    Model model;
    int used;                  // channels read and written
    ChannelId ids[kMaxSlots];  // in the model's order
    int backdropCode, sourceCode;
};

// One run of n pixels: the staged fractions of both sides into the blend
// value rows, at the level L; the colour arithmetic is compiled into it.
template <class Term, class L>
__attribute__((flatten)) void blendRun(const Stage1& st, float (*b)[Kit::kTileSide], float (*s)[Kit::kTileSide],
              float (*out)[Kit::kTileSide], int from, int to) {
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

template <class Term, class L>
void stage1At(const Stage1& st, const RectRegion& region, const PixelPlane& backdrop, const PixelPlane& source,
              const IPoint& sourceOffset, DataChannel* const* scratch) {
    DataChannel::TileReadOnly readB[kMaxSlots] = {DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr),
                                                  DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr)};
    DataChannel::TileReadOnly readS[kMaxSlots] = {DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr),
                                                  DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr)};
    DataChannel::TileReadWrite write[kMaxSlots] = {DataChannel::TileReadWrite(nullptr), DataChannel::TileReadWrite(nullptr),
                                                   DataChannel::TileReadWrite(nullptr), DataChannel::TileReadWrite(nullptr)};
    for (int k = 0; k < st.used; ++k) {
        readB[k].attach(backdrop.channel(st.ids[k]));
        readS[k].attach(source.channel(st.ids[k]));
        write[k].attach(scratch[k]);
    }
    // The vector level takes whole groups, the one-pixel form the rest.
    using One = Kit::ScalarLanes<Kit::RoundFrame>;
    const Kit::RowLoad<float> loadB = Kit::rowLoader<L, float>(st.backdropCode);
    const Kit::RowLoad<float> loadS = Kit::rowLoader<L, float>(st.sourceCode);
    const Kit::RowLoad<float> loadRestB = Kit::rowLoader<One, float>(st.backdropCode);
    const Kit::RowLoad<float> loadRestS = Kit::rowLoader<One, float>(st.sourceCode);
    const std::size_t bSize = codeBytes(st.backdropCode), sSize = codeBytes(st.sourceCode);
    Kit::StagingRows<float, 3 * kMaxSlots> staging;
    float(*b)[Kit::kTileSide] = staging.row;
    float(*s)[Kit::kTileSide] = staging.row + kMaxSlots;
    float(*o)[Kit::kTileSide] = staging.row + 2 * kMaxSlots;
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
            for (int k = 0; k < st.used; ++k) {
                readB[k].switchTo(p.dst.number);
                readS[k].switchTo(p.src.number);
                write[k].switchTo(p.dst.number);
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
                }
                blendRun<Term, L>(st, b, s, o, 0, whole);
                blendRun<Term, One>(st, b, s, o, whole, w);
                for (int k = 0; k < st.used; ++k)
                    std::memcpy(static_cast<float*>(write[k].data()) + bi, o[k], std::size_t(w) * sizeof(float));
            }
        });
    }
    // Released in the reverse order of creation.
    for (int k = kMaxSlots - 1; k >= 0; --k)
        write[k].release();
}

template <class Term>
void stage1(const Stage1& st, const RectRegion& region, const PixelPlane& backdrop, const PixelPlane& source,
            const IPoint& sourceOffset, DataChannel* const* scratch) {
    if (Kit::hasFeatures(Kit::kSse2)) {
        stage1At<Term, Kit::Sse2Lanes>(st, region, backdrop, source, sourceOffset, scratch);
        return;
    }
    stage1At<Term, Kit::ScalarLanes<Kit::RoundFrame>>(st, region, backdrop, source, sourceOffset, scratch);
}

bool isMixCode(ChannelType t) {
    return t == kTypeU8 || t == kTypeU16 || t == kTypeF32;
}

// The steps of a call: a whole combine runs all three.
enum Steps : unsigned { kStepBlendValue = 1, kStepComposite = 2, kStepAlpha = 4, kAllSteps = 7 };

// The frame of the six modes; Fallback runs for Gray and for the cases
// without a blend value when every step is asked for, else nothing does.
// True when the frame ran its steps.
template <class Term>
bool combineNonSeparable(unsigned steps, CombinerFunction fallback, PixelPlane& dst, const RectRegion& region,
                         const ChannelSet& channels, const PixelPlane& backdrop, const DataChannel* backdropAlpha,
                         const PixelPlane& source, const DataChannel* sourceAlpha, const IPoint& sourceOffset,
                         const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity) {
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
    const bool labCopies = Term::kChroma && !Term::kLabLoops && st.model == Model::Lab;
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
        qCWarning(lcCompositing, "%s: %s; nothing combined", Term::kName,
                  !backdropAlpha ? "no backdrop alpha" : !sourceAlpha ? "no source alpha" : "no buffer pool");
        return false;
    }
    BaseDataProcessing::ptr_t op =
        createDataProcessingHSL(dst.colorChannelType(), backdrop.colorChannelType(), backdropAlpha->type(),
                                source.colorChannelType(), sourceAlpha->type(), kTypeF32);
    if (!op) {
        qCWarning(lcCompositing, "%s: combine skipped: unsupported pixel types", Term::kName);
        return false;
    }
    op->setOpacity(opacity);
    PixelPlane* scratch = pool->Get(QStringLiteral("CmbFn_HSL"), kTypeF32, backdrop.size(), backdropColours, true);

    // Every scratch channel is made the plane's own before the bands write.
    for (ChannelId id : backdropColours)
        scratch->channelForWrite(id);
    DataChannel* scratchChannels[kMaxSlots] = {};
    for (int k = 0; k < st.used; ++k)
        scratchChannels[k] = scratch->channelForWrite(st.ids[k]);
    // The channels stage 2 composites, taken for writing before the bands.
    const ChannelSet colours(channels.mask() & kColorChannelsMask);
    ChannelId ids[12];
    DataChannel* targets[12];
    int count = 0;
    for (ChannelId id : colours) {
        if (!backdrop.hasChannel(id) || !source.hasChannel(id) || !scratch->hasChannel(id))
            continue;
        if (!dst.hasChannel(id)) {
            qCWarning(lcCompositing, "%s: the destination lacks channel %u; skipped", Term::kName, unsigned(id));
            continue;
        }
        ids[count] = id;
        targets[count++] = dst.channelForWrite(id);
    }
    const bool colourCopy = std::strcmp(Term::kName, "CmbFn_Color") == 0;
    // Stage 1 over the part of the region in one band.
    auto blendValues = [&](const RectRegion& inBand) {
        if (labCopies) {
            copyData(*scratch, inBand, *(colourCopy ? &backdrop : &source), ChannelSet(1u << kChannelL),
                     colourCopy ? IPoint() : sourceOffset);
            copyData(*scratch, inBand, *(colourCopy ? &source : &backdrop),
                     ChannelSet((1u << kChannelA) | (1u << kChannelB)), colourCopy ? sourceOffset : IPoint());
            return;
        }
        stage1<Term>(st, inBand, backdrop, source, sourceOffset, scratchChannels);
        if (Term::kChroma && st.model == Model::Cmyk && source.hasChannel(kChannelBlack))
            copyData(*scratch, inBand, source, ChannelSet(1u << kChannelBlack), sourceOffset);
    };
    // By bands of one tile row of dst: each band writes its own rows of the
    // scratch plane and of dst, with an operator of its own, a few tiles at a
    // time, so that the blend values stage 2 reads are still in the cache.
    constexpr int kChunkWidth = 4 * Kit::kTileSide;
    std::atomic<bool> firstTaken{false};
    Kit::SchedulePlan plan;
    plan.handout = Kit::Handout::kNextFree;
    Kit::forEachBand(Kit::TileGrid(dst.width(), dst.height()), region.bounds(), 1, plan, Kit::noRecord(), [&] {
        return [&](const Kit::TileBand& band) {
            RectRegion inBand = region;
            inBand.intersect(band.rect);
            if (inBand.isEmpty())
                return 0;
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
                // Stage 1.
                if (steps & kStepBlendValue)
                    blendValues(chunk);
                // Stage 2.
                if (!bandOp)
                    continue;
                for (int k = 0; k < count; ++k) {
                    ProcessingTarget target{targets[k], chunk};
                    applyProcessing(*bandOp, target, ProcessingSource{backdrop.channel(ids[k]), IPoint()},
                                    ProcessingSource{backdropAlpha, IPoint()},
                                    ProcessingSource{source.channel(ids[k]), sourceOffset},
                                    ProcessingSource{sourceAlpha, alphaOffset},
                                    ProcessingSource{scratch->channel(ids[k]), IPoint()}, nullptr);
                }
            }
            return 0;
        };
    });
    op = nullptr;
    if (steps & kStepAlpha)
        CombineAlphaChannel(dst, region, channels, backdropAlpha, ProcessingSource{sourceAlpha, alphaOffset}, opacity);
    return true;
}

} // namespace

#define ZELVO_NON_SEPARABLE_COMBINE(fn, Term, fallback)                                                               \
    void fn(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,         \
            const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,                \
            const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity) {          \
        combineNonSeparable<Term>(kAllSteps, &fallback, dst, region, channels, backdrop, backdropAlpha, source,      \
                                  sourceAlpha, sourceOffset, alphaOffset, pool, opacity);                              \
    }

ZELVO_NON_SEPARABLE_COMBINE(CmbFn_DarkerColor, BrightnessChoiceTerm<true>, CmbFn_Darken)
ZELVO_NON_SEPARABLE_COMBINE(CmbFn_LighterColor, BrightnessChoiceTerm<false>, CmbFn_Lighten)
ZELVO_NON_SEPARABLE_COMBINE(CmbFn_Hue, PolarTerm<true>, CmbFn_Normal)
ZELVO_NON_SEPARABLE_COMBINE(CmbFn_Saturation, PolarTerm<false>, CmbFn_Normal)
ZELVO_NON_SEPARABLE_COMBINE(CmbFn_Color, ColorTerm, CmbFn_Normal)
ZELVO_NON_SEPARABLE_COMBINE(CmbFn_Luminosity, LuminosityTerm, CmbFn_Normal)

namespace Detail {

bool runNonSeparableStage(std::uint32_t mode, NonSeparableStage stage, PixelPlane& dst, const RectRegion& region,
                          const ChannelSet& channels, const PixelPlane& backdrop, const DataChannel* backdropAlpha,
                          const PixelPlane& source, const DataChannel* sourceAlpha, const IPoint& sourceOffset,
                          const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity) {
    const unsigned steps = stage == NonSeparableStage::kBlendValue ? kStepBlendValue : kStepComposite;
    auto run = [&](auto term, CombinerFunction fallback) {
        return combineNonSeparable<decltype(term)>(steps, fallback, dst, region, channels, backdrop, backdropAlpha,
                                                   source, sourceAlpha, sourceOffset, alphaOffset, pool, opacity);
    };
    switch (mode) {
    case kModeDarkerColor:
        return run(BrightnessChoiceTerm<true>(), &CmbFn_Darken);
    case kModeLighterColor:
        return run(BrightnessChoiceTerm<false>(), &CmbFn_Lighten);
    case kModeHue:
        return run(PolarTerm<true>(), &CmbFn_Normal);
    case kModeSaturation:
        return run(PolarTerm<false>(), &CmbFn_Normal);
    case kModeColor:
        return run(ColorTerm(), &CmbFn_Normal);
    case kModeLuminosity:
        return run(LuminosityTerm(), &CmbFn_Normal);
    default:
        return false;
    }
}

} // namespace Detail

} // namespace Document
} // namespace Zelvo
