#include "view/tools/ZoomTool.h"

namespace Zelvo {
namespace DataView {

ZoomTool::ZoomTool(QObject* parent) : QObject(parent) {}
ZoomTool::~ZoomTool() = default;
void ZoomTool::UpdateCursor(int) {}

} // namespace DataView
} // namespace Zelvo
