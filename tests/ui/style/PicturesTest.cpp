// The manifest of the pictures the styles look up, and what each must be:
// every name resolves for the two modern styles (through their fallbacks)
// and loads, the handles are indexed, the size grip keeps its top rows
// clear, and every cursor loads.
#include "StyleTestFixture.h"
#include "support/TextContrast.h"

#include "ui/style/ModernStyle.h"
#include "ui/style/Style.h"
#include "ui/style/ZelvoOldStyle.h"
#include "support/MessageCapture.h"

#include <QFile>
#include <QImage>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

// The widget kit's picture bundle lives in the resources library;
// Q_INIT_RESOURCE must be used outside any namespace.
static void initWidgetBundle() {
    Q_INIT_RESOURCE(zelvowidgets);
}

using namespace Zelvo::Style;

namespace {

class Pictures : public StyleTest::StyleFixture {};

QStringList skinImages() {
    QStringList names;
    for (const char* state : {"normal", "checked", "partial"})
        for (const char* v : {"", "-hovered", "-clicked", "-disabled"})
            names << QStringLiteral("skin/checkbox-%1%2.svg").arg(QLatin1String(state), QLatin1String(v));
    for (const char* state : {"normal", "checked"})
        for (const char* v : {"", "-hovered", "-clicked", "-disabled"})
            names << QStringLiteral("skin/radiobutton-%1%2.svg").arg(QLatin1String(state), QLatin1String(v));
    for (const char* v : {"", "-hover", "-clicked", "-disabled"})
        names << QStringLiteral("skin/statusbar-resizeico%1.png").arg(QLatin1String(v));
    names << QStringLiteral("skin/toolbar-handle.png") << QStringLiteral("skin/toolbar-handle-simple.png");
    return names;
}

const char* const kStandardIcons[] = {"std/MessageBoxInformation", "std/MessageBoxWarning", "std/MessageBoxCritical",
                                      "std/MessageBoxQuestion",    "std/to_parent",         "std/new_folder",
                                      "std/view_detail",           "std/view_thumb",        "std/view_list",
                                      "std/arrow_back",            "std/arrow_forward"};

// The document presets panel's action icons and the news button's icon.
const char* const kPanelIcons[] = {"components/add", "components/delete", "components/cancel",
                                   "topbar/notifications"};

// The main window's top bar, the filters' tool palettes and Run buttons, and
// the history's checkpoint entries. Checkable ones carry a checked picture.
struct WindowIcon {
    const char* name;
    bool checkable;
};
const WindowIcon kWindowIcons[] = {
    {"topbar/click_me", false},   {"topbar/load_preset", false}, {"topbar/save_preset", false},
    {"topbar/help", false},       {"topbar/settings", false},    {"topbar/notifications", false},
    {"tools/hand", true},         {"tools/zoom", true},          {"tools/ns_preview", true},
    {"tools/run", false},         {"components/checkpoint", false}};

// The product page's badge of the skinned styles, one picture for all.
const char kSkinnedHomePage[] = ":/png/Resources/click_me";

// The title-bar buttons of the kit's frameless dialogs.
const char* const kTitleBarIcons[] = {"skin/top-icon-closew", "skin/top-icon-maxw", "skin/top-icon-restoresize",
                                      "skin/top-icon-minw"};

// The navigator's zoom-out and zoom-in buttons.
const char* const kNavigatorIcons[] = {"skin/palette-button-minus", "skin/palette-button-plus"};

const char* const kComponents[] = {"components/arrow_down-normal.svg", "components/arrow_down-checked.svg",
                                   "components/arrow_down-disabled.svg"};

const char* const kOldStyleImages[] = {"skin/slider_brush.png",       "skin/slider_blue_brush.png",
                                       "skin/slider_grey_brush.png",  "skin/slider_left_brush.png",
                                       "skin/slider_right_brush.png", "skin/progress_bar_left.png",
                                       "skin/progress_bar_right.png", "skin/progress_bar_no_bar.png",
                                       "skin/progress_bar_bar.png"};

const char* const kCursors[] = {
    "split_hor_cursor.svg", "split_ver_cursor.svg",  "split_hor_copy_cursor.svg", "split_ver_copy_cursor.svg",
    "size_hor_cursor.svg",  "size_hor_copy_cursor.svg", "size_ver_cursor.svg",   "size_ver_copy_cursor.svg",
    "rotate_cursor.svg",    "copy_rotate_cursor.svg", "move_pivot_cursor.svg",   "copy_cursor.svg",
    "move_cursor.svg",      "ZoomNone.png",           "ZoomIn.png",              "ZoomOut.png",
    "HandOpen.png",         "HandClose.png",          "EyeDrop_32x32.png",       "move_select_16x16.png"};

} // namespace

