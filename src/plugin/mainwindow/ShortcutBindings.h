#pragma once
// The process-wide registry of keyboard shortcuts through which a main
// window gives its tool buttons (and actions) the keys of the commands they
// stand for, and which appends the key to their tool tips.
//
// Records hold guarded pointers: a record whose target, proxy, receiver or
// owning window was given and is gone is dropped before the registry is
// used, and the records of a window are removed when that window is
// destroyed. The worker serves several start selectors in one process, each
// with a window of its own, so nothing of an earlier window is ever reached.
//
// Interface thread only.

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QObject;
class QWidget;

namespace Zelvo {

// A pointer that remembers whether it was ever given an object, so that an
// object that is gone is told apart from one that was never there.
template <class T>
class GuardedRef {
public:
    GuardedRef() = default;
    GuardedRef(T* object) : m_object(object), m_given(object != nullptr) {}
    GuardedRef& operator=(T* object) {
        m_object = object;
        m_given = m_given || object != nullptr;
        return *this;
    }
    T* get() const { return m_object.data(); }
    operator T*() const { return m_object.data(); }
    T* operator->() const { return m_object.data(); }
    // Given once and destroyed since.
    bool gone() const { return m_given && m_object.isNull(); }

private:
    QPointer<T> m_object;
    bool m_given = false;
};

} // namespace Zelvo

struct ShortcutBinding {
    // A tool button or an action that should react to the keys (may be null).
    Zelvo::GuardedRef<QObject> target;
    // The action that carries the keys in the window (made by
    // applyShortcutBindings when needed).
    Zelvo::GuardedRef<QAction> proxy;
    // Display name ("Help", "Run", "Save Image", "Zoom In", "Zoom Out").
    QString name;
    QList<QKeySequence> shortcuts;
    QList<QKeySequence> defaultShortcuts;
    // Called through member (a SLOT() signature) when there is no target action.
    Zelvo::GuardedRef<QObject> receiver;
    QByteArray member;
    // The window that registered the record; its destruction removes it.
    Zelvo::GuardedRef<QWidget> owner;

    bool broken() const { return target.gone() || proxy.gone() || receiver.gone() || owner.gone(); }
};

class ShortcutBindings {
public:
    // Appends a record; defaultShortcuts becomes a copy of its keys. With an
    // owner, the record is removed when the owner is destroyed.
    void append(ShortcutBinding binding);
    // Removes the records of a window (also while it is being destroyed).
    void removeOwnedBy(const QObject* owner);
    // Drops the records whose objects are gone.
    void prune();
    void clear();

    std::vector<ShortcutBinding>& records() { return m_records; }
    const std::vector<ShortcutBinding>& records() const { return m_records; }
    std::size_t size() const { return m_records.size(); }

private:
    std::vector<ShortcutBinding> m_records;
};

// The registry, built empty at program start.
ShortcutBindings& shortcutBindings();

// Gives the window the keys of its records (and of the records without an
// owner): a target loses its own shortcut, a proxy carries the keys and is
// added to the window's actions; a binding without keys changes nothing.
void applyShortcutBindings(QWidget* window);

// Appends " (<first key>)" to the tool tips of the records' targets, once:
// a button's tool tip loses an earlier " (...)" first.
void updateShortcutToolTips();
