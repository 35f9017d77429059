#pragma once
// A guideline of the image window: a vertical, horizontal or angled line
// through an image point, with the segment of it that lies inside the
// rectangle the guides were last laid out for. The document keeps the list
// of guidelines in their text form "x:y:angle".

#include "base/Rect.h"

#include <QPointF>
#include <QString>

namespace Zelvo {

using DPoint = QPointF;

namespace DataView {

using DRect = Detail::RectT<double>;

struct Guideline {
    // A guide with exactly this angle stays in the list but is neither drawn
    // nor snapped to.
    static constexpr float kSkippedAngle = 777.0f;
    // Angles within this of 90 (vertical) or of 0 and 180 (horizontal).
    static constexpr float kAxisTolerance = 1e-6f;

    double x = 0.0;      // image pixels; the position of a vertical guide
    double y = 0.0;      // image pixels; the position of a horizontal guide
    float angle = 0.0f;  // degrees: +-90 vertical, 0 or +-180 horizontal
    DPoint first;        // segment inside the guide rectangle, (0, 0) when outside
    DPoint second;

    Guideline() = default;
    Guideline(double x_, double y_, float angle_) : x(x_), y(y_), angle(angle_) {}
    // Equal position and angle (the segment follows from them).
    bool operator==(const Guideline& o) const { return x == o.x && y == o.y && angle == o.angle; }
    bool operator!=(const Guideline& o) const { return !(*this == o); }

    bool IsSkipped() const { return angle == kSkippedAngle; }
    bool IsVertical() const;
    bool IsHorizontal() const;
    bool IsAngled() const { return !IsVertical() && !IsHorizontal(); }

    // "x:y:angle", each in the general number format with 6 digits.
    QString toString() const;
    // Exactly three parts split at ':' (empty parts dropped), read in turn;
    // a part that is not a finite number stops the reading with false (the
    // values read so far kept, that one 0). The angle is brought into
    // [-180, 180]. The segment is not touched.
    bool fromString(const QString& text);

    // Recomputes the segment inside r (edges included); (0, 0)-(0, 0) when
    // the guide misses it.
    void ComputeSegment(const DRect& r);
};

} // namespace DataView
} // namespace Zelvo
