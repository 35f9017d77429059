#pragma once
// Specialised row converters: both colour-format words are template
// arguments, so pixel sizes, working slots and sample rules are constants and
// the row loop has no per-pixel choice. The sample rules are those of the
// default converter (cmm/RowConverters.h).
//
// The factory's members are the 320 pairs of the 24 canonical words (Gray,
// Gray + alpha, RGB, RGB + alpha, Lab, Lab + alpha, CMYK, CMYK + alpha, each
// 8-bit, 16-bit and float) by the sample-type pairs 8/8, 8/16, 16/8, 16/16 and
// float/float. The display members convert each canonical word into stored
// B G R (394265) or B G R A (396441) bytes, and 396441 into itself.

#include "cmm/ColorFormat.h"
#include "cmm/Processing.h"
#include "cmm/RowConverters.h"
#include "cmm/XForm.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Zelvo {
namespace CMM {

// The compile-time form of the colour-format word N.
template <std::uint32_t N>
struct tColorFormat {
    static constexpr std::uint32_t kWord = N;
    static constexpr std::uint32_t kSampleType = cColorFormat(N).sampleType();
    static constexpr std::uint32_t kColors = cColorFormat(N).colorChannels();
    static constexpr std::uint32_t kExtras = cColorFormat(N).extraChannels();
    static constexpr std::uint32_t kModel = cColorFormat(N).colorModel();
};

} // namespace CMM

namespace DataStorage {
namespace Detail {

template <std::uint32_t N>
struct tCommonConv : CMM::tColorFormat<N> {
    using Base = CMM::tColorFormat<N>;
    using Sample = std::conditional_t<Base::kSampleType == CMM::cColorFormat::UInt8, std::uint8_t,
                                      std::conditional_t<Base::kSampleType == CMM::cColorFormat::UInt16,
                                                         std::uint16_t, float>>;
    static_assert(Base::kSampleType <= CMM::cColorFormat::UInt16, "no sample rules for this type");
    static_assert(Base::kExtras <= 1, "one extra channel at most");

    static constexpr std::uint32_t kSamples = Base::kColors + Base::kExtras;
    static constexpr std::uint32_t kPixelBytes = kSamples * sizeof(Sample);
    static constexpr bool kLab = Base::kModel == CMM::cColorFormat::ModelLab;
    static constexpr bool kHasAlpha = Base::kExtras == 1;
    // The alpha slot of a working input and of a working output.
    static constexpr std::uint32_t kInputAlphaSlot = Base::kColors < 3 ? 3 : Base::kColors;
    static constexpr std::uint32_t kOutputAlphaSlot = Base::kColors;
    static constexpr int kOrder = sampleOrderOf(N);
};

// n pixels of `samples` (3 or 4) interleaved float samples into working
// values by InputConvDo::decode's rule, one plane per stored sample, the
// planes `apart` values apart in dst; 16 pixels at a time through the kit's
// frame rounding (the same rule), so each plane is written up to n rounded
// up to 16 (the values after n those of zeros).
void decodeFloatPlanes(const unsigned char* src, std::uint16_t* dst, std::uint32_t n, std::uint32_t samples,
                       std::uint32_t apart);

// Lab working values, four a pixel (the fourth not read into the result),
// into n pixels of three 8-bit Lab samples by OutputConvDo::encodeLab.
void encodeLab8Pixels(const std::uint16_t* values, unsigned char* dst, std::uint32_t n);

// n pixels of four floats (the fourth not read) into n pixels of the first
// three.
void packFloatPixels3(const float* values, unsigned char* dst, std::uint32_t n);

// Lab working values, four a pixel (the fourth not read), into n pixels of
// three float Lab samples by the rule of the planes' float Lab encoding.
void encodeLabFloatPixels(const std::uint16_t* values, unsigned char* dst, std::uint32_t n);

template <std::uint32_t N>
struct tInputConv : tCommonConv<N>, InputConvDo {
    using C = tCommonConv<N>;
    static void unpack(const unsigned char* src, std::uint16_t* w) {
        InputConvDo::unpackPixel<typename C::Sample, C::kLab>(src, w, C::kSamples, C::kColors, C::kOrder);
    }
};

template <std::uint32_t N>
struct tOutputConv : tCommonConv<N>, OutputConvDo {
    using C = tCommonConv<N>;
    static void pack(const std::uint16_t* w, unsigned char* dst) {
        OutputConvDo::packPixel<typename C::Sample, C::kLab>(w, dst, C::kSamples, C::kOrder);
    }
};

} // namespace Detail
} // namespace DataStorage

