#pragma once
// What the text tests share: the program's one GUI application (offscreen,
// so that fonts are drawn) and DejaVu Sans, loaded from its file, unhinted.

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

namespace TextTest {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Makes the application when none exists and loads the font once; false
// when the font cannot be loaded.
inline bool textReady() {
    if (!QCoreApplication::instance()) {
        static int argc = 3;
        static char name[] = "test_document", option[] = "-platform", platform[] = "offscreen";
        static char* argv[] = {name, option, platform, nullptr};
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
    static const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kDejaVuSans));
    return id >= 0;
}

inline QFont dejaVu(double points) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

} // namespace TextTest
