// ModernStyle's drawing of the program's own elements on the recording
// device: the rounded tool palette panel, the popup panel and its shadow,
// rounded push-button tabs, the dock frames, the news button's focus mark
// and the colour slider's pointer.

#include "StyleTestFixture.h"

#include "ui/style/DropShadow.h"
#include "ui/style/ModernStyle.h"
#include "ui/style/Palette.h"
#include "ui/style/StyleOptions.h"
#include "support/RecordingPaintDevice.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <vector>

using namespace Zelvo::Style;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;

namespace {

// Draws one element at a time through the fixture's control() and complex() helpers and compares
// the recorded primitives with exact rectangles, points, pens and brushes. A test installs a
// ModernStyle, fills an option by hand, draws it, and picks primitives by kind. The number of
// primitives is asserted before the list is indexed, so a missing shape ends the test there. Order
// counts as well: an index such as paths[1] stands for the second shape drawn.
class ModernOwnElements : public StyleTest::StyleFixture {};

TEST_F(ModernOwnElements, ToolPalettePanelIsRoundedAndShorter) {
    ModernStyle* style = install<ModernStyle>();
    QWidget widget;
    widget.resize(100, 40);
    ToolPaletteOption o;
    o.rect = QRect(0, 0, 100, 40);
    o.palette = QApplication::palette();
    const auto paths = ofKind(control(style, CE_ToolPalettePanel, o, &widget), PaintedPrimitive::Path);
    ASSERT_EQ(paths.size(), 2u) << "filled, then outlined";
    // The option is 40 high but the outline only 35, so the panel leaves the lowest 5 rows free
    // while keeping the full width.
    EXPECT_EQ(paths[1].rect, QRectF(0, 0, 100, 35));
    EXPECT_EQ(paths[1].pen.color(), o.palette.color(QPalette::Active, QPalette::Window));
    EXPECT_TRUE(paths[1].antialiasing);
}

TEST_F(ModernOwnElements, PopupPanelOutlineAndItsShadow) {
    ModernStyle* style = install<ModernStyle>();
    QWidget widget;
    widget.resize(200, 100);
    QStyleOption o;
    o.rect = QRect(0, 0, 200, 100);
    const auto painted = control(style, CE_PopupPanel, o, &widget);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted[0].kind, PaintedPrimitive::Rect);
    // The outline gives up 5 pixels on the right and at the bottom, where the shadow shows: 200 x
    // 100 becomes 195 x 95.
    EXPECT_EQ(painted[0].rect, QRectF(0, 0, 195, 95)) << "(0,0)-(194,94)";
    EXPECT_EQ(painted[0].pen.color(), extendedColor(WindowBorder, QColor()));

    // The expected shadow comes from calling drawDropShadow directly, so this pins the arguments
    // the style passes and not the look of the shadow. Its rectangle is 196 x 96, one more each
    // way than the outline's 195 x 95.
    RecordingPaintDevice shadow(QSize(400, 300));
    {
        QPainter p(&shadow);
        Zelvo::GUI::drawDropShadow(&p, QRect(0, 0, 196, 96), 4, 0, 0.3);
    }
    // Must hold before the loop, which reads painted[i + 1]; the offset of one skips the outline,
    // which is drawn before the shadow.
    ASSERT_EQ(painted.size(), 1 + shadow.primitives().size());
    for (size_t i = 0; i < shadow.primitives().size(); ++i) {
        EXPECT_EQ(painted[i + 1].rect, shadow.primitives()[i].rect) << i;
        EXPECT_EQ(painted[i + 1].brush, shadow.primitives()[i].brush) << i;
    }
}

