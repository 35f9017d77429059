// Screen modes on a display of two screens, the second one 16-bit (run by
// its own test entry with a display of its own).

#include "GLTestKit.h"

#include <QGuiApplication>

using ZelvoTest::MessageCapture;

TEST(TwoScreenDisplay, EachScreenGivesItsOwnDepthAndAnUnknownOneThePrimary) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    struct Case {
        int screen;
        int width, height, colorBits;
        std::vector<int> channels;
        QStringList log;
    };
    const Case cases[] = {
        {0, 1600, 1200, 24, {8, 8, 8, 0}, {}},
        {1, 800, 600, 16, {5, 6, 5, 0}, {}},
        {-1, 1600, 1200, 24, {8, 8, 8, 0}, {}},
        {5, 1600, 1200, 24, {8, 8, 8, 0}, {"Invalid screenNum: 5, switch to parimary screenNum\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        MessageCapture log("lib.dv", QtWarningMsg);
        const OGL::DisplayMode mode = OGL::GetScreenMode(c.screen);
        EXPECT_EQ(mode.width, c.width);
        EXPECT_EQ(mode.height, c.height);
        EXPECT_EQ(mode.colorBits, c.colorBits);
        EXPECT_EQ((std::vector<int>{mode.redBits, mode.greenBits, mode.blueBits, mode.alphaBits}), c.channels);
        EXPECT_EQ(log.messages(), c.log);
    }
}

TEST(TwoScreenDisplay, CapabilityRecordsAreKeptPerScreen) {
    GLTest::SeamScope scope;
    Zelvo::GPU::GPUCaps* first = Zelvo::GPU::GPUCaps::ForScreen(0);
    Zelvo::GPU::GPUCaps* second = Zelvo::GPU::GPUCaps::ForScreen(1);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->Screen(), 1);
    MessageCapture log("lib.dv", QtWarningMsg);
    EXPECT_EQ(Zelvo::GPU::GPUCaps::ForScreen(7), first);
    EXPECT_EQ(log.messages(), QStringList{"Invalid screenNum: 7, switch to parimary screenNum\n"});
    // The second screen's card is probed through a context on that screen.
    EXPECT_TRUE(Zelvo::GPU::CheckRequiredCaps(*second));
    EXPECT_EQ(second->Status(), 1);
    EXPECT_EQ(first->Status(), 0);
}
