// The settings form of colour values: a group with "colorSpace", one key per
// component and "T" for an alpha that is not opaque.

#include "app/Settings.h"
#include "cmm/ColorExchange.h"
#include "cmm/Managers.h"

namespace Zelvo {
namespace DataStorage {

namespace {

const char* const kGrayKeys[] = {"L"};
const char* const kRgbKeys[] = {"R", "G", "B"};
const char* const kCmykKeys[] = {"C", "M", "Y", "K"};
const char* const kLabKeys[] = {"L", "a", "b"};

// The component keys of the models 1 to 4; the alpha follows them.
int keysOf(std::uint32_t model, const char* const** keys) {
    switch (model) {
    case ColorExchange::ModelGray: *keys = kGrayKeys; return 1;
    case ColorExchange::ModelRGB: *keys = kRgbKeys; return 3;
    case ColorExchange::ModelCMYK: *keys = kCmykKeys; return 4;
    case ColorExchange::ModelLab: *keys = kLabKeys; return 3;
    default: *keys = nullptr; return 0;
    }
}

const QString kModelKey = QStringLiteral("colorSpace");
const QString kChannelKey = QStringLiteral("Extra");
const QString kValueKey = QStringLiteral("L");
const QString kAlphaKey = QStringLiteral("T");

} // namespace

void ColorExchange::save(const SettingsGroupRW& parent, const char* name, const ColorExchange& value) {
    SettingsGroupRW group(parent, QString::fromUtf8(name));
    group.remove(QString());  // the whole group: no key of an earlier model stays

    // A stored value is meant in its model's default profile: others go as Lab.
    ColorExchange stored(value);
    if (value.model() != ModelNone && value.profile() &&
        value.profile() != cManagerCMM_Profile::Instance()->DefaultProfile(int(value.model()))) {
        ColorExchange lab(ModelLab);
        value.convertTo(lab);
        stored = lab;
    }

    group.setValue(kModelKey, int(stored.model()));
    const char* const* keys;
    const int n = keysOf(stored.model(), &keys);
    if (n == 0) {  // model 0 and Indexed
        group.setValue(kChannelKey, int(stored.channel()));
        group.setValue(kValueKey, double(stored.component(0)));
        return;
    }
    for (int k = 0; k < n; ++k)
        group.setValue(QString::fromLatin1(keys[k]), double(stored.component(k)));
    if (stored.component(n) != 1.0f)
        group.setValue(kAlphaKey, double(stored.component(n)));
}

ColorExchange ColorExchange::load(const SettingsGroupRO& parent, const char* name, const ColorExchange& fallback) {
    const SettingsGroupRO group(parent, QString::fromUtf8(name));
    const int model = group.value(kModelKey, 0).toInt();
    if (model < 0 || model > int(ModelLab))
        return fallback;

    if (model == ModelNone) {
        const int channel = group.value(kChannelKey, 0).toInt();
        if (channel < int(kChannelAlpha) || channel > int(kChannelExtra))
            return fallback;
        const float v = group.value(kValueKey, 0.0).toFloat();
        return ColorExchange(PixelFormat(ChannelSet::of(ChannelId(channel)), kTypeF32), CMM::cProfile::ptr_t(), &v);
    }

    const char* const* keys;
    const int n = keysOf(std::uint32_t(model), &keys);
    float samples[kComponents] = {};
    for (int k = 0; k < n; ++k)
        samples[k] = group.value(QString::fromLatin1(keys[k]), 0.0).toFloat();
    samples[n] = group.value(kAlphaKey, 1.0).toFloat();
    const ColorExchange shape{std::uint32_t(model)};
    return ColorExchange(shape.pixelFormat(), CMM::cProfile::ptr_t(), samples);
}

} // namespace DataStorage
} // namespace Zelvo
