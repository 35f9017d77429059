// The viewport's caption: shown and hidden by its text, placed by its style's
// alignment and margins, rendered again only when more than the alignment
// changes, and its image: the text opaque over a black glow, the colour's
// alpha as the opacity of the whole caption, on screen as well.

#include "OverlayTestKit.h"

#include "view/viewport/Decoration.h"
#include "view/viewport/GaussianBlur8.h"

#include "pixel/PyramidTransfer.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Zelvo::GPU;
using namespace ViewportTest;
using namespace OverlayTest;
namespace DS = Zelvo::DataStorage;

namespace {

// The caption image is taken to be the first of the label's shapes. The cast is unchecked and
// front() needs a non-empty list, so every case sets a text before it asks for the shape.
cShapeImage* captionShape(FastViewport& viewport) {
    return static_cast<cShapeImage*>(viewport.Label().Shapes().front());
}

// The translation the caption is drawn with.
QPointF placement(FastViewport& viewport) {
    const auto& m = viewport.Label().Transform().m;
    return QPointF(m[6], m[7]);
}

// The caption image as R, G, B, A bytes.
std::vector<unsigned char> captionPixels(FastViewport& viewport, QSize& size) {
    // A missing pyramid or one without levels gives an empty vector and leaves size as the caller
    // set it, so a caller has to test the result or the size before indexing.
    DS::DataPyramid* pyramid = captionShape(viewport)->Pyramid();
    if (!pyramid || pyramid->levels() == 0)
        return {};
    size = pyramid->size();
    std::vector<unsigned char> bytes(std::size_t(size.width()) * std::size_t(size.height()) * 4);
    // Rows are packed at width * 4 bytes without padding, so the pixel (x, y) begins at (y * width
    // + x) * 4. The callers index by that rule.
    DS::tGetData(*pyramid, IRect(0, 0, size.width(), size.height()), bytes.data(), unsigned(size.width()) * 4,
                 formatOf({2, 3, 4, 13}, -1));
    return bytes;
}

} // namespace

TEST(CaptionLabel, ANullOrAnEmptyTextHidesTheCaption) {
    FastViewport viewport;
    viewport.SetViewportRect(IRect(0, 0, 400, 300));
    EXPECT_FALSE(viewport.Label().IsVisible());
    EXPECT_TRUE(viewport.Decorations().empty()) << "connected only when a caption is first built";
    viewport.SetLabelText(QStringLiteral("Before"));
    EXPECT_TRUE(viewport.Label().IsVisible());
    // The first text connects the label as a decoration. Hiding it later only changes its
    // visibility, which is why the list still has exactly one entry at the end, after two texts
    // and two hides.
    EXPECT_EQ(viewport.Decorations(), std::vector<Decoration*>{&viewport.Label()});
    EXPECT_EQ(viewport.Label().GetOrder(), 1);
    viewport.SetLabelText(QString());
    EXPECT_FALSE(viewport.Label().IsVisible());
    viewport.SetLabelText(QStringLiteral("After"));
    EXPECT_TRUE(viewport.Label().IsVisible());
    // An empty string that is not null, unlike the QString() above: both have to hide the caption.
    viewport.SetLabelText(QStringLiteral(""));
    EXPECT_FALSE(viewport.Label().IsVisible()) << "a text without width";
    EXPECT_EQ(viewport.Decorations().size(), 1u);
    viewport.DisconnectDecoration(&viewport.Label());
}

