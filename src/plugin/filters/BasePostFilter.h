#pragma once
// The post filter of a filter's result: copies what a job wrote into its
// working plane over to the pyramid the viewports show, with the colour
// conversion between the two, and announces the change. Inactive until it
// has a source; every update does nothing while inactive.

#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "base/Rect.h"

#include <vector>

namespace Zelvo {
namespace GUI {
namespace PostFilter {

class BasePostFilter {
public:
    BasePostFilter();
    virtual ~BasePostFilter();
    BasePostFilter(const BasePostFilter&) = delete;
    BasePostFilter& operator=(const BasePostFilter&) = delete;

    // Becomes active with the plane the job writes and the pyramid shown.
    virtual void setSource(DataStorage::PixelPlane* plane, DataStorage::DataPyramid* pyramid);
    // Inactive, without plane and pyramid.
    virtual void reset();
    // The pyramid's whole level-0 rectangle, one rectangle, each rectangle
    // of a list, or the plane's whole rectangle.
    virtual void updateAll();
    virtual void updateRect(const IRect& rect);
    virtual void updateRegion(const std::vector<IRect>& rects);
    virtual void updatePlane();
    // The part of the rectangle inside the pyramid's level 0, copied from
    // the plane at the same place; the pyramid's Updated follows. True.
    virtual bool processRect(const IRect& rect);
    // processRect for each rectangle while it answers true; true for none.
    virtual bool processRects(const std::vector<IRect>& rects);

    bool isActive() const { return m_active; }
    DataStorage::PixelPlane* plane() const { return m_plane; }
    DataStorage::DataPyramid* pyramid() const { return m_pyramid; }

private:
    bool m_active = false;
    DataStorage::PixelPlane* m_plane = nullptr;
    DataStorage::DataPyramid* m_pyramid = nullptr;
};

} // namespace PostFilter
} // namespace GUI
} // namespace Zelvo
