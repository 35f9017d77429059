/*
 * Checks a plane that keeps a size, a tile grid and reference-counted channels in slots by id,
 * together with a palette and a profile. The tests build planes from a mask, a format or a
 * channel, change them, and compare channel pointers as well as samples: an equal pointer shows
 * that a channel is shared, a different one that it was replaced or made private. Two summary
 * values run through the cases, the channel count and a common pixel type that is 0 while types
 * differ, and not every operation updates them. The concurrency cases at the end rely on the
 * reference counts and on the planes' locks.
 */
#include "pixel/PixelPlane.h"

#include "cmm/Profile.h"
#include "pixel/DataChannel.h"
#include "pixel/DataPalette.h"
#include "base/PixelFormat.h"
#include "support/ChannelSamples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using ZelvoTest::at;
using ZelvoTest::put;

namespace {

// Bit n stands for channel id n, the form that ChannelSet takes and mask() returns.
constexpr std::uint32_t kRGB = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);

// Whether every element of the channel is zero.
bool allZero(const DataChannel& c) {
    // The buffer starts as 0xAB, so a read that filled too little of it shows up as a non-zero
    // byte instead of passing.
    std::vector<unsigned char> b(std::size_t(c.width()) * c.height() * c.elementSize(), 0xAB);
    getData(c, c.rect(), b.data(), std::uint32_t(c.width()) * c.elementSize());
    for (unsigned char x : b) {
        if (x != 0)
            return false;
    }
    return true;
}

// Returns a new object on each call, so a test that compares pointers or counts has to keep the
// one it got.
CMM::cProfile::ptr_t profileOf(std::uint32_t colorSpace) {
    CMM::cProfile::ptr_t p(new CMM::cProfile);
    p->SetColorSpace(colorSpace);
    return p;
}

} // namespace

TEST(PixelPlane, DefaultPlaneIsEmpty) {
    PixelPlane p;
    EXPECT_EQ(p.width(), 0);
    EXPECT_EQ(p.height(), 0);
    EXPECT_EQ(p.tilesPerRow(), 0u);
    EXPECT_EQ(p.tileRows(), 0u);
    EXPECT_EQ(p.channelCount(), 0u);
    EXPECT_EQ(p.channelMask().mask(), 0u);
    EXPECT_EQ(p.channelType(0), 0);
    EXPECT_EQ(p.colorChannelType(), 0);
    EXPECT_TRUE(p.pixelFormat().isEmpty());
    EXPECT_FALSE(p.palette());
    EXPECT_FALSE(p.profile());
    // The empty plane accepts two unrelated colour spaces. A plane that holds Alpha alone is
    // different: MatchesProfileByColourChannels expects it to refuse RGB.
    EXPECT_TRUE(p.matchesProfile(profileOf(CMM::kSigGrayData)));
    EXPECT_TRUE(p.matchesProfile(profileOf(CMM::kSigCmykData)));
}

TEST(PixelPlane, MaskConstructorGivesZeroChannelsOnTheTileGrid) {
    const CMM::cProfile::ptr_t profile = profileOf(CMM::kSigRgbData);
    PixelPlane p(kRGB, kTypeU16, QSize(100, 70), profile);
    EXPECT_EQ(p.size(), QSize(100, 70));
    // Tiles are 64 samples wide and high, so 100 columns need 2 tiles and 70 rows need 2 as well.
    EXPECT_EQ(p.tilesPerRow(), 2u);
    EXPECT_EQ(p.tileRows(), 2u);
    EXPECT_EQ(p.channelCount(), 3u);
    EXPECT_EQ(p.commonPixelType(), kTypeU16);
    EXPECT_EQ(p.channelMask().mask(), kRGB);
    EXPECT_EQ(p.profile(), profile);
    for (ChannelId id : ChannelSet(kRGB)) {
        const DataChannel* c = p.channel(id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type(), kTypeU16);
        EXPECT_EQ(c->size(), QSize(100, 70));
        EXPECT_TRUE(allZero(*c));
    }
    EXPECT_EQ(p.channel(kChannelAlpha), nullptr);
    EXPECT_EQ(p.channelType(kChannelAlpha), 0);
    // Id 0 is not in the mask and still reports U16, the plane's common type, while the absent
    // Alpha above reports 0.
    EXPECT_EQ(p.channelType(0), kTypeU16);

    // The grid rounds up; an empty mask keeps its type.
    EXPECT_EQ(PixelPlane(kRGB, kTypeU8, QSize(64, 65)).tileRows(), 2u);
    EXPECT_EQ(PixelPlane(kRGB, kTypeU8, QSize(64, 65)).tilesPerRow(), 1u);
    PixelPlane none(ChannelSet(0), kTypeF32, QSize(10, 10));
    EXPECT_EQ(none.channelCount(), 0u);
    EXPECT_EQ(none.commonPixelType(), kTypeF32);
}

