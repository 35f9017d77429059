// The skinned style's sizes and rectangles at several interface scales: the
// metrics, the sizes of push buttons, splitters and scroll bars, the scroll
// bar's parts with and without a slider, the hit test, window masks and the
// tab layout. The modern styles answer the same where they fall back.
#include "StyleTestFixture.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/StyleMetrics.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/WidgetMarks.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <limits>

using namespace Zelvo::Style;

namespace {

class Metrics : public StyleTest::StyleFixture {};

// With end buttons of 15 the bar of 200 leaves 170 for the groove. The two variants differ only in
// State_Enabled, so a difference in the results comes from that flag alone.
QStyleOptionSlider scrollBarOption(bool enabled) {
    QStyleOptionSlider o;
    o.rect = QRect(0, 0, 200, 15);
    o.orientation = Qt::Horizontal;
    o.state = enabled ? QStyle::State_Enabled | QStyle::State_Horizontal : QStyle::State_Horizontal;
    o.minimum = 0;
    o.maximum = 100;
    o.pageStep = 10;
    o.sliderPosition = 50;
    o.sliderValue = 50;
    return o;
}

} // namespace

TEST_F(Metrics, LengthsGrowWithTheScale) {
    ModernGray modern;
    QScrollBar plain, midi;
    // Both bars have the same type and differ only in this mark, which lowers the extent at scale
    // 1.5 from 21 to 15.
    setButtonShape(&midi, kShapeScrollMidi);
    struct Case {
        double scale;
        QStyle::PixelMetric metric;
        const QWidget* widget;
        int value;
    };
    // Expected values are written out because they are not plain products: the extent is 15 at 1.0
    // but 21 at 1.5 and 29 at 2.0. A value of -1 is not scaled at all.
    const Case cases[] = {
        {1.5, QStyle::PM_ScrollBarExtent, &plain, 21},
        {1.5, QStyle::PM_ScrollBarExtent, &midi, 15},
        {2.0, QStyle::PM_ScrollBarExtent, &plain, 29},
        {1.0, QStyle::PM_ScrollBarExtent, &plain, 15},
        {1.5, QStyle::PM_ScrollBarSliderMin, nullptr, 27},
        {1.5, QStyle::PM_SliderThickness, nullptr, 11},
        {2.0, QStyle::PM_SliderThickness, nullptr, 16},
        {1.5, QStyle::PM_ButtonMargin, nullptr, 9},
        {1.5, QStyle::PM_DockWidgetFrameWidth, nullptr, 1},
        {1.5, QStyle::PM_MaximumDragDistance, nullptr, -1},
        {1.25, QStyle::PM_LayoutLeftMargin, nullptr, 9},
        {1.25, QStyle::PM_LayoutHorizontalSpacing, nullptr, -1},
        {1.5, toQt(PM_TopBarHeight), nullptr, 75},
        {1.5, toQt(PM_ParamSpinBoxWidth), nullptr, 81},
        {1.5, toQt(PM_BusyProgressLength), nullptr, 123},
        {2.0, toQt(PM_FloatingDockMarginLeft), nullptr, 4},
        {2.0, toQt(PM_FloatingDockMarginBottom), nullptr, 2},
        {2.0, toQt(PM_LineDockSpacing), nullptr, 0},
        {2.0, toQt(PM_SliderGrooveWidth), nullptr, 0},
    };
    for (const Case& c : cases) {
        // A new skinned style for each case, so no scale is carried over; the modern one is shared
        // and has its scale set before each query.
        ZelvoStyle skinned;
        skinned.setUIScaleValue(c.scale);
        EXPECT_EQ(skinned.pixelMetric(c.metric, nullptr, c.widget), c.value) << c.metric << " at " << c.scale;
        // The modern styles hand on what they do not answer themselves
        // (their own answers are ModernMetrics' cases).
        const bool modernOwn = c.metric != QStyle::PM_ButtonMargin && c.metric != QStyle::PM_MaximumDragDistance &&
                               c.metric != QStyle::PM_LayoutLeftMargin &&
                               c.metric != QStyle::PM_LayoutHorizontalSpacing;
        // Only the four metrics named above reach the modern check. A new row in the table is
        // skipped here unless its metric is added to that condition.
        if (modernOwn) continue;
        modern.setUIScaleValue(c.scale);
        EXPECT_EQ(modern.pixelMetric(c.metric, nullptr, c.widget), c.value) << "modern " << c.metric;
    }
}

TEST_F(Metrics, LineDockMarginsFollowTheOrientationOfTheirOwnOption) {
    ZelvoStyle style;
    style.setUIScaleValue(2.0);
    // The margin applies along the dock's own direction: left is 2 and top 0 when horizontal,
    // right is 0 and bottom 2 when vertical.
    const LineDockMetricOption horizontal(LineDockMetricOption::kHorizontal);
    const LineDockMetricOption vertical(LineDockMetricOption::kVertical);
    EXPECT_EQ(style.pixelMetric(toQt(PM_LineDockMarginLeft), &horizontal), 2);
    EXPECT_EQ(style.pixelMetric(toQt(PM_LineDockMarginTop), &horizontal), 0);
    EXPECT_EQ(style.pixelMetric(toQt(PM_LineDockMarginRight), &vertical), 0);
    EXPECT_EQ(style.pixelMetric(toQt(PM_LineDockMarginBottom), &vertical), 2);
    // A complex option of another kind carries no orientation: Qt answers.
    QStyleOptionComplex other;
    // The qualified call bypasses the override and asks the Qt base class directly, so the
    // expectation holds whatever value Qt returns.
    EXPECT_EQ(style.pixelMetric(toQt(PM_LineDockMarginLeft), &other),
              style.QCommonStyle::pixelMetric(toQt(PM_LineDockMarginLeft), &other));
}

