/*
 * Stores the guide tool's flags and gives its cursor and guideline-change hooks bodies that do
 * nothing.
 */
#include "view/window/GuideTool.h"

namespace Zelvo {
namespace DataView {

GuideTool::GuideTool(int flags, QObject* parent) : QObject(parent), m_flags(flags) {}
GuideTool::~GuideTool() = default;
void GuideTool::UpdateCursor(int) {}
void GuideTool::OnGuidelinesChanged(const QString&) {}

} // namespace DataView
} // namespace Zelvo
