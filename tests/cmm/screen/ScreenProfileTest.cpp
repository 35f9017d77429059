// The display profile of a widget's screen, through the profile manager.

#include "cmm/Managers.h"
#include "cmm/screen/ScreenProfile.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Zelvo::DataStorage;

TEST(ScreenProfile, NameOfTheWidgetsScreenServesSRGB) {
    Q_INIT_RESOURCE(zelvolib);
    static int argc = 1;
    static char name[] = "test_cmm_screen";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication app(argc, argv);
    QWidget widget;
    const QString screen = ScreenProfileName(&widget);
    EXPECT_TRUE(screen.startsWith(QStringLiteral("*SCREEN"))) << screen.toStdString();
    EXPECT_EQ(ScreenProfileName(nullptr), QStringLiteral("*SCREEN0"));
    cManagerCMM_Profile* m = cManagerCMM_Profile::Instance();
    const auto profile = m->GetProfile(screen);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile, m->GetProfile(QStringLiteral("*sRGB")));
}
