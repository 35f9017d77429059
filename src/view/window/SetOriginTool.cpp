/*
 * Keeps the pointer to its holder and leaves the cursor alone in every mode.
 */
#include "view/window/SetOriginTool.h"

namespace Zelvo {
namespace DataView {

SetOriginTool::SetOriginTool(RulersAndGuides* holder) : m_holder(holder) {}
SetOriginTool::~SetOriginTool() = default;
void SetOriginTool::UpdateCursor(int) {}

} // namespace DataView
} // namespace Zelvo
