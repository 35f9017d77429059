// The gradient bar editor: the bar's columns against a reference computed
// here from the rule of the bar (a double-precision mix of the two stops
// around each column), its grey look, the checkerboard and the markers;
// adding, dragging, removing and restoring stops with the mouse; and the
// stop popup with its panel.
//
// The editor is 213 pixels wide: at interface scale 1 the marker radius is
// 6, a pointer at x stands for (x - 6) / 200, and the bar runs from column
// 7 to 205.

#include "WidgetTestKit.h"

#include "ui/widgets/GradientContextUI.h"
#include "ui/widgets/GradientEdit.h"
#include "ui/widgets/PopupDialog.h"
#include "ui/widgets/ZelvoSpinBox.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>

#include <cmath>

using WidgetTest::waitFor;
using Zelvo::DataStorage::ColorExchange;
using Zelvo::DataStorage::Gradient;
using Zelvo::DataStorage::GradientStop;
using Zelvo::GUI::GradientEdit;

namespace {

constexpr int kRadius = 6;
// 213 - 1 - 2 * 6 leaves a span of 200 pixels, so each pixel is 0.005 of the gradient. The pointer
// positions used at this width land on whole pixels, for example 0.5 on x = 106, which is why
// dragged stops can be compared to 1e-6.
const QSize kSize(213, 30);

// Opacity is in percent. A stop takes part in both the colour and the opacity by default; clearing
// one flag leaves it in the other mix only.
GradientStop makeStop(float position, const QColor& color, int opacity, bool colorFlag = true,
                      bool opacityFlag = true) {
    GradientStop s;
    s.position = position;
    s.color = ColorExchange(color);
    s.opacity = opacity;
    s.isColorStop = colorFlag ? 1 : 0;
    s.isOpacityStop = opacityFlag ? 1 : 0;
    return s;
}

Gradient makeGradient(const std::vector<GradientStop>& stops, unsigned smoothness) {
    Gradient g;
    g.stops = stops;
    g.smoothness = smoothness;
    g.UpdateImplicitStops();
    return g;
}

// What a column of the bar should show: red, green, blue on 0..255 and
// alpha on 0..1, by the bar's own rule written out plainly.
struct Expected {
    double rgb[3];
    double alpha;
};

// Finds the segment t falls in, then the stops that bound it for colour and, separately, for
// opacity, and mixes each pair with its own weight. It needs at least two stops, listed by
// ascending position.
Expected reference(const Gradient& g, double t) {
    const auto& s = g.stops;
    const int n = int(s.size());
    auto component = [&](int i, int c) {
        const QColor q = s[std::size_t(i)].color.toQColor();
        return c == 0 ? q.redF() * 255.0 : c == 1 ? q.greenF() * 255.0 : q.blueF() * 255.0;
    };
    // Nothing lies before 0, so the first stop's own values hold. Returning here also keeps
    // weight() from dividing 0 by 0 if a second stop sat at 0 as well.
    if (t <= 0.0) {
        return {{component(0, 0), component(0, 1), component(0, 2)}, s[0].opacity / 100.0};
    }
    // k ends as the last stop strictly before t, and at most n - 2 so that a stop follows it. With
    // stops at 0, 0.5, 0.5 and 1, t = 0.5 gives k = 0 and the segment ending at the first of the
    // twins; anything beyond gives k = 2 and the segment starting at the second. The empty segment
    // between them is never picked.
    int k = 0;
    for (int i = 0; i <= n - 2; ++i)
        if (s[std::size_t(i)].position < t)
            k = i;
    // Walks outwards from the segment to the nearest stop on each side that carries the flag asked
    // for. With three stops and no colour flag on the middle one at 0.5, t = 0.75 has k = 1: the
    // colour pair is (0, 2) while the opacity pair is (1, 2).
    auto pair = [&](bool color) {
        auto has = [&](int i) {
            return color ? s[std::size_t(i)].isColorStop != 0 : s[std::size_t(i)].isOpacityStop != 0;
        };
        // The outer stops serve as bounds when a side has no flagged stop, whatever their own
        // flags say.
        int a = 0, b = n - 1;
        for (int i = k; i >= 0; --i)
            if (has(i)) {
                a = i;
                break;
            }
        for (int i = k + 1; i < n; ++i)
            if (has(i)) {
                b = i;
                break;
            }
        return std::make_pair(a, b);
    };
    const double smooth = g.smoothness / 100.0;
    // u is how far t lies between the two stops. Smoothness blends the cubic 3u^2 - 2u^3 with the
    // straight line: for smoothness 40 and u = 0.25 the cubic gives 0.15625, so the weight is
    // 0.15625 * 0.4 + 0.25 * 0.6 = 0.2125.
    auto weight = [&](std::pair<int, int> p) {
        const double u = (t - s[std::size_t(p.first)].position) /
                         (double(s[std::size_t(p.second)].position) - s[std::size_t(p.first)].position);
        return u * u * (3 - 2 * u) * smooth + u * (1 - smooth);
    };
    const auto c = pair(true);
    const auto o = pair(false);
    const double w = weight(c);
    const double wo = weight(o);
    Expected e;
    for (int ch = 0; ch < 3; ++ch)
        e.rgb[ch] = component(c.first, ch) * (1 - w) + component(c.second, ch) * w;
    e.alpha = (s[std::size_t(o.first)].opacity * (1 - wo) + s[std::size_t(o.second)].opacity * wo) / 100.0;
    return e;
}

// make() has to run before bandAt(), onStop() or positions(), which read m_edit. It may run
// several times in a test; m_edit then means the newest editor.
class GradientEditor : public WidgetTest::WidgetFixture {
protected:
    GradientEdit* make(const Gradient& g = Gradient(), const QSize& size = kSize) {
        auto* edit = new GradientEdit;
        edit->setGradient(g);
        m_edit = place(edit, size);
        return m_edit;
    }
    void TearDown() override {
        if (m_edit && m_edit->stopPopup())
            m_edit->stopPopup()->hide();
        WidgetFixture::TearDown();
    }
    // A point of the marker band at a gradient position.
    QPoint bandAt(double t) const {
        // Inverse of the pointer rule for any width. In an editor 1013 wide the span is 1000, so
        // 0.012 gives x = 18; at height 30 the row is 21.
        return QPoint(int(std::lround(t * (m_edit->width() - 1 - 2 * kRadius) + kRadius)),
                      m_edit->height() - 3 - kRadius);
    }
    // The index counts in the current sorted order, so after a drag or a removal the same index
    // can mean another stop.
    QPoint onStop(int index) const { return m_edit->hitCentre(m_edit->gradient().stops[std::size_t(index)].position); }
    std::vector<float> positions() const {
        std::vector<float> p;
        for (const GradientStop& s : m_edit->gradient().stops)
            p.push_back(s.position);
        return p;
    }

