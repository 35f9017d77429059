#include "cmm/CMMInterface.h"

#include "cmm/BuiltinProfiles.h"
#include "cmm/CMMLogging.h"
#include "cmm/ColorFormat.h"
#include "cmm/Managers.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace Zelvo {
namespace CMM {

namespace {

// Profiles from the profile manager, transforms from the transform manager.
class cEngineProvider final : public cConverterProvider {
public:
    cProfile::ptr_t profileByName(const QString& name) override {
        return DataStorage::cManagerCMM_Profile::Instance()->GetProfile(name);
    }

    cProcessing::ptr_t createConverter(const cProfile::ptr_t& srcProfile, std::uint32_t srcFormat,
                                       const cProfile::ptr_t& dstProfile, std::uint32_t dstFormat, int intent,
                                       int proofIntent, int flags) override {
        const cXForm::ptr_t xform = DataStorage::cManagerCMM_XForm::Instance()->GetXForm(
            srcProfile, srcFormat, dstProfile, dstFormat, cProfile::ptr_t(), intent, proofIntent, flags);
        if (!xform || !xform->entry())
            return {};
        return DataStorage::createProcessing(xform);
    }
};

// Set up before any dynamic initialisation (the pointer is a constant), and
// in the file every user of the hook links, so it is always there.
cEngineProvider g_engineProvider;
std::atomic<cConverterProvider*> g_provider{&g_engineProvider};

cProfile::ptr_t named(cProfile::ptr_t p, const char* name) {
    if (p)
        p->SetName(QString::fromLatin1(name));
    return p;
}

cProfile::ptr_t makeBuiltin(int which) {
    sCIExyY d50;
    xyzToxyY(kD50, d50);
    switch (which) {
    case 0: return named(CreateSRGBProfile(), "*sRGB");
    case 1: return named(CreateXYZIdentity(), "*XYZ");
    case 2: return named(CreateCMYKProfile(), "*CMYK");
    case 3: {
        cProfile::ptr_t p = CreateLabIdentity(&d50);
        p->SetTextTag(kSigDescriptionTag, QStringLiteral("Lab D50 identity"));
        return named(p, "*Lab");
    }
    case 4: {
        sCIExyY d65;
        WhitePointFromTemp(d65, 6504);
        cProfile::ptr_t p = CreateLabIdentity(&d65);
        p->SetTextTag(kSigDescriptionTag, QStringLiteral("Lab D65 (daylight) identity"));
        return named(p, "*LabD65");
    }
    case 5: {
        // Gamma 2.0 under the name of 2.2, as the profile has always been.
        sToneCurve curve;
        const float gamma[1] = {2.0f};
        buildParametricCurve(curve, 256, 1, gamma);
        cProfile::ptr_t p = CreateGrayProfile(&d50, &curve);
        p->SetTextTag(kSigDescriptionTag, QStringLiteral("Gray D50 virtual profile"));
        return named(p, "*Gray22");
    }
    default: return {};
    }
}

} // namespace

cProfile::ptr_t builtinProfile(const QString& name) {
    static const char* const kNames[] = {"*sRGB", "*XYZ", "*CMYK", "*Lab", "*LabD65", "*Gray22"};
    static std::mutex mutex;
    static cProfile::ptr_t profiles[6];
    for (int i = 0; i < 6; ++i) {
        if (name != QLatin1String(kNames[i]))
            continue;
        std::lock_guard<std::mutex> lock(mutex);
        // The CMYK profile comes from the resources, which may be registered
        // after a first call: a failed read is tried again.
        if (!profiles[i])
            profiles[i] = makeBuiltin(i);
        return profiles[i];
    }
    return cProfile::ptr_t();
}

cConverterProvider::~cConverterProvider() = default;

cProfile::ptr_t cConverterProvider::profileByName(const QString& name) {
    return builtinProfile(name);
}

cConverterProvider* engineConverterProvider() {
    return &g_engineProvider;
}

cConverterProvider* setConverterProvider(cConverterProvider* provider) {
    return g_provider.exchange(provider, std::memory_order_acq_rel);
}

cConverterProvider* converterProvider() {
    return g_provider.load(std::memory_order_acquire);
}

} // namespace CMM

