#include "pixel/ImageBridge.h"

#include "support/MessageCapture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Zelvo::DataStorage;

namespace {

// Pixmaps need a GUI application: one for the whole program, on the
// "minimal" platform, made by the first cursor test.
class Cursor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QGuiApplication::instance())
            return;
        static int argc = 3;
        static char name[] = "test_pixel", option[] = "-platform", platform[] = "minimal";
        static char* argv[] = {name, option, platform, nullptr};
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
};

} // namespace

TEST_F(Cursor, FoundInEitherFolder) {
    struct Row {
        const char* name;
        int hotX, hotY;
        QSize size;
        QPoint hotSpot;
    };
    const std::vector<Row> rows = {
        {"Small.png", 3, 4, QSize(16, 12), QPoint(3, 4)},
        {"Deep.png", 2, 7, QSize(8, 8), QPoint(2, 7)},
        {"Shape.svg", -1, -1, QSize(20, 10), QPoint(10, 5)},
        {"Small.png", -1, 2, QSize(16, 12), QPoint(8, 2)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ZelvoTest::MessageCapture log("default", QtWarningMsg);
        const QCursor c = loadCursor(r.name, r.hotX, r.hotY);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor);
        EXPECT_EQ(c.pixmap().size(), r.size);
        EXPECT_EQ(c.hotSpot(), r.hotSpot);
        EXPECT_EQ(log.count(), 0);
    }
}

TEST_F(Cursor, MissingGivesTheArrowAndOneCriticalLine) {
    ZelvoTest::MessageCapture log("default", QtCriticalMsg);
    QCursor c(Qt::WaitCursor);
    loadCursor(c, "Nowhere.png", 6, 6);
    EXPECT_EQ(c.shape(), Qt::ArrowCursor);
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.messages()[0].trimmed(),
              QStringLiteral("Resource 'Nowhere.png' not found (searched: :/cursors and :/cursors/Resources)"));
}
