// The stand-ins the filters and the workspace already use: the preview
// rectangle tool's announcements and the guideline text form.

#include "view/rulers/RulersAndGuides.h"
#include "view/tools/PreviewRectTool.h"

#include "pixel/PixelPlane.h"

#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zelvo::DataView;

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
