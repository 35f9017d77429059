#include "testhost/HostPeer.h"

#include "RPC/GlueRecords.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Zelvo {
namespace TestHost {

using namespace RPC;

// ---- images ----------------------------------------------------------------

namespace {

// A large image's bytes are marked for transparent huge pages (where the
// system offers them) before they are first written: the whole 2 MiB pages
// inside them then come with one page fault each instead of 512.
void adviseHugePages(unsigned char* p, std::size_t n) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (std::uintptr_t(p) + kHuge - 1) / kHuge * kHuge;
    const std::uintptr_t end = (std::uintptr_t(p) + n) / kHuge * kHuge;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

} // namespace

HostImage::HostImage(int w, int h, int p, int b) : width(w), height(h), planes(p), bytesPerSample(b) {
    const std::size_t n = static_cast<std::size_t>(w) * h * p * b;
    bytes.reserve(n);
    adviseHugePages(bytes.data(), n);
    bytes.resize(n, 0);
}

unsigned char* HostImage::sample(int plane, int x, int y) {
    const std::size_t index = ((static_cast<std::size_t>(plane) * height + y) * width + x) * bytesPerSample;
    return bytes.data() + index;
}

const unsigned char* HostImage::sample(int plane, int x, int y) const {
    return const_cast<HostImage*>(this)->sample(plane, x, y);
}

std::uint32_t HostImage::value(int plane, int x, int y) const {
    const unsigned char* s = sample(plane, x, y);
    switch (bytesPerSample) {
    case 1:
        return s[0];
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, s, 2);
        return v;
    }
    default: {
        std::uint32_t v;
        std::memcpy(&v, s, 4);
        return v;
    }
    }
}

void HostImage::setValue(int plane, int x, int y, std::uint32_t v) {
    unsigned char* s = sample(plane, x, y);
    switch (bytesPerSample) {
    case 1:
        s[0] = static_cast<unsigned char>(v);
        break;
    case 2: {
        const std::uint16_t v16 = static_cast<std::uint16_t>(v);
        std::memcpy(s, &v16, 2);
        break;
    }
    default:
        std::memcpy(s, &v, 4);
        break;
    }
}

std::uint32_t HostImage::patternValue(std::uint32_t seed, int plane, int x, int y) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(plane) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(x) * 0xC2B2AE35u ^ static_cast<std::uint32_t>(y) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

void HostImage::fillPattern(std::uint32_t seed) {
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                setValue(p, x, y, patternValue(seed, p, x, y));
}

// ---- the peer ----------------------------------------------------------------

HostPeer::HostPeer(TestMaster& master) : master_(master) {}

HostPeer::~HostPeer() {
    stop();
}

void HostPeer::start() {
    stop();
    stop_ = false;
    master_.setWorkerWatch([this] { return !stop_.load(); });
    thread_ = std::thread([this] { serveLoop(); });
}

void HostPeer::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void HostPeer::serveLoop() {
    while (!stop_) {
        const WaitResult r = master_.waitForWorker(Millis(20));
        if (r == WaitResult::Message)
            handle();
        else if (r == WaitResult::WorkerGone)
            break;
    }
}

bool HostPeer::serveUntilWorkerGone(Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const WaitResult r = master_.waitForWorker(Millis(20));
        if (r == WaitResult::Message)
            handle();
        else if (r == WaitResult::WorkerGone)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

WaitResult HostPeer::serveUntil(std::uint32_t id, Millis timeout, const std::function<bool()>& keepWaiting,
                               const std::function<void(const PeerRequest&)>& served) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (keepWaiting && !keepWaiting())
            return WaitResult::Timeout;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return WaitResult::Timeout;
        const Millis slice =
            std::min(Millis(20), std::chrono::duration_cast<Millis>(deadline - now) + Millis(1));
        const WaitResult r = master_.waitForWorker(slice);
        if (r == WaitResult::WorkerGone)
            return r;
        if (r != WaitResult::Message)
            continue;
        if (master_.messageId() == id)
            return WaitResult::Message;
        handle();
        if (served) {
            PeerRequest last;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!requests_.empty())
                    last = requests_.back();
            }
            served(last);
        }
    }
}

