#pragma once
// The test host: plays the master side of the shared-memory channel, the
// part the host-side plug-in module plays in real use.
//
// A TestMaster creates the mapped file with its header and the two named
// semaphores (or sets flag mode), then the worker is started: as a forked
// child running a function, as a real executable with its three arguments,
// or as a thread of the test (watched through a callback). The master sends
// commands and answers, streams data both ways, and waits for the worker
// with an overall time-out while watching that the worker still runs.
//
// Names are unique per process and object (process id and a counter). The
// mapped file is allocated on the disk before anything is mapped, so that a
// full filesystem is an error here and not a SIGBUS later. Once the worker
// has shaken hands, unlinkNames removes the file's and the semaphores' names
// (both sides keep what they opened), so that nothing named is left however
// the processes end. A worker executable runs in a process group of its own,
// which the master ends whole. The destructor ends a worker process it
// started and removes whatever names are left.

#include "RPC/RpcMsgPad.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Zelvo {
namespace TestHost {

struct ChannelOptions {
    std::uint32_t maxDataSize = RPC::RpcMsgPad::MaxDataSize;
    // Flag mode: no semaphores, the header counters carry the signals.
    bool flagMode = false;
    std::uint32_t version = RPC::RpcMsgPad::DataVersion;
    std::uint32_t byteOrder = RPC::RpcMsgPad::ByteOrderMark;
    // The process the worker watches as its host; -1: this process.
    std::int64_t hostPid = -1;
    // Length of the mapped file; -1: header plus maxDataSize.
    std::int64_t fileSize = -1;
    // Folder of the mapped file; empty: the system's temporary folder.
    std::string directory;
    // Told the semaphores' names just before they are made, so that whoever
    // cleans up after this process learns them before they can exist.
    std::function<void(const std::string& masterSemaphore, const std::string& slaveSemaphore)> semaphoresNamed;
};

enum class WaitResult { Message, Timeout, WorkerGone };

const char* toString(WaitResult result);

class TestMaster {
public:
    using Millis = std::chrono::milliseconds;

    explicit TestMaster(const ChannelOptions& options = ChannelOptions());
    ~TestMaster();

    TestMaster(const TestMaster&) = delete;
    TestMaster& operator=(const TestMaster&) = delete;

    // The mapped file (the worker's first argument) and the semaphore names.
    const std::string& path() const { return path_; }
    std::string masterSemaphoreName() const;
    std::string slaveSemaphoreName() const;
    const ChannelOptions& options() const { return options_; }

    // The header as this side maps it; null when the file is shorter than
    // the header.
    RPC::RpcMsgPad* pad() { return pad_; }

    // Removes the names of the mapped file and the semaphores; what is open
    // stays usable on both sides. Call it only once the worker has shown
    // that it opened them (its S2M_Inited).
    void unlinkNames();
    bool namesUnlinked() const { return namesUnlinked_; }

    // ---- the worker -------------------------------------------------------

    // Forks a child that runs `body` and ends with its result (98 when it
    // throws, after writing the exception's text to standard error). Fork
    // while no other thread of the test runs: the child gets only this one,
    // and a lock another thread held would stay locked in it.
    pid_t forkWorker(const std::function<int()>& body);

    // Starts a worker executable with its three arguments: the mapped file,
    // the channel log and the application log. The worker leads a process
    // group of its own: whatever it starts is ended with it.
    pid_t startWorker(const std::string& executable, const std::string& channelLog, const std::string& appLog);

    // For a worker that runs as a thread: answers whether it still runs.
    void setWorkerWatch(std::function<bool()> stillRunning);

    pid_t workerPid() const { return workerPid_; }

    // Whether the worker (process or watched thread) still runs; reaps an
    // ended process, after ending what is left of its process group.
    bool workerRunning();

    // Waits at most `timeout` for the worker process to end; the raw wait
    // status, or nothing when it still runs (or there is none).
    std::optional<int> waitWorkerExit(Millis timeout);

    // The raw wait status once the worker process has been reaped.
    std::optional<int> workerStatus() const { return workerStatus_; }

    // Ends the worker process (with its process group) at once and reaps it.
    void killWorker();

    // ---- messages ---------------------------------------------------------

    // Waits for the worker's signal in slices of 10 ms, at most `timeout`
    // in all; WorkerGone as soon as the watched worker has ended.
    WaitResult waitForWorker(Millis timeout);

    std::uint32_t messageId() const;
    std::uint32_t dataSize() const;
    std::uint32_t blockNumber() const;
    std::uint32_t flagMaster() const;
    std::uint32_t flagSlave() const;

