/*
 * Works out which instruction sets kernels may use by and-ing three masks: the processor probe,
 * the environment cap and the test cap. The first two are computed on first use and kept in
 * function statics, so later changes to the environment have no effect. The test cap and the
 * generation counter are atomics, and each cap change advances the counter, which makes
 * KernelChoice choose again.
 */
#include "base/CpuFeatures.h"

#include "base/Logging.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define ZELVO_X86 1
#endif

namespace Zelvo {
namespace DataStorage {
namespace Kit {

namespace {

#ifdef ZELVO_X86
// The extended state the OS saves on a context switch (XGETBV 0).
std::uint64_t osSavedState() {
    // XGETBV faults unless OSXSAVE is set, so probe tests that bit first and relies on && to stop
    // before this call.
    std::uint32_t eax = 0, edx = 0;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return (std::uint64_t(edx) << 32) | eax;
}
#endif

std::uint32_t probe() {
#ifdef ZELVO_X86
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    const unsigned int maxLeaf = eax;
    if (maxLeaf == 0)
        return 0;
    __cpuid(1, eax, ebx, ecx, edx);
    // FPU, CMOV, MMX, FXSR, SSE and SSE2.
    const unsigned int base = (1u << 0) | (1u << 15) | (1u << 23) | (1u << 24) | (1u << 25) | (1u << 26);
    if ((edx & base) != base)
        return 0;
    std::uint32_t features = kSse2;
    // Each missing level ends the probe, so a set bit implies all lower ones, as the cumulative
    // masks of featuresUpTo expect.
    if (!(ecx & (1u << 9)))
        return features;
    features |= kSsse3;
    if (!(ecx & (1u << 19)))
        return features;
    features |= kSse41;
    // AVX2 needs AVX, OSXSAVE and the OS saving the XMM and YMM state.
    const bool avx = (ecx & (1u << 28)) && (ecx & (1u << 27)) && (osSavedState() & 6u) == 6u;
    // Leaf 7 is read only if leaf 0 reported it as available.
    if (avx && maxLeaf >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        if (ebx & (1u << 5))
            features |= kAvx2;
    }
    return features;
#else
    return 0;
#endif
}

std::uint32_t environmentCap() {
    const char* text = std::getenv("ZELVO_SIMD_MAX");
    // All ones means no cap, because the and in activeFeatures then changes nothing.
    if (!text || !*text)
        return ~0u;
    SimdMax level;
    if (!parseSimdMax(text, level)) {
        qCWarning(lcKernel(), "ZELVO_SIMD_MAX=%s is not one of scalar, sse2, ssse3, sse41, avx2; not capped\n",
                  text);
        return ~0u;
    }
    // For example, sse41 is level 3 and gives (1 << 3) - 1 = 7, the three lowest feature bits.
    return featuresUpTo(level);
}

std::atomic<std::uint32_t> g_testCap{~0u};
std::atomic<std::uint32_t> g_generation{0};

} // namespace

std::uint32_t detectedFeatures() {
    static const std::uint32_t features = probe();
    return features;
}

bool parseSimdMax(const char* text, SimdMax& out) {
    static const struct {
        const char* name;
        SimdMax level;
    } kNames[] = {{"scalar", SimdMax::Scalar},
                  {"sse2", SimdMax::Sse2},
                  {"ssse3", SimdMax::Ssse3},
                  {"sse41", SimdMax::Sse41},
                  {"avx2", SimdMax::Avx2}};
    for (const auto& n : kNames) {
        if (std::strcmp(text, n.name) == 0) {
            out = n.level;
            return true;
        }
    }
    return false;
}

std::uint32_t activeFeatures() {
    static const std::uint32_t capped = detectedFeatures() & environmentCap();
    return capped & g_testCap.load(std::memory_order_acquire);
}

std::uint32_t featureGeneration() {
    return g_generation.load(std::memory_order_acquire);
}

namespace Testing {
void setSimdMax(SimdMax level) {
    g_testCap.store(featuresUpTo(level), std::memory_order_release);
    // Advanced after the store, so a thread that acquires the new generation also sees the new cap
    // when it chooses again.
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}
void clearSimdMax() {
    g_testCap.store(~0u, std::memory_order_release);
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}
} // namespace Testing

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
