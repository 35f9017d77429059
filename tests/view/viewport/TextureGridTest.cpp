// The texture grid on the X display: the layout of a level's tiles, the
// per-frame budget measured by an injected clock, scrolling with textures
// kept, invalidation by updated rectangles, shared entries, released
// textures and flat edge tiles.

#include "view/viewport/TextureGrid.h"

#include "GLTestKit.h"
#include "ViewportPixels.h"

#include "pixel/PyramidTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace Zelvo::GPU;
using namespace ViewportTest;
using IRect = Zelvo::Detail::RectT<int>;
namespace DS = Zelvo::DataStorage;

namespace {

using Window = cTextureGrid::sTileWindow;
const double kUnitScale[2] = {1.0, 1.0};

std::unique_ptr<DS::DataPyramid> rgbLevel(int width, int height, bool flat = false) {
    return pyramidOf(planeOf(formatOf({2, 3, 4}, -1), QSize(width, height),
                             [flat](int x, int y, unsigned char* p) {
                                 p[0] = flat ? 40 : std::uint8_t(x);
                                 p[1] = flat ? 90 : std::uint8_t(y);
                                 p[2] = flat ? 160 : std::uint8_t(x + y);
                             }),
                     "*sRGB");
}

// A clock that answers the given ticks in turn (then the last one again) and
// counts its calls.
struct ScriptedClock {
    std::vector<std::clock_t> ticks;
    std::size_t calls = 0;
    cTextureGrid::Clock fn() {
        return [this] {
            const std::clock_t t = ticks.empty() ? 0 : ticks[std::min(calls, ticks.size() - 1)];
            ++calls;
            return t;
        };
    }
};

std::int32_t update(cTextureGrid& grid, const Window& window, bool uniformTest = false) {
    return grid.UpdateTiles(window, 0, kUnitScale, Zelvo::DAffineTransform(), kFilterLinear, kFilterLinear,
                            uniformTest);
}

bool valid(const cTextureGrid::sNodeInfo& node) { return (node.flags & cTextureGrid::kValid) != 0; }

} // namespace

TEST(TextureGrid, LevelTilesAndTheirGeometry) {
    GLTest::LiveContext gl;
    ASSERT_TRUE(gl.ok());
    auto pyramid = rgbLevel(300, 200);
    cTextureGrid grid;
    ScriptedClock clock;
    grid.SetClock(clock.fn());
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));
    EXPECT_EQ(grid.GetTextureFormat(), unsigned(kTexBGRX8));
    EXPECT_FALSE(grid.IsProfileIndependent()) << "RGB converts on a monitor of another profile";
    // One column and one row more than the level has.
    EXPECT_EQ(update(grid, Window{0, 0, 4, 3}), 0);
    EXPECT_EQ(grid.Uploads(), 6u) << "tiles outside the level are never uploaded";
    EXPECT_EQ(grid.TilesPerFrame(), cTextureGrid::kNoBudget) << "a quick first frame sets no budget";
    struct Expect {
        int c, r, w, h;
    };
    for (const Expect& e : {Expect{0, 0, 128, 128}, Expect{2, 0, 44, 128}, Expect{0, 1, 128, 72},
                            Expect{2, 1, 44, 72}, Expect{3, 0, 0, 0}, Expect{1, 2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "tile (" << e.c << ", " << e.r << ")");
        const auto& node = grid.Nodes().At(e.c, e.r);
        EXPECT_EQ(node.size[0], e.w);
        EXPECT_EQ(node.size[1], e.h);
        if (e.w == 0) {
            EXPECT_EQ(std::vector<int>(node.bounds, node.bounds + 4), (std::vector<int>{0, 0, 0, 0}));
            EXPECT_FALSE(valid(node));
            continue;
        }
        const int x0 = e.c * 128, y0 = e.r * 128;
        EXPECT_EQ(std::vector<int>(node.bounds, node.bounds + 4), (std::vector<int>{x0, y0, x0 + e.w, y0 + e.h}));
        EXPECT_EQ(node.corners[2][0], float(x0 + e.w));
        EXPECT_EQ(node.corners[3][1], float(y0 + e.h));
        EXPECT_TRUE(valid(node));
    }
    // The texels of the corner tile are the level's pixels.
    const auto& corner = grid.Nodes().At(2, 1);
    const auto texels = GLTest::readTexels(corner.texture->GLName(), 128, 128);
    for (int y : {0, 30, 71})
        for (int x : {0, 20, 43}) {
            const int lx = 256 + x, ly = 128 + y;
            EXPECT_EQ(texels[std::size_t(y) * 128 + std::size_t(x)],
                      GLTest::bgra(std::uint8_t(lx + ly), std::uint8_t(ly), std::uint8_t(lx), 255))
                << "(" << lx << ", " << ly << ")";
        }
    // Projected through a scale of 2 and a shift, corners and bounds follow.
    const Zelvo::DAffineTransform zoom =
        Zelvo::DAffineTransform::fromEntries(2, 0, 0, 0, 2, 0, 10.5, -3.25, 1);
    const double scale[2] = {2, 2};
    grid.UpdateTiles(Window{0, 0, 4, 3}, 0, scale, zoom, kFilterLinear, kFilterLinear, false);
    const auto& moved = grid.Nodes().At(2, 1);
    EXPECT_EQ(moved.corners[0][0], 523.0f) << "256 * 2 + 10.5 rounded half away from zero";
    EXPECT_EQ(moved.corners[0][1], 253.0f);
    EXPECT_EQ(std::vector<int>(moved.bounds, moved.bounds + 4), (std::vector<int>{523, 253, 611, 397}));
    EXPECT_TRUE(valid(moved)) << "a new projection keeps the texels";
}

