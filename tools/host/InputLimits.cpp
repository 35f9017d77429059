#include "host/InputLimits.h"

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

namespace {

// The worker's figures (see workerBytes), measured with a release build on
// the 5312x2988 demo photograph (15.9 million pixels) and on a 64x64 image,
// from the peak resident and mapped sizes (VmHWM, VmPeak), rounded up to a
// whole byte and one more: bytes per pixel beyond what the worker holds
// (about 100 MiB) and maps (up to 2.12 GiB, most of it its threads'
// reserves) before any image. Modes 1 and 2 measured 17.8 and 10.9 bytes a
// pixel at 8 bits, 20.9 and 14.1 at 16. The mapped size grows with the image
// by about the same share in every mode.
constexpr double kWorkerMode1Per8 = 19;
constexpr double kWorkerMode1Per16 = 22;
constexpr double kWorkerMode2Per8 = 12;
constexpr double kWorkerMode2Per16 = 16;
constexpr double kWorkerMode3Per8 = 15;
constexpr double kWorkerMode3Per16 = 21;
constexpr double kWorkerMappedPerPixel = 82;
constexpr double kWorkerResidentBase = 110.0 * (1 << 20);
constexpr double kWorkerMappedBase = 2.15 * double(1 << 30);

// Figures at or above this are "no limit" (cgroups write 2^63 rounded down
// to a page for "max").
constexpr std::uint64_t kNoLimit = std::uint64_t(1) << 60;

// The first `limit` bytes of a small system file, empty when it cannot be read.
std::string smallText(const std::string& path, std::size_t limit = 4096) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::string text(limit, '\0');
    in.read(&text[0], static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

// A whole decimal number at the start of the text (after blanks); 0 for
// anything else, "max" included.
std::uint64_t leadingNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos || text[i] < '0' || text[i] > '9')
        return 0;
    std::uint64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (v > (kNoLimit - 9) / 10)
            return kNoLimit;
        v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    return v;
}

std::uint64_t physicalBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

// What the address-space limit leaves beyond what the process maps now.
std::uint64_t addressSpaceLeft() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    const std::uint64_t cap = static_cast<std::uint64_t>(limit.rlim_cur);
    // The first figure of statm is the mapped size in pages.
    const std::uint64_t pages = leadingNumber(smallText("/proc/self/statm"));
    const long size = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t used = size > 0 ? pages * static_cast<std::uint64_t>(size) : 0;
    return used < cap ? cap - used : 1;
}

// What the memory limit of the process's cgroup leaves beyond what the
// cgroup uses now (v2 memory.max, v1 memory.limit_in_bytes), looked for at
// the path /proc/self/cgroup names and, inside a container, at the
// hierarchy's root.
std::uint64_t cgroupLeft() {
    std::istringstream lines(smallText("/proc/self/cgroup", 65536));
    std::string line;
    std::uint64_t best = 0;
    while (std::getline(lines, line)) {
        // "ID:CONTROLLERS:PATH"
        const std::size_t a = line.find(':');
        const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos)
            continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        const std::string path = line.substr(b + 1);
        if (path.find("..") != std::string::npos)
            continue;
        std::vector<std::pair<std::string, std::string>> files;
        if (controllers.empty()) {
            for (const std::string& dir : {"/sys/fs/cgroup" + path, std::string("/sys/fs/cgroup")})
                files.emplace_back(dir + "/memory.max", dir + "/memory.current");
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            for (const std::string& dir : {"/sys/fs/cgroup/memory" + path, std::string("/sys/fs/cgroup/memory")})
                files.emplace_back(dir + "/memory.limit_in_bytes", dir + "/memory.usage_in_bytes");
        }
        for (const auto& [maxFile, usageFile] : files) {
            const std::uint64_t cap = leadingNumber(smallText(maxFile));
            if (cap == 0 || cap >= kNoLimit)
                continue;
            const std::uint64_t used = leadingNumber(smallText(usageFile));
            const std::uint64_t left = used < cap ? cap - used : 1;
            if (best == 0 || left < best)
                best = left;
            break;
        }
    }
    return best;
}

