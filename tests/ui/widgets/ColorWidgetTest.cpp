// The colour swatch button: which inputs change its value or fill state and
// what it then reports, the opaque display colour on another screen profile,
// when the colour dialog opens, and what a drop may bring.

#include "ScreenProfileKit.h"
#include "WidgetTestKit.h"

#include "cmm/DragAndDropColorExchange.h"
#include "ui/style/StyleOptions.h"
#include "ui/widgets/ColorWidget.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>

#include <functional>

namespace {

using namespace WidgetTest;
using Zelvo::DataStorage::ColorExchange;
using Zelvo::DataStorage::DragAndDropColorExchange;
using Zelvo::GUI::ColorWidget;

// Builds an RGB colour from components between 0 and 1; the fourth is the alpha, which the swatch
// handles apart from the colour itself.
ColorExchange rgba(float r, float g, float b, float a) {
    ColorExchange c(ColorExchange::ModelRGB);
    c.setComponent(0, r);
    c.setComponent(1, g);
    c.setComponent(2, b);
    c.setComponent(3, a);
    return c;
}

// Keeps the colour of every swatch the button asked the style to draw.
class WellKeepingStyle : public TestSupport::RecordingProxyStyle {
public:
    WellKeepingStyle() : RecordingProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        // toQt() gives the program's own control element as a Qt one. The cast returns null for an
        // option of another type, so nothing but real swatch options are recorded.
        if (e == Zelvo::Style::toQt(Zelvo::Style::CE_ColorWell))
            if (const auto* well = qstyleoption_cast<const Zelvo::Style::ColorWellOption*>(o)) {
                colors.push_back(well->color);
                frameWidths.push_back(well->frameWidth);
            }
        // Passed on for every element, so that the recording does not change what is painted.
        RecordingProxyStyle::drawControl(e, o, p, w);
    }
    // Mutable because drawControl() is const in QStyle and still has to record.
    mutable std::vector<QColor> colors;
    mutable std::vector<int> frameWidths;
};

// Globals, because the dialog hook is a plain function pointer and cannot carry state of its own.
// SetUp() resets both before each test.
int g_dialogCalls = 0;
// A transparent answer stands for a dialog left without a colour: the button must not take it as a
// new value.
ColorExchange g_dialogAnswer(QColor(Qt::transparent));
// Stands in for the colour dialog. It counts the call and hands the answer to the button that is
// its parent before it returns, so the button's signals have already been emitted when the count
// is seen to rise.
void countingDialog(ColorExchange*, QWidget* parent, const QString& title) {
    ++g_dialogCalls;
    EXPECT_EQ(title, QStringLiteral("Select Color"));
    if (auto* button = qobject_cast<ColorWidget*>(parent))
        button->onColorSelected(g_dialogAnswer);
}

// The spies connect in the constructor, so whatever a button emitted before that is not counted.
// Tests set the starting colour first and create this afterwards.
struct Spies {
    explicit Spies(ColorWidget* w)
        : selected(w, &ColorWidget::colorSelected), changedColor(w, &ColorWidget::colorChanged),
          dropped(w, &ColorWidget::colorDropped), changed(w, &ColorWidget::changed) {}
    QSignalSpy selected, changedColor, dropped, changed;
};

class Swatch : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        g_dialogCalls = 0;
        g_dialogAnswer = ColorExchange(QColor(Qt::transparent));
        Zelvo::GUI::ColorDialogFunction = &countingDialog;
    }
    void TearDown() override {
        // The hook is shared by the whole program, so the default goes back in before the next
        // test can reach it.
        Zelvo::GUI::ColorDialogFunction = &Zelvo::GUI::defaultColorDialog;
        WidgetFixture::TearDown();
    }
    // Goes through the window rather than straight to the button, so that Qt picks the receiver
    // and applies the enabled state as it does for a real click.
    void rightClick(ColorWidget* w, const QPoint& p) {
        QTest::mouseClick(handle(), Qt::RightButton, Qt::NoModifier, inWindow(w, p));
    }
    // Offers mime data to the button: whether it took the drag at entry and
    // the drop.
    static std::pair<bool, bool> offer(ColorWidget* w, QMimeData* data) {
        // The drop is sent whatever the entry answered. Foreign data in the right format thus
        // gives true then false, and a format that is not known gives false twice. Both events are
        // handled before the call returns, so the data may live on the caller's stack.
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }
};

