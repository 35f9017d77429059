/*
 * Supplies the copying of document objects and defaults without a panel or settings.
 */
#include "document/Scriptable.h"

#include "app/Settings.h"

namespace Zelvo {
namespace Document {

Scriptable::Scriptable() = default;

// QObject has no copy constructor, so parent and name are carried over one by one.
Scriptable::Scriptable(const Scriptable& other)
    : QObject(other.parent()), RefCounted<MultiThreadedLocks>(other), Tagged(other) {
    setObjectName(other.objectName());
}

Scriptable::~Scriptable() = default;

BaseAutomationUI* Scriptable::CreateAutomationUI(Layer*) { return nullptr; }

void Scriptable::SaveSettings(SettingsGroupRW&) const {}

void Scriptable::LoadSettings(SettingsGroupRO&) {}

} // namespace Document
} // namespace Zelvo
