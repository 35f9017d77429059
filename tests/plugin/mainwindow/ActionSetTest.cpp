// The application actions and menus: the busy switch with the owner's own
// changes, the Run menu's proxy entry while busy and idle, the application
// menu's Preferences and Quit entries, the addresses of help, web site and
// home page, and the re-texting on a language change.

#include "MainWindowTestKit.h"

#include "app/Product.h"
#include "app/WebLinks.h"
#include "plugin/mainwindow/ActionSet.h"
#include "support/MessageCapture.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>

using namespace Zelvo;
using ZelvoTest::MainWindowTest;
using ZelvoTest::UrlRecorder;

namespace {

// The help folder of the installed data: the Help location of this process.
// Installed data is worked out once per process, so it is chosen before any
// test runs.
const QString& installedData() {
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/zelvo-mainwindow-test-%1").arg(::getpid());
        ::setenv("ZELVO_INSTALLED_DATA_DIR", QFile::encodeName(path).constData(), 1);
        return path;
    }();
    return folder;
}

class RemoveInstalledData : public ::testing::Environment {
public:
    void SetUp() override { installedData(); }
    void TearDown() override { QDir(installedData()).removeRecursively(); }
};
::testing::Environment* const g_installedData = ::testing::AddGlobalTestEnvironment(new RemoveInstalledData);

// Counts the close events that reach a widget.
class CloseCounter : public QObject {
public:
    int closes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            ++closes;
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The enabled states of the seven actions.
struct Enabled {
    bool apply, cancel, help, webSite, preferences, homePage, run;
    bool operator==(const Enabled& o) const {
        return apply == o.apply && cancel == o.cancel && help == o.help && webSite == o.webSite &&
               preferences == o.preferences && homePage == o.homePage && run == o.run;
    }
};

std::ostream& operator<<(std::ostream& out, const Enabled& e) {
    return out << "apply " << e.apply << " cancel " << e.cancel << " help " << e.help << " webSite " << e.webSite
               << " preferences " << e.preferences << " homePage " << e.homePage << " run " << e.run;
}

class ActionSet : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        startApp();
        m_window.reset(new QWidget);
        m_set = new TVexlorActionSet(m_window.get());
    }
    void TearDown() override {
        m_window.reset();
        MainWindowTest::TearDown();
    }

    // Opens the menu (aboutToShow) and closes it again.
    static void openMenu(QMenu* menu) {
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        menu->hide();
    }

    Enabled enabled() const {
        return {m_set->applyAction()->isEnabled(),    m_set->cancelAction()->isEnabled(),
                m_set->helpAction()->isEnabled(),     m_set->webSiteAction()->isEnabled(),
                m_set->preferencesAction()->isEnabled(), m_set->homePageAction()->isEnabled(),
                m_set->runAction()->isEnabled()};
    }

    std::unique_ptr<QWidget> m_window;
    TVexlorActionSet* m_set = nullptr;
};

} // namespace

