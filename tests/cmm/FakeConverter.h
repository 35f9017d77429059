#pragma once
// A deterministic stand-in for the colour engine's converters, for tests.
//
// FakeConverter converts between the layouts of its two colour-format words:
// every colour channel (ids 1 to 12) becomes 1 - v on the normalised scale,
// every other channel present on both sides is copied, an output channel that
// the input lacks becomes 0 (Alpha: fully opaque). Integer results are rounded
// and saturated. It counts its calls and pixels. FakeConverterProvider hands
// such converters out and records what it was asked.

#include "cmm/CMMInterface.h"
#include "cmm/Processing.h"
#include "cmm/XForm.h"
#include "base/PixelFormat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ZelvoTest {

class FakeConverter : public Zelvo::CMM::cProcessing {
public:
    FakeConverter(const Zelvo::CMM::cXForm::ptr_t& xform)
        : cProcessing(xform),
          m_in(Zelvo::DataStorage::toPixelFormat(xform->inputFormat)),
          m_out(Zelvo::DataStorage::toPixelFormat(xform->outputFormat)) {}

    static Zelvo::CMM::cProcessing::ptr_t make(std::uint32_t inWord, std::uint32_t outWord) {
        Zelvo::CMM::cXForm::ptr_t xf(new Zelvo::CMM::cXForm);
        xf->inputFormat = inWord;
        xf->outputFormat = outWord;
        return Zelvo::CMM::cProcessing::ptr_t(new FakeConverter(xf));
    }

    void process(const void* src, void* dst, std::uint32_t count) override {
        ++calls;
        pixels += count;
        lastCount = count;
        const auto* s = static_cast<const std::uint8_t*>(src);
        auto* d = static_cast<std::uint8_t*>(dst);
        double values[32];
        for (std::uint32_t p = 0; p < count; ++p) {
            // Read the whole input pixel first, so that in-place use works.
            for (int i = 0; i < m_in.count(); ++i)
                values[i] = read(s + m_in.offset(i), m_in.pixelType(i));
            for (int o = 0; o < m_out.count(); ++o) {
                const Zelvo::DataStorage::ChannelId id = m_out.channelId(o);
                const int i = m_in.indexOf(id);
                double v;
                if (i < 0)
                    v = id == Zelvo::DataStorage::kChannelAlpha ? 1.0 : 0.0;
                else if (id >= 1 && id <= 12)
                    v = 1.0 - values[i];
                else
                    v = values[i];
                write(d + m_out.offset(o), m_out.pixelType(o), v);
            }
            s += m_in.pixelSize();
            d += m_out.pixelSize();
        }
    }

    std::atomic<int> calls{0};
    std::atomic<long long> pixels{0};
    std::atomic<std::uint32_t> lastCount{0};

private:
    static double read(const std::uint8_t* p, Zelvo::DataStorage::ChannelType t) {
        switch (t) {
        case Zelvo::DataStorage::kTypeU8: return *p / 255.0;
        case Zelvo::DataStorage::kTypeU16: { std::uint16_t v; std::memcpy(&v, p, 2); return v / 65535.0; }
        case Zelvo::DataStorage::kTypeF32: { float v; std::memcpy(&v, p, 4); return v; }
        default: return 0.0;
        }
    }
    static void write(std::uint8_t* p, Zelvo::DataStorage::ChannelType t, double v) {
        const double c = std::isnan(v) ? 0.0 : std::min(1.0, std::max(0.0, v));
        switch (t) {
        case Zelvo::DataStorage::kTypeU8: *p = static_cast<std::uint8_t>(c * 255.0 + 0.5); break;
        case Zelvo::DataStorage::kTypeU16: {
            const std::uint16_t x = static_cast<std::uint16_t>(c * 65535.0 + 0.5);
            std::memcpy(p, &x, 2);
            break;
        }
        case Zelvo::DataStorage::kTypeF32: { const float x = static_cast<float>(v); std::memcpy(p, &x, 4); break; }
        default: break;
        }
    }

    Zelvo::DataStorage::PixelFormat m_in, m_out;
};

// Hands out FakeConverters and records its calls. Install it for the life of
// a test with ScopedProvider.
class FakeConverterProvider : public Zelvo::CMM::cConverterProvider {
public:
    struct Call {
        Zelvo::CMM::cProfile::ptr_t srcProfile, dstProfile;
        std::uint32_t srcFormat, dstFormat;
        int intent, proofIntent, flags;
    };

    Zelvo::CMM::cProcessing::ptr_t createConverter(const Zelvo::CMM::cProfile::ptr_t& srcProfile,
                                                   std::uint32_t srcFormat,
                                                   const Zelvo::CMM::cProfile::ptr_t& dstProfile,
                                                   std::uint32_t dstFormat, int intent, int proofIntent,
                                                   int flags) override {
        calls.push_back(Call{srcProfile, dstProfile, srcFormat, dstFormat, intent, proofIntent, flags});
        if (refuse)
            return {};
        return FakeConverter::make(srcFormat, dstFormat);
    }

    std::vector<Call> calls;
    bool refuse = false;  // act as if no transform could be built
};

class ScopedProvider {
public:
    explicit ScopedProvider(Zelvo::CMM::cConverterProvider* p) : m_previous(Zelvo::CMM::setConverterProvider(p)) {}
    ~ScopedProvider() { Zelvo::CMM::setConverterProvider(m_previous); }
    ScopedProvider(const ScopedProvider&) = delete;
    ScopedProvider& operator=(const ScopedProvider&) = delete;

private:
    Zelvo::CMM::cConverterProvider* m_previous;
};

} // namespace ZelvoTest
