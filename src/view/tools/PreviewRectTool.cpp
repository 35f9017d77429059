#include "view/tools/PreviewRectTool.h"

namespace Zelvo {
namespace DataView {

PreviewRectTool::PreviewRectTool(int flags, QObject* parent) : QObject(parent), m_flags(flags) {}
PreviewRectTool::~PreviewRectTool() = default;

void PreviewRectTool::SetEffectRect(const IRect& rect, bool) {
    m_rect = rect;
    ++m_frameBuilds;
}

void PreviewRectTool::SetPreviewImage(const DataStorage::PixelPlane& plane) { m_preview = plane; }

void PreviewRectTool::SetEnabled(bool enable, bool reset) {
    m_enabled = enable;
    if (!enable && reset) {
        m_rect = IRect();
        m_preview = DataStorage::PixelPlane();
        ++m_frameBuilds;
    }
}

void PreviewRectTool::UserMovedRect(const QRect& inclusive) {
    m_rect = IRect(inclusive.left(), inclusive.top(), inclusive.right() + 1, inclusive.bottom() + 1);
    ++m_frameBuilds;
    emit effectRectChanged(inclusive);
}

void PreviewRectTool::UpdateCursor(int) {}

} // namespace DataView
} // namespace Zelvo
