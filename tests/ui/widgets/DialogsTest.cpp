// The kit's frameless dialogs and questions: the option dialog's title-bar
// margin, frame, painting, grip zones and moving; the rounded dialog's
// collapse and maximize; skin icons; the Yes/No question and the question
// about unapplied changes, answered by keys and clicks.

#include "DialogTestKit.h"
#include "WidgetTestKit.h"

#include "ui/style/Palette.h"
#include "ui/style/WidgetMarks.h"
#include "ui/widgets/AskToSaveChanges.h"
#include "ui/widgets/FileOptionsDialog.h"
#include "ui/widgets/RoundedShadowdedDialog.h"
#include "ui/widgets/SkinIcon.h"
#include "ui/widgets/WarningDlg.h"
#include "support/RecordingPaintDevice.h"

#include <QDialogButtonBox>
#include <QHoverEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

// The application icon files and the tests' skin images; Q_INIT_RESOURCE
// must be used outside any namespace.
static void initDialogBundles() {
    // Registers the bundles by hand, as resources in a static library are not registered by
    // themselves. Without this the icons, the skin images and the German texts could not be found.
    Q_INIT_RESOURCE(zelvolib);
    Q_INIT_RESOURCE(skins);
    Q_INIT_RESOURCE(zelvolib_translations);
}

namespace {

using namespace WidgetTest;
using TestSupport::PaintedPrimitive;
using TestSupport::RecordingPaintDevice;
using Zelvo::GUI::FileOptionsDialog;
using Zelvo::GUI::RoundedShadowdedDialog;

class Dialogs : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        initDialogBundles();
    }
};

// The screen without task bars and the like. The expected maximized geometry is worked out from
// it, so the tests do not depend on the size of the screen they run on.
QRect availableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// ---- FileOptionsDialog ----------------------------------------------------------

TEST_F(Dialogs, TheTitleBarMarginIsAddedOnlyForTitleBarFlagsAndNeverScaled) {
    struct Case {
        int flags;
        int top;
    };
    // The form starts with a top margin of 5. Flags 1, 2 and 3 leave it alone; any of 4 to 64 adds
    // 27, which gives 32. 29 is 16 + 8 + 4 + 1 and so counts as having a title bar. The other
    // three margins stay.
    const Case cases[] = {{1, 5}, {2, 5}, {3, 5}, {4, 32}, {8, 32}, {16, 32}, {32, 32}, {64, 32}, {29, 32}};
    for (double scale : {1.0, 2.0}) {
        // The same numbers are expected at both scales: at 2.0 the result is still 5 + 27 and not
        // 5 + 54.
        ScopedProgramStyle style("ZelvoStyle", scale);
        for (const Case& c : cases) {
            QWidget form;
            auto* layout = new QVBoxLayout(&form);
            layout->setContentsMargins(4, 5, 6, 7);
            FileOptionsDialog::addTitleBarMargin(layout, c.flags);
            EXPECT_EQ(layout->contentsMargins(), QMargins(4, c.top, 6, 7)) << "flags " << c.flags << " scale " << scale;
        }
        FileOptionsDialog::addTitleBarMargin(nullptr, 32);  // nothing to change, no crash
    }
}

TEST_F(Dialogs, AnOptionDialogFrameHasTheShadowMarginsAndItsCloseButtonInTheTitleBar) {
    // Flags 29 are 1, 4, 8 and 16: a close button but no maximize button, which is why that getter
    // returns null below.
    FileOptionsDialog dialog(nullptr, 29);
    // The right and bottom margins are wider because the shadow falls that way. Positions in these
    // tests are therefore counted from contentsRect() and not from the dialog's own edges.
    EXPECT_EQ(dialog.contentsMargins(), QMargins(3, 3, 9, 9));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(dialog.maximizeButton(), nullptr);
    ASSERT_NE(dialog.closeButton(), nullptr);
    // Without focus the button stays out of the Tab order and cannot take the focus from the
    // form's fields.
    EXPECT_EQ(dialog.closeButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.closeButton()->property(Zelvo::Style::kIconProperty).toString(),
              QStringLiteral("skin/top-icon-closew"));
    dialog.resize(300, 200);
    dialog.show();
    // At a width of 300 the contents end at x = 290, so the button's right edge is at 282 and its
    // left edge at 267.
    const QRect c = dialog.contentsRect();
    const QRect button = dialog.closeButton()->geometry();
    EXPECT_EQ(button.size(), QSize(16, 16));
    EXPECT_EQ(button.right(), c.right() - 8);
    EXPECT_EQ(button.top(), c.top() + 6);

    bool closed = false;
    // Listening to finished shows that the button ends the dialog in the regular way and does not
    // just hide it.
    QObject::connect(&dialog, &QDialog::finished, [&closed] { closed = true; });
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(dialog.isVisible());
}

