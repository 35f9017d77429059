#include "workspace/PropertyPanels.h"

#include "document/PanelMakers.h"
#include "workspace/ShapesLayerUI.h"

#include <mutex>

namespace Zelvo {
namespace Document {

namespace {

BaseAutomationUI* makeShapesLayerPanel(Scriptable* object, Layer*) {
    auto* layer = qobject_cast<ShapesLayer*>(object);
    return layer ? new ShapesLayerUI(layer) : nullptr;
}

} // namespace

void RegisterPropertyPanels() {
    static std::once_flag once;
    std::call_once(once, [] {
        // One line per panel: RegisterPanelMaker(PanelKind::k…, &make…);
        RegisterPanelMaker(PanelKind::kShapesLayer, &makeShapesLayerPanel);
    });
}

} // namespace Document
} // namespace Zelvo
