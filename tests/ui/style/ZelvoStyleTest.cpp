// The skinned style class: identity, skin lookup with its fallbacks and
// cache, palettes, polish, the busy-bar animation on real bars, standard
// icons, layout spacing, and the shared drawing pieces checked on a
// recording paint device.
#include "StyleTestFixture.h"

#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/WidgetMarks.h"
#include "support/MessageCapture.h"
#include "support/RecordingPaintDevice.h"
#include "support/RecordingProxyStyle.h"
#include "support/TextContrast.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Zelvo::Style;
using StyleTest::centreColor;
using TestSupport::PaintedPrimitive;

namespace {

// Exercises the style classes both directly and as the application's style, then checks what comes
// back: pixmaps, palettes, log lines, widget state and recorded paint calls. Tests that depend on
// widgets being polished, shown or grabbed install a style first, because widgets ask the
// application's style. Others build a local style and query it alone. Drawing helpers paint on a
// recording device, so exact coordinates, pens and clips can be compared instead of pixels.
// Pixmaps go through the process-wide QPixmapCache, which the skin test clears wherever an older
// entry could hide the result.
class SkinnedStyle : public StyleTest::StyleFixture {};

// Runs the event loop for at least the given time, so timers fire and posted repaints arrive. The
// short sleep between passes keeps the wait from spinning the processor.
void processFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// Counts paint events as the widget receives them and still paints normally, so a test can tell
// which bars the style's timer repaints.
class CountingBar : public QProgressBar {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        QProgressBar::paintEvent(e);
    }
};

} // namespace

TEST_F(SkinnedStyle, ClassesNamesAndFolders) {
    struct Case {
        ZelvoStyle* style;
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {new ZelvoStyle, "ZelvoStyle", ":/Styles/ZelvoStyle/"},
        {new DarkStyle, "DarkStyle", ":/Styles/DarkStyle/"},
        {new MidStyle, "MidStyle", ":/Styles/MidStyle/"},
    };
    for (const Case& c : cases) {
        // Takes over the raw pointer from the table. EXPECT checks don't leave the loop, so each
        // of the three styles is reached and deleted.
        std::unique_ptr<ZelvoStyle> owned(c.style);
        EXPECT_EQ(c.style->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.style->resourcePath(), QString::fromLatin1(c.folder));
        EXPECT_EQ(c.style->styleFamily(), 0);
        EXPECT_DOUBLE_EQ(c.style->uiScaleValue(), 1.0);
        EXPECT_EQ(c.style->progressTimerId(), 0);
        // The cast and the class name both rest on each class having its own meta-object; a
        // subclass without one would report its parent's name.
        EXPECT_EQ(qobject_cast<ZelvoStyle*>(static_cast<QObject*>(c.style)), c.style);
        EXPECT_STREQ(c.style->metaObject()->className(),
                     (std::string("Zelvo::Style::") + c.name).c_str());
    }
    EXPECT_STREQ(ZelvoStyle::staticMetaObject.superClass()->className(), "QCommonStyle");
    ZelvoStyle plain;
    // An invalid QVariant removes a dynamic property, so the folder is seen to come from the
    // property and not from a stored copy.
    plain.setProperty(kResourcePathProperty, QVariant());
    EXPECT_TRUE(plain.resourcePath().isEmpty());
}

