#pragma once
// The web's accessibility measure of how well one colour reads on another:
// the relative luminance of an opaque colour and the contrast ratio of two
// (1 for equal colours, 21 for black on white).

#include <QColor>
#include <QRgb>

#include <algorithm>
#include <cmath>

namespace TestSupport {

inline double relativeLuminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double contrastRatio(QRgb a, QRgb b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline double contrastRatio(const QColor& a, const QColor& b) { return contrastRatio(a.rgb(), b.rgb()); }

} // namespace TestSupport
