// vexlor-host end to end on the demo photograph (5312 x 2988 JPEG), in each
// mode, against what the run cannot do without, measured in the same rounds:
// libjpeg-turbo's decode of the file, the mode's core on the photograph's
// RGB plane in this process (the CPU road, the pool's own width, the
// record the worker's mode starts from) and the
// host's PNG packing of the run's result on eight threads. Beside the whole
// run, each of the host's steps against its peer: the read step against the
// decode, the worker's processing step against the core, the write step
// against the packing. Each run's page faults and the kernel's share of its
// CPU (the host and its worker together) are counters of the run.
//
// The host runs as it does from a terminal (on a pseudo-terminal, so that it
// prints the split of its steps), from the build's bin folder beside this
// program's; without the photograph (lomiri-wallpapers-16.04) the benchmark
// is skipped. The goals are printed after the table, met or missed.

#include "BenchSupport.h"

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/shadowVexlor/ShadowVexlor.h"
#include "host/ImageFiles.h"
#include "host/PngBands.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"

#include <QBuffer>
#include <QtGlobal>
#include <QString>

#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using namespace Zelvo::VexlorHost;
using namespace ZelvoBench;

// The colour channels of an RGB plane (ids 2, 3, 4).
const ChannelSet kRGB(28);

const char* const kPhoto = "/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg";

// ZELVO_BENCH_HOST_BIN names another build's bin folder (to set one build's
// run against another's on the same peers).
std::string binFolder() {
    if (const char* other = std::getenv("ZELVO_BENCH_HOST_BIN"))
        return other;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return std::string();
    std::string path(self, std::size_t(n));
    path = path.substr(0, path.find_last_of('/'));
    return path.substr(0, path.find_last_of('/')) + "/bin";
}