TEST_F(SkinnedStyle, SkinImagesFallBackToDarkStyleOnlyForTheDarkFamily) {
    struct Case {
        const char* style;
        const char* name;
        bool found;
        QColor colour;
    };
    // The colour at the centre tells which image was served: green for the dark one, red for the
    // other.
    const QColor dark(0, 255, 0), zelvo(255, 0, 0);
    // The dark-only skin is found for ModernGray and MidStyle but not for ModernStyle. The name
    // testkit_dark_skin.svg resolves to green for ModernGray and to red for ModernStyle, so the
    // same name can lead to different images.
    const Case cases[] = {
        {"ModernGray", "skin/testkit_darkonly_skin.svg", true, dark},
        {"MidStyle", "skin/testkit_darkonly_skin.svg", true, dark},
        {"ModernStyle", "skin/testkit_darkonly_skin.svg", false, QColor()},
        {"ModernGray", "skin/testkit_dark_skin.svg", true, dark},
        {"ModernStyle", "skin/testkit_dark_skin.svg", true, zelvo},
        {"ModernStyle", "skin/testkit_zelvo_skin.svg", true, zelvo},
    };
    for (const Case& c : cases) {
        // Makes each row go through the real lookup instead of an entry left by an earlier row.
        QPixmapCache::clear();
        const QString folder = QStringLiteral(":/Styles/%1/").arg(QString::fromLatin1(c.style));
        ZelvoStyle* style = install(QString::fromLatin1(c.style), folder);
        QPixmap pm;
        EXPECT_EQ(style->findPixmap(c.name, pm), c.found) << c.style << " " << c.name;
        if (!c.found) {
            EXPECT_TRUE(pm.isNull());
            continue;
        }
        EXPECT_EQ(centreColor(pm), c.colour) << c.style << " " << c.name;
        QPixmap cached;
        // The key is the folder of the style that asked, even when the image is a fallback.
        // ModernGray's dark-only skin is thus cached under :/Styles/ModernGray/.
        EXPECT_TRUE(QPixmapCache::find(folder + QString::fromLatin1(c.name), &cached)) << c.style;
    }
    // A cached entry is served even where the resource reads differently.
    ZelvoStyle* style = install(QStringLiteral("ModernStyle"), QStringLiteral(":/Styles/ModernStyle/"));
    QPixmap marker(3, 3);
    marker.fill(Qt::blue);
    // The table showed that this name isn't found for ModernStyle, so getting the 3 x 3 marker
    // back proves the cache is consulted first.
    QPixmapCache::insert(QStringLiteral(":/Styles/ModernStyle/skin/testkit_darkonly_skin.svg"), marker);
    QPixmap pm;
    EXPECT_TRUE(style->findPixmap("skin/testkit_darkonly_skin.svg", pm));
    EXPECT_EQ(pm.size(), QSize(3, 3));
    // Skins follow the interface scale.
    QPixmapCache::clear();
    style->setUIScaleValue(2.0);
    EXPECT_TRUE(style->findPixmap("skin/testkit_zelvo_skin.svg", pm));
    EXPECT_EQ(pm.size(), QSize(16, 16));
}

TEST_F(SkinnedStyle, AMissingPaletteFileLeavesQtsPaletteAndIsTriedOnce) {
    ZelvoStyle style;
    style.setProperty(kResourcePathProperty, QStringLiteral(":/Styles/TestKit/"));
    const QPalette qtPalette;
    ZelvoTest::MessageCapture log("lib.style", QtDebugMsg);
    EXPECT_EQ(style.standardPalette(), qtPalette);
    // The second call of each pair must add no log line: a failed load is remembered, not tried
    // again.
    EXPECT_EQ(style.standardPalette(), qtPalette);
    EXPECT_TRUE(style.extendedPalette()->isEmpty());
    EXPECT_TRUE(style.extendedPalette()->isEmpty());
    QStringList standardLines, extendedLines;
    for (const QString& line : log.messages()) {
        // The standard line is compared in full further down, while extended lines are picked by
        // file name and merely counted.
        if (line.startsWith(QLatin1String("Can not find standard palette file:"))) standardLines << line;
        if (line.contains(QLatin1String("Extended.palette"))) extendedLines << line;
    }
    EXPECT_EQ(standardLines,
              QStringList{QStringLiteral("Can not find standard palette file: :/Styles/TestKit/Standard.palette")});
    EXPECT_EQ(extendedLines.size(), 1);

    ZelvoStyle gray;
    gray.setProperty(kResourcePathProperty, QStringLiteral(":/Styles/ModernGray/"));
    // A folder that does hold the files gives their own values. These numbers, and the 117
    // extended entries, are tied to the ModernGray palette files and have to change with them.
    EXPECT_EQ(gray.standardPalette().color(QPalette::Active, QPalette::Window), QColor(74, 74, 74));
    EXPECT_EQ(gray.standardPalette().color(QPalette::Inactive, QPalette::AlternateBase), QColor(90, 90, 90));
    EXPECT_EQ(gray.extendedPalette()->size(), 117);
}

