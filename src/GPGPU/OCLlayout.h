#pragma once
// What the library zelvo_gpgpu (src/GPGPU) holds: openCL layer: library loaded
// at run time, device choice, program builds on a compile thread (its progress
// shown through a hook the interface installs), cached programs, buffers,
// kernels, the GPU blur and the tile run the filters' OpenCL routes share;
// links no widgets.
//
// The one process-wide object of the OpenCL layer. It decides whether GPU
// compute is used at all, chooses the device, owns the context and the
// in-order command queue every buffer and kernel uses, keeps the compiled
// programs (one slot per source and pixel type) with the kernel names
// registered for them, records whether the selected algorithm may run on the
// GPU, and carries the retry flag by which a filter learns that its GPU path
// failed.
//
// The crash guard of a start. While a process touches the driver (the device
// choice, the compilations) a marker of its own lies beside the program
// caches, named by and holding its process id and start time, synced to disk
// before the driver is touched and removed once the step has returned. A
// crash (a fatal signal) inside the step writes "crashed" into the marker.
// A later start that finds the marker of a process that is gone retries the
// GPU: once after a crash, again and again after a kill from outside (which
// leaves no crash mark); a crash in that one retry writes the setting
// "InitOK" false, and later starts leave the driver alone until the
// preferences arm it again. Markers of processes that still run are starts
// going on now: they change nothing, so that parallel runs take the same
// route.
//
// By default only GPU and accelerator devices are taken; with the environment
// variable ZELVO_OPENCL_ALLOW_CPU=1 a second pass over the CPU devices follows
// when the first found none.
//
// Errors in the OpenCL layer: a failed OpenCL call throws
// std::runtime_error("GPGPU/<file>, <line>"), the one error type of the
// layer. Device initialisation, program build and kernel creation catch it,
// log "Error at %s. Code: %d\n" and report failure without an exception; the
// GPU filter classes let it through to the filters' GPU routes, whose frame
// (GPUTileRun::execute) catches it, logs "Error at %s.\n" and retries on the
// CPU (RetryOnCpu); other exceptions pass through. A missing library or
// platform, no usable device, the "InitOK" guard or the marker file leave
// GPU use off instead of failing. Every line of the layer goes to Qt's
// default category (warnings; the marker file and the program cache write
// debug lines; a program that is not built says at critical level, which
// the default log rules keep, that the run computes on the CPU and why);
// there is no catch-all, and nothing here ends the process.
//
// Parallel runs share the program caches. Builds of one program take turns
// across processes (a lock file beside its cache file, waited for a bounded
// time); a run whose turn comes looks at the cache again, so a program built
// meanwhile is loaded, not built a second time. A build that fails is
// retried once from source.

#include "GPGPU/OpenCLEntryPoints.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>


namespace Zelvo {
namespace GPGPU {

class CompileThread;
class OCLKernel;

// One program to build: a kernel source compiled for one pixel type.
struct ProgramDesc {
    std::string source;   // Qt resource path of the kernel source
    std::string options;  // build options of typeIndex
    std::string name;     // family name and bit depth ("Blur32"); names the cache file
    int typeIndex = 0;
    cl_program* slot = nullptr;  // the layout's program slot
    std::vector<std::string> kernelNames;

    // BuildProgram into the slot; on success every registered kernel is
    // created once as a check (a failing one makes the layer not ready but
    // does not change the answer).
    static bool build(const ProgramDesc& desc, bool cacheOnly);
};

// One program family: the source in the three pixel-type variants.
class ProgramSet {
public:
    ProgramSet(const std::string& source, const std::string& family);
    // Bit 1 the 8-bit, bit 2 the 16-bit, bit 4 the float variant; 0 the float variant alone.
    void addKernel(const std::string& kernel, int mask);
    // Builds every variant with kernels from its cache, or queues it for the compile thread.
    void submit();
    const std::vector<ProgramDesc>& programs() const { return m_programs; }

private:
    std::vector<ProgramDesc> m_programs;
};

// Cache file paths of a program name; a null or empty name gives the folder.
// The primary folder is the Cache location, the secondary its subfolder
// "tmp/win32" (withoutSubfolder: "tmp"). Both are private to the user (mode
// 0700); a folder that is a symbolic link or belongs to someone else is not
// used and the path is empty then.
QString programCachePath(const char* name);
QString tempProgramCachePath(const char* name, bool withoutSubfolder);

// CRC-32 (the zlib one) of a byte block.
std::uint32_t crc32(const void* data, std::size_t size);

namespace Testing {
// Takes the layer back to where a process starts: the programs, the
// kernels' slots, the program families registered and the queued builds
// forgotten, the context and the queue released, the device, the flags and
// the algorithm forgotten, the library closed
// (its code stays mapped) and named by default, no failure pending, so
// that the next start loads it and chooses the device again. For tests
// that start the layer more than once in one process; no thread may be
// using it meanwhile.
void resetLayer();
} // namespace Testing

class OpenCLlayout : public QObject {
    Q_OBJECT

public:
    // Lines of the error texts of device initialisation and program build.
    enum ErrorLine : int {
        kLineLibrary = 414,
        kLinePlatformIds = 420,
        kLineNoPlatform = 423,
        kLinePlatformName = 437,
        kLineNoDevice = 459,
        kLineStaleDevice = 460,
        kLineDeviceName = 466,
        kLineItemDimensions = 478,
        kLineItemSizes = 482,
        kLineGroupSize = 485,
        kLineExtensions = 493,
        kLineByteAddressable = 496,
        kLineLocalMem = 508,
        kLineGlobalMem = 511,
        kLineContext = 518,
        kLineQueue = 522,
        kLineSourceFile = 582,
        kLineFromSource = 614,
        kLineBuildNoDevice = 621,
        kLineFromSourceAgain = 634,
        kLineBuildFailed = 660,
    };

