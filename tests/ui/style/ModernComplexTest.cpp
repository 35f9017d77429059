// ModernStyle's complex controls on the recording device (and through a
// recording proxy where the control hands parts on): field outlines, the
// grey style's brightened arrows, the scroll bar's lines and handle state,
// the slider band, tab-bar scroll buttons and the tool buttons' glow, text
// colours and focus marks.

#include "StyleTestFixture.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/Palette.h"
#include "ui/style/StyleGlow.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/WidgetMarks.h"
#include "support/RecordingPaintDevice.h"
#include "support/RecordingProxyStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Zelvo::Style;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;
using TestSupport::RecordingProxyStyle;
using TestSupport::StyleCall;

namespace {

// Paints one control at a time into a device that records primitives instead of pixels, then
// compares rectangles, pens and brushes with values worked out from the option. The usual path is
// option, paint(), ofKind(): paint() runs the style with a painter of its own and returns a copy
// that outlives the device. Where a value comes from the style's own drawing helper, that helper
// paints a second target to compare with. The scroll bar test also reads the calls logged by a
// wrapping proxy, since the state given to a sub-element is no primitive. Each test sets its style
// before it builds options.
class ModernComplex : public StyleTest::StyleFixture {
protected:
    // What a control painted, kept after the device is gone.
    struct Painted {
        // Kept in paint order. Tests rely on that order when they take the first entry as the
        // field or the last one as the focus mark.
        std::vector<PaintedPrimitive> all;
        const std::vector<PaintedPrimitive>& primitives() const { return all; }
        // Filters by kind without changing the paint order, so index 0 is the first primitive of
        // that kind. The result holds copies and may outlive this record.
        std::vector<PaintedPrimitive> ofKind(PaintedPrimitive::Kind kind) const {
            std::vector<PaintedPrimitive> out;
            for (const PaintedPrimitive& p : all)
                if (p.kind == kind) out.push_back(p);
            return out;
        }
    };
    // With no widget given the style gets a null pointer, so whatever it paints then depends on
    // the option and the application alone. Tests whose result depends on a property or a parent
    // pass the widget.
    static Painted paint(const QStyle* style, QStyle::ComplexControl cc, const QStyleOptionComplex& o,
                         const QWidget* widget = nullptr) {
        RecordingPaintDevice device;
        {
            // The painter has a block of its own because it must end before the recording is read,
            // and a paint device must not be destroyed while a painter is still active on it.
            QPainter p(&device);
            style->drawComplexControl(cc, &o, &p, widget);
        }
        return Painted{device.primitives()};
    }
};

TEST_F(ModernComplex, SpinBoxIsOneRoundedFieldWithAScaleFreeFocusOutline) {
    for (double scale : {1.0, 2.5}) {
        ModernStyle* style = install<ModernStyle>(scale);
        for (bool focus : {false, true}) {
            auto o = option<QStyleOptionSpinBox>(QRect(10, 20, 80, 24),
                                                 QStyle::State_Enabled | (focus ? QStyle::State_HasFocus : QStyle::State_None));
            // All parts are asked for, buttons included, so the single primitive counted below
            // shows that the style leaves the buttons out by itself and not because the option did
            // not request them.
            o.subControls = QStyle::SC_All;
            const Painted device = paint(style, QStyle::CC_SpinBox, o);
            ASSERT_EQ(device.primitives().size(), 1u) << "no buttons, no second field";
            const PaintedPrimitive& field = device.primitives()[0];
            // The focus outline is 2 wide at both scales. Without focus the width is the rounded
            // scale: 1.0 gives 1 and 2.5 gives 3, as qRound takes halves upwards.
            const double d = focus ? 2.0 : double(qRound(scale));
            EXPECT_DOUBLE_EQ(field.pen.widthF(), d) << scale;
            EXPECT_EQ(field.pen.color(), ext(style, focus ? OnKeyBoardFocusColor : SpinBoxFrameColor));
            EXPECT_EQ(field.brush.color(), ext(style, SpinBoxBackgroundColor));
            EXPECT_TRUE(field.antialiasing);
            // The rectangle is moved in by half the pen, so the outer edge of the stroke lands on
            // the option's rectangle. At scale 2.5 without focus d is 3, which gives (11.5, 21.5)
            // and a size of 77 by 21.
            EXPECT_EQ(field.rect, QRectF(10 + d / 2, 20 + d / 2, 80 - d, 24 - d));
        }
    }
}

TEST_F(ModernComplex, ComboArrowIsBrightenedOnlyUnderTheGreyApplicationStyle) {
    // The factor is the one handed to drawLightenedPixmap for the expected arrow: 150 under
    // ModernGray, 100 under ModernStyle.
    struct Case {
        bool gray;
        int factor;
    } cases[] = {{true, 150}, {false, 100}};
    for (const Case& c : cases) {
        ModernStyle* style = c.gray ? install<ModernGray>() : install<ModernStyle>();
        // QPixmapCache is shared by the whole process. It is emptied for each case so that an
        // arrow cached under the preceding style or factor cannot be taken for this one.
        QPixmapCache::clear();
        auto o = option<QStyleOptionComboBox>(QRect(0, 0, 120, 26));
        o.subControls = QStyle::SC_All;
        const Painted device = paint(style, QStyle::CC_ComboBox, o);
        const auto images = device.ofKind(PaintedPrimitive::Image);
        ASSERT_EQ(images.size(), 1u);
        // Asked with the same option and the same null widget as the painting above; another
        // option could move the arrow rectangle and with it the expected position.
        const QRect a = style->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, nullptr);
        // The expected image is made by the style's own helper. The comparison therefore pins
        // which file, factor and position the combo box chooses, and leaves the brightening itself
        // untested.
        RecordingPaintDevice oracle;
        {
            QPainter p(&oracle);
            // The path follows the object name of the application style, so each style is compared
            // with the arrow from its own folder. The position is the centre of the arrow
            // rectangle moved 3 left and 1 down: a rectangle with left 100 and width 20 would give
            // x = 107.
            style->drawLightenedPixmap(&p,
                                       QStringLiteral(":/Styles/") + QApplication::style()->objectName() +
                                           QStringLiteral("/components/arrow_down-normal.svg"),
                                       c.factor, a.left() + a.width() * 0.5 - 3, a.top() + a.height() * 0.5 + 1);
        }
        const auto expected = oracle.ofKind(PaintedPrimitive::Image);
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(images[0].rect, expected[0].rect);
        EXPECT_EQ(images[0].image, expected[0].image) << "factor " << c.factor;
    }
}

