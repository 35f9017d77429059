// Loading the OpenCL library at run time and choosing the device: the entry
// table, the device passes with their log lines and error texts, the crash
// guard and the marker file, the algorithm switch and the retry flag.
#include "GpgpuTestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QThread>

#include <cstring>
#include <atomic>
#include <thread>
#include <vector>

#include <sys/resource.h>

using namespace Zelvo::GPGPU;
using ZelvoTest::GpgpuTest;

namespace {

// Counts the non-null pointers in the OpenCL table. The entry list macro expands to one addition
// per function name, so a function added to that list is counted here without a change. The tests
// below expect 0 before a load and after a failed one, and 66 after a good one, so a longer list
// needs a new number there.
int filledEntries() {
    int count = 0;
#define ZELVO_COUNT_ENTRY(name) count += OpenCL.name ? 1 : 0;
    ZELVO_OPENCL_FUNCTIONS(ZELVO_COUNT_ENTRY)
#undef ZELVO_COUNT_ENTRY
    return count;
}

bool hasLine(const QStringList& lines, const QString& line) { return lines.contains(line); }

// For log lines whose tail depends on the machine, such as the device name after "OpenCL device
// info: pthread-".
bool hasLineStartingWith(const QStringList& lines, const QString& prefix) {
    for (const QString& line : lines)
        if (line.startsWith(prefix)) return true;
    return false;
}

} // namespace

// ------------------------------------------------------------ the entry table

// Each case starts from a library that this layer has not loaded (its code
// may stay mapped from an earlier case); the counts are the case's own.
class OpenCLEntryPointsTest : public ::testing::Test {
protected:
    // The layer's counters run on for the whole process, so the values read here, after the reset,
    // are baselines. opened() and exitHandlers() give the difference: with 3 opens before the case
    // and one in it, opened() is 4 - 3 = 1. TearDown resets the layer again so that a later case
    // does not meet the loaded library.
    void SetUp() override {
        Testing::resetLayer();
        m_opened = Testing::libraryOpenCount();
        m_exitHandlers = Testing::exitHandlerCount();
    }
    void TearDown() override { Testing::resetLayer(); }
    int opened() const { return Testing::libraryOpenCount() - m_opened; }
    int exitHandlers() const { return Testing::exitHandlerCount() - m_exitHandlers; }

    int m_opened = 0;
    int m_exitHandlers = 0;
};

TEST_F(OpenCLEntryPointsTest, LoadsTheLibraryOnceAndFillsAllEntries) {
    ASSERT_FALSE(Testing::libraryLoaded());
    EXPECT_EQ(filledEntries(), 0);
    ASSERT_EQ(OpenCLLoadLibrary("libOpenCL.so.1"), 0);
    EXPECT_EQ(filledEntries(), 66);
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(exitHandlers(), 1);

    // The kept pointer shows that the two further loads leave the table as it was. The path that
    // does not exist also returns 0, because a loaded library is answered before the name matters.
    const auto platformIds = OpenCL.clGetPlatformIDs;
    EXPECT_EQ(OpenCLLoadLibrary("libOpenCL.so.1"), 0);
    EXPECT_EQ(OpenCLLoadLibrary("/no/such/library.so"), 0);  // loaded already: not opened again
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(exitHandlers(), 1);
    EXPECT_EQ(OpenCL.clGetPlatformIDs, platformIds);
}

TEST_F(OpenCLEntryPointsTest, AMissingLibraryFailsAndALaterCallTriesAgain) {
    EXPECT_EQ(OpenCLLoadLibrary("/no/such/libOpenCL.so.1"), -1);
    EXPECT_FALSE(Testing::libraryLoaded());
    EXPECT_EQ(filledEntries(), 0);
    // A failed load must leave no trace: no entry filled, no exit handler registered and no memory
    // of the failure, so the good name works right after it in the same process.
    EXPECT_EQ(exitHandlers(), 0);
    EXPECT_EQ(OpenCLLoadLibrary("libOpenCL.so.1"), 0);
    EXPECT_EQ(filledEntries(), 66);
    EXPECT_EQ(exitHandlers(), 1);
}

