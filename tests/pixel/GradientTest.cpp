// The gradient model: the default content, inserting, sorting and removing
// stops, the implicit stops and their smoothness, the evaluation pairs and
// weights, coincident stops and colours of different models.

#include "pixel/Gradient.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

// Checks how a Gradient keeps its list of stops consistent, and the free functions that evaluate
// it. A stop can carry a colour, an opacity, both or neither; the part it does not carry is
// implicit and is computed from its neighbours. Tests build lists with stopAt() and gradientOf(),
// or write to the public stops vector. Such direct writes refresh nothing by themselves, so
// UpdateImplicitStops() has to follow when implicit values matter, and SortStop() when a position
// has changed.
GradientStop stopAt(float position, bool colour, bool opacityStop, int opacity, float grey) {
    GradientStop s;
    s.position = position;
    s.isColorStop = colour ? 1 : 0;
    s.isOpacityStop = opacityStop ? 1 : 0;
    s.opacity = opacity;
    s.color = ColorExchange(QColor::fromRgbF(grey, grey, grey));
    return s;
}

// A gradient of exactly these stops (implicit stops refreshed).
Gradient gradientOf(std::vector<GradientStop> stops, std::uint32_t smoothness) {
    Gradient g;
    g.smoothness = smoothness;
    g.stops = std::move(stops);
    // Must come after both assignments, since implicit opacities depend on the smoothness as well
    // as on the stops.
    g.UpdateImplicitStops();
    return g;
}

// Keeps the stored order, so comparing the result also checks the sorting.
std::vector<float> positions(const Gradient& g) {
    std::vector<float> out;
    for (const GradientStop& s : g.stops)
        out.push_back(s.position);
    return out;
}

} // namespace

TEST(GradientModel, DefaultIsBlackToWhiteOpaqueAndSmooth) {
    const Gradient g;
    ASSERT_EQ(g.stops.size(), 2u);
    EXPECT_EQ(g.smoothness, 100u);
    EXPECT_TRUE(g.AllStopsHaveColor());
    EXPECT_TRUE(g.AllStopsHaveOpacity());
    for (int i = 0; i < 2; ++i) {
        const GradientStop& s = g.stops[std::size_t(i)];
        // The index doubles as position and grey level: stop 0 is black at 0, stop 1 is white at
        // 1.
        EXPECT_EQ(s.position, float(i));
        EXPECT_EQ(s.opacity, 100);
        EXPECT_EQ(s.color.model(), ColorExchange::ModelRGB);
        EXPECT_FALSE(s.color.profile());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(s.color.component(k), float(i));
        EXPECT_EQ(s.color.component(3), 1.0f);
    }
}

TEST(GradientModel, InsertStopAtInterpolatesBetweenItsNeighbours) {
    Gradient g;
    // The result is the index of the new stop, not a count.
    EXPECT_EQ(g.InsertStopAt(0.5f), 1);
    ASSERT_EQ(g.stops.size(), 3u);
    // Refers into the vector, so it must not be used after the next insertion, which may move the
    // elements.
    const GradientStop& mid = g.stops[1];
    EXPECT_EQ(mid.position, 0.5f);
    EXPECT_TRUE(mid.isColorStop && mid.isOpacityStop);
    EXPECT_EQ(mid.opacity, 100);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(mid.color.component(k), 0.5f);
    EXPECT_EQ(mid.color.component(3), 1.0f);

    // At an inner stop's own position: directly after it, a copy of it.
    g.stops[1].opacity = 40;
    // Three different components and an opacity of 40 make the copy distinguishable from a freshly
    // interpolated stop.
    g.stops[1].color = ColorExchange(QColor::fromRgbF(0.25, 0.5, 0.75));
    EXPECT_EQ(g.InsertStopAt(0.5f), 2);
    ASSERT_EQ(g.stops.size(), 4u);
    EXPECT_EQ(g.stops[2].opacity, 40);
    EXPECT_TRUE(g.stops[2].color.isEqual(g.stops[1].color, false));

    // Outside the end stops (the last stop's position included) nothing.
    for (float p : {1.0f, -0.1f, 1.5f, std::nanf("")}) {
        // NaN is refused like the positions out of range, although it compares neither below nor
        // above the ends.
        SCOPED_TRACE(p);
        EXPECT_EQ(g.InsertStopAt(p), -1);
        EXPECT_EQ(g.stops.size(), 4u);
    }
    Gradient empty;
    empty.stops.clear();
    EXPECT_EQ(empty.InsertStopAt(0.5f), -1);
}

