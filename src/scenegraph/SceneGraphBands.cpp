#include "scenegraph/SceneGraphBands.h"

#include "base/ChannelTypes.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <atomic>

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
    forEachGraphBand(dst.width(), dst.height(), rects, state, [&](const RectRegion& inBand, CombinerBufferPool& pool) {
        if (!combiner.Combine(dst, inBand, channels, source, sourceAlpha, IPoint(), false, &pool))
            refused.store(true, std::memory_order_relaxed);
    });
    return !refused.load(std::memory_order_relaxed);
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
