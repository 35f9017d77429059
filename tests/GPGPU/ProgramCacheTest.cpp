// Program families, build options and keys, and the binary cache: a build
// from source saves a checked file that later builds load; short, foreign,
// damaged or rejected files are rebuilt and rewritten; the cache folders are
// private to the user and nothing goes to the system temp folder.
#include "GpgpuTestSupport.h"

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/CompileThread.h"
#include "app/Locations.h"
#include "support/SmallDisk.h"

#include <QDateTime>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace Zelvo::GPGPU;
using ZelvoTest::GpgpuTest;

namespace {

// CRC-32 bit by bit (reflected polynomial 0xEDB88320), apart from the layer's.
std::uint32_t referenceCrc(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t word(const QByteArray& bytes, int offset) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.constData() + offset, 4);
    return v;
}
void setWord(QByteArray& bytes, int offset, std::uint32_t v) { std::memcpy(bytes.data() + offset, &v, 4); }

// The checksum field made right for the rest of the file.
void reseal(QByteArray& bytes) { setWord(bytes, 0, referenceCrc(bytes.mid(4, 4) + bytes.mid(12))); }

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int folderMode(const QString& path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 07777);
}

bool hasLineStartingWith(const QStringList& lines, const QString& prefix) {
    for (const QString& line : lines)
        if (line.startsWith(prefix)) return true;
    return false;
}

} // namespace

TEST(ProgramCacheCrcTest, BothCrcsGiveTheCheckValue) {
    const QByteArray check("123456789");
    EXPECT_EQ(referenceCrc(check), 0xCBF43926u);
    EXPECT_EQ(crc32(check.constData(), 9), 0xCBF43926u);
}

TEST_F(GpgpuTest, BuildOptionsAndKeys) {
    useStub();
    startApp();
    layout().Init();
    ASSERT_TRUE(layout().deviceReady());
    EXPECT_EQ(layout().buildOptions(0),
              "-D CT_Type=uchar -D CT_IntermediateType=uint -D CT_SignedIntermediateType=int -D CT_integralValue=1 "
              "-D CT_minValue=0 -D CT_maxValue=255 -D CT_TypeID=-1 -D CT_round=convert_uchar_rte -D CT_abs=abs "
              "-D CT_clamped=convert_uchar_sat_rte ");
    EXPECT_EQ(layout().buildOptions(1),
              "-D CT_Type=ushort -D CT_IntermediateType=uint -D CT_SignedIntermediateType=int -D CT_integralValue=1 "
              "-D CT_minValue=0 -D CT_maxValue=0xFFFF -D CT_TypeID=-2 -D CT_round=convert_ushort_rte -D CT_abs=abs "
              "-D CT_clamped=convert_ushort_sat_rte ");
    EXPECT_EQ(layout().buildOptions(2),
              "-D CT_Type=float -D CT_IntermediateType=float -D CT_SignedIntermediateType=float "
              "-D CT_integralValue=0 -D CT_minValue=0.0f -D CT_maxValue=1.0f -D CT_TypeID=-3 "
              "-D CT_round=convert_float -D CT_abs=fabs -D CT_clamped(x)=clamp(convert_float(x),0.0f,1.0f) ");
    EXPECT_EQ(layout().buildOptions(3), "");

    ProgramSet set(":/Resources/Box.cl", "Box");
    ASSERT_EQ(set.programs().size(), 3u);
    const char* names[3] = {"Box8", "Box16", "Box32"};
    for (int i = 0; i < 3; ++i) {
        const ProgramDesc& desc = set.programs()[std::size_t(i)];
        EXPECT_EQ(desc.name, names[i]);
        EXPECT_EQ(desc.typeIndex, i);
        EXPECT_EQ(desc.options, layout().buildOptions(i));
        EXPECT_EQ(desc.slot, layout().programSlot(":/Resources/Box.cl" + std::to_string(i)));
    }
    set.addKernel("OnlyFloat", 0);
    set.addKernel("NarrowTypes", 3);
    set.addKernel("BoxRow", 7);
    set.addKernel("BoxRow", 7);  // registered already: not again
    EXPECT_EQ(layout().kernelSlot("OnlyFloat2"), set.programs()[2].slot);
    EXPECT_EQ(layout().kernelSlot("OnlyFloat0"), nullptr);
    EXPECT_EQ(layout().kernelSlot("NarrowTypes0"), set.programs()[0].slot);
    EXPECT_EQ(layout().kernelSlot("NarrowTypes1"), set.programs()[1].slot);
    EXPECT_EQ(layout().kernelSlot("NarrowTypes2"), nullptr);
    EXPECT_EQ(set.programs()[0].kernelNames, std::vector<std::string>({"NarrowTypes", "BoxRow"}));
    EXPECT_EQ(set.programs()[2].kernelNames, std::vector<std::string>({"OnlyFloat", "BoxRow"}));

    // A cache-only build without a cache answers false quietly.
    takeLog();
    EXPECT_FALSE(ProgramDesc::build(set.programs()[2], true));
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_TRUE(takeTexts().filter(QStringLiteral("Error")).isEmpty());
}

