// The colour model of a channel set: only a model's whole colour set counts,
// whatever else the set holds; part of one model, two models or no colour at
// all have none.
#include "base/ColorModel.h"

#include <gtest/gtest.h>

using namespace Zelvo::DataStorage;

namespace {

struct Case {
    const char* what;
    std::uint32_t channels;
    ColorModel model;
};

constexpr std::uint32_t kAlpha = 1u << kChannelAlpha;
constexpr std::uint32_t kMask = 1u << kChannelMask;

const Case kCases[] = {
    {"nothing", 0, kColorModelNone},
    {"alpha and mask only", kAlpha | kMask, kColorModelNone},
    {"gray", kGrayChannels, kColorModelGray},
    {"RGB with alpha", kRGBChannels | kAlpha, kColorModelRGB},
    {"CMYK with a user channel", kCMYKChannels | (1u << kChannelUserType0), kColorModelCMYK},
    {"Lab", kLabChannels, kColorModelLab},
    {"indexed with mask", kIndexedChannels | kMask, kColorModelIndexed},
    {"red and green only", (1u << kChannelRed) | (1u << kChannelGreen), kColorModelNone},
    {"L alone", 1u << kChannelL, kColorModelNone},
    {"gray and RGB", kGrayChannels | kRGBChannels, kColorModelNone},
    {"CMYK and Lab", kCMYKChannels | kLabChannels, kColorModelNone},
    {"every colour id", kColorChannelsMask, kColorModelNone},
};

} // namespace

TEST(ColorModel, OnlyAWholeModelSetCounts) {
    for (const Case& c : kCases)
        EXPECT_EQ(colorModelOf(ChannelSet(c.channels)), c.model) << c.what;
}

TEST(ColorModel, ModelSetsAreDisjointAndAnswerTheirModel) {
    const ColorModel models[] = {kColorModelGray, kColorModelRGB, kColorModelCMYK, kColorModelLab,
                                 kColorModelIndexed};
    std::uint32_t seen = 0;
    for (ColorModel m : models) {
        const std::uint32_t set = channelsOfModel(m);
        EXPECT_EQ(set & seen, 0u) << m;
        EXPECT_EQ(set & ~kColorChannelsMask, 0u) << m;
        EXPECT_EQ(colorModelOf(ChannelSet(set)), m);
        seen |= set;
    }
    EXPECT_EQ(seen, kColorChannelsMask);
    EXPECT_EQ(channelsOfModel(kColorModelNone), 0u);
}
