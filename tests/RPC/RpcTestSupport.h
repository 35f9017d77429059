#pragma once
// Small helpers of the host-bridge tests: a channel log file per test, an
// environment variable set for one scope, reading a file back.

#include "RPC/RpcLog.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Zelvo {
namespace RPC {
namespace Test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++n;
    return n;
}

// Sets (or with a null value unsets) an environment variable and restores
// the old state at the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            hadOld_ = true;
            old_ = old;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadOld_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool hadOld_ = false;
    std::string old_;
};

// A fresh channel log file, made the log path for the scope; the log switch
// is set from `logSwitch` (null: ZELVO_RPC_LOG unset) for the scope too.
class ScopedChannelLog {
public:
    explicit ScopedChannelLog(const char* logSwitch = "On") : env_("ZELVO_RPC_LOG", logSwitch) {
        static std::atomic<unsigned> counter{0};
        path_ = (std::filesystem::temp_directory_path() /
                 ("zelvo-rpc-log-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".txt"))
                    .string();
        std::filesystem::remove(path_);
        rpcLogReloadSwitchForTesting();
        setLogPath(path_.c_str());
    }
    ~ScopedChannelLog() {
        setLogPath(nullptr);
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        // The switch keeps this scope's value until the next scope reads it.
    }
    const std::string& path() const { return path_; }
    std::string text() const { return readFile(path_); }

private:
    ScopedEnv env_;
    std::string path_;
};

} // namespace Test
} // namespace RPC
} // namespace Zelvo
