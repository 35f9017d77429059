#pragma once
// How the nodes weight a layer by its blend-if ranges and combine it onto
// its backdrop: by bands of one tile row of the plane written, spread over
// the worker pool. Each run of bands on a thread takes a combiner pool of
// its own from the graph's free list (kept in the evaluation state), so the
// scratch planes of the combine functions never serve two bands at once.
// Inside a band the apply engines run on the band's thread. Every band is
// computed as it is in one call over the whole region, so the bytes do not
// depend on the number of threads.

#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "base/RectRegion.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Detail {

using DataStorage::PixelPlane;
using Zelvo::Detail::RectRegion;

// The free list of band pools. Pools that kept scratch planes are dropped
// when a banded call ends, so the graph holds no more scratch memory than
// one call needs; the others are handed out again.
class BandPools : public EvaluationState::Cache {
public:
    // The name the list is kept under in the evaluation state.
    static const char* const kName;

    std::unique_ptr<CombinerBufferPool> take();
    void give(std::unique_ptr<CombinerBufferPool> pool);
    // How many pools wait in the list.
    std::size_t idle() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<CombinerBufferPool>> m_free;
};

// The list of state, or null without a state.
BandPools* BandPoolsOf(EvaluationState* state);

// Multiplies own's Alpha over rects by the filter's weights, own against
// backdrop (both at the origin), by bands; nothing without an Alpha.
void WeightByBands(const LayerCombinerFilter& filter, PixelPlane& own, const RectRegion& rects,
                   const PixelPlane& backdrop, EvaluationState* state);

// LayerCombiner::Combine of source with sourceAlpha (both at the origin)
// onto dst over rects, by bands; the channels dst writes are taken for
// writing before the bands start. False when a band's combine refused.
bool CombineByBands(const LayerCombiner& combiner, PixelPlane& dst, const RectRegion& rects,
                    const DataStorage::ChannelSet& channels, const PixelPlane& source,
                    const DataStorage::DataChannel* sourceAlpha, EvaluationState* state);

} // namespace Detail
} // namespace Document
} // namespace Zelvo
