#pragma once
// The tool the corner widget of the rulers hands a press to: it drags the
// rulers' origin to a new place. For now a stand-in on the tool interface
// that takes the drag and leaves the origin where it is.

#include "view/window/ToolInterfaces.h"

namespace Zelvo {
namespace DataView {

class RulersAndGuides;

class SetOriginTool : public AbstractTool {
public:
    explicit SetOriginTool(RulersAndGuides* holder);
    ~SetOriginTool() override;

    RulersAndGuides* GetHolder() const { return m_holder; }
    void UpdateCursor(int mode) override;

private:
    RulersAndGuides* m_holder;
};

} // namespace DataView
} // namespace Zelvo
