// The image window's filter calls in the window's order, the placing of a
// new image in its view and the guideline text form.

#include "view/ImageWindow.h"

#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "pixel/base/PixelFormat.h"

#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zelvo::DataView;

namespace {

class RecordingFilter : public AbstractFilter {
public:
    std::vector<std::string> calls;
    void Attach(ImageWindow* w) override {
        calls.push_back("Attach");
        AbstractFilter::Attach(w);
    }
    void Detach() override {
        calls.push_back("Detach");
        AbstractFilter::Detach();
    }
    void SetViewport(QWidget* v) override {
        calls.push_back("SetViewport");
        AbstractFilter::SetViewport(v);
    }
    void ClearViewport() override {
        calls.push_back("ClearViewport");
        AbstractFilter::ClearViewport();
    }
    void OnSplitModeChanged(int mode) override { calls.push_back("Split " + std::to_string(mode)); }
    void OnSplitTabbedIndexChanged(int index) override { calls.push_back("Tab " + std::to_string(index)); }
};

} // namespace

TEST(ImageWindow, SetFilterDetachesTheOldOneAndAttachesTheNewOne) {
    TestSupport::widgetApplication();
    ImageWindow window;
    RecordingFilter first;
    RecordingFilter second;
    MoveTool tool;
    window.SetTool(&tool);
    window.SetFilter(&first);
    EXPECT_EQ(window.GetTool(), nullptr);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"Attach", "SetViewport"}));
    EXPECT_EQ(first.GetMasterViewport(), window.GetMasterViewport());
    EXPECT_EQ(first.GetFastViewport(), window.GetMasterViewport());

    window.SetViewportShown(false);
    window.SetFilter(&second);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"Attach", "SetViewport", "ClearViewport", "Detach"}));
    EXPECT_EQ(first.GetMasterViewport(), nullptr);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"Attach"}));
    window.SetFilter(nullptr);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"Attach", "Detach"}));
}

TEST(ImageWindow, SplitModeAndTabReachTheFilter) {
    TestSupport::widgetApplication();
    ImageWindow window;
    RecordingFilter filter;
    window.SetFilter(&filter);
    filter.calls.clear();
    // A tab change is told only in tabbed mode and when asked to.
    window.SetSplitTabbedIndex(1, true);
    window.SetSplitMode(1, 0);
    window.SetSplitMode(1, 1);
    window.SetSplitTabbedIndex(0, false);
    window.SetSplitTabbedIndex(1, true);
    window.SetSplitMode(0, 1);
    EXPECT_EQ(filter.calls, (std::vector<std::string>{"Split 1", "Tab 1", "Split 0"}));
    EXPECT_EQ(window.GetSplitTabbedIndex(), 1);
    EXPECT_EQ(window.GetSplitDirection(), 1);

    window.SetTabSwitchOnPress(true);
    EXPECT_TRUE(window.IsTabSwitchOnPress());
    window.SetImagePivotZoom(QPointF(12.5, 4.0), 0.25, true);
    EXPECT_EQ(window.GetImagePivot(), QPointF(12.5, 4.0));
    EXPECT_EQ(window.GetImageZoom(), 0.25);
    ASSERT_NE(window.GetSlaveViewport(), nullptr);
    EXPECT_NE(window.GetSlaveViewport(), window.GetMasterViewport());
    // The filter's viewport is still the master.
    EXPECT_EQ(filter.GetFastViewport(), window.GetMasterViewport());
    window.SetFilter(nullptr);
}

