#include "compositing/CombineFunctions.h"

#include "compositing/ModeIds.h"
#include "compositing/CompositingLogging.h"
#include "compositing/NormalChannels.h"
#include "compositing/RowRun.h"
#include "processing/AlphaBlendProcessing.h"
#include "processing/ArithmeticProcessing.h"
#include "processing/NormalCompositeRows.h"
#include "processing/BlendNormalProcessing.h"
#include "processing/CombinerFrame.h"
#include "processing/modes/SeparableModes.h"
#include "base/Schedule.h"

#include "pixel/Tile.h"

#include <array>
#include <atomic>
#include <type_traits>
#include <utility>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

namespace {

// The arguments of one combine call.
struct CombineCall {
    PixelPlane& dst;
    const RectRegion& region;
    const ChannelSet& channels;
    const PixelPlane& backdrop;
    const DataChannel* backdropAlpha;
    const PixelPlane& source;
    const DataChannel* sourceAlpha;
    const IPoint& sourceOffset;
    const IPoint& alphaOffset;
    float opacity;
};

// Colour ids 1 to 12.
constexpr std::size_t kColourIds = 12;

// The alpha step's operator; null with one log line when it cannot run.
BaseDataProcessing::ptr_t makeAlphaUnite(const DataChannel& alpha, const DataChannel& backdropAlpha,
                                         const DataChannel& sourceAlpha, float opacity) {
    BaseDataProcessing::ptr_t unite =
        createDataProcessing_alpha_blend(alpha.type(), backdropAlpha.type(), sourceAlpha.type());
    if (!unite) {
        qCWarning(lcCompositing, "CombineAlphaChannel: combine skipped: unsupported pixel types");
        return unite;
    }
    unite->setOpacity(opacity);
    return unite;
}

// The whole tiles of the alpha step that the backdrop alpha settles, as the
// alpha blend itself would:
// - a backdrop tile uniformly at full scale unites into itself (the blend
//   copies its first input): in place the tile stays as it is, apart it is
//   shared where the types agree;
// - over a clear backdrop tile (uniformly 0) at full opacity the union is
//   the layer's alpha: an integer layer alpha of the result's type is given
//   back element for element by the blend's scaled copy, so its tile is
//   shared where the layer lies on the result's tile grid.
// Both only where the layer covers the tile. Answers the rest of area, in
// the order of area, for the operator.
RectRegion settleUniformBackdrop(DataChannel& alpha, const RectRegion& area, const DataChannel& backdropAlpha,
                                 const ProcessingSource& sourceAlpha, float opacity) {
    const DataChannel& source = *sourceAlpha.channel;
    const IPoint offset = sourceAlpha.offset;
    const int type = alpha.type();
    constexpr int kSide = Kit::kTileSide;
    const bool onGrid = (offset.x & (kSide - 1)) == 0 && (offset.y & (kSide - 1)) == 0;
    const bool lendsLayer = opacity >= 1.0f && &source != &alpha && source.type() == type &&
                            (type == kTypeU8 || type == kTypeU16) && onGrid;
    const bool inPlace = &backdropAlpha == &alpha;
    const bool lendsBackdrop = inPlace || backdropAlpha.type() == type;
    if ((!lendsLayer && !lendsBackdrop) || Kit::edgeIndex(backdropAlpha.type()) > 2)
        return area;
    const IRect inside =
        alpha.rect().intersected(backdropAlpha.rect()).intersected(source.rect().translated(offset.x, offset.y));
    const Kit::TileGrid alphaGrid = alpha.grid(), backdropGrid = backdropAlpha.grid(), sourceGrid = source.grid();
    DataChannel::TileReadOnly backdrop(&backdropAlpha);
    RectRegion left;
    RowRun run;
    auto leave = [&](const IRect& area) { left.add(area); };
    DataChannel::TileShares shares(&alpha);
    for (const IRect& r : area) {
        const Kit::TileSpan span = Kit::tileSpanOf(r);
        for (std::uint32_t t = 0; t < span.count(); ++t) {
            const IPoint at = span.at(t);
            const IRect tile = Kit::TileGrid::tileRect(at.x, at.y);
            const IRect p = r.intersected(tile);
            if (p.isEmpty())
                continue;
            bool full = false, clear = false;
            if (p == tile && inside.contains(tile)) {
                backdrop.switchTo(backdropGrid.tileNumber(at.x, at.y));
                if (backdrop.tile()->storedUniformState() == Tile::kUniform) {
                    const Blend::Sample value = Blend::sampleAt(backdropAlpha.type(), backdrop.data());
                    full = lendsBackdrop && Blend::atFullScale(value);
                    clear = lendsLayer && Blend::isZero(value);
                }
            }
            const std::uint32_t n = alphaGrid.tileNumber(at.x, at.y);
            if (full) {
                if (!inPlace)
                    shares.add(n, backdropAlpha, backdropGrid.tileNumber(at.x, at.y));
            } else if (clear) {
                shares.add(n, source, sourceGrid.tileNumber(at.x - offset.x / kSide, at.y - offset.y / kSide));
            } else {
                run.add(p, leave);
            }
        }
        run.end(leave);
    }
    backdrop.switchTo(DataChannel::kNoTile);
    shares.flush();
    return left;
}

void uniteAlpha(BaseDataProcessing& unite, DataChannel* alpha, const RectRegion& inBand,
                const DataChannel* backdropAlpha, const ProcessingSource& sourceAlpha) {
    ProcessingTarget target{alpha, settleUniformBackdrop(*alpha, inBand, *backdropAlpha, sourceAlpha, unite.opacity())};
    if (!target.region.isEmpty())
        applyProcessing(unite, target, ProcessingSource{backdropAlpha, IPoint()}, sourceAlpha, nullptr);
}

// A term with joint(op, targets, count, inBand, call, alpha, alphaLeft) may
// take all the colour channels of a band at once; it answers false where it
// does not. Given the alpha step's channel, it may write the result alpha
// of what it composites as the alpha step would; alphaLeft, which starts as
// the band, is then cut to what the alpha step has left to do.
template <class T, class = void>
struct HasJoint : std::false_type {};
template <class T>
struct HasJoint<T, std::void_t<decltype(&T::joint)>> : std::true_type {};

using ChannelTarget = std::pair<ChannelId, DataChannel*>;

// The frame of the separable modes. Term::name names the function in log
// lines; Term::build(call) makes the mode's operators for the plane types
// (a counted pointer, or anything that tests false when a factory gave
// none); Term::run(ops, target, call, id) runs them over one colour channel. The call
// runs by bands of tile rows: each band has operators of its own, finishes
// its colour channels and then takes its alpha step, so every colour
// operator reads a1 as it was before the call (a1 is read at the pixel it
// weights, inside the band). The channels are taken for writing before the
// bands start.
template <class Term>
void combineSeparable(const CombineCall& c) {
    if (!c.backdropAlpha || !c.sourceAlpha) {
        qCWarning(lcCompositing, "%s: %s; nothing combined", Term::kName,
                  !c.backdropAlpha ? "no backdrop alpha" : "no source alpha");
        return;
    }
    const bool withAlpha = c.channels.contains(kChannelAlpha);
    if (withAlpha && !c.dst.hasChannel(kChannelAlpha)) {
        qCWarning(lcCompositing, "%s: the destination has no Alpha; nothing combined", Term::kName);
        return;
    }
    const ChannelSet colours(c.channels.mask() & kColorChannelsMask);
    for (ChannelId id : colours)
        if (c.backdrop.hasChannel(id) && c.source.hasChannel(id) && !c.dst.hasChannel(id)) {
            qCWarning(lcCompositing, "%s: the destination lacks channel %u; nothing combined", Term::kName,
                      unsigned(id));
            return;
        }
    // The operators are tried here, so that a combine that cannot run
    // changes nothing and says so once; the first band to start takes them,
    // every other band builds its own.
    const auto firstOp = Term::build(c);
    if (!firstOp) {
        qCWarning(lcCompositing, "%s: combine skipped: unsupported pixel types", Term::kName);
        return;
    }
    std::array<ChannelTarget, kColourIds> targets{};
    std::size_t count = 0;
    for (ChannelId id : colours)
        if (c.backdrop.hasChannel(id) && c.source.hasChannel(id))
            targets[count++] = {id, c.dst.channelForWrite(id)};
    DataChannel* alpha = withAlpha ? c.dst.channelForWrite(kChannelAlpha) : nullptr;
    BaseDataProcessing::ptr_t firstUnite;
    if (alpha)
        firstUnite = makeAlphaUnite(*alpha, *c.backdropAlpha, *c.sourceAlpha, c.opacity);
    const bool alphaRuns = bool(firstUnite);
    if (count == 0 && !alphaRuns)
        return;
    const ProcessingSource sourceAlpha{c.sourceAlpha, c.alphaOffset};
    std::atomic<bool> firstTaken{false};
    // By bands of one tile row of dst (Kit::forEachBandOf): a band reads and
    // writes only its own rows of dst, and the engine cuts each band's region
    // into the same blocks within single tiles as one call over the whole
    // region, so the bytes do not depend on the bands or on the thread count.
    Kit::forEachBandOf(Kit::TileGrid(c.dst.width(), c.dst.height()), c.region, [&] {
        return [&](const RectRegion& inBand) {
            const bool first = !firstTaken.exchange(true, std::memory_order_relaxed);
            RectRegion alphaArea = inBand;
            if (count != 0) {
                const auto op = first ? firstOp : Term::build(c);
                bool done = false;
                if constexpr (HasJoint<Term>::value)
                    done = Term::joint(op, targets.data(), count, inBand, c, alphaRuns ? alpha : nullptr, alphaArea);
                for (std::size_t k = 0; k < count && !done; ++k) {
                    ProcessingTarget target{targets[k].second, inBand};
                    Term::run(op, target, c, targets[k].first);
                }
            }
            if (alphaRuns && !alphaArea.isEmpty()) {
                const BaseDataProcessing::ptr_t unite =
                    first ? firstUnite : makeAlphaUnite(*alpha, *c.backdropAlpha, *c.sourceAlpha, c.opacity);
                uniteAlpha(*unite, alpha, alphaArea, c.backdropAlpha, sourceAlpha);
            }
        };
    });
}

struct NormalTerm {
    static constexpr const char* kName = "CmbFn_Normal";
    static BaseDataProcessing::ptr_t build(const CombineCall& c) {
        BaseDataProcessing::ptr_t op =
            createDataProcessing_blend(c.dst.colorChannelType(), c.backdrop.colorChannelType(), c.backdropAlpha->type(),
                                       c.source.colorChannelType(), c.sourceAlpha->type());
        if (op)
            op->setOpacity(c.opacity);
        return op;
    }
    static void run(const BaseDataProcessing::ptr_t& op, ProcessingTarget& target, const CombineCall& c,
                    ChannelId id) {
        applyProcessing(*op, target, ProcessingSource{c.backdrop.channel(id), IPoint()},
                        ProcessingSource{c.backdropAlpha, IPoint()},
                        ProcessingSource{c.source.channel(id), c.sourceOffset},
                        ProcessingSource{c.sourceAlpha, c.alphaOffset}, nullptr);
    }
    // The colour channels together where the types and the placement allow
    // (compositing/NormalChannels.h), the same bytes as one by one.
    static bool joint(const BaseDataProcessing::ptr_t& op, const ChannelTarget* targets, std::size_t count,
                      const RectRegion& inBand, const CombineCall& c, DataChannel* alpha, RectRegion& alphaLeft) {
        DataChannel* dst[kColourIds];
        const DataChannel* x1[kColourIds];
        const DataChannel* x2[kColourIds];
        for (std::size_t k = 0; k < count; ++k) {
            dst[k] = targets[k].second;
            x1[k] = c.backdrop.channel(targets[k].first);
            x2[k] = c.source.channel(targets[k].first);
        }
        const NormalChannelsCall call{count, dst, x1, c.backdropAlpha, x2, c.sourceAlpha, c.sourceOffset,
                                      c.alphaOffset, alpha};
        if (!normalChannelsTake(*op, call))
            return false;
        combineNormalChannels(
            *op, call, inBand,
            [&](const RectRegion& area) {
                for (std::size_t k = 0; k < count; ++k) {
                    ProcessingTarget target{targets[k].second, area};
                    run(op, target, c, targets[k].first);
                }
            },
            alphaLeft);
        return true;
    }
};

// The copied colour is never weakened: the operator's opacity stays unset.
struct DissolveTerm {
    static constexpr const char* kName = "CmbFn_Dissolve";
    static BaseDataProcessing::ptr_t build(const CombineCall& c) {
        return createDataProcessing_copy_not_zero(c.dst.colorChannelType(), c.source.colorChannelType(),
                                                  c.sourceAlpha->type());
    }
    static void run(const BaseDataProcessing::ptr_t& op, ProcessingTarget& target, const CombineCall& c,
                    ChannelId id) {
        applyProcessing(*op, target, ProcessingSource{c.source.channel(id), c.sourceOffset},
                        ProcessingSource{c.sourceAlpha, c.alphaOffset}, nullptr);
    }
};

// ---------------------------------------------------------------------------
// The separable blend modes: one row each.
// ---------------------------------------------------------------------------

using ModeFactory = BaseDataProcessing::ptr_t (*)(int, int, int, int, int);

// What a mode does over a subtractive backdrop (Cyan, Magenta, Yellow or
// Black and no other colour id of 1 to 12 but those).
enum class OnSubtractive { Same, Dual, Flag };
// Which operator takes the Lab channels a and b (ids 10 and 11).
enum class LabAb { PlusAb, Own };

struct SeparableMode {
    std::uint32_t id;
    const char* name;
    ModeFactory own;
    OnSubtractive subtractive;
    ModeFactory dual;
    LabAb ab;
};

// One row per listed mode (processing/modes/SeparableModes.h).
#define ZELVO_SEPARABLE_ROW(id, combine, op, subtractive, dual, ab)                                                    \
    {id, #combine, &createDataProcessing_##op, OnSubtractive::subtractive, ZELVO_SEPARABLE_DUAL(subtractive, dual),    \
     LabAb::ab},
constexpr SeparableMode kSeparableModes[] = {ZELVO_SEPARABLE_MODES(ZELVO_SEPARABLE_ROW)};
#undef ZELVO_SEPARABLE_ROW

constexpr const SeparableMode& separableMode(std::uint32_t id) {
    for (const SeparableMode& m : kSeparableModes)
        if (m.id == id)
            return m;
    return kSeparableModes[0];
}

constexpr std::uint32_t kSubtractiveIds = (1u << kChannelCyan) | (1u << kChannelMagenta) | (1u << kChannelYellow) |
                                          (1u << kChannelBlack);

// The backdrop plane alone decides: one of the inks and no other colour id.
bool isSubtractive(const PixelPlane& backdrop) {
    const std::uint32_t colours = backdrop.channelMask().mask() & kColorChannelsMask;
    return (colours & kSubtractiveIds) != 0 && (colours & ~kSubtractiveIds) == 0;
}

constexpr std::uint32_t kLabAbIds = (1u << kChannelA) | (1u << kChannelB);

// The operators of one band: the mode's (or its dual, or its own with the
// flag), and the a/b operator where the channels hold 10 or 11.
struct SeparableOps {
    BaseDataProcessing::ptr_t mode;
    BaseDataProcessing::ptr_t ab;
    explicit operator bool() const { return bool(mode); }
};

template <std::uint32_t Id>
struct SeparableTerm {
    static constexpr const SeparableMode& kMode = separableMode(Id);
    static_assert(kMode.id == Id, "the mode has its row in kSeparableModes");
    static constexpr const char* kName = kMode.name;

