#pragma once
// Run-time sample formatters: one stored pixel of a colour-format word into a
// working pixel of 16 unsigned 16-bit values (unpack) and back (pack), and the
// row loop that drives a pair of them around a transform's pixel evaluation.
//
// Working pixel: on the input side the colour values take the first
// max(colour channels, 3) slots (one colour value is written to slots 0 to 2)
// and the extra values follow; on the output side the transform writes its
// colour values to the first colour-channel slots and the extras follow.
//
// The routine is chosen once from the word. A word without one (sample types
// 3 to 7, or more than 16 working slots) converts nothing.

#include "cmm/ColorFormat.h"
#include "cmm/XForm.h"

#include <cstdint>

namespace Zelvo {
namespace CMM {

namespace Detail {

struct sCommonConv : cColorFormat {
    sCommonConv() = default;
    explicit sCommonConv(std::uint32_t word) : cColorFormat(word) {}
    // Working slots the input side needs: max(colour, 3) + extra.
    std::uint32_t workingSlots() const;
};

struct sInputConv : sCommonConv {
    using UnpackFn = const unsigned char* (*)(const sInputConv& conv, const unsigned char* src, std::uint16_t* w,
                                              std::uint32_t samples);

    sInputConv() = default;
    explicit sInputConv(std::uint32_t word);

    bool hasRoutine() const { return m_unpack != nullptr; }
    // Reads one stored pixel of `samples` samples; returns the next pixel's
    // position (the same position when there is no routine).
    const unsigned char* unpack(const unsigned char* src, std::uint16_t* w, std::uint32_t samples) const {
        return m_unpack ? m_unpack(*this, src, w, samples) : src;
    }

private:
    UnpackFn m_unpack = nullptr;
};

struct sOutputConv : sCommonConv {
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

} // namespace Detail

// The input word and routine followed by the output word and routine.
template <class In, class Out>
class tDynamicProcessor : public In, public Out {
public:
    tDynamicProcessor(std::uint32_t inputWord, std::uint32_t outputWord) : In(inputWord), Out(outputWord) {}

    const In& input() const { return *this; }
    const Out& output() const { return *this; }

    // Converts `count` pixels through the transform's pixel evaluation;
    // extra channels pass unchanged, an output extra the input lacks is full
    // scale. Without both routines nothing is written.
    void process(const void* src, void* dst, std::uint32_t count, const cXForm& xform) const;
};

using cDynamicProcessor = tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>;

extern template class tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>;

} // namespace CMM
} // namespace Zelvo