// Checks that the buttons, the separator, the icon and the title keep their places relative to
// each other at three scales.
TEST_F(Dialogs, TheTitleBarFollowsTheInterfaceScale) {
    struct Case {
        double scale;
        int side, fromRight, top, separator, iconLeft, iconSide;
    };
    // At 1.5: 16 -> 24, 24 -> 36, 6 -> 9, 27 -> 40 (truncated), 8 -> 12.
    const Case cases[] = {{1.0, 16, 24, 6, 26, 8, 16}, {1.5, 24, 36, 9, 39, 12, 24}, {2.0, 32, 48, 12, 53, 16, 32}};
    for (const Case& c : cases) {
        ScopedProgramStyle style("ZelvoStyle", c.scale);
        FileOptionsDialog dialog(nullptr, 29 | FileOptionsDialog::FrameMaximizeButton);
        dialog.setWindowTitle(QStringLiteral("Options"));
        dialog.resize(400, 300);
        dialog.show();
        const QRect r = dialog.contentsRect();
        // The + 1 is there because QRect::right() is the last column inside the rectangle. At
        // scale 1 a dialog 400 wide has its contents end at 390, so the close button starts at 390
        // - 24 + 1 = 367. The maximize button stands one more step of 24 to the left.
        EXPECT_EQ(dialog.closeButton()->geometry(), QRect(r.right() - c.fromRight + 1, r.top() + c.top, c.side, c.side))
            << c.scale;
        EXPECT_EQ(dialog.maximizeButton()->geometry(),
                  QRect(r.right() - 2 * c.fromRight + 1, r.top() + c.top, c.side, c.side))
            << c.scale;
        RecordingPaintDevice device(dialog.size());
        // Without the DrawChildren flag the buttons are left out, so the recorded primitives come
        // from the dialog's own painting.
        dialog.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        bool separator = false;
        for (const PaintedPrimitive& p : device.ofKind(PaintedPrimitive::Line))
            separator = separator || p.line.y1() == r.top() + c.separator;
        EXPECT_TRUE(separator) << c.scale;
        const auto texts = device.ofKind(PaintedPrimitive::Text);
        ASSERT_EQ(texts.size(), 1u) << c.scale;
        // The title starts 4 scaled pixels after the icon's last column. At 1.5 that is 12 + 24 -
        // 1 + 6 = 41 from the left of the contents.
        EXPECT_EQ(texts[0].point.x(), r.left() + c.iconLeft + c.iconSide - 1 + int(4 * c.scale)) << c.scale;
    }
}

