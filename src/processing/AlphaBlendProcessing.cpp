#include "processing/AlphaBlendProcessing.h"

#include <array>

namespace Zelvo {
namespace DataStorage {

BaseDataProcessing::ptr_t createDataProcessing_alpha_blendImpl(int dst, int a1, int a2) {
    return createDataProcessing<DataProcessing_alpha_blend>(std::array<int, 3>{dst, a1, a2});
}

BaseDataProcessing::ptr_t createDataProcessing_alpha_blend(int dst, int a1, int a2) {
    return createDataProcessing_alpha_blendImpl(dst, a1, a2);
}

} // namespace DataStorage
} // namespace Zelvo