std::uint16_t u16(const unsigned char* p, bool little) {
    return little ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint64_t unsignedOf(const unsigned char* p, int bytes, bool little) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = little ? v | (std::uint64_t(p[i]) << (8 * i)) : (v << 8) | p[i];
    return v;
}

} // namespace

SystemMemory systemMemory() {
    SystemMemory m;
    m.physical = physicalBytes();
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        m.addressSpace = static_cast<std::uint64_t>(limit.rlim_cur);
    m.cgroupLeft = cgroupLeft();
    return m;
}

MemoryLimit workerMemoryLimit(const SystemMemory& system, std::uint64_t hostBytes) {
    MemoryLimit limit;
    const auto take = [&limit](std::uint64_t bytes, const char* source) {
        if (bytes != 0 && (limit.bytes == 0 || bytes < limit.bytes)) {
            limit.bytes = bytes;
            limit.source = source;
        }
    };
    take(system.physical / 2, "half of the physical memory");
    take(system.addressSpace, "the address-space limit (ulimit -v)");
    if (system.cgroupLeft != 0)
        take(system.cgroupLeft > hostBytes ? system.cgroupLeft - hostBytes : 1,
             "what the cgroup's memory limit leaves beside the host");
    return limit;
}

std::uint64_t workerBytes(std::uint64_t pixels, int mode, int bytesPerSample, bool addressSpace) {
    // Bytes per pixel at the peak of each mode, at 8 and at 16 bits.
    struct Factor {
        double perPixel8;
        double perPixel16;
    };
    static const Factor kModes[3] = {
        {kWorkerMode1Per8, kWorkerMode1Per16},
        {kWorkerMode2Per8, kWorkerMode2Per16},
        {kWorkerMode3Per8, kWorkerMode3Per16},
    };
    if (addressSpace)
        return static_cast<std::uint64_t>(kWorkerMappedBase + kWorkerMappedPerPixel * double(pixels));
    double perPixel = 0;
    for (int m = 1; m <= 3; ++m) {
        if (mode != 0 && mode != m)
            continue;
        const Factor& f = kModes[m - 1];
        perPixel = std::max(perPixel, bytesPerSample == 2 ? f.perPixel16 : f.perPixel8);
    }
    return static_cast<std::uint64_t>(kWorkerResidentBase + perPixel * double(pixels));
}

MemoryLimit smallestMemoryLimit(std::uint64_t physical, std::uint64_t addressSpace, std::uint64_t cgroup) {
    MemoryLimit limit;
    const auto take = [&limit](std::uint64_t bytes, const char* source) {
        if (bytes != 0 && (limit.bytes == 0 || bytes < limit.bytes)) {
            limit.bytes = bytes;
            limit.source = source;
        }
    };
    take(physical / 2, "half of the physical memory");
    take(addressSpace, "what the address-space limit (ulimit -v) leaves");
    take(cgroup, "what the cgroup's memory limit leaves");
    return limit;
}

MemoryLimit hostMemoryLimit() {
    return smallestMemoryLimit(physicalBytes(), addressSpaceLeft(), cgroupLeft());
}

std::uint64_t runBytes(std::uint64_t pixels, int decodedBytesPerPixel, int planes, int bytesPerSample) {
    const std::uint64_t host = pixels * std::uint64_t(planes) * std::uint64_t(bytesPerSample);
    // Qt's 16-bit RGB carries a filler sample.
    const int qtSamples = planes == 3 && bytesPerSample == 2 ? 4 : planes;
    const std::uint64_t converted = pixels * std::uint64_t(qtSamples) * std::uint64_t(bytesPerSample);
    const std::uint64_t decoding = pixels * std::uint64_t(decodedBytesPerPixel) + converted + host;
    const std::uint64_t running = 5 * host;
    return std::max(decoding, running);
}

