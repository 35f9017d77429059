#include "view/viewport/SelectionDI.h"

#include "pixel/DataPyramid.h"

namespace Zelvo {
namespace GPU {

SelectionDI::SelectionDI(FastViewport*, DataStorage::DataPyramid* source, const DPoint& offset)
    : m_source(source), m_offset(offset) {}

SelectionDI::~SelectionDI() = default;

bool SelectionDI::TestPaint(FastViewport*, Detail::RectRegion&, const Detail::RectT<int>&, bool, int*) {
    return false;
}

bool SelectionDI::NeedsPaint(const Detail::RectRegion&) { return false; }

void SelectionDI::Paint(FastViewport*, const Detail::RectRegion&) {}

QObject* SelectionDI::GetSource() { return m_source; }

} // namespace GPU
} // namespace Zelvo
