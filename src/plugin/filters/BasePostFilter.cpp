/*
 * Each update picks a rectangle or a list and passes it to processRect or processRects. The update
 * methods test the active flag; the process methods do not and rely on processRect's null checks
 * instead. Plane and pyramid are borrowed and not deleted here, so both must stay alive from
 * setSource until reset.
 */
#include "plugin/filters/BasePostFilter.h"

#include "pixel/PyramidTransfer.h"

namespace Zelvo {
namespace GUI {
namespace PostFilter {

BasePostFilter::BasePostFilter() = default;
BasePostFilter::~BasePostFilter() = default;

void BasePostFilter::setSource(DataStorage::PixelPlane* plane, DataStorage::DataPyramid* pyramid) {
    m_plane = plane;
    m_pyramid = pyramid;
    m_active = true;
}

void BasePostFilter::reset() {
    m_active = false;
    m_plane = nullptr;
    m_pyramid = nullptr;
}

void BasePostFilter::updateAll() {
    if (m_active && m_pyramid && m_pyramid->levels() > 0)
        processRect(m_pyramid->level(0).rect());
}

void BasePostFilter::updateRect(const IRect& rect) {
    if (m_active)
        processRect(rect);
}

void BasePostFilter::updateRegion(const std::vector<IRect>& rects) {
    if (m_active)
        processRects(rects);
}

void BasePostFilter::updatePlane() {
    if (m_active && m_plane)
        processRect(m_plane->rect());
}

bool BasePostFilter::processRect(const IRect& rect) {
    if (!m_plane || !m_pyramid || m_pyramid->levels() == 0)
        return true;
    // Clipped to both sides because they may differ in size: columns 90 to 120 asked of a level
    // 100 wide and a plane 110 wide leave 90 to 100.
    const IRect part = rect.intersected(m_pyramid->level(0).rect()).intersected(m_plane->rect());
    if (part.isEmpty())
        return true;
    DataStorage::convertData(*m_pyramid, *m_plane, part, IPoint(part.left, part.top));
    m_pyramid->emitUpdated();
    return true;
}

bool BasePostFilter::processRects(const std::vector<IRect>& rects) {
    bool result = true;
    for (const IRect& rect : rects) {
        result = processRect(rect);
        if (!result)
            break;
    }
    return result;
}

} // namespace PostFilter
} // namespace GUI
} // namespace Zelvo
