#pragma once
// The colour-space code of the cores and kernels, from the colour channels
// (ids 1 to 12) an image holds, compared as a whole.

#include "pixel/PixelPlane.h"
#include "base/ColorModel.h"

namespace Zelvo {
namespace Document {
namespace Filters {

// The codes are the base layer's colour models.
enum ColorSpaceCode : int {
    kColorSpaceOther = DataStorage::kColorModelNone,
    kColorSpaceGray = DataStorage::kColorModelGray,
    kColorSpaceRGB = DataStorage::kColorModelRGB,
    kColorSpaceCMYK = DataStorage::kColorModelCMYK,
    kColorSpaceLab = DataStorage::kColorModelLab,
    kColorSpaceIndexed = DataStorage::kColorModelIndexed,
};

constexpr std::uint32_t kColorChannelsMask = DataStorage::kColorChannelsMask;  // ids 1 to 12
constexpr std::uint32_t kGrayMask = DataStorage::kGrayChannels;
constexpr std::uint32_t kRGBMask = DataStorage::kRGBChannels;
constexpr std::uint32_t kCMYKMask = DataStorage::kCMYKChannels;
constexpr std::uint32_t kLabMask = DataStorage::kLabChannels;
constexpr std::uint32_t kIndexedMask = DataStorage::kIndexedChannels;

inline ColorSpaceCode colorSpaceCode(std::uint32_t colorChannels) {
    return ColorSpaceCode(DataStorage::colorModelOf(DataStorage::ChannelSet(colorChannels)));
}

inline ColorSpaceCode colorSpaceCode(const DataStorage::PixelPlane& plane) {
    return colorSpaceCode(plane.channelMask(DataStorage::ChannelSet(kColorChannelsMask)).mask());
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
