#pragma once
// The glue tests: a channel to the test host with a host peer serving it on
// a thread while the glue runs on the test's thread, raw byte access at the
// offsets the records are specified with, and a forked child for the paths
// that end the process.

#include "RPC/GlueAPI.h"
#include "RPC/GlueRecords.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcSlaveBroker.h"
#include "RpcTestSupport.h"
#include "pixel/DataChannel.h"
#include "testhost/HostPeer.h"
#include "testhost/TestMaster.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zelvo {
namespace RPC {
namespace Test {

constexpr std::chrono::seconds GlueWait{20};

// Reads a value of `Width` bytes at `offset` (native byte order).
template <class T>
T rawAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Bytes of a record built at the offsets the records are specified with.
class RawRecord {
public:
    explicit RawRecord(std::uint32_t size) : bytes_(size, 0) { put<std::uint32_t>(0, size); }
    template <class T>
    RawRecord& put(std::size_t offset, T value) {
        std::memcpy(bytes_.data() + offset, &value, sizeof(T));
        return *this;
    }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    template <class Record>
    Record as() const {
        Record r;
        std::memcpy(static_cast<void*>(&r), bytes_.data(), sizeof r);
        return r;
    }

private:
    std::vector<unsigned char> bytes_;
};

template <class Record>
std::vector<unsigned char> bytesOf(const Record& record) {
    std::vector<unsigned char> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// A channel's pixels, row after row.
inline std::vector<unsigned char> pixelsOf(const DataStorage::DataChannel& channel) {
    std::vector<unsigned char> bytes(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    DataStorage::getData(channel, channel.rect(), bytes.data(),
                         std::uint32_t(channel.width() * channel.elementSize()));
    return bytes;
}

// Whether a channel holds ink (cyan, magenta, yellow or black).
inline bool isInk(DataStorage::ChannelId id) {
    return id >= DataStorage::kChannelCyan && id <= DataStorage::kChannelBlack;
}

// A packed record of a document without offsets, every rectangle empty, the
// usual host offers on.
inline PackedFilterRecord packedRecord(std::int32_t width, std::int32_t height, std::int16_t mode,
                                       std::int16_t planes) {
    PackedFilterRecord p = makeRecord<PackedFilterRecord>();
    p.imageWidth = width;
    p.imageHeight = height;
    p.wholeWidth = width;
    p.wholeHeight = height;
    p.planes = planes;
    p.imageMode = mode;
    p.filterRect = PackedRect{0, 0, height, width};
    p.hasResourceProcs = p.hasHandleProcs = p.hasAdvanceState = p.hasColorServices = 1;
    p.hasPropertyProcs = p.hasBasicSuite = 1;
    return p;
}

// The raw wait status of a forked child, or nothing when it did not end in
// time (it is killed then).
inline std::optional<int> waitChild(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        ::usleep(2000);
    }
}

// Runs `body` in a forked child (no thread of the test may run) and returns
// its raw wait status; 0 exit when the body returns.
inline std::optional<int> runInChild(const std::function<void()>& body,
                                     std::chrono::milliseconds timeout = GlueWait) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            ::_exit(97);
        }
        ::_exit(0);
    }
    return waitChild(pid, timeout);
}

inline bool abortedWith(const std::optional<int>& status) {
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT;
}

// The glue over a channel: a TestMaster, the worker side opened on it and a
// host peer that serves the glue's requests on its own thread.
class GlueChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ZELVO_NONINTERACTIVE", "1", 1);
        Glue::resetGlueState();
        RpcSlaveBroker::setHostId(0);
        RpcSlaveBroker::setTimeoutSeconds(20);
    }

    void TearDown() override {
        closeChannel();
        Glue::resetGlueState();
        RpcSlaveBroker::setTimeoutSeconds(RpcSlaveBroker::DefaultTimeoutSeconds);
        RpcSlaveBroker::setHostId(0);
    }

    // Opens the channel; the peer is started unless `startPeer` is false
    // (for tests that fork a worker and serve it from this thread).
    void openChannel(const TestHost::ChannelOptions& options = TestHost::ChannelOptions(), bool startPeer = true) {
        master_ = std::make_unique<TestHost::TestMaster>(options);
        ASSERT_TRUE(RpcSlaveBroker::initBroker(master_->path().c_str()));
        peer_ = std::make_unique<TestHost::HostPeer>(*master_);
        if (startPeer)
            peer_->start();
    }

    void closeChannel() {
        if (peer_)
            peer_->stop();
        peer_.reset();
        RpcSlaveBroker::doneBroker();
        master_.reset();
    }

    // Runs `body` as a forked worker over the open channel (the peer must not
    // run on its thread), serves it from this thread and returns its status.
    std::optional<int> runWorkerChild(const std::function<void()>& body) {
        std::fflush(nullptr);
        master_->forkWorker([body] {
            body();
            return 0;
        });
        EXPECT_TRUE(peer_->serveUntilWorkerGone(GlueWait));
        return master_->waitWorkerExit(GlueWait);
    }

    // The log line of an assertion of the glue in `function`.
    static std::string assertionLine(const std::string& function, const std::string& condition) {
        return ", " + function + ": " + condition + "\n";
    }

    bool logHasAssertion(const std::string& function, const std::string& condition) const {
        const std::string text = log_.text();
        return text.find("[S]: ASSERTION FAILED: RPC/GlueAPI:") != std::string::npos &&
               text.find(assertionLine(function, condition)) != std::string::npos;
    }

    ScopedChannelLog log_{"On"};
    std::unique_ptr<TestHost::TestMaster> master_;
    std::unique_ptr<TestHost::HostPeer> peer_;
};

} // namespace Test
} // namespace RPC
} // namespace Zelvo