TEST_F(ModernComplex, FocusedComboOutlineIsTwoPixelsInTheFocusColour) {
    ModernStyle* style = install<ModernStyle>(1.5);
    auto o = option<QStyleOptionComboBox>(QRect(0, 0, 120, 26), QStyle::State_Enabled | QStyle::State_HasFocus);
    o.subControls = QStyle::SC_All;
    const Painted device = paint(style, QStyle::CC_ComboBox, o);
    // Only the outline is expected as a path. The arrow arrives as an image, so it does not
    // disturb the count.
    const auto paths = device.ofKind(PaintedPrimitive::Path);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_DOUBLE_EQ(paths[0].pen.widthF(), 2.0);
    EXPECT_EQ(paths[0].pen.color(), ext(style, OnKeyBoardFocusColor));
}

TEST_F(ModernComplex, ScrollBarLinesAndTheHandleStateHandedOn) {
    // The device sees only what is painted in the end. The wrapper also logs each control element
    // handed on, together with its state, and that is what the handle checks need. QApplication
    // owns the proxy once it is set.
    auto* proxy = new RecordingProxyStyle(new ModernStyle);
    QApplication::setStyle(proxy);
    QScrollBar bar(Qt::Vertical);
    // This property takes away the line on the right side of a vertical bar. It is set on the
    // widget, so the bar has to be passed to each draw call.
    bar.setProperty("noScrollRightBorder", true);
    // Hover and press are both set from the start, so the later checks can tell whether the style
    // removed them for the handle or passed them on.
    auto o = option<QStyleOptionSlider>(QRect(0, 0, 14, 200),
                                        QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken);
    o.orientation = Qt::Vertical;
    o.minimum = 0;
    o.maximum = 0;
    o.pageStep = 10;
    o.subControls = QStyle::SC_All;
    // The mouse is over the add-line part and not over the handle, which is the condition for the
    // handle to lose hover and press in the second drawing.
    o.activeSubControls = QStyle::SC_ScrollBarAddLine;
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        proxy->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, &bar);
    }
    const auto lines = device.ofKind(PaintedPrimitive::Line);
    ASSERT_GE(lines.size(), 1u);
    // The left line runs down column 0 from row 0 to row 199, the last row of a bar 200 high. The
    // loop starts at 1 because this line has been checked; a right line would stand in column 13,
    // the last of 14.
    EXPECT_EQ(lines[0].line, QLineF(0, 0, 0, 199));
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i].line, QLineF(13, 0, 13, 199)) << "no right line";
    // Minimum = maximum: the handle is handed on as disabled, and a disabled
    // bar has no handle rectangle, so none is painted.
    EXPECT_EQ(proxy->count(StyleCall::Control, QStyle::CE_ScrollBarSlider), 0);

    // A handle the mouse is not on loses its hover and press.
    proxy->clear();
    // Only the range changes: 0 to 100 makes the bar scrollable, so a handle is due. The device is
    // used again although it still holds the first drawing, because from here on only the proxy's
    // calls are read.
    o.maximum = 100;
    {
        QPainter p(&device);
        proxy->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, &bar);
    }
    // Ends up at the last logged handle call. It points into the proxy's log, so it has to be read
    // before the next clear().
    const StyleCall* slider = nullptr;
    for (const StyleCall& c : proxy->calls())
        if (c.kind == StyleCall::Control && c.element == QStyle::CE_ScrollBarSlider) slider = &c;
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->state & QStyle::State_Enabled);
    EXPECT_FALSE(slider->state & (QStyle::State_MouseOver | QStyle::State_Sunken)) << "handle not active";

    // A horizontal bar keeps both lines; an active handle keeps its hover.
    proxy->clear();
    // The widget is still the vertical one with the property set. Both lines are expected all the
    // same, so the orientation in the option decides and the property has no effect on a
    // horizontal bar.
    o.orientation = Qt::Horizontal;
    o.rect = QRect(0, 0, 200, 14);
    o.activeSubControls = QStyle::SC_ScrollBarSlider;
    // A fresh device, because the vertical lines recorded earlier would otherwise take the first
    // places in the list.
    RecordingPaintDevice horizontal;
    {
        QPainter p(&horizontal);
        proxy->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, &bar);
    }
    const auto hl = horizontal.ofKind(PaintedPrimitive::Line);
    ASSERT_GE(hl.size(), 2u);
    EXPECT_EQ(hl[0].line, QLineF(0, 0, 199, 0));
    EXPECT_EQ(hl[1].line, QLineF(0, 13, 199, 13));
    // Reset, since clear() has emptied the log the old pointer led into. Without this a missing
    // handle call would pass the null check below.
    slider = nullptr;
    for (const StyleCall& c : proxy->calls())
        if (c.kind == StyleCall::Control && c.element == QStyle::CE_ScrollBarSlider) slider = &c;
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->state & QStyle::State_Enabled);
    EXPECT_TRUE(slider->state & QStyle::State_MouseOver);
}

