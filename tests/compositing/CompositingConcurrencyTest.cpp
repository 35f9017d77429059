// Combine functions run on disjoint tile-row bands of one destination at
// once, each band with its own pool, give the result of one call over the
// whole region, bit for bit, at one thread and at eight; and one call, which
// runs by bands on the pool itself, gives the same bytes on eight threads as
// on one.

#include "CompositingTestSupport.h"

#include "base/JobsPool.h"
#include "base/Schedule.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

// Varied samples of one type: sample i of a channel is hash(i + shift), so
// that every channel of every plane reads the one buffer at a shift of its
// own. Alpha takes every value, 0 and full scale too.
class VariedSamples {
public:
    static constexpr std::size_t kMaxShift = 4096;

    VariedSamples(ChannelType type, std::size_t count) : m_type(type), m_bytes(std::size_t(elementSize(type))) {
        m_data.resize((count + kMaxShift) * m_bytes);
        for (std::size_t i = 0; i < count + kMaxShift; ++i) {
            const std::uint32_t h = std::uint32_t(i * 2654435761u) >> 9;
            unsigned char* p = m_data.data() + i * m_bytes;
            if (type == kTypeU8) {
                *p = std::uint8_t(h);
            } else if (type == kTypeU16) {
                const std::uint16_t v = std::uint16_t(h);
                std::memcpy(p, &v, 2);
            } else {
                const float v = float(h & 1023u) / 1023.0f;
                std::memcpy(p, &v, 4);
            }
        }
    }

    // A plane of the channels, channel id at shift id * 61 + salt * 397.
    PixelPlane plane(std::uint32_t channels, int w, int h, int salt) const {
        PixelPlane out(ChannelSet(channels), m_type, QSize(w, h));
        for (ChannelId id : out.channelMask())
            setData(*out.channelForWrite(id), out.rect(), samplesOf(id, salt), std::uint32_t(std::size_t(w) * m_bytes));
        return out;
    }
    const unsigned char* samplesOf(ChannelId id, int salt) const {
        return m_data.data() + (std::size_t(id) * 61u + std::size_t(salt) * 397u) % kMaxShift * m_bytes;
    }

private:
    ChannelType m_type;
    std::size_t m_bytes;
    std::vector<unsigned char> m_data;
};

// The channels of a and b hold the same bytes; read a few rows at a time.
::testing::AssertionResult sameBytes(const PixelPlane& a, const PixelPlane& b, ChannelSet ids) {
    constexpr int kRows = 256;
    const std::size_t rowBytes = std::size_t(a.width()) * std::size_t(elementSize(a.channelType(0)));
    std::vector<unsigned char> left(rowBytes * kRows), right(rowBytes * kRows);
    for (ChannelId id : ids)
        for (int y = 0; y < a.height(); y += kRows) {
            const IRect rows(0, y, a.width(), std::min(a.height(), y + kRows));
            getData(*a.channel(id), rows, left.data(), std::uint32_t(rowBytes));
            getData(*b.channel(id), rows, right.data(), std::uint32_t(rowBytes));
            if (std::memcmp(left.data(), right.data(), rowBytes * std::size_t(rows.height())) != 0)
                return ::testing::AssertionFailure()
                       << "channel " << id << " differs in rows " << y << " to " << rows.bottom - 1;
        }
    return ::testing::AssertionSuccess();
}

} // namespace

// A 6000 x 4000 layer combined by one call: the call's own bands on eight
// threads give the bytes of one thread. The region starts and ends inside
// tiles and holds two members; the layer and its alpha lie at offsets that
// cut every destination tile into blocks from several source tiles (across by
// multiples of 16, so that the wide row kernels run beside the narrow ones
// at the region's edges). Every destination is a plane of its own (no tile
// shared with another), so that every band really reads the alpha it is
// about to write.
TEST(CompositingConcurrency, ALargeCombineOnEightThreadsEqualsOneThread) {
    constexpr int kBigW = 6000, kBigH = 4000;
    RectRegion region;
    region.add(IRect(37, 21, 5981, 2500));
    region.add(IRect(1000, 2500, 4100, 3977));
    const IPoint sourceAt(-32, 41), alphaAt(16, -9);
    // Layer and destination of one type, each reading the samples at shifts
    // of its own (the smaller cases below mix the types).
    for (ChannelType type : {kTypeU8, kTypeU16}) {
        SCOPED_TRACE(typeName(type));
        const VariedSamples samples(type, std::size_t(kBigW) * kBigH);
        const PixelPlane layer = samples.plane(kRGBA, kBigW, kBigH, 2);
        PixelPlane results[2];
        const std::uint32_t threads[2] = {1, 8};
        for (int k = 0; k < 2; ++k) {
            Zelvo::DataStorage::ParallelThreadCap cap(threads[k]);
            results[k] = samples.plane(kRGBA, kBigW, kBigH, 1);
            CmbFn_Normal(results[k], region, ChannelSet(kRGBA), results[k], results[k].channel(kChannelAlpha), layer,
                         layer.channel(kChannelAlpha), sourceAt, alphaAt, nullptr, 0.63f);
        }
        // Row 100 of Red changed.
        std::vector<unsigned char> row100(std::size_t(kBigW) * std::size_t(elementSize(type)));
        getData(*results[0].channel(kChannelRed), IRect(0, 100, kBigW, 101), row100.data(),
                std::uint32_t(row100.size()));
        ASSERT_NE(std::memcmp(row100.data(), samples.samplesOf(kChannelRed, 1) + 100 * row100.size(), row100.size()),
                  0);
        EXPECT_TRUE(sameBytes(results[1], results[0], ChannelSet(kRGBA)));
    }
}