TEST_F(GpgpuTest, AVariantWithoutKernelsIsNeitherBuiltNorCached) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    EXPECT_EQ(layout().compileThread().count(), 1);
    layout().CompileWithProgress(nullptr);
    EXPECT_EQ(stub->buildsFinished.load(), 1);
    EXPECT_TRUE(QFileInfo::exists(programCachePath("Box32")));
    EXPECT_FALSE(QFileInfo::exists(programCachePath("Box8")));
    EXPECT_FALSE(QFileInfo::exists(programCachePath("Box16")));
}

// The real driver: build from source, a checked cache file, then a load from it.
TEST_F(GpgpuTest, PoclBuildIsSavedCheckedAndLoaded) {
    startApp();
    layout().Init();
    ASSERT_TRUE(layout().deviceReady());
    initResources();
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.addKernel("BoxCol", 4);
    takeLog();
    set.submit();
    ASSERT_EQ(layout().compileThread().count(), 1);
    layout().CompileWithProgress(nullptr);
    const QStringList lines = takeTexts();
    ASSERT_TRUE(layout().deviceReady()) << lines.join(QString()).toStdString();
    EXPECT_TRUE(lines.contains("Build from source...\n")) << lines.join(QString()).toStdString();
    EXPECT_TRUE(lines.contains("Build (:/Resources/Box.cl; Box32)...\n"));
    EXPECT_TRUE(lines.contains("Saving to cache: 1\n"));
    EXPECT_FALSE(hasLineStartingWith(lines, "Loading from cache"));

    const QByteArray file = readFile(programCachePath("Box32"));
    ASSERT_GT(file.size(), 12);
    QFile source(":/Resources/Box.cl");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(word(file, 8), referenceCrc(source.readAll()));
    EXPECT_EQ(word(file, 0), referenceCrc(file.mid(4, 4) + file.mid(12)));
    const std::uint32_t hash = word(file, 4);

    const cl_program before = *set.programs()[2].slot;
    EXPECT_TRUE(ProgramDesc::build(set.programs()[2], true));
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_NE(*set.programs()[2].slot, before);
    const QString loaded = QString::asprintf("Loading from cache: 1. Device hash: 0x%X\n", hash);
    EXPECT_TRUE(takeTexts().contains(loaded));

    // Private folders, and nothing in the system temp folder.
    EXPECT_EQ(folderMode(programCachePath(nullptr)), 0700);
    EXPECT_EQ(folderMode(tempProgramCachePath(nullptr, true)), 0700);
    EXPECT_EQ(folderMode(tempProgramCachePath(nullptr, false)), 0700);
    EXPECT_TRUE(tempProgramCachePath("Box32", false).startsWith(programCachePath(nullptr) + "/tmp/win32/"));
    EXPECT_TRUE(QDir(m_root + "/tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

struct DamageCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
    bool loadAttempted;  // the file passes the checks and the driver is asked
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"TwelveBytes", [](QByteArray& b) { b.truncate(12); }, false},
    {"Empty", [](QByteArray& b) { b.clear(); }, false},
    {"ForeignDevice", [](QByteArray& b) { setWord(b, 4, word(b, 4) ^ 1u); reseal(b); }, false},
    {"OtherSource", [](QByteArray& b) { setWord(b, 8, word(b, 8) ^ 1u); }, false},
    {"FlippedBinaryByte", [](QByteArray& b) { b[b.size() - 1] = char(b[b.size() - 1] ^ 0x10); }, false},
    {"FlippedChecksum", [](QByteArray& b) { b[0] = char(b[0] ^ 0x01); }, false},
    {"RejectedByTheDriver", [](QByteArray& b) { b[12] = 'X'; reseal(b); }, true},
};

class DamagedCacheTest : public GpgpuTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedCacheTest, IsRebuiltAndRewrittenNeverLoaded) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    layout().CompileWithProgress(nullptr);
    const QString path = programCachePath("Box32");
    const QByteArray good = readFile(path);
    ASSERT_GT(good.size(), 12);
    const ProgramDesc& desc = set.programs()[2];
    const int fromBinary = stub->programsFromBinary.load();

    QByteArray bad = good;
    GetParam().damage(bad);
    ASSERT_TRUE(writeFile(path, bad));
    takeLog();
    EXPECT_FALSE(ProgramDesc::build(desc, true));
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_EQ(stub->programsFromBinary.load(), fromBinary);
    const QStringList quiet = takeTexts();
    EXPECT_EQ(hasLineStartingWith(quiet, "Loading from cache: 0. "), GetParam().loadAttempted);
    EXPECT_FALSE(hasLineStartingWith(quiet, "Loading from cache: 1"));

    const cl_program old = *desc.slot;
    const int released = stub->programsReleased.load();
    EXPECT_TRUE(ProgramDesc::build(desc, false));
    const QStringList lines = takeTexts();
    EXPECT_TRUE(lines.contains("Build from source...\n"));
    EXPECT_TRUE(lines.contains("Saving to cache: 1\n"));
    EXPECT_EQ(readFile(path), good);
    EXPECT_NE(*desc.slot, old);
    EXPECT_EQ(stub->programsReleased.load(), released + 1);  // the slot's old program
    EXPECT_TRUE(ProgramDesc::build(desc, true));
    EXPECT_EQ(stub->programsFromBinary.load(), fromBinary + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedCacheTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A cache file that cannot be rewritten (its disk is full) stays as it was,
// not cut short or removed: the build goes on from source, and the write is
// reported as not done.
TEST_F(GpgpuTest, AFailedCacheWriteKeepsTheFileThatWasThere) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    layout().CompileWithProgress(nullptr);
    const QString path = programCachePath("Box32");
    QByteArray stale = readFile(path);
    ASSERT_GT(stale.size(), 12);
    stale[0] = char(stale[0] ^ 0x01);  // its checksum no longer holds: rebuilt from source

    ZelvoTest::SmallDisk disk(64 * 1024, QFileInfo(path).absolutePath().toStdString());
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    ASSERT_TRUE(writeFile(path, stale));
    ASSERT_TRUE(disk.fill());
    takeLog();
    EXPECT_TRUE(ProgramDesc::build(set.programs()[2], false));
    const QStringList lines = takeTexts();
    EXPECT_TRUE(lines.contains("Build from source...\n")) << lines.join(QString()).toStdString();
    EXPECT_TRUE(lines.contains("Saving to cache: 0\n")) << lines.join(QString()).toStdString();
    EXPECT_TRUE(readFile(path) == stale) << readFile(path).size() << " bytes now";
}

