#pragma once
// The base of every document object (the document, its layers, metadata
// sections, blend settings): a Qt object with an atomic reference count and a
// process-wide tag, shared copy-on-write through counted pointers.
//
// A holder that wants to change an object detaches its pointer first: an
// object held more than once is replaced by its Clone, so every other holder
// keeps the old state. Clone shares the counted members of the object, so a
// detach costs one object and untouched subtrees stay shared. Only the owner
// of a pointer slot detaches it, on the thread that owns the slot.

#include "base/RefCounted.h"
#include "base/Tagged.h"

#include <QObject>

#include <cstdint>

namespace Zelvo {

class SettingsGroupRO;
class SettingsGroupRW;

namespace Document {

class Layer;
class WorkSpace;
class BaseAutomationUI;

// Counted pointer of the document model. T provides Clone() answering a new
// object of its own class.
template <class T>
class ScriptablePtr : public CountedPtr<T> {
public:
    using CountedPtr<T>::CountedPtr;
    ScriptablePtr() noexcept = default;
    ScriptablePtr(const CountedPtr<T>& o) noexcept : CountedPtr<T>(o) {}  // NOLINT

    // Replaces an object held more than once by a private clone; a null
    // pointer and an object held once stay as they are.
    void detach() {
        T* p = this->get();
        if (p && p->refCount() >= 2)
            this->reset(static_cast<T*>(p->Clone()));
    }
};

class Scriptable : public QObject, public RefCounted<MultiThreadedLocks>, public Tagged {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<Scriptable>;

    Scriptable();
    // Same parent and object name as other; count 0 and a new tag.
    Scriptable(const Scriptable& other);
    ~Scriptable() override;

    // A new object of the same class with the same content, count 0.
    virtual Scriptable* Clone() const = 0;
    // The property panel of the object, built for owner; null when it has none.
    // The caller owns the panel (the panels are widgets of the workspace).
    virtual BaseAutomationUI* CreateAutomationUI(Layer* owner);
    virtual void SaveSettings(SettingsGroupRW& group) const;
    virtual void LoadSettings(SettingsGroupRO& group);
};

} // namespace Document
} // namespace Zelvo
