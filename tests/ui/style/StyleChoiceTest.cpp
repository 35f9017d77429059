// Choosing and installing the styles: creation by name, installation with
// the interface scale on posed screens, the style list in English, and the
// family test.
#include "StyleTestFixture.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/Style.h"
#include "ui/style/ZelvoOldStyle.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <limits>

using namespace Zelvo::Style;

namespace {

// Tests on this fixture have the application as m_app, a posable screen and stored user settings
// to work with; the test that needs no application at all is kept off it.
class StyleChoice : public StyleTest::StyleFixture {};

// Collects the texts in row order, so one comparison checks wording, order and count together.
QStringList itemTexts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
}

} // namespace

TEST_F(StyleChoice, CreateStyleGivesTheClassOfTheName) {
    struct Case {
        const char* asked;
        const char* className;
        const char* name;
        const char* folder;
        int family;  // -1: no BaseStyle
    };
    // The lower-case "moderngray" row yields ZelvoStyle: names match by exact case, and the
    // fallback differs from defaultStyleName(), which is ModernGray.
    const Case cases[] = {
        {"ZelvoStyle", "Zelvo::Style::ZelvoStyle", "ZelvoStyle", ":/Styles/ZelvoStyle/", 0},
        {"MidStyle", "Zelvo::Style::MidStyle", "MidStyle", ":/Styles/MidStyle/", 0},
        {"DarkStyle", "Zelvo::Style::DarkStyle", "DarkStyle", ":/Styles/DarkStyle/", 0},
        {"ModernStyle", "Zelvo::Style::ModernStyle", "ModernStyle", ":/Styles/ModernStyle/", 1},
        {"ModernGray", "Zelvo::Style::ModernGray", "ModernGray", ":/Styles/ModernGray/", 1},
        {"ZelvoOldStyle", "QProxyStyle", "ZelvoOldStyle", ":/OldStyle/", -1},
        {"", "Zelvo::Style::ZelvoStyle", "ZelvoStyle", ":/Styles/ZelvoStyle/", 0},
        {"moderngray", "Zelvo::Style::ZelvoStyle", "ZelvoStyle", ":/Styles/ZelvoStyle/", 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QStyle> style(createStyle(QString::fromLatin1(c.asked)));
        // An assertion, not an expectation, because the lines below dereference the pointer.
        ASSERT_NE(style, nullptr);
        EXPECT_STREQ(style->metaObject()->className(), c.className) << c.asked;
        EXPECT_EQ(style->objectName(), QString::fromLatin1(c.name)) << c.asked;
        EXPECT_EQ(style->property(kResourcePathProperty).toString(), QString::fromLatin1(c.folder)) << c.asked;
        // The cast gives null for ZelvoOldStyle, a QProxyStyle outside the BaseStyle hierarchy,
        // and that is reported as -1.
        const auto* base = dynamic_cast<const BaseStyle*>(style.get());
        EXPECT_EQ(base ? base->styleFamily() : -1, c.family) << c.asked;
        // A new style has no parent, so whoever called createStyle() owns it until it is
        // installed; here that is the unique_ptr.
        EXPECT_EQ(style->parent(), nullptr);
    }
    // ZelvoOldStyle is absent from the list although createStyle() accepts its name.
    EXPECT_EQ(styleNames(), (QStringList{"ZelvoStyle", "MidStyle", "DarkStyle", "ModernStyle", "ModernGray"}));
    EXPECT_EQ(defaultStyleName(), QStringLiteral("ModernGray"));
    EXPECT_TRUE(modernStylesOnly());
    EXPECT_EQ(int(dialogWindowFlags()), 0x2001003);
}

TEST_F(StyleChoice, TheOldStyleIsForeignToTheScaleAndTheFamily) {
    poseScreen(1920, 1080);
    // Starts from a modern style at 2.0, so the later checks show that the old style really resets
    // the scale and the family rather than finding them at their defaults.
    setUIScale(createStyle(QStringLiteral("ModernGray")), 2.0);
    EXPECT_TRUE(isModern());
    setUIScale(createStyle(QStringLiteral("ZelvoOldStyle")), 2.0);
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ZelvoOldStyle"));
    EXPECT_FALSE(isModern());
    EXPECT_DOUBLE_EQ(uiScale(), 1.0);
    // With a foreign style installed there is no extended palette to ask, and the fallback colour
    // passed in comes back unchanged.
    EXPECT_EQ(extendedColor(TopBarBackground, Qt::red), QColor(Qt::red));
    // DarkStyle is a BaseStyle, but of family 0, so deriving from BaseStyle is not enough to count
    // as modern.
    setUIScale(createStyle(QStringLiteral("DarkStyle")), 1.0);
    EXPECT_FALSE(isModern());
}

TEST_F(StyleChoice, InstallingTakesTheScaleWithinTheScreensLimit) {
    // NaN compares false with any bound, so a plain range check would let it through; it needs its
    // own handling.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int w, h;
        double dpi;
        double requested;
        double installed;
    };
    // Automatic follows the screen's density: 144 dpi against the usual 96 gives 1.5. On the
    // 1440x900 screen a request for 3.0 is cut to 1.5, while 1.3 fits its screen and is kept
    // exactly.
    const Case cases[] = {
        {2560, 1440, 144, 0.0, 1.5},   // automatic
        {2560, 1440, 144, nan, 1.5},   // automatic
        {2560, 1440, 144, -2.0, 1.5},  // automatic
        {1440, 900, 96, 3.0, 1.5},     // the screen's limit
        {2560, 1440, 96, 1.3, 1.3},    // unrounded
    };
    for (const Case& c : cases) {
        // The screen must be posed before installing, since both the automatic scale and the limit
        // depend on it.
        poseScreen(c.w, c.h, c.dpi);
        setUIScale(createStyle(QStringLiteral("ModernGray")), c.requested);
        EXPECT_DOUBLE_EQ(uiScale(), c.installed) << c.requested;
        // The application reports the scale too, and must agree with uiScale() after the request
        // is adjusted.
        EXPECT_DOUBLE_EQ(m_app->styleScale(), c.installed) << c.requested;
    }
    // The saved scale; a NaN there is automatic too.
    poseScreen(2560, 1440, 144);
    setUser(QStringLiteral("UIScale"), 1.25);
    applySavedUIScale(createStyle(QStringLiteral("ModernStyle")));
    EXPECT_DOUBLE_EQ(uiScale(), 1.25);
    setUser(QStringLiteral("UIScale"), nan);
    applySavedUIScale(createStyle(QStringLiteral("ModernStyle")));
    EXPECT_DOUBLE_EQ(uiScale(), 1.5);
    // A tiny saved scale gives the smallest the preferences offer.
    setUser(QStringLiteral("UIScale"), 1e-300);
    // 1e-300 is positive, so it does not count as automatic; it is raised to 1.0 instead of giving
    // the 1.5 this screen would get.
    applySavedUIScale(createStyle(QStringLiteral("ModernStyle")));
    EXPECT_DOUBLE_EQ(uiScale(), 1.0);
}