TEST_F(ModernComplex, SliderBandThicknessColoursAndHandle) {
    ModernStyle* style = install<ModernStyle>(1.5);
    const QColor before = ext(style, SliderLeftColor);
    // darker(120) divides the brightness of the colour by 1.2, so the part after the handle is a
    // shade of the window colour and has no palette entry of its own here.
    const QColor after = ext(style, WindowBase).darker(120);
    QLinearGradient gradient(0, 0, 100, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    // The first two cases expect the two palette colours: a plain slider option has no groove
    // brush to give, and a transparent brush counts as none. A gradient or a solid brush is used
    // for both parts of the band. The gradient case is also the disabled one, which switches the
    // handle to its disabled colours.
    const struct {
        QBrush groove;
        bool general;
        bool enabled;
        bool twoColours;
    } cases[] = {{QBrush(), false, true, true},
                 {QBrush(Qt::transparent), true, true, true},
                 {QBrush(gradient), true, false, false},
                 {QBrush(Qt::green), true, true, false}};
    for (const auto& c : cases) {
        GeneralSliderOption general;
        QStyleOptionSlider plain;
        // Both records exist in each round and o refers to the one in use, so the settings below
        // are written once. The groove brush is set separately because only the program's own
        // record has that field.
        QStyleOptionSlider& o = c.general ? static_cast<QStyleOptionSlider&>(general) : plain;
        o.rect = QRect(0, 0, 200, 30);
        o.state = c.enabled ? QStyle::State_Enabled : QStyle::State_None;
        o.palette = QApplication::palette();
        o.orientation = Qt::Horizontal;
        o.minimum = 0;
        o.maximum = 100;
        o.sliderPosition = o.sliderValue = 40;
        o.subControls = QStyle::SC_All;
        if (c.general) general.grooveBrush = c.groove;
        const Painted device = paint(style, QStyle::CC_Slider, o);
        const auto rects = device.ofKind(PaintedPrimitive::Rect);
        ASSERT_EQ(rects.size(), 2u);
        const QRect g = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, nullptr);
        const QRect h = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
        // The band is five scaled pixels thick, cut to a whole number: 1.5 * 5 = 7.5 gives 7. The
        // offset centres it in the slider's thickness; with a thickness of 22 it is (22 - 7) / 2 =
        // 7.
        const int t = int(1.5 * 5);
        const int off = (style->pixelMetric(QStyle::PM_SliderThickness, &o, nullptr) - t) / 2;
        // The band changes colour at the middle of the handle, where the handle covers the joint.
        const int s = h.left() + h.width() / 2;
        EXPECT_EQ(rects[0].rect, QRectF(g.left(), g.top() + off, s - g.left(), t));
        // QRect::right() is the last pixel inside, hence the + 1. The parts meet at s without gap
        // or overlap: for a groove from 0 to 199 and s = 80 they are 80 and 120 wide, 200
        // together.
        EXPECT_EQ(rects[1].rect, QRectF(s, g.top() + off, g.right() - s + 1, t));
        if (c.twoColours) {
            EXPECT_EQ(rects[0].brush.color(), before);
            EXPECT_EQ(rects[1].brush.color(), after);
        } else {
            // The whole brush is compared, since a gradient has no single colour that would
            // identify it.
            EXPECT_EQ(rects[0].brush, c.groove);
            EXPECT_EQ(rects[1].brush, c.groove);
        }
        const auto ellipses = device.ofKind(PaintedPrimitive::Ellipse);
        ASSERT_EQ(ellipses.size(), 1u);
        // Half a pixel in on each side, so that a one-pixel outline stays within the handle's
        // rectangle.
        EXPECT_EQ(ellipses[0].rect, QRectF(h.left() + 0.5, h.top() + 0.5, h.width() - 1, h.height() - 1));
        EXPECT_EQ(ellipses[0].brush.color(), ext(style, c.enabled ? SliderHandleColor : SliderDisableHandleColor));
        EXPECT_EQ(ellipses[0].pen.color(),
                  ext(style, c.enabled ? SliderHandleFrameColor : SliderDisableHandleFrameColor));
    }
}

