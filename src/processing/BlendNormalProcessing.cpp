// The normal blend's and the interpolation's factories and the frame's
// members for the normal mode.

#include "processing/BlendNormalProcessing.h"

#include "processing/BlendOperatorImpl.h"

namespace Zelvo {
namespace DataStorage {

namespace Blend {
template class BlendFrame<NormalMode>;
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
