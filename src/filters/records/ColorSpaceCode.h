#pragma once
// The colour-space code of the cores and kernels, from the colour channels
// (ids 1 to 12) an image holds, compared as a whole.

#include "pixel/PixelPlane.h"

namespace Zelvo {
namespace Document {
namespace Filters {

enum ColorSpaceCode : int {
    kColorSpaceOther = 0,
    kColorSpaceGray = 1,
    kColorSpaceRGB = 2,
    kColorSpaceCMYK = 3,
    kColorSpaceLab = 4,
    kColorSpaceIndexed = 5,
};

constexpr std::uint32_t kColorChannelsMask = 8190;  // ids 1 to 12
constexpr std::uint32_t kGrayMask = 2;
constexpr std::uint32_t kRGBMask = 28;
constexpr std::uint32_t kCMYKMask = 480;
constexpr std::uint32_t kLabMask = 3584;
constexpr std::uint32_t kIndexedMask = 4096;

inline ColorSpaceCode colorSpaceCode(std::uint32_t colorChannels) {
    switch (colorChannels & kColorChannelsMask) {
    case kGrayMask: return kColorSpaceGray;
    case kRGBMask: return kColorSpaceRGB;
    case kCMYKMask: return kColorSpaceCMYK;
    case kLabMask: return kColorSpaceLab;
    case kIndexedMask: return kColorSpaceIndexed;
    default: return kColorSpaceOther;
    }
}

inline ColorSpaceCode colorSpaceCode(const DataStorage::PixelPlane& plane) {
    return colorSpaceCode(plane.channelMask(DataStorage::ChannelSet(kColorChannelsMask)).mask());
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
