// Widget marks: button shapes and icons, plain lines, and the fake-disabled
// state with its palettes, over the ModernGray palette files.
#include "StyleTestFixture.h"

#include "ui/style/WidgetMarks.h"
#include "support/RecordingProxyStyle.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Zelvo::Style;

namespace {

// Runs the marking calls on real widgets and reads the outcome back from dynamic properties,
// palettes and widget attributes. The palette tests first install a recording proxy around a
// ModernGray style, so palette builds can be counted as well as seen. They then disable a parent
// and enter the fake-disabled state on it, which passes down the widget tree. The shapes test uses
// the test kit instead and needs no recording.
class WidgetMarks : public StyleTest::StyleFixture {
protected:
    // The ModernGray palettes behind a recording proxy.
    TestSupport::RecordingProxyStyle* installRecording() {
        // Name and folder are set before the style goes live, since the palettes are read from
        // that folder. QApplication::setStyle takes ownership of the proxy, so the returned
        // pointer is borrowed and ends with the next setStyle.
        auto* base = new ZelvoStyle;
        base->setObjectName(QStringLiteral("ModernGray"));
        base->setProperty(kResourcePathProperty, QStringLiteral(":/Styles/ModernGray/"));
        auto* proxy = new TestSupport::RecordingProxyStyle(base);
        QApplication::setStyle(proxy);
        return proxy;
    }
};

const QColor kActiveText(220, 220, 220);  // ModernGray WindowText, active
// Differs from the active colour, which lets a check tell a fake palette from the standard one.
const QColor kDisabledText(105, 105, 105);

} // namespace

TEST_F(WidgetMarks, EnteringTwiceBuildsOnePaletteAndOtherStatesDoNothing) {
    auto* style = installRecording();
    QWidget panel;
    panel.setEnabled(false);
    // Forgets the calls made during set-up, so the count of 1 below belongs to entering the state.
    style->clear();
    setFakeDisabled(&panel, kEnterFakeDisabled, true);
    EXPECT_EQ(style->count(TestSupport::StyleCall::StandardPalette), 1);
    // The panel stays disabled; its Disabled group now holds the active text colour, 220 instead
    // of 105.
    EXPECT_EQ(panel.palette().color(QPalette::Disabled, QPalette::WindowText), kActiveText);
    EXPECT_EQ(panel.property(kFakePaletteProperty).toInt(), 1);
    setFakeDisabled(&panel, kEnterFakeDisabled, true);
    setFakeDisabled(&panel, 0, true);
    setFakeDisabled(&panel, 2, true);
    EXPECT_EQ(style->count(TestSupport::StyleCall::StandardPalette), 1);
    EXPECT_TRUE(isFakeDisabled(&panel));
    EXPECT_FALSE(isFakeDisabled(nullptr));
}

