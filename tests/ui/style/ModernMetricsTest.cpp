// ModernStyle's sizes and rectangles: the metrics that grow with the scale
// and those that stay, hints that fall through to the common style (not the
// skinned one), sizes of widgets, the scroll bar, spin box and slider
// geometry, the floating dock's mask and the tab text inset.

#include "StyleTestFixture.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/WidgetMarks.h"

#include <QCommonStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace Zelvo::Style;

namespace {

// Asks the style for numbers and rectangles without painting anything, and compares them with
// fixed values, with QCommonStyle or with a shape built in the test. Options are filled in only as
// far as the question needs, and a widget is passed where a property or the button shape changes
// the answer. The geometry tests depend on the metrics checked first: the shortest scroll bar
// handle and the slider's handle size reappear in the expected rectangles. Tests that depend on
// the scale install a new style for each value.
class ModernMetrics : public StyleTest::StyleFixture {};

TEST_F(ModernMetrics, ScaledAndFixedMetrics) {
    QScrollBar midi;
    setButtonShape(&midi, "ScrollMidi");
    // At 1.5 products are cut to whole numbers: 25 gives 37, 15 gives 22 and 13 gives 19. The two
    // extents grow by less than the scale: 12 becomes 16 and not 18, 10 becomes 13 and not 15.
    const struct {
        double scale;
        int extent, extentMidi, sliderMin, thickness, length, topBar;
    } cases[] = {{1.0, 12, 10, 25, 15, 13, 40}, {1.5, 16, 13, 37, 22, 19, 60}};
    for (const auto& c : cases) {
        ModernStyle* style = install<ModernStyle>(c.scale);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarExtent), c.extent) << c.scale;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &midi), c.extentMidi) << c.scale;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarSliderMin), c.sliderMin) << c.scale;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderThickness), c.thickness) << c.scale;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderLength), c.length) << c.scale;
        // The program's own metrics are not part of Qt's enumeration, so toQt() converts them for
        // pixelMetric().
        EXPECT_EQ(style->pixelMetric(toQt(PM_TopBarHeight)), c.topBar) << c.scale;
        // The plain numbers stay at every scale.
        EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabHSpace), 24);
        EXPECT_EQ(style->pixelMetric(toQt(PM_ParamSpinBoxWidth)), 62);
        EXPECT_EQ(style->pixelMetric(toQt(PM_NavigatorSliderMaxWidth)), 233);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderTickmarkOffset), 0);
    }
}

TEST_F(ModernMetrics, UnansweredHintsAreTheCommonStylesNotTheSkinnedOnes) {
    ModernStyle* style = install<ModernStyle>(1.0);
    // Serves as the reference, so these expectations follow the Qt library in use instead of fixed
    // numbers.
    QCommonStyle common;
    for (const QStyle::StyleHint hint :
         {QStyle::SH_EtchDisabledText, QStyle::SH_DitherDisabledText, QStyle::SH_UnderlineShortcut,
          QStyle::SH_TabBar_Alignment, QStyle::SH_Menu_SubMenuPopupDelay, QStyle::SH_ComboBox_PopupFrameStyle,
          QStyle::SH_ItemView_ActivateItemOnSingleClick, QStyle::SH_Menu_Scrollable, QStyle::SH_ToolTipLabel_Opacity, QStyle::SH_Widget_Animation_Duration, QStyle::SH_RubberBand_Mask}) {
        EXPECT_EQ(style->styleHint(hint), common.styleHint(hint)) << hint;
    }
    // From here on the hints have definite expected answers of their own, independent of the
    // common style.
    EXPECT_EQ(style->styleHint(QStyle::SH_ScrollBar_LeftClickAbsolutePosition), 1);
    EXPECT_EQ(style->styleHint(QStyle::SH_DialogButtonLayout), 2);
    QStyleOptionComboBox combo;
    combo.editable = true;
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    combo.editable = false;
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    // Without an option the style cannot know whether the combo box is editable, and the answer is
    // the same 0 as for an editable one.
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup), 0);
}

