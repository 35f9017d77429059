#pragma once
// Stand-in transforms for the row converter tests, and the canonical words.

#include "cmm/XForm.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ZelvoTest {

// The float words of Gray, Gray + alpha, RGB, RGB + alpha, Lab, Lab + alpha,
// CMYK, CMYK + alpha; the 8-bit word is one more, the 16-bit word two more.
constexpr std::uint32_t kCanonicalFloat[8] = {327688, 327816, 393240, 393368, 262168, 262296, 524320, 524448};

// Hands its working input back (all 16 slots), records every working input
// and counts its calls.
class EchoTransform : public Zelvo::CMM::cXForm {
public:
    EchoTransform(std::uint32_t in, std::uint32_t out) {
        inputFormat = in;
        outputFormat = out;
    }
    void pixelEval(const std::uint16_t in[16], std::uint16_t out[16]) const override {
        std::array<std::uint16_t, 16> seen;
        for (int k = 0; k < 16; ++k)
            seen[k] = out[k] = in[k];
        std::lock_guard<std::mutex> lock(m_mutex);
        inputs.push_back(seen);
    }
    int calls() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(inputs.size());
    }
    mutable std::vector<std::array<std::uint16_t, 16>> inputs;

private:
    mutable std::mutex m_mutex;
};

// Answers every slot of the working output with a mix of the colour slots of
// the working input (0 to 3: a fourth colour or an unused slot that the
// converters leave alone), so that any slot mix-up shows.
class HashTransform : public Zelvo::CMM::cXForm {
public:
    HashTransform(std::uint32_t in, std::uint32_t out) {
        inputFormat = in;
        outputFormat = out;
    }
    void pixelEval(const std::uint16_t in[16], std::uint16_t out[16]) const override {
        std::uint32_t h = 2166136261u;
        for (int k = 0; k < 4; ++k)
            h = (h ^ in[k]) * 16777619u;
        for (int k = 0; k < 16; ++k) {
            h = (h ^ std::uint32_t(k)) * 16777619u;
            out[k] = std::uint16_t(h ^ (h >> 16));
        }
    }
};

// Evaluates through a real transform under the words of another pair.
class DelegateTransform : public Zelvo::CMM::cXForm {
public:
    DelegateTransform(const Zelvo::CMM::cXForm::ptr_t& real, std::uint32_t in, std::uint32_t out) : m_real(real) {
        inputFormat = in;
        outputFormat = out;
    }
    void pixelEval(const std::uint16_t in[16], std::uint16_t out[16]) const override { m_real->pixelEval(in, out); }

private:
    Zelvo::CMM::cXForm::ptr_t m_real;
};

} // namespace ZelvoTest
