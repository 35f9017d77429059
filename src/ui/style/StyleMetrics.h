#pragma once
// Geometry pieces of the skinned style that its drawing shares: the parts of
// a scroll bar along its length, and the text and icon rectangles of a tab.

#include <QRect>

class QStyle;
class QStyleOptionTab;
class QWidget;

namespace Zelvo {
namespace Style {

// The grip image's top rows that stay clear (not part of the grip's size).
constexpr int kSizeGripClearRows = 5;

// Positions along a scroll bar of `length` pixels with arrow buttons
// `extent` long at both ends.
struct ScrollBarGeometry {
    int length = 0;
    int extent = 0;
    int sliderStart = 0;
    int sliderLength = 0;
    bool sliderShown = false;  // a disabled bar shows no slider
    int mid = 0;               // where the pages meet
};
// The slider's length is pageStep x (length - 2 extent) / (pageStep + range),
// worked out in 64 bits, at least sliderMin and at most the groove.
ScrollBarGeometry scrollBarGeometry(int length, int extent, int sliderMin, int minimum, int maximum, int pageStep,
                                    int position, bool upsideDown, bool enabled);

// The text and icon rectangles of a tab (the icon one empty without an icon).
void tabLayout(const QStyle* style, const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
               QRect* iconRect);

} // namespace Style
} // namespace Zelvo
