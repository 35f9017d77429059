#pragma once
// The hand tool: drags the view. For now it only takes part in the tool
// protocol (attach, detach, cursor calls) and pans nothing; the image window
// runs it as its Space-bar assistant all the same.

#include "view/window/ToolInterfaces.h"

#include <QObject>

namespace Zelvo {
namespace DataView {

class MoveTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    explicit MoveTool(QObject* parent = nullptr);
    ~MoveTool() override;

    unsigned ViewportMask() override { return 3; }
    bool AllowsAssistantDuringPress() override { return true; }
    void UpdateCursor(int mode) override;
};

} // namespace DataView
} // namespace Zelvo