TEST_F(StyleChoice, InstallingReplacesTheStyleAndTellsTheApplication) {
    poseScreen(1920, 1080);
    setUIScale(createStyle(QStringLiteral("ModernStyle")), 1.0);
    // A QPointer turns null when its object is destroyed, which lets the test see the old style's
    // deletion without touching freed memory.
    QPointer<QStyle> old = QApplication::style();
    QWidget panel;
    panel.setEnabled(false);
    setFakeDisabled(&panel, kEnterFakeDisabled, true);
    // Set while the scale is 1.0. Installing at 2.0 turns 10 into 20, and going on to 1.5
    // multiplies by 1.5 / 2.0, giving 15.
    panel.setMinimumSize(10, 10);
    QList<double> scales;
    int styleChanges = 0;
    // Connected after the first installation, so only the three that follow are recorded.
    QObject::connect(m_app.get(), &ZelvoApplication::styleScaleChanged, [&](double s) { scales << s; });
    QObject::connect(m_app.get(), &ZelvoApplication::styleChanged, [&] { ++styleChanges; });

    setUIScale(createStyle(QStringLiteral("ModernGray")), 2.0);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ModernGray"));
    // Installation passes ownership to the application, so callers must not delete the style
    // afterwards.
    EXPECT_EQ(QApplication::style()->parent(), m_app.get());
    // The fake-disabled mark is removed from existing widgets by the change of style, not merely
    // ignored.
    EXPECT_FALSE(panel.property(kFakeDisabledProperty).isValid());
    EXPECT_FALSE(isFakeDisabled(&panel));
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(74, 74, 74));
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::WindowText), QColor(105, 105, 105));
    EXPECT_EQ(panel.minimumSize(), QSize(20, 20));
    EXPECT_EQ(QApplication::font().pixelSize(), 24);

    // Same style name and same scale again: styleChanged is still emitted, but styleScaleChanged
    // is not. Hence three style changes against two recorded scales.
    setUIScale(createStyle(QStringLiteral("ModernGray")), 2.0);
    setUIScale(createStyle(QStringLiteral("ModernStyle")), 1.5);
    EXPECT_EQ(scales, (QList<double>{2.0, 1.5}));
    EXPECT_EQ(styleChanges, 3);
    EXPECT_EQ(panel.minimumSize(), QSize(15, 15));
}

