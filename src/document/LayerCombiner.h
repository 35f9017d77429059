#pragma once
// The blend settings of a layer (mode and opacity) and its blend-if ranges.
// Combine composites a layer plane onto a destination in the layer's mode;
// every mode but Pass Through (which leaves the destination alone) takes the
// Normal formula for now.

#include "document/Scriptable.h"
#include "pixel/ChannelRegion.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "pixel/base/RectRegion.h"

#include <QObject>

#include <array>
#include <cstdint>

namespace Zelvo {
namespace Document {

class LayerCombiner : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<LayerCombiner>;

    enum Mode : std::uint32_t { kPassThrough = 1, kNormal = 2, kDissolve = 3 };

    LayerCombiner();
    LayerCombiner(const LayerCombiner& other);

    LayerCombiner* Clone() const override;

    float opacity() const { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    std::uint32_t mode() const { return m_mode; }
    void SetMode(std::uint32_t mode) { m_mode = mode; }

    bool operator==(const LayerCombiner& o) const { return m_mode == o.m_mode && m_opacity == o.m_opacity; }
    bool operator!=(const LayerCombiner& o) const { return !(*this == o); }

    // Blends source (in dst's coordinates) onto dst over rects, in place: the
    // selected colour ids (1 to 12) that both planes hold first, then, when
    // channels has Alpha, dst's alpha becomes the union with the layer's.
    // The layer's alpha is sourceAlpha, times mask when useMask and a mask is
    // given. False with one log line when dst has no Alpha channel or
    // sourceAlpha is null; the operators run to the end (no cancel between
    // tiles).
    bool Combine(DataStorage::PixelPlane& dst, const Zelvo::Detail::RectRegion& rects, DataStorage::ChannelSet channels,
                 const DataStorage::PixelPlane& source, const DataStorage::DataChannel* sourceAlpha,
                 const DataStorage::DataChannel* mask, bool useMask, DataStorage::BaseProgressData* progress) const;

private:
    float m_opacity = 1.0f;
    std::uint32_t m_mode = kNormal;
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

    // Weights alpha by the ranges applied to the layer's and the underlying
    // pixels over rects. For now the alpha is kept as it is.
    void Apply(DataStorage::DataChannel* alpha, const Zelvo::Detail::RectRegion& rects,
               const DataStorage::PixelPlane& layer, const DataStorage::PixelPlane& underlying,
               DataStorage::BaseProgressData* progress) const;
    bool operator==(const LayerCombinerFilter& o) const { return ranges == o.ranges; }
    bool operator!=(const LayerCombinerFilter& o) const { return !(*this == o); }
};

// The union of the rects of all five groups of region.
Zelvo::Detail::RectRegion UniteChangeRegions(const DataStorage::ChannelRegion& region);

} // namespace Document
} // namespace Zelvo
