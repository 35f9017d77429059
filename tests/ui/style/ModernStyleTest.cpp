// The modern styles: polish and unpolish of real widgets, the arrow images
// they cache, and the brightened drawing of an image; and the old proxy
// style's sliders on the recording paint device.
#include "StyleTestFixture.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/ZelvoOldStyle.h"
#include "support/RecordingPaintDevice.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Zelvo::Style;
using TestSupport::PaintedPrimitive;

namespace {

// Runs real widgets through polish() and unpolish() of a style made by name, then checks what
// changed on the widget or in the shared QPixmapCache. The style is created and scaled first,
// since later steps reach it through QApplication::style(). The slider tests for the old style
// share drawSlider(), which paints into a recording device and keeps the groove and handle
// rectangles of that same option. Expected positions are taken from those rectangles, so they hold
// only for the latest drawSlider() call.
class ModernStyles : public StyleTest::StyleFixture {};

// A wrapping spin box as the widget library builds them.
class WrappedSpinBox : public QWidget, public InnerSpinBoxHolder {
public:
    // The inner box is a child of the wrapper, which deletes it unless a test has done so already.
    WrappedSpinBox() : m_inner(new QSpinBox(this)) {}
    QAbstractSpinBox* innerSpinBox() const override { return m_inner.data(); }
    // A QPointer turns null when the box is deleted, so innerSpinBox() then returns null instead
    // of a dangling pointer.
    QPointer<QSpinBox> m_inner;
};

} // namespace

TEST_F(ModernStyles, TopBarsTakeTheirStylesBackground) {
    struct Case {
        const char* style;
        QColor window;
    };
    for (const Case& c : {Case{"ModernStyle", QColor(215, 215, 215)}, Case{"ModernGray", QColor(74, 74, 74)}}) {
        setUIScale(createStyle(QString::fromLatin1(c.style)), 1.0);
        QFrame bar;
        // Starts from a visible sunken frame, so that the plain, frameless result below can only
        // come from polishing.
        bar.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setButtonShape(&bar, kShapeTopBar);
        // The shape has to be set by now: ensurePolished() polishes a widget once, and a later
        // change of the property would go unseen.
        bar.ensurePolished();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(bar.palette().color(g, QPalette::Window), c.window) << c.style;
            EXPECT_EQ(bar.palette().color(g, QPalette::WindowText), QColor(Qt::white)) << c.style;
        }
        EXPECT_EQ(bar.frameStyle(), QFrame::NoFrame | QFrame::Plain);
        // Without this flag a child widget does not fill itself with the Window colour checked
        // above.
        EXPECT_TRUE(bar.autoFillBackground());
        EXPECT_TRUE(isModern());
    }
}

TEST_F(ModernStyles, UnpolishUndoesHoverAndBoldOnlyWhereItShould) {
    setUIScale(createStyle(QStringLiteral("ModernGray")), 1.0);
    QStyle* style = QApplication::style();
    QPushButton push(QStringLiteral("Apply"));
    QTreeView tree;
    QToolButton tool;
    // Polishing happens here without showing the widgets; the push button and the tree turn bold,
    // the tool button does not.
    for (QWidget* w : std::initializer_list<QWidget*>{&push, &tree, &tool}) w->ensurePolished();
    EXPECT_EQ(push.font().weight(), QFont::Bold);
    EXPECT_EQ(tree.font().weight(), QFont::Bold);
    EXPECT_NE(tool.font().weight(), QFont::Bold);
    for (QWidget* w : std::initializer_list<QWidget*>{&push, &tree, &tool}) {
        EXPECT_TRUE(w->testAttribute(Qt::WA_Hover));
        style->unpolish(w);
    }
    // Only the push button is fully restored. The tree keeps its bold font and hover tracking, and
    // the tool button its hover tracking.
    EXPECT_EQ(push.font().weight(), QFont::Normal);
    EXPECT_FALSE(push.testAttribute(Qt::WA_Hover));
    EXPECT_EQ(tree.font().weight(), QFont::Bold);
    EXPECT_TRUE(tree.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));

    // A button icon keeps its size without a shape.
    QToolButton plain;
    plain.setProperty(kIconProperty, QStringLiteral("std/arrow_back"));
    plain.setProperty(kIconSizeProperty, QSize(20, 20));
    // Compared with the size after the first polish(): the icon is set without a shape, but the
    // wanted 20 x 20 is left aside until the shape is there.
    const QSize before = plain.iconSize();
    style->polish(&plain);
    EXPECT_FALSE(plain.icon().isNull());
    EXPECT_EQ(plain.iconSize(), before);
    plain.setProperty(kShapeProperty, QStringLiteral("ToolButton"));
    // polish() is called directly because it can be repeated; ensurePolished() would do nothing
    // the second time.
    style->polish(&plain);
    EXPECT_EQ(plain.iconSize(), QSize(20, 20));
}