TEST_F(Dialogs, AnOptionDialogPaintsItsPanelIconBoldTitleAndSeparator) {
    ScopedProgramStyle style("ZelvoStyle");
    FileOptionsDialog dialog(nullptr, 29);
    dialog.setWindowTitle(QStringLiteral("Options"));
    dialog.resize(300, 200);
    const QRect c = dialog.contentsRect();
    RecordingPaintDevice device(dialog.size());
    dialog.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);

    const QColor border = Zelvo::Style::extendedColor(Zelvo::Style::TabBorder);
    const QColor base = Zelvo::Style::extendedColor(Zelvo::Style::WindowBase);
    const QColor title = Zelvo::Style::extendedColor(Zelvo::Style::WindowTitle);
    // Two invalid colours compare equal, so without this check the colour comparisons below could
    // pass while meaning nothing.
    ASSERT_TRUE(border.isValid() && base.isValid() && title.isValid());

    bool panel = false;
    // The half pixel shift puts a line one pixel wide on pixel centres, which keeps it sharp with
    // antialiasing on.
    for (const PaintedPrimitive& p : device.ofKind(PaintedPrimitive::Path))
        if (p.brush.color() == base && p.pen.color() == border && p.antialiasing &&
            p.rect == QRectF(c).translated(0.5, 0.5))
            panel = true;
    EXPECT_TRUE(panel) << "no rounded panel on the contents rectangle";

    const auto texts = device.ofKind(PaintedPrimitive::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Options"));
    EXPECT_EQ(texts[0].font.weight(), QFont::Bold);
    EXPECT_EQ(texts[0].pen.color(), title);
    EXPECT_EQ(texts[0].point.x(), c.left() + 8 + 15 + 4);  // 4 after the icon square's right edge
    const QFontMetrics metrics(texts[0].font);
    // The recorded point lies on the text's baseline. Taking off the ascent and adding the descent
    // gives the full height of the title, which has to fit between the top of the contents and the
    // separator 26 below.
    EXPECT_GE(texts[0].point.y() - metrics.ascent(), c.top());
    EXPECT_LE(texts[0].point.y() + metrics.descent(), c.top() + 26);

    bool icon = false;
    // A paint device may be handed the icon as a pixmap or as an image; either counts, as long as
    // it fills the square of 16.
    for (const PaintedPrimitive& p : device.primitives())
        if ((p.kind == PaintedPrimitive::Pixmap || p.kind == PaintedPrimitive::Image) &&
            p.rect == QRectF(c.left() + 8, c.top() + 5, 16, 16))
            icon = true;
    EXPECT_TRUE(icon) << "no application icon in the title bar";

    bool separator = false;
    for (const PaintedPrimitive& p : device.ofKind(PaintedPrimitive::Line))
        if (p.line == QLineF(c.left(), c.top() + 26, c.right(), c.top() + 26) && p.pen.color() == border)
            separator = true;
    EXPECT_TRUE(separator) << "no separator under the title bar";
}

TEST_F(Dialogs, WithoutTitleBarFlagsNothingButThePanelIsPainted) {
    ScopedProgramStyle style("ZelvoStyle");
    // A frame that can be moved and resized has no title bar by that alone: the window title is
    // set but must not be drawn.
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::FrameMovable | FileOptionsDialog::FrameResizable);
    dialog.setWindowTitle(QStringLiteral("Options"));
    dialog.resize(300, 200);
    RecordingPaintDevice device(dialog.size());
    dialog.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    EXPECT_TRUE(device.ofKind(PaintedPrimitive::Text).empty());
    EXPECT_TRUE(device.ofKind(PaintedPrimitive::Line).empty());
    EXPECT_EQ(dialog.closeButton(), nullptr);
    EXPECT_EQ(dialog.maximizeButton(), nullptr);
}

// Hover positions inside a 300 x 200 dialog (contents 3,3 .. 290,190) and
// the grip each is in.
struct Grip {
    QPoint at;
    FileOptionsDialog::ResizeEdge edge;
    Qt::CursorShape cursor;
};
// Edge points lie two pixels inside the contents and corner points one. Opposite corners share a
// cursor: top left and bottom right use SizeFDiag, the other two SizeBDiag.
const Grip kGrips[] = {
    {QPoint(5, 100), FileOptionsDialog::EdgeLeft, Qt::SizeHorCursor},
    {QPoint(150, 5), FileOptionsDialog::EdgeTop, Qt::SizeVerCursor},
    {QPoint(288, 100), FileOptionsDialog::EdgeRight, Qt::SizeHorCursor},
    {QPoint(150, 188), FileOptionsDialog::EdgeBottom, Qt::SizeVerCursor},
    {QPoint(4, 4), FileOptionsDialog::EdgeTopLeft, Qt::SizeFDiagCursor},
    {QPoint(289, 4), FileOptionsDialog::EdgeTopRight, Qt::SizeBDiagCursor},
    {QPoint(4, 189), FileOptionsDialog::EdgeBottomLeft, Qt::SizeBDiagCursor},
    {QPoint(289, 189), FileOptionsDialog::EdgeBottomRight, Qt::SizeFDiagCursor},
    {QPoint(150, 100), FileOptionsDialog::EdgeNone, Qt::ArrowCursor},   // the middle
    {QPoint(1, 100), FileOptionsDialog::EdgeNone, Qt::ArrowCursor},     // in the shadow margin
    {QPoint(295, 100), FileOptionsDialog::EdgeNone, Qt::ArrowCursor},   // in the shadow margin
};

// Sends the hover straight to the widget, so neither a shown window nor a real pointer is needed.
void hover(QWidget* widget, const QPoint& at) {
    QHoverEvent event(QEvent::HoverMove, at, at);
    QApplication::sendEvent(widget, &event);
}

