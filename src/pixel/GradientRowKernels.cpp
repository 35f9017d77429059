// The row kernels of gradient fills at the loop and SSE2 levels
// (pixel/GradientRowKernels.h).

#include "pixel/GradientRowKernels.h"

namespace Zelvo {
namespace DataStorage {
namespace GradientKernels {

constexpr RowKernels kScalarKernels = kernelsOf<Kit::ScalarFloatLanes>();
constexpr RowKernels kSse2Kernels = kernelsOf<Kit::Sse2FloatLanes>();

const RowKernels* rowKernels() {
    static const Kit::KernelChoice<const RowKernels*> choice = {
        {Kit::kAvx2, &kAvx2Kernels}, {Kit::kSse2, &kSse2Kernels}, {0, &kScalarKernels}};
    return choice.get();
}

} // namespace GradientKernels
} // namespace DataStorage
} // namespace Zelvo
