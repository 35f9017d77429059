// ZelvoSpinBox: delayed values while typing, finalised values at the end of
// editing, silence for values set by code, selection on a click.

#include "WidgetTestKit.h"

#include "ui/widgets/ZelvoSpinBox.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace WidgetTest;

// Lends the tests a spin box that stands in the shown window and is ready for typing. Tests that
// need a box without focus, or one outside a window, build their own instead of calling the
// helper.
class SpinBox : public WidgetFixture {
protected:
    // Returns a box with the range 0 to 999, so that three typed digits fit. Keyboard focus may
    // arrive only after some events, hence the wait. It is checked with EXPECT because an ASSERT
    // may stand only in a function that returns void, so a caller goes on even when the focus
    // failed to come.
    ZelvoSpinBox* makeFocused() {
        auto* box = place(new ZelvoSpinBox, QSize(80, 24));
        box->setRange(0, 999);
        box->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(waitFor([&] { return box->spinBox()->hasFocus(); }));
        // With the whole text selected, the first typed key replaces the old number instead of
        // being added to it.
        box->spinBox()->selectAll();
        return box;
    }
};

TEST_F(SpinBox, TypedDigitsAreSentOnceAfterTheySettle) {
    ZelvoSpinBox* box = makeFocused();
    Stamps stamps;
    std::vector<int> sent;
    // The value and its time are stored in the same call, so sent[i] and stamps.at[i] belong
    // together.
    QObject::connect(box, &ZelvoSpinBox::valueChanged, [&](int v) {
        sent.push_back(v);
        stamps.at.push_back(stamps.now());
    });
    QSignalSpy finalized(box, &ZelvoSpinBox::finalizedValue);
    QTest::keyClicks(box->spinBox(), QStringLiteral("123"));
    // Taken after the last key was handled, so the measured gap can come out shorter than the real
    // delay but not longer because of the typing.
    const qint64 lastKey = stamps.now();
    // A box that sent each keystroke would already have delivered 1, 12 and 123 here.
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(waitFor([&] { return !sent.empty(); }));
    // Gives a second, unwanted signal time to arrive before the list is compared.
    QTest::qWait(100);
    ASSERT_EQ(sent, std::vector<int>({123}));
    EXPECT_GE(stamps.at[0] - lastKey, 230);
    EXPECT_EQ(finalized.count(), 0);
    // Return ends the editing: 123 is finalised, but it is not sent a second time through
    // valueChanged, so the list keeps its one entry.
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    ASSERT_EQ(finalized.count(), 1);
    EXPECT_EQ(finalized.at(0).at(0).toInt(), 123);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SpinBox, ReturnBeforeTheDelaySendsTheValueThenTheFinalisedValue) {
    ZelvoSpinBox* box = makeFocused();
    // Both signals write into one list, because two separate counters could not show which of them
    // came first.
    std::vector<QString> order;
    QObject::connect(box, &ZelvoSpinBox::valueChanged, [&](int v) { order.push_back(QStringLiteral("v%1").arg(v)); });
    QObject::connect(box, &ZelvoSpinBox::finalizedValue,
                     [&](int v) { order.push_back(QStringLiteral("f%1").arg(v)); });
    QTest::keyClicks(box->spinBox(), QStringLiteral("45"));
    // Return comes while the delay still runs. The waiting 45 has to go out at once and before its
    // finalised twin, so that a receiver of both signals knows the value by the time it is called
    // final.
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    EXPECT_EQ(order, std::vector<QString>({QStringLiteral("v45"), QStringLiteral("f45")}));
    QTest::qWait(400);  // the stopped timer sends nothing more
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(SpinBox, AChangeWithoutFocusIsSentAtOnce) {
    auto* box = new ZelvoSpinBox;
    // The box has no parent and is not placed in the window, so the test owns it, and it has no
    // focus.
    std::unique_ptr<ZelvoSpinBox> owner(box);
    std::vector<QString> order;
    QObject::connect(box, &ZelvoSpinBox::valueChanged, [&](int v) { order.push_back(QStringLiteral("v%1").arg(v)); });
    QObject::connect(box, &ZelvoSpinBox::finalizedValue,
                     [&](int v) { order.push_back(QStringLiteral("f%1").arg(v)); });
    // The step goes through the inner spin box, as a user's step would, and the list is compared
    // with no event loop run in between: the signal has to come inside the call.
    box->spinBox()->stepUp();
    EXPECT_EQ(order, std::vector<QString>({QStringLiteral("v1")}));
    // The end of editing finalises the value once.
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    EXPECT_EQ(order.back(), QStringLiteral("f1"));
    EXPECT_EQ(std::count(order.begin(), order.end(), QStringLiteral("f1")), 1);
    order.clear();
    // The outer box is silenced, not the inner one: the step still changes the number, but the
    // signal is dropped and does not turn up after the unblocking.
    box->blockSignals(true);
    box->spinBox()->stepUp();
    box->blockSignals(false);
    EXPECT_TRUE(order.empty());
}

// Steps on a box set to 50, with or without keyboard focus: '+' and '-' are
// the arrow keys, 'w' waits until the owner holds the shown value (the delay
// of a focused box has passed), 'r' is Return, 'o' moves the focus to another
// widget. Whatever the sequence, the owner ends with the value the box shows
// and is told each value once.
struct StepCase {
    // Also serves as the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* what;
    bool focused;
    const char* steps;
    std::vector<const char*> sent; // "v51": valueChanged(51), "f51": finalizedValue(51)
};

// GoogleTest finds this overload by argument lookup and prints the name in messages, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.what; }

class SpinBoxSteps : public SpinBox, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SpinBoxSteps, TheOwnerEndsWithTheShownValueToldOnce) {
    const StepCase& c = GetParam();
    auto* box = place(new ZelvoSpinBox, QSize(80, 24));
    box->setRange(0, 999);
    // Set before the signals are connected; the owner below starts from the same 50.
    box->setValue(50);
    auto* other = new QLineEdit(m_window.get());
    other->setGeometry(10, 40, 60, 20);
    other->show();
    // In the unfocused cases the line edit holds the focus, so the box lacks it although its
    // window is active.
    QWidget* first = c.focused ? static_cast<QWidget*>(box->spinBox()) : other;
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return first->hasFocus(); }));

    int owner = 50;
    std::vector<QString> sent;
    // Only valueChanged moves the owner's copy. A box that finalised a value without having sent
    // it would leave the owner behind, and the last check would show that.
    QObject::connect(box, &ZelvoSpinBox::valueChanged, [&](int v) {
        owner = v;
        sent.push_back(QStringLiteral("v%1").arg(v));
    });
    QObject::connect(box, &ZelvoSpinBox::finalizedValue,
                     [&](int v) { sent.push_back(QStringLiteral("f%1").arg(v)); });
    const auto settled = [&] { return owner == box->value(); };
    // Example "+wo-+": Up shows 51 and the wait ends with v51; losing the focus gives f51; the two
    // steps without focus then send v50 and v51 at once.
    for (const char* step = c.steps; *step; ++step) {
        switch (*step) {
        // QTest hands the key straight to the named widget whether or not it has focus, which is
        // how an unfocused box can be stepped.
        case '+': QTest::keyClick(box->spinBox(), Qt::Key_Up); break;
        case '-': QTest::keyClick(box->spinBox(), Qt::Key_Down); break;
        case 'r': QTest::keyClick(box->spinBox(), Qt::Key_Return); break;
        // Ends at once if the values already agree, as in "+-w", where the owner still holds 50
        // and the box is back at 50.
        case 'w': ASSERT_TRUE(waitFor(settled)) << "after step " << step - c.steps; break;
        case 'o':
            other->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(waitFor([&] { return other->hasFocus(); }));
            break;
        default: FAIL() << "unknown step " << *step;
        }
    }
    EXPECT_TRUE(waitFor(settled)) << "the owner holds " << owner << ", the box shows " << box->value();
    // Long enough for a running delay to send what it still would.
    QTest::qWait(ZelvoSpinBox::kTickMs * ZelvoSpinBox::kTicksToSend + 150);
    std::vector<QString> want;
    for (const char* s : c.sent)
        want.push_back(QLatin1String(s));
    EXPECT_EQ(sent, want);
    EXPECT_EQ(owner, box->value());
}

