#include "compositing/CombineFunctions.h"
#include "compositing/SeparableFrame.h"

#include "compositing/ModeIds.h"
#include "compositing/CompositingLogging.h"
#include "compositing/NormalChannels.h"
#include "compositing/RowRun.h"
#include "processing/AlphaBlendProcessing.h"
#include "processing/ArithmeticProcessing.h"
#include "processing/NormalCompositeRows.h"
#include "processing/BlendNormalProcessing.h"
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

using namespace SeparableFrame;

namespace {

// Whether a float tile holds a signalling NaN (the value above infinity,
// the fraction's quiet bit clear). Kept out of line, so that its sum stays
// in a register.
__attribute__((noinline)) bool holdsSignallingNaN(const void* data) {
    const auto* bits = static_cast<const std::uint32_t*>(data);
    std::uint32_t found = 0;
    for (int i = 0; i < Kit::kTileElements; ++i)
        found |= std::uint32_t((bits[i] & 0x7fffffffu) - 0x7f800001u < 0x003fffffu);
    return found != 0;
}

// Whether the layer alpha tile at n holds no signalling NaN: scanned once
// after each write of the tile, the answer kept on the tile.
bool quietAt(DataChannel::TileReadOnly& layer, std::uint32_t n) {
    layer.switchTo(n);
    const Tile* tile = layer.tile();
    if (tile->foundQuiet())
        return true;
    if (holdsSignallingNaN(layer.data()))
        return false;
    tile->markFoundQuiet();
    return true;
}

// The whole tiles of the alpha step that the backdrop alpha settles, as the
// alpha blend itself would:
// - a backdrop tile uniformly at full scale unites into itself (the blend
//   copies its first input): in place the tile stays as it is, apart it is
//   shared where the types agree;
// - over a clear backdrop tile (uniformly 0) at full opacity the union is
//   the layer's alpha: an integer layer alpha of the result's type is given
//   back element for element by the blend's scaled copy, so its tile is
//   shared where the layer lies on the result's tile grid; where quietFloat,
//   so is a float layer alpha tile that holds no signalling NaN (the copy
//   times 1 quiets those, and gives back every other value).
// Both only where the layer covers the tile. Answers the rest of area, in
// the order of area, for the operator.
RectRegion settleUniformBackdrop(DataChannel& alpha, const RectRegion& area, const DataChannel& backdropAlpha,
                                 const ProcessingSource& sourceAlpha, float opacity, bool quietFloat) {
    const DataChannel& source = *sourceAlpha.channel;
    const IPoint offset = sourceAlpha.offset;
    const int type = alpha.type();
    constexpr int kSide = Kit::kTileSide;
    const bool onGrid = (offset.x & (kSide - 1)) == 0 && (offset.y & (kSide - 1)) == 0;
    const bool checksQuiet = type == kTypeF32 && quietFloat;
    const bool lendsLayer = opacity >= 1.0f && &source != &alpha && source.type() == type &&
                            (type == kTypeU8 || type == kTypeU16 || checksQuiet) && onGrid;
    const bool inPlace = &backdropAlpha == &alpha;
    const bool lendsBackdrop = inPlace || backdropAlpha.type() == type;
    if ((!lendsLayer && !lendsBackdrop) || Kit::edgeIndex(backdropAlpha.type()) > 2)
        return area;
    const IRect inside =
        alpha.rect().intersected(backdropAlpha.rect()).intersected(source.rect().translated(offset.x, offset.y));
    const Kit::TileGrid alphaGrid = alpha.grid(), backdropGrid = backdropAlpha.grid(), sourceGrid = source.grid();
    DataChannel::TileReadOnly backdrop(&backdropAlpha), layer(&source);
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
            const std::uint32_t m = sourceGrid.tileNumber(at.x - offset.x / kSide, at.y - offset.y / kSide);
            if (full) {
                if (!inPlace)
                    shares.add(n, backdropAlpha, backdropGrid.tileNumber(at.x, at.y));
            } else if (clear && (!checksQuiet || quietAt(layer, m))) {
                shares.add(n, source, m);
            } else {
                run.add(p, leave);
            }
        }
        run.end(leave);
    }
    backdrop.switchTo(DataChannel::kNoTile);
    layer.switchTo(DataChannel::kNoTile);
    shares.flush();
    return left;
}

} // namespace

namespace SeparableFrame {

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

bool jointChannels(bool mode, BaseDataProcessing& op, const ChannelTarget* targets, std::size_t count,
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
    if (!(mode ? modeChannelsTake(op, call) : normalChannelsTake(op, call)))
        return false;
    auto oneByOne = [&](const RectRegion& area) {
        for (std::size_t k = 0; k < count; ++k) {
            ProcessingTarget target{targets[k].second, area};
            applyProcessing(op, target, ProcessingSource{c.backdrop.channel(targets[k].first), IPoint()},
                            ProcessingSource{c.backdropAlpha, IPoint()},
                            ProcessingSource{c.source.channel(targets[k].first), c.sourceOffset},
                            ProcessingSource{c.sourceAlpha, c.alphaOffset}, nullptr);
        }
    };
    if (mode)
        combineModeChannels(op, call, inBand, oneByOne, alphaLeft);
    else
        combineNormalChannels(op, call, inBand, oneByOne, alphaLeft);
    return true;
}

void uniteAlpha(BaseDataProcessing& unite, DataChannel* alpha, const RectRegion& inBand,
                const DataChannel* backdropAlpha, const ProcessingSource& sourceAlpha, bool quietFloat) {
    ProcessingTarget target{alpha,
                            settleUniformBackdrop(*alpha, inBand, *backdropAlpha, sourceAlpha, unite.opacity(), quietFloat)};
    if (!target.region.isEmpty())
        applyProcessing(unite, target, ProcessingSource{backdropAlpha, IPoint()}, sourceAlpha, nullptr);
}

} // namespace SeparableFrame

namespace {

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

} // namespace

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
    uniteAlpha(*unite, m_alpha, region, m_backdropAlpha, m_sourceAlpha, false);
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
