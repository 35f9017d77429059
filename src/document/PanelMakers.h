#pragma once
// Makers of property panels by object kind. The panels are widgets of the
// workspace, which the model cannot include: the workspace registers one maker
// per kind (RegisterPropertyPanels, src/workspace/PropertyPanels.h), and an
// object's CreateAutomationUI asks here. A kind without a maker gives null.

#include <cstdint>

namespace Zelvo {
namespace Document {

class BaseAutomationUI;
class Layer;
class Scriptable;

enum class PanelKind : std::uint8_t { kCombiner, kShapesLayer, kCount };

// Builds the panel of object, shown for owner; the caller owns the panel.
using PanelMaker = BaseAutomationUI* (*)(Scriptable* object, Layer* owner);

// Sets (or with null clears) the maker of kind; thread-safe.
void RegisterPanelMaker(PanelKind kind, PanelMaker maker);
// The panel of object from the maker of kind; null without a maker.
BaseAutomationUI* MakePanel(PanelKind kind, Scriptable* object, Layer* owner);

} // namespace Document
} // namespace Zelvo