TEST_F(GpgpuTest, ABadSourceFailsTheBuildAndTheLayer) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    std::strcpy(stub->failBuildWith, "BoxRow");
    startApp();
    layout().Init();
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    takeLog();
    layout().CompileWithProgress(nullptr);
    const QStringList lines = takeTexts();
    EXPECT_TRUE(lines.contains("\nOpenCL kernels compillation error\n"));
    EXPECT_TRUE(lines.contains("Error at GPGPU/OCLlayout, 660. Code: -11\n")) << lines.join(QString()).toStdString();
    EXPECT_FALSE(layout().deviceReady());
    EXPECT_EQ(stub->contextsReleased.load(), 1);
    EXPECT_FALSE(QFileInfo::exists(programCachePath("Box32")));
}

TEST_F(GpgpuTest, InitEmptiesThePrimaryAndTmpFoldersOnly) {
    useStub();
    startApp();
    const QString primary = programCachePath(nullptr);
    const QString tmp = tempProgramCachePath(nullptr, true);
    const QString win32 = tempProgramCachePath(nullptr, false);
    ASSERT_FALSE(win32.isEmpty());
    ASSERT_TRUE(QDir(primary).mkpath("sub.cache"));
    for (const QString& file : {primary + "/programA.cache", tmp + "/programB.cache", win32 + "/programC.cache",
                                primary + "/keep.txt"})
        ASSERT_TRUE(writeFile(file, "x"));
    layout().Init();
    EXPECT_FALSE(QFileInfo::exists(primary + "/programA.cache"));
    EXPECT_FALSE(QFileInfo::exists(tmp + "/programB.cache"));
    EXPECT_TRUE(QFileInfo::exists(win32 + "/programC.cache"));
    EXPECT_TRUE(QFileInfo::exists(primary + "/keep.txt"));
    EXPECT_TRUE(QFileInfo(primary + "/sub.cache").isDir());
}

