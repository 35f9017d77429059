#pragma once
// Waiting for work threads that report to the interface thread through
// blocking queued signals: the test thread keeps processing events until a
// condition holds, with a generous limit so that a fault fails the test
// instead of hanging the suite.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// The process's one application object, made on first use.
inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "zelvo_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

inline ::testing::AssertionResult eventually(const std::function<bool()>& condition) {
    application();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return ::testing::AssertionFailure() << "condition never held";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::yield();
    }
    return ::testing::AssertionSuccess();
}

} // namespace TestSupport
