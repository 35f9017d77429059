// Every blend mode of the table (tests/processing/BlendModeTable.h) applied by
// tile-row bands on eight threads, an operator per band, gives the bytes of
// one call over the whole rectangle.

#include "BlendModeTable.h"

#include "processing/ApplyProcessing.h"

#include "support/ProcessingTestSupport.h"
#include "base/JobsPool.h"
#include "base/Schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

// Varied samples with uniform blocks here and there (so that the tile
// decisions take part) and transparent stretches.
DataChannel::ptr_t varied(int w, int h, int type, int seed, bool alpha) {
    DataChannel::ptr_t c(new DataChannel(w, h, type));
    fillChannel(*c, [&](int x, int y, void* s) {
        // Blocks of 70 x 90 pixels are one value, set by the seed: 0.5 for seed 1, 1.0 for 2 and
        // 5, 0 for 3. With seed 2 the block at columns 0 to 69, rows 180 to 269 is flat (0 + 2 + 2
        // = 4), so the 64-pixel tile at column 0, row 192 is uniform.
        const bool flat = ((x / 70) + (y / 90) + seed) % 4 == 0;
        // Hashed from position and seed alone, in wrapping unsigned arithmetic, so the samples do
        // not depend on the order in which pixels are filled.
        std::uint32_t h32 = (std::uint32_t(x) * 73856093u) ^ (std::uint32_t(y) * 19349663u) ^ (std::uint32_t(seed) * 83492791u);
        h32 = (h32 ^ (h32 >> 13)) * 0x5bd1e995u;
        // The top 24 bits over 2^24 stay below 1, so the scaling below cannot overflow a sample.
        double v = flat ? (seed % 3) * 0.5 : double(h32 >> 8) / double(1u << 24);
        // Applied after the flat value, so a transparent stretch can cut through a flat block.
        if (alpha && ((x / 37 + y / 29) % 5 == 0))
            v = 0.0;
        if (type == kTypeU8)
            *static_cast<std::uint8_t*>(s) = std::uint8_t(v * 255.0 + 0.5);
        else if (type == kTypeU16) {
            const std::uint16_t u = std::uint16_t(v * 65535.0 + 0.5);
            std::memcpy(s, &u, 2);
        } else {
            const float f = float(v);
            std::memcpy(s, &f, 4);
        }
    });
    return c;
}

// Covers the whole channel with rows packed tightly, so a write outside the processed rectangle
// also shows up in the comparison.
std::vector<unsigned char> bytesOf(const DataChannel& c) {
    std::vector<unsigned char> out(std::size_t(c.width()) * c.height() * c.elementSize());
    getData(c, c.rect(), out.data(), std::uint32_t(c.width() * c.elementSize()));
    return out;
}

} // namespace

TEST(BlendModeConcurrency, BandsOnEightThreadsEqualOneCall) {
    constexpr int kW = 700, kH = 530;
    // No edge lies on a multiple of 64, so the outermost tiles are only partly covered.
    const IRect rect(5, 21, 690, 517);
    struct Types {
        int d, x2, a2;
    };
    // d also serves as the type of x1 and a1, which the factory requires to be equal.
    const Types members[] = {{kTypeU8, kTypeU8, kTypeU8}, {kTypeF32, kTypeU16, kTypeU8}, {kTypeU16, kTypeF32, kTypeF32}};
    for (const BlendModeRow& row : blendModeRows())
        for (const Types& t : members)
            for (int invert = 0; invert < 2; ++invert) {
                SCOPED_TRACE(std::string(row.name) + " " + std::to_string(t.d) + std::to_string(t.x2) +
                             std::to_string(t.a2) + (invert ? " inverted" : ""));
                const DataChannel::ptr_t x1 = varied(kW, kH, t.d, 1, false);
                const DataChannel::ptr_t a1 = varied(kW, kH, t.d, 2, true);
                const DataChannel::ptr_t x2 = varied(kW, kH, t.x2, 3, false);
                const DataChannel::ptr_t a2 = varied(kW, kH, t.a2, 5, true);
                // Neither offset is a multiple of 64, so the layer's tiles straddle those of the
                // destination.
                const IPoint layerAt(16, -7);
                auto makeOp = [&] {
                    BaseDataProcessing::ptr_t op = row.create(t.d, t.d, t.d, t.x2, t.a2);
                    // Strictly between 0 and 1: at 0 the tile check would keep the backdrop
                    // everywhere and the inputs would not matter.
                    op->setOpacity(0.7f);
                    static_cast<Blend::CombinerBase&>(*op).invertColors = std::uint8_t(invert);
                    return op;
                };
                auto applyOn = [&](BaseDataProcessing& op, DataChannel& dst, const IRect& part) {
                    ProcessingTarget target{&dst, Detail::RectRegion(part)};
                    applyProcessing(op, target, ProcessingSource{x1.get(), IPoint()},
                                    ProcessingSource{a1.get(), IPoint()}, ProcessingSource{x2.get(), layerAt},
                                    ProcessingSource{a2.get(), layerAt}, nullptr);
                };
                DataChannel whole(kW, kH, t.d);
                {
                    const BaseDataProcessing::ptr_t op = makeOp();
                    applyOn(*op, whole, rect);
                }
                const std::vector<unsigned char> expected = bytesOf(whole);
                // The run with one thread tells a fault of the banding itself from one that needs
                // threads.
                for (std::uint32_t threads : {1u, 8u}) {
                    SCOPED_TRACE(std::to_string(threads) + " threads");
                    ParallelThreadCap cap(threads);
                    DataChannel banded(kW, kH, t.d);
                    Kit::SchedulePlan plan;
                    plan.maxThreads = threads;
                    plan.handout = Kit::Handout::kNextFree;
                    Kit::forEachBand(Kit::TileGrid(kW, kH), rect, 1, plan, Kit::noRecord(), [&] {
                        return [&](const Kit::TileBand& band) {
                            // Created inside the band's body, so no operator state is shared
                            // between threads; the four inputs are shared, and the bands write to
                            // one destination.
                            const BaseDataProcessing::ptr_t op = makeOp();
                            applyOn(*op, banded, band.rect);
                            return 0;
                        };
                    });
                    EXPECT_EQ(bytesOf(banded), expected);
                }
            }
}
