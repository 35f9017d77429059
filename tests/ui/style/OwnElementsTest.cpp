// The program's own elements in the skinned style, on the recording device:
// colour wells, push buttons drawn as tabs and the tool palette's panel; and
// in both style families, every own number given a plain Qt option (or no
// widget where the element needs one) paints nothing.

#include "StyleTestFixture.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/Palette.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/ZelvoStyle.h"
#include "support/RecordingPaintDevice.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zelvo::Style;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;

namespace {

// Each test fills a style option by hand, has the installed style draw it through the fixture's
// control() or complex(), and compares the returned primitives one by one with the expected
// geometry, pens and brushes. The order of the primitives is part of what is checked, since the
// tests index into the list. An ASSERT on the list's size comes before the indexing, so a style
// that paints too little ends the test instead of reading past the end. The bold tab text is the
// exception: it is drawn into a real image and judged by counting pixels.
class OwnElements : public StyleTest::StyleFixture {
protected:
    // The sides differ, 40 by 30, so swapped width and height would show up in the expected
    // rectangles. The frame colour matches no fill colour used here, which keeps a frame and a
    // fill from being mistaken for each other.
    static ColorWellOption well(const QColor& colour, int frameWidth, int radius = 0) {
        ColorWellOption o;
        o.rect = QRect(0, 0, 40, 30);
        o.palette = QApplication::palette();
        o.color = colour;
        o.frameColor = QColor(10, 20, 30);
        o.frameWidth = frameWidth;
        o.radius = radius;
        return o;
    }
};

TEST_F(OwnElements, ColorWellFillFrameAndGrey) {
    ZelvoStyle* style = install<ZelvoStyle>();
    // No frame: one fill of the colour; disabled, its grey with the alpha kept.
    auto o = well(QColor(255, 0, 0, 200), 0);
    auto painted = control(style, CE_ColorWell, o);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].brush.color(), QColor(255, 0, 0, 200));
    o.enabled = false;
    painted = control(style, CE_ColorWell, o);
    ASSERT_EQ(painted.size(), 1u);
    // The grey is qGray of the colour: (255 * 11 + 0 * 16 + 0 * 5) / 32 = 87 in integers, put into
    // all three channels. Only the alpha of 200 comes through unchanged.
    EXPECT_EQ(painted[0].brush.color(), QColor(87, 87, 87, 200));

    // Square, frame 3: the frame inset by 1, the fill from 3 (4 with the ring).
    for (bool ring : {false, true}) {
        auto square = well(Qt::blue, 3);
        square.innerRing = ring;
        painted = control(style, CE_ColorWell, square);
        ASSERT_EQ(painted.size(), ring ? 3u : 2u);
        // The rectangle is the pen's path, not the painted area: 3 / 2 = 1 in integers for the
        // inset, and 40 - 3 = 37 by 30 - 3 = 27 for the size.
        EXPECT_EQ(painted[0].rect, QRectF(1, 1, 37, 27));
        EXPECT_DOUBLE_EQ(painted[0].pen.widthF(), 3.0);
        EXPECT_EQ(painted[0].pen.color(), QColor(10, 20, 30));
        const int in = ring ? 4 : 3;
        // The fill is the last primitive with or without the ring, hence back(). Without it the
        // fill is 34 by 24 at 3, with it 32 by 22 at 4, so the ring takes one pixel from each
        // side.
        EXPECT_EQ(painted.back().rect, QRectF(in, in, 40 - 2 * in, 30 - 2 * in));
        EXPECT_EQ(painted.back().brush.color(), QColor(Qt::blue));
    }
    // A negative radius paints no frame and no fill.
    EXPECT_TRUE(control(style, CE_ColorWell, well(Qt::blue, 2, -1)).empty());
}

