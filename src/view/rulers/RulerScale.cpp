/*
 * Chooses how far apart the labels of a ruler stand and paints the scale with its ticks. The unit
 * is first turned into screen pixels, then a step is picked from a table so that labels keep a
 * readable distance, and the painting walks along the ruler in such steps from just before its
 * start. One call paints the scale of one viewport; for a split view a second call with an offset
 * adds the other scale and clears the gap between them.
 */
#include "view/rulers/RulerScale.h"

#include "app/Units.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// One label step: its length in units, the parts that medium ticks divide it into, and the
// subparts that small ticks divide each part into. The rows of a table must ascend, as the last
// one that fits is taken.
struct sStepRow {
    int value;
    int parts;
    int subparts;
};

constexpr sStepRow kPointRows[] = {{1, 1, 1},    {3, 3, 1},   {6, 2, 3},   {12, 2, 2},  {36, 3, 4},
                                   {72, 2, 3},   {144, 2, 2}, {360, 5, 2}, {720, 2, 5}, {1440, 2, 5}};
constexpr sStepRow kPicaRows[] = {{1, 4, 3}, {3, 3, 4}, {6, 2, 3}, {12, 2, 2}, {30, 5, 2}, {60, 2, 5}, {120, 2, 5}};
constexpr sStepRow kDecimalRows[] = {{1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {10, 2, 5}, {20, 2, 5}, {50, 5, 2}};

// Label density: one label about every this many interface pixels.
constexpr double kLabelSpacing = 70.0;
// Small ticks closer than this are left out.
constexpr double kSmallTickMinimum = 3.5;
// Opacity out of 255, so about a third, for the line at the start edge of the ruler.
constexpr int kFaintAlpha = 85;

// Parts and subparts of a step of one unit.
void unitParts(int unit, int& parts, int& subparts) {
    // Units without a case keep the values passed in.
    switch (unit) {
    case MeasureUnit::Inches: parts = 4; subparts = 4; break;
    case MeasureUnit::Millimetres:
    case MeasureUnit::Centimetres: parts = 2; subparts = 5; break;
    case MeasureUnit::Picas: parts = 4; subparts = 3; break;
    default: break;
    }
}

} // namespace

double unitPixels(int unit, double zoom, double resolution, double percentLength) {
    switch (unit) {
    case MeasureUnit::Pixels: return zoom;
    case MeasureUnit::Inches: return zoom * resolution;
    case MeasureUnit::Millimetres: return zoom * resolution / 25.4;
    case MeasureUnit::Centimetres: return zoom * resolution / 2.54;
    case MeasureUnit::Points: return zoom * resolution / 72.0;
    case MeasureUnit::Picas: return zoom * resolution / 6.0;
    // One percent of the measured length: 800 pixels give 8 per percent. A length near 0 falls
    // back to 1, which keeps the later division by the unit size defined.
    case MeasureUnit::Percent: return std::fabs(percentLength) <= double(1e-6f) ? 1.0 : 0.01 * percentLength;
    default: return 1.0;
    }
}

bool chooseRulerStep(int unit, double pixelsPerUnit, double uiScale, sRulerStep& step) {
    step = sRulerStep();
    // The negated comparisons also turn away NaN. The step has been reset by then, so a caller
    // that gets false here holds default values.
    if (!std::isfinite(pixelsPerUnit) || !(pixelsPerUnit > 0.0) || !std::isfinite(uiScale) || !(uiScale > 0.0))
        return false;
    const sStepRow* rows = kDecimalRows;
    int count = int(sizeof(kDecimalRows) / sizeof(kDecimalRows[0]));
    if (unit == MeasureUnit::Points) {
        rows = kPointRows;
        count = int(sizeof(kPointRows) / sizeof(kPointRows[0]));
    } else if (unit == MeasureUnit::Picas) {
        rows = kPicaRows;
        count = int(sizeof(kPicaRows) / sizeof(kPicaRows[0]));
    }
    // Units in 70 scaled pixels, in whole units; kept in double so that a
    // very thin unit cannot overflow an int.
    double target = std::trunc(kLabelSpacing / (pixelsPerUnit / uiScale));
    // An infinite target would stay infinite when divided by 10, and the loop below would not end.
    if (!std::isfinite(target))
        return false;
    // Larger targets are divided by 10 until they fit the table, with m keeping the factor. For
    // decimal units the limit is 100: a target of 350 becomes 35 with m at 10, row 20 is chosen
    // and the labels stand 200 units apart. After a division the target is still at least the
    // third row from the end, so just the last three rows are then used and a value of 1 occurs
    // only with m at 1.
    const double limit = 10.0 * rows[count - 3].value;
    double m = 1.0;
    while (target > limit) {
        target = std::trunc(target / 10.0);
        m *= 10.0;
    }
    const sStepRow* chosen = nullptr;
    for (int i = 0; i < count; ++i)
        if (rows[i].value <= target)
            chosen = &rows[i];
    // No row fits when one unit is already wider than the label spacing. The step is then a single
    // unit, divided in the way usual for that unit, such as quarters and sixteenths for inches.
    if (!chosen || chosen->value == 1) {
        step.value = 1;
        step.parts = chosen ? chosen->parts : 1;
        step.subparts = chosen ? chosen->subparts : 1;
        unitParts(unit, step.parts, step.subparts);
    } else {
        step.value = chosen->value;
        step.parts = chosen->parts;
        step.subparts = chosen->subparts;
    }
    step.major = step.value * m;
    step.pixels = pixelsPerUnit * step.major;
    return std::isfinite(step.pixels) && step.pixels > 0.0;
}