void HostPeer::fail(const std::string& text) {
    if (error_.empty())
        error_ = text;
}

bool HostPeer::awaitWorker(std::uint32_t expectedId) {
    if (master_.waitForWorker(stepTimeout_) != WaitResult::Message) {
        fail("no message " + std::to_string(expectedId) + " from the worker");
        return false;
    }
    if (master_.messageId() != expectedId) {
        fail("message " + std::to_string(master_.messageId()) + " where " + std::to_string(expectedId) +
             " was expected");
        return false;
    }
    return true;
}

bool HostPeer::swapSamples() const {
    return master_.options().byteOrder != RpcMsgPad::ByteOrderMark;
}

namespace {

template <class Record>
bool fromBytes(const std::vector<unsigned char>& bytes, Record& record) {
    if (bytes.size() != sizeof record)
        return false;
    std::memcpy(static_cast<void*>(&record), bytes.data(), sizeof record);
    return true;
}

} // namespace

namespace {

// The part of a request that lies inside an image: columns x0 .. x1 - 1,
// rows y0 .. y1 - 1, planes p0 .. p1 - 1; empty when nothing does.
struct Clip {
    int x0, x1, y0, y1, p0, p1;
    bool empty() const { return x1 <= x0 || y1 <= y0 || p1 <= p0; }
};

Clip clipTo(const HostImage& image, int left, int top, int right, int bottom, int first, int last) {
    Clip c;
    c.x0 = std::max(left, 0);
    c.x1 = std::min(right, image.width);
    c.y0 = std::max(top, 0);
    c.y1 = std::min(bottom, image.height);
    c.p0 = std::max(first, 0);
    c.p1 = std::min(last, image.planes - 1) + 1;
    return c;
}

// Copies `count` samples of B bytes from `from` (consecutive, or `fromStep`
// samples apart) to `to` (`toStep` samples apart), reversing each sample's
// bytes when swap is set. One call per plane row: the per-sample work is a
// load and a store the compiler keeps in registers.
template <int B>
void copySamples(unsigned char* to, std::size_t toStep, const unsigned char* from, std::size_t fromStep,
                 std::size_t count, bool swap) {
    if (!swap) {
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(to + i * toStep * B, from + i * fromStep * B, B);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char s[B];
        std::memcpy(s, from + i * fromStep * B, B);
        std::reverse(s, s + B);
        std::memcpy(to + i * toStep * B, s, B);
    }
}

void copySamples(int b, unsigned char* to, std::size_t toStep, const unsigned char* from, std::size_t fromStep,
                 std::size_t count, bool swap) {
    if (toStep == 1 && fromStep == 1 && (!swap || b == 1)) {
        std::memcpy(to, from, count * std::size_t(b));
        return;
    }
    switch (b) {
    case 1:
        copySamples<1>(to, toStep, from, fromStep, count, swap);
        return;
    case 2:
        copySamples<2>(to, toStep, from, fromStep, count, swap);
        return;
    case 4:
        copySamples<4>(to, toStep, from, fromStep, count, swap);
        return;
    default:
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char* o = to + i * toStep * std::size_t(b);
            std::memcpy(o, from + i * fromStep * std::size_t(b), std::size_t(b));
            if (swap)
                std::reverse(o, o + b);
        }
        return;
    }
}

} // namespace

std::size_t HostPeer::rectSize(int left, int top, int right, int bottom, int first, int last, int b) {
    if (right <= left || bottom <= top || last < first || b <= 0)
        return 0;
    return std::size_t(std::int64_t(right) - left) * std::size_t(std::int64_t(bottom) - top) *
           std::size_t(std::int64_t(last) - first + 1) * std::size_t(b);
}

