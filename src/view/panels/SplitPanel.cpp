/*
 * Puts a split view's controls into a host widget's layout: a button opening a menu of layouts, a
 * swap button and a button opening a menu of backgrounds. User clicks arrive in setSplitMode,
 * which identifies the sender, drives the image window and then updates the icon of the matching
 * menu button. Changes made by the window itself come back through its signals and only move the
 * checked button. The checked buttons of the two exclusive groups are also the state that is
 * saved, so loading and saving go through them. setup must succeed before settings are loaded or
 * saved; until then both return without effect.
 */
#include "view/panels/SplitPanel.h"

#include "app/ApplicationContext.h"
#include "app/Settings.h"
#include "ui/style/WidgetMarks.h"
#include "view/window/ImageWindow.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QWidgetAction>

namespace Zelvo {
namespace GUI {

Q_LOGGING_CATEGORY(lcSplitPanel, "zelvo.gui.splitpanel")

const QRgb SplitPanel::kDefaultGray = 0xFF888888u;
// Written as alpha, red, green, blue: opaque, with red 28, green 12 and blue 88. It is both the
// fallback when no colour is stored and the colour that "Reset to default" restores.
const QRgb SplitPanel::kDefaultCustomColor = 0xFF1C0C58u;

namespace {

const char* const kViewportGroup = "WorkSpace/Viewport";
const char* const kGrayKey = "BgrColor";
const char* const kModeKey = "splitModeNum";
const char* const kSwappedKey = "splitSwapped";
const char* const kColoredKey = "splitColored";
const char* const kCustomColorKey = "splitCustomColor";
constexpr int kStripMargin = 2;
constexpr int kStripSpacing = 2;
constexpr int kMenuGap = 2;

// A mode button: the split mode and direction it sets (direction -1 keeps
// the window's), and its icon. The number stored as "splitModeNum" is the
// row's index plus one.
struct ModeRow {
    SplitPanel::Button button;
    int mode;
    int direction;
    const char* icon;
};
// loadSettings indexes this table with the stored number, while saveSettings derives that number
// from the button's place in the enum. The rows must therefore stay in the enum's order, and
// reordering them changes the meaning of settings already stored.
const ModeRow kModes[] = {
    {SplitPanel::kTabs, 1, -1, "splitmodes/split_tabs"},  {SplitPanel::kVert1, 2, 0, "splitmodes/split_vert1"},
    {SplitPanel::kVert2, 3, 0, "splitmodes/split_vert2"}, {SplitPanel::kHor1, 2, 1, "splitmodes/split_hor1"},
    {SplitPanel::kHor2, 3, 1, "splitmodes/split_hor2"},
};

// A background button and its icon; "splitColored" is the index plus one.
struct BackgroundRow {
    SplitPanel::Button button;
    const char* icon;
};
// Searched only for icons. The numbers stored for backgrounds are spelled out again in
// loadSettings, so a new row needs a case there as well as in applyBackground.
const BackgroundRow kBackgrounds[] = {
    {SplitPanel::kWhite, "splitmodes/split_back_white"},
    {SplitPanel::kGray, "splitmodes/split_back_gray"},
    {SplitPanel::kBlack, "splitmodes/split_back_black"},
    {SplitPanel::kCustom, "splitmodes/split_back_custom"},
};
const char* const kSwapIcon = "splitmodes/split_swap";

// Returns null for a button that sets no split mode; makeMenu and setSplitMode use that to tell
// mode buttons from the others.
const ModeRow* modeRow(SplitPanel::Button b) {
    for (const ModeRow& row : kModes)
        if (row.button == b)
            return &row;
    return nullptr;
}

// A range test, so the background buttons must stay contiguous in the enum, with kWhite first and
// kCustom last.
bool isBackground(SplitPanel::Button b) {
    return b >= SplitPanel::kWhite && b <= SplitPanel::kCustom;
}

struct TipRow {
    SplitPanel::Button button;
    const char* source;
};
// The macro only marks the strings for extraction. The lookup happens in Retranslate, so the tips
// can follow a language change at run time.
const TipRow kTips[] = {
    {SplitPanel::kModeMenuButton, QT_TRANSLATE_NOOP("SplitPanel", "To set a tab mode or anything split mode")},
    {SplitPanel::kSwap, QT_TRANSLATE_NOOP("SplitPanel", "To swap views in split mode")},
    {SplitPanel::kBackgroundMenuButton, QT_TRANSLATE_NOOP("SplitPanel", "To set a color of view background")},
};

// Sets both palette roles because which one fills the button depends on the style. The palette
// also serves as the carrier of the colour: refreshBackgroundButton copies it to the menu button.
void paintSwatch(QToolButton* button, const QColor& color) {
    QPalette pal = button->palette();
    pal.setBrush(QPalette::Window, color);
    pal.setBrush(QPalette::Button, color);
    button->setPalette(pal);
    button->setAutoFillBackground(true);
}

} // namespace

SplitPanel::SplitPanel(QObject* parent) : QObject(parent) {}

SplitPanel::~SplitPanel() = default;

// Creates a button as a child of the layout's widget, which owns it, and records it in m_buttons.
// A button with a group becomes checkable and takes its enum value as group id. Without an icon
// prefix only the shape is set, and the caller supplies the icon later.
QToolButton* SplitPanel::makeButton(QLayout* layout, QButtonGroup* group, Button which, const char* iconPrefix) {
    auto* b = new QToolButton(layout->parentWidget());
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(b, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    else
        layout->addWidget(b);
    if (group) {
        b->setCheckable(true);
        group->addButton(b, which);
    }
    if (iconPrefix)
        Style::setupButton(b, iconPrefix, Style::kShapeNone, QSize(-1, -1));
    else
        Style::setButtonShape(b, Style::kShapeNone);
    // The two menu buttons are left out here because setup connects them to menuExec. The signal
    // is clicked and not toggled, so setChecked calls from code never run setSplitMode.
    if (group || which == kSwap)
        connect(b, &QToolButton::clicked, this, &SplitPanel::setSplitMode);
    m_buttons[which] = b;
    return b;
}

// Fills a menu with one horizontal strip of exclusive buttons for the enum range first to last,
// both included. The group is a child of the menu and is returned through the reference parameter.
QMenu* SplitPanel::makeMenu(QWidget* host, QButtonGroup*& group, Button first, Button last) {
    auto* menu = new QMenu(host);
    Style::setButtonShape(menu, Style::kShapeToolType);
    group = new QButtonGroup(menu);
    group->setExclusive(true);
    auto* strip = new QWidget(menu);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(kStripMargin, kStripMargin, kStripMargin, kStripMargin);
    layout->setSpacing(kStripSpacing);
    for (int b = first; b <= last; ++b) {
        const Button which = static_cast<Button>(b);
        const char* icon = nullptr;
        if (const ModeRow* row = modeRow(which))
            icon = row->icon;
        for (const BackgroundRow& row : kBackgrounds)
            if (row.button == which)
                icon = row.icon;
        makeButton(layout, group, which, icon);
    }
    // A menu holds actions, not plain widgets, so the strip is wrapped in one. Clicking a button
    // inside it does not close the menu, which is why setSplitMode hides the menu itself.
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(strip);
    menu->addAction(action);
    return menu;
}

// Builds the controls once the host is known to have a layout. m_host is set only after that check
// and so marks the panel as ready for loadSettings, saveSettings and showModeOf. The window may be
// null; the buttons then keep their state without driving anything.
void SplitPanel::setup(QWidget* host, DataView::ImageWindow* window, const QString& groupName) {
    if (!host || !host->layout()) {
        qCWarning(lcSplitPanel) << "the split control needs a host widget with a layout";
        return;
    }
    m_window = window;
    m_group = groupName;
    m_host = host;

    m_gray = QColor::fromRgba(kDefaultGray);
    if (ApplicationContext* app = ApplicationContext::current()) {
        const SettingsGroupRO viewport = app->settingsGroup(QString::fromLatin1(kViewportGroup));
        m_gray = QColor::fromRgba(viewport.value(QString::fromLatin1(kGrayKey), kDefaultGray).toUInt());
    } else {
        qCWarning(lcSplitPanel) << "no application settings: the gray background is the default one";
    }

    // The menu comes first because modeButtonFor picks from m_buttons, which makeMenu fills.
    m_modeMenu = makeMenu(host, m_modeGroup, kTabs, kHor2);
    if (m_window)
        modeButtonFor(m_window->GetSplitMode(), m_window->GetSplitDirection())->setChecked(true);
    else
        m_buttons[kTabs]->setChecked(true);
    if (m_window) {
        connect(m_window, &DataView::ImageWindow::SplitModeChanged, this, &SplitPanel::splitModeChanged);
        connect(m_window, &DataView::ImageWindow::SplitDirectionChanged, this, &SplitPanel::splitDirectionChanged);
    }

    m_backgroundMenu = makeMenu(host, m_backgroundGroup, kWhite, kCustom);
    // Gray matches the default number 2 in loadSettings. Only the button is checked here; the
    // window's background is not touched until settings are loaded or the user chooses.
    m_buttons[kGray]->setChecked(true);
    paintCustomButton();

    // The visible buttons are made after both menus because they take their first icons from the
    // checked menu buttons.
    QLayout* layout = host->layout();
    QToolButton* modeButton = makeButton(layout, nullptr, kModeMenuButton, nullptr);
    makeButton(layout, nullptr, kSwap, kSwapIcon);
    QToolButton* backgroundButton = makeButton(layout, nullptr, kBackgroundMenuButton, nullptr);
    modeButton->setIcon(m_modeGroup->checkedButton()->icon());
    backgroundButton->setIcon(m_backgroundGroup->checkedButton()->icon());
    for (QToolButton* b : {modeButton, backgroundButton}) {
        connect(b, &QToolButton::clicked, this, &SplitPanel::menuExec);
        b->installEventFilter(this);
    }
    // The right press on the own colour opens its menu.
    m_buttons[kCustom]->installEventFilter(this);

    Retranslate();
    // The application object need not have this signal, so it is looked up by name first; a
    // string-based connect to a missing signal would fail with a run-time warning.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
}

// The reverse of the mode table: mode 2 with direction 1 gives kHor1, mode 3 with direction 0
// gives kVert2. Any other mode falls back to the tabs button, so the result is usable for each
// input once the mode menu exists.
QToolButton* SplitPanel::modeButtonFor(int mode, int direction) const {
    if (mode == 2)
        return m_buttons[direction == 1 ? kHor1 : kVert1];
    if (mode == 3)
        return m_buttons[direction == 1 ? kHor2 : kVert2];
    return m_buttons[kTabs];
}

// Mirrors the window's state in the controls. setChecked emits no clicked signal, so this does not
// send the mode back to the window.
void SplitPanel::showModeOf(int mode, int direction) {
    if (!m_host)
        return;
    QToolButton* b = modeButtonFor(mode, direction);
    if (!b->isChecked())
        b->setChecked(true);
    m_buttons[kModeMenuButton]->setIcon(b->icon());
}

void SplitPanel::splitModeChanged(int) {
    if (m_window)
        showModeOf(m_window->GetSplitMode(), m_window->GetSplitDirection());
}

// Uses the direction delivered by the signal and asks the window only for the mode.
void SplitPanel::splitDirectionChanged(int direction) {
    if (m_window)
        showModeOf(m_window->GetSplitMode(), direction);
}

void SplitPanel::menuExec() {
    auto* b = qobject_cast<QToolButton*>(sender());
    QMenu* menu = b == m_buttons[kModeMenuButton]         ? m_modeMenu
                  : b == m_buttons[kBackgroundMenuButton] ? m_backgroundMenu
                                                          : nullptr;
    if (!menu)
        return;
    // Opens at the button's top right corner plus the gap: for a button 24 wide, x is 23 + 2 = 25
    // from its left edge. popup returns at once, so the choice arrives later through setSplitMode.
    menu->popup(b->mapToGlobal(QPoint(b->width() - 1, 0)) + QPoint(kMenuGap, 0));
}

void SplitPanel::applyBackground(Button which) {
    if (!m_window)
        return;
    switch (which) {
    case kWhite:
        m_window->SetBackgroundColor(Qt::white);
        break;
    case kGray:
        m_window->SetBackgroundColor(m_gray);
        break;
    case kBlack:
        m_window->SetBackgroundColor(Qt::black);
        break;
    case kCustom:
        m_window->SetBackgroundColor(m_custom);
        break;
    default:
        break;
    }
}

// Handles clicks of the mode, swap and background buttons, telling them apart by sender(), so it
// has to run as a slot. The window is updated first, then the own colour is asked for, and the
// menu button is refreshed last so that it shows the final choice.
void SplitPanel::setSplitMode() {
    QObject* from = sender();
    bool checkable = false, checked = false;
    if (auto* b = qobject_cast<QAbstractButton*>(from)) {
        checkable = b->isCheckable();
        checked = b->isChecked();
    } else if (auto* a = qobject_cast<QAction*>(from)) {
        checkable = a->isCheckable();
        checked = a->isChecked();
    }
    if (checkable && !checked)
        return; // the unchecking half of an exclusive switch

    // kButtonCount stands for "not found"; a sender that is none of the panel's buttons is
    // ignored.
    Button which = kButtonCount;
    for (int i = 0; i < kButtonCount; ++i)
        if (m_buttons[i] && m_buttons[i] == from)
            which = static_cast<Button>(i);
    if (which == kButtonCount)
        return;

    const ModeRow* mode = modeRow(which);
    if (m_window) {
        if (mode) {
            // The tabs row has direction -1, so choosing tabs passes the window's present
            // direction back and a later split can still use it.
            m_window->SetSplitMode(mode->mode, mode->direction < 0 ? m_window->GetSplitDirection() : mode->direction);
        } else if (which == kSwap) {
            if (m_window->GetSplitMode() != 0)
                m_window->SetSplitSwapped(!m_window->IsSplitSwapped());
        } else if (which != kCustom) {
            applyBackground(which);
        }
    }
    if (which == kCustom) {
        // The dialog runs its own event loop, in which the panel can be destroyed. No member may
        // be touched after it until this pointer has been checked.
        QPointer<SplitPanel> self(this);
        const QColor chosen =
            QColorDialog::getColor(m_custom, m_window, QCoreApplication::translate("ColorDialog", "Select Color"));
        if (!self)
            return;
        if (chosen.isValid()) {
            // The click has already checked the own colour's button, so setCustomColor also
            // repaints the menu button and sets the window's background.
            setCustomColor(chosen);
        } else {
            // Cancelled: the button of the background shown stays checked
            // (the own colour's when it is none of the three).
            if (m_window && m_window->GetMasterViewport()) {
                const QColor shown = m_window->GetMasterViewport()->GetBackgroundColor();
                QToolButton* previous = nullptr;
                // The tests run in sequence and a later match wins: if the configured gray is
                // itself white, the gray button is chosen.
                if (shown == QColor(Qt::white))
                    previous = m_buttons[kWhite];
                if (shown == m_gray)
                    previous = m_buttons[kGray];
                if (shown == QColor(Qt::black))
                    previous = m_buttons[kBlack];
                if (previous)
                    previous->setChecked(true);
            }
            // Leaves the background menu open and the menu button as it was, since nothing was
            // applied.
            return;
        }
    }
    if (mode) {
        m_buttons[kModeMenuButton]->setIcon(m_buttons[which]->icon());
        m_modeMenu->hide();
    } else if (isBackground(which)) {
        refreshBackgroundButton();
        m_backgroundMenu->hide();
    }
}

void SplitPanel::paintCustomButton() {
    if (m_buttons[kCustom])
        paintSwatch(m_buttons[kCustom], m_custom);
}

void SplitPanel::refreshBackgroundButton() {
    QToolButton* shown = m_buttons[kBackgroundMenuButton];
    QAbstractButton* checked = m_backgroundGroup ? m_backgroundGroup->checkedButton() : nullptr;
    if (!shown || !checked)
        return;
    shown->setIcon(checked->icon());
    // The palette is copied along with the icon. For the own colour it brings the swatch; for the
    // others it replaces a swatch left from an earlier choice.
    shown->setPalette(checked->palette());
    shown->setAutoFillBackground(true);
}

// Stores and paints the colour in all cases, but passes it to the window only while the own
// colour's button is checked. Otherwise the new colour waits until that button is chosen.
void SplitPanel::setCustomColor(const QColor& color) {
    m_custom = color;
    paintCustomButton();
    const bool customShown = m_buttons[kCustom] && m_buttons[kCustom]->isChecked();
    if (customShown)
        refreshBackgroundButton();
    if (m_window && customShown)
        m_window->SetBackgroundColor(color);
}

// Watches the two menu buttons and the own colour's button. Returning true consumes the event,
// returning false lets the button handle it as usual.
bool SplitPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* b = qobject_cast<QToolButton*>(watched);
    const bool ours =
        b && (b == m_buttons[kModeMenuButton] || b == m_buttons[kBackgroundMenuButton] || b == m_buttons[kCustom]);
    if (!ours)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // buttons() holds all buttons now down, so only a right press with no other button held is
        // taken over. Left presses go on to the normal click.
        if (mouse->buttons() != Qt::RightButton)
            return false;
        if (b == m_buttons[kCustom])
            customColorMenuExec(mouse->screenPos().toPoint());
        else
            b->click();
        return true;
    }
    // After a style change the icon is taken again from the checked button of the matching group.
    // Both groups exist by then, because setup installs the filter after making the menus.
    if (event->type() == QEvent::StyleChange && b != m_buttons[kCustom]) {
        QButtonGroup* group = b == m_buttons[kModeMenuButton] ? m_modeGroup : m_backgroundGroup;
        if (QAbstractButton* checked = group->checkedButton())
            b->setIcon(checked->icon());
        return true;
    }
    return false;
}

void SplitPanel::customColorMenuExec(QPoint globalPos) {
    if (!m_buttons[kCustom])
        return;
    // exec blocks in a nested event loop, so the panel may be gone when it returns; a null result
    // means the menu was dismissed.
    QPointer<SplitPanel> self(this);
    QMenu menu;
    // These entries are shown as they are, untranslated.
    QAction* run = menu.addAction(QStringLiteral("Run color dialog"));
    QAction* set = menu.addAction(QStringLiteral("Set custom color"));
    QAction* reset = menu.addAction(QStringLiteral("Reset to default"));
    QAction* chosen = menu.exec(globalPos);
    if (!self || !chosen)
        return;
    if (chosen == run) {
        // click() emits clicked even when the button is already checked, so setSplitMode opens the
        // dialog again.
        m_buttons[kCustom]->click();
    } else if (chosen == set) {
        m_buttons[kCustom]->setChecked(true);
        // setChecked alone reaches neither the window nor the menu button. Passing the present
        // colour again applies it to both without the dialog.
        setCustomColor(m_custom);
        m_backgroundMenu->hide();
    } else if (chosen == reset) {
        // Does not check the button, so the window changes only if the own colour is already
        // shown.
        setCustomColor(QColor::fromRgba(kDefaultCustomColor));
    }
}

void SplitPanel::Retranslate() {
    for (const TipRow& tip : kTips)
        if (QToolButton* b = m_buttons[tip.button])
            b->setToolTip(QCoreApplication::translate("SplitPanel", tip.source));
}

// Restores the state from the panel's settings group and applies it to buttons and window. A
// missing value means tabs, not swapped, gray and the default own colour.
void SplitPanel::loadSettings() {
    if (!m_host)
        return;
    ApplicationContext* app = ApplicationContext::current();
    if (!app) {
        qCWarning(lcSplitPanel) << "no application settings: the split view keeps its state";
        return;
    }
    const SettingsGroupRO group = app->settingsGroup(m_group);
    const int modeNum = group.value(QString::fromLatin1(kModeKey), 1).toInt();
    const bool swapped = group.value(QString::fromLatin1(kSwappedKey), false).toBool();
    const int colored = group.value(QString::fromLatin1(kColoredKey), 2).toInt();
    m_custom = QColor::fromRgba(group.value(QString::fromLatin1(kCustomColorKey), kDefaultCustomColor).toUInt());
    paintCustomButton();

    // Numbers outside 2 to 5 give tabs, including the -1 that saveSettings writes when nothing is
    // checked. For example, 4 selects kModes[3], which is kHor1 with mode 2 and direction 1.
    const ModeRow& mode = (modeNum >= 2 && modeNum <= 5) ? kModes[modeNum - 1] : kModes[0];
    if (m_window) {
        const int direction = mode.direction < 0 ? m_window->GetSplitDirection() : mode.direction;
        m_window->SetSplitMode(mode.mode, direction);
        showModeOf(mode.mode, direction);
        if (swapped != m_window->IsSplitSwapped())
            m_window->SetSplitSwapped(!m_window->IsSplitSwapped());
    } else {
        m_buttons[mode.button]->setChecked(true);
        m_buttons[kModeMenuButton]->setIcon(m_buttons[mode.button]->icon());
    }

    // A missing entry reads as 2 and gives gray, while 1 and unknown numbers such as 9 give white.
    // m_custom is loaded earlier in this method because applyBackground may need it now.
    const Button background = colored == 2 ? kGray : colored == 3 ? kBlack : colored == 4 ? kCustom : kWhite;
    m_buttons[background]->setChecked(true);
    applyBackground(background);
    refreshBackgroundButton();
}

// Gives the one-based position of the checked button within the range, or -1 when none is checked.
// With kWhite as first, a checked kCustom three places further on gives 4, the number loadSettings
// maps back to it.
int SplitPanel::checkedNumber(Button first, Button last) const {
    for (int b = last; b >= first; --b)
        if (m_buttons[b] && m_buttons[b]->isChecked())
            return b - first + 1;
    return -1;
}

void SplitPanel::saveSettings() {
    if (!m_host)
        return;
    ApplicationContext* app = ApplicationContext::current();
    if (!app) {
        qCWarning(lcSplitPanel) << "no application settings: the split view's state is not stored";
        return;
    }
    SettingsGroupRW group = app->settingsGroup(m_group);
    group.setValue(QString::fromLatin1(kModeKey), checkedNumber(kTabs, kHor2));
    group.setValue(QString::fromLatin1(kSwappedKey), m_window ? m_window->IsSplitSwapped() : false);
    group.setValue(QString::fromLatin1(kColoredKey), checkedNumber(kWhite, kCustom));
    // Stored as an unsigned ARGB number, alpha included, which loadSettings reads back with toUInt
    // and fromRgba.
    group.setValue(QString::fromLatin1(kCustomColorKey), static_cast<uint>(m_custom.rgba()));
}

} // namespace GUI
} // namespace Zelvo
