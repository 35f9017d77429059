#include "cmm/RowConverters.h"

#include "cmm/CMMInterface.h"
#include "cmm/CMMLogging.h"
#include "cmm/StaticConverters.h"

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
