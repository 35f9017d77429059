#include "scenegraph/SceneGraphBands.h"

#include "base/ChannelTypes.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"
#include "pixel/Tile.h"

#include <atomic>
#include <cstring>

namespace Zelvo {
namespace Document {
namespace Detail {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

const char* const BandPools::kName = "SceneGraph_BandPools";

std::unique_ptr<CombinerBufferPool> BandPools::take() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free.empty()) {
            std::unique_ptr<CombinerBufferPool> pool = std::move(m_free.back());
            m_free.pop_back();
            return pool;
        }
    }
    return std::unique_ptr<CombinerBufferPool>(new CombinerBufferPool());
}

void BandPools::give(std::unique_ptr<CombinerBufferPool> pool) {
    if (!pool || pool->planeCount() != 0)
        return;  // its scratch planes go with it
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(std::move(pool));
}

std::size_t BandPools::idle() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_free.size();
}

BandPools* BandPoolsOf(EvaluationState* state) {
    return state ? state->GetCache<BandPools>(QString::fromLatin1(BandPools::kName), true) : nullptr;
}

namespace {

// body(inBand, pool) for rects cut to the bands of one tile row of a
// width x height grid; each thread's run holds one pool from the list.
template <class Body>
void forEachGraphBand(int width, int height, const RectRegion& rects, EvaluationState* state, const Body& body) {
    if (rects.isEmpty())
        return;
    BandPools local;
    BandPools* pools = BandPoolsOf(state);
    if (!pools)
        pools = &local;
    // The run's pool goes back to the list when the run ends.
    struct PoolHold {
        BandPools* pools;
        std::unique_ptr<CombinerBufferPool> pool;
        explicit PoolHold(BandPools* list) : pools(list), pool(list->take()) {}
        PoolHold(PoolHold&& o) noexcept : pools(o.pools), pool(std::move(o.pool)) {}
        ~PoolHold() {
            if (pool)
                pools->give(std::move(pool));
        }
    };
    Kit::forEachBandOf(Kit::TileGrid(width, height), rects, [&] {
        return [&body, hold = PoolHold(pools)](const RectRegion& inBand) { body(inBand, *hold.pool); };
    });
}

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

// A float layer combined in the normal mode at full opacity onto a backdrop
// whose alpha is clear: there the alpha step's union is the layer's alpha
// times 1, which gives back every value but a signalling NaN (the multiply
// quiets it). The whole tiles of a band where the backdrop's alpha tile is
// uniformly 0 and the layer's holds no signalling NaN take the layer's alpha
// tile itself; their colours are combined without the alpha, before it
// changes, and the rest of the band as before. A layer tile found free of
// signalling NaNs says so until it is written, so a layer combined again
// unchanged is not read for it again.
class ClearBackdropAlpha {
public:
    ClearBackdropAlpha(const LayerCombiner& combiner, const PixelPlane& dst, const ChannelSet& channels,
                       const DataChannel* sourceAlpha) {
        const DataChannel* alpha = dst.channel(kChannelAlpha);
        if (combiner.mode() != LayerCombiner::kNormal || !(combiner.opacity() >= 1.0f) ||
            !channels.contains(kChannelAlpha) || !alpha || alpha == sourceAlpha || alpha->type() != kTypeF32 ||
            sourceAlpha->type() != kTypeF32)
            return;
        m_source = sourceAlpha;
        m_colours = ChannelSet(channels.mask() & ~(1u << kChannelAlpha));
        m_inside = alpha->rect().intersected(sourceAlpha->rect());
    }

    bool active() const { return m_source != nullptr; }
    const ChannelSet& colours() const { return m_colours; }

    // Cuts the band into lent (its tiles as above) and the rest; answers
    // whether any tile is lent.
    __attribute__((noinline)) bool split(const DataChannel& alpha, const RectRegion& inBand, RectRegion& lent, RectRegion& rest) const {
        DataChannel::TileReadOnly backdrop(&alpha), layer(m_source);
        lent.clear();
        rest = inBand;
        for (const IRect& r : inBand) {
            const Kit::TileSpan span = Kit::tileSpanOf(r);
            for (std::uint32_t t = 0; t < span.count(); ++t) {
                const IPoint at = span.at(t);
                const IRect tile = Kit::TileGrid::tileRect(at.x, at.y);
                if (r.intersected(tile) != tile || !m_inside.contains(tile))
                    continue;
                backdrop.switchTo(at);
                float value = 1.0f;
                if (backdrop.tile()->storedUniformState() == Tile::kUniform)
                    std::memcpy(&value, backdrop.data(), sizeof value);
                if (value != 0.0f)
                    continue;
                layer.switchTo(at);
                if (quiet(layer))
                    lent.add(tile);
            }
        }
        if (lent.isEmpty())
            return false;
        rest.subtract(lent);
        return true;
    }