// A new base image is placed once: at zoom 1 in the middle of the view
// when it fits, fitted into the view on the zoom ladder when it does not;
// the master's zoom changes are the window's.
TEST(ImageWindow, ANewImageShowsAtZoomOneWhenItFitsAndFittedOtherwise) {
    TestSupport::widgetApplication();
    ImageWindow window;
    window.resize(400, 300);
    window.show();
    Zelvo::GPU::FastViewport& viewport = *window.GetMasterViewport();
    ASSERT_EQ(viewport.GetSize(), Zelvo::ISize(400, 300));
    std::vector<double> zooms;
    QObject::connect(&window, &ImageWindow::ImageZoomed, [&zooms](double zoom) { zooms.push_back(zoom); });
    struct Row {
        QSize image;
        double zoom;
        QPointF pan;
    };
    const Row rows[] = {
        {QSize(100, 80), 1.0, QPointF(-150, -110)},
        {QSize(1000, 600), 0.4, QPointF(0, -30)},
        {QSize(400, 300), 1.0, QPointF(0, 0)},
    };
    const Zelvo::DataStorage::ChannelId rgb[] = {2, 3, 4};
    const Zelvo::DataStorage::PixelFormat format(rgb, 3, -1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.image.width());
        Zelvo::DataStorage::DataPyramid image{Zelvo::DataStorage::PixelPlane(format, row.image)};
        viewport.ConnectDataSource(&image, Zelvo::GPU::DRect(0, 0, row.image.width(), row.image.height()), 0, true,
                                   1.0);
        EXPECT_EQ(viewport.GetImageZoom(), row.zoom);
        EXPECT_EQ(viewport.Geometry().Pan(), row.pan);
        EXPECT_EQ(window.GetImageZoom(), row.zoom);
        EXPECT_EQ(window.GetImagePivot(), QPointF(row.image.width() / 2.0, row.image.height() / 2.0));
        // Placed once: the user's zoom stays while the image does.
        viewport.SetImagePivotScale(Zelvo::DPoint(10, 10), Zelvo::DPoint(2, 2), false);
        viewport.UpdateBaseImage();
        EXPECT_EQ(viewport.GetImageZoom(), 2.0);
        viewport.DisconnectDataSource(&image);
    }
    // The last image comes in at the zoom the view had last (its pending
    // view) and is placed at zoom 1.
    EXPECT_EQ(zooms, (std::vector<double>{2.0, 0.4, 2.0, 1.0, 2.0}));
    EXPECT_EQ(window.fitCalls(), 0);
}

TEST(PreviewRectTool, OnlyTheUsersMoveIsAnnounced) {
    TestSupport::widgetApplication();
    PreviewRectTool tool(1);
    EXPECT_EQ(tool.flags(), 1);
    EXPECT_TRUE(tool.IsEnabled());
    std::vector<QRect> announced;
    QObject::connect(&tool, &PreviewRectTool::effectRectChanged, [&](const QRect& r) { announced.push_back(r); });

    // Set by the filter: shown, never echoed.
    tool.SetEffectRect(Zelvo::IRect(0, 0, 50, 40), true);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(tool.GetEffectRect(), Zelvo::IRect(0, 0, 50, 40));
    EXPECT_EQ(tool.frameBuilds(), 1);

    // Moved by the user: announced inclusive, kept exclusive.
    tool.UserMovedRect(QRect(10, 10, 100, 100));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], QRect(10, 10, 100, 100));
    EXPECT_EQ(tool.GetEffectRect(), Zelvo::IRect(10, 10, 110, 110));

    Zelvo::DataStorage::PixelPlane preview(Zelvo::DataStorage::ChannelSet(0x1C), Zelvo::DataStorage::kTypeU8,
                                           QSize(100, 100));
    tool.SetPreviewImage(preview);
    EXPECT_EQ(tool.GetPreviewImage().size(), QSize(100, 100));
    // Disabling alone keeps both; with reset they are cleared.
    tool.SetEnabled(false, false);
    EXPECT_FALSE(tool.IsEnabled());
    EXPECT_EQ(tool.GetEffectRect(), Zelvo::IRect(10, 10, 110, 110));
    tool.SetEnabled(false, true);
    EXPECT_TRUE(tool.GetEffectRect().isEmpty());
    EXPECT_EQ(tool.GetPreviewImage().size(), QSize(0, 0));
    tool.SetEnabled(true, false);
    EXPECT_TRUE(tool.IsEnabled());
    EXPECT_EQ(announced.size(), 1u);
}

TEST(Guideline, TextFormRoundTripsAndRejectsMalformedParts) {
    Guideline g(10.5, -3, 45);
    EXPECT_EQ(g.toString(), QStringLiteral("10.5:-3:45"));
    struct Row {
        const char* text;
        bool ok;
        double x, y, angle;
    };
    const Row rows[] = {
        {"1:2:3", true, 1, 2, 3},
        {"1:2:270", true, 1, 2, -90},
        {"1:2:-190", true, 1, 2, 170},
        {"1:2", false, 0, 0, 0},
        {"1:2:3:4", false, 0, 0, 0},
        {"a:2:3", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Guideline out;
        EXPECT_EQ(out.fromString(QString::fromLatin1(row.text)), row.ok);
        EXPECT_EQ(out, Guideline(row.x, row.y, row.angle));
    }
}