TEST(PixelPlane, CommonTypeFollowsChannelChangesIncrementally) {
    PixelPlane p(kRGB, kTypeU16, QSize(100, 70));
    // U8 beside three U16 channels turns the common type into 0. The colour type leaves Alpha out
    // and stays U16, and the new channel takes the plane's size.
    p.setChannelType(kChannelAlpha, kTypeU8);
    EXPECT_EQ(p.channelCount(), 4u);
    EXPECT_EQ(p.commonPixelType(), 0);
    EXPECT_EQ(p.colorChannelType(), kTypeU16);
    EXPECT_EQ(p.channel(kChannelAlpha)->size(), QSize(100, 70));

    // Converting Alpha keeps its content (255 becomes 65535) but the common
    // type is not recomputed.
    put<std::uint8_t>(*p.channelForWrite(kChannelAlpha), 99, 69, 255);
    // Only the address is compared later: the conversion puts another object into the slot, so a
    // pointer taken before it no longer stands for the channel.
    const DataChannel* before = p.channel(kChannelAlpha);
    p.setChannelType(kChannelAlpha, kTypeU16);
    EXPECT_NE(p.channel(kChannelAlpha), before);
    EXPECT_EQ(p.channelType(kChannelAlpha), kTypeU16);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(kChannelAlpha), 99, 69), 65535);
    EXPECT_EQ(p.channelCount(), 4u);
    EXPECT_EQ(p.commonPixelType(), 0);

    // Setting the type a channel already has changes nothing.
    const DataChannel* same = p.channel(kChannelAlpha);
    p.setChannelType(kChannelAlpha, kTypeU16);
    EXPECT_EQ(p.channel(kChannelAlpha), same);

    // Removal recomputes the common type from the channels that remain, here three U16 ones, which
    // ends the 0 left over from the mixed state.
    p.removeChannel(kChannelAlpha);
    EXPECT_EQ(p.channelCount(), 3u);
    EXPECT_EQ(p.commonPixelType(), kTypeU16);
}

