// The split control over an image window that keeps what it is told: the
// mode shown at setup, what each strip button sets on the window, the swap
// button, the custom colour's dialog and menu, following the window's own
// mode changes, the settings read and written, and the tool tips in every
// language.

#include "view/panels/SplitPanel.h"

#include "ui/style/Style.h"
#include "ui/widgets/SettingsContextKit.h"
#include "support/TranslationFiles.h"
#include "support/WidgetApplication.h"
#include "support/WidgetWait.h"
#include "view/window/ImageWindow.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// The built translations live in the resources library; Q_INIT_RESOURCE must
// be used outside any namespace.
static void initTranslations() {
    Q_INIT_RESOURCE(zelvolib_translations);
}

// GoogleTest finds PrintTo through argument-dependent lookup, and QString lives in the global
// namespace, so this overload has to stand there too. Moved into the unnamed namespace below it
// would no longer be found, and a failed comparison would not show the text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using Zelvo::DataView::ImageWindow;
using Zelvo::GUI::SplitPanel;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 3000) {
    return TestSupport::waitFor(condition, ms, 2);
}

// QIcon has no equality operator, so icons are compared by what they draw. Rendering each at the
// same 16 by 16 request gives QImages, whose operator== compares size and pixels. Two separate
// icon objects with the same drawing therefore count as equal.
QImage picture(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

// Owns the settings, the window and the host for one test. The panel is a child of the host and is
// handed out as a raw pointer, so a pointer from build() is valid only until the next build() or
// TearDown().
class Split : public ::testing::Test {
protected:
    // The application object comes first because neither a style nor a widget can be made without
    // it. QApplication::setStyle() takes ownership of the style. The new settings context gives
    // each test its own starting values.
    void SetUp() override {
        TestSupport::widgetApplication();
        QApplication::setStyle(Zelvo::Style::createStyle(QStringLiteral("ModernGray")));
        m_context.reset(new WidgetTest::FileSettingsContext);
    }
    // The host goes first and takes the panel with it while the window that the panel was given
    // still exists. The settings context goes last, so it outlives both widgets.
    void TearDown() override {
        m_host.reset();
        m_window.reset();
        m_context.reset();
    }

    QSettings& settings() { return m_context->file(); }

    // A window in the given mode and a shown host with the panel set up.
    SplitPanel* build(int mode = 0, int direction = 0) {
        m_window.reset(new ImageWindow);
        m_splitCalls = 0;
        // Every SetSplitMode call emits one of the two: a new mode, or the
        // direction (also an unchanged one).
        QObject::connect(m_window.get(), &ImageWindow::SplitModeChanged, [this] { ++m_splitCalls; });
        QObject::connect(m_window.get(), &ImageWindow::SplitDirectionChanged, [this] { ++m_splitCalls; });
        // The mode is set before the panel exists, so setup() has to read it from the window
        // instead of hearing a signal. It comes after the two connections, so this call is
        // counted: a test that does nothing more sees splitCalls() equal to 1.
        m_window->SetSplitMode(mode, direction);
        // The host needs its layout before setup(), because that is where the panel's three
        // buttons are expected afterwards.
        m_host.reset(new QWidget);
        new QHBoxLayout(m_host.get());
        auto* panel = new SplitPanel(m_host.get());
        panel->setup(m_host.get(), m_window.get(), QString());
        m_host->show();
        // The clicks below are sent to the host's windowHandle(), which exists only once the
        // widget has been shown as a native window, so build() returns only after waiting for it
        // to be exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        QApplication::setActiveWindow(m_host.get());
        return panel;
    }

    // Opens the strip of a menu button with a click and clicks a button in it.
    void choose(SplitPanel* panel, SplitPanel::Button which) {
        // This range test relies on the order of the enumerators: the four background buttons must
        // lie together, with kWhite first and kCustom last. A button outside that range is looked
        // for in the mode strip.
        const bool background = which >= SplitPanel::kWhite && which <= SplitPanel::kCustom;
        QToolButton* opener =
            panel->button(background ? SplitPanel::kBackgroundMenuButton : SplitPanel::kModeMenuButton);
        QMenu* menu = background ? panel->backgroundMenu() : panel->modeMenu();
        // The click goes to the window and not straight to the button, so it is delivered the way
        // a user's click is, open popups included. The button's centre must therefore be given in
        // host coordinates.
        QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          opener->mapTo(m_host.get(), opener->rect().center()));
        // ASSERT_TRUE can be used here because choose() returns void. A failure leaves only this
        // helper, and the calling test carries on with its own checks.
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
        QToolButton* b = panel->button(which);
        // The strip is a popup with a window of its own, so this second click is sent there and
        // its position is mapped to the menu, not to the host.
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, b->mapTo(menu, b->rect().center()));
    }
    void click(QToolButton* b) {
        QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          b->mapTo(m_host.get(), b->rect().center()));
    }
    QColor background() const { return m_window->GetMasterViewport()->GetBackgroundColor(); }
    // The split modes applied to the window since it was built.
    int splitCalls() const { return m_splitCalls; }

    // Answers the next colour dialog: a valid colour chooses it, an invalid
    // one cancels.
    static void answerColorDialog(const QColor& answer) {
        // Call this before the click that opens the dialog. The tests read the result as soon as
        // choose() returns, so the dialog has to be answered while that click is still being
        // handled, and only a timer that is already running can do it. Each call answers one
        // dialog, and the timer polls until it has met one.
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The timer has no parent and so disposes of itself. It is stopped before the dialog
            // is closed so that it cannot answer a second one, and deleteLater() is used because
            // the timer is still emitting its own signal here.
            timer->stop();
            timer->deleteLater();
            if (answer.isValid()) {
                dialog->setCurrentColor(answer);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        timer->start();
    }

    std::unique_ptr<WidgetTest::FileSettingsContext> m_context;
    std::unique_ptr<ImageWindow> m_window;
    std::unique_ptr<QWidget> m_host;
    // Counts the emissions of both signals since the last build(), including a repeated direction.
    // Code that set the window's mode again with unchanged values would still raise it, which is
    // how the tests notice a mode applied twice.
    int m_splitCalls = 0;
};