TEST_F(SkinnedStyle, APaletteFileOfAnotherTypeLeavesQtsPaletteWithOneLineEach) {
    // The readers refuse another document type; the style keeps Qt's palette
    // and says so once per file, whatever colours the file holds.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The colours are filled in so that a reader that ignored the document type would show 1;2;3
    // in the palette and fail the comparison with Qt's.
    const QByteArray foreign = "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<palette version=\"1.0\">\n"
                               "<color name=\"Window\" active=\"1;2;3\" inactive=\"1;2;3\" disabled=\"1;2;3\"/>\n"
                               "<color name=\"Button1\" active=\"1;2;3\"/>\n</palette>\n";
    for (const char* name : {"Standard.palette", "Extended.palette"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(foreign), foreign.size());
    }
    // The trailing slash matters, as the file name is appended directly to the folder, which the
    // expected messages show.
    const QString path = folder.path() + QLatin1Char('/');
    ZelvoStyle style;
    style.setProperty(kResourcePathProperty, path);
    ZelvoTest::MessageCapture log("lib.style", QtDebugMsg);
    EXPECT_EQ(style.standardPalette(), QPalette());
    EXPECT_TRUE(style.extendedPalette()->isEmpty());
    EXPECT_EQ(style.standardPalette(), QPalette());
    EXPECT_TRUE(style.extendedPalette()->isEmpty());
    // Compares the whole log, so order counts as well: standard first, then extended, and nothing
    // from the repeated calls.
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral("Can not parse standard palette file: %1Standard.palette (Type of document "
                                          "is not a palette)")
                               .arg(path),
                           QStringLiteral("Can not parse extended palette file: %1Extended.palette (Type of document "
                                          "is not a palette)")
                               .arg(path)}));
}

TEST_F(SkinnedStyle, PolishGivesTopBarsTheirColoursAndButtonsTheirIcons) {
    install(QStringLiteral("ModernGray"), QStringLiteral(":/Styles/ModernGray/"));
    QFrame bar;
    // Starts with a frame and margins, so the later checks show that polishing removed them.
    bar.setFrameStyle(QFrame::Box | QFrame::Raised);
    bar.setContentsMargins(4, 4, 4, 4);
    // The shape has to be on the bar before ensurePolished, which does its work once per widget.
    setButtonShape(&bar, kShapeTopBar);
    bar.ensurePolished();
    EXPECT_EQ(bar.palette().color(QPalette::Inactive, QPalette::Window), QColor(74, 74, 74));
    EXPECT_EQ(bar.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(bar.frameStyle(), QFrame::NoFrame | QFrame::Plain);
    EXPECT_EQ(bar.contentsMargins(), QMargins());
    EXPECT_TRUE(bar.autoFillBackground());

    installTestKit();
    QToolButton button;
    // Sets the marks by hand instead of through setupButton, so the icon and its size can come
    // only from polishing.
    button.setProperty(kIconProperty, QStringLiteral("testkit/svgbare"));
    button.setProperty(kIconSizeProperty, QSize(20, 20));
    button.setProperty(kShapeProperty, QStringLiteral("ToolButton"));
    button.ensurePolished();
    ASSERT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(20, 20));
    EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));

    // Unpolish takes hover from a push button, not from a tool button.
    QPushButton push;
    push.ensurePolished();
    EXPECT_TRUE(push.testAttribute(Qt::WA_Hover));
    QApplication::style()->unpolish(&push);
    QApplication::style()->unpolish(&button);
    EXPECT_FALSE(push.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));
}

