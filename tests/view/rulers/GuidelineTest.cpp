// The guideline's text form and its segment inside the guide rectangle.

#include "view/rulers/Guideline.h"

#include <gtest/gtest.h>

#include <cmath>

using Zelvo::DPoint;
using Zelvo::DataView::DRect;
using Zelvo::DataView::Guideline;

namespace {

// One text and what reading it must leave behind: the return value and the three stored numbers.
// The loop compares them with EXPECT_EQ, without a tolerance, so a new row needs numbers that
// double and float hold exactly.
struct ParseCase {
    const char* text;
    bool ok;
    double x, y;
    float angle;
};

} // namespace

// The fold keeps both ends of the half turn: 540 - 360 = 180 stays 180 and -540 + 360 = -180 stays
// -180. For 1e10, whole turns leave 280, and 280 - 360 = -80.
TEST(GuidelineText, ReadsThreeFiniteNumbersAndFoldsTheAngle) {
    const ParseCase cases[] = {
        {"10:20:450", true, 10, 20, 90},
        {"10::20:30", true, 10, 20, 30},  // empty parts are dropped
        {"1:2:540", true, 1, 2, 180},     // where the turn-by-turn fold ends
        {"1:2:-540", true, 1, 2, -180},
        {"1:2:-200", true, 1, 2, 160},
        {"1:2:180", true, 1, 2, 180},
        {"1:2:1e10", true, 1, 2, -80},    // one fmod, not ten million turns
        {"0.5:45.25:-90", true, 0.5, 45.25, -90},
    };
    for (const ParseCase& c : cases) {
        Guideline g;
        EXPECT_EQ(g.fromString(QString::fromLatin1(c.text)), c.ok) << c.text;
        EXPECT_EQ(g.x, c.x) << c.text;
        EXPECT_EQ(g.y, c.y) << c.text;
        EXPECT_EQ(g.angle, c.angle) << c.text;
    }
}

TEST(GuidelineText, ANonNumberOrAWrongPartCountIsRefused) {
    // Not finite: refused at once (the fold would never end on them), the
    // parts before it stored, that part 0.
    for (const char* text : {"1:2:inf", "1:2:nan", "1:2:1e300", "1:2:-inf"}) {
        // Starting from 7 in all three fields tells a stored part from an untouched one. 1e300 is
        // a valid double but overflows the float angle, so it is refused like the infinities.
        Guideline g(7, 7, 7);
        EXPECT_FALSE(g.fromString(QString::fromLatin1(text))) << text;
        EXPECT_EQ(g.x, 1) << text;
        EXPECT_EQ(g.y, 2) << text;
        EXPECT_EQ(g.angle, 0.0f) << text;
    }
    // Three different start values, and the same object for both refused texts, so the one
    // comparison afterwards covers both calls.
    Guideline wrong(7, 8, 9);
    EXPECT_FALSE(wrong.fromString(QStringLiteral("10:20")));
    EXPECT_FALSE(wrong.fromString(QStringLiteral("1:2:3:4")));
    EXPECT_EQ(wrong, Guideline(7, 8, 9)) << "a wrong part count stores nothing";
    Guideline bad(7, 8, 9);
    EXPECT_FALSE(bad.fromString(QStringLiteral("a:1:2")));
    EXPECT_EQ(bad.x, 0.0);
    EXPECT_EQ(bad.y, 8.0) << "reading stops at the first bad part";
}

TEST(GuidelineText, WritesSixSignificantDigits) {
    EXPECT_EQ(Guideline(0.5, 45.25, -90).toString(), QStringLiteral("0.5:45.25:-90"));
    EXPECT_EQ(Guideline(120, 45.5, 90).toString(), QStringLiteral("120:45.5:90"));
    EXPECT_EQ(Guideline(1234567, 0.1234567, 0).toString(), QStringLiteral("1.23457e+06:0.123457:0"));
    // The round trip is exact because these numbers need no more than six digits; 1234567 would
    // come back as 1234570.
    Guideline back;
    ASSERT_TRUE(back.fromString(Guideline(3.25, -4, 12.5f).toString()));
    EXPECT_EQ(back, Guideline(3.25, -4, 12.5f));
}

TEST(GuidelineSegment, AxisGuidesIncludeTheEdgesAndMissJustOutside) {
    const DRect r(10, 20, 110, 220);
    // At 90 degrees only x places the guide: its y of 0 lies above the rectangle, yet the segment
    // runs from top to bottom.
    Guideline v(110, 0, 90);
    v.ComputeSegment(r);
    EXPECT_EQ(v.first, DPoint(110, 20));
    EXPECT_EQ(v.second, DPoint(110, 220));
    Guideline outside(110.001, 0, -90);
    // A stale end at (5, 5) shows that a miss clears the segment to zeros instead of leaving the
    // old one.
    outside.first = DPoint(5, 5);
    outside.ComputeSegment(r);
    EXPECT_EQ(outside.first, DPoint(0, 0));
    EXPECT_EQ(outside.second, DPoint(0, 0));
    Guideline h(0, 20, 180);
    h.ComputeSegment(r);
    EXPECT_EQ(h.first, DPoint(10, 20));
    EXPECT_EQ(h.second, DPoint(110, 20));
    // Near 90 neighbouring floats are about 7.6e-6 apart, so adding 1e-5 does give another angle,
    // and the vertical test has to be exact.
    Guideline nearlyVertical(50, 0, 90.0f + 1e-5f);
    EXPECT_TRUE(nearlyVertical.IsAngled());
}

TEST(GuidelineSegment, AnAngledGuideIsClippedToTheRectangle) {
    const DRect r(0, 0, 200, 100);
    Guideline g(100, 50, 30);
    g.ComputeSegment(r);
    // Through (100, 50) at 30 degrees: it leaves through the top and bottom.
    const double t = std::tan(30.0 * 0.017453292519943295);
    // 50 / tan(30°) is about 86.6, so the ends lie near x = 13.4 and x = 186.6, both inside 0 to
    // 200.
    const double dx = 50.0 / t;
    // Which end comes first is left open here, so the two are sorted before comparing.
    DPoint lo = g.first, hi = g.second;
    if (lo.y() > hi.y())
        std::swap(lo, hi);
    EXPECT_NEAR(lo.x(), 100 - dx, 1e-6);
    EXPECT_NEAR(lo.y(), 0, 1e-6);
    EXPECT_NEAR(hi.x(), 100 + dx, 1e-6);
    EXPECT_NEAR(hi.y(), 100, 1e-6);

    // Through a corner region: clipped by the left and bottom edges.
    Guideline c(10, 90, -45);
    // Along this line x + y stays 100, which gives the ends (0, 100) and (100, 0).
    c.ComputeSegment(r);
    DPoint a = c.first, b = c.second;
    if (a.x() > b.x())
        std::swap(a, b);
    EXPECT_NEAR(a.x(), 0, 1e-6);
    EXPECT_NEAR(a.y(), 100, 1e-6);
    EXPECT_NEAR(b.x(), 100, 1e-6);
    EXPECT_NEAR(b.y(), 0, 1e-6);

    // This line has y of about 211 at x = 0 and about 327 at x = 200, below the rectangle's bottom
    // at 100 all the way across.
    Guideline miss(500, 500, 30);
    miss.ComputeSegment(r);
    EXPECT_EQ(miss.first, DPoint(0, 0));
    EXPECT_EQ(miss.second, DPoint(0, 0));
}
