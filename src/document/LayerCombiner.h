#pragma once
// The blend settings of a layer (mode and opacity) and its blend-if ranges.
// These hold what the document model stores and compares; the compositing
// itself is done by the scene graph.

#include "document/Scriptable.h"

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
    bool operator==(const LayerCombinerFilter& o) const { return ranges == o.ranges; }
    bool operator!=(const LayerCombinerFilter& o) const { return !(*this == o); }
};

} // namespace Document
} // namespace Zelvo
