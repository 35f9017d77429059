// The complements of the inverting calls of the blend modes' rows
// (processing/CombinerRowsImpl.h).

#include "processing/CombinerRowsImpl.h"

#include <cstddef>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

void complementRow(int code, void* p, int n) {
    if (code == kTypeF32) {
        float* f = static_cast<float*>(p);
        for (int i = 0; i < n; ++i)
            f[i] = 1.0f - f[i];
        return;
    }
    unsigned char* b = static_cast<unsigned char*>(p);
    const std::size_t bytes = std::size_t(n) * sizeOfCode(code);
    for (std::size_t i = 0; i < bytes; ++i)
        b[i] = static_cast<unsigned char>(~b[i]);
}

void complementIntegers(int code, void* dst, const void* src, int n) {
    const unsigned char* s = static_cast<const unsigned char*>(src);
    unsigned char* d = static_cast<unsigned char*>(dst);
    const std::size_t bytes = std::size_t(n) * sizeOfCode(code);
    for (std::size_t i = 0; i < bytes; ++i)
        d[i] = static_cast<unsigned char>(~s[i]);
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