// The stream holds the rectangle's pixels row by row, each pixel's planes
// first .. last one after another; samples outside the image are 0. `out`
// has rectSize() bytes.
void HostPeer::fillRect(unsigned char* out, const HostImage& image, int left, int top, int right, int bottom,
                        int first, int last, int b) const {
    const std::size_t size = rectSize(left, top, right, bottom, first, last, b);
    if (size == 0)
        return;
    const std::size_t width = std::size_t(std::int64_t(right) - left);
    const std::size_t planes = std::size_t(std::int64_t(last) - first + 1);
    const Clip c = clipTo(image, left, top, right, bottom, first, last);
    if (c.empty() || image.bytesPerSample != b) {
        std::memset(out, 0, size);
        return;
    }
    // Only a request reaching beyond the image has samples of its own to clear.
    if (c.x0 != left || c.x1 != right || c.y0 != top || c.y1 != bottom || c.p0 != first || c.p1 != last + 1)
        std::memset(out, 0, size);
    const bool swap = swapSamples();
    const std::size_t run = std::size_t(c.x1 - c.x0);
    for (int y = c.y0; y < c.y1; ++y) {
        const std::size_t pixel = std::size_t(y - top) * width + std::size_t(c.x0 - left);
        for (int p = c.p0; p < c.p1; ++p)
            copySamples(b, out + (pixel * planes + std::size_t(p - first)) * std::size_t(b), planes,
                        image.sample(p, c.x0, y), 1, run, swap);
    }
}

void HostPeer::storeRect(HostImage& image, const unsigned char* bytes, std::size_t size, int left, int top,
                         int right, int bottom, int first, int last) const {
    const int b = image.bytesPerSample;
    const std::size_t needed = rectSize(left, top, right, bottom, first, last, b);
    if (needed == 0 || size < needed)
        return;
    const std::size_t width = std::size_t(std::int64_t(right) - left);
    const std::size_t planes = std::size_t(std::int64_t(last) - first + 1);
    const Clip c = clipTo(image, left, top, right, bottom, first, last);
    if (c.empty())
        return;
    const bool swap = swapSamples();
    const std::size_t run = std::size_t(c.x1 - c.x0);
    for (int y = c.y0; y < c.y1; ++y) {
        const std::size_t pixel = std::size_t(y - top) * width + std::size_t(c.x0 - left);
        for (int p = c.p0; p < c.p1; ++p)
            copySamples(b, image.sample(p, c.x0, y), 1,
                        bytes + (pixel * planes + std::size_t(p - first)) * std::size_t(b), planes, run, swap);
    }
}

void HostPeer::reply(std::uint32_t requestId, PeerRequest&) {
    const auto it = replies_.find(requestId);
    if (it == replies_.end()) {
        fail("no reply set for request " + std::to_string(requestId));
        master_.post(M2S_Void);
        return;
    }
    master_.post(it->second.id, it->second.bytes.data(), it->second.bytes.size());
}

