// The interface scale on posed screens: limits, the automatic scale and its
// cache, the scale list, and the scaling of widgets, layouts and the font.
#include "StyleTestFixture.h"

#include "ui/style/UIScale.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zelvo::Style;

namespace {
class UIScale : public StyleTest::StyleFixture {};
} // namespace

TEST_F(UIScale, ScreenLimitsRoundToTheirStep) {
    struct Case {
        int w, h;
        double limit;
    };
    // The last two rows are the ends: however large the screen, the limit stops at 3.0, and an
    // empty size still gives 1.0.
    const Case cases[] = {
        {1920, 1080, 2.0}, {1440, 900, 1.5}, {2560, 1440, 3.0}, {1024, 768, 1.25}, {800, 600, 1.0},
        {5000, 5000, 3.0}, {0, 0, 1.0},
    };
    for (const Case& c : cases) {
        poseScreen(c.w, c.h);
        EXPECT_DOUBLE_EQ(screenScaleLimit(), c.limit) << c.w << "x" << c.h;
    }
    // 1.125 lies midway between 1.0 and 1.25 and goes up. Above 2.0 the steps are halves: 2.24
    // falls back to 2.0 and 2.26 goes to 2.5, where quarter steps would give 2.25 for both.
    EXPECT_DOUBLE_EQ(roundToScaleStep(1.125), 1.25);
    EXPECT_DOUBLE_EQ(roundToScaleStep(2.24), 2.0);
    EXPECT_DOUBLE_EQ(roundToScaleStep(2.26), 2.5);
}

TEST_F(UIScale, TheMinimalPlatformsScreenLimitsToOne) {
    // 240 x 320: far below the smallest desktop.
    EXPECT_DOUBLE_EQ(screenScaleLimit(), 1.0);
    EXPECT_DOUBLE_EQ(autoUIScale(), 1.0);
}

TEST_F(UIScale, AutomaticScaleFromTheTruncatedDpiAndNeverRaisedLater) {
    poseScreen(2560, 1440, 72, 72);
    EXPECT_DOUBLE_EQ(autoUIScale(), 1.0);
    // The fraction of the DPI is cut off: 144 / 72 = 2.0, below the 3.0 that this screen allows.
    poseScreen(2560, 1440, 144.9, 72);
    EXPECT_DOUBLE_EQ(autoUIScale(), 2.0);
    poseScreen(1600, 1200, 100, 96);  // the Xvfb screen of the test runs
    // 100 / 96 is about 1.04, which rounds to 1.0.
    EXPECT_DOUBLE_EQ(autoUIScale(), 1.0);
    EXPECT_DOUBLE_EQ(platformBaseDpi(), 96.0);

    // A small screen first keeps the cache down on a larger one.
    poseScreen(1440, 900, 192, 96);
    // 192 / 96 = 2.0, held down to the 1.5 of a 1440 x 900 screen.
    EXPECT_DOUBLE_EQ(autoUIScale(), 1.5);
    // Replacing the provider resets the cache; keep it by swapping the
    // answer behind the same provider.
    QSize size(1440, 900);
    // Holds size by reference, so the assignment below changes the posed screen while the provider
    // stays the same.
    setScreenMetricsProvider([&size] {
        ScreenMetrics m;
        m.virtualSize = size;
        m.logicalDpi = 192;
        return m;
    });
    EXPECT_DOUBLE_EQ(autoUIScale(), 1.5);
    size = QSize(2560, 1440);
    // The larger screen would allow 2.0, but the cached 1.5 is still returned until the reset
    // below.
    EXPECT_DOUBLE_EQ(autoUIScale(), 1.5);
    resetAutoUIScale();
    EXPECT_DOUBLE_EQ(autoUIScale(), 2.0);
}

