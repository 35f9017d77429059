/*
 * Handles single pixel values whose type is known only at run time, and picks the row store that
 * keeps x1 where the result alpha is 0. Operations on a Sample turn its code back into a C++ type
 * through withCode, run the typed Kit function and wrap the result with sampleOf. No state is kept
 * between calls.
 */
#include "processing/BlendFrame.h"

#include "processing/KeptRowTable.h"

#include "processing/RowKernelBlocks.h"
#include "processing/BlendOperator.h"

#include <QtGlobal>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

namespace {

// The body of f is compiled for all three types and must return one common type. Codes other than
// the two integer ones count as float, so callers validate them first.
template <class F>
auto withCode(int code, F&& f) {
    switch (code) {
    case kTypeU8: return f(Kit::TypeTag<std::uint8_t>{});
    case kTypeU16: return f(Kit::TypeTag<std::uint16_t>{});
    default: return f(Kit::TypeTag<float>{});
    }
}

template <class T>
Sample sampleOf(T v) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return floatSample(v);
    else
        return integerSample(Kit::ChannelTraits<T>::kCode, v);
}

template <class T>
T valueOf(const Sample& s) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return s.f;
    else
        return static_cast<T>(s.i);
}

template <class Policy>
Sample convertBy(const Sample& s, int code) {
    return withCode(s.code, [&](auto from) {
        using S = typename decltype(from)::Type;
        return withCode(code, [&](auto to) {
            using D = typename decltype(to)::Type;
            return sampleOf(Kit::convertSample<D, Policy>(valueOf<S>(s)));
        });
    });
}

// x1's samples of K where the result alpha is 0, the staged values
// elsewhere, at the level L.
template <class L, class D, class K>
struct KeptBody {
    // Vector levels load and store whole groups, so width must be a multiple of the step: at step
    // 16, a width of 20 would touch 32 elements.
    static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
        using IO = typename L::template IO<Kit::Access::Unaligned>;
        D* p = static_cast<D*>(dst);
        const K* k = static_cast<const K*>(kept);
        for (int i = 0; i < width; i += L::kStep) {
            if constexpr (L::kStep == 1) {
                // Both sides are formed and one is chosen, without a branch, so
                // that the compiler may vectorise the loop.
                const D keep = IO::template load<D>(k + i);
                D blended;
                IO::store(&blended, v[i]);
                // -0.0 compares equal to zero and keeps x1; a NaN alpha does not and takes the
                // blended value.
                p[i] = r[i] == 0.0f ? keep : blended;
            } else {
                const auto transparent = Kit::equal(IO::template load<float>(r + i), IO::splat(0.0f));
                const std::uint32_t z = Simd::laneBits(transparent);
                // A group that is wholly transparent or wholly visible reads one source; only a
                // mixed group converts both and chooses per lane.
                if (z == Simd::kAllLanes)
                    IO::store(p + i, IO::template load<D>(k + i));
                else if (z == 0)
                    IO::store(p + i, IO::template load<float>(v + i));
                else
                    IO::store(p + i, Simd::selectLanes(transparent, IO::template load<D>(k + i),
                                                       Simd::lanesAs<D>(IO::template load<float>(v + i))));
            }
        }
    }
};

} // namespace

KeptRowStore keptRowStorer(Level level, int d, int k) {
    switch (level) {
    case Level::Loop: return KeptRows::storeAt<KeptBody, Kit::ScalarLanes<Kit::RoundFrame>>(d, k);
    case Level::Sse2: return KeptRows::storeAt<KeptBody, Kit::Sse2Lanes>(d, k);
    case Level::Avx2: return KeptRows::storeAt<KeptBody, Kit::Avx2Lanes>(d, k);
    }
    return nullptr;
}

namespace {
bool isMixCode(int code) {
    return code == kTypeU8 || code == kTypeU16 || code == kTypeF32;
}
} // namespace

// a1 is tested here because createBlend's table is keyed by d, x1, x2 and a2 and would not notice
// a bad a1. An invalid x1 beside a valid a1 passes and is left to that table.
bool blendCodesAgree(int x1, int a1, int d, int x2) {
    if (x1 != a1 && isMixCode(x1) && isMixCode(a1))
        qFatal("Assert x1 channelType same as a1 channelType\n");
    if (!isMixCode(a1)) {
        Kit::reportUnsupportedTypes(d, x1, x2);
        return false;
    }
    return true;
}

Sample sampleAt(int code, const void* p) {
    return withCode(code, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        return sampleOf(*static_cast<const T*>(p));
    });
}

// The mask wraps and does not saturate: 300 in 8 bits becomes 44.
Sample integerSample(int code, std::uint32_t v) {
    Sample s;
    s.code = code;
    s.i = v & fullScaleOf(code);
    s.f = 0.0f;
    return s;
}

Sample floatSample(float v) {
    Sample s;
    s.code = kTypeF32;
    s.f = v;
    return s;
}

bool isZero(const Sample& s) {
    return s.code == kTypeF32 ? s.f == 0.0f : s.i == 0;
}

// Float must equal 1 exactly, so 1.5 is not full scale.
bool atFullScale(const Sample& s) {
    return s.code == kTypeF32 ? s.f == 1.0f : s.i >= fullScaleOf(s.code);
}

Sample convertLoop(const Sample& s, int code) {
    return convertBy<Kit::RoundFrame>(s, code);
}
Sample convertHalfUp(const Sample& s, int code) {
    return convertBy<Kit::RoundHalfUp>(s, code);
}
// Differs from convertHalfUp on ties: a scaled 2.5 becomes 2 here and 3 there.
Sample convertKernel(const Sample& s, int code) {
    return convertBy<Kit::RoundTiesToEven>(s, code);
}

// The type comes from a alone, so b must carry the same code; a 16-bit 0x1234 read as 8 bits would
// shrink to 0x34.
Sample mulUnit(const Sample& a, const Sample& b) {
    return withCode(a.code, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        return sampleOf(Kit::mulUnit(valueOf<T>(a), valueOf<T>(b)));
    });
}

float unitValue(const Sample& s) {
    return convertLoop(s, kTypeF32).f;
}

float unitOpacity(float o) {
    // NaN fails the first comparison and so ends as 0, like negatives.
    return o > 0.0f ? (o < 1.0f ? o : 1.0f) : 0.0f;
}

Sample workingOpacity(int code, float o) {
    const float u = unitOpacity(o);
    if (code == kTypeF32)
        return floatSample(u);
    return withCode(code, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        // Needed because withCode compiles this body for float too, although the float code has
        // already returned above. In 8 bits, 0.5 gives trunc(127.5 + 0.5) = 128.
        if constexpr (Kit::ChannelTraits<T>::kIsFloat)
            return floatSample(u);
        else
            return sampleOf(Kit::RoundFrame::toSample<T>(u));
    });
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
