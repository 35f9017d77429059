// The skinned look painted: primitive elements, control elements and complex
// controls of ZelvoStyle, checked on the recording device, on painted images
// and on real widgets. A probe subclass (same meta-object, so the same cache
// keys) notes the skin images it asks for and the elements it hands itself.

#include "StyleTestFixture.h"

#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/WidgetMarks.h"
#include "ui/style/ZelvoStyle.h"
#include "support/RecordingPaintDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace Zelvo::Style;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;

namespace {

// One drawing request as the style saw it. The members are copies because the option behind a
// nested call may be a local of the style, gone by the time a test looks at the list.
struct HandedCall {
    // Holds a control element in one list and a primitive element in the other. The two enums
    // overlap in value, so compare it only with the enum that belongs to the list it came from.
    int element = 0;
    QStyle::State state;
    QRect rect;
    // Filled for tab options alone; with other option types it stays empty even if they carry a
    // text.
    QString text;
    // Taken from the painter rather than the option, so it shows a font the style set before
    // handing the element on. It stays 0 when there is no painter.
    int fontWeight = 0;
    QPalette palette;
};

// The overrides are virtual, so they catch the calls a test makes as well as those ZelvoStyle
// makes on itself while painting. Giving this class a meta-object of its own would change its
// class name and with it the cache key the arrow test rebuilds by hand.
class ProbeStyle : public ZelvoStyle {
public:
    // The three lists are mutable because the drawing functions that fill them are const.
    mutable std::vector<std::string> skins;
    mutable std::vector<HandedCall> controls;
    mutable std::vector<HandedCall> primitives;
    // A negative value leaves the metric to ZelvoStyle. Zero can't serve as that mark, since a run
    // of length 0 is one of the cases tested.
    int busyLength = -1;

    bool findPixmap(const char* name, QPixmap& pixmap) const override {
        // The name is noted before the lookup, so a skin that isn't found still counts as asked
        // for.
        skins.emplace_back(name);
        return ZelvoStyle::findPixmap(name, pixmap);
    }
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        // Noting comes before painting, so an outer call stands in the list ahead of the nested
        // calls it causes, and the option is recorded as it was on entry.
        controls.push_back(note(e, o, p));
        ZelvoStyle::drawControl(e, o, p, w);
    }
    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        primitives.push_back(note(e, o, p));
        ZelvoStyle::drawPrimitive(e, o, p, w);
    }
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        if (busyLength >= 0 && m == toQt(PM_BusyProgressLength)) return busyLength;
        return ZelvoStyle::pixelMetric(m, o, w);
    }
    // Empties the notes between two checks that share a style. It leaves busyLength as it is, so
    // an override stays in force.
    void forget() {
        skins.clear();
        controls.clear();
        primitives.clear();
    }

private:
    static HandedCall note(int e, const QStyleOption* o, QPainter* p) {
        HandedCall c;
        c.element = e;
        // Null options do arrive here, because one test passes them on purpose. Such a call is
        // still recorded, with just its element and the font weight.
        if (o) {
            c.state = o->state;
            c.rect = o->rect;
            c.palette = o->palette;
            // The cast compares the option's type and version and gives null for anything that is
            // not a tab option, so reading the text is limited to options that have one.
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(o)) c.text = tab->text;
        }
        if (p) c.fontWeight = p->font().weight();
        return c;
    }
};

// Distinct colours, so each check can tell the roles apart.
QPalette probePalette() {
    QPalette pal;
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } roles[] = {{QPalette::Window, QColor(200, 200, 200)}, {QPalette::WindowText, QColor(10, 10, 10)},
                 {QPalette::Base, QColor(250, 250, 240)},   {QPalette::Text, QColor(220, 0, 0)},
                 {QPalette::Button, QColor(150, 160, 170)}, {QPalette::ButtonText, QColor(0, 0, 90)},
                 {QPalette::Midlight, QColor(90, 200, 90)}, {QPalette::Dark, QColor(60, 60, 60)},
                 {QPalette::Light, QColor(240, 240, 240)},  {QPalette::Mid, QColor(120, 120, 120)},
                 {QPalette::Shadow, QColor(40, 80, 120)},   {QPalette::BrightText, QColor(0, 0, 230)},
                 {QPalette::Highlight, QColor(30, 90, 200)}, {QPalette::HighlightedText, QColor(255, 250, 0)}};
    // setColor without a group writes the Active, Inactive and Disabled groups alike, so up to
    // here a disabled control has the same colours as a live one.
    for (const auto& r : roles) pal.setColor(r.role, r.colour);
    // This has to follow the loop, which would otherwise overwrite it. It is the one role whose
    // disabled colour differs, and the spin box test uses it to tell the dead arrow from the live
    // one.
    pal.setColor(QPalette::Disabled, QPalette::BrightText, QColor(100, 100, 140));
    return pal;
}

template <class Option>
Option optionAt(const QRect& rect, QStyle::State state = QStyle::State_Enabled) {
    // The option's own constructor sets its type and version, which qstyleoption_cast needs later.
    // That is why this is a template over the concrete option and not a function filling a plain
    // QStyleOption.
    Option o;
    o.rect = rect;
    o.state = state;
    o.palette = probePalette();
    return o;
}

std::vector<PaintedPrimitive> linesIn(const RecordingPaintDevice& d, const QColor& colour) {
    // Lines and points are kept in the order they were drawn. Points belong here because an
    // arrow's tip can be a single pixel, and leaving them out would make the row count one too
    // small.
    std::vector<PaintedPrimitive> out;
    for (const PaintedPrimitive& p : d.primitives())
        if ((p.kind == PaintedPrimitive::Line || p.kind == PaintedPrimitive::Point) && p.pen.color() == colour)
            out.push_back(p);
    return out;
}

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    // The image starts opaque white, so the tests can take a pixel that is not white as painted.
    image.fill(Qt::white);
    return image;
}

class SkinnedPainting : public StyleTest::StyleFixture {
protected:
    ProbeStyle* probe(double scale = 1.0, const QString& folder = QStringLiteral(":/Styles/TestKit/")) {
        // The folder and the scale are set before the style is installed. QApplication then owns
        // it and deletes the application style it replaces, so the returned pointer is good only
        // until the next style is installed. Tests that loop over scales fetch a new one in each
        // pass.
        auto* style = new ProbeStyle;
        style->setProperty(kResourcePathProperty, folder);
        style->setUIScaleValue(scale);
        QApplication::setStyle(style);
        return style;
    }
};

// --- primitive elements ----------------------------------------------------

