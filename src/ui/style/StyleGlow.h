#pragma once
// The soft ring a hovered text-only tool button gets around its text.

#include <QColor>
#include <QImage>

namespace Zelvo {
namespace Style {

// Text pixels are those whose alpha reaches this.
constexpr int kGlowTextAlpha = 0x15;

// An ARGB32 image of the text image's size: every pixel that is not text
// and lies closer than radius + 1 to the nearest text pixel (squared
// distance d2 < (radius + 1)^2) gets `colour` at alpha
// round(128 (1 - 2 |0.5 - t|)^2), t = sqrt(d2 / (radius + 1)^2) in single
// precision; all others alpha 0. The distances come from an exact squared
// distance transform, so each alpha equals a search of the (2 radius + 1)^2
// window around the pixel.
QImage glowImage(const QImage& text, int radius, const QColor& colour);

// The alpha of a pixel at squared distance d2 from the text.
int glowAlpha(long long d2, int radius);

} // namespace Style
} // namespace Zelvo
