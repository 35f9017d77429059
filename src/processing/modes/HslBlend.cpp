/*
 * Registers the HSL blend value and creates its processing objects, checking the channel codes
 * before a table picks the matching instantiation.
 */
#include "processing/modes/HslBlend.h"

#include "processing/CombinerFrameImpl.h"

#include <QtGlobal>

namespace Zelvo {
namespace DataStorage {

ZELVO_BLEND_VALUE_REGISTER(internalFuncHSL)

namespace {

// X1 also fills the a1 parameter and x3 is fixed to float, so four codes select among six.
template <int D, int X1, int X2, int A2>
struct MakeHsl {
    static BaseDataProcessing::ptr_t create() {
        return BaseDataProcessing::ptr_t(new DataProcessingHSL<D, X1, X1, X2, A2, kTypeF32>);
    }
};

} // namespace

BaseDataProcessing::ptr_t createDataProcessingHSL(int d, int x1, int a1, int x2, int a2, int x3) {
    // qFatal ends the program on codes the table cannot express.
    if (a1 != x1)
        qFatal("Assert a1 channelType same as x1 channelType\n");
    if (x3 != kTypeF32)
        qFatal("Assert x3 channelType same as x1 channelType\n");
    using Table = Kit::CreatorTable<4, MakeHsl, BaseDataProcessing::ptr_t>;
    return Table::create({d, x1, x2, a2}, Kit::PrintedCodes<3>{{0, 1, 2}});
}

} // namespace DataStorage
} // namespace Zelvo