TEST_F(SkinnedPainting, IndicatorSkinsFollowTheStateAndDisabledWins) {
    ProbeStyle* style = probe();
    using S = QStyle::State;
    // Where the enabled bit is missing, the disabled skin is expected even with hover or pressed
    // set. Among enabled states pressed wins over hovered. A partial state has its own skin for
    // the check box, while the radio button falls back to its normal one.
    const S on = QStyle::State_On, off = QStyle::State_Off, partial = QStyle::State_NoChange;
    const S en = QStyle::State_Enabled, hover = QStyle::State_MouseOver, down = QStyle::State_Sunken;
    const struct {
        QStyle::PrimitiveElement element;
        S state;
        const char* skin;
    } cases[] = {
        {QStyle::PE_IndicatorCheckBox, partial | hover, "skin/checkbox-partial-disabled.svg"},
        {QStyle::PE_IndicatorCheckBox, partial | down | hover, "skin/checkbox-partial-disabled.svg"},
        {QStyle::PE_IndicatorCheckBox, partial | en | down | hover, "skin/checkbox-partial-clicked.svg"},
        {QStyle::PE_IndicatorCheckBox, on | en | hover, "skin/checkbox-checked-hovered.svg"},
        {QStyle::PE_IndicatorItemViewItemCheck, off | en, "skin/checkbox-normal.svg"},
        {QStyle::PE_IndicatorRadioButton, on | down | hover, "skin/radiobutton-checked-disabled.svg"},
        {QStyle::PE_IndicatorRadioButton, off | hover, "skin/radiobutton-normal-disabled.svg"},
        {QStyle::PE_IndicatorRadioButton, partial | en | down, "skin/radiobutton-normal-clicked.svg"},
    };
    for (const auto& c : cases) {
        // Clearing first makes the count below refer to this case alone: exactly one skin name is
        // asked for, with no second attempt under another name.
        style->forget();
        auto o = optionAt<QStyleOptionButton>(QRect(0, 0, 16, 16), c.state);
        RecordingPaintDevice device;
        QPainter p(&device);
        style->drawPrimitive(c.element, &o, &p, nullptr);
        ASSERT_EQ(style->skins.size(), 1u) << c.skin;
        EXPECT_EQ(style->skins[0], c.skin);
        EXPECT_EQ(device.ofKind(PaintedPrimitive::Pixmap).size(), 1u) << c.skin;
    }
}

TEST_F(SkinnedPainting, AFakeDisabledBoxDrawsTheEnabledSkinAndGetsTheCallersOptionBack) {
    ProbeStyle* style = probe();
    QWidget parent;
    QCheckBox box(&parent);
    setFakeDisabled(&box, 1, false);
    ASSERT_TRUE(isFakeDisabled(&box));
    // The option looks disabled in two ways, by the missing enabled bit here and by the palette's
    // colour group set next. Both have to be ignored for the skin and both have to be intact
    // afterwards.
    auto o = optionAt<QStyleOptionButton>(QRect(0, 0, 16, 16), QStyle::State_On | QStyle::State_MouseOver);
    o.palette.setCurrentColorGroup(QPalette::Disabled);
    RecordingPaintDevice device;
    QPainter p(&device);
    for (const auto element : {QStyle::PE_IndicatorCheckBox}) {
        style->drawPrimitive(element, &o, &p, &box);
        // The notes are not cleared inside this loop, so a further element in the list would need
        // a forget() before its turn to keep this count at 1.
        ASSERT_EQ(style->skins.size(), 1u);
        EXPECT_EQ(style->skins[0], "skin/checkbox-checked-hovered.svg");
        EXPECT_FALSE(o.state & QStyle::State_Enabled);
        EXPECT_EQ(o.palette.currentColorGroup(), QPalette::Disabled);
    }
    // Every entry point restores it, whichever path it leaves by.
    style->drawControl(QStyle::CE_SizeGrip, &o, &p, &box);
    EXPECT_EQ(style->skins.back(), "skin/statusbar-resizeico-hover.png");
    QStyleOptionSlider slider;
    // Assigns just the QStyleOption part, so state, rect and palette come from the fake-disabled
    // option while the slider's own fields keep their values.
    slider.QStyleOption::operator=(o);
    // An empty range sends the scroll bar down the branch that hands its parts over disabled. The
    // option must come back from that branch with the state and colour group it arrived with.
    slider.minimum = slider.maximum = 0;
    slider.subControls = QStyle::SC_All;
    style->drawComplexControl(QStyle::CC_ScrollBar, &slider, &p, &box);
    EXPECT_FALSE(slider.state & QStyle::State_Enabled);
    EXPECT_EQ(slider.palette.currentColorGroup(), QPalette::Disabled);
    EXPECT_FALSE(o.state & QStyle::State_Enabled);
    EXPECT_EQ(o.palette.currentColorGroup(), QPalette::Disabled);
    // A null option paints nothing and touches nothing.
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, nullptr, &p, &box);
    // No expectation follows these calls, so the check is that they return at all. They go through
    // the probe first, which is why its note-taking must accept a null option too.
    style->drawControl(QStyle::CE_ProgressBarContents, nullptr, &p, &box);
    style->drawComplexControl(QStyle::CC_Slider, nullptr, &p, &box);
}

TEST_F(SkinnedPainting, ArrowsAreCachedPerLookAndToolButtonsGetTheCornerTriangle) {
    ProbeStyle* style = probe();
    // The pixmap cache is shared by the whole process. Without clearing it, an arrow left by an
    // earlier test could satisfy the lookups below.
    QPixmapCache::clear();
    // One pixel wide and twelve high: an arrow has no room here, and the style must draw nothing
    // rather than a squeezed or empty pixmap.
    auto o = optionAt<QStyleOption>(QRect(0, 0, 1, 12));
    RecordingPaintDevice thin;
    {
        // The inner scope ends the painter before the device is examined. The same pattern is used
        // throughout these tests.
        QPainter p(&thin);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, nullptr);
    }
    EXPECT_TRUE(thin.primitives().empty());

    o.rect = QRect(0, 0, 12, 12);
    // Rebuilds the style's cache key: class name, state, element, the size 12, the palette's key
    // and a last digit, 0 for the plain arrow and 1 for the corner triangle. The option is
    // captured by reference, so the key follows its present state and palette. A change to the key
    // format in the style has to be repeated here.
    const auto keyOf = [&](int flag) {
        return QStringLiteral("$zelvo_ia-Zelvo::Style::ZelvoStyle-%1-%2-12-%3%4")
            .arg(int(o.state))
            .arg(int(QStyle::PE_IndicatorArrowDown))
            .arg(o.palette.cacheKey())
            .arg(flag);
    };
    QImage plain = blank(12, 12);
    QImage again = blank(12, 12);
    {
        QPainter p(&plain);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, nullptr);
    }
    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find(keyOf(0), &cached));
    EXPECT_FALSE(QPixmapCache::find(keyOf(1), &cached));
    // A pixmap's cache key identifies its contents, so an arrow drawn anew and stored under the
    // same name would bring a different number. The failed lookup just above leaves the pixmap
    // alone, so this still describes the plain arrow.
    const qint64 before = cached.cacheKey();
    {
        QPainter p(&again);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, nullptr);
    }
    ASSERT_TRUE(QPixmapCache::find(keyOf(0), &cached));
    EXPECT_EQ(cached.cacheKey(), before) << "the second arrow is served from the cache";
    EXPECT_EQ(plain, again);

    QToolButton button;
    // The option is the same as before; the widget's shape alone switches the style to the corner
    // triangle, and so to the second cache entry.
    setButtonShape(&button, "ToolButton");
    QImage corner = blank(12, 12);
    {
        QPainter p(&corner);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, &button);
    }
    ASSERT_TRUE(QPixmapCache::find(keyOf(1), &cached));
    // The plain down arrow is empty in its bottom-right corner and full on
    // its top row's middle; the corner triangle is the other way round.
    const auto inked = [](const QImage& img, int x, int y) { return img.pixelColor(x, y) != QColor(Qt::white); };
    // Each arrow is probed at one inked and one blank pixel, so neither an empty picture nor a
    // filled square can pass. The pixel (9, 9) separates the two shapes: blank in the plain arrow,
    // inked in the corner triangle.
    EXPECT_TRUE(inked(plain, 6, 6));
    EXPECT_FALSE(inked(plain, 9, 9));
    EXPECT_TRUE(inked(corner, 9, 9));
    EXPECT_FALSE(inked(corner, 3, 3));
}

