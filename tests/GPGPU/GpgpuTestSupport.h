#pragma once
// What the tests of the OpenCL layer share. The layer and the loaded
// library are process-wide: CTest runs each case in a process of its own,
// and the fixture takes the layer back to where a process starts before
// each case, so that the GPU start-up cases of the layer's users also run
// in any order in one process (the stand-in library's counters and this
// layer's own cases on it start from the stub's first configuration and
// counters too). The fixture gives each case a temporary home, data, settings
// and temp folder, an application object with English texts, the log lines
// of the category "default", CPU devices allowed (ZELVO_OPENCL_ALLOW_CPU=1)
// and PoCL's kernel cache inside the build tree, seeded from the cache the
// fixture OpenCLPrograms filled for this run (see seedKernelCache).

#include "GPGPU/OCLlayout.h"
#include "GPGPU/OpenCLEntryPoints.h"
#include "app/Logger.h"
#include "app/Product.h"
#include "application/ZelvoApplication.h"

#include "app/AppTestSupport.h"
#include "stub/StubConfig.h"
#include "support/OwnProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZelvoTest {

struct LogLine {
    QtMsgType type;
    QString text;
};

inline std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
inline std::vector<LogLine>& logLines() {
    static std::vector<LogLine> lines;
    return lines;
}
inline void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!context.category || qstrcmp(context.category, "default") != 0) return;
    std::lock_guard<std::mutex> lock(logMutex());
    logLines().push_back({type, text});
}

class GpgpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer and its library are the process's: each case starts
        // from a layer that never started, whatever ran before it here.
        Zelvo::GPGPU::Testing::resetLayer();
        if (void* stub = ::dlopen(ZELVO_CL_STUB, RTLD_NOW | RTLD_NOLOAD)) {
            if (auto reset = reinterpret_cast<void (*)()>(::dlsym(stub, "zelvoStubReset"))) reset();
            ::dlclose(stub);
        }
        ASSERT_TRUE(m_tmp.isValid());
        m_root = m_tmp.path();
        for (const char* sub : {"home", "data", "config-user", "config-system", "tmp"})
            ASSERT_TRUE(QDir(m_root).mkpath(QLatin1String(sub)));
        m_env.set("HOME", m_root + QStringLiteral("/home"));
        m_env.set("XDG_DATA_HOME", m_root + QStringLiteral("/data"));
        m_env.set("XDG_CONFIG_HOME", m_root + QStringLiteral("/config-user"));
        m_env.set("TMPDIR", m_root + QStringLiteral("/tmp"));
        const QString runtime = m_root + QStringLiteral("/runtime");
        ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
        m_env.set("XDG_RUNTIME_DIR", runtime);
        m_env.set("ZELVO_LOG_RULES", "default=debug");
        m_env.set("ZELVO_OPENCL_ALLOW_CPU", "1");
        m_env.set("POCL_CACHE_DIR", kernelCacheDir());
#if defined(ZELVO_SHARED_POCL_CACHE_DIR) && !defined(ZELVO_FILLS_SHARED_POCL_CACHE)
        seedKernelCache(QString::fromUtf8(ZELVO_SHARED_POCL_CACHE_DIR), kernelCacheDir());