    static BaseDataProcessing::ptr_t make(ModeFactory factory, const CombineCall& c) {
        BaseDataProcessing::ptr_t op =
            factory(c.dst.colorChannelType(), c.backdrop.colorChannelType(), c.backdropAlpha->type(),
                    c.source.colorChannelType(), c.sourceAlpha->type());
        if (op)
            op->setOpacity(c.opacity);
        return op;
    }
    static SeparableOps build(const CombineCall& c) {
        const bool subtractive = kMode.subtractive != OnSubtractive::Same && isSubtractive(c.backdrop);
        SeparableOps ops;
        ops.mode = make(subtractive && kMode.subtractive == OnSubtractive::Dual ? kMode.dual : kMode.own, c);
        if (ops.mode && subtractive && kMode.subtractive == OnSubtractive::Flag)
            static_cast<Blend::CombinerBase&>(*ops.mode).invertColors = 1;
        if (ops.mode && kMode.ab == LabAb::PlusAb && (c.channels.mask() & kLabAbIds) != 0) {
            ops.ab = make(&createDataProcessing_plus_ab, c);
            if (!ops.ab)
                ops.mode = nullptr;
        }
        return ops;
    }
    static void run(const SeparableOps& ops, ProcessingTarget& target, const CombineCall& c, ChannelId id) {
        const bool ab = ops.ab && ((1u << id) & kLabAbIds) != 0;
        NormalTerm::run(ab ? ops.ab : ops.mode, target, c, id);
    }
};

template <std::uint32_t Id>
void combineMode(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,
                 const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,
                 const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool*, float opacity) {
    combineSeparable<SeparableTerm<Id>>(CombineCall{dst, region, channels, backdrop, backdropAlpha, source,
                                                    sourceAlpha, sourceOffset, alphaOffset, opacity});
}

} // namespace