TEST(TextureGrid, BudgetFromTheClock) {
    GLTest::LiveContext gl;
    ASSERT_TRUE(gl.ok());
    auto pyramid = rgbLevel(2560, 1280, true);
    cTextureGrid grid;
    ScriptedClock clock;
    grid.SetClock(clock.fn());
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));

    // A slow first frame: b = n x 33333 / t.
    clock.ticks = {0, 83332};
    EXPECT_EQ(update(grid, Window{0, 0, 10, 10}), 0);
    EXPECT_EQ(grid.TilesPerFrame(), 40);

    // A window with nothing in common: 100 invalid, the 40 nearest the
    // centre first; a rate below b / 2 keeps b.
    clock = ScriptedClock{{0, 88888}};
    grid.SetClock(clock.fn());
    EXPECT_EQ(update(grid, Window{10, 0, 20, 10}), 60);
    EXPECT_EQ(grid.TilesPerFrame(), 40);
    auto distance = [](int c, int r) { return (c + 10 - 15) * (c + 10 - 15) + (r - 5) * (r - 5); };
    int uploaded = 0, farthestValid = -1, nearestInvalid = 1 << 30;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            if (valid(grid.Nodes().At(c, r))) {
                ++uploaded;
                farthestValid = std::max(farthestValid, distance(c, r));
            } else {
                nearestInvalid = std::min(nearestInvalid, distance(c, r));
            }
        }
    EXPECT_EQ(uploaded, 40);
    EXPECT_LE(farthestValid, nearestInvalid);

    // Between b / 2 and b: the average.
    clock = ScriptedClock{{0, 44444}};
    grid.SetClock(clock.fn());
    EXPECT_EQ(update(grid, Window{10, 0, 20, 10}), 20);
    EXPECT_EQ(grid.TilesPerFrame(), 35);
    EXPECT_EQ(update(grid, Window{10, 0, 20, 10}), 0) << "the rest fits the budget";

    // Above b: the rate.
    clock = ScriptedClock{{0, 14583}};
    grid.SetClock(clock.fn());
    EXPECT_EQ(update(grid, Window{0, 0, 10, 10}), 65);
    EXPECT_EQ(grid.TilesPerFrame(), 80);
}

