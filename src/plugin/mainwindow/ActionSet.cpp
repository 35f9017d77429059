/*
 * Builds the main window's actions and the Run and Help menus over them, and switches them between
 * idle and busy. setState(kBusy) records the states of six actions before it changes them, and the
 * return to idle plays the recordings back. The Run menu's single entry is a proxy:
 * OnMenuAboutToShow points it at Run or Cancel, and OnProxyRunTriggered checks that choice against
 * the state again at the click. Actions bound to tool buttons pass on their enabled and checked
 * states through an event filter, while text, icon and tips stay as the window set them.
 */
#include "plugin/mainwindow/ActionSet.h"

#include "app/Locations.h"
#include "app/Product.h"
#include "app/WebLinks.h"
#include "application/ZelvoApplication.h"

#include <QActionEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QUrl>

using namespace Zelvo;

namespace {

// The root of the maker's web site: the scheme and host of its page pattern.
QString makerSiteRoot() {
    // Scheme and host alone are taken over; a path or port in the pattern does not reach the
    // result.
    const QUrl pattern(QString::fromLatin1(kMakerPagePattern));
    return pattern.scheme() + QStringLiteral("://") + pattern.host();
}

// Keeps what a bound tool button shows when its default action changes:
// QToolButton takes the action's text, icon and tool tip again on every
// change (the disable and enable of a busy period among them), which put
// the action's text on a button the window shows without one and dropped
// the key from its tool tip. The button follows the action's enabled and
// checked states only.
class BoundButtonKeeper : public QObject {
public:
    // As a child of the button the filter dies with it, so the plain pointer does not outlive its
    // target.
    explicit BoundButtonKeeper(QToolButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_button && event->type() == QEvent::ActionChanged) {
            QAction* action = static_cast<QActionEvent*>(event)->action();
            // A button can hold further actions, for its popup menu for instance; their changes
            // take the normal way below.
            if (action && action == m_button->defaultAction()) {
                m_button->setEnabled(action->isEnabled());
                // Checkable has to come before checked, because a button that is not checkable
                // ignores setChecked().
                m_button->setCheckable(action->isCheckable());
                m_button->setChecked(action->isChecked());
                // Returning true withholds the event from QToolButton, which would otherwise set
                // its default action anew and take over text, icon and tool tip.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton* m_button;
};

} // namespace

// ------------------------------------------------------------ TActionWrapper

TActionWrapper::TActionWrapper(QObject* parent) : QAction(parent) {}

TActionWrapper::TActionWrapper(const QString& text, QObject* parent) : QAction(text, parent) {}

// QAction's setter is not virtual, so this version runs for calls through a TActionWrapper; a call
// through a QAction pointer or with the QAction:: qualifier leaves the recording in place. The
// same holds for setEnabled.
void TActionWrapper::setVisible(bool visible) {
    m_savedVisible = kNothingSaved;
    QAction::setVisible(visible);
}

void TActionWrapper::setEnabled(bool enabled) {
    m_savedEnabled = kNothingSaved;
    QAction::setEnabled(enabled);
}

void TActionWrapper::saveState() {
    // The two values serve both states: kSavedShown also means enabled, kSavedHidden also means
    // disabled.
    m_savedVisible = isVisible() ? kSavedShown : kSavedHidden;
    m_savedEnabled = isEnabled() ? kSavedShown : kSavedHidden;
}

void TActionWrapper::restoreState() {
    // An action disabled before the busy period holds 1 here and is disabled again. If its owner
    // called setEnabled(true) meanwhile, the value is 2, this block is skipped and the action
    // stays enabled, while its visibility is still restored below.
    if (m_savedEnabled != kNothingSaved) {
        const bool enabled = m_savedEnabled == kSavedShown;
        // Cleared before the setter runs, so a slot that reacts to the change already finds the
        // recording used up.
        m_savedEnabled = kNothingSaved;
        QAction::setEnabled(enabled);
    }
    if (m_savedVisible != kNothingSaved) {
        const bool visible = m_savedVisible == kSavedShown;
        m_savedVisible = kNothingSaved;
        QAction::setVisible(visible);
    }
}

// ------------------------------------------------------------ TVexlorActionSet

TVexlorActionSet::TVexlorActionSet(QWidget* parent) : QObject(parent), m_parent(parent) {
    m_apply = makeAction(MacMenu::apply());
    m_apply->setShortcut(QKeySequence::Save);
    m_help = makeAction(MacMenu::help());
    m_help->setShortcut(QKeySequence::HelpContents);
    connect(m_help, &QAction::triggered, this, &TVexlorActionSet::showHelp);
    m_webSite = makeAction(MacMenu::webSite());
    connect(m_webSite, &QAction::triggered, this, &TVexlorActionSet::visitSite);
    m_preferences = makeAction(MacMenu::preferences());
    m_cancel = makeAction(MacMenu::cancel());
    m_run = makeAction(MacMenu::run());
    m_homePage = makeAction(MacMenu::homePage());
    connect(m_homePage, &QAction::triggered, this, &TVexlorActionSet::openProductWebPage);
    // Run is left out on purpose of the list: setState does not touch it, and the Run menu's entry
    // looks at m_state instead. The list is filled after the six actions exist, as setState uses
    // its pointers unchecked.
    m_busyFollowers = {m_apply, m_cancel, m_help, m_webSite, m_preferences, m_homePage};

    m_menuBar.reset(new QMenuBar(nullptr));

    m_runMenu = m_menuBar->addMenu(MacMenu::run());
    m_runEntry = m_runMenu->addAction(MacMenu::run());
    connect(m_runEntry, &QAction::triggered, this, &TVexlorActionSet::OnProxyRunTriggered);
    connect(m_runMenu, &QMenu::aboutToShow, this, &TVexlorActionSet::OnMenuAboutToShow);

    m_helpMenu = m_menuBar->addMenu(MacMenu::helpMenu());
    m_helpMenu->addAction(m_help);
    m_helpMenu->addAction(m_webSite);
    m_helpMenu->addAction(m_homePage);
    m_helpMenu->addSeparator();
    m_quitEntry = new QAction(MacMenu::quit(), m_helpMenu);
    m_quitEntry->setMenuRole(QAction::QuitRole);
    m_quitEntry->setShortcut(QKeySequence());
    connect(m_quitEntry, &QAction::triggered, this, &TVexlorActionSet::OnQuitTriggered);
    m_helpMenu->addAction(m_quitEntry);
    // This entry carries the application-menu role in place of m_preferences and forwards its
    // trigger to it, so the window connects to m_preferences alone.
    m_preferencesEntry = new QAction(m_preferences->text(), m_helpMenu);
    m_preferencesEntry->setMenuRole(QAction::PreferencesRole);
    m_preferencesEntry->setIconVisibleInMenu(false);
    m_preferencesEntry->setShortcut(QKeySequence());
    connect(m_preferencesEntry, &QAction::triggered, this, &TVexlorActionSet::OnShowOptionsTriggered);
    m_helpMenu->addAction(m_preferencesEntry);
    connect(m_helpMenu, &QMenu::aboutToShow, this, &TVexlorActionSet::OnMenuAboutToShow);

    if (ZelvoApplication* application = ZelvoApplication::instance())
        connect(application, &ZelvoApplication::languageChanged, this, &TVexlorActionSet::OnLanguageChanged);
}

TVexlorActionSet::~TVexlorActionSet() {
    // The menus go with the bar; the actions are children of the set.
    m_menuBar.reset();
}

TActionWrapper* TVexlorActionSet::makeAction(const QString& text) {
    auto* action = new TActionWrapper(text, this);
    // bindToButton later gives an action its button's icon; this keeps that icon out of the menus
    // which show the same action.
    action->setIconVisibleInMenu(false);
    return action;
}

void TVexlorActionSet::bindToButton(QAction* action, QToolButton* button, QObject* receiver, const char* member) {
    if (!action || !button)
        return;
    // Read before setDefaultAction(), which overwrites the button's icon and tips with those of
    // the action. They are then written to the action, and on a first binding that change carries
    // them back to the button, since the filter is installed afterwards.
    const QIcon icon = button->icon();
    const QString toolTip = button->toolTip();
    const QString statusTip = button->statusTip();
    button->setDefaultAction(action);
    // The connection is made by name, so member must be SLOT() text. Each call adds a connection:
    // binding two buttons to one action with the same receiver and slot would run the slot twice
    // per trigger.
    if (receiver && member)
        QObject::connect(action, SIGNAL(triggered()), receiver, member);
    action->setIcon(icon);
    action->setToolTip(toolTip);
    action->setStatusTip(statusTip);
    // From here on the button shows what the window gives it.
    if (!button->findChild<BoundButtonKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(new BoundButtonKeeper(button));
}

void TVexlorActionSet::bindToButton(QAction* action, QToolButton* button) {
    bindToButton(action, button, nullptr, nullptr);
}

void TVexlorActionSet::setState(int state) {
    // A second busy request must not get through: saveState would record the disabled states of
    // the busy period over the real ones, and idle would then bring back disabled actions.
    if (state == m_state)
        return;
    m_state = state;
    if (state == kBusy) {
        for (TActionWrapper* action : m_busyFollowers)
            action->saveState();
        // Through QAction: the wrapper's own setters would drop what was saved.
        m_apply->QAction::setEnabled(false);
        m_cancel->QAction::setEnabled(true);
        m_help->QAction::setEnabled(false);
        m_webSite->QAction::setEnabled(false);
        m_preferences->QAction::setEnabled(false);
        m_homePage->QAction::setEnabled(false);
    } else {
        // An action changed through its wrapper while busy has no recording left for that state
        // and keeps the owner's value.
        for (TActionWrapper* action : m_busyFollowers)
            action->restoreState();
    }
}

QString TVexlorActionSet::helpAddress() {
    // A help index on disk wins; the web tutorial is the fallback for when that file does not
    // exist.
    const QString index = Locations::findOrFirst(Locations::Help, QStringLiteral("index.html"));
    if (QFileInfo::exists(index))
        return QUrl::fromLocalFile(index).toString();
    // A product called "Some Name" becomes "some-name", which with the language "en" gives the
    // path "/en/some-name-tutorial/howwork/index.php".
    QString product = productName().toLower();
    product.replace(QLatin1Char(' '), QLatin1Char('-'));
    return makerSiteRoot() + QStringLiteral("/%1/%2-tutorial/howwork/index.php").arg(interfaceLanguage(), product);
}

QString TVexlorActionSet::makerSiteAddress() {
    return makerSiteRoot() + QStringLiteral("/?ref=8bf");
}

void TVexlorActionSet::openOrTell(const QUrl& url) {
    openUrlOrTell(url, m_parent.data());
}

void TVexlorActionSet::showHelp() {
    openOrTell(QUrl(helpAddress()));
}

void TVexlorActionSet::visitSite() {
    openOrTell(QUrl(makerSiteAddress()));
}

void TVexlorActionSet::openProductWebPage() {
    openOrTell(QUrl(productPageUrl()));
}

void TVexlorActionSet::OnLanguageChanged(const QString& language) {
    (void)language;
    m_helpMenu->setTitle(MacMenu::helpMenu());
    m_apply->setText(MacMenu::apply());
    m_runMenu->setTitle(MacMenu::run());
    m_cancel->setText(MacMenu::cancel());
    m_run->setText(MacMenu::run());
    // This holds until the menu is next opened, when OnMenuAboutToShow takes the text from the
    // current target, Run or Cancel.
    m_runEntry->setText(MacMenu::run());
    m_help->setText(MacMenu::help());
    m_webSite->setText(MacMenu::webSite());
    m_preferences->setText(MacMenu::preferences());
    m_quitEntry->setText(MacMenu::quit());
    m_preferencesEntry->setText(MacMenu::preferences());
    m_homePage->setText(MacMenu::homePage());
}

void TVexlorActionSet::OnQuitTriggered() {
    // The window's close handling decides what happens.
    if (m_parent)
        QCoreApplication::postEvent(m_parent, new QCloseEvent, Qt::NormalEventPriority);
}

void TVexlorActionSet::OnShowOptionsTriggered() {
    // The menu entry itself stays enabled while busy, so the state of m_preferences decides here.
    if (m_preferences->isEnabled())
        m_preferences->trigger();
}

void TVexlorActionSet::OnMenuAboutToShow() {
    // Both menus are connected to this slot, but the proxy entry sits in the Run menu alone. A
    // direct call has no sender and returns here too.
    if (sender() != m_runMenu)
        return;
    if (m_state == kBusy) {
        m_runProxyTarget = m_cancel;
        m_runEntry->setEnabled(true);
    } else {
        m_runProxyTarget = m_run;
        // The entry mirrors Run's state at the moment of opening; a hidden Run counts as disabled.
        m_runEntry->setEnabled(m_run->isVisible() && m_run->isEnabled());
    }
    m_runEntry->setText(m_runProxyTarget->text());
}

void TVexlorActionSet::OnProxyRunTriggered(bool checked) {
    (void)checked;
    if (!m_runProxyTarget)
        return;
    const bool isCancel = m_runProxyTarget == m_cancel;
    // The state can change while the menu is open. If it opened idle, the target is Run; once a
    // job has started, busy is true and isCancel is false, so the click does nothing instead of
    // starting a second run.
    if ((m_state == kBusy) == isCancel)
        m_runProxyTarget->trigger();
}
