// The stand-ins the filters and the workspace already use: the guideline
// text form.

#include "view/rulers/RulersAndGuides.h"

#include "pixel/PixelPlane.h"

#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zelvo::DataView;

TEST(Guideline, TextFormRoundTripsAndRejectsMalformedParts) {
    Guideline g(10.5, -3, 45);
    EXPECT_EQ(g.toString(), QStringLiteral("10.5:-3:45"));
    struct Row {
        const char* text;
        bool ok;
        double x, y, angle;
    };
    // Accepted angles come back wrapped by a full turn: 270 - 360 = -90 and -190 + 360 = 170.
    const Row rows[] = {
        {"1:2:3", true, 1, 2, 3},
        {"1:2:270", true, 1, 2, -90},
        {"1:2:-190", true, 1, 2, 170},
        {"1:2", false, 0, 0, 0},
        {"1:2:3:4", false, 0, 0, 0},
        {"a:2:3", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // A fresh guideline for each row, so nothing carries over from the one before. Rejected
        // rows expect all zeros, which shows that "1:2" leaves neither its 1 nor its 2 behind.
        Guideline out;
        EXPECT_EQ(out.fromString(QString::fromLatin1(row.text)), row.ok);
        EXPECT_EQ(out, Guideline(row.x, row.y, row.angle));
    }
}
