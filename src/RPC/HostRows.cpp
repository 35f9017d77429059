// Row conversions between the host's samples and the pixel storage's.

#include "RPC/HostServices.h"

#include "pixel/base/MemFill.h"
#include "pixel/base/SampleConversion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Zelvo {

namespace {

using namespace DataStorage;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

std::atomic<bool> g_kernelsAllowed{true};

constexpr std::uint32_t kHostFull16 = 32768;

// ---- one sample ------------------------------------------------------------------

// Float to integer: f * M + 0.5 truncated, limited to 0..M, NaN 0.
template <std::uint32_t M>
std::uint32_t saturate(float f) {
    const float p = f * float(M) + 0.5f;
    if (!(p > 0.0f))
        return 0;
    if (p >= float(M))
        return M;
    return static_cast<std::uint32_t>(p);
}

// Host samples into the storage's types.
u16 u8ToU16(u8 v) { return static_cast<u16>(v * 257u); }
float u8ToF32(u8 v) { return float(v) * (1.0f / 255.0f); }
u8 host16ToU8(u16 v) { return static_cast<u8>((std::min<std::uint32_t>(v, kHostFull16) * 255u + 16384u) >> 15); }
u16 host16ToU16(u16 v) { return static_cast<u16>((std::min<std::uint32_t>(v, kHostFull16) * 65535u + 16384u) >> 15); }
float host16ToF32(u16 v) { return float(std::min<std::uint32_t>(v, kHostFull16)) * (1.0f / 32768.0f); }
u8 f32ToU8(float f) { return static_cast<u8>(saturate<255>(f)); }
u16 f32ToU16(float f) { return static_cast<u16>(saturate<65535>(f)); }

// Storage samples into the host's types.
u16 u8ToHost16(u8 w) { return static_cast<u16>((std::uint32_t(w) * kHostFull16 + 127u) / 255u); }
u8 u16ToU8(u16 w) { return static_cast<u8>((w + 127u) / 257u); }
u16 u16ToHost16(u16 w) { return static_cast<u16>((std::uint32_t(w) * kHostFull16 + 32767u) / 65535u); }
float u16ToF32(u16 w) { return float(w) * (1.0f / 65535.0f); }
u16 f32ToHost16(float f) {
    if (!(f > 0.0f))
        return 0;  // also NaN
    return static_cast<u16>(std::floor(std::min(f, 1.0f) * 32768.0f + 0.5f));
}

// ---- rows ----------------------------------------------------------------------------

using RowFn = void (*)(void*, const void*, std::int32_t);
template <class D, class S>
using KernelFn = int (*)(int, D*, const S*);

template <class D, class S, D (*Convert)(S)>
void convertTail(D* d, const S* s, std::int32_t from, std::int32_t count) {
    for (std::int32_t i = from; i < count; ++i)
        d[i] = Convert(s[i]);
}

// Sample by sample.
template <class D, class S, D (*Convert)(S)>
void row(void* destination, const void* source, std::int32_t count) {
    convertTail<D, S, Convert>(static_cast<D*>(destination), static_cast<const S*>(source), 0, count);
}

// The leading multiple of 16 through the storage's row kernel when it may be
// used, the rest sample by sample.
template <class D, class S, D (*Convert)(S), KernelFn<D, S> Kernel>
void kernelRow(void* destination, const void* source, std::int32_t count) {
    D* d = static_cast<D*>(destination);
    const S* s = static_cast<const S*>(source);
    std::int32_t done = 0;
    if (count >= 16 && g_kernelsAllowed.load(std::memory_order_relaxed) && Simd::simdLevel() > 0)
        done = Kernel(count, d, s);
    convertTail<D, S, Convert>(d, s, done, count);
}

template <class T>
void copyRow(void* destination, const void* source, std::int32_t count) {
    std::memcpy(destination, source, std::size_t(count) * sizeof(T));
}

// [channel type][host type], index 0 8-bit, 1 16-bit, 2 float.
constexpr RowFn kFromHost[3][3] = {
    {copyRow<u8>, row<u8, u16, host16ToU8>, kernelRow<u8, float, f32ToU8, Simd::convertRowF32ToU8>},
    {kernelRow<u16, u8, u8ToU16, Simd::convertRowU8ToU16>, row<u16, u16, host16ToU16>,
     kernelRow<u16, float, f32ToU16, Simd::convertRowF32ToU16>},
    {kernelRow<float, u8, u8ToF32, Simd::convertRowU8ToF32>, row<float, u16, host16ToF32>, copyRow<float>},
};

// [host type][channel type].
constexpr RowFn kToHost[3][3] = {
    {copyRow<u8>, kernelRow<u8, u16, u16ToU8, Simd::convertRowU16ToU8>,
     kernelRow<u8, float, f32ToU8, Simd::convertRowF32ToU8>},
    {row<u16, u8, u8ToHost16>, row<u16, u16, u16ToHost16>, row<u16, float, f32ToHost16>},
    {kernelRow<float, u8, u8ToF32, Simd::convertRowU8ToF32>, kernelRow<float, u16, u16ToF32, Simd::convertRowU16ToF32>,
     copyRow<float>},
};

int typeIndex(ChannelType type) {
    return type >= kTypeF32 && type <= kTypeU8 ? -type - 1 : -1;
}

bool knownHostType(ChannelType type) {
    if (typeIndex(type) >= 0)
        return true;
    qCCritical(lcAdobePlugin(), "Unknown host channel type: %d", type);
    return false;
}

bool knownChannelType(ChannelType type) {
    if (typeIndex(type) >= 0)
        return true;
    qCCritical(lcAdobePlugin(), "Unknown zelvo channel type: %d", type);
    return false;
}

template <class T>
void invert(void* row, std::int32_t count, T full) {
    T* p = static_cast<T*>(row);
    for (std::int32_t i = 0; i < count; ++i)
        p[i] = static_cast<T>(full - std::min<T>(p[i], full));
}

void invertFloat(void* row, std::int32_t count) {
    float* p = static_cast<float*>(row);
    for (std::int32_t i = 0; i < count; ++i)
        p[i] = 1.0f - p[i];
}

} // namespace