TEST_F(SkinnedPainting, PanelsTakeTheirColoursFromWhereTheySay) {
    ProbeStyle* style = probe();
    // A line edit inside a spin box leaves its frame to the spin box.
    QSpinBox spin;
    // The spin box creates this line edit itself, so the test paints for the real child and not
    // for a line edit merely placed inside.
    QLineEdit* edit = spin.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QStyleOptionFrame frame = optionAt<QStyleOptionFrame>(QRect(0, 0, 40, 20));
    frame.lineWidth = 1;
    RecordingPaintDevice inSpin;
    {
        QPainter p(&inSpin);
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, edit);
    }
    EXPECT_TRUE(inSpin.primitives().empty());
    // The counterpart to the spin box case: same option, same line width, and only the widget
    // differs. Without it, a panel that never painted would pass the check above.
    QLineEdit alone;
    RecordingPaintDevice own;
    {
        QPainter p(&own);
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, &alone);
    }
    EXPECT_FALSE(own.primitives().empty());

    // The status bar shows the application's Window colour.
    QPalette app = QApplication::palette();
    // The option below keeps the probe palette, whose Window is 200, 200, 200 and whose Midlight
    // is 90, 200, 90. The two colours set here can therefore come from nowhere but the application
    // palette.
    app.setColor(QPalette::Window, QColor(12, 34, 56));
    app.setColor(QPalette::Midlight, QColor(78, 90, 12));
    QApplication::setPalette(app);
    auto bar = optionAt<QStyleOption>(QRect(0, 0, 50, 10));
    RecordingPaintDevice status;
    {
        QPainter p(&status);
        style->drawPrimitive(QStyle::PE_PanelStatusBar, &bar, &p, nullptr);
    }
    const auto rects = status.ofKind(PaintedPrimitive::Rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].brush.color(), QColor(12, 34, 56));
    const auto lines = status.ofKind(PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.color(), QColor(78, 90, 12));

    // A tool button without a shape of its own takes its parent's.
    QWidget parent;
    setButtonShape(&parent, "ToolButton");
    // The child is given no shape, so the highlighted panel expected below depends on the style
    // looking at the parent.
    QToolButton child(&parent);
    auto tool = optionAt<QStyleOptionToolButton>(QRect(0, 0, 30, 30),
                                                 QStyle::State_Enabled | QStyle::State_On | QStyle::State_MouseOver);
    RecordingPaintDevice panel;
    {
        QPainter p(&panel);
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &tool, &p, &child);
    }
    const auto drawn = panel.ofKind(PaintedPrimitive::Rect);
    ASSERT_EQ(drawn.size(), 1u);
    const QColor c = tool.palette.color(QPalette::Dark);  // ToolButtonHighlight's fallback
    EXPECT_EQ(drawn[0].brush.color(), mergedColors(tool.palette.color(QPalette::Window), c, 70));
    // With a one-pixel outline, a rectangle at 1 with width 27 covers pixels 1 to 28. In a
    // 30-pixel button that leaves one free pixel on every side.
    EXPECT_EQ(drawn[0].rect, QRectF(1, 1, 27, 27));
}

// The tick of the menu check mark and the branch box, as the lines the
// drawing rules give at scales 1 and 2.
TEST_F(SkinnedPainting, CheckMarkAndBranchLinesAtScalesOneAndTwo) {
    for (const double scale : {1.0, 2.0}) {
        ProbeStyle* style = probe(scale);
        QStyleOptionMenuItem item = optionAt<QStyleOptionMenuItem>(QRect(0, 0, 20, 20));
        item.checkType = QStyleOptionMenuItem::NonExclusive;
        item.checked = true;
        RecordingPaintDevice device;
        {
            QPainter p(&device);
            style->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &item, &p, nullptr);
        }
        // At scale 1 the tick is 7 columns of 2 pixels. It starts at x = 13 / 2 + 1 = 7 and y = 6
        // + 3 = 9, and its column tops run 9, 10, 11, 10, 9, 8, 7. At scale 2 there are 14 columns
        // of 4 pixels starting at (4, 9). The divisions by 2 are integer divisions, as the style's
        // positions are whole pixels.
        const int m = int(7 * scale), len = int(2 * scale);
        int x = (20 - m) / 2 + 1, y = int((20 - m) / 2 + 3 * scale);
        std::vector<QLineF> expected;
        for (int i = 0; i < m; ++i) {
            // The previous step has already moved y one below the lowest column. Taking off 2 puts
            // the middle column one above it, so at scale 1 the tops go 11, 10 instead of 11, 12.
            if (i == m / 2) y -= 2;
            // Both ends of a line are painted, hence the minus one: a length of 2 covers y and y +
            // 1.
            expected.emplace_back(x, y, x, y + len - 1);
            ++x;
            y += i < m / 2 ? 1 : -1;
        }
        std::vector<QLineF> got;
        for (const PaintedPrimitive& p : device.ofKind(PaintedPrimitive::Line)) {
            EXPECT_EQ(p.pen.color(), item.palette.color(QPalette::Text));
            got.push_back(p.line);
        }
        EXPECT_EQ(got, expected) << "scale " << scale;

        // The branch has children but is not marked open, which is the closed state with a plus.
        // The side of 21 gives a true middle pixel, 10, which the coordinates below build on.
        auto branch = optionAt<QStyleOption>(QRect(0, 0, 21, 21), QStyle::State_Enabled | QStyle::State_Children);
        RecordingPaintDevice tree;
        {
            QPainter p(&tree);
            style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &p, nullptr);
        }
        // At scale 1, a is 3 and e is 2, so the box is at (7, 7) with side 8 and the plus runs
        // from 9 to 13 through 11. At scale 2, a is 6 and e is 3: the box is at (4, 4) with side
        // 14 and the plus runs from 8 to 14. In both cases 11 is the middle of the box, which is
        // why the signs use c + 1.
        const int a = int(3 * scale), e = (a + 1) / 2, c = 10;
        const auto boxes = tree.ofKind(PaintedPrimitive::Rect);
        ASSERT_FALSE(boxes.empty());
        // The box is looked for as the last rectangle, so other rectangles may be drawn before it
        // without upsetting the check.
        EXPECT_EQ(boxes.back().rect, QRectF(c - a, c - a, 2 * a + 2, 2 * a + 2));
        const auto signs = tree.ofKind(PaintedPrimitive::Line);
        ASSERT_EQ(signs.size(), 2u) << "a closed branch shows a plus";
        EXPECT_EQ(signs[0].line, QLineF(c + 1 - e, c + 1, c + 1 + e, c + 1));
        EXPECT_EQ(signs[1].line, QLineF(c + 1, c + 1 - e, c + 1, c + 1 + e));
    }
}

