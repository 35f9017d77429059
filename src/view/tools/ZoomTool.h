#pragma once
// The zoom tool: steps the zoom around a point and zooms to a dragged
// rectangle. For now it only takes part in the tool protocol and zooms
// nothing.

#include "view/window/ToolInterfaces.h"

#include <QObject>

namespace Zelvo {
namespace DataView {

class ZoomTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    explicit ZoomTool(QObject* parent = nullptr);
    ~ZoomTool() override;

    unsigned ViewportMask() override { return 3; }
    void UpdateCursor(int mode) override;
};

} // namespace DataView
} // namespace Zelvo
