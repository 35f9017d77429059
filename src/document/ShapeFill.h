#pragma once
// The fill and stroke machinery of vector content (shapes layers, text on a
// path): coverage channels drawn by a painter, a gradient rendered once into
// a cached plane and laid through the coverage, and the stroke composited
// over a gradient fill through a plane of the stroke colour.
//
// The caches live in the render context under "ShapesLayerFillCache": one
// rendered gradient per alignment (slot 0 aligned with the layer, slot 1
// with the document), kept while the size, the target format, the gradient
// and its settings stay, and the stroke plane, refilled when the stroke
// colour changes. A render context serves one thread at a time.

#include "document/ShapeStyle.h"
#include "document/Shapes.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"

#include <QImage>
#include <QSize>

namespace Zelvo {
namespace Document {
namespace Private {

class sShapesLayerFillCache : public RefCounted<MultiThreadedLocks> {
public:
    sShapesLayerFillCache();

    DataStorage::Gradient Gradients[2];
    GradientFillParams Params[2];
    DataStorage::PixelPlane Planes[2];
    DataStorage::PixelPlane StrokePlane;
    DataStorage::ColorExchange StrokePlaneColor;
};

// The context's fill cache, created on first use (null for a null context).
sShapesLayerFillCache* GetShapesLayerFillCache(RenderContext* context);

} // namespace Private

// For a gradient fill: the target's own Alpha as the fill coverage and, with
// a stroke, the fill cache's stroke plane (fitted to the target, filled with
// the stroke colour) and its Alpha as the stroke coverage. Both null for
// other fills (and the fill coverage null for a target without Alpha).
void PrepareShapeCoverage(const ShapeStyle& style, RenderContext* context, DataStorage::PixelPlane& target,
                          DataStorage::DataChannel*& fillCoverage, DataStorage::DataChannel*& strokeCoverage);

// Copies one byte per pixel of the image (at alphaOffset, every bytesPerPixel
// bytes, rows bytesPerLine apart) into rect of the channel, converted to its
// type; the image's pixel (0, 0) lands at rect's top-left corner. rect is
// clipped to the channel and to the image. False (one log line) for a pixel
// layout that does not fit the image.
bool CopyImageAlpha(DataStorage::DataChannel* channel, const QImage& image, const IRect& rect, int alphaOffset,
                    int bytesPerPixel);

// Lays the style's gradient through the fill coverage into the target's
// colour channels, scales the coverage by the gradient's alpha, and
// composites the stroke plane over it through the stroke coverage (when
// given). The gradient spans the coverage's content (aligned with the layer)
// or the document, whose origin lies at minus the layer position.
void RenderShapeFill(const QSize& documentSize, const IPoint& layerPosition, const ShapeStyle& style,
                     RenderContext* context, DataStorage::DataChannel* strokeCoverage, DataStorage::PixelPlane& target,
                     DataStorage::DataChannel* fillCoverage);

// What RenderOutline draws: a path in content coordinates with a style,
// content of size (the padded bounds) placed by mapping, margin the room
// the stroke takes around the path.
struct OutlineRender {
    QPainterPath path;
    const ShapeStyle* style = nullptr;
    bool antialias = true;
    QSize size;
    int margin = 0;
    LayerMapping mapping;
    // The plane is kept only while it is strictly larger on both axes (else
    // also at the content's own size).
    bool keepOnlyWhenLarger = false;
};

// Draws the outline into pixels, chunk by chunk through the calling thread's
// scratch image: a solid fill and stroke in their colours, a gradient fill
// through the coverage (RenderShapeFill, with the document size and layer
// position). The plane is sized in whole tiles and kept while it is less
// than 1.6 times the content; whatever is not drawn gets alpha 0. changed
// receives what was drawn and cleared.
void RenderOutline(const OutlineRender& what, DataStorage::PixelPlane& pixels, const QSize& documentSize,
                   const IPoint& position, RenderContext* context, Zelvo::Detail::RectRegion* changed);

} // namespace Document
} // namespace Zelvo