    // The worker's message now in the payload (data size bytes, at most the
    // payload area).
    std::vector<unsigned char> payload() const;

    // The payload as a record; throws when its size is not the record's.
    template <class Record>
    Record record() const {
        const std::vector<unsigned char> bytes = payload();
        if (bytes.size() != sizeof(Record))
            throw std::runtime_error("TestMaster: payload of " + std::to_string(bytes.size()) +
                                     " bytes for a record of " + std::to_string(sizeof(Record)));
        Record r;
        std::memcpy(static_cast<void*>(&r), bytes.data(), sizeof r);
        return r;
    }

    // The payload area in place: the worker's message there (data size
    // bytes, at most the area), and room for a message written straight
    // into it (payloadCapacity() bytes) and then posted with postInPlace.
    const unsigned char* payloadBytes() const;
    unsigned char* payloadArea();
    std::size_t payloadCapacity() const;
    // The largest block of a data stream on this channel.
    std::uint32_t streamBlockSize() const;

    // Writes a message (id, payload, data size, block number) and signals
    // the worker.
    void post(std::uint32_t id, const void* data = nullptr, std::size_t length = 0, std::uint32_t blockNumber = 0);

    template <class Record>
    void postRecord(std::uint32_t id, const Record& record) {
        post(id, &record, sizeof record);
    }

    // Posts a message whose payload is already in the payload area.
    void postInPlace(std::uint32_t id, std::size_t length, std::uint32_t blockNumber = 0);

    // Only the message, without a signal (to set up a state), and only the
    // signal.
    void writeMessage(std::uint32_t id, const void* data, std::size_t length, std::uint32_t blockNumber = 0);
    void signalWorker();

    // Only the header fields of a message, the payload left as it is: lets
    // a test claim sizes the payload does not have.
    void writeHeader(std::uint32_t id, std::uint32_t dataSize, std::uint32_t blockNumber = 0);

    // Takes the worker's signal if it comes within `timeout`, without
    // looking at the worker.
    bool takeWorkerSignal(Millis timeout);

    // The host's fatal flag.
    void setHostFatal(bool fatal);

    // ---- data streams -----------------------------------------------------

    struct Block {
        std::uint32_t number;
        std::uint32_t size;
    };

    // Answers the worker's stream request with `size` bytes as
    // M2S_DataStream blocks of at most `blockSize` (0: the channel's
    // limit), waiting for S2M_NextDataBlock between them. The worker's
    // message after the last block is not awaited. False when the worker
    // did not ask for the next block in time.
    bool sendStream(const void* data, std::size_t size, Millis timeout, std::uint32_t blockSize = 0);

    // The worker's first S2M_DataBlock is in the channel: collects `size`
    // bytes, answering M2S_ClearToSend between blocks. The last block is
    // left unanswered for the caller. False on a wrong message or when the
    // worker does not send the next block in time.
    bool receiveStream(std::vector<unsigned char>& out, std::size_t size, Millis timeout,
                       std::vector<Block>* blocks = nullptr);

    // Called for every message posted to the worker (toWorker true, before
    // the signal) and every message of the worker that waitForWorker takes;
    // the message is in the channel while it runs.
    using Observer = std::function<void(bool toWorker, std::uint32_t id)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Every message the worker sent, in order, as waitForWorker saw them,
    // and every message posted to the worker.
    const std::vector<std::uint32_t>& received() const { return received_; }
    const std::vector<std::uint32_t>& sent() const { return sent_; }

private:
    bool takeMasterSignal(int milliseconds);

    struct Semaphores;

    ChannelOptions options_;
    std::string path_;
    std::string base_;
    int fd_ = -1;
    std::size_t mappedLength_ = 0;
    RPC::RpcMsgPad* pad_ = nullptr;
    std::unique_ptr<Semaphores> semaphores_;
    pid_t workerPid_ = -1;
    bool workerGroup_ = false;  // the worker leads a process group of its own
    bool namesUnlinked_ = false;
    std::optional<int> workerStatus_;
    std::function<bool()> watch_;
    std::vector<std::uint32_t> received_;
    std::vector<std::uint32_t> sent_;
    Observer observer_;
};

// Runs a worker body on a thread of the test and keeps what it threw.
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void start(std::function<void()> body);
    bool running() const { return running_.load(); }
    void join();

    // The text of the exception the body ended with, empty when none.
    const std::string& error() const { return error_; }

    // A watch for TestMaster::setWorkerWatch.
    std::function<bool()> watch() const {
        return [this] { return running(); };
    }

private:
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::string error_;
};

} // namespace TestHost
} // namespace Zelvo