TEST_F(SkinnedStyle, TheBusyTimerRunsWhileAWatchedBarIsShownAndRepaintsBusyBarsOnly) {
    ZelvoStyle* style = installTestKit();
    CountingBar busy;
    // A range of 0 to 0 is Qt's way of asking for a busy indicator; the second bar has a real
    // range and value.
    busy.setRange(0, 0);
    CountingBar steady;
    steady.setRange(0, 100);
    steady.setValue(30);
    busy.show();
    steady.show();
    ASSERT_NE(style->progressTimerId(), 0);
    // Both bars are watched once shown, although just one of them is busy.
    EXPECT_EQ(style->watchedProgressBars().size(), 2);
    // Lets the paints caused by showing the bars pass before the baseline counts are taken.
    processFor(100);
    const int busyBefore = busy.paints;
    const int steadyBefore = steady.paints;
    processFor(300);
    // A loose lower bound, so a slow machine doesn't fail the test. The steady bar, by contrast,
    // must not gain a single paint.
    EXPECT_GE(busy.paints - busyBefore, 3);
    EXPECT_EQ(steady.paints, steadyBefore);
    EXPECT_GT(style->animateStep(), 0);

    busy.hide();
    // The steady bar is still shown and watched, so the timer goes on; it stops when the last
    // watched bar is hidden.
    EXPECT_NE(style->progressTimerId(), 0);
    steady.hide();
    EXPECT_EQ(style->progressTimerId(), 0);
    EXPECT_TRUE(style->watchedProgressBars().isEmpty());

    // A destroyed bar leaves the list too.
    {
        // Destroyed at the end of the block while still shown, with no hide call before it. A
        // pointer left in the list would dangle at the next timer tick.
        QProgressBar gone;
        gone.show();
        EXPECT_NE(style->progressTimerId(), 0);
    }
    EXPECT_EQ(style->progressTimerId(), 0);
    EXPECT_TRUE(style->watchedProgressBars().isEmpty());
}