TEST_F(ModernComplex, TabScrollButtonDrawsItsArrowRows) {
    ModernStyle* style = install<ModernStyle>(1.5);
    QTabBar tabs;
    // Being a child of the tab bar is what sets this button apart from an ordinary tool button.
    // The tab bar deletes it.
    auto* button = new QToolButton(&tabs);
    button->setArrowType(Qt::LeftArrow);
    auto o = option<QStyleOptionToolButton>(QRect(0, 0, 16, 24));
    o.arrowType = Qt::LeftArrow;
    const Painted device = paint(style, QStyle::CC_ToolButton, o, button);
    const auto rects = device.ofKind(PaintedPrimitive::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].brush.color(), ext(style, ButtonNormalColor));
    const auto lines = device.ofKind(PaintedPrimitive::Line);
    // The arrow is built from one line per row, int(1.5 * 4) = 6 of them at this scale.
    ASSERT_EQ(int(lines.size()), int(1.5 * 4));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].line.x1(), lines[i].line.x2()) << "rows of a left arrow stand upright";
        if (i) {
            // Each row may be as long as the one before or longer. The half pixel is tolerance:
            // after a row of 4, a row of 3.5 already fails.
            EXPECT_GT(lines[i].line.length(), lines[i - 1].line.length() - 0.5);
        }
    }
}

