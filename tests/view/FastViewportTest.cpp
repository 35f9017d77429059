// The viewport the document model reads: zoom and visible rect as set, the
// visible rect clipped to a source or to the base image, and whole values
// seen by a reader on another thread.

#include "view/FastViewport.h"

#include "pixel/DataPyramid.h"
#include "pixel/base/ChannelTypes.h"

#include <gtest/gtest.h>

#include <QSize>

#include <atomic>
#include <thread>

using Zelvo::GPU::DRect;
using Zelvo::GPU::FastViewport;

TEST(FastViewport, AnswersTheZoomAndTheVisibleRectItWasGiven) {
    FastViewport viewport;
    EXPECT_EQ(viewport.objectName(), QStringLiteral("FastViewport"));
    EXPECT_EQ(viewport.GetImageZoom(), 1.0);
    EXPECT_TRUE(viewport.GetVisibleImageRect(nullptr, false).isEmpty());
    viewport.SetImageZoom(0.3);
    viewport.SetVisibleImageRect(DRect(-10.5, 20.25, 300.75, 90.5));
    EXPECT_EQ(viewport.GetImageZoom(), 0.3);
    DRect out;
    viewport.GetVisibleImageRect(out, nullptr, false);
    EXPECT_EQ(out, DRect(-10.5, 20.25, 300.75, 90.5));
}

TEST(FastViewport, ClipsTheVisibleRectToTheSourceOrTheBaseImage) {
    Zelvo::DataStorage::DataPyramid source(Zelvo::DataStorage::ChannelSet(0x201C), Zelvo::DataStorage::kTypeU8,
                                           QSize(130, 70), {});
    ASSERT_EQ(source.size(), QSize(130, 70));
    struct Case {
        const char* name;
        DRect visible;
        bool withSource;
        bool clip;
        DRect expected;
    };
    const Case cases[] = {
        {"inside, clipped", DRect(10, 5, 60.5, 40), true, true, DRect(10, 5, 60.5, 40)},
        {"larger than the source", DRect(-50, -20.5, 400, 300), true, true, DRect(0, 0, 130, 70)},
        {"larger than the base image", DRect(-50, -20.5, 400, 300), false, true, DRect(0, 0, 200, 100)},
        {"not clipped", DRect(-50, -20.5, 400, 300), true, false, DRect(-50, -20.5, 400, 300)},
        {"empty stays unclipped", DRect(500, 500, 400, 400), true, true, DRect(500, 500, 400, 400)},
    };
    FastViewport viewport;
    viewport.SetBaseSize(QSize(200, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewport.SetVisibleImageRect(c.visible);
        EXPECT_EQ(viewport.GetVisibleImageRect(c.withSource ? &source : nullptr, c.clip), c.expected);
    }
}

// The scene graph reads the viewport on its work thread while the interface
// thread zooms and pans: every read is one whole value that was set.
TEST(FastViewportConcurrency, AReaderOnAnotherThreadSeesWholeValues) {
    FastViewport viewport;
    viewport.SetVisibleImageRect(DRect(0, 0, 0, 0));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            const DRect r = viewport.GetVisibleImageRect(nullptr, false);
            if (r.top != r.left || r.right != r.left + 1 || r.bottom != r.left + 1) {
                if (!(r.left == 0 && r.right == 0))
                    ++torn;
            }
            const double z = viewport.GetImageZoom();
            if (z < 1.0 || z > 1000.0)
                ++torn;
        }
    });
    for (int i = 1; i <= 20000; ++i) {
        const double v = i;
        viewport.SetVisibleImageRect(DRect(v, v, v + 1, v + 1));
        viewport.SetImageZoom(double(i % 999 + 1));
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