TEST_F(ModernMetrics, WidgetSizes) {
    ModernStyle* style = install<ModernStyle>(1.0);
    QPushButton button(QStringLiteral("OK"));
    QStyleOptionButton b;
    // The contents of 10 by 10 are smaller than any button should be, so the result shows the
    // minimum width of 76 and the height of 25.
    const QSize push = style->sizeFromContents(QStyle::CT_PushButton, &b, QSize(10, 10), &button);
    EXPECT_GE(push.width(), 76);
    EXPECT_EQ(push.height(), 25);
    QStyleOptionComboBox combo;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(50, 10), nullptr).height(), 23);
    QStyleOptionSpinBox spin;
    const QSize spinSize = style->sizeFromContents(QStyle::CT_SpinBox, &spin, QSize(20, 10), nullptr);
    EXPECT_EQ(spinSize.height(), 23);
    EXPECT_GE(spinSize.width(), 62);
    QStyleOptionHeader header;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_HeaderSection, &header, QSize(40, 10), nullptr).height(), 16);

    // Menu items: a tab character adds trunc(scaled(12)); a 24-high
    // sub-menu item gains (24 - 4) / 2 + 8.
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.text = QStringLiteral("Open");
    item.maxIconWidth = 0;
    // The baseline for the comparisons below. They check only what a tab character or a sub-menu
    // adds, so the base width itself is left open.
    const int plain = style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(60, 18), nullptr).width();
    item.text = QStringLiteral("Open\tCtrl+O");
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(60, 18), nullptr).width(), plain + 12);
    item.text = QStringLiteral("Open");
    item.menuItemType = QStyleOptionMenuItem::SubMenu;
    const QSize sub = style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(60, 18), nullptr);
    if (sub.height() == 24) {
        EXPECT_EQ(sub.width(), plain + 18);
    }
    // The same rule for whatever height comes out, with the division in whole numbers: 24 gives 10
    // + 8 = 18, the number checked above.
    EXPECT_EQ(sub.width(), plain + (sub.height() - 4) / 2 + 8);

    // A vertical scroll bar without its right border line is one narrower.
    QScrollBar bar(Qt::Vertical);
    QStyleOptionSlider slider;
    slider.orientation = Qt::Vertical;
    const int e = style->pixelMetric(QStyle::PM_ScrollBarExtent, &slider, &bar);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &slider, QSize(), &bar).width(), e);
    // The property is read at the time of the question, so setting it between two calls on the
    // same widget is enough.
    bar.setProperty("noScrollRightBorder", true);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &slider, QSize(), &bar).width(), e - 1);
}

TEST_F(ModernMetrics, ScrollBarSpinBoxAndSliderGeometry) {
    ModernStyle* style = install<ModernStyle>(1.0);
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 12, 200);
    bar.orientation = Qt::Vertical;
    bar.state = QStyle::State_Enabled;
    bar.minimum = bar.maximum = 0;
    bar.pageStep = 10;
    // With an empty range the handle fills the whole length, 0 to 199. Across it spans 1 to 10,
    // one pixel free on each side of a bar 12 wide.
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, nullptr),
              QRect(QPoint(1, 0), QPoint(10, 199)));
    bar.maximum = 1000;
    bar.sliderPosition = 1000;
    const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, nullptr);
    // In proportion the handle would be 200 * 10 / 1010, about 2 pixels, so the minimum of 25
    // applies. At the highest position it must still end on the last row, 199.
    EXPECT_EQ(handle.height(), 25) << "at least PM_ScrollBarSliderMin";
    EXPECT_EQ(handle.bottom(), 199);
    // A range beyond 32 bits of products: the length still comes out sound.
    bar.minimum = -2000000000;
    bar.maximum = 2000000000;
    bar.pageStep = 2000000000;
    bar.sliderPosition = 0;
    const QRect huge = style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, nullptr);
    // The range of 4000000000 does not fit a signed int. In proportion the handle would be 200 * 2
    // / 6 = 66 long, but for a range of this size the minimum length is expected instead.
    EXPECT_EQ(huge.height(), 25);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.pageStep = 100;
    // The page is as large as the range: 200 * 100 / (100 + 100) = 100, half the bar.
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, nullptr).height(), 100);
    bar.state = QStyle::State_None;
    // An invalid rectangle is how a disabled bar says that it has no handle.
    EXPECT_FALSE(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, nullptr).isValid());
    bar.state = QStyle::State_Enabled;
    // The bar has no arrow buttons, which is why the handle could use the full 200 above.
    for (const auto part : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &bar, part, nullptr).isEmpty());

    QStyleOptionSpinBox spin;
    spin.rect = QRect(10, 20, 60, 23);
    spin.frame = true;
    // The field spans 10 to 69 and 20 to 42. The edit field loses 2 on the left, the right and the
    // bottom, but nothing at the top.
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, nullptr),
              QRect(QPoint(12, 20), QPoint(67, 40)));
    for (const auto part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown, QStyle::SC_SpinBoxFrame})
        EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, part, nullptr), spin.rect) << part;

    // The program's own slider record is a slider here too.
    GeneralSliderOption slider;
    slider.rect = QRect(0, 0, 113, 15);
    slider.orientation = Qt::Horizontal;
    slider.minimum = 0;
    slider.maximum = 100;
    slider.sliderPosition = 100;
    // At the maximum the handle ends with the groove: 113 - 13 = 100. Across it is centred, (15 -
    // 13) / 2 = 1.
    EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle, nullptr),
              QRect(100, 1, 13, 13));
    EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove, nullptr),
              QRect(0, 0, 113, 15));
}