    GradientEdit* m_edit = nullptr;
};

TEST_F(GradientEditor, BarColumnsFollowTheStopsWithinOneLevel) {
    const QColor red(255, 0, 0), teal(0, 160, 128), blue(20, 40, 255);
    struct Case {
        Gradient gradient;
        const char* what;
    };
    // The same three stops under smoothness 0, 100 and 40 exercise each end of the blend and a mix
    // of both. Every stop is opaque, so the checkerboard cannot tint the sampled pixels.
    const Case cases[] = {
        {makeGradient({makeStop(0, red, 100), makeStop(0.3f, teal, 100), makeStop(1, blue, 100)}, 0), "linear"},
        {makeGradient({makeStop(0, red, 100), makeStop(0.3f, teal, 100), makeStop(1, blue, 100)}, 100),
         "smooth step per segment"},
        {makeGradient({makeStop(0, red, 100), makeStop(0.3f, teal, 100), makeStop(1, blue, 100)}, 40), "blend"},
        // Coincident stops: the colour jumps, nothing undefined is drawn.
        {makeGradient(
             {makeStop(0, red, 100), makeStop(0.5f, teal, 100), makeStop(0.5f, blue, 100), makeStop(1, red, 100)}, 100),
         "two stops at one place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.gradient);
        const QImage image = m_edit->grab().toImage();
        const QRect bar = m_edit->barRect();
        ASSERT_EQ(bar, QRect(QPoint(7, 1), QPoint(205, 28)));
        for (int x = bar.left(); x <= bar.right(); ++x) {
            // The bar has 199 columns and the divisor is 199, so the first column stands for 0 and
            // the last for 198 / 199, about 0.995; t never reaches 1.
            const double t = double(x - bar.left()) / (bar.right() + 1 - bar.left());
            const Expected e = reference(c.gradient, t);
            const QColor got = image.pixelColor(x, bar.top() + 2);
            const int channels[3] = {got.red(), got.green(), got.blue()};
            // One level of slack covers rounding to 8 bits. ASSERT stops at the first bad column
            // instead of reporting up to 597 failures.
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_LE(std::fabs(channels[ch] - e.rgb[ch]), 1.0) << "column " << x << " channel " << ch;
        }
    }
}

// Painted straight into a 16-bit image that keeps what the columns hold,
// alpha included.
QImage paintBar(const QWidget& widget, const Gradient& g, const QRect& bar, bool enabled) {
    // The size leaves the bar's coordinates unchanged, with one spare column and row after it: 207
    // by 30 for a bar ending at (205, 28). RGBA64 is not premultiplied, so colour stays readable
    // where alpha is low.
    QImage image(bar.right() + 2, bar.bottom() + 2, QImage::Format_RGBA64);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source mode replaces pixels, alpha included, instead of blending over what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    Zelvo::GUI::paintGradientBar(painter, &widget, g, bar, enabled);
    return image;
}

TEST_F(GradientEditor, AMiddleOpacityStopShapesTheAlphaButNotTheColour) {
    // The middle stop's colour is a decoy: without its colour flag it takes
    // no part in the colour.
    const Gradient g =
        makeGradient({makeStop(0, QColor(255, 0, 0), 100), makeStop(0.5f, QColor(0, 255, 0), 60, false, true),
                      makeStop(1, QColor(0, 0, 255), 100)},
                     0);
    make(g);
    const QRect bar(QPoint(7, 1), QPoint(205, 28));
    const QImage image = paintBar(*m_edit, g, bar, true);
    Gradient straight = g;
    // With the middle stop erased, the expected colour does not depend on how reference() treats
    // flags. Only the alpha is taken from the full gradient.
    straight.stops.erase(straight.stops.begin() + 1);
    for (int x = bar.left(); x <= bar.right(); ++x) {
        const double t = double(x - bar.left()) / (bar.right() + 1 - bar.left());
        const Expected colour = reference(straight, t);
        const Expected e = reference(g, t);
        const QColor got = image.pixelColor(x, 5);
        ASSERT_LE(std::fabs(got.redF() * 255 - colour.rgb[0]), 1.0) << "column " << x;
        ASSERT_LE(std::fabs(got.greenF() * 255 - colour.rgb[1]), 1.0) << "column " << x;
        ASSERT_LE(std::fabs(got.blueF() * 255 - colour.rgb[2]), 1.0) << "column " << x;
        ASSERT_LE(std::fabs(got.alphaF() * 255 - e.alpha * 255), 1.0) << "column " << x;
    }
    // Column 99 is t = 99 / 199, about 0.497, where alpha is 1 - 0.4 * 0.995 = 0.602; the
    // tolerance of 0.01 takes that in.
    EXPECT_NEAR(image.pixelColor(bar.left() + 99, 5).alphaF(), 0.6, 0.01) << "the middle passes through 60 %";
}

TEST_F(GradientEditor, ADisabledBarShowsTheGreyOfEveryColumnAndKeepsItsAlpha) {
    const Gradient g = makeGradient({makeStop(0, QColor(255, 0, 0), 100), makeStop(0.4f, QColor(30, 200, 90), 30),
                                     makeStop(1, QColor(0, 0, 255), 80)},
                                    50);
    make(g);
    const QRect bar = m_edit->barRect();
    const QImage enabled = paintBar(*m_edit, g, bar, true);
    const QImage disabled = paintBar(*m_edit, g, bar, false);
    for (int x = bar.left(); x <= bar.right(); ++x) {
        const QColor on = enabled.pixelColor(x, 5);
        const QColor off = disabled.pixelColor(x, 5);
        // The grey is a weighted mean with weights adding up to 32, squeezed from 0..255 into
        // 51..255. The integer divisions must stay in this order to match exactly: pure red gives
        // 2805 / 32 = 87, then 696 / 10 = 69, then 120.
        const int level = 8 * ((11 * on.red() + 16 * on.green() + 5 * on.blue()) / 32) / 10 + 51;
        ASSERT_EQ(off.red(), level) << "column " << x;
        ASSERT_EQ(off.green(), level) << "column " << x;
        ASSERT_EQ(off.blue(), level) << "column " << x;
        ASSERT_EQ(off.alpha(), on.alpha()) << "column " << x;
    }
    // The widget's own look follows its enabled state.
    m_edit->setEnabled(false);
    const QColor shown = m_edit->grab().toImage().pixelColor(bar.left(), bar.top() + 2);
    EXPECT_EQ(shown, QColor(8 * ((11 * 255) / 32) / 10 + 51, 8 * ((11 * 255) / 32) / 10 + 51,
                            8 * ((11 * 255) / 32) / 10 + 51));
}

TEST_F(GradientEditor, TheCheckerboardShowsThroughAndEveryStopHasItsMarker) {
    const QColor red(255, 0, 0), green(0, 255, 0);
    make(makeGradient({makeStop(0, red, 0), makeStop(0.5f, green, 0), makeStop(1, red, 0)}, 100));
    const QImage image = m_edit->grab().toImage();
    const QRect bar = m_edit->barRect();
    const QColor dark(0xC0, 0xC0, 0xC0), light(0xFF, 0xFF, 0xFF);
    // Rows 1 to 8 plus the look-ahead of 4 reach row 12, still above the markers. Unequal at 4 and
    // equal at 8 pins both the square size and the period, without fixing which colour comes
    // first.
    for (int y = bar.top(); y < bar.top() + 8; ++y)
        for (int x = bar.left(); x < bar.left() + 40; ++x) {
            const QColor c = image.pixelColor(x, y);
            ASSERT_TRUE(c == dark || c == light) << x << ", " << y << " " << c.name().toStdString();
            ASSERT_NE(c, image.pixelColor(x + 4, y)) << "4 x 4 squares along x at " << x << ", " << y;
            ASSERT_EQ(c, image.pixelColor(x + 8, y)) << "a period of 8 along x at " << x << ", " << y;
            ASSERT_NE(c, image.pixelColor(x, y + 4)) << "4 x 4 squares along y at " << x << ", " << y;
        }
    EXPECT_EQ(image.pixelColor(bar.left() - 1, bar.top() + 3), QColor(Qt::darkGray)) << "the frame";
    for (const GradientStop& s : m_edit->gradient().stops) {
        // The stops have opacity 0, yet their markers must show the full colour: the fill ignores
        // opacity.
        const QPointF c = m_edit->markerCentre(s.position);
        const QColor fill = s.color.toQColor();
        EXPECT_EQ(image.pixelColor(c.toPoint()), fill) << "marker at " << s.position;
        // The antialiased outline shares its row with the fill.
        const QColor rim = image.pixelColor(int(c.x()), int(c.y()) + kRadius - 1);
        EXPECT_LT(rim.lightness(), fill.lightness() * 3 / 4) << "dark outline of the marker at " << s.position;
    }
}

TEST_F(GradientEditor, AClickOnTheBandAddsAStopAtThePointerAndReportsAtTheRelease) {
    make();
    QSignalSpy changed(m_edit, &GradientEdit::dataChanged);
    press(m_edit, bandAt(0.5));
    ASSERT_EQ(m_edit->gradient().stops.size(), 3u);
    const GradientStop& added = m_edit->gradient().stops[1];
    EXPECT_FLOAT_EQ(added.position, 0.5f);
    // Halfway, the blend weight is 0.5 at any smoothness, since 0.25 * (3 - 1) = 0.5 too; the two
    // default ends therefore average to mid grey.
    EXPECT_NEAR(added.color.component(0), 0.5, 1e-6);
    EXPECT_NEAR(added.color.component(1), 0.5, 1e-6);
    EXPECT_NEAR(added.color.component(2), 0.5, 1e-6);
    EXPECT_EQ(added.opacity, 100);
    EXPECT_EQ(changed.count(), 0) << "nothing before the release";
    release(m_edit, bandAt(0.5));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GradientEditor, ClicksTooCloseToAnEndAddNothing) {
    // Wide enough that 1 % of the band lies beyond the end markers.
    struct Case {
        double t;
        std::size_t stops;
    };
    // At this width a pixel is 0.001, and 0.01 lies ten pixels from the end marker's centre,
    // outside its radius of 6. A press there is refused by the 1 % limit and not because it hit
    // the marker. Exactly 1 % is still refused; 0.012 and 0.988 are accepted.
    for (const Case c : {Case{0.01, 2}, Case{0.99, 2}, Case{0.012, 3}, Case{0.988, 3}}) {
        SCOPED_TRACE(c.t);
        make(Gradient(), QSize(1013, 30));
        QSignalSpy changed(m_edit, &GradientEdit::dataChanged);
        press(m_edit, bandAt(c.t));
        release(m_edit, bandAt(c.t));
        EXPECT_EQ(m_edit->gradient().stops.size(), c.stops);
        EXPECT_EQ(changed.count(), c.stops == 3 ? 1 : 0);
    }
}

TEST_F(GradientEditor, ADraggedStopPassesItsNeighbourAndStaysTheOneUnderThePointer) {
    const QColor red(255, 0, 0), green(0, 255, 0);
    make(makeGradient({makeStop(0, Qt::black, 100), makeStop(0.3f, red, 100), makeStop(0.6f, green, 100),
                       makeStop(1, Qt::white, 100)},
                      100));
    QSignalSpy changed(m_edit, &GradientEdit::dataChanged);
    press(m_edit, onStop(1));
    for (double t : {0.5, 0.7, 0.8}) {
        move(m_edit, bandAt(t));
        // Sorting changes the index during the drag from 1 to 2, so it is asked for again after
        // each move; the red colour proves that it is still the same stop.
        const int dragged = m_edit->selectedStop();
        ASSERT_GE(dragged, 0);
        EXPECT_NEAR(m_edit->gradient().stops[std::size_t(dragged)].position, t, 1e-6);
        EXPECT_EQ(m_edit->gradient().stops[std::size_t(dragged)].color.toQColor(), red);
    }
    EXPECT_EQ(m_edit->selectedStop(), 2) << "sorted past the green stop";
    EXPECT_EQ(m_edit->gradient().stops[1].color.toQColor(), green);
    release(m_edit, bandAt(0.8));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GradientEditor, AStopDraggedOffTheWidgetIsRemovedAndBroughtBackWithItsColourAndOpacity) {
    const QColor red(255, 0, 0);
    make(makeGradient({makeStop(0, Qt::black, 100), makeStop(0.4f, red, 40), makeStop(1, Qt::white, 100)}, 100));
    QSignalSpy changed(m_edit, &GradientEdit::dataChanged);
    press(m_edit, onStop(1));
    // The target is worked out while the stop still exists; once it is removed, index 1 means the
    // end stop.
    move(m_edit, onStop(1) + QPoint(0, 30));
    EXPECT_EQ(m_edit->gradient().stops.size(), 2u) << "below the widget";
    move(m_edit, bandAt(0.7));
    ASSERT_EQ(m_edit->gradient().stops.size(), 3u) << "back on the bar";
    const GradientStop& back = m_edit->gradient().stops[1];
    EXPECT_NEAR(back.position, 0.7, 1e-6);
    EXPECT_EQ(back.color.toQColor(), red);
    EXPECT_EQ(back.opacity, 40);
    // x = 211 stands for (211 - 6) / 200 = 1.025. The row is that of the band, so it is the
    // position along the bar that removes the stop this time.
    move(m_edit, QPoint(m_edit->width() - 2, m_edit->height() - 3 - kRadius));
    EXPECT_EQ(m_edit->gradient().stops.size(), 2u) << "past the last 1 % of the bar";
    release(m_edit, QPoint(m_edit->width() - 2, m_edit->height() - 3 - kRadius));
    EXPECT_EQ(m_edit->gradient().stops.size(), 2u) << "released off the bar, it stays removed";
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GradientEditor, TheEndStopsNeverMove) {
    make();
    QSignalSpy changed(m_edit, &GradientEdit::dataChanged);
    for (int end : {0, 1}) {
        press(m_edit, onStop(end));
        move(m_edit, bandAt(0.5));
        // Leaving the widget would remove a middle stop, so this tries the removal as well as the
        // move.
        move(m_edit, bandAt(0.5) + QPoint(0, 40));
        release(m_edit, bandAt(0.5) + QPoint(0, 40));
    }
    EXPECT_EQ(positions(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(changed.count(), 0);
}

class GradientEditorPopup : public GradientEditor {
protected:
    // The spy must exist before the click that opens the popup. A failed ASSERT only leaves this
    // helper, so the calling test goes on.
    void expectOpenOnFirstStop(QSignalSpy& eyedropper) {
        Zelvo::GUI::PopupDialog* popup = m_edit->stopPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }));
        Zelvo::GUI::GradientContextUI* panel = m_edit->stopPanel();
        EXPECT_FALSE(panel->positionBox()->isEnabled());
        EXPECT_EQ(panel->positionBox()->value(), 0);
        EXPECT_TRUE(panel->endStop);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(popup->frameGeometry())) << "inside the screen";
        ASSERT_EQ(eyedropper.count(), 1);
        EXPECT_EQ(eyedropper.at(0), (QList<QVariant>{true, 0}));
        popup->reject();
        ASSERT_EQ(eyedropper.count(), 2);
        EXPECT_EQ(eyedropper.at(1), (QList<QVariant>{false, 0}));
    }
};