TEST_F(Split, SetupShowsTheWindowsModeAndBuildsThreeButtons) {
    struct Case {
        int mode, direction;
        SplitPanel::Button checked;
    };
    // Modes 2 and 3 choose between the first and second button of a pair, and the direction
    // chooses the pair: 0 is kVert, 1 is kHor. So {3, 1} checks kHor2. Modes 0 and 1 both check
    // kTabs, whatever the direction.
    const Case cases[] = {{2, 1, SplitPanel::kHor1}, {3, 0, SplitPanel::kVert2}, {2, 0, SplitPanel::kVert1},
                          {3, 1, SplitPanel::kHor2}, {0, 1, SplitPanel::kTabs},  {1, 0, SplitPanel::kTabs}};
    for (const Case& c : cases) {
        SplitPanel* panel = build(c.mode, c.direction);
        EXPECT_TRUE(panel->button(c.checked)->isChecked()) << c.mode << "," << c.direction;
        EXPECT_EQ(picture(panel->button(SplitPanel::kModeMenuButton)->icon()),
                  picture(panel->button(c.checked)->icon()));
        EXPECT_TRUE(panel->button(SplitPanel::kGray)->isChecked());
        EXPECT_EQ(splitCalls(), 1); // only the test's own call
    }
    // The English texts shown are those of the English translation.
    initTranslations();
    // The source strings are descriptions, such as "To swap views in split mode", and differ from
    // the English texts shown. The translator must be installed while build() makes the tips. They
    // stay English after it is removed, because the tips are stored strings that Retranslate()
    // renews.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/zelvolib_en.qm")));
    QCoreApplication::installTranslator(&english);
    SplitPanel* panel = build();
    QCoreApplication::removeTranslator(&english);
    QLayout* layout = m_host->layout();
    // Asserted and not just expected, because itemAt() returns null beyond the last item and the
    // lines below dereference its result.
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(0)->widget(), panel->button(SplitPanel::kModeMenuButton));
    EXPECT_EQ(layout->itemAt(1)->widget(), panel->button(SplitPanel::kSwap));
    EXPECT_EQ(layout->itemAt(2)->widget(), panel->button(SplitPanel::kBackgroundMenuButton));
    EXPECT_EQ(layout->itemAt(1)->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(panel->modeMenu()->property("zelvoShape").toString(), QStringLiteral("ToolType"));
    EXPECT_EQ(panel->button(SplitPanel::kModeMenuButton)->toolTip(), QStringLiteral("Set Image View Mode"));
    EXPECT_EQ(panel->button(SplitPanel::kSwap)->toolTip(),
              QStringLiteral("Swap the positions of the original image and result"));
    EXPECT_EQ(panel->button(SplitPanel::kBackgroundMenuButton)->toolTip(),
              QStringLiteral("Change background color for the main window"));
    // Retranslated, the tips follow the installed language.
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/translate/Translations/zelvolib_de.qm")));
    QCoreApplication::installTranslator(&german);
    panel->Retranslate();
    EXPECT_EQ(panel->button(SplitPanel::kModeMenuButton)->toolTip(), QStringLiteral("Bildansichtsmodus festlegen"));
    QCoreApplication::removeTranslator(&german);
    for (int b = 0; b < SplitPanel::kButtonCount; ++b) {
        EXPECT_TRUE(panel->button(SplitPanel::Button(b))->autoRaise()) << b;
        EXPECT_EQ(panel->button(SplitPanel::Button(b))->focusPolicy(), Qt::NoFocus) << b;
        EXPECT_FALSE(panel->button(SplitPanel::Button(b))->icon().isNull()) << b;
    }
}

