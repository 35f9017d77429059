#pragma once
// Waiting for work threads that report to the interface thread through
// blocking queued signals: the test thread keeps processing events until a
// condition holds, with a generous limit so that a fault fails the test
// instead of hanging the suite.
//
// Between looks it sleeps, as the jobs' own waits do: Qt hands a queued call
// over through locks the thread sanitizer cannot see, and only the event
// loop's wake-up descriptor, read when events are processed after a sleep,
// shows it the order of the work thread's writes and the slot's reads.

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
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return ::testing::AssertionSuccess();
}

} // namespace TestSupport