TEST_F(Metrics, TitleBarsAreAtLeastThirtyLinesHigh) {
    ZelvoStyle style;
    style.setUIScaleValue(2.0);
    for (int pixels : {12, 40}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        QStyleOption option;
        option.fontMetrics = QFontMetrics(font);
        const int spacing = option.fontMetrics.lineSpacing();
        // The minimum of 30 is applied before scaling, not after: a spacing of 15 gives 2 x 30 =
        // 60, and one of 47 would give 94.
        EXPECT_EQ(style.pixelMetric(QStyle::PM_TitleBarHeight, &option), 2 * std::max(30, spacing)) << spacing;
    }
    // Without an option there is no font to measure, so the minimum alone counts.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TitleBarHeight), 60);
}

TEST_F(Metrics, SizesOfButtonsSplittersAndBars) {
    ZelvoStyle style;
    QStyleOptionButton button;
    // Empty contents give the smallest button, 50 x 19. With contents of 60 x 14 the width grows
    // by 30 to 90, while the height is again 19.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_PushButton, &button, QSize(0, 0)), QSize(50, 19));
    QPushButton withText(QStringLiteral("Apply"));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_PushButton, &button, QSize(60, 14), &withText), QSize(90, 19));
    QStyleOption plain;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Splitter, &plain, QSize(10, 10)), QSize(3, 3));
    style.setUIScaleValue(5.0);
    // The contents' size plays no part here. The width goes from 3 to 5 at scale 5, not to 15, so
    // it does not grow in proportion.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Splitter, &plain, QSize(10, 10)), QSize(5, 5));
    style.setUIScaleValue(1.5);
    const QStyleOptionSlider bar = scrollBarOption(true);
    // The length is the smallest slider, 27, plus an end button of 21 on either side, 69 in all.
    // These are the values the metrics give at scale 1.5.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize()), QSize(27 + 2 * 21, 21));
    QStyleOptionComboBox combo;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(40, 10)).height(), 29);
}

TEST_F(Metrics, TheShippedSkinsGiveIndicatorAndGripSizes) {
    ZelvoStyle style;
    // These sizes come from the skin images, so replacing the images can change the expected
    // numbers without any change to the style.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorWidth), 13);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), 13);
    EXPECT_GT(style.pixelMetric(QStyle::PM_SizeGripSize), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SizeGripSize), 8);
    QStyleOption plain;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_SizeGrip, &plain, QSize(1, 1)), QSize(13, 8));
}

TEST_F(Metrics, ADisabledScrollBarHasNoSliderAndPagesMeetInTheMiddle) {
    ZelvoStyle style;
    const QStyleOptionSlider on = scrollBarOption(true);
    const QStyleOptionSlider off = scrollBarOption(false);
    // 10 x 170 / 110 = 15, raised to the minimum 19.
    const QRect slider = style.subControlRect(QStyle::CC_ScrollBar, &on, QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(slider.width(), 19);
    // The slider's left edge can travel 170 - 19 = 151 pixels, starting after the first button's
    // 15. Qt's own function supplies the offset, so its rounding is not repeated here.
    EXPECT_EQ(slider.left(), 15 + QStyle::sliderPositionFromValue(0, 100, 50, 170 - 19, false));
    // The page part runs beneath the slider up to its middle: 19 / 2 = 9 pixels of it are covered.
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &on, QStyle::SC_ScrollBarSubPage).right(),
              slider.left() + 19 / 2 - 1);
    EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &off, QStyle::SC_ScrollBarSlider).isEmpty());
    // Without a slider the groove of 170 is halved: one part covers 15 to 99, the other 100 to
    // 184, with no gap or overlap.
    const QRect sub = style.subControlRect(QStyle::CC_ScrollBar, &off, QStyle::SC_ScrollBarSubPage);
    const QRect add = style.subControlRect(QStyle::CC_ScrollBar, &off, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(sub, QRect(15, 0, 85, 15));
    EXPECT_EQ(add, QRect(100, 0, 85, 15));
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &off, QStyle::SC_ScrollBarAddLine), QRect(185, 0, 15, 15));
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &off, QStyle::SC_ScrollBarGroove), QRect(15, 0, 170, 15));
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &on, slider.center()), QStyle::SC_ScrollBarSlider);
}

