// The worker with a hand for the window: once the window shows, it presses
// the button VEXLOR_TEST_BUTTON names ("apply" or "cancel"; unset: none).
// Lets the tests drive vexlor-host --show as a program.

#include "RPC/GlueEntryPoint2.h"
#include "RPC/ProcessEntry.h"
#include "gui/EntryPoint.h"
#include "gui/PluginUI.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    Zelvo::Glue::setEntryPoint(0, Zelvo::slave_ENTRYPOINT);
    const char* button = std::getenv("VEXLOR_TEST_BUTTON");
    const std::string which = button ? button : "";
    if (which == "apply")
        PluginUI::setTestHook([](PluginUI& ui) { ui.apply(); });
    else if (which == "cancel")
        PluginUI::setTestHook([](PluginUI& ui) { ui.cancel(); });
    return Zelvo::workerMain(argc, argv);
}
