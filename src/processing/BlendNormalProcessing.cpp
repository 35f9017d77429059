#include "processing/BlendNormalProcessing.h"

#include <QtGlobal>

#include <array>

namespace Zelvo {
namespace DataStorage {

namespace {

bool isMixCode(int code) {
    return code == kTypeU8 || code == kTypeU16 || code == kTypeF32;
}

template <int D, int X1, int X2, int A2>
struct MakeBlend {
    static BaseDataProcessing::ptr_t create() { return NormalBlend::makeBlend<D, X1, X2, A2>(); }
};
template <int D, int X, int Y, int M>
struct MakeIpol3 {
    static BaseDataProcessing::ptr_t create() { return NormalBlend::makeIpol3<D, X, Y, M>(); }
};

// Indexed by d, x1, x2, a2: a1 is x1's code.
using BlendTable = Kit::CreatorTable<4, MakeBlend, BaseDataProcessing::ptr_t>;
using Ipol3Table = Kit::CreatorTable<4, MakeIpol3, BaseDataProcessing::ptr_t>;

} // namespace

BaseDataProcessing::ptr_t createDataProcessing_blend(int d, int x1, int a1, int x2, int a2) {
    if (x1 != a1 && isMixCode(x1) && isMixCode(a1))
        qFatal("Assert x1 channelType same as a1 channelType\n");
    if (!isMixCode(a1)) {
        Kit::reportUnsupportedTypes(d, x1, x2);
        return {};
    }
    return BlendTable::create({d, x1, x2, a2}, Kit::PrintedCodes<3>{{0, 1, 2}});
}

BaseDataProcessing::ptr_t createDataProcessing_ipol3(int d, int x, int y, int m) {
    return Ipol3Table::create({d, x, y, m}, Kit::PrintedCodes<3>{{0, 1, 2}});
}

} // namespace DataStorage
} // namespace Zelvo
