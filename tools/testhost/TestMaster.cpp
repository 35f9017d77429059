#include "testhost/TestMaster.h"

#include "RPC/RpcSemaphore.h"

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/sync/named_semaphore.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Zelvo {
namespace TestHost {

namespace bip = boost::interprocess;
using RPC::RpcMsgPad;

namespace {

std::atomic<unsigned> g_channelCounter{0};

constexpr int SliceMs = 10;

} // namespace

const char* toString(WaitResult result) {
    switch (result) {
    case WaitResult::Message:
        return "Message";
    case WaitResult::Timeout:
        return "Timeout";
    case WaitResult::WorkerGone:
        return "WorkerGone";
    }
    return "?";
}

struct TestMaster::Semaphores {
    std::string masterName;
    std::string slaveName;
    std::unique_ptr<bip::named_semaphore> master;  // the worker posts, we wait
    std::unique_ptr<bip::named_semaphore> slave;   // we post, the worker waits
    // The master semaphore again, for waits on the monotonic clock.
    std::unique_ptr<RPC::MonotonicSemaphoreWait> masterWait;

    ~Semaphores() {
        masterWait.reset();
        master.reset();
        slave.reset();
        bip::named_semaphore::remove(masterName.c_str());
        bip::named_semaphore::remove(slaveName.c_str());
    }
};

TestMaster::TestMaster(const ChannelOptions& options) : options_(options) {
    const unsigned n = g_channelCounter.fetch_add(1);
    base_ = "zelvo-rpc-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".map";
    const std::filesystem::path folder =
        options_.directory.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(options_.directory);
    path_ = (folder / base_).string();

    const std::int64_t fileSize = options_.fileSize >= 0
                                      ? options_.fileSize
                                      : std::int64_t(RpcMsgPad::HeaderSize) + options_.maxDataSize;
    ::unlink(path_.c_str());
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw std::runtime_error("TestMaster: cannot create " + path_);
    // Allocated for real: a sparse file on a full filesystem would map
    // fine and end this process by SIGBUS at the first page it cannot hold.
    const int allocated =
        fileSize > 0 ? ::posix_fallocate(fd_, 0, static_cast<off_t>(fileSize)) : ::ftruncate(fd_, 0) == 0 ? 0 : errno;
    if (allocated != 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());
        throw std::runtime_error("no room for the " + std::to_string(fileSize) + "-byte mapped file in " +
                                 folder.string() + ": " + std::strerror(allocated));
    }

    // The header, written whole or as far as the file reaches.
    unsigned char header[RpcMsgPad::HeaderSize] = {};
    auto put32 = [&header](std::size_t offset, std::uint32_t value) { std::memcpy(header + offset, &value, 4); };
    put32(0, options_.version);
    put32(4, options_.maxDataSize);
    const std::int64_t hostPid = options_.hostPid >= 0 ? options_.hostPid : std::int64_t(::getpid());
    put32(8, static_cast<std::uint32_t>(hostPid));
    put32(12, options_.byteOrder);
    header[40] = options_.flagMode ? 1 : 0;
    const std::size_t headerBytes = static_cast<std::size_t>(std::min<std::int64_t>(fileSize, sizeof header));
    if (headerBytes && ::pwrite(fd_, header, headerBytes, 0) != static_cast<ssize_t>(headerBytes))
        throw std::runtime_error("TestMaster: cannot write the header");

    if (fileSize >= static_cast<std::int64_t>(RpcMsgPad::HeaderSize)) {
        void* address =
            ::mmap(nullptr, static_cast<std::size_t>(fileSize), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (address == MAP_FAILED)
            throw std::runtime_error("TestMaster: cannot map " + path_);
        pad_ = static_cast<RpcMsgPad*>(address);
        mappedLength_ = static_cast<std::size_t>(fileSize);
    }

    // The semaphores exist before any worker starts.
    if (!options_.flagMode) {
        semaphores_ = std::make_unique<Semaphores>();
        semaphores_->masterName = masterSemaphoreName();
        semaphores_->slaveName = slaveSemaphoreName();
        if (options_.semaphoresNamed)
            options_.semaphoresNamed(semaphores_->masterName, semaphores_->slaveName);
        bip::named_semaphore::remove(semaphores_->masterName.c_str());
        bip::named_semaphore::remove(semaphores_->slaveName.c_str());
        semaphores_->master =
            std::make_unique<bip::named_semaphore>(bip::create_only, semaphores_->masterName.c_str(), 0);
        semaphores_->slave =
            std::make_unique<bip::named_semaphore>(bip::create_only, semaphores_->slaveName.c_str(), 0);
        semaphores_->masterWait = std::make_unique<RPC::MonotonicSemaphoreWait>(semaphores_->masterName);
    }
}

TestMaster::~TestMaster() {
    killWorker();
    semaphores_.reset();
    if (pad_)
        ::munmap(pad_, mappedLength_);
    if (fd_ >= 0)
        ::close(fd_);
    ::unlink(path_.c_str());
}

void TestMaster::unlinkNames() {
    if (semaphores_) {
        bip::named_semaphore::remove(semaphores_->masterName.c_str());
        bip::named_semaphore::remove(semaphores_->slaveName.c_str());
    }
    ::unlink(path_.c_str());
    namesUnlinked_ = true;
}

std::string TestMaster::masterSemaphoreName() const {
    return "/" + base_ + "_m";
}

std::string TestMaster::slaveSemaphoreName() const {
    return "/" + base_ + "_s";
}

// ---- the worker -----------------------------------------------------------

namespace {

// Closes every descriptor from `first` on, between fork and exec: one system
// call, or one close per possible descriptor where the kernel lacks it.
void closeFrom(int first) {
    if (::syscall(SYS_close_range, static_cast<unsigned>(first), ~0u, 0u) == 0)
        return;
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd < (limit > 0 ? limit : 1024); ++fd)
        ::close(static_cast<int>(fd));
}

} // namespace

pid_t TestMaster::forkWorker(const std::function<int()>& body) {
    if (workerPid_ > 0)
        throw std::logic_error("TestMaster: a worker is already running");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("TestMaster: fork failed");
    if (pid == 0) {
        int result = 98;
        try {
            result = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "worker exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "worker exception\n");
        }
        std::fflush(nullptr);
        ::_exit(result);
    }
    workerPid_ = pid;
    workerGroup_ = false;
    workerStatus_.reset();
    return pid;
}

pid_t TestMaster::startWorker(const std::string& executable, const std::string& channelLog,
                              const std::string& appLog) {
    if (workerPid_ > 0)
        throw std::logic_error("TestMaster: a worker is already running");
    // Everything the child needs is prepared before the fork.
    std::vector<std::string> args = {executable, path_, channelLog, appLog};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("TestMaster: fork failed");
    if (pid == 0) {
        ::setpgid(0, 0);
        // The worker finds its channel by the names it is given; no other
        // descriptor of the host (nor one the host was handed by whoever
        // started it) is its to keep.
        closeFrom(3);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Both sides set the group, so that it exists whichever runs first.
    ::setpgid(pid, pid);
    workerPid_ = pid;
    workerGroup_ = true;
    workerStatus_.reset();
    return pid;
}

void TestMaster::setWorkerWatch(std::function<bool()> stillRunning) {
    watch_ = std::move(stillRunning);
}

bool TestMaster::workerRunning() {
    if (workerPid_ > 0) {
        // An ended leader is looked at before it is reaped: until then its
        // id names its group and no other process, and what the worker
        // started (a wrapper's child) is ended with it.
        siginfo_t info = {};
        if (workerGroup_ && ::waitid(P_PID, static_cast<id_t>(workerPid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == workerPid_)
            ::kill(-workerPid_, SIGKILL);
        int status = 0;
        const pid_t r = ::waitpid(workerPid_, &status, WNOHANG);
        if (r == workerPid_ || (r < 0 && errno == ECHILD)) {
            if (r == workerPid_)
                workerStatus_ = status;
            workerPid_ = -1;
            return false;
        }
        return true;
    }
    if (watch_)
        return watch_();
    return false;
}

std::optional<int> TestMaster::waitWorkerExit(Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (workerPid_ > 0) {
        if (!workerRunning())
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return workerStatus_;
}

void TestMaster::killWorker() {
    if (workerPid_ <= 0)
        return;
    ::kill(workerGroup_ ? -workerPid_ : workerPid_, SIGKILL);
    int status = 0;
    if (::waitpid(workerPid_, &status, 0) == workerPid_)
        workerStatus_ = status;
    workerPid_ = -1;
}

// ---- messages -------------------------------------------------------------

bool TestMaster::takeMasterSignal(int milliseconds) {
    if (semaphores_)
        return semaphores_->masterWait->wait(milliseconds);
    if (!pad_)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        std::uint32_t current = RPC::padLoad(pad_->flag_master);
        while (current > 0) {
            if (__atomic_compare_exchange_n(&pad_->flag_master, &current, current - 1, false, __ATOMIC_ACQ_REL,
                                            __ATOMIC_ACQUIRE))
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

WaitResult TestMaster::waitForWorker(Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (takeMasterSignal(SliceMs)) {
            received_.push_back(messageId());
            if (observer_)
                observer_(false, messageId());
            return WaitResult::Message;
        }
        if (!workerRunning()) {
            // A last look: the worker may have signalled just before it ended.
            if (takeMasterSignal(0)) {
                received_.push_back(messageId());
                if (observer_)
                    observer_(false, messageId());
                return WaitResult::Message;
            }
            return WaitResult::WorkerGone;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return WaitResult::Timeout;
    }
}

std::uint32_t TestMaster::messageId() const {
    return pad_ ? RPC::padLoad(pad_->message_code) : 0;
}

std::uint32_t TestMaster::dataSize() const {
    return pad_ ? RPC::padLoad(pad_->data_size) : 0;
}

std::uint32_t TestMaster::blockNumber() const {
    return pad_ ? RPC::padLoad(pad_->block_number) : 0;
}

std::uint32_t TestMaster::flagMaster() const {
    return pad_ ? RPC::padLoad(pad_->flag_master) : 0;
}

std::uint32_t TestMaster::flagSlave() const {
    return pad_ ? RPC::padLoad(pad_->flag_slave) : 0;
}

std::vector<unsigned char> TestMaster::payload() const {
    if (!pad_)
        return {};
    const std::size_t capacity = mappedLength_ - RpcMsgPad::HeaderSize;
    const std::size_t size = std::min<std::size_t>(dataSize(), capacity);
    return std::vector<unsigned char>(pad_->data(), pad_->data() + size);
}

const unsigned char* TestMaster::payloadBytes() const {
    return pad_ ? pad_->data() : nullptr;
}

unsigned char* TestMaster::payloadArea() {
    return pad_ ? pad_->data() : nullptr;
}

std::size_t TestMaster::payloadCapacity() const {
    return pad_ ? mappedLength_ - RpcMsgPad::HeaderSize : 0;
}

std::uint32_t TestMaster::streamBlockSize() const {
    return std::min(RpcMsgPad::MaxDataSize, options_.maxDataSize);
}

void TestMaster::postInPlace(std::uint32_t id, std::size_t length, std::uint32_t blockNumber) {
    if (length > payloadCapacity())
        throw std::logic_error("TestMaster: message larger than the payload area");
    writeHeader(id, static_cast<std::uint32_t>(length), blockNumber);
    sent_.push_back(id);
    if (observer_)
        observer_(true, id);
    signalWorker();
}

void TestMaster::writeMessage(std::uint32_t id, const void* data, std::size_t length, std::uint32_t blockNumber) {
    if (!pad_)
        throw std::logic_error("TestMaster: no header mapped");
    if (length > mappedLength_ - RpcMsgPad::HeaderSize)
        throw std::logic_error("TestMaster: message larger than the payload area");
    __atomic_exchange_n(&pad_->message_code, id, __ATOMIC_ACQ_REL);
    if (length)
        std::memcpy(pad_->data(), data, length);
    __atomic_exchange_n(&pad_->block_number, blockNumber, __ATOMIC_ACQ_REL);
    __atomic_exchange_n(&pad_->data_size, static_cast<std::uint32_t>(length), __ATOMIC_ACQ_REL);
}

void TestMaster::writeHeader(std::uint32_t id, std::uint32_t dataSize, std::uint32_t blockNumber) {
    if (!pad_)
        throw std::logic_error("TestMaster: no header mapped");
    __atomic_exchange_n(&pad_->message_code, id, __ATOMIC_ACQ_REL);
    __atomic_exchange_n(&pad_->block_number, blockNumber, __ATOMIC_ACQ_REL);
    __atomic_exchange_n(&pad_->data_size, dataSize, __ATOMIC_ACQ_REL);
}

bool TestMaster::takeWorkerSignal(Millis timeout) {
    return takeMasterSignal(static_cast<int>(timeout.count()));
}

void TestMaster::signalWorker() {
    if (semaphores_)
        semaphores_->slave->post();
    else if (pad_)
        __atomic_add_fetch(&pad_->flag_slave, 1u, __ATOMIC_ACQ_REL);
}

void TestMaster::post(std::uint32_t id, const void* data, std::size_t length, std::uint32_t blockNumber) {
    writeMessage(id, data, length, blockNumber);
    sent_.push_back(id);
    if (observer_)
        observer_(true, id);
    signalWorker();
}

void TestMaster::setHostFatal(bool fatal) {
    if (pad_)
        __atomic_store_n(&pad_->host_fatal, fatal ? 1u : 0u, __ATOMIC_RELEASE);
}

// ---- data streams ---------------------------------------------------------

bool TestMaster::sendStream(const void* data, std::size_t size, Millis timeout, std::uint32_t blockSize) {
    if (blockSize == 0)
        blockSize = std::min(RpcMsgPad::MaxDataSize, options_.maxDataSize);
    const unsigned char* in = static_cast<const unsigned char*>(data);
    std::size_t sent = 0;
    for (std::uint32_t block = 0;; ++block) {
        const std::size_t chunk = std::min<std::size_t>(size - sent, blockSize);
        post(RPC::M2S_DataStream, in + sent, chunk, block);
        sent += chunk;
        if (sent >= size)
            return true;
        if (waitForWorker(timeout) != WaitResult::Message || messageId() != RPC::S2M_NextDataBlock)
            return false;
    }
}

bool TestMaster::receiveStream(std::vector<unsigned char>& out, std::size_t size, Millis timeout,
                               std::vector<Block>* blocks) {
    out.clear();
    for (;;) {
        if (messageId() != RPC::S2M_DataBlock)
            return false;
        const std::size_t block = std::min<std::size_t>(dataSize(), payloadCapacity());
        if (blocks)
            blocks->push_back(Block{blockNumber(), static_cast<std::uint32_t>(block)});
        out.insert(out.end(), payloadBytes(), payloadBytes() + block);
        if (out.size() >= size)
            return out.size() == size;
        post(RPC::M2S_ClearToSend);
        if (waitForWorker(timeout) != WaitResult::Message)
            return false;
    }
}

// ---- worker thread --------------------------------------------------------

WorkerThread::~WorkerThread() {
    join();
}

void WorkerThread::start(std::function<void()> body) {
    join();
    error_.clear();
    running_ = true;
    thread_ = std::thread([this, body = std::move(body)] {
        try {
            body();
        } catch (const std::exception& e) {
            error_ = e.what();
            if (error_.empty())
                error_ = "(exception without text)";
        } catch (...) {
            error_ = "(unknown exception)";
        }
        running_ = false;
    });
}

void WorkerThread::join() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace TestHost
} // namespace Zelvo