TEST_F(Dialogs, AResizableFrameShowsTheGripOfEachEdgeAndCorner) {
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::FrameMovable | FileOptionsDialog::FrameResizable);
    dialog.resize(300, 200);
    // One dialog goes through the points in order. The last three follow a corner, so they also
    // check that the cursor returns to the arrow and the edge to none.
    for (const Grip& g : kGrips) {
        hover(&dialog, g.at);
        EXPECT_EQ(dialog.resizeEdge(), g.edge) << g.at.x() << "," << g.at.y();
        EXPECT_EQ(dialog.cursor().shape(), g.cursor) << g.at.x() << "," << g.at.y();
    }
}

TEST_F(Dialogs, AFrameThatIsNotResizableShowsTheArrowOnEveryEdge) {
    // 29 lacks the flag 2, so the same points that show grips above must show none here.
    FileOptionsDialog dialog(nullptr, 29);
    dialog.resize(300, 200);
    for (const Grip& g : kGrips) {
        hover(&dialog, g.at);
        EXPECT_EQ(dialog.resizeEdge(), FileOptionsDialog::EdgeNone) << g.at.x() << "," << g.at.y();
        EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor) << g.at.x() << "," << g.at.y();
    }
}

TEST_F(Dialogs, AMovableFrameFollowsTheMouseKeepingItsSize) {
    FileOptionsDialog dialog(nullptr, 29);
    dialog.setGeometry(100, 100, 300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The press is at y = 80, well below the separator at 29: the frame can be moved by its empty
    // area and not just by the title bar.
    QTest::mousePress(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
    QTest::mouseMove(dialog.windowHandle(), QPoint(170, 95));
    // The pointer went 20 to the right and 15 down, so the corner goes from 100,100 to 120,115.
    EXPECT_EQ(dialog.geometry(), QRect(120, 115, 300, 200));
    // The position is relative to the window, which has moved along. The pointer is still at
    // 270,195 on the screen, and 270 - 120 = 150 and 195 - 115 = 80.
    QTest::mouseRelease(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
}

TEST_F(Dialogs, MaximizingTogglesTheRestoreIconAndComesBackToTheOldGeometry) {
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::FrameMaximizeButton | FileOptionsDialog::FrameCloseButton);
    ASSERT_NE(dialog.maximizeButton(), nullptr);
    dialog.setGeometry(120, 90, 300, 200);
    dialog.show();
    // Sets the size again once shown, so that the button position below is measured at a known
    // width.
    dialog.resize(300, 200);
    const QRect c = dialog.contentsRect();
    // The maximize button's place is two steps of 24 from the right, whether or not a close button
    // follows: right - 48 + 1.
    EXPECT_EQ(dialog.maximizeButton()->geometry(), QRect(c.right() - 47, c.top() + 6, 16, 16));

    dialog.maximizeButton()->click();
    EXPECT_TRUE(dialog.isFrameMaximized());
    // The top left corner moves 3 inwards and the bottom right 20 outwards. On an available area
    // of 800 by 600 at 0,0 that gives a dialog of 817 by 617 at 3,3.
    EXPECT_EQ(dialog.geometry(), availableArea().adjusted(3, 3, 20, 20));
    EXPECT_EQ(dialog.maximizeButton()->property(Zelvo::Style::kIconProperty).toString(),
              QStringLiteral("skin/top-icon-restoresize"));
    dialog.maximizeButton()->click();
    EXPECT_FALSE(dialog.isFrameMaximized());
    // This dialog returns to its old position as well as its old size; the rounded dialog further
    // down keeps the size alone.
    EXPECT_EQ(dialog.geometry(), QRect(120, 90, 300, 200));
    EXPECT_EQ(dialog.maximizeButton()->property(Zelvo::Style::kIconProperty).toString(),
              QStringLiteral("skin/top-icon-maxw"));
}

// ---- RoundedShadowdedDialog -----------------------------------------------------

TEST_F(Dialogs, ARoundedDialogHasItsButtonsByFlagAndTheCallersLayoutBelowTheTitleBar) {
    RoundedShadowdedDialog dialog(nullptr, RoundedShadowdedDialog::RoundedMinimizeButton |
                                               RoundedShadowdedDialog::RoundedMaximizeButton |
                                               RoundedShadowdedDialog::RoundedCloseButton);
    // The layout is made without a parent. setContentsLayout() gives it to the contents widget,
    // which thereby becomes the label's parent, as checked below.
    auto* layout = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("contents"));
    layout->addWidget(label);
    dialog.setContentsLayout(layout);
    dialog.resize(320, 200);
    dialog.show();
    EXPECT_EQ(dialog.contentsMargins(), QMargins(3, 3, 20, 20));
    EXPECT_EQ(label->parentWidget(), dialog.contentsWidget());
    const QRect c = dialog.contentsRect();
    // The contents begin 25 below the top, just under the separator, which is drawn at 24.
    EXPECT_EQ(dialog.contentsWidget()->geometry().top(), c.top() + 25);
    // Where a button stands and which skin it shows; the distance runs from the right edge of the
    // contents to the button's left edge.
    struct Case {
        QToolButton* button;
        int fromRight;
        const char* icon;
    };
    // The three buttons stand in steps of 23: 23, 46 and 69. At a width of 320 the contents end at
    // 299, so the close button starts at 299 - 23 + 1 = 277.
    for (const Case& k : {Case{dialog.minimizeButton(), 69, "skin/top-icon-minw"},
                          Case{dialog.maximizeButton(), 46, "skin/top-icon-maxw"},
                          Case{dialog.closeButton(), 23, "skin/top-icon-closew"}}) {
        ASSERT_NE(k.button, nullptr) << k.icon;
        EXPECT_EQ(k.button->geometry(), QRect(c.right() - k.fromRight + 1, c.top() + 6, 15, 15)) << k.icon;
        EXPECT_EQ(k.button->property(Zelvo::Style::kIconProperty).toString(), QLatin1String(k.icon));
    }
    // A button whose flag is missing is not created at all, so its getter returns null and callers
    // have to check for that.
    RoundedShadowdedDialog bare(nullptr, RoundedShadowdedDialog::RoundedCloseButton);
    EXPECT_EQ(bare.minimizeButton(), nullptr);
    EXPECT_EQ(bare.maximizeButton(), nullptr);
}

TEST_F(Dialogs, ARoundedDialogCollapsesToItsTitleBarAndExpandsToItsOldHeight) {
    for (double scale : {1.0, 2.0}) {
        ScopedProgramStyle style("ModernGray", scale);
        RoundedShadowdedDialog dialog(nullptr, RoundedShadowdedDialog::RoundedMinimizeButton);
        dialog.setGeometry(100, 100, 320, 240);
        dialog.show();
        dialog.minimizeButton()->click();
        EXPECT_TRUE(dialog.isCollapsed());
        // At scale 1 the 48 equals the top margin of 3, the bar of 25 and the bottom margin of 20.
        // At scale 2 the dialog collapses to 96. The width must not change.
        EXPECT_EQ(dialog.height(), int(48 * scale)) << scale;
        EXPECT_EQ(dialog.width(), 320);
        RecordingPaintDevice device(dialog.size());
        dialog.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_TRUE(device.ofKind(PaintedPrimitive::Line).empty()) << "a collapsed dialog has no separator";
        // The same button expands the dialog again, to the 240 it had before and not to a height
        // taken from its layout.
        dialog.minimizeButton()->click();
        EXPECT_FALSE(dialog.isCollapsed());
        EXPECT_EQ(dialog.height(), 240) << scale;
    }
}

TEST_F(Dialogs, ARestoredRoundedDialogKeepsItsSizeWithItsCornerAtTheCentreOfTheScreen) {
    RoundedShadowdedDialog dialog(nullptr, RoundedShadowdedDialog::RoundedMaximizeButton);
    dialog.setGeometry(50, 60, 320, 240);
    dialog.show();
    dialog.maximizeButton()->click();
    EXPECT_TRUE(dialog.isFrameMaximized());
    EXPECT_EQ(dialog.geometry(), availableArea().adjusted(3, 3, 20, 20));
    dialog.maximizeButton()->click();
    EXPECT_FALSE(dialog.isFrameMaximized());
    // The old position 50,60 is not restored. On an area from 0 to 799 and 0 to 599 the corner
    // lands at 399,299, with the size back at 320 by 240.
    const QRect a = availableArea();
    EXPECT_EQ(dialog.geometry(), QRect((a.left() + a.right()) / 2, (a.top() + a.bottom()) / 2, 320, 240));
}

TEST_F(Dialogs, ARoundedDialogPaintsItsTitleInItsOwnBar) {
    ScopedProgramStyle style("ModernGray");
    RoundedShadowdedDialog dialog(nullptr, RoundedShadowdedDialog::RoundedCloseButton);
    dialog.setWindowTitle(QStringLiteral("Attention"));
    dialog.resize(320, 200);
    RecordingPaintDevice device(dialog.size());
    dialog.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRect c = dialog.contentsRect();
    const auto texts = device.ofKind(PaintedPrimitive::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Attention"));
    // The title starts 12 from the left of the contents; unlike in the option dialog, no icon
    // stands before it.
    EXPECT_EQ(texts[0].point.x(), c.left() + 12);
    EXPECT_EQ(texts[0].font.weight(), QFont::Bold);
    bool separator = false;
    for (const PaintedPrimitive& p : device.ofKind(PaintedPrimitive::Line))
        separator = separator || p.line == QLineF(c.left(), c.top() + 24, c.right(), c.top() + 24);
    EXPECT_TRUE(separator);
}

// ---- skinIcon ---------------------------------------------------------------------

QRgb centre(const QIcon& icon, QIcon::Mode mode, QIcon::State state) {
    // Reads one pixel near the middle and cuts off the alpha, so that it compares with a plain
    // 0xRRGGBB number. QIcon makes up a pixmap for a state it has no image for, so a colour alone
    // does not prove that the state was filled; the tests ask availableSizes() for that.
    const QImage image = icon.pixmap(QSize(8, 8), mode, state).toImage();
    return image.pixel(4, 4) & 0xFFFFFF;
}

TEST_F(Dialogs, ASkinWithOnlyItsNormalImageGivesOnePixmap) {
    const QIcon icon = Zelvo::GUI::skinIcon(QStringLiteral("onlynormal"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(QIcon::Normal, QIcon::Off).size(), 1);
    // The other modes and the On state must stay empty. QIcon then derives them from the normal
    // image by itself, for instance a greyed one when disabled.
    for (QIcon::Mode mode : {QIcon::Active, QIcon::Disabled, QIcon::Selected})
        EXPECT_TRUE(icon.availableSizes(mode, QIcon::Off).isEmpty()) << mode;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected})
        EXPECT_TRUE(icon.availableSizes(mode, QIcon::On).isEmpty()) << mode;
    EXPECT_EQ(centre(icon, QIcon::Normal, QIcon::Off), 0xFF0000u);
    // A name with no image at all gives a null icon, which callers can test for.
    EXPECT_TRUE(Zelvo::GUI::skinIcon(QStringLiteral("missing")).isNull());
}

TEST_F(Dialogs, ASkinFamilyFillsEveryStateAndPrefersTheResourcesFolder) {
    const QIcon icon = Zelvo::GUI::skinIcon(QStringLiteral("family"));
    struct Case {
        QIcon::Mode mode;
        QIcon::State state;
        QRgb colour;
    };
    // The colour tells which image was loaded. Active and Normal share one colour when On; the
    // other four states have colours of their own, so a mix-up between them shows.
    const Case cases[] = {{QIcon::Normal, QIcon::Off, 0x0000FF},   {QIcon::Normal, QIcon::On, 0x00FF00},
                          {QIcon::Active, QIcon::On, 0x00FF00},    {QIcon::Active, QIcon::Off, 0xFF00FF},
                          {QIcon::Disabled, QIcon::Off, 0x808080}, {QIcon::Disabled, QIcon::On, 0x404040}};
    for (const Case& c : cases) {
        // Exactly one size means that the state has an image of its own and that none was added
        // twice, for example from both folders.
        EXPECT_EQ(icon.availableSizes(c.mode, c.state).size(), 1) << c.mode << "/" << c.state;
        EXPECT_EQ(centre(icon, c.mode, c.state), c.colour) << c.mode << "/" << c.state;
    }
}

// ---- WarningDlg ------------------------------------------------------------------

QPushButton* buttonOf(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    // The box is found by its object name, so renaming it in the dialog breaks these tests.
    // Returns null when there is no such box or when it lacks the button.
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box ? box->button(which) : nullptr;
}

TEST_F(Dialogs, AQuestionAnswersYesNoOrZeroForEscape) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> answer;
        int result;
    };
    // 16384 and 65536 are the values of QDialogButtonBox::Yes and No. Escape and closing the
    // window reject the dialog, whose result is then 0, so a caller that tests for Yes treats both
    // as a refusal.
    const Case cases[] = {
        {"Yes", [](QWidget* d) { buttonOf(d, QDialogButtonBox::Yes)->click(); }, 16384},
        {"No", [](QWidget* d) { buttonOf(d, QDialogButtonBox::No)->click(); }, 65536},
        {"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, 0},
        {"close", [](QWidget* d) { d->close(); }, 0},
    };
    for (const Case& c : cases) {
        QString title, text;
        bool centred = false;
        // question() blocks in its own event loop, and the second function runs from inside that
        // loop, so everything to be checked is copied out of the dialog there.
        const int result = answerModal(
            [] { return WarningDlg::question(nullptr, QStringLiteral("Delete this preset?"), QStringLiteral("Warning")); },
            [&](QWidget* d) {
                title = d->windowTitle();
                text = d->findChild<QLabel*>(QStringLiteral("msgLabel"))->text();
                centred = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->centerButtons();
                // Answering comes last: it closes the dialog, and the widgets read above need not
                // outlive that.
                c.answer(d);
            });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(title, QStringLiteral("Warning")) << c.what;
        EXPECT_EQ(text, QStringLiteral("Delete this preset?")) << c.what;
        EXPECT_TRUE(centred) << c.what;
    }
}

