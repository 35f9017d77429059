#pragma once
// The tests' view of the guide tool's drag: the guide being dragged, its
// line, and the automatic scroll's step and timer (whose events the cases
// send themselves).

#include "view/rulers/GuideTool.h"

namespace Zelvo {
namespace DataView {

class GuideToolTestAccess {
public:
    explicit GuideToolTestAccess(GuideTool& tool) : m_t(tool) {}

    const Guideline& DragGuide() const { return m_t.m_dragGuide; }
    GPU::Decoration& DragLine() { return m_t.m_dragLine; }
    DPoint ScrollStep() const { return m_t.m_scrollStep; }
    int ScrollTimerId() const { return m_t.m_scrollTimer.timerId(); }
    bool IsScrolling() const { return m_t.m_scrollTimer.isActive(); }

private:
    GuideTool& m_t;
};

} // namespace DataView
} // namespace Zelvo
