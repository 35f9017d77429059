#pragma once
// What vexlor-host checks of an input image before it decodes it: the
// memory a run may use, what an image of a given size needs of it, and the
// colour kind a TIFF file announces. All of it reads outside input (the
// system's figures, the file's first bytes) and answers an unknown figure
// as "no limit" or "nothing to refuse"; nothing here throws.

#include <QString>

#include <cstdint>
#include <string>
#include <utility>

namespace Zelvo {
namespace VexlorHost {

// The memory the host may use for a run, and what sets it.
struct MemoryLimit {
    std::uint64_t bytes = 0;  // 0: no limit known
    std::string source;       // for the refusal: "half of the physical memory", ...
};

// The smallest of the figures that are known (0: not known): half of the
// physical memory (the worker needs its share beside the host), the address
// space left under the process's limit (ulimit -v) and the memory left under
// its cgroup's limit.
MemoryLimit smallestMemoryLimit(std::uint64_t physicalBytes, std::uint64_t addressSpaceLeft,
                                std::uint64_t cgroupLeft);

// The same from this process's figures.
MemoryLimit hostMemoryLimit();

// The system's figures the worker's budget is weighed against; 0: not known
// or no limit.
struct SystemMemory {
    std::uint64_t physical = 0;      // the physical memory
    std::uint64_t addressSpace = 0;  // the address-space limit a new process gets (ulimit -v)
    std::uint64_t cgroupLeft = 0;    // what the cgroup's memory limit leaves now
};
SystemMemory systemMemory();

// The memory the worker may use beside a host that needs `hostBytes`: the
// smallest of half of the physical memory, the address-space limit, which it
// inherits whole, and what the cgroup's limit leaves once the host has its
// share (host and worker are in one cgroup).
MemoryLimit workerMemoryLimit(const SystemMemory& system, std::uint64_t hostBytes);

// What the worker holds at the peak of a run in `mode` (1, 2 or 3; 0 when
// the mode is not known: the largest of them) on an image of `pixels` pixels
// with samples of `bytesPerSample` bytes: what it holds before any image is
// there, and a share per pixel measured on a photograph. Against an
// address-space limit (`addressSpace`) the worker's mapped size counts,
// which is larger than what it holds by its libraries' and threads'
// reserves.
std::uint64_t workerBytes(std::uint64_t pixels, int mode, int bytesPerSample, bool addressSpace);

// What the host holds of an image at the peak of a run, in bytes: while it
// is decoded (the decoded image, its conversion and the host's planes), and
// while the worker runs (the host's planes, the channel peer's input and
// output and the result on its way back, twice). `decodedBytesPerPixel` is
// the decoder's image, `planes` and `bytesPerSample` the host's.
std::uint64_t runBytes(std::uint64_t pixels, int decodedBytesPerPixel, int planes, int bytesPerSample);

// "512 MiB", "9.3 GiB": a size for a message.
std::string byteText(std::uint64_t bytes);

// Two sizes for one message (a need and a limit), both in the unit of the
// larger and with as many decimals as make them read differently when they
// differ ("2.03 GiB" and "2.00 GiB", not "2.0 GiB" twice); sizes that three
// decimals do not part are given in bytes.
std::pair<std::string, std::string> byteTexts(std::uint64_t a, std::uint64_t b);

// The colour kind of the first image of a TIFF file when the host does not
// take it ("CMYK", "CIE L*a*b*", ...); empty for the kinds it takes (grey,
// RGB, palette, YCbCr, which libtiff converts to RGB) and for anything it
// cannot tell from the header (the decoder then decides).
std::string refusedTiffKind(const QString& path);

} // namespace VexlorHost
} // namespace Zelvo