void HostPeer::handle() {
    std::lock_guard<std::mutex> lock(mutex_);
    PeerRequest request;
    request.id = master_.messageId();
    request.record = master_.payload();
    const Millis timeout = stepTimeout_;
    if (delay_.count() > 0)
        std::this_thread::sleep_for(delay_);

    const auto instead = instead_.find(request.id);
    if (instead != instead_.end()) {
        master_.post(instead->second.id, instead->second.bytes.data(), instead->second.bytes.size());
        instead_.erase(instead);
        requests_.push_back(std::move(request));
        return;
    }

    // The worker posted without writing a message: its goodbye.
    if (request.id > M2S_First && request.id < M2S_Last) {
        requests_.push_back(std::move(request));
        return;
    }

    const bool awaitsCommand =
        request.id == S2M_Inited || request.id == S2M_Return || request.id == S2M_AutomationReturn;
    if (awaitsCommand && !commands_.empty()) {
        const Reply next = commands_.front();
        commands_.pop_front();
        master_.post(next.id, next.bytes.data(), next.bytes.size());
        requests_.push_back(std::move(request));
        return;
    }

    switch (request.id) {
    case S2M_GetRectData: {
        RectDataMsg m;
        if (!fromBytes(request.record, m)) {
            fail("bad S2M_GetRectData record");
            master_.post(M2S_Void);
            break;
        }
        const HostImage& image = m.index == 0 ? input_ : m.index == 1 ? output_ : mask_;
        const int b = m.index == 2 ? 1 : image.bytesPerSample;
        const std::size_t size = rectSize(m.left, m.top, m.right, m.bottom, m.firstPlane, m.lastPlane, b);
        if (size == 0) {
            fail("empty rectangle requested");
            master_.post(M2S_Void);
            break;
        }
        // A stream of one block is packed straight into the channel.
        if (size <= master_.streamBlockSize() && size <= master_.payloadCapacity()) {
            fillRect(master_.payloadArea(), image, m.left, m.top, m.right, m.bottom, m.firstPlane, m.lastPlane, b);
            master_.postInPlace(M2S_DataStream, size, 0);
            break;
        }
        streamBuffer_.resize(size);
        fillRect(streamBuffer_.data(), image, m.left, m.top, m.right, m.bottom, m.firstPlane, m.lastPlane, b);
        if (!master_.sendStream(streamBuffer_.data(), size, timeout))
            fail("rectangle stream not taken");
        break;
    }
    case S2M_SetRectData: {
        RectDataMsg m;
        if (!fromBytes(request.record, m)) {
            fail("bad S2M_SetRectData record");
            master_.post(M2S_Void);
            break;
        }
        const int b = output_.bytesPerSample;
        const std::size_t size = static_cast<std::size_t>(std::max(0, m.right - m.left)) *
                                 std::max(0, m.bottom - m.top) * std::max(0, m.lastPlane - m.firstPlane + 1) * b;
        master_.post(M2S_ClearToSend);
        if (!awaitWorker(S2M_DataBlock))
            break;
        // A stream of one block is stored straight from the channel.
        if (size != 0 && master_.messageId() == S2M_DataBlock && master_.dataSize() == size &&
            size <= master_.payloadCapacity()) {
            storeRect(output_, master_.payloadBytes(), size, m.left, m.top, m.right, m.bottom, m.firstPlane,
                      m.lastPlane);
            master_.post(M2S_Void);
            break;
        }
        if (!master_.receiveStream(streamBuffer_, size, timeout)) {
            fail("rectangle stream of " + std::to_string(size) + " bytes not received");
            master_.post(M2S_Void);
            break;
        }
        storeRect(output_, streamBuffer_.data(), streamBuffer_.size(), m.left, m.top, m.right, m.bottom,
                  m.firstPlane, m.lastPlane);
        master_.post(M2S_Void);
        break;
    }
    case S2M_NewPIHandle: {
        Value32Msg m;
        fromBytes(request.record, m);
        const std::uint64_t h = nextHandle_;
        nextHandle_ += 0x10;
        handles_[h] = std::vector<unsigned char>(static_cast<std::size_t>(static_cast<std::int32_t>(m.value)), 0);
        ObjectMsg r = makeRecord<ObjectMsg>();
        r.object = h;
        master_.postRecord(M2S_Handle, r);
        break;
    }
    case S2M_DisposePIHandle:
    case S2M_DisposeRegularPIHandle: {
        ObjectMsg m;
        fromBytes(request.record, m);
        if (handles_.erase(m.object) == 0)
            fail("dispose of an unknown handle");
        master_.post(M2S_Void);
        break;
    }
    case S2M_GetPIHandleSize: {
        ObjectMsg m;
        fromBytes(request.record, m);
        Value32Msg r = makeRecord<Value32Msg>();
        const auto it = handles_.find(m.object);
        if (it == handles_.end())
            fail("size of an unknown handle");
        else
            r.value = static_cast<std::uint32_t>(it->second.size());
        master_.postRecord(M2S_Int32, r);
        break;
    }
    case S2M_SetPIHandleSize: {
        HandleSizeMsg m;
        fromBytes(request.record, m);
        Value32Msg r = makeRecord<Value32Msg>();
        const auto it = handles_.find(m.handle);
        if (it == handles_.end() || m.newSize < 0) {
            r.value = static_cast<std::uint32_t>(-108);
            fail("resize of an unknown handle");
        } else {
            it->second.resize(static_cast<std::size_t>(m.newSize), 0);
        }
        master_.postRecord(M2S_Int32, r);
        break;
    }
    case S2M_LockPIHandle: {
        ObjectMsg m;
        fromBytes(request.record, m);
        const auto it = handles_.find(m.object);
        if (it == handles_.end()) {
            fail("lock of an unknown handle");
            master_.post(M2S_Void);
        } else if (it->second.empty()) {
            master_.post(M2S_Void);
        } else if (!master_.sendStream(it->second.data(), it->second.size(), timeout)) {
            fail("handle stream not taken");
        }
        break;
    }
    case S2M_UnlockPIHandle: {
        ObjectMsg m;
        fromBytes(request.record, m);
        const auto it = handles_.find(m.object);
        if (it == handles_.end()) {
            fail("unlock of an unknown handle");
            master_.post(M2S_Void);
            break;
        }
        if (!it->second.empty()) {
            master_.post(M2S_ClearToSend);
            if (!awaitWorker(S2M_DataBlock))
                break;
            std::vector<unsigned char> bytes;
            if (!master_.receiveStream(bytes, it->second.size(), timeout))
                fail("handle stream not received");
            else
                it->second = bytes;
            request.stream = bytes;
        }
        master_.post(M2S_Void);
        break;
    }
    case S2M_ReadParameters: {
        TextLengthMsg r = makeRecord<TextLengthMsg>();
        r.length = static_cast<std::uint32_t>(scriptText_.size());
        master_.postRecord(M2S_Int32, r);
        if (!awaitWorker(S2M_NextDataBlock))
            break;
        if (scriptText_.empty())
            master_.post(M2S_Void);
        else if (!master_.sendStream(scriptText_.data(), scriptText_.size(), timeout))
            fail("scripting text not taken");
        break;
    }
    case S2M_WriteParameters: {
        TextLengthMsg m;
        fromBytes(request.record, m);
        master_.post(M2S_ClearToSend);
        if (!awaitWorker(S2M_DataBlock))
            break;
        std::vector<unsigned char> bytes;
        const std::size_t size = std::max<std::size_t>(m.length, 1);
        if (!master_.receiveStream(bytes, size, timeout))
            fail("scripting text not received");
        request.stream = bytes;
        writtenText_.assign(bytes.begin(), bytes.begin() + std::min<std::size_t>(m.length, bytes.size()));
        DescriptorReplyMsg r = makeRecord<DescriptorReplyMsg>();
        r.descriptor = newDescriptor_;
        master_.postRecord(M2S_Handle, r);
        break;
    }
    case S2M_GetProperty: {
        PropertyMsg m;
        constexpr std::uint32_t titleKey = 0x7469746Cu;  // 'titl'
        if (title_ && fromBytes(request.record, m) && m.key == titleKey) {
            const std::uint64_t h = nextHandle_;
            nextHandle_ += 0x10;
            handles_[h] = std::vector<unsigned char>(title_->begin(), title_->end());
            PropertyMsg r = makeRecord<PropertyMsg>();
            r.signature = m.signature;
            r.key = m.key;
            r.index = m.index;
            r.complexValue = h;
            master_.postRecord(M2S_PropertyReply, r);
            break;
        }
        if (replies_.count(request.id) == 0) {
            // A host that keeps no such property says so.
            PropertyMsg none = makeRecord<PropertyMsg>();
            none.error = -1;
            if (fromBytes(request.record, m)) {
                none.signature = m.signature;
                none.key = m.key;
                none.index = m.index;
            }
            master_.postRecord(M2S_PropertyReply, none);
            break;
        }
        reply(request.id, request);
        break;
    }
    case S2M_ActionDescriptorProcs_PutString: {
        ValueMsg m;
        fromBytes(request.record, m);
        if (m.word36 != 0) {
            master_.post(M2S_ClearToSend);
            if (!awaitWorker(S2M_DataBlock))
                break;
            if (!master_.receiveStream(request.stream, m.word36, timeout))
                fail("PutString text not received");
        }
        reply(request.id, request);
        break;
    }
    case S2M_ActionDescriptorProcs_GetString: {
        StringReplyMsg r = makeRecord<StringReplyMsg>();
        r.error = stringError_;
        r.length = static_cast<std::uint32_t>(stringValue_.size());
        master_.postRecord(M2S_ActionDescriptorProcs_GetStringReply, r);
        if (!awaitWorker(S2M_ActionDescriptorProcs_GetString))
            break;
        if (stringError_ == 0 && !stringValue_.empty()) {
            if (!master_.sendStream(stringValue_.data(), stringValue_.size(), timeout))
                fail("GetString text not taken");
        } else {
            master_.post(M2S_Void);
        }
        break;
    }
    case S2M_ActionControlProcs_StringIDToTypeID: {
        Value32Msg m;
        fromBytes(request.record, m);
        master_.post(M2S_Void);
        if (!awaitWorker(S2M_DataBlock))
            break;
        if (!master_.receiveStream(request.stream, m.value, timeout))
            fail("StringIDToTypeID text not received");
        reply(request.id, request);
        break;
    }
    case S2M_ActionControlProcs_SuspendHistory: {
        if (runSuspendCallback_) {
            master_.post(M2S_ActionControlProcs_SuspendHistoryCallback);
            if (!awaitWorker(S2M_ActionControlProcs_SuspendHistoryCallbackReturn))
                break;
            requests_.push_back(std::move(request));
            request = PeerRequest();
            request.id = master_.messageId();
            request.record = master_.payload();
        }
        reply(S2M_ActionControlProcs_SuspendHistory, request);
        break;
    }
    default:
        reply(request.id, request);
        break;
    }
    requests_.push_back(std::move(request));
}