TEST_F(ModernStyles, SpinBoxesAndGroupBoxesAreAligned) {
    setUIScale(createStyle(QStringLiteral("ModernStyle")), 1.0);
    QStyle* style = QApplication::style();
    WrappedSpinBox wrapped;
    QDoubleSpinBox dbl;
    QSpinBox plain;
    QGroupBox group;
    for (QWidget* w : std::initializer_list<QWidget*>{&wrapped, &dbl, &plain, &group}) style->polish(w);
    EXPECT_EQ(wrapped.m_inner->alignment(), Qt::AlignCenter);
    EXPECT_EQ(dbl.alignment(), Qt::AlignCenter);
    EXPECT_EQ(plain.alignment(), Qt::AlignCenter);
    EXPECT_TRUE(group.isFlat());
    for (QWidget* w : std::initializer_list<QWidget*>{&wrapped, &dbl, &plain, &group}) style->unpolish(w);
    // The three kinds of spin box end differently: the wrapped one with AlignLeft alone, the
    // double one with AlignVCenter added, and the plain one still centred.
    EXPECT_EQ(wrapped.m_inner->alignment(), Qt::AlignLeft);
    EXPECT_EQ(dbl.alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(plain.alignment(), Qt::AlignCenter);
    EXPECT_FALSE(group.isFlat());
    EXPECT_EQ(group.alignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // A gone inner box is skipped.
    delete wrapped.m_inner.data();
    ASSERT_EQ(wrapped.innerSpinBox(), nullptr);
    // There is nothing to compare here; the test passes if neither call follows the null pointer.
    style->polish(&wrapped);
    style->unpolish(&wrapped);
}

TEST_F(ModernStyles, PolishCachesTheThreeArrowsOfTheApplicationStyle) {
    poseScreen(1920, 1080);
    setUIScale(createStyle(QStringLiteral("ModernGray")), 1.5);
    // A bare widget is enough: the arrows are cached whatever kind of widget is polished.
    QWidget w;
    QApplication::style()->polish(&w);
    for (const char* name : {"checked", "normal", "disabled"}) {
        QPixmap pm;
        // The cache key is the full resource path of the image, one for each of the three states.
        ASSERT_TRUE(QPixmapCache::find(QStringLiteral(":/Styles/ModernGray/components/arrow_down-%1.svg")
                                           .arg(QLatin1String(name)),
                                       &pm))
            << name;
        // 9 * 1.5 = 13.5 and 5 * 1.5 = 7.5 become 13 and 7, so the fraction is dropped, not
        // rounded.
        EXPECT_EQ(pm.size(), QSize(13, 7)) << name;  // 9 x 5 at 1.5
    }
}

TEST_F(ModernStyles, LightenedPixmapsBrightenEveryPixelAndKeepAlpha) {
    setUIScale(createStyle(QStringLiteral("ModernGray")), 1.0);
    const auto* style = qobject_cast<const ModernStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    QImage source(3, 2, QImage::Format_ARGB32);
    // Covers plain colours, black, white and two translucent pixels, with alpha 128 and 40.
    const QColor colours[] = {QColor(100, 50, 20, 255), QColor(10, 200, 90, 255), QColor(0, 0, 0, 255),
                              QColor(60, 60, 60, 128), QColor(200, 100, 0, 40), QColor(255, 255, 255, 255)};
    // Fills the 3 x 2 image row by row: i = 4 lands at column 1, row 1.
    for (int i = 0; i < 6; ++i) source.setPixelColor(i % 3, i / 3, colours[i]);
    const QString key = QStringLiteral(":/Styles/ModernGray/testkit/lightened");
    // drawLightenedPixmap() is given only a key, so the picture has to be in the cache under it
    // beforehand.
    QPixmapCache::insert(key, QPixmap::fromImage(source));
    // A factor of 100 must leave the colours as they are; 150 brightens them.
    for (int factor : {100, 150}) {
        QImage target(7, 6, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        {
            QPainter p(&target);
            // Source mode replaces the target's pixels, alpha included, so the alpha read back is
            // the one that was drawn.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            style->drawLightenedPixmap(&p, key, factor, 3.0, 3.0);  // left 2 (1.5 rounds up), top 2
        }
        for (int i = 0; i < 6; ++i) {
            const QColor got = target.pixelColor(2 + i % 3, 2 + i / 3);
            QColor want = colours[i].lighter(factor);
            want.setAlpha(colours[i].alpha());
            // Translucent pixels lose some precision on the premultiplied way.
            const int tolerance = colours[i].alpha() == 255 ? 1 : 512 / colours[i].alpha();
            EXPECT_NEAR(got.red(), want.red(), tolerance) << factor << " " << i;
            EXPECT_NEAR(got.green(), want.green(), tolerance) << factor << " " << i;
            EXPECT_NEAR(got.blue(), want.blue(), tolerance) << factor << " " << i;
            EXPECT_EQ(got.alpha(), want.alpha()) << factor << " " << i;
        }
        // One pixel up and left of the image, which starts at (2, 2), must stay untouched.
        EXPECT_EQ(target.pixelColor(1, 1).alpha(), 0);
    }
    // A lost arrow is loaded and drawn in the same call.
    QPixmapCache::clear();
    TestSupport::RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawLightenedPixmap(&p, QStringLiteral(":/Styles/ModernGray/components/arrow_down-normal.svg"), 150,
                                   10, 10);
        // A path with no image behind it draws nothing, so only the arrow above is counted below.
        style->drawLightenedPixmap(&p, QStringLiteral(":/Styles/ModernGray/components/none.svg"), 150, 10, 10);
    }
    const auto images = device.ofKind(PaintedPrimitive::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].imageSize, QSize(9, 5));
}

// ------------------------------------------------------------ old style

namespace {

class OldStyle : public StyleTest::StyleFixture {
protected:
    void SetUp() override {
        StyleTest::StyleFixture::SetUp();
        setUIScale(createStyle(QStringLiteral("ZelvoOldStyle")), 1.0);
        // The cast is unchecked and relies on that name creating a ZelvoOldStyle.
        m_style = static_cast<ZelvoOldStyle*>(QApplication::style());
    }
    std::vector<PaintedPrimitive> drawSlider(QSlider& slider) {
        // Resized before initFrom(), which copies the widget's rectangle into the option.
        slider.resize(slider.orientation() == Qt::Horizontal ? QSize(200, 30) : QSize(30, 200));
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.subControls = QStyle::SC_All;
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        option.tickPosition = slider.tickPosition();
        option.tickInterval = 10;
        option.upsideDown = false;
        TestSupport::RecordingPaintDevice device;
        {
            QPainter p(&device);
            m_style->drawComplexControl(QStyle::CC_Slider, &option, &p, &slider);
        }
        // Asked with the option that was just drawn, so the rectangles match the recorded
        // primitives. Each call overwrites those of the call before.
        m_groove = m_style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
        m_handle = m_style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
        return device.primitives();
    }
    // Not owned here; the application holds the style.
    ZelvoOldStyle* m_style = nullptr;
    QRect m_groove, m_handle;
};

} // namespace

TEST_F(OldStyle, MetricsAreTheSkinImagesSizes) {
    EXPECT_EQ(m_style->objectName(), QStringLiteral("ZelvoOldStyle"));
    EXPECT_EQ(m_style->resourcePath(), QStringLiteral(":/OldStyle/"));
    EXPECT_EQ(m_style->baseStyle()->objectName().toLower(), QStringLiteral("fusion"));
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 200, 20);
    slider.orientation = Qt::Horizontal;
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_SliderThickness, &slider), 17);
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_SliderControlThickness, &slider), 5);
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_SliderLength, &slider), 11);
    // The free travel is the width less the handle's length: 200 - 11 = 189. Without an option
    // there is no width to go by, and the answer is 0.
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 189);
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_SliderSpaceAvailable), 0);
    EXPECT_EQ(m_style->pixelMetric(QStyle::PM_SliderTickmarkOffset), 0);
    // The value 1 is Qt::LeftButton: a left click moves the handle straight to the clicked place.
    EXPECT_EQ(m_style->styleHint(QStyle::SH_Slider_AbsoluteSetButtons), 1);
    slider.tickPosition = QSlider::TicksBothSides;
    const int offset = m_style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider);
    // The width of 84 is kept, but the height of 3 gives way to the thickness of 17 plus the tick
    // offset once for each side.
    EXPECT_EQ(m_style->sizeFromContents(QStyle::CT_Slider, &slider, QSize(84, 3)), QSize(84, 17 + 2 * offset));

    // An empty cache forces findPixmap() to load the image. It is then cached under the relative
    // name it was asked for, not under the full resource path.
    QPixmapCache::clear();
    QPixmap pm;
    EXPECT_TRUE(m_style->findPixmap("skin/slider_brush.png", pm));
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("skin/slider_brush.png"), &cached));
    EXPECT_EQ(cached.size(), QSize(11, 17));
    EXPECT_FALSE(m_style->findPixmap("skin/none.png", pm));
}

