// The paths and edges the blend families share (processing/BlendPaths.h):
// the uniform samples and the kept store, with its table of one entry per
// (d, x1) pair of u8, u16 and f32 at each level.

#include "processing/BlendPaths.h"

#include "base/LaneEdges.h"
#include "base/LaneRounding.h"
#include "base/Rounding.h"

#include <cstdint>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

namespace {

// How a float x1 goes into an integer destination: by the level's group
// load into D, or by the level's store of float values.
enum class KeptConversion { Loaded, Stored };

// Turns a runtime code into a type: f is called with the tag of the sample type. A code other than
// u8 or u16 is handled as float. f is instantiated for all three types, and its results must have
// one common type.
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

// Picks the field by T and does not look at s.code, so T must be the type of that code; otherwise
// the unused field is read.
template <class T>
T valueOf(const Sample& s) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return s.f;
    else
        return static_cast<T>(s.i);
}

// Two nested dispatches, first on the sample's own code and then on the target's, reach one of
// nine typed conversions.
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

// x1's samples of K converted into D where the result alpha r is 0, the
// staged values v elsewhere, at the level L, both rounded by L; a float x1
// converted by C.
template <KeptConversion C>
struct Kept {
    // One converted group of x1 in D.
    template <class IO, class D, class K>
    static auto group(const K* k) {
        // Hands back floats, not D, so that the rounding is left to the store that follows.
        if constexpr (C == KeptConversion::Stored && std::is_same<K, float>::value)
            return IO::template load<float>(k);
        else
            return IO::template load<D>(k);
    }
    template <class L, class D, class K>
    struct Body {
        // Works in whole groups with no shorter tail: at a step of 8, a width of 13 touches
        // elements 0 to 15. The width must be a multiple of the step, or all four buffers need
        // room up to the next one.
        static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
            using IO = typename L::template IO<Kit::Access::Unaligned>;
            D* p = static_cast<D*>(dst);
            const K* k = static_cast<const K*>(kept);
            for (int i = 0; i < width; i += L::kStep) {
                if constexpr (L::kStep == 1) {
                    // Both sides are formed and one is chosen, without a
                    // branch, so that the compiler may vectorise the loop.
                    D keep, blended;
                    if constexpr (C == KeptConversion::Stored && std::is_same<K, float>::value)
                        IO::store(&keep, k[i]);
                    else
                        keep = IO::template load<D>(k + i);
                    IO::store(&blended, v[i]);
                    p[i] = r[i] == 0.0f ? keep : blended;
                } else {
                    // An alpha of -0.0 compares equal to 0 and keeps x1; a NaN does not and takes
                    // the staged value.
                    const auto transparent = Kit::equal(IO::template load<float>(r + i), IO::splat(0.0f));
                    const std::uint32_t z = Kit::laneBits(transparent);
                    // v is not read for such a group, so the staged loops may skip its colour and
                    // leave v unset there.
                    if (z == Kit::kAllLanes) {
                        IO::store(p + i, group<IO, D>(k + i));
                    } else if (z == 0) {
                        IO::store(p + i, IO::template load<float>(v + i));
                    } else if constexpr (C == KeptConversion::Loaded) {
                        IO::store(p + i, Kit::selectLanes(transparent, IO::template load<D>(k + i),
                                                          Kit::lanesAs<D>(IO::template load<float>(v + i))));
                    } else {
                        // Both sides rounded by the level's store, then chosen
                        // lane by lane.
                        alignas(64) D copies[L::kStep];
                        alignas(64) D blended[L::kStep];
                        // Loading a float x1 straight into D would round ties to even, while this
                        // level's store rounds as the loop does: a scaled 2.5 becomes 3 by
                        // trunc(2.5 + 0.5) but 2 by ties to even. Reloading the two arrays as D
                        // then converts nothing more.
                        IO::store(copies, group<IO, D>(k + i));
                        IO::store(blended, IO::template load<float>(v + i));
                        IO::store(p + i, Kit::selectLanes(transparent, IO::template load<D>(copies),
                                                          IO::template load<D>(blended)));
                    }
                }
            }
        }
    };
};

// Gives the table below plain functions to point at. The AVX2 levels have specialisations of their
// own because there the function itself must carry ZELVO_AVX2_ENTRY.
template <template <class, class, class> class Body, class L>
struct Edges {
    template <class D, class K>
    static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
        Body<L, D, K>::store(dst, v, r, kept, width);
    }
};
template <template <class, class, class> class Body>
struct Edges<Body, Kit::Avx2Lanes> {
    template <class D, class K>
    ZELVO_AVX2_ENTRY static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
        Body<Kit::Avx2Lanes, D, K>::store(dst, v, r, kept, width);
    }
};
template <template <class, class, class> class Body>
struct Edges<Body, Kit::Avx2FrameLanes> {
    template <class D, class K>
    ZELVO_AVX2_ENTRY static void store(void* dst, const float* v, const float* r, const void* kept, int width) {
        Body<Kit::Avx2FrameLanes, D, K>::store(dst, v, r, kept, width);
    }
};

// The store of Body at L for the codes d and k.
template <template <class, class, class> class Body, class L>
KeptRowStore keptAt(int d, int k) {
    using E = Edges<Body, L>;
    using u8 = std::uint8_t;
    using u16 = std::uint16_t;
    // Rows are the destination and columns are x1, both in the order u8, u16, f32 that
    // Kit::edgeIndex has to follow: a u8 destination with a float x1 is kTable[0][2].
    static constexpr KeptRowStore kTable[3][3] = {
        {&E::template store<u8, u8>, &E::template store<u8, u16>, &E::template store<u8, float>},
        {&E::template store<u16, u8>, &E::template store<u16, u16>, &E::template store<u16, float>},
        {&E::template store<float, u8>, &E::template store<float, u16>, &E::template store<float, float>}};
    return kTable[Kit::edgeIndex(d)][Kit::edgeIndex(k)];
}

} // namespace

// The CPU is not checked here, so the caller must already have settled on a level it can run. Null
// comes back only for a value outside the enumeration.
KeptRowStore keptRowStorer(Level level, int d, int k) {
    using Loaded = Kept<KeptConversion::Loaded>;
    using Stored = Kept<KeptConversion::Stored>;
    switch (level) {
    case Level::Loop: return keptAt<Loaded::Body, Kit::ScalarLanes<Kit::RoundFrame>>(d, k);
    case Level::Sse2: return keptAt<Loaded::Body, Kit::Sse2Lanes>(d, k);
    case Level::Avx2: return keptAt<Loaded::Body, Kit::Avx2Lanes>(d, k);
    case Level::LanesSse2: return keptAt<Stored::Body, Kit::Sse2FrameLanes>(d, k);
    case Level::LanesAvx2: return keptAt<Stored::Body, Kit::Avx2FrameLanes>(d, k);
    }
    return nullptr;
}

// Reads one element through p, which must not be null; prepare4 tests its pointers before it calls
// this.
Sample sampleAt(int code, const void* p) {
    return withCode(code, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        return sampleOf(*static_cast<const T*>(p));
    });
}

Sample integerSample(int code, std::uint32_t v) {
    Sample s;
    s.code = code;
    // The full scale doubles as a bit mask, so larger values wrap and are not clamped: 300 as u8
    // gives 44.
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

// A float above 1.0 does not count as full, so an alpha of 1.5 misses the shortcuts for opaque
// inputs.
bool atFullScale(const Sample& s) {
    return s.code == kTypeF32 ? s.f == 1.0f : s.i >= fullScaleOf(s.code);
}

Sample convertLoop(const Sample& s, int code) {
    return convertBy<Kit::RoundFrame>(s, code);
}
Sample convertHalfUp(const Sample& s, int code) {
    return convertBy<Kit::RoundHalfUp>(s, code);
}
Sample convertKernel(const Sample& s, int code) {
    return convertBy<Kit::RoundTiesToEven>(s, code);
}

// The type comes from a alone. A b of another code would be read from the wrong field, which is
// why process4 converts a2 to m_p first.
Sample mulUnit(const Sample& a, const Sample& b) {
    return withCode(a.code, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        return sampleOf(Kit::mulUnit(valueOf<T>(a), valueOf<T>(b)));
    });
}

float unitValue(const Sample& s) {
    return convertLoop(s, kTypeF32).f;
}

// The comparisons are arranged so that NaN fails the first one and gives 0; -0.5 also gives 0, and
// 1.7 gives 1.
float unitOpacity(float o) {
    return o > 0.0f ? (o < 1.0f ? o : 1.0f) : 0.0f;
}

Sample workingOpacity(int code, float o) {
    const float u = unitOpacity(o);
    if (code == kTypeF32)
        return floatSample(u);
    return withCode(code, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        // Small opacities can vanish in an integer code: for u8, 0.25 gives trunc(64.25) = 64, but
        // 0.001 gives trunc(0.755) = 0.
        if constexpr (Kit::ChannelTraits<T>::kIsFloat)
            return floatSample(u);
        else
            return sampleOf(Kit::RoundFrame::toSample<T>(u));
    });
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
