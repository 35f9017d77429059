// The kit's small widgets: the combo box that announces the closing of its
// list and keeps its choice when it becomes editable.

#include "WidgetTestKit.h"

#include "gui/widgets/ZelvoComboBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

using namespace WidgetTest;

class SmallWidgets : public WidgetFixture {};

ZelvoComboBox* threeItems(ZelvoComboBox* combo) {
    combo->addItems({QStringLiteral("Soft"), QStringLiteral("Strong"), QStringLiteral("Custom")});
    return combo;
}

TEST_F(SmallWidgets, TheComboAnnouncesEveryClosingOfItsListOnce) {
    struct Case {
        const char* what;
        std::function<void(ZelvoComboBox*)> close;
        int index;
    };
    const Case cases[] = {
        {"choosing",
         [](ZelvoComboBox* combo) {
             QAbstractItemView* view = combo->view();
             const QRect item = view->visualRect(view->model()->index(2, 0));
             QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
         },
         2},
        {"Escape", [](ZelvoComboBox* combo) { QTest::keyClick(combo->view(), Qt::Key_Escape); }, 0},
    };
    for (const Case& c : cases) {
        auto* combo = place(threeItems(new ZelvoComboBox), QSize(160, 24));
        QSignalSpy hided(combo, &ZelvoComboBox::popupHided);
        combo->showPopup();
        ASSERT_TRUE(waitFor([combo] { return combo->view()->isVisible(); })) << c.what;
        EXPECT_EQ(hided.count(), 0) << c.what;
        c.close(combo);
        ASSERT_TRUE(waitFor([combo] { return !combo->view()->isVisible(); })) << c.what;
        QTest::qWait(20);
        EXPECT_EQ(hided.count(), 1) << c.what;
        EXPECT_EQ(combo->currentIndex(), c.index) << c.what;
    }
}

TEST_F(SmallWidgets, TheComboKeepsItsChoiceWhenItBecomesEditableAndBack) {
    auto* combo = place(threeItems(new ZelvoComboBox), QSize(160, 24));
    combo->setCurrentIndex(1);
    combo->setEditable(true);
    EXPECT_TRUE(combo->isEditable());
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Strong"));
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("Strong"));
    combo->setEditable(false);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->lineEdit(), nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Strong"));
}

} // namespace
