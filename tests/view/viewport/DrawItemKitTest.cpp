// The two-phase frame of draw items as the viewport runs it, with the test
// kit's filling item on a shown GPU widget: only the items that take part
// add to the frame region, and only those that meet it paint.

#include "FillItem.h"
#include "GLTestKit.h"

#include <QTest>

using namespace Zelvo::GPU;
using Zelvo::Detail::RectRegion;
using Zelvo::Detail::RectT;

TEST(DrawItemKit, ItemsTestThenPaintWhatTheFrameRegionMeets) {
    GPUCaps::ResetRegistryForTest();
    QWidget top;
    top.resize(80, 80);
    auto* gpu = new GPUWidget(&top);
    gpu->setGeometry(0, 0, 64, 64);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    ASSERT_TRUE(gpu->HasContext()) << "no GL context";
    ASSERT_TRUE(gpu->MakeCurrent());
    gpu->InitGLState();
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 64, 64, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    ViewportTest::FillItem red(gpu, RectT<int>(4, 4, 20, 20), QColor(255, 0, 0));
    ViewportTest::FillItem hidden(gpu, RectT<int>(30, 30, 40, 40), QColor(0, 255, 0));
    ViewportTest::FillItem far(gpu, RectT<int>(44, 4, 60, 12), QColor(0, 0, 255));
    hidden.SetVisible(false);
    const RectT<int> paintRect(0, 0, 64, 64);
    RectRegion frame;
    std::vector<DrawItemGPU*> painted;
    int requests = 0;
    // Test phase; the far item has nothing new to show after its first frame.
    far.TestPaint(nullptr, frame, paintRect, false, &requests);
    frame.clear();
    for (ViewportTest::FillItem* item : {&red, &hidden, &far}) {
        RectRegion region;
        if (!item->TestPaint(nullptr, region, paintRect, false, &requests))
            continue;
        for (const auto& r : region)
            frame.add(r);
        painted.push_back(item);
    }
    EXPECT_EQ(frame.bounds(), RectT<int>(4, 4, 20, 20));
    // Paint phase.
    for (DrawItemGPU* item : painted)
        if (item->NeedsPaint(frame))
            item->Paint(nullptr, frame);
    EXPECT_EQ(red.calls, (std::vector<std::string>{"TestPaint", "Paint"}));
    EXPECT_EQ(hidden.calls, (std::vector<std::string>{"TestPaint"}));
    EXPECT_EQ(far.calls, (std::vector<std::string>{"TestPaint", "TestPaint"}));
    auto pixel = [](int x, int y) {
        std::uint32_t p = 0;
        glReadPixels(x, 63 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &p);
        return p & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(35, 35), 0u);
    EXPECT_EQ(pixel(50, 8), 0u);
    EXPECT_EQ(pixel(3, 3), 0u);
    gpu->DoneCurrent();
    delete gpu;
    GPUCaps::ResetRegistryForTest();
}
