#pragma once
// The cursors of the hand and the magnifier, which both tools show (the
// magnifier pans like the hand with Control held, the hand zooms like the
// magnifier with Control or Alt), and the cursor work their UpdateCursor
// shares.

#include <QCursor>

namespace Zelvo {
namespace GPU {
class GPUWidget;
}

namespace DataView {

class AbstractTool;

class ToolCursors {
public:
    enum Slot { kHandOpen, kHandClose, kZoomNone, kZoomIn, kZoomOut, kCount };

    ToolCursors();
    const QCursor& operator[](Slot slot) const { return m_cursors[slot]; }

    // The magnifier's cursor for a step in or out at the zoom: the plain
    // one where the zoom ladder ends.
    static Slot ZoomSlot(bool zoomIn, double zoom);
    // The GPU widget to set the tool's cursor on for the update mode, or
    // null: mode 0 only while the tool's cursor is shown; mode 2 re-applies
    // the widget's own cursor and leaves nothing to set.
    static GPU::GPUWidget* Target(const AbstractTool& tool, int mode);

private:
    QCursor m_cursors[kCount];
};

} // namespace DataView
} // namespace Zelvo