void drawRulerScale(QPainter& painter, const QSize& size, const sRulerScale& in) {
    const bool horizontal = in.orientation != kRulerVertical;
    const int W = size.width(), H = size.height();
    double z = 1.0, start = 0.0, g = in.origin;
    double end = in.length;
    if (in.hasImage) {
        z = in.zoom;
        start = in.imageStart;
        end = in.imageEnd;
        // The origin is in image pixels, so it is scaled by the zoom to be added to the image's
        // start on screen.
        g = in.origin * z;
    }
    const double f = unitPixels(in.unit, z, in.resolution, end - start);
    sRulerStep step;
    // Returns before anything is painted or saved, so the target keeps what it had, without even a
    // background.
    if (!chooseRulerStep(in.unit, f, in.uiScale, step))
        return;
    const double M = step.major, S = step.pixels, s = in.uiScale;
    const QBrush B(in.background);
    QColor faint = in.marks;
    faint.setAlpha(kFaintAlpha);
    const double S1 = S / step.parts;
    const double S2 = S1 / step.subparts;
    const int fontPixels = int(std::trunc(10.0 * s));
    const int minorLength = int(std::trunc(4.0 * s));
    const int smallLength = int(std::trunc(3.0 * s));
    const bool smallTicks = step.subparts >= 2 && S2 > kSmallTickMinimum;

    painter.save();
    QFont font = painter.font();
    // A very small interface scale would truncate to 0, which is not a valid font size.
    font.setPixelSize(std::max(1, fontPixels));
    painter.setFont(font);
    const int o = in.offset;
    // Only the first scale may fill the whole area; in the second pass this would erase the first.
    if (in.modern && o == 0)
        painter.fillRect(QRect(0, 0, W, H), B);
    if (horizontal) {
        painter.setClipRect(QRect(o, 0, in.length + 1, H));
        // Stops one pixel short of the inner edge, so the border line drawn there by the first
        // pass survives the second.
        painter.fillRect(QRect(o, 0, in.length + 1, H - 1), B);
    } else {
        painter.setClipRect(QRect(0, o, W, in.length + 1));
        painter.fillRect(QRect(0, o, W - 1, in.length + 1), B);
    }
    QPen pen(in.marks, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);

    // k counts the whole steps between the ruler's start and the origin, and the walk begins
    // before the visible part so that the ticks of a partly hidden step appear. With the origin at
    // 120 and a step of 50 units at one pixel each, k is 2, and label -150 falls at -29, -100 at
    // 21 and 0 at 121.
    const double k = std::trunc((start + g) / f / M);
    double L = (-k - 1.0) * M;
    double p = L * f + start + g + 1.0;
    const int inner = horizontal ? H - 1 : W - 1;
    const double labelBase = std::trunc(std::trunc(10.0 * s) - 2.0 * s);
    const QFontMetrics metrics(font);
    while (p < in.length + 1) {
        const int X = int(std::trunc(p + o));
        // Labels have no sign: 50 units before and after the origin both read 50.
        const QString label = QString::number(std::fabs(L), 'f', 0);
        if (horizontal) {
            painter.drawLine(X, 0, X, H - 1);
            painter.drawText(int(std::trunc(X + 2.5)), int(labelBase), label);
        } else {
            painter.drawLine(0, X, W - 1, X);
            painter.save();
            // The text is turned to read upwards, so it starts its own width plus 2.5 below the
            // tick and ends just under it. The inner save and restore keep the turn away from the
            // ticks that follow.
            painter.translate(std::trunc(10.0 * s) - 2.0 * s, X + metrics.horizontalAdvance(label) + 2.5);
            painter.rotate(270.0);
            painter.drawText(0, 0, label);
            painter.restore();
        }
        for (int i = 0; i < step.parts; ++i) {
            // Ticks are measured from the label line's rounded position. A step of 50 pixels with
            // 5 parts of 2 gives medium ticks every 10 pixels and small ones halfway between; part
            // 0 has no medium tick, as the label line is there.
            const double q = i * S1 + X;
            if (i > 0) {
                const int t = int(std::trunc(q + 0.5));
                if (horizontal)
                    painter.drawLine(t, inner - minorLength + 1, t, inner);
                else
                    painter.drawLine(inner - minorLength + 1, t, inner, t);
            }
            if (smallTicks)
                for (int j = 1; j < step.subparts; ++j) {
                    const int t = int(std::trunc(j * S2 + q + 0.5));
                    if (horizontal)
                        painter.drawLine(t, inner - smallLength + 1, t, inner);
                    else
                        painter.drawLine(inner - smallLength + 1, t, inner, t);
                }
        }
        // Position and label value must advance together, since S is the pixel length of M units.
        p += S;
        L += M;
    }

    if (o == 0) {
        // Widens the clip from the first viewport to the whole ruler, so that the border also runs
        // under a second scale.
        painter.setClipRect(QRect(0, 0, W, H));
        painter.setPen(pen);
        if (horizontal)
            painter.drawLine(0, H - 1, W - 1, H - 1);
        else
            painter.drawLine(W - 1, 0, W - 1, H - 1);
        QPen faintPen(pen);
        faintPen.setColor(faint);
        painter.setPen(faintPen);
        if (horizontal)
            painter.drawLine(0, 0, 0, H - 2);
        else
            painter.drawLine(0, 0, W - 2, 0);
    } else {
        // Clears what the scales painted between them: with an offset of 403 this covers pixels
        // 401 to 403, again sparing the border line.
        const QRect gap = horizontal ? QRect(o - 2, 0, 3, H - 1) : QRect(0, o - 2, W - 1, 3);
        painter.setClipRect(gap);
        painter.fillRect(gap, B);
    }
    painter.restore();
}

} // namespace DataView
} // namespace Zelvo
