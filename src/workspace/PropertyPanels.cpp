/*
 * Connects two panel kinds to the functions that create their panels.
 */
#include "workspace/PropertyPanels.h"

#include "document/PanelMakers.h"
#include "workspace/CombinerUI.h"
#include "workspace/ShapesLayerUI.h"

#include <mutex>

namespace Zelvo {
namespace Document {

namespace {

BaseAutomationUI* makeShapesLayerPanel(Scriptable* object, Layer*) {
    // An object of another class casts to null, and the caller gets no panel.
    auto* layer = qobject_cast<ShapesLayer*>(object);
    return layer ? new ShapesLayerUI(layer) : nullptr;
}

BaseAutomationUI* makeCombinerUI(Scriptable*, Layer* owner) { return new CombinerUI(owner); }

} // namespace

void RegisterPropertyPanels() {
    static std::once_flag once;
    // Later calls, also from other threads, find the flag set and register nothing twice.
    std::call_once(once, [] {
        RegisterPanelMaker(PanelKind::kShapesLayer, &makeShapesLayerPanel);
        RegisterPanelMaker(PanelKind::kCombiner, &makeCombinerUI);
    });
}

} // namespace Document
} // namespace Zelvo
