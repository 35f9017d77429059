// Style icons, pixmaps and cursors from the test kit's bundle: names, the
// fallbacks between style folders, the state images of the three sets, the
// scaling of PNG and SVG images, the engine's reloading, cursors and the
// application icon.
#include "StyleTestFixture.h"

#include "ui/style/StyleIcons.h"
#include "support/MessageCapture.h"

#include <QBitmap>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace Zelvo::Style;
using StyleTest::centreColor;

namespace {

class StyleIcons : public StyleTest::StyleFixture {};

// Starts with ":/", the form that resourcePath returns unchanged, and points to the testkit
// subfolder of the folder that installTestKit sets.
const QString kKit = QStringLiteral(":/Styles/TestKit/testkit/");

} // namespace

TEST_F(StyleIcons, AbsoluteNamesAreUsedAsTheyAre) {
    installTestKit();
    // One name for each accepted beginning: ":", "$", a letter with a colon, a slash and a
    // backslash. None gets the style's folder put in front; only the relative std/x below does.
    for (const char* name : {":/x", "$x", "C:x", "/x", "\\x"})
        EXPECT_EQ(resourcePath(QString::fromLatin1(name)), QString::fromLatin1(name)) << name;
    EXPECT_EQ(resourcePath(QStringLiteral("std/x")), QStringLiteral(":/Styles/TestKit/std/x"));
    // An empty name stays empty instead of becoming the bare folder, so callers can still tell
    // that no name was given.
    EXPECT_TRUE(resourcePath(QString()).isEmpty());
}

// The rows fix the search order. ModernGray looks in its own folder, then dark, mid and zelvo;
// MidStyle in its own, then dark and zelvo. ModernStyle and DarkStyle go to zelvo, and ZelvoStyle
// doesn't borrow from dark. The image dark_and_mid shows why order matters: ModernGray gets the
// dark one, MidStyle its own.
TEST_F(StyleIcons, MissingSetsAreBorrowedFromRelatedStylesInOrder) {
    struct Case {
        const char* style;
        const char* folder;
        const char* name;
        QColor expected;  // invalid: not found
    };
    // Each source folder has its own flat colour, so one centre pixel tells which folder an image
    // came from.
    const QColor zelvo(255, 0, 0), dark(0, 255, 0), mid(0, 0, 255), gray(255, 255, 0);
    const Case cases[] = {
        {"ModernGray", ":/Styles/ModernGray/", "testkit/gray_own", gray},
        {"ModernGray", ":/Styles/ModernGray/", "testkit/dark_only", dark},
        {"ModernGray", ":/Styles/ModernGray/", "testkit/dark_and_zelvo", dark},
        {"ModernGray", ":/Styles/ModernGray/", "testkit/mid_and_zelvo", mid},
        {"ModernGray", ":/Styles/ModernGray/", "testkit/dark_and_mid", dark},
        {"MidStyle", ":/Styles/MidStyle/", "testkit/dark_and_mid", mid},
        {"ModernGray", ":/Styles/ModernGray/", "testkit/zelvo_only", zelvo},
        {"ModernStyle", ":/Styles/ModernStyle/", "testkit/mid_and_zelvo", zelvo},
        {"ModernStyle", ":/Styles/ModernStyle/", "testkit/dark_only", QColor()},
        {"MidStyle", ":/Styles/MidStyle/", "testkit/dark_and_zelvo", dark},
        {"MidStyle", ":/Styles/MidStyle/", "testkit/zelvo_only", zelvo},
        {"DarkStyle", ":/Styles/DarkStyle/", "testkit/mid_and_zelvo", zelvo},
        {"ZelvoStyle", ":/Styles/ZelvoStyle/", "testkit/dark_only", QColor()},
        {"Fusion", ":/Styles/Nowhere/", "testkit/zelvo_only", zelvo},
    };
    for (const Case& c : cases) {
        // The object name and the folder are set separately. The last row uses both: neither
        // "Fusion" nor its folder belongs to a known style, and the lookup still ends at the zelvo
        // images.
        install(QString::fromLatin1(c.style), QString::fromLatin1(c.folder));
        // Opened after the style is installed, so that only warnings from the lookup itself are
        // compared.
        ZelvoTest::MessageCapture log("lib.style", QtWarningMsg);
        const QString name = QString::fromLatin1(c.name);
        const QIcon icon = iconByPrefix(name, QSize(16, 16));
        if (!c.expected.isValid()) {
            EXPECT_TRUE(icon.isNull()) << c.style << " " << c.name;
            // A failed search logs a single line with the relative name as it was asked for, not
            // one line per folder tried.
            EXPECT_EQ(log.messages(),
                      QStringList{QStringLiteral("Style::loadIconForEngine('%1') is failed\n").arg(name)});
            continue;
        }
        ASSERT_FALSE(icon.isNull()) << c.style << " " << c.name;
        EXPECT_EQ(centreColor(icon.pixmap(16, 16)), c.expected) << c.style << " " << c.name;
        // Borrowing is silent: an image found in a later folder gives no warning.
        EXPECT_TRUE(log.messages().isEmpty()) << c.style << " " << c.name;
    }
}

