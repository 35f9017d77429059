// The edges the rows of every blend-mode operator share
// (processing/CombinerRowsImpl.h): the stores that keep x1 where the result
// alpha is 0, and the complements of the inverting calls.

#include "processing/CombinerRowsImpl.h"

#include "processing/KeptRowTable.h"

#include "base/LaneRounding.h"
#include "base/Lanes.h"

#include <cstdint>
#include <cstring>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

namespace {

// One converted group of x1 (type K) in D, rounded by L where K is float.
template <class IO, class D, class K>
inline auto keptGroup(const K* k) {
    if constexpr (std::is_same<K, float>::value)
        return IO::template load<float>(k);
    else
        return IO::template load<D>(k);
}

// x1's samples of K converted into D where the result alpha r is 0, the
// staged values v elsewhere, both by L's rounding.
template <class L, class D, class K>
struct KeptBody {
    static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
        using IO = typename L::template IO<Kit::Access::Unaligned>;
        D* p = static_cast<D*>(dst);
        const K* k = static_cast<const K*>(kept);
        for (int i = 0; i < width; i += L::kStep) {
            if constexpr (L::kStep == 1) {
                D keep, blended;
                if constexpr (std::is_same<K, float>::value)
                    IO::store(&keep, k[i]);
                else
                    keep = IO::template load<D>(k + i);
                IO::store(&blended, v[i]);
                p[i] = r[i] == 0.0f ? keep : blended;
            } else {
                const auto transparent = Kit::equal(IO::template load<float>(r + i), IO::splat(0.0f));
                const std::uint32_t z = Kit::laneBits(transparent);
                if (z == Kit::kAllLanes) {
                    IO::store(p + i, keptGroup<IO, D>(k + i));
                } else if (z == 0) {
                    IO::store(p + i, IO::template load<float>(v + i));
                } else {
                    alignas(64) D copies[L::kStep];
                    alignas(64) D blended[L::kStep];
                    IO::store(copies, keptGroup<IO, D>(k + i));
                    IO::store(blended, IO::template load<float>(v + i));
                    IO::store(p + i, Kit::selectLanes(transparent, IO::template load<D>(copies),
                                                      IO::template load<D>(blended)));
                }
            }
        }
    }
};

} // namespace

KeptRowStore combinerKeptStorer(CombinerLevel level, int d, int k) {
    switch (level) {
    case CombinerLevel::Loop: return KeptRows::storeAt<KeptBody, Kit::ScalarLanes<Kit::RoundFrame>>(d, k);
    case CombinerLevel::Sse2: return KeptRows::storeAt<KeptBody, Kit::Sse2Lanes>(d, k);
    case CombinerLevel::Avx2: return KeptRows::storeAt<KeptBody, Kit::Avx2Lanes>(d, k);
    case CombinerLevel::LanesSse2: return KeptRows::storeAt<KeptBody, Kit::Sse2FrameLanes>(d, k);
    case CombinerLevel::LanesAvx2: return KeptRows::storeAt<KeptBody, Kit::Avx2FrameLanes>(d, k);
    }
    return nullptr;
}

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