TEST(PixelPlane, RemovingChannels) {
    // The last channel leaves count and common type 0.
    PixelPlane one(ChannelSet::of(kChannelGray), kTypeU8, QSize(5, 5));
    one.removeChannel(kChannelGray);
    EXPECT_EQ(one.channelCount(), 0u);
    EXPECT_EQ(one.commonPixelType(), 0);

    // Removing an absent id leaves slots and count, but recomputes a common type of 0.
    PixelPlane p(kRGB, kTypeU8, QSize(5, 5));
    // Going to U16 and back leaves four U8 channels under a common type of 0, the state that the
    // removal below clears up.
    p.setChannelType(kChannelAlpha, kTypeU16);
    p.setChannelType(kChannelAlpha, kTypeU8);
    EXPECT_EQ(p.commonPixelType(), 0);
    p.removeChannel(kChannelMask);
    EXPECT_EQ(p.channelCount(), 4u);
    EXPECT_EQ(p.channelMask().mask(), kRGB | (1u << kChannelAlpha));
    EXPECT_EQ(p.commonPixelType(), kTypeU8);

    // Types that still differ keep 0.
    PixelPlane mixed(kRGB, kTypeU8, QSize(5, 5));
    mixed.setChannelType(kChannelAlpha, kTypeF32);
    mixed.setChannelType(kChannelMask, kTypeU16);
    // Without Mask there are still U8 colour channels and an F32 Alpha, so the recomputation finds
    // no single type.
    mixed.removeChannel(kChannelMask);
    EXPECT_EQ(mixed.commonPixelType(), 0);

    // Only slot 0 left: its channel's type becomes the plane's.
    PixelPlane zero(ChannelSet(1u), kTypeU16, QSize(5, 5));
    // The mask 1u sets bit 0, so here id 0 is a real U16 channel, and the U8 Red beside it makes
    // the types differ.
    zero.setChannelType(kChannelRed, kTypeU8);
    EXPECT_EQ(zero.commonPixelType(), 0);
    zero.removeChannel(kChannelRed);
    EXPECT_EQ(zero.channelCount(), 1u);
    EXPECT_EQ(zero.commonPixelType(), kTypeU16);
}

TEST(PixelPlane, FormatConstructor) {
    // The entry with id 0 creates no channel, so the three entries before the end mark give a
    // count of 2.
    const PixelFormat::Entry pairs[] = {
        {kChannelGray, kTypeU8}, {0, kTypeU16}, {kChannelAlpha, kTypeF32}, {PixelFormat::kEndOfList, 0}};
    PixelPlane p(PixelFormat(pairs), QSize(10, 3));
    EXPECT_EQ(p.channelCount(), 2u);
    EXPECT_EQ(p.commonPixelType(), 0);
    EXPECT_FALSE(p.hasChannel(0));
    EXPECT_EQ(p.channelType(kChannelGray), kTypeU8);
    EXPECT_EQ(p.channelType(kChannelAlpha), kTypeF32);

    // The format is derived from the channels in ascending id order and packed without gaps: U8
    // Gray takes byte 0, F32 Alpha bytes 1 to 4, together 5 bytes.
    const PixelFormat f = p.pixelFormat();
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(f.channelId(0), kChannelGray);
    EXPECT_EQ(f.channelId(1), kChannelAlpha);
    EXPECT_EQ(f.offset(0), 0u);
    EXPECT_EQ(f.offset(1), 1u);
    EXPECT_EQ(f.pixelSize(), 5u);
    EXPECT_EQ(p.pixelFormat(ChannelSet::of(kChannelAlpha)).count(), 1);

    // An id named twice ends with the type of its later entry.
    const PixelFormat::Entry twice[] = {{kChannelRed, kTypeU8}, {kChannelRed, kTypeF32}, {PixelFormat::kEndOfList, 0}};
    PixelPlane q(PixelFormat(twice), QSize(4, 4));
    // The id counts once although the list names it twice, and the overridden U8 leaves no trace
    // in the common type.
    EXPECT_EQ(q.channelCount(), 1u);
    EXPECT_EQ(q.channelType(kChannelRed), kTypeF32);
    EXPECT_EQ(q.commonPixelType(), kTypeF32);
}