TEST(TextureGrid, ScrollKeepsTheOverlapAndUploadsTheNewColumnFirst) {
    GLTest::LiveContext gl;
    ASSERT_TRUE(gl.ok());
    auto pyramid = rgbLevel(1280, 1280, true);
    cTextureGrid grid;
    ScriptedClock clock{{0, 213331}};
    grid.SetClock(clock.fn());
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));
    EXPECT_EQ(update(grid, Window{0, 0, 4, 8}), 0);
    ASSERT_EQ(grid.TilesPerFrame(), 5);
    std::vector<GLuint> names;
    for (int r = 0; r < 8; ++r)
        for (int c = 1; c < 4; ++c)
            names.push_back(grid.Nodes().At(c, r).texture->GLName());

    // One column to the right: the overlap keeps its textures, the new
    // column is queued from the middle row outwards.
    clock = ScriptedClock{{0, 0}};
    grid.SetClock(clock.fn());
    const std::uint64_t before = grid.Uploads();
    EXPECT_EQ(update(grid, Window{1, 0, 5, 8}), 3);
    EXPECT_EQ(grid.Uploads() - before, 5u);
    std::vector<GLuint> kept;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(valid(grid.Nodes().At(c, r)));
            kept.push_back(grid.Nodes().At(c, r).texture->GLName());
        }
    EXPECT_EQ(kept, names);
    std::set<int> newRows;
    for (int r = 0; r < 8; ++r)
        if (valid(grid.Nodes().At(3, r)))
            newRows.insert(r);
    EXPECT_EQ(newRows, (std::set<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(update(grid, Window{1, 0, 5, 8}), 0);
    EXPECT_EQ(grid.Uploads() - before, 8u);

    // An unchanged view does no work.
    const std::size_t calls = clock.calls;
    EXPECT_EQ(update(grid, Window{1, 0, 5, 8}), 0);
    EXPECT_EQ(grid.Uploads() - before, 8u);
    EXPECT_EQ(clock.calls, calls);
}

TEST(TextureGrid, UpdatedRectangleInvalidatesItsTile) {
    GLTest::LiveContext gl;
    ASSERT_TRUE(gl.ok());
    auto pyramid = rgbLevel(300, 200);
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));
    update(grid, Window{0, 0, 3, 2});
    const unsigned char white[3] = {255, 255, 255};
    DS::fillData(*pyramid, {IRect(130, 0, 140, 10)}, white, formatOf({2, 3, 4}, -1));
    grid.InvalidateRects(5);
    EXPECT_EQ(grid.InvalidCount(), 1u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(valid(grid.Nodes().At(c, r)), !(c == 1 && r == 0)) << "(" << c << ", " << r << ")";
    const std::uint64_t before = grid.Uploads();
    EXPECT_EQ(update(grid, Window{0, 0, 3, 2}), 0);
    EXPECT_EQ(grid.Uploads() - before, 1u);
    const auto texels = GLTest::readTexels(grid.Nodes().At(1, 0).texture->GLName(), 128, 128);
    EXPECT_EQ(texels[5 * 128 + 5], GLTest::bgra(255, 255, 255, 255));
}

TEST(TextureGrid, GridsShareEntries) {
    auto pyramid = rgbLevel(100, 100);
    const int before = cTextureGrid::RegistrySize();
    {
        cTextureGrid a, b, red, green;
        ASSERT_TRUE(a.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));
        ASSERT_TRUE(b.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));
        EXPECT_EQ(a.Entry(), b.Entry());
        ASSERT_TRUE(red.SetSource(pyramid.get(), 1u << DS::kChannelRed, screen0()));
        ASSERT_TRUE(green.SetSource(pyramid.get(), 1u << DS::kChannelGreen, screen0()));
        EXPECT_NE(red.Entry(), a.Entry());
        EXPECT_EQ(red.Entry(), green.Entry()) << "single-channel views share one entry";
        EXPECT_EQ(green.Entry()->Mask(), 1u << DS::kChannelGreen) << "set up again for the channel asked";
        EXPECT_EQ(cTextureGrid::RegistrySize(), before + 2);
    }
    EXPECT_EQ(cTextureGrid::RegistrySize(), before) << "the last grid of an entry removes it";
}

