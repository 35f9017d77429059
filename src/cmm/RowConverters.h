#pragma once
// Row converters between pixel storage and the colour engine.
//
// Stored samples of pixel storage and their working values:
//   Gray, RGB, CMYK and every extra channel (a Lab word's alpha too):
//     8-bit s <-> s * 257, 16-bit s <-> s, float f <-> f * 65535;
//   L, a and b of a Lab word (working Lab: L* 100 = 65280, a* 0 = 32768):
//     8-bit: the ICC 8-bit Lab code, s * 256;
//     16-bit: the ICC version 4 encoding (L* 100 = 65535, a* 0 = 32896);
//     float: working value / 65280 (1.0 is L* 100, a* 0 is 0.50196).
// The rules live in InputConvDo and OutputConvDo; the default converter
// (run-time layouts) and the specialised converters (layouts fixed at compile
// time, cmm/StaticConverters.h) both go through them, so the two give the
// same samples for the same pair.
//
// Working pixels are laid out as the engine's formatters lay them out
// (cmm/Formatters.h): on the input side colours in the first max(colours, 3)
// slots (one colour value in slots 0 to 2), extras after them; on the output
// side colours in the first colour slots, extras after them.

#include "cmm/ColorFormat.h"
#include "cmm/Formatters.h"
#include "cmm/Processing.h"
#include "cmm/Rounding.h"
#include "cmm/XForm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Zelvo {
namespace DataStorage {
namespace Detail {

// 1 / 65535 and 1 / 65280 as the nearest single-precision values (bits
// 0x37800080 and 0x37808081): 65535 and 65280 encode to exactly 1.0, and
// decoding what they give returns the working value.
constexpr float kInv65535 = 1.5259021893143654e-05f;
constexpr float kInv65280 = 1.5318628356908448e-05f;
constexpr std::uint32_t kLabTop = 65280;

// Stored order of a pixel, from the order bits: plain, reversed, extra
// first, both.
enum SampleOrder : int { OrderPlain = 0, OrderReversed = 1, OrderExtraFirst = 2, OrderBoth = 3 };

constexpr int sampleOrderOf(std::uint32_t word) {
    return ((word & CMM::cColorFormat::kReversedBit) ? OrderReversed : 0) +
           ((word & CMM::cColorFormat::kExtraFirstBit) ? OrderExtraFirst : 0);
}

// Stored position of working sample j of a pixel of n samples.
constexpr std::uint32_t storedIndex(int order, std::uint32_t j, std::uint32_t n) {
    switch (order) {
    case OrderReversed: return n - 1 - j;
    case OrderExtraFirst: return j < n - 1 ? j + 1 : 0;
    case OrderBoth: return j < n - 1 ? n - 2 - j : n - 1;
    default: return j;
    }
}

// Decoding of stored samples into working values.
class InputConvDo {
public:
    static std::uint16_t decode(std::uint8_t s) { return static_cast<std::uint16_t>((s << 8) | s); }
    static std::uint16_t decode(std::uint16_t s) { return s; }
    static std::uint16_t decode(float f) { return CMM::Detail::roundToU16(f * 65535.0f); }

    static std::uint16_t decodeLab(std::uint8_t s) { return static_cast<std::uint16_t>(s << 8); }
    static std::uint16_t decodeLab(std::uint16_t s) {
        return static_cast<std::uint16_t>(((std::uint32_t(s) << 8) | 128u) / 257u);
    }
    static std::uint16_t decodeLab(float f) { return CMM::Detail::roundToU16(f * 65280.0f); }

    // One stored pixel of n samples of T in the given order into the working
    // input; Lab decodes the first three samples by the Lab rules.
    template <class T, bool Lab>
    static void unpackPixel(const unsigned char* src, std::uint16_t* w, std::uint32_t n, std::uint32_t colours,
                            int order) {
        const std::uint32_t extraBase = colours < 3 ? 3 : colours;
        for (std::uint32_t j = 0; j < n; ++j) {
            T s;
            std::memcpy(&s, src + storedIndex(order, j, n) * sizeof(T), sizeof(T));
            const std::uint16_t v = (Lab && j < 3) ? decodeLab(s) : decode(s);
            w[j < colours ? j : extraBase + (j - colours)] = v;
        }
        if (colours == 1) {
            w[1] = w[0];
            w[2] = w[0];
        }
    }
};

// Encoding of working values into stored samples.
class OutputConvDo {
public:
    static void encode(std::uint16_t w, std::uint8_t& s) { s = static_cast<std::uint8_t>((w + 127u) / 257u); }
    static void encode(std::uint16_t w, std::uint16_t& s) { s = w; }
    static void encode(std::uint16_t w, float& s) { s = float(w) * kInv65535; }