TEST_F(Split, ModeButtonsSetTheirModeAndTabsKeepTheDirection) {
    SplitPanel* panel = build(0, 1);
    struct Step {
        SplitPanel::Button button;
        int mode, direction;
    };
    // kTabs sets mode 1 and leaves the direction as the step before it had it. The first step
    // keeps the 1 from build(0, 1), the sixth keeps the 1 of kHor2, and the last keeps the 0 of
    // kVert2.
    const Step steps[] = {{SplitPanel::kTabs, 1, 1},  {SplitPanel::kVert1, 2, 0}, {SplitPanel::kVert2, 3, 0},
                          {SplitPanel::kHor1, 2, 1},  {SplitPanel::kHor2, 3, 1},  {SplitPanel::kTabs, 1, 1},
                          {SplitPanel::kVert2, 3, 0}, {SplitPanel::kTabs, 1, 0}};
    for (const Step& s : steps) {
        choose(panel, s.button);
        EXPECT_EQ(m_window->GetSplitMode(), s.mode) << s.button;
        EXPECT_EQ(m_window->GetSplitDirection(), s.direction) << s.button;
        EXPECT_TRUE(panel->button(s.button)->isChecked()) << s.button;
        EXPECT_EQ(picture(panel->button(SplitPanel::kModeMenuButton)->icon()),
                  picture(panel->button(s.button)->icon()));
        // The strip must be closed before the next step. While a popup is open it receives the
        // mouse input, so the next click on the opener would not open the strip afresh.
        EXPECT_TRUE(waitFor([&] { return !panel->modeMenu()->isVisible(); })) << s.button;
    }
}

