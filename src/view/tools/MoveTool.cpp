#include "view/tools/MoveTool.h"

namespace Zelvo {
namespace DataView {

MoveTool::MoveTool(QObject* parent) : QObject(parent) {}
MoveTool::~MoveTool() = default;
void MoveTool::UpdateCursor(int) {}

} // namespace DataView
} // namespace Zelvo