TEST(GradientModel, ImplicitOpacityFollowsTheSmoothness) {
    struct Row {
        float position;
        std::uint32_t smoothness;
        int opacity;
    };
    // Opacity runs from 100 to 0. At 0.25 the linear result is 75; the smooth weight is 0.0625 *
    // 2.5 = 0.15625, which leaves 84.4, stored as 84. At 0.5 both curves meet at 50.
    ZelvoTest::runCases(std::vector<Row>{{0.5f, 0, 50}, {0.5f, 100, 50}, {0.25f, 0, 75}, {0.25f, 100, 84}},
                        [](const Row& r) {
                            const Gradient g = gradientOf({stopAt(0.0f, true, true, 100, 0.0f),
                                                           stopAt(r.position, true, false, -7, 0.3f),
                                                           stopAt(1.0f, true, true, 0, 1.0f)},
                                                          r.smoothness);
                            // The stop started with -7, so a value that was never refreshed would
                            // show.
                            EXPECT_EQ(g.stops[1].opacity, r.opacity);
                        });
}

// Gradients come from documents: a NaN position or opacities far apart give
// an opacity outside the integer range, which saturates (NaN gives 0).
TEST(GradientModel, AComputedOpacitySaturatesAndNaNGivesZero) {
    const float nan = std::nanf("");
    struct Row {
        const char* what;
        float left, middle, right;
        int leftOpacity, rightOpacity;
        std::int32_t opacity;
    };
    // In the last two rows the middle stop is at 3, beyond its right neighbour at 1, where a
    // straight line would reach three times the integer limit. Converting such a value or NaN to
    // an integer is undefined in C++, so it has to be limited before the conversion.
    ZelvoTest::runCases(
        std::vector<Row>{
            {"a NaN position", 0.0f, nan, 1.0f, 100, 0, 0},
            {"a NaN neighbour", nan, 0.5f, 1.0f, 100, 0, 0},
            {"beyond the largest", 0.0f, 3.0f, 1.0f, 0, INT32_MAX, INT32_MAX},
            {"beyond the smallest", 0.0f, 3.0f, 1.0f, 0, INT32_MIN, INT32_MIN},
        },
        [](const Row& r) {
            SCOPED_TRACE(r.what);
            std::vector<GradientStop> stops = {stopAt(r.left, true, true, r.leftOpacity, 0.0f),
                                               stopAt(r.middle, true, false, 7, 0.3f),
                                               stopAt(r.right, true, true, r.rightOpacity, 1.0f)};
            Gradient g;
            g.smoothness = 0;
            g.stops = stops;
            g.UpdateImplicitStops();
            // Index 1 is still the middle stop, even with positions 0, 3, 1: refreshing implicit
            // values does not sort the list.
            EXPECT_EQ(g.stops[1].opacity, r.opacity);
        });
    // A stop inserted between neighbours of a NaN position.
    Gradient g;
    g.stops = {stopAt(0.0f, true, true, 100, 0.0f), stopAt(nan, true, true, 40, 0.5f),
               stopAt(1.0f, true, true, 0, 1.0f)};
    const int index = g.InsertStopAt(0.75f);
    // With a NaN among the positions the exact index is left open; only a successful insertion and
    // the opacity 0 are required.
    ASSERT_GE(index, 0);
    EXPECT_EQ(g.stops[std::size_t(index)].opacity, 0);
}

TEST(GradientModel, ImplicitColourIsLinearEvenWhenSmooth) {
    // The middle stop's own grey of 0.9 must be replaced by 0.25, the linear value at its
    // position. The smooth curve, which opacity follows, would give 0.15625.
    const Gradient g = gradientOf(
        {stopAt(0.0f, true, true, 100, 0.0f), stopAt(0.25f, false, true, 100, 0.9f), stopAt(1.0f, true, true, 100, 1.0f)},
        100);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(g.stops[1].color.component(k), 0.25f);
    // Filling in the implicit colour does not turn the stop into a colour stop.
    EXPECT_FALSE(g.AllStopsHaveColor());
    EXPECT_TRUE(g.AllStopsHaveOpacity());
}