std::string byteText(std::uint64_t bytes) {
    char text[64];
    const double mib = double(bytes) / double(1 << 20);
    if (mib < 1024.0)
        std::snprintf(text, sizeof text, "%.0f MiB", mib < 1.0 && bytes > 0 ? 1.0 : mib);
    else
        std::snprintf(text, sizeof text, "%.1f GiB", mib / 1024.0);
    return text;
}

std::pair<std::string, std::string> byteTexts(std::uint64_t a, std::uint64_t b) {
    if (a == b)
        return {byteText(a), byteText(b)};
    const bool gib = std::max(a, b) >= (std::uint64_t(1) << 30);
    const double unit = gib ? double(std::uint64_t(1) << 30) : double(1 << 20);
    const char* name = gib ? "GiB" : "MiB";
    const auto text = [&](std::uint64_t bytes, int decimals) {
        char out[64];
        std::snprintf(out, sizeof out, "%.*f %s", decimals, double(bytes) / unit, name);
        return std::string(out);
    };
    for (int decimals = gib ? 1 : 0; decimals <= 3; ++decimals) {
        std::string x = text(a, decimals);
        std::string y = text(b, decimals);
        if (x != y)
            return {std::move(x), std::move(y)};
    }
    return {std::to_string(a) + " bytes", std::to_string(b) + " bytes"};
}

std::string refusedTiffKind(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    unsigned char head[16];
    if (file.read(reinterpret_cast<char*>(head), sizeof head) != qint64(sizeof head))
        return std::string();
    const bool little = head[0] == 'I' && head[1] == 'I';
    if (!little && !(head[0] == 'M' && head[1] == 'M'))
        return std::string();
    const std::uint16_t magic = u16(head + 2, little);
    // Classic TIFF: 2-byte entry count, 12-byte entries with a 4-byte value;
    // BigTIFF: 8-byte count, 20-byte entries with an 8-byte value.
    const bool big = magic == 43;
    if (magic != 42 && !big)
        return std::string();
    const std::uint64_t ifd = big ? unsignedOf(head + 8, 8, little) : unsignedOf(head + 4, 4, little);
    const int countBytes = big ? 8 : 2;
    const int entryBytes = big ? 20 : 12;
    unsigned char countField[8];
    if (ifd >= std::uint64_t(file.size()) || !file.seek(qint64(ifd)) ||
        file.read(reinterpret_cast<char*>(countField), countBytes) != countBytes)
        return std::string();
    // A directory holds a few dozen entries; a few thousand are read at most.
    const std::uint64_t count = std::min<std::uint64_t>(unsignedOf(countField, countBytes, little), 4096);
    const QByteArray entries = file.read(qint64(count) * entryBytes);
    int photometric = -1;
    int inkSet = 1;
    int samples = 1;
    int extraSamples = 0;
    for (int i = 0; i + entryBytes <= entries.size(); i += entryBytes) {
        const auto* e = reinterpret_cast<const unsigned char*>(entries.constData()) + i;
        const std::uint16_t tag = u16(e, little);
        const std::uint16_t type = u16(e + 2, little);
        const unsigned char* value = e + (big ? 12 : 8);
        if (type != 3)  // SHORT; the first value sits at the start of the value field
            continue;
        const int v = u16(value, little);
        if (tag == 262)
            photometric = v;
        else if (tag == 277)
            samples = v;
        else if (tag == 332)
            inkSet = v;
        else if (tag == 338)
            extraSamples = static_cast<int>(unsignedOf(e + 4, big ? 8 : 4, little));
    }
    switch (photometric) {
    case 5:
        return inkSet == 1 && samples - extraSamples == 4 ? "CMYK" : "separated (ink)";
    case 8:
    case 9:
    case 10:
        return "CIE L*a*b*";
    case 32844:
    case 32845:
        return "LogLuv";
    default:
        return std::string();
    }
}

} // namespace VexlorHost
} // namespace Zelvo
