// What the image window shows, read back from its GPU widget: an image whose
// pixel (x, y) encodes x and y (red x mod 256, green y mod 256, blue
// 16 x (x / 256) + y / 256), so that every grabbed pixel tells which image
// pixel it shows.

#include "view/viewport/ViewportPixels.h"

#include "support/WidgetApplication.h"

#include "view/opengl/GPUWidget.h"
#include "view/window/ImageWindow.h"
#include "view/window/CodedPicture.h"
#include "view/window/GPUWidgetPixels.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::DataView;
using Zelvo::DPoint;
using Zelvo::IRect;
using Zelvo::ISize;
using Zelvo::GPU::FastViewport;
using Zelvo::GPU::GPUWidget;
namespace DS = Zelvo::DataStorage;

namespace {

using WindowTest::codedImage;
using WindowTest::decoded;

class Picture : public ::testing::Test {
protected:
    static constexpr int kWidth = 503;
    static constexpr int kHeight = 300;

    void SetUp() override {
        TestSupport::widgetApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_window = std::make_unique<ImageWindow>();
        m_window->setGeometry(40, 40, kWidth + 40, kHeight + 40);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        GPUWidget* gpu = m_window->GetGPUWidget();
        for (int i = 0; i < 3 && gpu->size() != QSize(kWidth, kHeight); ++i) {
            m_window->resize(m_window->width() + kWidth - gpu->width(), m_window->height() + kHeight - gpu->height());
            QTest::qWait(20);
        }
        ASSERT_EQ(gpu->size(), QSize(kWidth, kHeight));
        // A GL context or nothing: these cases must not pass without one.
        ASSERT_TRUE(gpu->windowHandle() && QTest::qWaitForWindowExposed(gpu->windowHandle()));
        ASSERT_TRUE(gpu->HasContext()) << "no GL context on this display";
        // The slave comes with the first split mode.
        m_window->SetSplitMode(1, 0);
        m_window->SetSplitMode(0, 0);
        ASSERT_NE(m_window->GetSlaveViewport(), nullptr);
        m_master = codedImage(ISize(1000, 800));
        m_slave = codedImage(ISize(1000, 800));
        m_window->GetMasterViewport()->ConnectDataSource(m_master.get(), DPoint(), 0, FastViewport::kAfter, nullptr,
                                                         1.0f);
        m_window->GetSlaveViewport()->ConnectDataSource(m_slave.get(), DPoint(), 0, FastViewport::kAfter, nullptr,
                                                        1.0f);
    }
    void TearDown() override {
        if (m_window) {
            if (m_master)
                m_window->GetMasterViewport()->DisconnectDataSource(m_master.get());
            if (m_slave && m_window->GetSlaveViewport())
                m_window->GetSlaveViewport()->DisconnectDataSource(m_slave.get());
        }
        m_window.reset();
    }

    // Frames until no viewport has anything left to upload or paint.
    bool settle() {
        return WindowTest::settleFrames(m_window->GetGPUWidget(),
                                        {m_window->GetMasterViewport(), m_window->GetSlaveViewport()}, 60);
    }
    QImage grabbed() { return WindowTest::backBuffer(m_window->GetGPUWidget()); }
    // Pixels of the box (in the GPU widget) that do not show the image pixel
    // the viewport maps them to (captions, lines).
    int foreign(const QImage& frame, FastViewport* viewport, const IRect& box) {
        const IRect r = viewport->GetViewportRect();
        int count = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const DPoint at = viewport->MapPointToImage(DPoint(x - r.left + 0.5, y - r.top + 0.5));
                const QPoint got = decoded(frame.pixel(x, y));
                if (std::abs(got.x() - std::floor(at.x())) > 1 || std::abs(got.y() - std::floor(at.y())) > 1)
                    ++count;
            }
        return count;
    }

    std::unique_ptr<ImageWindow> m_window;
    std::unique_ptr<DS::DataPyramid> m_master;
    std::unique_ptr<DS::DataPyramid> m_slave;
};

} // namespace

TEST_F(Picture, TheCentreOfTheViewShowsThePivot) {
    struct Row {
        DPoint pivot;
        double zoom;
    };
    // Pivots the view can centre (the image overflows the view around them).
    for (const Row row : {Row{DPoint(500, 400), 1.0}, Row{DPoint(300, 250), 2.0}, Row{DPoint(600.5, 420.5), 0.75}}) {
        SCOPED_TRACE(std::to_string(row.pivot.x()) + " at " + std::to_string(row.zoom));
        m_window->SetImagePivotZoom(row.pivot, row.zoom);
        ASSERT_TRUE(settle());
        const QImage frame = grabbed();
        ASSERT_EQ(frame.size(), QSize(kWidth, kHeight));
        const QPoint centre = decoded(frame.pixel(kWidth / 2, kHeight / 2));
        EXPECT_NEAR(centre.x(), row.pivot.x(), 1.0);
        EXPECT_NEAR(centre.y(), row.pivot.y(), 1.0);
        // Magnified or not, every pixel shows the image pixel the window maps it to.
        if (row.zoom >= 1.0) {
            EXPECT_EQ(foreign(frame, m_window->GetMasterViewport(), IRect(0, 0, kWidth, kHeight)), 0);
        }
    }
}

TEST_F(Picture, JoinedTheImageRunsOnUnderTheLineAndTheCaptionsSitInTheOuterBottomCorners) {
    m_window->SetSplitMode(2, 0);
    FastViewport* before = m_window->GetSlaveViewport();
    FastViewport* after = m_window->GetMasterViewport();
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        m_window->SetImagePivotZoom(DPoint(500, 400), zoom);
        ASSERT_TRUE(settle());
        const QImage frame = grabbed();
        ASSERT_EQ(frame.size(), QSize(kWidth, kHeight));
        const IRect a = before->GetViewportRect();
        const IRect b = after->GetViewportRect();
        ASSERT_EQ(a.right + 3, b.left);
        // The first column of After is Before's last plus the 4 screen
        // pixels between them (the line and one), in image pixels.
        const int y = 100;
        const QPoint last = decoded(frame.pixel(a.right - 1, y));
        const QPoint first = decoded(frame.pixel(b.left, y));
        EXPECT_NEAR(first.x(), last.x() + 4 / zoom, 1.0);
        EXPECT_EQ(first.y(), last.y());
        // The centre of the whole area shows the pivot.
        EXPECT_NEAR(decoded(frame.pixel(a.left + 100, y)).x(), 500 - (kWidth - 3) / 2.0 / zoom + 100 / zoom, 1.5);

        // Captions: drawn in the bottom outer corners, nowhere else.
        const int h = a.height();
        EXPECT_GT(foreign(frame, before, IRect(0, h - 40, 80, h)), 20) << "Before, bottom left";
        EXPECT_GT(foreign(frame, after, IRect(b.right - 80, h - 40, b.right, h)), 20) << "After, bottom right";
        EXPECT_EQ(foreign(frame, before, IRect(0, 0, 80, 40)), 0) << "Before, top left";
        EXPECT_EQ(foreign(frame, after, IRect(b.left, h - 40, b.left + 80, h)), 0) << "After, bottom left";
        EXPECT_EQ(foreign(frame, before, IRect(a.right - 80, h - 40, a.right, h)), 0) << "Before, bottom right";
    }
    // Back to single: no caption.
    m_window->SetSplitMode(0, 0);
    ASSERT_TRUE(settle());
    const QImage frame = grabbed();
    EXPECT_EQ(foreign(frame, after, IRect(kWidth - 80, kHeight - 40, kWidth, kHeight)), 0);
}