TEST_F(Swatch, ChangesOfValueAndFillStateAreReportedOnlyWhenTheyHappen) {
    // One input and what it must leave behind: the fill state and the number of times each of the
    // four signals came.
    struct Case {
        const char* name;
        int index;
        bool clearable;
        bool enabled;
        std::function<void(ColorWidget*)> action;
        bool filledAfter;
        int selected, colorChanged, dropped, changed;
    };
    const ColorExchange red = rgba(1, 0, 0, 1);
    const Case cases[] = {
        {"alpha only on a filled swatch", 3, true, true,
         [](ColorWidget* w) { w->setColor(rgba(1, 0, 0, 0.25f)); }, true, 0, 0, 0, 0},
        {"an emptied swatch given its value", 3, true, true,
         [&](ColorWidget* w) {
             // The value is the same red before and after, yet both steps count, because the fill
             // state changes twice: emptying gives one colorDropped, filling one colorChanged, and
             // changed comes with each, 2 in all.
             w->dropColor();
             w->setColor(red);
         },
         true, 0, 1, 1, 2},
        {"another colour without an index", -1, true, true,
         [](ColorWidget* w) { w->setColor(rgba(0, 1, 0, 1)); }, true, 0, 1, 0, 0},
        {"right-click on a clearable swatch", 3, true, true,
         [this](ColorWidget* w) { rightClick(w, QPoint(5, 5)); }, false, 0, 0, 1, 1},
        {"right-click twice", 3, true, true,
         [this](ColorWidget* w) {
             // The first click empties the swatch; the second finds it empty already and must
             // report nothing.
             rightClick(w, QPoint(5, 5));
             rightClick(w, QPoint(5, 5));
         },
         false, 0, 0, 1, 1},
        {"right-click, not clearable", 3, false, true,
         [this](ColorWidget* w) { rightClick(w, QPoint(5, 5)); }, true, 0, 0, 0, 0},
        {"left press in the default mode", 3, true, true,
         [this](ColorWidget* w) {
             press(w, QPoint(5, 5));
             release(w, QPoint(5, 5));
         },
         true, 1, 0, 0, 0},
        {"disabled: press, right-click, new colour by drop", 3, true, false,
         [this](ColorWidget* w) {
             press(w, QPoint(5, 5));
             release(w, QPoint(5, 5));
             rightClick(w, QPoint(5, 5));
             // A disabled button ignores the drop as well as the mouse, so one case covers the
             // three kinds of input.
             DragAndDropColorExchange data(rgba(0, 0, 1, 1));
             offer(w, &data);
         },
         true, 0, 0, 0, 0},
        {"a colour dropped in the program", 3, true, true,
         [](ColorWidget* w) {
             DragAndDropColorExchange data(rgba(0, 0, 1, 1));
             EXPECT_EQ(offer(w, &data), std::make_pair(true, true));
             EXPECT_TRUE(w->color().isEqual(rgba(0, 0, 1, 1), false));
         },
         true, 0, 1, 0, 1},
        {"the format's bytes from another program", 3, true, true,
         [](ColorWidget* w) {
             QMimeData data;
             // The format's name is enough for the drag to be let in; the contents are read at the
             // drop, and these 20 bytes are refused there.
             data.setData(QString::fromLatin1(DragAndDropColorExchange::kMimeType), QByteArray(20, '\x7f'));
             EXPECT_EQ(offer(w, &data), std::make_pair(true, false));
             QMimeData text;
             // Plain text is refused at entry, even when it is the name of a colour.
             text.setText(QStringLiteral("red"));
             EXPECT_EQ(offer(w, &text), std::make_pair(false, false));
         },
         true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto* w = place(new ColorWidget, QSize(20, 20));
        // The colour is set before the index and before the spies, so filling the new button does
        // not show in the counts.
        w->setColor(red);
        // With -1 the button has no place to report: the case without an index expects
        // colorChanged but no changed.
        w->index = c.index;
        w->clearable = c.clearable;
        w->setEnabled(c.enabled);
        Spies spies(w);
        c.action(w);
        EXPECT_EQ(w->isFilled(), c.filledAfter) << c.name;
        EXPECT_EQ(spies.selected.count(), c.selected) << c.name;
        EXPECT_EQ(spies.changedColor.count(), c.colorChanged) << c.name;
        EXPECT_EQ(spies.dropped.count(), c.dropped) << c.name;
        EXPECT_EQ(spies.changed.count(), c.changed) << c.name;
        // The argument of changed is the button's index, and each case that expects this signal
        // uses 3.
        for (const QList<QVariant>& args : spies.changed) EXPECT_EQ(args.at(0).toInt(), 3) << c.name;
        // A difference in alpha alone does not count as another colour, so the 0.25 is dropped and
        // the old alpha of 1 stays.
        if (std::string(c.name) == "alpha only on a filled swatch") {
            EXPECT_FLOAT_EQ(w->color().component(3), 1.0f);
        }
    }
}

TEST_F(Swatch, TheContextMenuEventIsEatenOnlyByAClearableButton) {
    auto* w = place(new ColorWidget, QSize(20, 20));
    for (bool clearable : {true, false}) {
        w->clearable = clearable;
        // An event the button does not accept travels on to its parent, which may then open a menu
        // of its own. A clearable button uses the right click itself and so has to stop it here.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &menu);
        EXPECT_EQ(menu.isAccepted(), clearable) << clearable;
    }
}

TEST_F(Swatch, IsPaintedOpaqueInTheScreensProfile) {
    auto* style = new WellKeepingStyle;
    QApplication::setStyle(style);
    auto* w = place(new ColorWidget, QSize(20, 20));
    // Placing the button may have painted it already. The list is emptied and repaint() paints at
    // once, so the last entry belongs to this state.
    style->colors.clear();
    w->repaint();
    ASSERT_FALSE(style->colors.empty());
    EXPECT_EQ(style->colors.back().alpha(), 0);  // empty at first

    // Half transparent red must reach the style as full red: QColor(255, 0, 0) has alpha 255, and
    // the comparison includes the alpha.
    w->setColor(rgba(1, 0, 0, 0.5f));
    style->colors.clear();
    w->repaint();
    ASSERT_FALSE(style->colors.empty());
    EXPECT_EQ(style->colors.back(), QColor(255, 0, 0));

    {
        // The colour is set inside the block and the display colour read after it, so the result
        // has to be worked out when the colour is set. By numbers: 128 / 255 is about 0.216 in
        // linear light, its 1/1.8 power about 0.427, and times 255 that is about 109.
        ScreenProfileSwap gammaScreen;
        w->setColor(rgba(128 / 255.f, 128 / 255.f, 128 / 255.f, 0.5f));
    }
    // sRGB 128 on a gamma 1.8 screen is about 109.
    EXPECT_NEAR(w->displayColor().red(), 109, 3);
    EXPECT_EQ(w->displayColor().alpha(), 255);

    Zelvo::GUI::FrameStyle frame;
    // A transparent frame must take no room: the width of 3 set here reaches the style as 0.
    frame.color = Qt::transparent;
    frame.width = 3;
    w->setFrameStyle(frame);
    style->frameWidths.clear();
    w->repaint();
    ASSERT_FALSE(style->frameWidths.empty());
    EXPECT_EQ(style->frameWidths.back(), 0);
}

TEST_F(Swatch, TheDialogOpensFromTheEventLoopByClickMode) {
    auto* w = place(new ColorWidget, QSize(20, 20));
    w->setColor(rgba(1, 0, 0, 1));
    Spies spies(w);

    // Mode 1: the press selects, the double-click opens the dialog once.
    press(w, QPoint(5, 5));
    release(w, QPoint(5, 5));
    EXPECT_EQ(spies.selected.count(), 1);
    // The double-click event is built by hand and sent alone, so no further press can add to the
    // selected count or open a dialog.
    QMouseEvent dclick(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dclick);
    EXPECT_EQ(g_dialogCalls, 0);  // not inside the mouse handler
    ASSERT_TRUE(waitFor([] { return g_dialogCalls > 0; }));
    // The extra wait gives a second, unwanted opening the time to show up in the count.
    QTest::qWait(20);
    EXPECT_EQ(g_dialogCalls, 1);
    EXPECT_EQ(spies.changedColor.count(), 0);  // no colour answered

    // Mode 0: nothing at the press, the dialog at the release; its answer
    // is chosen and set.
    w->clickMode = ColorWidget::OpenDialogOnClick;
    spies.selected.clear();
    g_dialogAnswer = rgba(0, 1, 0, 1);
    // The opening is deferred to the event loop, so the test has to let the loop run before it can
    // tell that the press alone opens nothing.
    press(w, QPoint(5, 5));
    QTest::qWait(20);
    EXPECT_EQ(g_dialogCalls, 1);
    EXPECT_EQ(spies.selected.count(), 0);
    release(w, QPoint(5, 5));
    ASSERT_TRUE(waitFor([] { return g_dialogCalls > 1; }));
    // colorSelected was cleared above and colorChanged was still at 0, so each 1 comes from the
    // dialog's answer.
    EXPECT_EQ(spies.selected.count(), 1);
    EXPECT_EQ(spies.changedColor.count(), 1);
    EXPECT_TRUE(w->color().isEqual(rgba(0, 1, 0, 1), false));

    // Mode 2 never opens it; a disabled button neither.
    w->clickMode = ColorWidget::SelectOnly;
    // Both double-clicks are made before the single wait below. The count staying at 2 proves that
    // neither led to an opening.
    QTest::mouseDClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(w, QPoint(5, 5)));
    w->clickMode = ColorWidget::SelectOnPress;
    w->setEnabled(false);
    QTest::mouseDClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(w, QPoint(5, 5)));
    QTest::qWait(30);
    EXPECT_EQ(g_dialogCalls, 2);
}

TEST_F(Swatch, HoverIsReportedOnlyWhileEnabled) {
    auto* w = place(new ColorWidget, QSize(20, 20));
    QSignalSpy enter(w, &ColorWidget::colorHoverEnter);
    QSignalSpy leave(w, &ColorWidget::colorHoverLeave);
    // Starts outside the 20 by 20 button, so that the next move really crosses its edge.
    move(w, QPoint(25, 25));
    move(w, QPoint(5, 5));
    move(w, QPoint(25, 25));
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(leave.count(), 1);
    w->setEnabled(false);
    move(w, QPoint(5, 5));
    move(w, QPoint(25, 25));
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(leave.count(), 1);
    // Handed over as Lab and expected back as RGB: getColor() replaces the colour together with
    // its model and does not convert into the model it was given.
    ColorExchange out(ColorExchange::ModelLab);
    EXPECT_TRUE(w->getColor(0, 0, out));
    EXPECT_EQ(out.model(), ColorExchange::ModelRGB);
    // This cast works through Qt's interface declarations, not through inheritance alone. Code
    // that looks for colour sources this way finds the button only while the class declares the
    // interface.
    EXPECT_NE(qobject_cast<Zelvo::GUI::IColorExchanger*>(w), nullptr);
}

} // namespace