// --- progress bars ----------------------------------------------------------

// Columns of row y painted in the colour.
std::vector<int> columnsOf(const QImage& image, int y, const QColor& colour) {
    // The colour must match exactly, so softened edge pixels are left out. The columns come in
    // ascending order, which lets callers compare the result with a list or read its first and
    // last entry.
    std::vector<int> xs;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) xs.push_back(x);
    return xs;
}

TEST_F(SkinnedPainting, ProgressBlocksBusyRunAndDegenerateRanges) {
    ProbeStyle* style = probe();
    const QColor item(Qt::gray);  // ProgressBarItem's fallback
    auto bar = optionAt<QStyleOptionProgressBar>(QRect(0, 0, 100, 20));
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = 50;
    QImage image = blank(100, 20);
    {
        QPainter p(&image);
        style->drawControl(QStyle::CE_ProgressBarContents, &bar, &p, nullptr);
    }
    std::vector<int> expected;
    // The 100-pixel bar has an inner area from 2 to 97, 96 pixels wide, and half of it ends at 49.
    // Blocks of 16 pixels are parted by single gaps: 2 to 17, 19 to 34, then 36 to 49, where the
    // last block is cut short by the progress.
    for (int x = 2; x <= 49; ++x)
        if (x != 18 && x != 35) expected.push_back(x);
    EXPECT_EQ(columnsOf(image, 10, item), expected);
    EXPECT_EQ(image.pixelColor(10, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 2), item);
    EXPECT_EQ(image.pixelColor(10, 17), item);
    EXPECT_EQ(image.pixelColor(10, 18), QColor(Qt::white));

    // Busy: an 82-pixel run, one pixel further per step, wrapping after
    // avail + 82 = 178 steps. Painted 200 px in from the image's edge.
    bar.minimum = bar.maximum = 0;
    // Paints one step of the animation and returns its columns relative to the bar. The shift by
    // 200 is needed because the run begins left of the bar, at -80, where an unshifted image would
    // cut it off.
    const auto runAt = [&](int step) {
        style->setAnimateStep(step);
        QImage wide = blank(500, 20);
        QPainter p(&wide);
        p.translate(200, 0);
        style->drawControl(QStyle::CE_ProgressBarContents, &bar, &p, nullptr);
        // The painter is ended by hand, as it shares its scope with the loop that reads the image.
        p.end();
        std::vector<int> xs;
        for (int x = 0; x < wide.width(); ++x)
            if (wide.pixelColor(x, 10) != QColor(Qt::white)) xs.push_back(x - 200);
        return xs;
    };
    const std::vector<int> at0 = runAt(0), at1 = runAt(1);
    ASSERT_FALSE(at0.empty());
    // At step 0 the run covers -80 to 1 and so ends just before the inner area. At step 177 it
    // would start at 97, the last inner column, and one step later it is back at -80. That is why
    // step 178 must equal step 0.
    EXPECT_EQ(at0.front(), 2 - 82);
    EXPECT_EQ(at0.back() - at0.front() + 1, 82);
    EXPECT_EQ(at1.front(), at0.front() + 1);
    EXPECT_EQ(runAt(178), at0);

    // A bar too thin for its run, with a busy length of 0, and the range
    // 5..5: nothing divides by zero.
    style->busyLength = 0;
    style->setAnimateStep(7);
    bar.rect = QRect(0, 0, 1, 20);
    RecordingPaintDevice thin;
    {
        QPainter p(&thin);
        style->drawControl(QStyle::CE_ProgressBarContents, &bar, &p, nullptr);
    }
    EXPECT_TRUE(thin.ofKind(PaintedPrimitive::Rect).empty());
    bar.rect = QRect(0, 0, 100, 20);
    // A range of 5 to 5 is empty but not busy, since busy means that both ends are 0. Its progress
    // has only two outcomes: reaching the maximum fills the bar, anything below leaves it empty.
    bar.minimum = bar.maximum = 5;
    for (const int progress : {5, 4}) {
        bar.progress = progress;
        QImage same = blank(100, 20);
        {
            QPainter p(&same);
            style->drawControl(QStyle::CE_ProgressBarContents, &bar, &p, nullptr);
        }
        // A full bar fills the 96 inner columns less the gaps, which come every 17 pixels at 18,
        // 35, 52, 69 and 86. The next would be at 103, outside the bar, so 91 columns remain.
        EXPECT_EQ(columnsOf(same, 10, item).size(), progress == 5 ? 96u - 5u : 0u) << progress;
    }
}

TEST_F(SkinnedPainting, ProgressLabelIsBrightOverTheFilledPart) {
    ProbeStyle* style = probe();
    auto bar = optionAt<QStyleOptionProgressBar>(QRect(0, 0, 120, 24));
    bar.minimum = 0;
    bar.maximum = 100;
    // A row of wide letters, so that at half progress there is enough ink on both sides of the
    // split.
    bar.text = QStringLiteral("MMMMMMMM");
    const auto inks = [&](int progress) {
        bar.progress = progress;
        QImage image = blank(120, 24);
        {
            QPainter p(&image);
            style->drawControl(QStyle::CE_ProgressBarLabel, &bar, &p, nullptr);
        }
        int red = 0, blue = 0;  // Text is red, BrightText blue
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Antialiasing mixes letter edges with the white ground, which lifts the other
                // channels. The limits count only strongly coloured pixels, and for the same
                // reason the expectations are minimum counts and not exact ones.
                if (c.red() > 150 && c.green() < 80 && c.blue() < 80) ++red;
                if (c.blue() > 150 && c.red() < 80 && c.green() < 80) ++blue;
            }
        return std::make_pair(red, blue);
    };
    const auto full = inks(100);
    EXPECT_EQ(full.first, 0);
    EXPECT_GT(full.second, 20);
    const auto none = inks(0);
    EXPECT_GT(none.first, 20);
    EXPECT_EQ(none.second, 0);
    // Both colours in one picture show that the label is split at the progress edge and not
    // coloured as a whole by some threshold.
    const auto half = inks(50);
    EXPECT_GT(half.first, 10);
    EXPECT_GT(half.second, 10);
}

// --- control elements -------------------------------------------------------

