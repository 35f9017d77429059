#pragma once
// What a tool, the rulers and the guides see of the canvas they work on:
// the image window implements ToolHost, a navigator ToolNavigator. Nothing
// of this folder knows the window itself.
//
// ToolHost answers for the view in the coordinates of its active viewport
// (points in the viewport's own pixels, images in image pixels), names the
// viewports (0 master, 1 slave) and the one under the pointer's split, keeps
// the GPU widget whose cursor stack the tools push and pop, takes zoom and
// pan requests and the deferred repaint, runs one tool at a time as the
// assistant that takes all input, and hands snapping on to the targets of
// the rulers holder it owns (without one nothing snaps). The guide tool
// records each change of the guides as one undo step itself.

#include "base/Rect.h"
#include "view/viewport/ViewGeometry.h"

#include <QPoint>

class QWidget;

namespace Zelvo {
namespace GPU {
class FastViewport;
class GPUWidget;
}

namespace DataView {

class AbstractTool;

using GPU::DRect;

class ToolHost {
public:
    ToolHost() = default;
    virtual ~ToolHost();
    ToolHost(const ToolHost&) = delete;
    ToolHost& operator=(const ToolHost&) = delete;

    // The widget the host's rulers and panels are children of.
    virtual QWidget* GetHostWidget() = 0;
    // The GPU widget holding the viewports; its cursor stack is the tools'.
    virtual GPU::GPUWidget* GetGPUWidget() const = 0;

    // --- viewports
    virtual GPU::FastViewport* GetViewport(int index) const = 0;
    virtual GPU::FastViewport* GetMasterViewport() const = 0;
    virtual GPU::FastViewport* GetSlaveViewport() const = 0;
    virtual GPU::FastViewport* GetActiveViewport() const = 0;
    virtual int GetActiveViewportIndex() const = 0;
    virtual GPU::FastViewport* GetTabbedViewport() const = 0;
    virtual int GetSplitMode() const = 0;
    virtual int GetSplitDirection() const = 0;
    virtual bool IsSplitSwapped() const = 0;

    // --- coordinates
    virtual bool HasImage() const = 0;
    virtual IRect GetBaseImageRect() const = 0;
    virtual double GetImageZoom() const = 0;
    virtual DPoint GetImageScale() const = 0;
    virtual DPoint GetImagePivot() const = 0;
    virtual DRect GetVisibleImageRect(bool clip) const = 0;
    virtual DPoint MapPointToImage(const DPoint& point) const = 0;
    virtual DPoint MapPointFromImage(const DPoint& point) const = 0;
    virtual QPoint MapPointFromImage(const QPoint& point) const = 0;
    virtual IRect MapRectFromImage(const IRect& rect) const = 0;
    virtual IRect MapRectToImage(const IRect& rect) const = 0;
    virtual bool ScaledImageExceedsViewport() const = 0;

    // --- zoom and pan requests, the repaint
    virtual void SetImagePivot(const DPoint& pivot, bool onlyIfChanged) = 0;
    virtual void SetImagePivotZoom(const DPoint& pivot, double zoom, bool limit) = 0;
    virtual void FitRect2Viewport(const IRect& rect, bool snap) = 0;
    // The deferred view update: 100 ms when slow, else 30 ms.
    virtual void StartDefferedUpdate(bool slow) = 0;

    // --- the assistant: a tool that takes all input for a while; null ends
    // the running one.
    virtual void StartAssistant(AbstractTool* tool) = 0;
    virtual bool IsAssistantActive() const = 0;
    // Tells the host's listeners that the assistant or what it shows changed.
    virtual void EmitInternalAssistantChanged() = 0;
    // Whether the tool cursor of this tool is shown.
    virtual bool IsToolCursorShown(const AbstractTool* tool) const = 0;

    // --- snapping onto the rulers holder's targets (image pixels of the
    // master viewport)
    virtual bool HasSnapHolder() const = 0;
    virtual unsigned GetSnapTargets() const = 0;
    // Whether a target of the mask exists in the master viewport.
    virtual bool HasSnapTarget(unsigned mask) = 0;
    // The correction onto the nearest target; writes the snapped flags of x
    // and y (two ints) and shows the snap mark.
    virtual DPoint SnapPoint(const DPoint& point, int* snapped, unsigned mask) = 0;
    virtual void HideSnapMark() = 0;
};

// What a tool sees of the navigator linked to its host.
class ToolNavigator {
public:
    ToolNavigator() = default;
    virtual ~ToolNavigator();
    ToolNavigator(const ToolNavigator&) = delete;
    ToolNavigator& operator=(const ToolNavigator&) = delete;

    // The navigator's own viewport.
    virtual GPU::FastViewport* GetViewport() const = 0;
    // The window's image size over the navigator's, per axis ((1, 1) when
    // they are equal or either is unknown).
    virtual const DPoint& GetImageRatio() const = 0;
};

} // namespace DataView
} // namespace Zelvo
