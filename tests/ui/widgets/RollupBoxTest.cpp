// The roll-up box: its folded height, the child that becomes its content,
// the animated and the immediate unfolding, the navigator's box that never
// animates, the header's clicks and the hidden check box.

#include "WidgetTestKit.h"

#include "ui/style/Style.h"
#include "ui/style/ZelvoStyle.h"
#include "ui/widgets/RollupBox.h"
#include "support/MessageCapture.h"

#include <QCheckBox>
#include <QEasingCurve>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

using Zelvo::GUI::RollupBox;

namespace {

class Rollup : public WidgetTest::WidgetFixture {
protected:
    // A shown box in a window, with a content of a fixed minimum height.
    RollupBox* shownBox(int contentMin = 60) {
        auto* box = place(new RollupBox, QSize(200, 18));
        // Being created with the box as parent is enough: the box adopts the widget as its
        // content, with no separate call.
        auto* content = new QWidget(box);
        content->setMinimumHeight(contentMin);
        return box;
    }
    // Header, content and a margin of 3 above and below: at scale 1 a content of 60 gives 18 + 60
    // + 6 = 84.
    static int expected(const RollupBox* box, int content) { return box->foldedHeight() + content + 3 + 3; }
};

TEST_F(Rollup, ANewBoxIsFoldedToTheHeaderAtTheInterfaceScale) {
    for (double scale : {1.0, 2.0}) {
        auto* style = new Zelvo::Style::ZelvoStyle;
        // The scale is set before the box is built, so its first height already uses it: 18 at
        // scale 1, 36 at scale 2.
        style->setUIScaleValue(scale);
        QApplication::setStyle(style);
        RollupBox box;
        EXPECT_FALSE(box.isExpanded()) << scale;
        EXPECT_EQ(box.height(), int(18 * scale)) << scale;
        // Minimum and maximum both equal the height, so a layout cannot stretch or squeeze a
        // folded box.
        EXPECT_EQ(box.minimumHeight(), int(18 * scale)) << scale;
        EXPECT_EQ(box.maximumHeight(), int(18 * scale)) << scale;
        EXPECT_EQ(box.header()->objectName(), QStringLiteral("__RollupHeader__"));
        EXPECT_FALSE(box.expanderButton()->isChecked());
        EXPECT_FALSE(box.checkBox()->isVisibleTo(&box));
        EXPECT_EQ(box.widget(), nullptr);
    }
}

TEST_F(Rollup, TheFirstChildBecomesTheContentAndASecondDeletesIt) {
    RollupBox box;
    QPointer<QWidget> first = new QLabel(QStringLiteral("first"), &box);
    EXPECT_EQ(box.widget(), first.data());
    // The content does not stay a direct child: the box moves it into its frame, so code that
    // looks for it through parentWidget() finds the frame.
    EXPECT_EQ(first->parentWidget(), box.contentFrame());
    QPointer<QWidget> second = new QWidget(&box);
    EXPECT_EQ(box.widget(), second.data());
    EXPECT_EQ(second->parentWidget(), box.contentFrame());
    ASSERT_FALSE(first.isNull()); // deleted later
    // Runs the deferred deletion of the replaced content by hand, as no event loop does it here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Destroyed elsewhere, the content is forgotten and the box measures the
    // header alone.
    delete second;
    EXPECT_EQ(box.widget(), nullptr);
    EXPECT_EQ(box.expandedHeight(), box.foldedHeight());
}

TEST_F(Rollup, UnfoldingAnimatesForAQuarterSecondWithAnEaseInCurve) {
    RollupBox* box = shownBox(60);
    QSignalSpy changed(box, &RollupBox::expandChanged);
    // Started before doExpand(), so the measured time cannot come out shorter than the animation
    // itself.
    QElapsedTimer clock;
    clock.start();
    box->doExpand(true);
    // The signal arrives before the animation has run. Its arguments are the new state and whether
    // the change is animated.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    EXPECT_EQ(changed.at(0).at(1).toBool(), true);
    EXPECT_TRUE(box->isExpanded());
    EXPECT_TRUE(box->expanderButton()->isChecked());
    EXPECT_EQ(box->animation()->duration(), 250);
    EXPECT_EQ(box->animation()->easingCurve().type(), QEasingCurve::InQuint);
    EXPECT_EQ(box->animation()->state(), QAbstractAnimation::Running);
    // The height runs from the header's to header + content + margins, and
    // an ease-in curve keeps it near the start for the first half.
    std::vector<std::pair<qint64, int>> heights;
    // Each poll records the time and the height, the last one at the moment the animation has
    // stopped, so the checks below see the whole course.
    ASSERT_TRUE(WidgetTest::waitFor([&] {
        heights.emplace_back(clock.elapsed(), box->height());
        return box->animation()->state() == QAbstractAnimation::Stopped;
    }));
    // Some slack below the 250 ms duration, so a coarse timer does not fail the test.
    EXPECT_GE(clock.elapsed(), 225);
    EXPECT_EQ(box->height(), expected(box, 60));
    EXPECT_EQ(box->height(), box->expandedHeight());
    for (const auto& h : heights)
        if (h.first < 120) {
            // InQuint follows the fifth power: at 120 of 250 ms that is 0.48^5, about 0.025, so of
            // the 66 pixels to grow fewer than 2 are done. A linear run would already be past 30.
            EXPECT_LT(h.second, box->foldedHeight() + 10) << h.first << " ms";
        }
    EXPECT_EQ(changed.count(), 1); // only at the start
    // The content fills the frame's inner rectangle.
    EXPECT_EQ(box->widget()->geometry(), box->contentFrame()->contentsRect());
}

TEST_F(Rollup, AnImmediateChangeFixesTheHeightAndStillReports) {
    RollupBox* box = shownBox(60);
    QSignalSpy changed(box, &RollupBox::expandChanged);
    // Asking for the state the box is already in still sends the signal, so listeners must cope
    // with repeats.
    box->doExpand(false, false); // already folded
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toBool(), false);
    EXPECT_EQ(changed.at(0).at(1).toBool(), false);
    EXPECT_EQ(box->height(), box->foldedHeight());
    // doRollup() takes the opposite sense of doExpand(): false as the first argument unfolds the
    // box. The second again turns the animation off.
    box->doRollup(false, false);
    EXPECT_EQ(box->height(), expected(box, 60));
    EXPECT_EQ(box->animation()->state(), QAbstractAnimation::Stopped);
    // Unfolded, the box follows its content: a content resized by the
    // program asks for the new height at once.
    box->widget()->setMinimumHeight(90);
    box->widget()->resize(box->widget()->width(), 90);
    // The height goes from 84 to 18 + 90 + 6 = 114 without another doExpand() call.
    EXPECT_EQ(box->height(), expected(box, 90));
    // A new state without animation: its signal says so.
    box->doExpand(true, true); // no change: no animation
    // Animation was requested, but the signal reports what happened: with no change of state there
    // is nothing to animate.
    EXPECT_EQ(changed.last().at(1).toBool(), false);
}