TEST_F(SkinnedPainting, TabShapesAndTheBoldSelectedTab) {
    ProbeStyle* style = probe();
    auto tab = optionAt<QStyleOptionTab>(QRect(10, 0, 60, 24), QStyle::State_Enabled);
    tab.shape = QTabBar::RoundedNorth;
    // A rounded tab gets no shape at all. The empty recording also ensures that nothing is drawn
    // and then painted over.
    RecordingPaintDevice rounded;
    {
        QPainter p(&rounded);
        style->drawControl(QStyle::CE_TabBarTabShape, &tab, &p, nullptr);
    }
    EXPECT_TRUE(rounded.primitives().empty());

    // "BorderOver": only the first tab reaches 1 px further left.
    QWidget over;
    setButtonShape(&over, "BorderOver");
    tab.shape = QTabBar::TriangularNorth;
    for (const auto position : {QStyleOptionTab::Beginning, QStyleOptionTab::Middle}) {
        tab.position = position;
        RecordingPaintDevice device;
        {
            QPainter p(&device);
            style->drawControl(QStyle::CE_TabBarTabShape, &tab, &p, &over);
        }
        const auto rects = device.ofKind(PaintedPrimitive::Rect);
        ASSERT_EQ(rects.size(), 1u);
        // The tab starts at x 10, so 9 is the one extra pixel for the first tab, while the middle
        // tab stays at its own edge.
        EXPECT_EQ(rects[0].rect.left(), position == QStyleOptionTab::Beginning ? 9 : 10);
    }

    // A real triangular tab bar: the selected tab's label gets the current
    // text elided again with the bold font.
    QTabBar bar;
    bar.setShape(QTabBar::TriangularNorth);
    bar.setElideMode(Qt::ElideRight);
    bar.setExpanding(false);
    // The title is far wider than the 90-pixel tab used below, so it has to be shortened whatever
    // the font.
    bar.addTab(QStringLiteral("A rather long title of the first tab"));
    bar.addTab(QStringLiteral("Second"));
    bar.setCurrentIndex(0);
    QStyleOptionTab selected = optionAt<QStyleOptionTab>(QRect(0, 0, 90, 24), QStyle::State_Enabled | QStyle::State_Selected);
    selected.shape = QTabBar::TriangularNorth;
    // This text appears on no tab of the bar. If the label still carried it, the style would have
    // passed the option's text on instead of fetching the current tab's.
    selected.text = QStringLiteral("given");
    style->forget();
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawControl(QStyle::CE_TabBarTab, &selected, &p, &bar);
    }
    // Points into the probe's list, so nothing may be drawn through this style while it is in use,
    // as a new entry could move the list. If several labels were handed over, the last one counts.
    const HandedCall* label = nullptr;
    for (const HandedCall& c : style->controls)
        if (c.element == QStyle::CE_TabBarTabLabel) label = &c;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fontWeight, 75);
    EXPECT_NE(label->text, QStringLiteral("given"));
    EXPECT_TRUE(label->text.startsWith(QStringLiteral("A rather")));
    EXPECT_TRUE(label->text.endsWith(QChar(0x2026))) << label->text.toStdString();
    QFont bold = bar.font();
    bold.setWeight(75);
    // The width is measured with the bold font because bold letters usually run wider. A text
    // shortened with the bar's normal font could look right in the checks above and still overrun
    // the tab.
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(label->text),
              style->subElementRect(QStyle::SE_TabBarTabText, &selected, &bar).width());
}

TEST_F(SkinnedPainting, MenuSeparatorGripAndToolBarRules) {
    ProbeStyle* style = probe();
    // A right-to-left separator's line stops short of its text.
    auto item = optionAt<QStyleOptionMenuItem>(QRect(0, 0, 200, 12));
    item.menuItemType = QStyleOptionMenuItem::Separator;
    item.text = QStringLiteral("Group");
    item.font = QApplication::font();
    item.direction = Qt::RightToLeft;
    RecordingPaintDevice menu;
    {
        QPainter p(&menu);
        style->drawControl(QStyle::CE_MenuItem, &item, &p, nullptr);
    }
    const auto lines = menu.ofKind(PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 1u);
    // The text's width plus a gap of 5. The item reaches to x 199, and the line starts at 5 and
    // ends 5 and this width short of the right edge: a 35-pixel text gives 40 and an end at 154.
    // The style must measure with the option's font for the numbers to agree.
    const int w = QFontMetrics(item.font).horizontalAdvance(item.text) + 5;
    EXPECT_EQ(lines[0].line, QLineF(5, 5, 199 - 5 - w, 5));
    ASSERT_FALSE(menu.ofKind(PaintedPrimitive::Text).empty());

    // A hovered disabled size grip keeps the disabled skin.
    auto grip = optionAt<QStyleOption>(QRect(0, 0, 16, 16), QStyle::State_MouseOver);
    style->forget();
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawControl(QStyle::CE_SizeGrip, &grip, &p, nullptr);
    }
    ASSERT_EQ(style->skins.size(), 1u);
    // The fake-disabled box got the hover skin for a grip that was hovered and not enabled. No
    // widget is passed here, so nothing overrides the missing enabled bit.
    EXPECT_EQ(style->skins[0], "skin/statusbar-resizeico-disabled.png");

    // A "TopBar" tool bar paints nothing, whatever its line width.
    QWidget top;
    setButtonShape(&top, "TopBar");
    auto toolBar = optionAt<QStyleOptionToolBar>(QRect(0, 0, 100, 30));
    // A line width above 0 makes an ordinary tool bar draw something, as the plain widget below
    // shows, so the empty result comes from the shape.
    toolBar.lineWidth = 1;
    toolBar.toolBarArea = Qt::TopToolBarArea;
    RecordingPaintDevice bars;
    {
        QPainter p(&bars);
        style->drawControl(QStyle::CE_ToolBar, &toolBar, &p, &top);
    }
    EXPECT_TRUE(bars.primitives().empty());
    QWidget plain;
    {
        QPainter p(&bars);
        // Paints on the same recording, which was empty until now, so whatever it holds afterwards
        // belongs to the plain tool bar.
        style->drawControl(QStyle::CE_ToolBar, &toolBar, &p, &plain);
    }
    EXPECT_FALSE(bars.primitives().empty());
}

TEST_F(SkinnedPainting, ScrollMidiArrowRows) {
    ProbeStyle* style = probe();
    QScrollBar midi(Qt::Horizontal);
    setButtonShape(&midi, "ScrollMidi");
    auto line = optionAt<QStyleOptionSlider>(QRect(0, 0, 17, 17));
    line.orientation = Qt::Horizontal;
    QImage image = blank(17, 17);
    {
        QPainter p(&image);
        style->drawControl(QStyle::CE_ScrollBarAddLine, &line, &p, &midi);
    }
    const QColor arrow = line.palette.color(QPalette::BrightText);  // SliderArrow's fallback
    // Centre (8, 8): the tip at x 10, then columns of 3 and 5 px.
    const auto column = [&](int x) {
        std::vector<int> ys;
        for (int y = 0; y < 17; ++y)
            if (image.pixelColor(x, y) == arrow) ys.push_back(y);
        return ys;
    };
    EXPECT_EQ(column(10), (std::vector<int>{8}));
    EXPECT_EQ(column(9), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(column(8), (std::vector<int>{6, 7, 8, 9, 10}));
    // The blank neighbours on both sides show that the arrow head is three columns wide and has no
    // shaft or outline in its colour.
    EXPECT_TRUE(column(7).empty());
    EXPECT_TRUE(column(11).empty());
}

TEST_F(SkinnedPainting, ShapedFrameWidthsFollowTheScaleUnlessIgnored) {
    // At 1.5 a line width of 1 becomes 1.5 and must come out as 2. Cutting it off would give 1,
    // the same as for the frame that ignores the scale, so the two cases would no longer differ.
    ProbeStyle* style = probe(1.5);
    auto frame = optionAt<QStyleOptionFrame>(QRect(0, 0, 40, 30));
    frame.frameShape = QFrame::Box;
    frame.lineWidth = 1;
    const auto thickness = [&](const QWidget* w) {
        QImage image = blank(40, 30);
        {
            QPainter p(&image);
            style->drawControl(QStyle::CE_ShapedFrame, &frame, &p, w);
        }
        // Counts frame pixels inwards from the left edge in the middle row, away from the top and
        // bottom borders. The limit of 20 is half the width and ends the count if the whole area
        // were filled.
        int n = 0;
        while (n < 20 && image.pixelColor(n, 15) == frame.palette.color(QPalette::Midlight)) ++n;
        return n;
    };
    QFrame scaled;
    EXPECT_EQ(thickness(&scaled), 2);
    QFrame ignoring;
    ignoring.setProperty("IgnoreScale", true);
    EXPECT_EQ(thickness(&ignoring), 1);

    style->setUIScaleValue(1.0);
    frame.frameShape = QFrame::HLine;
    // The corners are inclusive, so the rect is 100 wide and 4 high. The line is expected at 10 +
    // 4 / 2 = 12, whereas QRect's own centre would give 11, and it runs to x 100, one past the
    // last column.
    frame.rect = QRect(QPoint(0, 10), QPoint(99, 13));
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawControl(QStyle::CE_ShapedFrame, &frame, &p, nullptr);
    }
    const auto lines = device.ofKind(PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, QLineF(0, 12, 100, 12));
}