    static OpenCLlayout& instance();
    ~OpenCLlayout() override;

    // Start-up of GPU compute behind the crash guard (interface thread).
    void Init();
    bool ReadInitOK() const;
    void WriteInitOK(bool value);
    void SaveInitOK();
    // A step that touches the driver: BeginGuardedStart looks at the markers
    // other processes left, answers whether the step may run ("InitOK" true,
    // no crash after a retry) and then lays this process's marker;
    // EndGuardedStart removes it and writes "InitOK" (SaveInitOK).
    bool BeginGuardedStart();
    void EndGuardedStart();
    // The device choice; called by Init.
    void InitDevice();
    // In the primary folder and "tmp": removes the "*.cache" files that are
    // not whole cache files and the temporary files of replacements left
    // for ten minutes; whole cache files (also those of parallel runs) stay.
    void ClearProgramCaches();

    void SetAlgorithm(const QString& key);
    bool UseGpu() const { return m_useGpu.load(std::memory_order_acquire); }
    // After a failure on the GPU: the algorithm runs on the CPU from now on
    // (also in later processes) and the retry flag is raised.
    void RetryOnCpu();
    bool TakeRetryFlag() { return m_retryFlag.exchange(false, std::memory_order_acq_rel); }
    void ReleaseContext();

    // Programs and kernels.
    void registerProgram(ProgramDesc& desc);
    void registerKernel(ProgramDesc& desc, const std::string& kernel);
    std::string buildOptions(int typeIndex) const;
    bool BuildProgram(cl_program* out, const char* source, const char* name, const char* options, bool cacheOnly);
    void queueProgram(const ProgramDesc& desc);
    // Compiles the queued programs on the compile thread and waits for it,
    // behind the progress UI when one is installed, the caller is the
    // application's thread and somebody may answer it.
    void CompileWithProgress(QObject* parent);

    // What the progress UI made of a compilation: it showed none (the thread
    // is then run without it), the thread finished, or the user cancelled.
    enum eCompileUIResult : int { kCompileUINone = 0, kCompileUIAccepted = 1, kCompileUIRejected = 2 };
    // Shows the progress of thread while it runs, started by the UI, modal
    // over parent; returns once the thread has finished or was never started
    // (kCompileUINone). Installed by the interface layer above this one;
    // an empty function removes it.
    using CompileProgressUI = std::function<eCompileUIResult(CompileThread& thread, QObject* parent)>;
    static void SetCompileProgressUI(CompileProgressUI ui);
    bool createKernel(cl_program program, const char* name, OCLKernel& kernel);
    // The program slot that holds the kernel key (name + type index), null when none.
    cl_program* kernelSlot(const std::string& key) const;
    cl_program* programSlot(const std::string& key);
    // True the first time a program family (the blur, the box kernels) asks
    // in the layer's life, false after that: each family registers its
    // programs once.
    bool firstRegistration(const std::string& family);

    // The chosen device and what was made for it.
    bool deviceReady() const { return m_deviceReady.load(std::memory_order_acquire); }
    void setDeviceReady(bool ready) { m_deviceReady.store(ready, std::memory_order_release); }
    bool initFailed() const { return m_initFailed.load(std::memory_order_acquire); }
    bool wg64() const { return m_wg64.load(std::memory_order_acquire); }
    std::uint32_t computeUnits() const { return m_computeUnits; }
    const QString& algorithm() const { return m_algorithm; }
    cl_context context() const { return m_context; }
    cl_platform_id platform() const { return m_platform; }
    cl_command_queue* queue() { return &m_queue; }
    cl_device_id device() const { return m_device; }
    cl_ulong localMemSize() const { return m_localMemSize; }
    cl_ulong globalMemSize() const { return m_globalMemSize; }
    std::size_t maxWorkGroupSize() const { return m_maxWorkGroupSize; }
    const std::vector<std::size_t>& maxWorkItemSizes() const { return m_maxWorkItemSizes; }
    CompileThread& compileThread() { return *m_compileThread; }

private:
    friend void Testing::resetLayer();

    OpenCLlayout();
    // The device hash of the program cache.
    std::uint32_t deviceHash() const;
    // The program of a valid cache file of name, created from its binary; null when none.
    cl_program programFromCache(const char* name, std::uint32_t hash, std::uint32_t sourceCrc);
    void saveProgramCache(cl_program program, const char* name, std::uint32_t hash, std::uint32_t sourceCrc);
    void writeAlgorithmSetting(const QString& key, bool value);

    std::atomic<bool> m_deviceReady{false};
    std::atomic<bool> m_initFailed{false};
    // This process retries a start that crashed in another one.
    bool m_guardRetry = false;
    QString m_guardMarker;
    std::uint32_t m_computeUnits = 0;
    std::atomic<bool> m_wg64{false};
    QString m_algorithm;
    std::atomic<bool> m_retryFlag{false};
    std::map<std::string, cl_program*> m_kernels;
    std::map<std::string, cl_program> m_programs;
    std::mutex m_familiesMutex;
    std::set<std::string> m_families;
    std::unique_ptr<CompileThread> m_compileThread;
    std::atomic<bool> m_useGpu{false};
    cl_context m_context = nullptr;
    cl_platform_id m_platform = nullptr;
    cl_command_queue m_queue = nullptr;
    cl_device_id m_device = nullptr;
    cl_ulong m_localMemSize = 0;
    cl_ulong m_globalMemSize = 0;
    std::size_t m_maxWorkGroupSize = 0;
    std::vector<std::size_t> m_maxWorkItemSizes;
};

} // namespace GPGPU
} // namespace Zelvo
