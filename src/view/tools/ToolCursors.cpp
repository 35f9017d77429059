/*
 * Loads one set of cursors per object, then settles two questions from its arguments alone: which
 * magnifier suits a zoom step, and which widget, if any, should get a cursor.
 */
#include "view/tools/ToolCursors.h"

#include "app/ZoomSteps.h"
#include "pixel/ImageBridge.h"
#include "view/opengl/GPUWidget.h"
#include "view/tools/ToolInterfaces.h"

namespace Zelvo {
namespace DataView {

ToolCursors::ToolCursors() {
    DataStorage::loadCursor(m_cursors[kHandOpen], "HandOpen.png", -1, -1);
    DataStorage::loadCursor(m_cursors[kHandClose], "HandClose.png", -1, -1);
    DataStorage::loadCursor(m_cursors[kZoomNone], "ZoomNone.png", 6, 6);
    DataStorage::loadCursor(m_cursors[kZoomIn], "ZoomIn.png", 6, 6);
    DataStorage::loadCursor(m_cursors[kZoomOut], "ZoomOut.png", 6, 6);
}

ToolCursors::Slot ToolCursors::ZoomSlot(bool zoomIn, double zoom) {
    // The comparison is strict, so a zoom exactly at the maximum already gives kZoomNone for a
    // step in.
    if (zoomIn)
        return zoom < ZoomLadder::maximum() ? kZoomIn : kZoomNone;
    return zoom > ZoomLadder::minimum() ? kZoomOut : kZoomNone;
}

GPU::GPUWidget* ToolCursors::Target(const AbstractTool& tool, int mode) {
    if (mode == AbstractTool::kCursorRefresh && !tool.IsCursorShown())
        return nullptr;
    ToolHost* window = tool.GetImageWindow();
    GPU::GPUWidget* widget = window ? window->GetGPUWidget() : nullptr;
    // Removal is finished here; the null result keeps the caller from setting its cursor again
    // over the re-applied one.
    if (widget && mode == AbstractTool::kCursorRemove) {
        widget->ApplyCursor();
        return nullptr;
    }
    return widget;
}

} // namespace DataView
} // namespace Zelvo