TEST_F(ModernMetrics, FloatingDockMaskIsTheChamferedOctagon) {
    ModernStyle* style = install<ModernStyle>(1.0);
    QStyleOptionComplex option;
    option.rect = QRect(0, 0, 100, 50);
    QStyleHintReturnMask mask;
    EXPECT_EQ(style->styleHint(QStyle::SH_WindowFrame_Mask, &option, nullptr, &mask), 1);
    // Point by point: inside the octagon (0,8) (8,0) (92,0) (100,8)
    // (100,42) (92,50) (8,50) (0,42) as Qt fills polygons.
    QPolygon octagon;
    octagon << QPoint(0, 8) << QPoint(8, 0) << QPoint(92, 0) << QPoint(100, 8) << QPoint(100, 42) << QPoint(92, 50)
            << QPoint(8, 50) << QPoint(0, 42) << QPoint(0, 8);
    const QRegion expected(octagon, Qt::OddEvenFill);
    // The scan goes two pixels past the rectangle on all sides, so a mask that reaches too far is
    // noticed as well.
    for (int y = -2; y < 53; ++y)
        for (int x = -2; x < 103; ++x)
            ASSERT_EQ(mask.region.contains(QPoint(x, y)), expected.contains(QPoint(x, y))) << x << "," << y;
    // Fixed points beside the comparison: two regions that were both empty would agree everywhere.
    // (1, 1) and (98, 48) lie in cut corners, (50, 25) in the middle.
    EXPECT_FALSE(mask.region.contains(QPoint(1, 1)));
    EXPECT_TRUE(mask.region.contains(QPoint(50, 25)));
    EXPECT_FALSE(mask.region.contains(QPoint(98, 48)));
    // A return record that is not a mask: the answer is 1, nothing is set.
    QStyleHintReturnVariant variant;
    EXPECT_EQ(style->styleHint(QStyle::SH_WindowFrame_Mask, &option, nullptr, &variant), 1);
    EXPECT_FALSE(variant.variant.isValid());
    // The right edge lies left of the left edge, so the width is 0 and there is nothing to cut
    // corners from.
    EXPECT_TRUE(chamferedFrameMask(QRect(QPoint(5, 5), QPoint(4, 9))).isEmpty());
}

TEST_F(ModernMetrics, ATabWithoutIconOrButtonsInsetsItsText) {
    for (const double scale : {1.0, 1.5}) {
        ModernStyle* style = install<ModernStyle>(scale);
        QStyleOptionTab tab;
        tab.rect = QRect(10, 0, 80, 24);
        tab.shape = QTabBar::RoundedNorth;
        tab.text = QStringLiteral("Tab");
        const QRect text = style->subElementRect(QStyle::SE_TabBarTabText, &tab, nullptr);
        // The inset is 4 at scale 1 and 6 at 1.5, never under 2. In a tab from 10 to 89 the text
        // thus spans 14 to 85 and 16 to 83.
        const int inset = std::max(int(4 * scale), 2);
        EXPECT_EQ(text.left(), 10 + inset) << scale;
        EXPECT_EQ(text.right(), 89 - inset) << scale;
    }
}

} // namespace
