#include "compositing/BlendIfProcessing.h"

#include "compositing/CompositingLogging.h"
#include "base/ChannelTraits.h"
#include "base/ColorModel.h"
#include "base/CpuFeatures.h"
#include "base/Lanes.h"
#include "base/Rounding.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"
#include "processing/ApplyProcessing.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

BlendIfRange orderedRange(const BlendIfRange& range) {
    BlendIfRange r = range;
    r[2] = std::min(r[2], r[3]);
    r[1] = std::min(r[1], r[2]);
    r[0] = std::min(r[0], r[1]);
    return r;
}

namespace Detail {

namespace {

template <int T>
struct Scale;
template <>
struct Scale<kTypeU8> {
    static constexpr std::int64_t kFull = 255;
    static std::uint8_t of(std::uint8_t b) { return b; }
};
template <>
struct Scale<kTypeU16> {
    static constexpr std::int64_t kFull = 65535;
    static std::uint16_t of(std::uint8_t b) { return std::uint16_t(b * 257u); }
};
template <>
struct Scale<kTypeF32> {
    static float of(std::uint8_t b) { return float(b) * 0.003921569f; }
};

template <class V>
inline const V* elements(const void* p) {
    return static_cast<const V*>(p);
}

// (w * m + 127) / 255 of every 8-bit weight w and mask value m, at w * 256 + m.
const std::uint8_t* weighedBytes() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(256 * 256);
        for (unsigned w = 0; w < 256; ++w)
            for (unsigned m = 0; m < 256; ++m)
                t[w << 8 | m] = std::uint8_t((w * m + 127u) / 255u);
        return t;
    }();
    return table.data();
}

// The 8-bit weighting of N tested channels (1, or 3 for r + g + b) in the
// float lanes of L, over the elements i..n. Every whole number is formed to
// nearest with a wide margin, so the lanes give the integer rules' bytes:
//   - v: the samples come in on the unit scale (x / 255, to within 2^-23);
//     v is their sum times 255, or for three the truncated sum / 3, the
//     nearest whole number to sum * 85 - 1 / 3, a third from every half;
//   - a ramp's weight, truncated (v - beg) * 255 / width (or 255 less it),
//     is the nearest whole number to a line in v that lies at least
//     1 / (2 width) from a half, where the line's rounded slope and offset
//     err by less than 0.016 / width; the line of a hard edge is 0 a value
//     short of the edge and 255 at it. Beyond its ramp each line passes
//     below 0 (outside the range) or above 255 (toward the middle), so the
//     weight is the lower of the two lines limited to 0..255;
//   - (w * m + 127) / 255 truncated is w * m / 255 to nearest (w * m is a
//     whole number, so the quotient lies at least 1 / 510 from a half): the
//     store's own rounding of w * (m / 255) / 255.
// Whole numbers are formed to nearest by adding and taking away 1.5 * 2^23.
template <class L, int N>
inline void weighRowOnLanes(const BlendIfLaneRange& k, std::uint8_t* out, const std::uint8_t* mask,
                            const std::uint8_t* const* tested, int i, int n) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    const auto zero = IO::splat(0.0f), full = IO::splat(255.0f), magic = IO::splat(12582912.0f);
    const auto unit = IO::splat(Kit::ChannelTraits<std::uint8_t>::kUnit);
    const auto riseSlope = IO::splat(k.riseSlope), riseShift = IO::splat(k.riseShift),
               fallSlope = IO::splat(k.fallSlope), fallShift = IO::splat(k.fallShift);
    for (; i < n; i += L::kStep) {
        auto sum = IO::template load<float>(tested[0] + i);
        for (int c = 1; c < N; ++c)
            sum = sum + IO::template load<float>(tested[c] + i);
        auto v = N == 3 ? sum * IO::splat(85.0f) - IO::splat(1.0f / 3.0f) : sum * full;
        v = (v + magic) - magic;
        const auto line = Kit::min(v * riseSlope - riseShift, fallShift - v * fallSlope);
        const auto w = (Kit::max(zero, Kit::min(full, line)) + magic) - magic;
        IO::store(out + i, (w * IO::template load<float>(mask + i)) * unit);
    }
}

