// The resampling drivers spread destination tiles over the threads: the
// result is bit-identical for one and for eight threads, and a cancel leaves
// the tiles no thread reached as they were prepared.

#include "DocTestSupport.h"

#include "document/LayerResampling.h"
#include "pixel/ProgressData.h"
#include "base/JobsPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace DocTest;
using namespace Zelvo::Document::Detail;

namespace {

// A matrix takes destination (x, y) to source coordinates as a row vector: translation sits in the
// last row, perspective terms in the third column. Under the turn, destination (0, 0) lands at
// (60, -40), above the source, so part of the target stays uncovered. The cancel test takes
// element 0, so the turn has to stay first.
std::vector<std::pair<const char*, DAffineTransform>> transforms() {
    const double a = 30 * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return {
        {"turn 30", entries(c, s, 0, -s, c, 0, 60, -40, 1)},
        {"view at 0.4", entries(2.5, 0, 0, 0, 2.5, 0, 3, 1, 1)},
        {"perspective", entries(1.1, 0.05, 0.0008, -0.03, 0.95, 0.0004, 4, -2, 1)},
    };
}

// A plane of pseudo-random pixels with a partly transparent alpha.
PixelPlane::ptr_t noisyPlane(ChannelType type, int w, int h) {
    PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(0x201C), type, QSize(w, h)));
    // One generator runs on from channel to channel, so the planes continue the sequence instead
    // of repeating it, and the fixed seed yields the same plane on every call.
    std::uint32_t seed = 12345;
    for (ChannelId id : plane->channelMask()) {
        DataChannel* c = plane->channelForWrite(id);
        const std::size_t es = elementSize(type);
        std::vector<unsigned char> bytes(std::size_t(w) * h * es);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // 24 random bits over 2^24 stay below 1, and the integer conversions truncate, so
                // u8 noise ends at 254 while the opaque half, exactly 1.0, becomes 255.
                const double v = id == kChannelAlpha ? (x < w / 2 ? 1.0 : (seed >> 8) / 16777216.0)
                                                     : (seed >> 8) / 16777216.0;
                std::uint8_t u8 = std::uint8_t(v * 255);
                std::uint16_t u16 = std::uint16_t(v * 65535);
                float f = float(v);
                // A type other than u8 and u16 is copied from the float, so its element size must
                // not exceed four bytes.
                const void* p = type == kTypeU8 ? static_cast<const void*>(&u8)
                                : type == kTypeU16 ? static_cast<const void*>(&u16) : static_cast<const void*>(&f);
                std::memcpy(bytes.data() + (std::size_t(y) * w + x) * es, p, es);
            }
        setData(*c, c->rect(), bytes.data(), std::uint32_t(w * es));
    }
    return plane;
}