// A NEEDED entry for libOpenCL would make the dynamic loader ask for the library before main, and
// the program could not start on a machine without OpenCL. Both this test program and the stub are
// examined.
TEST_F(OpenCLEntryPointsTest, NoBinaryNamesTheOpenCLLibraryAsNeeded) {
    for (const QString& binary : {QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), QString::fromUtf8(ZELVO_CL_STUB)}) {
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), binary});
        ASSERT_TRUE(readelf.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(readelf.readAllStandardOutput());
        // Without this check an empty answer from readelf would pass the negative expectation
        // below.
        ASSERT_TRUE(out.contains(QStringLiteral("NEEDED"))) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("libOpenCL"))) << binary.toStdString();
    }
}

// The hooks are set before the library is loaded and take effect in the table filled afterwards. A
// name outside the table is refused with false. The count is per function and each hook fires
// once: with 2 for clGetPlatformIDs, the first call succeeds, the second returns the status and
// the third succeeds again.
TEST_F(OpenCLEntryPointsTest, AFailureHookFailsTheNthCallWithTheStatus) {
    Testing::setLibraryName(nullptr);
    EXPECT_FALSE(Testing::failCall("clNoSuchFunction", 1, CL_OUT_OF_RESOURCES));
    ASSERT_TRUE(Testing::failCall("clGetPlatformIDs", 2, CL_OUT_OF_HOST_MEMORY));
    ASSERT_TRUE(Testing::failCall("clCreateContext", 1, CL_OUT_OF_RESOURCES));
    ASSERT_EQ(OpenCLLoadLibrary("libOpenCL.so.1"), 0);
    cl_uint count = 0;
    EXPECT_EQ(OpenCL.clGetPlatformIDs(0, nullptr, &count), CL_SUCCESS);
    EXPECT_EQ(OpenCL.clGetPlatformIDs(0, nullptr, &count), CL_OUT_OF_HOST_MEMORY);
    EXPECT_EQ(OpenCL.clGetPlatformIDs(0, nullptr, &count), CL_SUCCESS);
    cl_int status = CL_SUCCESS;
    // clCreateContext reports its error through the last argument, so the hook has to write the
    // status there as well as return null. The real function would reject these arguments with
    // CL_INVALID_VALUE, so CL_OUT_OF_RESOURCES can be told apart as the hook's answer.
    EXPECT_EQ(OpenCL.clCreateContext(nullptr, 0, nullptr, nullptr, nullptr, &status), nullptr);
    EXPECT_EQ(status, CL_OUT_OF_RESOURCES);
}

// ------------------------------------------------------------ device choice on PoCL

struct PoclCase {
    const char* name;
    const char* library;       // null: the ICD loader
    bool allowCpu;
    bool emptyVendors;         // OCL_ICD_VENDORS names an empty folder
    const char* maxGroupSize;  // POCL_MAX_WORK_GROUP_SIZE, null: unset
    bool ready;
    bool wg64;
    // The error lines hold the unit, a line number and the OpenCL status, and are compared whole.
    // When a reported line number in the layer moves, the texts in this table and in kStubCases
    // have to move with it.
    const char* expectedLine;  // a log line, or the start of one when it ends in '*'
};

// The rows stop the start at successive points: no library to load, an ICD loader that finds no
// vendor (-1001 is its status for no platform), a platform whose CPU device is not allowed, and
// then two rows that end with a device. The last of these differs by its group limit of 128, which
// turns wg64 on.
const PoclCase kPoclCases[] = {
    {"LibraryHidden", "libZelvoNoSuchOpenCL.so.1", true, false, nullptr, false, false,
     "Error at GPGPU/OCLlayout, 414. Code: -1\n"},
    {"CpuNotAllowed", nullptr, false, false, nullptr, false, false, "Error at GPGPU/OCLlayout, 459. Code: -1\n"},
    {"NoVendors", nullptr, true, true, nullptr, false, false, "Error at GPGPU/OCLlayout, 420. Code: -1001\n"},
    {"CpuAllowed", nullptr, true, false, nullptr, true, false, "OpenCL device info: pthread-*"},
    {"SmallGroups", nullptr, true, false, "128", true, true, "OpenCL device info: pthread-*"},
};

// GoogleTest finds this by argument type and prints the name where it would otherwise dump the
// bytes of the struct, pointers included.
void PrintTo(const PoclCase& c, std::ostream* os) { *os << c.name; }

class PoclDeviceTest : public GpgpuTest, public ::testing::WithParamInterface<PoclCase> {};