TEST_F(ActionSet, TheActionsTheirShortcutsAndTheMenus) {
    EXPECT_EQ(m_set->parent(), m_window.get());
    EXPECT_EQ(m_set->applyAction()->text(), "Apply");
    EXPECT_EQ(m_set->applyAction()->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(m_set->helpAction()->text(), "ZELVO Vexlor &Help...");
    EXPECT_EQ(m_set->helpAction()->shortcut(), QKeySequence(QKeySequence::HelpContents));
    EXPECT_EQ(m_set->webSiteAction()->text(), "ZELVO Web-site");
    EXPECT_EQ(m_set->homePageAction()->text(), "Go to ZELVO Vexlor Home Page");
    EXPECT_EQ(m_set->preferencesAction()->text(), "Preferences...");
    EXPECT_EQ(m_set->cancelAction()->text(), "Cancel");
    EXPECT_EQ(m_set->runAction()->text(), "&Run");
    for (QAction* a : {static_cast<QAction*>(m_set->applyAction()), static_cast<QAction*>(m_set->helpAction()),
                       static_cast<QAction*>(m_set->webSiteAction()), static_cast<QAction*>(m_set->homePageAction()),
                       static_cast<QAction*>(m_set->preferencesAction()), static_cast<QAction*>(m_set->cancelAction()),
                       static_cast<QAction*>(m_set->runAction())})
        EXPECT_FALSE(a->isIconVisibleInMenu()) << a->text().toStdString();

    QMenuBar* bar = m_set->menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent(), nullptr) << "no parent: the application's menu bar";
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->menu(), m_set->runMenu());
    EXPECT_EQ(bar->actions()[1]->menu(), m_set->helpMenu());
    EXPECT_EQ(m_set->runMenu()->title(), "&Run");
    EXPECT_EQ(m_set->helpMenu()->title(), "&Help");
    EXPECT_EQ(m_set->runMenu()->actions(), QList<QAction*>({m_set->runMenuEntry()}));
    const QList<QAction*> help = m_set->helpMenu()->actions();
    ASSERT_EQ(help.size(), 6);
    EXPECT_EQ(help[0], m_set->helpAction());
    EXPECT_EQ(help[1], m_set->webSiteAction());
    EXPECT_EQ(help[2], m_set->homePageAction());
    EXPECT_TRUE(help[3]->isSeparator());
    EXPECT_EQ(help[4], m_set->quitEntry());
    EXPECT_EQ(help[5], m_set->preferencesEntry());
    EXPECT_EQ(m_set->quitEntry()->text(), "Quit ZELVO Vexlor");
    EXPECT_EQ(m_set->quitEntry()->menuRole(), QAction::QuitRole);
    EXPECT_TRUE(m_set->quitEntry()->shortcut().isEmpty());
    EXPECT_EQ(m_set->preferencesEntry()->text(), "Preferences...");
    EXPECT_EQ(m_set->preferencesEntry()->menuRole(), QAction::PreferencesRole);

    // The bar goes with the set.
    QPointer<QMenuBar> guard(bar);
    m_window.reset();
    EXPECT_TRUE(guard.isNull());
}

// Busy saves once and disables everything but Cancel (enabled) and Run
// (untouched); idle brings back what held before, also what the owner had
// disabled itself, and what the owner set while busy stays.
TEST_F(ActionSet, BusyAndIdleKeepTheOwnersOwnChanges) {
    m_set->cancelAction()->setEnabled(false);   // the owner: nothing to cancel
    m_set->webSiteAction()->setEnabled(false);  // the owner's own choice
    m_set->homePageAction()->setVisible(false);
    m_set->runAction()->setEnabled(false);
    const Enabled before = enabled();

    m_set->setState(TVexlorActionSet::kBusy);
    const Enabled busy{false, true, false, false, false, false, false};
    EXPECT_EQ(enabled(), busy);
    m_set->setState(TVexlorActionSet::kBusy);  // a second request saves nothing
    EXPECT_EQ(enabled(), busy);
    m_set->setState(TVexlorActionSet::kIdle);
    EXPECT_EQ(enabled(), before);
    EXPECT_FALSE(m_set->homePageAction()->isVisible());

    // Explicit changes while busy replace what was saved.
    m_set->setState(TVexlorActionSet::kBusy);
    m_set->applyAction()->setEnabled(false);
    m_set->webSiteAction()->setEnabled(true);
    m_set->homePageAction()->setVisible(true);
    m_set->setState(TVexlorActionSet::kIdle);
    Enabled after = before;
    after.apply = false;
    after.webSite = true;
    EXPECT_EQ(enabled(), after);
    EXPECT_TRUE(m_set->homePageAction()->isVisible());
    EXPECT_EQ(m_set->applyAction()->savedEnabled(), TActionWrapper::kNothingSaved);
}

