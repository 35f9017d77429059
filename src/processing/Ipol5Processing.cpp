#include "processing/Ipol5Processing.h"

#include <array>

namespace Zelvo {
namespace DataStorage {

// The message names the destination and the two colour types; the mask's
// type is left out.
BaseDataProcessing::ptr_t createDataProcessing_ipol5Impl(int t0, int t1, int t2, int t3) {
    return createDataProcessing<DataProcessing_ipol5>(std::array<int, 4>{t0, t1, t2, t3});
}

BaseDataProcessing::ptr_t createDataProcessing_ipol5(int t0, int t1, int t2, int t3) {
    return createDataProcessing_ipol5Impl(t0, t1, t2, t3);
}

} // namespace DataStorage
} // namespace Zelvo
