/*
 * Tries image edges, grid lines, layer rectangles, the selection, points and guides in that fixed
 * order, and keeps for x and y separately the nearest candidate within tolerance. The trial
 * methods share m_best, the distance still to be beaten, so a hit narrows the search for whatever
 * comes later and a tie goes to the later target. An angled guide moves both coordinates at once
 * and has its own record. MarkSegments works from the records and m_best that the last Run left,
 * so it must follow that Run.
 */
#include "view/rulers/SnapSearch.h"

#include "app/Units.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// Tolerance in image pixels for comparing positions and distances, so that rounding does not
// separate values that are meant to coincide.
constexpr double kEqual = double(1e-6f);

// Image pixels per grid unit on one axis; `length` is the image's side.
double gridUnitPixels(int unit, double resolution, int length) {
    // At a resolution of 300 a millimetre is 300 / 25.4, about 11.8 pixels. A percent is a
    // hundredth of the side, 8 pixels on a side of 800. A side of zero gives 1.0, so the grid step
    // does not collapse to zero.
    switch (unit) {
    case MeasureUnit::Inches: return resolution;
    case MeasureUnit::Millimetres: return resolution / 25.4;
    case MeasureUnit::Centimetres: return resolution / 2.54;
    case MeasureUnit::Points: return resolution / 72.0;
    case MeasureUnit::Picas: return resolution / 6.0;
    case MeasureUnit::Percent: return std::fabs(double(length)) <= kEqual ? 1.0 : 0.01 * length;
    default: return 1.0;
    }
}

// Also puts lo and hi in ascending order; MarkSegments depends on that when it lengthens a short
// line.
void spread(double& lo, double& hi, double v) {
    const double a = std::min({lo, hi, v});
    const double b = std::max({lo, hi, v});
    lo = a;
    hi = b;
}

bool differs(const DPoint& a, const DPoint& b) {
    return std::fabs(a.x() - b.x()) > kEqual || std::fabs(a.y() - b.y()) > kEqual;
}

} // namespace

// The option bits alone select nothing, so a mask made only of them gives false. A null list
// counts as an empty one.
bool cSnapSearch::HasTarget(unsigned mask, const sSnapTargets& t) {
    if ((mask & kSnapGrid) && t.gridShown)
        return true;
    if ((mask & kSnapImage) && t.image.width() > 0 && t.image.height() > 0)
        return true;
    if ((mask & kSnapGuides) && t.guidesShown && t.guides && !t.guides->empty())
        return true;
    if ((mask & kSnapLayers) && t.layers && !t.layers->empty())
        return true;
    if ((mask & kSnapPoints) && t.points && !t.points->empty())
        return true;
    if ((mask & kSnapSelection) && t.selection.left < t.selection.right && t.selection.top < t.selection.bottom)
        return true;
    return false;
}

DPoint cSnapSearch::Run(const DPoint& p, int* snapped, unsigned mask, const sSnapTargets& targets) {
    m_zoom = targets.zoom;
    // At zoom 2 the reach is 5 / 2 = 2.5 image pixels. With an unusable zoom it is 0, and only a
    // target exactly on the point still matches.
    const double t = std::isfinite(m_zoom) && m_zoom > 0.0 ? kTolerancePixels / m_zoom : 0.0;
    m_best = DPoint(t, t);
    m_snapped[0] = m_snapped[1] = 0;
    m_hitsX = m_hitsY = 0;
    m_x = m_y = m_d = sSnapRecord();
    m_p = m_s = p;
    m_mask = mask;

    if (mask & kSnapImage)
        TryRect(DRect(0, 0, targets.image.width(), targets.image.height()));
    if ((mask & kSnapGrid) && targets.gridShown)
        TryGrid(targets);
    if ((mask & kSnapLayers) && targets.layers)
        for (const DRect& r : *targets.layers)
            TryRect(r);
    if (mask & kSnapSelection)
        TryRect(targets.selection);
    if ((mask & kSnapPoints) && targets.points) {
        const std::vector<DPoint>& q = *targets.points;
        // Four points in the order (0,0), (10,0), (10,5), (0,5) form an upright rectangle and are
        // tried as one, which gives the mark whole sides and offers centre lines too. Any other
        // set offers each point's x and y independently, with a line of no length.
        if (q.size() == 4 && q[0].y() == q[1].y() && q[2].y() == q[3].y() && q[0].x() == q[3].x() &&
            q[1].x() == q[2].x()) {
            TryRect(DRect(q[0].x(), q[0].y(), q[2].x(), q[2].y()));
        } else {
            for (const DPoint& point : q) {
                if (!(mask & kSnapNoX))
                    TryX(point.x(), point, point);
                if (!(mask & kSnapNoY))
                    TryY(point.y(), point, point);
            }
        }
    }
    if ((mask & kSnapGuides) && targets.guidesShown && targets.guides)
        for (const Guideline& g : *targets.guides)
            if (!g.IsSkipped())
                TryGuide(g);

    // The vertical line is stretched to reach the snapped point. This has to wait until all
    // targets are tried, because a later one can still change the snapped y.
    if (m_hitsX > 0) {
        double lo = m_x.first.y(), hi = m_x.second.y();
        spread(lo, hi, m_s.y());
        m_x.first.setY(lo);
        m_x.second.setY(hi);
    }
    if (m_hitsY > 0) {
        double lo = m_y.first.x(), hi = m_y.second.x();
        spread(lo, hi, m_s.x());
        m_y.first.setX(lo);
        m_y.second.setX(hi);
    }
    if (snapped) {
        snapped[0] = m_snapped[0];
        snapped[1] = m_snapped[1];
    }
    // Zero when nothing was hit, but also when p already lay on its target; the snapped flags tell
    // the two apart.
    return m_s - p;
}