TEST(GradientModel, EndStopsStayAndSortingKeepsEqualPositionsInOrder) {
    Gradient g;
    g.InsertStopAt(0.5f);
    // Indices 0 and 2 are the end stops, while 7 and -1 do not exist. All four calls must leave
    // the list unchanged.
    g.RemoveStop(0);
    g.RemoveStop(2);
    g.RemoveStop(7);
    g.RemoveStop(-1);
    EXPECT_EQ(positions(g), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    g.RemoveStop(1);
    EXPECT_EQ(positions(g), (std::vector<float>{0.0f, 1.0f}));

    // Dragged onto its neighbour's position, a stop stays where it is.
    g.InsertStopAt(0.3f);
    g.InsertStopAt(0.6f);
    // Opacity 17 marks this stop, so it can be recognised after a move.
    g.stops[2].opacity = 17;
    g.stops[2].position = 0.3f;
    EXPECT_EQ(g.SortStop(2), 2);
    EXPECT_EQ(g.stops[2].opacity, 17);
    // Dragged past it, it moves; appended stops of an existing position come last.
    g.stops[2].position = 0.1f;
    // The list becomes 0, 0.1, 0.3, 1, and the returned index is the stop's new place. A caller
    // holding the old index 2 would now point at the stop at 0.3.
    EXPECT_EQ(g.SortStop(2), 1);
    EXPECT_EQ(g.stops[1].opacity, 17);
    GradientStop extra = stopAt(0.3f, true, true, 5, 0.0f);
    // A stop at 0.3 already sits at index 2, so the added one goes directly behind it.
    EXPECT_EQ(g.AddStop(extra), 3);
    EXPECT_EQ(g.stops[3].opacity, 5);

    ZelvoTest::MessageCapture log("lib.ds");
    // The list has five stops, so index 9 is refused with -1 and one message.
    EXPECT_EQ(g.SortStop(9), -1);
    EXPECT_EQ(log.count(), 1);
}

TEST(GradientModel, FlagTestsSeeEveryStop) {
    Gradient g;
    // First the first stop, then the last one loses a flag, so a check that looks at one end only
    // would fail.
    g.stops[0].isColorStop = 0;
    EXPECT_FALSE(g.AllStopsHaveColor());
    EXPECT_TRUE(g.AllStopsHaveOpacity());
    g.stops[1].isOpacityStop = 0;
    EXPECT_FALSE(g.AllStopsHaveOpacity());
    g.stops.clear();
    // With no stops there is none lacking the flag, so both tests are true. This result alone does
    // not show that a gradient can be drawn.
    EXPECT_TRUE(g.AllStopsHaveColor());
    EXPECT_TRUE(g.AllStopsHaveOpacity());
}

TEST(GradientModel, CoincidentStopsGiveTheLeftValueNeverNaN) {
    // The implicit stop lies between two opacity stops of its own position,
    // and the evaluation meets a span of width 0.
    const Gradient g = gradientOf({stopAt(0.0f, true, true, 100, 0.0f), stopAt(0.5f, true, true, 30, 0.2f),
                                   stopAt(0.5f, false, false, 0, 0.0f), stopAt(0.5f, true, true, 60, 0.8f),
                                   stopAt(1.0f, true, true, 0, 1.0f)},
                                  100);
    // Both neighbours are at 0.5, so the weight would be 0 divided by 0. The left neighbour wins
    // instead, giving opacity 30 rather than 60 and grey 0.2 rather than 0.8.
    EXPECT_EQ(g.stops[2].opacity, 30);
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(std::isnan(g.stops[2].color.component(k)));
    EXPECT_FLOAT_EQ(g.stops[2].color.component(0), 0.2f);
    // A span without width has weight 0, which selects its left value.
    EXPECT_EQ(gradientWeight(0.5f, 0.5f, 0.5, 1.0f), 0.0);
}

TEST(GradientModel, EvaluationPairsSkipStopsOfTheOtherKind) {
    // 0 colour+opacity, 0.25 opacity only, 0.5 colour only, 1 both.
    const Gradient g = gradientOf({stopAt(0.0f, true, true, 100, 0.0f), stopAt(0.25f, false, true, 0, 0.0f),
                                   stopAt(0.5f, true, false, 0, 0.5f), stopAt(1.0f, true, true, 100, 1.0f)},
                                  0);
    struct Row {
        double t;
        int segment;
        GradientSpan span;
    };
    ZelvoTest::runCases(std::vector<Row>{{0.1, 0, {0, 2, 0, 1}},
                                         {0.25, 0, {0, 2, 0, 1}},
                                         {0.3, 1, {0, 2, 1, 3}},
                                         {0.5, 1, {0, 2, 1, 3}},
                                         {0.75, 2, {2, 3, 1, 3}}},
                        [&](const Row& r) {
                            // Segment s lies between stops s and s + 1. A parameter exactly on an
                            // inner stop belongs to the segment on its left: 0.25 gives 0 and 0.5
                            // gives 1.
                            const int s = gradientSegmentOf(g.stops, r.t);
                            EXPECT_EQ(s, r.segment);
                            // The search from a starting segment must reach the same answer from
                            // any of the three, including one to the right of the target.
                            for (int from = 0; from < 3; ++from)
                                EXPECT_EQ(gradientSegmentFrom(g.stops, from, r.t), s);
                            // Colour and opacity have separate neighbours. In segment 1 the colour
                            // runs from stop 0 to 2, skipping the opacity stop at 0.25, and the
                            // opacity from stop 1 to 3, skipping the colour stop at 0.5.
                            const GradientSpan span = gradientSpanOf(g.stops, s);
                            EXPECT_EQ(span.colorLeft, r.span.colorLeft);
                            EXPECT_EQ(span.colorRight, r.span.colorRight);
                            EXPECT_EQ(span.opacityLeft, r.span.opacityLeft);
                            EXPECT_EQ(span.opacityRight, r.span.opacityRight);
                        });
    // Linear and smooth weights; past moved-in end stops the ends hold.
    EXPECT_DOUBLE_EQ(gradientWeight(0.0f, 1.0f, 0.25, 0.0f), 0.25);
    EXPECT_NEAR(gradientWeight(0.0f, 1.0f, 0.25, 1.0f), 0.15625, 1e-7);
    // The parameter 0.1 lies before the left stop at 0.2, so the weight is held at 0 rather than
    // going negative; 0.9 beyond 0.8 is held at 1.
    EXPECT_EQ(gradientWeight(0.2f, 0.8f, 0.1, 1.0f), 0.0);
    EXPECT_EQ(gradientWeight(0.2f, 0.8f, 0.9, 1.0f), 1.0);
    EXPECT_FLOAT_EQ(smoothStep(0.5f), 0.5f);
}

TEST(GradientModel, InterpolatedColourTakesTheFirstColoursModelAndProfile) {
    const ColorExchange rgb(QColor::fromRgbF(0.2, 0.4, 0.6, 0.5));
    // The second colour uses another model, so mixing needs a conversion before the components can
    // be combined.
    ColorExchange lab(ColorExchange::ModelLab);
    lab.setComponent(0, 0.7f);
    lab.setComponent(1, 0.45f);
    lab.setComponent(2, 0.6f);
    lab.setComponent(3, 1.0f);

    // Weight 0 must return the first colour unchanged, including its alpha of 0.5.
    const ColorExchange atA = interpolateColor(rgb, lab, 0.0f);
    EXPECT_EQ(atA.model(), ColorExchange::ModelRGB);
    EXPECT_EQ(atA.profile(), rgb.profile());
    EXPECT_TRUE(atA.isEqual(rgb, false));

    // f = 1: b's components converted into a's model and profile.
    float expected[4] = {};
    // The expected components come from the same kind of conversion instead of fixed numbers, so
    // the test does not depend on the exact result of the Lab conversion.
    lab.toPixel(rgb.pixelFormat(), rgb.profile(), expected);
    const ColorExchange atB = interpolateColor(rgb, lab, 1.0f);
    EXPECT_EQ(atB.model(), ColorExchange::ModelRGB);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(atB.component(k), expected[k]);
    // Alpha mixes too.
    EXPECT_NEAR(interpolateColor(rgb, lab, 0.5f).component(3), 0.75f, 1e-4);
}