// The Run menu's entry stands for Cancel while busy and for Run when idle,
// and triggers only the action that matches the state it finds.
TEST_F(ActionSet, TheRunMenuOffersCancelWhileBusy) {
    QSignalSpy cancels(m_set->cancelAction(), &QAction::triggered);
    QSignalSpy runs(m_set->runAction(), &QAction::triggered);
    QAction* entry = m_set->runMenuEntry();

    m_set->setState(TVexlorActionSet::kBusy);
    openMenu(m_set->runMenu());
    EXPECT_EQ(entry->text(), "Cancel");
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_EQ(runs.count(), 0);

    // Idle again without opening the menu: the stale Cancel does nothing.
    m_set->setState(TVexlorActionSet::kIdle);
    entry->trigger();
    EXPECT_EQ(cancels.count(), 1);

    openMenu(m_set->runMenu());
    EXPECT_EQ(entry->text(), "&Run");
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(runs.count(), 1);

    m_set->runAction()->setVisible(false);
    openMenu(m_set->runMenu());
    EXPECT_FALSE(entry->isEnabled()) << "a hidden Run";
    m_set->runAction()->setVisible(true);
    m_set->runAction()->setEnabled(false);
    openMenu(m_set->runMenu());
    EXPECT_FALSE(entry->isEnabled()) << "a disabled Run";

    // The Help menu opening does not move the entry's target.
    m_set->setState(TVexlorActionSet::kBusy);
    openMenu(m_set->helpMenu());
    EXPECT_EQ(m_set->runProxyTarget(), m_set->runAction());
}

// The application menu's entries: Preferences follows the busy state,
// Quit asks the window once to close.
TEST_F(ActionSet, PreferencesAndQuitEntries) {
    QSignalSpy preferences(m_set->preferencesAction(), &QAction::triggered);
    m_set->preferencesEntry()->trigger();
    EXPECT_EQ(preferences.count(), 1);
    m_set->setState(TVexlorActionSet::kBusy);
    m_set->preferencesEntry()->trigger();
    EXPECT_EQ(preferences.count(), 1) << "disabled while busy";
    m_set->setState(TVexlorActionSet::kIdle);
    m_set->preferencesEntry()->trigger();
    EXPECT_EQ(preferences.count(), 2);

    CloseCounter counter;
    m_window->installEventFilter(&counter);
    m_set->quitEntry()->trigger();
    EXPECT_EQ(counter.closes, 0) << "posted, not sent";
    QCoreApplication::sendPostedEvents(m_window.get(), QEvent::Close);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.closes, 1);
}