// The combine function of a separable mode: its row of kSeparableModes.
#define ZELVO_SEPARABLE_COMBINE(fn, id)                                                                               \
    void fn(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,         \
            const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,                \
            const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity) {          \
        combineMode<id>(dst, region, channels, backdrop, backdropAlpha, source, sourceAlpha, sourceOffset,             \
                        alphaOffset, pool, opacity);                                                                   \
    }

#define ZELVO_SEPARABLE_DEFINITION(id, combine, op, subtractive, dual, ab) ZELVO_SEPARABLE_COMBINE(combine, id)
ZELVO_SEPARABLE_MODES(ZELVO_SEPARABLE_DEFINITION)
#undef ZELVO_SEPARABLE_DEFINITION

void CmbFn_Normal(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,
                  const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,
                  const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool*, float opacity) {
    combineSeparable<NormalTerm>(CombineCall{dst, region, channels, backdrop, backdropAlpha, source, sourceAlpha,
                                             sourceOffset, alphaOffset, opacity});
}

void CmbFn_Dissolve(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,
                    const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,
                    const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool*, float opacity) {
    combineSeparable<DissolveTerm>(CombineCall{dst, region, channels, backdrop, backdropAlpha, source, sourceAlpha,
                                               sourceOffset, alphaOffset, opacity});
}