TEST_F(SkinnedStyle, LayoutSpacingPairs) {
    ZelvoStyle style;
    using C = QSizePolicy;
    struct Case {
        C::ControlType a, b;
        Qt::Orientation o;
        int spacing;
    };
    // Orientation is part of the choice: a push button beside a label gets 10, but above one gets
    // 9. Equal types have their own values too, such as 2 between stacked check boxes and 1
    // between stacked radio buttons.
    const Case cases[] = {
        {C::PushButton, C::Label, Qt::Vertical, 9},    {C::Label, C::ButtonBox, Qt::Horizontal, 11},
        {C::CheckBox, C::CheckBox, Qt::Vertical, 2},   {C::LineEdit, C::Frame, Qt::Vertical, 11},
        {C::LineEdit, C::LineEdit, Qt::Vertical, 7},   {C::DefaultType, C::DefaultType, Qt::Vertical, 6},
        {C::PushButton, C::Label, Qt::Horizontal, 10}, {C::Label, C::CheckBox, Qt::Horizontal, 5},
        {C::RadioButton, C::RadioButton, Qt::Vertical, 1}, {C::LineEdit, C::CheckBox, Qt::Horizontal, 8},
        {C::Label, C::Frame, Qt::Vertical, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(style.layoutSpacing(c.a, c.b, c.o), c.spacing) << c.a << "," << c.b << "," << c.o;
}

TEST_F(SkinnedStyle, StandardIconsComeFromTheStdFolderAndMarkTheButton) {
    installTestKit();
    QToolButton button;
    // The button is passed as the widget, which lets the style record on it where the icon came
    // from.
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_ArrowBack, nullptr, &button);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(centreColor(icon.pixmap(16, 16)), QColor(0x12, 0x34, 0x56));
    // The same property from which polishing builds a button's icon.
    EXPECT_EQ(button.property(kIconProperty).toString(), QStringLiteral("std/arrow_back"));
    // Missing images: Qt's icon, no mark.
    QToolButton other;
    // The call matters for its effect on the button; which icon Qt returns is left unchecked.
    const QIcon common = QApplication::style()->standardIcon(QStyle::SP_ArrowForward, nullptr, &other);
    EXPECT_FALSE(other.property(kIconProperty).isValid());
    (void)common;
}

TEST_F(SkinnedStyle, GeneratedDisabledPixmapsOfFakePalettesLookActive) {
    ZelvoStyle* style = installTestKit();
    QPixmap pm(4, 4);
    pm.fill(QColor(200, 10, 10));
    QStyleOption option;
    // Equal Active and Disabled text colours are the sign of a fake palette, so a Disabled pixmap
    // is generated as if it were Active.
    option.palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    EXPECT_EQ(style->generatedIconPixmap(QIcon::Disabled, pm, &option).toImage(),
              style->QCommonStyle::generatedIconPixmap(QIcon::Active, pm, &option).toImage());
    // Once the two colours differ, the palette counts as a normal one and the pixmap gets a
    // disabled look again.
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    EXPECT_NE(style->generatedIconPixmap(QIcon::Disabled, pm, &option).toImage(),
              style->QCommonStyle::generatedIconPixmap(QIcon::Active, pm, &option).toImage());
}

TEST_F(SkinnedStyle, MergedColorsMixByTheFactor) {
    // The factor is the first colour's share in percent. At 50, 255 gives 127.5, which is cut to
    // 127.
    EXPECT_EQ(mergedColors(QColor(255, 0, 0), QColor(0, 0, 255), 50), QColor(127, 0, 127));
    // At 100 the first colour comes back whole, including its alpha of 30.
    EXPECT_EQ(mergedColors(QColor(255, 0, 0, 30), QColor(0, 0, 255), 100), QColor(255, 0, 0, 30));
    // A quarter of 200 is 50 and a quarter of 100 is 25, as black adds nothing.
    EXPECT_EQ(mergedColors(QColor(200, 100, 0), QColor(0, 0, 0), 25), QColor(50, 25, 0));
}

TEST_F(SkinnedStyle, ArrowLinesAreRecordedRowByRow) {
    TestSupport::RecordingPaintDevice device;
    {
        QPainter p(&device);
        p.setPen(Qt::red);
        drawArrowLines(&p, QPoint(10, 10), 3, 2, kArrowDown);
        drawArrowLines(&p, QPoint(50, 50), 2, 1, kArrowLeft);
        // Zero rows draw nothing, so the total stays at 3 + 2 = 5 lines.
        drawArrowLines(&p, QPoint(0, 0), 0, 1, kArrowUp);
    }
    const auto lines = device.ofKind(PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 5u);
    // Each arrow starts at its tip, and every further row is one pixel longer at both ends. For
    // the first, the tip lies 2 below the point, at y 12; the rows then go up to y 10, where the
    // line runs from x 8 to 12. The left arrow's tip lies 1 to the left, at x 49.
    const QLineF expected[] = {{10, 12, 10, 12}, {9, 11, 11, 11}, {8, 10, 12, 10}, {49, 50, 49, 50}, {50, 49, 50, 51}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].line, expected[i]) << i;
        EXPECT_EQ(lines[i].pen.color(), QColor(Qt::red));
    }
}