TEST(PixelPlane, PixelFormatKeepsTheSixteenLowestIds) {
    // The mask sets bits 1 to 30, which gives 30 channels, but the format ends after 16 entries
    // and leaves ids 17 to 30 out. A plane rebuilt from its own format can therefore have fewer
    // channels.
    PixelPlane p(ChannelSet(0x7FFFFFFEu), kTypeU8, QSize(1, 1));
    EXPECT_EQ(p.channelCount(), 30u);
    const PixelFormat f = p.pixelFormat();
    ASSERT_EQ(f.count(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f.channelId(i), ChannelId(i + 1));
    EXPECT_EQ(f.pixelSize(), 16u);
}

TEST(PixelPlane, SetChannel) {
    // Into an empty plane: the plane takes the channel's size, grid and type.
    DataChannel c(130, 10, kTypeU16);
    // Column 129 lies in the third tile, since 129 / 64 is 2, so this sample is in the tile whose
    // pointer is compared below.
    put<std::uint16_t>(c, 129, 9, 7);
    PixelPlane p;
    p.setChannel(kChannelGray, c);
    EXPECT_EQ(p.size(), QSize(130, 10));
    EXPECT_EQ(p.tilesPerRow(), 3u);
    EXPECT_EQ(p.tileRows(), 1u);
    EXPECT_EQ(p.channelCount(), 1u);
    EXPECT_EQ(p.commonPixelType(), kTypeU16);
    // A new object sharing the tiles.
    ASSERT_NE(p.channel(kChannelGray), &c);
    EXPECT_EQ(p.channel(kChannelGray)->tileAt(2).get(), c.tileAt(2).get());
    EXPECT_EQ(at<std::uint16_t>(*p.channel(kChannelGray), 129, 9), 7);

    // A second channel of another type and size: common type 0, plane size kept.
    p.setChannel(kChannelAlpha, DataChannel(20, 20, kTypeU8));
    // Only an empty plane takes its size from a channel. Afterwards a channel may be smaller than
    // its plane, so code that walks the samples has to use the channel's own size.
    EXPECT_EQ(p.channelCount(), 2u);
    EXPECT_EQ(p.commonPixelType(), 0);
    EXPECT_EQ(p.size(), QSize(130, 10));
    EXPECT_EQ(p.channel(kChannelAlpha)->size(), QSize(20, 20));

    // Replacing a channel keeps the count.
    p.setChannel(kChannelAlpha, DataChannel(130, 10, kTypeU16));
    EXPECT_EQ(p.channelCount(), 2u);

    // The channel constructor.
    PixelPlane q(c, kChannelAlpha);
    EXPECT_EQ(q.size(), QSize(130, 10));
    EXPECT_EQ(q.commonPixelType(), kTypeU16);
    EXPECT_EQ(q.channelMask().mask(), 1u << kChannelAlpha);
}

TEST(PixelPlane, ChannelForWriteGivesAPrivateObjectOnce) {
    PixelPlane src(kRGB, kTypeU8, QSize(100, 70));
    put<std::uint8_t>(*src.channelForWrite(kChannelRed), 3, 4, 9);
    DataChannel* own = src.channel(kChannelRed);
    // Unshared: the same object comes back.
    EXPECT_EQ(src.channelForWrite(kChannelRed), own);

    // The copy takes over the channel pointers, so both planes name the same objects until one of
    // them asks for write access.
    PixelPlane copy(src);
    EXPECT_EQ(copy.channel(kChannelRed), own);
    // Red has two holders now, so the copy gets a new object while src keeps the old one. The
    // second request below finds a single holder and returns the same object, so the pointer stays
    // usable between requests.
    DataChannel* mine = copy.channelForWrite(kChannelRed);
    EXPECT_NE(mine, own);
    EXPECT_EQ(src.channel(kChannelRed), own);
    EXPECT_EQ(copy.channelForWrite(kChannelRed), mine);
    // The private object still shares the tiles.
    EXPECT_EQ(mine->tileAt(0).get(), own->tileAt(0).get());

    // Sharing has two layers, channel objects and tiles. The objects are already separate, and
    // this write has to separate the tile too, or the 9 in src would become 200.
    put<std::uint8_t>(*mine, 3, 4, 200);
    EXPECT_EQ(at<std::uint8_t>(*own, 3, 4), 9);
    EXPECT_EQ(at<std::uint8_t>(*mine, 3, 4), 200);
    // Other channels stay shared.
    EXPECT_EQ(copy.channel(kChannelGreen), src.channel(kChannelGreen));
    // Absent channels give null.
    EXPECT_EQ(copy.channelForWrite(kChannelAlpha), nullptr);
    EXPECT_EQ(copy.channelForOverwrite(kChannelAlpha), nullptr);
}

TEST(PixelPlane, ChannelForOverwriteDropsSharedContentOnly) {
    PixelPlane src(ChannelSet::of(kChannelAlpha), kTypeF32, QSize(70, 70));
    put<float>(*src.channelForWrite(kChannelAlpha), 1, 1, 0.5f);

    PixelPlane copy(src);
    // With two holders the copy receives a zero channel of the same type and size, not the old
    // samples. This form suits callers that write each sample afterwards.
    DataChannel* fresh = copy.channelForOverwrite(kChannelAlpha);
    EXPECT_NE(fresh, src.channel(kChannelAlpha));
    EXPECT_EQ(fresh->type(), kTypeF32);
    EXPECT_EQ(fresh->size(), QSize(70, 70));
    EXPECT_TRUE(allZero(*fresh));
    EXPECT_EQ(at<float>(*src.channel(kChannelAlpha), 1, 1), 0.5f);

    // Unshared: returned with its content.
    EXPECT_EQ(src.channelForOverwrite(kChannelAlpha), src.channel(kChannelAlpha));
    // What the caller finds depends on sharing, zeros or the old samples, so it can count on
    // neither.
    EXPECT_EQ(at<float>(*src.channel(kChannelAlpha), 1, 1), 0.5f);
}

TEST(PixelPlane, CopyMoveAssignmentAndSwap) {
    const CMM::cProfile::ptr_t profile = profileOf(CMM::kSigRgbData);
    PixelPlane a(kRGB, kTypeU8, QSize(30, 20), profile);
    a.setPalette(DataPalette::ptr_t(new DataPalette));
    // The tag belongs to the plane object and not to its contents, so even the copy constructor
    // below gives the new plane a different one.
    const std::uint32_t tagA = a.tag();

    PixelPlane copy(a);
    EXPECT_NE(copy.tag(), tagA);
    EXPECT_EQ(copy.size(), a.size());
    EXPECT_EQ(copy.tilesPerRow(), a.tilesPerRow());
    EXPECT_EQ(copy.channelCount(), 3u);
    EXPECT_EQ(copy.commonPixelType(), kTypeU8);
    EXPECT_EQ(copy.palette(), a.palette());
    EXPECT_EQ(copy.profile(), profile);
    for (ChannelId id : ChannelSet(kRGB))
        EXPECT_EQ(copy.channel(id), a.channel(id));
    // One reference is held by a and one by the copy.
    EXPECT_EQ(a.channel(kChannelRed)->refCount(), 2u);

    // Assignment and swap exchange contents, never tags.
    PixelPlane b(ChannelSet::of(kChannelGray), kTypeF32, QSize(5, 5));
    const std::uint32_t tagB = b.tag();
    b = a;
    EXPECT_EQ(b.tag(), tagB);
    EXPECT_EQ(b.channel(kChannelGreen), a.channel(kChannelGreen));
    EXPECT_FALSE(b.hasChannel(kChannelGray));
    // Self-assignment must not release the channels before taking them over again; the count of 3
    // shows that they survive.
    b = b;
    EXPECT_EQ(b.channelCount(), 3u);

    PixelPlane c(ChannelSet::of(kChannelGray), kTypeF32, QSize(5, 5));
    // Swapping moves the channel objects themselves, so this pointer has to turn up in a
    // afterwards, and the profile has to move the other way into c.
    const DataChannel* gray = c.channel(kChannelGray);
    const std::uint32_t tagC = c.tag();
    a.swap(c);
    EXPECT_EQ(a.tag(), tagA);
    EXPECT_EQ(c.tag(), tagC);
    EXPECT_EQ(a.channel(kChannelGray), gray);
    EXPECT_EQ(a.size(), QSize(5, 5));
    EXPECT_FALSE(a.profile());
    EXPECT_EQ(c.profile(), profile);
    EXPECT_EQ(c.size(), QSize(30, 20));
    EXPECT_EQ(c.commonPixelType(), kTypeU8);

    // Moving leaves an empty plane that can be used again.
    PixelPlane moved(std::move(c));
    EXPECT_EQ(moved.channelCount(), 3u);
    EXPECT_EQ(c.channelCount(), 0u);  // NOLINT: a moved-from plane is left empty
    EXPECT_EQ(c.size(), QSize(0, 0));
    EXPECT_FALSE(c.profile());
    c.setChannelType(kChannelGray, kTypeU8);
    EXPECT_EQ(c.channelCount(), 1u);
}

TEST(PixelPlane, SwapChannel) {
    PixelPlane p(ChannelSet::of(kChannelAlpha), kTypeU8, QSize(8, 8));
    const DataChannel* alpha = p.channel(kChannelAlpha);
    // Exchanging a filled slot with an empty one moves the channel: Extra gets the object, Alpha
    // is left empty, and the count stays 1.
    p.swapChannel(kChannelAlpha, p, kChannelExtra);
    EXPECT_EQ(p.channel(kChannelExtra), alpha);
    EXPECT_FALSE(p.hasChannel(kChannelAlpha));
    EXPECT_EQ(p.channelCount(), 1u);
    p.swapChannel(kChannelExtra, p, kChannelExtra);
    EXPECT_EQ(p.channel(kChannelExtra), alpha);

    PixelPlane q(kRGB, kTypeU16, QSize(8, 8));
    q.swapChannel(kChannelMask, p, kChannelExtra);
    EXPECT_EQ(q.channel(kChannelMask), alpha);
    EXPECT_FALSE(p.hasChannel(kChannelExtra));
    // Only the slots change hands. The counts and the common type stay as they were, so q reports
    // 3 while it holds RGB and Mask, and the U8 channel does not turn its U16 into 0. Use
    // hasChannel() or channelMask() to learn which slots are filled after such a swap.
    EXPECT_EQ(q.channelCount(), 3u);
    EXPECT_EQ(p.channelCount(), 1u);
    EXPECT_EQ(q.commonPixelType(), kTypeU16);
}

TEST(PixelPlane, IdsAboveThirtyHaveNoSlot) {
    // Slots exist for ids 0 to 30, so bit 31 of the mask creates nothing and the count is 3.
    PixelPlane p(ChannelSet(kRGB | 0x80000000u), kTypeU8, QSize(8, 8));
    EXPECT_EQ(p.channelCount(), 3u);
    EXPECT_EQ(p.channel(31), nullptr);
    // Ids 32 and above lie outside the 32-bit mask too. Shifting 1u that far is undefined in C++,
    // so an id has to be range-checked before it becomes a shift count.
    EXPECT_EQ(p.channel(IRect(0, 0, 1, 1), 40), nullptr);
    EXPECT_EQ(p.channelForWrite(31), nullptr);
    EXPECT_EQ(p.channelForOverwrite(31), nullptr);
    EXPECT_FALSE(p.hasChannel(31));
    EXPECT_EQ(p.channelType(31), 0);
    EXPECT_EQ(p.channelMask(ChannelSet(0xFFFFFFFFu)).mask(), kRGB);

    // These calls have to return without any effect. A U16 channel that got in would change the
    // count and the common type, and a swap with the missing slot 31 would lose Red.
    p.setChannelType(31, kTypeU16);
    p.setChannel(32, DataChannel(8, 8, kTypeU16));
    p.removeChannel(31);
    p.swapChannel(kChannelRed, p, 31);
    EXPECT_EQ(p.channelCount(), 3u);
    EXPECT_EQ(p.commonPixelType(), kTypeU8);
    EXPECT_TRUE(p.hasChannel(kChannelRed));

    PixelPlane q(DataChannel(4, 4, kTypeU8), 31);
    EXPECT_EQ(q.channelCount(), 0u);
}

TEST(PixelPlane, MatchesProfileByColourChannels) {
    struct Case {
        const char* name;
        std::uint32_t mask;
        std::uint32_t colorSpace;
        bool matches;
    };
    const std::uint32_t alpha = 1u << kChannelAlpha;
    // The masks are bits by id: 0x1E0 sets bits 5 to 8 for the four CMYK channels, 0xE0 lacks the
    // fourth, and 0xE00 sets bits 9 to 11 for Lab. Alpha is ignored beside colour channels but
    // does not match by itself, a surplus Gray spoils RGB, and Indexed goes with an RGB profile.
    const Case cases[] = {
        {"RGB and Alpha / RGB", kRGB | alpha, CMM::kSigRgbData, true},
        {"Gray / RGB", 1u << kChannelGray, CMM::kSigRgbData, false},
        {"Gray / GRAY", (1u << kChannelGray) | alpha, CMM::kSigGrayData, true},
        {"RGB and Gray / RGB", kRGB | (1u << kChannelGray), CMM::kSigRgbData, false},
        {"Indexed / RGB", 1u << kChannelIndexed, CMM::kSigRgbData, true},
        {"CMYK / CMYK", 0x1E0u, CMM::kSigCmykData, true},
        {"CMY / CMYK", 0xE0u, CMM::kSigCmykData, false},
        {"Lab / Lab", 0xE00u, CMM::kSigLabData, true},
        {"Lab / RGB", 0xE00u, CMM::kSigRgbData, false},
        {"Alpha only / RGB", alpha, CMM::kSigRgbData, false},
    };
    for (const Case& c : cases) {
        PixelPlane p(ChannelSet(c.mask), kTypeU8, QSize(3, 3));
        EXPECT_EQ(p.matchesProfile(profileOf(c.colorSpace)), c.matches) << c.name;
        // A null profile matches each mask of the table, even Alpha alone.
        EXPECT_TRUE(p.matchesProfile(CMM::cProfile::ptr_t())) << c.name;
    }
}

TEST(PixelPlane, ProfileAndPaletteAreCounted) {
    CMM::cProfile::ptr_t profile = profileOf(CMM::kSigRgbData);
    DataPalette::ptr_t palette(new DataPalette);
    {
        PixelPlane p(kRGB, kTypeU8, QSize(2, 2), profile);
        p.setPalette(palette);
        // One reference belongs to the test's own pointer and one to the plane.
        EXPECT_EQ(profile->refCount(), 2u);
        EXPECT_EQ(palette->refCount(), 2u);
        // Setting the profile that is already held must neither add a reference nor drop the last
        // one.
        p.setProfile(profile);
        EXPECT_EQ(profile->refCount(), 2u);
        PixelPlane q(p);
        EXPECT_EQ(profile->refCount(), 3u);
        // A null pointer gives back q's references only; p keeps its own, so both counts fall from
        // 3 to 2.
        q.setProfile(CMM::cProfile::ptr_t());
        q.setPalette(DataPalette::ptr_t());
        EXPECT_EQ(profile->refCount(), 2u);
        EXPECT_EQ(palette->refCount(), 2u);
    }
    EXPECT_EQ(profile->refCount(), 1u);
    EXPECT_EQ(palette->refCount(), 1u);
}

TEST(PixelPlane, FailedChannelCreationKeepsTheSlot) {
    PixelPlane p(ChannelSet::of(kChannelRed), kTypeU8, QSize(4, 4));
    const DataChannel* red = p.channel(kChannelRed);
    // The first call would replace Red and the second would fill an empty slot. In both the new
    // channel has to exist before the slot, the count or the common type is touched, or the
    // exception would leave them out of step.
    EXPECT_THROW(p.setChannelType(kChannelRed, kTypeInvalid), std::runtime_error);
    EXPECT_THROW(p.setChannelType(kChannelAlpha, kTypeInvalid), std::runtime_error);
    EXPECT_EQ(p.channel(kChannelRed), red);
    EXPECT_FALSE(p.hasChannel(kChannelAlpha));
    EXPECT_EQ(p.channelCount(), 1u);
    EXPECT_EQ(p.commonPixelType(), kTypeU8);
    // The lock was released on the way out.
    p.setChannelType(kChannelAlpha, kTypeU8);
    EXPECT_EQ(p.channelCount(), 2u);
}

TEST(PixelPlaneConcurrency, CopiesWriteTheirOwnChannels) {
    PixelPlane src(kRGB, kTypeU8, QSize(130, 130));
    // The value 42 marks the shared content, which no thread may change.
    put<std::uint8_t>(*src.channelForWrite(kChannelGreen), 65, 65, 42);
    const DataChannel* green = src.channel(kChannelGreen);

    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&src, &failures, t] {
            for (int round = 0; round < 20; ++round) {
                // Each round copies src, separates Green and writes t + 1, a number from 1 to 8. A
                // write that reached a shared tile would show as something other than 42 in src or
                // as another thread's number in c.
                PixelPlane mine(src);
                DataChannel* c = mine.channelForWrite(kChannelGreen);
                put<std::uint8_t>(*c, 65, 65, std::uint8_t(t + 1));
                if (at<std::uint8_t>(*c, 65, 65) != t + 1 || at<std::uint8_t>(*src.channel(kChannelGreen), 65, 65) != 42)
                    ++failures;
                if (mine.channelForWrite(kChannelGreen) != c)
                    ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(src.channel(kChannelGreen), green);
    // The copies are gone once the threads are joined, so src is the only holder; a lost or
    // doubled release would show here.
    EXPECT_EQ(green->refCount(), 1u);
}

// Two threads exchange the same two planes both ways at once (a with b on
// one, b with a on the other); each call holds both planes' locks, so a lock
// order that follows the argument order deadlocks within a few thousand calls.
TEST(PixelPlaneConcurrency, OppositeSwapsOfTwoPlanesDoNotDeadlock) {
    using Op = std::function<void(PixelPlane&, PixelPlane&)>;
    struct Case {
        const char* name;
        Op one;
        Op other;
    };
    const Op swapPlanes = [](PixelPlane& x, PixelPlane& y) { x.swap(y); };
    const Op swapAlpha = [](PixelPlane& x, PixelPlane& y) { x.swapChannel(kChannelAlpha, y, kChannelAlpha); };
    const Case cases[] = {
        {"swap", swapPlanes, swapPlanes},
        {"swapChannel", swapAlpha, swapAlpha},
        {"swap against swapChannel", swapPlanes, swapAlpha},
    };
    constexpr int kRounds = 1000000;
    for (const Case& c : cases) {
        // The planes differ in size, type and channels, 4 and 3 of them. Both kinds of swap keep
        // the sum of 7 and the union of the masks, so the final checks hold whatever the
        // interleaving was.
        PixelPlane a(kRGB | (1u << kChannelAlpha), kTypeU8, QSize(64, 64));
        PixelPlane b(kRGB, kTypeU16, QSize(100, 70));
        std::atomic<int> started{0}, finished{0};
        auto body = [&](const Op& op, PixelPlane& x, PixelPlane& y) {
            // Each thread reports in and waits for the other, so neither can finish its rounds
            // before the other has begun.
            started.fetch_add(1);
            while (started.load() < 2)
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i)
                op(x, y);
            finished.fetch_add(1);
        };
        // std::thread copies plain arguments; the reference wrappers make both threads work on the
        // same two planes, passed in opposite order.
        std::thread one(body, std::cref(c.one), std::ref(a), std::ref(b));
        std::thread other(body, std::cref(c.other), std::ref(b), std::ref(a));
        // Spinning threads cannot be stopped: a deadlock ends the run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        // The counter is polled because a join on a deadlocked thread would never return, and the
        // time limit could not take effect.
        while (finished.load() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (finished.load() < 2) {
            std::fprintf(stderr, "%s of two planes both ways deadlocked\n", c.name);
            std::abort();
        }
        one.join();
        other.join();
        // Both planes still hold one whole plane's channels each.
        EXPECT_EQ(a.channelCount() + b.channelCount(), 7u) << c.name;
        EXPECT_TRUE((a.channelMask() | b.channelMask()) == ChannelSet(kRGB | (1u << kChannelAlpha))) << c.name;
    }
}