TEST_F(Dialogs, AQuestionIsAtLeast300WideAndWrapsALongText) {
    // Repeated eight times so that the text cannot fit on one line at any sensible dialog width.
    const QString longText = QStringLiteral("This preset and every preview made from it will be removed. ").repeated(8);
    struct Case {
        QString text;
        bool wraps;
    };
    for (const Case& c : {Case{QStringLiteral("Delete?"), false}, Case{longText, true}}) {
        // Measured while the dialog is open and laid out, and compared after it has been closed.
        int width = 0, labelHeight = 0, labelRight = 0;
        answerModal([&] { return WarningDlg::question(nullptr, c.text, QStringLiteral("Warning")); },
                    [&](QWidget* d) {
                        width = d->width();
                        auto* label = d->findChild<QLabel*>(QStringLiteral("msgLabel"));
                        labelHeight = label->height();
                        labelRight = label->geometry().right();
                        QTest::keyClick(d, Qt::Key_Escape);
                    });
        // The line height comes from the application font, so the limit of three lines holds
        // whatever font the platform has.
        const int line = QFontMetrics(QApplication::font()).lineSpacing();
        EXPECT_GE(width, 300) << c.text.toStdString();
        // The label has to end inside the dialog; a text cut off at the right edge would fail
        // here.
        EXPECT_LT(labelRight, width) << c.text.toStdString();
        if (c.wraps) {
            EXPECT_GE(labelHeight, 3 * line) << "the long text is not wrapped";
            // A dialog that merely grew with the text would pass the check for a width of 300, so
            // the width must also stay under half of what the text takes on one line.
            EXPECT_LT(width, QFontMetrics(QApplication::font()).horizontalAdvance(c.text) / 2);
        }
    }
}

