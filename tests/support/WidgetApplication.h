#pragma once
// The widget tests' application object. A test program that holds widget
// tests registers WidgetApplicationEnvironment once, so that the process's one
// application object is a QApplication before any test (also those that only
// need a QCoreApplication) makes one.

#include <gtest/gtest.h>

#include <QApplication>

namespace TestSupport {

inline QApplication& widgetApplication() {
    static int argc = 1;
    static char name[] = "zelvo_test";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    // As the application does: the GL view's native windows get no native
    // siblings.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { widgetApplication(); }
};

} // namespace TestSupport