// Parallel runs share the cache folders: a start keeps every whole cache
// file, whatever device or source it was built for (the run that reads it
// checks that), and removes only what no run can use: a torn cache file and
// a replacement's temporary file left for longer than a write takes. A
// fresh temporary file, another run's write going on, stays.
TEST_F(GpgpuTest, InitKeepsWholeCachesOfParallelRuns) {
    useStub();
    startApp();
    const QString primary = programCachePath(nullptr);
    const QString tmp = tempProgramCachePath(nullptr, true);
    const auto cacheBytes = [](std::uint32_t hash, std::uint32_t sourceCrc, const QByteArray& binary) {
        QByteArray summed(reinterpret_cast<const char*>(&hash), 4);
        summed.append(binary);
        const std::uint32_t header[3] = {crc32(summed.constData(), std::size_t(summed.size())), hash, sourceCrc};
        return QByteArray(reinterpret_cast<const char*>(header), int(sizeof header)) + binary;
    };
    const QByteArray whole = cacheBytes(0x1234u, 0x5678u, QByteArray(300, 'b'));
    const QByteArray other = cacheBytes(0x9999u, 0x1111u, QByteArray("c"));
    struct Case {
        QString path;
        QByteArray bytes;
        int ageSeconds;
        bool stays;
    };
    const std::vector<Case> cases = {
        {primary + "/programWhole32.cache", whole, 0, true},
        {tmp + "/programOther8.cache", other, 0, true},
        {primary + "/programTorn32.cache", whole.left(200), 0, false},
        {tmp + "/programHeader16.cache", whole.left(12), 0, false},
        {primary + "/.programWhole32.cache.new-abc123", whole.left(100), 3600, false},
        {primary + "/.programWhole32.cache.new-def456", whole.left(100), 5, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(c.path, c.bytes));
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                     QFileDevice::FileModificationTime));
    }
    layout().Init();
    for (const Case& c : cases) {
        EXPECT_EQ(QFileInfo::exists(c.path), c.stays) << c.path.toStdString();
        if (c.stays) {
            EXPECT_EQ(readFile(c.path), c.bytes) << c.path.toStdString();
        }
    }
}

TEST_F(GpgpuTest, TheSecondaryFileServesWhenThePrimaryCannotBeWritten) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    ASSERT_TRUE(QDir().mkpath(programCachePath("Box32")));  // a folder where the file would go
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    layout().CompileWithProgress(nullptr);
    EXPECT_GT(readFile(tempProgramCachePath("Box32", false)).size(), 12);
    const int fromBinary = stub->programsFromBinary.load();
    EXPECT_TRUE(ProgramDesc::build(set.programs()[2], true));
    EXPECT_EQ(stub->programsFromBinary.load(), fromBinary + 1);
}