TEST_F(UIScale, RequestsThatAreNotPositiveFiniteMeanAutomatic) {
    poseScreen(2560, 1440, 144, 96);  // automatic 1.5
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double request : {0.0, -1.0, nan, inf, -inf}) EXPECT_DOUBLE_EQ(effectiveUIScale(request), 1.5) << request;
    // A valid request is used as it is, without rounding to a step; only the screen's limit holds
    // it down, as with 3.0 on the next screen.
    EXPECT_DOUBLE_EQ(effectiveUIScale(1.3), 1.3);
    poseScreen(1440, 900);
    EXPECT_DOUBLE_EQ(effectiveUIScale(3.0), 1.5);
    // Below the smallest choice of the preferences (100%): a window without
    // controls otherwise, which only editing the settings could mend.
    for (double request : {1e-300, std::numeric_limits<double>::denorm_min(), 0.01, 0.99})
        EXPECT_DOUBLE_EQ(effectiveUIScale(request), 1.0) << request;
}

TEST_F(UIScale, TheScaleListFollowsTheScreenAndSelectsTheSavedValue) {
    struct Case {
        int w, h;
        double saved;
        QStringList texts;
        int current;
    };
    // The index counts the separator at 1, so 100% is 2, 125% is 3 and 300% is 8. A list ends at
    // its screen's limit, and a saved value that isn't a choice, such as 1.3, selects Auto.
    const Case cases[] = {
        {1440, 900, 0.0, {"Auto", "", "100%", "125%", "150%"}, 0},
        {1440, 900, 1.25, {"Auto", "", "100%", "125%", "150%"}, 3},
        {1440, 900, 1.3, {"Auto", "", "100%", "125%", "150%"}, 0},
        {1920, 1080, 2.0, {"Auto", "", "100%", "125%", "150%", "175%", "200%"}, 6},
        {2560, 1440, 3.0, {"Auto", "", "100%", "125%", "150%", "175%", "200%", "250%", "300%"}, 8},
    };
    for (const Case& c : cases) {
        poseScreen(c.w, c.h);
        // Written to the settings file before the box is filled, as the saved value is read from
        // there and not passed in.
        setUser(QStringLiteral("UIScale"), c.saved);
        QComboBox combo;
        // Must be gone afterwards: filling replaces old entries instead of adding to them.
        combo.addItem(QStringLiteral("stale"));
        fillScaleComboBox(&combo);
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
        EXPECT_EQ(texts, c.texts) << c.w;
        EXPECT_EQ(combo.currentIndex(), c.current) << c.w << " saved " << c.saved;
        EXPECT_EQ(combo.itemData(0).toDouble(), 0.0);
        EXPECT_FALSE(combo.itemData(1).isValid());  // the separator
        EXPECT_EQ(combo.iconSize(), QSize(0, 0));
    }
    // A null box is accepted and ignored.
    fillScaleComboBox(nullptr);
}