TEST_F(OwnElements, PushButtonTabOpensAtTheBottomWhenChecked) {
    ZelvoStyle* style = install<ZelvoStyle>();
    QPushButton button;
    button.resize(80, 24);
    PushButtonTabOption o;
    o.rect = QRect(0, 0, 80, 24);
    o.palette = button.palette();
    o.font = QApplication::font();
    o.text = QStringLiteral("Tab");
    o.checked = true;
    // The button goes along as the widget because this element paints nothing without one, as the
    // test of missing widgets shows.
    auto painted = control(style, CE_PushButtonTab, o, &button);
    std::vector<QLineF> lines;
    for (const auto& p : painted)
        if (p.kind == PaintedPrimitive::Line) lines.push_back(p.line);
    // The three sides as one open polyline, then the two 1-px feet; no
    // bottom line.
    std::vector<QPolygonF> polylines;
    for (const auto& p : painted)
        if (p.kind == PaintedPrimitive::Polygon) polylines.push_back(p.polygon);
    ASSERT_EQ(polylines.size(), 1u);
    // The points run up the left side, along the top and down the right side. In an 80 by 24
    // rectangle the bottom row is y = 23, and the sides stand at x = 1 and x = 78, one pixel in
    // from the edges. The missing fourth segment is what joins a checked tab to the page below.
    EXPECT_EQ(polylines[0], QPolygonF(QVector<QPointF>{{1, 23}, {1, 0}, {78, 0}, {78, 23}}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], QLineF(0, 23, 1, 23));
    EXPECT_EQ(lines[1], QLineF(78, 23, 79, 23));

    o.checked = false;
    painted = control(style, CE_PushButtonTab, o, &button);
    // The vector still holds the two feet of the checked tab; without clearing it the count below
    // would be 3 instead of 1.
    lines.clear();
    for (const auto& p : painted)
        if (p.kind == PaintedPrimitive::Line) lines.push_back(p.line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QLineF(0, 23, 80, 23));

    // Checked text is bold: more ink inside the sides than unchecked.
    auto ink = [&](bool checked) {
        QImage image(80, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        o.checked = checked;
        QPainter p(&image);
        style->drawControl(QStyle::ControlElement(CE_PushButtonTab), &o, &p, &button);
        p.end();
        const QRgb window = button.palette().color(QPalette::Window).rgb();
        int n = 0;
        // The ranges leave out the outline: x from 3 to 75 stays clear of the sides at 1 and 78,
        // and y from 1 to 21 stays clear of the top line at 0 and the bottom line at 23.
        for (int y = 1; y < 22; ++y)
            for (int x = 3; x < 76; ++x) n += image.pixel(x, y) != window;
        return n;
    };
    // The margin of 5 pixels keeps a tiny difference in rendering from passing as bold text.
    EXPECT_GT(ink(true), ink(false) + 5);
}

TEST_F(OwnElements, ToolPaletteFillsAndHandsTheHandleRectBack) {
    ZelvoStyle* style = install<ZelvoStyle>();
    QWidget panel;
    panel.resize(200, 40);
    ToolPaletteOption o;
    o.rect = QRect(0, 0, 200, 40);
    o.palette = QApplication::palette();
    o.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    auto painted = control(style, CE_ToolPalettePanel, o, &panel);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].rect, QRectF(0, 0, 200, 40));
    EXPECT_EQ(painted[0].brush.color(), o.palette.color(QPalette::Active, QPalette::Window));

    o.hasHandle = true;
    // The handle has to be asked for before painting, because painting changes the rectangle in
    // the option that this call reads.
    const QRect handle = style->subElementRect(QStyle::SE_ToolBarHandle, &o, &panel);
    // Without this check two equally empty rectangles would satisfy the comparison at the end of
    // the test.
    ASSERT_TRUE(handle.isValid());
    painted = control(style, CE_ToolPalettePanel, o, &panel);
    EXPECT_GT(painted.size(), 1u) << "the grip follows the fill";
    EXPECT_EQ(o.rect, handle) << "the caller's option holds the handle rectangle";
}

TEST_F(OwnElements, PlainOptionsAndMissingWidgetsPaintNothing) {
    QWidget widget;
    widget.resize(100, 40);
    // Pass 0 runs the skinned style and pass 1 the modern one; the number is printed with a
    // failure to tell which family painted.
    for (int family = 0; family < 2; ++family) {
        const QStyle* style = family ? static_cast<QStyle*>(install<ModernStyle>()) : install<ZelvoStyle>();
        QStyleOption plain;
        plain.rect = QRect(0, 0, 100, 40);
        // Focus and mouse-over are switched on so that a focus frame or hover effect drawn from
        // the state alone would be recorded and fail the test.
        plain.state = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_MouseOver;
        for (int element : {int(CE_ToolPalettePanel), int(CE_PushButtonTab), int(CE_ColorWell)})
            EXPECT_TRUE(control(style, element, plain, &widget).empty()) << family << " CE " << element;
        // (The floating dock's own record is a plain complex option.)
        QStyleOptionComplex plainComplex;
        plainComplex.rect = plain.rect;
        plainComplex.state = plain.state;
        for (int element : {int(CC_NewsButton), int(CC_LineDockFrame), int(CC_ColorSlider)})
            EXPECT_TRUE(complex(style, element, plainComplex, &widget).empty()) << family << " CC " << element;

        // The right record without the widget the element reads.
        ToolPaletteOption palette;
        // The rectangle is filled in for each record, so an empty result cannot be put down to an
        // empty area.
        palette.rect = plain.rect;
        EXPECT_TRUE(control(style, CE_ToolPalettePanel, palette).empty()) << family;
        PushButtonTabOption tab;
        tab.rect = plain.rect;
        EXPECT_TRUE(control(style, CE_PushButtonTab, tab).empty()) << family;
        // The popup panel is tried only here, without a widget. It is not in the loop above, which
        // passes one.
        EXPECT_TRUE(control(style, CE_PopupPanel, plain).empty()) << family;
        ColorSliderOption slider;
        slider.rect = plain.rect;
        EXPECT_TRUE(complex(style, CC_ColorSlider, slider).empty()) << family;
        LineDockOption dock;
        dock.rect = plain.rect;
        EXPECT_TRUE(complex(style, CC_LineDockFrame, dock).empty()) << family;
    }
}

