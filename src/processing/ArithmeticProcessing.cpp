#include "processing/ArithmeticProcessing.h"

#include <array>

namespace Zelvo {
namespace DataStorage {

BaseDataProcessing::ptr_t createDataProcessing_mulImpl(int dst, int in1, int in2) {
    return createDataProcessing<DataProcessing_mul>(std::array<int, 3>{dst, in1, in2});
}

BaseDataProcessing::ptr_t createDataProcessing_addImpl(int dst, int in1, int in2) {
    return createDataProcessing<DataProcessing_add>(std::array<int, 3>{dst, in1, in2});
}

BaseDataProcessing::ptr_t createDataProcessing_subImpl(int dst, int in1, int in2) {
    return createDataProcessing<DataProcessing_sub>(std::array<int, 3>{dst, in1, in2});
}

BaseDataProcessing::ptr_t createDataProcessing_copy_not_zeroImpl(int dst, int in1, int in2) {
    return createDataProcessing<DataProcessing_copy_not_zero>(std::array<int, 3>{dst, in1, in2});
}

BaseDataProcessing::ptr_t createDataProcessing_mul(int dst, int in1, int in2) {
    return createDataProcessing_mulImpl(dst, in1, in2);
}

BaseDataProcessing::ptr_t createDataProcessing_add(int dst, int in1, int in2) {
    return createDataProcessing_addImpl(dst, in1, in2);
}

BaseDataProcessing::ptr_t createDataProcessing_sub(int dst, int in1, int in2) {
    return createDataProcessing_subImpl(dst, in1, in2);
}

BaseDataProcessing::ptr_t createDataProcessing_copy_not_zero(int dst, int in1, int in2) {
    return createDataProcessing_copy_not_zeroImpl(dst, in1, in2);
}

} // namespace DataStorage
} // namespace Zelvo
