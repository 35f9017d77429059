// First starts of the OpenCL road side by side: twenty `vexlor-host --mode 2`
// runs started at once on a fresh home (no program cache of ours, no kernel
// cache of PoCL's) with PoCL's CPU device allowed. Every run builds its
// programs, waiting for another run that builds the same one; none fails or
// falls back to the CPU, and all write the same pixels. Builds side by side
// in PoCL's cache failed one run now and then (a build error, or an abort
// inside PoCL); the lock and the retry themselves are tested on the stub in
// tests/GPGPU.

#include "HostTestSupport.h"

#include <QImage>
#include <QString>

#include <string>
#include <vector>

#if defined(VEXLOR_WORKER_PATH)

using namespace Zelvo::VexlorHost::Test;

namespace {

// Every kept log of a run, one text.
std::string keptLogs(const std::string& folder) {
    std::string text;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file()) text += readFile(it->path().string());
    return text;
}

} // namespace

TEST(HostOpenCLStarts, TwentyParallelFirstStartsTakeOneRouteAndGiveTheSamePixels) {
    constexpr int kRuns = 20;
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string home = folder.file("home");
    for (const char* sub : {"home", "home/.cache", "home/.local/share", "home/.config", "tmp"})
        fs::create_directories(folder.file(sub));
    const std::string in = folder.file("in.png");
    ASSERT_TRUE(patternImage(48, 32, QImage::Format_RGB888, 5).save(QString::fromStdString(in)));
    for (int i = 0; i < kRuns; ++i) fs::create_directories(folder.file("logs" + std::to_string(i)));

    // One shell starts the runs together, so that this threaded process
    // forks once.
    const std::string script =
        "i=0; while [ $i -lt " + std::to_string(kRuns) +
        " ]; do ( \"$HOST\" --worker \"$WORKER\" --mode 2 --keep-logs \"$D/logs$i\" \"$D/in.png\" \"$D/out$i.png\" "
        ">\"$D/err$i\" 2>&1; echo $? >\"$D/rc$i\" ) & i=$((i+1)); done; wait";
    ProcessSetup p;
    p.args = {"/bin/sh", "-c", script};
    p.env["HOST"] = VEXLOR_HOST_PATH;
    p.env["WORKER"] = VEXLOR_WORKER_PATH;
    p.env["D"] = folder.path();
    p.env["HOME"] = home;
    p.env["XDG_CACHE_HOME"] = home + "/.cache";
    p.env["XDG_DATA_HOME"] = home + "/.local/share";
    p.env["XDG_CONFIG_HOME"] = home + "/.config";
    p.env["TMPDIR"] = folder.file("tmp");
    p.env["POCL_CACHE_DIR"] = "";
    p.env["ZELVO_OPENCL_ALLOW_CPU"] = "1";
    p.env["ZELVO_LOG_RULES"] = "default=debug";
    p.timeout = std::chrono::seconds(900);
    const ProcessResult r = runProcess(p);
    ASSERT_FALSE(r.timedOut) << failureText(r);

    QImage first;
    for (int i = 0; i < kRuns; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const std::string n = std::to_string(i);
        EXPECT_EQ(readFile(folder.file("rc" + n)), "0\n") << readFile(folder.file("err" + n));
        const std::string logs = keptLogs(folder.file("logs" + n));
        EXPECT_NE(logs.find("Build (:/Resources/"), std::string::npos) << "the run takes the OpenCL road";
        EXPECT_EQ(logs.find("Error at "), std::string::npos) << logs;
        EXPECT_EQ(logs.find("computes on the CPU"), std::string::npos);
        const QImage out(QString::fromStdString(folder.file("out" + n + ".png")));
        ASSERT_FALSE(out.isNull());
        if (first.isNull())
            first = out;
        else
            EXPECT_TRUE(out == first) << "the pixels differ from the first run's";
    }
}

#endif
