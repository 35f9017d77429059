// ZelvoSpinBox: delayed values while typing, finalised values at the end of
// editing, silence for values set by code, selection on a click.

#include "WidgetTestKit.h"

#include "ui/widgets/ZelvoSpinBox.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <algorithm>

namespace {

using namespace WidgetTest;

class SpinBox : public WidgetFixture {
protected:
    ZelvoSpinBox* makeFocused() {
        auto* box = place(new ZelvoSpinBox, QSize(80, 24));
        box->setRange(0, 999);
        box->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(waitFor([&] { return box->spinBox()->hasFocus(); }));
        box->spinBox()->selectAll();
        return box;
    }
};

TEST_F(SpinBox, TypedDigitsAreSentOnceAfterTheySettle) {
    ZelvoSpinBox* box = makeFocused();
    Stamps stamps;
    std::vector<int> sent;
    QObject::connect(box, &ZelvoSpinBox::valueChanged, [&](int v) {
        sent.push_back(v);
        stamps.at.push_back(stamps.now());
    });
    QSignalSpy finalized(box, &ZelvoSpinBox::finalizedValue);
    QTest::keyClicks(box->spinBox(), QStringLiteral("123"));
    const qint64 lastKey = stamps.now();
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(waitFor([&] { return !sent.empty(); }));
    QTest::qWait(100);
    ASSERT_EQ(sent, std::vector<int>({123}));
    EXPECT_GE(stamps.at[0] - lastKey, 230);
    EXPECT_EQ(finalized.count(), 0);
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    ASSERT_EQ(finalized.count(), 1);
    EXPECT_EQ(finalized.at(0).at(0).toInt(), 123);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SpinBox, ReturnBeforeTheDelaySendsTheValueThenTheFinalisedValue) {
    ZelvoSpinBox* box = makeFocused();
    std::vector<QString> order;
    QObject::connect(box, &ZelvoSpinBox::valueChanged, [&](int v) { order.push_back(QStringLiteral("v%1").arg(v)); });
    QObject::connect(box, &ZelvoSpinBox::finalizedValue,
                     [&](int v) { order.push_back(QStringLiteral("f%1").arg(v)); });
    QTest::keyClicks(box->spinBox(), QStringLiteral("45"));
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    EXPECT_EQ(order, std::vector<QString>({QStringLiteral("v45"), QStringLiteral("f45")}));
    QTest::qWait(400);  // the stopped timer sends nothing more
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(SpinBox, AChangeWithoutFocusIsSentAtOnce) {
    auto* box = new ZelvoSpinBox;
    std::unique_ptr<ZelvoSpinBox> owner(box);
    std::vector<QString> order;
    QObject::connect(box, &ZelvoSpinBox::valueChanged, [&](int v) { order.push_back(QStringLiteral("v%1").arg(v)); });
    QObject::connect(box, &ZelvoSpinBox::finalizedValue,
                     [&](int v) { order.push_back(QStringLiteral("f%1").arg(v)); });
    box->spinBox()->stepUp();
    EXPECT_EQ(order, std::vector<QString>({QStringLiteral("v1")}));
    // The end of editing finalises the value once.
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    EXPECT_EQ(order.back(), QStringLiteral("f1"));
    EXPECT_EQ(std::count(order.begin(), order.end(), QStringLiteral("f1")), 1);
    order.clear();
    box->blockSignals(true);
    box->spinBox()->stepUp();
    box->blockSignals(false);
    EXPECT_TRUE(order.empty());
}

TEST_F(SpinBox, AValueSetByCodeIsNeverSent) {
    auto* box = new ZelvoSpinBox;
    std::unique_ptr<ZelvoSpinBox> owner(box);
    QSignalSpy changed(box, &ZelvoSpinBox::valueChanged);
    QSignalSpy finalized(box, &ZelvoSpinBox::finalizedValue);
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
    edit->deselect();
    // Focus elsewhere first, so that the click brings it in.
    auto* other = new QLineEdit(m_window.get());
    other->setGeometry(10, 40, 60, 20);
    other->show();
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return other->hasFocus(); }));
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
    option.initFrom(inner);
    option.subControls = QStyle::SC_All;
    const QRect down = inner->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, inner);
    ASSERT_TRUE(down.isValid());
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(inner, down.center()));
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(box->value(), 10);
    box->setPopupMode(false);
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(inner, down.center()));
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(box->value(), 9);
}

} // namespace
