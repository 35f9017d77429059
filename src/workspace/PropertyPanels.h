#pragma once
// Registers the workspace's property panels with the model's panel makers
// (src/document/PanelMakers.h). Called once by every WorkSpace; safe to call
// again.

namespace Zelvo {
namespace Document {

void RegisterPropertyPanels();

} // namespace Document
} // namespace Zelvo
