#pragma once
// The scale a ruler draws: how many viewport pixels one unit covers, which
// step of the unit's step table labels the ruler at that density, and the
// drawing of the ticks and labels of one viewport's scale into the ruler's
// pixmap. Kept apart from the ruler widget so that the grid, the snap search
// and the tests share the arithmetic.

#include <QColor>
#include <QSize>

class QPainter;

namespace Zelvo {
namespace DataView {

enum RulerOrientation : int { kRulerHorizontal = 1, kRulerVertical = 2 };

// Viewport pixels per unit (the ruler unit indices of MeasureUnit) at the
// zoom, for the resolution in pixels per inch; percent counts in hundredths
// of `percentLength` viewport pixels (1 pixel per unit when that length is
// 0). Any other index: 1.
double unitPixels(int unit, double zoom, double resolution, double percentLength);

// The labelled step of a ruler: every `major` units (`pixels` viewport
// pixels), split into `parts` minor intervals of `subparts` each.
struct sRulerStep {
    double value = 1;
    int parts = 1;
    int subparts = 1;
    double major = 0;
    double pixels = 0;
};

// Chooses the step that puts a label about every 70 interface pixels. False
// when nothing can be drawn: pixels per unit not finite or not above 0, or a
// step that comes out 0 or not finite.
bool chooseRulerStep(int unit, double pixelsPerUnit, double uiScale, sRulerStep& step);

// What the scale of one viewport needs.
struct sRulerScale {
    int orientation = kRulerHorizontal;
    int offset = 0;           // where the viewport starts along the ruler, pixmap pixels
    int length = 0;           // the viewport's width (horizontal) or height (vertical)
    bool hasImage = false;    // the viewport shows a base image of positive size
    double zoom = 1.0;
    int imageStart = 0;       // the image's first and last viewport pixel along the ruler
    int imageEnd = 0;
    int origin = 0;           // the rulers' origin along the ruler, image pixels
    int unit = 0;
    double resolution = 72.0; // pixels per inch along the ruler
    QColor background;
    QColor marks;
    double uiScale = 1.0;
    bool modern = false;
};

// Draws the scale into a pixmap of `size` through the painter.
void drawRulerScale(QPainter& painter, const QSize& size, const sRulerScale& scale);

} // namespace DataView
} // namespace Zelvo
