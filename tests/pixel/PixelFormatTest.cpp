#include "pixel/DataPalette.h"
#include "base/PixelFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zelvo::DataStorage;

namespace {

constexpr ChannelId kEnd = PixelFormat::kEndOfList;

std::vector<ChannelId> idsOf(const PixelFormat& f) {
    std::vector<ChannelId> ids;
    for (int i = 0; i < f.count(); ++i)
        ids.push_back(f.channelId(i));
    return ids;
}

std::vector<std::uint32_t> offsetsOf(const PixelFormat& f) {
    std::vector<std::uint32_t> offsets;
    for (int i = 0; i < f.count(); ++i)
        offsets.push_back(f.offset(i));
    return offsets;
}

PixelFormat fromPairs(std::initializer_list<PixelFormat::Entry> entries) {
    std::vector<PixelFormat::Entry> pairs(entries);
    pairs.push_back({kEnd, 0});
    return PixelFormat(pairs.data());
}

void expectEmpty(const PixelFormat& f) {
    EXPECT_EQ(f.count(), 0);
    EXPECT_EQ(f.pixelSize(), 0u);
    EXPECT_EQ(f.commonPixelType(), 0);
    EXPECT_EQ(f.channelMask().mask(), 0u);
    for (ChannelId id = 0; id < 32; ++id)
        EXPECT_EQ(f.indexOf(id), -1) << id;
}

} // namespace

TEST(PixelFormat, MaskConstructorPacksComponentsInIdOrder) {
    const PixelFormat f(ChannelSet((1u << 2) | (1u << 3) | (1u << 4)), kTypeF32);
    EXPECT_EQ(idsOf(f), (std::vector<ChannelId>{2, 3, 4}));
    EXPECT_EQ(offsetsOf(f), (std::vector<std::uint32_t>{0, 4, 8}));
    EXPECT_EQ(f.pixelSize(), 12u);
    EXPECT_EQ(f.commonPixelType(), kTypeF32);
    EXPECT_EQ(f.indexOf(kChannelRed), 0);
    EXPECT_EQ(f.indexOf(kChannelBlue), 2);
    EXPECT_EQ(f.indexOf(kChannelAlpha), -1);
    EXPECT_EQ(f.channelMask().mask(), 28u);
}

