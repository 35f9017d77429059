// The kit's small widgets: the combo box that announces the closing of its
// list and keeps its choice when it becomes editable, the tab buttons and
// what the style is asked to draw for them, the tool-button style without
// a panel, the colour dialog's answer, the clickable label and the text
// font.

#include "WidgetTestKit.h"

#include "ui/style/StyleOptions.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/DefaultColorDialog.h"
#include "ui/widgets/RobotoFont.h"
#include "ui/widgets/ZelvoComboBox.h"
#include "ui/widgets/ZelvoStyledPushBTab.h"
#include "ui/widgets/ZelvoToolButtonStyle.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <mutex>
#include <vector>

// The resources library's font bundle; Q_INIT_RESOURCE must be used outside
// any namespace.
static void initFontBundle() {
    Q_INIT_RESOURCE(zelvofonts);
}

namespace {

using namespace WidgetTest;

class SmallWidgets : public WidgetFixture {};

// Returns its argument so that it can wrap the new expression inside place(). The first item added
// to an empty combo box becomes the current one, which is why Escape is expected to leave index 0.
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
             // The rectangle of an item is in viewport coordinates, so the click has to go to the
             // viewport and not to the view itself.
             QAbstractItemView* view = combo->view();
             const QRect item = view->visualRect(view->model()->index(2, 0));
             QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
         },
         2},
        {"Escape", [](ZelvoComboBox* combo) { QTest::keyClick(combo->view(), Qt::Key_Escape); }, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new combo box, so neither the index nor the signal count carries over
        // from the case before.
        auto* combo = place(threeItems(new ZelvoComboBox), QSize(160, 24));
        // Connected before the list opens, so a signal sent wrongly at the opening is counted as
        // well.
        QSignalSpy hided(combo, &ZelvoComboBox::popupHided);
        combo->showPopup();
        ASSERT_TRUE(waitFor([combo] { return combo->view()->isVisible(); })) << c.what;
        EXPECT_EQ(hided.count(), 0) << c.what;
        c.close(combo);
        ASSERT_TRUE(waitFor([combo] { return !combo->view()->isVisible(); })) << c.what;
        // Lets a late second announcement arrive before the count is checked.
        QTest::qWait(20);
        EXPECT_EQ(hided.count(), 1) << c.what;
        EXPECT_EQ(combo->currentIndex(), c.index) << c.what;
    }
}

TEST_F(SmallWidgets, TheComboKeepsItsChoiceWhenItBecomesEditableAndBack) {
    auto* combo = place(threeItems(new ZelvoComboBox), QSize(160, 24));
    combo->setCurrentIndex(1);
    // Qt creates the line edit at this point, and it has to start with the chosen text instead of
    // an empty one.
    combo->setEditable(true);
    EXPECT_TRUE(combo->isEditable());
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Strong"));
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("Strong"));
    // Going back removes the line edit again, while index and text must survive this direction
    // too.
    combo->setEditable(false);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->lineEdit(), nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Strong"));
}

// ---- ZelvoStyledPushBTab ---------------------------------------------------------

// Keeps the fields of every tab option it is asked to draw.
class TabRecordingStyle : public TestSupport::RecordingProxyStyle {
public:
    // Fusion does the real drawing, so results do not depend on the platform's native style. The
    // proxy takes ownership of the created style.
    TabRecordingStyle() : RecordingProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    struct Tab {
        bool reserved, checked, enabled;
        QString text;
        const QWidget* widget;
    };
    // Mutable because drawControl is const in QStyle and still has to append here.
    mutable std::vector<Tab> tabs;
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        // The tab element belongs to the application's own enumeration, and toQt gives the value
        // under which it travels as a Qt control element.
        if (e == Zelvo::Style::toQt(Zelvo::Style::CE_PushButtonTab)) {
            // The cast yields null when the option is of another type. That is reported as a
            // failure, and the null check keeps the recorder from reading through it.
            const auto* tab = qstyleoption_cast<const Zelvo::Style::PushButtonTabOption*>(o);
            EXPECT_NE(tab, nullptr) << "the tab element without the tab option";
            if (tab) tabs.push_back({tab->reserved, tab->checked, tab->enabled, tab->text, w});
        }
        // Elements of every kind are passed on, so the base class still records and draws them.
        RecordingProxyStyle::drawControl(e, o, p, w);
    }
};