TEST_P(PoclDeviceTest, ChoosesTheDeviceOrFallsBackWithoutAnException) {
    const PoclCase& c = GetParam();
    // The order of the test matters here. In the parent process the call runs this case alone in a
    // child and returns true, so the parent has nothing more to do; in the child it returns false
    // and the case goes on. Rows that set neither driver variable skip the call and run in place.
    if ((c.emptyVendors || c.maxGroupSize) && ranInAProcessOfItsOwn()) return;
    m_env.set("ZELVO_OPENCL_ALLOW_CPU", c.allowCpu ? "1" : nullptr);
    if (c.emptyVendors) {
        ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral("vendors")));
        m_env.set("OCL_ICD_VENDORS", m_root + QStringLiteral("/vendors"));
    }
    if (c.maxGroupSize) m_env.set("POCL_MAX_WORK_GROUP_SIZE", c.maxGroupSize);
    // The variables and the library name must be in place before Init, since the first load of the
    // loader and of PoCL reads them.
    Testing::setLibraryName(c.library);
    startApp();

    EXPECT_NO_THROW(layout().Init());
    // This key is not written in the case's settings, and an unwritten key counts as on, so UseGpu
    // below follows the readiness of the device alone.
    layout().SetAlgorithm(QStringLiteral("Vexlor/Option/UseGPU"));
    const QStringList lines = takeTexts();
    EXPECT_EQ(layout().deviceReady(), c.ready);
    EXPECT_EQ(layout().UseGpu(), c.ready);
    // Rows that end without a device expect true as well: a start that fails but returns is no
    // crash, and the next start may try again.
    EXPECT_EQ(user(QStringLiteral("InitOK")).toBool(), true);
    const QString expected = QString::fromUtf8(c.expectedLine);
    // The asterisk is a mark of this table, not of the log. It is cut off before the search, so
    // "OpenCL device info: pthread-*" matches a line that begins with "OpenCL device info:
    // pthread-" whatever the processor is called.
    if (expected.endsWith(QLatin1Char('*'))) {
        EXPECT_TRUE(hasLineStartingWith(lines, expected.chopped(1))) << lines.join(QString()).toStdString();
    } else
        EXPECT_TRUE(hasLine(lines, expected)) << lines.join(QString()).toStdString();
    if (std::strcmp(c.name, "LibraryHidden") == 0) {
        EXPECT_TRUE(hasLine(lines, "Error loading OpenCL library\n"));
    }
    if (std::strcmp(c.name, "CpuNotAllowed") == 0) {
        // One line without a match means that one pass over one platform was made: with the CPU
        // not allowed there is no second pass. The rows with a device see the same line from the
        // GPU pass and then a matched line from the CPU pass.
        EXPECT_TRUE(hasLineStartingWith(lines, "Checking platform: ") &&
                    lines.filter(QStringLiteral(" - no devices matched\n")).size() == 1)
            << lines.join(QString()).toStdString();
    }
    if (c.ready) {
        // Both passes log their lines: no GPU first, then the CPU device.
        EXPECT_EQ(lines.filter(QStringLiteral(" - no devices matched\n")).size(), 1);
        EXPECT_EQ(lines.filter(QStringLiteral(" - device matched; cu's: ")).size(), 1);
        // PoCL's CPU device offers one compute unit per hardware thread, which makes the count
        // predictable on the machine at hand.
        EXPECT_EQ(layout().computeUnits(), std::thread::hardware_concurrency());
        EXPECT_EQ(layout().wg64(), c.wg64);
        // The kernels learn of the small groups through the build options, so the define has to be
        // there exactly when wg64() is true. The space at the end is part of the search, so a
        // longer value such as WG64=10 would not match.
        EXPECT_EQ(layout().buildOptions(2).find("-D WG64=1 ") != std::string::npos, c.wg64);
        EXPECT_NE(layout().context(), nullptr);
        EXPECT_NE(*layout().queue(), nullptr);
        EXPECT_GT(layout().globalMemSize(), 0u);
        EXPECT_GT(layout().localMemSize(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PoclDeviceTest, ::testing::ValuesIn(kPoclCases),
                         [](const ::testing::TestParamInfo<PoclCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the crash guard and the marker

TEST_F(GpgpuTest, InitOKFalseLeavesTheLibraryAlone) {
    setUser(QStringLiteral("InitOK"), false);
    startApp();
    layout().Init();
    // The whole log is compared, so a start that went one step further and logged it would fail
    // here. The setting also has to stay false at the end, because a refused start must not clear
    // the guard.
    EXPECT_EQ(takeTexts(), QStringList({"OCL-i.0\n", "OCL-i.1\n", "OCL-i.+\n"}));
    EXPECT_FALSE(Testing::libraryLoaded());
    EXPECT_FALSE(layout().deviceReady());
    EXPECT_FALSE(user(QStringLiteral("InitOK")).toBool());
}

TEST_F(GpgpuTest, TheMarkerFileStopsBeforeTheLibrary) {
    // The fixture has pointed HOME at this folder. The file is closed empty: its presence alone
    // stops the start.
    QFile marker(m_root + QStringLiteral("/home/zelvo-no-gpu.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    startApp();
    EXPECT_NO_THROW(layout().Init());
    const std::vector<ZelvoTest::LogLine> log = takeLog();
    bool blinder = false;
    // The type is compared together with the text, so the full log lines are taken here and not
    // just their texts.
    for (const ZelvoTest::LogLine& line : log)
        blinder |= line.type == QtDebugMsg && line.text == "GPGPU Blinder detected: Initialization canceled\n";
    EXPECT_TRUE(blinder);
    EXPECT_FALSE(Testing::libraryLoaded());
    EXPECT_FALSE(layout().deviceReady());
    EXPECT_TRUE(user(QStringLiteral("InitOK")).toBool());
    // The start is guarded by this process's marker, not by the shared
    // setting: "InitOK" is only written once the start has returned.
    EXPECT_EQ(texts(log).filter(QStringLiteral("Set InitOK to ")), QStringList({"Set InitOK to 1\n"}));
}

namespace {

// The size this process has mapped (with a sanitizer, its shadow too).
std::uint64_t mappedBytes() {
    // The first field of statm is the total mapped size in pages, and 64 bytes are enough to hold
    // it. For example 100000 pages of 4096 bytes give 409600000. A file that cannot be opened
    // gives 0, which the caller rejects.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.read(64).split(' ').value(0).toULongLong() * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

} // namespace

// Under an address-space limit (ulimit -v) that leaves the driver no room
// for its start, where PoCL would end the process when its threads cannot
// be made, the start leaves the driver alone with a line the default rules
// keep and the run computes on the CPU; with room left it takes the device.
// The limit is this process's own, set for the start alone as what it may
// map beyond what it has mapped already.
TEST_F(GpgpuTest, AnAddressSpaceLimitWithoutRoomForTheDriverLeavesTheGpuOff) {
    // The stub and the application object are brought in before the size is measured, so what they
    // map counts as mapped already and does not use up the room of the cases.
    useStub();
    startApp();
    struct rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    const struct Case {
        const char* name;
        std::uint64_t room;
        bool taken;
    } cases[] = {{"512 MiB left", std::uint64_t(512) << 20, false}, {"8 GiB left", std::uint64_t(8) << 30, true}};
    // The order of the rows matters. The refused start comes first and must leave the layer able
    // to start, which the second row proves with the same object. The other way round, the library
    // would already be loaded when the first expectation asks for it not to be.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t mapped = mappedBytes();
        ASSERT_GT(mapped, 0u);
        struct rlimit limited = before;
        // The limit is the present size plus the room: a process with 300 MiB mapped gets 812 MiB
        // in the first row. Only the soft limit changes, so it can be raised back without
        // privileges, and a hard limit below the wanted value skips the case because setrlimit
        // would refuse it.
        limited.rlim_cur = rlim_t(mapped + c.room);
        if (before.rlim_max != RLIM_INFINITY && limited.rlim_cur > before.rlim_max) GTEST_SKIP() << "hard limit";
        takeLog();
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
        layout().Init();
        // The old limit returns before the log is read and checked, so the test's own allocations
        // do not run under it.
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);
        const std::vector<ZelvoTest::LogLine> log = takeLog();
        int refusals = 0;
        for (const ZelvoTest::LogLine& line : log) {
            if (!line.text.startsWith(QStringLiteral("Not enough memory for the OpenCL start ("))) continue;
            ++refusals;
            EXPECT_EQ(line.type, QtCriticalMsg);
            EXPECT_TRUE(line.text.endsWith(QStringLiteral("needed): this run computes on the CPU\n")))
                << line.text.toStdString();
        }
        EXPECT_EQ(refusals, c.taken ? 0 : 1) << texts(log).join(QString()).toStdString();
        EXPECT_EQ(Testing::libraryLoaded(), c.taken);
        EXPECT_EQ(layout().deviceReady(), c.taken);
        EXPECT_TRUE(user(QStringLiteral("InitOK")).toBool()) << "nothing crashed";
    }
}

// Run by the crash guard's tests only: a start in another process, on the
// parent's settings and home, that aborts in the device choice
// (ZELVO_TEST_CHILD_STOP=abort) or stops there until it is killed (hang; it
// says so by creating "hanging" in the parent's folder).
TEST_F(GpgpuTest, DISABLED_ChildStopsInDeviceInitialisation) {
    // Without the variable the case skips itself, so a run that includes disabled tests does not
    // stop here.
    const QByteArray root = qgetenv("ZELVO_TEST_CHILD_ROOT");
    if (root.isEmpty()) GTEST_SKIP();
    const QString parent = QString::fromLocal8Bit(root);
    // The fixture's SetUp has already pointed the settings at this child's own folder. They are
    // turned to the parent's before the application object exists, so that what the start records
    // about itself is found by the parent and by the next child.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, parent + QStringLiteral("/config-user"));
    m_env.set("HOME", parent + QStringLiteral("/home"));
    m_env.set("XDG_DATA_HOME", parent + QStringLiteral("/data"));
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    if (qgetenv("ZELVO_TEST_CHILD_STOP") == "hang") {
        std::strcpy(stub->hangIn, "clGetDeviceIDs");
        const QByteArray flag = root + "/hanging";
        // Strictly less, because strcpy also writes the terminating zero: a path of n characters
        // needs n + 1 bytes.
        ASSERT_LT(flag.size(), static_cast<int>(sizeof stub->hangFlag));
        std::strcpy(stub->hangFlag, flag.constData());
    } else {
        std::strcpy(stub->abortIn, "clGetDeviceIDs");
    }
    startApp();
    layout().Init();
    // Reached only if Init returns. The process then ends with a failed test and not by a signal,
    // which the parent can tell apart.
    FAIL() << "the stub should have stopped the process";
}

namespace {

// Starts the child above on this test's folder.
void startChild(QProcess& child, const QString& root, const char* stop) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVO_TEST_CHILD_ROOT"), root);
    env.insert(QStringLiteral("ZELVO_TEST_CHILD_STOP"), QString::fromLatin1(stop));
    // With handle_abort=0 the sanitizer leaves SIGABRT alone, so the abort ends the process by the
    // signal and QProcess reports CrashExit. The leak check is off because a stopped start has no
    // chance to release anything.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_abort=0"));
    child.setProcessEnvironment(env);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=GpgpuTest.DISABLED_ChildStopsInDeviceInitialisation"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
}

} // namespace

// A start that crashes is retried once by the next one; a crash in that
// retry too turns the GPU off, and the next start leaves the driver alone.
TEST_F(GpgpuTest, ACrashInStartUpIsRetriedOnceAndACrashInTheRetryTurnsTheGpuOff) {
    for (const char* which : {"the first start", "its retry"}) {
        SCOPED_TRACE(which);
        QProcess child;
        startChild(child, m_root, "abort");
        ASSERT_TRUE(child.waitForFinished(60000));
        // For the second child this also shows that one crash does not yet keep a start away from
        // the driver: it can only crash there if it got that far.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "it reached the driver and crashed there";
    }
    // user() opens a new QSettings object, so it reads what the other process wrote.
    EXPECT_EQ(user(QStringLiteral("InitOK")).toBool(), false);

    useStub();
    startApp();
    layout().Init();
    const QStringList log = takeTexts();
    EXPECT_EQ(log.filter(QStringLiteral("OCL-i.")), QStringList({"OCL-i.0\n", "OCL-i.1\n", "OCL-i.+\n"}));
    EXPECT_FALSE(Testing::libraryLoaded());
    EXPECT_EQ(user(QStringLiteral("InitOK")).toBool(), false);
}

// A start going on in another process, and one that was killed from
// outside in the middle, are no crashes: this process's start takes the
// device all the same, and the killed one leaves nothing behind.
TEST_F(GpgpuTest, AStartGoingOnOrKilledElsewhereLeavesThisStartAlone) {
    QProcess child;
    startChild(child, m_root, "hang");
    const QString flag = m_root + QStringLiteral("/hanging");
    // Waits up to 6000 times 10 ms, one minute, and gives up early if the child ends. The stub
    // creates the flag file from inside the driver call, so once it exists the other start is
    // known to be in the middle.
    for (int i = 0; i < 6000 && !QFile::exists(flag) && child.state() != QProcess::NotRunning; ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(flag)) << "the other start never reached the driver";

    useStub();
    startApp();
    layout().Init();
    EXPECT_TRUE(layout().deviceReady()) << "the start going on elsewhere turned this one off";
    EXPECT_TRUE(user(QStringLiteral("InitOK")).toBool());

    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    // The layer holds the device from the start above. It is released so that the second Init
    // makes a whole start again, this time next to whatever the killed process left.
    layout().ReleaseContext();
    layout().Init();
    EXPECT_TRUE(layout().deviceReady()) << "the killed start turned the GPU off";
    EXPECT_TRUE(user(QStringLiteral("InitOK")).toBool());
    QStringList left;
    // The whole folder of the case is searched, hidden files included, so the check does not
    // depend on where the guard files are kept.
    QDirIterator it(m_root, {QStringLiteral("start-*.guard")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) left << it.next();
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

// ------------------------------------------------------------ device choice on the stub

namespace {

// Gives both the platforms and their devices different names, because in a tie such as 16 and 16
// the compute units cannot tell which one was chosen; only the name in the log can.
void twoPlatforms(ZelvoStub::Config& c, cl_uint first, cl_uint second) {
    c.platformCount = 2;
    std::strcpy(c.platforms[0].name, "A");
    std::strcpy(c.platforms[0].device.name, "Device A");
    c.platforms[0].device.computeUnits = first;
    std::strcpy(c.platforms[1].name, "B");
    std::strcpy(c.platforms[1].device.name, "Device B");
    c.platforms[1].device.computeUnits = second;
}

} // namespace

// computeUnits and wg64 are compared only in rows that expect a device; in the others they are
// fillers. configure is a plain function pointer, so its lambdas cannot capture anything.
struct StubCase {
    const char* name;
    void (*configure)(ZelvoStub::Config&);
    const char* failFunction;  // a table function whose first call fails, or null
    cl_int failStatus;
    bool ready;
    cl_uint computeUnits;
    bool wg64;
    const char* expectedLine;
};

// The code at the end of an error line is the status of the failed call: -5 for
// CL_OUT_OF_RESOURCES, -6 for CL_OUT_OF_HOST_MEMORY, -30 for CL_INVALID_VALUE. It is 0 where the
// calls succeeded and their answer was the problem, as with no platform or a lacking extension.
const StubCase kStubCases[] = {
    {"SecondPlatformHasMoreUnits", [](ZelvoStub::Config& c) { twoPlatforms(c, 8, 16); }, nullptr, 0, true, 16, false,
     "OpenCL device info: Device B driver: 1.0\n"},
    {"TieKeepsTheFirst", [](ZelvoStub::Config& c) { twoPlatforms(c, 16, 16); }, nullptr, 0, true, 16, false,
     "OpenCL device info: Device A driver: 1.0\n"},
    {"UnitsLogged", [](ZelvoStub::Config& c) { twoPlatforms(c, 8, 16); }, nullptr, 0, true, 16, false,
     "Checking platform: A - device matched; cu's: 8d\n"},
    {"LargeGroups", [](ZelvoStub::Config&) {}, nullptr, 0, true, 8, false, "Set InitOK to 1\n"},
    {"GroupOf128", [](ZelvoStub::Config& c) { c.platforms[0].device.maxWorkGroupSize = 128; }, nullptr, 0, true, 8,
     true, "Set InitOK to 1\n"},
    {"ItemsOf16By8",
     [](ZelvoStub::Config& c) {
         // The group limit stays as the stub has it and only the item sizes shrink, to 16 by 8 =
         // 128 items. That has to set wg64 just as a group limit of 128 does.
         c.platforms[0].device.itemSizes[0] = 16;
         c.platforms[0].device.itemSizes[1] = 8;
     },
     nullptr, 0, true, 8, true, "Set InitOK to 1\n"},
    {"NoByteAddressableStore",
     [](ZelvoStub::Config& c) { std::strcpy(c.platforms[0].device.extensions, "cl_khr_fp64"); }, nullptr, 0, false,
     0, false, "Error at GPGPU/OCLlayout, 496. Code: 0\n"},
    {"NoPlatform", [](ZelvoStub::Config& c) { c.platformCount = 0; }, nullptr, 0, false, 0, false,
     "Error at GPGPU/OCLlayout, 423. Code: 0\n"},
    {"PlatformIdsFail", [](ZelvoStub::Config&) {}, "clGetPlatformIDs", CL_OUT_OF_HOST_MEMORY, false, 0, false,
     "Error at GPGPU/OCLlayout, 420. Code: -6\n"},
    {"PlatformNameFails", [](ZelvoStub::Config&) {}, "clGetPlatformInfo", CL_INVALID_VALUE, false, 0, false,
     "Error at GPGPU/OCLlayout, 437. Code: -30\n"},
    {"OnlyACpu", [](ZelvoStub::Config& c) { c.platforms[0].device.type = CL_DEVICE_TYPE_CPU; }, nullptr, 0, true, 8,
     false, "Checking platform: Stub Platform - device matched; cu's: 8d\n"},
    {"ContextFails", [](ZelvoStub::Config&) {}, "clCreateContext", CL_OUT_OF_RESOURCES, false, 0, false,
     "Error at GPGPU/OCLlayout, 518. Code: -5\n"},
    {"QueueFails", [](ZelvoStub::Config&) {}, "clCreateCommandQueue", CL_OUT_OF_RESOURCES, false, 0, false,
     "Error at GPGPU/OCLlayout, 522. Code: -5\n"},
};

void PrintTo(const StubCase& c, std::ostream* os) { *os << c.name; }

class StubDeviceTest : public GpgpuTest, public ::testing::WithParamInterface<StubCase> {};

TEST_P(StubDeviceTest, ChoosesByComputeUnitsAndChecksTheDevice) {
    const StubCase& c = GetParam();
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    // The stub is configured and the failing call is set before Init, which reads both while it
    // chooses the device.
    c.configure(*stub);
    if (c.failFunction) {
        ASSERT_TRUE(Testing::failCall(c.failFunction, 1, c.failStatus));
    }
    startApp();
    EXPECT_NO_THROW(layout().Init());
    const QStringList lines = takeTexts();
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.expectedLine))) << lines.join(QString()).toStdString();
    EXPECT_EQ(layout().deviceReady(), c.ready);
    if (c.ready) {
        EXPECT_EQ(layout().computeUnits(), c.computeUnits);
        EXPECT_EQ(layout().wg64(), c.wg64);
    } else {
        // A failed start must give back what it made. When the queue fails, a context exists
        // already and has to be released; in rows that stop earlier both counters are 0.
        EXPECT_EQ(stub->contextsCreated.load(), stub->contextsReleased.load());
    }
    EXPECT_TRUE(user(QStringLiteral("InitOK")).toBool());
}

INSTANTIATE_TEST_SUITE_P(Cases, StubDeviceTest, ::testing::ValuesIn(kStubCases),
                         [](const ::testing::TestParamInfo<StubCase>& info) { return std::string(info.param.name); });

TEST_F(GpgpuTest, ACpuOnlyDeviceNeedsTheSwitch) {
    m_env.set("ZELVO_OPENCL_ALLOW_CPU", nullptr);
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    stub->platforms[0].device.type = CL_DEVICE_TYPE_CPU;
    startApp();
    layout().Init();
    const QStringList lines = takeTexts();
    EXPECT_TRUE(lines.contains("Checking platform: Stub Platform - no devices matched\n"));
    EXPECT_TRUE(lines.contains("Error at GPGPU/OCLlayout, 459. Code: -1\n"));
    EXPECT_FALSE(layout().deviceReady());
}

TEST_F(GpgpuTest, ASecondInitWithoutADeviceFailsAtTheStaleDevice) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    ASSERT_TRUE(layout().deviceReady());
    layout().ReleaseContext();
    EXPECT_EQ(stub->contextsReleased.load(), 1);
    EXPECT_EQ(stub->queuesReleased.load(), 1);
    EXPECT_FALSE(layout().deviceReady());
    stub->platforms[0].hasDevice = false;
    // Drops the lines of the first start, so the check below can only find those of the second.
    // This one ends at 460, while a layer that has not had a device yet ends at 459, as in the
    // case above.
    takeLog();
    layout().Init();
    EXPECT_TRUE(takeTexts().contains("Error at GPGPU/OCLlayout, 460. Code: -1\n"));
    EXPECT_FALSE(layout().deviceReady());
}

// ------------------------------------------------------------ algorithm and retry

TEST_F(GpgpuTest, SetAlgorithmFollowsTheSettingOnlyWhenReady) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    setUser(QStringLiteral("Vexlor/Option/UseGPU"), true);
    setUser(QStringLiteral("Other/UseGPU"), false);
    startApp();
    // Before Init the setting is already true, yet the answer is no: readiness comes first and the
    // setting is asked after it. Once the device is ready, a key holding false turns the GPU off
    // and a key that was not written leaves it on.
    layout().SetAlgorithm(QStringLiteral("Vexlor/Option/UseGPU"));
    EXPECT_FALSE(layout().UseGpu());
    EXPECT_EQ(takeTexts(), QStringList({"OCL-sO: \n", "OCL-sO.b2\n", "OCL-sO.c\n", "OCL-sO.+\n"}));
    layout().Init();
    layout().SetAlgorithm(QStringLiteral("Vexlor/Option/UseGPU"));
    EXPECT_TRUE(layout().UseGpu());
    layout().SetAlgorithm(QStringLiteral("Other/UseGPU"));
    EXPECT_FALSE(layout().UseGpu());
    layout().SetAlgorithm(QStringLiteral("Never/Written"));
    EXPECT_TRUE(layout().UseGpu());
    EXPECT_TRUE(takeTexts().contains("OCL-sO: Other/UseGPU\n"));
}

TEST_F(GpgpuTest, RetryOnCpuRaisesTheFlagAndTurnsTheAlgorithmOff) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    layout().RetryOnCpu();  // no algorithm yet: no setting
    EXPECT_TRUE(takeTexts().contains("Algorithm retry due to error in GPU implementation\n"));
    // Taking the flag also clears it, so one failure leads to one retry.
    EXPECT_TRUE(layout().TakeRetryFlag());
    EXPECT_FALSE(layout().TakeRetryFlag());
    EXPECT_FALSE(m_app->settings()->value(QStringLiteral("Vexlor/Option/UseGPU")).isValid());

    layout().SetAlgorithm(QStringLiteral("Vexlor/Option/UseGPU"));
    ASSERT_TRUE(layout().UseGpu());
    // From a work thread the key is written on the application thread.
    std::thread worker([] { layout().RetryOnCpu(); });
    worker.join();
    // The switch is off as soon as the worker has returned, while the setting is still unwritten:
    // its write waits in the application thread's event queue until processEvents runs it. The
    // last lines show that the stored false then keeps the GPU off when the algorithm is set
    // again.
    EXPECT_FALSE(layout().UseGpu());
    EXPECT_FALSE(m_app->settings()->value(QStringLiteral("Vexlor/Option/UseGPU")).isValid());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_app->settings()->value(QStringLiteral("Vexlor/Option/UseGPU")), QVariant(false));
    EXPECT_TRUE(layout().TakeRetryFlag());
    layout().SetAlgorithm(QStringLiteral("Vexlor/Option/UseGPU"));
    EXPECT_FALSE(layout().UseGpu());
}

