// Vector variants of the grid kernels: an SSE2 set (the baseline) and an AVX2
// set compiled for that target alone; Interpolation.cpp lets the kernel kit
// choose between them and the scalar set at run time.

#include "cmm/InterpolationCore.h"

#if defined(__x86_64__) || defined(__i386__)
#define ZELVO_CMM_X86 1
#include "base/RawIntLanes.h"
#endif

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace CMM {

#ifdef ZELVO_CMM_X86

namespace Sse2 {
namespace {
using WideRaw = DataStorage::Kit::RawIntSse2;
using HalfRaw = DataStorage::Kit::RawIntSse2;
#include "cmm/InterpolationLanes.h"
} // namespace
} // namespace Sse2

// Everything from here to the pop is compiled for AVX2; only the kit's choice
// calls into it, on processors that have it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace Avx2 {
namespace {

using WideRaw = DataStorage::Kit::RawIntAvx2;
using HalfRaw = DataStorage::Kit::RawIntSse2;
#include "cmm/InterpolationLanes.h"

} // namespace
} // namespace Avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const sInterpKernels* Detail::sse2InterpKernels() {
    return &Sse2::kKernels;
}
const sInterpKernels* Detail::avx2InterpKernels() {
    return &Avx2::kKernels;
}

#else

const sInterpKernels* Detail::sse2InterpKernels() {
    return nullptr;
}
const sInterpKernels* Detail::avx2InterpKernels() {
    return nullptr;
}

#endif

} // namespace CMM
} // namespace Zelvo
