#include "document/LayerCombiner.h"

#include "app/Settings.h"
#include "document/DocLogging.h"
#include "document/PanelMakers.h"
#include "processing/ApplyProcessing.h"
#include "processing/ArithmeticProcessing.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace Document {

using namespace DataStorage;

LayerCombiner::LayerCombiner() {
    setObjectName(QStringLiteral("LayerCombiner"));
}

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other), m_opacity(other.m_opacity), m_mode(other.m_mode), m_function(other.m_function) {}

LayerCombiner* LayerCombiner::Clone() const {
    return new LayerCombiner(*this);
}

BaseAutomationUI* LayerCombiner::CreateAutomationUI(Layer* owner) {
    return MakePanel(PanelKind::kCombiner, this, owner);
}

void LayerCombiner::SetOpacity(float opacity) {
    m_opacity = opacity > 0.0f ? std::min(opacity, 1.0f) : 0.0f;
}

void LayerCombiner::SetMode(std::uint32_t mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_function = Document::FunctionOfMode(int(std::min<std::uint32_t>(mode, 0x7fffffffu)));
}

void LayerCombiner::SaveSettings(SettingsGroupRW& parent) const {
    SettingsGroupRW group(parent, QStringLiteral("Combiner"));
    group.setValue(QStringLiteral("Mode"), Document::ModeKey(int(std::min<std::uint32_t>(m_mode, 0x7fffffffu))));
    group.setValue(QStringLiteral("OpacityCoeff"), QVariant(m_opacity));
}

void LayerCombiner::LoadSettings(SettingsGroupRO& parent) {
    const SettingsGroupRO group(parent, QStringLiteral("Combiner"));
    SetMode(Document::ModeFromKey(group.value(QStringLiteral("Mode"), QStringLiteral("Normal")).toString()));
    bool isNumber = false;
    const double stored = group.value(QStringLiteral("OpacityCoeff"), 1.0).toDouble(&isNumber);
    if (!isNumber || std::isnan(stored))
        m_opacity = 1.0f;
    else
        SetOpacity(float(std::max(-1.0, std::min(stored, 2.0))));
}

bool LayerCombiner::Combine(PixelPlane& dst, const Zelvo::Detail::RectRegion& region, const ChannelSet& channels,
                            const PixelPlane& source, const DataChannel* sourceAlpha, const IPoint& sourceOffset,
                            bool alphaFollowsSource, CombinerBufferPool* pool) const {
    const CombinerFunction function = m_function;
    if (!function)
        return true;
    const DataChannel* backdropAlpha = dst.channel(kChannelAlpha);
    if (!sourceAlpha || !backdropAlpha) {
        qCWarning(lcDocument, "LayerCombiner::Combine: %s; nothing combined",
                  !sourceAlpha ? "no source alpha" : "no destination alpha");
        return false;
    }
    function(dst, region, channels, dst, backdropAlpha, source, sourceAlpha, sourceOffset,
             alphaFollowsSource ? sourceOffset : IPoint(), pool, m_opacity);
    return true;
}

bool LayerCombiner::Combine(PixelPlane& dst, const Zelvo::Detail::RectRegion& rects, ChannelSet channels,
                            const PixelPlane& source, const DataChannel* sourceAlpha, const DataChannel* mask,
                            bool useMask, BaseProgressData*) const {
    if (!m_function)
        return true;
    if (!sourceAlpha || !dst.hasChannel(kChannelAlpha)) {
        qCWarning(lcDocument, "LayerCombiner::Combine: %s; nothing combined",
                  !sourceAlpha ? "no source alpha" : "no destination alpha");
        return false;
    }
    if (rects.isEmpty())
        return true;

    // The layer's coverage through its mask, in a scratch channel.
    CountedPtr<DataChannel> masked;
    const DataChannel* a2 = sourceAlpha;
    if (useMask && mask) {
        const BaseDataProcessing::ptr_t mul =
            createDataProcessing_mul(sourceAlpha->type(), sourceAlpha->type(), mask->type());
        if (!mul) {
            qCWarning(lcDocument, "LayerCombiner::Combine: the mask cannot weight the layer's alpha; nothing combined");
            return false;
        }
        masked = new DataChannel(sourceAlpha->width(), sourceAlpha->height(), sourceAlpha->type());
        ProcessingTarget target{masked.get(), rects};
        applyProcessing(*mul, target, ProcessingSource{sourceAlpha, IPoint()}, ProcessingSource{mask, IPoint()},
                        nullptr);
        a2 = masked.get();
    }
    return Combine(dst, rects, channels, source, a2, IPoint(), false, nullptr);
}

void LayerCombinerFilter::SaveSettings(SettingsGroupRW& parent) const {
    SettingsGroupRW group(parent, QStringLiteral("CombinerFilter"));
    const char* const names[2] = {"ThisLayer", "UnderlyingLayer"};
    const char* const keys[4] = {"MinBeg", "MinEnd", "MaxBeg", "MaxEnd"};
    for (int side = 0; side < 2; ++side) {
        SettingsGroupRW range(group, QString::fromLatin1(names[side]));
        for (int k = 0; k < 4; ++k)
            range.setValue(QString::fromLatin1(keys[k]), int(ranges[std::size_t(side * 4 + k)]));
    }
}

bool LayerCombinerFilter::Apply(DataChannel& mask, const Zelvo::Detail::RectRegion& region,
                                const PixelPlane& layerPlane, const IPoint& layerPosition,
                                const PixelPlane& backdropPlane, const IPoint& backdropPosition) const {
    if (region.isEmpty())
        return true;
    const ChannelSet model = layerPlane.channelMask(ChannelSet(kColorChannelsMask));
    return weightByBlendIfRanges(mask, region, model, thisLayer(), layerPlane, layerPosition, underlyingLayer(),
                                 backdropPlane, backdropPosition);
}

void LayerCombinerFilter::Apply(DataChannel* alpha, const Zelvo::Detail::RectRegion& rects, const PixelPlane& layer,
                                const PixelPlane& underlying, BaseProgressData*) const {
    if (alpha)
        Apply(*alpha, rects, layer, IPoint(), underlying, IPoint());
}

} // namespace Document
} // namespace Zelvo