// --- complex controls -------------------------------------------------------

TEST_F(SkinnedPainting, SpinBoxAtItsMaximumGreysTheUpButton) {
    ProbeStyle* style = probe();
    auto spin = optionAt<QStyleOptionSpinBox>(QRect(0, 0, 60, 22), QStyle::State_Enabled | QStyle::State_MouseOver);
    spin.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    // The pointer is over the up button, but only stepping down is allowed. The missing step must
    // win, or a button that does nothing would light up under the mouse.
    spin.activeSubControls = QStyle::SC_SpinBoxUp;
    spin.stepEnabled = QAbstractSpinBox::StepDownEnabled;
    spin.frame = true;
    RecordingPaintDevice device;
    {
        QPainter p(&device);
        style->drawComplexControl(QStyle::CC_SpinBox, &spin, &p, nullptr);
    }
    const QRect up = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp, nullptr);
    const QRect down = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown, nullptr);
    const auto rects = device.ofKind(PaintedPrimitive::Rect);
    // The order matters to the checks that follow: the second rectangle is the up button and the
    // third the down button.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1].brush.color(), spin.palette.color(QPalette::Shadow).darker(120)) << "no hover on a dead button";
    EXPECT_EQ(rects[2].brush.color(), spin.palette.color(QPalette::Shadow));
    // The two arrows are told apart by colour alone, which works because the probe palette gives
    // BrightText a separate disabled colour.
    const QColor dead = spin.palette.color(QPalette::Disabled, QPalette::BrightText);
    const QColor live = spin.palette.color(QPalette::Active, QPalette::BrightText);
    const auto upRows = linesIn(device, dead);
    const auto downRows = linesIn(device, live);
    ASSERT_EQ(upRows.size(), 3u);
    ASSERT_EQ(downRows.size(), 3u);
    // Row i spans 2 * i + 1 pixels, so each arrow has rows of 1, 3 and 5, tip first. The up arrow
    // starts one below the button's middle and widens downwards; the down arrow starts on the
    // middle and widens upwards. The rectangles come from the style, so the check follows its
    // layout.
    const int cx = (up.left() + up.right()) / 2;
    for (int i = 0; i < 3; ++i) {
        const int cyUp = (up.top() + up.bottom()) / 2;
        EXPECT_EQ(upRows[i].line, QLineF(cx - i, cyUp + 1 + i, cx + i, cyUp + 1 + i));
        const int cyDown = (down.top() + down.bottom()) / 2;
        const int dcx = (down.left() + down.right()) / 2;
        EXPECT_EQ(downRows[i].line, QLineF(dcx - i, cyDown - i, dcx + i, cyDown - i));
    }
}

TEST_F(SkinnedPainting, AScrollBarWithoutRangeHandsEveryPartOverDisabled) {
    ProbeStyle* style = probe();
    // The range 0 to 10 is the counter-check: the same option with something to scroll has to hand
    // its parts over enabled.
    for (const int maximum : {0, 10}) {
        auto bar = optionAt<QStyleOptionSlider>(QRect(0, 0, 200, 16), QStyle::State_Enabled | QStyle::State_Horizontal);
        bar.orientation = Qt::Horizontal;
        bar.minimum = 0;
        bar.maximum = maximum;
        bar.pageStep = 5;
        bar.subControls = QStyle::SC_All;
        style->forget();
        RecordingPaintDevice device;
        {
            QPainter p(&device);
            style->drawComplexControl(QStyle::CC_ScrollBar, &bar, &p, nullptr);
        }
        // Without this, a scroll bar that handed nothing over would pass, because the loop below
        // would have nothing to look at.
        ASSERT_GE(style->controls.size(), 4u);
        for (const HandedCall& c : style->controls)
            EXPECT_EQ(bool(c.state & QStyle::State_Enabled), maximum != 0) << c.element << " max " << maximum;
        EXPECT_TRUE(bar.state & QStyle::State_Enabled) << "the caller's option is untouched";
    }
}

TEST_F(SkinnedPainting, SliderTicksGrowAndBlendAndTheGrooveBrushIsChosen) {
    ProbeStyle* style = probe();
    QColor line(179, 179, 179);  // NavigatorTicks' fallback
    GeneralSliderOption slider;
    slider.rect = QRect(0, 0, 220, 40);
    slider.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    slider.palette = probePalette();
    slider.orientation = Qt::Horizontal;
    slider.minimum = 0;
    slider.maximum = 100;
    slider.tickInterval = 10;
    slider.tickPosition = QSlider::TicksAbove;
    slider.subControls = QStyle::SC_SliderTickmarks | QStyle::SC_SliderGroove;
    // The tick lengths expected below go with this offset. Asserting it first makes a changed
    // metric show up here and not as puzzling numbers further down.
    ASSERT_EQ(style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider, nullptr), 12);
    const auto paint = [&](RecordingPaintDevice& device) {
        QPainter p(&device);
        style->drawComplexControl(QStyle::CC_Slider, &slider, &p, nullptr);
    };
    RecordingPaintDevice device;
    paint(device);
    std::vector<int> lengths;
    for (const PaintedPrimitive& p : device.ofKind(PaintedPrimitive::Line))
        if (p.pen.color() == line) lengths.push_back(int(std::lround(std::fabs(p.line.dy()))));
    // From 0 to 100 in steps of 10 there are 11 marks, as both ends get one. The lengths grow from
    // 0 at the minimum to 9 at the maximum, and rounding takes the coordinates back to whole
    // pixels.
    ASSERT_EQ(lengths.size(), 11u);
    EXPECT_EQ(lengths.front(), 0);
    EXPECT_EQ(lengths.back(), 9);
    for (std::size_t i = 1; i < lengths.size(); ++i) EXPECT_GE(lengths[i], lengths[i - 1]);
    // The mark at 50 is 4.5 px: its end point is the half mix.
    const auto points = device.ofKind(PaintedPrimitive::Point);
    ASSERT_EQ(points.size(), 11u);
    // The length at 50 is 9 * 50 / 100 = 4.5, so half a pixel is left over and the end point takes
    // half of the line colour. A mark with no remainder ends in the full colour.
    EXPECT_EQ(points[5].pen.color(), mergedColors(slider.palette.color(QPalette::Window), line, 50));
    EXPECT_EQ(points[0].pen.color(), line) << "a whole length needs no softening";

    // The groove: a transparent brush means Button, another brush is used.
    const QRect g = style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove, nullptr);
    // Finds the groove by its geometry, one less in width and height because the outline adds a
    // pixel on the right and at the bottom. If no rectangle fits, an empty brush comes back; it
    // matches neither the Button brush nor the colour 1, 2, 3, so both checks fail.
    const auto grooveBrush = [&](const RecordingPaintDevice& d) {
        for (const PaintedPrimitive& p : d.ofKind(PaintedPrimitive::Rect))
            if (p.rect == QRectF(g.adjusted(0, 0, -1, -1))) return p.brush;
        return QBrush();
    };
    EXPECT_EQ(grooveBrush(device), slider.palette.brush(QPalette::Button));
    slider.grooveBrush = QBrush(QColor(1, 2, 3));
    RecordingPaintDevice tinted;
    paint(tinted);
    EXPECT_EQ(grooveBrush(tinted).color(), QColor(1, 2, 3));

    // No range, and a range at the top of int: no 0/0, no overflow.
    slider.minimum = slider.maximum = 5;
    RecordingPaintDevice flat;
    paint(flat);
    // A range of 5 to 5 still has one value and so gets one mark. Its relative position would be 0
    // / 0 without a case of its own.
    EXPECT_EQ(flat.ofKind(PaintedPrimitive::Point).size(), 1u);
    slider.minimum = INT_MAX - 20;
    slider.maximum = INT_MAX;
    // The marks are at INT_MAX - 20, INT_MAX - 10 and INT_MAX. Stepping on by 10 after the last
    // would overflow int before it could be compared with the maximum, so the exact count of 3
    // also shows that the loop ended in time.
    slider.tickInterval = 10;
    RecordingPaintDevice top;
    paint(top);
    EXPECT_EQ(top.ofKind(PaintedPrimitive::Point).size(), 3u);
}