// A block of the tile layout (rows kTileSide apart): the groups of each row
// in the level's lanes, the rest of the row one by one.
template <class L, int N>
inline void weighBlockOnLanes(const BlendIfLaneRange& k, std::uint8_t* out, const std::uint8_t* mask,
                              const std::uint8_t* const* tested, const int* size) {
    using One = Kit::ScalarLanes<Kit::RoundTiesToEven>;
    const int width = size[0], groups = L::kStep == 1 ? 0 : width - width % L::kStep;
    for (int y = 0; y < size[1]; ++y) {
        const int row = y * Kit::kTileSide;
        const std::uint8_t* in[N];
        for (int c = 0; c < N; ++c)
            in[c] = tested[c] + row;
        weighRowOnLanes<L, N>(k, out + row, mask + row, in, 0, groups);
        weighRowOnLanes<One, N>(k, out + row, mask + row, in, groups, width);
    }
}

template <int N>
using WeighLanesFn = void (*)(const BlendIfLaneRange&, std::uint8_t*, const std::uint8_t*, const std::uint8_t* const*,
                              const int*);

template <int N>
void weighScalar(const BlendIfLaneRange& k, std::uint8_t* out, const std::uint8_t* mask,
                 const std::uint8_t* const* tested, const int* size) {
    weighBlockOnLanes<Kit::ScalarLanes<Kit::RoundTiesToEven>, N>(k, out, mask, tested, size);
}
template <int N>
void weighSse2(const BlendIfLaneRange& k, std::uint8_t* out, const std::uint8_t* mask,
               const std::uint8_t* const* tested, const int* size) {
    weighBlockOnLanes<Kit::Sse2Lanes, N>(k, out, mask, tested, size);
}
template <int N>
ZELVO_AVX2_ENTRY void weighAvx2(const BlendIfLaneRange& k, std::uint8_t* out, const std::uint8_t* mask,
                                const std::uint8_t* const* tested, const int* size) {
    weighBlockOnLanes<Kit::Avx2Lanes, N>(k, out, mask, tested, size);
}

template <int N>
void weighOnLanes(const BlendIfLaneRange& k, void* out, const void* mask, const std::uint8_t* const* tested,
                  const int* size) {
    static const Kit::KernelChoice<WeighLanesFn<N>> choice{
        {Kit::kAvx2, &weighAvx2<N>}, {Kit::kSse2, &weighSse2<N>}, {0, &weighScalar<N>}};
    choice.get()(k, static_cast<std::uint8_t*>(out), static_cast<const std::uint8_t*>(mask), tested, size);
}

BlendIfLaneRange laneRange(int minBeg, int minEnd, int maxBeg, int maxEnd) {
    BlendIfLaneRange k{};
    // The lines in double, rounded once: (v - beg) * 255 / width - (width -
    // 1) / (2 width) rising, 255 less (v - beg) * 255 / width - (width - 1) /
    // (2 width) falling; (v - beg + 1) * 255 and (end + 1 - v) * 255 for hard
    // edges.
    if (minBeg != minEnd) {
        const double d = double(minEnd - minBeg);
        k.riseSlope = float(255.0 / d);
        k.riseShift = float((minBeg * 255.0 + (d - 1.0) / 2.0) / d);
    } else {
        k.riseSlope = 255.0f;
        k.riseShift = float((minBeg - 1) * 255);
    }
    if (maxBeg != maxEnd) {
        const double d = double(maxEnd - maxBeg);
        k.fallSlope = float(255.0 / d);
        k.fallShift = float(255.0 + (maxBeg * 255.0 + (d - 1.0) / 2.0) / d);
    } else {
        k.fallSlope = 255.0f;
        k.fallShift = float((maxEnd + 1) * 255);
    }
    return k;
}

} // namespace

template <int T>
DP_BlendIf<T>::DP_BlendIf(const BlendIfRange& range)
    : m_minBeg(Scale<T>::of(range[0])), m_minEnd(Scale<T>::of(range[1])), m_maxBeg(Scale<T>::of(range[2])),
      m_maxEnd(Scale<T>::of(range[3])) {
    // 8-bit: the weight of every tested value, once; a full weight keeps
    // the mask and a zero one cuts it through the same rounding.
    if constexpr (T == kTypeU8) {
        for (unsigned v = 0; v < 256; ++v)
            m_weights[v] = std::uint8_t(weightOf(Value(v)));
        m_lanes = laneRange(m_minBeg, m_minEnd, m_maxBeg, m_maxEnd);
    }
}

