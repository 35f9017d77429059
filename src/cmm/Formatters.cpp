#include "cmm/Formatters.h"

#include "cmm/CMMLogging.h"
#include "cmm/Interpolation.h"
#include "cmm/Rounding.h"
#include "cmm/RowConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zelvo {
namespace CMM {

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using byte = unsigned char;

constexpr u32 kWorkingSlots = 16;

// Sample order of a pixel of n samples: stored sample of working value j.
enum class Order { Plain, Reversed, ExtraFirst, ReversedExtraFirst };

template <Order O>
inline u32 sampleIndex(u32 j, u32 n) {
    switch (O) {
    case Order::Plain: return j;
    case Order::Reversed: return n - 1 - j;
    case Order::ExtraFirst: return j < n - 1 ? j + 1 : 0;
    case Order::ReversedExtraFirst: return j < n - 1 ? n - 2 - j : n - 1;
    }
    return j;
}

struct U8 {
    using T = u8;
    static u16 decode(u8 s) { return static_cast<u16>(s * 257u); }
    static u8 encode(u16 w) { return static_cast<u8>((w + 127u) / 257u); }
};
struct U16 {
    using T = u16;
    static u16 decode(u16 s) { return s; }
    static u16 encode(u16 w) { return w; }
};
struct F32 {
    using T = float;
    static u16 decode(float f) { return Detail::roundToU16(f * 65535.0f); }
    static float encode(u16 w) { return float(w) * Detail::kInv65535; }
};

// Lab in floats: L* 0..100, a* and b* -128..127.9961 (not-a-number gives 0).
inline u16 labDecode(u32 channel, float v) {
    if (channel == 0) {
        const float l = v > 0.0f ? std::min(v, 100.0f) : 0.0f;
        return static_cast<u16>(static_cast<u32>(l * 652.8f + 0.5f));
    }
    if (std::isnan(v))
        return 0;
    const float ab = std::min(std::max(v, -128.0f), 127.9961f);
    return static_cast<u16>(static_cast<u32>((ab + 128.0f) * 256.0f + 0.5f));
}
inline float labEncode(u32 channel, u16 w) {
    return channel == 0 ? float(w) * 0.0015318628f : float(w) * (1.0f / 256.0f) - 128.0f;
}

template <class S, Order O, bool OneColour, bool Lab>
const byte* unpackT(const Detail::sInputConv& conv, const byte* src, u16* w, u32 n) {
    using T = typename S::T;
    const u32 colours = conv.colorChannels();
    const u32 extraBase = std::max<u32>(colours, 3);
    for (u32 j = 0; j < n; ++j) {
        T s;
        std::memcpy(&s, src + sampleIndex<O>(j, n) * sizeof(T), sizeof(T));
        const u16 v = (Lab && j < 3) ? labDecode(j, float(s)) : S::decode(s);
        w[j < colours ? j : extraBase + (j - colours)] = v;
    }
    if (OneColour) {
        w[1] = w[0];
        w[2] = w[0];
    }
    return src + n * sizeof(T);
}

template <class S, Order O, bool Lab>
byte* packT(const Detail::sOutputConv&, const u16* w, byte* dst, u32 n) {
    using T = typename S::T;
    for (u32 j = 0; j < n; ++j) {
        const T s = (Lab && j < 3) ? static_cast<T>(labEncode(j, w[j])) : S::encode(w[j]);
        std::memcpy(dst + sampleIndex<O>(j, n) * sizeof(T), &s, sizeof(T));
    }
    return dst + n * sizeof(T);
}

// Index of the order bits: plain, reversed, extra first, both.
inline int orderIndex(const cColorFormat& f) {
    return (f.reversed() ? 1 : 0) + (f.extraFirst() ? 2 : 0);
}

template <class S, bool OneColour, bool Lab>
struct UnpackSet {
    static constexpr Detail::sInputConv::UnpackFn fns[4] = {
        unpackT<S, Order::Plain, OneColour, Lab>, unpackT<S, Order::Reversed, OneColour, Lab>,
        unpackT<S, Order::ExtraFirst, OneColour, Lab>, unpackT<S, Order::ReversedExtraFirst, OneColour, Lab>};
};
template <class S, bool Lab>
struct PackSet {
    static constexpr Detail::sOutputConv::PackFn fns[4] = {
        packT<S, Order::Plain, Lab>, packT<S, Order::Reversed, Lab>, packT<S, Order::ExtraFirst, Lab>,
        packT<S, Order::ReversedExtraFirst, Lab>};
};

// False (with the message) for words no routine can serve.
bool supported(const Detail::sCommonConv& conv) {
    if (conv.sampleType() > cColorFormat::UInt16) {
        qCCritical(lcCMM(), "Unsupported bytes size: %u\n", conv.sampleType());
        return false;
    }
    if (conv.workingSlots() > kWorkingSlots) {
        qCCritical(lcCMM(), "Unsupported channel count: %u colour and %u extra channels\n", conv.colorChannels(),
                   conv.extraChannels());
        return false;
    }
    return true;
}

bool isLabFloat(const cColorFormat& f) {
    return f.colorModel() == cColorFormat::ModelLab && f.sampleType() == cColorFormat::Float;
}

} // namespace