TEST_F(SmallWidgets, TwoTabsInOneParentAreExclusiveFlatAndTwentyHigh) {
    // Both tabs share one parent, since the exclusivity under test is one between siblings.
    m_window.reset(new QWidget);
    auto* before = new ZelvoStyledPushBTab(m_window.get());
    auto* after = new ZelvoStyledPushBTab(m_window.get());
    before->setText(QStringLiteral("Before"));
    after->setText(QStringLiteral("After"));
    // At a height of 20 the first tab covers rows 0 to 19, so the second at 30 does not overlap
    // it.
    after->move(0, 30);
    m_window->show();
    for (ZelvoStyledPushBTab* tab : {before, after}) {
        EXPECT_EQ(tab->height(), 20);
        EXPECT_EQ(tab->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        EXPECT_TRUE(tab->isCheckable());
        EXPECT_TRUE(tab->isFlat());
        EXPECT_EQ(tab->focusPolicy(), Qt::NoFocus);
    }
    QTest::mouseClick(before, Qt::LeftButton);
    EXPECT_TRUE(before->isChecked());
    QTest::mouseClick(after, Qt::LeftButton);
    EXPECT_TRUE(after->isChecked());
    EXPECT_FALSE(before->isChecked());
    QTest::mouseClick(after, Qt::LeftButton);  // a checked tab stays checked
    EXPECT_TRUE(after->isChecked());
}

TEST_F(SmallWidgets, ATabIsDrawnByTheStyleFromItsOwnOption) {
    // QWidget::setStyle does not take ownership. The style is a local object and the tab outlives
    // it, so the tab must be given back its default style before the test ends.
    TabRecordingStyle style;
    auto* tab = place(new ZelvoStyledPushBTab, QSize(80, 20));
    tab->setStyle(&style);
    tab->setText(QStringLiteral("After"));
    struct Case {
        bool checked, enabled;
    };
    // Neighbouring cases differ in one state only, and together they cover all four combinations.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}, Case{false, false}}) {
        tab->setChecked(c.checked);
        tab->setEnabled(c.enabled);
        // Cleared after the setters, so that only the painting done by the grab below is counted.
        style.tabs.clear();
        // Paints the widget synchronously into a pixmap, without waiting for a paint event from
        // the window system.
        tab->grab();
        ASSERT_EQ(style.tabs.size(), 1u) << c.checked << c.enabled;
        EXPECT_FALSE(style.tabs[0].reserved);
        EXPECT_EQ(style.tabs[0].checked, c.checked);
        EXPECT_EQ(style.tabs[0].enabled, c.enabled);
        EXPECT_EQ(style.tabs[0].text, QStringLiteral("After"));
        EXPECT_EQ(style.tabs[0].widget, tab);
    }
    // The recorded calls are not cleared inside the loop, so this covers the painting of all four
    // states.
    EXPECT_EQ(style.count(TestSupport::StyleCall::Control, QStyle::CE_PushButton), 0)
        << "the push button painted itself";
    tab->setStyle(nullptr);
}

TEST_F(SmallWidgets, ATabTakesTheApplicationPaletteAgainWhenTheStyleChanges) {
    auto* tab = place(new ZelvoStyledPushBTab, QSize(80, 20));
    QPalette odd = tab->palette();
    odd.setColor(QPalette::Button, QColor(1, 2, 3));
    tab->setPalette(odd);
    // Makes sure the odd colour really took effect, or the comparison after the style change would
    // prove nothing.
    ASSERT_EQ(tab->palette().color(QPalette::Button), QColor(1, 2, 3));
    TabRecordingStyle style;
    // Setting a style sends the widget a style change event, and the tab's own palette must be
    // dropped in response.
    tab->setStyle(&style);
    EXPECT_EQ(tab->palette().color(QPalette::Button), QGuiApplication::palette().color(QPalette::Button));
    tab->setStyle(nullptr);
}

// ---- ZelvoToolButtonStyle ---------------------------------------------------------

QIcon twoStateIcon() {
    // Each state is one solid colour, so a single pixel tells which pixmap was drawn.
    QPixmap off(16, 16), on(16, 16);
    off.fill(Qt::red);
    on.fill(Qt::green);
    QIcon icon;
    icon.addPixmap(off, QIcon::Normal, QIcon::Off);
    icon.addPixmap(on, QIcon::Normal, QIcon::On);
    return icon;
}

