// What the scene graph reads of a fast viewport: the zoom and the visible
// rectangle of one view state, also while another thread pans and zooms.

#include "view/ViewportSceneQuery.h"
#include "view/viewport/FastViewport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using Zelvo::DPoint;
using Zelvo::GPU::ViewportSceneQuery;
using Zelvo::GPU::FastViewport;

TEST(ViewportSceneQuery, AnswersTheViewportsZoomAndUnclippedVisibleRect) {
    FastViewport viewport;
    viewport.SetViewportRect(Zelvo::Detail::RectT<int>(10, 20, 410, 320));
    viewport.SetImagePivotScale(DPoint(0, 0), DPoint(0.5, 0.5), false);
    const ViewportSceneQuery query(viewport);
    const Zelvo::Document::ViewportSnapshot state = query.ViewportState();
    EXPECT_EQ(state.zoom, 0.5);
    EXPECT_EQ(state.visible, Zelvo::Detail::RectT<double>(0, 0, 800, 600)) << "the viewport in image pixels";
}

TEST(ViewportSceneQueryConcurrency, ReadersSeeOneStateWhileTheViewZooms) {
    FastViewport viewport;
    viewport.SetViewportRect(Zelvo::Detail::RectT<int>(0, 0, 400, 300));
    const ViewportSceneQuery query(viewport);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&] {
            while (!done.load()) {
                const Zelvo::Document::ViewportSnapshot s = query.ViewportState();
                const bool whole = std::fabs(s.visible.width() * s.zoom - 400) < 1e-6 &&
                                   std::fabs(s.visible.height() * s.zoom - 300) < 1e-6;
                if (!whole)
                    ++torn;
                ++reads;
            }
        });
    for (int k = 0; k < 3000; ++k) {
        const double s = 0.25 * (1 + k % 5);
        viewport.SetImagePivotScale(DPoint(k, k), DPoint(s, s), false);
    }
    while (reads.load() < 1000)
        std::this_thread::yield();
    done = true;
    for (std::thread& r : readers)
        r.join();
    EXPECT_EQ(torn.load(), 0);
}
