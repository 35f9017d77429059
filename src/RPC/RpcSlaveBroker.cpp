#include "RPC/RpcSlaveBroker.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcSemaphore.h"

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/sync/named_semaphore.hpp>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

namespace Zelvo {
namespace RPC {

namespace {

namespace bip = boost::interprocess;

constexpr const char* Unit = "RPC/RpcSlaveBroker";

// The mapped file: descriptor, length and address of the mapping.
struct MappedFileImpl {
    int fd = -1;
    std::size_t length = 0;
    void* address = nullptr;
};

// The process-wide state of the channel.
struct BrokerState {
    MappedFileImpl file;
    std::unique_ptr<bip::named_semaphore> master;
    std::unique_ptr<bip::named_semaphore> slave;
    // The slave semaphore again, for waits on the monotonic clock.
    std::unique_ptr<MonotonicSemaphoreWait> slaveWait;
    bool flagMode = false;
    // The max data size the header gave when the file was checked; later
    // changes of the header field cannot widen the payload area.
    std::uint32_t maxDataSize = 0;
};

BrokerState g_broker;
pid_t g_hostId = 0;
std::atomic<int> g_timeoutSeconds{RpcSlaveBroker::DefaultTimeoutSeconds};

void unmapFile() {
    if (g_broker.file.address)
        ::munmap(g_broker.file.address, g_broker.file.length);
    if (g_broker.file.fd >= 0)
        ::close(g_broker.file.fd);
    g_broker.file = MappedFileImpl{};
    g_broker.maxDataSize = 0;
}

void mapFile(const char* name) {
    rpcLog("[MappedFileImpl] name=%s\n", name);
    const int fd = ::open(name, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        raiseHostFailure(HostFailure::SlaveOpenFailed);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) {
        ::close(fd);
        raiseHostFailure(HostFailure::SlaveOpenFailed);
    }
    // Nothing of a file shorter than the header may be read.
    if (end < static_cast<off_t>(RpcMsgPad::HeaderSize)) {
        ::close(fd);
        rpcAssertLog("%s (file %lld bytes, header %u bytes)\n", hostFailureText(HostFailure::MappedFileTooShort),
                     static_cast<long long>(end), RpcMsgPad::HeaderSize);
        raiseHostFailure(HostFailure::MappedFileTooShort);
    }
    rpcLog("[MappedFileImpl] before mmap\n");
    void* address = ::mmap(nullptr, static_cast<std::size_t>(end), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        ::close(fd);
        raiseHostFailure(HostFailure::SlaveMmapFailed);
    }
    g_broker.file.fd = fd;
    g_broker.file.length = static_cast<std::size_t>(end);
    g_broker.file.address = address;
    rpcLog("[MappedFileImpl] slave file created\n");
}

// The header must describe a payload area that the file really holds and
// that can carry the largest fixed message; otherwise the channel is closed
// again before anything else reads it.
void checkMappedSize() {
    const RpcMsgPad* pad = static_cast<const RpcMsgPad*>(g_broker.file.address);
    const std::uint32_t maxData = pad->max_data_size;
    const std::uint64_t needed = std::uint64_t(RpcMsgPad::HeaderSize) + maxData;
    if (maxData >= RpcMsgPad::MinDataSize && needed <= g_broker.file.length) {
        g_broker.maxDataSize = maxData;
        return;
    }
    const HostFailure failure =
        maxData < RpcMsgPad::MinDataSize ? HostFailure::MaxDataSizeTooSmall : HostFailure::MappedFileTooShort;
    rpcAssertLog("%s (file %llu bytes, max data size %u, needs %llu bytes and at least %u of data)\n",
                 hostFailureText(failure), static_cast<unsigned long long>(g_broker.file.length), maxData,
                 static_cast<unsigned long long>(needed), RpcMsgPad::MinDataSize);
    unmapFile();
    raiseHostFailure(failure);
}

// The host may cut the file while the channel is open: every page past the
// new end is then a SIGBUS on the next access. Each exchange looks at the
// file's size first and ends with the channel's error instead. (A cut in
// the moment between this look and the access still ends by SIGBUS.)
void checkMappedFile() {
    if (g_broker.file.fd < 0)
        return;
    const std::uint64_t announced = std::uint64_t(RpcMsgPad::HeaderSize) + g_broker.maxDataSize;
    struct stat st;
    if (::fstat(g_broker.file.fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= announced)
        return;
    const long long size = ::fstat(g_broker.file.fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    rpcAssertLog("RpcSlaveBroker: the mapped file has %lld bytes, the header announced %llu\n", size,
                 static_cast<unsigned long long>(announced));
    raiseHostFailure(HostFailure::MappedFileShrunk, static_cast<int>(std::min<long long>(size, 0x7fffffff)));
}

RpcMsgPad* checkedPad() {
    RpcMsgPad* pad = RpcSlaveBroker::pad();
    ZELVO_RPC_ASSERT(Unit, pad);
    checkMappedFile();
    return pad;
}

// A semaphore wait of at most `milliseconds`. An interrupted wait counts as
// not taken: the caller's slice loop simply waits again.
bool semaphoreTimedWait(MonotonicSemaphoreWait& semaphore, int milliseconds) {
    return semaphore.wait(milliseconds);
}

bool semaphoreTryWait(bip::named_semaphore& semaphore) {
    try {
        return semaphore.try_wait();
    } catch (const bip::interprocess_exception& e) {
        if (e.get_native_error() == EINTR)
            return false;
        throw;
    }
}

// Decrements flag_slave when it is above 0, without logging.
bool tryTakeFlagSlave(RpcMsgPad* pad) {
    std::uint32_t current = padLoad(pad->flag_slave);
    while (current > 0) {
        if (__atomic_compare_exchange_n(&pad->flag_slave, &current, current - 1, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE))
            return true;
    }
    return false;
}

[[noreturn]] void hostGoneExit() {
    rpcLog("### Slave: host is not running anymore\n");
    rpcAlert("Slave: host is not running anymore");
    std::fflush(nullptr);
    ::_exit(1);
}

bool inWorkerRange(std::uint32_t id) {
    return id > S2M_First && id < S2M_Last;
}

} // namespace

bool processAlive(pid_t pid) {
    if (pid <= 0)
        return false;
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    // kill() still finds a process that has ended but was not yet reaped.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::ifstream stat(path);
    if (!stat)
        return errno != ENOENT;  // without /proc the kill() answer stands
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return true;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X' && state != 'x';
}

RpcMsgPad* RpcSlaveBroker::pad() {
    return static_cast<RpcMsgPad*>(g_broker.file.address);
}

bool RpcSlaveBroker::isOpen() {
    return g_broker.file.address != nullptr;
}

bool RpcSlaveBroker::flagMode() {
    return isOpen() && g_broker.flagMode;
}

std::size_t RpcSlaveBroker::mappedLength() {
    return g_broker.file.length;
}

pid_t RpcSlaveBroker::hostId() {
    return g_hostId;
}

void RpcSlaveBroker::setHostId(pid_t pid) {
    g_hostId = pid;
}

int RpcSlaveBroker::timeoutSeconds() {
    return g_timeoutSeconds.load();
}

void RpcSlaveBroker::setTimeoutSeconds(int seconds) {
    g_timeoutSeconds.store(seconds);
}

std::string RpcSlaveBroker::semaphoreBase(const std::string& path) {
    std::string base = path;
    const std::size_t slash = base.rfind('/');
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    const std::size_t backslash = base.rfind('\\');
    if (backslash != std::string::npos)
        base = base.substr(backslash + 1);
    return base;
}

bool RpcSlaveBroker::initBroker(const char* name) {
    rpcLog("RpcSlaveBroker::initBroker(), byte order = %d\n", 1234);
    if (isOpen())
        return true;
    ZELVO_RPC_ASSERT(Unit, name);

    mapFile(name);
    checkMappedSize();
    rpcLog("RpcSlaveBroker::initBroker(), file mapped\n");

    RpcMsgPad* p = pad();
    g_broker.flagMode = padLoad(p->broken_system) != 0;
    if (!g_broker.flagMode) {
        const std::string base = semaphoreBase(name);
        const std::string masterName = "/" + base + "_m";
        const std::string slaveName = "/" + base + "_s";
        g_broker.master = std::make_unique<bip::named_semaphore>(bip::open_only, masterName.c_str());
        g_broker.slave = std::make_unique<bip::named_semaphore>(bip::open_only, slaveName.c_str());
        g_broker.slaveWait = std::make_unique<MonotonicSemaphoreWait>(slaveName);
    }
    rpcLog("RpcSlaveBroker::initBroker(), semaphores ready, master [%p], slave [%p], broken_system = %d\n",
           static_cast<void*>(g_broker.master.get()), static_cast<void*>(g_broker.slave.get()),
           int(padLoad(p->broken_system)));
    const std::uint32_t masterPid = padLoad(p->master_pid);
    rpcLog("RpcSlaveBroker::InitBroker: master pid = %d\n", static_cast<int>(masterPid));
    if (g_hostId == 0) {
        g_hostId = static_cast<pid_t>(masterPid);
        rpcLog("RpcSlaveBroker::InitBroker: set host_id to pid = %d\n", static_cast<int>(g_hostId));
    }

    const std::uint32_t version = padLoad(p->RpcDataVersion);
    if (version != RpcMsgPad::DataVersion)
        raiseHostFailure(HostFailure::IncompatibleVersion, static_cast<int>(version),
                         static_cast<int>(RpcMsgPad::DataVersion));
    return true;
}

void RpcSlaveBroker::doneBroker() {
    rpcLog("RpcSlaveBroker::doneBroker\n");
    g_broker.master.reset();
    g_broker.slaveWait.reset();
    g_broker.slave.reset();
    unmapFile();
    g_broker.flagMode = false;
}

std::uint32_t RpcSlaveBroker::message_code() {
    return padLoad(checkedPad()->message_code);
}

std::uint32_t RpcSlaveBroker::data_size() {
    return padLoad(checkedPad()->data_size);
}

std::uint32_t RpcSlaveBroker::get_max_data_size() {
    return isOpen() ? g_broker.maxDataSize : 0;
}

bool RpcSlaveBroker::byte_order_differs() {
    const RpcMsgPad* p = pad();
    return p && p->byte_order != RpcMsgPad::ByteOrderMark;
}

bool RpcSlaveBroker::is_host_alive() {
    return processAlive(g_hostId);
}

void RpcSlaveBroker::post_flag_master() {
    const std::uint32_t count = __atomic_add_fetch(&checkedPad()->flag_master, 1u, __ATOMIC_ACQ_REL);
    rpcLog("post_flag_master(), %d\n", static_cast<int>(count));
}

void RpcSlaveBroker::post_flag_slave() {
    const std::uint32_t count = __atomic_add_fetch(&checkedPad()->flag_slave, 1u, __ATOMIC_ACQ_REL);
    rpcLog("post_flag_slave(), %d\n", static_cast<int>(count));
}

bool RpcSlaveBroker::try_flag_slave() {
    const bool ok = tryTakeFlagSlave(checkedPad());
    rpcLog(ok ? "try_flag_slave() : ok\n" : "try_flag_slave() : false\n");
    return ok;
}

bool RpcSlaveBroker::timed_flag_slave(int milliseconds) {
    RpcMsgPad* p = checkedPad();
    bool ok = tryTakeFlagSlave(p);
    if (!ok) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            if ((ok = tryTakeFlagSlave(p)))
                break;
            if (std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    rpcLog(ok ? "timed_flag_slave() : ok\n" : "timed_flag_slave() : false\n");
    return ok;
}

bool RpcSlaveBroker::slave_wait(int milliseconds) {
    if (!isOpen())
        return false;
    if (g_broker.flagMode)
        return timed_flag_slave(milliseconds);
    if (!g_broker.slaveWait)
        return false;
    return semaphoreTimedWait(*g_broker.slaveWait, milliseconds);
}

void RpcSlaveBroker::post_master() {
    if (g_broker.master)
        g_broker.master->post();
}

bool RpcSlaveBroker::send_message(std::uint32_t id, const void* buff, std::size_t buff_len, bool ignore) {
    RpcMsgPad* p = checkedPad();
    if (padLoad(p->message_code) == M2S_Stop)
        raiseHostFailure(HostFailure::StopEncountered);
    ZELVO_RPC_ASSERT(Unit, S2M_First < id && id < S2M_Last);

    padExchange(p->message_code, id);
    if (buff_len) {
        rpcLog("RpcSlaveBroker::send_message( %d [%p size:%d] )\n", static_cast<int>(id), buff,
               static_cast<int>(std::min<std::size_t>(buff_len, 0x7fffffff)));
        ZELVO_RPC_ASSERT(Unit, buff);
        ZELVO_RPC_ASSERT(Unit, buff_len <= RpcMsgPad::MaxDataSize);
        ZELVO_RPC_ASSERT_TEXT(Unit, buff_len <= get_max_data_size(), "buff_len <= pad()->get_max_data_size()");
        std::memcpy(p->data(), buff, buff_len);
    } else {
        rpcLog("RpcSlaveBroker::send_message( %d )\n", static_cast<int>(id));
    }
    padExchange(p->data_size, static_cast<std::uint32_t>(buff_len));

    if (g_broker.flagMode)
        post_flag_master();
    else
        g_broker.master->post();

    // On the monotonic clock: a change of the wall clock neither ends the
    // wait early nor stretches it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds());
    if (!is_host_alive())
        hostGoneExit();

    for (;;) {
        const bool taken = g_broker.flagMode ? timed_flag_slave(WaitSliceMs)
                                             : semaphoreTimedWait(*g_broker.slaveWait, WaitSliceMs);
        if (taken)
            break;
        checkMappedFile();
        if (padLoad(p->host_fatal) != 0)
            raiseHostFailure(HostFailure::HostFatal);
        if (std::chrono::steady_clock::now() >= deadline) {
            if (!ignore)
                raiseHostFailure(HostFailure::Timeout);
            rpcLog("... ignoring timeout ...\n");
        }
        if (!is_host_alive())
            hostGoneExit();
    }

    checkMappedFile();
    std::uint32_t code = padLoad(p->message_code);
    if (inWorkerRange(code)) {
        // The signal came before the answer: give the master one time slice.
        rpcLog("___ slave sync: yield ___\n");
        sched_yield();
        if (g_broker.flagMode) {
            if (try_flag_slave())
                post_flag_slave();
        } else if (semaphoreTryWait(*g_broker.slave)) {
            g_broker.slave->post();
        }
        code = padLoad(p->message_code);
    }
    const std::uint32_t size = padLoad(p->data_size);
    rpcLog("master msg %d [%d]\n", static_cast<int>(code), static_cast<int>(size));
    if (code > M2S_First && code < M2S_Last)
        return true;
    rpcLog("M2S_First:%d M2S_Last:%d\n", static_cast<int>(M2S_First), static_cast<int>(M2S_Last));
    rpcAssertLog("master msg %d [%d]\n", static_cast<int>(code), static_cast<int>(size));
    raiseHostFailure(HostFailure::SynchronizationError);
}

bool RpcSlaveBroker::send_msg(std::uint32_t id, const SimpleMsgBase& message, bool ignore) {
    return send_message(id, &message, message.size, ignore);
}

void RpcSlaveBroker::receive_msg(SimpleMsgBase& message) {
    RpcMsgPad* p = checkedPad();
    const std::uint32_t total = padLoad(p->data_size);
    // The payload area holds no more than this; a larger size is the
    // master's fault and must not make us read past it.
    ZELVO_RPC_ASSERT_TEXT(Unit, total <= get_max_data_size(), "total <= pad()->get_max_data_size()");
    SimpleMsgBase::load(message, p->data(), total);
}

void SimpleMsgBase::load(SimpleMsgBase& record, const void* source, std::uint32_t total) {
    if (total < sizeof(std::uint32_t))
        raiseHostFailure(HostFailure::LoadSmallBuffer);
    std::uint32_t s = 0;
    std::memcpy(&s, source, sizeof s);
    const std::uint32_t e = record.size;
    if (s != total || s != e)
        rpcLog("SimpleMsgBase::load()  : expected %08X, size in buffer %08X, total %d\n", e, s,
               static_cast<int>(total));
    if (s > total)
        raiseHostFailure(HostFailure::LoadSmallBuffer);
    if (s != e)
        raiseHostFailure(HostFailure::LoadInvalidSize);
    std::memcpy(static_cast<void*>(&record), source, s);
}

bool RpcSlaveBroker::receive_data_block(void* buffer, std::int64_t size) {
    if (!buffer || size == 0)
        return false;
    if (size < 0 || size > RpcMsgPad::MaxDataStreamSize)
        raiseHostFailure(HostFailure::DataStreamTooLarge);
    rpcLog("receiving data stream (size:%d)\n", static_cast<int>(size));

    RpcMsgPad* p = checkedPad();
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::uint32_t block_number = 0;
    for (;;) {
        checkMappedFile();
        const std::uint32_t block_size = padLoad(p->data_size);
        const std::uint32_t bnum = padLoad(p->block_number);
        rpcLog("data stream, block # %d, block size %d\n", static_cast<int>(bnum), static_cast<int>(block_size));
        ZELVO_RPC_ASSERT(Unit, message_code() == M2S_DataStream);
        ZELVO_RPC_ASSERT(Unit, block_size > 0);
        ZELVO_RPC_ASSERT(Unit, block_size <= RpcMsgPad::MaxDataSize);
        ZELVO_RPC_ASSERT_TEXT(Unit, block_size <= get_max_data_size(), "block_size <= pad()->get_max_data_size()");
        ZELVO_RPC_ASSERT(Unit, bnum == block_number);
        ZELVO_RPC_ASSERT(Unit, block_size <= size);  // size: the bytes still missing
        std::memcpy(out, p->data(), block_size);
        out += block_size;
        size -= block_size;
        if (size == 0)
            return true;
        ++block_number;
        send_message(S2M_NextDataBlock, nullptr, 0);
    }
}

bool RpcSlaveBroker::send_data_block(const void* buffer, std::int64_t size) {
    if (!buffer)
        return false;
    if (size < 0 || size > RpcMsgPad::MaxDataStreamSize)
        raiseHostFailure(HostFailure::DataStreamTooLarge);
    rpcLog("sending data stream (size:%d)\n", static_cast<int>(size));
    if (size == 0)
        return true;

    RpcMsgPad* p = checkedPad();
    // A block must fit both the protocol's limit and this channel's payload.
    const std::int64_t blockLimit = std::min<std::int64_t>(RpcMsgPad::MaxDataSize, get_max_data_size());
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    bool first_pass = true;
    for (std::uint32_t block = 0; size > 0; ++block) {
        ZELVO_RPC_ASSERT(Unit, first_pass || message_code() == M2S_ClearToSend);
        const std::int64_t chunk = std::min(size, blockLimit);
        padExchange(p->block_number, block);
        send_message(S2M_DataBlock, in, static_cast<std::size_t>(chunk));
        in += chunk;
        size -= chunk;
        first_pass = false;
    }
    return true;
}

} // namespace RPC
} // namespace Zelvo