// A return to the starting value finalises nothing: "+-r" ends with v50 and no f50, whereas "+r"
// gives f51. With focus, steps made within one delay melt into one value, so "++w--w" sends 52 and
// 50 but not 51, and "+-w" sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SpinBoxSteps,
    ::testing::Values(StepCase{"UnfocusedUpAndBack", false, "+-", {"v51", "v50"}},
                      StepCase{"UnfocusedUpTwiceDownTwice", false, "++--", {"v51", "v52", "v51", "v50"}},
                      StepCase{"UnfocusedDownThenUpPastTheStart", false, "-++", {"v49", "v50", "v51"}},
                      StepCase{"UnfocusedUpAndBackThenReturn", false, "+-r", {"v51", "v50"}},
                      StepCase{"UnfocusedUpThenReturn", false, "+r", {"v51", "f51"}},
                      StepCase{"FocusedSettledUpAndBack", true, "+w-w", {"v51", "v50"}},
                      StepCase{"FocusedBackBeforeTheDelay", true, "+-w", {}},
                      StepCase{"FocusedTwoStepsSettleOnce", true, "++w--w", {"v52", "v50"}},
                      StepCase{"FocusedThenUnfocusedBack", true, "+wo-+", {"v51", "f51", "v50", "v51"}},
                      StepCase{"FocusedReturnThenUnfocusedBack", true, "+ro-", {"v51", "f51", "v50"}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.what); });

