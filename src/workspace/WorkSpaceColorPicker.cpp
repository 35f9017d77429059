#include "workspace/WorkSpace.h"

#include <cmath>

namespace Zelvo {
namespace Document {

// The colour picker of the image window, answered from the composite.

// --- colour picker ----------------------------------------------------------

void WorkSpaceColorPiker::BeginPick() {
    if (DataView::ImageWindow* window = m_workSpace->imageWindow())
        window->SetCursorEnabled(false, 0);
}

void WorkSpaceColorPiker::EndPick() {
    if (DataView::ImageWindow* window = m_workSpace->imageWindow())
        window->SetCursorEnabled(true, 0);
}

namespace {

// Whether the global point lies in the window's viewport over the image.
bool pointOverImage(DataView::ImageWindow* window, const QSize& imageSize, const QPoint& global) {
    if (!window || !window->ViewportAt(global))
        return false;
    GPU::FastViewport* viewport = window->GetMasterViewport();
    const GPU::DRect mapped = viewport->MapRectFromImage(GPU::DRect(0, 0, imageSize.width(), imageSize.height()));
    const QRectF image(QPointF(mapped.left, mapped.top), QPointF(mapped.right, mapped.bottom));
    const QRectF area = QRectF(viewport->GetLocalRect()).intersected(image);
    return area.contains(QPointF(viewport->MapFromGlobal(global)));
}

} // namespace

namespace {

QSize imageSizeOf(const WorkSpace& workSpace) {
    return workSpace.document() ? workSpace.document()->size() : QSize(0, 0);
}

} // namespace

bool WorkSpaceColorPiker::CanPickAt(const QPoint& global) {
    return pointOverImage(m_workSpace->imageWindow(), imageSizeOf(*m_workSpace), global);
}

DataStorage::ColorExchange WorkSpaceColorPiker::PickColor(const QPoint& global) {
    DataView::ImageWindow* window = m_workSpace->imageWindow();
    Detail::cSceneGraph& graph = m_workSpace->sceneGraph();
    if (!pointOverImage(window, imageSizeOf(*m_workSpace), global))
        return DataStorage::ColorExchange();
    graph.Validate(Detail::kSGFullNow);
    const DataStorage::DataPyramid& source =
        graph.workingMode() == Detail::cSceneGraph::kModeComposite ? graph.composite() : graph.view();
    if (source.levels() == 0)
        return DataStorage::ColorExchange();
    GPU::FastViewport* viewport = window->GetMasterViewport();
    const QPointF at = viewport->MapPointToImage(QPointF(viewport->MapFromGlobal(global)));
    const DataStorage::DataPyramid::Level& level = source.current();
    const QSize full = source.size();
    const int x = int(std::floor(at.x() * level.width() / full.width()));
    const int y = int(std::floor(at.y() * level.height() / full.height()));
    if (x < 0 || y < 0 || x >= level.width() || y >= level.height())
        return DataStorage::ColorExchange();
    const DataStorage::PixelFormat format = level.pixelFormat();
    std::uint8_t pixel[32 * 4] = {};
    std::size_t offset = 0;
    const IRect one(x, y, x + 1, y + 1);
    for (DataStorage::ChannelId id : level.channelMask()) {
        const DataStorage::ChannelType type = level.channelType(id);
        if (const DataStorage::DataChannel* channel = level.channelForRead(one, id))
            DataStorage::getData(*channel, one, pixel + offset, std::uint32_t(DataStorage::elementSize(type)));
        offset += DataStorage::elementSize(type);
    }
    return DataStorage::ColorExchange(format, source.profile(), pixel);
}

} // namespace Document
} // namespace Zelvo
