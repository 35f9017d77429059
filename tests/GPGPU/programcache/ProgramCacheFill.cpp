// The fixture OpenCLPrograms of a test run: builds every program variant the
// system registers once on PoCL, into a fresh kernel cache, and puts that
// cache in place of the shared one. Saving the product's program cache asks
// PoCL for the program binaries, which compiles every kernel; the OpenCL test
// cases then start from a copy and compile only what differs in their case.
// Without an OpenCL device the step is skipped and every case compiles alone.

#include "GPGPU/VexlorPrograms.h"

#include "GpgpuTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using namespace Zelvo;
using namespace ZelvoTest;

namespace {

class OpenCLProgramCache : public GpgpuTest {};

} // namespace

TEST_F(OpenCLProgramCache, FillsTheSharedKernelCacheOnce) {
    const QString shared = QString::fromUtf8(ZELVO_SHARED_POCL_CACHE_DIR);
    const QString staging = shared + QStringLiteral(".fill-%1").arg(::getpid());
    ASSERT_TRUE(QDir(staging).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(staging));
    m_env.set("POCL_CACHE_DIR", staging);

    startApp();
    layout().Init();
    if (!layout().deviceReady()) {
        QDir(staging).removeRecursively();
        GTEST_SKIP() << "no OpenCL device: every case compiles its programs itself";
    }
    GPGPU::registerVexlorPrograms();
    layout().CompileWithProgress(nullptr);
    ASSERT_TRUE(layout().deviceReady()) << takeTexts().join(QString()).toStdString();

    // A cache from an earlier run goes: the one of this run replaces it whole.
    const QString old = shared + QStringLiteral(".old-%1").arg(::getpid());
    if (QFileInfo::exists(shared)) {
        ASSERT_TRUE(QDir().rename(shared, old));
    }
    ASSERT_TRUE(QDir().rename(staging, shared));
    QDir(old).removeRecursively();
    EXPECT_FALSE(QDir(shared).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}