namespace Detail {

bool BandedAlphaStep::start(PixelPlane& dst, const ChannelSet& channels, const DataChannel* backdropAlpha,
                            const ProcessingSource& sourceAlpha, float opacity, bool& failed) {
    failed = false;
    if (!channels.contains(kChannelAlpha))
        return false;
    failed = true;
    if (!dst.hasChannel(kChannelAlpha) || !backdropAlpha || !sourceAlpha.channel) {
        qCWarning(lcCompositing, "CombineAlphaChannel: %s; alpha kept",
                  !dst.hasChannel(kChannelAlpha) ? "the destination has no Alpha"
                  : !backdropAlpha               ? "no backdrop alpha"
                                                 : "no source alpha");
        return false;
    }
    m_alpha = dst.channelForWrite(kChannelAlpha);
    m_backdropAlpha = backdropAlpha;
    m_sourceAlpha = sourceAlpha;
    m_opacity = opacity;
    m_first = makeAlphaUnite(*m_alpha, *backdropAlpha, *sourceAlpha.channel, opacity);
    if (!m_first)
        return false;
    failed = false;
    return true;
}

void BandedAlphaStep::inBand(const RectRegion& region) {
    // The first band to start takes the operator; every other builds its own.
    const BaseDataProcessing::ptr_t unite = !m_firstTaken.exchange(true, std::memory_order_relaxed)
                                                ? m_first
                                                : makeAlphaUnite(*m_alpha, *m_backdropAlpha, *m_sourceAlpha.channel,
                                                                 m_opacity);
    uniteAlpha(*unite, m_alpha, region, m_backdropAlpha, m_sourceAlpha);
}

} // namespace Detail

bool CombineAlphaChannel(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels,
                         const DataChannel* backdropAlpha, const ProcessingSource& sourceAlpha, float opacity) {
    Detail::BandedAlphaStep step;
    bool failed = false;
    if (!step.start(dst, channels, backdropAlpha, sourceAlpha, opacity, failed))
        return !failed;
    Kit::forEachBandOf(Kit::TileGrid(dst.width(), dst.height()), region,
                       [&] { return [&](const RectRegion& inBand) { step.inBand(inBand); }; });
    return true;
}

} // namespace Document
} // namespace Zelvo