    // The lent tiles into alpha, once their colours are combined, by runs
    // of each tile row of its rectangles of whole tiles.
    __attribute__((noinline)) void lend(DataChannel& alpha, const RectRegion& lent) const {
        const Kit::TileGrid grid = alpha.grid(), sourceGrid = m_source->grid();
        for (const IRect& r : lent) {
            const int x = Kit::tileOf(r.left);
            for (int y = Kit::tileOf(r.top); y < Kit::tileOf(r.bottom); ++y)
                alpha.copyTiles(grid.tileNumber(x, y), *m_source, sourceGrid.tileNumber(x, y),
                                std::uint32_t(r.width() / Kit::kTileSide));
        }
    }

private:
    // Whether the layer's alpha tile holds no signalling NaN: scanned once
    // after each write of the tile, the answer kept on the tile.
    static bool quiet(const DataChannel::TileReadOnly& layer) {
        const Tile* tile = layer.tile();
        if (tile->foundQuiet())
            return true;
        if (holdsSignallingNaN(layer.data()))
            return false;
        tile->markFoundQuiet();
        return true;
    }

    const DataChannel* m_source = nullptr;
    ChannelSet m_colours;
    IRect m_inside;
};

} // namespace

void WeightByBands(const LayerCombinerFilter& filter, PixelPlane& own, const RectRegion& rects,
                   const PixelPlane& backdrop, EvaluationState* state) {
    if (!own.hasChannel(kChannelAlpha) || rects.isEmpty())
        return;
    DataChannel& alpha = *own.channelForWrite(kChannelAlpha);
    forEachGraphBand(alpha.width(), alpha.height(), rects, state,
                     [&](const RectRegion& inBand, CombinerBufferPool&) {
                         filter.Apply(alpha, inBand, own, IPoint(), backdrop, IPoint());
                     });
}

bool CombineByBands(const LayerCombiner& combiner, PixelPlane& dst, const RectRegion& rects,
                    const ChannelSet& channels, const PixelPlane& source, const DataChannel* sourceAlpha,
                    EvaluationState* state) {
    if (!sourceAlpha || !dst.hasChannel(kChannelAlpha))
        return combiner.Combine(dst, rects, channels, source, sourceAlpha, IPoint(), false, nullptr);  // its line
    // Channels shared with other planes become dst's own here, once, and
    // not inside the bands.
    for (ChannelId id : channels)
        if (id <= kChannelAlpha && dst.hasChannel(id) && (id == kChannelAlpha || source.hasChannel(id)))
            dst.channelForWrite(id);
    if (combiner.combinesWholeRegion()) {
        // Its own bands read the backdrop through counted holds; bands of the
        // graph beside them would take dst's channels for writing again and
        // detach them under those readers.
        BandPools local;
        BandPools* pools = BandPoolsOf(state);
        if (!pools)
            pools = &local;
        std::unique_ptr<CombinerBufferPool> pool = pools->take();
        const bool done = combiner.Combine(dst, rects, channels, source, sourceAlpha, IPoint(), false, pool.get());
        pools->give(std::move(pool));
        return done;
    }
    std::atomic<bool> refused{false};
    const ClearBackdropAlpha clear(combiner, dst, channels, sourceAlpha);
    DataChannel* const alpha = clear.active() ? dst.channelForWrite(kChannelAlpha) : nullptr;
    forEachGraphBand(dst.width(), dst.height(), rects, state, [&](const RectRegion& inBand, CombinerBufferPool& pool) {
        RectRegion parts[2];
        const bool lends = alpha && clear.split(*alpha, inBand, parts[1], parts[0]);
        const ChannelSet which[2] = {channels, clear.colours()};
        for (int k = 0; k < (lends ? 2 : 1); ++k) {
            const RectRegion& area = lends ? parts[k] : inBand;
            if (!area.isEmpty() && !which[k].isEmpty() &&
                !combiner.Combine(dst, area, which[k], source, sourceAlpha, IPoint(), false, &pool))
                refused.store(true, std::memory_order_relaxed);
        }
        if (lends)
            clear.lend(*alpha, parts[1]);
    });
    return !refused.load(std::memory_order_relaxed);
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