TEST_F(StyleIcons, SvgSetStatesAndTheirReplacements) {
    installTestKit();
    // The size is asked for at scale 1.0, so the 16 x 16 pixmaps below are taken without resizing
    // and their flat colours stay exact.
    const QIcon full = iconByPrefixAbs(kKit + QStringLiteral("svgfull"), QSize(16, 16), true);
    struct State {
        QIcon::Mode mode;
        QIcon::State state;
        int grey;
    };
    // The greys rise in steps of 0x10, one per mode and state, so a swapped pair of images shows
    // up as a wrong grey and the failure text names the state.
    const State states[] = {
        {QIcon::Normal, QIcon::Off, 0x10},   {QIcon::Active, QIcon::Off, 0x20}, {QIcon::Selected, QIcon::Off, 0x30},
        {QIcon::Disabled, QIcon::Off, 0x40}, {QIcon::Normal, QIcon::On, 0x50},  {QIcon::Active, QIcon::On, 0x60},
        {QIcon::Selected, QIcon::On, 0x70},  {QIcon::Disabled, QIcon::On, 0x80},
    };
    for (const State& s : states)
        EXPECT_EQ(centreColor(full.pixmap(16, 16, s.mode, s.state)), QColor(s.grey, s.grey, s.grey))
            << s.mode << "/" << s.state;

    // Only normal and clicked: hovered is the normal image, the disabled one
    // the normal image at a quarter opacity, and a hovered checked button
    // shows the clicked image.
    const QIcon bare = iconByPrefixAbs(kKit + QStringLiteral("svgbare"), QSize(16, 16), true);
    EXPECT_EQ(centreColor(bare.pixmap(16, 16, QIcon::Active, QIcon::Off)), QColor(0xc0, 0, 0));
    EXPECT_EQ(centreColor(bare.pixmap(16, 16, QIcon::Selected, QIcon::Off)), QColor(0, 0xc0, 0));
    // A quarter of 255 is 63.75, hence alpha 64. Red 192 is then stored premultiplied as about 48
    // and read back as 48 * 255 / 64 = 191, so exact equality can't be asked for.
    const QColor faded = centreColor(bare.pixmap(16, 16, QIcon::Disabled, QIcon::Off));
    EXPECT_NEAR(faded.alpha(), 64, 1);
    EXPECT_NEAR(faded.red(), 0xc0, 3);  // premultiplied on the way
    EXPECT_EQ(centreColor(bare.pixmap(16, 16, QIcon::Active, QIcon::On)), QColor(0, 0xc0, 0));
}