void cSnapSearch::TryX(double c, const DPoint& a, const DPoint& b) {
    const double d = std::fabs(c - m_p.x());
    // Written as a negated comparison so that a NaN distance is rejected as well.
    if (!(d <= m_best.x()))
        return;
    m_s.setX(c);
    ++m_hitsX;
    // The first or a strictly nearer hit takes over the record and lowers the limit. A tie has
    // already moved the point to c above, but leaves the record's distance alone and only widens
    // its x range.
    if (!m_x.IsSet() || d < m_best.x()) {
        if (!m_x.IsSet())
            m_snapped[0] = 1;
        m_x.first = a;
        m_x.second = b;
        m_x.distanceX = d;
        m_x.kind = sSnapRecord::kVertical;
        m_best.setX(d);
        return;
    }
    double lo = m_x.first.x(), hi = m_x.second.x();
    spread(lo, hi, c);
    m_x.first.setX(lo);
    m_x.second.setX(hi);
}

void cSnapSearch::TryY(double c, const DPoint& a, const DPoint& b) {
    const double d = std::fabs(c - m_p.y());
    if (!(d <= m_best.y()))
        return;
    m_s.setY(c);
    ++m_hitsY;
    if (!m_y.IsSet() || d < m_best.y()) {
        if (!m_y.IsSet())
            m_snapped[1] = 1;
        m_y.first = a;
        m_y.second = b;
        m_y.distanceY = d;
        m_y.kind = sSnapRecord::kHorizontal;
        m_best.setY(d);
        return;
    }
    double lo = m_y.first.y(), hi = m_y.second.y();
    spread(lo, hi, c);
    m_y.first.setY(lo);
    m_y.second.setY(hi);
}

void cSnapSearch::TryRect(const DRect& r) {
    if (!(m_mask & kSnapNoX)) {
        TryX(r.left, DPoint(r.left, r.top), DPoint(r.left, r.bottom));
        TryX(r.right, DPoint(r.right, r.top), DPoint(r.right, r.bottom));
        if (m_mask & kSnapCentres) {
            const double c = (r.left + r.right) / 2;
            TryX(c, DPoint(c, r.top), DPoint(c, r.bottom));
        }
    }
    if (!(m_mask & kSnapNoY)) {
        TryY(r.top, DPoint(r.left, r.top), DPoint(r.right, r.top));
        TryY(r.bottom, DPoint(r.left, r.bottom), DPoint(r.right, r.bottom));
        if (m_mask & kSnapCentres) {
            const double c = (r.top + r.bottom) / 2;
            TryY(c, DPoint(r.left, c), DPoint(r.right, c));
        }
    }
}

void cSnapSearch::TryGrid(const sSnapTargets& t) {
    // An axis whose step is not finite or not above 0 offers nothing.
    auto axis = [&](double p, int origin, double resolution, int length, bool onX) {
        // Zero subdivisions give an infinite or NaN step, which the next test turns away.
        const double step =
            t.grid.spacing * gridUnitPixels(t.grid.unit, resolution, length) / double(t.grid.subdivisions);
        if (!std::isfinite(step) || !(step > 0.0))
            return;
        // Finds the grid line below p, and the loop offers that one and the next. With origin 10,
        // step 4 and p 3 the quotient -1.75 truncates to -1, k becomes -2, and the candidates are
        // 2 and 6. For p exactly on a line before the origin k is one lower than needed, but the
        // second candidate is then that line.
        double k = std::trunc((p - origin) / step);
        if (p < origin)
            k -= 1.0;
        for (double c : {k * step + origin, (k + 1.0) * step + origin}) {
            if (!std::isfinite(c))
                continue;
            if (onX)
                TryX(c, DPoint(c, m_p.y()), DPoint(c, m_p.y()));
            else
                TryY(c, DPoint(m_p.x(), c), DPoint(m_p.x(), c));
        }
    };
    if (!(m_mask & kSnapNoX))
        axis(m_p.x(), t.origin.x, t.resolution.x(), t.image.width(), true);
    if (!(m_mask & kSnapNoY))
        axis(m_p.y(), t.origin.y, t.resolution.y(), t.image.height(), false);
}

