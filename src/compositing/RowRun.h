#pragma once
// Neighbouring pieces of one tile row gathered into one rectangle: a piece
// that starts at the right edge of the run, on the same rows, extends it;
// any other piece hands the run to the sink and starts the next one.

#include "base/Rect.h"

namespace Zelvo {
namespace Document {

class RowRun {
public:
    template <class Sink>
    void add(const IRect& p, Sink&& sink) {
        if (!m_run.isEmpty() && m_run.top == p.top && m_run.bottom == p.bottom && m_run.right == p.left) {
            m_run = IRect(m_run.left, m_run.top, p.right, m_run.bottom);
            return;
        }
        end(sink);
        m_run = p;
    }
    // Hands what the run holds to the sink.
    template <class Sink>
    void end(Sink&& sink) {
        if (!m_run.isEmpty())
            sink(m_run);
        m_run = IRect();
    }

private:
    IRect m_run;
};

} // namespace Document
} // namespace Zelvo
