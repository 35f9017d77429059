// The filter word of a pyramid: 1 from every constructor, carried over by
// assignment (both the incremental and the full path) and by swap; an
// assigned plane leaves it alone.

#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"

#include <gtest/gtest.h>

using Zelvo::DataStorage::ChannelSet;
using Zelvo::DataStorage::DataPalette;
using Zelvo::DataStorage::DataPyramid;
using Zelvo::DataStorage::PixelFormat;
using Zelvo::DataStorage::PixelPlane;
namespace DS = Zelvo::DataStorage;

TEST(PyramidFilterWord, EveryConstructorSetsOne) {
    const PixelPlane plane(ChannelSet(0x1C), DS::kTypeU8, QSize(30, 20));
    const DataPyramid byDefault, byPlane(plane), byType(DS::kTypeU16, QSize(10, 10)),
        byMask(ChannelSet(0x1C), DS::kTypeU8, QSize(10, 10), Zelvo::CMM::cProfile::ptr_t()),
        byFormat(PixelFormat(ChannelSet(0x2), DS::kTypeF32), QSize(10, 10), Zelvo::CMM::cProfile::ptr_t()),
        byPalette(DataPalette::ptr_t(new DataPalette()), QSize(10, 10), Zelvo::CMM::cProfile::ptr_t());
    for (const DataPyramid* p : {&byDefault, &byPlane, &byType, &byMask, &byFormat, &byPalette})
        EXPECT_EQ(p->filterWord(), DataPyramid::kDefaultFilterWord);
}

TEST(PyramidFilterWord, AssignmentAndSwapCarryIt) {
    const PixelPlane plane(ChannelSet(0x1C), DS::kTypeU8, QSize(30, 20));
    DataPyramid source(plane);
    source.setFilterWord(DataPyramid::kFilterLinearMagnification);
    DataPyramid same(plane), other(DS::kTypeU16, QSize(100, 50));
    same = source;   // the same layout: assigned in place
    other = source;  // another layout: rebuilt
    EXPECT_EQ(same.filterWord(), DataPyramid::kFilterLinearMagnification);
    EXPECT_EQ(other.filterWord(), DataPyramid::kFilterLinearMagnification);
    const DataPyramid copy(source);
    EXPECT_EQ(copy.filterWord(), DataPyramid::kFilterLinearMagnification);

    DataPyramid plain(plane);
    plain.swap(source);
    EXPECT_EQ(plain.filterWord(), DataPyramid::kFilterLinearMagnification);
    EXPECT_EQ(source.filterWord(), DataPyramid::kDefaultFilterWord);

    plain = plane;
    EXPECT_EQ(plain.filterWord(), DataPyramid::kFilterLinearMagnification) << "a plane brings no filter word";
}