namespace Detail {

u32 sCommonConv::workingSlots() const {
    return std::max<u32>(colorChannels(), 3) + extraChannels();
}

sInputConv::sInputConv(u32 word) : sCommonConv(word) {
    if (!supported(*this))
        return;
    const int order = orderIndex(*this);
    if (isLabFloat(*this)) {
        m_unpack = UnpackSet<F32, false, true>::fns[order];
        return;
    }
    // One colour value goes to three slots; its layout follows the reversed bit only.
    const bool one = colorChannels() == 1;
    const int oneOrder = reversed() ? 1 : 0;
    switch (sampleType()) {
    case cColorFormat::Float:
        m_unpack = one ? UnpackSet<F32, true, false>::fns[oneOrder] : UnpackSet<F32, false, false>::fns[order];
        break;
    case cColorFormat::UInt8:
        m_unpack = one ? UnpackSet<U8, true, false>::fns[oneOrder] : UnpackSet<U8, false, false>::fns[order];
        break;
    case cColorFormat::UInt16:
        m_unpack = one ? UnpackSet<U16, true, false>::fns[oneOrder] : UnpackSet<U16, false, false>::fns[order];
        break;
    }
}

sOutputConv::sOutputConv(u32 word) : sCommonConv(word) {
    if (!supported(*this))
        return;
    const int order = colorChannels() == 1 ? (reversed() ? 1 : 0) : orderIndex(*this);
    if (isLabFloat(*this)) {
        m_pack = PackSet<F32, true>::fns[orderIndex(*this)];
        return;
    }
    switch (sampleType()) {
    case cColorFormat::Float: m_pack = PackSet<F32, false>::fns[order]; break;
    case cColorFormat::UInt8: m_pack = PackSet<U8, false>::fns[order]; break;
    case cColorFormat::UInt16: m_pack = PackSet<U16, false>::fns[order]; break;
    }
}

} // namespace Detail

template <class In, class Out>
void tDynamicProcessor<In, Out>::process(const void* src, void* dst, u32 count, const cXForm& xform) const {
    const In& in = input();
    const Out& out = output();
    const u32 ci = in.colorChannels(), ei = in.extraChannels();
    const u32 co = out.colorChannels(), eo = out.extraChannels();
    const u32 extraBase = std::max<u32>(ci, 3);
    if (!in.hasRoutine() || !out.hasRoutine() || extraBase + eo > kWorkingSlots) {
        qCCritical(lcCMM(), "No formatter for the words %#x and %#x: nothing converted\n", in.word(), out.word());
        return;
    }

    u16 wIn[kWorkingSlots] = {};
    u16 wOut[kWorkingSlots] = {};
    // Output extras the input lacks are full scale (an added alpha is opaque).
    for (u32 s = extraBase + ei; s < extraBase + eo; ++s)
        wIn[s] = 65535;

    const auto* s = static_cast<const byte*>(src);
    auto* d = static_cast<byte*>(dst);
    for (u32 i = 0; i < count; ++i) {
        s = in.unpack(s, wIn, ci + ei);
        xform.pixelEval(wIn, wOut);
        for (u32 k = 0; k < eo; ++k)
            wOut[co + k] = wIn[extraBase + k];
        d = out.pack(wOut, d, co + eo);
    }
}

template class tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>;
// The bridge's default converter runs the same row loop over its own routines.
template class tDynamicProcessor<DataStorage::Detail::sInputConv, DataStorage::Detail::sOutputConv>;

} // namespace CMM
} // namespace Zelvo
