// The frame of the filters' OpenCL routes: the equal tiles, the steps counted
// inside the route's own stage, and the one way a failing route ends (the
// warning, the cancel flag, the retry on the CPU) while a cancel or another
// kind of exception ends it without a retry.

#include "GPGPU/GPUTileRun.h"

#include "GpgpuTestSupport.h"
#include "support/PixelTestKit.h"

#include <stdexcept>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::GPGPU;
using ZelvoTest::GpgpuTest;

namespace {

constexpr const char* kUnit = "unit/UnderTest";

// Counts steps with the stage depth they were made at; cancels at one of them.
class CountingProgress : public DataStorage::ProgressData {
public:
    void step() override { step(1); }
    void step(int n) override {
        ProgressData::step(n);
        depths.push_back(stageDepth());
        totals.push_back(total());
        if (int(depths.size()) == cancelAt)
            cancel();
    }
    int cancelAt = 0;
    std::vector<std::size_t> depths;
    std::vector<int> totals;
};

} // namespace

TEST(GPUTileRunTiles, EqualTilesCutToTheClip) {
    struct Row {
        const char* name;
        IRect area, clip;
        std::vector<IRect> tiles;
    };
    const std::vector<Row> rows = {
        // 1001 columns make two tiles of 501; the second reaches 1002.
        {"cut to the area", IRect(0, 0, 1001, 39), IRect(0, 0, 1001, 39),
         {IRect(0, 0, 501, 39), IRect(501, 0, 1001, 39)}},
        {"cut to the plane", IRect(0, 0, 1001, 39), IRect(0, 0, 1010, 40),
         {IRect(0, 0, 501, 39), IRect(501, 0, 1002, 39)}},
        {"rows of tiles from the top, left to right", IRect(10, 20, 1010, 620), IRect(0, 0, 2000, 2000),
         {IRect(10, 20, 510, 320), IRect(510, 20, 1010, 320), IRect(10, 320, 510, 620), IRect(510, 320, 1010, 620)}},
        {"one tile", IRect(5, 6, 12, 9), IRect(0, 0, 20, 20), {IRect(5, 6, 12, 9)}},
        {"empty", IRect(4, 4, 4, 10), IRect(0, 0, 10, 10), {}},
    };
    ZelvoTest::runCases(rows, [](const Row& r) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(gpuTiles(r.area, r.clip), r.tiles);
    });
}

// A failure in the second tile: the route answers false after one warning
// with the unit and line, the cancel flag set, the retry flag raised and the
// stage popped; the steps so far counted inside the route's stage.
TEST_F(GpgpuTest, AFailingTileEndsTheRouteWithARetryOnTheCpu) {
    ASSERT_NE(useStub(), nullptr);
    startApp();
    layout().Init();
    takeTexts();
    ASSERT_FALSE(layout().TakeRetryFlag());

    CountingProgress progress;
    GPUTileRun run(kUnit, &progress);
    std::vector<IRect> seen;
    const bool ok = run.execute([&] {
        return run.forEachTile(IRect(0, 0, 1000, 10), IRect(0, 0, 1000, 10), 3, [&](const IRect& tile) {
            seen.push_back(tile);
            if (!run.step())
                return false;
            if (seen.size() == 2)
                run.fail(7);
            return run.step();
        });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen, (std::vector<IRect>{IRect(0, 0, 500, 10), IRect(500, 0, 1000, 10)}));
    EXPECT_EQ(takeTexts().filter(QStringLiteral("Error at")), QStringList{QStringLiteral("Error at unit/UnderTest, 7.\n")});
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_TRUE(layout().TakeRetryFlag());
    EXPECT_EQ(progress.stageDepth(), 0u);
    EXPECT_EQ(progress.depths, (std::vector<std::size_t>{1, 1, 1}));
    EXPECT_EQ(progress.totals, (std::vector<int>{6, 6, 6}));
}

// A cancel stops the tiles at the next step without a retry; another kind of
// exception passes through, also without one, and the stage is popped.
TEST_F(GpgpuTest, ACancelOrAnotherErrorEndsTheRouteWithoutARetry) {
    ASSERT_NE(useStub(), nullptr);
    startApp();
    layout().Init();
    takeTexts();
    ASSERT_FALSE(layout().TakeRetryFlag());

    CountingProgress cancelling;
    cancelling.cancelAt = 2;
    GPUTileRun run(kUnit, &cancelling);
    int tiles = 0;
    EXPECT_FALSE(run.execute([&] {
        return run.forEachTile(IRect(0, 0, 1000, 1000), IRect(0, 0, 1000, 1000), 1, [&](const IRect&) {
            ++tiles;
            return run.step();
        });
    }));
    EXPECT_EQ(tiles, 2);
    EXPECT_EQ(cancelling.stageDepth(), 0u);
    EXPECT_FALSE(layout().TakeRetryFlag());

    CountingProgress progress;
    GPUTileRun other(kUnit, &progress);
    EXPECT_THROW(other.execute([]() -> bool { throw std::logic_error("Unexpected color space"); }), std::logic_error);
    EXPECT_EQ(progress.stageDepth(), 0u);
    EXPECT_FALSE(progress.isCancelled());
    EXPECT_FALSE(layout().TakeRetryFlag());
    EXPECT_TRUE(takeTexts().filter(QStringLiteral("Error at")).isEmpty());

    // Without a progress record every step goes on and nothing is counted.
    GPUTileRun silent(kUnit, nullptr);
    int steps = 0;
    EXPECT_TRUE(silent.execute([&] {
        return silent.forEachTile(IRect(0, 0, 600, 600), IRect(0, 0, 600, 600), 2, [&](const IRect&) {
            steps += 2;
            return silent.step() && silent.step();
        });
    }));
    EXPECT_EQ(steps, 8);
}
