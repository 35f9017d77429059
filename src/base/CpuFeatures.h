#pragma once
// The kernel kit, part 3: which vector instruction sets row kernels may use.
//
// The processor's features are detected once per process. The environment
// variable ZELVO_SIMD_MAX (scalar, sse2, ssse3, sse41 or avx2) caps them, read
// once as well; tests cap them further through Testing::SimdCap, so one
// machine runs every path. A family of kernels states what each variant needs
// in a KernelChoice and gets the best one the active features allow; the
// choice is made once and made again only when a test changes the cap.
//
// Kernels that need more than SSE2 are compiled per function with target
// attributes; nothing here turns on an instruction set for a whole file.

#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// Feature bits. Each level includes the ones below it.
enum CpuFeature : std::uint32_t {
    kSse2 = 1u << 0,
    kSsse3 = 1u << 1,
    kSse41 = 1u << 2,
    kAvx2 = 1u << 3,
};

// Levels of the cap, in the order of the bits above.
enum class SimdMax : int { Scalar = 0, Sse2 = 1, Ssse3 = 2, Sse41 = 3, Avx2 = 4 };

// The bits of a level and everything below it.
constexpr std::uint32_t featuresUpTo(SimdMax level) {
    return (1u << static_cast<int>(level)) - 1u;
}

// What the processor offers (the operating system's AVX state included), once.
std::uint32_t detectedFeatures();

// The level named by text (the values of ZELVO_SIMD_MAX); false for other text.
bool parseSimdMax(const char* text, SimdMax& out);

// The detected features limited by ZELVO_SIMD_MAX and by a test's cap: what
// kernels may use now.
std::uint32_t activeFeatures();

inline bool hasFeatures(std::uint32_t needed) { return (activeFeatures() & needed) == needed; }

// Changes whenever a test sets or lifts its cap; kernel choices compare it.
std::uint32_t featureGeneration();

// The variants of one kernel family, best first, each with the features it
// needs; the last should need none (the scalar model). get() answers the
// first variant the active features allow, chosen once per cap.
template <class Fn>
class KernelChoice {
public:
    struct Variant {
        std::uint32_t needs;
        Fn fn;
    };

    KernelChoice(std::initializer_list<Variant> variants) {
        for (const Variant& v : variants)
            if (m_count < kMaxVariants)
                m_variants[m_count++] = v;
    }

    Fn get() const {
        const std::uint32_t generation = featureGeneration();
        if (m_generation.load(std::memory_order_acquire) != generation + 1) {
            m_chosen.store(choose(), std::memory_order_relaxed);
            m_generation.store(generation + 1, std::memory_order_release);
        }
        return m_chosen.load(std::memory_order_relaxed);
    }

private:
    static constexpr int kMaxVariants = 6;

    Fn choose() const {
        const std::uint32_t active = activeFeatures();
        for (int i = 0; i < m_count; ++i)
            if ((active & m_variants[i].needs) == m_variants[i].needs)
                return m_variants[i].fn;
        return nullptr;
    }

    Variant m_variants[kMaxVariants] = {};
    int m_count = 0;
    mutable std::atomic<Fn> m_chosen{nullptr};
    mutable std::atomic<std::uint32_t> m_generation{0};  // 0: not chosen yet
};

// The take test of the row kernels, the one condition every family with
// vector rows asks: the SSE2 baseline is not capped away
// (rowKernelsAllowed), and an area of width w goes to the kernels where also
// w is at least 2 and a multiple of 16 (rowKernelTakes, tested in this
// order).
inline bool rowKernelsAllowed() {
    return hasFeatures(kSse2);
}
inline bool rowKernelTakes(int width) {
    return width >= 2 && rowKernelsAllowed() && (width & 15) == 0;
}

namespace Testing {
// Caps the active features at level for the whole process until lifted (the
// environment's cap still applies below it). Not for concurrent use with
// running kernels.
void setSimdMax(SimdMax level);
void clearSimdMax();

// Caps while alive.
class ScopedSimdMax {
public:
    explicit ScopedSimdMax(SimdMax level) { setSimdMax(level); }
    ~ScopedSimdMax() { clearSimdMax(); }
    ScopedSimdMax(const ScopedSimdMax&) = delete;
    ScopedSimdMax& operator=(const ScopedSimdMax&) = delete;
};
} // namespace Testing

} // namespace Kit

namespace Simd {
// 1 when the SSE2 row kernels may be used (Kit::rowKernelsAllowed), else 0.
inline std::int32_t simdLevel() { return Kit::rowKernelsAllowed() ? 1 : 0; }
} // namespace Simd

} // namespace DataStorage
} // namespace Zelvo