TEST_F(SkinnedStyle, DisabledTextIsEtchedHalfAPixelFurtherPerScaleStep) {
    auto* base = new ZelvoStyle;
    base->setProperty(kResourcePathProperty, QStringLiteral(":/Styles/ModernGray/"));
    base->setUIScaleValue(2.0);
    auto* proxy = new TestSupport::RecordingProxyStyle(base);
    // With dithering off and etching on, disabled text is drawn twice: the etched copy first, then
    // the text over it.
    proxy->answerHint(QStyle::SH_DitherDisabledText, 0);
    proxy->answerHint(QStyle::SH_EtchDisabledText, 1);
    QApplication::setStyle(proxy);
    QPalette palette;
    palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(20, 20, 20));  // dark: Light etches
    palette.setColor(QPalette::Light, QColor(1, 2, 3));
    palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    TestSupport::RecordingPaintDevice device;
    {
        QPainter p(&device);
        p.setPen(QPen(Qt::blue, 2));
        proxy->drawItemText(&p, QRect(10, 10, 100, 20), Qt::AlignLeft | Qt::AlignTop, palette, false,
                            QStringLiteral("Etched"), QPalette::WindowText);
        // The caller's pen must survive the call, although the text was drawn with other colours.
        EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
        // An empty string records no text, which the count of two below confirms.
        proxy->drawItemText(&p, QRect(10, 10, 100, 20), Qt::AlignLeft, palette, true, QString(), QPalette::WindowText);
    }
    const auto texts = device.ofKind(PaintedPrimitive::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Etched"));
    EXPECT_EQ(texts[0].pen.color(), QColor(1, 2, 3));
    EXPECT_EQ(texts[1].pen.color(), QColor(200, 0, 0));
    // At scale 2.0 the etched copy lies 1.5 pixels to the right of the text and 1.5 below it.
    EXPECT_DOUBLE_EQ(texts[0].point.x() - texts[1].point.x(), 1.5);
    EXPECT_DOUBLE_EQ(texts[0].point.y() - texts[1].point.y(), 1.5);
}

TEST_F(SkinnedStyle, ThePainterGuardPutsPenBrushAndClipBack) {
    TestSupport::RecordingPaintDevice device;
    QPainter p(&device);
    p.setPen(Qt::red);
    p.setBrush(Qt::green);
    {
        PainterStateGuard guard(&p);
        p.setPen(Qt::blue);
        p.setBrush(Qt::NoBrush);
        // No clip was set before the guard, so putting the state back must also switch clipping
        // off again.
        p.setClipRect(QRect(0, 0, 5, 5));
    }
    EXPECT_EQ(p.pen().color(), QColor(Qt::red));
    EXPECT_EQ(p.brush().color(), QColor(Qt::green));
    EXPECT_FALSE(p.hasClipping());
    p.setClipRect(QRect(1, 1, 8, 8));
    {
        PainterStateGuard guard(&p, false);
        // The small rectangle lies wholly inside the outer clip, so the intersection is the small
        // rectangle itself.
        p.setClipRect(QRect(2, 2, 2, 2), Qt::IntersectClip);
        p.drawLine(0, 0, 3, 3);
    }
    EXPECT_EQ(p.clipRegion(), QRegion(QRect(1, 1, 8, 8)));
    // Drawn after the guard has ended, so its recorded clip shows what the painter really uses,
    // beyond what clipRegion reports.
    p.drawLine(0, 0, 1, 1);
    p.end();
    const auto lines = device.ofKind(PaintedPrimitive::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].clip, QRegion(QRect(2, 2, 2, 2)));
    EXPECT_EQ(lines[1].clip, QRegion(QRect(1, 1, 8, 8)));
}