TEST_F(SpinBox, AValueSetByCodeIsNeverSent) {
    auto* box = new ZelvoSpinBox;
    std::unique_ptr<ZelvoSpinBox> owner(box);
    QSignalSpy changed(box, &ZelvoSpinBox::valueChanged);
    QSignalSpy finalized(box, &ZelvoSpinBox::finalizedValue);
    // Return would finalise a value the user had changed; here it finds only values set by code,
    // first through the setter and then through the Qt property.
    box->setValue(5);
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    box->setProperty("value", 9);
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    EXPECT_EQ(box->value(), 9);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(finalized.count(), 0);
}

TEST_F(SpinBox, AClickIntoTheBoxSelectsItsWholeText) {
    auto* box = place(new ZelvoSpinBox, QSize(80, 24));
    box->setRange(0, 999);
    box->setValue(42);
    auto* edit = box->spinBox()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Clears a selection left from setting up, so that the one found at the end comes from the
    // click.
    edit->deselect();
    // Focus elsewhere first, so that the click brings it in.
    auto* other = new QLineEdit(m_window.get());
    other->setGeometry(10, 40, 60, 20);
    other->show();
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return other->hasFocus(); }));
    // The click goes through the window instead of straight to the line edit, so focus moves as it
    // does for a user. It lands near the left edge at mid height, a spot that would otherwise just
    // place the cursor.
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(edit, QPoint(5, edit->height() / 2)));
    EXPECT_TRUE(waitFor([&] { return edit->selectedText() == QStringLiteral("42"); }))
        << edit->selectedText().toStdString();
}

TEST_F(SpinBox, InPopupModeTheDownArrowAsksForThePopup) {
    auto* box = place(new ZelvoSpinBox, QSize(80, 24));
    box->setRange(0, 999);
    box->setValue(10);
    box->setPopupMode(true);
    QSignalSpy popup(box, &ZelvoSpinBox::showPopup);
    QSpinBox* inner = box->spinBox();
    QStyleOptionSpinBox option;
    // The style is asked where it draws the down arrow, so the click hits it whatever the style
    // and size. The option needs the widget's rectangle and state for that.
    option.initFrom(inner);
    option.subControls = QStyle::SC_All;
    const QRect down = inner->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, inner);
    ASSERT_TRUE(down.isValid());
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(inner, down.center()));
    // The arrow asks for the popup instead of stepping, so the value stays 10. Once the mode is
    // off, the same click at the same point steps to 9 and the popup count stays at 1.
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(box->value(), 10);
    box->setPopupMode(false);
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(inner, down.center()));
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(box->value(), 9);
}

} // namespace
