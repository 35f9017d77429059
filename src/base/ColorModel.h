#pragma once
// The colour model of a channel set: its colour channels (ids 1 to 12)
// compared as a whole with each model's channels. A set with no colour
// channel, with channels of two models or with only part of one has none.

#include "base/ChannelTypes.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

enum ColorModel : int {
    kColorModelNone = 0,
    kColorModelGray = 1,
    kColorModelRGB = 2,
    kColorModelCMYK = 3,
    kColorModelLab = 4,
    kColorModelIndexed = 5,
};

constexpr std::uint32_t kGrayChannels = 0x2;        // Gray
constexpr std::uint32_t kRGBChannels = 0x1C;        // Red, Green, Blue
constexpr std::uint32_t kCMYKChannels = 0x1E0;      // Cyan, Magenta, Yellow, Black
constexpr std::uint32_t kLabChannels = 0xE00;       // L, A, B
constexpr std::uint32_t kIndexedChannels = 0x1000;  // Indexed

constexpr ColorModel colorModelOf(ChannelSet channels) {
    switch (channels.mask() & kColorChannelsMask) {
    case kGrayChannels: return kColorModelGray;
    case kRGBChannels: return kColorModelRGB;
    case kCMYKChannels: return kColorModelCMYK;
    case kLabChannels: return kColorModelLab;
    case kIndexedChannels: return kColorModelIndexed;
    default: return kColorModelNone;
    }
}

// The colour channels of a model; none for kColorModelNone.
constexpr std::uint32_t channelsOfModel(ColorModel model) {
    switch (model) {
    case kColorModelGray: return kGrayChannels;
    case kColorModelRGB: return kRGBChannels;
    case kColorModelCMYK: return kCMYKChannels;
    case kColorModelLab: return kLabChannels;
    case kColorModelIndexed: return kIndexedChannels;
    default: return 0;
    }
}

} // namespace DataStorage
} // namespace Zelvo