// ---- state -----------------------------------------------------------------

void HostPeer::setInput(const HostImage& image) {
    std::lock_guard<std::mutex> lock(mutex_);
    input_ = image;
}

void HostPeer::setInput(HostImage&& image) {
    std::lock_guard<std::mutex> lock(mutex_);
    input_ = std::move(image);
}

void HostPeer::setOutput(const HostImage& image) {
    std::lock_guard<std::mutex> lock(mutex_);
    output_ = image;
}

void HostPeer::setMask(const HostImage& mask) {
    std::lock_guard<std::mutex> lock(mutex_);
    mask_ = mask;
}

HostImage HostPeer::output() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
}

HostImage HostPeer::takeOutput() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(output_, HostImage());
}

std::uint64_t HostPeer::addHandle(const std::vector<unsigned char>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t h = nextHandle_;
    nextHandle_ += 0x10;
    handles_[h] = bytes;
    return h;
}

bool HostPeer::hasHandle(std::uint64_t handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handles_.count(handle) != 0;
}

std::vector<unsigned char> HostPeer::handleBytes(std::uint64_t handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = handles_.find(handle);
    return it == handles_.end() ? std::vector<unsigned char>() : it->second;
}

void HostPeer::setScriptText(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    scriptText_ = text;
}

std::string HostPeer::writtenText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writtenText_;
}

