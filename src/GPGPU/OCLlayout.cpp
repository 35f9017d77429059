#include "GPGPU/OCLlayout.h"

#include "GPGPU/CompileThread.h"
#include "GPGPU/OpenCLhelpers.h"
#include "app/FileReplace.h"
#include "app/Locations.h"
#include "app/Product.h"
#include "app/ApplicationContext.h"
#include "base/RegularFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <boost/crc.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zelvo {
namespace GPGPU {

namespace {

constexpr std::size_t kInfoBufferSize = 1024;
constexpr std::size_t kExtensionsBufferSize = 65535;
constexpr std::size_t kBuildLogBufferSize = 65535;
constexpr std::size_t kCacheHeaderSize = 12;
// No program binary of this system comes near this.
constexpr qint64 kMaxCacheFileBytes = qint64(256) << 20;
constexpr cl_uint kMaxPlatforms = 8;

[[noreturn]] void fail(int line) {
    throw std::runtime_error("GPGPU/OCLlayout, " + std::to_string(line));
}

bool cpuDevicesAllowed() { return qgetenv("ZELVO_OPENCL_ALLOW_CPU") == "1"; }

// Uses the folder only when it is a real folder of this user, and makes it
// private to the user; creates it (private) when it is missing.
QString privateFolder(const QString& path) {
    if (path.isEmpty()) return QString();
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::lstat(native.constData(), &info) != 0) {
        if (::mkdir(native.constData(), 0700) != 0 || ::lstat(native.constData(), &info) != 0) return QString();
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return QString();
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) return QString();
    return path;
}

QString cacheFolder() {
    return privateFolder(Locations::writable(Locations::Cache));
}

QString tempCacheFolder(bool withoutSubfolder) {
    const QString primary = cacheFolder();
    if (primary.isEmpty()) return QString();
    const QString tmp = privateFolder(Locations::joinPath(primary, QStringLiteral("tmp")));
    if (tmp.isEmpty() || withoutSubfolder) return tmp;
    return privateFolder(Locations::joinPath(tmp, QStringLiteral("win32")));
}

QString cacheFileIn(const QString& folder, const char* name) {
    if (folder.isEmpty()) return QString();
    return folder + QLatin1Char('/') + QStringLiteral("program") + QString::fromUtf8(name) + QStringLiteral(".cache");
}

std::uint32_t readWord(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// The binary of a valid cache file: at least one byte after the header,
// written for this device and this source, checksum matching.
bool readCacheFile(QFile& file, std::uint32_t hash, std::uint32_t sourceCrc, QByteArray& binary) {
    const qint64 size = file.size();
    if (size < qint64(kCacheHeaderSize) + 1) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size) return false;
    if (readWord(bytes, 4) != hash || readWord(bytes, 8) != sourceCrc) return false;
    boost::crc_32_type checksum;
    checksum.process_bytes(bytes.constData() + 4, 4);
    checksum.process_bytes(bytes.constData() + kCacheHeaderSize, std::size_t(bytes.size()) - kCacheHeaderSize);
    if (checksum.checksum() != readWord(bytes, 0)) return false;
    binary = bytes.mid(int(kCacheHeaderSize));
    return true;
}

// The names of cache files this process has refused: each is told once,
// however often its program is looked up before a build replaces it.
std::mutex g_refusedMutex;
std::set<QString> g_refusedCaches;

// Opens a program cache file only when it is a regular file: a named pipe
// at its name would block the opening until a writer came, a device would
// read for ever. A missing file is no cache, quietly; anything else is
// refused with one line, and the program is then built from source, its
// cache written in that name's place.
bool openCacheFile(QFile& file, const QString& path) {
    if (path.isEmpty()) return false;
    QString reason;
    if (Zelvo::missingOrRegularFile(path, reason)) {
        if (!QFileInfo::exists(path)) return false;
        if (Zelvo::openRegularFile(file, path, reason)) return true;
    }
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(g_refusedMutex);
        first = g_refusedCaches.insert(path).second;
    }
    if (first) qWarning("Program cache %s not read (%s): the program is built from source\n", qPrintable(path),
                        qPrintable(reason));
    return false;
}

void logBuildLog(cl_program program, cl_device_id device) {
    std::vector<char> text(kBuildLogBufferSize + 1, '\0');
    std::size_t size = 0;
    const cl_int status = OpenCL.clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, kBuildLogBufferSize,
                                                       text.data(), &size);
    if (status == CL_SUCCESS && size >= 3) qWarning("Build log:\n%s\n", text.data());
}

} // namespace

std::uint32_t crc32(const void* data, std::size_t size) {
    boost::crc_32_type engine;
    engine.process_bytes(data, size);
    return engine.checksum();
}