// ---- askToSaveChanges ------------------------------------------------------------

QPushButton* buttonTitled(QWidget* dialog, const QString& text) {
    // Compares the full text including the "&" that marks the shortcut letter, so "Apply" does not
    // find "&Apply". Returns null when no button matches.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Sends the key where a real one would go: to the focused widget if it belongs to this dialog,
// otherwise to the dialog. A key sent to a widget of another window would leave the question open.
void key(QWidget* dialog, Qt::Key k) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, k);
}

TEST_F(Dialogs, UnappliedChangesAreAppliedDiscardedOrKeptByKeyOrButton) {
    struct Answer {
        const char* what;
        std::function<void(QWidget*)> act;
        int result;
    };
    // The numbers are the values of QMessageBox's standard buttons: 2048 is Save, 8388608 Discard
    // and 4194304 Cancel. Return applies, because Apply has the focus and is the default. Escape
    // and closing the window both count as Cancel, so the changes are not lost by accident.
    const Answer answers[] = {
        {"Escape", [](QWidget* d) { key(d, Qt::Key_Escape); }, 4194304},
        {"Return", [](QWidget* d) { key(d, Qt::Key_Return); }, 2048},
        {"Don't apply", [](QWidget* d) { buttonTitled(d, QStringLiteral("&Don't apply"))->click(); }, 8388608},
        {"Apply", [](QWidget* d) { buttonTitled(d, QStringLiteral("&Apply"))->click(); }, 2048},
        {"Cancel", [](QWidget* d) { buttonTitled(d, QStringLiteral("Cancel"))->click(); }, 4194304},
        {"close", [](QWidget* d) { d->close(); }, 4194304},
    };
    // The installed style decides which kind of dialog asks the question, and the answers must be
    // the same in both.
    struct Look {
        const char* style;
        bool rounded;
    };
    for (const Look& look : {Look{"ModernGray", true}, Look{"ZelvoStyle", false}}) {
        ScopedProgramStyle style(look.style);
        for (const Answer& a : answers) {
            bool rounded = false;
            const int result = answerModal([] { return Zelvo::GUI::askToSaveChanges(nullptr, QStringLiteral("photo")); },
                                           [&](QWidget* d) {
                                               // The type is looked up before act() closes the
                                               // dialog.
                                               rounded = qobject_cast<RoundedShadowdedDialog*>(d) != nullptr;
                                               a.act(d);
                                           });
            EXPECT_EQ(result, a.result) << look.style << " " << a.what;
            EXPECT_EQ(rounded, look.rounded) << look.style << " " << a.what;
        }
    }
}