TEST_F(StyleIcons, BrokenSvgFilesWarnWithTheirNames) {
    installTestKit();
    {
        // Each block has its own capture, so a list holds just the messages of its own set. Here
        // the normal image can't be read, and without it there is no icon at all.
        ZelvoTest::MessageCapture log("lib.style", QtWarningMsg);
        EXPECT_TRUE(iconByPrefixAbs(kKit + QStringLiteral("svgbroken"), QSize(16, 16), true).isNull());
        EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Style::iconByPrefixAbsSvg('%1') is failed\n")
                                                  .arg(kKit + QStringLiteral("svgbroken-normal.svg"))});
    }
    {
        ZelvoTest::MessageCapture log("lib.style", QtWarningMsg);
        // An unreadable checked image doesn't cost the whole icon: the hovered checked state falls
        // back to green, as in a set that has no checked image, and the log names the checked file
        // alone.
        const QIcon icon = iconByPrefixAbs(kKit + QStringLiteral("svgbadchecked"), QSize(16, 16), true);
        EXPECT_EQ(centreColor(icon.pixmap(16, 16, QIcon::Active, QIcon::On)), QColor(0, 0xc0, 0));
        EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Style::iconByPrefixAbsSvg('%1') is failed\n")
                                                  .arg(kKit + QStringLiteral("svgbadchecked-checked.svg"))});
    }
    {
        ZelvoTest::MessageCapture log("lib.style", QtWarningMsg);
        EXPECT_TRUE(iconByPrefixAbs(kKit + QStringLiteral("nothing"), QSize(16, 16), false).isNull());
        EXPECT_TRUE(iconByPrefixAbs(kKit + QStringLiteral("nothing"), QSize(16, 16), true).isNull());
        // Two failed calls, but one line expected, and it names the PNG normal image: that an SVG
        // set doesn't exist is not reported by itself.
        EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Style::iconByPrefixAbs('%1') is failed\n")
                                                  .arg(kKit + QStringLiteral("nothing-normal.png"))});
    }
}

TEST_F(StyleIcons, PngSetsAndSingleImages) {
    installTestKit(1.0);
    // At 1.0 a PNG keeps its own size whatever was asked.
    const QIcon single = iconByPrefixAbs(kKit + QStringLiteral("single"), QSize(40, 40), true);
    EXPECT_EQ(single.availableSizes(QIcon::Normal, QIcon::Off), QList<QSize>{QSize(20, 10)});
    // The one image also serves the hovered and the hovered checked state.
    EXPECT_EQ(centreColor(single.pixmap(20, 10, QIcon::Active, QIcon::Off)), QColor(0, 200, 0));
    EXPECT_EQ(centreColor(single.pixmap(20, 10, QIcon::Active, QIcon::On)), QColor(0, 200, 0));
    // Asked through availableSizes because pixmap() could hide the gap: QIcon can make a disabled
    // picture from the normal one.
    EXPECT_TRUE(single.availableSizes(QIcon::Disabled, QIcon::Off).isEmpty());

    // At 1.5 it is 1.5 times the request, aspect ratio or not; without a
    // request 1.5 times its own height.
    installTestKit(1.5);
    // 40 * 1.5 = 60 on both sides, so the 20 x 10 image is stretched to a square.
    EXPECT_EQ(iconByPrefixAbs(kKit + QStringLiteral("single"), QSize(40, 40), true).availableSizes(),
              QList<QSize>{QSize(60, 60)});
    // With no valid size the height 10 becomes 15, and the width follows the 2:1 shape to 30.
    EXPECT_EQ(iconByPrefixAbs(kKit + QStringLiteral("single"), QSize(-1, -1), true).availableSizes(),
              QList<QSize>{QSize(30, 15)});

    // Back to 1.0, since at 1.5 the set's images would be resized and no longer have their own
    // size.
    installTestKit(1.0);
    const QIcon png = iconByPrefixAbs(kKit + QStringLiteral("pngset"), QSize(12, 12), true);
    // As in the SVG sets, the clicked image also stands for hovered and checked together. Unlike
    // there, no faded disabled image is made, which the last check of this case shows.
    EXPECT_EQ(centreColor(png.pixmap(12, 12, QIcon::Selected, QIcon::Off)), QColor(0, 200, 200));
    EXPECT_EQ(centreColor(png.pixmap(12, 12, QIcon::Active, QIcon::On)), QColor(0, 200, 200));
    EXPECT_TRUE(png.availableSizes(QIcon::Disabled, QIcon::Off).isEmpty());
}