QString programCachePath(const char* name) {
    const QString folder = cacheFolder();
    if (!name || !*name) return folder;
    return cacheFileIn(folder, name);
}

QString tempProgramCachePath(const char* name, bool withoutSubfolder) {
    const QString folder = tempCacheFolder(withoutSubfolder);
    if (!name) return folder;
    return cacheFileIn(folder, name);
}

// ------------------------------------------------------------ the object

OpenCLlayout& OpenCLlayout::instance() {
    static OpenCLlayout layout;
    return layout;
}

OpenCLlayout::OpenCLlayout() : m_compileThread(new CompileThread) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() != QThread::currentThread()) moveToThread(app->thread());
}

OpenCLlayout::~OpenCLlayout() = default;

void OpenCLlayout::Init() {
    qWarning("OCL-i.0\n");
    ClearProgramCaches();
    qWarning("OCL-i.1\n");
    if (ReadInitOK() && BeginGuardedStart()) {
        qWarning("OCL-i.2\n");
        InitDevice();
        qWarning("OCL-i.3\n");
        EndGuardedStart();
    }
    qWarning("OCL-i.+\n");
}

namespace {

// Temporary files of a replacement (app/FileReplace.h) older than this were
// left by a process that ended while writing; a writer that runs takes a
// fraction of a second.
constexpr qint64 kLeftoverTemporaryAgeSeconds = 600;

// Whether the bytes are a whole cache file, for any device and source: at
// least one byte after the header, its checksum matching.
bool wholeCacheFile(const QByteArray& bytes) {
    if (std::size_t(bytes.size()) < kCacheHeaderSize + 1) return false;
    boost::crc_32_type checksum;
    checksum.process_bytes(bytes.constData() + 4, 4);
    checksum.process_bytes(bytes.constData() + kCacheHeaderSize, std::size_t(bytes.size()) - kCacheHeaderSize);
    return checksum.checksum() == readWord(bytes, 0);
}

// Removes `name` in `dir` when it is still the file `fd` reads; a file that
// another process renamed into its place meanwhile stays.
void removeIfStill(const QDir& dir, const QString& name, int fd) {
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    struct stat opened, now;
    if (::fstat(fd, &opened) != 0 || ::lstat(path.constData(), &now) != 0) return;
    if (opened.st_dev == now.st_dev && opened.st_ino == now.st_ino) ::unlink(path.constData());
}

} // namespace