TEST_F(Pictures, EveryManifestNameResolvesForTheModernStyles) {
    for (const char* style : {"ModernGray", "ModernStyle"}) {
        setUIScale(createStyle(QString::fromLatin1(style)), 1.0);
        auto* skinned = qobject_cast<ZelvoStyle*>(QApplication::style());
        ASSERT_NE(skinned, nullptr);
        for (const QString& name : skinImages()) {
            QPixmapCache::clear();
            QPixmap pm;
            EXPECT_TRUE(skinned->findPixmap(name.toUtf8().constData(), pm)) << style << " " << name.toStdString();
            EXPECT_FALSE(pm.isNull()) << style << " " << name.toStdString();
        }
        for (const char* name : kPanelIcons) {
            const QIcon icon = iconByPrefix(QString::fromLatin1(name), QSize(16, 16));
            EXPECT_FALSE(icon.isNull()) << style << " " << name;
            EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << style << " " << name;
        }
        for (const char* name : kStandardIcons) {
            const QIcon icon = iconByPrefix(QString::fromLatin1(name), QSize(16, 16));
            EXPECT_FALSE(icon.isNull()) << style << " " << name;
            EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << style << " " << name;
            EXPECT_FALSE(QApplication::style()->standardIcon(QStyle::SP_ArrowBack).isNull());
        }
        for (const char* name : kComponents) {
            QPixmap pm;
            EXPECT_TRUE(loadPixmapForScale(pm, resourcePath(QString::fromLatin1(name)))) << style << " " << name;
        }
    }
}

TEST_F(Pictures, TitleBarIconsShowOnTheDialogPanelOfEveryStyle) {
    // Each style finds the four title-bar buttons (in its own folder or a
    // fallback), with a hovered and a pressed picture of their own, and the
    // glyph stands out of the panel the dialogs paint behind it.
    for (const QString& style : styleNames()) {
        setUIScale(createStyle(style), 1.0);
        const QColor panel = extendedColor(WindowBase);
        ASSERT_TRUE(panel.isValid()) << style.toStdString();
        for (const char* name : kTitleBarIcons) {
            const QIcon icon = iconByPrefix(QString::fromLatin1(name), QSize(16, 16));
            ASSERT_FALSE(icon.isNull()) << style.toStdString() << " " << name;
            const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
            EXPECT_NE(normal, icon.pixmap(16, 16, QIcon::Active).toImage()) << style.toStdString() << " " << name;
            EXPECT_NE(normal, icon.pixmap(16, 16, QIcon::Selected).toImage()) << style.toStdString() << " " << name;
            int contrast = 0;
            for (int y = 0; y < normal.height(); ++y)
                for (int x = 0; x < normal.width(); ++x) {
                    const QRgb p = normal.pixel(x, y);
                    if (qAlpha(p) == 255) contrast = std::max(contrast, std::abs(qGray(p) - qGray(panel.rgb())));
                }
            EXPECT_GE(contrast, 90) << style.toStdString() << " " << name;
        }
    }
}

TEST_F(Pictures, NavigatorZoomButtonsShowInEveryStyle) {
    // Each style finds both glyphs (its own or a fallback's), the minus and
    // the plus differ, a hovered picture of its own exists, and the glyph
    // stands out of the window colour the navigator sits on.
    for (const QString& style : styleNames()) {
        setUIScale(createStyle(style), 1.0);
        const QColor panel = QApplication::palette().color(QPalette::Window);
        QImage glyphs[2];
        int n = 0;
        for (const char* name : kNavigatorIcons) {
            const QIcon icon = iconByPrefix(QString::fromLatin1(name), QSize(16, 16));
            ASSERT_FALSE(icon.isNull()) << style.toStdString() << " " << name;
            const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
            EXPECT_NE(normal, icon.pixmap(16, 16, QIcon::Active).toImage()) << style.toStdString() << " " << name;
            int contrast = 0;
            for (int y = 0; y < normal.height(); ++y)
                for (int x = 0; x < normal.width(); ++x) {
                    const QRgb p = normal.pixel(x, y);
                    if (qAlpha(p) == 255) contrast = std::max(contrast, std::abs(qGray(p) - qGray(panel.rgb())));
                }
            EXPECT_GE(contrast, 60) << style.toStdString() << " " << name;
            glyphs[n++] = normal;
        }
        EXPECT_NE(glyphs[0], glyphs[1]) << style.toStdString();
    }
}