TEST_F(OwnElements, SkinnedDocksNewsButtonAndColourSlider) {
    ZelvoStyle* style = install<ZelvoStyle>();
    QWidget widget;
    widget.resize(100, 40);
    const QColor midlight = QApplication::palette().color(QPalette::Active, QPalette::Midlight);

    // A top line dock with zero margins: the left and right lines only.
    LineDockOption dock;
    dock.rect = QRect(0, 0, 100, 40);
    dock.palette = QApplication::palette();
    dock.dockArea = Qt::TopDockWidgetArea;
    auto painted = complex(style, CC_LineDockFrame, dock, &widget);
    ASSERT_EQ(painted.size(), 2u);
    // Lines end on the last pixel, not on the width or height: a 100 by 40 dock has its right line
    // at x = 99 and its lower ends at y = 39.
    EXPECT_EQ(painted[0].line, QLineF(0, 0, 0, 39));
    EXPECT_EQ(painted[1].line, QLineF(99, 0, 99, 39));
    EXPECT_EQ(painted[0].pen.color(), midlight);
    dock.margins = QMargins(0, 2, 0, 0);
    EXPECT_EQ(complex(style, CC_LineDockFrame, dock, &widget).size(), 3u) << "a top margin adds the top line";

    QStyleOptionComplex floating;
    floating.rect = QRect(0, 0, 100, 40);
    floating.palette = QApplication::palette();
    painted = complex(style, CC_FloatingDockFrame, floating, &widget);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].rect, QRectF(1, 1, 97, 37));

    // A highlighted pressed news button paints its icon Selected, On.
    QPixmap offPixmap(16, 16), onPixmap(16, 16);
    offPixmap.fill(Qt::red);
    onPixmap.fill(Qt::green);
    NewsButtonOption news;
    news.rect = QRect(0, 0, 24, 24);
    news.state = QStyle::State_Enabled;
    news.icon.addPixmap(offPixmap, QIcon::Selected, QIcon::Off);
    news.icon.addPixmap(onPixmap, QIcon::Selected, QIcon::On);
    news.icon.addPixmap(offPixmap, QIcon::Normal, QIcon::On);
    news.highlighted = true;
    news.down = true;
    painted = complex(style, CC_NewsButton, news, &widget);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].image.pixelColor(8, 8), QColor(Qt::green));

    // Colour slider, radius 6 at scale 1: a 13 x 13 diamond around
    // handlePos + 6 whose top is 1 px above the bar's outline.
    ColorSliderOption slider;
    slider.rect = QRect(0, 0, 100, 40);
    slider.handleRadius = 6;
    slider.handlePos = 30;
    slider.barBrush = QBrush(Qt::blue);
    painted = complex(style, CC_ColorSlider, slider, &widget);
    ASSERT_EQ(painted.size(), 3u);
    const QRectF outline = painted[1].rect;
    EXPECT_EQ(painted[1].pen.color(), QColor(Qt::darkGray));
    const QRectF diamond = painted[2].polygon.boundingRect();
    // The polygon runs through pixel positions, so 13 pixels span 12 units: from x = 30 to x = 42,
    // with the middle at 30 + 6 = 36.
    EXPECT_EQ(diamond.width(), 12.0) << "13 pixels from edge to edge";
    EXPECT_EQ(diamond.height(), 12.0);
    EXPECT_EQ(diamond.center().x(), 36.0);
    EXPECT_EQ(diamond.top(), outline.top() - 1);
}

} // namespace