// libjpeg-turbo's plain decode of the file into one packed RGB buffer.
bool decodeRgb(std::vector<unsigned char>& out) {
    std::FILE* file = std::fopen(kPhoto, "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = std::size_t(info.output_width) * 3;
    out.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

// One run of the host and what it printed of its steps.
struct HostRun {
    bool ok = false;
    double seconds = 0;
    double read = 0, transferIn = 0, process = 0, transferOut = 0, write = 0;
    long pageFaults = 0;
    double kernelShare = 0;  // of the run's CPU time
};

HostRun runHost(const std::string& host, int mode, const std::string& output) {
    HostRun r;
    const std::string modeText = std::to_string(mode);
    int terminal = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return r;
    if (pid == 0) {
        const char* argv[] = {host.c_str(), "--overwrite", "--mode", modeText.c_str(), kPhoto, output.c_str(), nullptr};
        ::execv(host.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    std::string text;
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(terminal, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // EIO once the host has closed its end
        text.append(block, std::size_t(n));
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(terminal);
    const std::size_t at = text.rfind("read ");
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos &&
           std::sscanf(text.c_str() + at, "read %lf s, transfer %lf s, process %lf s, transfer %lf s, write %lf s",
                       &r.read, &r.transferIn, &r.process, &r.transferOut, &r.write) == 5;
    // wait4 counts the host with the children it waited for: its worker.
    r.pageFaults = usage.ru_minflt + usage.ru_majflt;
    const double user = double(usage.ru_utime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec);
    const double kernel = double(usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_stime.tv_usec);
    r.kernelShare = user + kernel > 0 ? kernel / (user + kernel) : 0;
    return r;
}

// The mode's core on the plane, with the record the worker's mode starts
// from (each record's defaults; mode 3's is the null set, which the core
// answers with a copy), on the CPU.
bool runCore(int mode, const PixelPlane& source) {
    PixelPlane destination = source;
    switch (mode) {
    case 1: {
        QString text;
        return FastLaplaceCore(source, LaplaceParams(), destination, nullptr, &text);
    }
    case 2: {
        FastVxlState state;
        return FastVxlCore(source.rect(), source, FastVxlParams(), destination, state, nullptr,
                           true);
    }
    default: {
        ShadowState state;
        return ShadowImage(source.rect(), source, ShadowOptions(), destination, state, nullptr,
                           nullptr, true);
    }
    }
}

struct Goal {
    std::string label;
    double limit;
};

std::vector<Goal>& hostGoals() {
    static std::vector<Goal> g;
    return g;
}

void record(const std::string& label, const Samples& ours, const Samples& peer, const std::string& peerName,
            double goal) {
    Timing t{1e3 * ours.median(), 1e3 * peer.median()};
    t.opMinMs = 1e3 * ours.min();
    t.baselineMinMs = 1e3 * peer.min();
    t.baseline = peerName;
    timings()[label] = t;
    if (goal > 0)
        hostGoals().push_back({label, goal});
}

void BM_HostRun(benchmark::State& state, int mode) {
    const std::string host = binFolder() + "/vexlor-host";
    if (::access(host.c_str(), X_OK) != 0 || ::access(kPhoto, R_OK) != 0) {
        state.SkipWithError("no vexlor-host beside the benchmarks or no demo photograph");
        return;
    }
    char folder[] = "/tmp/bench-host-run.XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string output = std::string(folder) + "/out.png";

    // The peers' inputs: the photograph's RGB plane, and the run's own result.
    std::vector<unsigned char> rgb;
    if (!decodeRgb(rgb)) {
        state.SkipWithError("the photograph does not decode");
        return;
    }
    const ReadResult photo = readPicture(QString::fromLatin1(kPhoto), 0);
    const int w = photo.picture.image.width;
    const int h = photo.picture.image.height;
    const PixelFormat format(kRGB, kTypeU8);
    PixelPlane source(kRGB, kTypeU8, QSize(w, h));
    tSetData(source, source.rect(), rgb.data(), 0, format);
    HostRun first = runHost(host, mode, output);
    const ReadResult result = readPicture(QString::fromStdString(output), 0);
    if (!first.ok || result.status != ReadStatus::Ok) {
        state.SkipWithError("vexlor-host failed");
        return;
    }
    QByteArray packed;
    packed.reserve(64 << 20);
    const auto encode = [&] {
        packed.resize(0);
        QBuffer buffer(&packed);
        buffer.open(QIODevice::WriteOnly);
        std::string error;
        writePngBands(result.picture, &buffer, 1, 8, error);
    };
    runCore(mode, source);
    encode();

    Samples whole, read, process, write, decodes, cores, encodes, peers;
    double faults = 0, kernel = 0;
    int runs = 0;
    for (auto _ : state) {
        Samples iteration;
        for (int r = 0; r < rounds(); ++r) {
            const auto peer = [&] {
                const double d = secondsOf([&] { decodeRgb(rgb); });
                const double c = secondsOf([&] { runCore(mode, source); });
                const double e = secondsOf(encode);
                decodes.seconds.push_back(d);
                cores.seconds.push_back(c);
                encodes.seconds.push_back(e);
                peers.seconds.push_back(d + c + e);
            };
            if (r % 2)
                peer();
            const HostRun run = runHost(host, mode, output);
            if (!run.ok) {
                state.SkipWithError("vexlor-host failed");
                return;
            }
            whole.seconds.push_back(run.seconds);
            read.seconds.push_back(run.read);
            process.seconds.push_back(run.process);
            write.seconds.push_back(run.write);
            iteration.seconds.push_back(run.seconds);
            faults += double(run.pageFaults);
            kernel += run.kernelShare;
            ++runs;
            if (!(r % 2))
                peer();
        }
        state.SetIterationTime(iteration.median());
    }
    const std::string m = "mode" + std::to_string(mode);
    record(m + "_whole", whole, peers, "decode + core + 8-way PNG", 1.5);
    record(m + "_read_step", read, decodes, "libjpeg-turbo decode", 1.3);
    record(m + "_process_step", process, cores, "the core in process", 1.3);
    record(m + "_write_step", write, encodes, "8-way PNG packing", 0);
    state.counters["x_peers"] = peers.median() > 0 ? whole.median() / peers.median() : 0;
    state.counters["page_faults"] = runs ? faults / runs : 0;
    state.counters["kernel_cpu_pct"] = runs ? 100.0 * kernel / runs : 0;
    std::printf("%s: %.0f page faults a run, %.1f%% of its CPU in the kernel\n", m.c_str(), runs ? faults / runs : 0.0,
                runs ? 100.0 * kernel / runs : 0.0);
    ::unlink(output.c_str());
    ::rmdir(folder);
}

BENCHMARK_CAPTURE(BM_HostRun, mode1, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_HostRun, mode2, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_HostRun, mode3, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The cores' own notes (mode 3's null record is one every round) would
    // come between the rows.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int status = ZelvoBench::runBenchmarks(
        argc, argv, "vexlor-host end to end",
        "the demo photograph; each step against its peer in the same rounds");
    for (const Goal& g : hostGoals()) {
        const Timing& t = timings()[g.label];
        const double ratio = t.memcpyMs > 0 ? t.opMs / t.memcpyMs : 0;
        std::printf("summary %s: %s: %.2fx %s, goal %.2fx: %s\n", programName(argv[0]).c_str(), g.label.c_str(), ratio,
                    t.baseline.c_str(), g.limit, ratio <= g.limit ? "met" : "missed");
    }
    return status;
}