TEST_F(SmallWidgets, TheToolButtonStyleDrawsTheIconOfTheStateAndNoPanel) {
    ZelvoToolButtonStyle style;
    auto* button = place(new QToolButton, QSize(40, 30));
    button->setStyle(&style);
    button->setIcon(twoStateIcon());
    button->setIconSize(QSize(16, 16));
    struct Case {
        const char* what;
        bool down, checked;
        QRgb centre;
    };
    // A pressed button shows the On pixmap just like a checked one, although it is not checked.
    const Case cases[] = {{"up", false, false, qRgb(255, 0, 0)},
                          {"down", true, false, qRgb(0, 255, 0)},
                          {"checked", false, true, qRgb(0, 255, 0)}};
    for (const Case& c : cases) {
        // The order matters: Qt ignores setChecked on a button that is not checkable.
        button->setCheckable(c.checked);
        button->setChecked(c.checked);
        button->setDown(c.down);
        QImage image(button->size(), QImage::Format_ARGB32);
        // A colour found in neither pixmap marks every pixel that the button leaves untouched.
        image.fill(qRgb(10, 20, 30));
        // Empty render flags leave out the widget's own background, which would otherwise cover
        // the fill colour and hide whether a panel was drawn.
        button->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // The 16 x 16 icon is centred in 40 x 30 and covers columns 12 to 27 and rows 7 to 22.
        // This pixel lies in its middle, and the points checked below lie outside it.
        EXPECT_EQ(image.pixel(20, 15), c.centre) << c.what;
        // Outside the icon nothing but the background: no panel, no frame.
        for (const QPoint p : {QPoint(1, 1), QPoint(38, 1), QPoint(1, 28), QPoint(38, 28), QPoint(20, 2)})
            EXPECT_EQ(image.pixel(p), qRgb(10, 20, 30)) << c.what << " at " << p.x() << "," << p.y();
    }
    // The style is a local object that dies before the button, so it has to be detached first.
    button->setStyle(nullptr);
}

TEST_F(SmallWidgets, TheToolButtonStyleDrawsTheMenuArrowAndTheText) {
    auto* style = new ZelvoToolButtonStyle;  // the proxy owns it
    TestSupport::RecordingProxyStyle recording(style);
    auto* button = place(new QToolButton, QSize(60, 30));
    button->setStyle(&recording);
    // setMenu leaves ownership with the caller, so the menu is a plain local object.
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    button->setMenu(&menu);
    // In this mode the button has a separate menu part, and the arrow is expected there.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(QStringLiteral("Zoom"));
    // Drops the calls made while the button was being set up, so the counts below belong to the
    // one grab.
    recording.clear();
    button->grab();
    EXPECT_EQ(recording.count(TestSupport::StyleCall::Primitive, QStyle::PE_IndicatorArrowDown), 1);
    bool text = false;
    // Searches all text calls for the exact label, so further texts or another order of drawing do
    // not matter.
    for (const TestSupport::StyleCall& call : recording.calls())
        text = text || (call.kind == TestSupport::StyleCall::ItemText && call.text == QStringLiteral("Zoom"));
    EXPECT_TRUE(text);
    // The panel must be missing in this layout too, with a menu part and text instead of an icon.
    EXPECT_EQ(recording.count(TestSupport::StyleCall::Primitive, QStyle::PE_PanelButtonTool), 0);
    button->setStyle(nullptr);
}

TEST_F(SmallWidgets, TheToolButtonStyleHandsOtherControlsToTheApplicationStyle) {
    auto* recording = new TestSupport::RecordingProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The application takes ownership of this style, hence the allocation with new and no deletion
    // here.
    QApplication::setStyle(recording);
    ZelvoToolButtonStyle style;
    // Only gives the painter a device to draw on; its pixels are never read, so it needs no fill.
    QImage image(40, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 40, 20);
    slider.maximum = 10;
    // Called without a widget, so the application's style is the one that has to receive the
    // slider.
    style.drawComplexControl(QStyle::CC_Slider, &slider, &painter);
    EXPECT_EQ(recording->count(TestSupport::StyleCall::ComplexControl, QStyle::CC_Slider), 1);
}

// ---- DefaultColorDialog -----------------------------------------------------------

class ColorReceiver : public QWidget {
    Q_OBJECT
public:
    // Keeps every colour delivered, so a duplicate shows up as well as a missing one. The test
    // makes no connection itself: delivery has to come from the dialog, which gets this widget in
    // its constructor.
    std::vector<Zelvo::DataStorage::ColorExchange> received;
public slots:
    void onColorSelected(Zelvo::DataStorage::ColorExchange color) { received.push_back(color); }
};

TEST_F(SmallWidgets, TheColourDialogHandsTheColourChosenWithOkToItsParent) {
    // Declared outside the loop and so before the dialog. The dialog is destroyed first and
    // removes itself from its parent, which would otherwise try to delete a local object.
    ColorReceiver parent;
    for (const bool ok : {true, false}) {
        parent.received.clear();
        Zelvo::GUI::DefaultColorDialog dialog(QColor(255, 0, 0, 128), &parent, QStringLiteral("Foreground"));
        // A native dialog would have no button box among its child widgets to find and click.
        dialog.setOption(QColorDialog::DontUseNativeDialog, true);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Foreground"));
        dialog.show();
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        // The click is handled synchronously, so any colour has reached the parent by the next
        // line.
        box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        if (!ok) {
            EXPECT_TRUE(parent.received.empty()) << "Cancel sent a colour";
            continue;
        }
        ASSERT_EQ(parent.received.size(), 1u);
        const Zelvo::DataStorage::ColorExchange& c = parent.received[0];
        EXPECT_EQ(c.model(), 2u);
        // The colour is handed over without a profile attached.
        EXPECT_EQ(c.profile().get(), nullptr);
        EXPECT_FLOAT_EQ(c.component(0), 1.0f);
        EXPECT_FLOAT_EQ(c.component(1), 0.0f);
        EXPECT_FLOAT_EQ(c.component(2), 0.0f);
        // Components run from 0 to 1, with alpha last: 128 of 255 is about 0.502.
        EXPECT_NEAR(c.component(3), 128.0f / 255.0f, 1e-6);
    }
}

