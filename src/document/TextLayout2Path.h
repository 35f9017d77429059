#pragma once
// The outlines of a laid-out text, glyph by glyph: what text on a path
// places along its path. Built on Qt's public glyph access (the glyph runs
// of each line and the raw font's glyph outlines), so the glyphs are those
// Qt's own text drawing uses.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <utility>
#include <vector>

class QTextLayout;

namespace Zelvo {

// One glyph: its index in its font (low 16 bits), the y of its baseline and
// its outline, both in layout coordinates (x along the line from its start,
// y downwards from the layout's top) moved by the position given.
struct sGlyphPath {
    std::uint16_t code = 0;
    double baselineY = 0;
    QPainterPath outline;
};

// Appends one entry per glyph of the layout's lines, line by line, each line
// in ascending x of its glyphs (right-to-left runs included); the unsigned
// value is the glyph's index in its font. A non-empty rect keeps only the
// glyphs whose outline's bounds (or, for an empty outline, whose position)
// meet it; an empty rect keeps all. The baseline is the line's y plus its
// ascent, with no shift of its own. A null layout appends nothing.
void TextLayout2Path(const QTextLayout* layout, const QPointF& position, const QRectF& rect,
                     std::vector<std::pair<unsigned, sGlyphPath>>& out);

} // namespace Zelvo
