#pragma once
// Per-pixel pieces shared by the tone statistics, the stretch and the
// correction. All arithmetic is single precision in the order written here:
// the results are compared bit for bit between thread counts.

#include "pixel/ProgressData.h"
#include "base/ChannelTraits.h"
#include "base/Rect.h"
#include "base/Rounding.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace Zelvo {
namespace Document {
namespace Filters {

// Walks the tiles of rect (clipped to the grid) over the worker pool: one
// progress step before each tile, a cancel check after it. False when
// cancelled.
bool walkTilesParallel(const DataStorage::Kit::TileGrid& grid, const IRect& rect, DataStorage::ProgressData* progress,
                       const std::function<void(const DataStorage::Kit::TilePiece&)>& f);

namespace Tone {

inline float luma(float r, float g, float b) { return 0.114f * b + (0.299f * r + 0.587f * g); }
inline float chromaB(float r, float g, float b) { return 0.5f * b + (-0.16874f * r - 0.33126f * g); }
inline float chromaR(float r, float g, float b) { return -0.08131f * b + (0.5f * r - 0.41869f * g); }

// A working value into a stored one: integers round half away from zero and
// saturate (NaN gives 0); floats are limited to 0..1 (NaN gives 0).
inline float roundStore(float v, float fullScale, bool integral) {
    if (integral)
        return float(DataStorage::Kit::saturateTruncate(v + 0.5f, std::uint32_t(fullScale)));
    return v > 0.0f ? std::min(1.0f, v) : 0.0f;
}

// A stretch that would not rise (one brightness, or points that truncate to
// one value) is left out: no division by zero, no flat image made black.
template <class T>
bool isFlat(float bottom, float top) {
    using Tr = DataStorage::Kit::ChannelTraits<T>;
    if (!(top > bottom))
        return true;
    if constexpr (!Tr::kIsFloat)
        return DataStorage::Kit::saturateTruncate(top, Tr::kFullScale) <=
               DataStorage::Kit::saturateTruncate(bottom, Tr::kFullScale);
    return false;
}

template <class T>
T clipMono(T p, float bottom, float top) {
    using Tr = DataStorage::Kit::ChannelTraits<T>;
    if constexpr (Tr::kIsFloat) {
        const float v = static_cast<float>(p);
        if (v <= bottom)
            return T(0);
        if (v >= top)
            return T(1);
        return T((v - bottom) / (top - bottom));
    } else {
        const std::uint32_t lo = DataStorage::Kit::saturateTruncate(bottom, Tr::kFullScale);
        const std::uint32_t hi = DataStorage::Kit::saturateTruncate(top, Tr::kFullScale);
        const std::uint32_t v = p;
        if (v <= lo)
            return 0;
        if (v >= hi)
            return T(Tr::kFullScale);
        return T((v - lo) * Tr::kFullScale / (hi - lo));
    }
}

template <class T>
void clipRGB(T& r, T& g, T& b, float bottom, float top) {
    using Tr = DataStorage::Kit::ChannelTraits<T>;
    const float fs = static_cast<float>(Tr::kFullScaleF);
    const float R = float(r), G = float(g), B = float(b);
    const float y = luma(R, G, B);
    const float cb = chromaB(R, G, B);
    const float cr = chromaR(R, G, B);
    const float t = y < bottom ? bottom : std::min(top, y);
    const float y2 = (t - bottom) * fs / (top - bottom);
    r = T(roundStore(y2 + 1.402f * cr, fs, !Tr::kIsFloat));
    g = T(roundStore((y2 - 0.34414f * cb) - 0.71414f * cr, fs, !Tr::kIsFloat));
    b = T(roundStore(y2 + 1.772f * cb, fs, !Tr::kIsFloat));
}

} // namespace Tone
} // namespace Filters
} // namespace Document
} // namespace Zelvo