namespace DataStorage {

namespace {

constexpr std::uint32_t kAlphaBit = 1u << kChannelAlpha;

bool isColorChannel(ChannelId id) {
    return ChannelSet(kColorChannelsMask).contains(id);
}

} // namespace

int colorModelOfFormat(const PixelFormat& format) { return colorModelOf(format.channelMask()); }

int colorModelFromSignature(std::uint32_t signature) {
    switch (signature) {
    case CMM::kSigGrayData: return CMMModelGray;
    case CMM::kSigRgbData: return CMMModelRGB;
    case CMM::kSigCmykData: return CMMModelCMYK;
    case CMM::kSigLabData: return CMMModelLab;
    default: return CMMModelNone;
    }
}

QString defaultProfileName(int model) {
    switch (model) {
    case CMMModelGray: return QStringLiteral("*Gray22");
    case CMMModelRGB: return QStringLiteral("*sRGB");
    case CMMModelCMYK: return QStringLiteral("*CMYK");
    case CMMModelLab: return QStringLiteral("*Lab");
    case CMMModelIndexed: return QStringLiteral("*sRGB");
    default: return QString();
    }
}

std::uint32_t toColorFormat(const PixelFormat& format) {
    using CMM::cColorFormat;
    const int n = format.count();
    if (n == 0)
        return 0;  // no entries: nothing to describe (and nothing mixed to report)
    if (format.commonPixelType() == kTypeInvalid) {
        qCCritical(CMM::lcCMM(), "Not identical pixel type in Zelvo pixel format not supported\n");
        return 0;
    }

    std::uint32_t model = 0;
    int colorCount = 0;
    switch (colorModelOf(format.channelMask())) {
    case kColorModelGray: model = cColorFormat::ModelGray; colorCount = 1; break;
    case kColorModelRGB: model = cColorFormat::ModelRGB; colorCount = 3; break;
    case kColorModelCMYK: model = cColorFormat::ModelCMYK; colorCount = 4; break;
    case kColorModelLab: model = cColorFormat::ModelLab; colorCount = 3; break;
    default: return 0;
    }

    // The colour entries: one run of exactly the model's ids, ascending or
    // descending. A second entry of a colour id breaks the run.
    int first = -1, colorEntries = 0;
    for (int i = 0; i < n; ++i) {
        if (isColorChannel(format.channelId(i))) {
            if (first < 0)
                first = i;
            ++colorEntries;
        }
    }
    if (colorEntries != colorCount)
        return 0;
    bool ascending = true, descending = true;
    for (int k = 1; k < colorCount; ++k) {
        const ChannelId prev = format.channelId(first + k - 1), cur = format.channelId(first + k);
        ascending = ascending && cur == prev + 1;
        descending = descending && cur + 1 == prev;
    }
    if (!ascending && !descending)
        return 0;
    const bool reversed = colorCount > 1 && descending;

    std::uint32_t sampleType;
    switch (format.commonPixelType()) {
    case kTypeU8: sampleType = cColorFormat::UInt8; break;
    case kTypeU16: sampleType = cColorFormat::UInt16; break;
    case kTypeF32: sampleType = cColorFormat::Float; break;
    default: return 0;
    }

    // Every other entry is an extra channel; they must form one run at one end.
    const int extraCount = n - colorCount;
    if (extraCount == 0)
        return cColorFormat::make(model, std::uint32_t(colorCount), 0, sampleType, reversed, false);
    if (extraCount > 7)
        return 0;  // the word has room for 7 extra channels
    bool extraFirst;
    if (first == 0)  // colours, then the extras
        extraFirst = reversed;
    else if (first == extraCount)  // the extras, then colours
        extraFirst = !reversed;
    else
        return 0;  // extras on both sides of the colours
    // With the extras first the word carries exactly one of the order bits;
    // with the extras last, both or neither.
    return cColorFormat::make(model, std::uint32_t(colorCount), std::uint32_t(extraCount), sampleType, reversed,
                              extraFirst);
}

PixelFormat toPixelFormat(std::uint32_t colorFormat) {
    using CMM::cColorFormat;
    const cColorFormat word(colorFormat);
    if (word.flavor()) {
        qCCritical(CMM::lcCMM(), "CMM Flavor in color format not supported\n");
        return PixelFormat();
    }
    ChannelType type;
    switch (word.sampleType()) {
    case cColorFormat::Float: type = kTypeF32; break;
    case cColorFormat::UInt8: type = kTypeU8; break;
    case cColorFormat::UInt16: type = kTypeU16; break;
    default: return PixelFormat();
    }
    std::uint32_t set;
    switch (word.colorModel()) {
    case cColorFormat::ModelLab: set = kLabChannels; break;
    case cColorFormat::ModelGray: set = kGrayChannels; break;
    case cColorFormat::ModelRGB: set = kRGBChannels; break;
    case cColorFormat::ModelCMYK: set = kCMYKChannels; break;
    default: set = 0; break;
    }
    if (set != 0 && word.extraChannels() == 1)
        set |= kAlphaBit;

    PixelFormat format(ChannelSet(set), type);
    const int n = format.count();
    if (n == 0 || !(word.extraFirst() || word.reversed()))
        return format;

    PixelFormat::Entry pairs[PixelFormat::kMaxEntries + 1];
    for (int i = 0; i < n; ++i)
        pairs[i] = format.entry(i);
    if (word.extraFirst()) {  // the last sample moves to the front
        const PixelFormat::Entry last = pairs[n - 1];
        for (int i = n - 1; i > 0; --i)
            pairs[i] = pairs[i - 1];
        pairs[0] = last;
    }
    if (word.reversed()) {
        for (int i = 0, j = n - 1; i < j; ++i, --j)
            std::swap(pairs[i], pairs[j]);
    }
    pairs[n] = PixelFormat::Entry{PixelFormat::kEndOfList, 0};
    return PixelFormat(pairs);
}

CMM::cProcessing::ptr_t createCMMProcessing(const PixelFormat& srcFormat, CMM::cProfile::ptr_t& srcProfile,
                                            const PixelFormat& dstFormat, CMM::cProfile::ptr_t& dstProfile,
                                            int intent, int proofIntent, int flags) {
    const int srcModel = colorModelOfFormat(srcFormat);
    const int dstModel = colorModelOfFormat(dstFormat);
    if (srcModel == dstModel && srcProfile == dstProfile)
        return {};

    CMM::cConverterProvider* provider = CMM::converterProvider();
    auto defaultProfile = [provider](int model) {
        const QString name = defaultProfileName(model);
        return provider ? provider->profileByName(name) : CMM::builtinProfile(name);
    };
    if (srcModel != CMMModelNone && !srcProfile)
        srcProfile = defaultProfile(srcModel);
    if (dstModel != CMMModelNone && !dstProfile)
        dstProfile = defaultProfile(dstModel);
    if ((srcModel == dstModel && srcProfile == dstProfile) || !srcProfile || !dstProfile)
        return {};

    const std::uint32_t srcWord = toColorFormat(srcFormat);
    const std::uint32_t dstWord = toColorFormat(dstFormat);
    if (srcWord == 0 || dstWord == 0 || !provider)
        return {};
    return provider->createConverter(srcProfile, srcWord, dstProfile, dstWord, intent, proofIntent, flags);
}

} // namespace DataStorage
} // namespace Zelvo