// The modern styles' check-box and radio-button skins come from their
// family's folder without a line about a file that is not there.
TEST_F(Pictures, TheModernSkinsAreFoundWithoutAMissingFileLine) {
    for (const char* style : {"ModernGray", "ModernStyle"}) {
        setUIScale(createStyle(QString::fromLatin1(style)), 1.0);
        auto* skinned = qobject_cast<ZelvoStyle*>(QApplication::style());
        ASSERT_NE(skinned, nullptr);
        ZelvoTest::MessageCapture log;
        for (const QString& name : skinImages()) {
            QPixmapCache::clear();
            QPixmap pm;
            EXPECT_TRUE(skinned->findPixmap(name.toUtf8().constData(), pm)) << style << " " << name.toStdString();
        }
        for (const QString& line : log.messages())
            EXPECT_FALSE(line.contains(QLatin1String("Cannot open file"))) << style << ": " << line.toStdString();
    }
}

TEST_F(Pictures, TheDarkFamilyFindsDarkSkins) {
    // The dark styles read the check marks of DarkStyle, the light ones those
    // of ZelvoStyle: the pictures differ.
    QImage dark, light;
    for (const char* style : {"ModernGray", "ModernStyle"}) {
        setUIScale(createStyle(QString::fromLatin1(style)), 1.0);
        QPixmapCache::clear();
        QPixmap pm;
        ASSERT_TRUE(qobject_cast<ZelvoStyle*>(QApplication::style())->findPixmap("skin/checkbox-checked.svg", pm));
        (QLatin1String(style) == QLatin1String("ModernGray") ? dark : light) = pm.toImage();
    }
    EXPECT_NE(dark, light);
    EXPECT_LT(qGray(dark.pixel(2, 2)), qGray(light.pixel(2, 2)));
}

TEST_F(Pictures, HandlesAreIndexedAndTheGripKeepsItsTopRowsClear) {
    for (const char* name : {"toolbar-handle.png", "toolbar-handle-simple.png"}) {
        const QImage image(QStringLiteral(":/Styles/ZelvoStyle/skin/") + QLatin1String(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.format(), QImage::Format_Indexed8) << name;
        EXPECT_GE(image.colorCount(), 4) << name;
        EXPECT_EQ(qAlpha(image.color(0)), 0) << name;
    }
    for (const char* v : {"", "-hover", "-clicked", "-disabled"}) {
        const QImage grip =
            QImage(QStringLiteral(":/Styles/ZelvoStyle/skin/statusbar-resizeico%1.png").arg(QLatin1String(v)))
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_GT(grip.height(), 5) << v;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < grip.width(); ++x) EXPECT_EQ(qAlpha(grip.pixel(x, y)), 0) << v << " " << x << "," << y;
        bool drawn = false;
        for (int y = 5; y < grip.height(); ++y)
            for (int x = 0; x < grip.width(); ++x) drawn = drawn || qAlpha(grip.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn) << v;
    }
}

TEST_F(Pictures, OldStyleImagesAndCursorsLoad) {
    for (const char* name : kOldStyleImages)
        EXPECT_FALSE(QPixmap(QStringLiteral(":/OldStyle/") + QLatin1String(name)).isNull()) << name;
    installTestKit(1.0);
    for (const char* name : kCursors) {
        const QCursor cursor = loadCursor(name);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << name;
        EXPECT_FALSE(cursor.pixmap().isNull()) << name;
    }
    EXPECT_EQ(QPixmap(QStringLiteral(":/cursors/EyeDrop_32x32.png")).size(), QSize(32, 32));
    EXPECT_EQ(QPixmap(QStringLiteral(":/cursors/ZoomIn.png")).size(), QSize(16, 16));
}