TEST_F(Split, SwapTogglesOnlyInASplitMode) {
    SplitPanel* panel = build(0, 0);
    // In mode 0 the click has to leave everything alone: the sides stay as they are, and the count
    // stays at the one call made by build().
    click(panel->button(SplitPanel::kSwap));
    EXPECT_FALSE(m_window->IsSplitSwapped());
    EXPECT_EQ(splitCalls(), 1);
    m_window->SetSplitMode(2, 0);
    click(panel->button(SplitPanel::kSwap));
    EXPECT_TRUE(m_window->IsSplitSwapped());
    click(panel->button(SplitPanel::kSwap));
    EXPECT_FALSE(m_window->IsSplitSwapped());
}

TEST_F(Split, BackgroundButtonsSetTheirColourAndTheGrayComesFromTheViewportSettings) {
    // Written before build(), because the gray is expected right after setup() without any
    // loadSettings(). The number is an ARGB value: 0xFF336699 is opaque, with red 0x33, green 0x66
    // and blue 0x99.
    settings().setValue(QStringLiteral("WorkSpace/Viewport/BgrColor"), 0xFF336699u);
    SplitPanel* panel = build();
    EXPECT_EQ(panel->grayColor(), QColor(0x33, 0x66, 0x99));
    // Gray is the button checked after setup, so it comes last here: by then black and white have
    // been shown, and its step has to change the background back.
    const std::pair<SplitPanel::Button, QColor> steps[] = {{SplitPanel::kBlack, Qt::black},
                                                           {SplitPanel::kWhite, Qt::white},
                                                           {SplitPanel::kGray, QColor(0x33, 0x66, 0x99)}};
    for (const auto& s : steps) {
        choose(panel, s.first);
        EXPECT_EQ(background(), s.second) << s.first;
        EXPECT_EQ(picture(panel->button(SplitPanel::kBackgroundMenuButton)->icon()),
                  picture(panel->button(s.first)->icon()));
        EXPECT_TRUE(waitFor([&] { return !panel->backgroundMenu()->isVisible(); }));
    }
    panel->loadSettings();
    panel->saveSettings();
    EXPECT_EQ(settings().value(QStringLiteral("WorkSpace/Viewport/BgrColor")).toUInt(), 0xFF336699u);
}

TEST_F(Split, TheGrayDefaultsAndIsNeverWritten) {
    SplitPanel* panel = build();
    EXPECT_EQ(panel->grayColor().rgba(), 0xFF888888u);
    panel->loadSettings();
    panel->saveSettings();
    settings().sync();
    EXPECT_FALSE(settings().contains(QStringLiteral("WorkSpace/Viewport/BgrColor")));
}

TEST_F(Split, ACancelledCustomColourRechecksTheShownBackground) {
    struct Case {
        QRgb gray;
        SplitPanel::Button before;
        SplitPanel::Button after;
        const char* what;
    };
    // After a cancel the check is found again from the colour shown. With a gray of 0xFFFFFFFF
    // both white and gray match that colour, so the check ends on kGray although kWhite was
    // clicked. In the other rows it returns to the button it came from.
    const Case cases[] = {
        {0xFF888888u, SplitPanel::kWhite, SplitPanel::kWhite, "white"},
        {0xFF888888u, SplitPanel::kBlack, SplitPanel::kBlack, "black"},
        {0xFF888888u, SplitPanel::kGray, SplitPanel::kGray, "gray"},
        {0xFFFFFFFFu, SplitPanel::kWhite, SplitPanel::kGray, "a white gray: the later match wins"},
        {0xFF888888u, SplitPanel::kCustom, SplitPanel::kCustom, "the own colour stays"},
    };
    for (const Case& c : cases) {
        settings().setValue(QStringLiteral("WorkSpace/Viewport/BgrColor"), c.gray);
        SplitPanel* panel = build();
        panel->loadSettings();
        const QColor custom = panel->customColor();
        // Choosing the own colour opens the dialog as well, so this row needs a first dialog that
        // is accepted before the cancelled one can be tried.
        if (c.before == SplitPanel::kCustom) {
            answerColorDialog(QColor(1, 2, 3));
            choose(panel, SplitPanel::kCustom);
            ASSERT_EQ(background(), QColor(1, 2, 3)) << c.what;
        } else {
            choose(panel, c.before);
        }
        const QColor shown = background();
        const QImage icon = picture(panel->button(SplitPanel::kBackgroundMenuButton)->icon());
        const int calls = splitCalls();
        // The click on kCustom checks that button before any colour is known. A cancel therefore
        // has to move the check back, while the background, the opener's icon and the window's
        // mode must stay as recorded above.
        answerColorDialog(QColor());
        choose(panel, SplitPanel::kCustom);
        EXPECT_TRUE(panel->button(c.after)->isChecked()) << c.what;
        EXPECT_EQ(background(), shown) << c.what;
        EXPECT_EQ(splitCalls(), calls) << c.what;
        EXPECT_EQ(picture(panel->button(SplitPanel::kBackgroundMenuButton)->icon()), icon) << c.what;
        // In the kCustom row the first dialog has already replaced the colour recorded in custom
        // with (1, 2, 3), so the comparison would not hold there. The unchanged background covers
        // that row.
        if (c.before != SplitPanel::kCustom) {
            EXPECT_EQ(panel->customColor(), custom) << c.what;
        }
        // A strip left open would take the first click of the next case.
        panel->backgroundMenu()->hide();
    }
}