TEST_F(OldStyle, AHorizontalSliderAtItsMinimumHasNoBluePart) {
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(0);
    const auto drawn = drawSlider(slider);
    int grooveParts = 0;
    bool handle = false;
    for (const PaintedPrimitive& p : drawn) {
        // Skin images are told apart by their own size: 4 x 5 for a groove part, 11 x 17 for the
        // handle.
        if (p.kind != PaintedPrimitive::Pixmap) continue;
        if (p.imageSize == QSize(4, 5)) {  // the blue or the grey groove
            ++grooveParts;
            EXPECT_EQ(int(p.rect.left()), m_handle.left()) << "only the grey part, from the handle on";
        }
        if (p.imageSize == QSize(11, 17)) {
            handle = true;
            EXPECT_EQ(p.rect.topLeft().toPoint(), m_handle.topLeft());
        }
    }
    // At the minimum the blue part would have no width, so it must be left out, not drawn empty.
    EXPECT_EQ(grooveParts, 1);
    EXPECT_TRUE(handle);

    slider.setValue(50);
    int widths = 0;
    // Both groove parts have the same image size, so the blue one is found by its start at the
    // groove's left edge. The rectangles are already those of this call, since the slider is drawn
    // before the loop body runs.
    for (const PaintedPrimitive& p : drawSlider(slider))
        if (p.kind == PaintedPrimitive::Pixmap && p.imageSize == QSize(4, 5) && p.rect.left() == m_groove.left())
            widths = int(p.rect.width());
    EXPECT_EQ(widths, m_handle.left() - m_groove.left());
    // Rules out a match of 0 with 0, which would pass above if no blue part was found and the
    // handle had not moved.
    EXPECT_GT(widths, 0);
}

TEST_F(OldStyle, AVerticalSliderShowsItsTicksOnly) {
    QSlider slider(Qt::Vertical);
    slider.setRange(0, 100);
    slider.setTickPosition(QSlider::TicksBothSides);
    const auto drawn = drawSlider(slider);
    for (const PaintedPrimitive& p : drawn)
        EXPECT_NE(p.kind, PaintedPrimitive::Pixmap) << "no skin image on a vertical slider";
    int lines = 0;
    for (const PaintedPrimitive& p : drawn)
        if (p.kind == PaintedPrimitive::Line) ++lines;
    // At least one tick line is required; the exact number is left open.
    EXPECT_GT(lines, 0);
}
