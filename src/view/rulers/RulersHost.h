#pragma once
// A tool host that owns a rulers-and-guides holder: the image window. The
// guide tool finds the holder of the host it is attached to through it.

#include "view/tools/ToolHost.h"

namespace Zelvo {
namespace DataView {

class RulersAndGuides;

class RulersHost : public ToolHost {
public:
    RulersHost() = default;
    ~RulersHost() override;

    virtual RulersAndGuides* GetRulersAndGuides() const = 0;
};

} // namespace DataView
} // namespace Zelvo
