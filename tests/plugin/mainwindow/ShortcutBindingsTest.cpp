// The shortcut registry: proxies only for bindings with keys, a tool
// button that hands its key to a proxy and is clicked by it, actions with
// keys of their own, tool tips that carry the key once, and windows built
// and destroyed in turn without a record of theirs reaching the next one.

#include "MainWindowTestKit.h"

#include "plugin/mainwindow/ShortcutBindings.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

using ZelvoTest::MainWindowTest;

namespace {

const QKeySequence kCtrlS(Qt::CTRL | Qt::Key_S);

// A window with one tool button that has the key of its own.
struct ButtonWindow {
    ButtonWindow() : window(new QWidget) {
        auto* layout = new QVBoxLayout(window);
        button = new QToolButton(window);
        button->setText(QStringLiteral("Save"));
        button->setToolTip(QStringLiteral("Save Image"));
        button->setStatusTip(QStringLiteral("Save_Image_HINT"));
        button->setShortcut(kCtrlS);
        layout->addWidget(button);
        window->resize(120, 60);
    }
    ~ButtonWindow() { delete window; }

    ShortcutBinding binding(bool owned) const {
        ShortcutBinding b;
        b.target = button;
        b.name = QStringLiteral("Save Image");
        b.shortcuts = {kCtrlS};
        if (owned)
            b.owner = window;
        return b;
    }

    // Shown and active, then Ctrl+S; answers the button's clicks.
    int pressCtrlS() const {
        QSignalSpy clicks(button, &QToolButton::clicked);
        window->show();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        return clicks.count();
    }

    QWidget* window;
    QToolButton* button;
};

class ShortcutRegistry : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        startApp();
        shortcutBindings().clear();
    }
    void TearDown() override {
        shortcutBindings().clear();
        MainWindowTest::TearDown();
    }
};

} // namespace

// Without keys a binding makes no proxy and adds nothing to the window.
TEST_F(ShortcutRegistry, ABindingWithoutKeysGetsNoProxy) {
    ButtonWindow w;
    QObject receiver;
    ShortcutBinding onButton = w.binding(false);
    onButton.shortcuts.clear();
    shortcutBindings().append(onButton);
    ShortcutBinding onReceiver;
    onReceiver.name = QStringLiteral("Zoom In");
    onReceiver.receiver = &receiver;
    onReceiver.member = SLOT(deleteLater());
    shortcutBindings().append(onReceiver);
    applyShortcutBindings(w.window);
    for (const ShortcutBinding& record : shortcutBindings().records())
        EXPECT_EQ(record.proxy.get(), nullptr) << record.name.toStdString();
    EXPECT_TRUE(w.window->actions().isEmpty());
}

// A tool button hands its key to a proxy of the window; the key then clicks
// it exactly once (with the button's own shortcut left, the key would be
// ambiguous and click nothing).
TEST_F(ShortcutRegistry, AButtonTargetIsClickedThroughItsProxy) {
    ButtonWindow w;
    shortcutBindings().append(w.binding(true));
    applyShortcutBindings(w.window);
    ASSERT_EQ(shortcutBindings().size(), 1u);
    const ShortcutBinding& record = shortcutBindings().records().front();
    EXPECT_TRUE(w.button->shortcut().isEmpty());
    ASSERT_NE(record.proxy.get(), nullptr);
    EXPECT_EQ(record.proxy->parent(), w.window);
    EXPECT_EQ(record.proxy->shortcuts(), QList<QKeySequence>({kCtrlS}));
    EXPECT_EQ(record.defaultShortcuts, QList<QKeySequence>({kCtrlS}));
    EXPECT_EQ(w.window->actions(), QList<QAction*>({record.proxy.get()}));
    EXPECT_EQ(w.pressCtrlS(), 1);
    // Applied again, nothing doubles.
    applyShortcutBindings(w.window);
    EXPECT_EQ(w.window->actions().size(), 1);
    EXPECT_EQ(w.pressCtrlS(), 1);
}

