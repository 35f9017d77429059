// The normal blend's interpolation rows at the AVX2 level
// (processing/NormalIpolRowsImpl.h).

#include "processing/NormalIpolRowsImpl.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {
namespace IpolDetail {

ZELVO_AVX2_ENTRY void ipolAvx2(const IpolCall& call) {
    ipolLevel<Kit::Avx2Lanes>(call);
}

} // namespace IpolDetail
} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