TEST_F(Pictures, EveryStyleHasBothPaletteFiles) {
    struct Case {
        const char* style;
        int extendedMin, extendedMax;
    };
    const Case cases[] = {{"ZelvoStyle", 83, 85}, {"MidStyle", 83, 85}, {"DarkStyle", 83, 85},
                          {"ModernStyle", 117, 117}, {"ModernGray", 117, 117}};
    for (const Case& c : cases) {
        std::unique_ptr<QStyle> style(createStyle(QString::fromLatin1(c.style)));
        auto* skinned = qobject_cast<ZelvoStyle*>(style.get());
        ASSERT_NE(skinned, nullptr);
        const int extended = skinned->extendedPalette()->size();
        EXPECT_GE(extended, c.extendedMin) << c.style;
        EXPECT_LE(extended, c.extendedMax) << c.style;
        QFile file(skinned->resourcePath() + QStringLiteral("Standard.palette"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.style;
        EXPECT_EQ(file.readAll().count("<color "), 19) << c.style;
    }
    std::unique_ptr<QStyle> modern(createStyle(QStringLiteral("ModernStyle")));
    const ExtendedPalette& light = *qobject_cast<ZelvoStyle*>(modern.get())->extendedPalette();
    EXPECT_EQ(light.value(TopBarBackground), qRgb(215, 215, 215));
    EXPECT_EQ(light.value(ButtonNormalColor), qRgb(215, 215, 215));
    // Light against dark: ModernStyle's window is lighter than ModernGray's.
    std::unique_ptr<QStyle> gray(createStyle(QStringLiteral("ModernGray")));
    EXPECT_GT(qGray(modern->standardPalette().color(QPalette::Window).rgb()),
              qGray(gray->standardPalette().color(QPalette::Window).rgb()));
}

TEST_F(Pictures, BasketMarkersLoadAtTheScaleWithTheirDiscColours) {
    initWidgetBundle();
    struct Case {
        const char* name;
        QRgb disc;
    };
    const Case cases[] = {{"basket0.svg", 0xFF0000}, {"basket1.svg", 0xFFE000},       {"basket2.svg", 0x00FF33},
                          {"basket3.svg", 0x00FFFF}, {"basket4.svg", 0x0033FF},       {"basket5.svg", 0xFF00FF},
                          {"basket6.svg", 0x6D6D6D}, {"basketDisable.svg", 0x7F7F7F}, {"basket7.svg", 0xD9D9D9}};
    for (double scale : {1.0, 2.0}) {
        installTestKit(scale);
        for (const Case& c : cases) {
            QPixmap pm;
            ASSERT_TRUE(loadPixmapForScale(pm, QStringLiteral(":/baskets/") + QLatin1String(c.name))) << c.name;
            const int side = int(32 * scale);
            ASSERT_EQ(pm.size(), QSize(side, side)) << c.name;
            const QImage image = pm.toImage();
            EXPECT_EQ(image.pixel(side / 2, side / 2) & 0xFFFFFF, c.disc) << c.name;
            EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 255) << c.name;
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << c.name;                          // round, not square
            EXPECT_EQ(image.pixel(side / 2, int(2 * scale)) & 0xFFFFFF, 0x77797Cu) << c.name;  // the ring
        }
    }
}

TEST_F(Pictures, WidgetKitIconsResolveInEveryStyleFamily) {
    // The split control's, the roll-up bar's and the roll-up box's icons:
    // each one loads in both modern styles and the skinned one, draws
    // something, and the expander shows another picture when checked.
    const char* const names[] = {
        "splitmodes/split_tabs",       "splitmodes/split_vert1",      "splitmodes/split_vert2",
        "splitmodes/split_hor1",       "splitmodes/split_hor2",       "splitmodes/split_back_white",
        "splitmodes/split_back_gray",  "splitmodes/split_back_black", "splitmodes/split_back_custom",
        "splitmodes/split_swap",       "png/expand_to_left",          "png/expand_to_right",
        "png/expand_to_top",           "png/expand_to_bottom",        "Docking/expander"};
    auto drawn = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) return true;
        return false;
    };
    for (const char* style : {"ModernGray", "ModernStyle", "ZelvoStyle"}) {
        setUIScale(createStyle(QString::fromLatin1(style)), 1.0);
        for (const char* name : names) {
            const QIcon icon = iconByPrefix(QString::fromLatin1(name), QSize(16, 16));
            ASSERT_FALSE(icon.isNull()) << style << " " << name;
            const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_TRUE(drawn(image)) << style << " " << name;
        }
        const QIcon expander = iconByPrefix(QStringLiteral("Docking/expander"), QSize(12, 12));
        EXPECT_NE(expander.pixmap(12, 12, QIcon::Normal, QIcon::Off).toImage(),
                  expander.pixmap(12, 12, QIcon::Normal, QIcon::On).toImage())
            << style;
    }
}