// An action that has keys takes the binding's keys and joins the window; an
// action without keys gets a proxy that calls the receiver.
TEST_F(ShortcutRegistry, ActionTargets) {
    QWidget window;
    QAction withKeys(QStringLiteral("Help"), nullptr);
    withKeys.setShortcut(QKeySequence(Qt::Key_F1));
    ShortcutBinding help;
    help.target = &withKeys;
    help.name = QStringLiteral("Help");
    help.shortcuts = {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F3)};
    shortcutBindings().append(help);

    QAction withoutKeys(QStringLiteral("Run"), nullptr);
    QAction runner(QStringLiteral("runner"), nullptr);
    QSignalSpy runs(&runner, &QAction::triggered);
    ShortcutBinding run;
    run.target = &withoutKeys;
    run.name = QStringLiteral("Run");
    run.shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_R)};
    run.receiver = &runner;
    run.member = SLOT(trigger());
    shortcutBindings().append(run);

    applyShortcutBindings(&window);
    EXPECT_EQ(withKeys.shortcuts(), help.shortcuts);
    EXPECT_EQ(shortcutBindings().records()[0].proxy.get(), nullptr);
    QAction* proxy = shortcutBindings().records()[1].proxy;
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(window.actions(), QList<QAction*>({&withKeys, proxy}));
    proxy->trigger();
    EXPECT_EQ(runs.count(), 1);

    updateShortcutToolTips();
    EXPECT_EQ(withKeys.toolTip(), "Help (F2)");
    EXPECT_EQ(withoutKeys.toolTip(), "Run (Ctrl+R)");
}

// The key lands in a button's tool tip once however often the tool tips are
// updated; a tool tip whose only " (" starts it keeps it.
TEST_F(ShortcutRegistry, ToolTipsCarryTheKeyOnce) {
    struct Case {
        const char* toolTip;
        const char* expected;
    };
    const Case cases[] = {
        {"Save Image", "Save Image (Ctrl+S)"},
        {"Save Image (Ctrl+Q)", "Save Image (Ctrl+S)"},
        {" (draft)", " (draft) (Ctrl+S)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolTip);
        shortcutBindings().clear();
        ButtonWindow w;
        w.button->setToolTip(QString::fromUtf8(c.toolTip));
        shortcutBindings().append(w.binding(true));
        applyShortcutBindings(w.window);
        updateShortcutToolTips();
        updateShortcutToolTips();
        EXPECT_EQ(w.button->toolTip(), c.expected);
        QAction* proxy = shortcutBindings().records().front().proxy;
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->toolTip(), c.expected);
        EXPECT_EQ(proxy->statusTip(), "Save_Image_HINT");
    }
}

// Two windows built and destroyed in turn, then a third: only the third's
// record is left, its key reaches its button, and nothing of the first two
// is touched (AddressSanitizer would report it).
TEST_F(ShortcutRegistry, WindowsInTurnLeaveNothingBehind) {
    for (int i = 0; i < 2; ++i) {
        ButtonWindow w;
        shortcutBindings().append(w.binding(true));
        applyShortcutBindings(w.window);
        updateShortcutToolTips();
        EXPECT_EQ(w.pressCtrlS(), 1);
    }
    EXPECT_EQ(shortcutBindings().size(), 0u) << "a window takes its records with it";

    // A record without an owner goes once its button is gone.
    {
        ButtonWindow unowned;
        shortcutBindings().append(unowned.binding(false));
        applyShortcutBindings(unowned.window);
    }
    ButtonWindow third;
    shortcutBindings().append(third.binding(true));
    applyShortcutBindings(third.window);
    updateShortcutToolTips();
    EXPECT_EQ(shortcutBindings().size(), 1u);
    EXPECT_EQ(third.button->toolTip(), "Save Image (Ctrl+S)");
    EXPECT_EQ(third.pressCtrlS(), 1);
}

// A tool button whose default action has the keys (the main window's Help
// button and its action): the action is one of the button's actions, so its
// keys live in the window beside the proxy's. The key still clicks the
// button, once, and triggers the action once.
TEST_F(ShortcutRegistry, AButtonWithADefaultActionOfTheSameKeysIsClickedOnce) {
    ButtonWindow w;
    w.button->setShortcut(QKeySequence());
    QAction help(QStringLiteral("Help"), w.window);
    help.setShortcut(kCtrlS);
    w.button->setDefaultAction(&help);
    QSignalSpy triggered(&help, &QAction::triggered);
    shortcutBindings().append(w.binding(true));
    applyShortcutBindings(w.window);
    EXPECT_EQ(w.pressCtrlS(), 1);
    EXPECT_EQ(triggered.count(), 1);
}
