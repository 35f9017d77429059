#pragma once
// The blend-if weighting: a coverage channel (the mask, in practice a
// layer's alpha) multiplied by the weight of one brightness range, tested on
// one, three (Red, Green, Blue) or four (Cyan, Magenta, Yellow, Black)
// channels of a plane.
//
// A range is four bytes on the 0..255 scale, MinBeg, MinEnd, MaxBeg,
// MaxEnd: below MinBeg and above MaxEnd the weight is 0, it rises from
// MinBeg to MinEnd, is full from MinEnd to MaxBeg and falls from MaxBeg to
// MaxEnd; equal ends make a hard edge. The operators take their range in
// their own type: 8-bit keeps the byte, 16-bit multiplies it by 257, float
// by 0.003921569f.
//
// The tested value v of a pixel: the channel itself; (R + G + B) / 3
// (integers truncated, floats in single precision, not limited); Black -
// (C + M + Y) / 3 (the integer quotient truncated first), limited to 0..full
// scale. Output for mask value m: 0 outside the range; on a ramp, integers
// weigh w = (v - MinBeg) * FS / (MinEnd - MinBeg) (rising) or FS - (v -
// MaxBeg) * FS / (MaxEnd - MaxBeg) (falling) in 64 bits, truncating, and
// give (w * m + FS / 2) / FS; floats give m * t or m * (1 - t) with t the
// position on the ramp; elsewhere m unchanged. A float v that is NaN passes
// every test and keeps the mask.
//
// Tile check: a mask tile that is uniformly 0 stays as it is and the plane is
// not read; where every input is uniform one pixel is computed.

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "base/ChannelTraits.h"
#include "base/Rect.h"
#include "base/RectRegion.h"
#include "processing/BaseDataProcessing.h"

#include <array>
#include <cstdint>

namespace Zelvo {
namespace Document {

// MinBeg, MinEnd, MaxBeg, MaxEnd on the 0..255 scale.
using BlendIfRange = std::array<std::uint8_t, 4>;

// The range as the blend panel keeps it: MaxBeg no higher than MaxEnd, then
// MinEnd no higher than MaxBeg, then MinBeg no higher than MinEnd.
BlendIfRange orderedRange(const BlendIfRange& range);

inline bool isIdentityRange(const BlendIfRange& range) {
    return range == BlendIfRange{{0, 0, 255, 255}};
}

// Multiplies mask inside region by the weight of range, tested on plane
// placed with its pixel (0, 0) at position in the mask's coordinates. The
// colour model comes from model's colour channels (ids 1 to 12): Gray and Lab
// test channel 1 or 9 alone, RGB and CMYK their channels; any other set
// leaves the mask as it is and answers true. The range is ordered first; an
// identity range runs nothing. The region runs by bands of one tile row of
// the mask on the worker pool (a region inside one tile row on the calling
// thread), with the same bytes as one pass.
//
// False with one log line, and the mask unchanged, when the mask's type is
// not -1, -2 or -3, or plane lacks a tested channel or holds one of another
// type than the mask.
bool weightByBlendIfRange(DataStorage::DataChannel& mask, const Zelvo::Detail::RectRegion& region,
                          const BlendIfRange& range, DataStorage::ChannelSet model,
                          const DataStorage::PixelPlane& plane, const IPoint& position);

// The two ranges of a layer at once: mask weighted by first, tested on
// firstPlane, then by second, tested on secondPlane, both of the colour
// model of model, each as weightByBlendIfRange does, with the same bytes;
// the region runs by bands of one tile row, each band weighed by both
// ranges in turn. A range that fails is skipped with its log line and the
// other still runs; true when neither failed.
bool weightByBlendIfRanges(DataStorage::DataChannel& mask, const Zelvo::Detail::RectRegion& region,
                           DataStorage::ChannelSet model, const BlendIfRange& first,
                           const DataStorage::PixelPlane& firstPlane, const IPoint& firstPosition,
                           const BlendIfRange& second, const DataStorage::PixelPlane& secondPlane,
                           const IPoint& secondPosition);

namespace Detail {

// An 8-bit range as the weighting in float lanes takes it
// (compositing/BlendIfProcessing.cpp): the rising and the falling line of
// the weight over the tested value, slope and offset.
struct BlendIfLaneRange {
    float riseSlope, riseShift, fallSlope, fallShift;
};

// The one-channel member, and the frame of the other two: destination the
// mask, input 1 the mask, input 2 the tested channel.
template <int T>
class DP_BlendIf : public DataStorage::BaseDataProcessing {
public:
    using Value = DataStorage::Kit::TypeOf<T>;

