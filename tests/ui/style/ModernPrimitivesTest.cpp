// ModernStyle's primitive elements on the recording device and on painted
// images, with the colours of the shipped ModernStyle folder.

#include "StyleTestFixture.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/Palette.h"
#include "ui/style/StyleDrawing.h"
#include "ui/style/WidgetMarks.h"
#include "support/RecordingPaintDevice.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zelvo::Style;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;

namespace {

// Draws primitive elements with a ModernStyle whose image lookups are noted down, and checks the
// result as recorded primitives, as pixels or as the names of the skins asked for. ModernProbe
// overrides findPixmap(), so a lookup the style makes while drawing adds a name to the list and
// then goes on to the real search. Most tests hand-build an option with a rectangle and a state
// and call drawPrimitive() directly. The last one instead grabs a real button with ModernGray as
// the application's style.
class ModernProbe : public ModernStyle {
public:
    // Mutable because findPixmap() is const. Names stay in the order of the lookups, repeats
    // included, and nothing clears them between draws.
    mutable std::vector<std::string> skins;
    bool findPixmap(const char* name, QPixmap& pixmap) const override {
        // Noted before the search, so a name is listed even when no image is found for it.
        skins.emplace_back(name);
        return ModernStyle::findPixmap(name, pixmap);
    }
};

class ModernPrimitives : public StyleTest::StyleFixture {};

TEST_F(ModernPrimitives, FramesNeedTheirOptionAndScaleTheirLine) {
    ModernProbe* style = install<ModernProbe>(1.5);
    auto frame = option<QStyleOptionFrame>(QRect(0, 0, 40, 30), QStyle::State_Enabled);
    frame.lineWidth = 0;
    RecordingPaintDevice none;
    {
        QPainter p(&none);
        style->drawPrimitive(QStyle::PE_Frame, &frame, &p, nullptr);
        // Copying into the base type drops the line width, and the copy carries the type of a
        // plain option, so qstyleoption_cast to a frame option gives null. The style has to draw
        // nothing then.
        QStyleOption plain = frame;
        style->drawPrimitive(QStyle::PE_Frame, &plain, &p, nullptr);
    }
    EXPECT_TRUE(none.primitives().empty());
    frame.lineWidth = 1;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        style->drawPrimitive(QStyle::PE_Frame, &frame, &p, nullptr);
    }
    // A line width of 1 at scale 1.5 gives 1.5, painted as 2 pixels: columns 0 and 1 are Midlight,
    // column 2 is not. Row 15 is halfway down, clear of the top and bottom lines.
    const QRgb midlight = frame.palette.color(QPalette::Midlight).rgb();
    EXPECT_EQ(image.pixel(0, 15), midlight);
    EXPECT_EQ(image.pixel(1, 15), midlight);
    EXPECT_NE(image.pixel(2, 15), midlight);
}

TEST_F(ModernPrimitives, ToolButtonPanels) {
    ModernProbe* style = install<ModernProbe>();
    // The returned pointer takes over the device before the painter is destroyed, so the device
    // outlives the painter that is still active on it.
    const auto paint = [&](const QStyleOption& o, const QWidget* w) {
        auto* device = new RecordingPaintDevice;
        QPainter p(device);
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p, w);
        return std::unique_ptr<RecordingPaintDevice>(device);
    };
    // Checked, pressed and hovered at once; the single expected fill below shows that these states
    // together still paint one rectangle.
    const QStyle::State hotDown = QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken | QStyle::State_MouseOver;
    auto o = option<QStyleOptionToolButton>(QRect(0, 0, 30, 30), hotDown);
    const QColor expected = mergedColors(ext(style, ButtonNormalColor),
                                         ext(style, ToolButtonHighlight, o.palette.color(QPalette::Dark)), 55);
    // The shape may be set on the button itself or on its parent: own carries it, child has none
    // and takes it from parent. Both must get the same fill.
    QToolButton own;
    setButtonShape(&own, "ToolButton");
    QWidget parent;
    setButtonShape(&parent, "ToolButton");
    QToolButton child(&parent);
    for (const QWidget* w : {static_cast<const QWidget*>(&own), static_cast<const QWidget*>(&child)}) {
        const auto device = paint(o, w);
        const auto rects = device->ofKind(PaintedPrimitive::Rect);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].brush.color(), expected);
    }
    // Another shape: a checked button has no outline, an unchecked one that
    // is not auto-raised the Midlight outline.
    QToolButton other;
    const QColor midlight = o.palette.color(QPalette::Active, QPalette::Midlight);
    // Overwrites the state of the shared option on each call, so the earlier hotDown state is gone
    // from here on. An outline means a rectangle with a Midlight pen and no brush, which keeps a
    // filled panel from counting.
    const auto outlined = [&](QStyle::State state) {
        o.state = state;
        const auto device = paint(o, &other);
        for (const PaintedPrimitive& p : device->ofKind(PaintedPrimitive::Rect))
            if (p.pen.color() == midlight && p.brush.style() == Qt::NoBrush) return true;
        return false;
    };
    EXPECT_FALSE(outlined(QStyle::State_Enabled | QStyle::State_On));
    EXPECT_TRUE(outlined(QStyle::State_Enabled));
    EXPECT_FALSE(outlined(QStyle::State_Enabled | QStyle::State_AutoRaise));
}