bool rowFromHost(void* destination, const void* source, ChannelType destinationType, ChannelType hostType,
                 std::int32_t count) {
    if (!knownHostType(hostType) || !knownChannelType(destinationType))
        return false;
    if (count > 0)
        kFromHost[typeIndex(destinationType)][typeIndex(hostType)](destination, source, count);
    return true;
}

bool rowToHost(void* destination, const void* source, ChannelType hostType, ChannelType sourceType,
               std::int32_t count) {
    if (!knownHostType(hostType) || !knownChannelType(sourceType))
        return false;
    if (count > 0)
        kToHost[typeIndex(hostType)][typeIndex(sourceType)](destination, source, count);
    return true;
}

bool invertRow(void* row, ChannelType type, std::int32_t count) {
    switch (type) {
    case kTypeU8: invert<u8>(row, count, 255); return true;
    case kTypeU16: invert<u16>(row, count, 65535); return true;
    case kTypeF32: invertFloat(row, count); return true;
    default:
        qCCritical(lcAdobePlugin(), "Unknown zelvo channel type: %d", type);
        return false;
    }
}

bool invertHostRow(void* row, ChannelType hostType, std::int32_t count) {
    switch (hostType) {
    case kTypeU8: invert<u8>(row, count, 255); return true;
    // Samples above the host's full scale count as full scale, as when read.
    case kTypeU16: invert<u16>(row, count, u16(kHostFull16)); return true;
    case kTypeF32: invertFloat(row, count); return true;
    default:
        qCCritical(lcAdobePlugin(), "Unknown zelvo channel type: %d", hostType);
        return false;
    }
}

namespace Detail {
void setHostRowKernelsAllowed(bool allowed) {
    g_kernelsAllowed.store(allowed, std::memory_order_relaxed);
}
} // namespace Detail

} // namespace Zelvo
