#include "document/Scriptable.h"

#include "app/Settings.h"
#include "app/SettingsMap.h"

namespace Zelvo {
namespace Document {

Scriptable::Scriptable() = default;

Scriptable::Scriptable(const Scriptable& other)
    : QObject(other.parent()), RefCounted<MultiThreadedLocks>(other), Tagged(other) {
    setObjectName(other.objectName());
}

Scriptable::~Scriptable() = default;

BaseAutomationUI* Scriptable::CreateAutomationUI(Layer*) { return nullptr; }

void Scriptable::SaveSettings(SettingsGroupRW&) const {}

void Scriptable::LoadSettings(SettingsGroupRO&) {}

BaseAutomationUI::BaseAutomationUI(QWidget* parent) : QWidget(parent) {}

void BaseAutomationUI::SendCommand(const Scriptable* object, const char* command, WorkSpace* workspace) {
    if (!recording || !object)
        return;
    SettingsMap map;
    SettingsGroupRW group(&map, QString::fromLatin1(command));
    object->SaveSettings(group);
    emit WriteCommand(command, workspace, &group);
}

} // namespace Document
} // namespace Zelvo
