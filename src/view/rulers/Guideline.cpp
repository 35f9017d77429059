/*
 * Converts a guide to and from its text form and cuts its line to a rectangle. Reading the text
 * folds the angle into half a turn either way, the range the axis tests compare against. Those
 * tests then steer the segment: an upright or level guide takes its ends straight from the
 * rectangle's edges, and only a slanted one goes through the parametric clipping. A changed
 * position or angle leaves the old segment in place until ComputeSegment runs again.
 */
#include "view/rulers/Guideline.h"

#include <QStringList>

#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

constexpr double kDegree = 0.017453292519943295;
// A direction component this close to 0 is parallel to that pair of edges.
constexpr double kParallel = double(1e-6f);

// Brings the angle into [-180, 180] where adding or subtracting 360 one turn
// at a time would end: 540 gives 180, -540 gives -180.
float normalisedAngle(float angle) {
    if (angle >= -180.0f && angle <= 180.0f)
        return angle;
    double a = std::fmod(double(angle), 360.0);
    // The remainder is less than one turn from 0, so a single correction is enough: 630 leaves
    // 270, which becomes -90.
    if (a > 180.0)
        a -= 360.0;
    else if (a < -180.0)
        a += 360.0;
    return float(a);
}

// One Liang-Barsky edge: false when the line is rejected.
bool clipEdge(double p, double q, double direction, double& t0, double& t1) {
    // A parallel line does not cross this edge, so it passes when its start lies on the inner
    // side. This also keeps a p near 0 out of the division below.
    if (std::fabs(direction) <= kParallel)
        return q >= 0.0;
    // r is the fraction of the line at which it meets the edge. With p below 0 the line enters
    // there and t0 may rise; otherwise it leaves and t1 may fall. A crossing beyond the other
    // limit means nothing is left inside.
    const double r = q / p;
    if (p < 0.0) {
        if (r > t1)
            return false;
        if (r > t0)
            t0 = r;
    } else {
        if (r < t0)
            return false;
        if (r < t1)
            t1 = r;
    }
    return true;
}

} // namespace

// Neighbouring floats near 90 are about 7.6e-6 apart, so with this tolerance only exactly 90 or
// -90 passes.
bool Guideline::IsVertical() const { return std::fabs(std::fabs(angle) - 90.0f) <= kAxisTolerance; }

bool Guideline::IsHorizontal() const {
    const float a = std::fabs(angle);
    return a <= kAxisTolerance || std::fabs(a - 180.0f) <= kAxisTolerance;
}

QString Guideline::toString() const {
    // Six significant digits round the value: 1234.5678 is written as 1234.57, so a guide read
    // back need not compare equal to the one written.
    return QStringLiteral("%1:%2:%3").arg(x, 0, 'g', 6).arg(y, 0, 'g', 6).arg(double(angle), 0, 'g', 6);
}

bool Guideline::fromString(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        double value = parts[i].toDouble(&ok);
        // The angle is stored as a float, so it must be finite after narrowing too: 1e300 is a
        // finite double but is rejected here.
        if (i == 2 && ok)
            ok = std::isfinite(float(value));
        if (!ok || !std::isfinite(value))
            value = 0.0, ok = false;
        if (i == 0)
            x = value;
        else if (i == 1)
            y = value;
        else
            angle = float(value);
        if (!ok)
            return false;
    }
    angle = normalisedAngle(angle);
    return true;
}

void Guideline::ComputeSegment(const DRect& r) {
    // Cleared first, so that each early return below leaves the (0, 0) pair that stands for a
    // miss.
    first = DPoint(0, 0);
    second = DPoint(0, 0);
    if (IsVertical()) {
        if (r.left <= x && x <= r.right) {
            first = DPoint(x, r.top);
            second = DPoint(x, r.bottom);
        }
        return;
    }
    if (IsHorizontal()) {
        if (r.top <= y && y <= r.bottom) {
            first = DPoint(r.left, y);
            second = DPoint(r.right, y);
        }
        return;
    }
    // The diagonal is the longest distance inside r, so going d both ways from a guide point
    // inside r reaches past its edges.
    const double d = std::hypot(r.right - r.left, r.bottom - r.top);
    const double a = double(angle) * kDegree;
    const double cx = std::cos(a), cy = std::sin(a);
    const double x0 = x - d * cx, y0 = y - d * cy;
    const double dx = 2.0 * d * cx, dy = 2.0 * d * cy;
    double t0 = 0.0, t1 = 1.0;
    // For a 100 by 100 rectangle at (0, 0) and a 45 degree guide through (50, 50), the line starts
    // at (-50, -50) and spans 200 on each axis. The left and top edges raise t0 to 0.25, the right
    // and bottom ones lower t1 to 0.75, which gives (0, 0) to (100, 100).
    if (!clipEdge(-dx, x0 - r.left, cx, t0, t1) || !clipEdge(dx, r.right - x0, cx, t0, t1) ||
        !clipEdge(-dy, y0 - r.top, cy, t0, t1) || !clipEdge(dy, r.bottom - y0, cy, t0, t1))
        return;
    first = DPoint(x0 + t0 * dx, y0 + t0 * dy);
    second = DPoint(x0 + t1 * dx, y0 + t1 * dy);
}

} // namespace DataView
} // namespace Zelvo