#endif
        // Nothing here is drawn; the minimal platform, unlike the offscreen
        // one, releases its screen when the application object ends.
        m_env.set("QT_QPA_PLATFORM", "minimal");
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, m_root + QStringLiteral("/config-user"));
            QSettings::setPath(format, QSettings::SystemScope, m_root + QStringLiteral("/config-system"));
        }
        const QByteArray logPath = QFile::encodeName(m_root + QStringLiteral("/ZELVO.log"));
        Zelvo::Logger::setLogFilePath(logPath.constData());
        setUser(QStringLiteral("LangNo"), QStringLiteral("en"));
        setUser(QStringLiteral("NoInternet"), true);
    }

    void TearDown() override {
        if (m_app) {
            qInstallMessageHandler(m_previousHandler);
            m_app.reset();
        }
    }

    // The application object; from here on the log lines are captured.
    ZelvoApplication& startApp() {
        m_app.reset(new ZelvoApplication(Zelvo::productName()));
        QLoggingCategory* category = QLoggingCategory::defaultCategory();
        for (QtMsgType t : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) category->setEnabled(t, true);
        takeLog();
        m_previousHandler = qInstallMessageHandler(captureLog);
        return *m_app;
    }

    static std::vector<LogLine> takeLog() {
        std::lock_guard<std::mutex> lock(logMutex());
        std::vector<LogLine> out;
        out.swap(logLines());
        return out;
    }
    static QStringList texts(const std::vector<LogLine>& lines) {
        QStringList out;
        for (const LogLine& line : lines) out << line.text;
        return out;
    }
    static QStringList takeTexts() { return texts(takeLog()); }

    static void setUser(const QString& key, const QVariant& value) {
        QSettings s(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName());
        s.setValue(key, value);
        s.sync();
    }
    static QVariant user(const QString& key) {
        const QSettings s(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName());
        return s.value(key);
    }

    // PoCL writes a compiled program under a fixed temporary name inside its
    // cache before renaming it into place, so two test processes building the
    // same program into one cache can interleave their writes and one of them
    // then aborts inside PoCL on the torn file. ctest runs the cases of a
    // program in parallel processes: each case gets a cache of its own, kept
    // in the build tree so that a second run finds it warm.
    static QString kernelCacheDir() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QString name = info ? QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name())
                            : QStringLiteral("outside-a-test");
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        return QString::fromUtf8(ZELVO_POCL_CACHE_DIR) + QLatin1Char('/') + name;
    }

    // Gives `target` every file of the run's shared cache it lacks, as a hard
    // link (a copy where links fail). PoCL finds a program there only under
    // the hash of its source, build options, device and PoCL build, so an
    // entry serves exactly the build it came from; anything else compiles
    // into this case's own cache. PoCL replaces files by renaming new ones
    // into place, so the shared files are never written. Its access stamp is
    // left out: PoCL rewrites that one where it stands.
    static void seedKernelCache(const QString& shared, const QString& target) {
        if (!QFileInfo(shared).isDir())
            return;
        const QDir from(shared);
        const QString part = QStringLiteral(".part-%1").arg(::getpid());
        QDirIterator it(shared, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (it.fileName() == QLatin1String("last_accessed"))
                continue;
            const QString copy = target + QLatin1Char('/') + from.relativeFilePath(file);
            if (QFileInfo::exists(copy))
                continue;
            QDir().mkpath(QFileInfo(copy).path());
            if (::link(QFile::encodeName(file).constData(), QFile::encodeName(copy).constData()) == 0)
                continue;
            // A copy arrives under a temporary name, so PoCL never reads half a file.
            QFile::remove(copy + part);
            if (!QFile::copy(file, copy + part) || !QFile::rename(copy + part, copy))
                QFile::remove(copy + part);
        }
    }

    // The ICD loader reads its vendors (OCL_ICD_VENDORS) and PoCL its
    // settings (POCL_MAX_WORK_GROUP_SIZE) once a process, when they are first
    // loaded, and neither can be unloaded: a case that sets them runs in a
    // process of its own (see support/OwnProcess.h), and there on a driver
    // that no case has loaded before it.
    static bool ranInAProcessOfItsOwn() {
        if (!isTheCasesOwnProcess()) {
            runTheCaseAlone();
            return true;
        }
        for (const char* driver : {"libOpenCL.so.1", "libpocl.so.2"})
            if (void* loaded = ::dlopen(driver, RTLD_LAZY | RTLD_NOLOAD)) {
                ::dlclose(loaded);
                ADD_FAILURE() << driver << " was loaded before the case in its own process";
            }
        return false;
    }

    // The layer loads the stub library; its configuration.
    static ZelvoStub::Config* useStub() {
        Zelvo::GPGPU::Testing::setLibraryName(ZELVO_CL_STUB);
        void* library = ::dlopen(ZELVO_CL_STUB, RTLD_NOW | RTLD_GLOBAL);
        if (!library) return nullptr;
        auto config = reinterpret_cast<ZelvoStub::Config* (*)()>(::dlsym(library, "zelvoStubConfig"));
        return config ? config() : nullptr;
    }

    static Zelvo::GPGPU::OpenCLlayout& layout() { return Zelvo::GPGPU::OpenCLlayout::instance(); }

    QTemporaryDir m_tmp;
    QString m_root;
    ScopedEnv m_env;
    std::unique_ptr<ZelvoApplication> m_app;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace ZelvoTest