void OpenCLlayout::ClearProgramCaches() {
    // Other runs may be reading and writing the same files now: a cache
    // file is written whole under a temporary name and renamed into place,
    // and whoever reads it checks its device and source, so whole files stay
    // (a stale one is replaced by the next build of its program). What goes
    // is what no run can use: a cache file that is not whole, and temporary
    // files that a run ended while writing left behind.
    const QDateTime leftoverBefore = QDateTime::currentDateTime().addSecs(-kLeftoverTemporaryAgeSeconds);
    for (const QString& folder : {programCachePath(nullptr), tempProgramCachePath(nullptr, true)}) {
        if (folder.isEmpty()) continue;
        QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.cache")}, QDir::Files | QDir::Hidden)) {
            // Only regular files are read: a special file is no cache and
            // stays for the build of its program to replace.
            QFile file;
            QString reason;
            if (!Zelvo::openRegularFile(file, dir.filePath(name), reason)) continue;
            // Outside input: a cache larger than any program binary is no cache.
            const qint64 size = file.size();
            const QByteArray bytes = size <= kMaxCacheFileBytes ? file.read(size) : QByteArray();
            if (!wholeCacheFile(bytes)) removeIfStill(dir, name, file.handle());
        }
        for (const QString& name :
             dir.entryList({QStringLiteral(".*.cache.new-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
            const QFileInfo info(dir.filePath(name));
            if (info.isFile() && !info.isSymLink() && info.lastModified() < leftoverBefore) dir.remove(name);
        }
    }
}

bool OpenCLlayout::ReadInitOK() const {
    ApplicationContext* app = ApplicationContext::current();
    if (!app) return true;
    return app->settingsGroup(QString()).value(QStringLiteral("InitOK"), true).toBool();
}

void OpenCLlayout::WriteInitOK(bool value) {
    if (ApplicationContext* app = ApplicationContext::current()) {
        app->settingsGroup(QString()).setValue(QStringLiteral("InitOK"), value);
        app->settings()->sync();
    }
    qWarning("Set InitOK to %d\n", value ? 1 : 0);
}

void OpenCLlayout::SaveInitOK() { WriteInitOK(!initFailed()); }

namespace {

constexpr int kGuardSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kGuardSignalCount = sizeof kGuardSignals / sizeof kGuardSignals[0];
int g_guardFd = -1;
struct sigaction g_guardPrevious[kGuardSignalCount];

// A fatal signal inside a guarded step: the marker says so, and the signal
// goes on to the action it had before (the same fault again, or the raised
// signal once this handler has returned).
void onGuardedCrash(int sig) {
    static const char kText[] = "crashed\n";
    if (g_guardFd >= 0 && ::write(g_guardFd, kText, sizeof kText - 1) > 0) ::fsync(g_guardFd);
    for (int i = 0; i < kGuardSignalCount; ++i)
        if (kGuardSignals[i] == sig) ::sigaction(sig, &g_guardPrevious[i], nullptr);
    ::raise(sig);
}

// The start time of a process in clock ticks since boot (field 22 of its
// stat line); 0 when it has none (gone, or ended and not yet reaped).
unsigned long long processStartTime(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.read(4096);
    const int close = line.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields[0] is the state (field 3); the start time is field 22.
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X") return 0;
    return fields[19].toULongLong();
}

QString guardMarkerName(qint64 pid) {
    return QStringLiteral("start-%1.guard").arg(pid);
}

} // namespace

bool OpenCLlayout::BeginGuardedStart() {
    const QString folder = cacheFolder();
    bool crashed = false;
    bool crashedInRetry = false;
    if (!folder.isEmpty()) {
        QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("start-*.guard")}, QDir::Files | QDir::Hidden)) {
            QFile file;
            QString reason;
            if (!Zelvo::openRegularFile(file, dir.filePath(name), reason)) continue;
            // Outside input: a marker is a few short lines.
            const QList<QByteArray> lines = file.read(256).split('\n');
            file.close();
            const QList<QByteArray> head = lines.value(0).split(' ');
            const qint64 pid = head.value(0).toLongLong();
            const unsigned long long started = head.value(1).toULongLong();
            const bool retry = head.value(2) == "retry";
            if (pid == QCoreApplication::applicationPid()) continue;
            if (pid > 0 && started != 0 && processStartTime(pid) == started) continue;  // a start going on now
            const bool crash = lines.contains("crashed");
            qWarning("GPU start of process %lld left unfinished%s\n", static_cast<long long>(pid),
                     crash ? (retry ? " by a crash in its retry" : " by a crash") : "");
            crashed |= crash;
            crashedInRetry |= crash && retry;
            dir.remove(name);
        }
    }
    if (crashedInRetry) {
        WriteInitOK(false);
        return false;
    }
    if (!ReadInitOK()) return false;
    m_guardRetry = m_guardRetry || crashed;
    if (folder.isEmpty()) return true;

    const qint64 self = QCoreApplication::applicationPid();
    m_guardMarker = QDir(folder).filePath(guardMarkerName(self));
    const QByteArray text = QByteArray::number(self) + ' ' + QByteArray::number(processStartTime(self)) +
                            (m_guardRetry ? " retry\n" : " first\n");
    const int fd = ::open(QFile::encodeName(m_guardMarker).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::write(fd, text.constData(), static_cast<std::size_t>(text.size())) != text.size()) {
        qWarning("Cannot write the GPU start marker\n");
    }
    ::fsync(fd);
    g_guardFd = fd;
    struct sigaction action = {};
    action.sa_handler = onGuardedCrash;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kGuardSignalCount; ++i) ::sigaction(kGuardSignals[i], &action, &g_guardPrevious[i]);
    return true;
}

void OpenCLlayout::EndGuardedStart() {
    if (g_guardFd >= 0) {
        for (int i = 0; i < kGuardSignalCount; ++i) ::sigaction(kGuardSignals[i], &g_guardPrevious[i], nullptr);
        ::close(g_guardFd);
        g_guardFd = -1;
    }
    if (!m_guardMarker.isEmpty()) QFile::remove(m_guardMarker);
    m_guardMarker.clear();
    SaveInitOK();
}

namespace {

// What the driver's start maps, measured with PoCL: its compiler's code
// and data, and for each processor a thread of its device with its stack
// and the malloc arena the thread gets (8 + 64 MiB); 1.31 GiB on 15
// processors.
std::uint64_t openCLStartRoom() {
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    return (std::uint64_t(256) << 20) + std::uint64_t(processors > 0 ? processors : 1) * (std::uint64_t(80) << 20);
}

// The address space the process may still map under its limit (ulimit -v);
// false when it has no limit or the mapped size cannot be read.
bool addressSpaceLeft(std::uint64_t& left) {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return false;
    bool ok = false;
    const std::uint64_t pages = statm.read(64).split(' ').value(0).toULongLong(&ok);
    if (!ok) return false;
    const std::uint64_t mapped = pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
    left = mapped < limit.rlim_cur ? limit.rlim_cur - mapped : 0;
    return true;
}

QByteArray mebibytes(std::uint64_t bytes) { return QByteArray::number(qulonglong(bytes >> 20)) + " MiB"; }

} // namespace