// A program cache name that holds no regular file (a named pipe, whose
// opening would wait for a writer, a link to one, a link to a device) is
// refused at once with one line however often the program is looked up; the
// program is built from source and its cache written where a file can be.
// A writer opens the pipe after 5 s again and again, so that a blocked
// opening ends too.
TEST_F(GpgpuTest, ACacheNameThatIsNoRegularFileIsRefusedAndTheProgramBuilt) {
    struct Case {
        const char* name;
        bool linked;  // a symbolic link at the cache's name
        const char* target;  // null: a named pipe of the test's own
        bool writtenInPlace;  // a link is replaced by the written cache; a pipe stays
    };
    const Case cases[] = {{"a named pipe", false, nullptr, false},
                          {"a link to a named pipe", true, nullptr, true},
                          {"a link to a device", true, "/dev/zero", true}};
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    ASSERT_TRUE(layout().deviceReady());
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A program family of its own for each case: a name is told once.
        const std::string family = "Box" + std::to_string(++round) + "_";
        const QString path = programCachePath((family + "32").c_str());
        ASSERT_FALSE(path.isEmpty());
        const QString pipe = m_root + QStringLiteral("/pipe-%1").arg(round);
        if (!c.target) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(c.linked ? pipe : path).constData(), 0600), 0);
        }
        if (c.linked) {
            ASSERT_TRUE(QFile::link(c.target ? QString::fromUtf8(c.target) : pipe, path));
        }
        const QByteArray fifo = QFile::encodeName(c.linked ? pipe : path);
        std::atomic<bool> done{false};
        std::thread writer([&] {
            const auto from = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (c.target || std::chrono::steady_clock::now() < from) continue;
                const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
        });
        takeLog();
        const auto start = std::chrono::steady_clock::now();
        // The float variant of a program of its own: a look into the cache
        // alone, then a build.
        ProgramDesc desc;
        desc.source = ":/Resources/Box.cl";
        desc.options = layout().buildOptions(2);
        desc.name = family + "32";
        desc.typeIndex = 2;
        desc.slot = layout().programSlot(family);
        EXPECT_FALSE(ProgramDesc::build(desc, true));
        EXPECT_TRUE(ProgramDesc::build(desc, false));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        done = true;
        writer.join();
        EXPECT_LT(elapsed, std::chrono::milliseconds(2500)) << "an opening waited for a writer";
        const QStringList lines = takeTexts();
        const QStringList refusals = lines.filter(QStringLiteral("Program cache "));
        ASSERT_EQ(refusals.size(), 1) << lines.join(QString()).toStdString();
        EXPECT_TRUE(refusals.first().startsWith(QStringLiteral("Program cache %1 not read (").arg(path)))
            << refusals.first().toStdString();
        EXPECT_TRUE(refusals.first().endsWith(QStringLiteral("): the program is built from source\n")));
        EXPECT_TRUE(lines.contains("Build from source...\n")) << lines.join(QString()).toStdString();
        EXPECT_TRUE(lines.contains("Saving to cache: 1\n")) << lines.join(QString()).toStdString();
        EXPECT_TRUE(layout().deviceReady());
        const QFileInfo at(path);
        EXPECT_EQ(at.isFile() && !at.isSymLink(), c.writtenInPlace);
        if (!c.writtenInPlace) {
            EXPECT_GT(readFile(tempProgramCachePath((family + "32").c_str(), false)).size(), 12);
        }

        // The cache that was written serves the next build.
        const int fromBinary = stub->programsFromBinary.load();
        EXPECT_TRUE(ProgramDesc::build(desc, true));
        EXPECT_EQ(stub->programsFromBinary.load(), fromBinary + 1);
        EXPECT_TRUE(takeTexts().filter(QStringLiteral("Program cache ")).isEmpty()) << "told once";
    }
}

