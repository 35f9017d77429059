#pragma once
// The image viewport as the document model sees it: the zoom at which the
// image is shown and the part of it that is visible.
//
// This viewport keeps both as plain values set by its owner (the tests set
// them directly); the OpenGL viewport takes its place behind the same class
// and answers them from its view geometry. The scene graph reads them on its
// work thread while the interface thread changes them, so the values sit
// under a mutex.

#include "pixel/base/Rect.h"

#include <QObject>
#include <QSize>

#include <mutex>

namespace Zelvo {
namespace DataStorage {
class DataPyramid;
}

namespace GPU {

// A rectangle in image pixels as doubles (left, top, right, bottom).
using DRect = Detail::RectT<double>;

class FastViewport : public QObject {
    Q_OBJECT

public:
    explicit FastViewport(QObject* parent = nullptr);
    ~FastViewport() override;

    // The current image scale (1: one image pixel per viewport pixel).
    double GetImageZoom() const;
    // The part of the image shown, in image pixels. With clip, a non-empty
    // rect is clipped to the source's level 0 size (the base image's size
    // when source is null); an empty one is answered unclipped.
    void GetVisibleImageRect(DRect& out, const DataStorage::DataPyramid* source, bool clip) const;
    DRect GetVisibleImageRect(const DataStorage::DataPyramid* source, bool clip) const;

    void SetImageZoom(double zoom);
    void SetVisibleImageRect(const DRect& rect);
    // The size of the base image, the clip of a visible rect asked for
    // without a source.
    void SetBaseSize(const QSize& size);

private:
    mutable std::mutex m_mutex;
    double m_zoom = 1.0;
    DRect m_visible;
    QSize m_baseSize{0, 0};
};

} // namespace GPU
} // namespace Zelvo
