#pragma once
// The scene graph's view in its tests: zoom and visible rect set by the test
// on the interface thread and read by the graph from either thread, both
// under one lock like a real view's.

#include "scenegraph/ViewportQuery.h"

#include <QSize>

#include <mutex>

namespace SGTest {

using DRect = Zelvo::Detail::RectT<double>;

class TestViewport : public Zelvo::Document::ViewportQuery {
public:
    Zelvo::Document::ViewportSnapshot ViewportState() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_state;
    }
    void SetImageZoom(double zoom) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.zoom = zoom;
    }
    void SetVisibleImageRect(const DRect& rect) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.visible = rect;
    }
    // The graph clips to its own composite; the size is kept for symmetry
    // with the view's set-up in the tests.
    void SetBaseSize(const QSize& size) { m_baseSize = size; }

private:
    mutable std::mutex m_mutex;
    Zelvo::Document::ViewportSnapshot m_state;
    QSize m_baseSize;
};

} // namespace SGTest
