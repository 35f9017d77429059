#include "processing/AlphaDissolveProcessing.h"

#include "base/ChannelTraits.h"
#include "base/Rounding.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {

namespace OperatorDetail {

std::uint16_t dissolveThreshold(int h, int r, int c, std::uint32_t seed, std::uint32_t tile) {
    // Everything from here wraps modulo 2^32.
    const std::uint32_t k = std::uint32_t(h - r) + std::uint32_t(c);
    const std::uint32_t m = k % 67u + 1u;
    const std::uint32_t n = std::uint32_t(c) + 1u;
    const std::uint32_t q = seed * 23u * (tile + 1u);
    const std::uint32_t a = (m * 214013u + q + 2531011u) * n * 16807u;
    const std::uint32_t b = (q + n * 69069u + 5u) * m * 16807u;
    // Remainders of truncating division of the signed readings: they take
    // the dividend's sign.
    const std::int32_t a31 = static_cast<std::int32_t>(a) % 31;
    const std::int32_t b13 = static_cast<std::int32_t>(b) % 13;
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(a31 + b13) * (a + b));
}

} // namespace OperatorDetail

namespace {

template <class T>
constexpr T fullScale() {
    return static_cast<T>(Kit::ChannelTraits<T>::kFullScaleF);
}

} // namespace

template <int D, int S>
class DataProcessing_alpha_dissolve final : public AlphaDissolveSeed {
public:
    using TD = Kit::TypeOf<D>;
    using TS = Kit::TypeOf<S>;

    // The level is the opacity limited to 0..1 in the source's type.
    void setOpacity(float opacity) override {
        m_opacity = opacity;
        const float o = std::min(opacity, 1.0f);
        if (o < 0.0f)
            m_level = TS(0);
        else if constexpr (std::is_same<TS, float>::value)
            m_level = o;
        else
            m_level = Kit::RoundHalfUp::toSample<TS>(o);
    }

    int channelType(unsigned i) const override { return i == 0 ? D : (i == 1 ? S : 0); }

    // At level 0 every piece is settled in prepare1.
    bool wantsPrepareAlways() const override { return m_level == TS(0); }

    int prepare1(const void* in1) override {
        if (in1) {
            const TS x = *static_cast<const TS*>(in1);
            if (x == TS(0))
                return 1;
            if (x == fullScale<TS>() && m_level == fullScale<TS>())
                return 1;
        }
        return m_level == TS(0) ? -1 : 0;
    }

    void process1(void* dst, const void* in1, const int* size, unsigned tile) override {
        TD* d = static_cast<TD*>(dst);
        const TS* s = static_cast<const TS*>(in1);
        const int width = size[0], height = size[1];
        for (int r = 0; r < height; ++r, d += Kit::kTileSide, s += Kit::kTileSide)
            for (int c = 0; c < width; ++c) {
                const std::uint16_t v = level16(s[c]);
                d[c] = v != 0 && v >= OperatorDetail::dissolveThreshold(height, r, c, m_seed, tile) ? fullScale<TD>()
                                                                                                    : TD(0);
            }
    }

private:
    // The effective alpha (the source scaled by the level) on 16 bits.
    std::uint16_t level16(TS x) const {
        if constexpr (std::is_same<TS, std::uint8_t>::value)
            return Kit::widenU8(Kit::ChannelTraits<std::uint8_t>::mulUnit(x, m_level));
        else if constexpr (std::is_same<TS, std::uint16_t>::value)
            return Kit::ChannelTraits<std::uint16_t>::mulUnit(x, m_level);
        else
            return Kit::RoundHalfUp::toSample<std::uint16_t>(x * m_level);
    }

    TS m_level = TS(0);
};

BaseDataProcessing::ptr_t createDataProcessing_alpha_dissolveImpl(int dst, int src) {
    return createDataProcessing<DataProcessing_alpha_dissolve>(std::array<int, 2>{dst, src});
}

BaseDataProcessing::ptr_t createDataProcessing_alpha_dissolve(int dst, int src, unsigned seed) {
    BaseDataProcessing::ptr_t op = createDataProcessing_alpha_dissolveImpl(dst, src);
    if (op && seed != 0)
        static_cast<AlphaDissolveSeed*>(op.get())->setSeed(seed);
    return op;
}

} // namespace DataStorage
} // namespace Zelvo
