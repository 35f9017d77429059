#include "workspace/PropertyPanels.h"

#include "document/PanelMakers.h"
#include "workspace/CombinerUI.h"

#include <mutex>

namespace Zelvo {
namespace Document {

namespace {

BaseAutomationUI* makeCombinerUI(Scriptable*, Layer* owner) { return new CombinerUI(owner); }

} // namespace

void RegisterPropertyPanels() {
    static std::once_flag once;
    std::call_once(once, [] {
        // One line per panel: RegisterPanelMaker(PanelKind::k…, &make…);
        RegisterPanelMaker(PanelKind::kCombiner, &makeCombinerUI);
    });
}

} // namespace Document
} // namespace Zelvo
