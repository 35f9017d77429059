#pragma once
// The blend settings of a layer (mode and opacity) and its blend-if ranges.
// Combine composites a layer plane onto a destination with the combine
// function of the layer's mode (compositing/CombinerModes.h).

#include "compositing/BlendIfProcessing.h"
#include "compositing/ChangeRegions.h"
#include "compositing/CombineFunctions.h"
#include "compositing/CombinerModes.h"
#include "document/Scriptable.h"
#include "pixel/ChannelRegion.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/RectRegion.h"

#include <QObject>

#include <array>
#include <cstdint>

namespace Zelvo {
namespace Document {

class LayerCombiner : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<LayerCombiner>;

    enum Mode : std::uint32_t { kPassThrough = kModePassThrough, kNormal = kModeNormal, kDissolve = kModeDissolve };

    // Normal at opacity 1.
    LayerCombiner();
    LayerCombiner(const LayerCombiner& other);

    LayerCombiner* Clone() const override;
    // The blend properties panel of owner, from the workspace's panel maker.
    BaseAutomationUI* CreateAutomationUI(Layer* owner) override;
    // The sub-group "Combiner" with "Mode" (the mode's key) and "OpacityCoeff".
    void SaveSettings(SettingsGroupRW& parent) const override;
    // Reads the sub-group "Combiner": a key that names no mode gives Normal;
    // "OpacityCoeff" is limited to 0..1, a missing one or one that is not a
    // number gives 1.
    void LoadSettings(SettingsGroupRO& parent) override;

    float opacity() const { return m_opacity; }
    // Stores the value limited to 0..1; NaN gives 0.
    void SetOpacity(float opacity);
    std::uint32_t mode() const { return m_mode; }
    // Stores any id, unlisted ones too, with its combine function.
    void SetMode(std::uint32_t mode);
    // The combine function of the mode; null for Pass Through.
    CombinerFunction function() const { return m_function; }
    // Whether the mode's combine takes the whole region in one call: the
    // non-separable modes fill one scratch plane over it and run by bands
    // inside, so callers must not cut the region into bands of their own.
    bool combinesWholeRegion() const { return IsNonSeparableMode(m_mode); }

    static CombinerFunction FunctionOfMode(int id) { return Document::FunctionOfMode(id); }
    static QString ModeKey(int id) { return Document::ModeKey(id); }
    static std::uint32_t ModeFromKey(const QString& key) { return Document::ModeFromKey(key); }
    static QString ModeName(int id) { return Document::ModeName(id); }
    static QString ModeHint(int id) { return Document::ModeHint(id); }

    // Mode and opacity alone; tags, names and parents take no part.
    bool operator==(const LayerCombiner& o) const { return m_mode == o.m_mode && m_opacity == o.m_opacity; }
    bool operator!=(const LayerCombiner& o) const { return !(*this == o); }

    // Composites source onto dst in place over region with the stored mode and
    // opacity: dst is its own backdrop, with its Alpha as backdrop alpha. The
    // layer's alpha lies at sourceOffset when alphaFollowsSource, else at
    // (0, 0). Pass Through changes nothing. False with one log line, and no
    // change, when dst has no Alpha channel or sourceAlpha is null. Opacity
    // and channels are not tested here: callers skip the call themselves.
    virtual bool Combine(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& region,
                         const DataStorage::ChannelSet& channels, const DataStorage::PixelPlane& source,
                         const DataStorage::DataChannel* sourceAlpha, const IPoint& sourceOffset,
                         bool alphaFollowsSource, CombinerBufferPool* pool) const;

    // The same at offset (0, 0) with the layer's alpha times mask when useMask
    // and a mask is given. The operators run to the end (no cancel between
    // tiles).
    bool Combine(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& rects, DataStorage::ChannelSet channels,
                 const DataStorage::PixelPlane& source, const DataStorage::DataChannel* sourceAlpha,
                 const DataStorage::DataChannel* mask, bool useMask, DataStorage::BaseProgressData* progress) const;

private:
    float m_opacity = 1.0f;
    std::uint32_t m_mode = kModeNormal;
    CombinerFunction m_function = &CmbFn_Normal;
};

// Blend-if ranges: this layer's minimum begin, minimum end, maximum begin,
// maximum end, then the same four for the underlying layer.
class LayerCombinerFilter : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = CountedPtr<LayerCombinerFilter>;

    LayerCombinerFilter() = default;
    LayerCombinerFilter(const LayerCombinerFilter& other)
        : QObject(), RefCounted<MultiThreadedLocks>(other), ranges(other.ranges) {}

    std::array<std::uint8_t, 8> ranges{{0, 0, 255, 255, 0, 0, 255, 255}};

    bool isIdentity() const { return *this == LayerCombinerFilter(); }

    // This layer's range (bytes 0 to 3) and the underlying layer's (4 to 7).
    BlendIfRange thisLayer() const { return {{ranges[0], ranges[1], ranges[2], ranges[3]}}; }
    BlendIfRange underlyingLayer() const { return {{ranges[4], ranges[5], ranges[6], ranges[7]}}; }

    // The group "CombinerFilter" with the sub-groups "ThisLayer", then
    // "UnderlyingLayer", each with "MinBeg", "MinEnd", "MaxBeg", "MaxEnd" as
    // integers 0..255.
    void SaveSettings(SettingsGroupRW& parent) const;

    // Multiplies mask inside region by this layer's weight, tested on
    // layerPlane, then by the underlying layer's, tested on backdropPlane;
    // each plane's pixel (0, 0) lies at its position in the mask's
    // coordinates. The colour model is that of layerPlane's colour channels
    // (Gray, RGB, CMYK or Lab; any other set weights nothing). Ranges out
    // of order are ordered first, identity ranges run nothing. Runs by tile-
    // row bands of the mask on the worker pool, a region within one tile
    // row on the calling thread; the bytes do not depend on the bands.
    // False when a range was skipped (a mask type other than -1, -2, -3, or
    // a plane lacking a tested channel of the mask's type), with one log
    // line for it; the other range still weights.
    bool Apply(DataStorage::DataChannel& mask, const Zelvo::Detail::RectRegion& region,
               const DataStorage::PixelPlane& layerPlane, const IPoint& layerPosition,
               const DataStorage::PixelPlane& backdropPlane, const IPoint& backdropPosition) const;
    // The same with both planes at (0, 0); a null alpha does nothing.
    void Apply(DataStorage::DataChannel* alpha, const Zelvo::Detail::RectRegion& rects,
               const DataStorage::PixelPlane& layer, const DataStorage::PixelPlane& underlying,
               DataStorage::BaseProgressData* progress) const;
    bool operator==(const LayerCombinerFilter& o) const { return ranges == o.ranges; }
    bool operator!=(const LayerCombinerFilter& o) const { return !(*this == o); }
};

} // namespace Document
} // namespace Zelvo