TEST_F(SkinnedStyle, TheFakeDisabledPrologueIsUndoneOnReturn) {
    auto* base = new ZelvoStyle;
    auto* proxy = new TestSupport::RecordingProxyStyle(base);
    QApplication::setStyle(proxy);
    QWidget panel;
    auto* button = new QPushButton(QStringLiteral("Go"), &panel);
    panel.setEnabled(false);
    // The state is entered on the panel; the button is disabled through its parent and takes part
    // as a child.
    setFakeDisabled(&panel, kEnterFakeDisabled, true);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Confirms the starting point, since the later checks mean little if the option were enabled
    // already.
    ASSERT_FALSE(option.state & QStyle::State_Enabled);
    ASSERT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    {
        // The scope changes the caller's own option, both the enabled flag and the palette's
        // colour group, and reverts both when it ends.
        FakeEnabledScope scope(&option, button);
        EXPECT_TRUE(scope.active());
        EXPECT_TRUE(option.state & QStyle::State_Enabled);
        EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Active);
    }
    EXPECT_FALSE(option.state & QStyle::State_Enabled);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    TestSupport::RecordingPaintDevice device;
    {
        QPainter p(&device);
        // Drawn through the base style directly; the proxy still records the label because the
        // base sends its nested calls back through the proxy.
        base->drawControl(QStyle::CE_PushButton, &option, &p, button);
    }
    EXPECT_FALSE(option.state & QStyle::State_Enabled);
    // The label was asked for as enabled.
    bool sawLabel = false;
    for (const TestSupport::StyleCall& call : proxy->calls())
        if (call.kind == TestSupport::StyleCall::ItemText && call.text == QStringLiteral("Go")) {
            sawLabel = true;
            // While drawing, the option counted as enabled, yet after the call it reads disabled
            // again.
            EXPECT_TRUE(call.enabled);
        }
    EXPECT_TRUE(sawLabel);
    // Not fake-disabled: left as it is.
    QWidget plain;
    plain.setEnabled(false);
    option.initFrom(&plain);
    // This widget is disabled by its own call and was never put in the fake-disabled state, so the
    // scope stays inactive.
    FakeEnabledScope none(&option, &plain);
    EXPECT_FALSE(none.active());
}

TEST_F(SkinnedStyle, CustomOptionRecordsCastOnlyToTheirOwnType) {
    NewsButtonOption news;
    // Pins the number, because qstyleoption_cast decides by type number and version, not by the
    // C++ class.
    EXPECT_EQ(news.type, int(QStyleOption::SO_ComplexCustomBase) + 1);
    EXPECT_EQ(qstyleoption_cast<const NewsButtonOption*>(&news), &news);
    EXPECT_EQ(qstyleoption_cast<const LineDockOption*>(&news), nullptr);
    LineDockOption dock;
    EXPECT_EQ(qstyleoption_cast<const LineDockOption*>(&dock), &dock);
    // Not the same as a default QRect, whose size is 0 x 0; here width and height are both -1.
    EXPECT_EQ(dock.firstLayoutRect, QRect(0, 0, -1, -1));
    // Casting to the plain complex option accepts any type number above SO_Complex, so custom
    // complex records pass. The reverse cast below gives null.
    EXPECT_NE(qstyleoption_cast<const QStyleOptionComplex*>(&dock), nullptr);
    QStyleOptionComplex plain;
    EXPECT_EQ(qstyleoption_cast<const LineDockOption*>(&plain), nullptr);
    QStyleOption base;
    EXPECT_EQ(qstyleoption_cast<const ColorWellOption*>(&base), nullptr);
    ColorWellOption well;
    EXPECT_EQ(qstyleoption_cast<const ColorWellOption*>(&well), &well);
    EXPECT_EQ(qstyleoption_cast<const ToolPaletteOption*>(&well), nullptr);
    PushButtonTabOption tab;
    EXPECT_EQ(qstyleoption_cast<const PushButtonTabOption*>(&tab), &tab);
    GeneralSliderOption slider;
    EXPECT_EQ(qstyleoption_cast<const GeneralSliderOption*>(&slider), &slider);
    EXPECT_EQ(slider.grooveBrush.color(), QColor(Qt::transparent));
    // Every record its own type.
    const int types[] = {ToolPaletteOption::Type,  PushButtonTabOption::Type, ColorWellOption::Type,
                         LineDockOption::Type,     LineDockMetricOption::Type, ColorSliderOption::Type,
                         GeneralSliderOption::Type, ShadowWidgetOption::Type, NewsButtonOption::Type};
    // Compares each pair once. Two records sharing a number would let a cast succeed on the wrong
    // structure and read fields that aren't there.
    for (size_t i = 0; i < std::size(types); ++i)
        for (size_t j = i + 1; j < std::size(types); ++j) EXPECT_NE(types[i], types[j]);
    // Fixes the offsets from Qt's custom bases, so inserting an enum entry ahead of one of these
    // shows up here.
    EXPECT_EQ(int(CE_PushButtonTab), int(QStyle::CE_CustomBase) + 4);
    EXPECT_EQ(int(CC_ColorSlider), int(QStyle::CC_CustomBase) + 9);
    EXPECT_EQ(int(PE_ShadowWidgetFrame), int(QStyle::PE_CustomBase) + 6);
    EXPECT_EQ(int(PM_SliderGrooveWidth), int(QStyle::PM_CustomBase) + 28);
}