template <int T>
std::int64_t DP_BlendIf<T>::weightOf(Value v) const {
    if constexpr (std::is_floating_point_v<Value>) {
        return 0;
    } else {
        constexpr std::int64_t kFull = Scale<T>::kFull;
        if (v < m_minBeg || v > m_maxEnd)
            return 0;
        if (m_minBeg != m_minEnd && v <= m_minEnd)
            return (std::int64_t(v) - m_minBeg) * kFull / (std::int64_t(m_minEnd) - m_minBeg);
        if (m_maxBeg != m_maxEnd && v >= m_maxBeg)
            return kFull - (std::int64_t(v) - m_maxBeg) * kFull / (std::int64_t(m_maxEnd) - m_maxBeg);
        return kFull;
    }
}

template <int T>
typename DP_BlendIf<T>::Value DP_BlendIf<T>::weigh(Value m, Value v) const {
    if constexpr (std::is_floating_point_v<Value>) {
        if (v < m_minBeg || v > m_maxEnd)
            return Value(0);
        if (m_minBeg != m_minEnd && v <= m_minEnd)
            return m * ((v - m_minBeg) / (m_minEnd - m_minBeg));
        if (m_maxBeg != m_maxEnd && v >= m_maxBeg)
            return m * (1.0f - (v - m_maxBeg) / (m_maxEnd - m_maxBeg));
        return m;
    } else if constexpr (T == kTypeU8) {
        return Value((unsigned(m_weights[v]) * m + 127u) / 255u);
    } else {
        constexpr std::int64_t kFull = Scale<T>::kFull;
        const std::int64_t w = weightOf(v);
        if (w == kFull)
            return m;
        return Value((w * m + kFull / 2) / kFull);
    }
}

template <int T>
int DP_BlendIf<T>::tileAnswer(const void* mask, bool allUniform) {
    if (mask && *elements<Value>(mask) == Value(0))
        return 1;
    return allUniform ? -1 : 0;
}

template <int T>
template <class Test>
void DP_BlendIf<T>::weighBlock(void* dst, const void* mask, const int* size, const Test& test) const {
    // The bounds and the 8-bit table's address are read once: stores of
    // bytes may alias anything, so the compiler would read them again per
    // pixel.
    Value* out = static_cast<Value*>(dst);
    const Value* m = elements<Value>(mask);
    const int width = size[0], height = size[1];
    if constexpr (T == kTypeU8) {
        const std::uint8_t* product = weighedBytes();
        const std::uint8_t* weights = m_weights.data();
        for (int y = 0; y < height; ++y) {
            const int row = y * Kit::kTileSide;
            for (int x = 0; x < width; ++x)
                out[row + x] = product[unsigned(weights[test(row + x)]) << 8 | m[row + x]];
        }
    } else {
        for (int y = 0; y < height; ++y) {
            const int row = y * Kit::kTileSide;
            for (int x = 0; x < width; ++x)
                out[row + x] = weigh(m[row + x], test(row + x));
        }
    }
}

template <int T>
int DP_BlendIf<T>::prepare2(const void* in1, const void* in2) {
    return tileAnswer(in1, in1 && in2);
}

template <int T>
void DP_BlendIf<T>::process2(void* dst, const void* in1, const void* in2, const int* size, unsigned) {
    const Value* v = elements<Value>(in2);
    if constexpr (T == kTypeU8) {
        weighOnLanes<1>(m_lanes, dst, in1, &v, size);
        return;
    }
    weighBlock(dst, in1, size, [v](int i) { return v[i]; });
}

template <int T>
typename DP_BlendIf_RGB<T>::Value DP_BlendIf_RGB<T>::tested(Value r, Value g, Value b) {
    if constexpr (std::is_floating_point_v<Value>)
        return (r + g + b) / 3.0f;
    else
        return Value((unsigned(r) + g + b) / 3u);
}