TEST_F(UIScale, WidgetSizesScaleFromTheirUnscaledValues) {
    QWidget w;
    w.setMinimumSize(100, 0);
    scaleWidgetBy(&w, false, 1.5);
    EXPECT_EQ(w.minimumSize(), QSize(150, 0));
    // The unscaled size is stored in a property at the first scaling, and later calls start from
    // it: 100 * 1.75 = 175, not 150 * 1.75. Repeated changes therefore add no rounding error and
    // 1.0 gives back the original.
    EXPECT_EQ(w.property(kMinSizeScaledProperty).toSize(), QSize(100, 0));
    scaleWidgetBy(&w, false, 1.75);
    EXPECT_EQ(w.minimumSize(), QSize(175, 0));
    scaleWidgetBy(&w, false, 1.0);
    EXPECT_EQ(w.minimumSize(), QSize(100, 0));

    QWidget unbounded;
    scaleWidgetBy(&unbounded, false, 2.0);
    // A widget without limits of its own gets no stored sizes, and its maximum stays at Qt's
    // 16777215, which means unlimited and must not be multiplied.
    EXPECT_FALSE(unbounded.property(kMinSizeScaledProperty).isValid());
    EXPECT_FALSE(unbounded.property(kMaxSizeScaledProperty).isValid());
    EXPECT_EQ(unbounded.maximumSize(), QSize(16777215, 16777215));

    QWidget wide;
    wide.setMaximumSize(16000000, 20);
    scaleWidgetBy(&wide, false, 3.0);
    // 16000000 * 3 would pass Qt's largest widget size, so the width is capped there; the height
    // is scaled as usual, 20 * 3 = 60.
    EXPECT_EQ(wide.maximumSize(), QSize(16777215, 60));

    // An ignoring parent keeps its size, its children are still scaled.
    QWidget parent;
    parent.setMinimumSize(10, 10);
    parent.setProperty(kIgnoreScaleProperty, true);
    auto* child = new QWidget(&parent);
    child->setMinimumSize(10, 10);
    // The second argument decides whether children are visited; with false the child stays at 10.
    scaleWidgetBy(&parent, false, 2.0);
    EXPECT_EQ(child->minimumSize(), QSize(10, 10));
    scaleWidgetBy(&parent, true, 2.0);
    EXPECT_EQ(parent.minimumSize(), QSize(10, 10));
    EXPECT_EQ(child->minimumSize(), QSize(20, 20));
    setIgnoreScale(&parent, false, true);
    // Switching the mark off removes the property instead of storing false.
    EXPECT_FALSE(parent.property(kIgnoreScaleProperty).isValid());
}

TEST_F(UIScale, LayoutsKeepTheirUnscaledMarginsSpacingsAndLines) {
    QWidget w;
    auto* grid = new QGridLayout(&w);
    grid->setContentsMargins(2, 3, 4, 5);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->addWidget(new QWidget, 0, 0);
    grid->addWidget(new QWidget, 1, 1);
    grid->setRowMinimumHeight(0, 10);
    grid->setColumnMinimumWidth(1, 20);
    auto* inner = new QHBoxLayout;
    inner->setSpacing(4);
    grid->addLayout(inner, 2, 0);

    scaleWidgetBy(&w, false, 2.0);
    EXPECT_EQ(grid->contentsMargins(), QMargins(4, 6, 8, 10));
    // The rectangle only serves as a container for four numbers: left, top, right and bottom, not
    // a position and a size.
    EXPECT_EQ(grid->property(kMarginsScaledProperty).toRect(), QRect(2, 3, 4, 5));
    EXPECT_EQ(grid->verticalSpacing(), 12);
    EXPECT_EQ(grid->property(kHSpacingScaledProperty).toInt(), 0);
    // A spacing set to 0 is stored too. toInt() also returns 0 for a property that doesn't exist,
    // so its validity has to be checked separately.
    EXPECT_TRUE(grid->property(kHSpacingScaledProperty).isValid());
    EXPECT_EQ(grid->rowMinimumHeight(0), 20);
    EXPECT_EQ(grid->columnMinimumWidth(1), 40);
    // One number per row, joined by commas. The third row comes from the nested layout, which is
    // scaled along with its parent.
    EXPECT_EQ(grid->property(kMinRowScaledProperty).toString(), QStringLiteral("10,0,0"));
    EXPECT_EQ(inner->spacing(), 8);

    scaleWidgetBy(&w, false, 1.5);
    // Fractions are cut off: the stored 3 and 5 give 4.5 and 7.5, which become 4 and 7.
    EXPECT_EQ(grid->contentsMargins(), QMargins(3, 4, 6, 7));
    EXPECT_EQ(grid->rowMinimumHeight(0), 15);
    EXPECT_EQ(inner->spacing(), 6);

    // Another row count than stored leaves the rows alone.
    grid->addWidget(new QWidget, 3, 0);
    grid->setRowMinimumHeight(3, 7);
    // The stored list has three rows and the grid now four, so both heights stay as they are,
    // while the margins still return to their originals.
    scaleWidgetBy(&w, false, 1.0);
    EXPECT_EQ(grid->rowMinimumHeight(0), 15);
    EXPECT_EQ(grid->rowMinimumHeight(3), 7);
    EXPECT_EQ(grid->contentsMargins(), QMargins(2, 3, 4, 5));

    QWidget formHolder;
    auto* form = new QFormLayout(&formHolder);
    form->setHorizontalSpacing(3);
    form->setVerticalSpacing(5);
    // A form layout keeps its two spacings apart like a grid, and it can be scaled directly,
    // without going through its widget.
    scaleLayout(form, 2.0);
    EXPECT_EQ(form->horizontalSpacing(), 6);
    EXPECT_EQ(form->verticalSpacing(), 10);
    scaleLayout(nullptr, 2.0);
}

