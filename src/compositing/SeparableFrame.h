#pragma once
// The frame of the separable modes' combine functions
// (compositing/CombineFunctions.h) and the normal mode's term on it: the
// normal and dissolve modes and the alpha step compile in
// compositing/CombineFunctions.cpp, the modes of an operator of their own
// by the two parts of their list in compositing/SeparableCombineA.cpp and
// compositing/SeparableCombineB.cpp, so that none is a large compile.

#include "compositing/CombineFunctions.h"

#include "compositing/CompositingLogging.h"
#include "compositing/ModeIds.h"
#include "compositing/NormalChannels.h"
#include "processing/BlendNormalProcessing.h"
#include "processing/CombinerFrame.h"
#include "processing/modes/SeparableModes.h"
#include "base/Schedule.h"

#include <array>
#include <atomic>
#include <type_traits>
#include <utility>

namespace Zelvo {
namespace Document {
namespace SeparableFrame {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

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
                                         const DataChannel& sourceAlpha, float opacity);

// The alpha step over one band: the whole tiles the backdrop alpha settles,
// the operator over the rest. quietFloat: a float layer alpha tile free of
// signalling NaNs over a clear backdrop tile is shared too (the normal
// mode's).
void uniteAlpha(BaseDataProcessing& unite, DataChannel* alpha, const RectRegion& inBand,
                const DataChannel* backdropAlpha, const ProcessingSource& sourceAlpha, bool quietFloat);

// Whether a term's alpha step shares its float layer alpha tiles free of
// signalling NaNs into clear backdrop tiles (kLendsQuietAlpha: the normal
// mode's, whose layer then lends a backdrop both its colours and its alpha).
template <class T, class = void>
struct LendsQuietAlpha : std::false_type {};
template <class T>
struct LendsQuietAlpha<T, std::void_t<decltype(T::kLendsQuietAlpha)>> : std::bool_constant<T::kLendsQuietAlpha> {};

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

// The joint pass of a term over one band (compositing/NormalChannels.h): op
// is the normal blend, or where mode the operator of a separable mode (which
// then takes every one of the channels); false where the call does not
// qualify, with nothing written.
bool jointChannels(bool mode, BaseDataProcessing& op, const ChannelTarget* targets, std::size_t count,
                   const RectRegion& inBand, const CombineCall& c, DataChannel* alpha, RectRegion& alphaLeft);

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
                uniteAlpha(*unite, alpha, alphaArea, c.backdropAlpha, sourceAlpha, LendsQuietAlpha<Term>::value);
            }
        };
    });
}

struct NormalTerm {
    static constexpr const char* kName = "CmbFn_Normal";
    static constexpr bool kLendsQuietAlpha = true;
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
        return jointChannels(false, *op, targets, count, inBand, c, alpha, alphaLeft);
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
inline bool isSubtractive(const PixelPlane& backdrop) {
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
    // All the channels in one pass where the mode's operator takes them all.
    static bool joint(const SeparableOps& ops, const ChannelTarget* targets, std::size_t count,
                      const RectRegion& inBand, const CombineCall& c, DataChannel* alpha, RectRegion& alphaLeft) {
        return !ops.ab && jointChannels(true, *ops.mode, targets, count, inBand, c, alpha, alphaLeft);
    }
};

template <std::uint32_t Id>
void combineMode(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,
                 const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,
                 const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool*, float opacity) {
    combineSeparable<SeparableTerm<Id>>(CombineCall{dst, region, channels, backdrop, backdropAlpha, source,
                                                    sourceAlpha, sourceOffset, alphaOffset, opacity});
}

} // namespace SeparableFrame
} // namespace Document
} // namespace Zelvo

// The combine function of a separable mode: its row of kSeparableModes.
#define ZELVO_SEPARABLE_COMBINE(fn, id)                                                                               \
    void fn(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,         \
            const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,                \
            const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool* pool, float opacity) {          \
        combineMode<id>(dst, region, channels, backdrop, backdropAlpha, source, sourceAlpha, sourceOffset,             \
                        alphaOffset, pool, opacity);                                                                   \
    }