    // From the range bytes, converted to T.
    explicit DP_BlendIf(const BlendIfRange& range);

    int channelType(unsigned) const override { return T; }
    int prepare2(const void* in1, const void* in2) override;
    void process2(void* dst, const void* in1, const void* in2, const int* size, unsigned tile) override;

    // The mask value m weighted for the tested value v.
    Value weigh(Value m, Value v) const;
    // Integer types: the weight w of the tested value, 0 to full scale.
    std::int64_t weightOf(Value v) const;

    Value minBeg() const { return m_minBeg; }
    Value minEnd() const { return m_minEnd; }
    Value maxBeg() const { return m_maxBeg; }
    Value maxEnd() const { return m_maxEnd; }

protected:
    // 1 (the mask as it is) for a uniformly 0 mask, -1 when every input is
    // uniform, else 0.
    static int tileAnswer(const void* mask, bool allUniform);
    // dst = weigh(mask, test(i)) over the block; test(i) gives v at element i.
    template <class Test>
    void weighBlock(void* dst, const void* mask, const int* size, const Test& test) const;

    Value m_minBeg, m_minEnd, m_maxBeg, m_maxEnd;
    // 8-bit: weightOf of every value.
    std::array<std::uint8_t, 256> m_weights{};
    // 8-bit: the range for the weighting in float lanes.
    BlendIfLaneRange m_lanes{};
};

// Inputs 2 to 4: Red, Green, Blue.
template <int T>
class DP_BlendIf_RGB : public DP_BlendIf<T> {
public:
    using typename DP_BlendIf<T>::Value;
    explicit DP_BlendIf_RGB(const BlendIfRange& range);

    int prepare4(const void* in1, const void* in2, const void* in3, const void* in4) override;
    void process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4, const int* size,
                  unsigned tile) override;

    static Value tested(Value r, Value g, Value b);
};

// Inputs 2 to 5: Cyan, Magenta, Yellow, Black.
template <int T>
class DP_BlendIf_CMYK : public DP_BlendIf<T> {
public:
    using typename DP_BlendIf<T>::Value;
    using DP_BlendIf<T>::DP_BlendIf;

    int prepare5(const void* in1, const void* in2, const void* in3, const void* in4, const void* in5) override;
    void process5(void* dst, const void* in1, const void* in2, const void* in3, const void* in4, const void* in5,
                  const int* size, unsigned tile) override;

    static Value tested(Value c, Value m, Value y, Value k);
};

extern template class DP_BlendIf<DataStorage::kTypeU8>;
extern template class DP_BlendIf<DataStorage::kTypeU16>;
extern template class DP_BlendIf<DataStorage::kTypeF32>;
extern template class DP_BlendIf_RGB<DataStorage::kTypeU8>;
extern template class DP_BlendIf_RGB<DataStorage::kTypeU16>;
extern template class DP_BlendIf_RGB<DataStorage::kTypeF32>;
extern template class DP_BlendIf_CMYK<DataStorage::kTypeU8>;
extern template class DP_BlendIf_CMYK<DataStorage::kTypeU16>;
extern template class DP_BlendIf_CMYK<DataStorage::kTypeF32>;

} // namespace Detail
} // namespace Document
} // namespace Zelvo