// Help opens the installed index when there is one, else the online
// tutorial in the interface language; the web site and the home page are
// the maker's.
TEST_F(ActionSet, TheHelpWebSiteAndHomePageAddresses) {
    UrlRecorder urls;
    const QString help = installedData() + QStringLiteral("/help");
    QDir(help).removeRecursively();

    m_set->helpAction()->trigger();
    EXPECT_EQ(urls.take(), QStringList({"http://www.zelvo.example/en/vexlor-tutorial/howwork/index.php"}));
    m_app->switchLanguage(QStringLiteral("de"));
    m_set->helpAction()->trigger();
    EXPECT_EQ(urls.take(), QStringList({"http://www.zelvo.example/de/vexlor-tutorial/howwork/index.php"}));

    ASSERT_TRUE(QDir().mkpath(help));
    QFile index(help + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    m_set->helpAction()->trigger();
    EXPECT_EQ(urls.take(), QStringList({QUrl::fromLocalFile(index.fileName()).toString()}));

    m_set->webSiteAction()->trigger();
    EXPECT_EQ(urls.take(), QStringList({"http://www.zelvo.example/?ref=8bf"}));
    m_set->homePageAction()->trigger();
    EXPECT_EQ(urls.take(), QStringList({productPageUrl()}));
    EXPECT_TRUE(productPageUrl().startsWith(QLatin1String("http://www.zelvo.example/de/")));
    QDir(help).removeRecursively();
}

// Every action and menu takes the texts of the new language, through the
// application's signal.
TEST_F(ActionSet, ALanguageChangeRetextsEveryEntry) {
    const auto texts = [this] {
        return QStringList{m_set->helpMenu()->title(),        m_set->applyAction()->text(),
                           m_set->runMenu()->title(),          m_set->cancelAction()->text(),
                           m_set->runAction()->text(),         m_set->runMenuEntry()->text(),
                           m_set->helpAction()->text(),        m_set->webSiteAction()->text(),
                           m_set->preferencesAction()->text(), m_set->quitEntry()->text(),
                           m_set->preferencesEntry()->text(),  m_set->homePageAction()->text()};
    };
    const QStringList english = texts();
    m_app->switchLanguage(QStringLiteral("de"));
    const QStringList german = texts();
    EXPECT_EQ(german, QStringList({"&Hilfe", "Anwenden", "&Ausführen", "Abbrechen", "&Ausführen", "&Ausführen",
                                   "ZELVO Vexlor &Hilfe...", "ZELVO-Website", "Einstellungen...",
                                   "Beenden ZELVO Vexlor", "Einstellungen...",
                                   "Zur Homepage von ZELVO Vexlor..."}));
    for (int i = 0; i < english.size(); ++i)
        EXPECT_NE(german[i], english[i]) << i;
}

// A tool button bound to an action keeps its own icon and tips (the action
// takes them over) and triggers the action, which calls the receiver.
TEST_F(ActionSet, ABoundButtonTriggersTheActionAndKeepsItsTips) {
    QToolButton button(m_window.get());
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    const QIcon icon(picture);
    button.setIcon(icon);
    button.setToolTip(QStringLiteral("Run the filter"));
    button.setStatusTip(QStringLiteral("Run_HINT"));
    button.resize(24, 24);
    QAction receiver(nullptr);
    QSignalSpy calls(&receiver, &QAction::triggered);
    QSignalSpy runs(m_set->runAction(), &QAction::triggered);
    TVexlorActionSet::bindToButton(m_set->runAction(), &button, &receiver, SLOT(trigger()));
    EXPECT_EQ(button.defaultAction(), m_set->runAction());
    EXPECT_EQ(m_set->runAction()->toolTip(), "Run the filter");
    EXPECT_EQ(m_set->runAction()->statusTip(), "Run_HINT");
    EXPECT_EQ(button.toolTip(), "Run the filter");
    EXPECT_EQ(m_set->runAction()->icon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(m_set->runAction()->text(), "&Run") << "the action keeps its text";
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs.count(), 1);
    EXPECT_EQ(calls.count(), 1);

    // Without a receiver nothing else is connected.
    QToolButton other(m_window.get());
    other.setToolTip(QStringLiteral("Help"));
    TVexlorActionSet::bindToButton(m_set->helpAction(), &other);
    EXPECT_EQ(other.defaultAction(), m_set->helpAction());
    EXPECT_EQ(m_set->helpAction()->toolTip(), "Help");
}

// A busy period gives a bound button back exactly as it was: the window's
// own empty text, its tool tip with the key, its picture; only the enabled
// state follows the action.
TEST_F(ActionSet, ABusyPeriodGivesABoundButtonBackAsItWas) {
    QToolButton button(m_window.get());
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    button.setIcon(QIcon(picture));
    button.setToolTip(QStringLiteral("Help"));
    button.resize(40, 24);
    TVexlorActionSet::bindToButton(m_set->helpAction(), &button);
    // What the window gives the button after binding it.
    button.setText(QString());
    button.setToolTip(QStringLiteral("Help (F1)"));
    const QImage before = button.grab().toImage();
    m_set->setState(TVexlorActionSet::kBusy);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(button.text().isEmpty());
    m_set->setState(TVexlorActionSet::kIdle);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(button.text().isEmpty()) << button.text().toStdString();
    EXPECT_EQ(button.toolTip(), "Help (F1)");
    EXPECT_EQ(button.grab().toImage(), before);
}

// Help and the product's home page, where no browser can be started (the
// test platform has none): each tells it in the log, once.
TEST_F(ActionSet, HelpAndTheHomePageTellWhenNoBrowserStarts) {
    for (QAction* action : {static_cast<QAction*>(m_set->helpAction()), static_cast<QAction*>(m_set->homePageAction())}) {
        ZelvoTest::MessageCapture log;
        action->trigger();
        int told = 0;
        for (const QString& line : log.messages()) told += line.contains(QLatin1String("no browser could be started")) ? 1 : 0;
        EXPECT_EQ(told, 1) << action->text().toStdString();
    }
}