// The glow by a plain search of the window around each pixel.
QImage glowOracle(const QImage& text, int n, const QColor& colour) {
    QImage out(text.size(), QImage::Format_ARGB32);
    // Squared distances are compared, so no root is needed in the search. For n = 5 the limit is
    // 36, one step beyond the reach of the glow.
    const int limit = (n + 1) * (n + 1);
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x) {
            QColor c = colour;
            // An alpha of 21 or more counts as text. The glow is fully transparent there, so it
            // surrounds the letters and does not tint them.
            if (qAlpha(text.pixel(x, y)) >= 21) {
                c.setAlpha(0);
            } else {
                // Larger than any distance in the window, so a pixel with no text near it fails
                // the limit test and keeps alpha 0. The window is square but the limit is round:
                // for n = 5 an offset of (5, 5) gives 50 and is dropped, while (5, 3) gives 34 and
                // counts.
                long long d2 = 1000000;
                for (int yy = std::max(y - n, 0); yy <= std::min(y + n, text.height() - 1); ++yy)
                    for (int xx = std::max(x - n, 0); xx <= std::min(x + n, text.width() - 1); ++xx)
                        if (qAlpha(text.pixel(xx, yy)) >= 21)
                            d2 = std::min<long long>(d2, (xx - x) * (xx - x) + (yy - y) * (yy - y));
                int alpha = 0;
                if (d2 >= 1 && d2 < limit) {
                    // t is the distance as a share of n + 1, and a rises to 1 at t = 0.5 and falls
                    // again on both sides. With n = 5, text 3 pixels away gives t = 0.5 and alpha
                    // 128; 1 or 5 pixels away gives a = 1/3 and alpha 14.
                    const float t = std::sqrt(float(d2) / float(limit));
                    const float a = 1.0f - 2.0f * std::fabs(0.5f - t);
                    alpha = qRound(a * a * 128.0f);
                }
                c.setAlpha(alpha);
            }
            out.setPixel(x, y, c.rgba());
        }
    return out;
}

