#pragma once
// The colour value that widgets, gradients, layers, filters and settings hand
// to each other and to pixel storage: a colour model, up to five components
// from 0 to 1 and optionally the profile they are meant in (none: the
// model's default profile). Conversions between models and profiles go
// through createCMMProcessing; where none is needed the components are copied.
//
// Components by model, in ascending channel id (the value's own float pixel):
//   0 one non-colour channel (`channel`: 13 to 16, 32 for none): its value
//   1 Gray: gray, alpha          2 RGB: R, G, B, alpha
//   3 CMYK: C, M, Y, K, alpha    4 Lab: L, a, b, alpha    5 Indexed: index
// Lab components are L* / 100 and (a* + 128) / 255.99609375 (likewise b), so
// that 0 to 1 spans a* -128 to 127.996.

#include "cmm/Colorimetry.h"
#include "cmm/Profile.h"
#include "base/PixelFormat.h"

#include <QColor>
#include <QMetaType>

#include <cstdint>

namespace Zelvo {

class SettingsGroupRO;
class SettingsGroupRW;

namespace DataStorage {

class ColorExchange {
public:
    enum Model : std::uint32_t {
        ModelNone = 0,
        ModelGray = 1,
        ModelRGB = 2,
        ModelCMYK = 3,
        ModelLab = 4,
        ModelIndexed = 5,
    };
    static constexpr int kComponents = 5;
    // The channel of a model-0 value that has none.
    static constexpr std::uint32_t kNoChannel = 32;

    // The model with components 0, 0, 0, 1, 0, channel 0 and no profile.
    explicit ColorExchange(std::uint32_t model = ModelRGB);
    explicit ColorExchange(const CMM::sCIELab& lab);
    explicit ColorExchange(const QColor& color);
    // The value of one stored pixel of the format in the profile; without a
    // pixel only the model is taken. A pixel whose samples are of mixed types
    // is not read (reported).
    ColorExchange(const PixelFormat& format, const CMM::cProfile::ptr_t& profile, const void* pixel);

    void swap(ColorExchange& other);

    std::uint32_t model() const { return m_model; }
    std::uint32_t channel() const { return m_channel; }
    const CMM::cProfile::ptr_t& profile() const { return m_profile; }
    float component(int i) const { return m_component[i]; }
    void setComponent(int i, float v) { m_component[i] = v; }

    // The value's own float pixel format.
    PixelFormat pixelFormat() const;

    // Writes the value as one pixel of the format in the target profile
    // (null: the default profile of the format's model).
    void toPixel(const PixelFormat& format, const CMM::cProfile::ptr_t& target, void* pixel) const;
    // The value as an RGB colour in the target profile (null: the default RGB
    // profile), for display.
    QColor toQColor(const CMM::cProfile::ptr_t& target = CMM::cProfile::ptr_t()) const;
    // Converts into the model, channel and profile of the target, writing the
    // target's components.
    void convertTo(ColorExchange& target) const;
    // Same model, channel, components (alpha left out on request) and profile,
    // a missing profile standing for the model's default. Indexed values are
    // never equal.
    bool isEqual(const ColorExchange& other, bool ignoreAlpha) const;

    // The settings form: the group `name` below the parent with "colorSpace",
    // one key per component and "T" for a non-opaque alpha. Values in a
    // profile other than their model's default are stored as Lab. Defined in
    // the application layer, which owns the settings views.
    static void save(const SettingsGroupRW& parent, const char* name, const ColorExchange& value);
    // A value written by save; the fallback when the group holds none.
    static ColorExchange load(const SettingsGroupRO& parent, const char* name, const ColorExchange& fallback);

private:
    std::uint32_t m_model;
    std::uint32_t m_channel = 0;
    CMM::cProfile::ptr_t m_profile;
    float m_component[kComponents] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
};

// The model of a pixel format for colour values: the colour channels of one
// model, a partial set included (R and G alone is RGB); 0 without colour
// channels or for a mixture.
std::uint32_t colorValueModelOfFormat(const PixelFormat& format);

} // namespace DataStorage
} // namespace Zelvo

Q_DECLARE_METATYPE(Zelvo::DataStorage::ColorExchange)