TEST_F(Split, AChosenCustomColourIsAppliedAndShownOnTheButton) {
    SplitPanel* panel = build();
    panel->loadSettings();
    answerColorDialog(QColor(200, 100, 50));
    choose(panel, SplitPanel::kCustom);
    EXPECT_EQ(background(), QColor(200, 100, 50));
    EXPECT_EQ(panel->customColor(), QColor(200, 100, 50));
    // The own colour is shown through the palette, on its button and on the opener. Both
    // properties matter: without autoFillBackground Qt would not fill the button with the
    // palette's Window colour.
    for (SplitPanel::Button b : {SplitPanel::kCustom, SplitPanel::kBackgroundMenuButton}) {
        EXPECT_EQ(panel->button(b)->palette().color(QPalette::Window), QColor(200, 100, 50)) << b;
        EXPECT_TRUE(panel->button(b)->autoFillBackground()) << b;
    }
    panel->saveSettings();
    // Stored as an unsigned ARGB number: (200, 100, 50) becomes 0xFFC86432.
    EXPECT_EQ(settings().value(QStringLiteral("splitCustomColor")).toUInt(), QColor(200, 100, 50).rgba());
    EXPECT_EQ(settings().value(QStringLiteral("splitColored")).toInt(), 4);
}

TEST_F(Split, TheWindowsOwnModeChangesMoveTheCheckAndTheIconOnly) {
    SplitPanel* panel = build(1, 0);
    m_window->SetSplitMode(3, 1);
    EXPECT_TRUE(panel->button(SplitPanel::kHor2)->isChecked());
    EXPECT_EQ(picture(panel->button(SplitPanel::kModeMenuButton)->icon()),
              picture(panel->button(SplitPanel::kHor2)->icon()));
    m_window->SetSplitMode(3, 0); // the direction alone
    EXPECT_TRUE(panel->button(SplitPanel::kVert2)->isChecked());
    EXPECT_EQ(picture(panel->button(SplitPanel::kModeMenuButton)->icon()),
              picture(panel->button(SplitPanel::kVert2)->icon()));
    m_window->SetSplitMode(0, 0);
    EXPECT_TRUE(panel->button(SplitPanel::kTabs)->isChecked());
    // One call comes from build() and three from this test. Had the panel answered a signal by
    // setting the mode again, the window would have emitted once more and the count would be
    // higher.
    EXPECT_EQ(splitCalls(), 4); // the test's four calls, nothing re-applied
    // kTabs is checked for mode 0, yet a click on it would set mode 1. That the mode is still 0
    // shows that moving the check does not carry out the button's action.
    EXPECT_EQ(m_window->GetSplitMode(), 0);
}

