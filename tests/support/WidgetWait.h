#pragma once
// Waiting in widget tests: the test thread processes events (timers, posted
// deletes, window-system events) until a condition holds, with a limit so
// that a fault fails the test instead of hanging it.

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace TestSupport {

// Processes events until the condition holds, at most `ms` milliseconds,
// looking again every `stepMs`. False when the time ran out.
inline bool waitFor(const std::function<bool()>& condition, int ms = 3000, int stepMs = 5) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(stepMs);
    }
    return true;
}

} // namespace TestSupport
