#include "document/TextLayout2Path.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>

namespace Zelvo {

namespace {

struct PlacedGlyph {
    double x;
    std::pair<unsigned, sGlyphPath> entry;
};

} // namespace

void TextLayout2Path(const QTextLayout* layout, const QPointF& position, const QRectF& rect,
                     std::vector<std::pair<unsigned, sGlyphPath>>& out) {
    if (!layout)
        return;
    const bool everything = rect.isEmpty();
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        if (!line.isValid())
            continue;
        const double baseline = position.y() + line.y() + line.ascent();
        std::vector<PlacedGlyph> glyphs;
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QVector<quint32> indexes = run.glyphIndexes();
            const QVector<QPointF> positions = run.positions();
            const int n = std::min(indexes.size(), positions.size());
            for (int i = 0; i < n; ++i) {
                // Run positions are in layout coordinates, on the baseline.
                const QPointF at = positions[i] + position;
                QPainterPath outline = font.pathForGlyph(indexes[i]);
                outline.translate(at);
                if (!everything) {
                    const bool meets = outline.isEmpty() ? rect.contains(at) : rect.intersects(outline.boundingRect());
                    if (!meets)
                        continue;
                }
                PlacedGlyph g{at.x(), {unsigned(indexes[i]), sGlyphPath()}};
                g.entry.second.code = std::uint16_t(indexes[i] & 0xFFFFu);
                g.entry.second.baselineY = baseline;
                g.entry.second.outline = std::move(outline);
                glyphs.push_back(std::move(g));
            }
        }
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.x < b.x; });
        for (PlacedGlyph& g : glyphs)
            out.push_back(std::move(g.entry));
    }
}

} // namespace Zelvo