template <int T>
int DP_BlendIf_RGB<T>::prepare4(const void* in1, const void* in2, const void* in3, const void* in4) {
    return this->tileAnswer(in1, in1 && in2 && in3 && in4);
}

template <int T>
DP_BlendIf_RGB<T>::DP_BlendIf_RGB(const BlendIfRange& range) : DP_BlendIf<T>(range) {}

template <int T>
void DP_BlendIf_RGB<T>::process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4,
                                 const int* size, unsigned) {
    const Value* r = elements<Value>(in2);
    const Value* g = elements<Value>(in3);
    const Value* b = elements<Value>(in4);
    if constexpr (T == kTypeU8) {
        const std::uint8_t* tested[3] = {r, g, b};
        weighOnLanes<3>(this->m_lanes, dst, in1, tested, size);
    } else {
        this->weighBlock(dst, in1, size, [r, g, b](int i) { return tested(r[i], g[i], b[i]); });
    }
}

template <int T>
typename DP_BlendIf_CMYK<T>::Value DP_BlendIf_CMYK<T>::tested(Value c, Value m, Value y, Value k) {
    if constexpr (std::is_floating_point_v<Value>) {
        const float v = k - (c + m + y) / 3.0f;
        return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    } else {
        constexpr std::int64_t kFull = Scale<T>::kFull;
        const std::int64_t v = std::int64_t(k) - (std::int64_t(c) + m + y) / 3;
        return Value(std::clamp<std::int64_t>(v, 0, kFull));
    }
}

template <int T>
int DP_BlendIf_CMYK<T>::prepare5(const void* in1, const void* in2, const void* in3, const void* in4,
                                 const void* in5) {
    return this->tileAnswer(in1, in1 && in2 && in3 && in4 && in5);
}

template <int T>
void DP_BlendIf_CMYK<T>::process5(void* dst, const void* in1, const void* in2, const void* in3, const void* in4,
                                  const void* in5, const int* size, unsigned) {
    const Value* c = elements<Value>(in2);
    const Value* m = elements<Value>(in3);
    const Value* y = elements<Value>(in4);
    const Value* k = elements<Value>(in5);
    this->weighBlock(dst, in1, size, [c, m, y, k](int i) { return tested(c[i], m[i], y[i], k[i]); });
}

template class DP_BlendIf<kTypeU8>;
template class DP_BlendIf<kTypeU16>;
template class DP_BlendIf<kTypeF32>;
template class DP_BlendIf_RGB<kTypeU8>;
template class DP_BlendIf_RGB<kTypeU16>;
template class DP_BlendIf_RGB<kTypeF32>;
template class DP_BlendIf_CMYK<kTypeU8>;
template class DP_BlendIf_CMYK<kTypeU16>;
template class DP_BlendIf_CMYK<kTypeF32>;

} // namespace Detail

namespace {

// One band's pass of the member for T over inBand, on the calling thread.
template <int T>
void weighBand(DataChannel& mask, const RectRegion& inBand, const BlendIfRange& range, ColorModel model,
               const ProcessingSource* tested) {
    ProcessingTarget target{&mask, inBand};
    const ProcessingSource in1{&mask, IPoint()};
    if (model == kColorModelRGB) {
        Detail::DP_BlendIf_RGB<T> op(range);
        applyProcessing(op, target, in1, tested[0], tested[1], tested[2], nullptr);
    } else if (model == kColorModelCMYK) {
        Detail::DP_BlendIf_CMYK<T> op(range);
        applyProcessing(op, target, in1, tested[0], tested[1], tested[2], tested[3], nullptr);
    } else {
        Detail::DP_BlendIf<T> op(range);
        applyProcessing(op, target, in1, tested[0], nullptr);
    }
}

} // namespace