    static void encodeLab(std::uint16_t w, std::uint8_t& s) {
        s = static_cast<std::uint8_t>(std::min<std::uint32_t>((w + 127u) / 256u, 255u));
    }
    static void encodeLab(std::uint16_t w, std::uint16_t& s) {
        s = static_cast<std::uint16_t>((std::min<std::uint32_t>(w, kLabTop) * 257u + 128u) / 256u);
    }
    static void encodeLab(std::uint16_t w, float& s) { s = w > kLabTop ? 1.0f : float(w) * kInv65280; }

    // n working samples (colours, then extras) into one stored pixel of T in
    // the given order; Lab encodes the first three by the Lab rules.
    template <class T, bool Lab>
    static void packPixel(const std::uint16_t* w, unsigned char* dst, std::uint32_t n, int order) {
        for (std::uint32_t j = 0; j < n; ++j) {
            T s;
            if (Lab && j < 3)
                encodeLab(w[j], s);
            else
                encode(w[j], s);
            std::memcpy(dst + storedIndex(order, j, n) * sizeof(T), &s, sizeof(T));
        }
    }
};

struct sCommonConv : CMM::cColorFormat {
    sCommonConv() = default;
    explicit sCommonConv(std::uint32_t word) : cColorFormat(word) {}
};

// The input word and its unpack routine, chosen once from the word: Lab words
// by sample type and order bits, other words by sample type, order bits and
// whether they carry one colour channel. No routine for sample types 3 to 7.
struct sInputConv : sCommonConv, InputConvDo {
    using UnpackFn = const unsigned char* (*)(const sInputConv& conv, const unsigned char* src, std::uint16_t* w,
                                              std::uint32_t samples);

    sInputConv() = default;
    explicit sInputConv(std::uint32_t word);

    bool hasRoutine() const { return m_unpack != nullptr; }
    const unsigned char* unpack(const unsigned char* src, std::uint16_t* w, std::uint32_t samples) const {
        return m_unpack ? m_unpack(*this, src, w, samples) : src;
    }

private:
    UnpackFn m_unpack = nullptr;
};

// The output word and its pack routine: Lab and other words by sample type
// and order bits.
struct sOutputConv : sCommonConv, OutputConvDo {
    using PackFn = unsigned char* (*)(const sOutputConv& conv, const std::uint16_t* w, unsigned char* dst,
                                      std::uint32_t samples);

    sOutputConv() = default;
    explicit sOutputConv(std::uint32_t word);

    bool hasRoutine() const { return m_pack != nullptr; }
    unsigned char* pack(const std::uint16_t* w, unsigned char* dst, std::uint32_t samples) const {
        return m_pack ? m_pack(*this, w, dst, samples) : dst;
    }

private:
    PackFn m_pack = nullptr;
};

// Counts above this come from a negative int on the caller's side.
constexpr std::uint32_t kMaxRowCount = 0x7FFFFFFFu;

} // namespace Detail
} // namespace DataStorage

namespace CMM {
extern template class tDynamicProcessor<DataStorage::Detail::sInputConv, DataStorage::Detail::sOutputConv>;
}

namespace DataStorage {

// The converter for every pair of words without a specialised converter:
// order bits, float against integer samples, two or more extra channels,
// models other than Gray, RGB, Lab and CMYK.
class cDefCMMProcessing : public CMM::cProcessing,
                          public CMM::tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    explicit cDefCMMProcessing(const CMM::cXForm::ptr_t& transform);

    void process(const void* src, void* dst, std::uint32_t count) override;
};

} // namespace DataStorage
} // namespace Zelvo