TEST_F(Rollup, AContentWithoutMinimumHeightIsMeasuredByItsSizeHint) {
    RollupBox box;
    auto* label = new QLabel(QStringLiteral("text"), &box);
    ASSERT_EQ(label->minimumHeight(), 0);
    // A minimum height of 0 counts as not set, so the size hint takes its place. The 6 is the two
    // margins of 3.
    EXPECT_EQ(box.expandedHeight(), box.foldedHeight() + label->sizeHint().height() + 6);
}

TEST_F(Rollup, TheNavigatorsBoxNeverAnimatesAndLogsItsSteps) {
    RollupBox* box = shownBox(40);
    auto* navigator = new QWidget(box->widget());
    // The box recognises this case by the object name of a widget inside its content, so renaming
    // that widget would bring the animation back.
    navigator->setObjectName(QStringLiteral("mainNavigator"));
    navigator->show();
    QSignalSpy changed(box, &RollupBox::expandChanged);
    ZelvoTest::MessageCapture log("default", QtWarningMsg);
    box->doExpand(true);
    // doExpand() was called without switching the animation off, yet the box has reached its full
    // height by the time the call returns.
    EXPECT_EQ(box->animation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(box->height(), expected(box, 40));
    EXPECT_TRUE(navigator->isVisible());
    box->doExpand(false);
    EXPECT_FALSE(navigator->isVisible());
    EXPECT_EQ(box->height(), box->foldedHeight());
    // One line for each change, in order and compared letter for letter, so the wording and the
    // trailing newline are part of what is checked.
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral("mainNavigator showed\n"), QStringLiteral("mainNavigator hided\n")}));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(1).toBool(), false);
    EXPECT_EQ(changed.at(1).at(1).toBool(), false);
}

