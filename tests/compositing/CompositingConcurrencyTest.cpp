// Combine functions run on disjoint tile-row bands of one destination at
// once, each band with its own pool, give the result of one call over the
// whole region, bit for bit, at one thread and at eight.

#include "CompositingTestSupport.h"

#include "base/JobsPool.h"
#include "base/Schedule.h"

#include <memory>

using namespace CompositingTest;

namespace {

constexpr int kW = 333, kH = 517;

// Runs fn over region as the bands of one tile row each, on up to threads
// threads.
void combineInBands(CombinerFunction fn, PixelPlane& dst, const RectRegion& region, const PixelPlane& layer,
                    const IPoint& offset, float opacity, std::uint32_t threads) {
    using namespace Zelvo::DataStorage::Kit;
    const DataChannel* backdropAlpha = dst.channel(kChannelAlpha);
    const SchedulePlan plan{threads, CancelPoint::kAfterSteps, Handout::kNextFree};
    forEachBand(TileGrid(dst.width(), dst.height()), region.bounds(), 1, plan, noRecord(), [&] {
        return [&, pool = std::make_shared<CombinerBufferPool>()](const TileBand& band) {
            RectRegion part = region;
            part.intersect(band.rect);
            fn(dst, part, ChannelSet(kRGBA), dst, backdropAlpha, layer, layer.channel(kChannelAlpha), offset, offset,
               pool.get(), opacity);
            return 0;
        };
    });
}

} // namespace

TEST(CompositingConcurrency, NormalAndDissolveOverBandsEqualOneCall) {
    struct Row {
        const char* name;
        CombinerFunction fn;
        ChannelType dstType;
        ChannelType layerType;
    };
    const std::vector<Row> rows = {
        {"normal u16 over u8", &CmbFn_Normal, kTypeU8, kTypeU16},
        {"normal f32 over u16", &CmbFn_Normal, kTypeU16, kTypeF32},
        {"dissolve u8 over f32", &CmbFn_Dissolve, kTypeF32, kTypeU8},
    };
    RectRegion region;
    region.add(IRect(5, 3, 300, 200));
    region.add(IRect(40, 260, 333, 500));
    const IPoint offset(9, -14);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PixelPlane before = makePlane(kRGBA, row.dstType, kW, kH, backdropValue);
        // A dissolved alpha for Dissolve: every value 0 or full.
        const PixelPlane layer = makePlane(kRGBA, row.layerType, kW, kH, [&](ChannelId id, int x, int y) {
            const double v = layerValue(id, x, y);
            return id == kChannelAlpha && row.fn == &CmbFn_Dissolve ? (v > 0.4 ? 1.0 : 0.0) : v;
        });

        PixelPlane whole = privateCopy(before);
        row.fn(whole, region, ChannelSet(kRGBA), whole, whole.channel(kChannelAlpha), layer,
               layer.channel(kChannelAlpha), offset, offset, nullptr, 0.63f);
        ASSERT_FALSE(samePlanes(whole, before));

        for (std::uint32_t threads : {1u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            Zelvo::DataStorage::ParallelThreadCap cap(threads);
            PixelPlane banded = privateCopy(before);
            combineInBands(row.fn, banded, region, layer, offset, 0.63f, threads);
            EXPECT_TRUE(samePlanes(banded, whole));
        }
    }
}