TEST_F(StyleChoice, TheStyleListOffersTheModernStylesUnlessOldOnesAreShown) {
    setUIScale(createStyle(QStringLiteral("ModernGray")), 1.0);
    struct Case {
        bool showOld;
        const char* saved;  // null: none stored
        QStringList texts;
        int current;
    };
    const QStringList modern{"Light", "Dark"};
    const QStringList all{"Light (classic)", "Gray (classic)", "Dark (classic)", "Light", "Dark"};
    // With old styles hidden, a saved DarkStyle selects row 1, its modern counterpart. With
    // nothing saved the installed style decides, so ModernGray is row 1 of the short list and row
    // 4 of the full one. ZelvoOldStyle has no row and falls to row 0.
    const Case cases[] = {
        {false, "DarkStyle", modern, 1},
        {false, "ModernStyle", modern, 0},
        {false, nullptr, modern, 1},  // the installed ModernGray
        {true, nullptr, all, 4},
        {true, "MidStyle", all, 1},
        {true, "ZelvoOldStyle", all, 0},
    };
    for (const Case& c : cases) {
        setUser(QStringLiteral("Preferences/ShowOldStyle"), c.showOld);
        QSettings s(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName());
        if (c.saved)
            s.setValue(QStringLiteral("Style"), QString::fromLatin1(c.saved));
        else
            s.remove(QStringLiteral("Style"));
        // Writes the change out before the combo is filled, so that other QSettings objects can
        // read it.
        s.sync();
        QComboBox combo;
        // A leftover item shows that filling replaces the contents instead of appending to them.
        combo.addItem(QStringLiteral("stale"));
        fillStyleComboBox(&combo);
        EXPECT_EQ(itemTexts(combo), c.texts) << c.showOld << " " << (c.saved ? c.saved : "-");
        EXPECT_EQ(combo.currentIndex(), c.current) << c.showOld << " " << (c.saved ? c.saved : "-");
        EXPECT_EQ(combo.iconSize(), QSize(0, 0));
        // The visible text and the stored name differ: "Dark" carries ModernGray, so code reading
        // the choice must use the item data.
        if (c.texts == modern) {
            EXPECT_EQ(combo.itemData(0).toString(), QStringLiteral("ModernStyle"));
            EXPECT_EQ(combo.itemData(1).toString(), QStringLiteral("ModernGray"));
        }
    }
    // A null combo is accepted and does nothing; the test passes by not crashing.
    fillStyleComboBox(nullptr);
}

TEST_F(StyleChoice, EditableCombosFollowTheFirstFlag) {
    QComboBox combo;
    // The two flags are opposed in both calls, so the result shows which one decides.
    setComboEditable(&combo, true, false);
    EXPECT_TRUE(combo.isEditable());
    setComboEditable(&combo, false, true);
    EXPECT_FALSE(combo.isEditable());
    setComboEditable(nullptr, true, true);
}

// A plain TEST, because the fixture would supply an application.
TEST(StyleChoiceWithoutApplication, AStyleIsDeletedWhenNothingCanOwnIt) {
    // Stops here if an application is still alive, as the style would then get an owner and the
    // checks below would mean nothing.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QPointer<QStyle> style = createStyle(QStringLiteral("ZelvoStyle"));
    // setUIScale() takes ownership even when it cannot install, so it deletes the style itself and
    // the caller has nothing to free.
    setUIScale(style, 1.0);
    EXPECT_TRUE(style.isNull());
    EXPECT_FALSE(isModern());
}
