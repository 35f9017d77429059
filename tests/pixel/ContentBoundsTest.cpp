#include "pixel/DataChannel.h"

#include "RescaleSupport.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace ZelvoTest;

namespace {

// Every pixel of the clipped rect looked at.
template <class T>
IRect bruteForce(const DataChannel& c, const IRect& rect) {
    const IRect clip = rect.intersected(c.rect());
    if (rect.isEmpty() || clip.isEmpty())
        return IRect();
    const std::vector<T> v = contents<T>(c, clip);
    IRect b(clip.right, clip.bottom, clip.left, clip.top);
    for (int y = clip.top; y < clip.bottom; ++y)
        for (int x = clip.left; x < clip.right; ++x)
            if (v[std::size_t(y - clip.top) * std::size_t(clip.width()) + std::size_t(x - clip.left)] != T(0)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

} // namespace

TEST(ContentBounds, Cases) {
    DataChannel empty(200, 150, kTypeU8);
    DataChannel one(200, 150, kTypeU8);
    put<std::uint8_t>(one, 70, 5, 1);
    DataChannel uniformTile(200, 200, kTypeU16);
    const std::uint16_t seven = 7;
    uniformTile.fill(IRect(64, 64, 128, 128), &seven);
    DataChannel twoPlaces(200, 150, kTypeU8);
    put<std::uint8_t>(twoPlaces, 3, 100, 9);
    put<std::uint8_t>(twoPlaces, 150, 2, 9);
    const DataChannel opaque(100, 100, 5);

    struct Row {
        const DataChannel* channel;
        IRect rect;
        IRect expected;
    };
    const std::vector<Row> rows = {
        {&empty, IRect(0, 0, 200, 150), IRect(200, 150, 0, 0)},
        {&empty, IRect(-50, 10, 900, 20), IRect(200, 20, 0, 10)},
        {&empty, IRect(300, 0, 400, 100), IRect()},
        {&one, IRect(10, 10, 10, 90), IRect()},
        {&one, IRect(0, 0, 200, 150), IRect(70, 5, 71, 6)},
        {&uniformTile, IRect(0, 0, 200, 200), IRect(64, 64, 128, 128)},
        {&uniformTile, IRect(100, 100, 150, 150), IRect(100, 100, 128, 128)},
        {&twoPlaces, IRect(0, 0, 200, 150), IRect(3, 2, 151, 101)},
        {&opaque, IRect(0, 0, 100, 100), IRect()},
    };
    runCases(rows, [](const Row& r) { EXPECT_EQ(r.channel->contentBounds(r.rect), r.expected); });
}

TEST(ContentBounds, FloatsCompareAsNumbers) {
    DataChannel c(100, 100, kTypeF32);
    const float minusZero = -0.0f;
    c.fill(c.rect(), &minusZero);
    EXPECT_EQ(c.contentBounds(c.rect()), IRect(100, 100, 0, 0));
    put<float>(c, 40, 70, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(c.contentBounds(c.rect()), IRect(40, 70, 41, 71));
    DataChannel d(10, 10, kTypeF64);
    put<double>(d, 2, 3, 1e-300);
    EXPECT_EQ(d.contentBounds(d.rect()), IRect(2, 3, 3, 4));
}

// Sparse content, uniform tiles among varied ones, any rect: the same as
// looking at every pixel.
TEST(ContentBounds, EqualsBruteForceOnRandomChannels) {
    std::mt19937 rng(70);
    for (int round = 0; round < 60; ++round) {
        const ChannelType type = round % 3 == 0 ? kTypeU8 : (round % 3 == 1 ? kTypeU16 : kTypeF32);
        Kit::withType(type, [&](auto tag) {
            using T = typename decltype(tag)::Type;
            const int w = 1 + int(rng() % 300), h = 1 + int(rng() % 300);
            DataChannel c(w, h, type);
            const int dots = int(rng() % 6);
            for (int i = 0; i < dots; ++i)
                put<T>(c, int(rng() % unsigned(w)), int(rng() % unsigned(h)), T(1));
            if (rng() % 3 == 0) {
                const T v = T(2);
                const int x = int(rng() % unsigned(w)), y = int(rng() % unsigned(h));
                c.fill(IRect(x, y, x + 64, y + 64), &v);
            }
            const int x0 = int(rng() % unsigned(w + 20)) - 10, y0 = int(rng() % unsigned(h + 20)) - 10;
            const IRect rect = rng() % 2 ? c.rect() : IRect(x0, y0, x0 + int(rng() % 250), y0 + int(rng() % 250));
            SCOPED_TRACE("round " + std::to_string(round));
            EXPECT_EQ(c.contentBounds(rect), bruteForce<T>(c, rect));
        });
    }
}
