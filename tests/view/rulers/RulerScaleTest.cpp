// The ruler's scale drawn on a recording paint device: the step the unit
// and zoom give, the ticks and labels it draws.

#include "view/rulers/RulerScale.h"

#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Zelvo::DataView;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;

namespace {

constexpr int kLength = 600;
constexpr int kThickness = 13;

// A drawn scale reduced to numbers, in the order of drawing. Ticks that begin before the ruler's
// start are kept too, so positions can be negative.
struct Ticks {
    std::vector<int> major, minor, small;  // positions along the ruler
    std::vector<std::pair<double, QString>> labels;  // position of the label's start, text
};

// A ruler over an image 2000 pixels wide that starts at the ruler's start. imageEnd is in viewport
// pixels, so at zoom 0.25 the image ends at 500, inside the 600 of the ruler. Cases change single
// fields of the returned value.
sRulerScale horizontalScale(int unit, double zoom, double resolution) {
    sRulerScale s;
    s.orientation = kRulerHorizontal;
    s.length = kLength;
    s.hasImage = true;
    s.zoom = zoom;
    s.imageStart = 0;
    s.imageEnd = int(2000 * zoom);
    s.unit = unit;
    s.resolution = resolution;
    s.background = Qt::white;
    s.marks = Qt::black;
    return s;
}

// Draws the scale on a recording device and sorts the recorded lines into ticks by their geometry
// alone: direction, where they end and how long they are. A change of tick lengths in the drawing
// code therefore has to be followed here, or the ticks drop out of the lists.
Ticks draw(const sRulerScale& scale) {
    const bool horizontal = scale.orientation == kRulerHorizontal;
    const QSize size = horizontal ? QSize(kLength, kThickness) : QSize(kThickness, kLength);
    RecordingPaintDevice device(size);
    {
        // The painter lives in its own block so that painting has ended before the record is read.
        QPainter painter(&device);
        drawRulerScale(painter, size, scale);
    }
    Ticks t;
    const int inner = kThickness - 1;
    for (const PaintedPrimitive& p : device.ofKind(PaintedPrimitive::Line)) {
        if (p.pen.color().alpha() != 255)
            continue;  // the faint outer edge
        // Both orientations are turned into "along" and "across" the ruler, so the tests below
        // need no second version for the vertical one.
        const QLineF l = p.line;
        const double along0 = horizontal ? l.x1() : l.y1();
        const double along1 = horizontal ? l.x2() : l.y2();
        const double across0 = horizontal ? l.y1() : l.x1();
        const double across1 = horizontal ? l.y2() : l.x2();
        if (along0 != along1)
            continue;  // the inner edge
        // Ticks end on the inner edge, at 12 for a thickness of 13.
        if (across1 != inner)
            continue;
        // Both end pixels count: a line from 0 to 12 is 13 long, from 9 to 12 it is 4, from 10 to
        // 12 it is 3.
        const int length = int(across1 - across0) + 1;
        if (length == kThickness)
            t.major.push_back(int(along0));
        else if (length == 4)
            t.minor.push_back(int(along0));
        else if (length == 3)
            t.small.push_back(int(along0));
    }
    // A vertical ruler's text is placed through the painter's transform, so its position along the
    // ruler is the translation, not the text point.
    for (const PaintedPrimitive& p : device.ofKind(PaintedPrimitive::Text))
        t.labels.emplace_back(horizontal ? p.point.x() : p.transform.dy(), p.text);
    return t;
}

// Distances between neighbours. Starting at 1 keeps an empty list from underflowing and gives an
// empty result for fewer than two positions.
std::vector<int> gaps(const std::vector<int>& v) {
    std::vector<int> out;
    for (std::size_t i = 1; i < v.size(); ++i)
        out.push_back(v[i] - v[i - 1]);
    return out;
}

} // namespace