TEST_F(SkinnedStyle, HandleDotsTileTheRecolouredIndexedImage) {
    installTestKit();
    QStyleOption option;
    // Sets the two palette colours that the image is recoloured with.
    option.palette.setColor(QPalette::Window, QColor(100, 100, 100));
    option.palette.setColor(QPalette::Light, QColor(200, 200, 200));
    TestSupport::RecordingPaintDevice device;
    {
        QPainter p(&device);
        // The kit's image is 2 x 2: a step of 4 pixels.
        drawHandleDots(&p, &option, QRect(10, 20, 13, 30), Qt::Vertical, nullptr);
        drawHandleDots(&p, &option, QRect(50, 60, 5, 9), Qt::Horizontal, nullptr);
    }
    const auto images = device.ofKind(PaintedPrimitive::Image);
    // Dots run across a vertical handle and down a horizontal one, in a single line. The first
    // rectangle ends at x 23, so tiles start at 10, 14 and 18; one at 22 would reach 24. The
    // second ends at y 69, so 60 and 64 fit but 68 would reach 70.
    const QPointF expected[] = {{10, 20}, {14, 20}, {18, 20}, {50, 60}, {50, 64}};
    ASSERT_EQ(images.size(), std::size(expected));
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].rect.topLeft(), expected[i]) << i;
        EXPECT_EQ(images[i].imageSize, QSize(2, 2));
    }
}

using TestSupport::contrastRatio;

// A slider's handle of the older styles is seen on its track: the handle's
// outline, grabbed from a shown slider, stands out from the groove beside it
// by at least the 3:1 that marks of a control need.
TEST_F(SkinnedStyle, TheOlderStylesSliderHandlesStandOutFromTheirTrack) {
    const auto check = [](ZelvoStyle* style) {
        QSlider slider(Qt::Horizontal);
        slider.setRange(0, 100);
        slider.setValue(50);
        slider.resize(200, 24);
        // QSlider's own initStyleOption is protected, so the option is filled by hand. Its values
        // must match the slider's, or the rectangles below would miss the painted handle.
        QStyleOptionSlider o;
        o.initFrom(&slider);
        o.orientation = Qt::Horizontal;
        o.minimum = 0;
        o.maximum = 100;
        o.sliderPosition = o.sliderValue = 50;
        o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        const QRect handle = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, &slider);
        const QRect groove = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, &slider);
        const QImage shot = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The groove's fill, well away from the handle.
        const QRgb track = shot.pixel(groove.left() + 4, groove.center().y());
        // 1.0 is the lowest possible contrast ratio, that of two equal colours. One pixel that
        // stands out enough decides the result, so a handle filled like its track passes through
        // its outline.
        double best = 1.0;
        for (int y = handle.top(); y <= handle.bottom(); ++y)
            for (int x = handle.left(); x <= handle.right(); ++x)
                if (shot.valid(x, y)) best = std::max(best, contrastRatio(shot.pixel(x, y), track));
        return best;
    };
    struct Case {
        const char* name;
        // A factory instead of a ready style: the slider paints with the application's current
        // style, so each one has to be installed just before its own check.
        std::function<ZelvoStyle*()> make;
    };
    const Case cases[] = {{"ZelvoStyle", [] { return install<ZelvoStyle>(); }},
                          {"MidStyle", [] { return install<MidStyle>(); }},
                          {"DarkStyle", [] { return install<DarkStyle>(); }}};
    for (const Case& c : cases) EXPECT_GE(check(c.make()), 3.0) << c.name;
}
