#include "document/LayerCombiner.h"

namespace Zelvo {
namespace Document {

LayerCombiner::LayerCombiner() { setObjectName(QStringLiteral("LayerCombiner")); }

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other), m_opacity(other.m_opacity), m_mode(other.m_mode) {}

LayerCombiner* LayerCombiner::Clone() const { return new LayerCombiner(*this); }

} // namespace Document
} // namespace Zelvo
