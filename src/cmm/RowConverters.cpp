#include "cmm/RowConverters.h"

#include "cmm/CMMInterface.h"
#include "cmm/CMMLogging.h"
#include "cmm/StaticConverters.h"
#include "base/RawIntLanes.h"
#include "base/SampleGroup.h"

namespace Zelvo {
namespace DataStorage {

namespace Detail {

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using byte = unsigned char;
using CMM::cColorFormat;

// Lab words carry three colour channels; one-colour words spread their value
// over slots 0 to 2. The count of a word that is neither comes from the word.
template <class T, int Order, bool OneColour, bool Lab>
const byte* unpackT(const sInputConv& conv, const byte* src, u16* w, u32 n) {
    const u32 colours = Lab ? 3u : OneColour ? 1u : conv.colorChannels();
    InputConvDo::unpackPixel<T, Lab>(src, w, n, colours, Order);
    return src + n * sizeof(T);
}

template <class T, int Order, bool Lab>
byte* packT(const sOutputConv&, const u16* w, byte* dst, u32 n) {
    OutputConvDo::packPixel<T, Lab>(w, dst, n, Order);
    return dst + n * sizeof(T);
}

template <class T, bool OneColour, bool Lab>
struct UnpackSet {
    static constexpr sInputConv::UnpackFn fns[4] = {
        unpackT<T, OrderPlain, OneColour, Lab>, unpackT<T, OrderReversed, OneColour, Lab>,
        unpackT<T, OrderExtraFirst, OneColour, Lab>, unpackT<T, OrderBoth, OneColour, Lab>};
};
template <class T, bool Lab>
struct PackSet {
    static constexpr sOutputConv::PackFn fns[4] = {packT<T, OrderPlain, Lab>, packT<T, OrderReversed, Lab>,
                                                   packT<T, OrderExtraFirst, Lab>, packT<T, OrderBoth, Lab>};
};

template <class T>
sInputConv::UnpackFn unpackOf(const cColorFormat& f) {
    const int order = sampleOrderOf(f.word());
    if (f.colorModel() == cColorFormat::ModelLab)
        return UnpackSet<T, false, true>::fns[order];
    // A gray value stored after its extras (extra first) is read from there,
    // not from the first stored sample.
    if (f.colorChannels() == 1)
        return UnpackSet<T, true, false>::fns[order];
    return UnpackSet<T, false, false>::fns[order];
}

template <class T>
sOutputConv::PackFn packOf(const cColorFormat& f) {
    const int order = sampleOrderOf(f.word());
    return f.colorModel() == cColorFormat::ModelLab ? PackSet<T, true>::fns[order] : PackSet<T, false>::fns[order];
}

void reportSampleType(const cColorFormat& f) {
    if (f.colorModel() == cColorFormat::ModelLab)
        qCCritical(CMM::lcCMM(), "Unsupported bytes size: %u\n", f.sampleType());
    else
        qCCritical(CMM::lcCMM(), "Unsupported bytes size:%u\n", f.sampleType());
}

} // namespace

namespace {

template <int N>
void decodeFloatPlanesOf(const byte* src, u16* dst, u32 n, u32 apart) {
    using Kit::Access;
    float last[N * Kit::kGroupSize];
    for (u32 i = 0; i < n; i += Kit::kGroupSize) {
        const byte* at = src + std::size_t(N) * i * sizeof(float);
        if (n - i < u32(Kit::kGroupSize)) {
            // The last pixels come from a copy filled up with zeros.
            std::memset(last, 0, sizeof last);
            at = static_cast<const byte*>(std::memcpy(last, at, std::size_t(N) * (n - i) * sizeof(float)));
        }
        Kit::Group16<float> g[N];
        Kit::loadComponents<N>(g, reinterpret_cast<const float*>(at));
        for (int c = 0; c < N; ++c)
            Kit::store<Access::Unaligned>(dst + c * apart + i, Kit::convert<u16, Kit::RoundFrame>(g[c]));
    }
}

} // namespace

void decodeFloatPlanes(const byte* src, u16* dst, u32 n, u32 samples, u32 apart) {
    if (samples == 3)
        decodeFloatPlanesOf<3>(src, dst, n, apart);
    else
        decodeFloatPlanesOf<4>(src, dst, n, apart);
}

void encodeLab8Pixels(const u16* values, byte* dst, u32 n) {
    // min(w + 127, 65535) >> 8 is (w + 127) / 256 limited to 255. Each pixel
    // of a group of four is stored as four bytes, the fourth of which the next
    // pixel overwrites; so the groups stop before the last pixel.
    using R = Kit::RawIntSse2;
    const R::Vec bias = R::set16(127);
    u32 i = 0;
    for (; i + 4 < n; i += 4) {
        const R::Vec a = R::shr16(R::addSat16(R::load(values + 4 * std::size_t(i)), bias), 8);
        const R::Vec b = R::shr16(R::addSat16(R::load(values + 4 * std::size_t(i) + 8), bias), 8);
        u16 lanes[8];
        R::store(lanes, R::packBytes16(a, b));
        const byte* bytes = reinterpret_cast<const byte*>(lanes);
        for (u32 j = 0; j < 4; ++j)
            std::memcpy(dst + 3 * std::size_t(i + j), bytes + 4 * j, 4);
    }
    for (; i < n; ++i)
        for (u32 o = 0; o < 3; ++o)
            OutputConvDo::encodeLab(values[4 * std::size_t(i) + o], dst[3 * std::size_t(i) + o]);
}

void packFloatPixels3(const float* values, byte* dst, u32 n) {
    Kit::packThreeOfFour(reinterpret_cast<float*>(dst), values, n);
}

void encodeLabFloatPixels(const u16* values, byte* dst, u32 n) {
    // OutputConvDo::encodeLab's value without a branch: 65280 gives exactly
    // 1.0 and the products grow with w.
    Kit::scaleThreeOfFour(reinterpret_cast<float*>(dst), values, n, kInv65280, 1.0f);
}

sInputConv::sInputConv(u32 word) : sCommonConv(word) {
    switch (sampleType()) {
    case cColorFormat::Float: m_unpack = unpackOf<float>(*this); break;
    case cColorFormat::UInt8: m_unpack = unpackOf<u8>(*this); break;
    case cColorFormat::UInt16: m_unpack = unpackOf<u16>(*this); break;
    default: reportSampleType(*this); break;
    }
}

sOutputConv::sOutputConv(u32 word) : sCommonConv(word) {
    switch (sampleType()) {
    case cColorFormat::Float: m_pack = packOf<float>(*this); break;
    case cColorFormat::UInt8: m_pack = packOf<u8>(*this); break;
    case cColorFormat::UInt16: m_pack = packOf<u16>(*this); break;
    default: reportSampleType(*this); break;
    }
}

} // namespace Detail

cDefCMMProcessing::cDefCMMProcessing(const CMM::cXForm::ptr_t& transform)
    : cProcessing(transform),
      tDynamicProcessor(transform ? transform->inputFormat : 0u, transform ? transform->outputFormat : 0u) {}

void cDefCMMProcessing::process(const void* src, void* dst, std::uint32_t count) {
    if (count == 0 || count > Detail::kMaxRowCount || !transformRef)
        return;
    tDynamicProcessor::process(src, dst, count, *transformRef);
}

CMM::cProcessing::ptr_t createProcessing(const CMM::cXForm::ptr_t& transform) {
    using CMM::cColorFormat;
    if (!transform || !transform->entry()) {
        qCCritical(CMM::lcCMM(), "XForm not valid\n");
        return {};
    }
    const std::uint32_t in = transform->inputFormat, out = transform->outputFormat;
    const std::uint32_t refused = cColorFormat::kReservedBit | cColorFormat::kFlavorBit;
    if ((in & refused) || (out & refused)) {
        qCCritical(CMM::lcCMM(), "Pixel format not supported\n");
        return {};
    }
    if (CMM::cProcessing::ptr_t specialised = Detail::createSpecialised(in, out, transform))
        return specialised;
    CMM::cProcessing::ptr_t converter(new cDefCMMProcessing(transform));
    // A side without routine would convert nothing; its word was reported.
    const auto& def = static_cast<const cDefCMMProcessing&>(*converter);
    if (!def.input().hasRoutine() || !def.output().hasRoutine())
        return {};
    return converter;
}

} // namespace DataStorage
} // namespace Zelvo