void HostPeer::setNewDescriptor(std::uint64_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    newDescriptor_ = handle;
}

void HostPeer::setDocumentTitle(const std::string& title) {
    std::lock_guard<std::mutex> lock(mutex_);
    title_ = title;
}

void HostPeer::setStringValue(const std::string& text, std::int16_t error) {
    std::lock_guard<std::mutex> lock(mutex_);
    stringValue_ = text;
    stringError_ = error;
}

void HostPeer::setRunSuspendCallback(bool run) {
    std::lock_guard<std::mutex> lock(mutex_);
    runSuspendCallback_ = run;
}

void HostPeer::setReply(std::uint32_t requestId, std::uint32_t replyId, const std::vector<unsigned char>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[requestId] = Reply{replyId, bytes};
}

void HostPeer::answerInstead(std::uint32_t requestId, std::uint32_t replyId,
                             const std::vector<unsigned char>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    instead_[requestId] = Reply{replyId, bytes};
}

void HostPeer::queueCommand(std::uint32_t id, const std::vector<unsigned char>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(Reply{id, bytes});
}

std::size_t HostPeer::queuedCommands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_.size();
}

void HostPeer::setReplyDelay(Millis delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    delay_ = delay;
}

void HostPeer::clearReplies() {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.clear();
}

std::vector<PeerRequest> HostPeer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::uint32_t> HostPeer::ids() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint32_t> out;
    for (const PeerRequest& r : requests_)
        out.push_back(r.id);
    return out;
}

std::size_t HostPeer::count(std::uint32_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(), [id](const PeerRequest& r) { return r.id == id; }));
}

void HostPeer::clearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

std::string HostPeer::error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

} // namespace TestHost
} // namespace Zelvo