TEST_F(SkinnedPainting, TabBarScrollButtonsAndTopBarMenuArrows) {
    for (const double scale : {1.0, 2.0}) {
        ProbeStyle* style = probe(scale);
        QTabBar bar;
        bar.setUsesScrollButtons(true);
        // Twelve tabs do not fit in the 120 pixels given below, so the bar needs its scroll
        // buttons. The test uses a real one because the style has to recognise it by the widget.
        for (int i = 0; i < 12; ++i) bar.addTab(QStringLiteral("Tab number %1").arg(i));
        bar.resize(120, 30);
        bar.show();
        QToolButton* right = nullptr;
        for (QToolButton* b : bar.findChildren<QToolButton*>())
            if (b->arrowType() == Qt::RightArrow) right = b;
        ASSERT_NE(right, nullptr);
        auto o = optionAt<QStyleOptionToolButton>(QRect(0, 0, 20, 26));
        // Option and widget get the same Window colour, so the background check below holds
        // whichever of the two the style reads.
        o.palette.setColor(QPalette::Window, right->palette().color(QPalette::Window));
        RecordingPaintDevice device;
        {
            QPainter p(&device);
            style->drawComplexControl(QStyle::CC_ToolButton, &o, &p, right);
        }
        const auto rows = linesIn(device, o.palette.color(QPalette::BrightText));  // SliderArrow's fallback
        // The arrow is 4 columns deep at scale 1 and 8 at scale 2. The tip may be recorded as a
        // point, and linesIn counts it along with the lines.
        EXPECT_EQ(int(rows.size()), int(4 * scale)) << scale;
        const auto rects = device.ofKind(PaintedPrimitive::Rect);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].brush.color(), right->palette().color(QPalette::Window));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().line.dy(), 0) << "the tip is one pixel";
        // The columns are drawn from the tip backwards, so a first column further right than the
        // last means that the arrow points right.
        EXPECT_GT(rows.front().line.x1(), rows.back().line.x1()) << "the tip is on the right";

        // A menu button in a "TopBar": its arrow is in HighlightedText.
        QWidget top;
        setButtonShape(&top, "TopBar");
        QToolButton menuButton(&top);
        auto m = optionAt<QStyleOptionToolButton>(QRect(0, 0, 40, 24));
        m.features = QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup;
        m.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        m.toolButtonStyle = Qt::ToolButtonTextOnly;
        m.text = QStringLiteral("Menu");
        style->forget();
        RecordingPaintDevice menu;
        {
            QPainter p(&menu);
            style->drawComplexControl(QStyle::CC_ToolButton, &m, &p, &menuButton);
        }
        // The flag catches the case in which no arrow is handed over at all, where the colour
        // check inside the loop would never run.
        bool arrow = false;
        for (const HandedCall& c : style->primitives)
            if (c.element == QStyle::PE_IndicatorArrowDown) {
                arrow = true;
                // The colour travels in the Dark role of the palette handed to the arrow, which
                // the probe copied at the call. The caller's own Dark is 60, 60, 60, so finding
                // 255, 250, 0 there shows that the style exchanged it.
                EXPECT_EQ(c.palette.color(QPalette::Dark), m.palette.color(QPalette::HighlightedText));
            }
        EXPECT_TRUE(arrow);
    }
}

// The window search the glow stands for: for each non-text pixel the
// nearest text pixel within radius in x and y.
QImage bruteForceGlow(const QImage& text, int radius) {
    // A slow but plain version of the glow to compare the style's with. It looks at a square of 2
    // * radius + 1 pixels for each pixel, so 121 for radius 5 and 441 for radius 10. It reads only
    // alpha, so the colour of the text does not matter.
    const QImage t = text.convertToFormat(QImage::Format_ARGB32);
    QImage out(t.size(), QImage::Format_ARGB32);
    out.fill(0);
    // The limit is the squared distance radius + 1, where the glow has faded to nothing. For
    // radius 5 it is 36, so a text pixel 5 away counts (25), but one in the corner of the square
    // does not (50).
    const double cut = double(radius + 1) * (radius + 1);
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            // An alpha of 0x15 or more counts as text. Such pixels get no glow and stay
            // transparent in the result.
            if (qAlpha(t.pixel(x, y)) >= 0x15) continue;
            long long best = -1;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= t.width() || yy >= t.height()) continue;
                    if (qAlpha(t.pixel(xx, yy)) < 0x15) continue;
                    const long long d2 = dx * dx + dy * dy;
                    if (best < 0 || d2 < best) best = d2;
                }
            if (best < 0 || best >= cut) continue;
            // The glow is strongest halfway out. For radius 5, a distance of 3 gives sqrt(9 / 36)
            // = 0.5, so u is 1 and alpha 128; distances 1 and 5 both give u = 1/3 and alpha 14.
            // The caller compares alphas exactly, so the float precision and the rounding are part
            // of the expected result.
            const float tt = std::sqrt(float(best) / float(cut));
            const float u = 1.0f - 2.0f * std::fabs(0.5f - tt);
            out.setPixel(x, y, qRgba(0, 0, 0, int(std::lround(128.0f * u * u))));
        }
    return out;
}

