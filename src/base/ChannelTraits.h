#pragma once
// The kernel kit, part 1: what a pixel type is to a kernel, and the one place
// that turns runtime type codes into template instances.
//
// The kit lives in Zelvo::DataStorage::Kit. Every operator, blend mode and
// converter family describes its sample types through ChannelTraits<T>,
// reaches its template instances through withType (one code) or a
// CreatorTable (two to five codes), rounds through a named policy of
// base/Rounding.h, picks its row kernels through base/CpuFeatures.h
// and walks tiles through base/TileGrid.h.

#include "base/ChannelTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// Per sample type: its code, size, full scale and unit constants, and the
// inversion (full scale minus the value) that CMYK-style operators apply.
//   kUnit: multiplying a stored value by it gives the 0..1 working value
//          (the single-precision value nearest 1 / full scale; applied by
//          multiplication, never division, so full scale reads as exactly 1).
template <class T>
struct ChannelTraits;

template <>
struct ChannelTraits<std::uint8_t> {
    using Type = std::uint8_t;
    static constexpr ChannelType kCode = kTypeU8;
    static constexpr std::uint32_t kSize = 1;
    static constexpr bool kIsFloat = false;
    static constexpr std::uint32_t kFullScale = 255;
    static constexpr float kFullScaleF = 255.0f;
    static constexpr float kUnit = 1.0f / 255.0f;   // 0.003921569
    static constexpr double kUnitF64 = 1.0 / 255.0;
    static constexpr Type invert(Type v) { return Type(255u - v); }
    // a * b / 255 rounded to nearest, exact for all 8-bit operands.
    static constexpr Type mulUnit(std::uint32_t a, std::uint32_t b) {
        return Type((a * b * 32897u + 4177919u) >> 23);
    }
    // (y * w + (255 - w) * x + 127) / 255: weight 0 gives x, 255 gives y. The
    // sum stays below 65536, where the multiply-and-shift of mulUnit is the
    // exact quotient.
    static constexpr Type lerpUnit(std::uint32_t x, std::uint32_t y, std::uint32_t w) {
        return Type(((y * w + (255u - w) * x) * 32897u + 4177919u) >> 23);
    }
};

template <>
struct ChannelTraits<std::uint16_t> {
    using Type = std::uint16_t;
    static constexpr ChannelType kCode = kTypeU16;
    static constexpr std::uint32_t kSize = 2;
    static constexpr bool kIsFloat = false;
    static constexpr std::uint32_t kFullScale = 65535;
    static constexpr float kFullScaleF = 65535.0f;
    static constexpr float kUnit = 1.0f / 65535.0f;  // 0.000015259022
    static constexpr double kUnitF64 = 1.0 / 65535.0;
    static constexpr Type invert(Type v) { return Type(65535u - v); }
    // a * b / 65535 rounded to nearest (the product is below 2^32).
    static constexpr Type mulUnit(std::uint32_t a, std::uint32_t b) { return Type((a * b + 32767u) / 65535u); }
    // (y * w + (65535 - w) * x + 32767) / 65535; the sum is at most
    // 65535 * 65535 + 32767, below 2^32.
    static constexpr Type lerpUnit(std::uint32_t x, std::uint32_t y, std::uint32_t w) {
        return Type((y * w + (65535u - w) * x + 32767u) / 65535u);
    }
};

template <>
struct ChannelTraits<float> {
    using Type = float;
    static constexpr ChannelType kCode = kTypeF32;
    static constexpr std::uint32_t kSize = 4;
    static constexpr bool kIsFloat = true;
    static constexpr float kFullScaleF = 1.0f;
    static constexpr float kUnit = 1.0f;
    static constexpr double kUnitF64 = 1.0;
    static constexpr Type invert(Type v) { return 1.0f - v; }
    static constexpr Type mulUnit(float a, float b) { return a * b; }
    // (1 - w) * x + w * y, in this order.
    static constexpr Type lerpUnit(float x, float y, float w) { return (1.0f - w) * x + w * y; }
};

template <>
struct ChannelTraits<double> {
    using Type = double;
    static constexpr ChannelType kCode = kTypeF64;
    static constexpr std::uint32_t kSize = 8;
    static constexpr bool kIsFloat = true;
    static constexpr double kFullScaleF = 1.0;
    static constexpr double kUnitF64 = 1.0;
    static constexpr Type invert(Type v) { return 1.0 - v; }
};

// The sample type of a code (-1 to -4).
template <int Code>
struct TypeOfCode;
template <> struct TypeOfCode<kTypeU8> { using Type = std::uint8_t; };
template <> struct TypeOfCode<kTypeU16> { using Type = std::uint16_t; };
template <> struct TypeOfCode<kTypeF32> { using Type = float; };
template <> struct TypeOfCode<kTypeF64> { using Type = double; };
template <int Code>
using TypeOf = typename TypeOfCode<Code>::Type;

