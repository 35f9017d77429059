#include "plugin/mainwindow/ShortcutBindings.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

// A tool button or an action loses the shortcut of its own. A tool button's
// default action is one of the button's actions, so its keys are live in the
// button's window: left there they would make the proxy's keys ambiguous.
void clearOwnShortcut(QObject* target) {
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setShortcut(QKeySequence());
        if (auto* tool = qobject_cast<QToolButton*>(button))
            if (QAction* action = tool->defaultAction())
                action->setShortcuts(QList<QKeySequence>());
    } else if (auto* action = qobject_cast<QAction*>(target)) {
        action->setShortcuts(QList<QKeySequence>());
    }
}

// A new action of the window that carries the record's keys.
void makeProxy(ShortcutBinding& record, QWidget* window) {
    if (record.shortcuts.isEmpty())
        return;
    auto* proxy = new QAction(window);
    proxy->setObjectName(record.name);
    if (record.receiver && !record.member.isEmpty()) {
        QObject::connect(proxy, SIGNAL(triggered()), record.receiver.get(), record.member.constData());
    } else {
        qWarning("Shortcut binding '%s' has nothing to call\n", qUtf8Printable(record.name));
    }
    record.proxy = proxy;
    window->addAction(proxy);
    proxy->setShortcuts(record.shortcuts);
}

void applyOne(ShortcutBinding& record, QWidget* window) {
    if (QAction* proxy = record.proxy) {
        clearOwnShortcut(record.target);
        if (proxy->shortcuts() != record.shortcuts)
            proxy->setShortcuts(record.shortcuts);
        if (!record.shortcuts.isEmpty())
            window->addAction(proxy);
        return;
    }
    if (auto* action = qobject_cast<QAction*>(record.target.get())) {
        if (!action->shortcuts().isEmpty()) {
            if (action->shortcuts() != record.shortcuts)
                action->setShortcuts(record.shortcuts);
            window->addAction(action);
            return;
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(record.target.get())) {
        clearOwnShortcut(button);
        if (!record.receiver && record.member.isEmpty()) {
            record.receiver = button;
            record.member = SLOT(click());
        }
    }
    makeProxy(record, window);
}

} // namespace

void ShortcutBindings::append(ShortcutBinding binding) {
    binding.defaultShortcuts = binding.shortcuts;
    if (QWidget* owner = binding.owner) {
        QObject::connect(owner, &QObject::destroyed, [](QObject* gone) { shortcutBindings().removeOwnedBy(gone); });
    }
    m_records.push_back(std::move(binding));
}

void ShortcutBindings::removeOwnedBy(const QObject* owner) {
    // While a widget is being destroyed its guarded pointer still holds it;
    // once it is gone the pointer is null and the record is broken.
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [owner](const ShortcutBinding& record) {
                                       return record.owner.get() == owner || record.broken();
                                   }),
                    m_records.end());
}

void ShortcutBindings::prune() {
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [](const ShortcutBinding& record) { return record.broken(); }),
                    m_records.end());
}

void ShortcutBindings::clear() {
    m_records.clear();
}

ShortcutBindings& shortcutBindings() {
    static ShortcutBindings registry;
    return registry;
}

void applyShortcutBindings(QWidget* window) {
    if (!window)
        return;
    ShortcutBindings& registry = shortcutBindings();
    registry.prune();
    for (ShortcutBinding& record : registry.records()) {
        // Another window's records stay with that window.
        if (record.owner && record.owner.get() != window)
            continue;
        applyOne(record, window);
    }
}

void updateShortcutToolTips() {
    ShortcutBindings& registry = shortcutBindings();
    registry.prune();
    for (ShortcutBinding& record : registry.records()) {
        if (!record.target || record.shortcuts.isEmpty())
            continue;
        const QString keys = record.shortcuts.first().toString(QKeySequence::PortableText);
        if (auto* button = qobject_cast<QAbstractButton*>(record.target.get())) {
            QString tip = button->toolTip();
            const int earlier = tip.lastIndexOf(QLatin1String(" ("));
            if (earlier > 0)
                tip.truncate(earlier);
            const QString withKeys = QStringLiteral("%1 (%2)").arg(tip, keys);
            button->setToolTip(withKeys);
            if (QAction* proxy = record.proxy) {
                proxy->setToolTip(withKeys);
                proxy->setStatusTip(button->statusTip());
            }
        } else if (auto* action = qobject_cast<QAction*>(record.target.get())) {
            action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), keys));
        }
    }
}