TEST_F(Metrics, LongRangesDoNotOverflowTheSliderLength) {
    const int big = std::numeric_limits<int>::max();
    // The groove is 1000 - 2 x 15 = 970. Multiplying it by this page step exceeds the range of
    // int, so the calculation must be done in a wider type.
    const ScrollBarGeometry g = scrollBarGeometry(1000, 15, 19, 0, big, big / 2, 0, false, true);
    // pageStep x length / (pageStep + range) = a third of 970.
    EXPECT_EQ(g.sliderLength, 323);
    // From -big to big the range itself no longer fits into an int. The computed length is far
    // below one pixel and is raised to the minimum of 19.
    const ScrollBarGeometry tiny = scrollBarGeometry(1000, 15, 19, -big, big, 1, 0, false, true);
    EXPECT_EQ(tiny.sliderLength, 19);
    // With equal bounds there is nothing to scroll, so the slider fills the whole groove.
    const ScrollBarGeometry none = scrollBarGeometry(1000, 15, 19, 5, 5, 1, 5, false, true);
    EXPECT_EQ(none.sliderLength, 970);
}

TEST_F(Metrics, SliderPartsAndTheirHitTest) {
    ZelvoStyle style;
    QStyleOptionSlider o;
    o.rect = QRect(0, 0, 200, 10);
    o.orientation = Qt::Horizontal;
    o.minimum = 0;
    o.maximum = 100;
    o.sliderPosition = 0;
    o.subControls = QStyle::SC_All;
    // Thickness 6 + 2 = 8 in a rect 10 high: moved down by 1; groove from d = 1.
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove);
    const QRect handle = style.subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle);
    // The groove lies one pixel inside the handle's thickness: y is 1 + 1 = 2 and the height 8 - 2
    // = 6. The handle sits at the left end because the position is the minimum.
    EXPECT_EQ(groove, QRect(0, 2, 200, 6));
    EXPECT_EQ(handle, QRect(0, 1, 26, 8));
    // This point lies in both the handle and the groove, so the handle must win. At x = 100 the
    // handle, 26 wide, is no longer there.
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_Slider, &o, QPoint(5, 4)), QStyle::SC_SliderHandle);
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_Slider, &o, QPoint(100, 4)), QStyle::SC_SliderGroove);
    // The space left for movement is the length minus the handle, 200 - 26 = 174.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &o), 174);
    o.tickPosition = QSlider::TicksAbove;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &o), 12);
    // The given height of 3 does not count: 20 matches the thickness of 8 plus the 12 that the
    // ticks above take.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &o, QSize(200, 3)), QSize(200, 20));
}

TEST_F(Metrics, WindowMasksCutTheCornersOfPlainOptionsOnly) {
    ZelvoStyle style;
    QStyleOption plain;
    plain.rect = QRect(0, 0, 20, 10);
    QStyleHintReturnMask mask;
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &plain, nullptr, &mask), 1);
    EXPECT_EQ(mask.region.rectCount() > 0, true);
    int pixels = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up to the exact number of
    // pixels. Of 20 x 10 = 200, eight are cut, an average of two per corner.
    for (const QRect& r : mask.region) pixels += r.width() * r.height();
    EXPECT_EQ(pixels, 200 - 8);
    EXPECT_FALSE(mask.region.contains(QPoint(1, 0)));
    EXPECT_FALSE(mask.region.contains(QPoint(19, 1)));
    EXPECT_FALSE(mask.region.contains(QPoint(0, 9)));
    EXPECT_TRUE(mask.region.contains(QPoint(1, 1)));
    QStyleOptionTitleBar title;
    title.rect = plain.rect;
    // The mask still holds the region of the plain option, so an empty region shows that it was
    // reset, although the hint again returns 1.
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    EXPECT_TRUE(mask.region.isEmpty());
    QStyleOptionComboBox combo;
    combo.editable = false;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    combo.editable = true;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonLayout), 2);
    EXPECT_EQ(style.styleHint(QStyle::SH_FormLayoutFormAlignment), 33);
}

TEST_F(Metrics, TabTextLeavesTheHalfSpaceOrTheButtons) {
    ZelvoStyle style;
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 100, 24);
    tab.shape = QTabBar::RoundedNorth;
    tab.text = QStringLiteral("Detail");
    tab.state = QStyle::State_Enabled;
    QRect text, icon;
    // Both rectangles are results, written through the pointers. A tab without an icon must yield
    // a null icon rectangle.
    tabLayout(&style, &tab, nullptr, &text, &icon);
    // Half spaces 12 each side, 3 above and below.
    EXPECT_EQ(text, QRect(12, -3, 76, 30));
    EXPECT_TRUE(icon.isNull());
    tab.rightButtonSize = QSize(16, 16);
    tabLayout(&style, &tab, nullptr, &text, &icon);
    // The text's right edge moves from 87 to 75, which keeps it clear of the button that begins at
    // 79.
    EXPECT_EQ(text.right(), 99 - 24);
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabBarTabText, &tab), text);
    const QRect right = style.subElementRect(QStyle::SE_TabBarTabRightButton, &tab);
    // The button's left edge is at 79, and (24 - 16) / 2 = 4 centres it vertically.
    EXPECT_EQ(right, QRect(100 - 1 - 4 - 16, 4, 16, 16));
}