namespace CMM {

// The row loop of the specialised converters, I decoding and O encoding:
// blocks of pixels are decoded into working pixels, mapped by the
// transform's row evaluation and encoded.
template <class I, class O>
class tStaticProcessor : public I, public O {
public:
    static constexpr std::uint32_t kBlock = 64;
    // Pixels per call of the transform's planes, which go through its grid
    // in blocks of their own.
    static constexpr std::uint32_t kPlaneBlock = 1024;
    // Three colour channels in that are not Lab, up to four out: the
    // transform may take the pixels as planes (cXForm::evalPlanes).
    static constexpr bool kPlanes = I::kColors == 3 && !I::kLab && O::kColors <= 4;

    static void process(const void* src, void* dst, std::uint32_t count, const cXForm* transform) {
        if (count == 0 || count > DataStorage::Detail::kMaxRowCount)
            return;
        if constexpr (kPlanes) {
            const std::uint32_t done = processPlanes(src, dst, count, transform);
            if (done == count)
                return;
            src = static_cast<const unsigned char*>(src) + std::size_t(done) * I::kPixelBytes;
            dst = static_cast<unsigned char*>(dst) + std::size_t(done) * O::kPixelBytes;
            count -= done;
        }
        std::uint16_t wIn[kBlock][16] = {};
        std::uint16_t wOut[kBlock][16] = {};
        if (!I::kHasAlpha && O::kHasAlpha)
            for (auto& w : wIn)
                w[I::kInputAlphaSlot] = 65535;  // an added alpha is opaque
        const auto* s = static_cast<const unsigned char*>(src);
        auto* d = static_cast<unsigned char*>(dst);
        for (std::uint32_t first = 0; first < count; first += kBlock) {
            const std::uint32_t n = count - first < kBlock ? count - first : kBlock;
            for (std::uint32_t i = 0; i < n; ++i, s += I::kPixelBytes)
                I::unpack(s, wIn[i]);
            transform->evalRow(wIn[0], wOut[0], n);
            for (std::uint32_t i = 0; i < n; ++i, d += O::kPixelBytes) {
                if (O::kHasAlpha)
                    wOut[i][O::kOutputAlphaSlot] = wIn[i][I::kInputAlphaSlot];
                O::pack(wOut[i], d);
            }
        }
    }

private:
    using InSample = typename I::Sample;
    using OutSample = typename O::Sample;
    // 8-bit samples go to the transform as they are, the others as working
    // values.
    using Plane = std::conditional_t<std::is_same<InSample, std::uint8_t>::value, std::uint8_t, std::uint16_t>;

    static OutSample encodeColour(std::uint16_t w) {
        OutSample s;
        if constexpr (O::kLab && std::is_same<OutSample, float>::value) {
            // OutputConvDo::encodeLab's value without a branch: 65280 gives
            // exactly 1.0 and the products grow with w.
            const float f = float(w) * DataStorage::Detail::kInv65280;
            s = f < 1.0f ? f : 1.0f;
        } else if constexpr (O::kLab) {
            O::encodeLab(w, s);
        } else {
            O::encode(w, s);
        }
        return s;
    }