TEST_F(StyleIcons, SvgIsRenderedAtTheRequestTimesTheScale) {
    installTestKit(1.25);
    const QIcon icon = iconByPrefixAbs(kKit + QStringLiteral("svgbare"), QSize(24, 24), true);
    // 24 * 1.25 = 30. The scale is applied before rendering, so the icon holds the larger image
    // and nothing is enlarged afterwards.
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(30, 30)});
    QSvgRenderer renderer(kKit + QStringLiteral("svgbare-normal.svg"));
    // A request with a zero side is dropped as a whole, the 5 included, and the SVG's own 16 x 16
    // is taken: 16 * 2.0 = 32. The scale passed in counts here, not the style's 1.25.
    EXPECT_EQ(renderSvg(renderer, QSize(0, 5), 2.0).size(), QSize(32, 32));
    QPixmap out;
    EXPECT_TRUE(loadPixmapForScale(out, kKit + QStringLiteral("svgbare-normal.svg")));
    // No size is given, so the image's own 16 pixels are multiplied by the style's scale: 16 *
    // 1.25 = 20.
    EXPECT_EQ(out.size(), QSize(20, 20));
    const QString cursor = QStringLiteral(":/cursors/testkit_cursor.svg");
    EXPECT_TRUE(loadPixmap(out, cursor, QSize(8, 8)));
    // A size given to loadPixmap is final: 8, not 8 * 1.25 = 10.
    EXPECT_EQ(out.size(), QSize(8, 8));
    EXPECT_FALSE(loadPixmap(out, QStringLiteral(":/cursors/testkit_missing.svg"), QSize(8, 8)));
    // Failure clears the output. It still held the 8 x 8 cursor from the call before, so a caller
    // who ignores the result sees a null pixmap, not an old image.
    EXPECT_TRUE(out.isNull());
    // A path whose first "svg" is not its end is read as an image file, at
    // its own size whatever was asked.
    EXPECT_TRUE(loadPixmap(out, kKit + QStringLiteral("svgbare-normal.svg"), QSize(8, 8)));
    EXPECT_EQ(out.size(), QSize(16, 16));
    EXPECT_TRUE(loadPixmap(out, kKit + QStringLiteral("single.png"), QSize(8, 8)));
    EXPECT_EQ(out.size(), QSize(20, 10));
}

TEST_F(StyleIcons, AnEngineReloadsOncePerScaleOrStyleChange) {
    ZelvoStyle* style = installTestKit(1.0);
    StyleIconEngine engine(QStringLiteral("testkit/svgbare"), QSize(16, 16));
    // The constructor already loads, so the counts below start at one.
    EXPECT_EQ(engine.loadCount(), 1);
    // Left unfilled, because only the load count is read and never the pixels.
    QImage target(64, 64, QImage::Format_ARGB32);
    QPainter painter(&target);
    engine.paint(&painter, QRect(0, 0, 64, 64), QIcon::Normal, QIcon::Off);
    engine.paint(&painter, QRect(0, 0, 64, 64), QIcon::Normal, QIcon::Off);
    EXPECT_EQ(engine.loadCount(), 1);
    style->setUIScaleValue(2.0);
    // Setting the scale doesn't load anything in this test's view; the next query notices the
    // change. The answer is 16 * 2.0 = 32 although 64 is on offer, and the paint after it finds
    // the images ready, so both together add one load.
    EXPECT_EQ(engine.actualSize(QSize(64, 64), QIcon::Normal, QIcon::Off), QSize(32, 32));
    engine.paint(&painter, QRect(0, 0, 64, 64), QIcon::Normal, QIcon::Off);
    EXPECT_EQ(engine.loadCount(), 2);
    // QApplication deletes the style it replaces, so the pointer in style must not be used from
    // here on. The engine compares folder and scale rather than style objects, hence no reload.
    installTestKit(2.0)->setProperty(kResourcePathProperty, QStringLiteral(":/Styles/TestKit/"));
    engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
    EXPECT_EQ(engine.loadCount(), 2);  // a new style object with the same folder and scale
    // The scale stays at 2.0 and only the folder differs, which is enough for another load.
    install(QStringLiteral("ZelvoStyle"), QStringLiteral(":/Styles/ZelvoStyle/"), 2.0);
    engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
    EXPECT_EQ(engine.loadCount(), 3);
    painter.end();

    // clone() hands over a new engine that the caller must delete.
    std::unique_ptr<QIconEngine> copy(engine.clone());
    EXPECT_EQ(copy->iconName(), QStringLiteral("testkit/svgbare"));
    // The icon of a relative name follows the style: copies included.
    installTestKit(1.0);
    const QIcon icon = iconByPrefix(QStringLiteral("testkit/svgbare"), QSize(16, 16));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(16, 16));
    const QIcon same = icon;
    // Fetched again from the application because the style has been replaced since the start. The
    // icon was copied before this change, and the copy still answers 16 * 1.5 = 24.
    qobject_cast<ZelvoStyle*>(QApplication::style())->setUIScaleValue(1.5);
    EXPECT_EQ(same.actualSize(QSize(64, 64)), QSize(24, 24));
    // A name found in no folder gives a null icon, not one with an empty engine, so isNull() is a
    // usable test for callers.
    EXPECT_TRUE(iconByPrefix(QStringLiteral("testkit/nowhere"), QSize(16, 16)).isNull());
}