TEST_F(ModernOwnElements, CheckedPushButtonTabIsARoundedOutlineOpenAtTheBottom) {
    ModernStyle* style = install<ModernStyle>();
    QPushButton button;
    PushButtonTabOption o;
    o.rect = QRect(0, 0, 80, 24);
    o.palette = button.palette();
    o.font = QApplication::font();
    o.text = QStringLiteral("Tab");
    o.checked = true;
    auto painted = control(style, CE_PushButtonTab, o, &button);
    const auto paths = ofKind(painted, PaintedPrimitive::Path);
    ASSERT_EQ(paths.size(), 1u);
    // A pen one unit wide centred on a half coordinate covers exactly one pixel row or column,
    // which is why the points below end in .5.
    EXPECT_DOUBLE_EQ(paths[0].pen.widthF(), 1.0);
    // Feet at 0.5 and W - 0.5 on H - 0.5; the top at 0.5; sides at 1.5 and W - 1.5.
    EXPECT_EQ(paths[0].rect, QRectF(0.5, 0.5, 79, 23));
    // A checked tab has no base line of its own; that is what leaves it open towards the page.
    EXPECT_TRUE(ofKind(painted, PaintedPrimitive::Line).empty());

    o.checked = false;
    painted = control(style, CE_PushButtonTab, o, &button);
    const auto lines = ofKind(painted, PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 1u);
    // The unchecked tab's line lies at 24 - 0.5 = 23.5, the same height as the feet of the checked
    // outline, so a row of tabs shares one base line.
    EXPECT_EQ(lines[0].line, QLineF(0.5, 23.5, 79.5, 23.5));
}

TEST_F(ModernOwnElements, DockFrames) {
    ModernStyle* style = install<ModernStyle>();
    QWidget widget;
    widget.resize(100, 40);
    LineDockOption dock;
    dock.rect = QRect(0, 0, 100, 40);
    dock.palette = QApplication::palette();
    dock.dockArea = Qt::LeftDockWidgetArea;
    auto lines = ofKind(complex(style, CC_LineDockFrame, dock, &widget), PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 1u) << "zero margins, no second rect: the bottom line only";
    // The line's end points are the last pixels inside the rectangle: 100 - 1 = 99 and 40 - 1 =
    // 39.
    EXPECT_EQ(lines[0].line, QLineF(0, 39, 99, 39));

    // Only the area changes in the reused option; a dock at the top swaps the bottom line for two
    // side lines.
    dock.dockArea = Qt::TopDockWidgetArea;
    lines = ofKind(complex(style, CC_LineDockFrame, dock, &widget), PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The side lines start 4 pixels above the option's rectangle and end on its last row.
    EXPECT_EQ(lines[0].line, QLineF(0, -4, 0, 39));
    EXPECT_EQ(lines[1].line, QLineF(99, -4, 99, 39));

    QStyleOptionComplex floating;
    floating.rect = QRect(0, 0, 100, 40);
    floating.palette = QApplication::palette();
    const auto polygons = ofKind(complex(style, CC_FloatingDockFrame, floating, &widget), PaintedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The first two points cut the top left corner by 7 pixels each way. The fifth lies on the
    // right edge, 7 above the last row, at (99, 32).
    EXPECT_EQ(polygons[0].polygon.first(), QPointF(0, 7));
    EXPECT_EQ(polygons[0].polygon.at(1), QPointF(7, 0));
    EXPECT_EQ(polygons[0].polygon.at(4), QPointF(99, 39 - 7));
}

TEST_F(ModernOwnElements, NewsButtonFocusMarkAndColourSliderPointer) {
    ModernStyle* style = install<ModernStyle>();
    QWidget widget;
    widget.resize(100, 40);
    NewsButtonOption news;
    news.rect = QRect(0, 0, 24, 24);
    news.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    const auto marks = ofKind(complex(style, CC_NewsButton, news, &widget), PaintedPrimitive::Path);
    ASSERT_EQ(marks.size(), 1u);
    // The mark is inset by 1 on each side, so its 2 wide pen, centred on the path, reaches from 0
    // to 24 and stays within the button.
    EXPECT_EQ(marks[0].rect, QRectF(1, 1, 22, 22));
    EXPECT_DOUBLE_EQ(marks[0].pen.widthF(), 2.0);

    ColorSliderOption slider;
    slider.rect = QRect(0, 0, 100, 40);
    slider.handleRadius = 5;
    slider.handlePos = 20;
    slider.barBrush = QBrush(Qt::blue);
    const auto polygons = ofKind(complex(style, CC_ColorSlider, slider, &widget), PaintedPrimitive::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const QPolygonF& tri = polygons[0].polygon;
    ASSERT_GE(tri.size(), 3);
    // handlePos is the pointer's left end, not its tip: the base runs from 20 to 20 + 2 * 5 = 30,
    // and the tip stands over its middle at 20 + 5 = 25.
    EXPECT_EQ(tri[0], QPointF(25, 8)) << "tip";
    EXPECT_EQ(tri[1], QPointF(20, 16));
    EXPECT_EQ(tri[2], QPointF(30, 16)) << "base 10 wide";
}

} // namespace