void cSnapSearch::TryGuide(const Guideline& g) {
    const DPoint& a = g.first;
    const DPoint& b = g.second;
    if (g.IsVertical()) {
        if (!(m_mask & kSnapNoX))
            TryX(a.x(), a, b);
        return;
    }
    if (g.IsHorizontal()) {
        if (!(m_mask & kSnapNoY))
            TryY(a.y(), a, b);
        return;
    }
    // Two coinciding ends give no direction, and the division by the length below would fail.
    if (!differs(a, b) || ((m_mask & kSnapNoX) && (m_mask & kSnapNoY)))
        return;
    const DPoint ab = b - a;
    const double length = std::hypot(ab.x(), ab.y());
    const DPoint u = ab / length;
    const DPoint ap = m_p - a;
    const double along = ap.x() * u.x() + ap.y() * u.y();
    // The foot of the perpendicular from the point, not limited to the stretch between a and b, so
    // the guide acts as an endless line. For a (0,0), b (10,10) and the point (4,2) the foot is
    // (3,3), at a distance of about 1.41.
    const DPoint foot = a + along * u;
    const DPoint e = foot - m_p;
    const double dist = std::hypot(e.x(), e.y());
    // The straight distance has to be within the smaller of the two axis limits, so an angled
    // guide does not displace a nearer edge or grid line on either axis.
    double L = std::min(m_best.x(), m_best.y());
    if (m_x.IsSet())
        L = std::min(L, m_x.distanceX);
    if (m_y.IsSet())
        L = std::min(L, m_y.distanceY);
    if (m_d.IsSet()) {
        const double L2 = std::min(L, std::hypot(m_d.distanceX, m_d.distanceY));
        if (dist <= L2) {
            m_s = foot;
            if (dist < L2)
                ReplaceD(a, b, foot, e);
        }
    } else if (dist <= L) {
        // The foot sets both coordinates, so these flags overwrite what the axis trials had left.
        m_snapped[0] = std::fabs(u.x()) > kEqual ? 1 : 0;
        m_snapped[1] = std::fabs(u.y()) > kEqual ? 1 : 0;
        ReplaceD(a, b, foot, e);
    }
}

void cSnapSearch::ReplaceD(const DPoint& a, const DPoint& b, const DPoint& foot, const DPoint& e) {
    // Storing the offset per axis lets MarkSegments see which records still hold: a vertical line
    // found at distance 3 no longer matches once an angled guide sets the x limit to 1.
    m_best = DPoint(std::fabs(e.x()), std::fabs(e.y()));
    m_d.first = a;
    m_d.second = b;
    m_d.distanceX = std::fabs(e.x());
    m_d.distanceY = std::fabs(e.y());
    m_d.kind = sSnapRecord::kAngled;
    m_s = foot;
}

void cSnapSearch::MarkSegments(std::vector<DPoint>& out) const {
    out.clear();
    const double z = std::isfinite(m_zoom) && m_zoom > 0.0 ? m_zoom : 1.0;
    const double e = (kMarkPixels / z) / 2;
    const double shortest = kTolerancePixels / z;
    if (m_y.IsSet() && std::fabs(m_y.distanceY - m_best.y()) <= kEqual) {
        DPoint a = m_y.first, b = m_y.second;
        // A line shorter than 5 viewport pixels would hardly show, so it grows by half the mark
        // length at each end. At zoom 2 that is 25 image pixels each way.
        if (std::fabs(b.x() - a.x()) < shortest) {
            a.rx() -= e;
            b.rx() += e;
        }
        out.push_back(a);
        out.push_back(b);
    }
    if (m_x.IsSet() && std::fabs(m_x.distanceX - m_best.x()) <= kEqual) {
        DPoint a = m_x.first, b = m_x.second;
        if (std::fabs(b.y() - a.y()) < shortest) {
            a.ry() -= e;
            b.ry() += e;
        }
        out.push_back(a);
        out.push_back(b);
    }
    if (m_d.IsSet() && std::fabs(m_d.distanceX - m_best.x()) <= kEqual &&
        std::fabs(m_d.distanceY - m_best.y()) <= kEqual) {
        out.push_back(m_d.first);
        out.push_back(m_d.second);
    }
}

} // namespace DataView
} // namespace Zelvo