// The shapes layer panel's icons: fill modes, gradient kinds and direction,
// pen styles, caps and joins. Each resolves in every style family and draws
// something.
TEST_F(Pictures, ShapesPanelIconsResolveInEveryStyleFamily) {
    const char* const names[] = {
        "DocumentFilters/select_no_color_mode",        "DocumentFilters/select_solid_mode",
        "DocumentFilters/select_gradient_mode",        "DocumentFilters/Gradient/gradient_linear",
        "DocumentFilters/Gradient/gradient_radial",    "DocumentFilters/Gradient/gradient_angle",
        "DocumentFilters/Gradient/gradient_reflected", "DocumentFilters/Gradient/gradient_diamond",
        "DocumentFilters/Gradient/reverse_gradient",   "DocumentFilters/stroke_line",
        "DocumentFilters/stroke_dash",                 "DocumentFilters/stroke_dot",
        "DocumentFilters/stroke_dash_dot",             "DocumentFilters/stroke_dash_dot_dot",
        "DocumentFilters/flat_cap",                    "DocumentFilters/square_cap",
        "DocumentFilters/round_cap",                   "DocumentFilters/miter_join",
        "DocumentFilters/bevel_join",                  "DocumentFilters/round_join"};
    for (const char* style : {"ModernGray", "ModernStyle", "ZelvoStyle"}) {
        setUIScale(createStyle(QString::fromLatin1(style)), 1.0);
        for (const char* name : names) {
            const QIcon icon = iconByPrefix(QString::fromLatin1(name), QSize(20, 20));
            ASSERT_FALSE(icon.isNull()) << style << " " << name;
            const QImage image = icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
            bool drawn = false;
            for (int y = 0; y < image.height() && !drawn; ++y)
                for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
            EXPECT_TRUE(drawn) << style << " " << name;
        }
    }
}

namespace {

using TestSupport::contrastRatio;

// The strongest contrast of the picture's opaque pixels, laid over the panel.
double glyphContrast(const QImage& picture, QRgb panel) {
    double best = 1.0;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 255) best = std::max(best, contrastRatio(p, panel));
        }
    return best;
}

} // namespace

// Every picture of the window's buttons is found in every style (its own
// folder or a fallback), stands out of the bar or panel it sits on as well
// as a text must, shows another picture when hovered, and a tool shows
// another one when it is the chosen tool.
TEST_F(Pictures, TheWindowsButtonPicturesStandOutInEveryStyle) {
    for (const QString& style : styleNames()) {
        setUIScale(createStyle(style), 1.0);
        const QRgb topBar = extendedColor(TopBarBackground, QApplication::palette().color(QPalette::Window)).rgb();
        const QRgb window = QApplication::palette().color(QPalette::Window).rgb();
        ZelvoTest::MessageCapture log;
        for (const WindowIcon& entry : kWindowIcons) {
            const QIcon icon = iconByPrefix(QString::fromLatin1(entry.name), QSize());
            ASSERT_FALSE(icon.isNull()) << style.toStdString() << " " << entry.name;
            const QSize size = icon.actualSize(QSize(512, 512));
            ASSERT_TRUE(size.isValid()) << style.toStdString() << " " << entry.name;
            const QImage normal = icon.pixmap(size, QIcon::Normal, QIcon::Off).toImage();
            const QRgb panel = QLatin1String(entry.name).startsWith(QLatin1String("topbar/")) ? topBar : window;
            EXPECT_GE(glyphContrast(normal, panel), 4.5) << style.toStdString() << " " << entry.name;
            EXPECT_NE(normal, icon.pixmap(size, QIcon::Active, QIcon::Off).toImage())
                << style.toStdString() << " " << entry.name;
            if (entry.checkable) {
                EXPECT_NE(normal, icon.pixmap(size, QIcon::Normal, QIcon::On).toImage())
                    << style.toStdString() << " " << entry.name;
            }
        }
        for (const QString& line : log.messages())
            EXPECT_FALSE(line.contains(QLatin1String("failed"))) << style.toStdString() << ": " << line.toStdString();
        // The skinned styles' product page badge reads on every bar.
        const QIcon badge = iconByPrefix(QString::fromLatin1(kSkinnedHomePage), QSize());
        ASSERT_FALSE(badge.isNull()) << style.toStdString();
        EXPECT_GE(glyphContrast(badge.pixmap(24, 24).toImage(), topBar), 3.0) << style.toStdString();
    }
}

// The modern styles draw their check boxes and radio buttons from pictures
// of their own folder, every state of them.
TEST_F(Pictures, TheModernStylesHaveTheirOwnCheckAndRadioSkins) {
    for (const char* style : {"ModernGray", "ModernStyle"}) {
        for (const QString& name : skinImages()) {
            if (!name.endsWith(QLatin1String(".svg"))) continue;
            const QString path = QStringLiteral(":/Styles/%1/").arg(QLatin1String(style)) + name;
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
            QPixmap pm;
            EXPECT_TRUE(loadPixmapForScale(pm, path)) << path.toStdString();
        }
    }
}