TEST(PixelFormat, PairsKeepTheirOwnTypes) {
    const PixelFormat f = fromPairs({{kChannelRed, kTypeU8}, {kChannelAlpha, kTypeU16}});
    EXPECT_EQ(offsetsOf(f), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(f.pixelSize(), 3u);
    EXPECT_EQ(f.commonPixelType(), 0);
    EXPECT_EQ(f.pixelType(1), kTypeU16);

    // An opaque element type counts its own bytes.
    const PixelFormat opaque = fromPairs({{kChannelExtra, 12}, {kChannelAlpha, kTypeF64}});
    EXPECT_EQ(offsetsOf(opaque), (std::vector<std::uint32_t>{0, 12}));
    EXPECT_EQ(opaque.pixelSize(), 20u);
}

TEST(PixelFormat, EmptyConstructions) {
    const ChannelId startsWithEnd[] = {kEnd, 2, 3};
    const PixelFormat::Entry pairsStartWithEnd[] = {{kEnd, -1}, {2, -1}};
    const ChannelId some[] = {2, 3};
    expectEmpty(PixelFormat());
    expectEmpty(PixelFormat(ChannelSet(0u), kTypeU8));
    expectEmpty(PixelFormat(static_cast<const ChannelId*>(nullptr), kTypeU8));
    expectEmpty(PixelFormat(startsWithEnd, kTypeU8));
    expectEmpty(PixelFormat(static_cast<const PixelFormat::Entry*>(nullptr)));
    expectEmpty(PixelFormat(pairsStartWithEnd));
    expectEmpty(PixelFormat(some, std::size_t(0), kTypeU8));

    PixelFormat cleared(ChannelSet(28u), kTypeU16);
    cleared.clear();
    expectEmpty(cleared);
    EXPECT_EQ(cleared, PixelFormat());
}

// Lists without a terminator are read up to 16 values and no further (the
// arrays below end exactly there, so a further read is an AddressSanitizer error).
TEST(PixelFormat, ListsAreReadUpToSixteenValues) {
    std::unique_ptr<ChannelId[]> ids(new ChannelId[16]);
    for (int i = 0; i < 16; ++i)
        ids[i] = ChannelId(i + 1);
    const PixelFormat f(ids.get(), kTypeU8);
    ASSERT_EQ(f.count(), 16);
    EXPECT_EQ(f.channelId(15), 16u);
    EXPECT_EQ(f.pixelSize(), 16u);

    std::unique_ptr<PixelFormat::Entry[]> pairs(new PixelFormat::Entry[16]);
    for (int i = 0; i < 16; ++i)
        pairs[i] = {ChannelId(30 - i), kTypeU16};
    const PixelFormat g(pairs.get());
    ASSERT_EQ(g.count(), 16);
    EXPECT_EQ(g.channelId(15), 15u);
    EXPECT_EQ(g.pixelSize(), 32u);

    // 17 ids in an array of 17: the 17th is ignored.
    std::vector<ChannelId> seventeen;
    for (ChannelId i = 1; i <= 17; ++i)
        seventeen.push_back(i);
    seventeen.push_back(kEnd);
    const PixelFormat h(seventeen.data(), kTypeU8);
    EXPECT_EQ(h.count(), 16);
    EXPECT_EQ(h.indexOf(17), -1);
    const PixelFormat counted(seventeen.data(), std::size_t(17), kTypeU8);
    EXPECT_EQ(counted, h);
}

// The format has index slots for ids 0 to 30 and room for 16 entries; larger
// masks keep their 16 lowest ids, id 31 (and any larger id in a list) is left out.
TEST(PixelFormat, ConstructorsCapAtSixteenEntriesAndIgnoreIdThirtyOne) {
    const PixelFormat all(ChannelSet(0xFFFFFFFFu), kTypeU8);
    ASSERT_EQ(all.count(), 16);
    EXPECT_EQ(all.channelId(0), 0u);
    EXPECT_EQ(all.channelId(15), 15u);

    const PixelFormat high(ChannelSet((1u << 31) | (1u << 30) | (1u << 2)), kTypeU16);
    EXPECT_EQ(idsOf(high), (std::vector<ChannelId>{2, 30}));
    EXPECT_EQ(high.indexOf(30), 1);
    EXPECT_EQ(high.indexOf(31), -1);
    EXPECT_EQ(high.pixelSize(), 4u);

    const ChannelId ids[] = {2, 31, 3, 1000, 4, kEnd};
    EXPECT_EQ(idsOf(PixelFormat(ids, kTypeU8)), (std::vector<ChannelId>{2, 3, 4}));
    EXPECT_EQ(idsOf(PixelFormat(ids, std::size_t(5), kTypeU8)), (std::vector<ChannelId>{2, 3, 4}));
    EXPECT_EQ(idsOf(fromPairs({{31, kTypeU8}, {13, kTypeU8}})), (std::vector<ChannelId>{13}));

    EXPECT_EQ(PixelFormat(ChannelSet(28u), kTypeU8).indexOf(12345), -1);
}

TEST(PixelFormat, WithoutChannelsAndCompacted) {
    const PixelFormat bgra = bgraPixelFormat();
    const PixelFormat noAlpha = bgra.withoutChannels(ChannelSet(1u << kChannelAlpha));
    EXPECT_EQ(idsOf(noAlpha), (std::vector<ChannelId>{4, 3, 2, 0}));
    EXPECT_EQ(offsetsOf(noAlpha), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(noAlpha.pixelSize(), 4u);
    EXPECT_EQ(noAlpha.indexOf(kChannelAlpha), -1);
    EXPECT_EQ(noAlpha.indexOf(kChannelNone), 3);
    EXPECT_EQ(noAlpha.channelMask().mask(), 28u | 1u);
    EXPECT_EQ(noAlpha.commonPixelType(), kTypeU8);

    const PixelFormat packed = noAlpha.compacted();
    EXPECT_EQ(idsOf(packed), (std::vector<ChannelId>{4, 3, 2}));
    EXPECT_EQ(offsetsOf(packed), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(packed.pixelSize(), 3u);
    EXPECT_EQ(packed.indexOf(kChannelNone), -1);
    EXPECT_EQ(packed.channelMask().mask(), 28u);

    // Placeholders keep their types, and they take part in the common type.
    const PixelFormat mixed = fromPairs({{kChannelRed, kTypeU16}, {kChannelAlpha, kTypeU8}});
    const PixelFormat hidden = mixed.withoutChannels(ChannelSet(1u << kChannelAlpha));
    EXPECT_EQ(hidden.pixelSize(), 3u);
    EXPECT_EQ(hidden.commonPixelType(), 0);
    EXPECT_EQ(hidden.compacted().commonPixelType(), kTypeU16);
}

TEST(PixelFormat, RemoveRebuildsTheLayout) {
    PixelFormat f = bgraPixelFormat();
    f.remove(kChannelGreen);
    EXPECT_EQ(idsOf(f), (std::vector<ChannelId>{4, 2, 13}));
    EXPECT_EQ(offsetsOf(f), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(f.pixelSize(), 3u);
    EXPECT_EQ(f.indexOf(kChannelAlpha), 2);
    EXPECT_EQ(f.indexOf(kChannelGreen), -1);
    EXPECT_EQ(f.commonPixelType(), kTypeU8);

    for (ChannelId absent : {ChannelId(kChannelGreen), ChannelId(kChannelGray), ChannelId(31), ChannelId(500)}) {
        PixelFormat g = f;
        g.remove(absent);
        EXPECT_EQ(g, f) << absent;
        EXPECT_EQ(offsetsOf(g), offsetsOf(f)) << absent;
    }

    // Removing the odd one out restores a common type.
    PixelFormat m = fromPairs({{kChannelRed, kTypeU16}, {kChannelAlpha, kTypeU8}, {kChannelBlue, kTypeU16}});
    EXPECT_EQ(m.commonPixelType(), 0);
    m.remove(kChannelAlpha);
    EXPECT_EQ(m.commonPixelType(), kTypeU16);
    EXPECT_EQ(offsetsOf(m), (std::vector<std::uint32_t>{0, 2}));
}

TEST(PixelFormat, AppendKeepsOffsetsAndTracksTheCommonType) {
    PixelFormat f = bgraPixelFormat();
    f.append(kChannelNone, kTypeU8);
    EXPECT_EQ(f.count(), 5);
    EXPECT_EQ(f.pixelSize(), 5u);
    EXPECT_EQ(f.offset(4), 4u);
    EXPECT_EQ(f.indexOf(kChannelNone), -1);  // a placeholder is not indexed by append
    EXPECT_EQ(f.indexOf(kChannelAlpha), 3);
    EXPECT_EQ(f.commonPixelType(), kTypeU8);

    f.append(kChannelCyan, kTypeU16);
    EXPECT_EQ(f.count(), 6);
    EXPECT_EQ(f.offset(5), 5u);
    EXPECT_EQ(f.pixelSize(), 7u);
    EXPECT_EQ(f.indexOf(kChannelCyan), 5);
    EXPECT_EQ(f.commonPixelType(), 0);

    PixelFormat e;
    e.append(kChannelNone, kTypeF32);  // a placeholder leaves the type unset
    EXPECT_EQ(e.commonPixelType(), 0);
    PixelFormat g;
    g.append(kChannelGray, kTypeF32);
    g.append(kChannelAlpha, kTypeF32);
    EXPECT_EQ(g.commonPixelType(), kTypeF32);
    EXPECT_EQ(g, PixelFormat(ChannelSet((1u << 1) | (1u << 13)), kTypeF32));
}

TEST(PixelFormat, AppendBeyondTheLimitsIsIgnored) {
    PixelFormat full(ChannelSet(0x1FFFEu), kTypeU8);  // ids 1 to 16
    ASSERT_EQ(full.count(), 16);
    const PixelFormat before = full;
    full.append(kChannelUserType0, kTypeU8);
    EXPECT_EQ(full, before);
    EXPECT_EQ(full.indexOf(kChannelUserType0), -1);

    PixelFormat f = bgraPixelFormat();
    f.append(31, kTypeU8);
    f.append(77, kTypeU8);
    EXPECT_EQ(f, bgraPixelFormat());
}

TEST(PixelFormat, DuplicateIdsIndexOneEntry) {
    const ChannelId ids[] = {2, 3, 2, kEnd};
    PixelFormat f(ids, kTypeU8);
    EXPECT_EQ(f.indexOf(kChannelRed), 0);  // the first entry wins
    f.remove(kChannelRed);
    EXPECT_EQ(idsOf(f), (std::vector<ChannelId>{3, 2}));
    EXPECT_EQ(f.indexOf(kChannelRed), 1);

    PixelFormat g(ChannelSet((1u << 2) | (1u << 3)), kTypeU8);
    g.append(kChannelRed, kTypeU8);
    EXPECT_EQ(g.indexOf(kChannelRed), 2);  // the appended entry is the indexed one
    g.remove(kChannelRed);
    EXPECT_EQ(idsOf(g), (std::vector<ChannelId>{2, 3}));
    EXPECT_EQ(g.indexOf(kChannelRed), 0);
}

TEST(PixelFormat, Equality) {
    const PixelFormat rgb(ChannelSet(28u), kTypeU8);
    const ChannelId bgr[] = {4, 3, 2, kEnd};
    EXPECT_NE(rgb, PixelFormat(bgr, kTypeU8));
    EXPECT_EQ(rgb, PixelFormat(rgb));
    EXPECT_NE(rgb, PixelFormat(ChannelSet(28u), kTypeU16));
    EXPECT_NE(rgb, PixelFormat(ChannelSet(28u | (1u << 13)), kTypeU8));
    EXPECT_EQ(PixelFormat(), PixelFormat(ChannelSet(0u), kTypeF32));
}

TEST(PixelFormat, BgraIsTheByteOrderOfA32BitImagePixel) {
    const PixelFormat f = bgraPixelFormat();
    EXPECT_EQ(idsOf(f), (std::vector<ChannelId>{4, 3, 2, 13}));
    EXPECT_EQ(offsetsOf(f), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(f.pixelSize(), 4u);
    EXPECT_EQ(f.commonPixelType(), kTypeU8);
}

TEST(DataPalette, TableAlwaysCoversEveryByteIndex) {
    const DataPalette empty;
    EXPECT_EQ(empty.count(), 0u);
    for (unsigned i = 0; i < 256; ++i)
        EXPECT_EQ(empty.color(std::uint8_t(i)), 0xFF000000u);

    std::vector<DataPalette::Color> sixteen;
    for (unsigned i = 0; i < 16; ++i)
        sixteen.push_back(0x80000000u | (i * 0x010203u));
    const DataPalette p(sixteen.data(), 16, 2);
    EXPECT_EQ(p.count(), 16u);
    EXPECT_EQ(p.attribute(), 2);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(p.colors()[i], sixteen[i]);
    for (unsigned i = 16; i < 256; ++i)
        EXPECT_EQ(p.color(std::uint8_t(i)), 0xFF000000u);

    // More than 256 colours keep the first 256; no colours from a null array.
    const QVector<DataPalette::Color> many(300, 0x11223344u);
    EXPECT_EQ(DataPalette(many).count(), 256u);
    EXPECT_EQ(DataPalette(many).color(255), 0x11223344u);
    EXPECT_EQ(DataPalette(nullptr, 5).count(), 0u);
}

TEST(DataPalette, EqualityComparesTheUsedEntries) {
    const DataPalette::Color a[] = {1, 2, 3, 4};
    const DataPalette::Color b[] = {1, 2, 9, 9};
    EXPECT_EQ(DataPalette(a, 2), DataPalette(b, 2));  // entries past the count do not matter
    EXPECT_NE(DataPalette(a, 3), DataPalette(b, 3));
    EXPECT_NE(DataPalette(a, 2), DataPalette(a, 3));
    EXPECT_NE(DataPalette(a, 2, 0), DataPalette(a, 2, 1));
    EXPECT_EQ(DataPalette(QVector<DataPalette::Color>{1, 2}), DataPalette(a, 2));
}