void OpenCLlayout::InitDevice() {
    // Under an address-space limit the driver may find no room for its
    // threads, and PoCL then ends the process (abort) instead of failing a
    // call: without the room for its start the GPU stays off.
    std::uint64_t left = 0;
    if (addressSpaceLeft(left) && left < openCLStartRoom()) {
        qCritical("Not enough memory for the OpenCL start (%s of address space left under the limit, about %s "
                  "needed): this run computes on the CPU\n",
                  mebibytes(left).constData(), mebibytes(openCLStartRoom()).constData());
        setDeviceReady(false);
        return;
    }
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    QFile marker((homes.isEmpty() ? QString() : homes.first()) + QDir::separator() +
                 QStringLiteral("zelvo-no-gpu.txt"));
    if (marker.open(QIODevice::ReadOnly)) {
        qDebug("GPGPU Blinder detected: Initialization canceled\n");
        setDeviceReady(false);
        marker.close();
        return;
    }

    cl_int status = CL_SUCCESS;
    try {
        const int loaded = OpenCLLoadLibrary(openCLLibraryName().c_str());
        if (loaded != 0) {
            status = loaded;
            qWarning("Error loading OpenCL library\n");
            fail(kLineLibrary);
        }

        cl_platform_id platforms[kMaxPlatforms] = {};
        cl_uint platformCount = 0;
        status = OpenCL.clGetPlatformIDs(kMaxPlatforms, platforms, &platformCount);
        if (status != CL_SUCCESS) fail(kLinePlatformIds);
        if (platformCount == 0) {
            qWarning("No OpenCL platform available\n");
            fail(kLineNoPlatform);
        }
        platformCount = std::min(platformCount, kMaxPlatforms);

        cl_uint best = 0;
        const auto pass = [&](cl_device_type type) {
            for (cl_uint p = 0; p < platformCount; ++p) {
                char name[kInfoBufferSize] = {};
                status = OpenCL.clGetPlatformInfo(platforms[p], CL_PLATFORM_NAME, sizeof name - 1, name, nullptr);
                if (status != CL_SUCCESS) fail(kLinePlatformName);
                const QByteArray message = QByteArrayLiteral("Checking platform: ") + QByteArray(name);
                cl_device_id device = nullptr;
                cl_uint deviceCount = 0;
                status = OpenCL.clGetDeviceIDs(platforms[p], type, 1, &device, &deviceCount);
                if (status == CL_SUCCESS && deviceCount > 0 && device) {
                    cl_uint units = 0;
                    if (OpenCL.clGetDeviceInfo(device, CL_DEVICE_MAX_COMPUTE_UNITS, sizeof units, &units, nullptr) !=
                        CL_SUCCESS)
                        units = 0;
                    if (units > best) {
                        m_platform = platforms[p];
                        m_device = device;
                        best = units;
                    }
                    qWarning("%s - device matched; cu's: %ud\n", message.constData(), units);
                } else {
                    qWarning("%s - no devices matched\n", message.constData());
                }
            }
        };
        pass(CL_DEVICE_TYPE_GPU | CL_DEVICE_TYPE_ACCELERATOR);
        if (best == 0 && cpuDevicesAllowed()) pass(CL_DEVICE_TYPE_CPU);

        if (!m_platform || !m_device) fail(kLineNoDevice);
        if (best == 0) fail(kLineStaleDevice);

        char deviceName[kInfoBufferSize] = {};
        char driver[kInfoBufferSize] = {};
        status = OpenCL.clGetDeviceInfo(m_device, CL_DEVICE_NAME, sizeof deviceName - 1, deviceName, nullptr);
        if (status != CL_SUCCESS) fail(kLineDeviceName);
        OpenCL.clGetDeviceInfo(m_device, CL_DRIVER_VERSION, sizeof driver - 1, driver, nullptr);
        const QByteArray info = QByteArrayLiteral("OpenCL device info: ") + QByteArray(deviceName) +
                                QByteArrayLiteral(" driver: ") + QByteArray(driver) + '\n';
        qWarning("%s", info.constData());

        cl_uint dimensions = 0;
        status = OpenCL.clGetDeviceInfo(m_device, CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS, sizeof dimensions,
                                        &dimensions, nullptr);
        if (status != CL_SUCCESS) fail(kLineItemDimensions);
        m_maxWorkItemSizes.assign(dimensions, 0);
        status = OpenCL.clGetDeviceInfo(m_device, CL_DEVICE_MAX_WORK_ITEM_SIZES, sizeof(std::size_t) * dimensions,
                                        m_maxWorkItemSizes.data(), nullptr);
        if (status != CL_SUCCESS) fail(kLineItemSizes);
        status = OpenCL.clGetDeviceInfo(m_device, CL_DEVICE_MAX_WORK_GROUP_SIZE, sizeof m_maxWorkGroupSize,
                                        &m_maxWorkGroupSize, nullptr);
        if (status != CL_SUCCESS) fail(kLineGroupSize);

        m_wg64.store(!(m_maxWorkGroupSize >= 256 && dimensions >= 2 && m_maxWorkItemSizes[0] >= 16 &&
                       m_maxWorkItemSizes[1] >= 16),
                     std::memory_order_release);

        std::vector<char> extensions(kExtensionsBufferSize + 1, '\0');
        status = OpenCL.clGetDeviceInfo(m_device, CL_DEVICE_EXTENSIONS, kExtensionsBufferSize, extensions.data(),
                                        nullptr);
        if (status != CL_SUCCESS) fail(kLineExtensions);
        if (!std::strstr(extensions.data(), "cl_khr_byte_addressable_store")) fail(kLineByteAddressable);

        status = OpenCL.clGetDeviceInfo(m_device, CL_DEVICE_LOCAL_MEM_SIZE, sizeof m_localMemSize, &m_localMemSize,
                                        nullptr);
        if (status != CL_SUCCESS) fail(kLineLocalMem);
        status = OpenCL.clGetDeviceInfo(m_device, CL_DEVICE_GLOBAL_MEM_SIZE, sizeof m_globalMemSize,
                                        &m_globalMemSize, nullptr);
        if (status != CL_SUCCESS) fail(kLineGlobalMem);

        m_computeUnits = best;

        m_context = OpenCL.clCreateContext(nullptr, 1, &m_device, nullptr, nullptr, &status);
        if (status != CL_SUCCESS || !m_context) fail(kLineContext);
        m_queue = OpenCL.clCreateCommandQueue(m_context, m_device, 0, &status);
        if (status != CL_SUCCESS || !m_queue) fail(kLineQueue);

        setDeviceReady(true);
    } catch (const std::runtime_error& e) {
        qWarning("Error at %s. Code: %d\n", e.what(), int(status));
        ReleaseContext();
        setDeviceReady(false);
    }
}

