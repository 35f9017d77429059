#pragma once
// Helpers of the application-core tests: scoped environment changes and an
// application object for the tests that need one.

#include <QCoreApplication>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace ZelvoTest {

// Sets (or, with a null value, unsets) environment variables and restores
// their previous values when it ends.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const char* name, const char* value) { set(name, value); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* name, const char* value) {
        if (m_saved.find(name) == m_saved.end()) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? Saved{true, old} : Saved{false, std::string()};
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    void set(const char* name, const QString& value) { set(name, value.toLocal8Bit().constData()); }

    ~ScopedEnv() {
        for (const auto& entry : m_saved) {
            if (entry.second.wasSet)
                ::setenv(entry.first.c_str(), entry.second.value.c_str(), 1);
            else
                ::unsetenv(entry.first.c_str());
        }
    }

private:
    struct Saved {
        bool wasSet;
        std::string value;
    };
    std::map<std::string, Saved> m_saved;
};

// Uses the application object when one exists, else creates a core
// application for the scope.
class AppScope {
public:
    AppScope() {
        if (!QCoreApplication::instance()) m_app.reset(new QCoreApplication(m_argc, m_argv));
    }

private:
    int m_argc = 1;
    char m_name[16] = "test_app";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

} // namespace ZelvoTest