TEST_F(ModernPrimitives, PushButtonPanelColours) {
    ModernProbe* style = install<ModernProbe>();
    // Paints without a widget, so the colours can come only from the option and the style.
    const auto panel = [&](QStyle::State state) {
        auto o = option<QStyleOptionButton>(QRect(0, 0, 80, 25), state);
        RecordingPaintDevice device;
        {
            QPainter p(&device);
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p, nullptr);
        }
        const auto shapes = device.ofKind(PaintedPrimitive::Path);
        // ASSERT_EQ returns without a value and cannot be used in a lambda that returns one, so an
        // empty list is caught by the check in the next line.
        EXPECT_EQ(shapes.size(), 1u);
        return shapes.empty() ? PaintedPrimitive() : shapes[0];
    };
    // Hover wins over pressed and checked, for the fill and for the outline.
    const PaintedPrimitive hot =
        panel(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
    EXPECT_EQ(hot.brush.color(), ext(style, ButtonHoveredColor));
    EXPECT_EQ(hot.pen.color(), ext(style, ButtonHoveredColor));
    // Focus decides only the outline, with its colour and its width of 2; the fill still follows
    // the pressed state.
    const PaintedPrimitive focused = panel(QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Sunken);
    EXPECT_EQ(focused.pen.color(), ext(style, OnKeyBoardFocusColor));
    EXPECT_DOUBLE_EQ(focused.pen.widthF(), 2.0);
    EXPECT_EQ(focused.brush.color(), ext(style, ButtonClickedColor));
    const PaintedPrimitive plain = panel(QStyle::State_Enabled);
    EXPECT_EQ(plain.brush.color(), ext(style, ButtonNormalColor));
    EXPECT_EQ(plain.pen.color(), ext(style, ComboBoxFrameColor));
    EXPECT_TRUE(plain.antialiasing);
}

TEST_F(ModernPrimitives, CheckBoxSkinsAndTheFakeDisabledBox) {
    ModernProbe* style = install<ModernProbe>();
    QWidget parent;
    QCheckBox box(&parent);
    setFakeDisabled(&box, 1, false);
    // The option says disabled twice, by the missing State_Enabled and by the palette group, yet
    // the fake disabled box must get the normal skin.
    auto o = option<QStyleOptionButton>(QRect(0, 0, 16, 16), QStyle::State_Off);
    o.palette.setCurrentColorGroup(QPalette::Disabled);
    RecordingPaintDevice device;
    QPainter p(&device);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, &box);
    ASSERT_EQ(style->skins.size(), 1u);
    EXPECT_EQ(style->skins[0], "skin/checkbox-normal.svg");
    // Drawing as enabled must not leak out: the caller's option has to read the same after the
    // call as before it.
    EXPECT_FALSE(o.state & QStyle::State_Enabled);
    EXPECT_EQ(o.palette.currentColorGroup(), QPalette::Disabled);
    // Handed on to the skinned style, still restored.
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, &box);
    EXPECT_FALSE(o.state & QStyle::State_Enabled);
    EXPECT_EQ(o.palette.currentColorGroup(), QPalette::Disabled);

    // The third state wins over the checked one when both are set.
    o.state = QStyle::State_Enabled | QStyle::State_NoChange | QStyle::State_On;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, nullptr);
    // back() is read because the list still holds the names from the earlier draws.
    EXPECT_EQ(style->skins.back(), "skin/checkbox-partial.svg");
}

TEST_F(ModernPrimitives, BorderOverSouthTabFrameDrawsBottomAndTop) {
    ModernProbe* style = install<ModernProbe>();
    QTabWidget tabs;
    tabs.setContentsMargins(0, 0, 0, 0);
    setButtonShape(&tabs, "BorderOver");
    auto o = option<QStyleOptionTabWidgetFrame>(QRect(0, 0, 100, 60), QStyle::State_Enabled);
    o.shape = QTabBar::RoundedSouth;
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p, &tabs);
    }
    const auto lines = device.ofKind(PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The bottom line comes first, at 60 - 1 = 59, then the top one at 0; both span the full width
    // from 0 to 99, and no side lines are drawn.
    EXPECT_EQ(lines[0].line, QLineF(0, 59, 99, 59));
    EXPECT_EQ(lines[1].line, QLineF(0, 0, 99, 0));
}

TEST_F(ModernPrimitives, UnlistedElementsPaintAsTheSkinnedStyle) {
    ModernProbe* style = install<ModernProbe>();
    ZelvoStyle skinned;
    // Points the plain skinned style at the probe's folder, so both look for the same images and
    // only the drawing path can differ.
    skinned.setProperty(kResourcePathProperty, style->resourcePath());
    auto o = option<QStyleOption>(QRect(0, 0, 14, 14), QStyle::State_Enabled);
    const auto paint = [&](const QStyle* s) {
        QImage image(14, 14, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        s->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, nullptr);
        return image;
    };
    // Cleared before each of the two draws, so the second cannot pass by reusing an image which
    // the first left in the cache.
    QPixmapCache::clear();
    const QImage a = paint(style);
    QPixmapCache::clear();
    const QImage b = paint(&skinned);
    EXPECT_EQ(a, b);
}

// A real push button under ModernGray at scales 1 and 1.5: the flat dark
// panel inside its lighter outline.
TEST_F(ModernPrimitives, AModernGrayPushButtonIsDarkInsideItsOutline) {
    for (const double scale : {1.0, 1.5}) {
        auto* style = new ModernGray;
        // The scale is set before the style is installed, so the button is polished and measured
        // at that scale. setStyle() takes ownership of the style and deletes the one before.
        style->setUIScaleValue(scale);
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
        QPushButton button(QStringLiteral("OK"));
        button.resize(button.sizeHint());
        // grab() renders the button without showing it on a screen.
        const QImage image = button.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // The fill is sampled near the left edge, away from the label in the middle; the outline
        // is sampled on the top row, halfway along and clear of the rounded corners.
        EXPECT_EQ(image.pixelColor(6, image.height() / 2), QColor(74, 74, 74)) << scale;
        EXPECT_EQ(image.pixelColor(image.width() / 2, 0), QColor(150, 150, 150)) << scale;
    }
}

} // namespace