void OpenCLlayout::SetAlgorithm(const QString& key) {
    qWarning("OCL-sO: %s\n", m_algorithm.toUtf8().constData());
    qWarning("OCL-sO.b2\n");
    m_algorithm = key;
    qWarning("OCL-sO.c\n");
    bool allowed = true;
    if (ApplicationContext* app = ApplicationContext::current())
        allowed = app->settingsGroup(QString()).value(key, true).toBool();
    m_useGpu.store(allowed && deviceReady(), std::memory_order_release);
    qWarning("OCL-sO.+\n");
}

void OpenCLlayout::RetryOnCpu() {
    qWarning("Algorithm retry due to error in GPU implementation\n");
    m_useGpu.store(false, std::memory_order_release);
    m_retryFlag.store(true, std::memory_order_release);
    const QString key = m_algorithm;
    if (key.isEmpty()) return;
    QCoreApplication* app = ApplicationContext::current() ? QCoreApplication::instance() : nullptr;
    if (!app) return;
    if (QThread::currentThread() == app->thread())
        writeAlgorithmSetting(key, false);
    else
        QMetaObject::invokeMethod(app, [this, key] { writeAlgorithmSetting(key, false); }, Qt::QueuedConnection);
}

void OpenCLlayout::writeAlgorithmSetting(const QString& key, bool value) {
    if (ApplicationContext* app = ApplicationContext::current()) app->settingsGroup(QString()).setValue(key, value);
}

void OpenCLlayout::ReleaseContext() {
    m_kernels.clear();
    if (m_queue) {
        OpenCL.clReleaseCommandQueue(m_queue);
        m_queue = nullptr;
    }
    if (m_context) {
        OpenCL.clReleaseContext(m_context);
        m_context = nullptr;
    }
    setDeviceReady(false);
    m_useGpu.store(false, std::memory_order_release);
}

// ------------------------------------------------------------ programs

void OpenCLlayout::registerProgram(ProgramDesc& desc) {
    desc.slot = programSlot(desc.source + std::to_string(desc.typeIndex));
}

cl_program* OpenCLlayout::programSlot(const std::string& key) {
    return &m_programs.emplace(key, nullptr).first->second;
}

bool OpenCLlayout::firstRegistration(const std::string& family) {
    std::lock_guard<std::mutex> lock(m_familiesMutex);
    return m_families.insert(family).second;
}

void OpenCLlayout::registerKernel(ProgramDesc& desc, const std::string& kernel) {
    const auto program = m_programs.find(desc.source + std::to_string(desc.typeIndex));
    if (program == m_programs.end()) return;
    const std::string key = kernel + std::to_string(desc.typeIndex);
    if (m_kernels.count(key)) return;
    m_kernels.emplace(key, &program->second);
    desc.kernelNames.push_back(kernel);
}

