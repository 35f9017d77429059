#pragma once
// The host side of the filter callbacks: answers what the worker's glue asks
// over a TestMaster channel, the way the host-side plug-in module would.
//
// - Image rectangles (S2M_GetRectData, S2M_SetRectData) from and into
//   in-memory images: the input image, the output image and the mask.
// - Handles: new, dispose, size, lock (the bytes go to the worker) and unlock
//   (the bytes come back).
// - The scripting text (S2M_ReadParameters, S2M_WriteParameters).
// - The multi-step members of the action suites (PutString, GetString,
//   StringIDToTypeID, SuspendHistory).
// - The master's commands: queued commands answer the worker's handshake
//   (S2M_Inited) and its answers to a call (S2M_Return,
//   S2M_AutomationReturn), one after another.
// - Every other request gets the reply set for its id with setReply.
// A signal whose message is still the master's own (the worker's goodbye
// when it leaves the channel) is recorded and left unanswered.
//
// Every request is recorded with its record and any data stream that came
// with it. The peer serves either on a thread of its own while the worker
// runs on the test's thread (start/stop), or on the calling thread until a
// forked worker ends (serveUntilWorkerGone). Its state is guarded by one
// mutex, so the test may read it between calls of the worker.
//
// The peer plays a host of the channel's byte order: when the channel's
// header says the orders differ, every sample it sends or receives is
// byte-swapped.

#include "testhost/TestMaster.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zelvo {
namespace TestHost {

// An image of the host: planes one after another, rows from the top, each
// sample `bytesPerSample` bytes in this process's byte order.
struct HostImage {
    int width = 0;
    int height = 0;
    int planes = 0;
    int bytesPerSample = 1;
    std::vector<unsigned char> bytes;

    HostImage() = default;
    HostImage(int width, int height, int planes, int bytesPerSample);

    bool contains(int plane, int x, int y) const {
        return plane >= 0 && plane < planes && x >= 0 && x < width && y >= 0 && y < height;
    }
    unsigned char* sample(int plane, int x, int y);
    const unsigned char* sample(int plane, int x, int y) const;
    // A sample as an unsigned value (native byte order).
    std::uint32_t value(int plane, int x, int y) const;
    void setValue(int plane, int x, int y, std::uint32_t value);

    // Fills every sample with a value that depends on its place and the seed.
    void fillPattern(std::uint32_t seed);
    static std::uint32_t patternValue(std::uint32_t seed, int plane, int x, int y);
};

// One request of the worker as the peer saw it.
struct PeerRequest {
    std::uint32_t id = 0;
    std::vector<unsigned char> record;  // the request's payload
    std::vector<unsigned char> stream;  // a data stream that came with it
};

class HostPeer {
public:
    using Millis = std::chrono::milliseconds;

    explicit HostPeer(TestMaster& master);
    ~HostPeer();

    HostPeer(const HostPeer&) = delete;
    HostPeer& operator=(const HostPeer&) = delete;

    // Serves on a thread of its own until stop().
    void start();
    void stop();

    // Serves on this thread until the worker (a forked process) ends or the
    // time is up; false on time-out.
    bool serveUntilWorkerGone(Millis timeout);

    // Serves on this thread until the worker sends a message with `id`,
    // which is left in the channel unanswered (Message). Timeout when
    // `timeout` has passed or `keepWaiting` (asked between waits, may be
    // empty) answers false; WorkerGone when the worker has ended. `served`
    // (may be empty) sees every request once it has been answered.
    WaitResult serveUntil(std::uint32_t id, Millis timeout, const std::function<bool()>& keepWaiting,
                          const std::function<void(const PeerRequest&)>& served);

    // ---- what the host holds ----------------------------------------------

    void setInput(const HostImage& image);
    void setInput(HostImage&& image);
    void setOutput(const HostImage& image);
    void setMask(const HostImage& mask);
    HostImage output() const;
    // The output image itself, moved out (the peer is left without one).
    HostImage takeOutput();

