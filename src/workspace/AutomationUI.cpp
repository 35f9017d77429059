/*
 * Saves an object's settings into a temporary map and emits them as a command; the group pointer
 * dies with the call, so receivers must read it during the signal.
 */
#include "workspace/AutomationUI.h"

#include "app/Settings.h"
#include "app/SettingsMap.h"

namespace Zelvo {
namespace Document {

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
