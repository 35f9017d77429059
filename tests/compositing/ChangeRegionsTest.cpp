// The union of the five change lists of a node.

#include "CompositingTestSupport.h"

#include "compositing/ChangeRegions.h"

using namespace CompositingTest;

namespace {

// Adds up the members' areas one by one, so a pixel held by two members counts twice. The sum
// equals the covered area only when the members are disjoint.
long long areaOf(const RectRegion& r) {
    long long a = 0;
    for (const IRect& m : r)
        a += (long long)m.width() * m.height();
    return a;
}

} // namespace

TEST(UniteChangeRegions, EmptyListsAndALoneListAreTakenAsTheyAre) {
    EXPECT_TRUE(UniteChangeRegions(ChannelRegion()).isEmpty());

    // Only the fourth list (Selection) holds something: its copy.
    ChannelRegion changes;
    changes.add(ChannelSet::of(kChannelSelection), IRect(4, 4, 20, 9));
    changes.add(ChannelSet::of(kChannelSelection), IRect(30, 0, 40, 50));
    // Group 0 must be empty here, so that the union has to find its content in a later list.
    ASSERT_TRUE(changes.group(0).isEmpty());
    const RectRegion united = UniteChangeRegions(changes);
    EXPECT_EQ(united, changes.group(3));
    EXPECT_EQ(united.bounds(), changes.group(3).bounds());
}

TEST(UniteChangeRegions, OverlappingListsBecomeDisjointMembers) {
    ChannelRegion changes;
    changes.add(ChannelSet(kRGB), IRect(0, 0, 10, 10));
    changes.add(ChannelSet::of(kChannelAlpha), IRect(5, 5, 15, 15));
    // The same rectangle as the RGB one, held in another list: it must add nothing to the union.
    changes.add(ChannelSet::of(kChannelMask), IRect(0, 0, 10, 10));
    changes.add(ChannelSet::of(kChannelExtra), IRect(100, 100, 101, 101));
    const RectRegion united = UniteChangeRegions(changes);
    EXPECT_EQ(united.bounds(), IRect(0, 0, 101, 101));
    // The two 10 by 10 squares share the 5 by 5 corner from 5 to 10, and the lone pixel adds 1,
    // giving 176.
    EXPECT_EQ(areaOf(united), 100 + 100 - 25 + 1);
    for (int i = 0; i < united.size(); ++i)
        for (int j = i + 1; j < united.size(); ++j)
            EXPECT_TRUE(united[i].intersected(united[j]).isEmpty()) << i << " and " << j;
}