TEST_F(Rollup, ALeftReleaseOnTheHeaderTogglesAndARightOneDoesNothing) {
    RollupBox* box = shownBox(40);
    std::vector<std::string> order;
    QObject::connect(box, &RollupBox::expandClicked,
                     [&](bool e) { order.push_back(e ? "clicked on" : "clicked off"); });
    QObject::connect(box, &RollupBox::expandChanged,
                     [&](bool e, bool) { order.push_back(e ? "changed on" : "changed off"); });
    // The middle of a header 200 wide and 18 high.
    const QPoint inHeader(100, 9);
    QTest::mouseClick(handle(), Qt::RightButton, Qt::NoModifier, inWindow(box->header(), inHeader));
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(box->isExpanded());
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(box->header(), inHeader));
    // expandClicked comes first and already carries the new state. A doExpand() from the program
    // would send expandChanged, so the click signal is what tells a user's action apart.
    EXPECT_EQ(order, (std::vector<std::string>{"clicked on", "changed on"}));
    EXPECT_TRUE(box->isExpanded());
    // The expander button folds it again.
    order.clear();
    // Jumps to the end of the running animation, so the box is fully unfolded before it is folded
    // again and the test need not wait.
    box->animation()->setCurrentTime(box->animation()->duration());
    box->expanderButton()->click();
    EXPECT_EQ(order, (std::vector<std::string>{"clicked off", "changed off"}));
    EXPECT_FALSE(box->isExpanded());
    // A disabled header takes no clicks.
    order.clear();
    box->header()->setEnabled(false);
    // The box is folded again at this point, so a click that got through would unfold it and fill
    // the list.
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(box->header(), inHeader));
    EXPECT_TRUE(order.empty());
}

TEST_F(Rollup, SetCheckedDisablesTheContentSilently) {
    RollupBox box;
    // The box owns this widget as its content. Without it widget() would be null and the checks
    // below would dereference it.
    new QWidget(&box);
    QSignalSpy checks(&box, &RollupBox::CheckClicked);
    box.setChecked(false);
    EXPECT_FALSE(box.contentFrame()->isEnabled());
    // Disabling the frame reaches the content through Qt's parent chain, and enabling it again
    // restores the content as well.
    EXPECT_FALSE(box.widget()->isEnabled());
    EXPECT_FALSE(box.checkBox()->isChecked());
    box.setChecked(true);
    EXPECT_TRUE(box.widget()->isEnabled());
    // CheckClicked stays silent for changes made by the program, so a handler that calls
    // setChecked() does not trigger itself.
    EXPECT_EQ(checks.count(), 0);
}

TEST_F(Rollup, TheHeaderTakesTheStylesHeaderColours) {
    QApplication::setStyle(Zelvo::Style::createStyle(QStringLiteral("ModernGray")));
    RollupBox box;
    // The fallback passed in is an invalid colour, so the validity checks below fail if the style
    // does not define the colour itself.
    const QColor header = Zelvo::Style::extendedColor(Zelvo::Style::RollupHeaderColor, QColor());
    const QColor text = Zelvo::Style::extendedColor(Zelvo::Style::RollupHeaderTextColor, QColor());
    ASSERT_TRUE(header.isValid());
    ASSERT_TRUE(text.isValid());
    // The header must look the same in an inactive window and when disabled, so every group is
    // compared.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(box.header()->palette().color(g, QPalette::Window), header);
        EXPECT_EQ(box.header()->palette().color(g, QPalette::WindowText), text);
    }
    // The header's pixels show it; the expander carries its style icon.
    box.resize(200, box.height());
    // Grabbing renders the header into an image without showing the box. The width of 200 set
    // above makes sure that x = 60 lies inside it.
    const QImage image = box.header()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(60, 2)), header);
    EXPECT_FALSE(box.expanderButton()->icon().isNull());
    EXPECT_EQ(box.expanderButton()->property("zelvoShape").toString(), QStringLiteral("None"));
}

} // namespace