TEST_F(Dialogs, TheUnappliedChangesQuestionNamesTheDocumentWhenThereIsOne) {
    struct Case {
        QString name;
        QString label;
    };
    // With an empty name the sentence leaves out the "to ..." part and does not end in a gap.
    for (const Case& c : {Case{QStringLiteral("photo"), QStringLiteral("Do you want to apply the changes to photo?")},
                          Case{QString(), QStringLiteral("Do you want to apply the changes?")}}) {
        QString title, label;
        QPushButton* focused = nullptr;
        bool applyIsDefault = false;
        answerModal([&] { return Zelvo::GUI::askToSaveChanges(nullptr, c.name); },
                    [&](QWidget* d) {
                        title = d->windowTitle();
                        // The texts of all labels are joined, so the comparison also fails if a
                        // second label with text appears.
                        for (QLabel* l : d->findChildren<QLabel*>()) label += l->text();
                        QPushButton* apply = buttonTitled(d, QStringLiteral("&Apply"));
                        applyIsDefault = apply && apply->isDefault();
                        // QWidget::focusWidget() gives the child that has or would get the focus,
                        // so this works even when the platform did not activate the window.
                        focused = qobject_cast<QPushButton*>(d->focusWidget());
                        // Reduced to Apply or null. After the dialog is gone the pointer is just
                        // compared with null and not followed. A missing Apply button leaves null
                        // too and fails the check.
                        focused = focused == apply ? apply : nullptr;
                        key(d, Qt::Key_Escape);
                    });
        EXPECT_EQ(title, QStringLiteral("Attention"));
        EXPECT_EQ(label, c.label);
        EXPECT_TRUE(applyIsDefault);
        EXPECT_NE(focused, nullptr) << "Apply does not have the focus";
    }
}

