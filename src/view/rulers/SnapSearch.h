#pragma once
// The search that pulls a dragged point (image pixels) onto the nearest
// image edge, grid line, layer rectangle, selection edge, snap point or
// guideline within 5 viewport pixels, and the lines of the mark that shows
// what it snapped to. The rulers-and-guides holder feeds it its targets.

#include "view/rulers/GridLines.h"
#include "view/rulers/Guideline.h"

#include "base/Rect.h"

#include <QPointF>
#include <QSize>

#include <limits>
#include <vector>

namespace Zelvo {

using DPoint = QPointF;

namespace DataView {

// Snap-target bits of a tool's mask and of the holder's enabled targets.
enum SnapBits : unsigned {
    kSnapImage = 1u << 0,
    kSnapGrid = 1u << 1,
    kSnapSelection = 1u << 2,
    kSnapGuides = 1u << 3,
    kSnapLayers = 1u << 5,
    kSnapPoints = 1u << 6,
    kSnapCentres = 1u << 7,  // rectangles also offer their centre lines
    kSnapNoX = 1u << 8,      // x is not snapped
    kSnapNoY = 1u << 9,      // y is not snapped
    kSnapOptions = kSnapCentres | kSnapNoX | kSnapNoY,
};

// What a point can snap to; the lists are the holder's, not copied.
struct sSnapTargets {
    double zoom = 1.0;  // the master viewport's: the tolerance is 5 viewport pixels
    QSize image;        // the base image size
    bool gridShown = false;
    sGridLayout grid;
    IPoint origin;
    DPoint resolution{72.0, 72.0};
    DRect selection;
    const std::vector<DRect>* layers = nullptr;
    const std::vector<DPoint>* points = nullptr;
    bool guidesShown = false;
    const std::vector<Guideline>* guides = nullptr;
};

// The line one axis (or an angled guide) snapped to.
struct sSnapRecord {
    static constexpr double kUnset = std::numeric_limits<double>::max();
    enum Kind : int { kHorizontal = 0, kVertical = 1, kAngled = 2 };

    DPoint first;
    DPoint second;
    double distanceX = kUnset;
    double distanceY = kUnset;
    int kind = kAngled;

    bool IsSet() const { return !(distanceX == kUnset && distanceY == kUnset); }
};

class cSnapSearch {
public:
    static constexpr double kTolerancePixels = 5.0;
    // A point snap is marked by a line this many viewport pixels long.
    static constexpr double kMarkPixels = 100.0;

    // True when the mask selects a target that exists.
    static bool HasTarget(unsigned mask, const sSnapTargets& targets);

    // The correction s - p that moves p onto its snapped position s; writes
    // the snapped flags of x and y (two ints, may be null).
    DPoint Run(const DPoint& p, int* snapped, unsigned mask, const sSnapTargets& targets);

    // The mark: pairs of segment ends in image pixels, the horizontal line
    // first, then the vertical one, then an angled guide.
    void MarkSegments(std::vector<DPoint>& out) const;

    const sSnapRecord& RecordX() const { return m_x; }
    const sSnapRecord& RecordY() const { return m_y; }
    const sSnapRecord& RecordD() const { return m_d; }
    const DPoint& Best() const { return m_best; }
    const DPoint& Snapped() const { return m_s; }

private:
    void TryX(double c, const DPoint& a, const DPoint& b);
    void TryY(double c, const DPoint& a, const DPoint& b);
    void TryRect(const DRect& r);
    void TryGrid(const sSnapTargets& targets);
    void TryGuide(const Guideline& g);
    void ReplaceD(const DPoint& a, const DPoint& b, const DPoint& foot, const DPoint& e);

    DPoint m_p;
    DPoint m_s;
    DPoint m_best;
    double m_zoom = 1.0;
    unsigned m_mask = 0;
    int m_snapped[2] = {0, 0};
    int m_hitsX = 0;
    int m_hitsY = 0;
    sSnapRecord m_x;
    sSnapRecord m_y;
    sSnapRecord m_d;
};

} // namespace DataView
} // namespace Zelvo
