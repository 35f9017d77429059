/*
 * Exercises the per-thread scratch buffers and the copies between channel tiles and interleaved
 * pixels. The buffer tests work on threads started for the purpose, because allocation counts
 * belong to the calling thread and a record goes away with its thread. The copy tests fill
 * channels, open readers or writers on tile 0, run interleaveTiles or deinterleaveTiles over a run
 * of elements, and compare the result with the source. Guard values such as 0xEE and 0x5A show
 * which output was left alone.
 */
#include "pixel/ScratchBuffer.h"

#include "pixel/DataChannel.h"
#include "base/PixelFormat.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

// Runs fn on a new thread and waits for it.
template <class Fn>
void onNewThread(Fn fn) {
    std::thread t(fn);
    t.join();
}

// A gate that opens when `count` threads have arrived (bounded wait).
class Gate {
public:
    explicit Gate(int count) : m_left(count) {}
    // Counts the caller in and returns true once the last expected thread has arrived, or false
    // after ten seconds. Waiting releases the mutex, so later threads can get in to decrement. The
    // predicate is tested before blocking, so the last arrival passes straight through, and
    // spurious wakeups are ignored.
    bool arriveAndWait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_left == 0)
            m_cv.notify_all();
        return m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_left <= 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_left;
};

// Fills channel element i of tile 0 with value(i).
template <class T, class F>
void fillTile0(DataChannel& c, F value) {
    // Elements are row-major, 64 to a row: value(70) lands at x = 6, y = 1. The last argument of
    // setData is the byte length of one source row.
    std::vector<T> v(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        v[std::size_t(i)] = value(i);
    setData(c, IRect(0, 0, 64, 64), v.data(), 64 * sizeof(T));
}

// Reads one element back through a 1x1 rectangle, numbered as in fillTile0: i = 130 gives column
// 2, row 2. T must match the channel's element type, since v has room for one T only.
template <class T>
T elementAt(const DataChannel& c, int i) {
    T v;
    getData(c, IRect(i % 64, i / 64, i % 64 + 1, i / 64 + 1), &v, sizeof v);
    return v;
}

} // namespace

TEST(ScratchBuffer, FirstRequestUsesTheInitialBuffersAndGrowsOnlyWhenAskedForMore) {
    // A new thread starts without a scratch record, so the counts below are exact whatever earlier
    // tests did on the main thread.
    onNewThread([] {
        EXPECT_EQ(Testing::scratchAllocationsOnThisThread(), 0u);
        auto* a = static_cast<unsigned char*>(scratchBuffer(65536, false));
        ASSERT_NE(a, nullptr);
        // Creating the record made its two buffers; nothing else was allocated.
        EXPECT_EQ(Testing::scratchAllocationsOnThisThread(), 2u);
        auto* b = static_cast<unsigned char*>(scratchBuffer2(65536, false));
        EXPECT_EQ(Testing::scratchAllocationsOnThisThread(), 2u);
        EXPECT_NE(a, b);

        // Same or smaller: same pointer, contents kept.
        std::memset(a, 0xAB, 65536);
        EXPECT_EQ(scratchBuffer(65536, false), a);
        EXPECT_EQ(scratchBuffer(10, false), a);
        EXPECT_EQ(a[0], 0xAB);
        EXPECT_EQ(a[65535], 0xAB);

        // zero clears exactly the size asked.
        EXPECT_EQ(scratchBuffer(100, true), a);
        EXPECT_EQ(a[0], 0);
        EXPECT_EQ(a[99], 0);
        EXPECT_EQ(a[100], 0xAB);
        EXPECT_EQ(Testing::scratchAllocationsOnThisThread(), 2u);

        // Larger: a new buffer of that size, which later smaller requests keep.
        auto* big = static_cast<unsigned char*>(scratchBuffer(100000, true));
        // From here on a is only compared, not read through: the larger buffer has taken its place
        // for this thread.
        EXPECT_NE(big, a);
        EXPECT_EQ(Testing::scratchAllocationsOnThisThread(), 3u);
        for (std::size_t i = 0; i < 100000; ++i)
            ASSERT_EQ(big[i], 0) << i;
        big[99999] = 7;
        EXPECT_EQ(scratchBuffer(70000, false), big);
        EXPECT_EQ(scratchBuffer(65536, false), big);
        EXPECT_EQ(big[99999], 7);
        EXPECT_EQ(Testing::scratchAllocationsOnThisThread(), 3u);
        // The second buffer was not touched by the growth of the first.
        EXPECT_EQ(scratchBuffer2(65536, false), b);
    });
}