TEST_F(GradientEditorPopup, ARightClickOrADoubleClickOnTheFirstStopOpensThePanel) {
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "right click");
        make();
        QSignalSpy eyedropper(m_edit, &GradientEdit::EyedropperEnabled);
        // Events go to the window's handle, so the point is converted from editor to window
        // coordinates.
        const QPoint at = inWindow(m_edit, onStop(0));
        if (doubleClick) {
            QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(handle(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::mouseClick(handle(), Qt::RightButton, Qt::NoModifier, at);
        }
        expectOpenOnFirstStop(eyedropper);
    }
}

TEST_F(GradientEditorPopup, PanelChangesGoIntoTheStopAndThePopupHoldsOffTheBar) {
    const QColor red(255, 0, 0), green(0, 255, 0);
    make(makeGradient({makeStop(0, Qt::black, 100), makeStop(0.3f, red, 100), makeStop(0.6f, green, 100),
                       makeStop(1, Qt::white, 100)},
                      100));
    QTest::mouseClick(handle(), Qt::RightButton, Qt::NoModifier, inWindow(m_edit, onStop(1)));
    ASSERT_TRUE(m_edit->stopPopup() && waitFor([&] { return m_edit->stopPopup()->isVisible(); }));
    Zelvo::GUI::GradientContextUI* panel = m_edit->stopPanel();
    EXPECT_EQ(panel->positionBox()->value(), 30);
    EXPECT_TRUE(panel->positionBox()->isEnabled());

    QSignalSpy changed(m_edit, &GradientEdit::dataChanged);
    // The user settles on 80 % in the position box.
    panel->positionBox()->spinBox()->setValue(80);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(positions(), (std::vector<float>{0.0f, 0.6f, 0.8f, 1.0f}));
    EXPECT_EQ(m_edit->gradient().stops[2].color.toQColor(), red) << "sorted in after the green stop";
    // The selection moves with the stop from index 1 to 2, and index 1 now holds the green stop.
    EXPECT_EQ(m_edit->selectedStop(), 2);
    // Then clears its colour flag: the same stop changes again.
    QTest::mouseClick(panel->colorCheck(), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(m_edit->gradient().stops[2].isColorStop, 0);
    EXPECT_EQ(m_edit->gradient().stops[2].isOpacityStop, 1);

    // The bar ignores presses while the popup is up, and their releases
    // report nothing.
    press(m_edit, bandAt(0.4));
    release(m_edit, bandAt(0.4));
    // 0.4 is 40 pixels from the nearest marker, so with the popup closed this press would have
    // added a fifth stop.
    EXPECT_EQ(m_edit->gradient().stops.size(), 4u);
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