TEST(TextureGrid, ReleasedTexturesKeepTheLayout) {
    GLTest::LiveContext gl;
    ASSERT_TRUE(gl.ok());
    auto pyramid = rgbLevel(300, 200);
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));
    update(grid, Window{0, 0, 3, 2});
    ASSERT_TRUE(grid.HoldsTextures());
    grid.ReleaseTextures();
    EXPECT_FALSE(grid.HoldsTextures());
    EXPECT_EQ(grid.Nodes().Count(), 6);
    EXPECT_EQ(grid.Nodes().At(2, 1).size[0], 44);
    EXPECT_EQ(grid.InvalidCount(), 6u);
    const std::uint64_t before = grid.Uploads();
    update(grid, Window{0, 0, 3, 2});
    EXPECT_EQ(grid.Uploads() - before, 6u);
    EXPECT_TRUE(grid.HoldsTextures());
}

TEST(TextureGrid, FlatEdgeTileIsFoundUniform) {
    GLTest::LiveContext gl;
    ASSERT_TRUE(gl.ok());
    // A varied tile first, so that the upload buffers hold other texels.
    auto varied = rgbLevel(128, 128);
    cTextureGrid before;
    ASSERT_TRUE(before.SetSource(varied.get(), DS::kColorChannelsMask, screen0()));
    update(before, Window{0, 0, 1, 1}, true);
    EXPECT_EQ(before.Nodes().At(0, 0).texture->Uniform(), kOwnContent);
    // Only edge tiles: 44 x 128 and 44 x 72 texels of one colour.
    auto pyramid = rgbLevel(44, 200, true);
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));
    update(grid, Window{0, 0, 1, 2}, true);
    EXPECT_EQ(grid.Nodes().At(0, 0).texture->Uniform(), kUniformColor);
    EXPECT_EQ(grid.Nodes().At(0, 1).texture->Uniform(), kUniformColor);
    EXPECT_EQ(grid.Nodes().At(0, 0).texture->GLName(), grid.Nodes().At(0, 1).texture->GLName())
        << "flat tiles share one texture";
}

TEST(TextureGrid, UnshowableSetUploadsEmptyTextures) {
    GLTest::LiveContext gl;
    ASSERT_TRUE(gl.ok());
    auto pyramid = pyramidOf(planeOf(formatOf({1, 2}, -1), QSize(64, 64), [](int, int, unsigned char*) {}), "");
    cTextureGrid grid;
    EXPECT_FALSE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, screen0()));
    EXPECT_EQ(grid.GetTextureFormat(), unsigned(kNoFormat));
    update(grid, Window{0, 0, 1, 1});
    const auto& node = grid.Nodes().At(0, 0);
    EXPECT_TRUE(valid(node));
    EXPECT_EQ(node.texture->Uniform(), kTransparentMixed) << "the empty transparent texture";
}

TEST(TextureGrid, InvalidatedGridSetsItsEntryUpForANewMonitor) {
    auto pyramid = rgbLevel(100, 100);
    const auto srgb = Zelvo::DataStorage::cManagerCMM_Profile::Instance()->GetProfile("*sRGB");
    const auto swapped = Zelvo::DataStorage::cManagerCMM_Profile::Instance()->GetProfile(swappedProfilePath());
    ASSERT_TRUE(swapped) << "SwappedRedAndGreen.icc of colord-data is missing";
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, srgb));
    EXPECT_EQ(grid.Entry()->Mode(), cTextureGrid::kModeDirect);
    // Until invalidated, the entry stays as it is.
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, swapped));
    EXPECT_EQ(grid.Entry()->Mode(), cTextureGrid::kModeDirect);
    grid.InvalidateAll(3);
    ASSERT_TRUE(grid.SetSource(pyramid.get(), DS::kColorChannelsMask, swapped));
    EXPECT_EQ(grid.Entry()->Mode(), cTextureGrid::kModeCached);
    EXPECT_EQ(grid.Entry()->Generation(), 3u);

    // A grey source needs no transform on any monitor.
    auto grey = pyramidOf(planeOf(formatOf({1}, -1), QSize(20, 20), [](int x, int, unsigned char* p) {
                              p[0] = std::uint8_t(x);
                          }),
                          "*Gray22");
    cTextureGrid greyGrid;
    ASSERT_TRUE(greyGrid.SetSource(grey.get(), DS::kColorChannelsMask, swapped));
    EXPECT_TRUE(greyGrid.IsProfileIndependent());
    EXPECT_EQ(greyGrid.GetTextureFormat(), unsigned(kTexLuminance8));
}