namespace {

// One range ready to weigh a mask: the ordered range, the model and the
// tested channels.
struct Weighing {
    BlendIfRange ordered;
    ColorModel model = kColorModelNone;
    ProcessingSource tested[4];
};

// What weightByBlendIfRange checks before it weighs: false with one log line
// for a call that fails; `runs` false for one that leaves the mask as it is.
bool prepareWeighing(const DataChannel& mask, const BlendIfRange& range, ChannelSet model, const PixelPlane& plane,
                     const IPoint& position, Weighing& w, bool& runs) {
    runs = false;
    w.ordered = orderedRange(range);
    if (isIdentityRange(w.ordered))
        return true;
    w.model = colorModelOf(model);
    ChannelId ids[4] = {};
    int count = 0;
    switch (w.model) {
    case kColorModelGray:
        ids[count++] = kChannelGray;
        break;
    case kColorModelLab:
        ids[count++] = kChannelL;
        break;
    case kColorModelRGB:
        for (ChannelId id = kChannelRed; id <= kChannelBlue; ++id)
            ids[count++] = id;
        break;
    case kColorModelCMYK:
        for (ChannelId id = kChannelCyan; id <= kChannelBlack; ++id)
            ids[count++] = id;
        break;
    default:
        return true;
    }
    const ChannelType type = mask.type();
    if (type != kTypeU8 && type != kTypeU16 && type != kTypeF32) {
        qCWarning(lcCompositing, "blend-if: a mask of pixel type %d cannot be weighted; range skipped", int(type));
        return false;
    }
    for (int k = 0; k < count; ++k) {
        const DataChannel* c = plane.channel(ids[k]);
        if (!c || c->type() != type) {
            qCWarning(lcCompositing, "blend-if: channel %u %s; range skipped", unsigned(ids[k]),
                      c ? "is not of the mask's pixel type" : "is missing");
            return false;
        }
        w.tested[k] = ProcessingSource{c, position};
    }
    runs = true;
    return true;
}

// The weighings in their order, band by band: each band of one tile row is
// weighed by every range while its rows of the mask are still in the cache.
void weighByBands(DataChannel& mask, const RectRegion& region, const Weighing* const* weighings, int count) {
    const ChannelType type = mask.type();
    Kit::SchedulePlan plan;
    plan.handout = Kit::Handout::kNextFree;
    Kit::forEachBand(Kit::TileGrid(mask.width(), mask.height()), region.bounds(), 1, plan, Kit::noRecord(), [&] {
        return [&](const Kit::TileBand& band) {
            RectRegion inBand = region;
            inBand.intersect(band.rect);
            if (inBand.isEmpty())
                return 0;
            for (int i = 0; i < count; ++i) {
                const Weighing& w = *weighings[i];
                if (type == kTypeU8)
                    weighBand<kTypeU8>(mask, inBand, w.ordered, w.model, w.tested);
                else if (type == kTypeU16)
                    weighBand<kTypeU16>(mask, inBand, w.ordered, w.model, w.tested);
                else
                    weighBand<kTypeF32>(mask, inBand, w.ordered, w.model, w.tested);
            }
            return 0;
        };
    });
}

} // namespace

bool weightByBlendIfRange(DataChannel& mask, const RectRegion& region, const BlendIfRange& range, ChannelSet model,
                          const PixelPlane& plane, const IPoint& position) {
    if (region.isEmpty())
        return true;
    Weighing w;
    bool runs = false;
    if (!prepareWeighing(mask, range, model, plane, position, w, runs))
        return false;
    if (runs) {
        const Weighing* list[1] = {&w};
        weighByBands(mask, region, list, 1);
    }
    return true;
}

bool weightByBlendIfRanges(DataChannel& mask, const RectRegion& region, ChannelSet model, const BlendIfRange& first,
                           const PixelPlane& firstPlane, const IPoint& firstPosition, const BlendIfRange& second,
                           const PixelPlane& secondPlane, const IPoint& secondPosition) {
    if (region.isEmpty())
        return true;
    Weighing w[2];
    bool runs[2] = {false, false};
    const bool ok0 = prepareWeighing(mask, first, model, firstPlane, firstPosition, w[0], runs[0]);
    const bool ok1 = prepareWeighing(mask, second, model, secondPlane, secondPosition, w[1], runs[1]);
    const Weighing* list[2];
    int count = 0;
    for (int i = 0; i < 2; ++i)
        if (runs[i])
            list[count++] = &w[i];
    if (count)
        weighByBands(mask, region, list, count);
    return ok0 && ok1;
}

} // namespace Document
} // namespace Zelvo