// The unit-range conversions between the integer types: 8 to 16 bits as
// v * 257, 16 to 8 bits as (v + 127) / 257.
constexpr std::uint16_t widenU8(std::uint8_t v) { return std::uint16_t(v * 257u); }
constexpr std::uint8_t narrowU16(std::uint16_t v) { return std::uint8_t((v + 127u) / 257u); }

// Passed to the callable of withType: names the type without a value of it.
template <class T>
struct TypeTag {
    using Type = T;
    using Traits = ChannelTraits<T>;
};

// Which codes a dispatch accepts: the operator types (-1, -2, -3) or, for
// sample conversions, these and f64 (-4).
enum class TypeSet { Operators = 3, Samples = 4 };

// Calls f(TypeTag<T>{}) for the sample type of code and returns true; false
// without a call when the code is not in the set. The callable's result is
// dropped; capture what it produces.
template <TypeSet Set = TypeSet::Operators, class F>
bool withType(ChannelType code, F&& f) {
    switch (code) {
    case kTypeU8: f(TypeTag<std::uint8_t>{}); return true;
    case kTypeU16: f(TypeTag<std::uint16_t>{}); return true;
    case kTypeF32: f(TypeTag<float>{}); return true;
    case kTypeF64:
        // Operator dispatches never instantiate their callable for double.
        if constexpr (Set == TypeSet::Samples) {
            f(TypeTag<double>{});
            return true;
        } else {
            return false;
        }
    default: return false;
    }
}

// The factory message of an unsupported combination, under "lib.ds" at
// critical level (written only when that level is enabled there):
// "( %d, %d ) unsupported parameters type\n" or the three-code form.
void reportUnsupportedTypes(int a, int b);
void reportUnsupportedTypes(int a, int b, int c);

// The codes a factory prints in its message, as positions of its arguments
// (two or three of them; a family may leave some codes out of the message).
template <std::size_t P>
using PrintedCodes = std::array<std::size_t, P>;

// The creator table of a family whose instances are indexed by N codes, each
// -1, -2 or -3: one entry per combination, made at compile time from
// Make<codes...>::create(args...). create() looks the entry up, or prints the
// factory message with the printed codes and returns Result{} (a null pointer).
//
//   template <int D, int X, int Y> struct MakeMul {
//       static BaseDataProcessing::ptr_t create() { return new DataProcessing_mul<D, X, Y>; }
//   };
//   using MulTable = CreatorTable<3, MakeMul, BaseDataProcessing::ptr_t>;
//   return MulTable::create({d, x, y}, {0, 1, 2});
template <std::size_t N, template <int...> class Make, class Result, class... Args>
class CreatorTable {
public:
    static_assert(N >= 1 && N <= 5, "families are indexed by one to five codes");
    static constexpr std::size_t kCodes = 3;

    static constexpr std::size_t entryCount() {
        std::size_t n = 1;
        for (std::size_t i = 0; i < N; ++i)
            n *= kCodes;
        return n;
    }

    // The entry's index of the codes, or entryCount() when any is unsupported.
    static constexpr std::size_t indexOf(const std::array<int, N>& codes) {
        std::size_t index = 0;
        for (std::size_t i = N; i-- > 0;) {
            const int c = codes[i];
            if (c > -1 || c < -int(kCodes))
                return entryCount();
            index = index * kCodes + std::size_t(-c - 1);
        }
        return index;
    }

    template <std::size_t P>
    static Result create(const std::array<int, N>& codes, const PrintedCodes<P>& printed, Args... args) {
        static_assert(P == 2 || P == 3, "the factory message names two or three codes");
        const std::size_t index = indexOf(codes);
        if (index < entryCount())
            return table()[index](std::forward<Args>(args)...);
        if (P == 2)
            reportUnsupportedTypes(codes[printed[0]], codes[printed[1 % P]]);
        else
            reportUnsupportedTypes(codes[printed[0]], codes[printed[1 % P]], codes[printed[2 % P]]);
        return Result{};
    }

private:
    using Fn = Result (*)(Args...);

    // Code k of entry I: digit k of I in base 3, digit 0 giving -1.
    static constexpr int codeOf(std::size_t entry, std::size_t k) {
        for (std::size_t i = 0; i < k; ++i)
            entry /= kCodes;
        return -int(entry % kCodes) - 1;
    }

    template <std::size_t I, std::size_t... K>
    static Result makeEntry(std::index_sequence<K...>, Args... args) {
        return Make<codeOf(I, K)...>::create(std::forward<Args>(args)...);
    }

    template <std::size_t I>
    static Result entry(Args... args) {
        return makeEntry<I>(std::make_index_sequence<N>(), std::forward<Args>(args)...);
    }

    template <std::size_t... I>
    static constexpr std::array<Fn, sizeof...(I)> makeTable(std::index_sequence<I...>) {
        return {{&entry<I>...}};
    }

    static const std::array<Fn, entryCount()>& table() {
        static constexpr std::array<Fn, entryCount()> kTable = makeTable(std::make_index_sequence<entryCount()>());
        return kTable;
    }
};

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
