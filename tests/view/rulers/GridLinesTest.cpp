// The measuring grid and the pixel grid over a shown viewport.

#include "ShownViewportKit.h"

#include "view/rulers/GridLines.h"

#include <algorithm>
#include <cmath>

using namespace Zelvo::DataView;
using RulersTest::horizontalLines;
using RulersTest::verticalLines;
using Zelvo::DPoint;
using Zelvo::IPoint;

namespace {

// Checks the positions that buildGridLines and buildPixelGridLines write for an image shown in a
// viewport. A case shows an image at a chosen zoom, lets a builder fill the vectors, then reads x
// positions through verticalLines and y positions through horizontalLines. The pixel grid has no
// minor lines, so its cases pass major alone. Loops that show several images disconnect the
// previous one from the viewport first. Expected positions are viewport pixels, taken from the
// zoom or from where the image's rectangle lands.
class GridLines : public RulersTest::ShownViewport {
protected:
    Zelvo::IRect imageRect() const {
        const QSize s = m_viewport->GetBaseImageSize();
        return m_viewport->MapRectFromImage(Zelvo::IRect(0, 0, s.width(), s.height()));
    }
    std::vector<DPoint> major, minor;
};

// Consecutive differences.
std::vector<double> steps(std::vector<double> v) {
    // Sorts its own copy, so the lines may come in whatever order the builder wrote them: {8, 0,
    // 16} gives {8, 8}.
    std::sort(v.begin(), v.end());
    std::vector<double> out;
    // Starting at 1 makes an empty or single-element input give an empty result, and a loop over
    // that checks nothing.
    for (std::size_t i = 1; i < v.size(); ++i)
        out.push_back(v[i] - v[i - 1]);
    return out;
}

} // namespace

TEST_F(GridLines, MajorAndMinorSpacingFollowTheZoom) {
    struct Case {
        int width, height;
        double zoom;
        double major;  // viewport pixels between major lines
        // One less than the number of subdivisions: 4 parts are cut by 3 lines, 2 parts by 1.
        int minorsPerMajor;
    };
    const Case cases[] = {
        {300, 200, 1.0, 100, 3},     // spacing 100, 4 subdivisions
        {10000, 7500, 0.04, 8, 0},   // S = 4 doubles to 8, no minors
        {2000, 1500, 0.16, 16, 1},   // S / 4 = 4 is too dense: 2 subdivisions
    };
    for (const Case& c : cases) {
        if (m_image)
            m_viewport->DisconnectDataSource(m_image.get());
        showImage(c.width, c.height, c.zoom);
        // The expected spacing is 100 times the zoom before any doubling, so a zoom other than the
        // one asked for would make the later numbers meaningless.
        ASSERT_NEAR(m_viewport->GetImageZoom(), c.zoom, 1e-9);
        ASSERT_TRUE(buildGridLines(*m_viewport, sGridLayout(), IPoint(), DPoint(72, 72), major, minor));
        for (const std::vector<double>& lines : {verticalLines(major), horizontalLines(major)}) {
            // With fewer than two lines steps() returns nothing and the spacing check below would
            // pass unseen.
            ASSERT_GE(lines.size(), 2u) << c.zoom;
            for (double d : steps(lines))
                EXPECT_NEAR(d, c.major, 1e-9) << c.zoom;
        }
        if (c.minorsPerMajor == 0) {
            EXPECT_TRUE(minor.empty()) << c.zoom;
        } else
            EXPECT_FALSE(minor.empty()) << c.zoom;
        // Each minor line lies on a whole multiple of the minor step from
        // the major lines, and never on one.
        const double minorStep = c.major / (c.minorsPerMajor + 1);
        const std::vector<double> v = verticalLines(major);
        for (double m : verticalLines(minor)) {
            const double r = (m - v.front()) / minorStep;
            EXPECT_NEAR(r, std::round(r), 1e-9) << c.zoom;
            // A remainder of 0 would put the minor line on a major one. With no minors the divisor
            // is 1 and each remainder would be 0, but then the list is empty and the loop does not
            // run.
            EXPECT_NE(std::llround(r) % (c.minorsPerMajor + 1), 0) << c.zoom;
        }
    }
}

TEST_F(GridLines, LinesStartFromTheOriginOneViewportPixelBefore) {
    showImage(300, 200, 1.0);
    const Zelvo::IRect I = imageRect();
    ASSERT_TRUE(buildGridLines(*m_viewport, sGridLayout(), IPoint(30, 0), DPoint(72, 72), major, minor));
    // Origin 30 puts lines at image x 30, 130 and 230, each drawn one pixel earlier. The next one
    // to the left, at -70, falls outside the image.
    EXPECT_EQ(verticalLines(major), (std::vector<double>{I.left + 29.0, I.left + 129.0, I.left + 229.0}));
    // With origin 0 the first line would land at -1, outside the image, so the list begins at 99.
    EXPECT_EQ(horizontalLines(major), (std::vector<double>{I.top + 99.0, I.top + 199.0}));
    // Every line lies inside the image.
    for (double y : horizontalLines(minor))
        EXPECT_TRUE(y > I.top && y < I.bottom) << y;
}