TEST(CompositingConcurrency, NormalDissolveAndTheSeparableModesOverBandsEqualOneCall) {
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
        // The separable modes, one row each.
        {"darken u8 over u8", &CmbFn_Darken, kTypeU8, kTypeU8},
        {"darken u8 over f32", &CmbFn_Darken, kTypeF32, kTypeU8},
        {"lighten f32 over u16", &CmbFn_Lighten, kTypeU16, kTypeF32},
        {"lighten u8 over u8", &CmbFn_Lighten, kTypeU8, kTypeU8},
        {"multiply u8 over u8", &CmbFn_Multiply, kTypeU8, kTypeU8},
        {"multiply u16 over f32", &CmbFn_Multiply, kTypeF32, kTypeU16},
        {"screen u8 over u8", &CmbFn_Screen, kTypeU8, kTypeU8},
        {"screen f32 over u8", &CmbFn_Screen, kTypeU8, kTypeF32},
        {"linear burn u8 over u8", &CmbFn_LinearBurn, kTypeU8, kTypeU8},
        {"linear burn u16 over u16", &CmbFn_LinearBurn, kTypeU16, kTypeU16},
        {"linear dodge u8 over u8", &CmbFn_LinearDodge, kTypeU8, kTypeU8},
        {"linear dodge f32 over u16", &CmbFn_LinearDodge, kTypeU16, kTypeF32},
        {"overlay u8 over u8", &CmbFn_Overlay, kTypeU8, kTypeU8},
        {"soft light u16 over u8", &CmbFn_SoftLight, kTypeU8, kTypeU16},
        {"soft light u8 over u8", &CmbFn_SoftLight, kTypeU8, kTypeU8},
        {"hard light f32 over f32", &CmbFn_HardLight, kTypeF32, kTypeF32},
        {"color burn u16 over u8", &CmbFn_ColorBurn, kTypeU8, kTypeU16},
        {"color dodge u8 over f32", &CmbFn_ColorDodge, kTypeF32, kTypeU8},
        {"difference u16 over u16", &CmbFn_Difference, kTypeU16, kTypeU16},
        {"exclusion u8 over u8", &CmbFn_Exclusion, kTypeU8, kTypeU8},
        {"subtract f32 over u8", &CmbFn_Subtract, kTypeU8, kTypeF32},
        {"divide u8 over u16", &CmbFn_Divide, kTypeU16, kTypeU8},
        {"linear light u8 over u8", &CmbFn_LinearLight, kTypeU8, kTypeU8},
        {"vivid light f32 over u8", &CmbFn_VividLight, kTypeU8, kTypeF32},
        {"pin light u16 over f32", &CmbFn_PinLight, kTypeF32, kTypeU16},
        {"hard mix u8 over u16", &CmbFn_HardMix, kTypeU16, kTypeU8},
        // The non-separable modes, one row each (a pool per band).
        {"hue u8 over u8", &CmbFn_Hue, kTypeU8, kTypeU8},
        {"saturation f32 over f32", &CmbFn_Saturation, kTypeF32, kTypeF32},
        {"color u16 over u16", &CmbFn_Color, kTypeU16, kTypeU16},
        {"luminosity u8 over u8", &CmbFn_Luminosity, kTypeU8, kTypeU8},
        {"darker color u8 over u16", &CmbFn_DarkerColor, kTypeU16, kTypeU8},
        {"lighter color f32 over u8", &CmbFn_LighterColor, kTypeU8, kTypeF32},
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
        CombinerBufferPool pool;
        row.fn(whole, region, ChannelSet(kRGBA), whole, whole.channel(kChannelAlpha), layer,
               layer.channel(kChannelAlpha), offset, offset, &pool, 0.63f);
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