TEST(CaptionLabel, TheDefaultStyleCentresTheCaptionAtTheTop) {
    FastViewport viewport;
    const sLabelStyle style = viewport.GetLabelStyle();
    EXPECT_EQ(style.align, Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_EQ(style.marginX, 10);
    EXPECT_EQ(style.marginY, 2);
    EXPECT_EQ(style.color, QColor(255, 255, 255, 160)) << "the fallback outside the application's styles";
    EXPECT_EQ(style.font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(style.font.pixelSize(), 30);
    EXPECT_EQ(style.font.weight(), int(QFont::Bold));
    EXPECT_EQ(QFontInfo(style.font).family(), QStringLiteral("DejaVu Sans")) << "the font is installed";

    viewport.SetViewportRect(IRect(0, 0, 400, 300));
    viewport.SetLabelText(QStringLiteral("Before"));
    const auto bounds = viewport.Label().Bounds();
    const QSize text = QFontMetrics(style.font).size(0, QStringLiteral("Before"));
    // Two pixels of border on each side make the 4 added to the width and to the height.
    EXPECT_EQ(bounds, Zelvo::GPU::DRect(0, 0, text.width() + 4, text.height() + 4)) << "the text and its glow border";
    const double bw = bounds.width(), bh = bounds.height();
    // Centred horizontally, the caption ignores marginX; from the top it keeps marginY, 2.
    EXPECT_EQ(placement(viewport), QPointF(200 - bw / 2, 2));

    struct Case {
        std::string name;
        int align;
        QPointF at;
    };
    // A margin counts only on an axis aligned to an edge: right bottom subtracts 10 and 2 from the
    // far edges, centred uses neither.
    const std::vector<Case> cases = {
        {"left top", Qt::AlignLeft | Qt::AlignTop, {10, 2}},
        {"right bottom", Qt::AlignRight | Qt::AlignBottom, {400 - 10 - bw, 300 - 2 - bh}},
        {"centred", Qt::AlignCenter, {200 - bw / 2, 150 - bh / 2}},
    };
    for (const Case& c : cases) {
        sLabelStyle moved = style;
        moved.align = c.align;
        viewport.SetLabelStyle(moved);
        EXPECT_EQ(placement(viewport), c.at) << c.name;
    }
    // A new viewport size re-places it; an odd width halves by integers.
    viewport.SetViewportRect(IRect(0, 0, 601, 301));
    // The last case left the caption centred on both axes. 601 / 2 gives 300 and 301 / 2 gives
    // 150, while half the caption's own size stays a real number and may end in .5.
    EXPECT_EQ(placement(viewport), QPointF(300 - bw / 2, 150 - bh / 2));
    viewport.DisconnectDecoration(&viewport.Label());
}

TEST(CaptionLabel, OnlyAnAlignmentChangeReplacesWithoutRendering) {
    FastViewport viewport;
    viewport.SetViewportRect(IRect(0, 0, 400, 300));
    viewport.SetLabelText(QStringLiteral("Before"));
    struct Case {
        std::string name;
        std::function<void(sLabelStyle&)> change;
        bool renders;
    };
    // The order matters, as the changes add up: each case starts from the style the one before it
    // left. The alignment case moves the caption from the top centre to the bottom right, and the
    // colour case sets the alpha that is checked after the loop.
    const std::vector<Case> cases = {
        {"the same style", [](sLabelStyle&) {}, false},
        {"alignment", [](sLabelStyle& s) { s.align = Qt::AlignRight | Qt::AlignBottom; }, false},
        {"horizontal margin", [](sLabelStyle& s) { s.marginX = 30; }, true},
        {"vertical margin", [](sLabelStyle& s) { s.marginY = 7; }, true},
        {"colour", [](sLabelStyle& s) { s.color = QColor(255, 200, 0, 200); }, true},
        {"font", [](sLabelStyle& s) { s.font.setPixelSize(20); }, true},
    };
    for (const Case& c : cases) {
        // A new rendering shows as a different pyramid, so the old pointer is only compared, never
        // dereferenced.
        const DS::DataPyramid* before = captionShape(viewport)->Pyramid();
        const QPointF at = placement(viewport);
        sLabelStyle style = viewport.GetLabelStyle();
        c.change(style);
        viewport.SetLabelStyle(style);
        EXPECT_EQ(captionShape(viewport)->Pyramid() != before, c.renders) << c.name;
        if (c.name == "alignment") {
            EXPECT_NE(placement(viewport), at) << "re-placed";
        }
    }
    // The alpha of 200 from the colour case is still in force after the font case.
    EXPECT_FLOAT_EQ(captionShape(viewport)->Opacity(), 200.0f / 255.0f);
    // Without a text a style change renders nothing.
    viewport.SetLabelText(QString());
    const DS::DataPyramid* hidden = captionShape(viewport)->Pyramid();
    sLabelStyle style = viewport.GetLabelStyle();
    // A margin change did render while there was a text, so an unchanged pyramid here is due to
    // the missing text alone.
    style.marginX = 1;
    viewport.SetLabelStyle(style);
    EXPECT_EQ(captionShape(viewport)->Pyramid(), hidden);
    EXPECT_FALSE(viewport.Label().IsVisible());
    viewport.DisconnectDecoration(&viewport.Label());
}

// The expected caption is built here independently: the text is painted with QPainter, its
// coverage blurred into a glow, the two composited per pixel and compared with the caption's own
// image.
TEST(CaptionLabel, TheTextIsOpaqueOverABlackGlowAndTheAlphaIsTheCaptionsOpacity) {
    FastViewport viewport;
    viewport.SetViewportRect(IRect(0, 0, 400, 300));
    sLabelStyle style = viewport.GetLabelStyle();
    style.color = QColor(200, 40, 90, 160);
    viewport.SetLabelStyle(style);
    const QString text = QStringLiteral("Before");
    viewport.SetLabelText(text);
    EXPECT_FLOAT_EQ(captionShape(viewport)->Opacity(), 160.0f / 255.0f);

    // The coverage of the text as the caption draws it, and its glow.
    const QFontMetrics metrics(style.font);
    const QSize measured = metrics.size(0, text);
    const int w = measured.width() + 4, h = measured.height() + 4;
    // ARGB32 is not premultiplied, so pixel() gives the plain text colour beside its coverage, as
    // the formulas below need.
    QImage drawn(w, h, QImage::Format_ARGB32);
    drawn.fill(0);
    {
        QPainter painter(&drawn);
        // The caption's high-quality hint means nothing to the raster engine.
        painter.setRenderHints(QPainter::TextAntialiasing);
        // The pen has no alpha: the 160 belongs to the shape's opacity and must not show up in the
        // image's pixels.
        painter.setPen(QColor(200, 40, 90));
        painter.setFont(style.font);
        // drawText takes the baseline, so the ascent plus 2 puts the top of the text just below
        // the border.
        painter.drawText(2, metrics.ascent() + 2, text);
    }
    std::vector<unsigned char> glow(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            glow[std::size_t(y * w + x)] = std::uint8_t(qAlpha(drawn.pixel(x, y)));
    // The blur runs in place on one coverage byte per pixel, with rows of w bytes.
    ASSERT_TRUE(GaussianBlur8(w, h, glow.data(), w, glow.data(), w, 1.5f, sBlurOptions(), nullptr, nullptr));

    QSize size;
    const std::vector<unsigned char> caption = captionPixels(viewport, size);
    ASSERT_EQ(size, QSize(w, h));
    int worst = 0, opaqueText = 0, blackGlow = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = drawn.pixel(x, y);
            const double t = qAlpha(p) / 255.0, s = glow[std::size_t(y * w + x)] / 255.0;
            double expected[4] = {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0, t};
            // Text over glow covers t + s - t * s, and only the text adds colour. With t = s = 0.5
            // the alpha is 0.75 and a red of 200 becomes 0.5 * 200 / 0.75, about 133. Without the
            // test a pixel with neither text nor glow would divide zero by zero.
            if (s > 0) {
                const double a = t + s - t * s;
                expected[3] = a;
                for (int k = 0; k < 3; ++k)
                    expected[k] = t * expected[k] / a; // the glow is black
            }
            const unsigned char* got = &caption[(std::size_t(y) * w + x) * 4];
            // Where the alpha rounds to 0 the colour has no meaning, so only the alpha is
            // compared.
            const bool transparent = expected[3] * 255 < 0.5;
            for (int k = 0; k < 4; ++k)
                if (!transparent || k == 3)
                    worst = std::max(worst, std::abs(int(got[k]) - int(expected[k] * 255 + 0.5)));
            // These two counts keep the comparison from passing on a blank image: fully covered
            // pixels must have the exact text colour, and pixels without text must still have
            // visible black.
            opaqueText += qAlpha(p) == 255 && got[3] == 255 && got[0] == 200 && got[1] == 40 && got[2] == 90;
            blackGlow += qAlpha(p) == 0 && got[3] > 40 && got[0] == 0 && got[1] == 0 && got[2] == 0;
        }
    EXPECT_LE(worst, 1);
    EXPECT_GT(opaqueText, 100) << "the text itself is opaque in the text colour";
    EXPECT_GT(blackGlow, 50) << "a black glow around it";
    viewport.DisconnectDecoration(&viewport.Label());
}

namespace {

// Adds nothing to the fixture but a suite name of its own.
class ShownCaption : public ShownOverlay {};

} // namespace

TEST_F(ShownCaption, TheCaptionIsDrawnAtTheOpacityOfItsColour) {
    // One flat colour behind the caption lets the blend be computed for each pixel without knowing
    // the image's position.
    connect(flatRgb(400, 300, qRgb(40, 80, 120)), kItemBaseImage);
    sLabelStyle style = m_viewport->GetLabelStyle();
    style.color = QColor(255, 255, 255, 160);
    m_viewport->SetLabelStyle(style);
    m_viewport->SetLabelText(QStringLiteral("Before"));
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage image = grabbed();
    QSize size;
    const std::vector<unsigned char> caption = captionPixels(*m_viewport, size);
    ASSERT_FALSE(caption.empty());
    const QPointF at = placement(*m_viewport);
    // A caption of odd width sits on a half pixel, for example 200 - 101 / 2.0 = 149.5, which
    // lround takes to 150.
    const int ox = int(std::lround(at.x())), oy = int(std::lround(at.y()));
    int checked = 0, worst = 0;
    const double o = 160.0 / 255.0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const unsigned char* c = &caption[(std::size_t(y) * size.width() + x) * 4];
            // The pixel's own alpha times the caption's opacity. An opaque white pixel has a = 160
            // / 255, so over the red of 40 it gives 160 + 14.9, rounded to 175; a transparent one
            // leaves the image's 40, 80, 120.
            const double a = c[3] / 255.0 * o;
            const QColor shown(rgbAt(image, ox + x, oy + y));
            const int expected[3] = {int(std::lround(c[0] * a + 40 * (1 - a))),
                                     int(std::lround(c[1] * a + 80 * (1 - a))),
                                     int(std::lround(c[2] * a + 120 * (1 - a)))};
            worst = std::max({worst, std::abs(shown.red() - expected[0]), std::abs(shown.green() - expected[1]),
                              std::abs(shown.blue() - expected[2])});
            ++checked;
        }
    EXPECT_EQ(checked, size.width() * size.height());
    EXPECT_LE(worst, 2) << "caption over the image at 160 / 255";
    // A point at the left edge, halfway down and clear of the caption, keeps the image's colour.
    // The mask drops the alpha byte that qRgb sets.
    EXPECT_EQ(rgbAt(image, 5, 150), qRgb(40, 80, 120) & 0xFFFFFFu);
}