TEST_F(StyleIcons, CursorsFollowTheScaleUnlessSized) {
    installTestKit(1.5);
    const QCursor scaled = loadCursor("testkit_cursor.svg");
    // 16 * 1.5 = 24, and with no hot spot given the centre is used: 24 / 2 = 12.
    EXPECT_EQ(scaled.pixmap().size(), QSize(24, 24));
    EXPECT_EQ(scaled.hotSpot(), QPoint(12, 12));
    // A given size is in final pixels: 32, not 48. The hot spot is taken as it is too, (3, 1)
    // without the scale.
    const QCursor sized = loadCursor("testkit_cursor.svg", 3, 1, QSize(32, 32));
    EXPECT_EQ(sized.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(sized.hotSpot(), QPoint(3, 1));
    EXPECT_EQ(loadCursor(QStringLiteral("testkit_cursor.svg"), -1, -1, 32).pixmap().size(), QSize(32, 32));
    QCursor out;
    // This overload writes to its first argument. The two -1 for the hot spot ask for the centre,
    // and -1 as the size lets the PNG follow the scale like the SVG.
    loadCursor(out, "testkit_cursor.png", -1, -1, -1);
    EXPECT_EQ(out.pixmap().size(), QSize(24, 24));
    // At this scale 32 would become 96 if a given size were multiplied after all.
    installTestKit(3.0);
    EXPECT_EQ(loadCursor("testkit_cursor.svg", -1, -1, QSize(32, 32)).pixmap().size(), QSize(32, 32));
    const QCursor missing = loadCursor("testkit_missing.svg");
    // Both checks are needed: the shape and the missing pixmap show that a file not found gives
    // the plain arrow, not a bitmap cursor without a picture.
    EXPECT_EQ(missing.shape(), Qt::ArrowCursor);
    EXPECT_TRUE(missing.pixmap().isNull());
}

TEST_F(StyleIcons, ApplicationIconPixmapsAtAWidth) {
    installTestKit(1.5);
    // The application icon has 16, 24, 32, ... 256 pixels.
    EXPECT_EQ(appIconPixmap(16, false).width(), 16);
    // 20 lies between two sizes of the icon and 300 above its largest, yet the pixmap has exactly
    // the width asked for.
    EXPECT_EQ(appIconPixmap(20, false).width(), 20);
    EXPECT_EQ(appIconPixmap(300, false).width(), 300);
    // The last argument applies the interface scale to the width: 16 * 1.5 = 24.
    EXPECT_EQ(appIconPixmap(16, true).width(), 24);
    EXPECT_EQ(appIconPixmap(15, true).width(), 23);  // 22.5 away from zero
    EXPECT_TRUE(appIconPixmap(0, false).isNull());
}

TEST(StyleIconsWithoutZelvoApplication, AppIconPixmapIsNull) {
    // Qt allows one application object at a time. The case is a plain TEST, as the fixture would
    // create a ZelvoApplication, and it relies on earlier cases having deleted theirs.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // Set before the QApplication below, which reads the platform while it is constructed.
    ZelvoTest::ScopedEnv env("QT_QPA_PLATFORM", "minimal");
    // QApplication keeps a reference to argc and the pointer argv, so these are declared before it
    // and outlive it.
    int argc = 1;
    char name[] = "test_ui_style";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // With a window icon set, the null pixmap can't be put down to a missing icon.
    app.setWindowIcon(QIcon(QStringLiteral(":/cursors/testkit_cursor.png")));
    EXPECT_TRUE(appIconPixmap(16, false).isNull());
    EXPECT_DOUBLE_EQ(uiScale(), 1.0);
}
