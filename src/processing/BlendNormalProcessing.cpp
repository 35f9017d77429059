#include "processing/BlendNormalProcessing.h"

#include <QtGlobal>

#include <array>

namespace Zelvo {
namespace DataStorage {

namespace {

bool isBlendCode(int code) {
    return code == kTypeU8 || code == kTypeU16 || code == kTypeF32;
}

} // namespace

// The message names the destination and the two colour types.
BaseDataProcessing::ptr_t createDataProcessing_blend(int d, int x1, int a1, int x2, int a2) {
    // A mixed (0) colour type is reported by the factory table below.
    if (x1 != a1 && isBlendCode(x1) && isBlendCode(a1))
        qFatal("Assert x1 channelType same as a1 channelType\n");
    return createDataProcessing<DataProcessing_blendNormal>(Kit::PrintedCodes<3>{{0, 1, 3}},
                                                            std::array<int, 5>{d, x1, a1, x2, a2});
}

BaseDataProcessing::ptr_t createDataProcessing_ipol3(int d, int x, int y, int m) {
    return createDataProcessing<DataProcessing_ipol3>(std::array<int, 4>{d, x, y, m});
}

} // namespace DataStorage
} // namespace Zelvo