cl_program* OpenCLlayout::kernelSlot(const std::string& key) const {
    const auto found = m_kernels.find(key);
    return found == m_kernels.end() ? nullptr : found->second;
}

std::string OpenCLlayout::buildOptions(int typeIndex) const {
    std::string options;
    switch (typeIndex) {
    case 0:
        options = "-D CT_Type=uchar -D CT_IntermediateType=uint -D CT_SignedIntermediateType=int "
                  "-D CT_integralValue=1 -D CT_minValue=0 -D CT_maxValue=255 -D CT_TypeID=-1 "
                  "-D CT_round=convert_uchar_rte -D CT_abs=abs -D CT_clamped=convert_uchar_sat_rte ";
        break;
    case 1:
        options = "-D CT_Type=ushort -D CT_IntermediateType=uint -D CT_SignedIntermediateType=int "
                  "-D CT_integralValue=1 -D CT_minValue=0 -D CT_maxValue=0xFFFF -D CT_TypeID=-2 "
                  "-D CT_round=convert_ushort_rte -D CT_abs=abs -D CT_clamped=convert_ushort_sat_rte ";
        break;
    case 2:
        options = "-D CT_Type=float -D CT_IntermediateType=float -D CT_SignedIntermediateType=float "
                  "-D CT_integralValue=0 -D CT_minValue=0.0f -D CT_maxValue=1.0f -D CT_TypeID=-3 "
                  "-D CT_round=convert_float -D CT_abs=fabs -D CT_clamped(x)=clamp(convert_float(x),0.0f,1.0f) ";
        break;
    default: break;
    }
    if (wg64()) options += "-D WG64=1 ";
    return options;
}

std::uint32_t OpenCLlayout::deviceHash() const {
    const QByteArray version = Zelvo::productVersion().toUtf8();
    boost::crc_32_type hash;
    hash.process_bytes(version.constData(), std::size_t(version.size()));
    for (cl_device_info what : {cl_device_info(CL_DEVICE_NAME), cl_device_info(CL_DEVICE_VENDOR),
                                cl_device_info(CL_DRIVER_VERSION)}) {
        char text[kInfoBufferSize] = {};
        std::size_t size = 0;
        if (OpenCL.clGetDeviceInfo(m_device, what, sizeof text, text, &size) != CL_SUCCESS) continue;
        hash.process_bytes(text, std::min(size, sizeof text));
    }
    return hash.checksum();
}

namespace {

// How long a run waits for a build of the same program by another run.
constexpr std::chrono::seconds kBuildLockWait{300};
constexpr std::chrono::milliseconds kBuildLockPoll{20};

// Builds of one program by parallel runs take turns: the driver's own kernel
// cache is not safe against two processes compiling the same program at once
// (PoCL writes under fixed temporary names there, and the loser's build fails
// with an empty log). The turn is a lock on a file beside the program cache,
// waited for at most kBuildLockWait on a monotonic clock; a run that cannot
// have it (no cache folder, or the wait ran out) builds without it.
class ProgramBuildLock {
public:
    ProgramBuildLock() = default;
    ProgramBuildLock(const ProgramBuildLock&) = delete;
    ProgramBuildLock& operator=(const ProgramBuildLock&) = delete;
    ~ProgramBuildLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing the only descriptor releases the lock
    }

    bool tried() const { return m_tried; }

    void take(const char* name) {
        m_tried = true;
        const QString path = programCachePath(name);
        if (path.isEmpty()) return;
        const QByteArray native = QFile::encodeName(path + QStringLiteral(".lock"));
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + kBuildLockWait;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                m_fd = fd;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                qWarning("Program %s is still being built by another run after %d s; building it here as well\n",
                         name, int(kBuildLockWait.count()));
                break;
            }
            std::this_thread::sleep_for(kBuildLockPoll);
        }
        ::close(fd);
    }

private:
    int m_fd = -1;
    bool m_tried = false;
};

} // namespace

cl_program OpenCLlayout::programFromCache(const char* name, std::uint32_t hash, std::uint32_t sourceCrc) {
    QFile cache;
    const bool opened = openCacheFile(cache, programCachePath(name)) ||
                        openCacheFile(cache, tempProgramCachePath(name, false));
    QByteArray binary;
    if (!opened || !readCacheFile(cache, hash, sourceCrc, binary)) return nullptr;
    const std::size_t length = std::size_t(binary.size());
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(binary.constData());
    cl_int binaryStatus = CL_INVALID_BINARY;
    cl_int status = CL_SUCCESS;
    cl_program program =
        OpenCL.clCreateProgramWithBinary(m_context, 1, &m_device, &length, &bytes, &binaryStatus, &status);
    const bool cached = program && binaryStatus == CL_SUCCESS && status == CL_SUCCESS;
    qDebug("Loading from cache: %d. Device hash: 0x%X\n", cached ? 1 : 0, hash);
    if (!cached && program) {
        OpenCL.clReleaseProgram(program);
        program = nullptr;
    }
    return program;
}