TEST_F(WidgetMarks, OwnPalettesAndSelfDisabledChildrenKeepTheirLook) {
    installRecording();
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* plain = new QLabel(QStringLiteral("plain"), panel);
    auto* own = new QWidget(panel);
    QPalette ownPalette;
    ownPalette.setColor(QPalette::Window, Qt::magenta);
    own->setPalette(ownPalette);
    auto* ownChild = new QLabel(own);
    auto* off = new QWidget(panel);
    // Disabled by its own call, while plain and own become disabled through the panel two lines
    // on.
    off->setEnabled(false);
    auto* offChild = new QLabel(off);
    panel->setEnabled(false);

    setFakeDisabled(panel, kEnterFakeDisabled, true);
    EXPECT_TRUE(isFakeDisabled(plain));
    EXPECT_EQ(plain->palette().color(QPalette::Disabled, QPalette::WindowText), kActiveText);
    EXPECT_EQ(own->palette().color(QPalette::Window), QColor(Qt::magenta));
    // A widget with its own palette is skipped together with everything below it.
    EXPECT_FALSE(own->property(kFakePaletteProperty).isValid());
    EXPECT_FALSE(ownChild->property(kFakePaletteProperty).isValid());
    // The self-disabled child shows the standard disabled colours.
    EXPECT_FALSE(isFakeDisabled(off));
    EXPECT_FALSE(isFakeDisabled(offChild));
    // Its parent's Disabled group now reads 220, so off needs a palette of its own to show 105.
    // That is why it carries the palette mark without counting as fake-disabled.
    EXPECT_EQ(off->palette().color(QPalette::Disabled, QPalette::WindowText), kDisabledText);
    EXPECT_EQ(offChild->palette().color(QPalette::Disabled, QPalette::WindowText), kDisabledText);
    EXPECT_EQ(off->property(kFakePaletteProperty).toInt(), 1);
    // The walk ends at the window.
    EXPECT_FALSE(isFakeDisabled(&window));

    setFakeDisabled(panel, kLeaveFakeDisabled, true);
    for (QWidget* w : std::initializer_list<QWidget*>{panel, plain, own, ownChild, off, offChild}) {
        EXPECT_FALSE(w->property(kFakePaletteProperty).isValid());
        EXPECT_FALSE(w->property(kFakeDisabledProperty).isValid());
    }
    // Qt's flag for a widget with its own palette; once cleared, the widget inherits again.
    EXPECT_FALSE(panel->testAttribute(Qt::WA_SetPalette));
    EXPECT_FALSE(off->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(own->palette().color(QPalette::Window), QColor(Qt::magenta));
    EXPECT_FALSE(isFakeDisabled(plain));
}

TEST_F(WidgetMarks, ShapesIconsAndLines) {
    installTestKit();
    QPixmap pm(24, 24);
    pm.fill(Qt::red);
    QPushButton button;
    button.setIcon(QIcon(pm));
    setButtonShape(&button, kShapeToolButton);
    EXPECT_EQ(button.property(kShapeProperty).toString(), QStringLiteral("ToolButton"));
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    QLabel label;
    setButtonShape(&label, kShapeTopBar);
    EXPECT_EQ(label.property(kShapeProperty).toString(), QStringLiteral("TopBar"));

    QToolButton tool;
    // The requested 20 x 20 is stored as a property while iconSize stays as it was.
    const QSize before = tool.iconSize();
    setupButton(&tool, "testkit/svgbare", "ToolType", QSize(20, 20));
    EXPECT_EQ(tool.property(kIconProperty).toString(), QStringLiteral("testkit/svgbare"));
    EXPECT_EQ(tool.property(kIconSizeProperty).toSize(), QSize(20, 20));
    EXPECT_EQ(tool.property(kShapeProperty).toString(), QStringLiteral("ToolType"));
    EXPECT_FALSE(tool.icon().isNull());
    EXPECT_EQ(tool.iconSize(), before);

    struct Case {
        QFrame::Shape shape;
        bool ignore;
        int height, width;  // -1: unchanged
    };
    for (const Case& c : {Case{QFrame::HLine, true, 1, -1}, Case{QFrame::VLine, false, -1, 1},
                          Case{QFrame::Box, false, -1, -1}}) {
        QFrame line;
        // Starts as Sunken so that the Plain check proves a change.
        line.setFrameStyle(c.shape | QFrame::Sunken);
        const QSize minimum = line.minimumSize();
        setupLine(&line, c.ignore);
        EXPECT_EQ(line.frameShape(), c.shape);
        EXPECT_EQ(line.frameShadow(), QFrame::Plain);
        if (c.height >= 0) {
            EXPECT_EQ(line.maximumHeight(), c.height);
        }
        if (c.width >= 0) {
            EXPECT_EQ(line.maximumWidth(), c.width);
        }
        if (c.height < 0 && c.width < 0) {
            EXPECT_EQ(line.minimumSize(), minimum);
        }
        // Without the flag the property is absent, not set to false.
        EXPECT_EQ(line.property(kIgnoreScaleProperty).isValid(), c.ignore);
    }
}