TEST_F(GpgpuTest, SymlinkedOrOpenCacheFoldersAreHandled) {
    useStub();
    const QString cache = m_root + "/data/ZELVO/Vexlor.x64";
    ASSERT_TRUE(QDir().mkpath(m_root + "/elsewhere"));
    ASSERT_TRUE(QDir().mkpath(m_root + "/data/ZELVO"));
    ASSERT_TRUE(QFile::link(m_root + "/elsewhere", cache));
    startApp();
    ASSERT_EQ(Zelvo::Locations::writable(Zelvo::Locations::Cache), cache);
    EXPECT_TRUE(programCachePath(nullptr).isEmpty());
    EXPECT_TRUE(programCachePath("Box32").isEmpty());
    EXPECT_TRUE(tempProgramCachePath("Box32", false).isEmpty());
    layout().Init();
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    layout().CompileWithProgress(nullptr);
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_TRUE(QDir(m_root + "/elsewhere").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A real folder open to others is made private.
    ASSERT_TRUE(QFile::remove(cache));
    ASSERT_TRUE(QDir().mkpath(cache));
    ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0755), 0);
    EXPECT_EQ(programCachePath(nullptr), cache);
    EXPECT_EQ(folderMode(cache), 0700);
}

// Failures of a build on the stub: each is logged with its line and makes the
// layer not ready, with a line the default log rules keep saying that the run
// computes on the CPU; a cached binary the driver refuses to build, or a build
// that fails once, is replaced by a build from source, and a cache-only build
// of a refused binary just answers false.
struct BuildCase {
    const char* name;
    const char* source;        // the kernel source
    bool cachedFirst;          // a valid cache file exists
    const char* failFunction;  // its first call (after the set-up) fails
    cl_int failStatus;
    bool cacheOnly;
    bool result;
    bool readyAfter;
    const char* expectedLine;
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

const BuildCase kBuildCases[] = {
    {"MissingSource", ":/Resources/NoSuch.cl", false, nullptr, 0, false, false, false,
     "Error at GPGPU/OCLlayout, 582. Code: 0\n"},
    {"FromSourceRefused", ":/Resources/Box.cl", false, "clCreateProgramWithSource", CL_OUT_OF_HOST_MEMORY, false,
     false, false, "Error at GPGPU/OCLlayout, 614. Code: -6\n"},
    {"CachedBinaryRejectedAtBuild", ":/Resources/Box.cl", true, "clBuildProgram", CL_INVALID_BINARY, false, true, true,
     "Build from cache failed; Build from source(:/Resources/Box.cl; Box32)...\n"},
    {"CachedBinaryRejectedThenSourceRefused", ":/Resources/Box.cl", true, "clBuildProgram", CL_INVALID_BINARY, false,
     false, false, "Error at GPGPU/OCLlayout, 634. Code: -6\n"},
    {"CacheOnlyRejectedAtBuild", ":/Resources/Box.cl", true, "clBuildProgram", CL_INVALID_BINARY, true, false, true,
     "Build (:/Resources/Box.cl; Box32)...\n"},
    {"CachedBuildFails", ":/Resources/Box.cl", true, "clBuildProgram", CL_BUILD_PROGRAM_FAILURE, false, false, false,
     "Error at GPGPU/OCLlayout, 660. Code: -11\n"},
    {"CachedBuildFailsOnce", ":/Resources/Box.cl", true, "clBuildProgram", CL_BUILD_PROGRAM_FAILURE, false, true, true,
     "Build from cache failed; Build from source(:/Resources/Box.cl; Box32)...\n"},
    {"BuildFailsOnce", ":/Resources/Box.cl", false, "clBuildProgram", CL_BUILD_PROGRAM_FAILURE, false, true, true,
     "Build failed (code -11); Build from source once more (:/Resources/Box.cl; Box32)...\n"},
    {"BuildFailsTwice", ":/Resources/Box.cl", false, "clBuildProgram", CL_BUILD_PROGRAM_FAILURE, false, false, false,
     "Error at GPGPU/OCLlayout, 660. Code: -11\n"},
};

class BuildFailureTest : public GpgpuTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildFailureTest, IsLoggedWithItsLine) {
    const BuildCase& c = GetParam();
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    ProgramDesc desc;
    desc.source = c.source;
    desc.options = layout().buildOptions(2);
    desc.name = "Box32";
    desc.typeIndex = 2;
    layout().registerProgram(desc);
    if (c.cachedFirst) {
        ASSERT_TRUE(ProgramDesc::build(desc, false));
        ASSERT_TRUE(QFileInfo::exists(programCachePath("Box32")));
    }
    if (c.failFunction) {
        ASSERT_TRUE(Testing::failCall(c.failFunction, 1, c.failStatus));
    }
    if (std::strcmp(c.name, "CachedBinaryRejectedThenSourceRefused") == 0) {
        ASSERT_TRUE(Testing::failCall("clCreateProgramWithSource", 1, CL_OUT_OF_HOST_MEMORY));
    }
    // A build that fails again when it is retried.
    if (std::strcmp(c.name, "CachedBuildFails") == 0 || std::strcmp(c.name, "BuildFailsTwice") == 0) {
        std::strcpy(stub->failBuildWith, "BoxRow");
    }
    const int buildsBefore = stub->buildsStarted.load();
    takeLog();
    EXPECT_EQ(layout().BuildProgram(desc.slot, desc.source.c_str(), desc.name.c_str(), desc.options.c_str(),
                                    c.cacheOnly),
              c.result);
    const std::vector<ZelvoTest::LogLine> log = takeLog();
    const QStringList lines = texts(log);
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.expectedLine))) << lines.join(QString()).toStdString();
    EXPECT_EQ(layout().deviceReady(), c.readyAfter);
    int cpuLines = 0;
    for (const ZelvoTest::LogLine& line : log)
        if (line.type == QtCriticalMsg && line.text.endsWith(QLatin1String("this run computes on the CPU\n"))) ++cpuLines;
    EXPECT_EQ(cpuLines, c.readyAfter ? 0 : 1) << lines.join(QString()).toStdString();
    if (c.readyAfter) {
        EXPECT_TRUE(lines.filter(QStringLiteral("Error at")).isEmpty());
    }
    if (std::strcmp(c.failFunction ? c.failFunction : "", "clBuildProgram") == 0 && !c.cacheOnly &&
        !std::strstr(c.name, "SourceRefused")) {
        // The failed build never reaches the stub; the retry does, once.
        EXPECT_EQ(stub->buildsStarted.load() - buildsBefore, 1) << "a failed build is retried once";
    }
}