    std::uint64_t addHandle(const std::vector<unsigned char>& bytes);
    bool hasHandle(std::uint64_t handle) const;
    std::vector<unsigned char> handleBytes(std::uint64_t handle) const;

    // The scripting text handed to S2M_ReadParameters, the last text written
    // and the descriptor handle its answer carries.
    void setScriptText(const std::string& text);
    std::string writtenText() const;
    void setNewDescriptor(std::uint64_t handle);

    // The document title: S2M_GetProperty of 'titl' gets a new handle
    // holding it (UTF-8, no terminating zero); unset: answered as any other
    // property, which without a reply set is "no such property" (error -1,
    // no handle).
    void setDocumentTitle(const std::string& title);

    // The text and error of the descriptor suite's GetString.
    void setStringValue(const std::string& text, std::int16_t error);
    // Whether the host runs SuspendHistory's callback.
    void setRunSuspendCallback(bool run);

    // The answer to every later request with this id (the multi-step
    // members: their last answer).
    void setReply(std::uint32_t requestId, std::uint32_t replyId, const std::vector<unsigned char>& bytes);
    template <class Record>
    void setReplyRecord(std::uint32_t requestId, std::uint32_t replyId, const Record& record) {
        std::vector<unsigned char> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        setReply(requestId, replyId, bytes);
    }
    void clearReplies();

    // Answers the next request with this id at once with the given message,
    // instead of serving it (to give a wrong answer, for instance).
    void answerInstead(std::uint32_t requestId, std::uint32_t replyId, const std::vector<unsigned char>& bytes);

    // The next command of the master: the answer to the worker's next
    // S2M_Inited, S2M_Return or S2M_AutomationReturn, in the order queued.
    // Once the queue is empty those get the reply set for them.
    void queueCommand(std::uint32_t id, const std::vector<unsigned char>& bytes = {});
    template <class Record>
    void queueCommandRecord(std::uint32_t id, const Record& record) {
        std::vector<unsigned char> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        queueCommand(id, bytes);
    }
    std::size_t queuedCommands() const;

    // Waits this long before answering any request.
    void setReplyDelay(Millis delay);

    // ---- what happened ----------------------------------------------------

    std::vector<PeerRequest> requests() const;
    std::vector<std::uint32_t> ids() const;
    std::size_t count(std::uint32_t id) const;
    void clearRequests();
    // The first thing the peer could not serve, empty when none.
    std::string error() const;

private:
    void serveLoop();
    void handle();
    void fail(const std::string& text);
    bool awaitWorker(std::uint32_t expectedId);
    void reply(std::uint32_t requestId, PeerRequest& request);
    static std::size_t rectSize(int left, int top, int right, int bottom, int first, int last, int bytesPerSample);
    void fillRect(unsigned char* out, const HostImage& image, int left, int top, int right, int bottom, int first,
                  int last, int bytesPerSample) const;
    void storeRect(HostImage& image, const unsigned char* bytes, std::size_t size, int left, int top, int right,
                   int bottom, int first, int last) const;
    bool swapSamples() const;

    TestMaster& master_;
    mutable std::mutex mutex_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    Millis stepTimeout_{10000};

    HostImage input_;
    HostImage output_;
    std::vector<unsigned char> streamBuffer_;  // rectangle streams of several blocks
    HostImage mask_;
    std::map<std::uint64_t, std::vector<unsigned char>> handles_;
    std::uint64_t nextHandle_ = 0x7000'0000'1000ull;
    std::optional<std::string> title_;
    std::string scriptText_;
    std::string writtenText_;
    std::uint64_t newDescriptor_ = 0x6000'0000'5151ull;
    std::string stringValue_;
    std::int16_t stringError_ = 0;
    bool runSuspendCallback_ = true;
    struct Reply {
        std::uint32_t id;
        std::vector<unsigned char> bytes;
    };
    std::map<std::uint32_t, Reply> replies_;
    std::map<std::uint32_t, Reply> instead_;
    std::deque<Reply> commands_;
    Millis delay_{0};
    std::vector<PeerRequest> requests_;
    std::string error_;
};

} // namespace TestHost
} // namespace Zelvo