// ------------------------------------------------------------ flags across threads

namespace {
// Swallows the log of the 6000 retries below.
void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

// Work threads raise the retry flag while others take it and read UseGpu:
// every raise before the last take is seen by some take, none twice.
TEST(OpenCLlayoutConcurrency, RetryFlagRaisedAndTakenFromManyThreads) {
    // There is no fixture here and no application object is made, so RetryOnCpu has to work
    // without one. The handler is process-wide and is put back at the end.
    const QtMessageHandler previous = qInstallMessageHandler(quietHandler);
    OpenCLlayout& layout = OpenCLlayout::instance();
    constexpr int kRounds = 2000;
    std::atomic<int> taken{0};
    std::atomic<bool> raising{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) layout.RetryOnCpu();
        });
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            while (raising.load()) {
                if (layout.TakeRetryFlag()) ++taken;
                EXPECT_FALSE(layout.UseGpu());
            }
        });
    // The raising threads are joined before the takers are told to stop, so the takers look for
    // the flag during all the raises. A raise after a taker's last look is picked up by the take
    // that follows the joins.
    for (int t = 0; t < 3; ++t) threads[std::size_t(t)].join();
    raising = false;
    for (std::size_t t = 3; t < threads.size(); ++t) threads[t].join();
    if (layout.TakeRetryFlag()) ++taken;
    // The flag holds one bit, so several raises can merge into one take and no exact count is
    // possible. At least one take must succeed, and there can be no more than the 3 * 2000 = 6000
    // raises.
    EXPECT_GE(taken.load(), 1);
    EXPECT_LE(taken.load(), 3 * kRounds);
    EXPECT_FALSE(layout.TakeRetryFlag());
    qInstallMessageHandler(previous);
}