TEST_F(UIScale, FontPixelSizeFollowsTheScale) {
    struct Case {
        double scale;
        int pixels;
    };
    // The fixture sets a 12 pixel font: 12 * 1.25 = 15 and 12 * 1.75 = 21. The 1.0 at the end
    // shows that the size returns to 12 rather than building on the last result.
    for (const Case& c : {Case{1.25, 15}, Case{1.75, 21}, Case{1.0, 12}}) {
        installTestKit(c.scale);
        EXPECT_EQ(QApplication::font().pixelSize(), c.pixels) << c.scale;
        EXPECT_EQ(m_app->property(kFontSizeScaledProperty).toInt(), 12);
    }
    // The stored value is the base, not the current font: 10 * 1.5 = 15, where 12 would give 18.
    m_app->setProperty(kFontSizeScaledProperty, 10);
    installTestKit(1.5);
    EXPECT_EQ(QApplication::font().pixelSize(), 15);
}

TEST_F(UIScale, WithoutASkinnedStyleTheScaleIsOneAndWidgetsAreLeftAlone) {
    QApplication::setStyle(QStringLiteral("Fusion"));
    EXPECT_DOUBLE_EQ(uiScale(), 1.0);
    QWidget w;
    w.setMinimumSize(10, 10);
    scaleWidget(&w, true);
    // Nothing is stored either, so the first skinned style afterwards still starts from the true
    // 10 and doubles it to 20.
    EXPECT_FALSE(w.property(kMinSizeScaledProperty).isValid());
    installTestKit(2.0);
    EXPECT_DOUBLE_EQ(uiScale(), 2.0);
    scaleWidget(&w, true);
    EXPECT_EQ(w.minimumSize(), QSize(20, 20));
}

TEST_F(UIScale, ChangingTheScaleTellsTheApplicationOnce) {
    poseScreen(1920, 1080);
    installTestKit();
    QList<double> scales;
    int styleChanges = 0;
    // Connected after the style is installed, so the installation itself isn't counted.
    QObject::connect(m_app.get(), &ZelvoApplication::styleScaleChanged, [&](double s) { scales << s; });
    QObject::connect(m_app.get(), &ZelvoApplication::styleChanged, [&] { ++styleChanges; });
    QWidget top;
    top.setMinimumSize(10, 10);
    top.show();
    changeUIScale(2.0);
    changeUIScale(2.0);
    // The limit is applied before the comparison with the current scale: 4.0 becomes 2.0, which is
    // already set, so no further signal is sent.
    changeUIScale(4.0);  // limited to 2.0
    EXPECT_EQ(scales, QList<double>{2.0});
    EXPECT_EQ(styleChanges, 0);
    EXPECT_DOUBLE_EQ(uiScale(), 2.0);
    // The one call reaches the open window and the font as well: 10 * 2 = 20, and 12 * 2 = 24
    // pixels.
    EXPECT_EQ(top.minimumSize(), QSize(20, 20));
    EXPECT_EQ(QApplication::font().pixelSize(), 24);
}