TEST_F(GridLines, AnInchGridWithoutAUsableResolutionDrawsNothingOnThatAxis) {
    showImage(300, 200, 1.0);
    sGridLayout inches;
    inches.unit = 1;
    inches.spacing = 1;
    for (double bad : {0.0, std::nan(""), -10.0, HUGE_VAL}) {
        // An axis without lines is no failure: the builder still returns true and leaves both
        // lists empty, unlike the case of no image, where it returns false.
        EXPECT_TRUE(buildGridLines(*m_viewport, inches, IPoint(), DPoint(bad, bad), major, minor)) << bad;
        EXPECT_TRUE(major.empty()) << bad;
        EXPECT_TRUE(minor.empty()) << bad;
        // Only the horizontal resolution is bad here, which shows that each axis is judged by its
        // own value.
        buildGridLines(*m_viewport, inches, IPoint(), DPoint(bad, 72), major, minor);
        EXPECT_TRUE(verticalLines(major).empty()) << bad;
        EXPECT_FALSE(horizontalLines(major).empty()) << bad << ": the other axis still has its lines";
    }
}

// No showImage call comes first, so both builders have a viewport without an image and report
// false.
TEST_F(GridLines, NoImagePixelsNoGrid) {
    EXPECT_FALSE(buildGridLines(*m_viewport, sGridLayout(), IPoint(), DPoint(72, 72), major, minor));
    EXPECT_FALSE(buildPixelGridLines(*m_viewport, 6.0, major));
}

TEST_F(GridLines, ThePixelGridStartsAtTheMinimumZoomAndFadesIn) {
    showImage(100, 80, 5.9);
    EXPECT_FALSE(buildPixelGridLines(*m_viewport, 6.0, major));
    EXPECT_TRUE(major.empty());
    // The minimum is inclusive: 5.9 gives nothing, exactly 6.0 gives lines.
    view(DPoint(50, 40), 6.0);
    EXPECT_TRUE(buildPixelGridLines(*m_viewport, 6.0, major));
    EXPECT_FALSE(major.empty());
    // The opacity grows with the zoom from half the maximum at the minimum zoom to the full
    // maximum at twice that zoom, then stays. At 9 it is 0.25 * 9 / 12 = 0.1875.
    EXPECT_DOUBLE_EQ(pixelGridOpacity(6.0, 6.0, 0.25), 0.125);
    EXPECT_DOUBLE_EQ(pixelGridOpacity(9.0, 6.0, 0.25), 0.1875);
    EXPECT_DOUBLE_EQ(pixelGridOpacity(12.0, 6.0, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(pixelGridOpacity(64.0, 6.0, 0.25), 0.25);
}

TEST_F(GridLines, EachPixelBoundaryOnceEvenlySpread) {
    for (double zoom : {6.5, 7.3}) {
        if (m_image)
            m_viewport->DisconnectDataSource(m_image.get());
        showImage(300, 200, zoom);
        view(DPoint(131.3, 100.2), zoom);  // a block boundary (128) in view
        ASSERT_TRUE(buildPixelGridLines(*m_viewport, 6.0, major));
        const DPoint scale = m_viewport->GetImageScale();
        // Image boundary i lies at scale * i plus this offset, the formula the search below uses
        // as its exact position.
        const DPoint zero = m_viewport->MapPointFromImage(DPoint(0, 0));
        struct Axis {
            std::vector<double> lines;
            double s, o;
            int extent;
        };
        const Axis axes[] = {{verticalLines(major), scale.x(), zero.x(), kWidth},
                             {horizontalLines(major), scale.y(), zero.y(), kHeight}};
        for (const Axis& a : axes) {
            std::vector<double> sorted = a.lines;
            std::sort(sorted.begin(), sorted.end());
            // Equal neighbours in the sorted list mean one boundary was drawn twice, for example
            // from both sides of the block boundary.
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << zoom << ": a line twice";
            // Lines sit on whole pixels, so a fractional zoom must alternate between its two
            // neighbouring steps: 6 and 7 at 6.5, 7 and 8 at 7.3.
            for (double d : steps(sorted))
                EXPECT_TRUE(d == std::floor(zoom) || d == std::ceil(zoom)) << zoom << ": step " << d;
            // Every boundary inside the view has its line within a pixel.
            for (int i = 0;; ++i) {
                const double exact = a.s * i + a.o;
                // Boundaries within a pixel of the view's ends are left out, since rounding may
                // put their lines outside it. This is also the loop's exit.
                if (exact >= a.extent - 1)
                    break;
                if (exact < 1)
                    continue;
                const bool found = std::any_of(sorted.begin(), sorted.end(),
                                               [exact](double p) { return std::fabs(p - exact) <= 1.0; });
                EXPECT_TRUE(found) << zoom << ": boundary " << i;
            }
        }
    }
}

TEST_F(GridLines, AWhollyShownImageGetsOneLinePerPixelButNoneOnItsFarEdges) {
    for (double zoom : {6.5, 7.3}) {
        if (m_image)
            m_viewport->DisconnectDataSource(m_image.get());
        showImage(50, 38, zoom);
        const Zelvo::IRect I = imageRect();
        // The line counts below need the image's whole width in view: 50 pixels at 7.3 take 365
        // viewport pixels.
        ASSERT_GE(I.left, 0);
        ASSERT_LE(I.right, kWidth);
        ASSERT_TRUE(buildPixelGridLines(*m_viewport, 6.0, major));
        std::vector<double> v = verticalLines(major), h = horizontalLines(major);
        std::sort(v.begin(), v.end());
        std::sort(h.begin(), h.end());
        // 50 pixels have 51 boundaries. The left edge is drawn and the right one is not, which
        // leaves 50; the rows count the same way.
        EXPECT_EQ(v.size(), 50u) << zoom;
        EXPECT_EQ(h.size(), 38u) << zoom;
        EXPECT_NEAR(v.front(), I.left, 1.0) << zoom << ": the left edge is drawn";
        EXPECT_LT(v.back(), I.right - 1.0) << zoom << ": the right edge is not";
        EXPECT_LT(h.back(), I.bottom - 1.0) << zoom;
    }
}
