#pragma once
// The image window's guides and tools as the document model uses them:
// guidelines with their text form, the rulers that hold them (with the layer
// rectangles the guide tool snaps to and the resolution the rulers count
// in), and the tools an image window can hold: the guide tool, whose change
// hook a workspace overrides to record an undo step, and the hand and zoom
// tools of the filters' tool palettes, and the preview-rectangle tool of the
// prepress and tone filters.

#include "pixel/PixelPlane.h"
#include "pixel/base/Rect.h"
#include "view/rulers/Guideline.h"

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QString>

#include <vector>

namespace Zelvo {
namespace DataView {


class AbstractTool : public QObject {
    Q_OBJECT

public:
    explicit AbstractTool(QObject* parent = nullptr) : QObject(parent) {}
    ~AbstractTool() override;
};

class GuideTool : public AbstractTool {
    Q_OBJECT

public:
    explicit GuideTool(int flags);
    ~GuideTool() override;

    int flags() const { return m_flags; }
    bool dragging() const { return m_dragging; }
    void BeginDrag() { m_dragging = true; }
    void CancelDrag() { m_dragging = false; }

    // Called when the user has changed the guidelines; stepName names the change.
    virtual void OnGuidelinesChanged(const QString& stepName);

private:
    int m_flags;
    bool m_dragging = false;
};

class MoveTool : public AbstractTool {
    Q_OBJECT

public:
    MoveTool();
    ~MoveTool() override;
};

class ZoomTool : public AbstractTool {
    Q_OBJECT

public:
    ZoomTool();
    ~ZoomTool() override;
};

// The preview-rectangle tool of the prepress and tone filters: the rectangle
// of the image their quick preview covers, shown over the image with the
// rendered preview inside. Flag 1 draws it on the window's slave viewport.
//
// This tool keeps what it is given; a move by the user is played by the
// tests through UserMovedRect, which is the only way effectRectChanged is
// emitted: a rectangle the filter sets itself is never echoed back.
class PreviewRectTool : public AbstractTool {
    Q_OBJECT

public:
    explicit PreviewRectTool(int flags, QObject* parent = nullptr);
    ~PreviewRectTool() override;

    int flags() const { return m_flags; }
    // Left, top, right, bottom; right and bottom exclusive.
    const IRect& GetEffectRect() const { return m_rect; }
    bool IsEnabled() const { return m_enabled; }
    const DataStorage::PixelPlane& GetPreviewImage() const { return m_preview; }
    // How often the frame around the rectangle was rebuilt.
    int frameBuilds() const { return m_frameBuilds; }

    // Shows the rectangle and rebuilds its frame; emits nothing.
    void SetEffectRect(const IRect& rect, bool update);
    // The rendered preview inside the rectangle; an empty plane clears it.
    void SetPreviewImage(const DataStorage::PixelPlane& plane);
    // Disabling with reset clears the rectangle and the preview.
    void SetEnabled(bool enable, bool reset);

    // The user has moved or resized the rectangle to an inclusive one.
    void UserMovedRect(const QRect& inclusive);

signals:
    // The new rectangle, inclusive.
    void effectRectChanged(const QRect& rect);

private:
    int m_flags;
    IRect m_rect;
    bool m_enabled = true;
    DataStorage::PixelPlane m_preview;
    int m_frameBuilds = 0;
};

class RulersAndGuides : public QObject {
    Q_OBJECT

public:
    explicit RulersAndGuides(QObject* parent = nullptr);
    ~RulersAndGuides() override;

    const std::vector<Guideline>& GetGuidelines() const { return m_guidelines; }
    void SetGuidelines(const std::vector<Guideline>& guidelines) { m_guidelines = guidelines; }
    const std::vector<DRect>& GetLayerBounds() const { return m_layerBounds; }
    void SetLayerBounds(const std::vector<DRect>& rects);
    // How many times SetLayerBounds was called (the workspace hands over only changes).
    int layerBoundsUpdates() const { return m_layerBoundsUpdates; }
    GuideTool* GetContext() const { return m_context; }
    void SetContext(GuideTool* context) { m_context = context; }
    // Pixels per inch on each axis; 72 by 72 by default.
    const QPointF& GetResolution() const { return m_resolution; }
    void SetResolution(const QPointF& resolution) { m_resolution = resolution; }

private:
    std::vector<Guideline> m_guidelines;
    std::vector<DRect> m_layerBounds;
    int m_layerBoundsUpdates = 0;
    GuideTool* m_context = nullptr;
    QPointF m_resolution{72.0, 72.0};
};

} // namespace DataView
} // namespace Zelvo
