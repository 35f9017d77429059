#include "base/ChannelTypes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

ChannelSet setOf(std::initializer_list<ChannelId> ids) {
    ChannelSet s;
    for (ChannelId id : ids)
        s.insert(id);
    return s;
}


} // namespace

TEST(ChannelType, ElementSizes) {
    const struct { ChannelType type; int size; } cases[] = {
        {-1, 1}, {-2, 2}, {-3, 4}, {-4, 8}, {12, 12}, {1, 1}, {3, 3}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elementSize(c.type), c.size) << "type " << c.type;
    EXPECT_EQ(elementSize(INT32_MIN), 0);  // no size, and no overflowing shift
    EXPECT_TRUE(isArithmeticType(-1) && isArithmeticType(-4));
    EXPECT_FALSE(isArithmeticType(-5) || isArithmeticType(0) || isArithmeticType(1));
}

TEST(ChannelSet, IteratesIdsInAscendingOrder) {
    const std::vector<ChannelId> ids = {0, 1, 5, 13, 16, 30, 31};
    ChannelSet s;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        s.insert(*it);
    std::vector<ChannelId> seen(s.begin(), s.end());
    EXPECT_EQ(seen, ids);
    EXPECT_EQ(s.count(), 7);

    const ChannelSet empty;
    EXPECT_EQ(empty.begin().position(), 32u);
    EXPECT_TRUE(empty.begin() == empty.end());
    EXPECT_EQ(ChannelSet::begin(ChannelSet(1u << 31)).position(), 31u);
    EXPECT_EQ(*ChannelSet::begin(ChannelSet(0x50u)), 4u);

    std::vector<ChannelId> all(ChannelSet(0xFFFFFFFFu).begin(), ChannelSet(0xFFFFFFFFu).end());
    ASSERT_EQ(all.size(), 32u);
    for (ChannelId i = 0; i < 32; ++i)
        EXPECT_EQ(all[i], i);
}

TEST(ChannelSet, MaskConstantsAndMembership) {
    ChannelSet colour;
    for (ChannelId id = kChannelGray; id <= kChannelIndexed; ++id)
        colour.insert(id);
    EXPECT_EQ(colour.mask(), kColorChannelsMask);
    EXPECT_EQ(kColorChannelsMask, 8190u);
    EXPECT_EQ(kAuxChannelsMask, 122880u);
    EXPECT_EQ(kStandardChannelsMask, 131070u);
    EXPECT_EQ((ChannelSet(kColorChannelsMask) | ChannelSet(kAuxChannelsMask)).mask(), kStandardChannelsMask);

    ChannelSet s = setOf({kChannelRed, kChannelAlpha});
    EXPECT_TRUE(s.contains(kChannelAlpha));
    EXPECT_FALSE(s.contains(kChannelGreen));
    EXPECT_FALSE(s.contains(40));  // beyond the mask
    s.remove(kChannelAlpha);
    EXPECT_EQ(s, ChannelSet::of(kChannelRed));
    s.insert(40);  // ignored
    EXPECT_EQ(s.mask(), 4u);
}

TEST(ChannelSet, TextForm) {
    const struct { ChannelSet set; const char* text; } cases[] = {
        {setOf({2, 3, 4, 13}), "Red|Green|Blue|Alpha"},
        {ChannelSet(), ""},
        {setOf({0, 1}), "(None)|Gray"},
        {setOf({1, 30}), "Gray|(wrong channel id)"},
        {setOf({25}), "(wrong channel id)"},
        {setOf({17, 24}), "(UserType0)|(UserType7)"},
        {setOf({5, 6, 7, 8}), "Cyan|Magenta|Yellow|Black"},
        {setOf({9, 10, 11, 12}), "L|A|B|Indexed"},
        {setOf({14, 15, 16}), "Mask|Selection|Extra"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(channelSetText(c.set), QString::fromLatin1(c.text)) << c.text;

    for (ChannelId id = 25; id < 32; ++id)
        EXPECT_STREQ(channelName(id), "(wrong channel id)");
    EXPECT_STREQ(channelName(1000), "(wrong channel id)");
    EXPECT_EQ(channelSetText(ChannelSet(0xFE000000u)).count(QStringLiteral("(wrong channel id)")), 7);
}

