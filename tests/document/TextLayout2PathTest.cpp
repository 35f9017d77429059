// Glyph outlines of a laid-out text: one entry per glyph in ascending x, on
// a Latin and on a mixed Latin and Hebrew line, baselines, ligatures, spaces,
// the filter rectangle and the position.

#include "TextTestSupport.h"

#include "document/TextLayout2Path.h"

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include <memory>
#include <vector>

using Zelvo::sGlyphPath;
using Zelvo::TextLayout2Path;

namespace {

// A 300 dpi paint device: 12 points are 50 pixels.
QImage device300() {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    return image;
}

struct Laid {
    QImage device = device300();
    std::unique_ptr<QTextLayout> layout;
    std::vector<std::pair<unsigned, sGlyphPath>> glyphs;

    explicit Laid(const QString& text, const QPointF& at = QPointF(), const QRectF& rect = QRectF()) {
        layout.reset(new QTextLayout(text, TextTest::dejaVu(12), &device));
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(100000);
        layout->endLayout();
        TextLayout2Path(layout.get(), at, rect, glyphs);
    }
    int glyphCount() const {
        int n = 0;
        for (const QGlyphRun& run : layout->glyphRuns())
            n += run.glyphIndexes().size();
        return n;
    }
};

} // namespace

TEST(TextLayout2Path, OneEntryPerGlyphInAscendingX) {
    ASSERT_TRUE(TextTest::textReady());
    for (const QString& text : {QStringLiteral("Hello, glyphs"), QString::fromUtf8("abc \u05E9\u05DC\u05D5\u05DD xyz")}) {
        SCOPED_TRACE(text.toStdString());
        const Laid laid(text);
        ASSERT_EQ(laid.layout->glyphRuns().front().rawFont().pixelSize(), 50.0);
        ASSERT_EQ(int(laid.glyphs.size()), laid.glyphCount());
        const QTextLine line = laid.layout->lineAt(0);
        double previous = -1e300;
        for (const auto& g : laid.glyphs) {
            EXPECT_DOUBLE_EQ(g.second.baselineY, line.y() + line.ascent());
            if (!g.second.outline.isEmpty()) {
                const QRectF b = g.second.outline.boundingRect();
                // In ascending x, whatever the direction of the run.
                EXPECT_GT(b.center().x(), previous);
                EXPECT_GE(b.top(), line.y() - 1);
                EXPECT_LE(b.bottom(), line.y() + line.height() + 1);
                previous = b.center().x();
            }
            EXPECT_EQ(g.second.code, std::uint16_t(g.first));
        }
    }
}

TEST(TextLayout2Path, LigaturesSpacesRectAndPosition) {
    ASSERT_TRUE(TextTest::textReady());
    const Laid ligature(QStringLiteral("ffi"));
    EXPECT_EQ(ligature.glyphs.size(), 1u);

    const Laid spaced(QStringLiteral("a b"));
    ASSERT_EQ(spaced.glyphs.size(), 3u);
    EXPECT_TRUE(spaced.glyphs[1].second.outline.isEmpty());
    EXPECT_FALSE(spaced.glyphs[0].second.outline.isEmpty());

    // The rectangle keeps the glyphs it meets; the position moves them all.
    const QRectF first = spaced.glyphs[0].second.outline.boundingRect();
    const Laid kept(QStringLiteral("a b"), QPointF(), first);
    EXPECT_EQ(kept.glyphs.size(), 1u);
    const Laid moved(QStringLiteral("a b"), QPointF(30, 7));
    ASSERT_EQ(moved.glyphs.size(), 3u);
    EXPECT_EQ(moved.glyphs[2].second.outline.boundingRect(),
              spaced.glyphs[2].second.outline.boundingRect().translated(30, 7));
    EXPECT_DOUBLE_EQ(moved.glyphs[0].second.baselineY, spaced.glyphs[0].second.baselineY + 7);

    std::vector<std::pair<unsigned, sGlyphPath>> none;
    TextLayout2Path(nullptr, QPointF(), QRectF(), none);
    EXPECT_TRUE(none.empty());
}

// Several lines: each line's glyphs follow the previous line's, in ascending
// x within their own line, on their own baseline.
TEST(TextLayout2Path, LinesFollowEachOtherEachInAscendingX) {
    ASSERT_TRUE(TextTest::textReady());
    QImage device = device300();
    QTextLayout layout(QStringLiteral("first words here then more words below and a last few"), TextTest::dejaVu(12),
                       &device);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(500);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    ASSERT_GE(layout.lineCount(), 3);
    std::vector<std::pair<unsigned, sGlyphPath>> glyphs;
    TextLayout2Path(&layout, QPointF(), QRectF(), glyphs);
    std::size_t next = 0;
    for (int l = 0; l < layout.lineCount(); ++l) {
        SCOPED_TRACE(l);
        const QTextLine line = layout.lineAt(l);
        int count = 0;
        for (const QGlyphRun& run : line.glyphRuns())
            count += run.glyphIndexes().size();
        ASSERT_GT(count, 1);
        ASSERT_LE(next + std::size_t(count), glyphs.size());
        double previous = -1e300;
        for (int k = 0; k < count; ++k, ++next) {
            const sGlyphPath& g = glyphs[next].second;
            EXPECT_DOUBLE_EQ(g.baselineY, line.y() + line.ascent());
            if (g.outline.isEmpty())
                continue;
            EXPECT_GT(g.outline.boundingRect().center().x(), previous);
            previous = g.outline.boundingRect().center().x();
        }
    }
    EXPECT_EQ(next, glyphs.size());
}