    // Blocks of pixels decoded into planes, through the transform's planes
    // and encoded; the count of pixels done, 0 when the transform takes no
    // planes. Samples are decoded and encoded in runs over the block.
    static std::uint32_t processPlanes(const void* src, void* dst, std::uint32_t count, const cXForm* transform) {
        using DataStorage::Detail::storedIndex;
        constexpr std::uint32_t kIn = I::kSamples;
        Plane samples[kIn * kPlaneBlock];
        std::uint16_t values[4 * kPlaneBlock];
        OutSample encoded[std::is_same<OutSample, float>::value ? 4 * kPlaneBlock : 1];
        const auto* s = static_cast<const unsigned char*>(src);
        auto* d = static_cast<unsigned char*>(dst);
        for (std::uint32_t first = 0; first < count; first += kPlaneBlock) {
            const std::uint32_t n = count - first < kPlaneBlock ? count - first : kPlaneBlock;
            const Plane* in = reinterpret_cast<const Plane*>(s);
            // Float samples are decoded into one plane per stored sample,
            // the others read where they are stored.
            constexpr bool kFloat = std::is_same<InSample, float>::value;
            constexpr std::uint32_t kStep = kFloat ? 1 : kIn, kApart = kFloat ? kPlaneBlock : 1;
            if constexpr (kFloat) {
                DataStorage::Detail::decodeFloatPlanes(s, samples, n, kIn, kPlaneBlock);
                in = samples;
            } else if constexpr (!std::is_same<Plane, std::uint8_t>::value) {
                for (std::uint32_t k = 0; k < kIn * n; ++k) {
                    InSample v;
                    std::memcpy(&v, s + std::size_t(k) * sizeof(InSample), sizeof v);
                    samples[k] = I::decode(v);
                }
                in = samples;
            }
            // The samples as three planes with a step.
            const Plane* const rows[3] = {in + storedIndex(I::kOrder, 0, kIn) * kApart,
                                          in + storedIndex(I::kOrder, 1, kIn) * kApart,
                                          in + storedIndex(I::kOrder, 2, kIn) * kApart};
            if (!transform->evalPlanes(rows, n, values, kStep))
                return first;
            // Float samples are encoded in one run over the block (which
            // vectorises), integer ones straight into each pixel's samples.
            constexpr bool kRun = std::is_same<OutSample, float>::value;
            if constexpr (kRun && O::kLab && !O::kHasAlpha && O::kOrder == DataStorage::Detail::OrderPlain) {
                // Encoded and packed in one pass.
                DataStorage::Detail::encodeLabFloatPixels(values, d, n);
                s += std::size_t(n) * I::kPixelBytes;
                d += std::size_t(n) * O::kPixelBytes;
                continue;
            }
            if constexpr (kRun)
                for (std::uint32_t k = 0; k < 4 * n; ++k)
                    encoded[k] = encodeColour(values[k]);
            if constexpr (O::kLab && std::is_same<OutSample, std::uint8_t>::value && !O::kHasAlpha &&
                          O::kOrder == DataStorage::Detail::OrderPlain) {
                DataStorage::Detail::encodeLab8Pixels(values, d, n);
                s += std::size_t(n) * I::kPixelBytes;
                d += std::size_t(n) * O::kPixelBytes;
                continue;
            }
            if constexpr (kRun && !O::kHasAlpha && O::kOrder == DataStorage::Detail::OrderPlain) {
                // The pixel's samples are the first of its four in order: of
                // three colours packed four pixels at a time.
                if constexpr (O::kColors == 3) {
                    DataStorage::Detail::packFloatPixels3(encoded, d, n);
                } else {
                    for (std::uint32_t i = 0; i < n; ++i)
                        std::memcpy(d + std::size_t(i) * O::kPixelBytes, encoded + 4 * i, O::kPixelBytes);
                }
                s += std::size_t(n) * I::kPixelBytes;
                d += std::size_t(n) * O::kPixelBytes;
                continue;
            }
            for (std::uint32_t i = 0; i < n; ++i) {
                OutSample pixel[O::kSamples];
                for (std::uint32_t o = 0; o < O::kColors; ++o)
                    pixel[storedIndex(O::kOrder, o, O::kSamples)] =
                        kRun ? encoded[4 * i + o] : encodeColour(values[4 * i + o]);
                if constexpr (O::kHasAlpha) {
                    std::uint16_t alpha = 65535;  // an added alpha is opaque
                    if constexpr (I::kHasAlpha) {
                        const Plane a = in[kStep * i + storedIndex(I::kOrder, 3, kIn) * kApart];
                        alpha = std::is_same<Plane, std::uint8_t>::value ? std::uint16_t(a * 257u) : a;
                    }
                    O::encode(alpha, pixel[storedIndex(O::kOrder, O::kColors, O::kSamples)]);
                }
                std::memcpy(d + std::size_t(i) * O::kPixelBytes, pixel, sizeof pixel);
            }
            s += std::size_t(n) * I::kPixelBytes;
            d += std::size_t(n) * O::kPixelBytes;
        }
        return count;
    }
};

} // namespace CMM