TEST_F(Dialogs, TheQuestionsSpeakTheLanguageOfTheInterface) {
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/translate/Translations/zelvolib_de.qm")));
    // Qt asks the translator installed last first, so the German texts win over others that may be
    // installed.
    QCoreApplication::installTranslator(&german);
    QString title, label;
    QStringList buttons;
    answerModal([] { return Zelvo::GUI::askToSaveChanges(nullptr, QStringLiteral("Foto")); },
                [&](QWidget* d) {
                    title = d->windowTitle();
                    for (QLabel* l : d->findChildren<QLabel*>()) label += l->text();
                    for (QPushButton* b : d->findChildren<QPushButton*>()) buttons << b->text();
                    key(d, Qt::Key_Escape);
                });
    // Taken out right after the dialog, before the checks, so that a failing check cannot leave
    // German texts to later tests.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(title, QStringLiteral("Achtung"));
    // The umlauts are written as escapes, so the comparison does not depend on the encoding in
    // which the compiler reads the source.
    EXPECT_EQ(label, QStringLiteral("M\u00f6chten Sie die \u00c4nderungen auf Foto anwenden?"));
    // Sorted so that the order in which the buttons were created does not matter. "&" sorts before
    // the letters, which puts "Abbrechen" last.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Anwenden"), QStringLiteral("&Nicht anwenden"),
                                    QStringLiteral("Abbrechen")}));
}

} // namespace