// Samples come out row by row, so (x, y) is at y * width + x; the cancel test indexes by this.
std::vector<double> samplesOf(const DataChannel& c) {
    std::vector<double> out;
    out.reserve(std::size_t(c.width()) * c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            out.push_back(sampleAt(c, x, y));
    return out;
}

template <class T, int Mode>
std::vector<std::vector<double>> renderPlane(const PixelPlane& src, const DAffineTransform& m, std::uint32_t threads,
                                             BaseProgressData* progress, bool& done) {
    // The cap has to exist before the driver starts and holds until the function returns.
    ParallelThreadCap cap(threads);
    PixelPlane dst(ChannelSet(0x201C), src.commonPixelType(), QSize(300, 260));
    // The result goes out through a parameter because a cancelled render still hands back its
    // pixels for the tile check.
    done = RenderRasterPixels<T, Mode>(src, dst, dst.rect(), m, progress, nullptr);
    std::vector<std::vector<double>> out;
    for (ChannelId id : dst.channelMask())
        out.push_back(samplesOf(*dst.channel(id)));
    return out;
}

template <class T, int Mode>
std::vector<double> renderChannel(const DataChannel& src, const DAffineTransform& m, std::uint32_t threads) {
    ParallelThreadCap cap(threads);
    DataChannel dst(300, 260, src.type());
    EXPECT_TRUE((TransformLayerPixels<T, Mode>(src, dst, src.rect(), dst.rect(), m, nullptr, T(0))));
    return samplesOf(dst);
}

template <class T, int Mode>
void compareThreadCounts(const PixelPlane& src, const char* name, const DAffineTransform& m) {
    SCOPED_TRACE(std::string(name) + " mode " + std::to_string(Mode));
    bool done1 = false, done8 = false;
    // Separate progress objects keep the two runs' counts apart; nothing cancels them, so both
    // renders must also report completion.
    BaseProgressData p1, p8;
    const auto one = renderPlane<T, Mode>(src, m, 1, &p1, done1);
    const auto eight = renderPlane<T, Mode>(src, m, 8, &p8, done8);
    EXPECT_TRUE(done1 && done8);
    EXPECT_TRUE(one == eight);
    // The same progress steps.
    EXPECT_EQ(p1.total(), p8.total());
    EXPECT_EQ(p1.done(), p8.done());
    const DataChannel& red = *src.channel(kChannelRed);
    EXPECT_TRUE((renderChannel<T, Mode>(red, m, 1) == renderChannel<T, Mode>(red, m, 8)));
}

template <class T>
void compareAllModes(ChannelType type) {
    // T and type must name the same sample type: T selects the driver's code, type the storage of
    // the plane.
    const PixelPlane::ptr_t src = noisyPlane(type, 280, 230);
    for (const auto& t : transforms()) {
        compareThreadCounts<T, 0>(*src, t.first, t.second);
        compareThreadCounts<T, 1>(*src, t.first, t.second);
        compareThreadCounts<T, 2>(*src, t.first, t.second);
    }
}

// Cancels once the given number of tiles has been counted.
class CancelAfterTiles : public BaseProgressData {
public:
    explicit CancelAfterTiles(int tiles) : m_left(tiles) {}
    void step(int n) override {
        BaseProgressData::step(n);
        // The counter falls by one per call, whatever n is, and is atomic because several threads
        // may step at once. fetch_sub returns the value before the subtraction: from 3 the calls
        // see 3, 2 and 1, and the third one cancels. Later calls see 0 or less and cancel again.
        if (m_left.fetch_sub(1) <= 1)
            cancel();
    }

private:
    std::atomic<int> m_left;
};

} // namespace

TEST(LayerResamplingConcurrency, OneAndEightThreadsGiveTheSamePixels) {
    compareAllModes<std::uint8_t>(kTypeU8);
    compareAllModes<std::uint16_t>(kTypeU16);
    compareAllModes<float>(kTypeF32);
}

TEST(LayerResamplingConcurrency, ACancelLeavesUnreachedTilesAsPrepared) {
    const PixelPlane::ptr_t src = noisyPlane(kTypeU8, 280, 230);
    const DAffineTransform m = transforms()[0].second;
    bool done = false;
    // The reference runs without a progress object, so nothing can cut it short.
    const auto full = renderPlane<std::uint8_t, 1>(*src, m, 1, nullptr, done);
    ASSERT_TRUE(done);
    for (std::uint32_t threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        CancelAfterTiles cancel(3);
        const auto part = renderPlane<std::uint8_t, 1>(*src, m, threads, &cancel, done);
        EXPECT_FALSE(done);
        // Every tile is either the full render's or still as prepared
        // (alpha 0, channels 0), and some are each.
        const Zelvo::DataStorage::Kit::TileGrid grid(300, 260);
        int finished = 0, untouched = 0;
        for (std::uint32_t n = 0; n < grid.tileCount(); ++n) {
            const IRect r = grid.tileExtent(n);
            bool same = true, prepared = true;
            for (std::size_t c = 0; c < full.size(); ++c)
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x) {
                        // 300 is the width renderPlane gives its destination; the grid above must
                        // use the same size.
                        const std::size_t i = std::size_t(y) * 300 + x;
                        same = same && part[c][i] == full[c][i];
                        prepared = prepared && part[c][i] == 0;
                    }
            EXPECT_TRUE(same || prepared) << "tile " << n;
            // A tile the turned layer does not touch is zero in the full render too. It is then
            // both same and prepared, proves nothing, and counts for neither side.
            finished += same && !prepared;
            untouched += prepared && !same;
        }
        EXPECT_GT(finished, 0);
        EXPECT_GT(untouched, 0);
    }
}