TEST(RulerScale, TheStepFollowsUnitZoomAndResolution) {
    struct Case {
        const char* name;
        int unit;
        double zoom, resolution;
        double labelStep;   // units between labels
        double majorPixels; // viewport pixels between labels
        int parts, subparts;
        bool smallTicks;
    };
    // The small ticks' spacing is majorPixels / parts / subparts. Pixels at 4 give 40 / 2 / 5 = 4
    // and the ticks are drawn; points give 36 / 3 / 4 = 3 and they are left out.
    const Case cases[] = {
        {"pixels at 1", 0, 1.0, 72, 50, 50, 5, 2, true},
        {"pixels at 0.25", 0, 0.25, 72, 200, 50, 2, 5, true},
        {"pixels at 4", 0, 4.0, 72, 10, 40, 2, 5, true},
        {"inches at 72", 1, 1.0, 72, 1, 72, 4, 4, true},
        {"millimetres at 72", 2, 1.0, 72, 20, 20 * 72 / 25.4, 2, 5, true},
        {"points at 72", 4, 1.0, 72, 36, 36, 3, 4, false},
    };
    for (const Case& c : cases) {
        sRulerStep step;
        ASSERT_TRUE(chooseRulerStep(c.unit, unitPixels(c.unit, c.zoom, c.resolution, 0), 1.0, step)) << c.name;
        EXPECT_EQ(step.major, c.labelStep) << c.name;
        EXPECT_NEAR(step.pixels, c.majorPixels, 1e-9) << c.name;
        EXPECT_EQ(step.parts, c.parts) << c.name;
        EXPECT_EQ(step.subparts, c.subparts) << c.name;

        const Ticks t = draw(horizontalScale(c.unit, c.zoom, c.resolution));
        ASSERT_GE(t.major.size(), 4u) << c.name;
        // Ticks sit on whole pixels, so a spacing of 56.69, as for millimetres, shows up as gaps
        // of 56 or 57.
        for (int g : gaps(t.major))
            EXPECT_LE(std::fabs(g - c.majorPixels), 1.0) << c.name;
        // Between two labels: parts - 1 minor ticks and, when drawn,
        // subparts - 1 small ticks in every part.
        const int a = t.major[1], b = t.major[2];
        // Both ends are excluded, so the two label ticks themselves are not counted.
        const auto between = [a, b](const std::vector<int>& v) {
            return std::count_if(v.begin(), v.end(), [a, b](int x) { return x > a && x < b; });
        };
        EXPECT_EQ(between(t.minor), c.parts - 1) << c.name;
        EXPECT_EQ(between(t.small), c.smallTicks ? c.parts * (c.subparts - 1) : 0) << c.name;
        // Labels count in units from the origin.
        ASSERT_GE(t.labels.size(), 3u) << c.name;
        // Index 0 is the step before the origin, which is why the label 0 is expected at index 1.
        EXPECT_EQ(t.labels[1].second, QString::number(0)) << c.name;
        EXPECT_EQ(t.labels[2].second, QString::number(c.labelStep)) << c.name;
        EXPECT_EQ(t.labels[1].first, t.major[1] + 2) << c.name;
    }
    // Sixteenths of an inch 4.5 pixels apart.
    const Ticks inches = draw(horizontalScale(1, 1.0, 72));
    // A small tick is missing where a minor or major one stands, so a gap can be two steps, 2 *
    // 4.5 = 9; a single step rounds to 4 or 5.
    const std::vector<int> small = gaps(inches.small);
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](int g) { return g >= 4 && g <= 9; }));
}

TEST(RulerScale, LabelsLeftOfTheOriginCountUpWithoutAMinus) {
    sRulerScale s = horizontalScale(0, 1.0, 72);
    s.origin = 120;
    const Ticks t = draw(s);
    std::vector<QString> texts;
    for (const auto& l : t.labels)
        texts.push_back(l.second);
    ASSERT_GE(texts.size(), 6u);
    // The origin 120 pixels in: ticks at 21, 71, 121, 171 ...
    EXPECT_EQ(std::vector<QString>(texts.begin() + 1, texts.begin() + 6),
              (std::vector<QString>{"100", "50", "0", "50", "100"}));
    // The tick of label 0 stands one pixel past the origin, at 121. Index 3 follows from the ticks
    // before it: -29, 21 and 71.
    EXPECT_EQ(t.major[3], 121);
}

TEST(RulerScale, AVerticalRulerLabelsAlongY) {
    sRulerScale s = horizontalScale(0, 1.0, 72);
    s.orientation = kRulerVertical;
    const Ticks t = draw(s);
    ASSERT_GE(t.major.size(), 4u);
    for (int g : gaps(t.major))
        EXPECT_EQ(g, 50);
    // The ratio holds over the whole list because the ruler is drawn in whole label steps,
    // including those that reach past its ends.
    EXPECT_EQ(t.minor.size(), 4 * t.major.size()) << "four minor ticks per label";
}

TEST(RulerScale, AnUnusableResolutionDrawsNothing) {
    // Zero, negative, not a number and infinite: each must be refused by the step and leave the
    // ruler without ticks or labels, though hasImage is set.
    for (double bad : {0.0, -72.0, std::nan(""), HUGE_VAL}) {
        sRulerStep step;
        EXPECT_FALSE(chooseRulerStep(1, unitPixels(1, 1.0, bad, 0), 1.0, step)) << bad;
        const Ticks t = draw(horizontalScale(1, 1.0, bad));
        EXPECT_TRUE(t.major.empty()) << bad;
        EXPECT_TRUE(t.labels.empty()) << bad;
    }
    // A unit so thin that its labels would need a huge multiplier still ends.
    sRulerStep step;
    // At 1e-200 pixels per unit, a label step of some tens of pixels would take about 1e201 units,
    // still within the range of a double.
    ASSERT_TRUE(chooseRulerStep(1, 1e-200, 1.0, step));
    EXPECT_GT(step.pixels, 0.0);
    EXPECT_TRUE(std::isfinite(step.pixels));
}
