#pragma once
// What the library zelvo_plugin_mainwindow (src/plugin/mainwindow) holds: the
// GPU start-up of both roads behind the "InitOK" guard, the application's
// actions and menus with their busy switch (when no browser starts for Help,
// the maker's site or the product page, the window's hint panel says so and
// names the address, and the log keeps one line of it in the category
// user.notice), the shortcut registry, the preferences dialog (OptionsUI), the
// news feed (fetched over HTTPS only, redirects only to https and at most 5 in
// a row, bodies over 4 MiB dropped and the body of an error answer never kept;
// ZELVO_NEWS_FEED, e.g. https://127.0.0.1:4433, replaces the feed's host and
// port, and an address of another scheme is refused with a log line; the
// newest 100 items are kept (of the read marks in the settings the newest 100
// are read, and the older ones are written back as they were, with one
// notice), a byte of bad encoding keeps the items before it; a title is plain
// text, and every size a news text names (widths, heights, borders, cell
// spacing and padding, every number in a style or style sheet) is bounded to
// 2000, cell spans to 64 and font size attributes to 7 before the text is laid
// out, and a description's rich text loads no picture, style sheet or other
// file it names) with its pulsing button and list (made when it is first
// shown).
//
// The application-level actions of the worker's main window (Apply, Cancel,
// Run, Help, the maker's web site, the product page, Preferences), the menu
// bar with its Run and Help menus, and the switch that disables them while
// the workspace is busy and brings them back afterwards.
//
// The menu bar has no parent: on macOS it is the application's menu bar, on
// Linux it is never shown and the window offers the actions itself; the
// menus still open (aboutToShow) and their entries trigger. Quit and
// Preferences carry the application-menu roles.
//
// Interface thread only.
//
// Errors in the main window's services: they throw nothing of their own, catch
// nothing and never end the process. The GPU start-up never fails the window:
// a layer that does not start leaves GPU use off, and the crash guard "InitOK"
// keeps a process that died inside the driver from trying again. A shortcut
// binding with nothing to call gets a shortcut that calls nothing and one
// warning "Shortcut binding '%s' has nothing to call\n" in Qt's default
// category. The news feed is outside input: a body over 4 MiB, a redirect to
// another scheme or beyond the fifth, an error status or a broken connection
// drop the download without a line of its own (the application object logs
// certificate errors) and the list stays as it was; a document that breaks off
// gives the items read before the break.

#include <QAction>
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class QMenu;
class QMenuBar;
class QToolButton;
class QUrl;
class QWidget;

// A QAction that remembers its enabled and visible states across one busy
// period. Its own setEnabled and setVisible (called through this class) drop
// what was saved, so an explicit change by the owner while busy survives the
// return to idle.
class TActionWrapper : public QAction {
    Q_OBJECT

public:
    enum eSaved : int { kSavedShown = 0, kSavedHidden = 1, kNothingSaved = 2 };

    explicit TActionWrapper(QObject* parent);
    TActionWrapper(const QString& text, QObject* parent);

    void setVisible(bool visible);
    void setEnabled(bool enabled);

    // Records the enabled and visible states.
    void saveState();
    // Brings back what was recorded: the enabled state first, then the
    // visibility; each recording is used once.
    void restoreState();

    int savedVisible() const { return m_savedVisible; }
    int savedEnabled() const { return m_savedEnabled; }

private:
    int m_savedVisible = kNothingSaved;
    int m_savedEnabled = kNothingSaved;
};

class TVexlorActionSet : public QObject {
    Q_OBJECT

public:
    enum eState : int { kIdle = 0, kBusy = 1 };

    // The parent is the main window: the owner of the set and the target of
    // Quit's close event.
    explicit TVexlorActionSet(QWidget* parent);
    ~TVexlorActionSet() override;

    TActionWrapper* applyAction() const { return m_apply; }
    TActionWrapper* cancelAction() const { return m_cancel; }
    TActionWrapper* helpAction() const { return m_help; }
    TActionWrapper* webSiteAction() const { return m_webSite; }
    TActionWrapper* preferencesAction() const { return m_preferences; }
    TActionWrapper* runAction() const { return m_run; }
    TActionWrapper* homePageAction() const { return m_homePage; }

    QMenuBar* menuBar() const { return m_menuBar.get(); }
    QMenu* runMenu() const { return m_runMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QAction* runMenuEntry() const { return m_runEntry; }
    QAction* quitEntry() const { return m_quitEntry; }
    QAction* preferencesEntry() const { return m_preferencesEntry; }
    QAction* runProxyTarget() const { return m_runProxyTarget; }
    int state() const { return m_state; }

    // Makes the action the button's default action, keeping the button's
    // icon, tool tip and status tip (they become the action's); later
    // changes of the action reach the button's enabled and checked states
    // only, so that what the button shows stays the window's. The first
    // form also connects the action's triggered() to the receiver's member
    // (a SLOT() signature).
    static void bindToButton(QAction* action, QToolButton* button, QObject* receiver, const char* member);
    static void bindToButton(QAction* action, QToolButton* button);

    // kIdle or kBusy (cancellable job). Busy saves and disables everything
    // but Cancel (enabled) and Run (untouched); idle restores. A request for
    // the current state does nothing.
    void setState(int state);

    // The addresses the help, web-site and home-page actions open.
    static QString helpAddress();
    static QString makerSiteAddress();

public slots:
    void showHelp();
    void visitSite();
    void openProductWebPage();
    void OnLanguageChanged(const QString& language);
    void OnQuitTriggered();
    void OnShowOptionsTriggered();
    void OnMenuAboutToShow();
    void OnProxyRunTriggered(bool checked);

private:
    TActionWrapper* makeAction(const QString& text);
    // Opens the address in the desktop's browser; when none starts, the
    // window's hint panels say so and name the address.
    void openOrTell(const QUrl& url);

    QPointer<QWidget> m_parent;
    TActionWrapper* m_apply = nullptr;
    TActionWrapper* m_cancel = nullptr;
    TActionWrapper* m_help = nullptr;
    TActionWrapper* m_webSite = nullptr;
    TActionWrapper* m_preferences = nullptr;
    TActionWrapper* m_run = nullptr;
    TActionWrapper* m_homePage = nullptr;
    std::unique_ptr<QMenuBar> m_menuBar;
    QMenu* m_runMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_runEntry = nullptr;
    QAction* m_quitEntry = nullptr;
    QAction* m_preferencesEntry = nullptr;
    QAction* m_runProxyTarget = nullptr;
    int m_state = kIdle;
    // The actions that follow the busy state, in the order they are saved
    // and restored.
    std::array<TActionWrapper*, 6> m_busyFollowers{};
};