TEST_F(Split, LoadedSettingsApplyModeSidesAndBackground) {
    struct Case {
        int modeNum;
        int colored;
        SplitPanel::Button mode;
        int splitMode, direction;
        SplitPanel::Button back;
        QColor colour;
    };
    // Mode numbers 1 to 5 stand for kTabs, kVert1, kVert2, kHor1 and kHor2; 0 and 6 fall back to
    // kTabs. Colour numbers 1 to 4 stand for white, gray, black and the own colour; -1, 0 and 5
    // fall back to white. Row {4, 4} thus gives mode 2, direction 1 and the default own colour
    // (28, 12, 88). The tab rows show direction 1 because build(0, 1) set it and tabs keep it.
    const Case cases[] = {
        {0, 0, SplitPanel::kTabs, 1, 1, SplitPanel::kWhite, Qt::white},
        {1, 1, SplitPanel::kTabs, 1, 1, SplitPanel::kWhite, Qt::white},
        {2, 2, SplitPanel::kVert1, 2, 0, SplitPanel::kGray, QColor(0x88, 0x88, 0x88)},
        {3, 3, SplitPanel::kVert2, 3, 0, SplitPanel::kBlack, Qt::black},
        {4, 4, SplitPanel::kHor1, 2, 1, SplitPanel::kCustom, QColor(28, 12, 88)},
        {5, 5, SplitPanel::kHor2, 3, 1, SplitPanel::kWhite, Qt::white},
        {6, -1, SplitPanel::kTabs, 1, 1, SplitPanel::kWhite, Qt::white},
    };
    for (const Case& c : cases) {
        settings().setValue(QStringLiteral("splitModeNum"), c.modeNum);
        settings().setValue(QStringLiteral("splitColored"), c.colored);
        settings().setValue(QStringLiteral("splitSwapped"), true);
        SplitPanel* panel = build(0, 1);
        panel->loadSettings();
        EXPECT_TRUE(panel->button(c.mode)->isChecked()) << c.modeNum;
        EXPECT_EQ(m_window->GetSplitMode(), c.splitMode) << c.modeNum;
        EXPECT_EQ(m_window->GetSplitDirection(), c.direction) << c.modeNum;
        EXPECT_TRUE(m_window->IsSplitSwapped()) << c.modeNum;
        EXPECT_TRUE(panel->button(c.back)->isChecked()) << c.colored;
        EXPECT_EQ(background(), c.colour) << c.colored;
        EXPECT_EQ(picture(panel->button(SplitPanel::kBackgroundMenuButton)->icon()),
                  picture(panel->button(c.back)->icon()));
        EXPECT_EQ(picture(panel->button(SplitPanel::kModeMenuButton)->icon()), picture(panel->button(c.mode)->icon()));
        // Loading twice leaves the sides as saved.
        panel->loadSettings();
        // Loading has to set the sides to the saved value. If it toggled them, the second load
        // would turn them back.
        EXPECT_TRUE(m_window->IsSplitSwapped()) << c.modeNum;
    }
}