namespace DataStorage {

template <std::uint32_t In, std::uint32_t Out>
class tDefCMMProcessing : public CMM::cProcessing,
                          private CMM::tStaticProcessor<Detail::tInputConv<In>, Detail::tOutputConv<Out>> {
    using Processor = CMM::tStaticProcessor<Detail::tInputConv<In>, Detail::tOutputConv<Out>>;

public:
    explicit tDefCMMProcessing(const CMM::cXForm::ptr_t& transform) : cProcessing(transform) {}

    void process(const void* src, void* dst, std::uint32_t count) override {
        Processor::process(src, dst, count, transformRef.get());
    }
};

// The canonical words of one sample type (the float word plus 0, 1 or 2), in
// the order Gray, Gray + alpha, RGB, RGB + alpha, Lab, Lab + alpha, CMYK,
// CMYK + alpha. X(A, word) is expanded for each; two copies, for the two
// sides of a cross product.
#define ZELVO_CMM_CANONICAL_OUTER(X, A, T)                                                                        \
    X(A, 327688u + T) X(A, 327816u + T) X(A, 393240u + T) X(A, 393368u + T) X(A, 262168u + T) X(A, 262296u + T) \
        X(A, 524320u + T) X(A, 524448u + T)
#define ZELVO_CMM_CANONICAL_INNER(X, A, T)                                                                        \
    X(A, 327688u + T) X(A, 327816u + T) X(A, 393240u + T) X(A, 393368u + T) X(A, 262168u + T) X(A, 262296u + T) \
        X(A, 524320u + T) X(A, 524448u + T)

// Y(In, Out) for the 64 pairs of the input type TI and the output type TO.
#define ZELVO_CMM_PAIR_ROW(Y, In) ZELVO_CMM_CANONICAL_INNER(Y, In, ZELVO_CMM_PAIR_TO)
#define ZELVO_CMM_PAIRS(Y, TI) ZELVO_CMM_CANONICAL_OUTER(ZELVO_CMM_PAIR_ROW, Y, TI)

#define ZELVO_CMM_EXTERN_PAIR(In, Out) extern template class tDefCMMProcessing<In, Out>;

#define ZELVO_CMM_PAIR_TO 1u
ZELVO_CMM_PAIRS(ZELVO_CMM_EXTERN_PAIR, 1u)
#undef ZELVO_CMM_PAIR_TO
#define ZELVO_CMM_PAIR_TO 2u
ZELVO_CMM_PAIRS(ZELVO_CMM_EXTERN_PAIR, 1u)
ZELVO_CMM_PAIRS(ZELVO_CMM_EXTERN_PAIR, 2u)
#undef ZELVO_CMM_PAIR_TO
#define ZELVO_CMM_PAIR_TO 1u
ZELVO_CMM_PAIRS(ZELVO_CMM_EXTERN_PAIR, 2u)
#undef ZELVO_CMM_PAIR_TO
#define ZELVO_CMM_PAIR_TO 0u
ZELVO_CMM_PAIRS(ZELVO_CMM_EXTERN_PAIR, 0u)
#undef ZELVO_CMM_PAIR_TO

// Display members.
constexpr std::uint32_t kDisplayBgr8 = 394265;   // B G R, 8-bit
constexpr std::uint32_t kDisplayBgra8 = 396441;  // B G R A, 8-bit

#define ZELVO_CMM_DISPLAY_ONE(X, In) X(In, (CMM::tColorFormat<In>::kExtras ? kDisplayBgra8 : kDisplayBgr8))
#define ZELVO_CMM_DISPLAY(X)                          \
    ZELVO_CMM_CANONICAL_OUTER(ZELVO_CMM_DISPLAY_ONE, X, 0u) \
    ZELVO_CMM_CANONICAL_OUTER(ZELVO_CMM_DISPLAY_ONE, X, 1u) \
    ZELVO_CMM_CANONICAL_OUTER(ZELVO_CMM_DISPLAY_ONE, X, 2u) X(kDisplayBgra8, kDisplayBgra8)

ZELVO_CMM_DISPLAY(ZELVO_CMM_EXTERN_PAIR)

namespace Detail {

using SpecialisedMaker = CMM::cProcessing* (*)(const CMM::cXForm::ptr_t& transform);

template <std::uint32_t In, std::uint32_t Out>
CMM::cProcessing* makeSpecialised(const CMM::cXForm::ptr_t& transform) {
    return new tDefCMMProcessing<In, Out>(transform);
}

// Index 0 to 7 of a canonical word of its sample type (order above), -1 for
// any other word.
int canonicalIndex(std::uint32_t word);

// The specialised converter of a pair of plain words, by the sample-type
// pair; null when the pair has none.
CMM::cProcessing::ptr_t createSpecialised(std::uint32_t in, std::uint32_t out, const CMM::cXForm::ptr_t& transform);

// The members of one sample-type pair, indexed by the canonical indices;
// defined one file each.
CMM::cProcessing* createU8ToU8(int in, int out, const CMM::cXForm::ptr_t& transform);
CMM::cProcessing* createU8ToU16(int in, int out, const CMM::cXForm::ptr_t& transform);
CMM::cProcessing* createU16ToU8(int in, int out, const CMM::cXForm::ptr_t& transform);
CMM::cProcessing* createU16ToU16(int in, int out, const CMM::cXForm::ptr_t& transform);
CMM::cProcessing* createF32ToF32(int in, int out, const CMM::cXForm::ptr_t& transform);

// The display member of an input word (a canonical word, or 396441); null
// for any other.
CMM::cProcessing::ptr_t createDisplayConverter(const CMM::cXForm::ptr_t& transform);

} // namespace Detail
} // namespace DataStorage
} // namespace Zelvo
