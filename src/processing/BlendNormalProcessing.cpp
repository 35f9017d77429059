// The normal blend's and the interpolation's factories, the frame's members
// for the normal mode and the factories' test of the codes.

#include "processing/BlendNormalProcessing.h"

#include "processing/BlendOperatorImpl.h"

#include <QtGlobal>

namespace Zelvo {
namespace DataStorage {

namespace Blend {

template class BlendFrame<NormalMode>;

namespace {
bool isMixCode(int code) {
    return code == kTypeU8 || code == kTypeU16 || code == kTypeF32;
}
} // namespace

bool blendCodesAgree(int x1, int a1, int d, int x2) {
    if (x1 != a1 && isMixCode(x1) && isMixCode(a1))
        qFatal("Assert x1 channelType same as a1 channelType\n");
    if (!isMixCode(a1)) {
        Kit::reportUnsupportedTypes(d, x1, x2);
        return false;
    }
    return true;
}

} // namespace Blend

ZELVO_BLEND_FACTORY(blend)

namespace {
template <int D, int X, int Y, int M>
struct MakeIpol3 {
    static BaseDataProcessing::ptr_t create() { return BaseDataProcessing::ptr_t(new DataProcessing_ipol3<D, X, Y, M>); }
};
using Ipol3Table = Kit::CreatorTable<4, MakeIpol3, BaseDataProcessing::ptr_t>;
} // namespace

BaseDataProcessing::ptr_t createDataProcessing_ipol3(int d, int x, int y, int m) {
    return Ipol3Table::create({d, x, y, m}, Kit::PrintedCodes<3>{{0, 1, 2}});
}

} // namespace DataStorage
} // namespace Zelvo