TEST_F(SkinnedPainting, HoverGlowEqualsTheWindowSearchAndTheTextIsRaised) {
    for (const double scale : {1.0, 2.0}) {
        ProbeStyle* style = probe(scale);
        QToolButton button;
        button.setText(QStringLiteral("Glow"));
        button.setToolButtonStyle(Qt::ToolButtonTextOnly);
        button.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setButtonShape(&button, "None");
        auto o = optionAt<QStyleOptionToolButton>(QRect(0, 0, 80, 24), QStyle::State_Enabled | QStyle::State_MouseOver);
        o.text = button.text();
        o.font = QApplication::font();
        o.toolButtonStyle = Qt::ToolButtonTextOnly;
        o.subControls = QStyle::SC_ToolButton;
        RecordingPaintDevice device(QSize(200, 100));
        {
            QPainter p(&device);
            // The glow image starts above and to the left of the button, so the shift keeps it on
            // the device. The position checked below is in the painter's coordinates, before this
            // shift.
            p.translate(30, 30);
            style->drawComplexControl(QStyle::CC_ToolButton, &o, &p, &button);
        }
        // R is the reach of the glow and L the number of pixels the text is raised: 5 and 1 at
        // scale 1, 10 and 3 at scale 2. L is rounded after scaling, since 2.8 becomes 3, so it is
        // not simply doubled.
        const int R = qRound(5 * scale), L = qRound(1.4 * scale);
        const auto images = device.ofKind(PaintedPrimitive::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].rect.topLeft(), QPointF(-R, -R));
        // The oracle's text image, drawn as the glow's rule says.
        QImage text(80 + 2 * R, 24 + 2 * R, QImage::Format_ARGB32);
        text.fill(Qt::transparent);
        {
            QPainter p(&text);
            p.setFont(o.font);
            // The text is placed R from the left for the margin and L higher than the middle.
            // Without the same lift, the two images would be out of step by L rows.
            style->drawItemText(&p, QRect(R, R - L, 80, 24), Qt::AlignCenter, o.palette, true, o.text,
                                QPalette::ButtonText);
        }
        const QImage oracle = bruteForceGlow(text, R);
        const QImage glow = images[0].image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(glow.size(), oracle.size());
        int differing = 0, lit = 0;
        for (int y = 0; y < glow.height(); ++y)
            for (int x = 0; x < glow.width(); ++x) {
                differing += qAlpha(glow.pixel(x, y)) != qAlpha(oracle.pixel(x, y));
                lit += qAlpha(oracle.pixel(x, y)) > 0;
            }
        EXPECT_EQ(differing, 0) << "scale " << scale;
        // Two empty images would agree on every pixel, so the reference must contain some glow for
        // the comparison to mean anything.
        EXPECT_GT(lit, 50);

        // The text itself: L px above where a "ToolButton" button puts it.
        const auto baseline = [&](const char* shape, QStyle::State state) {
            // This changes the shared button and option, which is fine here because the glow has
            // already been recorded. If no text is drawn, -1000 is returned; two missing texts
            // then give a difference of 0 and a single one a huge number, and neither equals L.
            setButtonShape(&button, shape);
            o.state = state;
            RecordingPaintDevice d(QSize(200, 100));
            {
                QPainter p(&d);
                style->drawComplexControl(QStyle::CC_ToolButton, &o, &p, &button);
            }
            const auto texts = d.ofKind(PaintedPrimitive::Text);
            return texts.empty() ? -1000.0 : texts.back().point.y();
        };
        // Neither call has the hover state, so the lift belongs to the shape and not to the glow.
        // As y grows downwards, the raised baseline has the smaller value.
        const double raised = baseline("None", QStyle::State_Enabled);
        const double level = baseline("ToolButton", QStyle::State_Enabled);
        EXPECT_DOUBLE_EQ(level - raised, L) << "scale " << scale;
    }
}

// --- real widgets -----------------------------------------------------------

TEST_F(SkinnedPainting, RealWidgetsPaintInEverySkinnedStyleAndScale) {
    const struct {
        const char* name;
        const char* folder;
    } styles[] = {{"ZelvoStyle", ":/Styles/ZelvoStyle/"}, {"DarkStyle", ":/Styles/DarkStyle/"},
                  {"MidStyle", ":/Styles/MidStyle/"}};
    for (const auto& s : styles)
        for (const double scale : {1.0, 2.0}) {
            install(QLatin1String(s.name), QLatin1String(s.folder), scale);
            // Emptied for each style and scale, so that no pixmap made for the previous
            // combination can be served to this one.
            QPixmapCache::clear();
            // The window is declared before its children, so it is destroyed after them. The
            // children are on the stack too, and a parent that went first would try to delete
            // them.
            QWidget window;
            QProgressBar progress(&window);
            progress.setRange(0, 100);
            progress.setValue(40);
            progress.setTextVisible(true);
            QProgressBar busy(&window);
            busy.setRange(0, 0);
            QSlider slider(Qt::Horizontal, &window);
            slider.setTickPosition(QSlider::TicksBothSides);
            slider.setTickInterval(5);
            QScrollBar scroll(Qt::Vertical, &window);
            scroll.setRange(0, 50);
            QScrollBar still(Qt::Horizontal, &window);
            // The values are picked to reach the special branches tested above: no range here, a
            // busy bar at 0 to 0, a spin box at its maximum, and a checked menu entry with a
            // shortcut text.
            still.setRange(3, 3);
            QSpinBox spin(&window);
            spin.setRange(0, 5);
            spin.setValue(5);
            QComboBox combo(&window);
            combo.addItems({QStringLiteral("One"), QStringLiteral("Two")});
            QTabBar tabs(&window);
            tabs.setShape(QTabBar::TriangularNorth);
            tabs.addTab(QStringLiteral("First"));
            tabs.addTab(QStringLiteral("Second"));
            QMenu menu(&window);
            menu.addAction(QStringLiteral("Plain"));
            QAction* checked = menu.addAction(QStringLiteral("Checked\tCtrl+K"));
            checked->setCheckable(true);
            checked->setChecked(true);
            menu.addSeparator();
            menu.addMenu(QStringLiteral("More"))->addAction(QStringLiteral("Inner"));
            QToolButton tool(&window);
            tool.setText(QStringLiteral("Tool"));
            tool.setToolButtonStyle(Qt::ToolButtonTextOnly);
            setButtonShape(&tool, "None");
            QWidget* widgets[] = {&progress, &busy, &slider, &scroll, &still, &spin, &combo, &tabs, &menu, &tool};
            for (QWidget* w : widgets) {
                w->adjustSize();
                // Narrow widgets are widened so that there is room for more than an edge or two to
                // appear in the picture.
                if (w->width() < 20) w->resize(60, w->height());
                // grab() renders a widget without showing it, so no window has to appear on
                // screen.
                const QImage image = w->grab().toImage();
                ASSERT_FALSE(image.isNull()) << s.name;
                // Only a picture in one flat colour fails here. This test is about each widget
                // painting something in each style and scale; the exact look is left to the tests
                // above.
                const QRgb first = image.pixel(0, 0);
                bool varied = false;
                for (int y = 0; y < image.height() && !varied; ++y)
                    for (int x = 0; x < image.width() && !varied; ++x) varied = image.pixel(x, y) != first;
                EXPECT_TRUE(varied) << s.name << " " << scale << " " << w->metaObject()->className();
            }
        }
}

} // namespace