// ---- ClickableLabel ---------------------------------------------------------------

TEST_F(SmallWidgets, ALabelReportsTheReleaseOfAnyButtonAsAClick) {
    auto* label = place(new Zelvo::GUI::ClickableLabel, QSize(60, 20));
    QSignalSpy clicked(label, &Zelvo::GUI::ClickableLabel::clicked);
    // Press and release are sent separately to show which of the two makes the click.
    QTest::mousePress(handle(), Qt::RightButton, Qt::NoModifier, inWindow(label, QPoint(5, 5)));
    EXPECT_EQ(clicked.count(), 0) << "a press is no click";
    QTest::mouseRelease(handle(), Qt::RightButton, Qt::NoModifier, inWindow(label, QPoint(5, 5)));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(label, QPoint(5, 5)));
    QTest::mouseClick(handle(), Qt::MiddleButton, Qt::NoModifier, inWindow(label, QPoint(5, 5)));
    // One click from the right button above, one from the left and one from the middle.
    EXPECT_EQ(clicked.count(), 3);
}

// ---- getRobotoFont -----------------------------------------------------------------

std::mutex g_fontLinesMutex;
// Filled by the message handler and read by linesStartingWith, both under the mutex, because Qt
// may call a handler from whichever thread logs. It is not cleared, so the counts cover everything
// captured so far.
std::vector<std::string> g_fontLines;

// A free function, since Qt takes a plain function pointer and the lines therefore have to go into
// globals. The category is tested for null before a string is built from it. Messages of other
// categories are dropped while this handler is installed.
void captureFontLines(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && std::string(context.category) == "lib.gui") {
        std::lock_guard<std::mutex> lock(g_fontLinesMutex);
        g_fontLines.push_back(message.toStdString());
    }
}

int linesStartingWith(const std::string& head) {
    // The mutex is not recursive, so this must not be called by code that already holds it.
    std::lock_guard<std::mutex> lock(g_fontLinesMutex);
    int n = 0;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test that does not scan the whole line.
    for (const std::string& line : g_fontLines) n += line.rfind(head, 0) == 0 ? 1 : 0;
    return n;
}

TEST_F(SmallWidgets, TheTextFontIsRobotoAndItsFileIsAddedOnceAtMost) {
    // Both steps are needed before the first call: the rule enables the category's debug lines,
    // and the handler below collects them.
    QLoggingCategory::setFilterRules(QStringLiteral("lib.gui.debug=true"));
    QtMessageHandler previous = qInstallMessageHandler(captureFontLines);
    const QFont first = getRobotoFont();
    const QFont second = getRobotoFont();
    // The previous handler is put back before the checks, so capturing is limited to the two
    // calls.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(first.family(), QStringLiteral("Roboto"));
    EXPECT_EQ(second.family(), QStringLiteral("Roboto"));
    // QFont::family returns the name that was asked for, whereas QFontInfo names the font actually
    // matched. Only this check notices a substitute.
    EXPECT_EQ(QFontInfo(second).family(), QStringLiteral("Roboto")) << "no Roboto to draw with";
    // The shorter prefix also matches the lines with a colon, so those are added on the right.
    // What remains is one plain line per call: with a single colon line the counts are 3 and 2 +
    // 1.
    EXPECT_EQ(linesStartingWith("getRobotoFont()"), 2 + linesStartingWith("getRobotoFont():"));
    // Zero passes too, so the result does not depend on whether the font was available before this
    // test ran.
    EXPECT_LE(linesStartingWith("getRobotoFont(): add font"), 1);
    EXPECT_FALSE(first.bold());
    EXPECT_FALSE(first.italic());
}

TEST_F(SmallWidgets, TheEmbeddedFontFileIsRobotoRegular) {
    // Has to come before the file is opened, since it registers the bundle in which the path is
    // looked up.
    initFontBundle();
    QFile file(QStringLiteral(":/fonts/Roboto-Regular.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Qt returns -1 when it cannot load the data, which the next line turns into a failure.
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    ASSERT_GE(id, 0);
    // The comparison is with the complete list, so the file must provide this one family and no
    // other.
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Roboto")});
    // Application fonts are registered for the whole process, so this one is taken out again for
    // the tests that follow.
    QFontDatabase::removeApplicationFont(id);
}

} // namespace

#include "SmallWidgetsTest.moc"
