#include "cmm/ColorExchange.h"

#include "cmm/CMMInterface.h"
#include "cmm/CMMLogging.h"
#include "cmm/Managers.h"
#include "base/Rounding.h"
#include "base/SampleConversion.h"

#include <cstring>
#include <utility>

namespace Zelvo {
namespace DataStorage {

namespace {

using u32 = std::uint32_t;

constexpr u32 kColorBits = 8190;  // ids 1 to 12
constexpr u32 kNotRgb = 8162, kNotLab = 4606, kNotCmyk = 7710;
constexpr u32 kGrayBit = 2, kIndexedBit = 4096;
constexpr ChannelId kFirstExtra = kChannelAlpha;  // 13
constexpr ChannelId kLastExtra = kChannelExtra;   // 16
// (a* + 128) / this spans 0 to 1; 65535 / 256.
constexpr float kLabAbScale = 255.99609375f;
// The flags of the value conversions: not precalculated.
constexpr int kValueFlags = 64;

u32 setWithAlpha(u32 model) {
    switch (model) {
    case ColorExchange::ModelGray: return 8194;
    case ColorExchange::ModelRGB: return 8220;
    case ColorExchange::ModelCMYK: return 8672;
    case ColorExchange::ModelLab: return 11776;
    case ColorExchange::ModelIndexed: return kIndexedBit;
    default: return 0;
    }
}

bool isNumericType(ChannelType t) {
    return Kit::withType(t, [](auto) {});
}

// A component into a sample: rounded half up and saturated (NaN gives 0).
void writeSample(void* at, ChannelType type, float v) {
    Kit::withType(type, [&](auto tag) {
        const auto sample = Kit::toSample<typename decltype(tag)::Type, Kit::RoundHalfUp>(v);
        std::memcpy(at, &sample, sizeof sample);
    });
}

// A sample at any byte address as a component: integers times their unit,
// floats bit for bit.
float readSample(const unsigned char* at, ChannelType type) {
    float v = 0.0f;
    Kit::withType(type, [&](auto tag) {
        using Traits = typename decltype(tag)::Traits;
        typename Traits::Type s;
        std::memcpy(&s, at, sizeof s);
        if constexpr (Traits::kIsFloat)
            v = s;
        else
            v = float(s) * Traits::kUnit;
    });
    return v;
}

void writeFullScale(void* at, ChannelType type) {
    writeSample(at, type, 1.0f);
}

unsigned char* entryAt(void* pixel, const PixelFormat& format, int i) {
    return static_cast<unsigned char*>(pixel) + format.offset(i);
}

} // namespace

std::uint32_t colorValueModelOfFormat(const PixelFormat& format) {
    const u32 c = format.channelMask().mask() & kColorBits;
    if (c == 0)
        return ColorExchange::ModelNone;
    if ((c & kNotRgb) == 0)
        return ColorExchange::ModelRGB;
    if ((c & kNotLab) == 0)
        return ColorExchange::ModelLab;
    if ((c & kNotCmyk) == 0)
        return ColorExchange::ModelCMYK;
    if (c == kGrayBit)
        return ColorExchange::ModelGray;
    if (c == kIndexedBit)
        return ColorExchange::ModelIndexed;
    return ColorExchange::ModelNone;
}

ColorExchange::ColorExchange(std::uint32_t model) : m_model(model) {}

ColorExchange::ColorExchange(const CMM::sCIELab& lab) : m_model(ModelLab) {
    m_component[0] = lab.L / 100.0f;
    m_component[1] = (lab.a + 128.0f) / kLabAbScale;
    m_component[2] = (lab.b + 128.0f) / kLabAbScale;
    m_component[3] = 1.0f;
}

ColorExchange::ColorExchange(const QColor& color) : m_model(ModelRGB) {
    m_component[0] = float(color.redF());
    m_component[1] = float(color.greenF());
    m_component[2] = float(color.blueF());
    m_component[3] = float(color.alphaF());
}

ColorExchange::ColorExchange(const PixelFormat& format, const CMM::cProfile::ptr_t& profile, const void* pixel)
    : m_model(colorValueModelOfFormat(format)), m_profile(profile) {
    const ChannelType common = format.commonPixelType();
    if (m_model == ModelNone) {
        m_profile.reset();
        m_channel = kNoChannel;
        for (ChannelId id = kFirstExtra; id <= kLastExtra; ++id)
            if (format.indexOf(id) >= 0) {
                m_channel = id;
                break;
            }
        m_component[0] = 0.0f;
        m_component[1] = 1.0f;
        m_component[3] = 0.0f;
        if (!pixel || m_channel == kNoChannel)
            return;
        const unsigned char* at = static_cast<const unsigned char*>(pixel) + format.offset(format.indexOf(m_channel));
        if (isNumericType(common))
            m_component[0] = readSample(at, common);
        return;
    }

    if (!pixel)
        return;
    if (common == kTypeInvalid) {
        qCCritical(CMM::lcCMM(), "Colour value: a pixel of mixed sample types is not read\n");
        return;
    }
    float samples[PixelFormat::kMaxEntries];
    if (common == kTypeF32)
        std::memcpy(samples, pixel, std::size_t(format.count()) * 4);
    else if (!convertMemory(samples, pixel, kTypeF32, common, format.count()))
        return;

    const PixelFormat own = pixelFormat();
    bool seen[kComponents] = {};
    for (int i = 0; i < format.count(); ++i) {
        const int k = own.indexOf(format.channelId(i));
        if (k >= 0) {
            m_component[k] = samples[i];
            seen[k] = true;
        }
    }
    for (int k = 0; k < own.count(); ++k)
        if (!seen[k])
            m_component[k] = own.channelId(k) >= kFirstExtra ? 1.0f : 0.0f;
}

void ColorExchange::swap(ColorExchange& other) {
    std::swap(m_model, other.m_model);
    std::swap(m_channel, other.m_channel);
    m_profile.swap(other.m_profile);
    for (int k = 0; k < kComponents; ++k)
        std::swap(m_component[k], other.m_component[k]);
}

PixelFormat ColorExchange::pixelFormat() const {
    if (m_model == ModelNone) {
        const ChannelSet set =
            m_channel >= kFirstExtra && m_channel <= kLastExtra ? ChannelSet::of(m_channel) : ChannelSet();
        return PixelFormat(set, kTypeF32);
    }
    return PixelFormat(ChannelSet(setWithAlpha(m_model)), kTypeF32);
}

void ColorExchange::toPixel(const PixelFormat& format, const CMM::cProfile::ptr_t& target, void* pixel) const {
    if (!pixel)
        return;
    const ChannelType common = format.commonPixelType();
    const u32 colourPart = format.channelMask().mask() & kColorBits;

    if (m_model == ModelNone) {
        const float v = m_component[0];
        if (colourPart == 0 || (colourPart == kGrayBit && isNumericType(common))) {
            if (!isNumericType(common))
                return;
            for (int i = 0; i < format.count(); ++i) {
                const ChannelId id = format.channelId(i);
                if (id == kChannelGray)
                    writeSample(entryAt(pixel, format, i), common, v);
                else if (id >= kFirstExtra && id <= kLastExtra)
                    colourPart == 0 ? writeSample(entryAt(pixel, format, i), common, v)
                                    : writeFullScale(entryAt(pixel, format, i), common);
            }
            return;
        }
        // Through the engine, as a gray value in the default Gray profile.
        const PixelFormat gray(ChannelSet::of(kChannelGray), kTypeF32);
        CMM::cProfile::ptr_t src, dst = target;
        const CMM::cProcessing::ptr_t p = createCMMProcessing(gray, src, format, dst, -1, -1, kValueFlags);
        if (p)
            p->process(&v, pixel, 1);
        return;
    }

    const PixelFormat own = pixelFormat();
    CMM::cProfile::ptr_t src = m_profile, dst = target;
    if (const CMM::cProcessing::ptr_t p = createCMMProcessing(own, src, format, dst, -1, -1, kValueFlags)) {
        p->process(m_component, pixel, 1);
        return;
    }
    if (!isNumericType(common))
        return;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        const int k = own.indexOf(id);
        if (k >= 0)
            writeSample(entryAt(pixel, format, i), common, m_component[k]);
        else
            writeSample(entryAt(pixel, format, i), common, id >= kFirstExtra ? 1.0f : 0.0f);
    }
}

QColor ColorExchange::toQColor(const CMM::cProfile::ptr_t& target) const {
    QColor color;
    if (m_model == ModelNone) {
        const qreal v = m_component[0];
        color.setRgbF(v, v, v, 1.0);
        return color;
    }
    if (m_model == ModelGray && !m_profile && !target) {
        const qreal v = m_component[0];
        color.setRgbF(v, v, v, m_component[1]);
        return color;
    }
    static const PixelFormat rgba(ChannelSet(8220u), kTypeF32);
    float rgbaF[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    toPixel(rgba, target, rgbaF);
    color.setRgbF(rgbaF[0], rgbaF[1], rgbaF[2], rgbaF[3]);
    return color;
}

void ColorExchange::convertTo(ColorExchange& target) const {
    if (m_model == ModelNone && target.m_model == ModelNone) {
        target.m_component[0] = m_component[0];
        return;
    }
    toPixel(target.pixelFormat(), target.m_profile, target.m_component);
}

bool ColorExchange::isEqual(const ColorExchange& other, bool ignoreAlpha) const {
    if (m_model != other.m_model || m_channel != other.m_channel || m_model >= ModelIndexed)
        return false;
    static const int kCounts[] = {1, 2, 4, 5, 4};
    int n = kCounts[m_model];
    if (ignoreAlpha && m_model != ModelNone)
        --n;
    for (int k = 0; k < n; ++k)
        if (!(m_component[k] == other.m_component[k]))
            return false;
    if (m_profile == other.m_profile)
        return true;
    if (m_profile && other.m_profile)
        return false;
    const CMM::cProfile::ptr_t standIn = cManagerCMM_Profile::Instance()->DefaultProfile(int(m_model));
    return (m_profile ? m_profile : other.m_profile) == standIn;
}

} // namespace DataStorage
} // namespace Zelvo