TEST(ScratchBuffer, ThreadsHaveTheirOwnBuffersFreedWhenTheyEnd) {
    // Other threads, the main one included, may already hold records, so the checks compare with
    // this baseline instead of zero.
    const std::uint64_t aliveBefore = Testing::scratchRecordsAlive();
    Gate gate(2);
    void* got[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    bool met[2] = {false, false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it. Each thread writes only its own
        // entries of got and met, so they need no lock, and join makes the writes visible to the
        // checks.
        threads.emplace_back([&, t] {
            got[t][0] = scratchBuffer(1000, true);
            got[t][1] = scratchBuffer2(200000, true);  // one of them grows
            // Both threads hold their buffers at the same time.
            met[t] = gate.arriveAndWait();
        });
    }
    for (auto& th : threads)
        th.join();
    ASSERT_TRUE(met[0] && met[1]);
    // Different addresses prove separate buffers only because both threads reached the gate while
    // holding theirs. Had one ended first, the allocator could have given its memory to the other.
    // The pointers are stale by now and serve as plain values.
    EXPECT_NE(got[0][0], got[1][0]);
    EXPECT_NE(got[0][1], got[1][1]);
    EXPECT_NE(got[0][0], got[1][1]);
    EXPECT_NE(got[0][1], got[1][0]);
    // Each ended thread freed its record (and, under AddressSanitizer, any
    // buffer left behind would be reported as a leak).
    EXPECT_EQ(Testing::scratchRecordsAlive(), aliveBefore);

    onNewThread([&] {
        scratchBuffer(10, false);
        EXPECT_EQ(Testing::scratchRecordsAlive(), aliveBefore + 1);
    });
    EXPECT_EQ(Testing::scratchRecordsAlive(), aliveBefore);
}

TEST(TileInterleave, RoundTripForEachTypeWithPlaceholder) {
    // Red, placeholder, Blue in each type; the placeholder's bytes are never
    // written by the gather nor read by the scatter.
    for (const ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(type);
        DataChannel red(64, 64, type), blue(64, 64, type);
        const int es = elementSize(type);
        std::vector<unsigned char> r(64 * 64 * std::size_t(es)), b(r.size());
        // The patterns wrap at 256 and differ per channel: red begins 1, 8, 15 and blue 5, 18, 31,
        // so swapped channels or shifted offsets show up.
        for (std::size_t i = 0; i < r.size(); ++i) {
            r[i] = static_cast<unsigned char>(i * 7 + 1);
            b[i] = static_cast<unsigned char>(i * 13 + 5);
        }
        if (type == kTypeF32) {
            // Keep the float bit patterns ordinary (no NaN payload doubts).
            for (std::size_t i = 0; i < r.size(); i += 4) {
                // i is a byte offset that steps by 4 up to 16380, so red stays below 0.25 and blue
                // above 0.75.
                const float fr = float(i) / 65536.0f, fb = 1.0f - float(i) / 65536.0f;
                std::memcpy(&r[i], &fr, 4);
                std::memcpy(&b[i], &fb, 4);
            }
        }
        setData(red, red.rect(), r.data(), 64 * std::uint32_t(es));
        setData(blue, blue.rect(), b.data(), 64 * std::uint32_t(es));

        const ChannelId ids[] = {kChannelRed, kChannelNone, kChannelBlue};
        const PixelFormat format(ids, 3, type);
        ASSERT_EQ(format.pixelSize(), std::uint32_t(3 * es));
        const std::size_t ps = format.pixelSize();

        // One reader per real channel, in the order of ids; the placeholder takes no entry. Blue
        // is therefore readers[1] although it is the third field of the pixel.
        const DataChannel::TileReadOnly readers[2] = {DataChannel::TileReadOnly(&red, 0),
                                                      DataChannel::TileReadOnly(&blue, 0)};
        // A run of two whole tile rows from row 3 on.
        const int element = 3 * 64, count = 128;
        std::vector<unsigned char> pixels(ps * count, 0xEE);
        interleaveTiles(pixels.data(), readers, format, element, count);
        // With kTypeU16 a pixel has 6 bytes: for j = 1 red is at bytes 6-7, the placeholder at 8-9
        // and blue at 10-11, and the source is element 193, byte 386 of r and b.
        for (int j = 0; j < count; ++j) {
            const std::size_t src = std::size_t(element + j) * std::size_t(es);
            ASSERT_EQ(std::memcmp(&pixels[ps * j], &r[src], std::size_t(es)), 0) << j;
            ASSERT_EQ(std::memcmp(&pixels[ps * j + 2 * std::size_t(es)], &b[src], std::size_t(es)), 0) << j;
            for (int k = 0; k < es; ++k)
                ASSERT_EQ(pixels[ps * j + std::size_t(es) + std::size_t(k)], 0xEE);
        }

        // Scatter a part of a row into two other channels, shifted to row 10.
        DataChannel red2(64, 64, type), blue2(64, 64, type);
        {
            // The enclosing block destroys the writers, and so ends their accesses, before getData
            // reads the channels.
            DataChannel::TileReadWrite writers[2] = {DataChannel::TileReadWrite(&red2, 0, DataChannel::kQuickCheck),
                                                     DataChannel::TileReadWrite(&blue2, 0, DataChannel::kQuickCheck)};
            // Pixels 0 to 19, gathered from elements 192 to 211, go to elements 645 to 664, which
            // are columns 5 to 24 of row 10.
            deinterleaveTiles(writers, pixels.data(), format, 10 * 64 + 5, 20);
        }
        const std::vector<unsigned char> zero(std::size_t(es), 0);
        for (int i = 0; i < 64 * 64; ++i) {
            unsigned char got[4], want[4] = {0, 0, 0, 0};
            getData(red2, IRect(i % 64, i / 64, i % 64 + 1, i / 64 + 1), got, 4);
            // Inside the run, element 650 must equal source element 197. Elsewhere want stays
            // zero, which also catches writes beyond either end of the run.
            if (i >= 10 * 64 + 5 && i < 10 * 64 + 25)
                std::memcpy(want, &r[std::size_t(element + i - (10 * 64 + 5)) * std::size_t(es)], std::size_t(es));
            ASSERT_EQ(std::memcmp(got, want, std::size_t(es)), 0) << i;
            getData(blue2, IRect(i % 64, i / 64, i % 64 + 1, i / 64 + 1), got, 4);
            // Inside the run want still holds red's bytes, and this copy replaces all es of them.
            if (i >= 10 * 64 + 5 && i < 10 * 64 + 25)
                std::memcpy(want, &b[std::size_t(element + i - (10 * 64 + 5)) * std::size_t(es)], std::size_t(es));
            ASSERT_EQ(std::memcmp(got, want, std::size_t(es)), 0) << i;
        }
    }
}

TEST(TileInterleave, UniformTilesGiveOnePixelOfTheirValues) {
    DataChannel red(64, 64, kTypeU16), alpha(64, 64, kTypeU16);
    const std::uint16_t rv = 1234, av = 65535;
    red.fill(red.rect(), &rv);
    alpha.fill(alpha.rect(), &av);
    ASSERT_TRUE(red.isTileUniform(0));
    const ChannelId ids[] = {kChannelAlpha, kChannelRed};
    const PixelFormat format(ids, 2, kTypeU16);
    // Alpha comes first because readers follow the order of the format's channels, not that of the
    // declarations above.
    const DataChannel::TileReadOnly readers[2] = {DataChannel::TileReadOnly(&alpha, 0),
                                                  DataChannel::TileReadOnly(&red, 0)};
    // Only one pixel of two values is requested, so the third entry is a guard against writing too
    // far.
    std::uint16_t pixel[3] = {0, 0, 0xBEEF};
    interleaveTiles(pixel, readers, format, 0, 1);
    EXPECT_EQ(pixel[0], av);
    EXPECT_EQ(pixel[1], rv);
    EXPECT_EQ(pixel[2], 0xBEEF);
}

TEST(TileInterleave, UnsupportedFormatsAndEmptyRunsCopyNothing) {
    DataChannel red(64, 64, kTypeU8), alpha(64, 64, kTypeU16);
    fillTile0<std::uint8_t>(red, [](int i) { return std::uint8_t(i + 1); });
    const PixelFormat::Entry mixedPairs[] = {{kChannelRed, kTypeU8}, {kChannelAlpha, kTypeU16},
                                             {PixelFormat::kEndOfList, 0}};
    const PixelFormat mixed(mixedPairs);
    ASSERT_EQ(mixed.commonPixelType(), 0);
    const ChannelId redOnly[] = {kChannelRed};
    const PixelFormat f64(redOnly, 1, kTypeF64);
    const PixelFormat u8(redOnly, 1, kTypeU8);

    const DataChannel::TileReadOnly readers[2] = {DataChannel::TileReadOnly(&red, 0),
                                                  DataChannel::TileReadOnly(&alpha, 0)};
    // Room for 64 pixels of 8 bytes, the size the kTypeF64 run would need if it were carried out.
    std::vector<unsigned char> pixels(64 * 8, 0x5A);
    const std::vector<unsigned char> untouched = pixels;
    // A format the copies do not handle is refused with one line; an empty
    // run is no fault.
    ZelvoTest::MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(interleaveTiles(pixels.data(), readers, mixed, 0, 64));
    EXPECT_FALSE(interleaveTiles(pixels.data(), readers, f64, 0, 64));
    EXPECT_TRUE(interleaveTiles(pixels.data(), readers, u8, 0, 0));
    EXPECT_TRUE(interleaveTiles(pixels.data(), readers, u8, 0, -5));
    EXPECT_EQ(pixels, untouched);

    {
        DataChannel::TileReadWrite writers[2] = {DataChannel::TileReadWrite(&red, 0, DataChannel::kQuickCheck),
                                                 DataChannel::TileReadWrite(&alpha, 0, DataChannel::kQuickCheck)};
        EXPECT_FALSE(deinterleaveTiles(writers, pixels.data(), mixed, 0, 64));
        EXPECT_FALSE(deinterleaveTiles(writers, pixels.data(), f64, 0, 64));
        EXPECT_TRUE(deinterleaveTiles(writers, pixels.data(), u8, 0, 0));
        EXPECT_TRUE(deinterleaveTiles(writers, pixels.data(), u8, 0, -1));
    }
    // One line per refused call, in call order: mixed, then f64, for each direction. Mixed reports
    // 0 because its channels share no type. The four empty runs add nothing.
    EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("interleaveTiles: unsupported pixel type 0"),
                                           QStringLiteral("interleaveTiles: unsupported pixel type -4"),
                                           QStringLiteral("deinterleaveTiles: unsupported pixel type 0"),
                                           QStringLiteral("deinterleaveTiles: unsupported pixel type -4")}));
    // Values wrap, so element 255 holds 0. A scatter that went ahead would have put 0x5A bytes
    // over the start of the tile.
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(elementAt<std::uint8_t>(red, i), std::uint8_t(i + 1)) << i;
    // Opening a writer on alpha without storing anything must leave the channel uniform.
    EXPECT_TRUE(alpha.isUniform(nullptr));
}