TEST_F(ModernComplex, HoveredTextOnlyNoneButtonGlowsAndItsTextIsRaised) {
    ModernStyle* style = install<ModernStyle>(1.0);
    const int n = qRound(5.0);
    QToolButton button;
    button.setProperty(kShapeProperty, QString::fromLatin1(kShapeNone));
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (bool hovered : {true, false}) {
        // The rectangle does not start at the origin, so a glow painted at (0, 0) instead of at
        // the button would be noticed.
        auto o = option<QStyleOptionToolButton>(QRect(5, 7, 60, 24),
                                                QStyle::State_Enabled | (hovered ? QStyle::State_MouseOver : QStyle::State_None));
        o.toolButtonStyle = Qt::ToolButtonTextOnly;
        o.text = QStringLiteral("Mode");
        o.font = QApplication::font();
        const Painted device = paint(style, QStyle::CC_ToolButton, o, &button);
        const auto images = device.ofKind(PaintedPrimitive::Image);
        const auto texts = device.ofKind(PaintedPrimitive::Text);
        ASSERT_EQ(texts.size(), 1u);
        // The text sits in the rectangle raised by (n + 1) / 2.
        RecordingPaintDevice raised;
        {
            QPainter p(&raised);
            // With n = 5 the height shrinks by 3, from 24 to 21, and centring in it lifts the
            // text. The same point is expected with and without hover, so the label does not jump
            // when the mouse enters.
            style->drawItemText(&p, QRect(5, 7, 60, 24 - (n + 1) / 2), Qt::AlignCenter, o.palette, true, o.text,
                                QPalette::ButtonText);
        }
        ASSERT_EQ(raised.ofKind(PaintedPrimitive::Text).size(), 1u);
        EXPECT_EQ(texts[0].point, raised.ofKind(PaintedPrimitive::Text)[0].point) << hovered;
        if (!hovered) {
            EXPECT_TRUE(images.empty());
            continue;
        }
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].rect, QRectF(5, 7, 60, 24));
        // The oracle's input is drawn from (0, 0) because the glow image covers just the button.
        // It has to be cleared first, as a new QImage holds undefined pixels; only its alpha is
        // read, so the text colour does not matter.
        QImage a(60, 24, QImage::Format_ARGB32);
        a.fill(0);
        {
            QPainter p(&a);
            p.setFont(o.font);
            style->drawItemText(&p, QRect(0, 0, 60, 24 - (n + 1) / 2), Qt::AlignCenter, o.palette, true, o.text,
                                QPalette::ButtonText);
        }
        const QImage got = images[0].image.convertToFormat(QImage::Format_ARGB32);
        const QImage want = glowOracle(a, n, ext(style, ProductModeHoveredColor));
        ASSERT_EQ(got.size(), want.size());
        // Alpha must agree at each pixel, but colour only where the expected glow is visible,
        // since a fully transparent pixel may carry any colour. The first five differences are
        // printed and the rest just counted.
        int differing = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (qAlpha(got.pixel(x, y)) != qAlpha(want.pixel(x, y)) ||
                    (qAlpha(want.pixel(x, y)) && got.pixel(x, y) != want.pixel(x, y)))
                    if (differing++ < 5)
                    ADD_FAILURE() << x << "," << y << " got " << std::hex << got.pixel(x, y) << " want " << want.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(ModernComplex, UnshapedButtonsTakeTheHighlightedTextAndASquareFocusMark) {
    ModernStyle* style = install<ModernStyle>(1.0);
    QToolButton plain;
    QToolButton shaped;
    shaped.setProperty(kShapeProperty, QString::fromLatin1(kShapeToolButton));
    auto o = option<QStyleOptionToolButton>(QRect(0, 0, 60, 24),
                                            QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus);
    o.toolButtonStyle = Qt::ToolButtonTextOnly;
    o.text = QStringLiteral("Go");
    o.font = QApplication::font();
    o.subControls = QStyle::SC_ToolButton;
    // A colour set only here, so finding it on the text's pen shows that the text took
    // HighlightedText from this option.
    o.palette.setColor(QPalette::HighlightedText, QColor(1, 2, 3));

    const Painted unshaped = paint(style, QStyle::CC_ToolButton, o, &plain);
    const auto texts = unshaped.ofKind(PaintedPrimitive::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].pen.color(), QColor(1, 2, 3));
    ASSERT_FALSE(unshaped.primitives().empty());
    // The mark is the last thing painted, so it lies over the text. Its rectangle is the 60 by 24
    // button moved in by 1, half of the two-pixel pen.
    const PaintedPrimitive& mark = unshaped.primitives().back();
    EXPECT_EQ(mark.kind, PaintedPrimitive::Rect);
    EXPECT_EQ(mark.rect, QRectF(1, 1, 58, 22));
    EXPECT_DOUBLE_EQ(mark.pen.widthF(), 2.0);
    EXPECT_EQ(mark.pen.color(), ext(style, OnKeyBoardFocusColor));

    // Painted by hand and not with paint(), because the painter's state has to be read while it is
    // still active.
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawComplexControl(QStyle::CC_ToolButton, &o, &p, &shaped);
        // The caller's painter must come back unchanged; leftover opacity or antialiasing would
        // carry over to whatever is painted with it next.
        EXPECT_DOUBLE_EQ(p.opacity(), 1.0) << "opacity put back";
        EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
    }
    // A button with a shape gets its mark in the same rectangle and colour, but as a smoothed path
    // instead of a plain rectangle.
    const PaintedPrimitive& rounded = device.primitives().back();
    EXPECT_EQ(rounded.kind, PaintedPrimitive::Path);
    EXPECT_EQ(rounded.rect, QRectF(1, 1, 58, 22));
    EXPECT_EQ(rounded.pen.color(), ext(style, OnKeyBoardFocusColor));
    EXPECT_TRUE(rounded.antialiasing);
}

} // namespace