bool OpenCLlayout::BuildProgram(cl_program* out, const char* source, const char* name, const char* options,
                                bool cacheOnly) {
    if (!deviceReady()) return false;
    cl_int status = CL_SUCCESS;
    cl_program program = nullptr;
    bool buildFailed = false;
    try {
        QFile file(QString::fromUtf8(source));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) fail(kLineSourceFile);
        const QByteArray text = file.readAll();
        const std::uint32_t sourceCrc = crc32(text.constData(), std::size_t(text.size()));
        const std::uint32_t hash = deviceHash();
        if (!m_device) fail(kLineBuildNoDevice);

        program = programFromCache(name, hash, sourceCrc);
        bool cached = program != nullptr;
        if (!cached && cacheOnly) return false;

        // Every build of the program, from its cache too, runs in this run's
        // turn; a program another run built while this one waited comes
        // from the cache.
        ProgramBuildLock lock;
        lock.take(name);
        if (!cached) {
            program = programFromCache(name, hash, sourceCrc);
            cached = program != nullptr;
        }
        if (!cached) {
            const char* sourceText = text.constData();
            const std::size_t sourceLength = std::size_t(text.size());
            program = OpenCL.clCreateProgramWithSource(m_context, 1, &sourceText, &sourceLength, &status);
            if (status != CL_SUCCESS || !program) fail(kLineFromSource);
            qDebug("Build from source...\n");
        }

        qWarning("Build (%s; %s)...\n", source, name);
        status = OpenCL.clBuildProgram(program, 1, &m_device, options, nullptr, nullptr);
        logBuildLog(program, m_device);

        if (cached && cacheOnly && status == CL_INVALID_BINARY) {
            OpenCL.clReleaseProgram(program);
            OpenCL.clUnloadCompiler();
            return false;
        }
        bool fromSource = !cached;
        if (status != CL_SUCCESS && !cacheOnly) {
            // Once more from source: after a binary the driver refused, and
            // after a failed build (a driver that failed beside another
            // process's build builds the same source the second time).
            const cl_int firstStatus = status;
            OpenCL.clReleaseProgram(program);
            program = nullptr;
            const char* sourceText = text.constData();
            const std::size_t sourceLength = std::size_t(text.size());
            cl_int createStatus = CL_SUCCESS;
            program = OpenCL.clCreateProgramWithSource(m_context, 1, &sourceText, &sourceLength, &createStatus);
            if (createStatus != CL_SUCCESS || !program) {
                status = createStatus;
                fail(kLineFromSourceAgain);
            }
            if (cached)
                qWarning("Build from cache failed; Build from source(%s; %s)...\n", source, name);
            else
                qWarning("Build failed (code %d); Build from source once more (%s; %s)...\n", int(firstStatus), source,
                         name);
            status = OpenCL.clBuildProgram(program, 1, &m_device, options, nullptr, nullptr);
            logBuildLog(program, m_device);
            fromSource = true;
        }
        if (fromSource && status == CL_SUCCESS) saveProgramCache(program, name, hash, sourceCrc);

        OpenCL.clUnloadCompiler();

        if (status == CL_SUCCESS) {
            if (*out && *out != program) OpenCL.clReleaseProgram(*out);
            *out = program;
            return true;
        }
        buildFailed = true;
        qWarning("\nOpenCL kernels compillation error\n");
        fail(kLineBuildFailed);
    } catch (const std::runtime_error& e) {
        qWarning("Error at %s. Code: %d\n", e.what(), int(status));
        // Kept by the default log rules: the user learns why this run is slow.
        qCritical("OpenCL program %s (%s) not built%s (%s, code %d): this run computes on the CPU\n", name, source,
                  buildFailed ? ", also when built once more" : "", e.what(), int(status));
        if (program) OpenCL.clReleaseProgram(program);
        ReleaseContext();
        setDeviceReady(false);
    }
    return false;
}