TEST_F(Split, SavedNumbersFollowTheCheckedButtons) {
    SplitPanel* panel = build();
    panel->loadSettings();
    panel->saveSettings();
    // The default own colour (28, 12, 88) as an ARGB number: 28 is 0x1C, 12 is 0x0C and 88 is
    // 0x58.
    EXPECT_EQ(settings().value(QStringLiteral("splitCustomColor")).toUInt(), 0xFF1C0C58u);
    EXPECT_EQ(settings().value(QStringLiteral("splitSwapped")).toBool(), false);
    const std::pair<SplitPanel::Button, int> modes[] = {{SplitPanel::kTabs, 1},
                                                        {SplitPanel::kVert1, 2},
                                                        {SplitPanel::kVert2, 3},
                                                        {SplitPanel::kHor1, 4},
                                                        {SplitPanel::kHor2, 5}};
    for (const auto& m : modes) {
        // setChecked() changes the check without a click, so no strip has to be opened, and in the
        // loop below no colour dialog has to be answered for kCustom. The exclusive group unchecks
        // the previous button.
        panel->button(m.first)->setChecked(true);
        panel->saveSettings();
        EXPECT_EQ(settings().value(QStringLiteral("splitModeNum")).toInt(), m.second);
    }
    const std::pair<SplitPanel::Button, int> backs[] = {
        {SplitPanel::kWhite, 1}, {SplitPanel::kGray, 2}, {SplitPanel::kBlack, 3}, {SplitPanel::kCustom, 4}};
    for (const auto& b : backs) {
        panel->button(b.first)->setChecked(true);
        panel->saveSettings();
        EXPECT_EQ(settings().value(QStringLiteral("splitColored")).toInt(), b.second);
    }
    // Nothing checked: -1 for both.
    for (SplitPanel::Button b : {SplitPanel::kHor2, SplitPanel::kCustom}) {
        QButtonGroup* group = panel->button(b)->group();
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted first. kHor2 and kCustom are the buttons that the two loops above left checked.
        group->setExclusive(false);
        panel->button(b)->setChecked(false);
    }
    m_window->SetSplitSwapped(true);
    panel->saveSettings();
    EXPECT_EQ(settings().value(QStringLiteral("splitModeNum")).toInt(), -1);
    EXPECT_EQ(settings().value(QStringLiteral("splitColored")).toInt(), -1);
    EXPECT_EQ(settings().value(QStringLiteral("splitSwapped")).toBool(), true);
}

TEST_F(Split, ARightPressOnTheCustomButtonOffersItsMenu) {
    SplitPanel* panel = build();
    panel->loadSettings();
    QToolButton* custom = panel->button(SplitPanel::kCustom);
    QMenu* strip = panel->backgroundMenu();
    // Opens the strip, right-presses the own colour and picks an entry of the
    // menu that opens; returns the entries' texts.
    auto pick = [&](const QString& entry) {
        QStringList texts;
        auto* timer = new QTimer;
        timer->setInterval(5);
        // texts is captured by reference and belongs to pick(), so the menu has to be answered
        // before pick() returns. entry is copied into the handler.
        QObject::connect(timer, &QTimer::timeout, [&texts, timer, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // The strip is itself a QMenu and is the active popup until the colour's menu opens
            // over it. The three entries tell the two apart, and the timer keeps trying until it
            // sees them.
            if (!menu || menu->actions().size() != 3)
                return;
            timer->stop();
            timer->deleteLater();
            // The loop goes on after the wanted entry is triggered, because the caller compares
            // the texts of all the entries.
            for (QAction* a : menu->actions()) {
                texts << a->text();
                if (a->text() == entry) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                }
            }
        });
        timer->start();
        // Starts each pick from the same state: white is shown and the own colour is not checked.
        // Whatever the test sees afterwards comes from the menu entry. The strip is then opened
        // again for the right press.
        choose(panel, SplitPanel::kWhite);
        QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          panel->button(SplitPanel::kBackgroundMenuButton)->mapTo(m_host.get(), QPoint(3, 3)));
        EXPECT_TRUE(waitFor([&] { return strip->isVisible(); }));
        QTest::mousePress(strip->windowHandle(), Qt::RightButton, Qt::NoModifier, custom->mapTo(strip, QPoint(4, 4)));
        QTest::mouseRelease(m_host->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
        return texts;
    };
    // "Set custom color" checks the button and applies the colour it already has, so no dialog
    // answer is prepared here.
    EXPECT_EQ(pick(QStringLiteral("Set custom color")),
              (QStringList{QStringLiteral("Run color dialog"), QStringLiteral("Set custom color"),
                           QStringLiteral("Reset to default")}));
    EXPECT_TRUE(custom->isChecked());
    EXPECT_EQ(background(), QColor(28, 12, 88));
    EXPECT_TRUE(waitFor([&] { return !strip->isVisible(); }));

    panel->setCustomColor(QColor(5, 6, 7));
    EXPECT_EQ(background(), QColor(5, 6, 7)); // the own colour is shown: applied at once
    // pick() clicks white first, so the own colour is not on show when it is reset. customColor()
    // goes from (5, 6, 7) back to (28, 12, 88), while the background stays white.
    pick(QStringLiteral("Reset to default"));
    EXPECT_EQ(panel->customColor(), QColor(28, 12, 88));
    EXPECT_FALSE(custom->isChecked()); // white was picked on the way
    EXPECT_EQ(background(), Qt::white);
    strip->hide();

    // Two timers work together here: the one in pick() chooses the menu entry, and this one
    // answers the dialog which that entry opens. It has to be running before pick() is called.
    answerColorDialog(QColor(9, 8, 7));
    pick(QStringLiteral("Run color dialog"));
    EXPECT_TRUE(waitFor([&] { return panel->customColor() == QColor(9, 8, 7); }));
    EXPECT_EQ(background(), QColor(9, 8, 7));
    strip->hide();
}

