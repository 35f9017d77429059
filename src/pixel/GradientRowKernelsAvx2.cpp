// The row kernels of gradient fills at the AVX2 level
// (pixel/GradientRowKernels.h).

#include "pixel/GradientRowKernels.h"

namespace Zelvo {
namespace DataStorage {
namespace GradientKernels {

constexpr RowKernels kAvx2Kernels = kernelsOf<Kit::Avx2FloatLanes>();

} // namespace GradientKernels
} // namespace DataStorage
} // namespace Zelvo