void OpenCLlayout::saveProgramCache(cl_program program, const char* name, std::uint32_t hash,
                                    std::uint32_t sourceCrc) {
    const QString primary = programCachePath(name);
    const QString secondary = tempProgramCachePath(name, false);

    cl_uint devices = 0;
    if (OpenCL.clGetProgramInfo(program, CL_PROGRAM_NUM_DEVICES, sizeof devices, &devices, nullptr) != CL_SUCCESS ||
        devices != 1)
        return;
    std::size_t size = 0;
    if (OpenCL.clGetProgramInfo(program, CL_PROGRAM_BINARY_SIZES, sizeof size, &size, nullptr) != CL_SUCCESS)
        return;
    std::vector<unsigned char> binary(size, 0);
    unsigned char* target = binary.data();
    if (OpenCL.clGetProgramInfo(program, CL_PROGRAM_BINARIES, sizeof target, &target, nullptr) != CL_SUCCESS)
        return;
    boost::crc_32_type crc;
    crc.process_bytes(&hash, sizeof hash);
    crc.process_bytes(binary.data(), binary.size());
    const std::uint32_t checksum = crc.checksum();

    // The file is replaced whole (app/FileReplace.h): a failed write keeps
    // the cache that was there; where no file can be made beside the
    // primary path, the secondary one is tried.
    const std::uint32_t header[3] = {checksum, hash, sourceCrc};
    QByteArray bytes(reinterpret_cast<const char*>(header), int(sizeof header));
    bytes.append(reinterpret_cast<const char*>(binary.data()), int(binary.size()));
    FileReplaceResult written;
    if (!primary.isEmpty()) written = replaceFile(primary, bytes);
    if (!written.ok && !written.opened) {
        if (secondary.isEmpty()) return;
        written = replaceFile(secondary, bytes);
        if (!written.opened) return;
    }
    if (!written.ok) qWarning("Program cache not written: %s\n", qPrintable(written.error));
    qDebug("Saving to cache: %d\n", written.ok ? 1 : 0);
}

void OpenCLlayout::queueProgram(const ProgramDesc& desc) {
    if (m_compileThread->isRunning()) return;
    m_compileThread->enqueue(desc);
}

namespace Testing {

void resetLayer() {
    OpenCLlayout& layout = OpenCLlayout::instance();
    layout.m_compileThread->wait();
    layout.m_compileThread->clearQueue();
    for (auto& program : layout.m_programs)
        if (program.second && OpenCL.clReleaseProgram) OpenCL.clReleaseProgram(program.second);
    layout.m_programs.clear();
    layout.m_kernels.clear();
    {
        std::lock_guard<std::mutex> lock(layout.m_familiesMutex);
        layout.m_families.clear();
    }
    layout.ReleaseContext();
    layout.m_platform = nullptr;
    layout.m_device = nullptr;
    layout.m_initFailed.store(false, std::memory_order_release);
    layout.m_guardRetry = false;
    layout.m_guardMarker.clear();
    layout.m_computeUnits = 0;
    layout.m_wg64.store(false, std::memory_order_release);
    layout.m_algorithm.clear();
    layout.m_retryFlag.store(false, std::memory_order_release);
    layout.m_localMemSize = 0;
    layout.m_globalMemSize = 0;
    layout.m_maxWorkGroupSize = 0;
    layout.m_maxWorkItemSizes.clear();
    {
        std::lock_guard<std::mutex> lock(g_refusedMutex);
        g_refusedCaches.clear();
    }
    clearFailures();
    setLibraryName(nullptr);
    OpenCLUnloadLibrary();
}

} // namespace Testing

// ------------------------------------------------------------ program descriptions

bool ProgramDesc::build(const ProgramDesc& desc, bool cacheOnly) {
    OpenCLlayout& layout = OpenCLlayout::instance();
    const bool built = layout.BuildProgram(desc.slot, desc.source.c_str(), desc.name.c_str(), desc.options.c_str(),
                                           cacheOnly);
    if (built) {
        for (const std::string& kernelName : desc.kernelNames) {
            OCLKernel check;
            layout.createKernel(*desc.slot, kernelName.c_str(), check);
            check.release();
        }
    }
    return built;
}

ProgramSet::ProgramSet(const std::string& source, const std::string& family) {
    OpenCLlayout& layout = OpenCLlayout::instance();
    static const int kBits[3] = {8, 16, 32};
    for (int i = 0; i < 3; ++i) {
        ProgramDesc desc;
        desc.source = source;
        desc.options = layout.buildOptions(i);
        desc.name = family + std::to_string(kBits[i]);
        desc.typeIndex = i;
        layout.registerProgram(desc);
        m_programs.push_back(desc);
    }
}

void ProgramSet::addKernel(const std::string& kernel, int mask) {
    if (mask == 0) mask = 4;
    OpenCLlayout& layout = OpenCLlayout::instance();
    for (int i = 0; i < 3; ++i)
        if (mask & (1 << i)) layout.registerKernel(m_programs[std::size_t(i)], kernel);
}

void ProgramSet::submit() {
    OpenCLlayout& layout = OpenCLlayout::instance();
    for (const ProgramDesc& desc : m_programs)
        if (!desc.kernelNames.empty()) layout.queueProgram(desc);
}

} // namespace GPGPU
} // namespace Zelvo