TEST_F(Split, ARightPressOnAMenuButtonOpensItsStrip) {
    SplitPanel* panel = build();
    QToolButton* opener = panel->button(SplitPanel::kModeMenuButton);
    // Only a press is sent, without a release, so the strip has to open on the press itself. The
    // release follows once the strip is visible and goes to the strip's window.
    QTest::mousePress(m_host->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      opener->mapTo(m_host.get(), QPoint(3, 3)));
    EXPECT_TRUE(waitFor([&] { return panel->modeMenu()->isVisible(); }));
    QTest::mouseRelease(panel->modeMenu()->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    // At the button's top right corner, 2 pixels further right.
    EXPECT_EQ(panel->modeMenu()->pos(), opener->mapToGlobal(QPoint(opener->width() - 1, 0)) + QPoint(2, 0));
    panel->modeMenu()->hide();
}

TEST_F(Split, TheToolTipsExistInEveryLanguage) {
    // Each pair holds the source text, which is the key in the translation files, and the English
    // text shown for it.
    const std::pair<const char*, const char*> texts[] = {
        {"To set a tab mode or anything split mode", "Set Image View Mode"},
        {"To swap views in split mode", "Swap the positions of the original image and result"},
        {"To set a color of view background", "Change background color for the main window"}};
    for (const char* language : TestSupport::kTranslationLanguages) {
        QString error;
        const TestSupport::TranslationContexts contexts = TestSupport::readTranslationFile(
            TestSupport::translationFile(QStringLiteral(ZELVO_TRANSLATIONS_DIR), QStringLiteral("zelvolib"),
                                         QLatin1String(language)),
            &error);
        ASSERT_TRUE(error.isEmpty()) << language << ": " << error.toStdString();
        const TestSupport::TranslatedTexts found = contexts.value(QStringLiteral("SplitPanel"));
        for (const auto& t : texts) {
            const QString key = QString::fromLatin1(t.first);
            // Checked before the value is read, so that a missing text is reported as missing and
            // not as an empty translation.
            ASSERT_TRUE(found.contains(key)) << language << ": " << t.first;
            EXPECT_FALSE(found.value(key).unfinished) << language << ": " << t.first << " unfinished";
            EXPECT_FALSE(found.value(key).translation.isEmpty()) << language << ": " << t.first << " empty";
            // Only English has fixed wording to compare with. In the other languages a text has to
            // be present, finished and not empty.
            if (QLatin1String(language) == QLatin1String("en")) {
                EXPECT_EQ(found.value(key).translation, QString::fromLatin1(t.second));
            }
        }
        // The custom colour's menu is shown untranslated.
        EXPECT_FALSE(found.contains(QStringLiteral("Run color dialog"))) << language;
    }
}

} // namespace