// A run that finds the program being built by another run (the lock beside
// its cache file held) waits for that build and loads the program it cached,
// without a build from source of its own.
TEST_F(GpgpuTest, ABuildWaitsForTheSameProgramBuiltByAnotherRun) {
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    startApp();
    layout().Init();
    ProgramDesc desc;
    desc.source = ":/Resources/Box.cl";
    desc.options = layout().buildOptions(2);
    desc.name = "Box32";
    desc.typeIndex = 2;
    layout().registerProgram(desc);
    ASSERT_TRUE(ProgramDesc::build(desc, false));
    const QString cache = programCachePath("Box32");
    const QByteArray built = readFile(cache);
    ASSERT_GT(built.size(), 12);
    ASSERT_TRUE(QFile::remove(cache));

    // The other run: holds the lock while it builds.
    const QByteArray lockPath = QFile::encodeName(cache + QStringLiteral(".lock"));
    const int other = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    const int fromSource = stub->programsFromSource.load();
    const int fromBinary = stub->programsFromBinary.load();
    takeLog();
    std::atomic<bool> done{false};
    bool result = false;
    std::thread waiting([&] {
        result = layout().BuildProgram(desc.slot, desc.source.c_str(), desc.name.c_str(), desc.options.c_str(), false);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done.load()) << "the build waits while the other run holds the lock";
    // The other run's program arrives whole, then its lock goes.
    ASSERT_TRUE(writeFile(cache + QStringLiteral(".other"), built));
    ASSERT_TRUE(QFile::rename(cache + QStringLiteral(".other"), cache));
    ::close(other);
    waiting.join();

    const QStringList lines = takeTexts();
    EXPECT_TRUE(result) << lines.join(QString()).toStdString();
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_EQ(stub->programsFromSource.load(), fromSource) << lines.join(QString()).toStdString();
    EXPECT_EQ(stub->programsFromBinary.load(), fromBinary + 1);
    EXPECT_FALSE(lines.contains("Build from source...\n"));
    EXPECT_EQ(readFile(cache), built) << "the other run's file stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildFailureTest, ::testing::ValuesIn(kBuildCases),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });
