// Row conversions between the host's samples and the pixel storage's.
//
// One frame over the kernel kit: every pair of types is a term that converts
// one sample. Pairs whose host end is 16-bit follow the host's 0..32768 scale;
// every other pair converts as the storage does, and those whose types differ
// take the kit's group conversion for their leading groups of 16 when the
// active features allow it (a KernelChoice, so ZELVO_SIMD_MAX and a test's cap
// reach these rows too).

#include "RPC/HostServices.h"

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Zelvo {

namespace {

using namespace DataStorage;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

// The host's 16-bit samples run from 0 to this; values above count as it.
constexpr std::uint32_t kHostFull16 = 32768;
constexpr float kHostUnit16 = 1.0f / 32768.0f;

inline std::uint32_t hostLimited(u16 v) { return std::min<std::uint32_t>(v, kHostFull16); }

enum class Direction { FromHost, ToHost };

// Whether the host end of a pair holds the host's 16-bit samples.
template <Direction Dir, class D, class S>
constexpr bool kHostScale = std::is_same<std::conditional_t<Dir == Direction::FromHost, S, D>, u16>::value;

// ---- terms: one sample of S into D --------------------------------------------------

// The storage's own conversion: 8 <-> 16 bits by 257, integers to float by
// their unit, float to integer rounded half up, saturating, NaN 0. Pairs of
// two types have the kit's groups for their heads.
template <Direction Dir, class D, class S>
struct Term {
    static constexpr bool kGroups = !std::is_same<D, S>::value;
    static D sample(S v) { return Kit::convertSample<D, Kit::RoundHalfUp>(v); }
};

// The host's 16-bit scale.
template <>
struct Term<Direction::FromHost, u8, u16> {
    static constexpr bool kGroups = false;
    static u8 sample(u16 v) { return static_cast<u8>(Kit::rescaleHalfUp<kHostFull16, 255>(hostLimited(v))); }
};
template <>
struct Term<Direction::FromHost, u16, u16> {
    static constexpr bool kGroups = false;
    static u16 sample(u16 v) { return static_cast<u16>(Kit::rescaleHalfUp<kHostFull16, 65535>(hostLimited(v))); }
};
template <>
struct Term<Direction::FromHost, float, u16> {
    static constexpr bool kGroups = false;
    static float sample(u16 v) { return float(hostLimited(v)) * kHostUnit16; }
};
template <>
struct Term<Direction::ToHost, u16, u8> {
    static constexpr bool kGroups = false;
    static u16 sample(u8 w) { return static_cast<u16>(Kit::rescaleHalfUp<255, kHostFull16>(w)); }
};
template <>
struct Term<Direction::ToHost, u16, u16> {
    static constexpr bool kGroups = false;
    static u16 sample(u16 w) { return static_cast<u16>(Kit::rescaleHalfUp<65535, kHostFull16>(w)); }
};
template <>
struct Term<Direction::ToHost, u16, float> {
    static constexpr bool kGroups = false;
    static u16 sample(float f) { return static_cast<u16>(Kit::RoundHalfUp::toScale<kHostFull16>(f)); }
};

// ---- the frame -----------------------------------------------------------------------

template <class D, class S>
using GroupRun = std::int32_t (*)(std::int32_t, D*, const S*);

// The leading groups of 16 through the kit's group conversion, exact halves
// to even as the storage's row kernels round; answers the samples converted.
template <class D, class S>
std::int32_t groupRun(std::int32_t count, D* d, const S* s) {
    const std::int32_t n = count & ~std::int32_t(Kit::kGroupSize - 1);
    for (std::int32_t i = 0; i < n; i += Kit::kGroupSize) {
        Kit::Group16<S> g;
        Kit::load(g, s + i);
        Kit::store(d + i, Kit::convert<D, Kit::RoundTiesToEven>(g));
    }
    return n;
}

template <class D, class S>
GroupRun<D, S> groupKernel() {
    static const Kit::KernelChoice<GroupRun<D, S>> choice{{Kit::kSse2, &groupRun<D, S>}, {0, nullptr}};
    return choice.get();
}

template <Direction Dir, class D, class S>
void convertRow(void* destination, const void* source, std::int32_t count) {
    D* d = static_cast<D*>(destination);
    const S* s = static_cast<const S*>(source);
    if constexpr (std::is_same<D, S>::value && !kHostScale<Dir, D, S>) {
        std::memcpy(d, s, std::size_t(count) * sizeof(D));
    } else {
        using T = Term<Dir, D, S>;
        std::int32_t done = 0;
        if constexpr (T::kGroups) {
            if (count >= Kit::kGroupSize) {
                if (const GroupRun<D, S> run = groupKernel<D, S>())
                    done = run(count, d, s);
            }
        }
        for (std::int32_t i = done; i < count; ++i)
            d[i] = T::sample(s[i]);
    }
}

// The row of the destination and source types, both known.
template <Direction Dir>
void dispatchRow(void* destination, const void* source, ChannelType destinationType, ChannelType sourceType,
                 std::int32_t count) {
    Kit::withType(destinationType, [&](auto dt) {
        Kit::withType(sourceType, [&](auto st) {
            convertRow<Dir, typename decltype(dt)::Type, typename decltype(st)::Type>(destination, source, count);
        });
    });
}

// A pixel type code the rows take (-1, -2, -3); other codes are logged.
bool knownType(ChannelType type, const char* side) {
    if (Kit::withType(type, [](auto) {}))
        return true;
    qCCritical(lcAdobePlugin(), "Unknown %s channel type: %d", side, type);
    return false;
}

template <class T, class Invert>
void invertSamples(void* row, std::int32_t count, Invert invert) {
    T* p = static_cast<T*>(row);
    for (std::int32_t i = 0; i < count; ++i)
        p[i] = invert(p[i]);
}

} // namespace

bool rowFromHost(void* destination, const void* source, ChannelType destinationType, ChannelType hostType,
                 std::int32_t count) {
    if (!knownType(hostType, "host") || !knownType(destinationType, "zelvo"))
        return false;
    if (count > 0)
        dispatchRow<Direction::FromHost>(destination, source, destinationType, hostType, count);
    return true;
}

bool rowToHost(void* destination, const void* source, ChannelType hostType, ChannelType sourceType,
               std::int32_t count) {
    if (!knownType(hostType, "host") || !knownType(sourceType, "zelvo"))
        return false;
    if (count > 0)
        dispatchRow<Direction::ToHost>(destination, source, hostType, sourceType, count);
    return true;
}

bool invertRow(void* row, ChannelType type, std::int32_t count) {
    if (!knownType(type, "zelvo"))
        return false;
    Kit::withType(type, [&](auto tag) {
        using Traits = typename decltype(tag)::Traits;
        invertSamples<typename Traits::Type>(row, count, [](typename Traits::Type v) { return Traits::invert(v); });
    });
    return true;
}

bool invertHostRow(void* row, ChannelType hostType, std::int32_t count) {
    if (!knownType(hostType, "zelvo"))
        return false;
    Kit::withType(hostType, [&](auto tag) {
        using Traits = typename decltype(tag)::Traits;
        using T = typename Traits::Type;
        if constexpr (std::is_same<T, u16>::value) {
            // Samples above the host's full scale count as full scale, as when read.
            invertSamples<u16>(row, count, [](u16 v) { return static_cast<u16>(kHostFull16 - hostLimited(v)); });
        } else {
            invertSamples<T>(row, count, [](T v) { return Traits::invert(v); });
        }
    });
    return true;
}

} // namespace Zelvo
